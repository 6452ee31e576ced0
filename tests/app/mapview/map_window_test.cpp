/*
 * Runs the real map window, built by its scripts, and drives it with mouse, keys, commands and
 * posted messages. MapWindowTest adds a task of probe tools and three squares before each test;
 * the probes record what reaches them, and the tests compare those records, the projection or the
 * colours of the picture. LookAt puts the view at one metre per pixel, so distances in metres
 * given to At are also pixels until a test zooms. Tests about interrupted work post their messages
 * from inside a drawing or command and then count how far it got.
 */
#include "tests/support/map_window.h"

#include "app/mapview/navigation/monitors.h"
#include "app/mapview/navigation/projections_frame.h"
#include "app/mapview/window/graphic_frame.h"
#include "app/mapview/window/map_image.h"
#include "app/shell/interaction/frame_tool.h"
#include "draw/interpret/interpret_script.h"
#include "geo/kavon/elements.h"
#include "kernel/class_registry.h"
#include "platform/widgets/look.h"
#include "script/command_line.h"
#include "tests/support/listening_command.h"
#include "tests/support/test_shapes.h"
#include "tests/support/window_support.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gmock/gmock.h>

namespace kib {

/// An editor that notes what happens to it.
class TProbeEditor : public TFrameTool {
    KIB_CLASS(TProbeEditor, TFrameTool)

public:
    // The flash test compares the window's cursor with this tool's once the flash is over.
    void RegisterCursors() override { NewCursorname("WAIT"); }
    void On_Activate() override
    {
        calls << "activate";
        Inherited::On_Activate();
    }
    void On_DeActivate() override
    {
        calls << "deactivate";
        Inherited::On_DeActivate();
    }
    // The flash callbacks only take a note, so a flash that wrongly deactivated the editor would
    // show as an extra "deactivate".
    void StartFlashTool() override { calls << "start flash"; }
    void EndFlashTool() override { calls << "end flash"; }
    // Stands for an edit in progress: while unfinished is set, the tool refuses to give way.
    bool IsPossibleToDeactivate() override { return !unfinished; }
    void HandleMessage(TZarnoMessage& message, bool& handled) override
    {
        // Notes mouse events and redraw requests only, before the base class handles them, so the
        // list keeps the order of arrival.
        if (Is<TZarnoMouseEvent>(&message) || message.FMessage == tm_ReView)
            codes << message.FMessage;
        Inherited::HandleMessage(message, handled);
    }

    QStringList calls;
    QList<int> codes;
    bool unfinished = false;
};

KIB_PUBLISH(TProbeEditor, "test") {}

/// Draws nothing, and calls back for each element.
class TProbeInterpret : public TInterpret {
    KIB_CLASS(TProbeInterpret, TInterpret)

public:
    // Keeps the drawing from descending, so Process runs once per square.
    bool QGoInside(TElement*) override { return false; }
    void Process(TElement*) override { onElement(); }

