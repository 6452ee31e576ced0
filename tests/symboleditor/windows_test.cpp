/*
 * Drives the window layer on the scripted host and compares whole screens, window bounds and the
 * folder of temporary files. Show, Hide and the zoom calls act at once, while mouse input is
 * queued by a step and handled as the program runs on, so its effect is read in a later step or
 * after Run. Showing a window saves what lies beneath it as a node of the stack that starts at
 * HorniOkno, and hiding puts it back. Backgrounds too large for the off-screen room go to files in
 * BlokVM.CestaOken.
 */
#include "session.h"

#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/framed_window.h"
#include "symboleditor/windows/menus.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace kib::zvonkar {
namespace {

using Windows = Session;

// Inserts the window but does not show it, so a test can choose the order of showing. VelkyInit
// makes the kind that can be resized and zoomed, StredniInit the one that can only be moved here.
TvelkeOkno* AddWindow(TProgram& program, int x1, int y1, int x2, int y2, const char* title, bool resizable = false)
{
    TvelkeOkno* window = resizable ? TvelkeOkno::VelkyInit(x1, y1, x2, y2, title, 0)
                                   : TvelkeOkno::StredniInit(x1, y1, x2, y2, title, 0);
    program.InsertWindow(window);
    return window;
}

// Counts the saved backgrounds from the top down, not the inserted windows: one that is hidden, or
// was shown without being saved, has no node.
int StackDepth()
{
    int depth = 0;
    for (TNOkno* node = HorniOkno; node; node = node->Dolu)
        ++depth;
    return depth;
}

TEST_F(Windows, TheDesktopHasItsFrameFanAndMenuBar)
{
    Start();
    const Screen& screen = host.GetScreen();
    EXPECT_EQ(screen.Pixel(0, 240), 0);
    EXPECT_EQ(screen.Pixel(1, 240), 15);
    EXPECT_EQ(screen.Pixel(2, 240), 7);
    EXPECT_EQ(screen.Pixel(3, 240), 8);
    EXPECT_EQ(screen.Pixel(100, 12), 7); // the bar's face
    int light = 0;
    int dark = 0;
    for (const quint8 pixel : screen.Pixels()) {
        light += pixel == 9;
        dark += (pixel & 15) == 1;
    }
    EXPECT_GT(light, 1000);
    EXPECT_GT(dark, 1000);
    EXPECT_EQ(VelkyDesktop, MakeRect(4, 21, 635, 475));
}

TEST_F(Windows, HidingTheMiddleWindowLeavesTheOtherTwoAsIfShownAlone)
{
    Start();
    const std::vector<quint8> desktop = ScreenBytes();
    TvelkeOkno* first = AddWindow(program, 40, 40, 300, 250, "Prvni");
    TvelkeOkno* middle = AddWindow(program, 120, 100, 420, 330, "Druhe");
    TvelkeOkno* last = AddWindow(program, 220, 160, 520, 400, "Treti");
    first->Show();
    middle->Show();
    last->Show();
    EXPECT_EQ(StackDepth(), 3);
    // This window is not on top, and all three share the area from (220, 160) to (300, 250). Its
    // saved background cannot simply be copied back: that would paint over the last window, and
    // what the last one saved still shows this one.
    middle->Hide();
    EXPECT_EQ(StackDepth(), 2);
    const std::vector<quint8> afterHiding = ScreenBytes();

    // Again the lower window goes first, while the other covers its corner; the desktop must come
    // out whole in this order too.
    first->Hide();
    last->Hide();
    EXPECT_EQ(ScreenBytes(), desktop);
    first->Show();
    last->Show();
    EXPECT_EQ(ScreenBytes(), afterHiding);
    EXPECT_EQ(HorniOkno->Item, last);
}

TEST_F(Windows, AWindowBeyondTheOffScreenRoomGoesToATemporaryFile)
{
    QTemporaryDir folder;
    Start();
    BlokVM.CestaOken = folder.path() + '/';
    EXPECT_EQ(BlokVM.FreeVideo, 24635);
    const std::vector<quint8> desktop = ScreenBytes();
    // Small enough for the off-screen room: FreeVideo falls and no file appears. The big window
    // covers nearly the whole desktop and gets a file instead.
    TvelkeOkno* small = AddWindow(program, 20, 30, 200, 150, "Male");
    small->Show();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
    EXPECT_LT(BlokVM.FreeVideo, 24635);
    TvelkeOkno* big = AddWindow(program, 10, 25, 610, 440, "Velke");
    big->Show();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    big->Hide();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
    small->Hide();
    // The room is given back in full, or each window shown would leave less for the next.
    EXPECT_EQ(BlokVM.FreeVideo, 24635);
    EXPECT_EQ(ScreenBytes(), desktop);
}

TEST_F(Windows, TheTemporaryFilesOfWindowsLeftShownGoWhenTheProgramEnds)
{
    QTemporaryDir folder;
    Start();
    BlokVM.CestaOken = folder.path() + '/';
    AddWindow(program, 10, 25, 610, 440, "Velke")->Show();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    // Ends the program with the window still on the screen, so no Hide has removed the file and
    // Done has to.
    program.Done();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(HorniOkno, nullptr);
}

/// The editor saves a large window's background into its folder; a full disk, or a folder of a set that
/// cannot be written, must not leave a closed dialog on the screen.
TEST_F(Windows, AWindowWhoseFileCannotBeWrittenStillPutsBackTheScreen)
{
    QTemporaryDir folder;
    Start();
    BlokVM.CestaOken = folder.path() + '/';
    const std::vector<quint8> desktop = ScreenBytes();
    TvelkeOkno* big = AddWindow(program, 10, 25, 610, 440, "Velke");
    {
        const test::FullDisk full;
        big->Show();
    }
    // The window still takes its place on the stack although its file could not be written, and
    // this lets Hide put the background back.
    EXPECT_EQ(StackDepth(), 1);
    EXPECT_NE(ScreenBytes(), desktop);
    big->Hide();
    EXPECT_EQ(ScreenBytes(), desktop);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(Windows, AWindowThatCannotBeSavedIsShownOffTheStack)
{
    Start();
    BlokVM.CestaOken = "/nonexistent/folder/";
    TvelkeOkno* big = AddWindow(program, 10, 25, 610, 440, "Velke");
    big->Show();
    EXPECT_EQ(StackDepth(), 0);
    // Where the file cannot even be made, there is no saved record at all: Zaznam stays null, and
    // Hide has to cope with that.
    EXPECT_FALSE(big->Zaznam);
    big->Hide(); // nothing to restore, and no file to read
    EXPECT_EQ(StackDepth(), 0);
}

TEST_F(Windows, TheTitleBarMovesTheWindowWithinTheDesktop)
{
    Start();
    TvelkeOkno* window = AddWindow(program, 100, 100, 300, 250, "Okno");
    window->Show();
    const TRect title = window->Titul->CeleOkno;
    const QPoint grip((title.A.X + title.B.X) / 2, (title.A.Y + title.B.Y) / 2);
    std::vector<TRect> bounds;
    program.Steps.push_back([&] {
        host.Press(grip);
        host.MoveTo(grip + QPoint(30, 20));
        host.Release(grip + QPoint(30, 20));
    });
    // The bounds are read in a step of their own, because the step before only queued the mouse
    // input.
    program.Steps.push_back([&] { bounds.push_back(window->CeleOkno); });
    // Far beyond the right edge: the window stops where its edge meets the desktop's.
    program.Steps.push_back([&] {
        // The title bar has moved with the window, so the place to grip is worked out anew.
        const TRect moved = window->Titul->CeleOkno;
        const QPoint at((moved.A.X + moved.B.X) / 2, (moved.A.Y + moved.B.Y) / 2);
        host.Press(at);
        host.MoveTo(at + QPoint(200, 0));
    });
    program.Steps.push_back([&] {
        // The button has been held since the step before, so this continues the same drag.
        host.MoveTo(grip + QPoint(230, 20) + QPoint(600, 0));
        host.Release(grip + QPoint(230, 20) + QPoint(600, 0));
    });
    program.Steps.push_back([&] { bounds.push_back(window->CeleOkno); });
    Run();
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0], MakeRect(130, 120, 330, 270));
    // The first 200 are taken: 130 + 200 = 330. The further 600 would put the right edge at 1130,
    // beyond the desktop's 635, and add nothing.
    EXPECT_EQ(bounds[1], MakeRect(330, 120, 530, 270));
    // The inner area moves along with the window and begins 7 pixels in from its left edge.
    EXPECT_EQ(window->Desktop.A.X, 330 + 7);
}

