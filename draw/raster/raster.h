#pragma once

#include "draw/raster/graphic_file_element.h"
#include "platform/core/color.h"
#include "platform/raster/raster_file.h"

namespace kib {

/// While it is false, no raster becomes active.
extern bool UseRasters;

/// A scanned map sheet or an orthophoto. Its file is open only while it is active; activating it also puts
/// it where its georeference says, or at the origin with one unit to a pixel.
class TRaster : public TGraphicFileElement {
    KIB_CLASS(TRaster, TGraphicFileElement)
public:
    enum RasterError { kNoError = 0, kLibraryError = 1, kFileMissing = 2, kOpenError = 3 };
    enum RasterType : qint16 { kBinary = 0, kOneBand = 1, kColor = 2 };

    bool GetActive() const { return file_ != nullptr; }
    /// Fails while Error is set, so a bad file is tried only once.
    void SetActive(bool active);
    /// Whether the library that reads rasters is ready for this one.
    bool GetWarmUp() const { return warm_; }
    void SetWarmUp(bool warm);
    /// An active raster opens the new file.
    void SetFileName(const QString& name) override;

    /// Null unless it is active.
    std::shared_ptr<const RasterFile> File() const { return file_; }

    // These are 0 or false unless it is active, and tell the file as it was opened.
    int GetFileSize() const;
    qint16 GetRasTyp() const;
    /// 1 for any compression.
    qint16 GetCompres() const { return !Info().compression.isEmpty(); }
    bool GetTiled() const { return Info().tiled; }
    int GetPixelWidth() const { return file_ ? Info().size.width() : 0; }
    int GetPixelHeight() const { return file_ ? Info().size.height() : 0; }
    /// The size of a pixel in model units; 1 without a georeference.
    double GetHorizRes() const;
    double GetVertRes() const;
    bool GetGeoRaster() const { return Info().georeference.has_value(); }
    /// A number for the coordinate system, kept while it is active.
    int GetRCS() const { return FRCS; }
    void SetRCS(int system) { FRCS = file_ ? system : 0; }

    /// These size an active raster without georeference in metres of paper; 0 goes back to pixels.
    void SetHorizDPI(int dpi);
    void SetVertDPI(int dpi);

    QString GetErrorText() const;
    /// Whether the error is to be told now: in every print; on the screen once for each attempt that failed,
    /// and a missing file once until it is found again (errors stay until Error is written again, and the
    /// map is drawn again and again).
    bool ErrorToTell(bool printing);

    int FError = kNoError;
    /// The ink of a binary raster.
    TColor FColor = clBlack;
    /// A binary raster's background is black, not white.
    bool FInvert = false;
    /// A colour raster is drawn in shades of grey, corrected by Gamma.
    bool FGray = false;
    double FGamma = 1;

private:
    const RasterInfo& Info() const;
    void Open();

    std::shared_ptr<const RasterFile> file_;
    /// Of the file as it was opened, which may have gone since.
    qint64 fileSize_ = 0;
    bool errorTold_ = false;
    bool warm_ = false;
    int FRCS = 0;
    int FHorizDPI = 0;
    int FVertDPI = 0;
};

} // namespace kib
