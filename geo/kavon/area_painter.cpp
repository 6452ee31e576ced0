/*
 * Fills and outlines areas on a device. PaintArea is the way in: it rejects looks that draw
 * nothing, splits an area of several parts and skips parts outside the view. PaintPart then
 * chooses between a plain brush fill and FillWithSymbol, which hands the part to a symbol of the
 * caller's set after loading it with this area's colour and background.
 */
#include "geo/kavon/area_painter.h"

#include "geo/space/area_element.h"

namespace kib {
namespace {

constexpr int kFirstAreaSymbol = 1000;
constexpr TPen kNoPen = {.Style = TPenStyle::psClear};

TBrushStyle BrushStyleOf(int symbol)
{
    // Codes outside the hatch range fill solid, so with colorOnly a code such as 1000 ends up here
    // and is solid too.
    const bool hatched = symbol >= int(TBrushStyle::bsHorizontal) && symbol <= int(TBrushStyle::bsDiagCross);
    return hatched ? TBrushStyle(symbol) : TBrushStyle::bsSolid;
}

void FillWithSymbol(TDevice& device, TAreaElement& part, const AreaLook& look, TPlosneZnacky& symbols)
{
    if (!part.FNoHatch) {
        TPlosnaZnacka& symbol = *symbols.VratZnackuDleKodu(look.symbol);
        // The symbol belongs to the set, so its settings are loaded anew before each fill.
        symbol.FExternalColor = look.color;
        symbol.FFillBackground = look.fillBackground;
        symbol.VyplnPlochu(device, part,
                           look.hatchAnchor.value_or(TDoubleCoord{part.GetMinX(), part.GetMaxY()}));
    }
    if (look.border) {
        device.SetPen(*look.border);
        device.SetBrush({.Style = TBrushStyle::bsClear});
        device.PolyPolygon(&part);
    }
}

void PaintPart(TDevice& device, TAreaElement& part, const AreaLook& look, TPlosneZnacky& symbols)
{
    if (!look.colorOnly && look.symbol >= kFirstAreaSymbol)
        return FillWithSymbol(device, part, look, symbols);

    const bool outlined = !look.colorOnly && !Is<TPolyLineAreaElement>(&part);
    device.SetPen(look.border.value_or(outlined ? TPen() : kNoPen));
    device.SetBrush({look.color, BrushStyleOf(look.symbol)});
    device.PolyPolygon(&part);
}

} // namespace

TPen BorderPen(TColor color, int widthCode)
{
    // Code -4 gives 4 pixels, 2 or more gives 3, and 0 or 1 gives 1.
    return {color, widthCode < 0 ? -widthCode : widthCode >= 2 ? 3 : 1};
}

bool IsWorthDrawing(const TRectEntity& area, const TDevice& device)
{
    constexpr int kFewestPixels = 3;
    // The limit is converted from pixels to model units, so it follows the projection's current
    // scale.
    return area.GetMaxLength() >= device.GetProjection()->GetModelLength(kFewestPixels);
}

void PaintArea(TDevice& device, TAreaElement& area, const AreaLook& look, TPlosneZnacky& symbols,
               const TDoubleRect& view)
{
    if (look.symbol <= 0 && !look.colorOnly)
        return;
    const auto paint = [&](TAreaElement& part) {
        if (part.GetDoubleRect().Overlaps(view))
            PaintPart(device, part, look, symbols);
    };
    // Nearly every area is a single piece, and asking it for its parts would make a list of it.
    if (!Is<TMultiAreaElement>(&area))
        return paint(area);
    for (TAreaElement* part : area.Parts())
        paint(*part);
}

} // namespace kib