struct ResizeCase {
    const char* zone;
    QPoint press;   // relative to the window's corner
    QPoint motion;
    TRect expected;
};

TEST_F(Windows, EachFrameZoneResizesItsEdges)
{
    // The window spans 100-400 by 100-300. A drag along an edge must have no effect: pulling the
    // left side by (-20, 5) gives 100 - 20 = 80 and leaves top and bottom alone. In a corner both
    // parts of the motion count.
    const ResizeCase cases[] = {
        {"left", {2, 100}, {-20, 5}, MakeRect(80, 100, 400, 300)},
        {"right", {298, 100}, {20, 5}, MakeRect(100, 100, 420, 300)},
        {"top", {150, 2}, {5, -30}, MakeRect(100, 70, 400, 300)},
        {"bottom", {150, 198}, {5, 30}, MakeRect(100, 100, 400, 330)},
        {"top-left", {3, 3}, {-10, -10}, MakeRect(90, 90, 400, 300)},
        {"bottom-right", {297, 197}, {15, 25}, MakeRect(100, 100, 415, 325)},
        {"bottom-left", {3, 197}, {-10, 10}, MakeRect(90, 100, 400, 310)},
        {"top-right", {297, 3}, {10, -10}, MakeRect(100, 90, 410, 300)},
    };
    Start();
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.zone);
        TvelkeOkno* window = AddWindow(program, 100, 100, 400, 300, "Zmena", true);
        window->Show();
        // Captures by reference, which holds because the program runs to its end within this
        // round, while c and window still exist.
        program.Steps.push_back([&] {
            const QPoint at = QPoint(100, 100) + c.press;
            host.Press(at);
            // The frame puts the pointer onto the edge first.
            QPoint edge = at;
            // The motion counts from the edge, not from the place pressed: pressed at 102, the
            // left edge still ends at 100 - 20 = 80. A press away from both ends of an axis leaves
            // that coordinate as it is.
            if (c.press.x() < 30)
                edge.setX(100);
            if (c.press.x() > 270)
                edge.setX(400);
            if (c.press.y() < 30)
                edge.setY(100);
            if (c.press.y() > 170)
                edge.setY(300);
            host.MoveTo(edge + c.motion);
            host.Release(edge + c.motion);
        });
        program.Steps.push_back([this] { host.Quit(); });
        program.Run();
        EXPECT_EQ(window->CeleOkno, c.expected);
        EXPECT_EQ(window->Zvetsovac->CeleOkno.B.X, c.expected.B.X - 7);
        // Removes the window so that the next case has the desktop to itself.
        Dispose(window);
    }
}

