/*
 * Shows one character set in a window as a grid of codes, with a side panel, a magnifier and, for
 * symbol sets, a list of descriptions. The font object is the shared state: the grid, panel, list
 * and magnifier read it through the window, and operations on characters write to it and then
 * redraw or queue the cells concerned. Opening or replacing a set goes through one loading
 * routine, which reads a file or asks for the parameters of a new set. Closing first settles the
 * character editors, then offers to save. Because several windows can be open, file-level
 * registries track which sets are open, which is current and which have cells waiting to be
 * redrawn.
 */
#include "symboleditor/editor/set_window.h"

#include "platform/core/paths.h"
#include "symboleditor/editor/character_editor.h"
#include "symboleditor/editor/editor_dialogs.h"
#include "symboleditor/editor/file_dialog.h"
#include "symboleditor/host/files.h"
#include "symboleditor/host/screen.h"
#include "symboleditor/windows/czech_keyboard.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/message_box.h"
#include "symboleditor/windows/program.h"
#include "symboleditor/windows/scrolling.h"
#include "symboleditor/windows/window.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace kib::zvonkar {

// Set by Show, and passed to another set window by Hide and Done. When Done leaves it null, the
// set commands are disabled.
TZnakovaSada* AktualniZnakovaSada = nullptr;
// Windows that have cells queued in ZnakyKObnoveni. The pointers do not own anything; ObnovZnak
// adds a window at most once, and Done must take it out before the window goes.
std::vector<TZnakovaSada*> SadaKObnoveni;

namespace {

// The pitch of the grid in pixels. Seventeen columns of 19 make 323, which is why the constructor
// starts the panel 323 pixels to the right of the grid's left edge.
constexpr int kBunka = 19;
constexpr int kSloupcu = 17;
// Only counts upwards, one for each window constructed, including one whose set then fails to
// load.
int PocetOken = 1;

// This name also works as a marker: NactiSadu does not try to read a file for it, and WindowOf
// never matches it, so several unnamed sets can be open together.
const std::string& NepojmenovanaSada()
{
    static const std::string jmeno = Kam("Nepojmenovaná sada");
    return jmeno;
}

void Chyba(const char* text)
{
    SpravnaKrabice(Kam(text), {}, mfChyba | mfOKButton);
}

// Codes start at 1 in the top left cell, hence the subtraction: code 17 is still in row 0, code 18
// opens row 1. Codes 1 to 255 fill exactly 15 rows.
int Radek(int kod)
{
    return (kod - 1) / kSloupcu;
}

} // namespace

// One list serves both ways: the constructor enables these commands when a set opens, and Done
// disables the same ones when no current set is left.
TCommandSet PrikazySady()
{
    return Commands({cmCopy, cmPaste, cmSave, cmSaveAs, cmLupaDialog, cmEditujZnak, cmZobrEditoru, cmParamSady,
                     cmParamZnaku, cmEditaceHlavicky});
}

TProhlizecSady::TProhlizecSady(const TRect& bounds, TZnakovaSada& sada) : TMalyVyrez(bounds), sada_(sada)
{
    // With ofFirstClick the click that brings the focus here is also handled as a click, so it
    // selects a character at once.
    Options |= ofSelectable | ofFirstClick;
}

// The result is relative to the browser, and both corners belong to the cell. Code 18 gives x = 0
// and y = 19, so the rectangle is 0, 19 to 18, 37. Callers that draw without a viewport must move
// it by CeleOkno.A first.
TRect TProhlizecSady::VratZnakRect(int kod)
{
    const int x = (kod - 1) % kSloupcu * kBunka;
    const int y = Radek(kod) * kBunka;
    return MakeRect(x, y, x + kBunka - 1, y + kBunka - 1);
}

// Swapping the shadow and light colours makes the current cell look pressed in and the others
// raised. Only the frame is drawn, so changing the selection does not need the character drawn
// again.
void TProhlizecSady::KresliRamecek(int kod, bool rozsviceny)
{
    TRect r = VratZnakRect(kod);
    r.Move(CeleOkno.A.X, CeleOkno.A.Y);
    const RBarva& b = *Barva;
    if (rozsviceny)
        PlastRam(r, b.Stin, b.Svetlo, 1);
    else
        PlastRam(r, b.Svetlo, b.Stin, 1);
}

// Returns false without drawing anything when a higher window overlaps the cell. ObnovZnak relies
// on that answer to queue the code.
bool TProhlizecSady::PrekresliZnak(int kod)
{
    TRect r = VratZnakRect(kod);
    r.Move(CeleOkno.A.X, CeleOkno.A.Y);
    // A cell under a window above this set's is left for later.
    for (TNOkno* node = HorniOkno; node && node->Item != Vlastnik; node = node->Dolu) {
        if (node->Item->CeleOkno.Overlaps(r))
            return false;
    }
    MouseHidden hidden;
    Screen& screen = Graphics();
    const RBarva& b = *Barva;
    screen.ResetViewPort();
    screen.SetFillColor(b.Zaklad);
    // Clears only the inside of the cell, one pixel in from each side; the frame is drawn next.
    // These are screen coordinates, while the text below is placed relative to the browser through
    // the viewport.
    screen.Bar(r.A.X + 1, r.A.Y + 1, r.B.X - 1, r.B.Y - 1);
    KresliRamecek(kod, kod == AktualniZnak);
    TFont& font = *sada_.Font;
    if (font.JeVRozmeziSady(kod)) {
        screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
        screen.SetColor(b.Tma);
        font.NastavVyskuTextu(VelikostZnaku);
        const TRect cell = VratZnakRect(kod);
        const std::string text(1, static_cast<char>(kod));
        if (sada_.EditovaneZnaky.test(kod)) {
            // A code open in an editor is drawn raised: shadow, then light.
            screen.SetColor(b.Stin);
            font.NastavVychoziBod({cell.A.X + 4, cell.A.Y + 15});
            font.PisText(text);
            screen.SetColor(b.Svetlo);
        }
        // Drawn one pixel up and left of the shadow copy, so for a code being edited the light
        // copy lies over it. For other codes this is the only pass, in the colour Tma.
        font.NastavVychoziBod({cell.A.X + 3, cell.A.Y + 14});
        font.PisText(text);
        screen.ResetViewPort();
    }
    return true;
}

void TProhlizecSady::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.ResetViewPort();
    screen.SetFillColor(Barva->Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    for (int kod = 1; kod <= 255; ++kod)
        PrekresliZnak(kod);
}

