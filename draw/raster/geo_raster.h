#pragma once

#include "draw/interpret/interpret.h"
#include "draw/raster/graphic_file_element.h"
#include "kernel/reflection/value.h"
#include "platform/core/color.h"

namespace kib {

enum Tgr_Type { grNone, grPng, grTiff };
KIB_ENUM(Tgr_Type, "grNone", "grPng", "grTiff")

/// A PNG or TIFF picture placed on the map by its world file (".pgw" or ".tfw"), such as an orthophoto
/// tile or a scan that another program has georeferenced. Setting FileName reads the picture's size from
/// its header and the placement from the world file. Blank lines of a world file are passed over.
///
/// Error after setting FileName: 0 none, 1 no such file, 2 an extension other than ".png" or ".tif",
/// 3 no world file, 4 a world file of fewer than 6 lines, 5 a world file whose pixel size or corner is no
/// number or whose pixels have no size, 6 a world file that turns the picture by more than half a pixel
/// (its lines 2 and 3), which the map cannot draw turned, 7 a world file that places it nowhere on the map
/// (a corner or a pixel of 1E300).
class TGis_GeoRaster : public TGraphicFileElement {
    KIB_CLASS(TGis_GeoRaster, TGraphicFileElement)
public:
    enum GeoRasterError {
        kNoError = 0,
        kFileMissing = 1,
        kBadExtension = 2,
        kNoWorldFile = 3,
        kShortWorldFile = 4,
        kBadWorldFile = 5,
        kTurnedWorldFile = 6,
        kFarWorldFile = 7
    };

    void SetFileName(const QString& name) override;

    int FPixelWidth = 0;
    int FPixelHeight = 0;
    /// A pixel's width and height on the map, both positive.
    double FHorizRes = 0;
    double FVertRes = 0;
    /// The centre of the upper left pixel.
    double FUpperLeftX = 0;
    double FUpperLeftY = 0;
    bool FGeoRaster = false;
    int FError = kNoError;
    Tgr_Type FgrType = grNone;
};

/// The pixel size stored in a PNG's or TIFF's header, or an empty size for a file that is neither.
QSize PictureHeaderSize(const QString& path, Tgr_Type type);

/// Draws georasters cut to the view, keeping the transparency of PNGs.
class TGis_GeoRasterInterpret : public TRectInterpret {
    KIB_CLASS(TGis_GeoRasterInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override { return Is<TGis_GeoRaster>(element); }
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;

    /// Kept for scripts; a georaster is drawn in its own colours.
    TColor FColor = clBlack;
    bool FUseColor = false;
};

} // namespace kib
