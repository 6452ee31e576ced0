#include "platform/raster/vector_file.h"

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/map_place.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/raster/gdal_library.h"
#include "platform/raster/map_system.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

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

GDALDatasetH OpenVector(const GdalLibrary& gdal, const QString& path, const char* const* options = nullptr)
{
    const QString resolved = ResolvePath(path);
    const bool folder = DirectoryExists(resolved);
    if (!folder && !FileExists(resolved))
        throw FileError("Soubor " + path + " neexistuje.");
    // A folder is read as the layers of its files. On a pipe or a device GDAL would wait for ever.
    if (!folder)
        RequireRegularFile(path);
    gdal.CPLErrorReset();
    GDALDatasetH dataset = gdal.GDALOpenEx(resolved.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                           nullptr, options, nullptr);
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
    case wkbPolygon:
    case wkbTriangle: {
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
    case wkbMultiCurve:
    case wkbMultiSurface:
    case wkbPolyhedralSurface:
    case wkbTIN:
    case wkbGeometryCollection:
        for (int i = 0; i < gdal.OGR_G_GetGeometryCount(geometry); ++i)
            AddShapes(gdal, gdal.OGR_G_GetGeometryRef(geometry, i), shapes);
        return;
    default:
        // Arcs of GeoPackages and other files come as the lines and areas that the map draws: a forest road
        // drawn as an arc is still the road. What is neither is no shape of ours, and the caller tells it.
        if (!gdal.OGR_G_HasCurveGeometry(geometry, TRUE))
            return;
        if (OGRGeometryH linear = gdal.OGR_G_GetLinearGeometry(geometry, 0, nullptr)) {
            AddShapes(gdal, linear, shapes);
            gdal.OGR_G_DestroyGeometry(linear);
        }
        return;
    }
}

/// Shapefiles of Czech programs that name no code page, or only "the Windows one" (language driver 87), are
/// in Windows-1250, as every text of this system; GDAL would hand over their bytes raw, or read them as
/// Western European. A .cpg or another language driver is read as it says.
bool TakesWindows1250(const GdalLibrary& gdal, OGRLayerH layer)
{
    const auto item = [&](const char* name) { return gdal.GDALGetMetadataItem(layer, name, "SHAPEFILE"); };
    if (!item("SOURCE_ENCODING") || item("ENCODING_FROM_CPG"))
        return false; // no shapefile, or one that says
    const char* driver = item("LDID_VALUE");
    const int ldid = driver ? std::atoi(driver) : 0;
    return ldid == 0 || ldid == 87;
}

/// A list's items as the program writes a list: "1, 2".
template <class Item>
QString ListText(const Item* items, int count, QString (*text)(Item))
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << text(items[i]);
    return texts.join(", ");
}

/// A value as the program's own tables give it: a date "1.5.2024", a time "7:04:09", a list "1, 2". GDAL's own
/// texts of them ("2024/05/01", "(2:1,2)") are of no other program. Numbers and texts stay as the file holds them,
/// every digit of a real too, and so does a date that is no day of the calendar.
QString FieldText(const GdalLibrary& gdal, OGRFeatureH record, int field, OGRFieldType type)
{
    int count = 0;
    switch (type) {
    case OFTReal: {
        // GDAL writes a real of no set width, as in a GeoPackage, with 15 digits, which may not be all of it.
        const QString text = QString::fromUtf8(gdal.OGR_F_GetFieldAsString(record, field));
        const double value = gdal.OGR_F_GetFieldAsDouble(record, field);
        return !std::isfinite(value) || text.toDouble() == value ? text : FloatToExactStr(value, u'.');
    }
    case OFTDate:
    case OFTTime:
    case OFTDateTime: {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, zone = 0;
        float second = 0;
        if (!gdal.OGR_F_GetFieldAsDateTimeEx(record, field, &year, &month, &day, &hour, &minute, &second, &zone))
            break;
        // As the file writes it, in its own zone, as a date and time of a table are read.
        const std::optional<TDateTime> time =
            hour < 24 && minute < 60 && second < 60 ? std::optional(EncodeTime(hour, minute, int(second)))
                                                    : std::nullopt;
        if (type == OFTTime)
            return time ? TimeToStr(*time) : QString::fromUtf8(gdal.OGR_F_GetFieldAsString(record, field));
        const std::optional<TDateTime> date = TryEncodeDate(year, month, day);
        if (!date || !time)
            break;
        return type == OFTDate ? DateToStr(*date) : DateTimeToStr(*date + *time);
    }
    case OFTIntegerList: {
        const int* items = gdal.OGR_F_GetFieldAsIntegerList(record, field, &count);
        return ListText<int>(items, count, [](int item) { return QString::number(item); });
    }
    case OFTInteger64List: {
        const GIntBig* items = gdal.OGR_F_GetFieldAsInteger64List(record, field, &count);
        return ListText<GIntBig>(items, count, [](GIntBig item) { return QString::number(item); });
    }
    case OFTRealList: {
        const double* items = gdal.OGR_F_GetFieldAsDoubleList(record, field, &count);
        return ListText<double>(items, count, [](double item) { return FloatToExactStr(item, u'.'); });
    }
    case OFTStringList: {
        QStringList texts;
        if (char** items = gdal.OGR_F_GetFieldAsStringList(record, field))
            for (; *items; ++items)
                texts << QString::fromUtf8(*items);
        return texts.join(", ");
    }
    default:
        break;
    }
    return QString::fromUtf8(gdal.OGR_F_GetFieldAsString(record, field));
}