// Lights the frame and passes the code to the panel. The panel is tested because the window
// creates the browser before it.
void TProhlizecSady::RozsvitZnak(int kod)
{
    MouseHidden hidden;
    KresliRamecek(kod, true);
    if (sada_.Panel)
        sada_.Panel->Obnov(kod);
}

void TProhlizecSady::ZhasniZnak(int kod)
{
    MouseHidden hidden;
    KresliRamecek(kod, false);
}

// The single way to move the selection, used by mouse, keyboard and description list. A code
// outside the set is ignored, so callers may pass one unchecked.
void TProhlizecSady::SoupniZnak(int kod)
{
    if (kod == AktualniZnak || !sada_.Font->JeVRozmeziSady(kod))
        return;
    // Zero means that nothing is selected, as in a newly made set, so there is no old frame to put
    // out.
    if (AktualniZnak != 0)
        ZhasniZnak(AktualniZnak);
    AktualniZnak = static_cast<quint8>(kod);
    RozsvitZnak(kod);
}

// Works out the target code without changing the selection. Left and Right wrap inside the row,
// and Up and Down inside the column, all limited to the codes the set has. In a set of 32 to 126,
// code 32 lies in a row that is cut to 32 to 34, so Left from 32 gives 34.
int TProhlizecSady::KodPoKlavese(int c, quint16 klavesa, int prvni, int posledni)
{
    const int zacatekRadku = std::max(Radek(c) * kSloupcu + 1, prvni);
    const int konecRadku = std::min(Radek(c) * kSloupcu + kSloupcu, posledni);
    const int sloupec = (c - 1) % kSloupcu;
    switch (klavesa) {
    case kbLeft:
        return c - 1 < zacatekRadku ? konecRadku : c - 1;
    case kbRight:
        return c + 1 > konecRadku ? zacatekRadku : c + 1;
    case kbHome:
        return zacatekRadku;
    case kbEnd:
        return konecRadku;
    case kbUp: {
        if (c - kSloupcu >= prvni)
            return c - kSloupcu;
        // Wraps to the same column in the last row, or one row higher when that row is too short.
        // For 32 to 126, Up from 32 has column 14: 7 * 17 + 14 + 1 = 134 is past the end, so the
        // result is 117.
        int kod = (Radek(posledni) * kSloupcu) + sloupec + 1;
        if (kod > posledni)
            kod -= kSloupcu;
        return kod;
    }
    case kbDown: {
        if (c + kSloupcu <= posledni)
            return c + kSloupcu;
        // The reverse wrap, to the first row or the one below it. For 32 to 126, Down from 117
        // finds 134 past the end and computes 17 + 14 + 1 = 32, which is in the set.
        int kod = Radek(prvni) * kSloupcu + sloupec + 1;
        if (kod < prvni)
            kod += kSloupcu;
        return kod;
    }
    case kbPgUp: {
        // The first row may begin before the set does. In a set of 32 to 126, code 57 is in column
        // 5, whose first row entry is 23; that is below 32, so PgUp goes to 40.
        const int kod = Radek(prvni) * kSloupcu + sloupec + 1;
        return kod < prvni ? kod + kSloupcu : kod;
    }
    case kbPgDn: {
        const int kod = Radek(posledni) * kSloupcu + sloupec + 1;
        return kod > posledni ? kod - kSloupcu : kod;
    }
    default:
        return c;
    }
}

void TProhlizecSady::ObsluhaUdalosti()
{
    TMalyVyrez::ObsluhaUdalosti();
    TFont& font = *sada_.Font;
    if (!font.OuKej)
        return;
    if (Udalost.What == evMouseDown && (Udalost.Buttons & mbLeftButton)) {
        do {
            TPoint p;
            MakeLocal(Udalost.Where, p);
            // The lower bounds matter as much as the upper ones: integer division rounds towards
            // zero, so a point slightly left of or above the grid would otherwise count as column
            // or row 0.
            if (p.X >= 0 && p.Y >= 0 && p.X < kSloupcu * kBunka && p.Y < 15 * kBunka) {
                // The inverse of VratZnakRect. A point at 40, 25 is in row 1 and column 2, so the
                // code is 17 + 2 + 1 = 20.
                const int kod = p.Y / kBunka * kSloupcu + p.X / kBunka + 1;
                if (font.JeVRozmeziSady(kod)) {
                    SoupniZnak(kod);
                    // Bit 0 of Nastaveni turns on the magnifier while the button is held.
                    // Comparing with Znag avoids hiding and showing it again on each small move
                    // within one cell.
                    if ((sada_.Nastaveni & 1) && sada_.Lupa->Znag != kod) {
                        sada_.Lupa->Hide();
                        sada_.Lupa->Zvetsi(kod);
                    }
                }
            }
        } while (MouseEvent(evMouseMove | evMouseAuto));
        sada_.Lupa->Hide();
        // Without this reset, a new press on the same character would look as if it were already
        // magnified, and nothing would appear.
        sada_.Lupa->Znag = 0;
        UdalostVyrizena();
        return;
    }
    if (Udalost.What == evKeyDown && Udalost.KeyCode == kbEnter && AktualniZnak != 0) {
        // The magnifier shows the current code until the next event, which it takes.
        sada_.Lupa->Zvetsi(AktualniZnak);
        CekejNaUdalost();
        sada_.Lupa->Hide();
        sada_.Lupa->Znag = 0;
        UdalostVyrizena();
        return;
    }
    if (Udalost.What != evKeyDown)
        return;
    switch (Udalost.KeyCode) {
    case kbLeft:
    case kbRight:
    case kbHome:
    case kbEnd:
    case kbUp:
    case kbDown:
    case kbPgUp:
    case kbPgDn: {
        // With nothing selected, movement starts from the first character of the set, so Right
        // then selects the second one.
        const int stary = AktualniZnak != 0 ? AktualniZnak : font.PrvniZnak();
        SoupniZnak(KodPoKlavese(stary, Udalost.KeyCode, font.PrvniZnak(), font.PosledniZnak()));
        UdalostVyrizena();
        break;
    }
    default:
        break;
    }
}

TPanelSady::TPanelSady(const TRect& bounds, TZnakovaSada& sada) : TMalyVyrez(bounds), sada_(sada)
{
    // The panel only displays, so it must not take the focus from the browser or the description
    // list.
    Options &= ~ofSelectable;
}

