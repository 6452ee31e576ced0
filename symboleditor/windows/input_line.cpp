/*
 * Edits and draws one line of text through a window of PocetZnaku equal cells starting at
 * character FirstPos. Cell 0 is kept for the left scroll mark, so character i appears in cell i -
 * FirstPos + 1, and drawing, caret and mouse code all rely on that shift. ObsluhaUdalosti passes
 * presses and keys to HandleMouse and HandleKey only while the line is selected. HandleKey saves
 * the state, edits the text, lets CheckValid accept or undo the edit, then fixes selection and
 * scrolling before ObnovObsah redraws.
 */
#include "symboleditor/windows/input_line.h"

#include "symboleditor/host/host.h"
#include "symboleditor/host/keys.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/mouse.h"
#include "symboleditor/windows/validators.h"
#include "symboleditor/windows/window.h"

#include <cstring>

namespace kib::zvonkar {

TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TMalyVyrez(bounds)
    , MaxLen(aMaxLen)
    , SirkaZnaku(Screen::TextWidth("A"))
    , PravyDoraz(0)
    , PocetZnaku(0)
{
    Status |= sfCursorVis;
    Options |= ofSelectable | ofFirstClick | ofDialogSel | ofVersion20;
    MaskaUdalosti |= evMouseMove;
    // Cells are whole characters, and the right scroll zone is one cell plus the leftover pixels.
    // With a width of 100 and 8-pixel characters there are 12 cells and a zone of 100 - 96 + 8 =
    // 12 pixels.
    PocetZnaku = Size.X / SirkaZnaku;
    PravyDoraz = Size.X - SirkaZnaku * PocetZnaku + SirkaZnaku;
    Barva = &SedaPaleta;
    GrafickyKursor = &Editace;
    HotSpot = {2, 4};
}

TInputLine::~TInputLine()
{
    delete Validator;
}

void TInputLine::Done()
{
    // Clearing the pointer here leaves the destructor nothing to delete a second time.
    SetValidator(nullptr);
    TMalyVyrez::Done();
}

void TInputLine::SetValidator(TValidator* aValid)
{
    delete Validator;
    Validator = aValid;
}

int TInputLine::DataSize()
{
    // Transfer takes the text by reference, so a size query works on a copy. A size of 0 means the
    // validator has no record format of its own.
    std::string copy = Data;
    const int size = Validator ? Validator->Transfer(copy, nullptr, vtDataSize) : 0;
    return size ? size : MaxLen + 1;
}

void TInputLine::GetData(void* rec)
{
    if (Validator && Validator->Transfer(Data, rec, vtGetData))
        return;
    auto* bytes = static_cast<char*>(rec);
    // The unused tail is zeroed. With MaxLen 5 and no validator, "abc" gives the six bytes 3, a,
    // b, c, 0, 0.
    std::memset(bytes, 0, static_cast<std::size_t>(DataSize()));
    bytes[0] = static_cast<char>(Data.size());
    std::memcpy(bytes + 1, Data.data(), Data.size());
}

void TInputLine::SetData(const void* rec)
{
    if (!Validator || !Validator->Transfer(Data, const_cast<void*>(rec), vtSetData)) {
        const auto* bytes = static_cast<const char*>(rec);
        // The length byte is read as unsigned, so 200 does not turn negative, and is then cut to
        // MaxLen.
        const int length = std::min<int>(static_cast<quint8>(bytes[0]), MaxLen);
        Data.assign(bytes + 1, static_cast<std::size_t>(length));
    }
    SelectAll(true);
}

void TInputLine::SelectAll(bool enable)
{
    CurPos = 0;
    FirstPos = 0;
    SelStart = 0;
    SelEnd = enable ? Length() : 0;
    if (Status & sfVisible)
        ObnovObsah();
}

bool TInputLine::CanScroll(int delta) const
{
    if (delta < 0)
        return FirstPos > 0;
    // Two cells are not available for text: the left mark and a place for the caret after the last
    // character. With 10 cells and FirstPos 0, 8 characters fit and the ninth makes scrolling
    // possible.
    if (delta > 0)
        return PocetZnaku < Length() - FirstPos + 2;
    return false;
}

bool TInputLine::Valid(quint16 command)
{
    if (!Validator || (Status & sfDisabled))
        return true;
    // cmValid only asks whether the validator itself is in order. Other commands except cmCancel
    // test the text, and a refusal selects the line again so the user can correct it.
    if (command == cmValid)
        return Validator->Status == vsOk;
    if (command != cmCancel && !Validator->Valid(Data)) {
        Vyber();
        return false;
    }
    return true;
}

void TInputLine::NastavStatus(quint16 stat, bool rozh)
{
    TMalyVyrez::NastavStatus(stat, rozh);
    // Becoming selected marks the whole text, so the next typed character replaces it in insert
    // mode. Losing the selection clears the mark. Both put the caret and the scroll position back
    // to 0.
    if (stat == sfSelected || (stat == sfActive && (Status & sfSelected)))
        SelectAll(rozh);
    else if (stat == sfFocused && (Status & sfVisible) && Nezakryty())
        ObnovObsah(); // a window above keeps what it saved here, which comes back when it closes
}

void TInputLine::Prekresli()
{
    MouseHidden hidden;
    TRect ring = CeleOkno;
    ring.Grow(1, 1);
    PlastRam(ring, Barva->Stin, Barva->Svetlo, 1);
    ObnovObsah();
}

void TInputLine::ObnovObsah()
{
    const bool focused = Status & sfFocused;
    // The start is capped at the text length because substr throws beyond it. The blank in front
    // fills cell 0.
    VidText = " " + Data.substr(static_cast<std::size_t>(std::min(FirstPos, Length())),
                        static_cast<std::size_t>(std::max(PocetZnaku - 1, 0)));
    Screen& screen = Graphics();
    {
        MouseHidden hidden;
        screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, false);
        screen.SetFillColor(focused ? Barva->Tma : Barva->Zaklad);
        screen.Bar(0, 0, Size.X, Size.Y);
        if (CanScroll(1)) {
            // Padding or cutting to exactly PocetZnaku cells makes sure the last cell exists
            // before the mark is written there.
            VidText.resize(static_cast<std::size_t>(std::max(PocetZnaku, 1)), ' ');
            VidText[static_cast<std::size_t>(PocetZnaku - 1)] = static_cast<char>(175);
        }
        if (focused) {
            if (CanScroll(-1))
                VidText[0] = static_cast<char>(174);
            // The selection is clipped to the visible cells. With 10 cells, FirstPos 2 and
            // characters 1 to 5 selected, l is 0 and r is 3, so the bar covers cells 1 to 3. It is
            // painted before the text, which would otherwise be hidden.
            const int l = std::max(SelStart - FirstPos, 0);
            const int r = std::min(SelEnd - FirstPos, PocetZnaku - 2);
            if (l < r) {
                screen.SetFillColor(Barva->Vybrano);
                screen.Bar(SirkaZnaku * (l + 1), 0, SirkaZnaku * (r + 1), Size.Y);
            }
        }
        screen.SetColor(focused ? Barva->Svetlo : Barva->Tma);
        screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Center);
        screen.OutTextXY(0, Size.Y / 2, VidText);
        ResetViewPort();
    }
    if (focused)
        PisKursor(15);
}

