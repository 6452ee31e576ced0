/*
 * Checks how selection is made in the map editor, from mouse input down to the geometry tests. The
 * window fixture adds lines, picks a task and a selector, sends clicks and drags, and then
 * compares both the contents of the selection entity and the rendered picture. A derived fixture
 * adds scripted selectors that search layers through a frame selector. The remaining tests call
 * the spatial relation tool, the layer filters and one editor directly, without mouse input on a
 * selector.
 */
#include "app/editors/base/graphic_editor.h"
#include "app/editors/register.h"
#include "app/geomtools/search/spatial_relations.h"
#include "app/shell/interaction/frame_tool.h"
#include "editing_window.h"
#include "kernel/class_registry.h"
#include "tests/support/break_by_click.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct Selectors : testing::Test, EditingWindow {
    Selectors() { Open(); }
    // Runs after each test of this fixture and of those derived from it, so a name left unresolved
    // fails a test whose own checks passed.
    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    // Reads the selection entity afresh on each call. Returning a set makes comparisons ignore the
    // order of picking; elements are matched by address, not by equal coordinates.
    QSet<TElement*> Selected() const
    {
        const TSuperList list = As<TEntity>(FindZarnoEntity(world, "World.WorkPlace.Selection"))->Elements();
        return {list.begin(), list.end()};
    }
};

TEST_F(Selectors, ClicksAndFramesChangeTheSelection)
{
    TElement* low = &AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    TElement* high = &AddLine("LIN_DET", {At(-100, 40), At(100, 40)});
    // Its rectangle meets the frame, but the line does not.
    AddLine("LIN_DET", {At(-100, 80), At(120, 80), At(120, -60)});
    Work("SELECTION", "SELECTBORDERS");
    // Taken once the lines exist and the selector is active, so a later difference comes from the
    // selection marks.
    const QImage untouched = Picture();

    Click(At(0, 2));
    EXPECT_EQ(Selected(), QSet{low});
    EXPECT_NE(Picture(), untouched);
    EXPECT_TRUE(IsFreeOfLitter());
    // Shift toggles. The frame spans y from -20 to 60 and meets both lines: low was selected and
    // drops out, high was not and comes in. Crossing the frame is enough, as both lines run far
    // past its sides.
    Drag(At(20, -20), At(-20, 60), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QSet{high});
    // Without a modifier the frame's finds replace the selection, so low returns and high stays
    // instead of being toggled off.
    Drag(At(-20, 60), At(20, -20));
    EXPECT_EQ(Selected(), (QSet{low, high}));
    // Control removes. This frame covers y from 20 to 60 and so meets high alone.
    Drag(At(-20, 60), At(20, 20), Qt::ControlModifier);
    EXPECT_EQ(Selected(), QSet{low});
    Click(At(0, 20));
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_EQ(Picture(), untouched);
}

/// Saving the project first asks the editor whether it may be left, which deactivates the chosen selector;
/// the selector stays chosen, and its clicks must still pick.
TEST_F(Selectors, PickAfterTheEditorIsAskedWhetherItMayBeLeft)
{
    TElement* line = &AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    Work("SELECTION", "SELECTBORDERS");
    ASSERT_TRUE(tool->GetEditor()->IsPossibleToQuit());
    Click(At(0, 2));
    EXPECT_EQ(Selected(), QSet{line});
    // Empties the selection so that the drag below cannot pass on what the first click left
    // behind.
    Click(At(0, 20));
    ASSERT_TRUE(Selected().isEmpty());
    ASSERT_TRUE(tool->GetEditor()->IsPossibleToQuit());
    Drag(At(-20, -20), At(20, 20));
    EXPECT_EQ(Selected(), QSet{line});
}

// Expects the minimum corner first. The ring lists four corners without repeating the first one.
Owned<TAreaElement> Box(double minX, double minY, double maxX, double maxY)
{
    auto area = New<TAreaElement>();
    area->SetCoords(Path{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}});
    area->CalculateLabelProps();
    return area;
}

