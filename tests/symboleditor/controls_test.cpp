#include "session.h"

#include "symboleditor/host/keys.h"
#include "symboleditor/windows/clusters.h"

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

} // namespace
} // namespace kib::zvonkar
