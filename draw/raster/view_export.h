#pragma once

#include "draw/geometry/plane.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/tool.h"

namespace kib {

class TBitmapDevice;

/// What the exports share: the interpret of a map window, borrowed for one more drawing, and the part of
/// the map to draw.
///
/// Error after DoIt: 0 done, 1 the drawing failed (the file is still written with what was drawn, except
/// by a raster export, which keeps the old file), 2 the file could not be written, and the old one stays,
/// 3 there is no interpret to draw with (a script that runs before the map window exists), and nothing is
/// written. Each failure is also a protocol line "Err BMP: ...".
class TViewExport : public TTool {
    KIB_CLASS(TViewExport, TTool)
public:
    enum ExportError { kDone = 0, kDrawingFailed = 1, kFileFailed = 2, kNoInterpret = 3 };

    TUniversalInterpret* GetInterpret() const { return FInterpret; }
    void SetInterpret(TUniversalInterpret* interpret) { FInterpret = interpret; }
    bool GetByDevice() const { return !FByModel; }
    void SetByDevice(bool byDevice) { FByModel = !byDevice; }

    /// With ByModel, the input's rectangle, widened by 10 model units on each side unless ExactSize is set;
    /// otherwise what the interpret's device shows. An input that is no rectangle switches ByModel off.
    TDoubleRect Area();

    QString FFileName;
    Ref<TBitmapDevice> FDevice;
    bool FByModel = false;
    bool FExactSize = false;

protected:
    void Report(const std::exception& error, ExportError code);
    /// Starts a run: clears Error, or sets kNoInterpret and says so.
    bool CanDraw();

    Ref<TUniversalInterpret> FInterpret;
};

/// Writes the map as a georeferenced GeoTIFF with pixels of the given size: one bit a pixel for Rastyp 0,
/// black where a colour falls below MaxBlack, else 24-bit colour.
class TRasTest : public TViewExport {
    KIB_CLASS(TRasTest, TViewExport)
public:
    void DoIt() override;

    int FAlign = 0;
    int FRows = 0;
    double FPixelSizeH = 1;
    double FPixelSizeV = 1;
    double FMaxSize = 0;
    bool FUseMaxSize = false;
    int FRastyp = 5;
    /// As the raster dialog numbers compressions: 0 none, 1 PackBits, 2 and 3 CCITT group 3 and 4, 4 LZW,
    /// 5 CCITT RLE.
    int FCompress = 0;
    /// 0 becomes 239 when the export starts.
    quint8 FMaxBlack = 0;
    bool FMaxBlackForAll = false;
};

/// Writes the map as a picture of BMWidth × BMHeight pixels: a JPEG, a PNG whose background is
/// transparent, or a BMP.
class TExportToBitmap : public TViewExport {
    KIB_CLASS(TExportToBitmap, TViewExport)
public:
    void DoIt() override;

    /// JPEG quality; above 100 it becomes 100, and 0 or less leaves the default.
    int FCompressionQuality = 0;
    /// "jpg" or "png", in any case; anything else writes a BMP.
    QString FBMFormat;
    int FBMWidth = 0;
    int FBMHeight = 0;
};

} // namespace kib
