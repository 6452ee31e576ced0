// Area building and snapping on made-up plans. The argument is the number of compartments.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/search/snapping.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geos_oracle.h"
#include "platform/core/safe_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace kib {
namespace {

/// Every ring of every area, so each border is there twice.
std::vector<Path> ReadRings(int compartments)
{
    // The argument picks the file by name: 500 reads plan500.json. Qt turns a missing or mistyped
    // JSON member into an empty array, so a document without features gives no rings rather than
    // an error.
    const QJsonDocument plan =
        QJsonDocument::fromJson(ReadFile(QString(KIB_PLAN_DIR "/plan%1.json").arg(compartments)));
    std::vector<Path> rings;
    for (const QJsonValue feature : plan["features"].toArray()) {
        for (const QJsonValue part : feature["geometry"]["coordinates"].toArray()) {
            for (const QJsonValue ring : part.toArray()) {
                // The coordinates nest as parts, then rings, then points. The next emplace_back
                // may move the vector's storage and leave this reference dangling, so a ring takes
                // all its points before another is started.
                Path& points = rings.emplace_back();
                for (const QJsonValue point : ring.toArray())
                    points.push_back({point[0].toDouble(), point[1].toDouble()});
            }
        }
    }
    return rings;
}

Owned<TPolyLineCollection> ReadLayer(int compartments)
{
    Owned<TPolyLineCollection> layer = New<TPolyLineCollection>();
    for (const Path& ring : ReadRings(compartments))
        layer->Add<TGeometryElement>()->SetGeometry(NewPolyLine(ring).Get());
    return layer;
}

void BuildAreas(benchmark::State& state)
{
    // Reading and parsing stay ahead of the loop, which is the part that is timed.
    const Owned<TPolyLineCollection> layer = ReadLayer(int(state.range()));
    const Owned<TCreateAreasFromLinesTool> tool = New<TCreateAreasFromLinesTool>();
    tool->SetInput(layer);
    for (auto _ : state)
        tool->DoIt();
    state.counters["areas"] = OwnedAs<TEntity>(tool->TakeOutput())->Count();
}
// The lines are joined in place, so a second run would have less to do.
BENCHMARK(BuildAreas)->Arg(125)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

void BuildAreasWithGeos(benchmark::State& state)
{
    test::GeosFaces geos(ReadRings(int(state.range())));
    for (auto _ : state)
        geos.Build();
    state.counters["areas"] = double(geos.Faces().size());
}
BENCHMARK(BuildAreasWithGeos)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

void Snap(benchmark::State& state)
{
    const Owned<TPolyLineCollection> layer = ReadLayer(int(state.range()));
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->AddEntriesOf(*layer);
    const Owned<TPointLineSnapTool> tool = New<TPointLineSnapTool>();
    // tree is declared before tool, so at the end of the function tool is released first.
    tool->FFrameQT = tree.Get();
    tool->FSnapToLine = tool->FSnapToLinePoint = tool->FSnapToLineBody = true;
    tool->FSnapDistance = 2;

    int next = 0;
    for (auto _ : state) {
        // Jumps about the layer: with 10,000 elements the indices run 7919, 5838, 3757. As 7919 is
        // prime, every element is met before one repeats, unless the count is a multiple of 7919.
        // The layer must not be empty, or the remainder divides by zero.
        next = (next + 7919) % layer->Count();
        const TDoubleCoord onLine = GeometryOf(layer->Get(next))->GetRefPoint();
        // The point lies about 3.16 from the reference point (3 across, 1 up), farther than the 2
        // set as FSnapDistance.
        tool->FX = onLine.X + 3;
        tool->FY = onLine.Y + 1;
        tool->DoIt();
    }
}
BENCHMARK(Snap)->Arg(500)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kib