// Draws the fixed parts, labels and frames, and leaves the values to Obnov. With nothing selected
// the two fields stay empty.
void TPanelSady::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    const RBarva& b = *Barva;
    screen.ResetViewPort();
    screen.SetFillColor(b.Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    screen.SetColor(b.Stin);
    screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Top);
    screen.OutTextXY(3, 10, Kam("Kód "));
    screen.OutTextXY(3, 30, Kam("Jméno "));
    screen.ResetViewPort();
    const TPoint o = CeleOkno.A;
    PlastRam(MakeRect(o.X + 40, o.Y + 5, o.X + 110, o.Y + 20), b.Stin, b.Svetlo, 1);
    PlastRam(MakeRect(o.X + 3, o.Y + 45, o.X + 164, o.Y + 65), b.Stin, b.Svetlo, 1);
    if (sada_.Prohlizec && sada_.Prohlizec->AktualniZnak != 0)
        Obnov(sada_.Prohlizec->AktualniZnak);
}

// Refreshes only the two value fields, so it can run on each move of the selection. A symbol set
// shows the name from the description, or a blank field if the code has none; another set shows
// the character in the screen's own font.
void TPanelSady::Obnov(int kod)
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    const RBarva& b = *Barva;
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    screen.SetFillColor(b.Zaklad);
    // These two areas lie inside the frames drawn by Prekresli, so the old text is wiped while the
    // frames stay.
    screen.Bar(42, 7, 108, 18);
    screen.Bar(4, 47, 163, 63);
    screen.SetColor(b.Tma);
    screen.SetTextJustify(Screen::HorizontalJustify::Center, Screen::VerticalJustify::Center);
    screen.OutTextXY(75, 13, std::to_string(kod));
    const TFont& font = *sada_.Font;
    if (font.JeSadaZnacek()) {
        const TPopisZnacky* popis = font.PopisyZnacek ? font.PopisyZnacek->PopisPro(static_cast<quint8>(kod)) : nullptr;
        screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Center);
        if (popis)
            screen.OutTextXY(4, 55, popis->Jmeno);
    } else {
        // The upper half of the screen font is switched to suit the set's encoding for this one
        // character. It is shared by other text on the screen, so the previous half must be put
        // back.
        const Screen::UpperHalf half = screen.CurrentUpperHalf();
        screen.SetUpperHalf(font.Hlavicka.KodPisma() == kpLatin2 ? GrafFontLatin2 : GrafFontKamenickych);
        screen.OutTextXY(84, 55, std::string(1, static_cast<char>(kod)));
        screen.SetUpperHalf(half);
    }
    screen.ResetViewPort();
}

namespace {

/// The count of a set's descriptions, for the list box, which frees this and nothing of the set.
class PocetPopisu : public TCollection {
public:
    explicit PocetPopisu(const TFont& font) : font_(font) {}
    int Count() const override
    {
        return font_.PopisyZnacek ? static_cast<int>(font_.PopisyZnacek->Polozky().size()) : 0;
    }

private:
    // Refers to the font object itself, not to the window. Wherever the window replaces Font,
    // TProhlizecPopisu::Obnov has to follow so that the list gets a count bound to the new object.
    const TFont& font_;
};

} // namespace

TLupaProSadu::TLupaProSadu(TZnakovaSada& sada) : Okno(0, 0, 84, 84), sada_(sada)
{
    Zaznamenat(true);
    ZmenZvetseni(Zvetseni);
}

// The square's side is 1.7 times the character height, which leaves room around the character: a
// height of 50 gives 85. The top left corner stays where it is.
void TLupaProSadu::ZmenZvetseni(int vyska)
{
    Zvetseni = static_cast<qint16>(vyska);
    const int strana = vyska * 17 / 10;
    NastavOkraje(MakeRect(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.A.X + strana, CeleOkno.A.Y + strana));
}

// Centres the magnifier on the character's cell, 9 being the middle of its 19 pixels, and shows
// it. Znag must be set before Show, as the drawing reads it.
void TLupaProSadu::Zvetsi(int kod)
{
    Znag = static_cast<quint8>(kod);
    TRect cell = TProhlizecSady::VratZnakRect(kod);
    cell.Move(sada_.Prohlizec->CeleOkno.A.X, sada_.Prohlizec->CeleOkno.A.Y);
    const int strana = Size.X;
    int x = cell.A.X + 9 - strana / 2;
    int y = cell.A.Y + 9 - strana / 2;
    // Near the edge of the screen the magnifier is pushed back inside instead of staying centred;
    // a negative x, for example, becomes 0.
    x = std::clamp(x, 0, Screen::MaxX - strana);
    y = std::clamp(y, 0, Screen::MaxY - strana);
    NastavOkraje(MakeRect(x, y, x + strana, y + strana));
    Show();
}

void TLupaProSadu::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    const RBarva& b = *Barva;
    screen.ResetViewPort();
    screen.SetFillColor(b.Svetlo);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    screen.SetColor(b.Tma);
    screen.Rectangle(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    TFont& font = *sada_.Font;
    if (font.JeVRozmeziSady(Znag)) {
        screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
        // The height is a setting of the font that the browser uses too, so it is remembered here
        // and restored after the enlarged character is drawn.
        const qint32 vyska = font.TextInfo.Vyska;
        font.NastavVyskuTextu(Zvetseni);
        // The starting point scales with the magnification: at a height of 50 it is 15 across and
        // 65 down, inside a side of 85.
        font.NastavVychoziBod({Zvetseni * 3 / 10, Zvetseni * 13 / 10});
        font.PisText(std::string(1, static_cast<char>(Znag)));
        font.NastavVyskuTextu(vyska);
        screen.ResetViewPort();
    }
}

TProhlizecPopisu::TProhlizecPopisu(const TRect& bounds, TRolovatko* scrollBar, TZnakovaSada& sada)
    : TListBox(bounds, scrollBar), sada_(sada)
{
}

// Needed after the font or its descriptions change, because the list takes its length from the new
// count object. The texts are fetched from the current font by GetText.
void TProhlizecPopisu::Obnov()
{
    NewList(new PocetPopisu(*sada_.Font));
}

std::string TProhlizecPopisu::GetText(qint32 item, int maxLen)
{
    const TFont& font = *sada_.Font;
    if (!font.PopisyZnacek || item < 0 || item >= static_cast<qint32>(font.PopisyZnacek->Polozky().size()))
        return {};
    const std::string& jmeno = font.PopisyZnacek->Polozky()[item].Jmeno;
    // An unnamed description still gets a visible row. A negative maxLen is raised to 0, since as
    // an unsigned length it would let the whole name through.
    return (jmeno.empty() ? std::string("  -") : jmeno).substr(0, std::max(0, maxLen));
}

