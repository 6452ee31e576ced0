// The overlay of the stand groups of a made-up plan with a grid of 500 m squares, beside GEOS doing the same
// with an STRtree and an intersection for each pair. The argument is the number of compartments. With
// KIB_OVERLAY_PIECES set, the pieces are written to that file, to compare them between builds; with
// KIB_OVERLAY_LINES, the lines that the overlay cuts its areas from, as they stand before areas are made.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/areas/overlay.h"
#include "app/geomtools/register.h"
#include "bench/support/geos_peer.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/safe_file.h"
#include "tests/support/peak_memory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr double kCell = 500;

/// The rings of each area of the plan, the outer one first.
std::vector<std::vector<Path>> ReadPolygons(int compartments)
{
    const QJsonDocument plan =
        QJsonDocument::fromJson(ReadFile(QString(KIB_PLAN_DIR "/plan%1.json").arg(compartments)));
    std::vector<std::vector<Path>> polygons;
    for (const QJsonValue feature : plan["features"].toArray()) {
        for (const QJsonValue part : feature["geometry"]["coordinates"].toArray()) {
            std::vector<Path>& rings = polygons.emplace_back();
            for (const QJsonValue ring : part.toArray()) {
                Path& points = rings.emplace_back();
                for (const QJsonValue point : ring.toArray())
                    points.push_back({point[0].toDouble(), point[1].toDouble()});
            }
        }
    }
    return polygons;
}

TDoubleRect Extent(const std::vector<std::vector<Path>>& polygons)
{
    TDoubleRect extent = TDoubleRect::Empty();
    for (const std::vector<Path>& rings : polygons) {
        for (const TDoubleCoord& point : rings.front())
            extent.Include(point);
    }
    return extent;
}

/// A layer of areas built from the lines, one element for each, with the lines kept beside it.
struct AreaLayer {
    explicit AreaLayer(const std::vector<Path>& borders)
    {
        for (const Path& border : borders)
            lines->Add<TGeometryElement>()->SetGeometry(NewPolyLine(border).Get());
        built = BuildAreasOfLines(*lines, true);
        for (TAreaElement* area : built->ElementsOf<TAreaElement>())
            areas->Add<TGeometryElement>()->SetGeometry(area);
        areas->Update();
    }
    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<TEntity> built;
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
};

std::vector<Path> GridLines(const TDoubleRect& extent)
{
    std::vector<Path> lines;
    const TDoubleRect grid = extent.Grown(1);
    for (double x = grid.MinX; x <= grid.MaxX + kCell; x += kCell)
        lines.push_back({{x, grid.MinY}, {x, grid.MinY + std::ceil(grid.Height() / kCell) * kCell}});
    for (double y = grid.MinY; y <= grid.MaxY + kCell; y += kCell)
        lines.push_back({{grid.MinX, y}, {grid.MinX + std::ceil(grid.Width() / kCell) * kCell, y}});
    return lines;
}

/// Each piece: its two sources by their places in the layers, and its rings to full precision.
void WritePieces(TEntity& pieces, const AreaLayer& stands, const AreaLayer& grid, const QString& path)
{
    const auto places = [](const AreaLayer& layer) {
        QHash<const TElement*, int> place;
        for (int i = 0; i <= layer.areas->GetLastIndex(); ++i)
            place.insert(layer.areas->Get(i), i);
        return place;
    };
    const QHash<const TElement*, int> standPlaces = places(stands), squarePlaces = places(grid);
    QByteArray text;
    for (TOverlayGeometryElement* piece : pieces.ElementsOf<TOverlayGeometryElement>()) {
        text += QByteArray::number(standPlaces.value(piece->GetA1(), -1)) + ' ' +
                QByteArray::number(squarePlaces.value(piece->GetA2(), -1)) + ' ' + QByteArray::number(piece->Count());
        for (const Path& ring : As<TAreaElement>(piece->GetGeometry())->Rings()) {
            text += " |";
            for (const TDoubleCoord& point : ring)
                text += ' ' + QByteArray::number(point.X, 'g', 17) + ',' + QByteArray::number(point.Y, 'g', 17);
        }
        text += '\n';
    }
    WriteFileSafely(path, text);
}

QByteArray NumberText(double value)
{
    return QByteArray::number(value, 'g', 17);
}

