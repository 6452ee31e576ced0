// Moving and copying lines between layers, and carrying their attributes across.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/lines/line_transfer.h"
#include "app/geomtools/register.h"
#include "geo/kavon/elements.h"
#include "kernel/values/list_elements.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

// The returned element is held by the layer, so callers may go on setting its fields. The default
// druh of 1 doubles as the mark of a line that no transfer has touched. The value is narrowed to
// quint16, so it must lie within 0 to 65535.
TKavonLineElement* AddKavonLine(TEntity& layer, const Path& points, int druh = 1)
{
    auto* line = layer.Add<TKavonLineElement>();
    const auto shape = NewPolyLine(points);
    line->SetGeometry(shape);
    line->FDruh = quint16(druh);
    return line;
}

struct SafeTransfer : testing::Test, ScriptFixture {
    SafeTransfer() { RegisterGeomTools(); }
};

// The borders of reference areas stay behind, and the project is marked changed only by a move of a line: a run of
// which every line stays, run again over the ring alone, marks nothing, so that closing the project asks for no
// save.
TEST_F(SafeTransfer, BordersOfReferenceAreasStayBehind)
{
    const Owned<TPolyLineCollection> source = New<TPolyLineCollection>();
    const Owned<TPolyLineCollection> target = New<TPolyLineCollection>();
    TKavonLineElement* ring = AddKavonLine(*source, Square(0, 0, 10));
    TKavonLineElement* loose = AddKavonLine(*source, {{20, 0}, {30, 0}});
    // The closed ring gives the one reference area; the loose line encloses nothing and so borders
    // none.
    const Owned<TEntity> built = BuildAreasOfLines(*source);
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
    for (TAreaElement* area : built->ElementsOf<TAreaElement>())
        AddShape(*areas, *area);
    ASSERT_EQ(areas->Count(), 1);
    // The selection holds the very elements of the source layer, which lets the checks below
    // compare by identity.
    const Owned<TOwnerEntity> selected = New<TOwnerEntity>();
    selected->AddElement(ring);
    selected->AddElement(loose);

    const Owned<TSafeTransferLinesFromTo> tool = New<TSafeTransferLinesFromTo>();
    // Run before the input is set: it moves nothing and leaves the first of the two messages
    // expected below.
    tool->DoIt();
    tool->SetInput(selected);
    tool->FSourceLayer = source.Get();
    tool->FDestinationLayer = target.Get();
    tool->FRefAreasLayer = areas.Get();
    tool->SetRefAreaClassName("TPropertyGeometryElement");
    tool->DoIt();
    EXPECT_EQ(target->Elements(), TSuperList{loose});
    EXPECT_EQ(source->Elements(), TSuperList{ring});
    EXPECT_EQ(selected->Elements(), TSuperList{ring}) << "what was not moved stays selected";
    EXPECT_EQ(tool->FErrorCount, 1);
    EXPECT_EQ(prompt.Texts(), (QStringList{"Bohužel, Chybí vstupní entita linií",
                                           "Nebylo přeneseno 1 linií jsou patrně součástí ploch."}));
    // Counted over both runs so far, so the one without input sent no such message and the move of
    // the loose line sent one.
    EXPECT_EQ(std::ranges::count(Codes(), int(tm_ModelChanged)), 1);
    // Forgets the messages of the earlier runs, so that the count below is that of the rerun. The
    // selection now holds the ring alone, because the moved line has left it.
    received.clear();
    tool->DoIt();
    EXPECT_EQ(source->Elements(), TSuperList{ring});
    // Still 1 and not 2: the count starts anew with each run.
    EXPECT_EQ(tool->FErrorCount, 1);
    EXPECT_EQ(std::ranges::count(Codes(), int(tm_ModelChanged)), 0);
}

