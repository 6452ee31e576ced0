#include "app/exchange/cadastre/vfk_import.h"
#include "app/exchange/register.h"
#include "app/geomtools/parcels/groups_from_parcels.h"
#include "app/geomtools/parcels/parcel_list.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/stands.h"
#include "geo/space/area_element.h"
#include "app/geomtools/register.h"
#include "bench/support/geos_peer.h"
#include "app/gis/cadastre/parcel_model.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "platform/core/error.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_support.h"

#include <QProcess>
#include <benchmark/benchmark.h>
#include <geos_c.h>

namespace kib::test {
namespace {

/// make-cadastre's exchange file of about that many parcels (a seventh of the cells holds a building
/// parcel besides its own), five bends in each straight line: 50,000 parcels have some 500,000 points. It
/// lies in KIB_CADASTRE_DIR when that is set, where bench/run measures its peer on the same file.
QString CadastreFile(int parcels, const TempFolder& folder)
{
    const QString directory = qEnvironmentVariable("KIB_CADASTRE_DIR", folder.Path());
    const QString path = directory + QString("/cadastre%1.vfk").arg(parcels);
    if (QFile::exists(path))
        return path;
    const int cells = parcels * 7 / 8;
    const int columns = parcels >= 50000 ? 250 : 125;
    QProcess maker;
    maker.start(SourcePath("tools/make-cadastre"),
                {path, "--columns", QString::number(columns), "--rows", QString::number((cells + columns - 1) / columns),
                 "--bends", "5"});
    maker.waitForFinished(-1);
    if (maker.exitCode() != 0)
        throw Error("make-cadastre: " + QString::fromUtf8(maker.readAllStandardError()));
    return path;
}

/// A parcel model read from the file, with its part and line layers.
struct Cadastre {
    Cadastre()
    {
        RegisterExchange();
        RegisterGeomTools();
        lines->SetName("LIN_PAR");
    }

    void Read(const QString& path)
    {
        const Owned<TCreateParcelModelFromISKN> reader = New<TCreateParcelModelFromISKN>();
        reader->SetParcelModel(model.Get());
        reader->FARE_PAR = areas.Get();
        reader->FLIN_PAR = lines.Get();
        reader->FFileName = path;
        reader->DoIt();
        if (reader->FError != 0)
            throw Error(prompt.Texts().join('\n'));
    }

