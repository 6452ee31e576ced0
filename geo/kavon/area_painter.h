#pragma once

#include "draw/device/device.h"
#include "draw/symbol/area/area_symbol_set.h"

namespace kib {

class TAreaElement;
class TRectEntity;

/// How an area is filled and bordered.
struct AreaLook {
    TColor color = clBlack;
    /// 1 to 999 fill with the colour, 2 to 7 in the hatch of that brush style. From 1000 on it is an area
    /// symbol. 0 and less draw nothing.
    int symbol = 1;
    /// Fills with the colour whatever the symbol, though still with a brush's hatch, and with no outline.
    bool colorOnly = false;
    /// Without one, a plain fill gets a thin black outline, unless the area shares its borders with lines.
    std::optional<TPen> border;
    /// The point of the model at which hatches start, so that they run on across all areas that have it.
    /// Without one they start at each part's upper left corner.
    std::optional<TDoubleCoord> hatchAnchor;
    /// A symbol whose background has the colour code 0 paints it, where it would leave it clear.
    bool fillBackground = false;
};

/// A negative code is the width in pixels; from 2 on the border is heavy, and otherwise thin.
TPen BorderPen(TColor color, int widthCode);

/// Whether an area is large enough on the device to be drawn at all.
bool IsWorthDrawing(const TRectEntity& area, const TDevice& device);

/// Draws those parts of the area that overlap the view.
void PaintArea(TDevice& device, TAreaElement& area, const AreaLook& look, TPlosneZnacky& symbols,
               const TDoubleRect& view);

} // namespace kib
