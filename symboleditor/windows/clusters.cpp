/*
 * Draws and drives columns of radio buttons or check boxes, and lets a list box own the collection
 * it shows. The cluster constructor takes a linked item list apart into two parallel vectors, and
 * everything later addresses an item by its index there. The event handler turns clicks, arrows,
 * hot keys and the space bar into a new Sel and into the virtual Press and MovedTo, which change
 * Value; drawing then reads Value back through Mark. A handler therefore has to change the state
 * first and call DrawMultiBox after it.
 */
#include "symboleditor/windows/clusters.h"

#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/group.h"

#include <cstring>

namespace kib::zvonkar {

namespace {

// Design data: '.' the grey face (7), 'W' white (15), 'D' dark grey (8), 'K' black (0), 'R' light red (12),
// 'r' red (4).
Screen::Image Picture(const char* const (&rows)[13])
{
    // Pixels are stored row by row, so each row string has to supply 13 characters. A character
    // without a case of its own becomes the grey face.
    Screen::Image image;
    image.width = 13;
    image.height = 13;
    for (const char* row : rows)
        for (int x = 0; x < 13; ++x)
            switch (row[x]) {
            case 'W': image.pixels.push_back(15); break;
            case 'D': image.pixels.push_back(8); break;
            case 'K': image.pixels.push_back(0); break;
            case 'R': image.pixels.push_back(12); break;
            case 'r': image.pixels.push_back(4); break;
            default: image.pixels.push_back(7); break;
            }
    return image;
}

} // namespace

const Screen::Image RadioB0 = Picture({
    "......W......",
    ".....W.D.....",
    "....W...D....",
    "...W.....D...",
    "..W.......D..",
    ".W.........D.",
    "W...........D",
    ".W.........D.",
    "..W.......D..",
    "...W.....D...",
    "....W...D....",
    ".....W.D.....",
    "......D......",
});
const Screen::Image RadioB1 = Picture({
    "......D......",
    ".....D.W.....",
    "....D...W....",
    "...D.....W...",
    "..D...K...W..",
    ".D...KKK...W.",
    "D...KKKKK...W",
    ".D...KKK...W.",
    "..D...K...W..",
    "...D.....W...",
    "....D...W....",
    ".....D.W.....",
    "......W......",
});
const Screen::Image Check0 = Picture({
    "WWWWWWWWWWWWW",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "W...........D",
    "DDDDDDDDDDDDD",
});
const Screen::Image Check1 = Picture({
    "WWWWWWWWWWWWW",
    "W..........RD",
    "W.........RrD",
    "W........RrrD",
    "W.......Rrr.D",
    "WR.....Rrr..D",
    "WrR...Rrr...D",
    "W.rR.Rrr....D",
    "W..rRrr.....D",
    "W...rr......D",
    "W....r......D",
    "W...........D",
    "DDDDDDDDDDDDD",
});

// Takes over the item list: each node is deleted once its text and hot key are moved out, so the
// nodes must come from new and aStrings is dead afterwards. The two pictures are only pointed to
// and must outlive the cluster.
TCluster::TCluster(const TRect& bounds, TSItem* aStrings, const Screen::Image* ico0, const Screen::Image* ico1)
    : TMalyVyrez(bounds)
    , Icon0(ico0)
    , Icon1(ico1)
{
    Options |= 0x1075;
    for (TSItem* item = aStrings; item;) {
        // The link has to be read before the node holding it is deleted.
        TSItem* next = item->Next;
        Strings.push_back(std::move(item->Value));
        Zkratky.push_back(item->Zkratka);
        delete item;
        item = next;
    }
}

// Tells whether an item is enabled. The cast turns a negative index into a huge one, so -1 is
// refused along with everything above 31, and the shift stays within the 32 bits of the mask. With
// EnableMask 0xFFFFFFFD, item 1 is disabled and items 0 and 2 are enabled.
bool TCluster::ButtonState(int item) const
{
    return static_cast<unsigned>(item) <= 31 && (EnableMask >> item & 1);
}

// Writes exactly the two bytes DataSize announces, so just the low 16 bits of Value survive:
// 0x10003 is handed out as 3. Copying bytes puts no alignment demand on rec.
void TCluster::GetData(void* rec)
{
    const auto word = static_cast<quint16>(Value);
    std::memcpy(rec, &word, sizeof word);
}

void TCluster::SetData(const void* rec)
{
    // Going through an unsigned word keeps the upper half of Value zero: 0xFFFF is read as 65535,
    // not as -1.
    quint16 word = 0;
    std::memcpy(&word, rec, sizeof word);
    Value = word;
}

// Gives the items consecutive help contexts: with HelpCtx 100 and Sel 2 the result is 102. A
// HelpCtx of 0 stays 0 whatever is selected.
quint16 TCluster::GetHelpCtx()
{
    return HelpCtx ? static_cast<quint16>(HelpCtx + Sel) : 0;
}

void TCluster::NastavStatus(quint16 stat, bool rozh)
{
    TMalyVyrez::NastavStatus(stat, rozh);
    // The colour of the selected item depends on the focus, so a focus change needs a repaint. The
    // comparison is exact: a mask that combines sfFocused with another bit does not repaint here.
    if (stat == sfFocused && (Status & sfVisible) && Nezakryty())
        DrawMultiBox();
}

void TCluster::KresliButtony()
{
    Screen& screen = Graphics();
    // Item i has its picture 16 + 16 * i below the top edge, so item 2 starts at 48. A null
    // picture is skipped.
    for (int i = 0; i < Count(); ++i)
        if (const Screen::Image* picture = Mark(i) ? Icon1 : Icon0)
            screen.PutImage(CeleOkno.A.X + 10, CeleOkno.A.Y + 16 + 16 * i, *picture);
}

void TCluster::KresliPolozky()
{
    Screen& screen = Graphics();
    screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Center);
    for (int i = 0; i < Count(); ++i) {
        // The disabled test comes first, so a disabled item stays in the shadow colour even when
        // it is selected and the cluster has the focus.
        if (!ButtonState(i))
            screen.SetColor(Barva->Stin);
        else if (i == Sel && (Status & sfFocused))
            screen.SetColor(Barva->Svetlo);
        else
            screen.SetColor(Barva->Tma);
        const int x = CeleOkno.A.X + 30;
        // The text is centred vertically on this y, 7 below the top of the picture: for item 2
        // that is 55 against 48.
        const int y = CeleOkno.A.Y + 23 + 16 * i;
        screen.OutTextXY(x, y, Strings[static_cast<std::size_t>(i)]);
        Podtrhni(x, y, Strings[static_cast<std::size_t>(i)], Zkratky[static_cast<std::size_t>(i)]);
    }
}

