#include "session.h"

#include "symboleditor/host/keys.h"
#include "symboleditor/windows/clusters.h"
#include "symboleditor/windows/dialog.h"
#include "symboleditor/windows/input_line.h"

namespace kib::zvonkar {
namespace {

class Controls : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        Start();
    }

    /// Hands one key to the view as the application's routing would.
    void Key(TMalyVyrez* view, quint16 keyCode)
    {
        Udalost = {};
        Udalost.What = evKeyDown;
        Udalost.KeyCode = keyCode;
        view->ObsluhaUdalosti();
    }

    /// Keys as the user types them, each fetched and routed by the application.
    void Typed(const std::vector<std::pair<int, quint8>>& keys)
    {
        for (const auto& [scan, shift] : keys) {
            const bool grey = scan >= ScanHome && scan <= ScanDelete && !(shift & RightShiftBit);
            host.Key(scan, shift, grey);
            program.VratUdalost();
            program.ObsluhaUdalosti();
        }
    }

    template <typename T>
    T* Place(T* view)
    {
        program.Insert(view);
        program.NastavAktualni(view, NormalSelect);
        view->Show();
        view->Status |= sfVisible;
        return view;
    }
};

struct Announcer : TSkupina {
    Announcer()
        : TSkupina(0, 0, 639, 479)
    {
    }
    int announced = 0;
    void ObsluhaUdalosti() override
    {
        if (Udalost.What == evBroadcast && Udalost.Command == cmScrollBarChanged)
            ++announced;
    }
};

TEST_F(Controls, AScrollBarsThumbFillsTheTrackWithoutARangeAndStopsAtItsEnds)
{
    TRolovatko bar(MakeRect(100, 100, 116, 300), sbVertical | sbHandleKeyboard);
    bar.NastavHodnoty(0, 0, 5, 0);
    EXPECT_EQ(bar.Kluzak, MakeRect(100, 110, 116, 290));
    bar.NastavHodnoty(0, 3, 10, 0);
    EXPECT_EQ(bar.Kluzak, MakeRect(100, 110, 116, 290));
    bar.NastavHodnoty(0, 90, 10, 0);
    EXPECT_EQ(bar.Kluzak.A.Y, 110);
    EXPECT_EQ(bar.Kluzak.B.Y, 110 + 180 * 9 / 90);

    Announcer owner;
    owner.Insert(&bar);
    bar.Status |= sfSelected;
    host.Click({108, 103}); // the upper arrow, with the thumb at the top
    program.VratUdalost();
    bar.ObsluhaUdalosti();
    EXPECT_EQ(owner.announced, 0);
    Key(&bar, kbDown);
    EXPECT_EQ(owner.announced, 0); // one pixel is less than a value's step
    Key(&bar, kbEnd);
    EXPECT_EQ(bar.Hodnota, 90 * (180 - 18) / 180); // the thumb ends at the track's end
    EXPECT_EQ(owner.announced, 1);
    owner.Delete(&bar);
}

struct Lines : TListBox {
    using TListBox::TListBox;
    std::string GetText(qint32 item, int) override { return "radek " + std::to_string(item); }
    int redrawn = 0;
    void Obnov(qint32 x, qint32 y, qint32 h, qint32 v) override
    {
        redrawn += v;
        TListBox::Obnov(x, y, h, v);
    }
};

TEST_F(Controls, FocusingPastTheLastVisibleLineScrollsByOneLine)
{
    auto* bar = Place(new TRolovatko(MakeRect(301, 100, 316, 200), sbVertical));
    auto* list = Place(new Lines(MakeRect(100, 100, 300, 200), bar));
    auto* items = new TStringCollection;
    items->Items.resize(30);
    list->NewList(items);
    EXPECT_EQ(list->Stranka.y, 10);
    list->FocusItem(9);
    EXPECT_EQ(list->Pozice.y, 0);
    list->FocusItem(10);
    EXPECT_EQ(list->Pozice.y, 1);
    EXPECT_EQ(list->redrawn, 1);
    EXPECT_EQ(bar->Hodnota, 1);
    list->FocusItem(99);
    EXPECT_EQ(list->Focused, 29);
    Key(list, kbCtrlPgUp);
    EXPECT_EQ(list->Focused, 0);
    EXPECT_EQ(list->Pozice.y, 0);
}

