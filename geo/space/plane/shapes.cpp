#include "geo/space/plane/shapes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace kib {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Rounding can put a segment's nearest point a little outside its box: national-grid coordinates round at
// about 1e-10 m.
constexpr double kBoxSlack = 1e-6;

/// How far a place on one axis lies outside the span of two others; not more than 0 inside it.
double GapToSpan(double place, double a, double b)
{
    return std::max(std::min(a, b) - place, place - std::max(a, b));
}

/// Whether the segment from a to b has its ends on either side of the level.
bool Crosses(TDoubleCoord a, TDoubleCoord b, double y)
{
    return (a.Y > y) != (b.Y > y);
}

/// Where a segment that crosses the level does so.
double CrossingX(TDoubleCoord a, TDoubleCoord b, double y)
{
    return a.X + (y - a.Y) / (b.Y - a.Y) * (b.X - a.X);
}

bool SegmentMeetsBox(TDoubleCoord a, TDoubleCoord b, const TDoubleRect& box)
{
    if (!TDoubleRect::Spanning(a, b).Overlaps(box))
        return false;
    const auto [least, most] = std::minmax(
        {TwiceTriangleArea(a, b, {box.MinX, box.MinY}), TwiceTriangleArea(a, b, {box.MaxX, box.MinY}),
         TwiceTriangleArea(a, b, {box.MaxX, box.MaxY}), TwiceTriangleArea(a, b, {box.MinX, box.MaxY})});
    return least <= 0 && most >= 0;
}

/// The segments of a ring that may leave out its closing point: a ring that does not end where it begins is
/// closed by one more segment, back to its first point.
struct RingSegments {
    PathView ring;

    size_t Count() const { return ring.empty() ? 0 : ring.size() - (ring.front() == ring.back() ? 1 : 0); }
    TDoubleCoord Start(size_t i) const { return ring[i]; }
    TDoubleCoord End(size_t i) const { return ring[i + 1 < ring.size() ? i + 1 : 0]; }
};

/// The longest stretch of a level that lies on the area's ground: its middle, and its width.
struct Stretch {
    TDoubleCoord middle;
    double width = 0;
};

/// The longest stretch of the level, from the level's crossings with the borders (put in order here).
std::optional<Stretch> WidestStretch(std::span<double> crossings, double y)
{
    // Most levels cross an area twice.
    if (crossings.size() == 2) {
        if (crossings[1] < crossings[0])
            std::swap(crossings[0], crossings[1]);
    } else {
        std::ranges::sort(crossings);
    }
    std::optional<Stretch> widest;
    for (size_t i = 1; i < crossings.size(); i += 2) {
        if (const double width = crossings[i] - crossings[i - 1]; width > (widest ? widest->width : 0))
            widest = Stretch{{crossings[i - 1] + width / 2, y}, width};
    }
    return widest;
}

/// The distance from the point to the nearest border, if it is more than `room`; nothing otherwise. It is
/// the distance that DistanceToPath gives for each ring. `bound` is a distance within which some border is
/// known to pass: a border whose box lies farther than it, or than the nearest one so far, is not measured,
/// and the search stops once a border comes within the room.
std::optional<double> RoomBeyond(TDoubleCoord point, std::span<const PathView> rings, double room,
                                 double bound)
{
    double least = kInfinity;
    double reach = bound + kBoxSlack;
    const auto nearer = [&](double distance) {
        if (distance < least) {
            least = distance;
            reach = std::min(least, bound) + kBoxSlack;
        }
        return least <= room;
    };
    // A box farther than the reach along one axis is farther in all; the sum of squares decides the rest.
    const auto measure = [&](TDoubleCoord a, TDoubleCoord b) {
        const double gapX = GapToSpan(point.X, a.X, b.X);
        if (gapX > reach)
            return false;
        const double gapY = GapToSpan(point.Y, a.Y, b.Y);
        if (gapY > reach)
            return false;
        const double x = std::max(gapX, 0.0);
        const double y = std::max(gapY, 0.0);
        if (x * x + y * y > reach * reach)
            return false;
        return nearer(Distance(point, NearestOnSegment(point, a, b)));
    };
    for (const PathView ring : rings) {
        if (ring.empty())
            continue;
        if (nearer(Distance(point, ring.front())))
            return std::nullopt;
        for (size_t i = 1; i < ring.size(); ++i) {
            if (measure(ring[i - 1], ring[i]))
                return std::nullopt;
        }
        if (ring.front() != ring.back() && measure(ring.back(), ring.front()))
            return std::nullopt;
    }
    return least > room ? std::optional(least) : std::nullopt;
}

/// What one pass over the vertices of the rings tells: their number of segments, their lowest and highest
/// level, the level half way between the vertices next below and next above a given one, which runs along
/// no border, and whether every vertex lies at a finite level.
struct VertexLevels {
    size_t segments = 0;
    double lowest = kInfinity;
    double highest = -kInfinity;
    double clear = 0;
    bool finite = true;
};

