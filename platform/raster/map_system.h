#pragma once

#include "platform/raster/gdal_library.h"

#include <QString>

/// Private to this folder.
namespace kib {

/// Where a file's coordinates lie, in its own system.
struct FileExtent {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

/// How the coordinates of a file in a coordinate system of its own come onto the map, whose plane is that of
/// S-JTSK East North (EPSG:5514): X = −Y and Y = −X of the national grid.
///
/// A file that names no system, or the map's, is taken as it is. Another Křovák system (the positive
/// coordinates of the grid, mostly with its axes swapped, also those counted from Ferro) is converted by
/// PROJ where the caller can take converted coordinates: for S-JTSK that only turns signs and axes. Any other
/// system, whose coordinates would land hundreds of kilometres off the map, is refused with its name. A geographic system counts only where
/// the file's coordinates are degrees of the country's surroundings (longitude 5° to 25°, latitude 40° to
/// 60°): GeoJSON names WGS 84 for every file that states no system, also for files in map coordinates.
class MapCoordinates {
public:
    /// `system` may be null. `what` names the file in messages, as "Soubor …". Throws FileError where the
    /// file's system is refused, or where another Křovák system comes and `mayConvert` is false.
    MapCoordinates(const GdalLibrary& gdal, OGRSpatialReferenceH system, const FileExtent& extent,
                   const QString& what, bool mayConvert);
    ~MapCoordinates();
    MapCoordinates(const MapCoordinates&) = delete;
    MapCoordinates& operator=(const MapCoordinates&) = delete;

    bool Converts() const { return transformation_ != nullptr; }
    /// Converts `count` points in place. Throws FileError where one cannot be converted.
    void Convert(int count, double* x, double* y, double* z) const;

private:
    const GdalLibrary& gdal_;
    QString what_;
    OGRCoordinateTransformationH transformation_ = nullptr;
};

/// Throws FileError where a file that names no system, or names one that its coordinates belie (as GeoJSON
/// names WGS 84 for numbers that are no degrees), lies wholly where S-JTSK of positive coordinates has the
/// country, in either order of its axes: taken as they are, its shapes would lie mirrored, a thousand
/// kilometres off the map. With the system named (EPSG:5513) the file comes in converted.
void RefusePositiveSJtsk(const GdalLibrary& gdal, OGRSpatialReferenceH system, const FileExtent& extent,
                         const QString& what);

} // namespace kib
