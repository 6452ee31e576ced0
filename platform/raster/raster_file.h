#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kib {

/// The type of a band's values, numbered as in GDAL.
enum TGDALDataType {
    GDT_Unknown,
    GDT_Byte,
    GDT_UInt16,
    GDT_Int16,
    GDT_UInt32,
    GDT_Int32,
    GDT_Float32,
    GDT_Float64,
    GDT_CInt16,
    GDT_CInt32,
    GDT_CFloat32,
    GDT_CFloat64,
    GDT_UInt64,
    GDT_Int64,
    GDT_Int8,
};

/// Where a raster lies on the map, its rows along the axes: a raster turned against them opens only where the
/// turn moves no corner by half a pixel (IsTurned).
struct Georeference {
    /// The outer corner of the first pixel of the first row.
    double originX = 0;
    double originY = 0;
    /// From one column and one row to the next. Rows usually run southwards, so stepY is negative.
    double stepX = 1;
    double stepY = -1;
};

/// Whether the terms that turn a raster of the size against the axes, as the lines 2 and 3 of a world file
/// hold them (columnToY, rowToX), move one of its corners by more than half a pixel.
bool IsTurned(double columnToY, double rowToX, double stepX, double stepY, QSize size);

/// Whether a raster from its first corner to the opposite one lies on the map: the first a place on it, the
/// other within what a rectangle of the map holds (its pixels may be huge, as a sketch's world file has
/// them).
bool RasterOnMap(double firstX, double firstY, double oppositeX, double oppositeY);

/// The lines of a world file that hold something, trimmed. Other programs write it with CR LF, a byte-order
/// mark, blank lines or in UTF-16. None where the file cannot be read.
QStringList WorldFileLines(const QString& path);

struct RasterInfo {
    QSize size;
    int bandCount = 0;
    /// Of the first band.
    TGDALDataType dataType = GDT_Unknown;
    /// The bits of a pixel where a file of one band states them, else 0. A black and white scan has 1.
    int bandBits = 0;
    bool tiled = false;
    /// Such as "LZW"; empty without compression.
    QString compression;
    std::optional<Georeference> georeference;
};

/// An open raster file in any format that GDAL reads. Only the window asked for is read, at the size asked
/// for, so the raster may be far larger than memory.
class RasterFile {
public:
    /// Loads GDAL if that has not happened yet.
    static bool LibraryAvailable();

    /// Opens the file for reading. Throws FileError, also for a raster turned against the axes, which would
    /// be placed upright elsewhere than its georeference puts it.
    explicit RasterFile(const QString& path);

    const RasterInfo& Info() const { return info_; }

    /// The window, in pixels of the raster, as a picture in the colours of its bands or palette, with
    /// transparency where it has any: values of 16 bits are brought to 8 by their full range (that of NBITS
    /// where the file states it). What the window has outside the raster is cut off. Throws FileError.
    QImage ReadImage(const QRectF& window, QSize size) const;

    /// The values of the window as they are stored, one byte for each: band 1 as Format_Grayscale8,
    /// bands 1 to 3 as Format_RGB888, bands 1 to 4 as Format_RGBA8888. A null image when reading fails.
    QImage ReadBand1ByDataset(const QRectF& window, QSize size) const;
    QImage ReadRGBByDataset(const QRectF& window, QSize size) const;
    QImage ReadRGBAByDataset(const QRectF& window, QSize size) const;

private:
    /// With `colours`, values of 16 bits are brought to 8 by their range; else they are cut to 255.
    QImage ReadBands(const QRectF& window, QSize size, std::vector<int> bands, QImage::Format format,
                     bool colours = false) const;
    QList<QRgb> Palette() const;
    bool IsAlphaBand(int band) const;

    QString path_;
    std::unique_ptr<void, void (*)(void*)> dataset_;
    RasterInfo info_;
};

} // namespace kib
