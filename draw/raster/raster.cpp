/*
 * Opens and closes a raster's file, places it on the map and answers questions about it. SetActive
 * checks the file and the library, then Open reads the file and sets the rectangle. The getters
 * answer from file_, which is null while the raster is inactive. FError outlives an attempt: while
 * it is above 0, SetActive(true) stops short of Open.
 */
#include "draw/raster/raster.h"

#include "draw/device/page.h"
#include "draw/raster/raster_device.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

namespace kib {
namespace {

double LengthAt(int pixels, int dpi)
{
    // With 0 dpi a pixel is one unit long; otherwise 3000 pixels at 300 dpi are 10 inches, given
    // in metres.
    return dpi == 0 ? pixels : pixels / (dpi * kInchesPerMetre);
}

} // namespace

bool UseRasters = true;

KIB_PUBLISH(TRaster, "E_Raster")
{
    p.Property("Active", &Self::GetActive, &Self::SetActive).NotStored();
    p.Property("WarmUp", &Self::GetWarmUp, &Self::SetWarmUp).NotStored();
    p.Field("Color", &Self::FColor);
    p.Property("RCS", &Self::GetRCS, &Self::SetRCS);
    p.Computed("FileSize", &Self::GetFileSize);
    p.Computed("RasTyp", &Self::GetRasTyp);
    p.Computed("Compres", &Self::GetCompres);
    p.Computed("Tiled", &Self::GetTiled);
    p.Computed("PixelWidth", &Self::GetPixelWidth);
    p.Computed("PixelHeight", &Self::GetPixelHeight);
    p.Computed("VertRes", &Self::GetVertRes);
    p.Computed("HorizRes", &Self::GetHorizRes);
    p.Computed("GeoRaster", &Self::GetGeoRaster);
    p.Property("HorizDPI", &Self::FHorizDPI, &Self::SetHorizDPI);
    p.Property("VertDPI", &Self::FVertDPI, &Self::SetVertDPI);
    p.Field("Error", &Self::FError);
    p.Computed("ErrorText", &Self::GetErrorText);
    p.Field("Invert", &Self::FInvert);
    p.Field("Gray", &Self::FGray);
    p.Field("Gamma", &Self::FGamma);
}

const RasterInfo& TRaster::Info() const
{
    // One shared empty description stands in while no file is open, so callers need no null check.
    static const RasterInfo none;
    return file_ ? file_->Info() : none;
}

void TRaster::SetWarmUp(bool warm)
{
    warm_ = warm && RasterFile::LibraryAvailable();
    if (warm && !warm_)
        FError = kLibraryError;
    // Also reached when the library is not available: the file and the coordinate system's number
    // go together.
    if (!warm_) {
        file_.reset();
        FRCS = 0;
    }
}

void TRaster::SetActive(bool active)
{
    if (!active)
        return SetWarmUp(false);
    if (GetActive() || !UseRasters)
        return;
    // A new attempt, whose failure is told anew.
    if (FError <= kNoError) {
        errorTold_ = false;
        if (FileExists(GetFileName()))
            FileFound();
    }
    // A georeferencing that a program ended before the scan and its world file were both in place.
    FinishRasterWriteForOpening(GetFileName());
    if (!FileExists(GetFileName())) {
        FError = kFileMissing;
        return;
    }
    SetWarmUp(true);
    if (FError <= kNoError)
        Open();
}

void TRaster::Open()
{
    try {
        file_ = std::make_shared<RasterFile>(GetFileName());
        fileSize_ = QFileInfo(ResolvePath(GetFileName())).size();
    } catch (const FileError&) {
        FError = kOpenError;
        return SetWarmUp(false);
    }

    const TDoubleCoord size{double(GetPixelWidth()), double(GetPixelHeight())};
    // The steps carry their sign: an origin Y of 1000, a stepY of -0.5 and 400 rows put the
    // opposite corner at 800.
    if (const auto& place = Info().georeference) {
        const TDoubleCoord origin{place->originX, place->originY};
        SetByDoubleRect(TDoubleRect::Spanning(
            origin, origin + TDoubleCoord{size.X * place->stepX, size.Y * place->stepY}));
    } else {
        SetByDoubleRect({0, 0, LengthAt(GetPixelWidth(), FHorizDPI), LengthAt(GetPixelHeight(), FVertDPI)});
    }
}

void TRaster::SetFileName(const QString& name)
{
    // The state is read before closing, which clears it. The old file is let go before the name
    // changes, and an inactive raster stays closed.
    const bool active = GetActive();
    SetActive(false);
    Inherited::SetFileName(name);
    SetActive(active);
}

int TRaster::GetFileSize() const
{
    // Held to the largest int, so a file of 3 GB reads as 2147483647.
    return file_ ? int(std::min<qint64>(fileSize_, std::numeric_limits<int>::max())) : 0;
}

qint16 TRaster::GetRasTyp() const
{
    // One bit to a band makes it binary however many bands there are; otherwise two bands still
    // count as kOneBand and three as kColor.
    return !file_ || Info().bandBits == 1 ? kBinary : Info().bandCount < 3 ? kOneBand : kColor;
}

double TRaster::GetHorizRes() const
{
    return file_ ? std::abs(Info().georeference.value_or(Georeference()).stepX) : 0;
}

double TRaster::GetVertRes() const
{
    return file_ ? std::abs(Info().georeference.value_or(Georeference()).stepY) : 0;
}

void TRaster::SetHorizDPI(int dpi)
{
    // Ignored while inactive or georeferenced. An accepted value stays after closing, and Open
    // uses it for the next file without a georeference.
    if (GetActive() && !GetGeoRaster()) {
        FHorizDPI = dpi;
        SetWidth(LengthAt(GetPixelWidth(), dpi));
    }
}

void TRaster::SetVertDPI(int dpi)
{
    if (GetActive() && !GetGeoRaster()) {
        FVertDPI = dpi;
        SetHeight(LengthAt(GetPixelHeight(), dpi));
    }
}

QString TRaster::GetErrorText() const
{
    switch (FError) {
    case kLibraryError:
        return "Raster library error";
    case kFileMissing:
        return "File not exists";
    case kOpenError:
        return "File open error";
    default:
        return {};
    }
}

bool TRaster::ErrorToTell(bool printing)
{
    // A missing file has its own flag in the base class, shared with FileToDraw; the other errors
    // use errorTold_, which SetActive clears for a new attempt.
    if (FError == kFileMissing)
        return MissingToTell(printing);
    return printing || !std::exchange(errorTold_, true);
}

} // namespace kib
