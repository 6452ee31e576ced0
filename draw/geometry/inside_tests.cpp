#include "draw/geometry/inside_tests.h"

#include "draw/geometry/segments.h"

#include <ranges>

namespace kib {
namespace {

/// Where an edge that is not horizontal meets the horizontal at `y`.
double CrossingX(TDoubleCoord a, TDoubleCoord b, double y)
{
    return a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
}

/// How far outside an edge's box a point lies for MayLieOn.
constexpr double kMargin = 1;

/// False only where the point lies too far from the edge for BodLeziNaUsecce to find it on the edge: the
/// margin is far wider than the tolerance of that test, so that the two never disagree.
bool MayLieOn(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    const TDoubleRect box = TDoubleRect::Spanning(a, b);
    return !(point.X < box.MinX - kMargin || point.X > box.MaxX + kMargin || point.Y < box.MinY - kMargin ||
             point.Y > box.MaxY + kMargin);
}

} // namespace

bool InsideCorns(TDoubleCoord point, const TCorns& corners)
{
    const auto& [northWest, northEast, southWest, southEast] = corners;
    return !JeVlevoOdPrimky(northWest, northEast, point) && !JeVlevoOdPrimky(northEast, southEast, point) &&
           !JeVlevoOdPrimky(southEast, southWest, point) && !JeVlevoOdPrimky(southWest, northWest, point);
}

bool InsideTest(std::span<const TDoubleCoord> ring, TDoubleCoord point)
{
    // One pass: a point on an edge is outside, and the crossings to its right are counted as
    // Nearest2PointsRight counts them.
    const auto backwards = ring | std::views::reverse;
    const auto lastOffLine = std::ranges::find_if(backwards, [&](TDoubleCoord v) { return v.Y != point.Y; });
    if (ring.size() < 3 || lastOffLine == backwards.end())
        return false;
    bool above = lastOffLine->Y > point.Y;
    int crossings = 0;
    // An edge with both ends farther than the margin of MayLieOn above the point, or both below it, can
    // neither hold the point nor cross its level, as `above` already gives the side of its first end.
    const double low = point.Y - kMargin;
    const double high = point.Y + kMargin;
    const auto side = [=](double y) { return int(y > high) - int(y < low); };
    int previousSide = side(ring.back().Y);
    for (size_t i = 0; i < ring.size(); ++i) {
        const int currentSide = side(ring[i].Y);
        const bool beyond = currentSide != 0 && currentSide == previousSide;
        previousSide = currentSide;
        if (beyond)
            continue;
        const TDoubleCoord previous = ring[i > 0 ? i - 1 : ring.size() - 1];
        const TDoubleCoord current = ring[i];
        if (MayLieOn(point, previous, current) && BodLeziNaUsecce(point, previous, current))
            return false;
        if (current.Y != point.Y && (current.Y > point.Y) != above) {
            above = !above;
            if (CrossingX(previous, current, point.Y) >= point.X)
                ++crossings;
        }
    }
    return crossings % 2 == 1;
}

CrossingsAround Nearest2PointsLeftRight(std::span<const TDoubleCoord> ring, TDoubleCoord point)
{
    CrossingsAround found;
    if (ring.size() < 3)
        return found;
    TDoubleCoord previous = ring.back();
    for (const TDoubleCoord current : ring) {
        const auto [low, high] = std::minmax(previous.Y, current.Y);
        if (low < high && low <= point.Y && point.Y <= high) {
            const double x = CrossingX(previous, current, point.Y);
            double& nearest = x >= point.X ? found.Right : found.Left;
            if (std::abs(x - point.X) < std::abs(nearest - point.X))
                nearest = x;
            ++found.Count;
        }
        previous = current;
    }
    return found;
}

CrossingsToRight Nearest2PointsRight(std::span<const TDoubleCoord> ring, TDoubleCoord point)
{
    CrossingsToRight found;
    const auto backwards = ring | std::views::reverse;
    const auto lastOffLine = std::ranges::find_if(backwards, [&](TDoubleCoord v) { return v.Y != point.Y; });
    if (ring.size() < 3 || lastOffLine == backwards.end())
        return found;

    // Vertices on the line belong to the side the ring came from.
    bool above = lastOffLine->Y > point.Y;
    TDoubleCoord previous = ring.back();
    for (const TDoubleCoord current : ring) {
        if (current.Y != point.Y && (current.Y > point.Y) != above) {
            above = !above;
            if (const double x = CrossingX(previous, current, point.Y); x >= point.X) {
                found.Second = std::min(found.Second, std::max(found.First, x));
                found.First = std::min(found.First, x);
                ++found.Count;
            }
        }
        previous = current;
    }
    return found;
}

} // namespace kib