// Moving through the list selects the matching character in the grid. The link is one way:
// SoupniZnak updates the panel but does not move the list.
void TProhlizecPopisu::FocusItem(qint32 item)
{
    TListBox::FocusItem(item);
    const TFont& font = *sada_.Font;
    if (font.PopisyZnacek && Focused >= 0 && Focused < static_cast<int>(font.PopisyZnacek->Polozky().size()))
        sada_.Prohlizec->SoupniZnak(font.PopisyZnacek->Polozky()[Focused].Kod);
}

namespace {

// Holds each set window from its constructor until Done, even one whose set failed to load. Users
// of the list must therefore test OuKej before touching Font.
std::vector<TZnakovaSada*>& OpenSets()
{
    static std::vector<TZnakovaSada*> sets;
    return sets;
}

/// The window that is being saved under the name of another window's set while that one closes: the other's
/// own save must not take it for a third.
const TZnakovaSada* Prebirajici = nullptr;
/// How many closings are asking their questions: a save that one of them asks for closes no other window, as
/// the closing may be walking the windows.
int Zavirani = 0;

} // namespace

// Names the sets that would lose something if the program ended now. A set made but never saved
// counts even when nothing in it was changed since.
std::vector<std::string> TZnakovaSada::UnsavedSets()
{
    std::vector<std::string> unsaved;
    for (const TZnakovaSada* sada : OpenSets()) {
        // A character edited and not yet written to the set is lost with it too.
        const bool editorZmenen = std::ranges::any_of(sada->Editory(), &TEditorZnaku::Zmena);
        if (sada->OuKej && (sada->Zmena || sada->NovaSada || editorZmenen))
            unsaved.push_back(sada->Font->AktualniFont);
    }
    return unsaved;
}

// Finds another window that holds the same file, or null. Names are compared through DiskPath and
// SamePath rather than as plain text. Windows without a loaded set are passed over before their
// font is read.
TZnakovaSada* TZnakovaSada::WindowOf(const std::string& jmeno, const TZnakovaSada* except)
{
    if (jmeno == NepojmenovanaSada())
        return nullptr;
    const auto found = std::ranges::find_if(OpenSets(), [&](const TZnakovaSada* sada) {
        return sada != except && sada != Prebirajici && sada->OuKej &&
               SamePath(DiskPath(sada->Font->AktualniFont), DiskPath(jmeno));
    });
    return found == OpenSets().end() ? nullptr : *found;
}

TZnakovaSada::TZnakovaSada(const std::string& jmeno)
    : TvelkeOkno(120, 82, 624, 398, jmeno.substr(0, 79), false)
{
    OpenSets().push_back(this);
    Cislo = static_cast<quint8>(PocetOken++);
    Status |= sfShadow;
    Lupa = std::make_unique<TLupaProSadu>(*this);
    std::unique_ptr<TFont> font = NactiSadu(jmeno, NovaSada);
    // Leaving here keeps OuKej unset, and Valid then lets the window close without questions.
    // Prohlizec, Panel and Font do not exist in that case.
    if (!font)
        return;
    Font = std::move(font);
    // Made only for a set that opens: the window frees what it holds, and a window that fails holds nothing.
    const TRect& d = Desktop;
    Prohlizec = new TProhlizecSady(MakeRect(d.A.X, d.A.Y, d.A.X + 322, d.B.Y), *this);
    Panel = new TPanelSady(MakeRect(d.A.X + 323, d.A.Y, d.B.X, d.B.Y), *this);
    if (!NovaSada)
        Prohlizec->AktualniZnak = static_cast<quint8>(Font->PrvniZnak());
    Titul->ZmenTitul(Font->AktualniFont);
    Insert(Prohlizec);
    Insert(Panel);
    if (Font->JeSadaZnacek()) {
        const TRect& pa = Panel->CeleOkno;
        // Only symbol sets have descriptions, so only they get the list below the panel's fields.
        // The scroll bar is created first because the list is given it on construction.
        auto* bar = new TRolovatko(MakeRect(pa.B.X - 10, pa.A.Y + 70, pa.B.X - 2, pa.B.Y - 2), sbVertical);
        Prohl = new TProhlizecPopisu(MakeRect(pa.A.X + 4, pa.A.Y + 72, pa.B.X - 14, pa.B.Y), bar, *this);
        Insert(bar);
        Insert(Prohl);
        Prohl->Obnov();
    }
    Prohlizec->Focus();
    Font->NastavMezAutomaticky();
    EnableCommands(PrikazySady());
    if (SpeedBar)
        SpeedBar->Prekresli();
    // Set last, when all the parts exist. Until then WindowOf and UnsavedSets skip this window,
    // although it is already in OpenSets.
    OuKej = true;
}

// Reads the named set or, for the unnamed one and for a file that cannot be opened, makes a new
// set from the dialog. Returns null when the user declines, memory runs out or the format is
// wrong. On success nova tells the two origins apart.
std::unique_ptr<TFont> TZnakovaSada::NactiSadu(const std::string& jmeno, bool& nova)
{
    auto font = std::make_unique<TFont>();
    nova = true;
    if (jmeno != NepojmenovanaSada()) {
        if (font->NovyFont(jmeno)) {
            // The set itself was read, only its descriptions are missing. They are created afresh
            // and the set is still treated as read, not new.
            if (font->Chyba == vfBezPopisu) {
                SpravnaKrabice(Kam("Chybí popisový soubor značek\rvytvářím zbrusu nový !"), {},
                               mfUpozorneni | mfOKButton);
                font->VyrobNovePopisy();
            }
            nova = false;
            return font;
        }
        if (font->Chyba == vfMalo) {
            Aplikace->OutOfMemory();
            return nullptr;
        }
        // Failure to open is the one error that goes on to the dialog for a new set; the remaining
        // ones end here with a message.
        if (font->Chyba != vfNelzeOtevrit) {
            Chyba("Soubor nemá odpovídající formát");
            return nullptr;
        }
    }
    // A file that does not exist becomes a new set of that name.
    TSadaR parametry = NovaSadaR();
    if (jmeno != NepojmenovanaSada())
        parametry.Nazev = jmeno;
    if (SadaDialog(1, parametry) != cmYes)
        return nullptr;
    font->VytvorNovouSadu(parametry);
    return font;
}