/// What the file must be opened with for its values to arrive as it holds them; null when nothing. A GeoJSON file
/// holds dates as texts, which GDAL would otherwise take for dates and give back in its own form.
const char* const* ReadingOptions(const GdalLibrary& gdal, GDALDatasetH dataset, OGRLayerH layer)
{
    static const char* const kWindows1250[] = {"ENCODING=CP1250", nullptr};
    static const char* const kDatesAsTexts[] = {"DATE_AS_STRING=YES", nullptr};
    if (TakesWindows1250(gdal, layer))
        return kWindows1250;
    const GDALDriverH driver = gdal.GDALGetDatasetDriver(dataset);
    if (driver && std::string_view(gdal.GDALGetDriverShortName(driver)) == "GeoJSON")
        return kDatesAsTexts;
    return nullptr;
}

OGRLayerH FindLayer(const GdalLibrary& gdal, GDALDatasetH dataset, const QString& layerName)
{
    if (!layerName.isEmpty())
        return gdal.GDALDatasetGetLayerByName(dataset, layerName.toUtf8().constData());
    return gdal.GDALDatasetGetLayerCount(dataset) > 0 ? gdal.GDALDatasetGetLayer(dataset, 0) : nullptr;
}

FileExtent ExtentOf(const GdalLibrary& gdal, OGRLayerH layer)
{
    OGREnvelope envelope;
    if (gdal.OGR_L_GetExtent(layer, &envelope, TRUE) != OGRERR_NONE)
        return {};
    return {envelope.MinX, envelope.MinY, envelope.MaxX, envelope.MaxY};
}

/// The first vertex of the shapes that is no place on the map: not a number, infinite or farther out than the
/// earth.
std::optional<VectorVertex> FarOut(const std::vector<VectorShape>& shapes)
{
    for (const VectorShape& shape : shapes)
        for (const VectorRing& ring : shape.rings)
            for (const VectorVertex& vertex : ring)
                if (!IsPlaceOnMap(vertex.x, vertex.y))
                    return vertex;
    return std::nullopt;
}

} // namespace

struct VectorLayerReader::Handle {
    const GdalLibrary& gdal;
    GDALDatasetH dataset = nullptr;
    OGRLayerH layer = nullptr;
    std::optional<MapCoordinates> coordinates;
    /// Of the fields, in order.
    std::vector<OGRFieldType> types;
    /// Of the record read last, from 1.
    int record = 0;
    /// In map coordinates, where the layer's own are converted and GDAL's filter cannot serve.
    std::optional<FileExtent> filter;

    bool MeetsFilter(const std::vector<VectorShape>& shapes) const
    {
        if (!filter)
            return true;
        for (const VectorShape& shape : shapes)
            for (const VectorRing& ring : shape.rings) {
                // The ring's rectangle over the filter's, as GDAL's filter takes it.
                double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
                for (const VectorVertex& vertex : ring) {
                    minX = std::min(minX, vertex.x);
                    minY = std::min(minY, vertex.y);
                    maxX = std::max(maxX, vertex.x);
                    maxY = std::max(maxY, vertex.y);
                }
                if (minX <= filter->maxX && maxX >= filter->minX && minY <= filter->maxY && maxY >= filter->minY)
                    return true;
            }
        return false;
    }

