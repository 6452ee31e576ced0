#include "draw/raster/geo_raster.h"

#include "draw/raster/picture_cut.h"
#include "draw/raster/raster_device.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/raster/raster_file.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace kib {
namespace {

constexpr uchar kPngSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
/// The size of a picture whose header cannot be read.
constexpr QSize kUnread(0, 0);

QSize PngSize(const QByteArray& head)
{
    if (head.size() < 24 || !head.startsWith(QByteArrayView(kPngSignature, 8)))
        return kUnread;
    // The header chunk's width and height, whole: a cut to 16 bits would misplace large scans. Either over
    // 2^31 - 1 is no PNG's, and would turn negative.
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    if (width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return kUnread;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QSize TiffSize(QFile& file)
{
    const QByteArray head = file.read(16);
    if (head.size() < 8)
        return kUnread;
    const bool little = head.startsWith("II");
    if (!little && !head.startsWith("MM"))
        return kUnread;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const auto number16 = [little](const uchar* p) {
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    const auto number32 = [little](const uchar* p) {
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    const auto number64 = [little](const uchar* p) {
        return little ? qFromLittleEndian<quint64>(p) : qFromBigEndian<quint64>(p);
    };
    // A BigTIFF, as scanners and GDAL write scans of more than 4 GB, counts and points with 64 bits.
    const quint16 version = number16(bytes + 2);
    const bool big = version == 43;
    if (version != 42 && !(big && head.size() == 16 && number16(bytes + 4) == 8))
        return kUnread;
    const quint64 directory = big ? number64(bytes + 8) : number32(bytes + 4);
    if (directory >= quint64(file.size()) || !file.seek(qint64(directory)))
        return kUnread;
    const int countSize = big ? 8 : 2, entrySize = big ? 20 : 12, fieldSize = big ? 8 : 4;
    const QByteArray countBytes = file.read(countSize);
    if (countBytes.size() < countSize)
        return kUnread;
    const auto* countData = reinterpret_cast<const uchar*>(countBytes.constData());
    const quint64 count = std::min<quint64>(big ? number64(countData) : number16(countData), 65535);
    const QByteArray entries = file.read(qint64(count) * entrySize);
    int width = -1, height = -1;
    for (quint64 i = 0;
         i + 1 <= count && qint64(i + 1) * entrySize <= entries.size() && (width < 0 || height < 0); ++i) {
        const auto* entry = reinterpret_cast<const uchar*>(entries.constData()) + i * entrySize;
        const quint16 tag = number16(entry);
        if (tag != 256 && tag != 257)
            continue;
        const quint16 type = number16(entry + 2);
        const uchar* field = entry + 4 + fieldSize;
        int value = 0;
        if ((big ? number64(entry + 4) : number32(entry + 4)) == 1) {
            // A SHORT lies in the first two bytes of the value field, whatever the byte order.
            if (type == 3)
                value = number16(field);
            else if (type == 4)
                value = static_cast<int>(std::min<quint32>(number32(field), INT_MAX));
            else if (type == 16 && big)
                value = static_cast<int>(std::min<quint64>(number64(field), INT_MAX));
        }
        (tag == 256 ? width : height) = value;
    }
    return QSize(std::max(width, 0), std::max(height, 0));
}

/// The whole picture. A TIFF that the picture reader does not take (where it has no TIFF reader, or for a
/// BigTIFF or a scan of 16 bits) is read through GDAL.
QImage LoadPicture(const TGis_GeoRaster& raster)
{
    const QString path = ResolvePath(raster.GetFileName());
    // A pipe would hold the program up until something wrote into it: it is no picture that can be read.
    QFile file;
    QImage picture;
    if (OpenForReading(file, path))
        picture.load(&file, nullptr);
    if (!picture.isNull() || raster.FgrType != grTiff || !RasterFile::LibraryAvailable())
        return picture;
    try {
        const RasterFile file(path);
        // Whole, as the picture reader would read it, and no larger than it allows.
        const QSize size = file.Info().size;
        if (QImageReader::allocationLimit() > 0 &&
            qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
            return {};
        return file.ReadImage(QRectF({}, size), size);
    } catch (const FileError&) {
        return {};
    }
}

} // namespace

QSize PictureHeaderSize(const QString& path, Tgr_Type type)
{
    QFile file;
    if (!OpenForReading(file, path))
        return kUnread;
    if (type == grPng)
        return PngSize(file.read(24));
    if (type == grTiff)
        return TiffSize(file);
    return kUnread;
}

KIB_PUBLISH(TGis_GeoRaster, "e_Gis_Georaster")
{
    p.Field("PixelWidth", &Self::FPixelWidth);
    p.Field("PixelHeight", &Self::FPixelHeight);
    p.Field("HorizRes", &Self::FHorizRes);
    p.Field("VertRes", &Self::FVertRes);
    p.Field("UpperLeftX", &Self::FUpperLeftX);
    p.Field("UpperLeftY", &Self::FUpperLeftY);
    p.Field("GeoRaster", &Self::FGeoRaster);
    p.Field("Error", &Self::FError).NotStored();
    p.Field("grType", &Self::FgrType);
}

void TGis_GeoRaster::SetFileName(const QString& name)
{
    Inherited::SetFileName(name);
    // A georeferencing that a program ended before the scan and its world file were both in place.
    FinishRasterWriteForOpening(name);
    // A model file brings the placement with it.
    if (IsRestoringProperties())
        return;
    FgrType = grNone;
    FError = kNoError;
    if (!FileExists(name)) {
        FError = kFileMissing;
        return;
    }
    const QString extension = ExtractFileExt(name).toUpper();
    if (extension == ".PNG")
        FgrType = grPng;
    else if (extension == ".TIF")
        FgrType = grTiff;
    else {
        FError = kBadExtension;
        return;
    }
    FGeoRaster = false;

    const QSize size = PictureHeaderSize(name, FgrType);
    FPixelWidth = size.width();
    FPixelHeight = size.height();
    // Placed by its world file, such a picture would cover nothing and never be drawn, with no word of why.
    if (size.isEmpty())
        PostProtocolLine("Rastr " + name + " nelze načíst");

    const QString world = ChangeFileExt(name, FgrType == grPng ? ".pgw" : ".tfw");
    if (!FileExists(world)) {
        FError = kNoWorldFile;
        return;
    }
    const QStringList lines = WorldFileLines(world);
    if (lines.size() < 6) {
        FError = kShortWorldFile;
        return;
    }
    // A world file whose pixel size or corner is no number, or whose pixels have no size, places the picture
    // nowhere: it would be kept as if placed and never be seen.
    const int placing[] = {0, 3, 4, 5};
    if (!std::ranges::all_of(placing, [&](int line) { return StringIsFloat(lines[line]); })) {
        FError = kBadWorldFile;
        return;
    }
    FHorizRes = StrToExtended(lines[0]);
    FVertRes = -StrToExtended(lines[3]);
    FUpperLeftX = StrToExtended(lines[4]);
    FUpperLeftY = StrToExtended(lines[5]);
    if (FHorizRes == 0 || FVertRes == 0) {
        FError = kBadWorldFile;
        return;
    }
    // Drawn upright, a turned picture would lie elsewhere than its world file puts it, with no word.
    if (IsTurned(StrToExtended(lines[1]), StrToExtended(lines[2]), FHorizRes, FVertRes,
                 {FPixelWidth, FPixelHeight})) {
        FError = kTurnedWorldFile;
        return;
    }

    const double minX = FUpperLeftX - FHorizRes / 2;
    const double minY = FUpperLeftY + FVertRes / 2 - FPixelHeight * FVertRes;
    const TDoubleRect placed{minX, minY, minX + FHorizRes * FPixelWidth, minY + FPixelHeight * FVertRes};
    // A corner or a pixel of 1E300 puts the picture nowhere, and a view of the whole map would show nothing.
    if (!RasterOnMap(FUpperLeftX, FUpperLeftY, placed.MaxX, placed.MinY)) {
        FError = kFarWorldFile;
        return;
    }
    SetByDoubleRect(placed);
    FGeoRaster = true;
}

KIB_PUBLISH(TGis_GeoRasterInterpret, "i_Gis_Georaster")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
}

void TGis_GeoRasterInterpret::Process(TElement* element)
{
    auto* raster = As<TGis_GeoRaster>(element);
    TDevice* device = GetDevice();
    if (!raster || !device || raster->FError > 0)
        return;
    const TDoubleRect box = raster->GetDoubleRect();
    if (!box.Overlaps(FRect) || !raster->FileToDraw(FPrinting))
        return;
    const QImage picture = LoadPicture(*raster);
    if (picture.isNull())
        return PostProtocolLine("Rastr " + raster->GetFileName() + " nelze načíst");
    if (const auto cut = CutToView(box, picture.size(), FRect, *device->GetProjection()))
        DrawCut(*device, picture, *cut);
    LetMessagesRun();
}

} // namespace kib