/// The selectors that search a frame: here the frame is the project's layers, and each looks in one of them.
struct FrameSelectors : Selectors {
    FrameSelectors()
    {
        // The base constructor has already opened the window once, without this script. The script
        // has to be in the folder before the second opening below, which brings in the PICK task
        // and its buttons.
        folder.WriteScript("kib/Editor/99_Test.ryn", R"(INCLUDE("KIB\Etc\Editor\Build.ryn")
FUNCTION AddPicker(aTool:String, aClass:String, aLevel:String)
  picker:TElement = AddButton(aTool, aClass, aTool, aTool, "select")
  picker.Properties.LocalLevelName = aLevel
  picker.Properties.SelectLevelName = "World.WorkPlace.Selection"
  picker.Properties.PixelTolerance = "5"
  picker.Properties.MultiSelect = "True"
  picker.Properties.Interpret.LinkOnly = "True"
  marks:TElement = picker.AddModel("MARKS", "TSelectedGeometryInterpret")
  marks.NewDestinationLink = picker.Properties.Interpret
  picker
END
task:TElement = AddTask("PICK", "P", "P", "map")
task.AddPicker("LINEPICK", "TPolyLineSelector", "LIN_DET")
task.AddPicker("AREAPICK", "TAreaSelector", "ARE_SRF")
task.AddPicker("POINTPICK", "TPointSelector", "PNT_SLU"))");
        Open();
        // Looks the layers up only after the reopening, in the world that the tests will use.
        frames->SetOutput(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"));
    }

    // Each selector has its own frame tool, so the frame selector must be attached again after
    // every switch.
    void Use(const QString& selector)
    {
        Choose(selector);
        Tool<TFrameTool>(selector).FFrameSelector = frames.Get();
    }

    const Owned<TFrameSelector> frames = New<TFrameSelector>();
};

TEST_F(FrameSelectors, EachPicksTheGeometryOfItsLayerInTheFrame)
{
    // These selectors put the geometry itself into the selection, not the layer element that holds
    // it, hence GetGeometry() in the expected values.
    TElement* low = AddLine("LIN_DET", {At(-100, 0), At(100, 0)}).GetGeometry();
    TElement* high = AddLine("LIN_DET", {At(-100, 40), At(100, 40)}).GetGeometry();
    auto* area = Layer("ARE_SRF").Add<TGeometryElement>();
    area->SetGeometry(Box(At(-60, -80).X, At(-60, -80).Y, At(60, -20).X, At(60, -20).Y).Get());
    Layer("ARE_SRF").Update();
    auto* point = Layer("PNT_SLU").Add<TGeometryElement>();
    const auto place = New<TPointElement>();
    place->SetXY(At(50, 70).X, At(50, 70).Y);
    point->SetGeometry(place);
    Layer("PNT_SLU").Update();
    Work("PICK", "LINEPICK");
    Use("LINEPICK");
    const QImage untouched = Picture();

    Click(At(0, 2));
    EXPECT_EQ(Selected(), QSet{low});
    Click(At(0, 38), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QSet{low, high}));
    EXPECT_NE(Picture(), untouched);
    EXPECT_TRUE(IsFreeOfLitter());

