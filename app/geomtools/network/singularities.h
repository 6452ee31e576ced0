#pragma once

#include "geo/space/poly_element.h"
#include "kernel/tool.h"

namespace kib {

/// Adds a TSingularity to the output for each sharp break inside the lines of the input. Without an output it
/// makes a TRectEntity, which the caller frees. Error is 1 if the input is no entity.
class TFindSingularities : public TTool {
    KIB_CLASS(TFindSingularities, TTool)
public:
    void DoIt() override;
    void Process(TPolyLineElement& line);

    /// The widest inner angle that counts as sharp. A run turns 0 into 135°.
    double FAngle = 0;
    /// Passes over a break next to a line's end if it is nearer to it than BorderLength. A run turns 0
    /// into 10.
    bool FNoBorderPoints = false;
    double FBorderLength = 0;
};

} // namespace kib
