#pragma once

// Points and straight segments of the model plane. Snapping and the geometry checks rely on the exact
// tolerances given here.

#include "draw/geometry/plane.h"

#include <cmath>

namespace kib {

inline double Distance(TDoubleCoord a, TDoubleCoord b)
{
    return std::sqrt(Dot(b - a, b - a));
}

inline double Distance(double x1, double y1, double x2, double y2)
{
    return Distance({x1, y1}, {x2, y2});
}

inline bool InTolerance(TDoubleCoord a, TDoubleCoord b, double tolerance)
{
    return std::abs(a.X - b.X) <= tolerance && std::abs(a.Y - b.Y) <= tolerance &&
           Distance(a, b) <= tolerance;
}

/// Whether two rectangles, each given by two opposite corners in any order, come within the tolerance.
inline bool RectanglesOverlay(TDoubleCoord a1, TDoubleCoord a2, TDoubleCoord b1, TDoubleCoord b2,
                              double tolerance)
{
    return TDoubleRect::Spanning(a1, a2).Grown(tolerance).Overlaps(TDoubleRect::Spanning(b1, b2));
}

/// Whether `point` lies strictly to the left of the line directed from `a` to `b`.
inline bool JeVlevoOdPrimky(TDoubleCoord a, TDoubleCoord b, TDoubleCoord point)
{
    return Cross(b - a, point - a) > 0;
}

/// Whether `point` lies strictly to the right of the line directed from `a` to `b`. A line without
/// length points east.
bool BodVpravoOdOrientPrimky(TDoubleCoord a, TDoubleCoord b, TDoubleCoord point);

/// The point `length` from `from` towards `to`, at most `to` itself, snapped to a grid unless `step` is 0.
TDoubleCoord GiveAbscPointByLength(TDoubleCoord from, TDoubleCoord to, double length, double step = 0);

/// Whether `point` lies in the box of `a` and `b` widened by 0.0001.
bool BodJeMeziBody(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b);

/// Whether `point` is between `a` and `b` and within 1e-9 of their line.
bool BodLeziNaUsecce(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b);

/// The foot of the perpendicular from `point` to the line through `a` and `b`.
TDoubleCoord DejPatuKolmice(TDoubleCoord a, TDoubleCoord b, TDoubleCoord point);

struct PointToSegment {
    bool OnSegment = false; ///< The foot lies between the segment's ends.
    TDoubleCoord Foot;
    double Dist = 0; ///< To the foot, even where that is beyond an end.
};

PointToSegment DejVztahyBod_Usecka(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b);

struct SegmentCrossing {
    TDoubleCoord Point; ///< Where the two lines meet; meaningless for parallel ones.
    bool Parallel = false;
    bool OnFirst = false;
    bool OnSecond = false;
};

/// The crossing of the lines through two segments, and whether it lies on each, without tolerance.
SegmentCrossing PrusecikUsecek(TDoubleCoord a1, TDoubleCoord a2, TDoubleCoord b1, TDoubleCoord b2);

/// Whether two segments cross or touch. Parallel ones never do.
bool ProtnutyUsecky(TDoubleCoord a1, TDoubleCoord a2, TDoubleCoord b1, TDoubleCoord b2);

} // namespace kib
