#include "geo/network/plane/snap_and_split.h"

#include "geo/network/plane/box_index.h"
#include "geo/network/plane/point_grid.h"
#include "geo/network/plane/segment_table.h"
#include "geo/space/plane/shapes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace kib {

namespace {

/// Covers the rounding of national-grid coordinates, which is about 1e-10, a thousand times over.
constexpr double kRoundingReach = 1e-7;

// Bending a segment can bring it near further vertices, or across another segment, so cutting is repeated.
// Only the first rounds use the snap distance: that bounds how far a line drifts and lets the rest settle.
constexpr int kSnappingRounds = 3;
constexpr int kMostRounds = 24;
/// Up to this many segments to compare, a round looks through all the others rather than building an index.
constexpr size_t kFewSegments = 16;
/// Where fewer than one segment in so many is to be compared, the index holds only the segments near them.
constexpr size_t kFreshShare = 4;
/// The windows of so many segments are made at a time for the index to look up.
constexpr size_t kWindowsAtOnce = 256;

constexpr int kNone = PointGrid::kNone;

/// A yes or no for each vertex or segment, a byte each: read in the innermost loops, where packed bits cost
/// a shift and a mask at every look.
using Marks = std::vector<char>;

using Segment = SegmentTable::Segment;

/// Who stays in place when two vertices merge: the earlier here.
enum class Rank { Fixed, Junction, Inner, FreeEnd };

/// Laid out in 24 bytes, so that a merge, which reads those of many vertices about the place, reads fewer
/// lines of memory.
struct Vertex {
    double along = 0; ///< How far along `line` it lies.
    int line = kNone; ///< The first line through it.
    int visits = 0;
    int mergedInto = kNone;
    bool fixed = false;
    bool end = false;

    Rank GetRank() const
    {
        if (fixed)
            return Rank::Fixed;
        if (!end)
            return Rank::Inner;
        return visits > 1 ? Rank::Junction : Rank::FreeEnd;
    }
};
static_assert(sizeof(Vertex) == 24);

/// A vertex that a segment must pass through.
struct Cut {
    int segment;
    double share; ///< 0 at the segment's low vertex, 1 at its high one.
    int vertex;

    auto operator<=>(const Cut&) const = default;
};

/// Where two segments cross, found while segments are compared; its vertex is made once all are compared.
struct CrossingFound {
    int first; ///< The segment whose surroundings were searched.
    int turn;  ///< Rises with the place of the other among those that the search gave.
    int second;
    TDoubleCoord point;
    double snap;
};

/// Whether the point lies in the circle that has the segment for its diameter. Bending the segment through
/// such a point gives two shorter ones, so repeated bending comes to an end.
bool LiesBeside(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    return Dot(a - point, b - point) < 0;
}

/// Where each segment passes from one side of the other to its other side.
std::optional<TDoubleCoord> Crossing(TDoubleCoord a, TDoubleCoord b, TDoubleCoord c, TDoubleCoord d)
{
    const double sideA = TwiceTriangleArea(c, d, a);
    const double sideB = TwiceTriangleArea(c, d, b);
    if (sideA * sideB >= 0 || TwiceTriangleArea(a, b, c) * TwiceTriangleArea(a, b, d) >= 0)
        return std::nullopt;
    const TDoubleCoord point = PointAtShare(a, b, sideA / (sideA - sideB));
    // For segments on one straight line the sides are only rounding noise.
    return LiesBeside(point, c, d) ? std::optional(point) : std::nullopt;
}

/// How many vertices ahead of the one in hand a walk through the vertices has the grid fetch the buckets of.
constexpr size_t kPrefetchDistance = 8;

size_t CountPoints(std::span<const LooseLine> lines)
{
    size_t count = 0;
    for (const LooseLine& line : lines)
        count += line.points.size();
    return count;
}

/// Holds each line as a path through numbered vertices, and edits the paths until they form a network.
class NetworkBuilder {
public:
    NetworkBuilder(std::span<const LooseLine> lines, const SnapRules& rules)
        : lines_(lines), rules_(rules), reach_(std::max(rules.distance, kRoundingReach)),
          places_(std::max(reach_, 0.01), CountPoints(lines))
    {
    }