TEST_F(Controls, RadioButtonsMoveTheChoiceAndCheckBoxesOnlyTheHighlight)
{
    auto* radio = Place(new TRadioButtons(MakeRect(100, 100, 300, 180),
        NewSItem("Jedna", 'J', NewSItem("Dve", 'D', NewSItem("Tri", 'T', nullptr)))));
    radio->EnableMask = 0b101; // "Dve" cannot be chosen
    Key(radio, kbDown);
    EXPECT_EQ(radio->Value, 2);
    Key(radio, kbDown);
    EXPECT_EQ(radio->Value, 0);
    Key(radio, kbUp);
    EXPECT_EQ(radio->Value, 2);
    Key(radio, 'd');
    EXPECT_EQ(Udalost.What, evKeyDown); // a disabled item's hot key is left for others
    const qint16 one = 1;
    radio->SetData(&one);
    EXPECT_EQ(radio->Sel, 1);

    auto* boxes = Place(new TCheckBoxes(MakeRect(350, 100, 550, 180),
        NewSItem("Prvni", 'P', NewSItem("Druhy", 'R', nullptr))));
    Key(boxes, kbDown);
    EXPECT_EQ(boxes->Value, 0);
    EXPECT_EQ(boxes->Sel, 1);
    Key(boxes, ' ');
    EXPECT_EQ(boxes->Value, 2);
    EXPECT_EQ(boxes->FindSel({5, 20}), 0);
    EXPECT_EQ(boxes->FindSel({5, 200}), 1);
    EXPECT_FALSE(boxes->ButtonState(32));
    EXPECT_FALSE(boxes->ButtonState(-1));
}

// The input line's own keys, typed into a focused line of 20 cells (18 characters show): what it holds, where the
// cursor and the selection are, what is scrolled out, and the marks of more text left («) and right (»).
struct LineCase {
    const char* name;
    const char* text;
    std::vector<std::pair<int, quint8>> keys; // scan code and shift state; the right Shift types on the keypad
    const char* data;
    int curPos, selStart, selEnd, firstPos;
    bool moreLeft, moreRight;
};

constexpr quint8 S = LeftShiftBit;
constexpr quint8 K = RightShiftBit; // with a keypad key: Shift and the keypad's digit