    ScriptedPrompt prompt;
    const TempFolder folder;
    const Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    const Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
};

void ImportVfk(benchmark::State& state)
{
    Cadastre cadastre;
    const QString path = CadastreFile(int(state.range(0)), cadastre.folder);
    ForgetPeakMemory();
    for (auto _ : state)
        cadastre.Read(path);
    state.counters["peakMB"] = PeakMemoryMegabytes();
    state.counters["parcels"] = cadastre.areas->Count();
}
BENCHMARK(ImportVfk)->Arg(12500)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

void GroupsFromParcels(benchmark::State& state)
{
    Cadastre cadastre;
    cadastre.Read(CadastreFile(int(state.range(0)), cadastre.folder));
    const Owned<TGeometryElementCollection> groupAreas = New<TGeometryElementCollection>();
    const Owned<TPolyLineCollection> groupLines = New<TPolyLineCollection>();
    // Every parcel is a group of its own, so that every parcel line is a group border.
    int owner = 0;
    for (auto* part : cadastre.areas->ElementsOf<Tgis_ParcelaCast>())
        part->FSuperID = ++owner;
    const Owned<TCreateSKPfromPAR> tool = New<TCreateSKPfromPAR>();
    tool->FParcelModel = cadastre.model.Get();
    tool->FARE_PAR = cadastre.areas.Get();
    tool->FLIN_PAR = cadastre.lines.Get();
    tool->FARE_SKP = groupAreas.Get();
    tool->FLIN_SKP = groupLines.Get();
    tool->FSimpleKatparMode = true;
    tool->FUseSuperID = true;
    for (auto _ : state)
        tool->DoIt();
    state.counters["groups"] = groupAreas->Count();
    state.counters["lines"] = groupLines->Count();
}
BENCHMARK(GroupsFromParcels)->Arg(12500)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The parcels grouped by kind of land, over the forest map of the 500-compartment plan.
struct ParcelsOverPlan : Cadastre {
    explicit ParcelsOverPlan(int parcels)
    {
        Read(CadastreFile(parcels, folder));
        ImportMadeUpPlan(*data, 500);
        const Owned<TGeometryElementCollection> groupAreas = New<TGeometryElementCollection>();
        const Owned<TPolyLineCollection> groupLines = New<TPolyLineCollection>();
        const Owned<TCreateSKPfromPAR> groups = New<TCreateSKPfromPAR>();
        groups->FParcelModel = model.Get();
        groups->FARE_PAR = areas.Get();
        groups->FLIN_PAR = lines.Get();
        groups->FARE_SKP = groupAreas.Get();
        groups->FLIN_SKP = groupLines.Get();
        groups->FSimpleKatparMode = true;
        groups->DoIt();
        model->UpdateAll();
    }
    TEntity* Layer(const char* name) { return As<TEntity>(layers->FindElementName(name)); }

    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    TOwnerEntity* layers = data->NamedPart<TOwnerEntity>("Layers");
    Tgis_ForestModel* forest = data->NamedPart<Tgis_ForestModel>("LHC");
};

void ParcelListByGroups(benchmark::State& state)
{
    ParcelsOverPlan plan(int(state.range(0)));
    const Owned<TSoupisParcel> tool = New<TSoupisParcel>();
    tool->FByPAR = true;
    tool->FBySKP = true;
    tool->FForestModel = plan.forest;
    tool->FParcelModel = plan.model.Get();
    tool->FDETLines = plan.Layer("LIN_DET");
    tool->FPARLines = plan.lines.Get();
    tool->FTolerance = 0.1;
    tool->FWorkbookFileName = plan.folder.Path("list.xls");
    ForgetPeakMemory();
    for (auto _ : state)
        tool->DoIt();
    state.counters["peakMB"] = PeakMemoryMegabytes();
    state.counters["rows"] = tool->FLastRow;
    state.counters["messages"] = plan.prompt.Texts().size();
}
BENCHMARK(ParcelListByGroups)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// GEOS's overlay of the same parcels and stand groups: a tree of the stand groups, and the area of each
/// parcel's intersection with those its rectangle meets.
void ParcelOverlayWithGeos(benchmark::State& state)
{
    ParcelsOverPlan plan(int(state.range(0)));
    bench::GeosPeer geos;
    const auto polygons = [&](const TEntity& layer) {
        std::vector<GEOSGeometry*> shapes;
        for (const TElement* element : layer.ElementsView()) {
            const auto* shape = As<TGeometryElement>(element);
            const auto* area = shape ? As<TAreaElement>(shape->GetGeometry()) : nullptr;
            const std::vector<Path> rings = area ? area->Rings() : std::vector<Path>();
            if (rings.empty() || rings.front().size() < 4)
                continue;
            if (GEOSGeometry* polygon = geos.Polygon({rings.front()}))
                shapes.push_back(polygon);
        }
        return shapes;
    };
    const std::vector<GEOSGeometry*> standGroups = polygons(*plan.Layer("ARE_DET"));
    const std::vector<GEOSGeometry*> parcels = polygons(*plan.areas);
    double covered = 0;
    for (auto _ : state) {
        geos.IntersectPairs(parcels, standGroups, [&](GEOSGeometry& piece) {
            double area = 0;
            if (GEOSArea_r(geos.context, &piece, &area))
                covered += area;
        });
    }
    state.counters["coveredHa"] = covered / 10000;
}
BENCHMARK(ParcelOverlayWithGeos)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// GEOS's faces of the same parcel lines, which meet at their ends already.
void PolygonizeWithGeos(benchmark::State& state)
{
    Cadastre cadastre;
    cadastre.Read(CadastreFile(int(state.range(0)), cadastre.folder));
    GEOSContextHandle_t context = GEOS_init_r();
    std::vector<GEOSGeometry*> strings;
    for (auto* line : cadastre.lines->ElementsOf<TKavonLineElement>()) {
        const std::vector<TDoubleCoord> points = line->GetGeometry()->Coords();
        GEOSCoordSequence* sequence =
            GEOSCoordSeq_copyFromBuffer_r(context, &points.front().X, unsigned(points.size()), 0, 0);
        strings.push_back(GEOSGeom_createLineString_r(context, sequence));
    }
    GEOSGeometry* faces = nullptr;
    for (auto _ : state)
        faces = GEOSPolygonize_r(context, strings.data(), unsigned(strings.size()));
    state.counters["faces"] = GEOSGetNumGeometries_r(context, faces);
    GEOSGeom_destroy_r(context, faces);
    for (GEOSGeometry* string : strings)
        GEOSGeom_destroy_r(context, string);
    GEOS_finish_r(context);
}
BENCHMARK(PolygonizeWithGeos)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib::test
