// The layer checks on made-up plans after their borders are joined, against the same questions put to GEOS
// with an STRtree. The argument is the number of compartments.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/checks/approach_checks.h"
#include "app/geomtools/checks/overlay_checks.h"
#include "tests/support/peak_memory.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "platform/core/safe_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <malloc.h>

namespace kib {
namespace {

/// The borders of a plan, joined into one network, and the stand groups that they enclose.
struct JoinedPlan {
    explicit JoinedPlan(int compartments)
    {
        ReadLines(compartments);
        // The file's tree is gone before the borders are joined, as a project holds no copy of the file it
        // was read from: what the joining frees then lands in the tree's place and not above it.
        malloc_trim(0);
        {
            const Owned<TCreateAreasFromLinesTool> builder = New<TCreateAreasFromLinesTool>();
            builder->SetInput(lines);
            builder->DoIt();
            built = OwnedAs<TEntity>(builder->TakeOutput());
        }
        for (TAreaElement* area : built->ElementsOf<TAreaElement>()) {
            if (!area->FIsHole)
                areas->Add<TGeometryElement>()->SetGeometry(area);
        }
        // Each border came twice, once in each ring; what the joining freed, the builder's own work with it,
        // is given back, so that the memory is that of a plan as a project holds it, and the allocator has
        // sorted it, as a program's requests between a join and a check would: otherwise the check's first
        // requests pay for it, 15 to 25 ms in the whole plan.
        malloc_trim(0);
        test::SettleAllocator();
    }

    /// Every ring of every area as a line, so each border is there twice.
    void ReadLines(int compartments)
    {
        const QJsonDocument plan =
            QJsonDocument::fromJson(ReadFile(QString(KIB_PLAN_DIR "/plan%1.json").arg(compartments)));
        for (const QJsonValue feature : plan["features"].toArray()) {
            for (const QJsonValue part : feature["geometry"]["coordinates"].toArray()) {
                for (const QJsonValue ring : part.toArray()) {
                    Path points;
                    for (const QJsonValue point : ring.toArray())
                        points.push_back({point[0].toDouble(), point[1].toDouble()});
                    lines->Add<TGeometryElement>()->SetGeometry(NewPolyLine(points).Get());
                }
            }
        }
    }

    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<TEntity> built;
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
};

/// Every error that the check recorded, in order: its code, its text, where it lies and the vertices of the
/// shape that it marks, to 17 digits.
QByteArray ErrorsOf(TCheckTool& check)
{
    QByteArray text;
    if (!check.GetHasErrors())
        return text;
    const auto number = [](double value) { return QByteArray::number(value, 'g', 17); };
    for (TElement* element : check.GetErrors()->ElementsView()) {
        const auto* error = As<TErrorGeometryElement>(element);
        text += QByteArray::number(error->FErrorCode) + ' ' + error->GetName().toUtf8() + " @ " +
                number(error->FErrX) + ',' + number(error->FErrY) + " |";
        if (auto* shape = As<TPolyElement>(error->GetGeometry())) {
            for (const TDoubleCoord& point : shape->Coords())
                text += ' ' + number(point.X) + ',' + number(point.Y);
        }
        text += '\n';
    }
    return text;
}

/// With KIB_CHECK_ERRORS set to a file, the errors of the timed run and of a second run that finds many are
/// written there, so that the output of two builds can be compared.
void WriteErrors(TCheckTool& timed, const std::function<QByteArray()>& finding)
{
    if (const QString path = qEnvironmentVariable("KIB_CHECK_ERRORS"); !path.isEmpty())
        WriteFileSafely(path, ErrorsOf(timed) + "--\n" + finding());
}

/// With the memory that the plan itself took before the work began.
void Report(benchmark::State& state, double found, double dataMB)
{
    state.counters["found"] = found;
    state.counters["peakMB"] = test::PeakMemoryMegabytes();
    state.counters["dataMB"] = dataMB;
}

void ApproachCheck(benchmark::State& state)
{
    const JoinedPlan plan(int(state.range()));
    test::ForgetPeakMemory();
    const double dataMB = test::ResidentMegabytes();
    double found = 0;
    Owned<TCheck_LIN_Approaching> check;
    for (auto _ : state) {
        check = New<TCheck_LIN_Approaching>();
        check->FLines = plan.lines.Get();
        check->FTolerance = 0.5;
        check->FCreateErrorElements = true;
        check->DoIt();
        found = check->GetHasErrors() ? check->GetErrors()->Count() : 0;
    }
    Report(state, found, dataMB);
    // Each node, every vertex near another line and every pair of borders that doubles a border.
    WriteErrors(*check, [&] {
        const Owned<TCheck_LIN_Approaching> strict = New<TCheck_LIN_Approaching>();
        strict->FLines = plan.lines.Get();
        strict->FTolerance = 2;
        strict->FEnds = strict->FENdsNeighborhood = strict->FFullCheck = true;
        strict->FCreateErrorElements = true;
        strict->DoIt();
        return ErrorsOf(*strict);
    });
    state.counters["lines"] = plan.lines->Count();
}
BENCHMARK(ApproachCheck)->Arg(125)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

void OverlayCheck(benchmark::State& state)
{
    const JoinedPlan plan(int(state.range()));
    test::ForgetPeakMemory();
    const double dataMB = test::ResidentMegabytes();
    double found = 0;
    Owned<TCheck_ARE_Overlay> check;
    for (auto _ : state) {
        check = New<TCheck_ARE_Overlay>();
        check->FAreas = plan.areas.Get();
        check->FCreateErrorElements = true;
        check->DoIt();
        found = check->GetHasErrors() ? check->GetErrors()->Count() : 0;
    }
    Report(state, found, dataMB);
    // Every area twice, the copies named and walked from the last, with the holes that the areas were built
    // with: each area reports its copy.
    WriteErrors(*check, [&] {
        const Owned<TAreaCollection> twice = New<TAreaCollection>();
        for (TElement* element : plan.areas->Elements())
            twice->Add<TGeometryElement>()->SetGeometry(GeometryOf<TAreaElement>(element));
        int copy = 0;
        for (TAreaElement* area : plan.built->ElementsOf<TAreaElement>()) {
            auto* element = twice->Add<TGeometryElement>();
            element->SetGeometry(area);
            element->SetName(QString::number(copy++));
        }
        const Owned<TCheck_ARE_Overlay> doubled = New<TCheck_ARE_Overlay>();
        doubled->FAreas = twice.Get();
        doubled->FDown = true;
        doubled->FCreateErrorElements = true;
        doubled->DoIt();
        return ErrorsOf(*doubled);
    });
    state.counters["areas"] = plan.areas->Count();
}
BENCHMARK(OverlayCheck)->Arg(125)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The same shapes in GEOS, in an STRtree.
class GeosShapes {
public:
    ~GeosShapes()
    {
        if (tree_)
            GEOSSTRtree_destroy_r(context_, tree_);
        for (GEOSGeometry* shape : shapes_)
            GEOSGeom_destroy_r(context_, shape);
        GEOS_finish_r(context_);
    }