    LineNetwork Build()
    {
        ReadLines();
        MergeNearVertices();
        PullVerticesOntoSegments();
        Marks changed(vertices_.size(), true);
        for (int round = 0; round < kMostRounds; ++round) {
            const std::vector<Cut> cuts =
                FindCuts(changed, round < kSnappingRounds ? reach_ : kRoundingReach);
            if (cuts.empty())
                break;
            changed.assign(vertices_.size(), false);
            for (const Cut& cut : cuts)
                changed[cut.vertex] = true;
            ApplyCuts(cuts);
        }
        return CollectEdges();
    }

private:
    void ReadLines()
    {
        vertices_.reserve(CountPoints(lines_));
        // The bucket of every point, listed first in one plain pass, so that the walk can ask for the bucket
        // of the point some places ahead.
        std::vector<uint32_t> buckets;
        buckets.reserve(CountPoints(lines_));
        for (const LooseLine& line : lines_) {
            for (const TDoubleCoord& point : line.points)
                buckets.push_back(uint32_t(places_.BucketOf(point)));
        }
        for (size_t ahead = 0; ahead < std::min(kPrefetchDistance, buckets.size()); ++ahead)
            places_.Prefetch(buckets[ahead]);
        size_t place = 0;
        for (const LooseLine& line : lines_) {
            const int number = int(paths_.size());
            std::vector<int>& path = paths_.emplace_back();
            path.reserve(line.points.size());
            double along = 0;
            for (const TDoubleCoord& point : line.points) {
                if (place + kPrefetchDistance < buckets.size())
                    places_.Prefetch(buckets[place + kPrefetchDistance]);
                if (!path.empty())
                    along += Distance(places_[path.back()], point);
                path.push_back(places_.FindOrAdd(point, buckets[place++]));
                if (path.back() == int(vertices_.size()))
                    vertices_.push_back({.along = along, .line = number});
                Vertex& vertex = vertices_[path.back()];
                ++vertex.visits;
                vertex.fixed |= line.fixed;
            }
            lengths_.push_back(along);
            if (!path.empty())
                vertices_[path.front()].end = vertices_[path.back()].end = true;
        }
    }

    double ReachOf(const Vertex& vertex, double reach) const
    {
        return rules_.onlyEnds && !vertex.end ? kRoundingReach : reach;
    }

    /// Successive vertices of a finely drawn line are near each other by design, and must not be thinned.
    bool AreSuccessive(const Vertex& a, const Vertex& b) const
    {
        const double apart = std::abs(a.along - b.along);
        return a.line == b.line && apart > kRoundingReach && apart <= 2 * reach_ && lengths_[a.line] > reach_;
    }

    void MergeNearVertices()
    {
        Marks stays(vertices_.size());
        for (const std::vector<int>& ranked : VerticesByRank()) {
            for (size_t k = 0; k < ranked.size(); ++k) {
                if (k + kPrefetchDistance < ranked.size())
                    places_.PrefetchAround(ranked[k + kPrefetchDistance]);
                const int i = ranked[k];
                Vertex& vertex = vertices_[i];
                if (!vertex.fixed) {
                    vertex.mergedInto = places_.Nearest(places_[i], ReachOf(vertex, reach_), [&](int other) {
                        return stays[other] && (rules_.selfTest || vertices_[other].fixed) &&
                               !AreSuccessive(vertex, vertices_[other]);
                    });
                }
                stays[i] = vertex.mergedInto == kNone;
            }
        }
        FollowMerges();
    }

    /// The numbers of the vertices of each rank, in the order of their ranks, and each list in the order of
    /// the numbers.
    std::array<std::vector<int>, 4> VerticesByRank() const
    {
        std::array<std::vector<int>, 4> ranked;
        for (int i = 0; i < int(vertices_.size()); ++i)
            ranked[size_t(vertices_[i].GetRank())].push_back(i);
        return ranked;
    }

    void PullVerticesOntoSegments()
    {
        const int firstFoot = int(vertices_.size());
        bool moved = false;
        for (int i = 0; i < firstFoot; ++i) {
            const std::optional<TDoubleCoord> foot = FindFoot(i);
            if (!foot)
                continue;
            // Ends that come from both sides of a line meet in one place on it.
            const int target = VertexAt(*foot, reach_, [&](int other) {
                return other >= firstFoot || Distance(places_[other], *foot) <= kRoundingReach;
            });
            vertices_[i].mergedInto = target;
            moved = true;
        }
        if (moved)
            FollowMerges();
    }

