/*
 * Drives the road editors and the border-zip editor with simulated clicks, pointer moves, keys and
 * dialogs, then reads back the lines left in the layers. A test lays its lines, chooses an editor,
 * performs the gestures and compares the resulting courses vertex by vertex, with the axis of a
 * road in LIN_SLU and its edges in LIN_DET. Between gestures IsFreeOfLitter is checked, so that
 * the screen is tested during an edit as well as after it. Both window fixtures fail in TearDown
 * if a name was left unresolved, so a test that names a missing layer on purpose has to strike
 * that name off again.
 */
#include "app/editors/dialogs/parallel_line_dialog.h"
#include "app/editors/lines/parallel_editor.h"
#include "app/editors/nodes/border_zip.h"
#include "app/geomtools/areas/areas_from_lines.h"
#include "draw/device/bitmap_device.h"
#include "editing_window.h"
#include "geo/space/area_element.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

// The result is a copy, so a course read before an edit can be compared with the one after it. The
// element must have a poly geometry, as the pointer is used unchecked.
Path CourseOf(const TElement* line)
{
    return GeometryOf<TPolyElement>(const_cast<TElement*>(line))->Coords();
}

// Order counts: the same points listed from the other end are a different course. The sizes are
// compared first, which keeps the index within both paths.
bool SameCourse(const Path& actual, const Path& expected)
{

    if (actual.size() != expected.size())
        return false;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (Distance(actual[i], expected[i]) > 1e-6)
            return false;
    }
    return true;
}

struct ParallelEditor : testing::Test, EditingWindow {
    ParallelEditor() { Open(); }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    // Gathered anew at each call, so a count taken before a gesture does not follow later changes.
    std::vector<TKavonLineElement*> Lines(const QString& layer) const
    {
        return Layer(layer).ElementsOf<TKavonLineElement>();
    }

    /// The edges of a new road, whichever was filed first.
    bool HasEdge(const Path& expected) const
    {
        // SameCourse heeds direction, so an expected edge has to be given in the direction in
        // which its axis was drawn.
        const auto edges = Lines("LIN_DET");
        return std::ranges::any_of(edges, [&](auto* edge) { return SameCourse(CourseOf(edge), expected); });
    }
};

