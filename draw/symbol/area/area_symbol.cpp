/*
 * Draws an area symbol in two steps: the background goes to the canvas as filled polygons, then
 * the hatches go to the device as lines one pixel wide. Each fill turns the millimetre sizes into
 * pixels anew from the device's page and projection, so the symbol keeps nothing that ties it to
 * one device. FExternalColor has to be set before a fill, because it is read while drawing.
 */
#include "draw/symbol/area/area_symbol.h"

#include "draw/device/device.h"
#include "draw/geometry/palette.h"
#include "draw/symbol/symbol_pen.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

/// A size that is there at all takes at least one pixel.
int Pixels(double millimetres, double pixelsPerMillimetre)
{
    // The cap keeps the result within int, even after InPixels multiplies it by the root of 2. At
    // 4 pixels per millimetre, 0.1 mm gives 0.4, which rounds to 0 and is raised to 1.
    constexpr double kLargest = 536870911;
    return millimetres > 0
               ? std::max<int>(RoundToEven(std::min(millimetres * pixelsPerMillimetre, kLargest)), 1)
               : 0;
}

HatchBand InPixels(const TSrafa& band, HatchDirection direction, TDevice& device)
{
    const TPageProjection& projection = *device.GetProjection();
    const double onMap = ModelLengthOnMap(device, 1);
    const double horizontal =
        band.Absolutne ? device.GetPage()->GetHRes() / 1000 : onMap / projection.GetModelLengthHoriz(1);
    const double vertical =
        band.Absolutne ? device.GetPage()->GetVRes() / 1000 : onMap / projection.GetModelLengthVert(1);
    // Horizontal stripes are stacked vertically, so their widths take the vertical scale and their
    // dashes the horizontal one. Diagonal dashes are counted in rows, so they take the vertical
    // scale.
    const double across = direction == HatchDirection::Horizontal ? vertical : horizontal;
    const double along = direction == HatchDirection::Horizontal ? horizontal : vertical;

    HatchBand result{.width = Pixels(band.Sirka, across),
                     .gap = Pixels(band.Vzdalenost, across),
                     .gapBeforeDash = Pixels(band.vzVzd1, along),
                     .dash = Pixels(band.VzDelka, along),
                     .gapAfterDash = Pixels(band.vzVzd2, along),
                     .shift = Pixels(band.dx, horizontal),
                     .omitEvery = band.x};
    // A diagonal stripe is measured along a row.
    if (direction == HatchDirection::Diagonal || direction == HatchDirection::BackDiagonal) {
        // The pixel taken from the width goes to the gap, which keeps the period: 3 and 5 become 4
        // - 1 = 3 and 7 + 1 = 8. Even a gap of 0 ends up as 2.
        result.width = std::max<int>(RoundToEven(result.width * std::numbers::sqrt2) - 1, 1);
        result.gap = std::max<int>(RoundToEven(result.gap * std::numbers::sqrt2) + 1, 2);
    }
    return result;
}

} // namespace

KIB_PUBLISH(TPlosnaZnacka, "E_PlosneZnacky")
{
    p.Field("TrueColor", &Self::FTrueColor);
    p.Field("ByTrueColor", &Self::FByTrueColor);
    p.Field("FillBackground", &Self::FFillBackground);
    p.Field("ExternalColor", &Self::FExternalColor);
    p.Field("Color", &Self::FPodklad);
}

std::optional<TColor> TPlosnaZnacka::BackgroundColor() const
{
    if (FPodklad == kExternalBackground)
        return FExternalColor;
    // Code 0 with FillBackground set is looked up as a colour code, even when ByTrueColor is on.
    if (FPodklad == kNoBackground || (FPodklad == 0 && !FFillBackground))
        return std::nullopt;
    return FByTrueColor && FPodklad != 0 ? FTrueColor : DejBarvicku(FPodklad);
}

TColor TPlosnaZnacka::ColorOf(const TSrafa& band) const
{
    // Here -1 means the external colour, whereas in FPodklad it means no background.
    if (band.Barva == TSrafa::kExternalColor)
        return FExternalColor;
    return band.ByTrueColor ? band.TrueColor : DejBarvicku(band.Barva);
}

void TPlosnaZnacka::VyplnPlochu(TDevice& device, PixelRings rings, TDoubleCoord anchor)
{
    TPen* pen = device.GetPen();
    TCanvas* canvas = device.GetHandle();
    if (const auto background = BackgroundColor(); background && canvas) {
        // The rings may reach beyond the clip region, as the hatch runs do not.
        const TCanvas::ClipScope clip(*canvas, device.GetPage()->GetClipRegion());
        canvas->Brush = {*background, TBrushStyle::bsSolid};
        canvas->Pen.Style = TPenStyle::psClear;
        canvas->PolyPolygon(rings.points, rings.lengths);
    }
    if (pen) {
        // Set after the background, whose clear pen style would hide the runs if both pens are the
        // same object.
        pen->Style = TPenStyle::psSolid;
        pen->Width = 1;
    }
    if (FBackgroundOnly)
        return;

    const TPageProjection& projection = *device.GetProjection();
    const QPoint anchorPixel(projection.GetPageX(anchor.X), projection.GetPageY(anchor.Y));
    for (const TVrstvaSraf& layer : FZnacky) {
        HatchLayer hatch{layer.Uhel, {}};
        // Filled in step with hatch.bands, so the band index of a run also finds its colour.
        std::vector<TColor> colors;
        for (const TSrafa& band : layer.Srafy) {
            hatch.bands.push_back(InPixels(band, layer.Uhel, device));
            colors.push_back(ColorOf(band));
        }
        ForEachHatchRun(hatch, rings, anchorPixel, device.GetPage()->GetClipRegion().ToQRect(),
                        [&](int band, QPoint first, QPoint end) {
                            if (pen)
                                pen->Color = colors[band];
                            device.MoveToDevice(first.x(), first.y());
                            device.LineToDevice(end.x(), end.y());
                        });
    }
}

void TPlosnaZnacka::VyplnPlochu(TDevice& device, TEntity& area, TDoubleCoord anchor)
{
    // PixelRings only borrows its points, so this local must live until the fill is done.
    const auto rings = device.PrepareForPolyPolygon(&area);
    if (!rings.lengths.empty())
        VyplnPlochu(device, {rings.points, rings.lengths}, anchor);
}

} // namespace kib