TEST_F(Windows, ZoomEnlargesToTheDesktopAndReducesToTheLeastSize)
{
    Start();
    TvelkeOkno* window = AddWindow(program, 100, 100, 400, 300, "Zoom", true);
    window->Show();
    const TRect normal = window->CeleOkno;
    window->ZoomIn();
    EXPECT_EQ(window->CeleOkno, VelkyDesktop);
    // At the full desktop a further ZoomIn changes nothing, and neither does a further ZoomOut at
    // the least size below.
    window->ZoomIn();
    EXPECT_EQ(window->CeleOkno, VelkyDesktop);
    window->ZoomOut();
    EXPECT_EQ(window->CeleOkno, normal);
    window->ZoomOut();
    TPoint least;
    window->VratMinSize(least);
    EXPECT_EQ(window->Size, least);
    EXPECT_EQ(least, (TPoint{3 * 17 + 14 + 4 * 8 + 4, 14 + 17}));
    window->ZoomOut();
    EXPECT_EQ(window->Size, least);
    // From the least size one step leads back to the normal bounds, which the window must have
    // kept, and not straight to the desktop.
    window->ZoomIn();
    EXPECT_EQ(window->CeleOkno, normal);
}

TEST_F(Windows, TheCloseIconAndCmCloseFreeTheTopWindow)
{
    Start();
    TvelkeOkno* below = AddWindow(program, 100, 100, 300, 250, "Zavri");
    TvelkeOkno* top = AddWindow(program, 150, 150, 350, 300, "Horni");
    below->Show();
    top->Show();
    // Copied before the run, since the click frees the window it is read from.
    const TRect close = top->Zhasinac->CeleOkno;
    program.Steps.push_back([&] { host.Click({close.A.X + 5, close.A.Y + 5}); });
    program.Steps.push_back([&] { EXPECT_EQ(StackDepth(), 1); });
    program.Steps.push_back([&] {
        Udalost.SetCommand(evCommand, cmClose);
        program.NastavUdalost();
    });
    Run();
    EXPECT_EQ(StackDepth(), 0);
    // The last view of the program is the menu bar again, so both windows have left its list and
    // not just the screen.
    EXPECT_EQ(program.Posledni, MenuBar);
}

TEST_F(Windows, AMouseClickReachesOnlyTheNewestViewUnderThePointer)
{
    Start();
    struct Counter : TMalyVyrez {
        using TMalyVyrez::TMalyVyrez;
        int presses = 0;
        // The event is left as it is, so a count of one for each view shows that the program
        // itself does not pass a click on to the view beneath.
        void ObsluhaUdalosti() override
        {
            if (Udalost.What == evMouseDown)
                ++presses;
        }
    };
    // (150, 150) lies in both of the first two views, (60, 60) only in the lower and (320, 320)
    // only in the disabled one. The views are inserted in this order, which makes the upper one
    // newer than the lower.
    auto* lower = new Counter(MakeRect(50, 50, 200, 200));
    auto* upper = new Counter(MakeRect(100, 100, 250, 250));
    auto* disabled = new Counter(MakeRect(300, 300, 350, 350));
    disabled->Status |= sfDisabled;
    for (Counter* view : {lower, upper, disabled}) {
        view->Status |= sfVisible;
        program.Insert(view);
    }
    program.Steps.push_back([&] {
        host.Click({150, 150});
        host.Click({60, 60});
        host.Click({320, 320});
    });
    Run();
    EXPECT_EQ(upper->presses, 1);
    EXPECT_EQ(lower->presses, 1);
    EXPECT_EQ(disabled->presses, 0);
}

} // namespace
} // namespace kib::zvonkar
