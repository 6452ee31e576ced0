#pragma once

// Extents whose size grows in powers of two, as the cells of a quad tree do.

#include "draw/geometry/plane.h"

namespace kib {

struct NormalSquare {
    int StartX = 0;
    int StartY = 0;
    int Size = 0;
};

/// A square of power-of-two size around the box of two points.
NormalSquare VratNormCtverec(TDoubleCoord a, TDoubleCoord b);

/// A stretch of one axis. All zero means that there is none yet.
struct NormalExtent {
    int Start = 0;
    int Size = 0;

    bool operator==(const NormalExtent&) const = default;
};

/// Extends `extent` by a power-of-two multiple of its size, so that it covers `low` to `high`.
NormalExtent VratNormRozsireni2D(NormalExtent extent, double low, double high);

} // namespace kib