// Puts another set into the same window. Valid runs first, so the editors of the old set are
// closed and its changes settled before its font is replaced.
void TZnakovaSada::NovaZnakovaSada(const std::string& jmeno)
{
    if (!Valid(cmNovaSada))
        return;
    // The set in the window stays until another one has been read or made.
    bool nova = true;
    std::unique_ptr<TFont> font = NactiSadu(jmeno.substr(0, 79), nova);
    if (!font)
        return;
    Font = std::move(font);
    NovaSada = nova;
    Zmena = false;
    Font->NastavMezAutomaticky();
    Prohlizec->AktualniZnak = nova ? 0 : static_cast<quint8>(Font->PrvniZnak());
    if (Prohl)
        Prohl->Obnov();
    Titul->ZmenTitul(Font->AktualniFont);
    if (Status & sfVisible) {
        if (!JeNahore())
            Vyber();
        else
            Prekresli();
    }
}

// Undoes the registrations of the constructor, Show and ObnovZnak, then lets the base finish. It
// also serves a window whose set never loaded, so it does not use Font or the inner views.
void TZnakovaSada::Done()
{
    std::erase(OpenSets(), this);
    if (Lupa) {
        Lupa->Hide();
        Lupa->Done();
    }
    if (AktualniZnakovaSada == this)
        AktualniZnakovaSada = DalsiZSada();
    std::erase(SadaKObnoveni, this);
    if (!AktualniZnakovaSada) {
        DisableCommands(PrikazySady());
        if (SpeedBar)
            SpeedBar->Prekresli();
    }
    TvelkeOkno::Done();
}

void TZnakovaSada::Show()
{
    TvelkeOkno::Show();
    AktualniZnakovaSada = this;
}

void TZnakovaSada::Hide()
{
    if (AktualniZnakovaSada == this)
        AktualniZnakovaSada = DalsiZSada();
    TvelkeOkno::Hide();
}

// Follows the chain of sibling views from this one until it comes back round or ends, skipping
// views that are not set windows. Done must call it before the base class's Done, while this
// window still has its links.
TZnakovaSada* TZnakovaSada::DalsiZSada()
{
    for (TMalyVyrez* p = Dalsi; p && p != this; p = p->Dalsi) {
        if (auto* sada = dynamic_cast<TZnakovaSada*>(p))
            return sada;
    }
    return nullptr;
}

void TZnakovaSada::ObsluhaUdalosti()
{
    // Checked before the base class sees the event. The click does not move the selection: the
    // attributes opened are those of the current character, wherever in the grid the pointer is.
    if (Udalost.What == evMouseDown && (Udalost.Buttons & mbRightButton) && Prohlizec->MysVeVyrezu()) {
        ZmenaAtributuZnaku();
        UdalostVyrizena();
        return;
    }
    if (Udalost.What == evKeyDown && Udalost.KeyCode == kbTab) {
        if (Prohl && Aktualni == Prohlizec)
            Prohl->Focus();
        else
            Prohlizec->Focus();
        UdalostVyrizena();
        return;
    }
    TvelkeOkno::ObsluhaUdalosti();
    // Read after the base class has passed the event on, since a key or click may just have moved
    // the selection. Zero disables the character actions below.
    const int kod = Prohlizec->AktualniZnak;
    if (Udalost.What == evKeyDown && Udalost.KeyCode == kbDel && kod != 0) {
        VymazZnak();
        UdalostVyrizena();
    } else if (Udalost.What == evCommand && Udalost.Command == cmEditujZnak && kod != 0) {
        EditujZnak(kod);
        UdalostVyrizena();
    } else if (Udalost.What == evCommand && Udalost.Command == cmCopy && kod != 0) {
        KopirujZnakDoCB(kod);
        UdalostVyrizena();
    } else if (Udalost.What == evCommand && Udalost.Command == cmPaste && kod != 0) {
        VlozObjektZCB();
        UdalostVyrizena();
    }
}

void TZnakovaSada::EditujZnak(int kod)
{
    // Each editor works on a copy of the character: a second one would write its copy over the first's.
    for (TEditorZnaku* otevreny : Editory()) {
        if (otevreny->KodZnaku == kod)
            return otevreny->Vyber();
    }
    auto* editor = new TEditorZnaku(*this, kod);
    // Marked before ObnovZnak, because PrekresliZnak reads this bit to draw the character raised.
    EditovaneZnaky.set(kod);
    if (Aplikace->InsertWindow(editor))
        editor->Show();
    ObnovZnak(kod);
}

// Draws the cell now, or queues it if another window covers it. The bit is cleared only after the
// cell has really been drawn.
void TZnakovaSada::ObnovZnak(int kod)
{
    if (Prohlizec->PrekresliZnak(kod)) {
        ZnakyKObnoveni.reset(static_cast<std::size_t>(kod));
        return;
    }
    ZnakyKObnoveni.set(static_cast<std::size_t>(kod));
    if (std::ranges::find(SadaKObnoveni, this) == SadaKObnoveni.end())
        SadaKObnoveni.push_back(this);
}

void TZnakovaSada::Obnov()
{
    std::erase(SadaKObnoveni, this);
    // The loop uses a copy, as ObnovZnak changes the original. This window has already left
    // SadaKObnoveni, so a cell that is still covered puts both the bit and the window back for a
    // later attempt.
    const std::bitset<256> cekajici = ZnakyKObnoveni;
    for (int kod = 0; kod < 256; ++kod) {
        if (cekajici.test(static_cast<std::size_t>(kod)))
            ObnovZnak(kod);
    }
}

// Collects the editors from the owner's views on each call, so there is no separate list to keep
// up to date. Without an owner the result is empty. Being a snapshot, it can be walked while the
// editors are disposed of.
std::vector<TEditorZnaku*> TZnakovaSada::Editory() const
{
    std::vector<TEditorZnaku*> editory;
    if (Vlastnik)
        Vlastnik->SKazdym([&](TMalyVyrez* p) {
            if (auto* editor = dynamic_cast<TEditorZnaku*>(p); editor && editor->Sada == this)
                editory.push_back(editor);
        });
    return editory;
}

// Stops at the first editor that refuses to close. Those before it in the list are already closed
// and stay so.
bool TZnakovaSada::ZavriVsechnyEditory()
{
    for (TEditorZnaku* editor : Editory()) {
        if (!editor->Valid(cmClose)) {
            ZrusitZavirani = true;
            return false;
        }
        Dispose(editor);
    }
    return true;
}

