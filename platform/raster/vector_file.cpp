#include "platform/raster/vector_file.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/raster/gdal_library.h"

namespace kib {

namespace {

const GdalLibrary& Library(const QString& path)
{
    const GdalLibrary* gdal = Gdal();
    if (!gdal)
        throw FileError("Soubor " + path + " nelze přečíst: knihovna GDAL není k dispozici.");
    return *gdal;
}

QString LastGdalError(const GdalLibrary& gdal)
{
    const QString text = QString::fromUtf8(gdal.CPLGetLastErrorMsg()).trimmed();
    return text.isEmpty() ? QString("neznámý formát nebo poškozený soubor") : text;
}

GDALDatasetH OpenVector(const GdalLibrary& gdal, const QString& path)
{
    const QString resolved = ResolvePath(path);
    if (!FileExists(resolved) && !DirectoryExists(resolved))
        throw FileError("Soubor " + path + " neexistuje.");
    gdal.CPLErrorReset();
    GDALDatasetH dataset = gdal.GDALOpenEx(resolved.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                           nullptr, nullptr, nullptr);
    if (!dataset)
        throw FileError("Soubor " + path + " nelze přečíst jako vrstvu: " + LastGdalError(gdal));
    return dataset;
}

VectorRing RingOf(const GdalLibrary& gdal, OGRGeometryH line)
{
    VectorRing ring(size_t(std::max(gdal.OGR_G_GetPointCount(line), 0)));
    for (size_t i = 0; i < ring.size(); ++i)
        gdal.OGR_G_GetPoint(line, int(i), &ring[i].x, &ring[i].y, &ring[i].z);
    return ring;
}

void AddShapes(const GdalLibrary& gdal, OGRGeometryH geometry, std::vector<VectorShape>& shapes)
{
    if (!geometry)
        return;
    switch (gdal.OGR_GT_Flatten(gdal.OGR_G_GetGeometryType(geometry))) {
    case wkbPoint:
        shapes.push_back({VectorShape::Kind::Point, {RingOf(gdal, geometry)}});
        return;
    case wkbLineString:
    case wkbLinearRing:
        shapes.push_back({VectorShape::Kind::Line, {RingOf(gdal, geometry)}});
        return;
    case wkbPolygon: {
        VectorShape area{VectorShape::Kind::Area, {}};
        for (int i = 0; i < gdal.OGR_G_GetGeometryCount(geometry); ++i)
            area.rings.push_back(RingOf(gdal, gdal.OGR_G_GetGeometryRef(geometry, i)));
        if (!area.rings.empty() && !area.rings.front().empty())
            shapes.push_back(std::move(area));
        return;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
        for (int i = 0; i < gdal.OGR_G_GetGeometryCount(geometry); ++i)
            AddShapes(gdal, gdal.OGR_G_GetGeometryRef(geometry, i), shapes);
        return;
    default:
        return; // curves and surfaces that no layer of ours keeps
    }
}

} // namespace

struct VectorLayerReader::Handle {
    const GdalLibrary& gdal;
    GDALDatasetH dataset = nullptr;
    OGRLayerH layer = nullptr;

    ~Handle()
    {
        if (dataset)
            gdal.GDALClose(dataset);
    }
};

VectorLayerReader::VectorLayerReader(const QString& path, const QString& layerName) : path_(path)
{
    const GdalLibrary& gdal = Library(path);
    handle_.reset(new Handle{gdal, OpenVector(gdal, path)});
    GDALDatasetH dataset = handle_->dataset;
    OGRLayerH layer = layerName.isEmpty()
                          ? (gdal.GDALDatasetGetLayerCount(dataset) > 0 ? gdal.GDALDatasetGetLayer(dataset, 0)
                                                                        : nullptr)
                          : gdal.GDALDatasetGetLayerByName(dataset, layerName.toUtf8().constData());
    if (!layer)
        throw FileError(layerName.isEmpty() ? "Soubor " + path + " neobsahuje žádnou vrstvu."
                                            : "Soubor " + path + " nemá vrstvu " + layerName + ".");
    handle_->layer = layer;
    layerName_ = QString::fromUtf8(gdal.OGR_L_GetName(layer));
    OGRFeatureDefnH definition = gdal.OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < gdal.OGR_FD_GetFieldCount(definition); ++i)
        fields_ << QString::fromUtf8(gdal.OGR_Fld_GetNameRef(gdal.OGR_FD_GetFieldDefn(definition, i)));
    gdal.OGR_L_ResetReading(layer);
}

VectorLayerReader::~VectorLayerReader() = default;

void VectorLayerReader::SetRectFilter(double minX, double minY, double maxX, double maxY)
{
    handle_->gdal.OGR_L_SetSpatialFilterRect(handle_->layer, minX, minY, maxX, maxY);
    handle_->gdal.OGR_L_ResetReading(handle_->layer);
}

bool VectorLayerReader::Next(VectorFeature& feature)
{
    const GdalLibrary& gdal = handle_->gdal;
    gdal.CPLErrorReset();
    OGRFeatureH record = gdal.OGR_L_GetNextFeature(handle_->layer);
    // A record whose shape cannot be read, as in a shapefile cut short, still comes, with the error beside it.
    if (gdal.CPLGetLastErrorType() >= CE_Failure) {
        if (record)
            gdal.OGR_F_Destroy(record);
        throw FileError("Soubor " + path_ + " je poškozený: " + LastGdalError(gdal));
    }
    if (!record)
        return false;
    feature.shapes.clear();
    feature.values.clear();
    for (int i = 0; i < fields_.size(); ++i)
        feature.values << (gdal.OGR_F_IsFieldSetAndNotNull(record, i)
                               ? QString::fromUtf8(gdal.OGR_F_GetFieldAsString(record, i))
                               : QString());
    AddShapes(gdal, gdal.OGR_F_GetGeometryRef(record), feature.shapes);
    gdal.OGR_F_Destroy(record);
    return true;
}

QStringList VectorLayerNames(const QString& path)
{
    const GdalLibrary& gdal = Library(path);
    GDALDatasetH dataset = OpenVector(gdal, path);
    QStringList names;
    for (int i = 0; i < gdal.GDALDatasetGetLayerCount(dataset); ++i)
        names << QString::fromUtf8(gdal.OGR_L_GetName(gdal.GDALDatasetGetLayer(dataset, i)));
    gdal.GDALClose(dataset);
    return names;
}

} // namespace kib