    // Must be set before drawing, as calling an empty std::function throws.
    std::function<void()> onElement;
};

KIB_PUBLISH(TProbeInterpret, "test") {}

KIB_PUBLISH_AS(test::TListeningCommand, "TListeningCommand", "test") {}

namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// Plane coordinates in metres, both negative, at about 49° north and 15° east; the position tests
// count on that.
constexpr TDoubleCoord kCenter{-640000, -1130000};

// A point given by its offset from the centre in metres, x to the right and y upwards.
TDoubleCoord At(double x, double y)
{
    return kCenter + TDoubleCoord{x, y};
}

class MapWindowTest : public testing::Test, public MapWindow {
protected:
    void SetUp() override
    {
        // The script below names the class only by a string, so it is registered before Open runs
        // the scripts.
        RegisterZarnoClasses<TProbeEditor>();
        // FIRST and SECOND may lie beneath a flash tool, LONG may not; SECOND also names its own
        // frame selector, "B". The raw string needs its delimiter because the script itself
        // contains a quote followed by a bracket.
        folder.WriteScript("kib/Editor/80_Probe.ryn", R"ryn(
            INCLUDE("KIB\Etc\Editor\Build.ryn")
            task:TElement = AddTask("PROBE", "Zkouška", "Zkušební úloha", "map")
            tool:TElement = task.AddButton("FIRST", "TProbeEditor", "První", "Kreslí", "save")
            tool.Properties.AllowFlash = "True"
            tool = task.AddButton("SECOND", "TProbeEditor", "Druhý", "Maže", "close")
            tool.Properties.AllowFlash = "True"
            tool.Properties.FrameName = "B"
            tool = task.AddButton("LONG", "TProbeEditor", "Dlouhý", "Tažením posunete popis skupiny; pravé tlačítko otevře jeho okno, Ctrl jej skryje či ukáže, Ctrl+Alt přepne na druhý text, Shift jej přichytí k ploše a Alt k čáře", "open")
            selectors:TElement = SystemRegister.EDITOR.ModelTools.GW.ModelTools.FRAMESELECTORS.VAR
            selectors.AddModel("A", "TFrameSelector")
            selectors.AddModel("B", "TFrameSelector"))ryn");
        Open();
        ShowSquares();
    }

    /// Three red squares of 100 m in a row, the first with its corner in the centre.
    void ShowSquares()
    {
        TRectEntity& layer = Layer("ARE_SRF");
        for (const double x : {0, 100, 200}) {
            auto* element = layer.Add<TKavonAreaElement>();
            element->FBarva = 0x8000 | 0x1F;
            element->FZnacka = 1;
            element->SetGeometry(RingArea(Square(kCenter.X + x, kCenter.Y, 100)).Get());
            // The layer's rectangle grows with each square, up to 300 x 100 m; Ctrl+F5 fits the
            // view to it.
            layer.UpdateRect(element);
        }
        Window().SetInput(&layer);
        LookAt(kCenter);
    }

    // The tools of a task can be chosen only after the task itself, hence the order.
    TProbeEditor& StartEditing()
    {
        Choose("PROBE");
        Choose("FIRST");
        return Tool<TProbeEditor>("FIRST");
    }

    /// The first element of the next drawing takes so long that messages run after it.
    void InterruptDrawing(const std::function<void()>& meanwhile)
    {
        const auto probe = New<TProbeInterpret>();
        // Captures meanwhile by value, as the window keeps the interpret for redraws that can come
        // after this call. Only the very first element runs it; later elements are just counted.
        probe->onElement = [this, meanwhile] {
            if (++drawn == 1) {
                meanwhile();
                QThread::msleep(220);
            }
        };
        const auto script = New<TInterpretScript>();
        script->SetNewClassAndInterpret(TKavonAreaElement::StaticClass(), probe);
        Window().SetInterpretScript(script);
        // Nothing after this line touches the window, because meanwhile may have led to its end.
        Window().DoIt();
        Settle();
    }

    // Posted rather than sent, so that the key waits in the queue until the running work looks for
    // messages.
    void PostKey(int key) const { Window().PostKeyEvent(tm_Keydown, &Window(), key, {}); }
    double MetresPerPixel() const { return Projection().MultX; }

    // One metre of tolerance is one pixel at the scale set by LookAt.
    void ExpectCenter(TDoubleCoord expected) const
    {
        EXPECT_NEAR(Projection().GetCenterX(), expected.X, 1);
        EXPECT_NEAR(Projection().GetCenterY(), expected.Y, 1);
    }

