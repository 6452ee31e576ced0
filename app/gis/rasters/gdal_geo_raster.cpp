/*
 * Opens a raster file and copies its size, place and bands into the element's fields. SetActive
 * does the checks, opens the file and calls Describe; closing only drops the file, so the fields
 * keep what was last read.
 */
#include "app/gis/rasters/gdal_geo_raster.h"

#include "draw/raster/raster_device.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"

namespace kib {

KIB_PUBLISH(TGDAL_GeoRaster, "e_GDAL_Georaster")
{
    p.Field("PixelWidth", &Self::FPixelWidth);
    p.Field("PixelHeight", &Self::FPixelHeight);
    p.Field("HorizRes", &Self::FHorizRes);
    p.Field("VertRes", &Self::FVertRes);
    p.Field("UpperLeftX", &Self::FUpperLeftX);
    p.Field("UpperLeftY", &Self::FUpperLeftY);
    p.Field("GeoRaster", &Self::FGeoRaster);
    p.Field("BandCount", &Self::FBandCount);
    p.Field("BandDataType", &Self::FBandDataType);
    p.Field("BandBits", &Self::FBandBits);
    p.Field("Error", &Self::FError).NotStored();
    p.Property("Active", &Self::GetActive, &Self::SetActive).NotStored();
}

void TGDAL_GeoRaster::SetActive(bool active)
{
    if (!active)
        return FGDS.reset();
    if (GetActive())
        return;

    // A georeferencing that a program ended before the scan and its world file were both in place.
    FinishRasterWriteForOpening(GetFileName());
    // The library is asked for first: without it the error is kNoLibrary, even if the file is
    // missing as well.
    FError = !RasterFile::LibraryAvailable() ? kNoLibrary
             : !FileExists(GetFileName())    ? kFileMissing
                                             : kNoError;
    if (FError == kNoError) {
        // If opening throws, FGDS stays null and the element inactive; the exception tells of it,
        // not FError.
        FGDS = std::make_unique<RasterFile>(GetFileName());
        Describe(FGDS->Info());
    }
}

void TGDAL_GeoRaster::Describe(const RasterInfo& info)
{
    FPixelWidth = info.size.width();
    FPixelHeight = info.size.height();
    FBandCount = info.bandCount;
    FGeoRaster = info.georeference.has_value();
    if (!FGeoRaster)
        return;

    FHorizRes = info.georeference->stepX;
    // The step down the rows is negative in a raster with north at the top, so its size is held as
    // a positive number.
    FVertRes = -info.georeference->stepY;
    // GDAL gives the outer corner of the first pixel; these hold its centre, as a world file does.
    FUpperLeftX = info.georeference->originX + FHorizRes / 2;
    // With the origin at 1000, 5000 and steps of 2 and -2, the centre is 1001, 4999. The corner
    // below comes back to 1000, 5000, and 100 by 50 pixels span the box to 1200, 4900.
    FUpperLeftY = info.georeference->originY - FVertRes / 2;
    FBandDataType = info.dataType;
    FBandBits = info.bandBits;

    const TDoubleCoord corner{FUpperLeftX - FHorizRes / 2, FUpperLeftY + FVertRes / 2};
    SetByDoubleRect(TDoubleRect::Spanning(
        corner, corner + TDoubleCoord{FPixelWidth * FHorizRes, -FPixelHeight * FVertRes}));
}

} // namespace kib
