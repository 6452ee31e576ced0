/*
 * Plays mouse, keyboard and commands against the line, measuring and rectangle editors and checks
 * the layers and the pixels of the map. Picking a line takes it out of its layer for the time of
 * the edit; ending the edit files it back, so Contains and Count tell whether an edit is open.
 * Three fixtures set the scene: a border in the project's own layer, two rectangle tools added by
 * a script, and a line in a neighbouring project. Pictures taken before an edit show whether it
 * left traces.
 */
#include "app/editors/dialogs/kavon_line_dialog.h"
#include "app/editors/dialogs/multimedia_manager.h"
#include "app/editors/lines/layer_line_editor.h"
#include "app/editors/measuring/measure_tools.h"
#include "app/editors/rectangles/rect_editor.h"
#include "editing_window.h"
#include "geo/space/collections.h"
#include "platform/core/paths.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct LineEditors : testing::Test, EditingWindow {
    LineEditors()
    {
        Open();
        // The border is 200 metres long, with a vertex in the middle of the view.
        border = &AddLine("LIN_DET", course);
    }

    // Holds for each test of this fixture: a test that looks up a missing name on purpose has to
    // take it off the list itself.
    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    static Path CourseOf(TElement* line) { return GeometryOf<TPolyElement>(line)->Coords(); }

    const Path course = {At(-100, 0), At(0, 0), At(100, 0)};
    // Becomes null when the element is freed, so a test can ask whether the line still exists.
    Ref<TKavonLineElement> border;
};

TEST_F(LineEditors, ADrawnLineSnapsAndSplitsWhatItCrosses)
{
    AddLine("LIN_DET", {At(-100, 80), At(100, 80)});
    Work("LINES", "DRAWBORDER");
    // Near the middle vertex of the border but not on it; the new line has to start at (0, 0)
    // exactly.
    Click(At(2, 3));
    Click(At(0, 120));
    EXPECT_TRUE(IsFreeOfLitter());
    Answering("Ukončit linii", [&] { Click(At(0, 120), Qt::RightButton); });

    // Both old lines and the new one are in two pieces.
    const auto lines = Layer("LIN_DET").ElementsOf<TKavonLineElement>();
    EXPECT_EQ(lines.size(), 6u);
    // The cut at (0, 0) leaves two pieces that start there: the right half of the border and the
    // first piece of the new line, which runs up to the crossing at (0, 80).
    EXPECT_EQ(std::ranges::count_if(lines, [](auto* line) { return CourseOf(line).front() == At(0, 0); }), 2);
    EXPECT_TRUE(std::ranges::all_of(lines, [](auto* line) { return line->FDruh == 1; }));
    // One point lies on the new line and the other beside it, so the line is really drawn.
    EXPECT_NE(ColorAt(At(0, 40)), ColorAt(At(20, 40)));
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LineEditors, NoRestoresAnEditedLineAndCancelGoesOn)
{
    Work("LINES", "EDITBORDER");
    const QImage untouched = Picture();
    auto& editor = Tool<TPolyLineEditorNoFrame>("EDITBORDER");
    Click(At(50, 2));
    Drag(At(0, 0), At(0, 60));
    // After the first drag the segment runs from (0, 60) to (100, 0), with its middle at (50, 30).
    // Pulling it there adds a fourth vertex.
    Drag(At(50, 30), At(70, 70));
    editor.SwapDirection();
    ASSERT_EQ(editor.GetPolyElement()->VertexCount(), 4);
    // An end that cannot ask tells it as lost.
    EXPECT_EQ(editor.UnsavedWork(), QStringList("změny linie nástroje Upravit hranici"));

    const auto measured = [&] {
        return Tool<TMeasureMonitorFrame>("MEASURED").MeasureFrame()->l_Text->text();
    };
    EXPECT_NE(measured(), "Délka 200,0 m");

    // The answer is queued before the key, since Escape asks at once.
    prompt.QueueAnswer(Answer::Cancel);
    Key(Qt::Key_Escape);
    // Cancel keeps the edit open, so the line is still out of its layer.
    EXPECT_EQ(Layer("LIN_DET").Count(), 0);
    prompt.QueueAnswer(Answer::No);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(Layer("LIN_DET").Contains(border));
    // No undoes the moved vertex, the added one and the changed direction together.
    EXPECT_EQ(CourseOf(border), course);
    EXPECT_EQ(editor.UnsavedWork(), QStringList());
    EXPECT_EQ(Picture(), untouched);
    EXPECT_EQ(measured(), "Délka 200,0 m");
}

