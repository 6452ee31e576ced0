/*
 * Times the writing of a shapefile, the reading of DXF and DGN drawings and the joining of border
 * lines, each beside a peer, ogr2ogr or GEOS, given the same made-up plan. Each benchmark first
 * builds a Drawings, which generates the plan and loads it before the timed loop starts. The peer
 * runs once, outside the loop, and Report turns its seconds into a ratio next to the memory
 * counters. Memory is read from Linux's /proc for the whole process, so what ran earlier counts in
 * a peak unless it is reset first.
 */
#include <map>

#include "app/exchange/cad/block_export.h"
#include "app/exchange/cad/dgn_import.h"
#include "app/exchange/cad/dxf_import.h"
#include "app/exchange/cad/shp_export.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "geo/space/poly_element.h"
#include "tests/support/made_up_plan.h"

#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <fstream>
#include <string>

namespace kib::test {
namespace {

// The field is matched as the start of a line, so it is passed with its colon. std::stod skips the
// blanks before the number and stops at the unit; the kernel gives kilobytes, so "VmHWM: 204800
// kB" comes back as 200.
double ResidentMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field))
            return std::stod(line.substr(std::string(field).size())) / 1024;
    }
    // Reached when no line starts with the field, or when the file cannot be opened.
    return 0;
}

