#pragma once

#include "draw/raster/graphic_file_element.h"
#include "kernel/reflection/value_traits.h"
#include "platform/raster/raster_file.h"

namespace kib {

KIB_ENUM(TGDALDataType, "GDT_Unknown", "GDT_Byte", "GDT_UInt16", "GDT_Int16", "GDT_UInt32", "GDT_Int32",
         "GDT_Float32", "GDT_Float64", "GDT_CInt16", "GDT_CInt32", "GDT_CFloat32", "GDT_CFloat64",
         "GDT_UInt64", "GDT_Int64", "GDT_Int8")

/// A georeferenced raster file, such as an orthophoto. What activation reads from the file is stored with
/// the element, so that it has its place on the map without the file being opened.
class TGDAL_GeoRaster : public TGraphicFileElement {
    KIB_CLASS(TGDAL_GeoRaster, TGraphicFileElement)
public:
    enum RasterError { kNoError = 0, kFileMissing = 1, kNoLibrary = 2 };

    bool GetActive() const { return FGDS != nullptr; }
    /// Opens or closes the file. Throws for a file that GDAL cannot read.
    void SetActive(bool active);
    /// Null unless it is active.
    const RasterFile* GetGDS() const { return FGDS.get(); }

    int FPixelWidth = 0;
    int FPixelHeight = 0;
    /// The size of a pixel on the map.
    double FHorizRes = 0;
    double FVertRes = 0;
    /// The centre of the first pixel, as in a world file: the box begins half a pixel further left and up.
    double FUpperLeftX = 0;
    double FUpperLeftY = 0;
    bool FGeoRaster = false;
    int FBandCount = 0;
    TGDALDataType FBandDataType = GDT_Unknown;
    int FBandBits = 0;
    /// Of the last attempt to activate it.
    int FError = kNoError;

private:
    void Describe(const RasterInfo& info);

    std::unique_ptr<RasterFile> FGDS;
};

} // namespace kib