TEST_F(LineEditors, ADragFromASegmentInsertsAVertexThoughItsFirstMoveLeavesTheSegment)
{
    Work("LINES", "EDITBORDER");
    Click(At(50, 0));
    // The first vertex is the one that Delete would remove.
    Click(At(-100, 0));
    // A hand's first move with the button down is already beyond the segment's three pixels.
    MouseMove(At(50, 0));
    // The press is on the segment between (0, 0) and (100, 0), so the new vertex belongs between
    // these two, whichever vertex was chosen before.
    MouseDown(At(50, 0));
    for (const TDoubleCoord point : {At(50, 5), At(50, 20), At(50, 40)})
        MouseMove(point);
    MouseUp(At(50, 40));
    // Ends the edit and files the line, here without a dialog to answer.
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Layer("LIN_DET").Contains(border));
    EXPECT_EQ(CourseOf(border), (Path{At(-100, 0), At(0, 0), At(50, 40), At(100, 0)}));
}

TEST_F(LineEditors, ZoomingAndPanningInAnEditLeaveNoLitter)
{
    Work("LINES", "EDITBORDER");
    Click(At(50, 0));
    Drag(At(0, 0), At(0, 60));
    // The wheel changes the scale, so from here on a pixel is no longer a metre and the end of the
    // line is compared with a tolerance of one metre.
    Wheel(At(0, 0), 1);
    EXPECT_TRUE(IsFreeOfLitter());
    Choose("PAN");
    Drag(At(0, -50), At(30, -70));
    // Panning lasts for one drag; then the editor is active again with its line still picked, as
    // the next drag shows.
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "EDITBORDER");
    EXPECT_TRUE(IsFreeOfLitter());

    Drag(At(100, 0), At(100, 40));
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Layer("LIN_DET").Contains(border));
    EXPECT_NEAR(CourseOf(border).back().Y, At(100, 40).Y, 1);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LineEditors, SavingPutsAPickedLineBackFirst)
{
    Work("LINES", "EDITBORDER");
    Click(At(50, 0));
    ASSERT_EQ(Layer("LIN_DET").Count(), 0);
    // The line is out of the layer while picked, and a save at that moment would miss it.
    Command(tm_Save);
    EXPECT_TRUE(Layer("LIN_DET").Contains(border));
}

