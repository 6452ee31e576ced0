/*
 * Opens a raster through GDAL, turns it away where it cannot be drawn upright at a place on the
 * map, and reads windows of it as Qt images. The constructor checks the library and the path
 * before GDAL sees the name, then fills info_ once; the reads rely on info_ and on the open
 * dataset. They all end in ReadBands, which cuts the window to the raster and has GDAL scale it to
 * the size asked for. Opening and ReadImage fail with FileError, the other reads with a null
 * image. GDAL keeps its last error as state of the thread, so its text has to be taken before
 * another call replaces it.
 */
#include "platform/raster/raster_file.h"

#include "platform/core/error.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/map_place.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/text_file.h"
#include "platform/raster/gdal_library.h"
#include "platform/raster/map_system.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kib {
namespace {

// Deleter of RasterFile::dataset_. A unique_ptr does not call it for a null pointer, so a
// constructor that stops for want of the library never comes here.
void CloseDataset(void* dataset)
{
    Gdal()->GDALClose(dataset);
}

QString LastError()
{
    return QString::fromUtf8(Gdal()->CPLGetLastErrorMsg());
}

// An item that the file does not state comes as a null text, on which toInt() gives 0.
QString StructureItem(GDALMajorObjectH object, const char* name)
{
    return QString::fromUtf8(Gdal()->GDALGetMetadataItem(object, name, "IMAGE_STRUCTURE"));
}

/// GDAL reads no world file that an editor saved in UTF-16 or with a byte-order mark: the six terms of such a
/// file beside the raster, found by GDAL's names (".tfw", ".tifw", ".wld" of a ".tif"), as GDAL gives them, of the
/// outer corner of the first pixel.
std::optional<std::array<double, 6>> MarkedWorldFile(const QString& path)
{
    const QString suffix = ExtractFileExt(path).mid(1);
    QStringList names;
    // The short form takes the first and last letter: "tif" gives "tfw", "jpeg" gives "jgw". A
    // suffix of one letter or none has no such form.
    if (suffix.size() >= 2)
        names << QString(suffix.front()) + suffix.back() + u'w';
    names << suffix + u'w' << "wld";
    for (const QString& name : names) {
        const QString world = ChangeFileExt(path, u'.' + name);
        if (!FileExists(world))
            continue;
        QFile file(ResolvePath(world));
        // The first world file found decides: where it is unreadable or unmarked, the later names
        // are not tried. An unmarked one is left to GDAL, which has already looked for it by then.
        if (!file.open(QIODevice::ReadOnly) || DetectEncoding(file.peek(3)) == TextEncoding::Windows1250)
            return std::nullopt;
        const QStringList lines = WorldFileLines(world);
        if (lines.size() < 6)
            return std::nullopt;
        double terms[6];
        for (int i = 0; i < 6; ++i) {
            // A decimal point is tried first, then the default separator of TryStrToFloat. One
            // line that reads neither way discards the whole file, since five terms place nothing.
            std::optional<double> term = TryStrToFloat(lines[i], u'.');
            if (!term)
                term = TryStrToFloat(lines[i]);
            if (!term)
                return std::nullopt;
            terms[i] = *term;
        }
        // The file gives the centre of the first pixel and the terms by columns first.
        const auto [stepX, columnToY, rowToX, stepY, centreX, centreY] = terms;
        if (stepX == 0 || stepY == 0)
            return std::nullopt;
        // From the centre of the pixel back to its outer corner, by half a step along both axes.
        // With steps 2 and −2, no turn and the centre at 101, 199, the corner is 100, 200. The
        // result stands in GDAL's order, X terms before Y terms, not in that of the file's lines.
        return std::array{centreX - stepX / 2 - rowToX / 2, stepX, rowToX,
                          centreY - columnToY / 2 - stepY / 2, columnToY, stepY};
    }
    return std::nullopt;
}

/// Why GDAL could not open the file at `path`, in Czech, as the system and a look at the file tell it.
QString OpenFailureReason(const QString& path)
{
    const QByteArray name = QFile::encodeName(ResolvePath(path));
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    // errno has to be read before any other system call can overwrite it.
    if (descriptor < 0)
        return FileErrorReason(errno);
    struct stat status = {};
    const bool empty = ::fstat(descriptor, &status) == 0 && status.st_size == 0;
    ::close(descriptor);
    if (empty)
        return "Soubor je prázdný";
    if (!Gdal()->GDALIdentifyDriver(name.constData(), nullptr))
        return "Soubor není rastr v žádném formátu, který program zná";
    // A driver knows the file by its start, and cannot read its header.
    return "Rastr je poškozen, nebo ho tento program neumí přečíst";
}

// Runs when dataset_ already owns the dataset, so a throw from here still closes it.
RasterInfo Describe(GDALDatasetH dataset, const QString& path)
{
    const GdalLibrary& gdal = *Gdal();
    RasterInfo info;
    info.size = {gdal.GDALGetRasterXSize(dataset), gdal.GDALGetRasterYSize(dataset)};
    info.bandCount = gdal.GDALGetRasterCount(dataset);
    info.compression = StructureItem(dataset, "COMPRESSION");
    if (info.bandCount < 1)
        throw FileError("Raster band 1 neexistuje");

    const GDALRasterBandH band = gdal.GDALGetRasterBand(dataset, 1);
    info.dataType = static_cast<TGDALDataType>(gdal.GDALGetRasterDataType(band));
    if (info.bandCount == 1)
        info.bandBits = StructureItem(band, "NBITS").toInt();

    QSize block;
    gdal.GDALGetBlockSize(band, &block.rwidth(), &block.rheight());
    // A strip spans the full width of the raster, a tile usually does not: blocks of 256 in a
    // raster 1000 wide mean tiles, blocks of 1000 mean strips.
    info.tiled = block.width() != info.size.width();

    std::array<double, 6> transform;
    // The result code has to be asked, not the terms: without a georeference GDAL still fills in
    // 0, 1, 0, 0, 0, 1, which would pass for a real place.
    bool placed = gdal.GDALGetGeoTransform(dataset, transform.data()) == CE_None;
    if (!placed) {
        if (const auto marked = MarkedWorldFile(path)) {
            transform = *marked;
            placed = true;
        }
    }
    // A raster with no georeference opens too; it skips the checks of place and system, and
    // info.georeference stays empty.
    if (placed) {
        info.georeference = Georeference{transform[0], transform[3], transform[1], transform[5]};
        if (IsTurned(transform[4], transform[2], transform[1], transform[5], info.size))
            throw FileError("Rastr " + path +
                            " je natočený (jeho georeference nebo řádky 2 a 3 souboru .tfw, "
                            ".jgw, .pgw nebo .wld): mapa jej natočený nekreslí");
        // The turning terms can be left out, as IsTurned has just found them too small to matter.
        // Rows mostly run south, so farY is mostly the smaller: from 200 with step −2, 50 rows end
        // at 100. Hence the min and max for the extent below.
        const double farX = transform[0] + transform[1] * info.size.width();
        const double farY = transform[3] + transform[5] * info.size.height();
        if (!RasterOnMap(transform[0], transform[3], farX, farY))
            throw FileError("Rastr " + path + " má georeferenci, která jej neklade na žádné místo mapy (" +
                            QString::number(transform[0], 'g', 6) + ", " +
                            QString::number(transform[3], 'g', 6) + ").");
        // Its pixels cannot be converted into the map's system; in another it would lie far off, or turned
        // upside down where only the signs differ.
        const MapCoordinates placing(gdal, gdal.GDALGetSpatialRef(dataset),
                                     {std::min(transform[0], farX), std::min(transform[3], farY),
                                      std::max(transform[0], farX), std::max(transform[3], farY)},
                                     "Rastr " + path, false);
    }
    return info;
}

} // namespace

