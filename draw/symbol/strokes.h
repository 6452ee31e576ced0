#pragma once

#include "draw/geometry/plane.h"

#include <cmath>
#include <vector>

namespace kib {

/// One move of the pen in a symbol's drawing.
struct TBodZnacky {
    /// Draws a line to the point; otherwise the pen is lifted on the way.
    bool Spoj = false;
    TDoubleCoord Sour;
};

using Strokes = std::vector<TBodZnacky>;

/// Most texts and symbols are not turned: angle zero needs no trigonometry for the same axis.
inline TDoubleCoord UnitVector(double angle)
{
    if (angle == 0)
        return {1, angle};
    return {std::cos(angle), std::sin(angle)};
}

/// Where `point` lies in a frame whose x axis is `axis`; the length of the axis scales it.
constexpr TDoubleCoord Turned(TDoubleCoord point, TDoubleCoord axis)
{
    return {point.X * axis.X - point.Y * axis.Y, point.X * axis.Y + point.Y * axis.X};
}

} // namespace kib
