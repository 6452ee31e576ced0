#pragma once

#include "draw/interpret/interpret.h"
#include "platform/core/color.h"

namespace kib {

/// Draws a GDAL raster by asking GDAL for exactly the part in view at exactly its size on the device, so
/// that the cost follows the window, not the raster. A one-bit raster is ink: black, or Color with UseColor,
/// with the map showing through elsewhere.
class TGDAL_GeoRasterInterpret : public TRectInterpret {
    KIB_CLASS(TGDAL_GeoRasterInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;

    TColor FColor = clBlack;
    bool FUseColor = false;
};

} // namespace kib

namespace kib {

/// Draws a sketch: its brush layer half transparent when it is shown, then its pen layer.
class TDoodleMapInterpret : public TRectInterpret {
    KIB_CLASS(TDoodleMapInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;
};

} // namespace kib