    void Convert(std::vector<VectorShape>& shapes) const
    {
        if (!coordinates->Converts())
            return;
        for (VectorShape& shape : shapes)
            for (VectorRing& ring : shape.rings) {
                std::vector<double> x, y, z;
                for (const VectorVertex& vertex : ring) {
                    x.push_back(vertex.x);
                    y.push_back(vertex.y);
                    z.push_back(vertex.z);
                }
                coordinates->Convert(int(ring.size()), x.data(), y.data(), z.data());
                for (size_t i = 0; i < ring.size(); ++i)
                    ring[i] = {x[i], y[i], z[i]};
            }
    }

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
    OGRLayerH layer = FindLayer(gdal, handle_->dataset, layerName);
    if (!layer)
        throw FileError(layerName.isEmpty() ? "Soubor " + path + " neobsahuje žádnou vrstvu."
                                            : "Soubor " + path + " nemá vrstvu " + layerName + ".");
    if (const char* const* options = ReadingOptions(gdal, handle_->dataset, layer)) {
        gdal.GDALClose(handle_->dataset);
        handle_->dataset = nullptr;
        handle_->dataset = OpenVector(gdal, path, options);
        layer = FindLayer(gdal, handle_->dataset, layerName);
        if (!layer)
            throw FileError("Soubor " + path + " nelze přečíst jako vrstvu: " + LastGdalError(gdal));
    }
    layersInFile_ = gdal.GDALDatasetGetLayerCount(handle_->dataset);
    handle_->layer = layer;
    OGRSpatialReferenceH system = gdal.OGR_L_GetSpatialRef(layer);
    const FileExtent extent = ExtentOf(gdal, layer);
    RefusePositiveSJtsk(gdal, system, extent, "Soubor " + path);
    handle_->coordinates.emplace(gdal, system, extent, "Soubor " + path, true);
    layerName_ = QString::fromUtf8(gdal.OGR_L_GetName(layer));
    OGRFeatureDefnH definition = gdal.OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < gdal.OGR_FD_GetFieldCount(definition); ++i) {
        OGRFieldDefnH field = gdal.OGR_FD_GetFieldDefn(definition, i);
        fields_ << QString::fromUtf8(gdal.OGR_Fld_GetNameRef(field));
        handle_->types.push_back(gdal.OGR_Fld_GetType(field));
    }
    gdal.OGR_L_ResetReading(layer);
}

VectorLayerReader::~VectorLayerReader() = default;

void VectorLayerReader::SetRectFilter(double minX, double minY, double maxX, double maxY)
{
    handle_->record = 0;
    if (handle_->coordinates->Converts())
        handle_->filter = FileExtent{minX, minY, maxX, maxY};
    else
        handle_->gdal.OGR_L_SetSpatialFilterRect(handle_->layer, minX, minY, maxX, maxY);
    handle_->gdal.OGR_L_ResetReading(handle_->layer);
}

bool VectorLayerReader::Next(VectorFeature& feature)
{
    while (ReadRecord(feature))
        if (handle_->MeetsFilter(feature.shapes))
            return true;
    return false;
}

bool VectorLayerReader::ReadRecord(VectorFeature& feature)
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
    ++handle_->record;
    feature.shapes.clear();
    feature.values.clear();
    for (int i = 0; i < fields_.size(); ++i)
        feature.values << (gdal.OGR_F_IsFieldSetAndNotNull(record, i) ? FieldText(gdal, record, i, handle_->types[i])
                                                                       : QString());
    AddShapes(gdal, gdal.OGR_F_GetGeometryRef(record), feature.shapes);
    gdal.OGR_F_Destroy(record);
    handle_->Convert(feature.shapes);
    if (const std::optional<VectorVertex> vertex = FarOut(feature.shapes))
        throw FileError("Soubor " + path_ + ", záznam " + QString::number(handle_->record) + ": souřadnice " +
                        QString::number(vertex->x, 'g', 6) + ", " + QString::number(vertex->y, 'g', 6) +
                        " nejsou místem na mapě.");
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
