#include "app/exchange/cadastre/vfk_import.h"
#include "app/exchange/register.h"
#include "app/geomtools/parcels/groups_from_parcels.h"
#include "app/geomtools/register.h"
#include "app/gis/cadastre/parcel_model.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "platform/core/error.h"
#include "platform/core/scripted_prompt.h"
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
