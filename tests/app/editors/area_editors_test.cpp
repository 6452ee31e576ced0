/*
 * Drives area editors by clicks on a map, with a dialog that answers at once in place of a form,
 * and checks what the layers hold afterwards. The fixture writes a task script with three tools,
 * opens the window and draws the lines of two adjoining squares. A test then picks a tool through
 * the fixture's helpers, which hand it a fresh dialog, sets the answer in that dialog and clicks.
 * The answer has to be set after the tool is picked, because picking replaces the dialog. The last
 * test does the same with two editors of the task PARCELS.
 */
#include "app/editors/areas/construction_editor.h"
#include "app/editors/areas/line_area_editors.h"
#include "app/geomtools/parcels/model_walk.h"
#include "editing_window.h"
#include "kernel/reflection/publisher.h"
#include "tests/support/test_shapes.h"

#include <gtest/gtest.h>

namespace kib::test {

/// Answers at once, and wraps a new area in an element.
class TAnsweringDialog : public TZarnoDialog {
    KIB_CLASS(TAnsweringDialog, TZarnoDialog)
public:
    void DoIt() override
    {
        // The result is set on every path, so that a cancel or a delete reaches the editor even
        // though no output is made for it.
        FResult = answer;
        // An output that is already there stands for a stored area, which must not be wrapped a
        // second time.
        if (answer != mrOk || GetOutput() || !Is<TAreaElement>(GetInput()))
            return;
        // The output is set first, because the next line reads the new element back through
        // GetOutput.
        SetOutput(Add<TKavonAreaElement>());
        As<TGeometryElement>(GetOutput())->SetGeometry(As<TAreaElement>(GetInput()));
    }

    // Returned as the modal result: mrOk and mrCancel, or a code of the editors such as arDelete
    // and arLoopLines.
    int answer = mrOk;
    /// "Po zrušení vrátit linie".
    bool returnLines = false;
};

KIB_PUBLISH(TAnsweringDialog, "tests")
{
    p.Field("ReturnLines", &TAnsweringDialog::returnLines);
}

/// The whole click falls to one entity.
class TOneFrameSelector : public TFrameSelector {
    KIB_CLASS(TOneFrameSelector, TFrameSelector)
};

KIB_PUBLISH(TOneFrameSelector, "tests") {}

namespace {

/// A square of 200 m by 100 m whose borders meet only at their ends, cut in two halves.
struct AreaEditors : testing::Test, EditingWindow {
    AreaEditors()
    {
        // BUILT names two construction layers, and the map has no NO_SUCH, so the builder must go
        // on to LIN_DET to find its lines.
        folder.WriteScript("kib/Editor/99_Test.ryn", R"(INCLUDE("KIB\Etc\Editor\Build.ryn")
task:TElement = AddTask("TEST", "T", "T", "map")
tool:TElement = task.AddButton("VIEWED", "TPolyLineAreaEditorNoFrame", "V", "V", "map")
tool.Properties.OldAreasLevel = "$L.ARE_SRF"
tool.Properties.LinesLevel = "$l.LIN_DET"
tool = task.AddButton("FRAMED", "TPolyLineAreaEditor", "F", "F", "map")
tool.Properties.WorkingLinesLevels = "LIN_DET"
tool = task.AddButton("BUILT", "TEditorSRFPloch", "B", "B", "map")
tool.Properties.FrameLevelName = "$L.ARE_PAR"
tool.Properties.TargetLevelName = "$L.ARE_SRF"
tool.Properties.ConstructLevelName = "$L.NO_SUCH,$L.LIN_DET"
tool.Properties.ConstructLevelCopy = "True"
tool.Properties.SluLevelName = "$L.LIN_SLU")");
        Open();
        AddLine("LIN_DET", {At(0, 0), At(-100, 0), At(-100, 100), At(0, 100)});
        AddLine("LIN_DET", {At(0, 0), At(100, 0), At(100, 100), At(0, 100)});
        // The shared side closes both halves, each 100 by 100. Without it the two open lines would
        // enclose only the whole 200 by 100.
        AddLine("LIN_DET", {At(0, 0), At(0, 100)});
    }

    // Each call makes a new dialog that answers mrOk. The fixture keeps a reference to it, so a
    // test can change the answer between clicks.
    void Use(const QString& editor)
    {
        Work("TEST", editor);
        const auto created = New<TAnsweringDialog>();
        Tool<TGraphicEditor>(editor).SetDialog(created);
        dialog = created.Get();
    }

