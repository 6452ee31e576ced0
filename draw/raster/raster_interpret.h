#pragma once

#include "draw/interpret/interpret.h"
#include "draw/raster/raster.h"

namespace kib {

/// Draws rasters on canvas devices: a binary one as transparent ink, any other as a picture. It reads only
/// what is visible, at the device's resolution and in bands, and closes the rasters that are out of view.
///
/// MEMORY_BW and MEMORY_C of the system register's element RASTER limit the bytes of a band.
class TRasterInterpret : public TInterpret {
    KIB_CLASS(TRasterInterpret, TInterpret)
public:
    void Reset(TDevice* device) override;

    bool IsItsClass(TElement* element) override { return Is<TRaster>(element); }
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;

private:
    void InterpretGeoRaster(TRaster& raster);
    std::vector<TRect> Bands(const TRaster& raster);
    void DrawBand(const TRaster& raster, const TRect& band);
    void ReportBand(const QString& name, const TRect& band, const QString& problem);

    TDoubleRect FRect;
};

} // namespace kib