TEST_F(ParallelEditor, ANewAxisGetsSharpEdgesAtTheDistanceAlsoAfterAZoom)
{
    Work("LINES", "PARALLEL");
    auto& editor = Tool<TMultiParalelLineEditor>("PARALLEL");
    // Set on the tool itself. The dialog is later confirmed without touching its fields, and the
    // edges must still come out at 20.
    editor.FDistance = 20;
    Click(At(0, 0));
    Click(At(100, 0));
    Click(At(100, 100));
    EXPECT_TRUE(IsFreeOfLitter());
    // The zoom falls in the middle of drawing. The expected coordinates are in model units, so a
    // change of scale must not show in them.
    Wheel(At(0, 0), 1);
    EXPECT_TRUE(IsFreeOfLitter());
    // The place of the right click adds no vertex: the axis below has the three left clicks and
    // not (50, 50).
    Answering("Ukončit linii", [&] { Click(At(50, 50), Qt::RightButton); });

    const auto axes = Lines("LIN_SLU");
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_TRUE(SameCourse(CourseOf(axes[0]), {At(0, 0), At(100, 0), At(100, 100)}));
    EXPECT_EQ(axes[0]->FDruh, 12000);
    ASSERT_EQ(Lines("LIN_DET").size(), 2u);
    // The corner of an edge is where its two shifted sides meet. At the bend (100, 0) the outer
    // sides y = -20 and x = 120 meet at (120, -20), the inner ones y = 20 and x = 80 at (80, 20).
    EXPECT_TRUE(HasEdge({At(0, -20), At(120, -20), At(120, 100)}));
    EXPECT_TRUE(HasEdge({At(0, 20), At(80, 20), At(80, 100)}));
    EXPECT_TRUE(std::ranges::all_of(Lines("LIN_DET"), [](auto* edge) { return edge->FDruh == 1; }));
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(ParallelEditor, TheAxisSnapsToAnExistingLine)
{
    // The end (-2, 1) lies about 2.2 from the click at (0, 0), near enough to be snapped to, so
    // the axis must begin there and not at the clicked point.
    AddLine("LIN_PAR", {At(-100, 50), At(-2, 1)});
    Work("LINES", "PARALLEL");
    Click(At(0, 0));
    Click(At(0, 80));
    Answering("Ukončit linii", [&] { Click(At(0, 80), Qt::RightButton); });
    const auto axes = Lines("LIN_SLU");
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_LT(Distance(CourseOf(axes[0]).front(), At(-2, 1)), 1e-6);
}

TEST_F(ParallelEditor, FromAnEdgeThePointerChoosesTheSideAndThePickedLineStays)
{
    auto& edge = AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    // The Ref turns false once its element is destroyed, which lets the test tell a line that was
    // kept from one that was replaced by an equal copy.
    const Ref<TKavonLineElement> picked = &edge;
    Work("LINES", "PARALLELEDGE");
    auto& editor = Tool<TMultiParalelLineEditor>("PARALLELEDGE");
    editor.FDistance = 10;
    Click(At(0, 2));
    // The edge runs towards growing x, so a pointer below it is on its right and one above it on
    // its left. The last position before the click decides, here the left.
    MouseMove(At(0, -30));
    EXPECT_TRUE(editor.FRSide);
    MouseMove(At(10, 30));
    EXPECT_FALSE(editor.FRSide);
    EXPECT_TRUE(IsFreeOfLitter());
    Click(At(10, 30));

    ASSERT_TRUE(picked);
    EXPECT_TRUE(Layer("LIN_DET").Contains(picked));
    EXPECT_TRUE(SameCourse(CourseOf(picked), {At(-100, 0), At(100, 0)}));
    const auto axes = Lines("LIN_SLU");
    ASSERT_EQ(axes.size(), 1u);
    // The picked line serves as one edge of the road. With a distance of 10 the axis comes at y =
    // 10 and the other edge at y = 20, so LIN_DET holds two lines, not three.
    EXPECT_TRUE(SameCourse(CourseOf(axes[0]), {At(-100, 10), At(100, 10)}));
    ASSERT_EQ(Lines("LIN_DET").size(), 2u);
    EXPECT_TRUE(HasEdge({At(-100, 20), At(100, 20)}));
    EXPECT_TRUE(IsFreeOfLitter());

    // Escape, or leaving the editor, lets a picked edge go without a set.
    Click(At(0, 2));
    Key(Qt::Key_Escape);
    Click(At(0, 2));
    Choose("EDITLINE");
    // The counts are still those of the first road, so neither of the two abandoned picks stored
    // anything.
    EXPECT_EQ(Lines("LIN_SLU").size(), 1u);
    EXPECT_EQ(Lines("LIN_DET").size(), 2u);
    EXPECT_TRUE(IsFreeOfLitter());
    Choose("PARALLELEDGE");

    // With only the axis asked for, one line comes.
    editor.FSimpleParalel = true;
    Click(At(0, 2));
    MouseMove(At(0, -30));
    Click(At(0, -30));
    // The axes grow from one to two, while the edges stay at two.
    EXPECT_EQ(Lines("LIN_SLU").size(), 2u);
    EXPECT_EQ(Lines("LIN_DET").size(), 2u);
}

// A road is a set: where one of its layers is missing the tool starts none, so that no edge is stored without
// its axis, nor an axis without its edges.
TEST_F(ParallelEditor, WithoutOneOfItsLayersNoRoadIsStartedNorHalfOfOneStored)
{
    // Gives the edge editor something to pick at (0, 2). It is also part of the count taken before
    // each case that keeps LIN_DET.
    AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    struct Case {
        const char* editor;
        /// The second layer is the missing one, else the edited one.
        bool second;
        /// The layer that is there, and would take its half of the set.
        const char* kept;
    };
    for (const auto& [name, second, kept] : {Case{"PARALLEL", true, "LIN_SLU"}, Case{"PARALLEL", false, "LIN_DET"},
                                             Case{"PARALLELEDGE", true, "LIN_DET"}}) {
        SCOPED_TRACE(std::string(name) + (second ? " without its second layer" : " without its layer"));
        // Another editor of the task first, so that the road's one is chosen anew.
        Work("LINES", "EDITLINE");
        auto& editor = Tool<TMultiParalelLineEditor>(name);
        editor.FDistance = 10;
        // Remembered so that the tool gets its own layer back at the end of the round, before the
        // next case uses it.
        const QString missing = second ? editor.FLevel1Name : editor.GetPropertyStringByName("LevelName");
        const auto name_layer = [&](const QString& path) {
            second ? editor.SetLevel1Name(path) : editor.SetLevelName(path);
        };
        name_layer("$L.NOT_THERE");
        const size_t before = Lines(kept).size();
        // Marks the end of what the prompt has said so far, so that the check below sees the
        // messages of this case alone.
        const qsizetype told = prompt.Texts().size();
        // The editor is chosen after the layer was renamed, so it starts with the missing name.
        Choose(name);
        // A road drawn and ended by its dialog, or an edge picked and its side clicked.
        const QStringList asked = DialogsOf("Ukončit linii", [&] {
            Click(At(0, 40));
            Click(At(0, 2));
            MouseMove(At(0, 30));
            Click(At(0, 30));
            Click(At(60, 60), Qt::RightButton);
            // Drops whatever might still be held, so that one case cannot leak into the next.
            Key(Qt::Key_Escape);
        });
        EXPECT_EQ(Lines(kept).size(), before);
        EXPECT_EQ(asked, QStringList());
        EXPECT_EQ(prompt.Texts().mid(told), QStringList());
        EXPECT_TRUE(IsFreeOfLitter());
        name_layer(missing);
    }
    // TearDown demands an empty list. Just the name used here is struck off, so another unresolved
    // name still fails the test.
    unresolvedNames.removeIf([](const QString& name) { return name.contains("NOT_THERE"); });
}

/// What the screen holds of the map window: each paint puts there what the picture holds in the region
/// painted, so pixels changed without being painted again stay as they were.
class Screen : public QObject {
public:
    // Starts from the picture as it is now, so it must be made while screen and picture agree. The
    // bitmap is held by reference and has to outlive this object.
    Screen(MapImage& image, const TBitmap& picture) : picture_(picture), shown_(picture.Image())
    {
        image.installEventFilter(this);
    }

    const QImage& Shown() const { return shown_; }

protected:
    // A filter runs before the widget handles the event, so the copy shows the picture as it stood
    // when the paint arrived.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            QPainter painter(&shown_);
            // Goes through the single rectangles of the region. Copying its bounding rectangle
            // would also refresh pixels that were not asked for, and hide a missing update.
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                painter.drawImage(rect.topLeft(), picture_.Image(), rect);
        }
        // False passes the event on, so the window still paints itself.
        return false;
    }