void TInputLine::PisKursor(int barva)
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    screen.SetColor(barva);
    screen.OutTextXY(SirkaZnaku * (CurPos - FirstPos + 1), Size.Y / 2 + 2, "_");
    ResetViewPort();
}

int TInputLine::MouseDelta(int x) const
{
    if (x <= SirkaZnaku)
        return -1;
    if (x >= Size.X - PravyDoraz)
        return 1;
    return 0;
}

int TInputLine::MousePos(int x) const
{
    // Cell 0 counts as the first visible character. With 8-pixel cells and FirstPos 2, x = 30
    // falls in cell 3 and gives position 3 + 2 - 1 = 4.
    x = std::max(x, SirkaZnaku);
    return std::clamp(x / SirkaZnaku + FirstPos - 1, 0, Length());
}

void TInputLine::HandleMouse()
{
    TPoint local;
    MakeLocal(Udalost.Where, local);
    const int delta = MouseDelta(local.X);
    // A press in a scroll zone that still has text beyond it only scrolls while the button is
    // held. Caret and selection stay as they are.
    if (delta != 0 && CanScroll(delta)) {
        while (MouseEvent(evMouseAuto)) {
            if (Udalost.What == evMouseAuto && CanScroll(delta)) {
                FirstPos += delta;
                ObnovObsah();
            }
        }
    } else if (Udalost.Double) {
        SelectAll(true);
    } else {
        const int anchor = MousePos(local.X);
        // The press itself is processed before the first wait. The anchor stays fixed while CurPos
        // follows the pointer, and the selection spans the two in either direction.
        do {
            MakeLocal(Udalost.Where, local);
            // Automatic repeats keep scrolling while the pointer rests at an edge. FirstPos must
            // change before MousePos uses it to find the caret.
            if (Udalost.What == evMouseAuto) {
                const int toward = MouseDelta(local.X);
                if (toward != 0 && CanScroll(toward))
                    FirstPos += toward;
            }
            CurPos = MousePos(local.X);
            if ((CurPos < anchor && SelStart != CurPos) || (CurPos >= anchor && SelEnd != CurPos)) {
                SelStart = std::min(anchor, CurPos);
                SelEnd = std::max(anchor, CurPos);
                ObnovObsah();
            }
        } while (MouseEvent(evMouseMove | evMouseAuto));
    }
    UdalostVyrizena();
}

