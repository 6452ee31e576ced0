#include "platform/raster/raster_writer.h"

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/raster/gdal_library.h"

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

QString LastError()
{
    return QString::fromUtf8(Gdal()->CPLGetLastErrorMsg());
}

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
                           std::optional<Georeference> place, int epsg)
    : path_(ExpandFileName(path)), size_(size), pixels_(pixels), buffer_(size.width() * 3)
{
    if (!RasterFile::LibraryAvailable())
        throw FileError("Knihovnu GDAL nelze načíst");
    if (size.isEmpty())
        throw FileError(QString("Rastr %1 nemá rozměr (%2 x %3)")
                            .arg(path_, QString::number(size.width()), QString::number(size.height())));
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

    gdal.CPLErrorReset();
    dataset_ = gdal.GDALCreate(gdal.GDALGetDriverByName("GTiff"), name.constData(), size.width(),
                               size.height(), oneBit ? 1 : 3, ::GDT_Byte, const_cast<char**>(options.data()));
    if (!dataset_)
        throw FileError("Rastr " + path_ + " nelze vytvořit: " + LastError());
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
    return Gdal()->GDALDatasetRasterIO(dataset_, write ? GF_Write : GF_Read, 0, row, size_.width(), 1, line,
                                       size_.width(), 1, ::GDT_Byte, rgb ? 3 : 1, bands, rgb ? 3 : 1, 0,
                                       1) == CE_None;
}

void RasterWriter::Close()
{
    if (!dataset_)
        return;
    const GdalLibrary& gdal = *Gdal();
    gdal.CPLErrorReset();
    gdal.GDALFlushCache(dataset_);
    gdal.GDALClose(std::exchange(dataset_, nullptr));
    if (gdal.CPLGetLastErrorType() >= CE_Failure)
        throw FileError("Rastr " + path_ + " nelze zapsat: " + LastError());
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