    Use("AREAPICK");
    Click(At(0, -50));
    EXPECT_EQ(Selected(), QSet<TElement*>{area->GetGeometry()});
    // Shift on an area that is already selected takes it out again, leaving the selection empty
    // for the point selector.
    Click(At(0, -50), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(Selected().isEmpty());
    Use("POINTPICK");
    Click(At(52, 68), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QSet<TElement*>{point->GetGeometry()});
    // A click on nothing empties the selection.
    Click(At(-50, 70));
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_EQ(Picture(), untouched);
}

TEST(SpatialRelations, AreasMustOverlapButLinesMayTouch)
{
    const auto tool = New<TSpatialAnalysisTool>();
    const auto square = Box(0, 0, 10, 10);
    EXPECT_TRUE(tool->Relate(square, Box(4, 4, 6, 6).Get()));
    // The strip crosses the square from below to above, so neither shape has a corner inside the
    // other; a test of corners alone would miss it.
    EXPECT_TRUE(tool->Relate(square, Box(1, -50, 2, 20).Get()));
    // The two squares share only the edge x = 10, which is contact without common area.
    EXPECT_FALSE(tool->Relate(square, Box(10, 0, 20, 10).Get()));

    const auto along = NewPolyLine(Path{{2, 0}, {8, 0}});
    // FInside describes the latest Relate call, so it is read after it. A line lying on the
    // square's edge counts as inside.
    EXPECT_TRUE(tool->Relate(square, along) && tool->FInside);
    EXPECT_TRUE(tool->Relate(NewPolyLine(Path{{-50, 5}, {20, 5}}).Get(), square) && !tool->FInside);

    const auto near = NewPolyLine(Path{{5, 1}, {5, 9}});
    EXPECT_FALSE(tool->Relate(along, near));
    // The lines are exactly 1 apart, from y = 0 to y = 1, so the tolerance includes its own limit.
    tool->FTolerance = 1;
    EXPECT_TRUE(tool->Relate(along, near));
}

TEST_F(Selectors, FiltersKeepWhatMeetsAnAreaOrARectangle)
{
    TElement* crossing = &AddLine("LIN_DET", {{-50, 5}, {20, 5}});
    TElement* inside = &AddLine("LIN_DET", {{2, 2}, {4, 2}});
    AddLine("LIN_DET", {{30, 30}, {40, 40}});
    Layer("ARE_PAR").Add<TGeometryElement>()->SetGeometry(Box(0, 0, 10, 10).Get());
    // Returns the list by value, so it stays usable after the output taken from the filter is
    // released.
    const auto resultOf = [this](TSpatialFilter& filter) {
        filter.SetInput(&Layer("LIN_DET"));
        filter.DoIt();
        return As<TEntity>(filter.TakeOutput().Get())->Elements();
    };

    const auto byAreas = New<TSelectGeometryElementsByAreas>();
    byAreas->FAreas = &Layer("ARE_PAR");
    EXPECT_EQ(resultOf(*byAreas), (TSuperList{crossing, inside}));
    // The first line runs from x = -50 to 20 and leaves the square on both sides, so only the one
    // from x = 2 to 4 remains.
    byAreas->FStrictlyInside = true;
    EXPECT_EQ(resultOf(*byAreas), TSuperList{inside});

    const auto byRect = New<TSelectGeometryElementsByRect>();
    byRect->FRectElement = Layer("ARE_PAR").Get(0);
    EXPECT_EQ(resultOf(*byRect), (TSuperList{crossing, inside}));

    // A run over the layer that the user breaks off adds nothing to the output that the last run left.
    byAreas->FStrictlyInside = false;
    byAreas->SetInput(&Layer("LIN_DET"));
    byAreas->DoIt();
    // A copy, since the interrupted run works on the same filter. The output is read in place here
    // rather than taken, so that it is still there to compare.
    const TSuperList before = byAreas->GetResultElements()->Elements();
    // Without this the interrupted run would prove nothing.
    ASSERT_TRUE(byAreas->HeedsBreak());
    {
        // Lives only for the inner block, so the break applies to this single run.
        const BreakByClick click(*byAreas);
        byAreas->DoIt();
    }
    EXPECT_EQ(byAreas->FError, 1);
    EXPECT_EQ(byAreas->GetResultElements()->Elements(), before);
    const auto left = byAreas->TakeOutput();
}

} // namespace
} // namespace kib::test

namespace kib::test {
namespace {

TEST(SelectElementKiller, CanBeLeftWhileItPrepares)
{
    // Must come first, because the editor below is created by its class name.
    RegisterEditors();
    const Owned<TElement> editor = CreateElementByName("TSelectElementKiller");
    auto* killer = As<TGraphicEditor>(editor.Get());
    ASSERT_NE(killer, nullptr);
    EXPECT_EQ(killer->FEditorStatus, gesPrepare);
    EXPECT_TRUE(killer->IsPossibleToDeactivate());
}

} // namespace
} // namespace kib::test
