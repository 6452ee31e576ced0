// The stand groups of a made-up plan read from a GeoPackage into the forest model, and a triangulated terrain
// network of contour lines beside GEOS's constrained Delaunay triangulation of the same vertices. The argument
// is the number of compartments, or of contour vertices.

#include "app/geomtools/models/forest_builder.h"
#include "app/geomtools/models/terrain.h"
#include "app/geomtools/register.h"
#include "app/gis/forest/forest_model.h"
#include "geo/layers/model_script.h"
#include "geo/layers/register.h"
#include "geo/space/collections.h"
#include "geo/space/poly_element.h"
#include "geo/space/properties.h"
#include "tests/support/peak_memory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>

namespace kib {
namespace {

/// The plan's areas as a GeoPackage beside its GeoJSON, made on first use.
QString PlanPackage(int compartments)
{
    const QString package = QString(KIB_PLAN_DIR "/plan%1.gpkg").arg(compartments);
    if (!QFile::exists(package)) {
        QProcess ogr;
        ogr.start("ogr2ogr", {package, QString(KIB_PLAN_DIR "/plan%1.json").arg(compartments)});
        ogr.waitForFinished(-1);
    }
    return package;
}

/// The plan's areas as a shapefile, with the coordinate system beside it or without, made on first use.
QString PlanShapefile(int compartments, bool withPrj)
{
    const QString folder = QString(KIB_PLAN_DIR "/shp%1%2").arg(compartments).arg(withPrj ? "" : "-noprj");
    const QString file = folder + "/porosty.shp";
    if (!QFile::exists(file)) {
        QDir().mkpath(folder);
        QProcess ogr;
        ogr.start("ogr2ogr", {"-f", "ESRI Shapefile", file, PlanPackage(compartments), "-nlt", "MULTIPOLYGON"});
        ogr.waitForFinished(-1);
        if (!withPrj)
            QFile::remove(folder + "/porosty.prj");
    }
    return file;
}

/// What a map view or a sheet does with a layer file: the model script reads it whole.
void LayerFileRead(benchmark::State& state)
{
    RegisterDruvel();
    const Owned<TModelScript> script = New<TModelScript>();
    script->AddLayerItem(PlanShapefile(int(state.range(0)), state.range(1) != 0));
    test::ForgetPeakMemory();
    int areas = 0;
    for (auto _ : state) {
        const Owned<TModelByScriptCreator> reader = New<TModelByScriptCreator>();
        reader->SetInput(script);
        reader->DoIt();
        const Owned<TElement> read = reader->TakeOutput();
        const auto* layer = As<TEntity>(As<TEntity>(read.Get())->Get(0));
        areas = As<TEntity>(layer->Get(0))->Count();
    }
    state.counters["peakMB"] = test::PeakMemoryMegabytes();
    state.counters["areas"] = areas;
}
BENCHMARK(LayerFileRead)->Args({12, 1})->Args({12, 0})->Args({125, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

void LayerImport(benchmark::State& state)
{
    RegisterGeomTools();
    const QString package = PlanPackage(int(state.range()));
    Owned<Tgis_ForestModel> forest = New<Tgis_ForestModel>();
    Owned<TAreaCollection> areas = New<TAreaCollection>();
    Owned<TCreateForestModel> builder = New<TCreateForestModel>();
    builder->FDataModel = builder->Add<TStringListElement>();
    builder->FDataModel->AddString(package);
    builder->SetForestModel(forest);
    builder->FAreasLayer = areas.Get();
    builder->FLHCPropertyName = "LHC";
    builder->FOddeleniPropertyName = "ODD";
    builder->FDilecPropertyName = "DIL";
    builder->FPorostPropertyName = "POR";
    builder->FSkupinaPropertyName = "PSK";
    builder->GetTransferModel()->AddNameString("DYNAMIC", "PSK");
    test::ForgetPeakMemory();
    for (auto _ : state)
        builder->DoIt();
    state.counters["peakMB"] = test::PeakMemoryMegabytes();
    state.counters["groups"] = areas->Count();
}
BENCHMARK(LayerImport)->Arg(125)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Contours round a hill: rings of about the given number of vertices in all, 10 m apart on the ground and 5 m
/// in height, with a vertex every 10 m, slightly wavy so that no two rings are alike. With a quarter, each ring
/// keeps only its vertices in the first quadrant, as open lines: the same hill on a quarter of its area.
std::vector<std::pair<Path, double>> Contours(int vertices, bool quarter = false)
{
    std::vector<std::pair<Path, double>> rings;
    int made = 0;
    for (int ring = 1; made < vertices; ++ring) {
        const double radius = 10.0 * ring;
        const int count = std::max(6, int(2 * M_PI * radius / 10));
        Path points;
        for (int k = 0; k < count; ++k) {
            const double angle = 2 * M_PI * k / count;
            if (quarter && angle > M_PI / 2)
                break;
            const double r = radius + 2 * std::sin(3 * angle + ring);
            points.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        if (!quarter)
            points.push_back(points.front());
        rings.push_back({points, 1000 - 5.0 * ring});
        made += count;
    }
    return rings;
}

/// Every edge of the network, in the order of RealEdges: its ends to 17 digits and whether both lie at one
/// height, after the counts; so that two builds can be compared byte for byte.
void WriteNetwork(const TCreate_TIN& tin, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    out << "vertices " << tin.FNVertexes << " candidates " << tin.FNEdges << " same height " << tin.FNSOEdges
        << " edges " << tin.FNRealEdges << "\n";
    const auto coordinate = [](double value) { return QString::number(value, 'g', 17); };
    for (TEdge3DElement* edge : tin.FRealEdges->ElementsOf<TEdge3DElement>()) {
        const TDoubleCoord a = edge->End(0)->GetRefPoint();
        const TDoubleCoord b = edge->End(1)->GetRefPoint();
        out << coordinate(a.X) << ' ' << coordinate(a.Y) << ' ' << coordinate(b.X) << ' ' << coordinate(b.Y) << ' '
            << int(edge->FSO) << "\n";
    }
}

void BuildTIN(benchmark::State& state, bool quarter)
{
    RegisterGeomTools();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    for (const auto& [points, height] : Contours(int(state.range()), quarter)) {
        auto* line = lines->Add<TPropertyGeometryElement>();
        line->SetGeometry(NewPolyLine(points).Get());
        line->GetPropertiesAnyway()->SetPropertyByName("Z", QString::number(height));
    }
    Owned<TCreate_TIN> tin = New<TCreate_TIN>();
    tin->FLines = lines.Get();
    tin->FZ_LIN = "Z";
    // Another tolerance only for comparing networks: the rows measure 100.
    tin->FTolerance = qEnvironmentVariableIntValue("KIB_TIN_TOLERANCE");
    if (tin->FTolerance == 0)
        tin->FTolerance = 100;
    tin->FEdgeTolerance = 10;
    test::ForgetPeakMemory();
    for (auto _ : state)
        tin->DoIt();
    state.counters["peakMB"] = test::PeakMemoryMegabytes();
    state.counters["vertices"] = tin->FNVertexes;
    state.counters["edges"] = tin->FNRealEdges;
    state.counters["candidates"] = tin->FNEdges + tin->FNSOEdges;
    state.counters["searchMs"] = tin->FVertexesTime;
    if (const QString path = qEnvironmentVariable("KIB_TIN_EDGES"); !path.isEmpty())
        WriteNetwork(*tin, path);
}

void TIN(benchmark::State& state)
{
    BuildTIN(state, false);
}
BENCHMARK(TIN)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The quarter of the hill that TIN/20000 builds on, for its growth: a smaller hill of the same spacing would
/// have only the inner, smaller and more curved of its rings.
void TINQuarter(benchmark::State& state)
{
    BuildTIN(state, true);
}
BENCHMARK(TINQuarter)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void TINWithGeos(benchmark::State& state)
{
    GEOSContextHandle_t geos = GEOS_init_r();
    const auto contours = Contours(int(state.range()));
    const auto ring = [&](const Path& points) {
        std::vector<double> xy;
        for (const TDoubleCoord& p : points)
            xy.insert(xy.end(), {p.X, p.Y});
        return GEOSGeom_createLinearRing_r(geos, GEOSCoordSeq_copyFromBuffer_r(geos, xy.data(), unsigned(points.size()), 0, 0));
    };
    // GEOS takes its constraints as the rings of polygons: the innermost contour's disc, and each band between
    // two neighbouring contours, so that every contour segment is a constraint.
    std::vector<GEOSGeometry*> bands{GEOSGeom_createPolygon_r(geos, ring(contours[0].first), nullptr, 0)};
    for (size_t i = 1; i < contours.size(); ++i) {
        GEOSGeometry* hole = ring(contours[i - 1].first);
        bands.push_back(GEOSGeom_createPolygon_r(geos, ring(contours[i].first), &hole, 1));
    }
    int triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (GEOSGeometry* band : bands) {
            GEOSGeometry* result = GEOSConstrainedDelaunayTriangulation_r(geos, band);
            triangles += GEOSGetNumGeometries_r(geos, result);
            GEOSGeom_destroy_r(geos, result);
        }
    }
    state.counters["triangles"] = triangles;
    for (GEOSGeometry* band : bands)
        GEOSGeom_destroy_r(geos, band);
    GEOS_finish_r(geos);
}
BENCHMARK(TINWithGeos)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
