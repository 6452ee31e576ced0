#pragma once

#include "draw/geometry/plane.h"

#include <span>
#include <vector>

namespace kib {

struct LooseLine {
    std::vector<TDoubleCoord> points;
    /// A fixed line draws the others to itself and cuts them, but does not move.
    bool fixed = false;
};

struct SnapRules {
    double distance = 0;
    /// Off: lines are joined to the fixed ones only, and to each other just where they share a vertex.
    bool selfTest = true;
    /// On: only the ends of lines snap. Crossings are cut either way.
    bool onlyEnds = false;
};

struct EdgeUse {
    int edge;
    bool forward;
};

/// Lines that meet only at their ends, with no stretch drawn twice.
struct LineNetwork {
    /// Each runs the way of the first line that takes it.
    std::vector<std::vector<TDoubleCoord>> edges;
    /// For each input line the edges that it now consists of, in its own order. Empty for a fixed line and
    /// for one that shrank to a point.
    std::vector<std::vector<EdgeUse>> routes;
};

/// Makes a network of any lines with finite coordinates:
///  - vertices within the distance become one; the place of a fixed vertex is kept first, then that of a
///    junction, of an inner vertex, of a free end, and among equals that of the earlier line;
///  - a free end within the distance of a segment, and any vertex that near a fixed one, moves onto it;
///  - any other segment that passes a vertex so closely is bent through it;
///  - crossing segments get a common vertex.
/// Lines are then cut wherever they meet or part. A line that none of this touches keeps its points.
LineNetwork SnapAndSplit(std::span<const LooseLine> lines, const SnapRules& rules);

} // namespace kib