// The turn adds up over the whole side: 0.0001 a column is 1 over 10000 columns, more than half of
// a step of 1, but 0.4 over 4000 columns, which passes.
bool IsTurned(double columnToY, double rowToX, double stepX, double stepY, QSize size)
{
    return std::abs(columnToY) * size.width() > std::abs(stepY) / 2 ||
           std::abs(rowToX) * size.height() > std::abs(stepX) / 2;
}

bool RasterOnMap(double firstX, double firstY, double oppositeX, double oppositeY)
{
    constexpr double kFar = 1e30; // as a rectangle of the map has it
    // The comparisons with kFar also fail for NaN and infinity, so such a far corner is refused.
    return IsPlaceOnMap(firstX, firstY) && std::abs(oppositeX) < kFar && std::abs(oppositeY) < kFar;
}

QStringList WorldFileLines(const QString& path)
{
    QFile file(ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    TakeByteOrderMark(text);
    QStringList lines;
    // Splitting at the line feed and trimming takes the carriage returns away as well. Blank lines
    // are dropped so that the six terms keep their positions.
    for (const QByteArray& line : text.split('\n'))
        if (const QByteArray kept = line.trimmed(); !kept.isEmpty())
            lines.append(QString::fromLatin1(kept));
    return lines;
}

bool RasterFile::LibraryAvailable()
{
    return Gdal() != nullptr;
}

RasterFile::RasterFile(const QString& path) : path_(ExpandFileName(path)), dataset_(nullptr, CloseDataset)
{
    if (!LibraryAvailable())
        throw FileError("Knihovnu GDAL nelze načíst");
    const auto refused = [this](const QString& reason) {
        return FileError(QString("GDALOpen(ReadOnly) selhal: rastr %1 nelze otevřít: %2").arg(path_, reason));
    };
    // GDAL would take some names for addresses on the network.
    if (!FileExists(path_))
        throw refused(FileErrorReason(ENOENT));
    // A pipe would keep GDAL waiting for a writer, a device would be read without end.
    RequireRegularFile(path_);
    // Clears what an earlier call left, so that LastError below speaks of this opening.
    Gdal()->CPLErrorReset();
    dataset_.reset(Gdal()->GDALOpen(path_.toUtf8().constData(), GA_ReadOnly));
    if (!dataset_) {
        // Taken first: the look at the file asks GDAL again.
        const QString words = LastError();
        const FileError error = refused(OpenFailureReason(path_));
        // GDAL's own words, in English and often naming only the driver's view of the file, follow for whoever
        // looks further.
        if (!words.isEmpty())
            WriteProtocolLine(error.Text() + ". Knihovna GDAL hlásí: " + words);
        throw error;
    }
    info_ = Describe(dataset_.get(), path_);
}

QImage RasterFile::ReadImage(const QRectF& window, QSize size) const
{
    QImage image;
    if (info_.bandCount >= 3) {
        image = IsAlphaBand(4) ? ReadBands(window, size, {1, 2, 3, 4}, QImage::Format_RGBA8888, true)
                               : ReadBands(window, size, {1, 2, 3}, QImage::Format_RGB888, true);
    } else if (IsAlphaBand(2)) {
        // Grey with alpha: band 1 is read into red, green and blue alike, so grey 90 with alpha
        // 200 becomes 90, 90, 90, 200.
        image = ReadBands(window, size, {1, 1, 1, 2}, QImage::Format_RGBA8888, true);
    } else {
        // The pixels stay indices into the palette, which also holds the greys of a band without a
        // colour table. Of two bands without alpha, the first alone is shown.
        image = ReadBands(window, size, {1}, QImage::Format_Indexed8, true);
        image.setColorTable(Palette());
    }
    if (image.isNull())
        throw FileError("Rastr " + path_ + " nelze číst: " + LastError());
    return image;
}

QImage RasterFile::ReadBand1ByDataset(const QRectF& window, QSize size) const
{
    return ReadBands(window, size, {1}, QImage::Format_Grayscale8);
}

// A raster with fewer than three bands gives a null image, as GDAL refuses a band number it does
// not have.
QImage RasterFile::ReadRGBByDataset(const QRectF& window, QSize size) const
{
    return ReadBands(window, size, {1, 2, 3}, QImage::Format_RGB888);
}

QImage RasterFile::ReadRGBAByDataset(const QRectF& window, QSize size) const
{
    return ReadBands(window, size, {1, 2, 3, 4}, QImage::Format_RGBA8888);
}

// The format must have one byte for each entry of `bands`, in the same order, because GDAL writes
// straight into the image's pixels.
QImage RasterFile::ReadBands(const QRectF& window, QSize size, std::vector<int> bands, QImage::Format format,
                             bool colours) const
{
    // What remains of the window is stretched over the full `size`: of columns 90 to 110 in a
    // raster 100 wide, columns 90 to 100 fill the whole picture. A caller that wants the scale
    // kept has to cut the window and the size together.
    const QRectF exact = window & QRectF({}, info_.size);
    QImage image(size, format);
    if (exact.isEmpty() || image.isNull())
        return {};

    // With the exact window, neighbouring reads and a raster enlarged beyond its pixels fit together.
    GDALRasterIOExtraArg extra;
    // The macro also sets nearest-neighbour resampling. Palette indices need it: blending 3 and 7
    // into 5 would show an unrelated colour.
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.bFloatingPointWindowValidity = TRUE;
    extra.dfXOff = exact.x();
    extra.dfYOff = exact.y();
    extra.dfXSize = exact.width();
    extra.dfYSize = exact.height();

    // GDAL wants whole pixels around the exact window: 10.4 to 15.6 becomes column 10 with width
    // 6. The intersection keeps the rounding inside the raster.
    const QRect whole = exact.toAlignedRect() & QRect({}, info_.size);
    const int count = static_cast<int>(bands.size());
    if (!colours || info_.dataType != GDT_UInt16) {
        const CPLErr result = Gdal()->GDALDatasetRasterIOEx(
            dataset_.get(), GF_Read, whole.x(), whole.y(), whole.width(), whole.height(), image.bits(),
            size.width(), size.height(), ::GDT_Byte, count, bands.data(), count, image.bytesPerLine(), 1,
            &extra);
        return result == CE_None ? image : QImage();
    }

    // Read as bytes, a scan of 16 bits would be white wherever it is lighter than 255 of its 65535.
    std::vector<quint16> values(size_t(size.width()) * size.height() * count);
    const int rowValues = size.width() * count;
    if (Gdal()->GDALDatasetRasterIOEx(dataset_.get(), GF_Read, whole.x(), whole.y(), whole.width(),
                                      whole.height(), values.data(), size.width(), size.height(),
                                      ::GDT_UInt16, count, bands.data(), 2 * count, 2 * rowValues, 2,
                                      &extra) != CE_None)
        return {};
    // Asked again here, since info_.bandBits is filled for files of one band only.
    const int bits = StructureItem(Gdal()->GDALGetRasterBand(dataset_.get(), 1), "NBITS").toInt();
    const quint32 top = bits > 8 && bits < 16 ? (1u << bits) - 1 : 65535;
    for (int y = 0; y < size.height(); ++y) {
        uchar* pixels = image.scanLine(y);
        const quint16* row = values.data() + size_t(y) * rowValues;
        // Scales with rounding: with 12 bits top is 4095, and 2048 becomes (522240 + 2047) / 4095
        // = 128. The cap at top keeps the result within 255, and even 65535 * 255 fits 32 bits.
        for (int i = 0; i < rowValues; ++i)
            pixels[i] = uchar((std::min<quint32>(row[i], top) * 255 + top / 2) / top);
    }
    return image;
}

QList<QRgb> RasterFile::Palette() const
{
    const GdalLibrary& gdal = *Gdal();
    QList<QRgb> colors(256);
    // The highest value of a band with few bits has to come out white: with 1 bit, 1 becomes 255;
    // with 4 bits, 7 becomes 7 * 255 / 15 = 119.
    const int white = info_.bandBits > 0 && info_.bandBits < 8 ? (1 << info_.bandBits) - 1 : 255;
    for (int value = 0; value < colors.size(); ++value) {
        const int gray = std::min(value * 255 / white, 255);
        colors[value] = qRgb(gray, gray, gray);
    }

    if (const GDALColorTableH table =
            gdal.GDALGetRasterColorTable(gdal.GDALGetRasterBand(dataset_.get(), 1))) {
        // Values beyond the end of a short colour table keep the grey set above, and entries past
        // 256 are ignored.
        const int count = std::min<int>(gdal.GDALGetColorEntryCount(table), colors.size());
        for (int value = 0; value < count; ++value) {
            const GDALColorEntry* entry = gdal.GDALGetColorEntry(table, value);
            colors[value] = qRgba(entry->c1, entry->c2, entry->c3, entry->c4);
        }
    }
    return colors;
}

bool RasterFile::IsAlphaBand(int band) const
{
    const GdalLibrary& gdal = *Gdal();
    // The count is tested first, as ReadImage asks for band 2 of rasters that have one band.
    return band <= info_.bandCount && gdal.GDALGetRasterColorInterpretation(
                                          gdal.GDALGetRasterBand(dataset_.get(), band)) == GCI_AlphaBand;
}

} // namespace kib