void TZnakovaSada::UlozSaduJako()
{
    std::string jmeno = Font->AktualniFont;
    auto* dialog = new TFileDialog("*.*", Kam("Nové jméno souboru"), Kam("Jméno souboru:"), 'J',
                                   fdOKButton | fdNeButton);
    if (Aplikace->ProvedDialog(dialog, &jmeno) != cmYes)
        return;
    const std::string predtim = Font->AktualniFont;
    Font->AktualniFont = jmeno.substr(0, 79);
    // UlozSaduNaDisk takes its starting name from the font, so the new name had to be set before
    // the call. If saving did not happen, an unchanged set that is already on disk gets its old
    // name back; a changed or new one keeps the chosen name.
    if (!UlozSaduNaDisk() && !Zmena && !NovaSada)
        Font->AktualniFont = predtim;
}

void TZnakovaSada::EditaceHlavicky()
{
    const auto& pindy = Font->Hlavicka.Bajty;
    // The header text takes up bytes 4 to 124. Byte 125 holds the type and encoding of the set, so
    // the text must stop short of it.
    constexpr size_t zacatek = 4;
    constexpr size_t konec = 125;
    bool chybna = false;
    const auto radek = [&](size_t& at) {
        std::string text;
        while (at < konec && pindy[at] != '\r')
            text += static_cast<char>(pindy[at++]);
        if (text.size() > 58) {
            text.resize(58);
            chybna = true;
        }
        // Skips the whole run of line ends, so empty lines between the two texts disappear.
        while (at < konec && (pindy[at] == '\r' || pindy[at] == '\n'))
            ++at;
        return text;
    };
    size_t at = zacatek;
    std::string radek1 = radek(at);
    std::string radek2 = radek(at);
    if (chybna)
        SpravnaKrabice(Kam("Chybná struktura hlavičky\r\x03...prosím opravte !"), {}, mfChyba | mfOKButton);
    if (EditaceHlavickyDialog(Font->AktualniFont, radek1, radek2) != cmYes)
        return;
    std::array<quint8, konec - zacatek> nove{};
    // Two lines of 58 characters with their line ends make 120 bytes, which fit the 121 of the
    // array. The copy does not check the length, so neither line may be longer than that; unused
    // bytes remain zero.
    const std::string text = radek1 + "\r\n" + radek2 + "\r\n";
    std::copy(text.begin(), text.end(), nove.begin());
    // All 121 bytes count, so that a shortened line is a change too.
    if (!std::equal(nove.begin(), nove.end(), pindy.begin() + zacatek)) {
        std::copy(nove.begin(), nove.end(), Font->Hlavicka.Bajty.begin() + zacatek);
        Zmena = true;
    }
}

// Changes the range, height, guide lines, encoding or type by building a second font beside the
// old one. The window switches over only at the end, so cancelling or running out of room leaves
// the set as it was.
void TZnakovaSada::ZmenaNastaveni()
{
    // Refers to the object that Font owns. It must not be used once Font has been given the new
    // object.
    TFont& stary = *Font;
    std::string dir;
    std::string name;
    std::string ext;
    FSplit(stary.AktualniFont, dir, name, ext);
    TSadaR p;
    p.Nazev = name;
    p.PrvniZnak = stary.PrvniZnak();
    p.PosledniZnak = stary.PosledniZnak();
    p.Vyska = stary.VyskaZnaku();
    if (stary.Bajt(fiDotazniceOK)) {
        // Guide lines are signed but stored as bytes, so the cast brings back negative values: a
        // stored 249 is read as -7.
        p.Horni = static_cast<qint8>(stary.Bajt(fiHorni));
        p.Stredni = static_cast<qint8>(stary.Bajt(fiStredni));
        p.Dolni = static_cast<qint8>(stary.Bajt(fiDolni));
    }
    p.KodPisma = stary.Hlavicka.KodPisma();
    p.TypSady = stary.Hlavicka.TypSady();
    p.Sirka = 30;
    if (SadaDialog(0, p) != cmYes)
        return;
    const auto smazat = [] {
        return SpravnaKrabice(Kam("Změna nastavení - všechny znaky\rmimo nový interval budou smazá-\rny.   Můžu pokračovat ?"),
                              {}, mfUpozorneni | mfAnoNe) == cmYes;
    };
    // The old and new ranges have no code in common, as with 32 to 126 changed to 128 to 200.
    // Nothing can be carried over, so a fresh set is made from the parameters.
    if (p.PosledniZnak < stary.PrvniZnak() || p.PrvniZnak > stary.PosledniZnak()) {
        if (!smazat())
            return;
        p.Sirka = 30;
        auto font = std::make_unique<TFont>();
        font->VytvorNovouSadu(p);
        Font = std::move(font);
        Font->NastavMezAutomaticky();
        NovaSada = true;
        Prohlizec->AktualniZnak = 0;
        if (Prohl)
            Prohl->Obnov();
        Prekresli();
        return;
    }
    // Asks only if the new range drops codes at either end. Going from 32 to 126 to 32 to 200
    // loses nothing and passes without a question.
    if ((p.PrvniZnak > stary.PrvniZnak() || p.PosledniZnak < stary.PosledniZnak()) && !smazat())
        return;
    const int pocet = p.PosledniZnak - p.PrvniZnak + 1;
    std::string telo(stary.PFont.substr(0, fiAdresy));
    // Each character takes three bytes in the tables: two for the address of its strokes and one
    // for its width. With 95 characters that is 285 bytes, and the strokes begin right after them.
    telo.resize(fiAdresy + 3 * pocet, '\0');
    auto font = std::make_unique<TFont>();
    font->Hlavicka = stary.Hlavicka;
    // The set's type goes in the top bit and the encoding in the lower seven, so a type of 1 with
    // an encoding of 2 is stored as 0x82.
    font->Hlavicka.Bajty[125] = static_cast<quint8>(p.TypSady << 7 | (p.KodPisma & 0x7F));
    font->PFont = std::move(telo);
    font->NastavBajt(fiPrvniZnak, p.PrvniZnak);
    font->NastavBajt(fiPocetZnaku, pocet);
    font->NastavBajt(fiVyskaZnaku, p.Vyska);
    font->NastavSlovo(fiVektory, fiAdresy + 3 * pocet);
    if (p.Horni != 0 || p.Stredni != 0 || p.Dolni != 0) {
        font->NastavBajt(fiDotazniceOK, 1);
        font->NastavBajt(fiHorni, p.Horni);
        font->NastavBajt(fiStredni, p.Stredni);
        font->NastavBajt(fiDolni, p.Dolni);
    } else if (stary.Bajt(fiDotazniceOK)) {
        // Guide lines all set to 0 clear them.
        for (int at : {fiDotazniceOK, fiHorni, fiStredni, fiDolni})
            font->NastavBajt(at, 0);
    }
    std::string tahy;
    for (int kod = p.PrvniZnak; kod <= p.PosledniZnak; ++kod) {
        const int i = kod - p.PrvniZnak;
        // Addresses count from the start of the stroke data, so the length collected so far is
        // where this character begins.
        font->NastavSlovo(fiAdresy + 2 * i, static_cast<int>(tahy.size()));
        if (stary.JeVRozmeziSady(kod)) {
            const int zacatek = stary.ZacatekZnaku(kod - stary.PrvniZnak());
            tahy += stary.PFont.substr(zacatek, stary.DelkaZnaku(kod));
            font->NastavBajt(font->VratDelky() + i, stary.VratSirkuZnaku(kod));
        } else {
            // A code the old set did not have gets this short entry and a width of 30. The length
            // is passed explicitly because the bytes include zeros, at which a plain C string
            // would end.
            tahy += std::string("\x9e\0\0\0", 4);
            font->NastavBajt(font->VratDelky() + i, 30);
        }
    }
    // Checked before anything is handed to the window, so a set that would be too long leaves the
    // old one in place.
    if (font->DelkaFontu() + static_cast<int>(tahy.size()) > kMaxDelkaFontu) {
        Aplikace->OutOfMemory();
        return;
    }
    font->PFont += tahy;
    // A name typed without a dot takes the folder and extension of the old file; one with a dot
    // keeps its own extension.
    font->AktualniFont = dir + (p.Nazev.find('.') != std::string::npos ? p.Nazev : p.Nazev + ext);
    font->OuKej = true;
    if (stary.JeSadaZnacek() && stary.PopisyZnacek) {
        // Descriptions within the new range are carried over, and each code that the old set
        // lacked gets a new one. Those outside the range are dropped with their characters.
        TPopisyZnacek popisy;
        for (const TPopisZnacky& popis : stary.PopisyZnacek->Polozky()) {
            if (popis.Kod >= p.PrvniZnak && popis.Kod <= p.PosledniZnak)
                popisy.Insert(popis);
        }
        for (int kod = p.PrvniZnak; kod <= p.PosledniZnak; ++kod) {
            if (!stary.JeVRozmeziSady(kod))
                popisy.Insert(NovyPopisZnacky(static_cast<quint8>(kod)));
        }
        font->PopisyZnacek = std::move(popisy);
    }
    Font = std::move(font);
    Font->NastavMezAutomaticky();
    // Enough for Valid to offer saving and for UnsavedSets to list the set, even though Zmena is
    // not touched here.
    NovaSada = true;
    if (Prohl)
        Prohl->Obnov();
    if (!Font->JeVRozmeziSady(Prohlizec->AktualniZnak))
        Prohlizec->AktualniZnak = 0;
    Prekresli();
}