// Sets the kernel's VmHWM back to the present resident size. Without it, the peak after an export
// could still be the one from loading the plan. The temporary stream closes at the end of the
// statement, so the reset has happened on return.
void ForgetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// Seconds that another program takes for the same work.
double Peer(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // -1 waits without limit, where Qt's default would give up after 30 seconds. The time includes
    // starting the program.
    process.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

/// The made-up plan of that many compartments in the map, and its areas as GeoJSON.
struct Drawings {
    explicit Drawings(const benchmark::State& state)
    {
        // make-plan runs as a process of its own, so its memory stays out of this difference; what
        // remains is the growth from reading the map.
        const double before = ResidentMegabytes("VmRSS:");
        const QString plan = folder.Path("plan.xml");
        Peer(SourcePath("tools/make-plan"), {plan, "--compartments", QString::number(state.range(0)),
                                             "--bends", "10", "--geojson", geojson});
        MapReader(*data, plan)->DoIt();
        layerMegabytes = ResidentMegabytes("VmRSS:") - before;
    }

    // Both lookups are dereferenced unchecked, so the name must be that of a layer in the loaded
    // plan.
    TEntity& Layer(const QString& name) const
    {
        return *As<TEntity>(As<TEntity>(data->FindElementName("Layers"))->FindElementName(name));
    }

    void Report(benchmark::State& state, const char* peer, double seconds) const
    {
        using enum benchmark::Counter::Flags;
        // The library divides the value by the loop's time and then inverts it, which gives the
        // loop's time as a multiple of the peer's: a peer of 2 s and a loop of 3 s show 1.5.
        state.counters[peer] = benchmark::Counter(seconds, kIsRate | kInvert);
        state.counters["peakMB"] = ResidentMegabytes("VmHWM:");
        state.counters["layerMB"] = layerMegabytes;
    }

    // Members are initialised in this order, before the constructor's body runs: geojson needs
    // folder, and the body needs all of them.
    const TempFolder folder;
    const QString geojson = folder.Path("areas.json");
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    double layerMegabytes = 0;
};

void ShapefileExport(benchmark::State& state)
{
    Drawings work(state);
    const double peer = Peer("ogr2ogr", {"-f", "ESRI Shapefile", work.folder.Path("peer.shp"), work.geojson});
    const Owned<TExportSHPFile> writer = New<TExportSHPFile>();
    writer->FFileName = work.folder.Path("ARE_DET.shp");
    writer->FLayer = &work.Layer("ARE_DET");
    writer->SetPropertiesAsFields(true);
    // The peak is reset after the peer and the setup, so that exportMB, the peak less the resident
    // size at the start, shows only what the export adds.
    ForgetPeakMemory();
    const double start = ResidentMegabytes("VmRSS:");
    for (auto _ : state)
        writer->DoIt();
    work.Report(state, "ogr2ogrs", peer);
    state.counters["exportMB"] = ResidentMegabytes("VmHWM:") - start;
}

// The driver's name serves as GDAL's format and as the file's suffix. The first ogr2ogr run only
// makes the drawing, and its time is dropped; the second reads that drawing and is the peer.
template <class Read>
void ReadDrawing(benchmark::State& state, const char* driver, Read read)
{
    Drawings work(state);
    const QString drawing = work.folder.Path(QString("drawing.") + driver);
    QStringList arguments = {"-f", driver, "-nlt", "MULTILINESTRING", drawing, work.geojson};
    // Fixes the origin of the design plane at zero instead of taking it from the seed file.
    if (QString(driver) == "DGN")
        arguments = QStringList{"-dsco", "ORIGIN=0,0,0"} + arguments;
    Peer("ogr2ogr", arguments);
    // The peer reads every feature into memory and prints nothing, as the reader does.
    const double peer = Peer("ogr2ogr", {"-f", "Memory", work.folder.Path("memory"), drawing});
    for (auto _ : state)
        read(drawing);
    work.Report(state, "ogr2ogrs", peer);
}

void DxfRead(benchmark::State& state)
{
    ReadDrawing(state, "DXF", [](const QString& drawing) {
        // Declared before the reader, which is given a bare pointer to it, so it is destroyed
        // after the reader.
        const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
        const Owned<TDxfImport> reader = New<TDxfImport>();
        reader->FFileName = drawing;
        reader->FLines = lines.Get();
        reader->DoIt();
    });
}

void DgnRead(benchmark::State& state)
{
    ReadDrawing(state, "DGN", [](const QString& drawing) {
        const Owned<TDGNImport> reader = New<TDGNImport>();
        reader->FFileName = drawing;
        reader->DoIt();
        // Taking the output into an owner frees it within the timed read, as DxfRead does with its
        // lines.
        const Owned<TElement> levels = reader->TakeOutput();
    });
}

/// GEOS merging the same lines, in this process.
double GeosMerge(const TEntity& lines)
{
    GEOSContextHandle_t context = GEOS_init_r();
    std::vector<GEOSGeometry*> parts;
    for (const TGeometryElement* element : lines.ElementsOf<TGeometryElement>()) {
        const auto* line = As<TPolyLineElement>(element->GetGeometry());
        if (!line)
            continue;
        const Path points = line->Coords();
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, unsigned(points.size()), 2);
        for (unsigned i = 0; i < points.size(); ++i)
            GEOSCoordSeq_setXY_r(context, sequence, i, points[i].X, points[i].Y);
        // The line string takes over the sequence, and the collection below takes over the line
        // strings, so only the collection and the merged result are destroyed at the end.
        parts.push_back(GEOSGeom_createLineString_r(context, sequence));
    }
    // Started after the conversion to GEOS geometries, just as BlockJoin leaves CopyLines untimed.
    QElapsedTimer timer;
    timer.start();
    GEOSGeometry* collection =
        GEOSGeom_createCollection_r(context, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
    GEOSGeometry* merged = GEOSLineMerge_r(context, collection);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    GEOSGeom_destroy_r(context, merged);
    GEOSGeom_destroy_r(context, collection);
    GEOS_finish_r(context);
    return seconds;
}

void BlockJoin(benchmark::State& state)
{
    Drawings work(state);
    TEntity& borders = work.Layer("LIN_DET");
    // Whichever side runs first in a process meets the allocator and the caches cold: bench/run numbers its
    // turns, and the peer goes first in even ones and last in odd ones.
    const bool peerLast = qEnvironmentVariableIntValue("KIB_BENCH_TURN") % 2 == 1;
    // The zero only holds the place until the peer has run after the loop, which must happen
    // before Report.
    double peer = peerLast ? 0 : GeosMerge(borders);
    for (auto _ : state) {
        state.PauseTiming();
        Owned<TExportLHCLines> tool = New<TExportLHCLines>();
        tool->FLinesEntity = &borders;
        tool->CopyLines();
        state.ResumeTiming();
        tool->Join();
        // The copy that the tool frees with itself is not joining, as the peer's result is freed untimed.
        state.PauseTiming();
        tool = nullptr;
        state.ResumeTiming();
    }
    if (peerLast)
        peer = GeosMerge(borders);
    work.Report(state, "geoses", peer);
}

// The peers are measured by wall clock, hence real time. One iteration is needed for the ratio,
// since the peer's seconds stand for one run while the counter uses the time of the whole loop.
void Whole(benchmark::internal::Benchmark* run)
{
    run->Arg(125)->Arg(500)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(ShapefileExport)->Apply(Whole);
BENCHMARK(DxfRead)->Apply(Whole);
BENCHMARK(DgnRead)->Apply(Whole);
BENCHMARK(BlockJoin)->Apply(Whole);

} // namespace
} // namespace kib::test
