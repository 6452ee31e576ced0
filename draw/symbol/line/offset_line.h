#pragma once

#include "draw/geometry/plane.h"

#include <vector>

namespace kib {

struct LineOffset {
    double distance = 0;
    /// Seen in the direction of the line.
    bool toRight = false;
    /// How far the chords of a rounded outer corner may stray from the arc, in percent of the distance
    /// (at most 99). With 0, outer corners are sharp.
    double arcTolerance = 0;
};

/// The line that runs beside a polyline. A repeated vertex counts once; fewer than two give nothing.
/// Loops that arise in tight inner bends are not removed.
std::vector<TDoubleCoord> OffsetLine(std::vector<TDoubleCoord> line, LineOffset offset);

} // namespace kib
