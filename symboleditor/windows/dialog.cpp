/*
 * Runs dialogs and the simple views inside them: buttons, static and formatted texts, and labels.
 * A dialog lets its base class handle each event first, then turns leftover keys into commands or
 * moves between its children, and ends its modal state on OK, Cancel, Yes or No. The dialog and
 * its buttons share the Default pointer, which names the button Enter triggers and which is drawn
 * with an extra frame. Labels follow the focus of a linked view through broadcasts.
 */
#include "symboleditor/windows/dialog.h"

#include "symboleditor/host/screen.h"

#include <QString>

namespace kib::zvonkar {

// Builds an item list from the back, for example NewSItem("A", 'A', NewSItem("B", 'B', nullptr)).
// The nodes belong to the caller until a TCluster constructor takes and deletes them.
TSItem* NewSItem(const std::string& str, char zkr, TSItem* aNext)
{
    return new TSItem{str, zkr, aNext};
}

TDialog::TDialog(const TRect& bounds, const std::string& aTitle)
    : TvelkeOkno(bounds.A.X, bounds.A.Y, bounds.B.X, bounds.B.Y, aTitle.substr(0, 80), false)
{
    Options |= ofVersion20;
    ModZmen = 0;
    Flags = wfMove | wfClose;
    Barva = &SedaPaleta;
}

bool TDialog::Valid(quint16 command)
{
    // Cancel is accepted before the group is asked, so no check there can keep the user from
    // leaving.
    return command == cmCancel || TSkupina::Valid(command);
}

// Moves the default frame from one button to another. Passing null removes the frame and leaves
// Enter without a target.
void TDialog::NastavDefault(TDialogTlacitko* p)
{
    if (p == Default)
        return;
    MouseHidden hidden;
    const RBarva& palette = GetPalette();
    if (Default) {
        TRect mark = Default->CeleOkno;
        mark.Grow(4, 4);
        // Erases the old frame by drawing it again in the base colour. Margin and width must equal
        // those used below and in TDialogTlacitko::Prekresli, or traces remain.
        PlastRam(mark, palette.Zaklad, palette.Zaklad, 2);
    }
    if (p) {
        TRect mark = p->CeleOkno;
        mark.Grow(4, 4);
        PlastRam(mark, palette.Stin, palette.Svetlo, 2);
    }
    Default = p;
}

void TDialog::Prekresli()
{
    Screen& screen = Graphics();
    screen.ResetViewPort();
    screen.SetFillColor(GetPalette().Zaklad);
    screen.Bar(Desktop.A.X, Desktop.A.Y, Desktop.B.X, Desktop.B.Y);
}

// Walks the ring of views from the current one and makes the first fitting view current. It stops
// when it comes back to the start or meets a null link, and then returns false with the current
// view unchanged.
bool TDialog::WalkTo(bool forward, bool buttonsOnly)
{
    if (!Aktualni)
        return false;
    TMalyVyrez* start = Aktualni;
    TMalyVyrez* p = forward ? start->Dalsi : start->Predchozi;
    for (; p && p != start; p = forward ? p->Dalsi : p->Predchozi) {
        const bool fits = buttonsOnly ? dynamic_cast<TDialogTlacitko*>(p) != nullptr : (p->Options & ofDialogSel);
        if (fits) {
            NastavAktualni(p, NormalSelect);
            return true;
        }
    }
    return false;
}

void TDialog::ObsluhaUdalosti()
{
    TvelkeOkno::ObsluhaUdalosti();
    // Once the current view is no longer a button, the default falls back to HDefault. While a
    // button is current it keeps the default it took in its NastavStatus.
    if (Udalost.What != evBroadcast && !dynamic_cast<TDialogTlacitko*>(Aktualni) && Default != HDefault)
        NastavDefault(HDefault);
    if (Udalost.What == evKeyDown) {
        switch (Udalost.KeyCode) {
        case kbEsc:
            // The key is rewritten as a command in Udalost and passed on by NastavUdalost; this
            // has to happen before UdalostVyrizena marks the event as handled.
            Udalost.SetCommand(evCommand, cmCancel);
            NastavUdalost();
            UdalostVyrizena();
            break;
        case kbTab:
        case kbShiftTab:
            WalkTo(Udalost.KeyCode == kbTab, false);
            UdalostVyrizena();
            break;
        case kbEnter:
            // Without a default button, Enter stays unconsumed.
            if (Default) {
                Udalost.SetCommand(evCommand, Default->Prikaz);
                NastavUdalost();
                UdalostVyrizena();
            }
            break;
        case kbUp:
        case kbLeft:
        case kbDown:
        case kbRight:
            // Arrows move between buttons only while the default button is current; otherwise the
            // key is left alone. Down and Right go forward, Up and Left go back.
            if (Default && Aktualni == Default) {
                WalkTo(Udalost.KeyCode == kbDown || Udalost.KeyCode == kbRight, true);
                UdalostVyrizena();
            }
            break;
        default: break;
        }
        return;
    }
    if (Udalost.What != evCommand)
        return;
    switch (Udalost.Command) {
    case cmClose:
        // Closing is turned into Cancel, so both ways out share the branch below and give the same
        // result.
        Udalost.SetCommand(evCommand, cmCancel);
        NastavUdalost();
        UdalostVyrizena();
        break;
    case cmOK:
    case cmCancel:
    case cmYes:
    case cmNo:
        // Outside a modal state the command is not consumed here. EndModal comes first because it
        // needs the command still held in Udalost.
        if (Status & sfModal) {
            EndModal(Udalost.Command);
            UdalostVyrizena();
        }
        break;
    default: break;
    }
}

void TDialogTlacitko::NastavStatus(quint16 stat, bool rozh)
{
    TTlacitko::NastavStatus(stat, rozh);
    // A button that gains the selection becomes the default; losing it does nothing here, as the
    // dialog restores HDefault itself.
    if ((stat & sfSelected) && rozh)
        if (auto* dialog = dynamic_cast<TDialog*>(Vlastnik))
            dialog->NastavDefault(this);
}

void TDialogTlacitko::Prekresli()
{
    TTlacitko::Prekresli();
    auto* dialog = dynamic_cast<TDialog*>(Vlastnik);
    if (!dialog)
        return;
    // The frame lies outside the button's own rectangle and must be drawn here as well, because
    // NastavDefault returns early for a button that is already the default.
    if ((Status & sfSelected) || dialog->Default == this) {
        MouseHidden hidden;
        TRect mark = CeleOkno;
        mark.Grow(4, 4);
        PlastRam(mark, dialog->GetPalette().Stin, dialog->GetPalette().Svetlo, 2);
    }
    // In a dialog without a current view, the first button to be drawn becomes current.
    if (!dialog->Aktualni)
        dialog->NastavAktualni(this, EnterSelect);
}

void TDialogTlacitko::Vyber()
{
    TMalyVyrez::Vyber();
    Stiskni();
}

TStaticText::TStaticText(const TRect& bounds, const std::string& aText)
    : TMalyVyrez(bounds)
    , Text(aText)
{
}

void TStaticText::GetText(std::string& s)
{
    s = Text;
}

void TStaticText::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    // The frame takes the owner's colours, so it matches the surface around the text; without an
    // owner the view's own colours serve.
    const RBarva& owner = Vlastnik ? *Vlastnik->Barva : *Barva;
    PlastRam(CeleOkno, owner.Stin, owner.Svetlo, 1);
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    screen.SetColor(15);
    std::string s;
    // GetText is virtual, so a TParamText formats its parameters afresh on each drawing.
    GetText(s);
    if (!s.empty()) {
        const int h = Screen::TextHeight("A") + 6;
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Each carriage return ends a line and the rest after the last one is a line too, so two
        // of them give three lines, even if some are empty.
        for (std::size_t end; (end = s.find('\r', start)) != std::string::npos; start = end + 1)
            lines.push_back(s.substr(start, end - start));
        lines.push_back(s.substr(start));
        // A box lower than three line steps shows only its first line, centred vertically. With a
        // step of 14, a height of 40 is below 42, so the line is centred at y = 20.
        const bool single = Size.Y < 3 * h;
        if (single)
            lines.resize(1);
        int y = single ? Size.Y / 2 : h;
        for (const std::string& line : lines) {
            const Screen::VerticalJustify vertical =
                single ? Screen::VerticalJustify::Center : Screen::VerticalJustify::Top;
            // A leading character 3 centres its line and is not drawn itself.
            if (!line.empty() && line[0] == '\x03') {
                screen.SetTextJustify(Screen::HorizontalJustify::Center, vertical);
                screen.OutTextXY(Size.X / 2, y, line.substr(1));
            } else {
                screen.SetTextJustify(Screen::HorizontalJustify::Left, vertical);
                screen.OutTextXY(h, y, line);
            }
            y += h;
        }
    }
    // Later drawing expects screen coordinates, so the viewport of this box must not stay set.
    ResetViewPort();
}