private:
    const TBitmap& picture_;
    QImage shown_;
};

TEST_F(ParallelEditor, TheScreenShowsEachSideThatThePointerChooses)
{
    // The bend makes the two sides differ in shape. At x = -60 the line is at y = 15, just under
    // the click at (-60, 16), and at x = 40 it is at y = 15 again.
    AddLine("LIN_DET", {At(-100, 0), At(-20, 30), At(100, 0)});
    Work("LINES", "PARALLELEDGE");
    auto& editor = Tool<TMultiParalelLineEditor>("PARALLELEDGE");
    editor.FDistance = 10;
    Click(At(-60, 16));
    const TBitmap& picture = *As<TBitmapDevice>(Window().GetDevice())->GetBitmap();
    const Screen screen(Image(), picture);
    for (const auto& [at, right] :
         {std::pair{At(-60, -20), true}, {At(40, 60), false}, {At(40, -10), true}, {At(-60, 50), false}}) {
        // Each position lies on the other side from the one before it, so the picture has to
        // change every time.
        const QImage before = picture.Image();
        MouseMove(at);
        EXPECT_EQ(editor.FRSide, right);
        EXPECT_NE(picture.Image(), before);
        EXPECT_EQ(screen.Shown(), picture.Image());
    }
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(ParallelEditor, ADistanceOfZeroOrLessIsRefusedAndTheLineKept)
{
    Work("LINES", "PARALLEL");
    Click(At(0, 0));
    Click(At(100, 0));
    qsizetype refusals = 0;
    for (const char* distance : {"0", "-2", "cesta"}) {
        // Set up before the click, because the click opens a modal dialog that has to be answered
        // while it runs.
        const ModalOperator user([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("ed_Distance")->setText(distance);
            Press(dialog, "Ukončit linii");
        });
        Click(At(100, 0), Qt::RightButton);
        // The messages are counted over the whole test, so the expected number rises by one with
        // each refused entry: 1, 2, 3.
        EXPECT_EQ(prompt.Texts().count("Vzdálenost paralelky musí být větší než 0."), ++refusals);
        EXPECT_EQ(Lines("LIN_SLU").size(), 0u);
        EXPECT_EQ(Tool<TMultiParalelLineEditor>("PARALLEL").FDistance, 3);
    }
    // Both vertices are still there, so the drawing can go on after a refusal.
    EXPECT_EQ(Tool<TMultiParalelLineEditor>("PARALLEL").GetPolyElement()->VertexCount(), 2);
}

TEST_F(ParallelEditor, TheDialogOffersRoadKindsAndGivesTheirColourAndSymbol)
{
    Work("LINES", "PARALLEL");
    Click(At(0, 0));
    Click(At(100, 0));
    const ModalOperator user([&](QDialog& dialog) {
        auto& form = static_cast<TMultiParalelLineDialog_Form&>(dialog);
        // A failed ASSERT here returns from the lambda alone, and the test goes on after the
        // click.
        ASSERT_EQ(form.ComboDruh->count(), 6);
        EXPECT_EQ(form.ComboDruh->itemText(0), "Odvozní cesta [12000]");
        EXPECT_EQ(form.ComboDruh1->currentText(), "Hranice porostní skupiny [1]");
        // The third kind is 12020. The tool must take over its colour 13 and symbol 12020 too,
        // while the kind of the edges stays as it was.
        form.ComboDruh->setCurrentIndex(2);
        EXPECT_EQ(form.ComboDruh1->currentIndex(), 0);
        EXPECT_FALSE(form.ed_ArcStep->isEnabled());
        form.cb_ArcStep->setChecked(true);
        EXPECT_TRUE(form.ed_ArcStep->isEnabled());
        form.ed_ArcStep->setText("150");
        // The decimal comma is read as 4.5, and the step of 150 comes back as 99.
        form.ed_Distance->setText("4,5");
        Press(dialog, "Ukončit linii");
    });
    Click(At(100, 0), Qt::RightButton);
    const auto& editor = Tool<TMultiParalelLineEditor>("PARALLEL");
    EXPECT_EQ(std::tuple(editor.FCentralLineGroup, editor.FCentralLineColor, editor.FCentralLineSymbol),
              std::tuple(12020, 13, 12020));
    EXPECT_EQ(editor.FSatelitLineGroup, 1);
    EXPECT_EQ(editor.FDistance, 4.5);
    EXPECT_TRUE(editor.FUseArcStep);
    EXPECT_EQ(editor.FArcStep, 99);
    const auto axes = Lines("LIN_SLU");
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0]->FDruh, 12020);
    EXPECT_TRUE(HasEdge({At(0, -4.5), At(100, -4.5)}));
}