void TCluster::DrawMultiBox()
{
    MouseHidden hidden;
    KresliButtony();
    KresliPolozky();
}

void TCluster::KresliRamecek()
{
    // The second frame lies one pixel further in and swaps the two colours, so the pair reads as a
    // groove rather than a raised edge.
    PlastRam(CeleOkno, Barva->Stin, Barva->Svetlo, 1);
    TRect inner = CeleOkno;
    inner.Grow(-1, -1);
    PlastRam(inner, Barva->Svetlo, Barva->Stin, 1);
}

void TCluster::Prekresli()
{
    DrawMultiBox();
    KresliRamecek();
}

// Maps a local point to an item. Row 0 is the free one and counts as item 0, as does row 1; Y = 40
// gives row 2 and so item 1. A point below the last item gives the last one, and an empty cluster
// gives -1, which ButtonState refuses.
int TCluster::FindSel(TPoint p) const
{
    const int row = p.Y / 16;
    const int item = row > 0 ? row - 1 : 0;
    return std::min(item, Count() - 1);
}

// Moves s one step for an arrow key, wrapping at both ends and ignoring whether the target is
// enabled; the caller does that check. It needs at least one item.
bool TCluster::StepTo(int& s, quint16 key) const
{
    const int count = Count();
    switch (key) {
    case kbUp:
        s = s - 1 < 0 ? count - 1 : s - 1;
        return true;
    case kbDown:
        s = s + 1 >= count ? 0 : s + 1;
        return true;
    case kbRight:
        // Size.Y serves as the column length. When it exceeds the item count, Right works like
        // Down: with Size.Y 100 and 3 items, 0 becomes 100, then 101 % 100 = 1, and from 2 the
        // result 3 wraps to 0.
        s += Size.Y;
        if (s >= count) {
            s = (s + 1) % Size.Y;
            if (s >= count)
                s = 0;
        }
        return true;
    case kbLeft:
        if (s < 1) {
            s = count - 1;
        } else {
            s -= Size.Y;
            // The mirror of Right: with Size.Y 100 and 3 items, s = 2 becomes -98, and 100 - 98 -
            // 1 gives 1.
            if (s < 0)
                s = std::min(((count + Size.Y - 1) / Size.Y) * Size.Y + s - 1, count - 1);
        }
        return true;
    default: return false;
    }
}

