// Sheets by point. The SMO root holds all detail of the shipped sheet list, some 32,000 SMO 5 sheets; GEOS
// finds the same rectangles in an STRtree for the same points. The ZM names at 1:10 000 are looked up for as
// many points again. The argument is the number of points.

#include "app/mapview/register_content.h"
#include "app/mapview/sheets/map_space.h"
#include "app/mapview/sheets/zm_sheets.h"
#include "platform/core/paths.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <geos_c.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

namespace kib {
namespace {

/// The peak of the resident memory in megabytes.
double PeakResidentMegabytes()
{
    // The kernel gives the peak in kB after the label; stod skips the blanks and stops at the
    // unit, so 204800 kB returns 200. Without such a line the result is 0. The peak covers the
    // whole life of the process, not one benchmark.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

struct Grid : test::TestWorld {
    Grid()
    {
        RegisterMapContent();
        SetProgramFolder(test::ProgramPath());
        root->SetAutoCreate50(true);
        // Detail is made from the top down, as each level is reached through the one above it.
        // Only then does the second pass collect the SMO 5 sheets as plain pointers into the tree
        // under root.
        for (TSMO_50* sheet : root->Sheets50()) {
            sheet->Make10Detail();
            sheet->ForEachSpace([](TSpaceTree& sheet10) { static_cast<TSMO_10&>(sheet10).MakeDetail(); });
        }
        root->ForEachSpace([this](TSpaceTree& sheet50) {
            sheet50.ForEachSpace([this](TSpaceTree& sheet10) {
                sheet10.ForEachSpace(
                    [this](TSpaceTree& sheet5) { sheets.push_back(static_cast<TSMO_5*>(&sheet5)); });
            });
        });
    }

    /// Points over the whole grid, the same in every run.
    static std::vector<TDoubleCoord> Points(int count, const TDoubleRect& area)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> x(area.MinX, area.MaxX), y(area.MinY, area.MaxY);
        std::vector<TDoubleCoord> points(count);
        // Braces evaluate x before y, which fixes the order of the draws. The same count and area
        // therefore give both SMO 5 benchmarks the same points.
        for (TDoubleCoord& point : points)
            point = {x(random), y(random)};
        return points;
    }

    const Owned<TSMO> root = New<TSMO>();
    std::vector<TSMO_5*> sheets;
};

Grid& TheGrid()
{
    // Built at the first call and shared by later ones, before their timed loops. It is never
    // deleted, so no destructor runs for it at exit.
    static Grid* grid = new Grid;
    return *grid;
}

void SMO5ByPoint(benchmark::State& state)
{
    Grid& grid = TheGrid();
    const std::vector<TDoubleCoord> points = Grid::Points(int(state.range(0)), grid.root->GetDoubleRect());
    int found = 0;
    for (auto _ : state) {
        for (TDoubleCoord point : points)
            found += grid.root->GetSMO_5(point.X, point.Y) != nullptr;
    }
    benchmark::DoNotOptimize(found);
    state.counters["sheets"] = double(grid.sheets.size());
    state.counters["found"] = found;
    state.counters["peakMB"] = PeakResidentMegabytes();
}

void SMO5ByPointWithGeos(benchmark::State& state)
{
    Grid& grid = TheGrid();
    const std::vector<TDoubleCoord> points = Grid::Points(int(state.range(0)), grid.root->GetDoubleRect());
    GEOSContextHandle_t context = GEOS_init_r();
    GEOSSTRtree* tree = GEOSSTRtree_create_r(context, 10);
    std::vector<GEOSGeometry*> boxes;
    for (TSMO_5* sheet : grid.sheets) {
        // The tree does not own the rectangles; boxes keeps them until the tree is destroyed.
        boxes.push_back(GEOSGeom_createRectangle_r(context, sheet->GetMinX(), sheet->GetMinY(),
                                                   sheet->GetMaxX(), sheet->GetMaxY()));
        GEOSSTRtree_insert_r(context, tree, boxes.back(), sheet);
    }
    GEOSGeometry* probe = GEOSGeom_createPointFromXY_r(context, 0, 0);
    // An STRtree is built at its first query, so without this probe the first timed point would
    // pay for the building. Nothing may be inserted afterwards.
    GEOSSTRtree_query_r(
        context, tree, probe, [](void*, void*) {}, nullptr); // builds the tree
    GEOSGeom_destroy_r(context, probe);
    int found = 0;
    for (auto _ : state) {
        for (TDoubleCoord point : points) {
            GEOSGeometry* geometry = GEOSGeom_createPointFromXY_r(context, point.X, point.Y);
            // The query reports each rectangle that the point touches, borders included. A point
            // on a shared border can add 2 here, while SMO5ByPoint adds at most 1 per point, so
            // the two found counters may differ slightly.
            GEOSSTRtree_query_r(
                context, tree, geometry,
                [](void* item, void* data) { *static_cast<int*>(data) += item != nullptr; }, &found);
            GEOSGeom_destroy_r(context, geometry);
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["found"] = found;
    GEOSSTRtree_destroy_r(context, tree);
    for (GEOSGeometry* box : boxes)
        GEOSGeom_destroy_r(context, box);
    GEOS_finish_r(context);
}

void ZMNamesByPoint(benchmark::State& state)
{
    test::TestWorld world;
    // Registered here as well, because this benchmark does not use TheGrid and may be run alone.
    RegisterMapContent();
    const auto zm = New<TMapsZM>();
    zm->SetScale(10000);
    const std::vector<TDoubleCoord> points = Grid::Points(int(state.range(0)), zm->GetDoubleRect());
    int named = 0;
    for (auto _ : state) {
        for (TDoubleCoord point : points)
            named += !zm->GetNameByCoords(point.X, point.Y).isEmpty();
    }
    state.counters["named"] = named;
}

// The larger argument is four times the smaller, so a constant cost per point shows as about four
// times the time.
BENCHMARK(SMO5ByPoint)->Arg(250000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SMO5ByPointWithGeos)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZMNamesByPoint)->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
