#pragma once

#include "draw/geometry/segments.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

/// Segments, paths and rings as plain coordinates. Everything is computed from differences, so it stays exact
/// enough at national-grid values. A ring may repeat its first point at the end or not.
namespace kib {

using Path = std::vector<TDoubleCoord>;
using PathView = std::span<const TDoubleCoord>;

/// Positive when the point lies left of the line from a to b.
inline double TwiceTriangleArea(TDoubleCoord a, TDoubleCoord b, TDoubleCoord point)
{
    return Cross(b - a, point - a);
}

/// The share 0 gives a, and 1 gives b.
inline TDoubleCoord PointAtShare(TDoubleCoord a, TDoubleCoord b, double share)
{
    return a + (b - a) * share;
}

/// The share of the way from a to b at which the perpendicular from the point falls.
inline double ShareAlong(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    return a == b ? 0 : Dot(point - a, b - a) / Dot(b - a, b - a);
}

inline TDoubleCoord NearestOnSegment(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    const double share = ShareAlong(point, a, b);
    return share >= 1 ? b : PointAtShare(a, b, std::max(share, 0.0));
}

/// The distance of the point from the straight line through a and b, not from the segment; from a where the
/// two coincide.
double DistanceFromLine(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b);

/// The path thinned from its end towards its start: from each kept point the path goes straight back to the
/// farthest earlier point from whose straight line no point between strays by more than `tolerance`. The
/// ends always stay.
Path ThinnedPath(Path points, double tolerance);

double PathLength(PathView path);
/// Empty for an empty path.
TDoubleRect PathBounds(PathView path);

/// Infinite for an empty path.
double DistanceToPath(TDoubleCoord point, PathView path);

/// Even with no tolerance, a point that was computed to lie on the path hits it.
bool PathIsHit(PathView path, TDoubleCoord point, double tolerance);

bool PathMeetsBox(PathView path, const TDoubleRect& box);

struct PlaceOnPath {
    TDoubleCoord point;
    /// The direction of the path there, in radians.
    double angle = 0;
};

/// Half way along a path, which must not be empty.
PlaceOnPath MiddleOfPath(PathView path);

/// The ring with its first point repeated at the end.
Path ClosedRing(Path ring);

/// The points of a line as a ring takes them: in their own order, or from the last.
struct RingRun {
    PathView points;
    bool forward = true;
};

/// The ring that the runs make one after another. A run's last point is left out where the next run (the
/// first, after the last) begins with it; empty runs add nothing.
Path RingOfRuns(std::span<const RingRun> runs);

/// Positive for a ring that runs anticlockwise.
double SignedRingArea(PathView ring);

/// A point strictly inside the first ring and outside the others, with room around it for a label. A ring that
/// does not end where it begins is taken as closed. There is none when they enclose no ground.
std::optional<TDoubleCoord> FindLabelPoint(std::span<const PathView> rings);
std::optional<TDoubleCoord> FindLabelPoint(std::span<const Path> rings);

} // namespace kib