void TCluster::ObsluhaUdalosti()
{
    TMalyVyrez::ObsluhaUdalosti();
    if (!(Options & ofSelectable))
        return;
    if (Udalost.What == evMouseDown) {
        if (!MysVeVyrezu())
            return;
        TPoint local;
        MakeLocal(Udalost.Where, local);
        const int item = FindSel(local);
        // A click on a disabled item changes nothing, yet it is still consumed below.
        if (ButtonState(item)) {
            Sel = static_cast<qint16>(item);
            Press(Sel);
        }
        DrawMultiBox();
        UdalostVyrizena();
        return;
    }
    if (Udalost.What != evKeyDown)
        return;
    const quint16 arrow = CtrlToArrow(Udalost.KeyCode);
    if (arrow == kbUp || arrow == kbDown || arrow == kbLeft || arrow == kbRight) {
        if (!(Status & sfFocused))
            return;
        int s = Sel;
        int i = 1;
        const int count = Count();
        if (count > 0) {
            StepTo(s, arrow);
            // Skips disabled items. The counter i bounds the walk: if no item is enabled it ends
            // at count + 1 and Sel stays put. With item 1 of 3 disabled, Down from 0 steps to 1
            // and then to 2.
            while (!ButtonState(s) && i <= count) {
                ++i;
                StepTo(s, arrow);
            }
            if (i <= count) {
                Sel = static_cast<qint16>(s);
                // Radio buttons take the new item as their Value here, so moving also marks; check
                // boxes keep the empty default and change on Press alone.
                MovedTo(Sel);
                DrawMultiBox();
            }
        }
        UdalostVyrizena();
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        // Only the letters A to Z can be hot keys; any other character becomes 0, which the two
        // tests below reject.
        char c = UpCase(Zkratky[static_cast<std::size_t>(i)]);
        if (c < 'A' || c > 'Z')
            c = 0;
        const bool alt = c != 0 && Udalost.KeyCode == GetAltCode(c);
        // Alt with the letter works in any phase. The bare letter counts only with the focus here
        // or in the owner's phPostProcess phase.
        const bool typed = c != 0 && ((Vlastnik && Vlastnik->Phase == phPostProcess) || (Status & sfFocused))
            && UpCase(Udalost.CharCode()) == c;
        if (!alt && !typed)
            continue;
        // The first item with a matching key ends the search. If it is disabled the key is left
        // unconsumed; if Focus refuses, the key is consumed without any change.
        if (ButtonState(i)) {
            if (Focus()) {
                Sel = static_cast<qint16>(i);
                MovedTo(Sel);
                Press(Sel);
                DrawMultiBox();
            }
            UdalostVyrizena();
        }
        return;
    }
    if (Udalost.CharCode() == ' ' && (Status & sfFocused) && ButtonState(Sel)) {
        Press(Sel);
        DrawMultiBox();
        UdalostVyrizena();
    }
}

TRadioButtons::TRadioButtons(const TRect& bounds, TSItem* aStrings)
    : TCluster(bounds, aStrings, &RadioB0, &RadioB1)
{
}

// Puts the selection on the marked item, so that the arrows start from there.
void TRadioButtons::SetData(const void* rec)
{
    TCluster::SetData(rec);
    Sel = static_cast<qint16>(Value);
}

TCheckBoxes::TCheckBoxes(const TRect& bounds, TSItem* aStrings)
    : TCluster(bounds, aStrings, &Check0, &Check1)
{
}

// TListBox deletes its list through a TCollection pointer, which relies on this destructor being
// virtual.
TCollection::~TCollection() = default;

TListBox::TListBox(const TRect& bounds, TRolovatko* aScrollBar)
    : TProhlizecSeznamu(bounds, aScrollBar)
{
    // TDialog::WalkTo stops at views with this option, which is how Tab reaches the list.
    Options |= ofDialogSel;
}

TListBox::~TListBox()
{
    delete List;
}

// Hands out the list pointer itself, not a copy of the list. The list box remains the owner, so
// the receiver must not delete it.
void TListBox::GetData(void* rec)
{
    const Record record{List, Focused};
    std::memcpy(rec, &record, sizeof record);
}

void TListBox::SetData(const void* rec)
{
    Record record{};
    std::memcpy(&record, rec, sizeof record);
    // NewList sets Focused back to 0 for a list with items, so the focus from the record has to be
    // stored after it.
    NewList(record.List);
    Focused = record.Focused;
}

void TListBox::NewList(TCollection* aList)
{
    // Passing the list already held keeps it alive, so a record from GetData can go back through
    // SetData. Any other list replaces the old one, which is deleted.
    if (List != aList)
        delete List;
    List = aList;
    // The last valid index: 2 for three items, -1 for an empty collection, and 0 when there is no
    // collection.
    const qint32 last = aList ? aList->Count() - 1 : 0;
    NastavHodnoty({0, 0}, {0, last}, Stranka, {0, 0});
    if (last >= 0)
        Focused = 0;
    if (Status & sfVisible)
        Prekresli();
}

} // namespace kib::zvonkar