    /// The nearest place on a segment that the vertex must move to, if there is one.
    std::optional<TDoubleCoord> FindFoot(int number)
    {
        const Vertex& vertex = vertices_[number];
        const bool freeEnd = rules_.selfTest && segments_.Degree(number) == 1;
        if (vertex.fixed || segments_.Degree(number) == 0 || !(freeEnd || hasFixedLines_))
            return std::nullopt;

        const TDoubleCoord point = places_[number];
        std::optional<TDoubleCoord> nearest;
        int nearestSegment = kNone;
        double least = ReachOf(vertex, reach_);
        Index().Query(TDoubleRect::Spanning(point, point).Grown(least), [&](int s) {
            const TDoubleCoord a = places_[segments_[s].low];
            const TDoubleCoord b = places_[segments_[s].high];
            if (!(freeEnd || segments_[s].onFixedLine) || !LiesBeside(point, a, b))
                return;
            const TDoubleCoord foot = NearestOnSegment(point, a, b);
            const double distance = Distance(point, foot);
            // Of segments equally near, the first listed, whatever order the search takes.
            const bool tie = distance == least && (nearestSegment == kNone || s < nearestSegment);
            if (distance < least || tie) {
                least = distance;
                nearest = foot;
                nearestSegment = s;
            }
        });
        return least > kRoundingReach ? nearest : std::nullopt;
    }

    /// An accepted vertex in use within the reach of the place, or else a new one there.
    template <class Accept>
    int VertexAt(TDoubleCoord place, double reach, Accept&& accept)
    {
        const int found = places_.Nearest(
            place, reach, [&](int other) { return vertices_[other].mergedInto == kNone && accept(other); });
        if (found != kNone)
            return found;
        vertices_.emplace_back();
        return places_.Add(place);
    }

    void FollowMerges()
    {
        for (std::vector<int>& path : paths_) {
            for (int& number : path) {
                while (vertices_[number].mergedInto != kNone)
                    number = vertices_[number].mergedInto;
            }
            path.erase(std::unique(path.begin(), path.end()), path.end());
            if (!path.empty())
                vertices_[path.front()].end = vertices_[path.back()].end = true;
        }
        ListSegments();
    }

    void ListSegments()
    {
        size_t steps = 0;
        for (const std::vector<int>& path : paths_)
            steps += path.empty() ? 0 : path.size() - 1;
        segments_ = SegmentTable(int(vertices_.size()), steps);
        for (size_t i = 0; i < paths_.size(); ++i)
            segments_.AddPath(paths_[i], lines_[i].fixed);
        index_.reset();
        segmentsExtent_.reset();
    }

    TDoubleRect BoxOf(const Segment& segment, double margin) const
    {
        return TDoubleRect::Spanning(places_[segment.low], places_[segment.high]).Grown(margin);
    }

    std::vector<TDoubleRect> SegmentBoxes() const
    {
        std::vector<TDoubleRect> boxes(segments_.Count());
        for (int s = 0; s < segments_.Count(); ++s)
            boxes[s] = TDoubleRect::Spanning(places_[segments_[s].low], places_[segments_[s].high]);
        return boxes;
    }

    const BoxIndex& Index()
    {
        if (!index_) {
            const std::vector<TDoubleRect> boxes = SegmentBoxes();
            index_.emplace(boxes, ExtentOfSegments(boxes));
        }
        return *index_;
    }

    /// The box around the segments' boxes, which are those given: measured once, and then kept as cuts bring
    /// in vertices.
    TDoubleRect ExtentOfSegments(std::span<const TDoubleRect> boxes)
    {
        if (segmentsExtent_)
            return *segmentsExtent_;
        bool allValid = false;
        const TDoubleRect extent = BoxIndex::ExtentOf(boxes, &allValid);
        // Only a box around boxes that are all valid grows as including the new ends does.
        if (allValid)
            segmentsExtent_ = extent;
        return extent;
    }

