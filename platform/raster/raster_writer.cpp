#include "platform/raster/raster_writer.h"

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"
#include "platform/raster/gdal_library.h"

#include <cerrno>

namespace kib {
namespace {

const char* CompressionOption(RasterCompression compression)
{
    switch (compression) {
    case RasterCompression::PackBits:
        return "COMPRESS=PACKBITS";
    case RasterCompression::CcittFax3:
        return "COMPRESS=CCITTFAX3";
    case RasterCompression::CcittFax4:
        return "COMPRESS=CCITTFAX4";
    case RasterCompression::Lzw:
        return "COMPRESS=LZW";
    case RasterCompression::CcittRle:
        return "COMPRESS=CCITTRLE";
    case RasterCompression::None:
        break;
    }
    return "COMPRESS=NONE";
}

/// The failure of the GDAL calls that the thread makes while a watch lasts.
thread_local RasterWriter::Failure* watched = nullptr;

void CPL_STDCALL NoteFailure(CPLErr kind, CPLErrorNum, const char* message)
{
    if (kind < CE_Failure || !watched || watched->failed)
        return;
    // GDAL and libtiff tell a failed write, or a file that could not be made, in their own English words right
    // after the call of the system that failed: its error number is then still the one that tells why.
    *watched = {true, errno, QString::fromUtf8(message)};
}

/// Notes the first failure of the GDAL calls of its lifetime into `failure`, and tells GDAL's other complaints
/// to nobody, as the library does outside it.
class FailureWatch {
public:
    explicit FailureWatch(RasterWriter::Failure& failure) : noted_(watched, &failure)
    {
        Gdal()->CPLErrorReset();
        errno = 0;
        Gdal()->CPLSetErrorHandler(NoteFailure);
    }
    ~FailureWatch() { Gdal()->CPLSetErrorHandler(Gdal()->CPLQuietErrorHandler); }
    FailureWatch(const FailureWatch&) = delete;
    FailureWatch& operator=(const FailureWatch&) = delete;

private:
    ScopedValue<RasterWriter::Failure*> noted_;
};

void SetCoordinateSystem(GDALDatasetH dataset, int epsg)
{
    const GdalLibrary& gdal = *Gdal();
    OGRSpatialReferenceH system = gdal.OSRNewSpatialReference(nullptr);
    char* wkt = nullptr;
    if (gdal.OSRImportFromEPSG(system, epsg) == OGRERR_NONE && gdal.OSRExportToWkt(system, &wkt) == OGRERR_NONE)
        gdal.GDALSetProjection(dataset, wkt);
    gdal.VSIFree(wkt);
    gdal.OSRDestroySpatialReference(system);
}

} // namespace

RasterCompression RasterCompressionOfCode(int code)
{
    return code >= 0 && code <= 5 ? static_cast<RasterCompression>(code) : RasterCompression::None;
}

qsizetype RasterLineBytes(int width, RasterPixels pixels)
{
    return pixels == RasterPixels::Rgb ? qsizetype(width) * 3 : width / 8 + (width % 8 != 0);
}

RasterWriter::RasterWriter(const QString& path, QSize size, RasterPixels pixels, RasterCompression compression,
                           std::optional<Georeference> place, int epsg, const QString& toldAs)
    : path_(ExpandFileName(path)), toldAs_(toldAs.isEmpty() ? path_ : ExpandFileName(toldAs)), size_(size),
      pixels_(pixels), buffer_(size.width() * 3)
{
    if (!RasterFile::LibraryAvailable())
        throw FileError("Knihovnu GDAL nelze načíst");
    if (size.isEmpty())
        throw FileError(QString("Rastr %1 nemá rozměr (%2 x %3)")
                            .arg(toldAs_, QString::number(size.width()), QString::number(size.height())));
    const GdalLibrary& gdal = *Gdal();
    const bool oneBit = pixels == RasterPixels::OneBit;
    const QByteArray name = path_.toUtf8();
    std::vector<const char*> options = {CompressionOption(compression), "BIGTIFF=IF_SAFER"};
    if (oneBit) {
        options.insert(options.end(), {"NBITS=1", "PHOTOMETRIC=MINISBLACK"});
        // Uncompressed strips of several rows lose all but the first row when the width is no multiple of 8.
        if (compression == RasterCompression::None)
            options.push_back("BLOCKYSIZE=1");
    } else {
        options.push_back("PHOTOMETRIC=RGB");
    }
    options.push_back(nullptr);

    {
        const FailureWatch watch(failure_);
        dataset_ = gdal.GDALCreate(gdal.GDALGetDriverByName("GTiff"), name.constData(), size.width(),
                                   size.height(), oneBit ? 1 : 3, ::GDT_Byte, const_cast<char**>(options.data()));
    }
    if (!dataset_)
        Fail("vytvořit", true);
    if (place) {
        double transform[6] = {place->originX, place->stepX, 0, place->originY, 0, place->stepY};
        gdal.GDALSetGeoTransform(dataset_, transform);
    }
    if (epsg > 0)
        SetCoordinateSystem(dataset_, epsg);
}

RasterWriter::~RasterWriter()
{
    if (dataset_)
        Gdal()->GDALClose(dataset_);
}

bool RasterWriter::WriteLine(int row, std::span<const uchar> line)
{
    if (line.size() != size_t(RasterLineBytes(size_.width(), pixels_)))
        return false;
    if (pixels_ == RasterPixels::OneBit) {
        for (int x = 0; x < size_.width(); ++x)
            buffer_[x] = (line[x / 8] >> (7 - x % 8)) & 1;
        return Transfer(true, row, buffer_.data());
    }
    return Transfer(true, row, const_cast<uchar*>(line.data()));
}

bool RasterWriter::ReadLine(int row, std::span<uchar> line) const
{
    if (line.size() != size_t(RasterLineBytes(size_.width(), pixels_)))
        return false;
    if (pixels_ == RasterPixels::Rgb)
        return Transfer(false, row, line.data());
    if (!Transfer(false, row, buffer_.data()))
        return false;
    std::fill(line.begin(), line.end(), 0);
    for (int x = 0; x < size_.width(); ++x)
        line[x / 8] |= (buffer_[x] ? 1 : 0) << (7 - x % 8);
    return true;
}

bool RasterWriter::Transfer(bool write, int row, uchar* line) const
{
    if (!dataset_ || row < 0 || row >= size_.height())
        return false;
    const bool rgb = pixels_ == RasterPixels::Rgb;
    int bands[] = {1, 2, 3};
    const FailureWatch watch(failure_);
    return Gdal()->GDALDatasetRasterIO(dataset_, write ? GF_Write : GF_Read, 0, row, size_.width(), 1, line,
                                       size_.width(), 1, ::GDT_Byte, rgb ? 3 : 1, bands, rgb ? 3 : 1, 0,
                                       1) == CE_None;
}

void RasterWriter::Close()
{
    if (!dataset_)
        return;
    const GdalLibrary& gdal = *Gdal();
    // What failed before was told by the call that failed.
    failure_ = {};
    {
        const FailureWatch watch(failure_);
        gdal.GDALFlushCache(dataset_);
        gdal.GDALClose(std::exchange(dataset_, nullptr));
    }
    if (failure_.failed)
        Fail("zapsat", false);
}

QString RasterWriter::FailureReason(bool creating) const
{
    const int error = failure_.error;
    if (!failure_.failed)
        return {};
    if (error == 0 || (error == ENOENT && !creating))
        return failure_.text;
    return FileErrorReason(error);
}

void RasterWriter::Fail(const QString& what, bool creating) const
{
    const QString reason = failure_.failed ? FailureReason(creating) : QString("knihovna GDAL nehlásí proč");
    const QString sentence = "Rastr " + toldAs_ + " nelze " + what + ": " + reason;
    if (failure_.failed && reason != failure_.text)
        WriteProtocolLine(sentence + ". Knihovna GDAL hlásí: " + failure_.text);
    throw FileError(sentence);
}

QByteArray WorldFileText(const Georeference& place)
{
    // Every digit that reads back as the value: a corner in S-JTSK and a pixel of a tenth of a millimetre come
    // back as they went, and a round value is written as before.
    const auto number = [](double value) { return FloatToExactStr(value, u'.').toLatin1(); };
    return number(place.stepX) + "\r\n0\r\n0\r\n" + number(place.stepY) + "\r\n" +
           number(place.originX + place.stepX / 2) + "\r\n" + number(place.originY + place.stepY / 2) + "\r\n";
}

} // namespace kib
