/*
 * Links every half-edge to the one that follows it around its face, then walks those links,
 * cutting a ring off the trail whenever the walk returns to a node still on it.
 */
#include "geo/network/plane/ring_tracing.h"

namespace kib {

namespace {

constexpr int kNone = -1;

constexpr HalfEdge Opposite(HalfEdge half)
{
    return half ^ 1;
}

} // namespace

std::vector<std::vector<HalfEdge>> TraceRings(std::span<const std::vector<HalfEdge>> fans, int edgeCount)
{
    std::vector<int> startNode(2 * edgeCount);
    std::vector<HalfEdge> sharpestLeft(2 * edgeCount);
    for (size_t node = 0; node < fans.size(); ++node) {
        const std::vector<HalfEdge>& fan = fans[node];
        for (size_t i = 0; i < fan.size(); ++i) {
            startNode[fan[i]] = int(node);
            // Arriving along the opposite half, the walk leaves by the neighbour clockwise of the
            // way back. Adding the size keeps the unsigned index from wrapping at 0; at a dead end
            // the walk turns back.
            sharpestLeft[Opposite(fan[i])] = fan[(i + fan.size() - 1) % fan.size()];
        }
    }

    std::vector<std::vector<HalfEdge>> rings;
    std::vector<bool> walked(2 * edgeCount);
    std::vector<HalfEdge> trail;
    std::vector<int> placeInTrail(fans.size(), kNone);
    for (HalfEdge first = 0; first < 2 * edgeCount; ++first) {
        for (HalfEdge half = first; !walked[half]; half = sharpestLeft[half]) {
            walked[half] = true;
            placeInTrail[startNode[half]] = int(trail.size());
            trail.push_back(half);

            const int ringStart = placeInTrail[startNode[Opposite(half)]];
            if (ringStart == kNone)
                continue;
            std::vector<HalfEdge> ring(trail.begin() + ringStart, trail.end());
            // What came before the repeated node stays: a trail A, B, C, D that returns to B loses
            // B, C, D and goes on from B.
            trail.resize(ringStart);
            for (const HalfEdge step : ring)
                placeInTrail[startNode[step]] = kNone;
            const bool thereAndBack = ring.front() == Opposite(ring.back());
            if (!thereAndBack)
                rings.push_back(std::move(ring));
        }
    }
    return rings;
}

} // namespace kib