    void AddLine(const Path& points) { shapes_.push_back(GEOSGeom_createLineString_r(context_, Sequence(points))); }
    void AddArea(const std::vector<Path>& rings)
    {
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(context_, Sequence(rings.front()));
        std::vector<GEOSGeometry*> holes;
        for (size_t i = 1; i < rings.size(); ++i)
            holes.push_back(GEOSGeom_createLinearRing_r(context_, Sequence(rings[i])));
        shapes_.push_back(GEOSGeom_createPolygon_r(context_, shell, holes.data(), unsigned(holes.size())));
    }

    void BuildTree()
    {
        tree_ = GEOSSTRtree_create_r(context_, 10);
        for (GEOSGeometry* shape : shapes_)
            GEOSSTRtree_insert_r(context_, tree_, shape, shape);
    }

    /// Pairs of lines closer than the tolerance.
    int Approaches(double tolerance)
    {
        int found = 0;
        for (GEOSGeometry* line : shapes_) {
            GEOSGeometry* window = Envelope(line, tolerance);
            Query query{this, line, [&](GEOSGeometry* other) {
                            double distance = 0;
                            if (GEOSDistance_r(context_, line, other, &distance) && distance < tolerance)
                                ++found;
                        }};
            GEOSSTRtree_query_r(context_, tree_, window, &Query::Visit, &query);
            GEOSGeom_destroy_r(context_, window);
        }
        return found;
    }

    /// Pairs of areas that meet, by prepared geometries.
    int Overlays()
    {
        int found = 0;
        for (GEOSGeometry* area : shapes_) {
            const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context_, area);
            Query query{this, area, [&](GEOSGeometry* other) {
                            if (GEOSPreparedIntersects_r(context_, prepared, other) == 1)
                                ++found;
                        }};
            GEOSSTRtree_query_r(context_, tree_, area, &Query::Visit, &query);
            GEOSPreparedGeom_destroy_r(context_, prepared);
        }
        return found;
    }

private:
    struct Query {
        GeosShapes* shapes;
        GEOSGeometry* self;
        std::function<void(GEOSGeometry*)> visit;
        static void Visit(void* item, void* data)
        {
            auto* query = static_cast<Query*>(data);
            if (item != query->self)
                query->visit(static_cast<GEOSGeometry*>(item));
        }
    };

    GEOSCoordSequence* Sequence(const Path& points)
    {
        return GEOSCoordSeq_copyFromBuffer_r(context_, &points.front().X, unsigned(points.size()), 0, 0);
    }
    GEOSGeometry* Envelope(GEOSGeometry* shape, double margin)
    {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        GEOSGeom_getXMin_r(context_, shape, &minX);
        GEOSGeom_getYMin_r(context_, shape, &minY);
        GEOSGeom_getXMax_r(context_, shape, &maxX);
        GEOSGeom_getYMax_r(context_, shape, &maxY);
        return GEOSGeom_createRectangle_r(context_, minX - margin, minY - margin, maxX + margin, maxY + margin);
    }

    GEOSContextHandle_t context_ = GEOS_init_r();
    std::vector<GEOSGeometry*> shapes_;
    GEOSSTRtree* tree_ = nullptr;
};

void ApproachWithGeos(benchmark::State& state)
{
    const JoinedPlan plan(int(state.range()));
    GeosShapes geos;
    for (TElement* element : plan.lines->Elements()) {
        if (auto* line = GeometryOf<TPolyLineElement>(element))
            geos.AddLine(line->Coords());
    }
    test::ForgetPeakMemory();
    const double dataMB = test::ResidentMegabytes();
    double found = 0;
    for (auto _ : state) {
        geos.BuildTree();
        found = geos.Approaches(0.5);
    }
    Report(state, found, dataMB);
}
BENCHMARK(ApproachWithGeos)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

void OverlayWithGeos(benchmark::State& state)
{
    const JoinedPlan plan(int(state.range()));
    GeosShapes geos;
    for (TElement* element : plan.areas->Elements()) {
        if (auto* area = GeometryOf<TAreaElement>(element))
            geos.AddArea(area->Rings());
    }
    test::ForgetPeakMemory();
    const double dataMB = test::ResidentMegabytes();
    double found = 0;
    for (auto _ : state) {
        geos.BuildTree();
        found = geos.Overlays();
    }
    Report(state, found, dataMB);
}
BENCHMARK(OverlayWithGeos)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