    /// Compares each segment that ends in a changed vertex with those around it. The cuts come sorted.
    std::vector<Cut> FindCuts(const Marks& changed, double reach)
    {
        const auto isNew = [&](int s) { return changed[segments_[s].low] || changed[segments_[s].high]; };
        std::vector<int> fresh;
        for (int s = 0; s < segments_.Count(); ++s) {
            if (isNew(s))
                fresh.push_back(s);
        }
        std::vector<Cut> cuts;
        std::vector<CrossingFound> crossings;
        // A pair of new segments is compared once, from the lower number.
        const auto compare = [&](int s, int other, int turn) {
            if (other > s || !isNew(other))
                Compare(s, other, turn, reach, cuts, crossings);
        };
        if (!fresh.empty() && !index_ && fresh.size() <= kFewSegments) {
            // The last rounds cut a handful of segments: an index of all of them would serve those alone.
            std::vector<TDoubleRect> windows;
            for (const int s : fresh)
                windows.push_back(BoxOf(segments_[s], reach));
            const std::vector<TDoubleRect> boxes = SegmentBoxes();
            const std::vector<std::vector<int>> around =
                BoxIndex::FindFew(boxes, windows, ExtentOfSegments(boxes));
            for (size_t i = 0; i < fresh.size(); ++i) {
                for (size_t k = 0; k < around[i].size(); ++k)
                    compare(fresh[i], around[i][k], int(k));
            }
        } else {
            // A later round cuts a small share of the segments, and has an index made of those near them
            // alone rather than of all.
            std::optional<BoxIndex> nearFresh;
            if (!index_ && fresh.size() * kFreshShare < size_t(segments_.Count())) {
                std::vector<TDoubleRect> windows;
                windows.reserve(fresh.size());
                for (const int s : fresh)
                    windows.push_back(BoxOf(segments_[s], reach));
                const std::vector<TDoubleRect> boxes = SegmentBoxes();
                nearFresh.emplace(boxes, windows, ExtentOfSegments(boxes));
            }
            const BoxIndex& index = nearFresh ? *nearFresh : Index();
            if (fresh.size() == size_t(segments_.Count())) {
                // The first round compares every segment with those around it: the index pairs them up
                // itself, in place of a search for each.
                index.ForEachNearPair(reach, [&](int slot, int other) {
                    Compare(index.PositionAt(slot), index.PositionAt(other), other, reach, cuts, crossings);
                });
            } else {
                // The segments around one are listed before they are compared, and the places of their ends
                // asked for meanwhile: the processor then fetches them together rather than one after
                // another.
                std::vector<TDoubleRect> windows;
                for (size_t first = 0; first < fresh.size(); first += kWindowsAtOnce) {
                    const std::span<const int> some =
                        std::span(fresh).subspan(first, std::min(kWindowsAtOnce, fresh.size() - first));
                    windows.clear();
                    for (const int s : some)
                        windows.push_back(BoxOf(segments_[s], reach));
                    index.QueryEach(windows, [&](size_t w, std::span<const int> around) {
                        for (const int other : around) {
                            FetchLine(&places_[segments_[other].low]);
                            FetchLine(&places_[segments_[other].high]);
                        }
                        for (size_t k = 0; k < around.size(); ++k)
                            compare(some[w], around[k], int(k));
                    });
                }
            }
        }
        AddCrossings(crossings, cuts);
        std::ranges::sort(cuts);
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        return cuts;
    }

    /// Gives each crossing its vertex, in the order in which segments are compared segment by segment, each
    /// with those around it in the index's order: a crossing near an earlier one takes its vertex.
    void AddCrossings(std::vector<CrossingFound>& crossings, std::vector<Cut>& cuts)
    {
        std::ranges::sort(crossings, {},
                          [](const CrossingFound& found) { return std::pair(found.first, found.turn); });
        for (const CrossingFound& found : crossings) {
            const int vertex = VertexAt(found.point, found.snap, [](int) { return true; });
            AddCut(found.first, vertex, cuts);
            AddCut(found.second, vertex, cuts);
        }
    }