void TInputLine::DeleteSelect()
{
    if (SelStart == SelEnd)
        return;
    Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
    // SelStart and SelEnd keep their old values here; HandleKey collapses them to the caret at its
    // end.
    CurPos = SelStart;
}

void TInputLine::RestoreState()
{
    Data = saved_.data;
    CurPos = saved_.curPos;
    FirstPos = saved_.firstPos;
    SelStart = saved_.selStart;
    SelEnd = saved_.selEnd;
}

bool TInputLine::CheckValid(bool noAutoFill)
{
    if (!Validator)
        return true;
    const int oldLength = Length();
    // In this branch a refusal undoes the whole key. It applies to validators without voOnAppend,
    // and with voOnAppend only when the caret stood at the end both before and after the edit.
    if (!(Validator->Options & voOnAppend) || (saved_.wasAppending && CurPos == oldLength)) {
        std::string copy = Data;
        if (!Validator->IsValidInput(copy, noAutoFill)) {
            RestoreState();
            refused_ = true;
            return false;
        }
        // The validator may have extended the copy. A caret at the old end follows the new one: if
        // "12" becomes "12/", it moves from 2 to 3.
        Data = copy.substr(0, static_cast<std::size_t>(MaxLen));
        if (CurPos >= oldLength && Length() > oldLength)
            CurPos = Length();
        return true;
    }
    // With voOnAppend, an edit that reaches the end from elsewhere is reported but not undone, so
    // refused_ stays false.
    if (CurPos == oldLength) {
        std::string copy = Data;
        if (!Validator->IsValidInput(copy, false)) {
            Validator->Error();
            return false;
        }
    }
    return true;
}