// Passes each character through a TZnak and writes it back, with the magnifier showing the
// progress. If one cannot be written the loop stops, but the earlier ones remain rewritten, so the
// set is marked as changed either way.
void TZnakovaSada::Rekonstrukce()
{
    MouseHidden hidden;
    for (int kod = Font->PrvniZnak(); kod <= Font->PosledniZnak(); ++kod) {
        Lupa->Zvetsi(kod);
        std::unique_ptr<TZnak> znak = Font->VratKopiiZnaku(kod);
        const bool zapsano = Font->ZapisZnak(kod, *znak);
        Lupa->Hide();
        if (!zapsano) {
            Aplikace->OutOfMemory();
            break;
        }
    }
    Lupa->Znag = 0;
    Zmena = true;
    Prohlizec->Prekresli();
}

void TZnakovaSada::ZmenaAtributuZnaku()
{
    const int kod = Prohlizec->AktualniZnak;
    if (kod == 0)
        return;
    TZnakR r;
    r.Kod = kod;
    r.Sirka = Font->VratSirkuZnaku(kod);
    // Begins with a default description, so a symbol whose code has none yet can still be edited;
    // an existing one replaces it below.
    TPopisZnacky popis = NovyPopisZnacky(static_cast<quint8>(kod));
    const bool symbol = Font->JeSadaZnacek() && Font->PopisyZnacek;
    if (symbol) {
        if (const TPopisZnacky* p = Font->PopisyZnacek->PopisPro(static_cast<quint8>(kod)))
            popis = *p;
        r.Jmeno = popis.Jmeno;
        r.VyskaVmm = popis.Vyska;
        r.RefX = popis.RefX;
        r.RefY = popis.RefY;
    }
    // Kept for the comparison at the end: confirming the dialog without altering a value does not
    // mark the set as changed. Both sides are dialog records, so narrowing to float or qint8 for
    // storage cannot look like a change.
    const TZnakR pred = r;
    if (ZmenaAtributuZnakuDialog(symbol, r) != cmYes)
        return;
    // The final move keeps the old width until the character is next written.
    Font->NastavSirkuZnaku(kod, r.Sirka);
    if (symbol) {
        popis.Jmeno = r.Jmeno;
        popis.Vyska = static_cast<float>(r.VyskaVmm);
        popis.RefX = static_cast<qint8>(r.RefX);
        popis.RefY = static_cast<qint8>(r.RefY);
        Font->PopisyZnacek->Nahrad(popis);
        Panel->Obnov(kod);
        if (Prohl)
            Prohl->Obnov();
    }
    if (r.Sirka != pred.Sirka || r.Jmeno != pred.Jmeno || r.VyskaVmm != pred.VyskaVmm || r.RefX != pred.RefX ||
        r.RefY != pred.RefY)
        Zmena = true;
}

// Empties the character but keeps its code in the set. The caller has to make sure that a
// character is selected.
void TZnakovaSada::VymazZnak()
{
    const int kod = Prohlizec->AktualniZnak;
    std::unique_ptr<TZnak> znak = Font->VratKopiiZnaku(kod);
    // Erases all points but the last, the final move that holds the width. The character must have
    // at least that one point, or end() - 1 would not be valid.
    znak->Body.erase(znak->Body.begin(), znak->Body.end() - 1);
    Font->ZapisZnak(kod, *znak);
    ObnovZnak(kod);
    Zmena = true;
}

void TZnakovaSada::KopirujZnakDoCB(int kod)
{
    Clipboard().NovaData(*Font->VratKopiiZnaku(kod));
}

