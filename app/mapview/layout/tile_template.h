#pragma once

#include "kernel/tool.h"
#include "platform/core/color.h"

namespace kib {

class TRectEntity;

/// Turns the one view of a desktop into a grid of equal tiles that show adjacent parts of the same model,
/// spaced with gaps and a margin; or, with a reference space, only tells what the enlarged view covers.
class TTileTemplate : public TTool {
    KIB_CLASS(TTileTemplate, TTool)

public:
    /// A tile size not above 0 sets Error to 1 and changes nothing.
    void DoIt() override;

    double FTileX = 0;
    double FTileY = 0;
    double FdX = 0;
    double Fdy = 0;
    double FMargin = 0;
    bool FFrame = false;
    TColor FFrameColor = 0;
    double FFrameWidth = 0;
    Ref<TRectEntity> FReferSpace;
};

} // namespace kib
