#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kib {

struct VectorVertex {
    double x = 0;
    double y = 0;
    /// 0 when the file keeps no heights.
    double z = 0;
};
using VectorRing = std::vector<VectorVertex>;

/// One simple shape of a record: a point (one vertex), a line, or an area as its outer ring and then its
/// holes. Multi-part records give several.
struct VectorShape {
    enum class Kind { Point, Line, Area };
    Kind kind = Kind::Point;
    std::vector<VectorRing> rings;
};

/// A record of a layer file: its shapes and its attribute values as text, one for each field of the layer
/// in order (empty where the file holds none). Dates and times are the program's own texts ("1.5.2024",
/// "1.5.2024 7:04:09"), the items of a list are separated by ", "; numbers and texts are as the file holds them.
struct VectorFeature {
    std::vector<VectorShape> shapes;
    QStringList values;
};

/// Reads one layer of a vector file through the drivers of GDAL: shapefiles, GeoPackages, GeoJSON and the
/// rest that the library on this machine brings. Texts arrive in Unicode, as the driver recodes them; a
/// shapefile that names no code page of its own is read in Windows-1250. Arcs arrive as lines and areas.
class VectorLayerReader {
public:
    /// Opens the layer of that name, or the first when the name is empty. Throws FileError naming the file
    /// when GDAL is missing, or the file or the layer cannot be read, or the layer is in a coordinate system
    /// that the map cannot take. S-JTSK in another form than the map's arrives converted.
    VectorLayerReader(const QString& path, const QString& layerName);
    ~VectorLayerReader();
    VectorLayerReader(const VectorLayerReader&) = delete;
    VectorLayerReader& operator=(const VectorLayerReader&) = delete;

    const QString& LayerName() const { return layerName_; }
    const QStringList& Fields() const { return fields_; }
    /// How many layers the file holds, the one read among them.
    int LayersInFile() const { return layersInFile_; }
    /// Only records whose shape meets the rectangle are read from then on.
    void SetRectFilter(double minX, double minY, double maxX, double maxY);
    /// False after the last record. Throws FileError when a record cannot be read or has a vertex that is no
    /// place on the map (not a number, infinite, or farther than the earth reaches).
    bool Next(VectorFeature& feature);

private:
    bool ReadRecord(VectorFeature& feature);

    struct Handle;
    std::unique_ptr<Handle> handle_;
    QString path_;
    QString layerName_;
    QStringList fields_;
    int layersInFile_ = 0;
};

/// The names of the layers of a vector file. Throws FileError as the reader does.
QStringList VectorLayerNames(const QString& path);

} // namespace kib