    // Counts elements over all drawings of a test: a drawing broken at once adds 1, a full one
    // adds 3.
    int drawn = 0;
};

TEST_F(MapWindowTest, IsBuiltByItsScriptsAlsoAtTheSecondStart)
{
    // The first round builds the window from scripts alone, the second starts with the file that
    // the first left on quitting. Both must give the same tools, menu and picture.
    for (const bool stored : {false, true}) {
        EXPECT_EQ(QFile::exists(folder.Path("KIBEDITOR.ZRN")), stored);
        EXPECT_THAT(unresolvedNames, IsEmpty());
        EXPECT_THAT(prompt.ProtocolLines(), IsEmpty());
        EXPECT_NE(ColorAt(At(50, 50)), Qt::white);
        EXPECT_EQ(ColorAt(At(-50, 50)), Qt::white);

        Choose("PROBE");
        for (auto* group : Window().GetTools()->ElementsOf<TExtendedToolGroup>()) {
            for (const TZarnoAction* action : group->Bar().Actions())
                EXPECT_FALSE(action->icon().isNull() || action->text().isEmpty() ||
                             action->GetHint().isEmpty());
        }
        const QMenu& menu = *Window().Form()->TaskTools;
        EXPECT_EQ(menu.title(), "Zkouška");
        // The menu lists the tools in the order in which the script added them.
        EXPECT_THAT(menu.actions(), ElementsAre(&ActionOf("FIRST"), &ActionOf("SECOND"), &ActionOf("LONG")));

        Choose("ZOOMOUT");
        EXPECT_EQ(Tool<TScaleMonitorFrame>("SCALE").ScaleFrame()->ed_Scale->currentText().toInt(),
                  std::lround(Projection().GetScale()));
        Key(Qt::Key_Minus);
        // Two steps out, one by the tool and one by the key: 1 x 1.5 x 1.5 = 2.25.
        EXPECT_NEAR(MetresPerPixel(), 2.25, 1e-9);

        Command(tm_QuitTask);
        Open();
        // The scale survives the restart. ShowSquares then returns to one metre per pixel, so that
        // the second round can expect 2.25 again.
        EXPECT_NEAR(MetresPerPixel(), 2.25, 1e-9);
        ShowSquares();
    }
}

TEST_F(MapWindowTest, KeysAndWheelMoveTheView)
{
    const struct {
        Qt::Key key;
        double metresPerPixel;
        TDoubleCoord center;
    } cases[] = {{Qt::Key_F5, 0.5, kCenter},
                 {Qt::Key_F6, 2, kCenter},
                 {Qt::Key_Plus, 1 / 1.5, kCenter},
                 {Qt::Key_Up, 1, At(0, 0.75 * Image().height())},
                 {Qt::Key_Left, 1, At(-0.75 * Image().width(), 0)}};
    for (const auto& [key, metresPerPixel, center] : cases) {
        // Every case starts from the same view, so the expected values do not build on each other.
        // An arrow key moves by three quarters of the picture.
        LookAt(kCenter);
        Key(key);
        EXPECT_NEAR(MetresPerPixel(), metresPerPixel, 1e-9) << key;
        ExpectCenter(center);
    }
    // "+" typed with the Shift that the keyboard needs for it.
    LookAt(kCenter);
    Key(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_NEAR(MetresPerPixel(), 1 / 1.5, 1e-9);

    LookAt(kCenter);
    const QPoint pivot = Pixel(At(200, 100));
    Wheel(At(200, 100), -1);
    Wheel(At(200, 100), 1);
    // A step out and a step in do not cancel out: 1.125 remains instead of 1. The point under the
    // mouse still has to stay on its pixel.
    EXPECT_NEAR(MetresPerPixel(), 1.125, 1e-9);
    EXPECT_EQ(Pixel(At(200, 100)), pivot);

    Key(Qt::Key_F5, Qt::ControlModifier);
    // The middle of the layer, whose squares span 300 by 100 m from the centre.
    ExpectCenter(At(150, 50));
    Window().SetElementForProjection(NewPolyLine(Path{At(0, 0), At(1, 1)}).Get());
    // A line of one metre each way would fill the window only at a far larger scale; the zoom
    // stops at 1:500.
    EXPECT_EQ(Projection().GetScale(), 500);
}

TEST_F(MapWindowTest, ViewersPanZoomAndCentre)
{
    // The map follows the mouse, so the centre moves the opposite way: 30 to the right and 20 down
    // give (-30, 20).
    Drag(At(0, 0), At(30, -20));
    ExpectCenter(At(-30, 20));
    EXPECT_NE(ColorAt(At(5, 5)), Qt::white);
    EXPECT_EQ(ColorAt(At(-5, 5)), Qt::white);

    // A quick drag arrives as a single move.
    MouseDown(At(0, 0));
    MouseMove(At(-60, 0));
    MouseUp(At(-60, 0));
    // Continues from the last view: -30 + 60 = 30, with y unchanged.
    ExpectCenter(At(30, 20));

    Choose("ZOOM");
    Click(At(40, 10));
    ExpectCenter(At(40, 10));
    Drag(At(100, -60), At(-100, 100));
    ExpectCenter(At(0, 20));
    // The dragged frame is 200 x 160 m around (0, 20). The picture is wider in proportion, so the
    // height decides the scale.
    EXPECT_NEAR(MetresPerPixel(), 160.0 / Image().height(), 0.01);
}

TEST_F(MapWindowTest, ClicksAndDragsReachTheActiveToolInOrder)
{
    QList<int>& codes = StartEditing().codes;
    // Starting the task can resize the map and so ask for redraws; these are waited for and
    // dropped before counting.
    WaitForResize();
    codes.clear();
    Click(kCenter);
    // std::exchange empties the list as it is compared, so each expectation sees only its own
    // gesture.
    EXPECT_THAT(std::exchange(codes, {}), ElementsAre(69, 67, 68));
    Drag(kCenter, At(40, 40));
    EXPECT_THAT(std::exchange(codes, {}), ElementsAre(69, 67, 69, 72, 73, 73, 73, 74, 75));

    MouseDown(kCenter);
    MouseMove(At(1, 0));
    MouseUp(At(1, 0));
    // After a move of a single pixel the sequence still ends in 68, as for a click; the longer
    // drag has no 68 at all.
    EXPECT_THAT(std::exchange(codes, {}), ElementsAre(67, 69, 72, 75, 68));

    Wheel(kCenter, 3);
    EXPECT_THAT(codes, ElementsAre(70, 70, 70, tm_ReView)) << "three requests make one redraw";
}

TEST_F(MapWindowTest, AFlashToolReturnsToTheToolBeneath)
{
    TProbeEditor& editor = StartEditing();
    // A flash does not deactivate the tool beneath, so even an unfinished edit lets it start.
    editor.unfinished = true;
    Choose("ZOOM");
    Choose("PAN");
    EXPECT_EQ(Window().GetText(), ActionOf("PAN").statusTip() + " > F");
    Drag(kCenter, At(30, 0));
    EXPECT_EQ(Window().GetActiveTool(), &editor);
    // Two flash tools chosen one after the other make a single start and a single end for the
    // editor, and no "deactivate".
    EXPECT_THAT(editor.calls, ElementsAre("activate", "start flash", "end flash"));
    EXPECT_TRUE(ActionOf("FIRST").isChecked() && !ActionOf("PAN").isChecked());
    EXPECT_EQ(Window().GetCursor(), editor.GetCursor());

    // An unfinished edit holds on, also from beneath a flash.
    Choose("ZOOM");
    for (const char* refused : {"SECOND", "MAP"}) {
        Choose(refused);
        EXPECT_FALSE(ActionOf(refused).isChecked());
        EXPECT_TRUE(ActionOf("ZOOM").isChecked());
    }

    editor.unfinished = false;
    // Now both give way: the editor beneath and the flash tool above it.
    Choose("SECOND");
    EXPECT_FALSE(editor.GetActive() || Tool<TInterfaceTool>("ZOOM").GetActive());
    EXPECT_EQ(Tool<TProbeEditor>("SECOND").FFrameSelector->GetName(), "B");
}

TEST_F(MapWindowTest, LeavingATaskFreesItsToolsAndKeepsTheWindowAlive)
{
    // The Ref turns null when its tool is freed, which makes the freeing visible without touching
    // the tool.
    const Ref<TTool> editor = &StartEditing();
    Choose("PAN");
    Window().SetTaskToSelect(nullptr);
    EXPECT_FALSE(editor || Window().GetActiveTool() || Window().GetActiveTask());
    // Keys that move the view must work with no tool and no task.
    Key(Qt::Key_F6);
    EXPECT_NEAR(MetresPerPixel(), 2, 1e-9);
}

TEST_F(MapWindowTest, EscapeBreaksADrawing)
{
    InterruptDrawing([this] { PostKey(vk::Escape); });
    // One square of three was drawn: the key ended the drawing before the second.
    EXPECT_EQ(drawn, 1);
}

TEST_F(MapWindowTest, EscapeBreaksARunningScript)
{
    const auto script = New<TCommandLine>();
    script->SetLines({"n: INTEGER", "WHILE TRUE", "  n = {n + 1}", "END"});
    bool forced = false;
    // The timers end with the test.
    const QObject test;
    QTimer::singleShot(300, &test, [this] { PostKey(vk::Escape); });
    // Ends the endless script if Esc fails, so that the test fails instead of hanging. The context
    // object is declared after forced and so goes first, taking the timer that refers to it along.
    QTimer::singleShot(8000, &test, [&] { forced = TCommandLine::BreakAll(); });
    script->DoIt();
    EXPECT_FALSE(forced) << "Esc did not reach the script";
}

/// Esc in the map window breaks work that lets no input in, docked in the main window or in a window of its own.
TEST_F(MapWindowTest, EscapeBreaksWorkThatLetsNoInputIn)
{
    const auto work = New<test::TListeningCommand>();
    work->lettingNoInputIn = true;
    // The callback is static and holds a pointer to a window of this test, so it must not outlive
    // the test, whichever way it ends.
    const auto listening = qScopeGuard([] { test::TListeningCommand::midway = nullptr; });
    const auto pressEscIn = [](QWidget& focus) {
        QWindow* window = focus.window()->windowHandle();
        ASSERT_TRUE(window);
        focus.setFocus();
        test::TListeningCommand::midway = [window] {
            // Posted to the native window, as a real key press would be, leaving Qt to find the
            // focused widget. The pause gives the work time to notice it.
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QThread::msleep(60);
        };
    };
    for (const bool docked : {true, false}) {
        SCOPED_TRACE(docked ? "docked" : "a window of its own");
        TGraphic_Form& form = *Window().Form();
        if (!docked) {
            form.setParent(nullptr, Qt::Window);
            // setParent hides the widget, so it has to be shown again before it can have a window
            // and the focus.
            form.show();
            Settle();
        }
        pressEscIn(form);
        work->DoIt();
        Settle();
        EXPECT_EQ(work->steps, 1) << "Esc reaches work that lets no other input in";
    }

    SCOPED_TRACE("a small map inside a dialog");
    TZARNOForm dialog;
    auto* button = new QPushButton("OK", &dialog);
    const Owned<TZarnoGraphicFrame> frame = New<TZarnoGraphicFrame>();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(button);
    layout->addWidget(frame->aFrame());
    dialog.show();
    Settle();
    pressEscIn(*button);
    work->DoIt();
    Settle();
    // All ten steps run: the focus was in the same dialog, but outside its map.
    EXPECT_EQ(work->steps, 10) << "Esc on a button of the dialog breaks nothing";
    pressEscIn(*frame->Frame()->Image);
    work->DoIt();
    Settle();
    EXPECT_EQ(work->steps, 1) << "Esc in the map of the dialog reaches work that lets no other input in";
}

TEST_F(MapWindowTest, RequestsDuringADrawingMakeOneRedraw)
{
    InterruptDrawing([this] {
        Window().DoIt();
        PostKey(vk::F6);
    });
    // The first drawing stops after one square. The nested DoIt and the zoom key are then served
    // by one full drawing of three, not by two.
    EXPECT_EQ(drawn, 1 + 3);
}

TEST_F(MapWindowTest, TheWindowCanQuitDuringADrawing)
{
    const Ref<TTool> window = &Window();
    InterruptDrawing([&] { window->PostMsg(tm_QuitTask, window); });
    EXPECT_EQ(drawn, 1);
    // The window is freed once the interrupted drawing has let go, and no redraw is made for it.
    EXPECT_FALSE(window);
}

TEST_F(MapWindowTest, TheEditorCanBeSwitchedOffDuringADrawing)
{
    const Ref<TTool> window = &Window();
    InterruptDrawing([this] { tool->PostMsg(tm_SwitchEditor); });
    // The window goes with the editor; switching on again builds a new one with PAN active.
    EXPECT_FALSE(window);
    Command(tm_SwitchEditor);
    EXPECT_EQ(Window().GetActiveTool(), &Tool("PAN"));
}

TEST_F(MapWindowTest, ResizingKeepsTheViewAndDrawsTheNewRoom)
{
    // With this centre the view ends exactly where the first square begins, so no square is
    // visible. Widening by 200 pixels around the same centre adds 100 m on the right, and (50, 50)
    // has to be drawn there.
    const TDoubleCoord edge = At(-Image().width() / 2.0, 0);
    LookAt(edge);
    tool->MainForm()->resize(tool->MainForm()->size() + QSize(200, 0));
    WaitForResize();
    ExpectCenter(edge);
    EXPECT_NE(ColorAt(At(50, 50)), Qt::white);
}

TEST_F(MapWindowTest, MarkingTwiceLeavesTheMapAsItWas)
{
    const QImage before = Picture();
    const auto point = New<TPointElement>();
    point->SetXY(kCenter.X, kCenter.Y);
    const auto lines = LineLayer({{At(-50, 0), At(0, 50), At(50, 0)}});
    // One area, one point and one line. The list names its type because the three pointers have
    // different ones.
    for (TElement* element : std::initializer_list<TElement*>{Layer("ARE_SRF").Get(0), point, lines}) {
        Window().SetElementForPattern(element);
        EXPECT_NE(Picture(), before);
        Window().SetElementForPattern(element);
        // Marking again must restore every pixel, not only remove the visible mark.
        EXPECT_EQ(Picture(), before);
    }
}

TEST_F(MapWindowTest, MonitorsShowThePositionAndSetTheScale)
{
    const QWidget& coordinates = *Tool<TCoordMonitorFrame>("COORDINATES").aFrame();
    const auto label = [&](const char* name) { return coordinates.findChild<QToolButton*>(name); };
    MouseMove(At(10, 20));
    EXPECT_EQ(label("l_X")->text() + " " + label("l_Y")->text(), "-639990 -1129980");
    label("l_X")->click();
    MouseMove(At(10, 20));
    // The other notation swaps the axes and drops the sign: x = -639990 becomes Y = 639990.
    EXPECT_EQ(label("Label1")->text() + label("l_X")->text(), "Y:639990");
    label("Label1")->click();
    MouseMove(At(10, 20));
    EXPECT_THAT((label("l_X")->text() + label("l_Y")->text()).toStdString(),
                testing::MatchesRegex("49° .*15° .*"));

    QComboBox& scale = *Tool<TScaleMonitorFrame>("SCALE").ScaleFrame()->ed_Scale;
    // A number may contain a space; text that is no number keeps the scale of 2500 and puts it
    // back into the box.
    for (const char* typed : {"2 500", "nic"}) {
        scale.setEditText(typed);
        QTest::keyClick(&scale, Qt::Key_Return);
        Settle();
        EXPECT_EQ(Projection().GetScale(), 2500);
        EXPECT_EQ(scale.currentText(), "2500");
    }
}

// A click on the position is made away from the map: the last place is shown in the new form at once. Where no
// latitude gives the place, none is shown.
TEST_F(MapWindowTest, ThePositionSwitchesAtOnceAndShowsNoLatitudeFarOff)
{
    const QWidget& coordinates = *Tool<TCoordMonitorFrame>("COORDINATES").aFrame();
    const auto label = [&](const char* name) { return coordinates.findChild<QToolButton*>(name); };
    const auto shown = [&] {
        return (label("Label1")->text() + label("l_X")->text() + " " + label("Label2")->text() +
                label("l_Y")->text())
            .toStdString();
    };
    MouseMove(At(10, 20));
    label("Label1")->click();
    // A label switches between plane coordinates and degrees, a value button between the two
    // notations of what is shown.
    EXPECT_THAT(shown(), testing::MatchesRegex("N:49° [0-9]+\\.[0-9]{3}' E:15° [0-9]+\\.[0-9]{3}'"));
    label("l_Y")->click();
    EXPECT_THAT(shown(),
                testing::MatchesRegex("N:49° [0-9]+' [0-9]+\\.[0-9]'' E:15° [0-9]+' [0-9]+\\.[0-9]''"));
    label("Label2")->click();
    // The notation carries over: the click that chose seconds also makes the plane coordinates
    // come back unsigned, with the axes swapped.
    EXPECT_EQ(shown(), "Y:639990 X:1129980");
    label("l_X")->click();
    EXPECT_EQ(shown(), "X:-639990 Y:-1129980");

    label("Label1")->click();
    for (const TDoubleCoord farOff : {TDoubleCoord{500000, 900000}, TDoubleCoord{-5000000, -1130000}}) {
        LookAt(farOff);
        MouseMove(farOff);
        EXPECT_EQ(shown(), "N:? E:?");
    }
}

// The values of the position fill their own background, so that a new value repaints them alone: the window
// shows what it would with clear buttons over the bar, in either look.
TEST_F(MapWindowTest, TheValuesOfThePositionShowTheBarBehindThem)
{
    const QWidget& coordinates = *Tool<TCoordMonitorFrame>("COORDINATES").aFrame();
    const QList<QToolButton*> values = {coordinates.findChild<QToolButton*>("l_X"),
                                        coordinates.findChild<QToolButton*>("l_Y")};
    const auto shown = [this] {
        Settle();
        // Grabs the window from the screen after pending paints, so the picture holds what the
        // user would see.
        return QGuiApplication::primaryScreen()->grabWindow(tool->MainForm()->winId()).toImage();
    };
    const auto fill = [&](bool filled) {
        for (QToolButton* value : values) {
            // With the attribute set, Qt does not prepare the background and relies on the button
            // to paint all of itself; without it, the bar shows through.
            value->setAttribute(Qt::WA_OpaquePaintEvent, filled);
            value->update();
        }
    };
    for (const bool dark : {false, true}) {
        SetDarkLook(dark);
        MouseMove(At(10, 20));
        // The second move replaces texts already shown, so remains of the older digits would
        // appear in the comparison.
        MouseMove(At(-3.5, 7.25));
        const QImage filled = shown();
        fill(false);
        EXPECT_EQ(shown(), filled) << (dark ? "dark" : "light");
        fill(true);
    }
    // The look applies beyond this window, so the light one is put back for later tests.
    SetDarkLook(false);
}

/// Counts the paint events of the widgets that it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false lets each event go on to its widget, so that counting changes nothing.
        paints += int(event->type() == QEvent::Paint);
        return false;
    }