// A step of zero or less becomes 5 and switches the use of steps off. One above 99 is cut to 99
// and stays in use, and 40 passes unchanged.
TEST(ParallelArcStep, IsKeptAboveZeroAndAtMost99)
{
    const auto editor = New<TMultiParalelLineEditor>();
    for (const auto& [given, use, step, used] : {std::tuple{0.0, true, 5.0, false},
                                                 {-3.0, true, 5.0, false},
                                                 {150.0, true, 99.0, true},
                                                 {40.0, true, 40.0, true}}) {
        editor->FArcStep = given;
        editor->FUseArcStep = use;
        editor->BoundArcStep();
        EXPECT_EQ(editor->FArcStep, step) << given;
        EXPECT_EQ(editor->FUseArcStep, used) << given;
    }
}

/// A border of the forest map and the same border of the cadastral map, twenty metres apart.
struct BorderZip : testing::Test, EditingWindow {
    BorderZip()
    {
        Open();
        changed = &AddLine("LIN_DET", {At(-100, 0), At(0, 5), At(100, 0)});
        // Begins at the node where the changed line ends, so it shows whether a neighbour is taken
        // along when that node moves.
        meeting = &AddLine("LIN_DET", {At(100, 0), At(100, -100)});
        reference = &AddLine("LIN_PAR", {At(-100, 20), At(-50, 23), At(0, 20), At(50, 23), At(100, 20)});
        // Comes after the lines are added, as the editor gathers them when it is chosen.
        Work("LINES", "ZIPBORDER");
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    TLineBorderZip& Zip() const { return Tool<TLineBorderZip>("ZIPBORDER"); }

    Ref<TKavonLineElement> changed;
    Ref<TKavonLineElement> meeting;
    Ref<TKavonLineElement> reference;
};

TEST_F(BorderZip, FourPicksAndAConfirmationMakeTheLineFollowTheReference)
{
    // Copied before the zip, so that the reference can also be checked for having stayed as it
    // was.
    const Path referenceCourse = CourseOf(reference);
    // The second point of the changed line is picked first: the order along the line does not matter.
    Click(At(100, 0));
    Click(At(100, 20));
    // Nothing of the other map can be the second point of the line to change.
    MouseMove(At(50, 23));
    EXPECT_EQ(Zip().FSelEStatus, ness_None);
    Click(At(-100, 0));
    Click(At(-100, 20));
    // The status starts at 1 and rises with each accepted pick, so 5 means that four points are
    // set and a confirming click is awaited.
    EXPECT_EQ(Zip().FSelStatus, 5);
    Click(At(0, -60));

    EXPECT_TRUE(SameCourse(CourseOf(changed), referenceCourse));
    EXPECT_TRUE(SameCourse(CourseOf(reference), referenceCourse));
    // The shared end moves from (100, 0) to (100, 20) with the changed line. The far end stays.
    EXPECT_TRUE(SameCourse(CourseOf(meeting), {At(100, 20), At(100, -100)}));
    EXPECT_EQ(Zip().FSelStatus, 1);
    EXPECT_TRUE(IsFreeOfLitter());

    // The moved node is found at its new place, and no longer at its old one.
    MouseMove(At(100, 0));
    EXPECT_EQ(Zip().FSelEStatus, ness_None);
    MouseMove(At(100, 20));
    ASSERT_EQ(Zip().FSelEStatus, ness_Node);
    EXPECT_LT(Distance(Zip().FSelN->GetPosition(), At(100, 20)), 1e-6);
}

TEST_F(BorderZip, TheAreaOfTheChangedBorderStillCloses)
{
    // With the changed and the meeting line these two close a ring. Its area is 200 × 120 = 24000,
    // plus four wedges under the reference of 50 × 3 / 2 = 75 each, together 24300.
    AddLine("LIN_DET", {At(100, -100), At(-100, -100)});
    AddLine("LIN_DET", {At(-100, -100), At(-100, 0)});
    Choose("EDITBORDER");
    Choose("ZIPBORDER");
    for (const TDoubleCoord pick : {At(-100, 0), At(-100, 20), At(100, 0), At(100, 20), At(0, -60)})
        Click(pick);

    const Owned<TEntity> areas = BuildAreasOfLines(Layer("LIN_DET"), true);
    const auto rings = areas->ElementsOf<TAreaElement>();
    ASSERT_EQ(rings.size(), 1u);
    // 200 by 120 m, and the reference's four bends of 3 m.
    EXPECT_NEAR(rings[0]->GetArea(), 24300, 1e-6);
}

TEST_F(BorderZip, StretchesBetweenInnerVerticesAndBadPicks)
{
    AddLine("LIN_DET", {At(-100, -80), At(-50, -75), At(0, -80), At(50, -75), At(100, -80)});
    // The trees are built when the editor is chosen.
    Choose("EDITBORDER");
    Choose("ZIPBORDER");
    // A click on nothing does not advance.
    Click(At(-20, -40));
    EXPECT_EQ(Zip().FSelStatus, 1);
    Click(At(-50, -75));
    Click(At(-50, 23));
    // The same vertex again does not fit.
    MouseMove(At(-50, -75));
    EXPECT_EQ(Zip().FSelEStatus, ness_None);
    Click(At(50, -75));
    Click(At(50, 23));
    Click(At(0, -60));
    const auto lines = Layer("LIN_DET").ElementsOf<TKavonLineElement>();
    // The line is known by its start (-100, -80), which lies outside the zipped stretch and so is
    // unchanged. The vertices at x = -50, 0 and 50 took the reference's places.
    const auto zipped = std::ranges::find_if(
        lines, [](auto* line) { return CourseOf(line).size() == 5 && CourseOf(line)[0] == At(-100, -80); });
    ASSERT_NE(zipped, lines.end());
    EXPECT_TRUE(
        SameCourse(CourseOf(*zipped), {At(-100, -80), At(-50, 23), At(0, 20), At(50, 23), At(100, -80)}));

    // The right button starts over.
    Click(At(100, 0));
    Click(At(0, 0), Qt::RightButton);
    EXPECT_EQ(Zip().FSelStatus, 1);
    EXPECT_FALSE(Zip().FN11);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(BorderZip, WithoutItsReferenceLayerNoFirstPointIsTaken)
{
    const QString layer = Zip().FLevel1Name;
    // The first layer does not exist. The second does, but the fixture lays no line in it, so it
    // offers no reference point either.
    for (const QString& missing : {QString("$L.NOT_THERE"), QString("$L.LIN_SLU")}) {
        SCOPED_TRACE(missing.toStdString());
        Zip().FLevel1Name = missing;
        // Leaving the editor and choosing it again makes it start with the changed layer name.
        Choose("EDITBORDER");
        Choose("ZIPBORDER");
        // A node of the line to change, and one of its inner vertices.
        for (const TDoubleCoord pick : {At(100, 0), At(0, 5)}) {
            MouseMove(pick);
            EXPECT_EQ(Zip().FSelEStatus, ness_None);
            Click(pick);
            EXPECT_EQ(Zip().FSelStatus, 1);
        }
    }
    Zip().FLevel1Name = layer;
    unresolvedNames.removeIf([](const QString& name) { return name.contains("NOT_THERE"); });
}

} // namespace
} // namespace kib::test