VertexLevels LevelsOfVertices(std::span<const PathView> rings, double y)
{
    VertexLevels levels;
    double below = -kInfinity;
    double above = kInfinity;
    for (const PathView ring : rings) {
        levels.segments += RingSegments{ring}.Count();
        for (const TDoubleCoord& point : ring) {
            levels.finite = levels.finite && std::isfinite(point.Y);
            levels.lowest = std::min(levels.lowest, point.Y);
            levels.highest = std::max(levels.highest, point.Y);
            if (point.Y <= y)
                below = std::max(below, point.Y);
            else
                above = std::min(above, point.Y);
        }
    }
    levels.clear = (below + above) / 2;
    return levels;
}

} // namespace

double PathLength(PathView path)
{
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += Distance(path[i - 1], path[i]);
    return length;
}

TDoubleRect PathBounds(PathView path)
{
    TDoubleRect bounds = TDoubleRect::Empty();
    for (const TDoubleCoord& point : path)
        bounds.Include(point);
    return bounds;
}

double DistanceToPath(TDoubleCoord point, PathView path)
{
    double least = path.empty() ? kInfinity : Distance(point, path.front());
    for (size_t i = 1; i < path.size(); ++i)
        least = std::min(least, Distance(point, NearestOnSegment(point, path[i - 1], path[i])));
    return least;
}

bool PathIsHit(PathView path, TDoubleCoord point, double tolerance)
{
    constexpr double kRoundingSlack = 2e-9;
    const double reach = tolerance + kRoundingSlack;
    // As DistanceToPath, but a segment whose box lies beyond the reach is not measured, and the first one
    // within it decides.
    double least = path.empty() ? kInfinity : Distance(point, path.front());
    for (size_t i = 1; i < path.size() && !(least <= reach); ++i) {
        const TDoubleCoord a = path[i - 1];
        const TDoubleCoord b = path[i];
        if (GapToSpan(point.X, a.X, b.X) > reach + kBoxSlack || GapToSpan(point.Y, a.Y, b.Y) > reach + kBoxSlack)
            continue;
        least = std::min(least, Distance(point, NearestOnSegment(point, a, b)));
    }
    return least <= reach;
}

bool PathMeetsBox(PathView path, const TDoubleRect& box)
{
    for (size_t i = 0; i < path.size(); ++i) {
        if (SegmentMeetsBox(path[i > 0 ? i - 1 : 0], path[i], box))
            return true;
    }
    return false;
}

PlaceOnPath MiddleOfPath(PathView path)
{
    double remaining = PathLength(path) / 2;
    for (size_t i = 1; i < path.size(); ++i) {
        const TDoubleCoord a = path[i - 1];
        const TDoubleCoord b = path[i];
        const double length = Distance(a, b);
        if (length > 0 && remaining <= length)
            return {PointAtShare(a, b, remaining / length), std::atan2(b.Y - a.Y, b.X - a.X)};
        remaining -= length;
    }
    return {path.front()};
}

Path ClosedRing(Path ring)
{
    if (!ring.empty() && ring.front() != ring.back())
        ring.push_back(ring.front());
    return ring;
}

Path RingOfRuns(std::span<const RingRun> runs)
{
    // A ring takes a few runs: they are listed on the stack, without an allocation for each ring.
    QVarLengthArray<const RingRun*, 16> kept;
    kept.reserve(qsizetype(runs.size()));
    size_t total = 0;
    for (const RingRun& run : runs) {
        if (!run.points.empty()) {
            kept.push_back(&run);
            total += run.points.size();
        }
    }
    const auto first = [](const RingRun& run) {
        return run.forward ? run.points.front() : run.points.back();
    };
    const auto last = [](const RingRun& run) { return run.forward ? run.points.back() : run.points.front(); };
    Path ring;
    ring.reserve(total);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const RingRun& run = *kept[i];
        const bool joined = last(run) == first(*kept[(i + 1) % kept.size()]);
        const size_t taken = run.points.size() - (joined ? 1 : 0);
        if (run.forward)
            ring.insert(ring.end(), run.points.begin(), run.points.begin() + ptrdiff_t(taken));
        else
            ring.insert(ring.end(), run.points.rbegin(), run.points.rbegin() + ptrdiff_t(taken));
    }
    return ring;
}

double SignedRingArea(PathView ring)
{
    double twice = 0;
    for (size_t i = 2; i < ring.size(); ++i)
        twice += TwiceTriangleArea(ring.front(), ring[i - 1], ring[i]);
    return twice / 2;
}

std::optional<TDoubleCoord> FindLabelPoint(std::span<const Path> rings)
{
    const std::vector<PathView> views(rings.begin(), rings.end());
    return FindLabelPoint(std::span<const PathView>(views));
}