TEST(CopyLines, SharedCopiesAreMadeOnceAndHardCopiesEveryTime)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> source = New<TPolyLineCollection>();
    AddKavonLine(*source, {{0, 0}, {1, 0}}, 7);
    AddKavonLine(*source, {{0, 1}, {1, 1}}, 8);
    const Owned<TPolyLineCollection> shared = New<TPolyLineCollection>();
    const Owned<TCopyLinesFromTo> copier = New<TCopyLinesFromTo>();
    copier->SetInput(source);
    copier->SetOutput(shared);
    copier->DoIt();
    // The second run finds both lines in the target already, by their shared geometry, and adds
    // nothing.
    copier->DoIt();
    ASSERT_EQ(shared->Count(), 2);
    EXPECT_EQ(As<TGeometryElement>(shared->Get(0))->GetGeometry(),
              As<TGeometryElement>(source->Get(0))->GetGeometry());
    EXPECT_EQ(As<TKavonLineElement>(shared->Get(1))->FDruh, 8);
    EXPECT_EQ(copier->FNewLines->Count(), 0) << "the second run made none";

    const Owned<TPolyLineCollection> hard = New<TPolyLineCollection>();
    const Owned<THardCopyLinesFromTo> hardCopier = New<THardCopyLinesFromTo>();
    hardCopier->SetInput(source);
    hardCopier->SetOutput(hard);
    hardCopier->DoIt();
    // Hard copies share no geometry with the source, so nothing is recognised as copied before:
    // two runs over two lines give four elements.
    hardCopier->DoIt();
    ASSERT_EQ(hard->Count(), 4);
    auto* copy = GeometryOf<TPolyLineElement>(hard->Get(0));
    EXPECT_NE(copy, LineAt(*source, 0));
    EXPECT_EQ(copy->Coords(), LineAt(*source, 0)->Coords());
    // Moving a vertex of the copy shows that the coordinates are separate too, and not just the
    // line object.
    copy->SetX(0, 5);
    EXPECT_EQ(LineAt(*source, 0)->GetX(0), 0) << "the source keeps its own line";

    const ScriptedPrompt prompt;
    hardCopier->FComment = "Kopie";
    // Without a target the run ends in a message, with the comment before it and a space between,
    // here without a colon.
    hardCopier->SetOutput(nullptr);
    hardCopier->DoIt();
    EXPECT_EQ(prompt.Texts(), QStringList{"Kopie Chybí cílová vrstva!"});
}

TEST(TransferLineAttributes, TheLineFoundAtTheReferencePointGivesItsValues)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> source = New<TPolyLineCollection>();
    AddKavonLine(*source, {{0, 0}, {10, 0}}, 12000)->FBarva = 5;
    AddKavonLine(*source, {{0, 50}, {10, 50}}, 13000);
    const Owned<TPolyLineCollection> target = New<TPolyLineCollection>();
    // This line is 0.05 from the source line at y = 0, within the tolerance of 0.1. The other one,
    // at y = 20, is 20 from one source line and 30 from the other.
    TKavonLineElement* near = AddKavonLine(*target, {{0, 0.05}, {10, 0.05}});
    TKavonLineElement* far = AddKavonLine(*target, {{0, 20}, {10, 20}});

    const ScriptedPrompt prompt;
    const Owned<TTransferLineAttributes> tool = New<TTransferLineAttributes>();
    tool->FSourceLevel = source.Get();
    tool->FTargetLevel = target.Get();
    tool->FTolerance = 0.1;
    // With no attribute pairs listed the run stops with an error, even though a source line is in
    // reach.
    tool->DoIt();
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(prompt.Texts(), QStringList{"Nejsou definovány atributy pro přenos - The end"});

    tool->GetTransferModel()->AddStringList({"Druh=Druh", "Barva=Barva"});
    tool->FSilentMode = true;
    tool->DoIt();
    // The error of the run before does not stick: a good run sets it back to 0.
    EXPECT_EQ(tool->FError, 0);
    // Counts the target lines that were given values, here `near` alone.
    EXPECT_EQ(tool->FLCount, 1);
    EXPECT_EQ(near->FDruh, 12000);
    EXPECT_EQ(near->FBarva, 5);
    EXPECT_EQ(far->FDruh, 1) << "nothing within the tolerance";
}

} // namespace
} // namespace kib::test
