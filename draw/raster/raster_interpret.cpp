/*
 * Draws the visible part of a raster on a canvas device, band by band. Reset takes the device's
 * view into FRect, which later decides whether a raster is opened and which part of it is drawn,
 * so it has to come before Process. The raster's window on the page is cut into bands by a memory
 * limit; each band is read from the file at its own pixel size, toned and drawn. An Error in one
 * band goes to the protocol and the remaining bands are still drawn.
 */
#include "draw/raster/raster_interpret.h"

#include "draw/device/bitmap_device.h"
#include "draw/device/tile_grid.h"
#include "draw/raster/raster_tones.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

namespace kib {
namespace {

// Bands and DrawBand both ask here, so that the memory limit chosen for a raster agrees with the
// way its pixels are then held.
bool IsDrawnAsInk(const TRaster& raster)
{
    return raster.GetRasTyp() == TRaster::kBinary && !BinRas_Bitmap;
}

/// In bytes; 0 is no limit.
qint64 MemoryLimit(const QString& setting)
{
    constexpr qint64 kDefault = 8'000'000;
    constexpr qint64 kLeast = 2'000'000;
    // Without a world the setting counts as 0 and so becomes the default.
    const qint64 limit = World() ? World()->GetSysReg()->GetSetting("RASTER", setting) : 0;
    if (limit == 0)
        return kDefault;
    if (limit >= kLeast)
        return limit;
    // Reached by any setting below kLeast other than 0, negative ones included: 1'500'000 posts
    // this line and returns 0, so the window is then cut without a limit.
    PostProtocolLine("... Zoufale kritický stav paměti ... uvolněte místo na swapovacím disku!");
    return 0;
}

/// The part of the raster that a rectangle of the model shows, the right way up.
QImage ReadPicture(const TRaster& raster, const TDoubleRect& model, QSize size)
{
    const RasterInfo& info = raster.File()->Info();
    const Georeference place = info.georeference.value_or(Georeference());
    const bool fromRight = place.stepX < 0;
    const bool fromBottom = place.stepY > 0;

    const TDoubleRect box = raster.GetDoubleRect();
    const double columns = info.size.width() / box.Width();
    const double rows = info.size.height() / box.Height();
    // The window is in the file's own pixels, counted from its first column and row, which lie at
    // the right when stepX is negative and at the bottom when stepY is positive. With a box of X 0
    // to 100 over 1000 columns, a model of X 20 to 30 starts at 20 * 10 = 200, or from the right
    // at (100 - 30) * 10 = 700; either way it is 100 wide.
    const QRectF window((fromRight ? box.MaxX - model.MaxX : model.MinX - box.MinX) * columns,
                        (fromBottom ? model.MinY - box.MinY : box.MaxY - model.MaxY) * rows,
                        model.Width() * columns, model.Height() * rows);
    return raster.File()->ReadImage(window, size).mirrored(fromRight, fromBottom);
}

} // namespace

KIB_PUBLISH(TRasterInterpret, "I_Raster")
{
    p.Command("Protocol", [](Self&, const QString& line) { PostProtocolLine(line); }).Public();
}

void TRasterInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    // Without a device the former FRect stays.
    if (device)
        FRect = device->GetProjection()->GetClipModelView();
}

void TRasterInterpret::Process(TElement* element)
{
    if (auto* raster = As<TRaster>(element); raster && Is<TCanvasDevice>(GetDevice()))
        InterpretGeoRaster(*raster);
}

void TRasterInterpret::InterpretGeoRaster(TRaster& raster)
{
    // A raster that was never opened does not know yet where it lies.
    const bool mayBeVisible = !raster.GetIsValid() || raster.GetDoubleRect().Overlaps(FRect);
    raster.SetActive(mayBeVisible);
    if (mayBeVisible && raster.FError > 0) {
        if (raster.ErrorToTell(FPrinting))
            PostProtocolLine("Raster" + raster.GetName() + " : " + raster.GetErrorText());
        return;
    }
    // For a raster not opened before, visibility was only assumed. Bands works from where it lies
    // now, and an empty window ends the drawing here.
    const std::vector<TRect> bands = raster.GetActive() ? Bands(raster) : std::vector<TRect>();
    if (bands.empty())
        return;

    const QString name = ExtractFileName(raster.GetFileName());
    // The window repaints between the bands, but nothing may free the raster or this interpret meanwhile.
    const ProgressOnlyScope undisturbed;
    PostTextMsg(tm_ShowText, name + " Počet dlaždic " + QString::number(bands.size()));
    for (size_t i = 0; i < bands.size(); ++i) {
        PostTextMsg(tm_ShowText,
                    name + QString(" interpretace %1. dlaždice z %2").arg(i + 1).arg(bands.size()));
        try {
            DrawBand(raster, bands[i]);
        } catch (const Error& error) {
            ReportBand(name, bands[i], error.Text());
        }
        LetMessagesRun();
    }
    PostTextMsg(tm_ShowText, name + " Interpretace skončena ");
}

std::vector<TRect> TRasterInterpret::Bands(const TRaster& raster)
{
    const TRect window = GetDevice()->GetProjection()->GetPageRect(raster.InterSectByRect(FRect));
    if (window.IsEmpty())
        return {};
    // The grid counts three bytes to a pixel, and ink takes one.
    const qint64 limit = IsDrawnAsInk(raster) ? 3 * MemoryLimit("MEMORY_BW") : MemoryLimit("MEMORY_C");
    // With the default, ink gets 3 * 8'000'000 = 24'000'000, which the grid counts as 8'000'000
    // pixels, one byte each. A limit of 0 stays 0 when tripled.
    return TileGrid(window, TileGrid::Shape::Bands, limit).Tiles();
}

void TRasterInterpret::DrawBand(const TRaster& raster, const TRect& band)
{
    TDevice& device = *GetDevice();
    QImage picture =
        ReadPicture(raster, device.GetProjection()->GetModelRect(band), {band.Width(), band.Height()});
    if (IsDrawnAsInk(raster)) {
        picture = AsInk(std::move(picture), raster.FColor, raster.FInvert);
    } else {
        if (raster.GetRasTyp() == TRaster::kBinary) {
            // A binary raster gets here only while BinRas_Bitmap is on. Its paper stays
            // transparent on a bitmap device and is painted white on others.
            const auto paper = Is<TBitmapDevice>(&device) ? std::nullopt : std::optional(clWhite);
            picture = AsInk(std::move(picture), raster.FColor, false, paper);
        }
        // Greying follows the inking, so that the ink colour turns grey too.
        if (raster.FGray)
            picture = AsGray(std::move(picture), raster.FGamma);
    }
    device.StretchDrawDevice(band.Left, band.Top, band.Width(), band.Height(), picture.rect(), picture);
}

void TRasterInterpret::ReportBand(const QString& name, const TRect& band, const QString& problem)
{
    const TDoubleRect model = GetDevice()->GetProjection()->GetModelRect(band);
    PostProtocolLine(problem);
    PostProtocolLine(name + "... Chyba v transformaci nebo kde !!!!!!!");
    // H and W are in units of the model, x and y are the band's size in device pixels.
    const std::pair<const char*, double> values[] = {
        {"   Minx: ", model.MinX},    {"   Miny: ", model.MinY},   {"   H   : ", model.Height()},
        {"   W   : ", model.Width()}, {"   x   : ", band.Width()}, {"   y   : ", band.Height()}};
    for (const auto& [label, value] : values)
        PostProtocolLine(label + FloatToStr(value));
}

} // namespace kib