    void Compare(int first, int second, int turn, double reach, std::vector<Cut>& cuts,
                 std::vector<CrossingFound>& crossings) const
    {
        const Segment& a = segments_[first];
        const Segment& b = segments_[second];
        const bool anyFixed = a.onFixedLine || b.onFixedLine;
        if (!(a.onLooseLine || b.onLooseLine) || !(rules_.selfTest || anyFixed))
            return;

        // Each end is read once for the four tests; an end that the other segment shares lies beside it
        // nowhere.
        const Ends ofA{places_[a.low], places_[a.high]};
        const Ends ofB{places_[b.low], places_[b.high]};
        const bool lowShared = b.low == a.low || b.low == a.high;
        const bool highShared = b.high == a.low || b.high == a.high;
        const bool aLowShared = a.low == b.low || a.low == b.high;
        const bool aHighShared = a.high == b.low || a.high == b.high;
        const size_t before = cuts.size();
        if (!lowShared && Passes(a, ofA, b.low, ofB.low, reach))
            cuts.push_back({first, ShareAlong(ofB.low, ofA.low, ofA.high), b.low});
        if (!highShared && Passes(a, ofA, b.high, ofB.high, reach))
            cuts.push_back({first, ShareAlong(ofB.high, ofA.low, ofA.high), b.high});
        if (!aLowShared && Passes(b, ofB, a.low, ofA.low, reach))
            cuts.push_back({second, ShareAlong(ofA.low, ofB.low, ofB.high), a.low});
        if (!aHighShared && Passes(b, ofB, a.high, ofA.high, reach))
            cuts.push_back({second, ShareAlong(ofA.high, ofB.low, ofB.high), a.high});
        // Bent segments may no longer cross; the next round looks at them again. Segments with a common end,
        // such as neighbouring steps of a line, cross nowhere else: measured from that end, one of the sides
        // of each from the other is nothing.
        if (cuts.size() > before || lowShared || highShared)
            return;

        if (const auto point = Crossing(ofA.low, ofA.high, ofB.low, ofB.high)) {
            const double snap = anyFixed || rules_.onlyEnds ? kRoundingReach : reach;
            crossings.push_back({first, turn, second, *point, snap});
        }
    }

    /// The places of a segment's ends.
    struct Ends {
        TDoubleCoord low;
        TDoubleCoord high;
    };

    /// Whether the segment must be bent through the vertex at that place, which is none of its ends.
    bool Passes(const Segment& segment, const Ends& ends, int vertex, TDoubleCoord point, double reach) const
    {
        return LiesBeside(point, ends.low, ends.high) &&
               Distance(point, NearestOnSegment(point, ends.low, ends.high)) <=
                   (segment.onFixedLine ? kRoundingReach : ReachOf(vertices_[vertex], reach));
    }

    void AddCut(int s, int vertex, std::vector<Cut>& cuts) const
    {
        const Segment& segment = segments_[s];
        if (vertex != segment.low && vertex != segment.high)
            cuts.push_back(
                {s, ShareAlong(places_[vertex], places_[segment.low], places_[segment.high]), vertex});
    }

    void ApplyCuts(const std::vector<Cut>& cuts)
    {
        // After the first round only a few segments are cut; a path with no step between two of their ends
        // stays as it is.
        Marks atCut(vertices_.size());
        for (const Cut& cut : cuts)
            atCut[segments_[cut.segment].low] = atCut[segments_[cut.segment].high] = true;
        const auto isCut = [&](const std::vector<int>& path) {
            for (size_t i = 1; i < path.size(); ++i) {
                if (atCut[path[i - 1]] && atCut[path[i]])
                    return true;
            }
            return false;
        };
        // For the first cut of each segment, whether the first path to take that segment runs from its high
        // vertex to its low one; unknown until a path takes it.
        std::vector<signed char> firstRunsDown(cuts.size(), -1);
        // Each longer path is put together here and then copied into the path's own list, which so grows at
        // most once.
        std::vector<int> longer;
        for (std::vector<int>& path : paths_) {
            if (!isCut(path))
                continue;
            longer.clear();
            for (const int vertex : path) {
                // A step is cut only where both its ends are those of a cut segment.
                if (!longer.empty() && atCut[longer.back()] && atCut[vertex]) {
                    const int from = longer.back();
                    const auto own =
                        std::ranges::equal_range(cuts, segments_.Find(from, vertex), {}, &Cut::segment);
                    for (const Cut& cut : own)
                        longer.push_back(cut.vertex);
                    if (from > vertex)
                        std::reverse(longer.end() - own.size(), longer.end());
                    if (!own.empty() && firstRunsDown[size_t(own.begin() - cuts.begin())] < 0)
                        firstRunsDown[size_t(own.begin() - cuts.begin())] = from > vertex;
                }
                longer.push_back(vertex);
            }
            path.assign(longer.begin(), longer.end());
        }
        if (!ListPartsInPlace(cuts, firstRunsDown))
            ListSegments();
    }

