#include "app/gis/rasters/gdal_raster_interpret.h"

#include "app/gis/rasters/doodle_map.h"
#include "app/gis/rasters/gdal_geo_raster.h"
#include "draw/raster/picture_cut.h"
#include "geo/layers/tile_interprets.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

namespace kib {
namespace {

/// Set pixels in the ink, the others transparent.
QImage AsInk(const QImage& band, QRgb ink)
{
    QImage picture(band.size(), QImage::Format_ARGB32);
    for (int y = 0; y < band.height(); ++y) {
        const uchar* values = band.constScanLine(y);
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < band.width(); ++x)
            pixels[x] = values[x] ? ink : 0;
    }
    return picture;
}

QImage ReadPicture(const TGDAL_GeoRaster& raster, const QRectF& window, QSize size, QRgb ink)
{
    const RasterFile& file = *raster.GetGDS();
    if (raster.FBandCount == 1 && raster.FBandBits == 1) {
        const QImage band = file.ReadBand1ByDataset(window, size);
        return band.isNull() ? band : AsInk(band, ink);
    }
    // In the raster's colours: a palette's, grey with its transparency, a fourth band only where it is one,
    // and values of 16 bits by their range. Read as bytes of bands 1 to 3, a palette scan would be grey, one
    // of grey and transparency not drawn, and one of 16 bits white.
    try {
        const QImage picture = file.ReadImage(window, size);
        return picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                         : picture;
    } catch (const FileError&) {
        return {};
    }
}

} // namespace

KIB_PUBLISH(TGDAL_GeoRasterInterpret, "i_GDAL_Georaster")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
}

bool TGDAL_GeoRasterInterpret::IsItsClass(TElement* element)
{
    return Is<TGDAL_GeoRaster>(element);
}

void TGDAL_GeoRasterInterpret::Process(TElement* element)
{
    auto* raster = As<TGDAL_GeoRaster>(element);
    TDevice* device = GetDevice();
    if (!raster || !device)
        return;
    // An open raster is read from the file that it opened, even where that file has since been removed. One
    // that was never opened does not know yet where it lies.
    const bool mayBeVisible = !raster->GetIsValid() || raster->GetDoubleRect().Overlaps(FRect);
    if (!raster->GetActive() && mayBeVisible && !raster->FileToDraw(FPrinting))
        return;
    try {
        raster->SetActive(true);
    } catch (const FileError& error) {
        return PostProtocolLine(error.Text());
    }
    if (raster->FError > 0 || !raster->GetGDS())
        return;
    const auto cut = CutToView(raster->GetDoubleRect(), {double(raster->FPixelWidth), double(raster->FPixelHeight)},
                               FRect, *device->GetProjection());
    if (!cut)
        return;
    const QRgb ink = ColorToArgb(FUseColor ? FColor : clBlack);
    // A raster seen larger than its pixels is read at its own size and placed pixel by pixel, so that a part
    // of the view drawn again matches the whole; one seen smaller is read at the size it is shown.
    const QSize window = cut->WholePixels().size();
    const bool enlarged = window.width() <= cut->target.Width() && window.height() <= cut->target.Height();
    const QImage picture = ReadPicture(
        *raster, cut->source, enlarged ? window : QSize(cut->target.Width(), cut->target.Height()), ink);
    if (picture.isNull())
        return PostProtocolLine("Rastr " + raster->GetFileName() + " nelze číst");
    if (enlarged)
        DrawCut(*device, picture, cut->Window());
    else
        device->StretchDrawDevice(cut->target.Left, cut->target.Top, cut->target.Width(),
                                  cut->target.Height(), {}, picture);
    LetMessagesRun();
}

} // namespace kib

namespace kib {

KIB_PUBLISH(TDoodleMapInterpret, "i_Doodle") {}

bool TDoodleMapInterpret::IsItsClass(TElement* element)
{
    return Is<TDoodleMap>(element);
}

void TDoodleMapInterpret::Process(TElement* element)
{
    auto* sketch = As<TDoodleMap>(element);
    TDevice* device = GetDevice();
    if (!sketch || !device || !sketch->FExists || sketch->FError > 0 || !sketch->FVisible)
        return;
    if (!sketch->FIsReady)
        sketch->SetReadDefinition(true);
    if (sketch->FError > 0)
        return;
    const Owned<TGis_ZarnoTilesLayerInterpretEx> tiles = New<TGis_ZarnoTilesLayerInterpretEx>();
    tiles->Reset(device);
    if (sketch->FVisible_Brush) {
        tiles->FBlended = true;
        tiles->FAlpha = 128;
        tiles->Process(sketch->GetBrush_Layer());
    }
    tiles->FBlended = false;
    tiles->Process(sketch->GetPen_Layer());
}

} // namespace kib