// Replaces %d and %s with the parameters in order, and %% with a percent sign: "%d of %s%%" with 3
// and "A" gives "3 of A%". There are no widths: in "%3d" the 3 is taken as the kind, which uses up
// a parameter, prints nothing and leaves the d as text.
std::string FormatStr(const std::string& format, const std::vector<FormatParam>& params)
{
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A percent sign at the very end has no kind after it and is copied as it is.
        if (format[i] != '%' || i + 1 >= format.size()) {
            result += format[i];
            continue;
        }
        const char kind = format[++i];
        if (kind == '%') {
            result += '%';
            continue;
        }
        // With no parameters left, the placeholder vanishes from the result.
        if (next >= params.size())
            continue;
        // The parameter is used up even if its type does not suit the kind; nothing is printed
        // then, and the following ones keep their places.
        const FormatParam& param = params[next++];
        if (kind == 'd' && std::holds_alternative<qint32>(param))
            result += std::to_string(std::get<qint32>(param));
        else if (kind == 's' && std::holds_alternative<std::string>(param))
            result += std::get<std::string>(param);
    }
    return result;
}

TParamText::TParamText(const TRect& bounds, const std::string& aText, int aParamCount)
    : TStaticText(bounds, aText)
    , ParamCount(aParamCount)
{
}