TEST_F(Controls, TheInputLineSelectsOverwritesAndScrollsAsTyped)
{
    std::vector<std::pair<int, quint8>> endThenLefts{{ScanEnd, 0}};
    endThenLefts.insert(endThenLefts.end(), 19, {ScanLeft, 0});
    const LineCase cases[] = {
        {"Shift+Right twice selects two", "abcdef", {{ScanHome, 0}, {ScanRight, S}, {ScanRight, S}},
         "abcdef", 2, 0, 2, 0, false, false},
        {"then Shift+Left shrinks it", "abcdef", {{ScanHome, 0}, {ScanRight, S}, {ScanRight, S}, {ScanLeft, S}},
         "abcdef", 1, 0, 1, 0, false, false},
        {"Shift+Left at the end selects the last", "abcdef", {{ScanEnd, 0}, {ScanLeft, S}}, "abcdef", 5, 5, 6, 0,
         false, false},
        {"Shift with keypad 4 selects, not types", "abcdef", {{ScanEnd, 0}, {ScanLeft, K}}, "abcdef", 5, 5, 6, 0,
         false, false},
        {"Shift+Home selects to the start", "abcdef", {{ScanEnd, 0}, {ScanLeft, 0}, {ScanHome, S}}, "abcdef", 0, 0,
         5, 0, false, false},
        {"typing replaces the selection", "abcdef", {{ScanHome, 0}, {ScanRight, S}, {0x2D, 0}}, "xbcdef", 1, 1, 1,
         0, false, false},
        {"a plain arrow drops the selection", "abcdef", {{ScanHome, 0}, {ScanRight, S}, {ScanRight, 0}}, "abcdef",
         2, 2, 2, 0, false, false},
        {"Del takes the selection", "abcdef", {{ScanHome, 0}, {ScanRight, S}, {ScanRight, S}, {ScanDelete, 0}},
         "cdef", 0, 0, 0, 0, false, false},
        {"Ins overwrites", "abcdef", {{ScanHome, 0}, {ScanInsert, 0}, {0x2D, 0}, {0x2D, 0}}, "xxcdef", 2, 2, 2, 0,
         false, false},
        {"overwriting at the end appends", "ab", {{ScanEnd, 0}, {ScanInsert, 0}, {0x2D, 0}}, "abx", 3, 3, 3, 0,
         false, false},
        {"Ins twice inserts again", "ab", {{ScanHome, 0}, {ScanInsert, 0}, {ScanInsert, 0}, {0x2D, 0}}, "xab", 1, 1,
         1, 0, false, false},
        {"a full line drops the key", "0123456789012345678901234567890123456789", {{ScanHome, 0}, {0x2D, 0}},
         "0123456789012345678901234567890123456789", 0, 0, 0, 0, false, true},
        {"Backspace and Left at the start change nothing", "ab", {{ScanHome, 0}, {0x0E, 0}, {ScanLeft, 0}}, "ab", 0,
         0, 0, 0, false, false},
        {"more text shows » at the right", "abcdefghijklmnopqrstuvwxyz0123", {{ScanHome, 0}},
         "abcdefghijklmnopqrstuvwxyz0123", 0, 0, 0, 0, false, true},
        {"End scrolls and shows «", "abcdefghijklmnopqrstuvwxyz0123", {{ScanEnd, 0}},
         "abcdefghijklmnopqrstuvwxyz0123", 30, 30, 30, 12, true, false},
        {"left of the scrolled part both marks show", "abcdefghijklmnopqrstuvwxyz0123", endThenLefts,
         "abcdefghijklmnopqrstuvwxyz0123", 11, 11, 11, 11, true, true},
        {"Home scrolls back", "abcdefghijklmnopqrstuvwxyz0123", {{ScanEnd, 0}, {ScanHome, 0}},
         "abcdefghijklmnopqrstuvwxyz0123", 0, 0, 0, 0, false, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* line = new TInputLine(MakeRect(100, 100, 100 + 20 * Screen::TextWidth("A"), 116), 40);
        Place(line);
        ASSERT_TRUE(line->Status & sfFocused);
        ASSERT_EQ(line->PocetZnaku, 20);
        line->Data = c.text;
        line->SelectAll(false);
        Typed(c.keys);
        EXPECT_EQ(line->Data, c.data);
        EXPECT_EQ(line->CurPos, c.curPos);
        EXPECT_EQ(line->SelStart, c.selStart);
        EXPECT_EQ(line->SelEnd, c.selEnd);
        EXPECT_EQ(line->FirstPos, c.firstPos);
        EXPECT_EQ(line->VidText.front() == char(174), c.moreLeft);
        EXPECT_EQ(line->VidText.size() == 20 && line->VidText.back() == char(175), c.moreRight);
        Dispose(line);
    }
}

// A cluster's hot keys in a dialog whose input line is current: Alt with a letter presses its item from anywhere,
// a plain letter only when no focused view took it; a disabled item's key is left alone; a cluster without an
// enabled item keeps its arrows to itself.
TEST_F(Controls, AClustersHotKeysReachItFromAnywhereButNotItsDisabledItems)
{
    auto* dialog = new TDialog(MakeRect(50, 50, 600, 400), "Zkouska");
    auto* line = new TInputLine(MakeRect(60, 90, 200, 106), 10);
    auto* boxes = new TCheckBoxes(MakeRect(300, 90, 500, 170),
        NewSItem("Prvni", 'P', NewSItem("Druhy", 'D', NewSItem("Treti", 'T', nullptr))));
    boxes->EnableMask = 0b101;
    dialog->Insert(line);
    dialog->Insert(boxes);
    line->Focus();
    Place(dialog);
    struct Step {
        int scan;
        quint8 shift;
        TMalyVyrez* current;
        qint32 value;
        const char* text;
    };
    const Step steps[] = {
        {0x14, 0, line, 0, "t"},              // T typed into the focused line stays there
        {0x14, AltBit, boxes, 0b100, "t"},    // Alt+T moves to the boxes and presses "Treti"
        {0x20, AltBit, boxes, 0b100, "t"},    // Alt+D: "Druhy" is disabled, nothing happens
        {0x19, 0, boxes, 0b101, "t"},         // P while the boxes are focused presses "Prvni"
        {ScanTab, 0, line, 0b101, "t"},
        {0x19, 0, line, 0b101, "p"},          // P goes into the line again, over its selected text
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scan);
        Typed({{step.scan, step.shift}});
        EXPECT_EQ(dialog->Aktualni, step.current);
        EXPECT_EQ(boxes->Value, step.value);
        EXPECT_EQ(line->Data, step.text);
    }
    boxes->EnableMask = 0;
    boxes->Focus();
    const auto before = boxes->Sel;
    host.Key(ScanDown, 0, true);
    program.VratUdalost();
    boxes->ObsluhaUdalosti();
    EXPECT_EQ(Udalost.What, evNothing); // consumed
    EXPECT_EQ(boxes->Sel, before);
    Dispose(dialog);
}

} // namespace
} // namespace kib::zvonkar
