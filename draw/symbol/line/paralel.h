#pragma once

#include "kernel/tool.h"

namespace kib {

/// Makes the parallel of a polyline. The input is an entity of vertices; the output is a new rectangle entity
/// of coordinates, which the caller takes over.
class TParalel : public TTool {
    KIB_CLASS(TParalel, TTool)
public:
    void Setup(double distance, bool toRight, double arcTolerance);
    void DoIt() override;

    double FRozestup = 0;
    bool FVpravo = false;
    /// See LineOffset::arcTolerance.
    double FProcRozs = 0;
};

} // namespace kib
