// Labels read back from the texts and leader lines that they were written as, for a grid of square stand
// groups, against GEOS finding the group of each text's centre with an STRtree and prepared polygons. The
// argument is the number of groups, forty to a compartment.

#include "app/geomtools/labels/annotation_creator.h"
#include "app/geomtools/labels/annotation_texts.h"
#include "app/geomtools/register.h"
#include "app/gis/register.h"
#include "platform/core/paths.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_forest.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

namespace kib {
namespace {

constexpr double kSide = 100;
constexpr int kColumns = 150;

// Fills rows of kColumns squares from the origin: index 151 is column 1 of row 1, so its corner is
// (100, 100).
TDoubleCoord CornerOf(int index)
{
    return {(index % kColumns) * kSide, (index / kColumns) * kSide};
}

/// The groups, their labels, and the labels written as free texts and lines, as an older plan brings them.
struct WrittenLabels : test::TestWorld {
    // The order matters: the labels are made from the groups first, and only then written out as
    // the texts and lines that go into the drawing.
    explicit WrittenLabels(int count)
    {
        RegisterGis();
        RegisterGeomTools();
        SetProgramFolder(test::ProgramPath());
        // Index 85 becomes group 6 of compartment 3: 85 / 40 + 1 and 85 % 40 + 1.
        for (int index = 0; index < count; ++index)
            test::AddStandGroup(*forest, *groups, index / 40 + 1, QString::number(index % 40 + 1), CornerOf(index),
                                kSide);
        const auto creator = New<TCreateTextAnnotation>();
        Setup(*creator);
        creator->SetOutput(labels);
        creator->DoIt();
        const auto writer = New<TCreateTextsAndLinesFromTextAnnotation>();
        writer->SetDevice(device);
        writer->SetInput(labels);
        writer->DoIt();
        drawing->AddAllFrom(writer->GetTexts());
        drawing->AddAllFrom(writer->GetLines());
        // Counted at the writer, because the drawing holds the leader lines as well.
        texts = int(writer->GetTexts()->Count());
    }
    // The program folder is set outside this object, so it is cleared here and does not outlast
    // the plan.
    ~WrittenLabels() { SetProgramFolder({}); }

    // Shared by the tool that makes the labels and the one that reads them back, so that both work
    // with the same groups, property and style.
    void Setup(TCreateTextAnnotation& tool) const
    {
        tool.SetDevice(device);
        tool.SetInput(groups);
        tool.FElementClassName = "Tgis_PorostniSkupina";
        tool.FPropertyName = "Skupina";
        tool.FStyle = 4;
    }

    // The pointers below are made through data and point to what it holds, so data must stay
    // declared before them.
    const Owned<test::TestDevice> device = New<test::TestDevice>();
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    Tgis_ForestModel* forest = data->Add<Tgis_ForestModel>();
    TAreaCollection* groups = data->Add<TAreaCollection>();
    TGeometryAnnotationCollection* labels = data->AddNamed<TGeometryAnnotationCollection>("TXT");
    TOwnerEntity* drawing = data->Add<TOwnerEntity>();
    int texts = 0;
};

void Report(benchmark::State& state, double found, double texts, double dataMB)
{
    state.counters["found"] = found;
    state.counters["texts"] = texts;
    state.counters["peakMB"] = test::PeakMemoryMegabytes();
    state.counters["dataMB"] = dataMB;
}

void LabelsFromTexts(benchmark::State& state)
{
    WrittenLabels plan(int(state.range()));
    test::ForgetPeakMemory();
    const double dataMB = test::ResidentMegabytes();
    // A collection of its own, so that the labels the plan was written from are not counted as
    // found.
    auto* back = plan.data->Add<TGeometryAnnotationCollection>();
    const auto reader = New<TCreateTextAnnotationFromTextsAndLines>();
    plan.Setup(*reader);
    reader->SetOutput(back);
    reader->FTexts = plan.drawing;
    for (auto _ : state)
        reader->DoIt();
    const double found = back->Count();
    Report(state, found, plan.texts, dataMB);
}
// Reader and output are made outside the loop, so a second iteration would start with an output
// already filled.
BENCHMARK(LabelsFromTexts)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The group of each text's centre, by GEOS.
void CentresWithGeos(benchmark::State& state)
{
    WrittenLabels plan(int(state.range()));
    GEOSContextHandle_t context = GEOS_init_r();
    std::vector<GEOSGeometry*> areas;
    // The squares are worked out again from CornerOf and kSide, not read from the groups, so both
    // must match what the groups were made with.
    for (int index = 0; index < plan.groups->Count(); ++index) {
        const TDoubleCoord corner = CornerOf(index);
        areas.push_back(GEOSGeom_createRectangle_r(context, corner.X, corner.Y, corner.X + kSide, corner.Y + kSide));
    }
    std::vector<TDoubleCoord> centres;
    for (TElement* text : plan.drawing->Elements()) {
        // Leader lines in the drawing fail this cast and are skipped.
        if (auto* written = As<TKavonTextElement>(text))
            centres.push_back(written->GetDoubleRect().Center());
    }
    test::ForgetPeakMemory();
    const double dataMB = test::ResidentMegabytes();
    double found = 0;
    for (auto _ : state) {
        GEOSSTRtree* tree = GEOSSTRtree_create_r(context, 10);
        std::vector<const GEOSPreparedGeometry*> prepared;
        for (GEOSGeometry* area : areas) {
            prepared.push_back(GEOSPrepare_r(context, area));
            // The tree files each square under its envelope but hands back the prepared polygon,
            // which Visit casts the item to.
            GEOSSTRtree_insert_r(context, tree, area, const_cast<GEOSPreparedGeometry*>(prepared.back()));
        }
        struct Query {
            GEOSContextHandle_t context;
            GEOSGeometry* point;
            int hits = 0;
            static void Visit(void* item, void* data)
            {
                auto* query = static_cast<Query*>(data);
                // The tree only compares envelopes, so each candidate is tested exactly. GEOS
                // returns 2 on an exception, hence the comparison with 1. A centre on the edge
                // shared by two squares, such as (100, 50), is contained in neither and adds no
                // hit.
                if (GEOSPreparedContains_r(query->context, static_cast<GEOSPreparedGeometry*>(item), query->point) == 1)
                    ++query->hits;
            }
        };
        int hits = 0;
        for (const TDoubleCoord centre : centres) {
            Query query{context, GEOSGeom_createPointFromXY_r(context, centre.X, centre.Y)};
            GEOSSTRtree_query_r(context, tree, query.point, &Query::Visit, &query);
            hits += query.hits;
            GEOSGeom_destroy_r(context, query.point);
        }
        found = hits;
        // Prepared polygons refer to the areas they were made from, so they go first; the areas
        // stay until after the loop, for the next iteration.
        for (const GEOSPreparedGeometry* shape : prepared)
            GEOSPreparedGeom_destroy_r(context, shape);
        GEOSSTRtree_destroy_r(context, tree);
    }
    Report(state, found, double(centres.size()), dataMB);
    for (GEOSGeometry* area : areas)
        GEOSGeom_destroy_r(context, area);
    // The context goes last, as every destroy call above needs it.
    GEOS_finish_r(context);
}
BENCHMARK(CentresWithGeos)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