void TInputLine::HandleKey()
{
    // Taken before any edit, since CheckValid needs both the old state and whether the caret was
    // at the end when the key arrived.
    if (Validator)
        saved_ = {Data, CurPos, FirstPos, SelStart, SelEnd, CurPos == Length()};
    refused_ = false;
    Udalost.KeyCode = CtrlToArrow(Udalost.KeyCode);
    const int scan = Udalost.ScanCode();
    const bool shift = Machine().KeyShiftState() & (LeftShiftBit | RightShiftBit);
    bool extend = false;
    int anchor = 0;
    if (scan == 71 || scan == 75 || scan == 77 || scan == 79 || scan == 115 || scan == 116) {
        if (shift) {
            // Dropping the character byte leaves the bare scan code to compare with the cases
            // below. The anchor is the selection end away from the caret: with 2 to 5 selected and
            // the caret at 5, it is 2, and one step left leaves 2 to 4.
            Udalost.KeyCode &= 0xFF00;
            extend = true;
            anchor = CurPos == SelEnd ? SelStart : SelEnd;
        }
    }
    switch (Udalost.KeyCode) {
    case kbBack:
        if (CurPos >= 1) {
            Data.erase(static_cast<std::size_t>(CurPos - 1), 1);
            --CurPos;
            if (FirstPos > 0)
                --FirstPos;
            CheckValid(true);
        }
        break;
    case kbLeft:
        if (CurPos > 0)
            --CurPos;
        break;
    case kbRight:
        if (CurPos < Length()) {
            ++CurPos;
            CheckValid(true);
        }
        break;
    case kbHome: CurPos = 0; break;
    case kbEnd:
        CurPos = Length();
        CheckValid(true);
        break;
    case kbIns: NastavStatus(sfCursorIns, !(Status & sfCursorIns)); break;
    case kbDel:
        // Without a selection, the character at the caret is selected first so that DeleteSelect
        // serves both cases.
        if (SelStart == SelEnd && CurPos < Length()) {
            SelStart = CurPos;
            SelEnd = CurPos + 1;
        }
        DeleteSelect();
        CheckValid(true);
        break;
    default: {
        const auto c = static_cast<quint8>(Udalost.CharCode());
        if (c == 25) { // Ctrl+Y
            Data.clear();
            CurPos = 0;
        } else if (c >= 32) {
            // sfCursorIns means overwriting: the character at the caret is removed and the new one
            // inserted in its place. Typing X at position 1 of "abcd" gives "acd", then "aXcd".
            if (Status & sfCursorIns) {
                if (CurPos < Length())
                    Data.erase(static_cast<std::size_t>(CurPos), 1);
            } else {
                DeleteSelect();
            }
            // The shortened text has to pass before the character goes in. The second check sees
            // the finished text and is the one that allows automatic filling.
            if (CheckValid(true)) {
                if (Length() < MaxLen) {
                    if (CurPos < FirstPos)
                        FirstPos = CurPos;
                    Data.insert(static_cast<std::size_t>(CurPos), 1, static_cast<char>(c));
                    ++CurPos;
                }
                CheckValid(false);
            }
        } else {
            // Other control characters leave the event unhandled, so other views can still use it.
            return;
        }
        break;
    }
    }
    // Returning early keeps the selection and scroll updates below from overwriting the restored
    // state.
    if (refused_) {
        // A refused keystroke leaves everything as it was before the key.
        ObnovObsah();
        UdalostVyrizena();
        return;
    }
    if (extend) {
        SelStart = std::min(anchor, CurPos);
        SelEnd = std::max(anchor, CurPos);
    } else {
        SelStart = CurPos;
        SelEnd = CurPos;
    }
    if (CurPos < FirstPos)
        FirstPos = CurPos;
    // Scrolls just far enough to show the caret in the last cell. With 10 cells and CurPos 12,
    // FirstPos becomes 4 and the caret lands in cell 9.
    if (FirstPos < CurPos - PocetZnaku + 2)
        FirstPos = CurPos - PocetZnaku + 2;
    ObnovObsah();
    UdalostVyrizena();
}

void TInputLine::ObsluhaUdalosti()
{
    TMalyVyrez::ObsluhaUdalosti();
    if (Udalost.What == evMouseMove)
        KontrolaGrafickehoKursoru();
    // Tested after the inherited handler, so a selection change made there already counts for this
    // event.
    if (!(Status & sfSelected))
        return;
    if (Udalost.What == evMouseDown)
        HandleMouse();
    else if (Udalost.What == evKeyDown)
        HandleKey();
}

} // namespace kib::zvonkar