// A whole character from the clipboard brings its width along, while loose points leave the width
// alone. If the clipboard has neither, nothing is changed.
void TZnakovaSada::VlozObjektZCB()
{
    const int kod = Prohlizec->AktualniZnak;
    std::unique_ptr<TZnak> znak = Font->VratKopiiZnaku(kod);
    std::vector<TBod> vlozene;
    if (const TZnak* z = Clipboard().Znak()) {
        znak->Sirka = z->Sirka;
        vlozene = z->Body;
    } else if (const std::vector<TBod>* body = Clipboard().Body()) {
        vlozene = *body;
    } else {
        return;
    }
    // Pasting adds to the strokes already there. The new points go in front so that the
    // character's own final move remains last.
    znak->Body.insert(znak->Body.begin(), vlozene.begin(), vlozene.end());
    if (!Font->ZapisZnak(kod, *znak)) {
        Aplikace->OutOfMemory();
        return;
    }
    ObnovZnak(kod);
    Zmena = true;
}

// Decides whether the set may be given up, for closing, quitting or loading another set; other
// commands go to the base class. Editors are settled first, because closing one may still change
// the set and so decide whether saving is offered.
bool TZnakovaSada::Valid(quint16 command)
{
    if (command != cmQuit && command != cmClose && command != cmNovaSada)
        return TvelkeOkno::Valid(command);
    if (!OuKej)
        return true;
    // Counted rather than flagged, since closings can be nested. The guard lowers the count on
    // every way out, including the early returns.
    ++Zavirani;
    const auto zavreno = qScopeGuard([] { --Zavirani; });
    ZrusitZavirani = false;
    if (!ZavriVsechnyEditory())
        return false;
    if (Zmena || NovaSada) {
        const quint16 odpoved = SpravnaKrabice(
            Kam("\x03%s\r\x03Sada byla pozměněna - chcete\r\x03uložit změněnou verzi na disk ?"), {Font->AktualniFont},
            mfUpozorneni | mfAnoNeZrusit);
        if (odpoved == cmCancel)
            return false;
        // A save that is cancelled or fails keeps the window, so the set is not lost.
        if (odpoved == cmYes && !UlozSaduNaDisk())
            return false;
        // Reached after No as well as after a successful save. The changes are then given up, so a
        // second call does not ask again.
        Zmena = false;
        NovaSada = false;
    }
    return true;
}

// Settles the file name, then other windows with that file, then the backup, and writes last.
// False means cancelled or failed, and the change flags stay set, so callers can keep the window
// open.
bool TZnakovaSada::UlozSaduNaDisk()
{
    std::string jmeno = Font->AktualniFont;
    std::string dir;
    std::string name;
    std::string ext;
    FSplit(jmeno, dir, name, ext);
    const std::string pripona = PriponaSady(Font->Hlavicka.TypSady(), Font->Hlavicka.KodPisma());
    std::string extVelka = ext;
    for (char& c : extVelka)
        c = UpCase(c);
    if (!pripona.empty()) {
        // Extensions are compared in capitals, so .chr and .CHR are equal. For a font in the IBM
        // encoding .CHR is accepted beside the extension from PriponaSady, without a question.
        const bool chrPlati = Font->Hlavicka.TypSady() == tsFont && Font->Hlavicka.KodPisma() == kpIBM && extVelka == ".CHR";
        // A name ending in a bare dot gets the extension without asking. Any other mismatch, a
        // missing extension included, is put to the user, and refusing keeps the name as typed.
        if (ext == ".") {
            jmeno = dir + name + pripona;
        } else if (extVelka != pripona && !chrPlati) {
            const quint16 odpoved =
                SpravnaKrabice(Kam("\x03%s\r\x03Souhlasíte se změnou extenze\r\x03Sady na *%s ?"), {jmeno, pripona},
                               mfUpozorneni | mfAnoNe);
            if (odpoved == cmYes) {
                jmeno = dir + name + pripona;
                SpravnaKrabice(Kam("\x03Nový název sady je\r\x03%s"), {jmeno}, mfUpozorneni | mfOKButton);
            }
        }
    }
    // Two windows of one file would each save over what the other saved.
    if (!ZavriJineOknoSady(jmeno))
        return false;
    bool zaloha = false;
    // Asked about the final name, after a possible change of extension. No overwrites without a
    // backup, Cancel abandons the save.
    if (FileExists(DiskPath(jmeno))) {
        const quint16 odpoved = SpravnaKrabice(
            Kam("\x03%s\r\x03Soubor již existuje, přejete si\r\x03zálohovat jeho původní podobu ?"), {jmeno},
            mfUpozorneni | mfAnoNeZrusit);
        if (odpoved == cmCancel)
            return false;
        zaloha = odpoved == cmYes;
    }
    Font->AktualniFont = jmeno;
    const std::string chyba = Font->UlozSadu(jmeno, zaloha);
    if (!chyba.empty()) {
        SpravnaKrabice(chyba, {}, mfChyba | mfOKButton);
        return false;
    }
    Zmena = false;
    NovaSada = false;
    return true;
}

// Returns true if no other window holds the file or the other one has been closed. On false the
// caller must not write.
bool TZnakovaSada::ZavriJineOknoSady(const std::string& jmeno)
{
    TZnakovaSada* jina = WindowOf(jmeno, this);
    if (!jina)
        return true;
    // During a closing the other window is not touched; the user is told to close it and the save
    // fails, which in turn keeps the closing window open.
    if (Zavirani > 0) {
        SpravnaKrabice(Kam("\x03%s\r\x03Sada je otevřena v jiném okně.\r\x03Zavřete ho a uložte znovu."),
                       {jmeno}, mfChyba | mfOKButton);
        return false;
    }
    if (SpravnaKrabice(Kam("\x03%s\r\x03Sada je otevřena v jiném okně.\r\x03Zavřít ho a sadu přepsat ?"),
                       {jmeno}, mfUpozorneni | mfAnoNe) != cmYes)
        return false;
    // While the other window asks its questions it may save to the same file, and its own search
    // would find this window under that name. The former value is put back afterwards instead of
    // null, so nested calls keep theirs.
    const TZnakovaSada* predtim = std::exchange(Prebirajici, this);
    const bool zavrena = jina->Valid(cmClose);
    Prebirajici = predtim;
    // Valid only obtains consent and settles the changes. The window itself is removed here, and
    // only if it agreed.
    if (zavrena)
        Dispose(jina);
    return zavrena;
}

} // namespace kib::zvonkar