TEST_F(LineEditors, TabStepsThroughLinesThatLieOnOneAnother)
{
    const Ref<TElement> twin = &AddLine("LIN_DET", course);
    Work("LINES", "EDITBORDER");
    Click(At(50, 0));
    // Either of the two may be picked first; the one missing from the layer is the picked one.
    const bool borderFirst = !Layer("LIN_DET").Contains(border);
    Key(Qt::Key_Tab);
    // Tab has put the first line back and picked the other, so the deletion hits the second. If
    // the border was picked first, the border lives and its twin is gone.
    Key(Qt::Key_Delete, Qt::ControlModifier);

    EXPECT_EQ(border != nullptr, borderFirst);
    EXPECT_EQ(twin != nullptr, !borderFirst);
    EXPECT_EQ(Layer("LIN_DET").Count(), 1);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LineEditors, AnEndDroppedOnTheOtherClosesTheLine)
{
    Work("LINES", "DRAWLINE");
    for (const TDoubleCoord point : {At(0, 40), At(80, 40), At(80, 100), At(0, 100)})
        Click(point);
    // The drop is about 3.6 pixels from the first vertex at (0, 40), near enough to take over its
    // exact coordinates.
    Drag(At(0, 100), At(2, 43));
    Key(Qt::Key_Return, Qt::ControlModifier);

    auto* line = As<TKavonLineElement>(Layer("LIN_SLU").Get(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(CourseOf(line).front(), CourseOf(line).back());
    EXPECT_EQ(line->FZnacka, 12000);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LineEditors, MeasuringShowsLengthAndAreaAndStoresNothing)
{
    Work("MEASURE", "LENGTH");
    const QImage untouched = Picture();
    const auto shown = [&] { return Tool<TMeasureMonitorFrame>("MEASURED").MeasureFrame()->l_Text->text(); };
    const auto clickCorners = [&] {
        for (const TDoubleCoord point : {At(0, 20), At(100, 20), At(100, 70)})
            Click(point);
    };
    clickCorners();
    // 100 metres along and 50 up.
    EXPECT_EQ(shown(), "Délka 150,0 m");
    EXPECT_NE(Picture(), untouched);
    Choose("AREA");
    clickCorners();
    // The corners form a triangle of 100 by 50 metres: 2500 square metres, or a quarter of a
    // hectare. The length measured before does not carry over.
    EXPECT_EQ(shown(), "Plocha 0,2500 ha");
    Click(At(0, 0), Qt::RightButton);
    // The right button clears the measured figure from the map.
    EXPECT_EQ(Picture(), untouched);
}

// Without its layer a drawing tool has nowhere to store a line, and starts none: clicks, the dialog's button,
// the keys that end a line and the points of a receiver leave the map as it was.
TEST_F(LineEditors, WithoutItsLayerNoLineIsStarted)
{
    for (const char* name : {"DRAWLINE", "DRAWBORDER"}) {
        SCOPED_TRACE(name);
        // Another editor of the task first, so that the drawing one is chosen anew and looks for its layer.
        Work("LINES", "EDITLINE");
        auto& editor = Tool<TPolyLineEditorNoFrame>(name);
        // Kept so that the tool gets its layer back at the end of the round.
        const QString layer = editor.GetPropertyStringByName("LevelName");
        editor.SetLevelName("$L.NOT_THERE");
        const QImage untouched = Picture();
        const qsizetype told = prompt.Texts().size();
        Choose(name);
        // Should a dialog open after all, its button is pressed and its title collected, so the
        // test fails on the list and does not hang.
        const QStringList asked = DialogsOf("Ukončit linii", [&] {
            Click(At(0, 40));
            Click(At(60, 60));
            Click(At(60, 80), Qt::RightButton);
            Click(At(-60, 60));
            Key(Qt::Key_Return, Qt::ControlModifier);
            Key(Qt::Key_Escape);
            // Points taken by a receiver start no line either, and its key that ends one finds none.
            const auto receive = [&](int button, TDoubleCoord at) {
                editor.PostExternalDeviceEvent(tm_ExternalDeviceDown, &editor, button, at.X, at.Y);
                Settle();
            };
            receive(1, At(20, 20));
            receive(1, At(40, 20));
            EXPECT_EQ(editor.GetPolyElement()->VertexCount(), 0);
            receive(4, At(40, 20));
        });
        EXPECT_EQ(asked, QStringList());
        EXPECT_EQ(prompt.Texts().mid(told), QStringList());
        // The one line is the border of the fixture.
        EXPECT_EQ(Layer("LIN_DET").Count(), 1);
        EXPECT_EQ(Layer("LIN_SLU").Count(), 0);
        EXPECT_EQ(Picture(), untouched);
        editor.SetLevelName(layer);
    }
    // Looking for the absent layer leaves its name on the list that TearDown expects empty. Other
    // names stay and still fail the test.
    unresolvedNames.removeIf([](const QString& name) { return name.contains("NOT_THERE"); });
}

TEST_F(LineEditors, AttachmentsKeepApartAndInsideTheirFolder)
{
    folder.WriteScript("photo.jpg", "x");
    const auto log = New<TMultimediaFilesLog>();
    const auto manager = New<TElementMultiMediaManager>();
    // The identifier becomes part of the file names, but its path parts must not.
    border->SetUUID("../../x");
    manager->SetMMLog(log);
    manager->SetMMElement(border);

    const QString first = manager->AddIMG(folder.Path("photo.jpg"));
    const QString second = manager->AddIMG(folder.Path("photo.jpg"));
    // The same source file attached twice gives two copies, so that deleting one leaves the other.
    EXPECT_NE(first, second);
    EXPECT_TRUE(FileExists(manager->IMGPath() + first));
    EXPECT_TRUE(first.startsWith("MLIMG_L_x2"));

    // An entry whose name leads out of the folder. Its deletion is not logged: the count of one
    // below is the second photo.
    manager->GetImages()->AddNameString("../../../photo.jpg", "foto");
    manager->DelIMG("../../../photo.jpg");
    manager->DelIMG(second);
    EXPECT_EQ(log->GetFiles_Delete()->Count(), 1);
    // Hands the logged deletions over; the files themselves stay until the save.
    log->CHangesToGLobal();
    // It goes with the save of the project, which names it until then.
    EXPECT_TRUE(FileExists(manager->IMGPath() + second));
    Command(tm_Save);
    EXPECT_FALSE(FileExists(manager->IMGPath() + second));
    EXPECT_TRUE(FileExists(manager->IMGPath() + first));
}

// A handler in place of the line dialog attaches at once: its Storno takes the photo back, file and all, and
// leaves the photo that the line had.
TEST_F(LineEditors, AStornoOfTheLineDialogsHandlerTakesItsPhotoBack)
{
    folder.WriteScript("photo.jpg", "x");
    Work("LINES", "EDITBORDER");
    auto& dialog = *As<TKavonLineDialog>(Tool<TPolyLineEditorNoFrame>("EDITBORDER").GetDialog());
    QStringList copies;
    int answer = mrOk;
    // Both the answer and the list of copies are captured by reference, so one handler serves the
    // run that accepts and the run that cancels.
    dialog.OnUserLineDialog = [&](UserLineDialog& values) {
        copies << values.MManager->GetFullIMGPath(values.MManager->AddIMG(folder.Path("photo.jpg")));
        values.aresult = answer;
    };
    const auto photos = [&] {
        QStringList names;
        if (const TStringListElement* images =
                border->NoMMProperties() ? nullptr : border->GetMMProperties()->GetImages())
            for (int index = 0; index < images->Count(); ++index)
                names << images->GetNameAtIndex(index);
        return names;
    };

    Click(At(50, 2));
    Click(At(50, 2), Qt::RightButton);
    ASSERT_EQ(copies.size(), 1);
    const QStringList kept = photos();
    ASSERT_EQ(kept.size(), 1);

    answer = mrCancel;
    Click(At(50, 2));
    Click(At(50, 2), Qt::RightButton);
    ASSERT_EQ(copies.size(), 2);
    ASSERT_TRUE(Layer("LIN_DET").Contains(border));
    EXPECT_EQ(photos(), kept);
    // The copy is gone before the save, unlike a photo deleted through the manager, which waits
    // for it.
    EXPECT_FALSE(FileExists(copies.back()));
    Command(tm_Save);
    // The save must not take the photo of the accepted run along with the cancelled one.
    EXPECT_TRUE(FileExists(copies.front()));
    // The handler refers to locals of this test, while the dialog lives on in the window of the
    // fixture.
    dialog.OnUserLineDialog = {};
}

// A command of the task runs with the editor active. A border that it takes out of the layer is no longer
// picked, and so not filed back, and one that it frees is not touched.
TEST_F(LineEditors, ALineThatACommandTookOutOfTheLayerIsNotPicked)
{
    // The names make the two lines reachable by path from the scripts below.
    border->SetName("HRANICE");
    AddLine("LIN_DET", {At(-100, 40), At(100, 40)}).SetName("JINA");
    Work("LINES", "EDITBORDER");
    auto& editor = Tool<TPolyLineEditorNoFrame>("EDITBORDER");
    Choose("CHECKKINDS");
    ASSERT_TRUE(editor.GetActive());
    Script(R"(World.ObjectModel.DATA.Layers.LIN_DET.ElementToRemove = World.ObjectModel.DATA.Layers.LIN_DET.HRANICE)");
    Click(At(50, 2));
    EXPECT_EQ(editor.GetGElement(), nullptr);
    Key(Qt::Key_Escape);
    // Only the other line is left: Escape has not filed the removed border back.
    EXPECT_EQ(Layer("LIN_DET").Count(), 1);

    Script(R"(World.ObjectModel.DATA.Layers.LIN_DET.ElementToFree = World.ObjectModel.DATA.Layers.LIN_DET.JINA)");
    Click(At(50, 40));
    EXPECT_EQ(editor.GetGElement(), nullptr);
    EXPECT_EQ(Layer("LIN_DET").Count(), 0);
}

struct RectEditors : testing::Test, EditingWindow {
    RectEditors()
    {
        // Written before Open, so that the task and its two tools exist when the window starts.
        folder.WriteScript("kib/Editor/99_Test.ryn", R"(INCLUDE("KIB\Etc\Editor\Build.ryn")
task:TElement = AddTask("RECTS", "R", "R", "map")
task.AddButton("BAND", "TSimpleRectEditor", "B", "B", "map")
task.AddButton("FRAME", "TGeneralRectEditor", "F", "F", "map"))");
        Open();
        Work("RECTS", "BAND");
    }

    TDoubleRect reported;
    // Keeps the last rectangle that a tool reported; it serves both the change and the confirm
    // event.
    const TOn_RectChange report = [this](const TDoubleRect& rect, const TRect&) { reported = rect; };
};

TEST_F(RectEditors, ABandDraggedBackwardsHasOrderedCorners)
{
    Tool<TSimpleRectEditor>("BAND").On_RectChange = report;
    // Dragged from right to left and from bottom to top. Corners taken as they come would give a
    // negative size; ordered, it is 80 by 60.
    Drag(At(50, -40), At(-30, 20));
    EXPECT_NEAR(reported.Width(), 80, 0.01);
    EXPECT_NEAR(reported.Height(), 60, 0.01);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(RectEditors, AFixedRatioResizesAboutTheCentreAndOnlyEnterLeaves)
{
    auto& frame = Tool<TGeneralRectEditor>("FRAME");
    frame.On_ConfirmRect = report;
    frame.FFixRatio = true;
    // Set before the tool is chosen, so that it starts with a frame of 200 by 100 about the middle
    // of the view.
    frame.FWidth = 200;
    frame.FHeight = 100;
    Choose("FRAME");
    // The left edge is pulled out by 40 metres. The width grows by 40 in all, 20 on each side, so
    // the centre stays; the fixed ratio of 2 to 1 makes the height 120.
    Drag(At(-100, 0), At(-140, 0));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(frame.GetActive());

    Key(Qt::Key_Return);
    EXPECT_NEAR(reported.Width(), 240, 0.01);
    EXPECT_NEAR(reported.Height(), 120, 0.01);
    EXPECT_NEAR(reported.Center().X, At(0, 0).X, 0.01);
    // Enter reports the rectangle and gives up the tool, where Escape did neither.
    EXPECT_NE(Window().GetActiveTool(), &frame);
    EXPECT_TRUE(IsFreeOfLitter());
}

/// A line editor of the project's borders that also edits the borders of further projects beside it.
struct AuxiliaryProjects : testing::Test, EditingWindow {
    AuxiliaryProjects()
    {
        // AuxProjectsName is the entity that holds the further projects, and AuxLevelName the
        // layer looked for in them. LevelName stays the project's own layer.
        folder.WriteScript("kib/Editor/99_Test.ryn", R"(INCLUDE("KIB\Etc\Editor\Build.ryn")
task:TElement = AddTask("AUX", "A", "A", "map")
tool:TElement = task.AddButton("EDITAUX", "TPolyLineEditorNoFrame", "E", "E", "line-edit")
tool.Properties.LevelName = "$L.LIN_DET"
tool.Properties.PixelTolerance = "5"
tool.Properties.AuxProjectsName = "ObjectModel.NEIGHBOURS"
tool.Properties.AuxLevelName = "LIN")");
        Open();
        auto* neighbours = world->GetObjectModel()->AddNamed<TOwnerEntity>("NEIGHBOURS");
        auto* project = neighbours->AddNamed<TOwnerEntity>("Soused");
        level = project->AddNamed<TRectEntity>("LIN");
        line = level->Add<TKavonLineElement>();
        const auto shape = NewPolyLine(Path{At(-100, 30), At(100, 30)});
        line->SetGeometry(shape);
        level->Update();
        Work("AUX", "EDITAUX");
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    // Turns null when its project is freed, which the last test relies on.
    Ref<TRectEntity> level;
    Ref<TKavonLineElement> line;
};

TEST_F(AuxiliaryProjects, ALineOfAnotherProjectGoesBackThere)
{
    auto& editor = Tool<TPolyLineEditorNoFrame>("EDITAUX");
    Click(At(50, 30));
    ASSERT_FALSE(level->Contains(line));
    // The editor remembers the project that the line came from, as it has to file it back there.
    EXPECT_EQ(editor.FActualProjectName, "Soused");
    Drag(At(100, 30), At(100, 60));
    Key(Qt::Key_Return, Qt::ControlModifier);

    ASSERT_TRUE(level->Contains(line));
    // The project's own layer starts empty in this fixture, so a line filed in the wrong place
    // would show here.
    EXPECT_EQ(Layer("LIN_DET").Count(), 0);
    EXPECT_NEAR(GeometryOf<TPolyElement>(line.Get())->Coords().back().Y, At(0, 60).Y, 1);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(AuxiliaryProjects, ALineWhoseProjectIsGoneIsKeptInTheMainLayer)
{
    Click(At(50, 30));
    ASSERT_FALSE(level->Contains(line));
    // Frees the layer together with its project. The picked line is out of that layer and so
    // survives, and the editor has to find it another place.
    Free(FindZarnoEntity(world, "World.ObjectModel.NEIGHBOURS"));
    ASSERT_FALSE(level);
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(line);
    EXPECT_TRUE(Layer("LIN_DET").Contains(line));
}

} // namespace
} // namespace kib::test