    /// Lists the segments as ListSegments would after the cuts, from the segments rather than the longer
    /// paths. Answers false, listing nothing, where a cut segment is in no path.
    bool ListPartsInPlace(const std::vector<Cut>& cuts, const std::vector<signed char>& firstRunsDown)
    {
        std::vector<int> between(cuts.size());
        std::vector<SegmentTable::Split> splits;
        for (size_t first = 0, end = 0; first < cuts.size(); first = end) {
            if (firstRunsDown[first] < 0)
                return false;
            for (end = first; end < cuts.size() && cuts[end].segment == cuts[first].segment; ++end)
                between[end] = cuts[end].vertex;
            splits.push_back({cuts[first].segment, std::span(between).subspan(first, end - first),
                              firstRunsDown[first] == 1});
        }
        segments_ = segments_.Splitting(splits, int(vertices_.size()));
        index_.reset();
        // The segments end where they ended before and at the vertices cut in, so these alone can widen the
        // box around them: it stays as measuring it again would give it while all the boxes are valid.
        for (const Cut& cut : cuts) {
            if (!segmentsExtent_)
                break;
            const TDoubleCoord place = places_[cut.vertex];
            if (TDoubleRect::Spanning(place, place).IsValid())
                segmentsExtent_->Include(place);
            else
                segmentsExtent_.reset();
        }
        return true;
    }

    /// The vertices at which lines end, meet, part or turn back.
    Marks FindNodes() const
    {
        Marks isNode(vertices_.size());
        for (const std::vector<int>& path : paths_) {
            if (path.empty())
                continue;
            isNode[path.front()] = isNode[path.back()] = true;
            for (size_t i = 1; i + 1 < path.size(); ++i) {
                if (segments_.Degree(path[i]) != 2 || path[i - 1] == path[i + 1])
                    isNode[path[i]] = true;
            }
        }
        return isNode;
    }

    LineNetwork CollectEdges() const
    {
        const Marks isNode = FindNodes();
        LineNetwork network;
        network.routes.resize(paths_.size());
        std::vector<int> edgeOfSegment(segments_.Count(), kNone);
        std::vector<std::pair<int, int>> firstSteps;

        for (size_t line = 0; line < paths_.size(); ++line) {
            if (lines_[line].fixed)
                continue;
            const std::vector<int>& path = paths_[line];
            std::vector<EdgeUse>& route = network.routes[line];
            for (size_t start = 0, end = 1, count = path.size(); end < count; ++end) {
                if (!isNode[path[end]])
                    continue;
                const std::pair firstStep(path[start], path[start + 1]);
                int& edge = edgeOfSegment[segments_.Find(firstStep.first, firstStep.second)];
                if (edge == kNone) {
                    edge = edgeOfSegment[segments_.Find(path[end - 1], path[end])] =
                        int(network.edges.size());
                    firstSteps.push_back(firstStep);
                    std::vector<TDoubleCoord>& points = network.edges.emplace_back();
                    points.reserve(end - start + 1);
                    for (size_t i = start; i <= end; ++i)
                        points.push_back(places_[path[i]]);
                }
                route.push_back({edge, firstSteps[edge] == firstStep});
                start = end;
            }
        }
        return network;
    }

    std::span<const LooseLine> lines_;
    SnapRules rules_;
    double reach_;
    bool hasFixedLines_ = std::ranges::any_of(lines_, &LooseLine::fixed);
    PointGrid places_;
    std::vector<Vertex> vertices_;
    std::vector<std::vector<int>> paths_;
    std::vector<double> lengths_;
    SegmentTable segments_{0};
    std::optional<BoxIndex> index_;
    /// The box around the segments' boxes while it is known.
    std::optional<TDoubleRect> segmentsExtent_;
};

} // namespace

LineNetwork SnapAndSplit(std::span<const LooseLine> lines, const SnapRules& rules)
{
    return NetworkBuilder(lines, rules).Build();
}

} // namespace kib