    // Stores a frame around both halves in ARE_PAR, the frame layer of BUILT, before it picks the
    // tool. Each call adds one more frame.
    void UseBuilderInFrame()
    {
        const auto outline =
            NewPolyLine(Path{At(-100, 0), At(100, 0), At(100, 100), At(-100, 100), At(-100, 0)});
        const auto frame = New<TPolyLineAreaElement>();
        frame->AddBorder(outline);
        frame->CalculateLabelProps();
        Layer("ARE_PAR").Add<TKavonAreaElement>()->SetGeometry(frame);
        Use("BUILT");
    }

    // Reads the first element only, so a test asserts the count of the layer before it calls this.
    double StoredArea() const { return GeometryOf<TAreaElement>(Layer("ARE_SRF").Get(0))->GetArea(); }

    Ref<TAnsweringDialog> dialog;
};

TEST_F(AreaEditors, AClickStoresAnEnclosedAreaOnceAndCanDeleteIt)
{
    Use("VIEWED");
    dialog->answer = mrCancel;
    Click(At(50, 50));
    EXPECT_EQ(Layer("ARE_SRF").Count(), 0);
    EXPECT_TRUE(IsFreeOfLitter());

    dialog->answer = mrOk;
    Click(At(50, 50));
    // This click falls in the same half as the one before and must meet the area stored there, so
    // the count stays at one.
    Click(At(60, 60));
    ASSERT_EQ(Layer("ARE_SRF").Count(), 1);
    EXPECT_NEAR(StoredArea(), 10000, 0.01);

    dialog->answer = arDelete;
    Click(At(50, 50));
    EXPECT_EQ(Layer("ARE_SRF").Count(), 0);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(AreaEditors, CancellingLeavesTheLinesOfAFrameInTheirLayer)
{
    Use("FRAMED");
    const auto selector = New<TOneFrameSelector>();
    selector->SetOutput(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"));
    Tool<TPolyLineAreaEditor>("FRAMED").FFrameSelector = selector.Get();
    dialog->answer = mrCancel;
    Click(At(50, 50));

    EXPECT_EQ(dialog->GetCaption(), "Nová plocha");
    const auto lines = Layer("LIN_DET").ElementsOf<TGeometryElement>();
    // An element can stay in its layer after losing its geometry, so counting elements would not
    // be enough. The three are the lines drawn by the fixture.
    EXPECT_EQ(std::ranges::count_if(lines, [](auto* line) { return !line->GetNoGeometry(); }), 3);
    Choose("VIEWED");
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "VIEWED");
}

TEST_F(AreaEditors, ShiftMergesNeighboursBeforeTheDialog)
{
    UseBuilderInFrame();
    const QImage untouched = Picture();
    // The click with Shift takes the right half and shows it on the map. The plain click on the
    // left half then stores both as one area, 2 × 100 × 100 = 20000.
    Click(At(50, 50), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NE(Picture(), untouched);
    EXPECT_TRUE(IsFreeOfLitter());
    Click(At(-50, 50));

    ASSERT_EQ(Layer("ARE_SRF").Count(), 1);
    EXPECT_NEAR(StoredArea(), 20000, 0.01);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(AreaEditors, LoopLinesGoToTheirLayerWithoutTheBorderOfTheFrame)
{
    UseBuilderInFrame();
    dialog->answer = arLoopLines;
    Click(At(50, 50));

    ASSERT_EQ(Layer("LIN_SLU").Count(), 1);
    // Three sides of the right half lie on the frame and are left out. Only the shared side
    // remains, 100 long, where the whole loop would give 400.
    EXPECT_NEAR(GeometryOf<TPolyElement>(Layer("LIN_SLU").Get(0))->GetLength(), 100, 0.01);
}

// An area deleted with its lines asked back hands them to the construction layer; on a map without that layer
// they would be lost with it, so the area stays, and the planner is told why.
TEST_F(AreaEditors, AnAreaWhoseLinesCannotGoBackIsNotDeleted)
{
    for (const bool layer : {true, false}) {
        SCOPED_TRACE(layer ? "with the construction layer" : "without it");
        // Both layers are emptied because the round without the construction layer must start with
        // no area, and because the helper below adds its own frame in each round.
        Layer("ARE_SRF").FreeAll();
        Layer("ARE_PAR").FreeAll();
        // Counted anew in each round, since the first round adds lines to this layer.
        const int lines = Layer("LIN_DET").Count();
        // Another tool first, so that the builder looks for its layers anew.
        Work("TEST", "VIEWED");
        // Has to be set before the builder is picked again, as that is when it looks for its
        // layers.
        Tool<TEditorSRFPloch>("BUILT").FConstructLevelName = layer ? "$L.NO_SUCH,$L.LIN_DET" : "$L.NO_SUCH";
        UseBuilderInFrame();
        Click(At(50, 50));
        ASSERT_EQ(Layer("ARE_SRF").Count(), 1);
        dialog->answer = arDelete;
        dialog->returnLines = true;
        // Only the messages after this point belong to the deletion.
        const qsizetype told = prompt.Texts().size();
        Click(At(50, 50));
        EXPECT_EQ(Layer("ARE_SRF").Count(), layer ? 0 : 1);
        // Its border lines, where they were handed back.
        EXPECT_EQ(Layer("LIN_DET").Count() > lines, layer);
        EXPECT_EQ(prompt.Texts().mid(told),
                  layer ? QStringList() : QStringList("Linie plochy nelze vrátit, mapa nemá vrstvu NO_SUCH; plocha zůstává."));
        EXPECT_TRUE(IsFreeOfLitter());
    }
    // The test itself asked for NO_SUCH, so that name is taken out of the list and any other
    // unresolved name stays visible.
    unresolvedNames.removeIf([](const QString& name) { return name.contains("NO_SUCH"); });
}

/// "Zrušit plochu" in the parcel editors takes away the drawing of a parcel group or a cadastral area, and
/// leaves the group or the area with its number and its parcels.
TEST_F(AreaEditors, DeletingTheAreaOfAGroupOrACadastralAreaKeepsWhatItHolds)
{
    auto& cadastre = *As<Tgis_ParcelModel>(FindZarnoEntity(world, "World.ObjectModel.DATA.PARCELY"));
    const Ref<Tgis_Katastr> unit = cadastre.CreateKatastrCislo(100);
    const Ref<Tgis_SkupinaParcel> group = cadastre.CreateSkupinaParcelCislo(1);
    cadastre.CreateParcelaCislo(11, 0, -1);
    const Ref<Tgis_ParcelaCast> part = cadastre.CreateParCast();
    part->SetSkupinaParcel(group);
    part->AddGeometry(RingArea(Square(At(0, 0).X, At(0, 0).Y, 100)).Release());
    // Release gives each ring away, so the area and the group need one of their own.
    for (TGeometryElement* element : std::initializer_list<TGeometryElement*>{unit, group}) {
        Owned<TPolyLineAreaElement> drawn = RingArea(Square(At(0, 0).X, At(0, 0).Y, 100));
        drawn->CalculateLabelProps();
        element->AddGeometry(drawn.Release());
    }
    Layer("ARE_KU").AddAndUpdateRect(unit);
    Layer("ARE_SKP").AddAndUpdateRect(group);
    ShowAll();

    // Both pointers are cast to the common base so that the two tuples have the same type, as the
    // braced list requires.
    for (const auto& [editor, layer, element] :
         {std::tuple{"CADASTRALAREA", "ARE_KU", static_cast<TGeometryElement*>(unit.Get())},
          std::tuple{"PARCELGROUP", "ARE_SKP", static_cast<TGeometryElement*>(group.Get())}}) {
        SCOPED_TRACE(editor);
        // The name is qualified because the fixture's own Use, with one parameter, hides this one.
        EditingWindow::Use("PARCELS", editor, At(50, 50));
        const auto answering = New<TAnsweringDialog>();
        answering->answer = arDelete;
        Tool<TGraphicEditor>(editor).SetDialog(answering);
        Click(At(50, 50));
        ASSERT_TRUE(unit && group) << "the group and the area stay";
        // The element has lost its drawing but still stands in its layer, so the count below is
        // one and not zero.
        EXPECT_TRUE(element->GetNoGeometry());
        EXPECT_EQ(Layer(layer).Count(), 1);
    }
    EXPECT_EQ(ParcelsOf(*unit).size(), 1u);
    EXPECT_EQ(group->GetKatastr(), unit.Get());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetSkupinaParcel(), group.Get());
}

} // namespace
} // namespace kib::test