    int paints = 0;
};

// A new position repaints its values alone, not the bars behind them, also once the look has changed.
TEST_F(MapWindowTest, ANewPositionRepaintsOnlyItsValues)
{
    PaintCounter bars;
    const QList<QStatusBar*> statusBars = tool->MainForm()->findChildren<QStatusBar*>();
    // With no bar to watch, the count would stay 0 and the test would pass without checking
    // anything.
    ASSERT_FALSE(statusBars.isEmpty());
    for (QStatusBar* bar : statusBars)
        bar->installEventFilter(&bars);
    // Dark comes first, so the test ends in the light look without restoring it.
    for (const bool dark : {true, false}) {
        SetDarkLook(dark);
        MouseMove(At(10, 20));
        // The new look repaints the bars and the first move may too; only the second move is
        // counted.
        bars.paints = 0;
        MouseMove(At(-3.5, 7.25));
        EXPECT_EQ(bars.paints, 0) << (dark ? "dark" : "light");
    }
}

TEST_F(MapWindowTest, ALongHintGivesWayToTheScaleBoxes)
{
    Choose("PROBE");
    QWidget& form = *tool->MainForm();
    form.resize(1000, form.height());
    WaitForResize();
    QAction& action = ActionOf("LONG");
    // The action also belongs to objects such as menus; only a visible tool button is clicked, as
    // a user would do it.
    for (QObject* each : action.associatedObjects()) {
        if (auto* button = qobject_cast<QToolButton*>(each); button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
    }
    Settle();
    ASSERT_TRUE(action.isChecked());
    // The window keeps the whole hint; only its display is shortened.
    EXPECT_EQ(Window().GetText(), action.toolTip());

    // The boxes stay whole on the status bar, and the hint ends in dots before them.
    const TScaleMonitor_Frame& scales = *Tool<TScaleMonitorFrame>("SCALE").ScaleFrame();
    for (const QWidget* box : {static_cast<QWidget*>(scales.ed_Scale), static_cast<QWidget*>(scales.ed_VirtualScale)}) {
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(form.rect().contains(QRect(box->mapTo(&form, QPoint()), box->size())));
    }
}

TEST_F(MapWindowTest, ViewsAreRememberedAndSaved)
{
    auto& views = Tool<TProjectionsFrame>("VIEWS");
    // The scale goes 1, 2, 4 metres per pixel; F8 steps back to 2 and the button forward to 4,
    // where the history ends.
    Key(Qt::Key_F6);
    Key(Qt::Key_F6);
    Key(Qt::Key_F8);
    EXPECT_NEAR(MetresPerPixel(), 2, 1e-9);
    views.PFrame()->b_Next->click();
    EXPECT_NEAR(MetresPerPixel(), 4, 1e-9);
    EXPECT_FALSE(views.PFrame()->b_Next->isEnabled());

    views.PFrame()->b_UserProjections->click();
    Press(*views.Form(), "Přidat aktuální výřez");
    // The second try proposes the same name and is refused, so the list keeps one entry, as the
    // count after the removal confirms.
    Press(*views.Form(), "Přidat aktuální výřez");
    EXPECT_EQ(prompt.Texts().last(), "Název Pohled již existuje!");
    Key(Qt::Key_F5);
    views.ShowNamedProjection("Pohled");
    EXPECT_NEAR(MetresPerPixel(), 4, 1e-9);
    // Showing a named view enters the history like any other move, so F8 returns to the 2 set by
    // F5.
    Key(Qt::Key_F8);
    EXPECT_NEAR(MetresPerPixel(), 2, 1e-9);

    views.Form()->ListBox->setCurrentRow(0);
    Press(*views.Form(), "Odstranit vybraný");
    EXPECT_EQ(views.Form()->ListBox->count(), 0);
    views.Form()->close();
    Settle();
    // Closing the list also has to release the button that opened it, or the button would stay
    // pressed with no form.
    EXPECT_FALSE(views.Form() || views.PFrame()->b_UserProjections->isChecked());
}

} // namespace
} // namespace kib
