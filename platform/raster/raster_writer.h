#pragma once

#include "platform/raster/raster_file.h"

#include <span>

namespace kib {

/// How the lines of a written raster hold their pixels.
enum class RasterPixels {
    /// Eight pixels to a byte, the first in the highest bit; a set bit is white.
    OneBit,
    /// Red, green and blue bytes.
    Rgb,
};

/// Compression of a written GeoTIFF, numbered as the raster dialog shows them.
enum class RasterCompression { None = 0, PackBits = 1, CcittFax3 = 2, CcittFax4 = 3, Lzw = 4, CcittRle = 5 };

/// The compression of a code; an unknown code writes none.
RasterCompression RasterCompressionOfCode(int code);

/// Bytes in one line of a raster of that width.
qsizetype RasterLineBytes(int width, RasterPixels pixels);

/// A GeoTIFF being written line by line, whatever the extension of its name. It may be read back before it
/// is closed. Without a georeference the file has none. EPSG codes above 0 are written as its coordinate
/// system.
class RasterWriter {
public:
    /// Creates the file. Throws FileError, which names the file `toldAs` where that is given: a work file written
    /// for the planner's raster is told by the raster's name.
    RasterWriter(const QString& path, QSize size, RasterPixels pixels, RasterCompression compression,
                 std::optional<Georeference> place, int epsg = 0, const QString& toldAs = {});
    ~RasterWriter();
    RasterWriter(const RasterWriter&) = delete;

    QSize Size() const { return size_; }
    RasterPixels Pixels() const { return pixels_; }

    /// Each answers false when GDAL fails, or for a row outside the raster or a line of the wrong length.
    bool WriteLine(int row, std::span<const uchar> line);
    bool ReadLine(int row, std::span<uchar> line) const;

    /// Finishes the file. Throws FileError; a failed writer leaves the file unfinished for the caller to
    /// remove.
    void Close();
    /// Why the last call failed: in Czech where the system's error number tells it (no rights, no room, a file
    /// too large for its file system), else in GDAL's own words; empty where nothing failed. A file that is not
    /// there is looked for all the time, so that number tells why only where the file was to be made.
    QString FailureReason(bool creating = false) const;

    /// GDAL's first failure while it wrote, and the system's error number then: what the planner is told why.
    struct Failure {
        bool failed = false;
        int error = 0;
        QString text;
    };

private:
    bool Transfer(bool write, int row, uchar* line) const;
    [[noreturn]] void Fail(const QString& what, bool creating) const;

    QString path_;
    QString toldAs_;
    mutable Failure failure_;
    QSize size_;
    RasterPixels pixels_;
    void* dataset_ = nullptr;
    /// Of one line, unpacked to a byte a pixel.
    mutable std::vector<uchar> buffer_;
};

/// The six lines of a world file for the raster: pixel sizes and the centre of the upper left pixel.
QByteArray WorldFileText(const Georeference& place);

} // namespace kib