std::optional<TDoubleCoord> FindLabelPoint(std::span<const PathView> rings)
{
    if (rings.empty() || rings.front().empty())
        return std::nullopt;
    const auto [bottom, top] = std::ranges::minmax(rings.front(), {}, &TDoubleCoord::Y);

    // Five levels across the area, then one half way between the vertices about its middle, tried in this
    // order. The borders are walked once for the crossings of all of them.
    constexpr std::array kShares = {0.5, 0.35, 0.65, 0.2, 0.8};
    std::array<double, kShares.size() + 1> levels;
    for (size_t k = 0; k < kShares.size(); ++k)
        levels[k] = PointAtShare(bottom, top, kShares[k]).Y;
    const auto [segments, lowest, highest, clear, finite] = LevelsOfVertices(rings, levels.front());
    levels.back() = clear;

    // An area of a few hundred vertices keeps its crossings on the stack.
    constexpr size_t kHeldSegments = 128;
    std::array<double, levels.size() * kHeldSegments> held;
    std::vector<double> spilled;
    if (segments > kHeldSegments)
        spilled.resize(levels.size() * segments);
    const std::span<double> crossings = segments > kHeldSegments ? std::span<double>(spilled) : std::span<double>(held);
    std::array<size_t, levels.size()> found{};
    const auto cross = [&](TDoubleCoord a, TDoubleCoord b, size_t k) {
        crossings[k * segments + found[k]++] = CrossingX(a, b, levels[k]);
    };

    if (finite && std::ranges::all_of(levels, [](double y) { return std::isfinite(y); })) {
        // With the levels in rising order, those below a vertex are the first few, and a segment crosses
        // those that lie below one of its ends and not below the other. Walking along a ring, the count of
        // levels below changes only where a segment crosses one, so it is found from the last one's.
        std::array<size_t, levels.size()> rising;
        std::iota(rising.begin(), rising.end(), size_t(0));
        std::ranges::sort(rising, {}, [&](size_t k) { return levels[k]; });
        // The levels in rising order between one below all and one above all.
        std::array<double, levels.size() + 2> fences;
        fences.front() = -kInfinity;
        fences.back() = kInfinity;
        for (size_t j = 0; j < rising.size(); ++j)
            fences[j + 1] = levels[rising[j]];
        const auto below = [&](double y) {
            return size_t(std::ranges::count_if(levels, [y](double level) { return y > level; }));
        };
        const auto walk = [&](TDoubleCoord a, TDoubleCoord b, size_t& count) {
            size_t next = count;
            while (fences[next + 1] < b.Y)
                ++next;
            while (fences[next] >= b.Y)
                --next;
            for (size_t j = std::min(count, next); j < std::max(count, next); ++j)
                cross(a, b, rising[j]);
            count = next;
        };
        for (const PathView ring : rings) {
            if (ring.empty())
                continue;
            size_t count = below(ring.front().Y);
            for (size_t i = 1; i < ring.size(); ++i)
                walk(ring[i - 1], ring[i], count);
            if (ring.front() != ring.back())
                walk(ring.back(), ring.front(), count);
        }
    } else {
        for (const PathView ring : rings) {
            const RingSegments ringSegments{ring};
            for (size_t i = 0, count = ringSegments.Count(); i < count; ++i) {
                for (size_t k = 0; k < levels.size(); ++k) {
                    if (Crosses(ringSegments.Start(i), ringSegments.End(i), levels[k]))
                        cross(ringSegments.Start(i), ringSegments.End(i), k);
                }
            }
        }
    }

    // A stretch's middle lies no farther from a border than half its width, nor than the level lies from the
    // lowest or the highest vertex, as the way straight down or up leaves the ground on the way there. A level
    // whose reach falls short of the room found, by more than rounding, is not measured: it would not win.
    constexpr double kRoundingSlack = 1e-6;
    std::optional<TDoubleCoord> best;
    double mostRoom = 0;
    for (size_t k = 0; k < levels.size(); ++k) {
        const auto stretch = WidestStretch(std::span(crossings).subspan(k * segments, found[k]), levels[k]);
        if (!stretch)
            continue;
        const double reach = std::min({stretch->width / 2, levels[k] - lowest, highest - levels[k]});
        if (reach + kRoundingSlack < mostRoom)
            continue;
        if (const auto room = RoomBeyond(stretch->middle, rings, mostRoom, reach)) {
            mostRoom = *room;
            best = stretch->middle;
        }
    }
    return best;
}

double DistanceFromLine(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(point.X - a.X, point.Y - a.Y);
    return std::abs(dx * (point.Y - a.Y) - dy * (point.X - a.X)) / length;
}

Path ThinnedPath(Path points, double tolerance)
{
    // Whether the points between b and a may go: both exist, and none strays farther than the tolerance.
    const auto chordFits = [&](int b, int a) {
        if (b < 0 || a - b < 2)
            return false;
        for (int i = b + 1; i < a; ++i) {
            if (DistanceFromLine(points[size_t(i)], points[size_t(b)], points[size_t(a)]) > tolerance)
                return false;
        }
        return true;
    };
    int anchor = int(points.size()) - 1;
    for (int k = anchor - 1; k >= 0; --k) {
        if (chordFits(k - 1, anchor))
            continue;
        if (anchor - k > 1)
            points.erase(points.begin() + k + 1, points.begin() + anchor);
        anchor = k;
    }
    return points;
}

} // namespace kib