void TParamText::GetText(std::string& s)
{
    s = Text.empty() ? std::string() : FormatStr(Text, ParamList ? *ParamList : std::vector<FormatParam>{});
}

// Only the pointer is kept, so the vector must live as long as this view may be drawn. Later
// changes to it show at the next drawing; null means no parameters.
void TParamText::SetData(const void* rec)
{
    ParamList = static_cast<const std::vector<FormatParam>*>(rec);
}

TLabel::TLabel(const TRect& bounds, const std::string& aText, char zkr, int zar, TMalyVyrez* aLink)
    : TStaticText(bounds, aText)
    , Link(aLink)
    , Zkratka(zkr)
    , Zarovnani(zar)
{
    Options |= ofPreProcess | ofPostProcess;
    // Focus changes arrive as broadcasts, and without this bit in the mask the label could not
    // follow its link.
    MaskaUdalosti |= evBroadcast;
}

void TLabel::KresliText()
{
    // A broadcast can lead here without a full redraw, so the visibility of the owner is checked
    // first.
    if (!Vlastnik || !(Vlastnik->Status & sfVisible))
        return;
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.SetColor(Light ? Barva->Svetlo : Barva->Tma);
    const int y = CeleOkno.A.Y + Size.Y / 2;
    int x = CeleOkno.A.X + 5;
    Screen::HorizontalJustify horizontal = Screen::HorizontalJustify::Left;
    // 1 centres the text, 2 sets it 5 pixels from the right edge, and any other value sets it 5
    // pixels from the left.
    if (Zarovnani == 1) {
        x = CeleOkno.A.X + Size.X / 2;
        horizontal = Screen::HorizontalJustify::Center;
    } else if (Zarovnani == 2) {
        x = CeleOkno.B.X - 5;
        horizontal = Screen::HorizontalJustify::Right;
    }
    screen.SetTextJustify(horizontal, Screen::VerticalJustify::Center);
    screen.OutTextXY(x, y, Text);
    Podtrhni(x, y, Text, Zkratka);
}

void TLabel::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.SetFillColor(Barva->Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    KresliText();
}

void TLabel::FocusLink()
{
    // Does nothing when there is no link, when it already has the focus, or when it cannot be
    // selected.
    if (Link && !(Link->Status & sfFocused) && (Link->Options & ofSelectable))
        Link->Focus();
}

void TLabel::ObsluhaUdalosti()
{
    TStaticText::ObsluhaUdalosti();
    if (Udalost.What == evMouseDown) {
        FocusLink();
    } else if (Udalost.What == evKeyDown) {
        const char hotKey = UpCase(Zkratka);
        const bool alt = hotKey != 0 && Udalost.KeyCode == GetAltCode(hotKey);
        // The bare letter counts only in the owner's phPostProcess phase, while Alt with the
        // letter works in any phase. A space or 0 as the hot key means none.
        const bool typed = Vlastnik && Vlastnik->Phase == phPostProcess && Zkratka != 0 && Zkratka != ' '
            && UpCase(Udalost.CharCode()) == hotKey;
        if (alt || typed)
            FocusLink();
    } else if (Udalost.What == evBroadcast && Link
        && (Udalost.Command == cmReceivedFocus || Udalost.Command == cmReleasedFocus)) {
        // The broadcast may concern some other view, so the label reads the state of its own link
        // and repaints only when that has changed.
        const bool lit = Link->Status & sfFocused;
        if (lit != Light) {
            Light = lit;
            if (Nezakryty())
                KresliText();
        }
    }
}

} // namespace kib::zvonkar
