#pragma once

// Where a point lies with respect to a ring. A ring closes from its last vertex back to its first.
// `CoordinatesOf` gives the ring of an entity.

#include "draw/geometry/plane.h"

#include <array>
#include <span>

namespace kib {

/// The corners of a map sheet: north-west, north-east, south-west, south-east.
using TCorns = std::array<TDoubleCoord, 4>;

/// Whether `point` lies in the convex quadrilateral or on its boundary.
bool InsideCorns(TDoubleCoord point, const TCorns& corners);

/// Whether `point` lies strictly inside the ring. A point on an edge does not.
bool InsideTest(std::span<const TDoubleCoord> ring, TDoubleCoord point);

/// The X of a crossing that was not found.
inline constexpr double kNoCrossing = 1e20;

struct CrossingsAround {
    double Left = kNoCrossing;
    double Right = kNoCrossing;
    int Count = 0;
};

/// The nearest crossings of the ring with the horizontal through `point`, one on each side, and the number
/// of all. A vertex on the line counts for both its edges.
CrossingsAround Nearest2PointsLeftRight(std::span<const TDoubleCoord> ring, TDoubleCoord point);

struct CrossingsToRight {
    double First = kNoCrossing;
    double Second = kNoCrossing;
    int Count = 0;
};

/// The two nearest places to the right of `point` where the ring passes the horizontal through it, and
/// the number of all. Touching the line is not passing it.
CrossingsToRight Nearest2PointsRight(std::span<const TDoubleCoord> ring, TDoubleCoord point);

} // namespace kib