/// A property's value as text: numbers to full precision, an element by its class alone, since handles
/// differ from run to run.
QByteArray ValueText(const Value& value)
{
    switch (value.GetType()) {
    case Value::Type::Float:
        return NumberText(value.ToFloat());
    case Value::Type::Object:
        return value.ToObject() ? value.ToObject()->Class().Name().toUtf8() : "null";
    default:
        return value.ToText().toUtf8();
    }
}

/// Each line in its place: its class, vertices, rectangle, label point and angle, and every stored property.
void WriteLines(TEntity& lines, const QString& path)
{
    QByteArray text;
    for (TPolyLineElement* line : lines.ElementsOf<TPolyLineElement>()) {
        const TDoubleRect rect = line->GetDoubleRect();
        text += line->Class().Name().toUtf8() + " rect " + NumberText(rect.MinX) + ',' +
                NumberText(rect.MinY) + ',' + NumberText(rect.MaxX) + ',' + NumberText(rect.MaxY) +
                " label " + NumberText(line->GetRefPoint().X) + ',' + NumberText(line->GetRefPoint().Y) +
                ' ' + NumberText(line->GetAngle()) + " |";
        for (const TDoubleCoord& point : line->Coords())
            text += ' ' + NumberText(point.X) + ',' + NumberText(point.Y);
        text += " |";
        for (const PropertyInfo* property : line->Class().Properties()) {
            if (property->IsReadable() && property->IsStored(*line))
                text += ' ' + property->name.toUtf8() + '=' + ValueText(property->Get(*line));
        }
        text += '\n';
    }
    WriteFileSafely(path, text);
}

void OverlayGrid(benchmark::State& state)
{
    RegisterGeomTools();
    const std::vector<std::vector<Path>> polygons = ReadPolygons(int(state.range()));
    std::vector<Path> rings;
    for (const std::vector<Path>& polygon : polygons)
        rings.insert(rings.end(), polygon.begin(), polygon.end());
    const AreaLayer stands(rings);
    const AreaLayer grid(GridLines(Extent(polygons)));
    const Owned<TCreateOverlayAreas> tool = New<TCreateOverlayAreas>();
    tool->FA1_Areas = stands.areas.Get();
    tool->FA1_Lines = stands.lines.Get();
    tool->FA2_Areas = grid.areas.Get();
    tool->FA2_Lines = grid.lines.Get();
    test::ForgetPeakMemory();
    for (auto _ : state)
        tool->DoIt();
    state.counters["peakMB"] = test::PeakMemoryMegabytes();
    state.counters["pieces"] = As<TEntity>(tool->GetOutput())->Count();
    if (const QString path = qEnvironmentVariable("KIB_OVERLAY_PIECES"); !path.isEmpty())
        WritePieces(*As<TEntity>(tool->GetOutput()), stands, grid, path);
    if (const QString path = qEnvironmentVariable("KIB_OVERLAY_LINES"); !path.isEmpty()) {
        const Owned<TCreateOverlayAreas> lines = New<TCreateOverlayAreas>();
        lines->FA1_Areas = stands.areas.Get();
        lines->FA1_Lines = stands.lines.Get();
        lines->FA2_Areas = grid.areas.Get();
        lines->FA2_Lines = grid.lines.Get();
        lines->PrepareQTree();
        WriteLines(*lines->FLines, path);
    }
}
BENCHMARK(OverlayGrid)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

void OverlayGridWithGeos(benchmark::State& state)
{
    const std::vector<std::vector<Path>> polygons = ReadPolygons(int(state.range()));
    const TDoubleRect extent = Extent(polygons).Grown(1);
    bench::GeosPeer geos;
    std::vector<GEOSGeometry*> stands;
    for (const std::vector<Path>& rings : polygons)
        stands.push_back(geos.Polygon(rings));
    std::vector<GEOSGeometry*> cells;
    for (double x = extent.MinX; x < extent.MaxX; x += kCell) {
        for (double y = extent.MinY; y < extent.MaxY; y += kCell)
            cells.push_back(geos.Polygon({{{x, y}, {x + kCell, y}, {x + kCell, y + kCell}, {x, y + kCell}, {x, y}}}));
    }
    int pieces = 0;
    for (auto _ : state)
        geos.IntersectPairs(stands, cells, [&](GEOSGeometry& piece) { pieces += !GEOSisEmpty_r(geos.context, &piece); });
    state.counters["pieces"] = pieces;
}
BENCHMARK(OverlayGridWithGeos)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
