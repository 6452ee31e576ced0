/*
 * Lets the user draw and change the strokes of one font character in a window of its own. The
 * editor window builds the tool column, the scroll bars and the drawing area, and gives the area a
 * copy of the character, which ZapisZnakDoSady writes back to the set. The drag and draw methods
 * run their own event loops until the gesture ends, then flag the change through BylaZmena and
 * repaint. The points form one list: an entry with `Spoj` false starts a new polyline, and the
 * selection code keeps the last entry out of the polylines. Pozice, Stranka and Zvetseni define
 * the view, and the scroll bars must follow them.
 */
#include "symboleditor/editor/character_editor.h"

#include "symboleditor/editor/editor_dialogs.h"
#include "symboleditor/editor/pictures.h"
#include "symboleditor/editor/set_window.h"
#include "symboleditor/host/files.h"
#include "symboleditor/host/screen.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/message_box.h"
#include "symboleditor/windows/mouse.h"
#include "symboleditor/windows/program.h"
#include "symboleditor/windows/scrolling.h"
#include "symboleditor/windows/window.h"

#include <algorithm>

namespace kib::zvonkar {

// One set of display flags shared by the editor windows. The ezZmena bit draws nothing; it asks
// for a repaint, which TEditorZnaku::Vyber carries out.
quint16 Zobrazeni = ezOsy | ezVyskaSirka;

namespace {

// The paper runs from -63 to 63 both ways, so a coordinate on it always fits the qint8 in which
// points are stored.
constexpr int kPapir = 63;

// Bounds a pointer position before it is cast to qint8: 200 becomes 63 here, where the bare cast
// would wrap it to -56.
int Omez(int v)
{
    return std::clamp(v, -kPapir, kPapir);
}

// The title takes the font file's name and extension; the directory is split off and dropped.
std::string Titulek(const TZnakovaSada& sada, int kod)
{
    std::string dir;
    std::string name;
    std::string ext;
    FSplit(sada.Font->AktualniFont, dir, name, ext);
    return "\x10Sada:\x01" + name + ext + " \x01\x10Znak: #" + std::to_string(kod);
}

} // namespace

// The constructor of TEditorZnaku enables this set. TEditorZnaku::Done has a list of its own, the
// same but for cmPaste, so a command added here has to be considered there too.
TCommandSet PrikazyEditoru()
{
    return Commands({cmCut, cmPaste, cmClear, cmZapisZnaku, cmvyberSadu, cmZvetsi, cmZmensi, cmNajdiZnak});
}

TKresliciPlocha::TKresliciPlocha(const TRect& bounds, TEditorZnaku& editor) : TMalyVyrez(bounds), editor_(editor)
{
    Options |= ofSelectable | ofFirstClick;
    // The coordinate box and the pointer's shape are driven by mouse moves, so these must pass the
    // event mask.
    MaskaUdalosti |= evMouseMove;
}

// Pozice is the font point in the top left corner, and y is turned round because it grows upwards
// in the font and downwards on the screen. With zoom 10 and Pozice (-5, 40), the font point (0,
// 30) lands at (50, 100).
QPoint TKresliciPlocha::NaObrazovku(int x, int y) const
{
    return {(x - Pozice.X) * Zvetseni, Zvetseni * (Pozice.Y - y)};
}

// The reverse of NaObrazovku. The division drops the remainder, so a whole square of pixels gives
// one font point: with zoom 10 and Pozice (-5, 40), both (50, 100) and (59, 109) give (0, 30). The
// result may lie off the paper, so it has to be limited before it is stored.
TPoint TKresliciPlocha::NaFont(TPoint p) const
{
    return {p.X / Zvetseni + Pozice.X, -p.Y / Zvetseni + Pozice.Y};
}

TPoint TKresliciPlocha::NaPapir(TPoint local) const
{
    const TPoint f = NaFont(local);
    return {Omez(f.X), Omez(f.Y)};
}

// XOR drawing undoes itself only if the second call has the same ends, colour, zoom and position
// as the first. Erase the old line before changing any of these, or traces stay on the screen.
void TKresliciPlocha::Guma(TPoint od, TPoint kam, int barva)
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    screen.SetWriteMode(Screen::WriteMode::Xor);
    const QPoint a = NaObrazovku(od.X, od.Y);
    const QPoint c = NaObrazovku(kam.X, kam.Y);
    screen.SetColor(barva);
    screen.Line(a.x(), a.y(), c.x(), c.y());
    // The cross reaches one font unit each way.
    screen.SetColor(7);
    screen.Line(c.x() - Zvetseni, c.y(), c.x() + Zvetseni, c.y());
    screen.Line(c.x(), c.y() - Zvetseni, c.x(), c.y() + Zvetseni);
    // The write mode belongs to the shared screen; left at XOR, it would spoil whatever is drawn
    // next.
    screen.SetWriteMode(Screen::WriteMode::Copy);
    screen.ResetViewPort();
}

// Shows the font position even when it is off the paper, then picks the pointer's shape. The width
// line and the reference point count as hit within one pixel, and only while they are displayed;
// the reference point also needs a symbol set.
void TKresliciPlocha::UkazPolohu(TPoint local)
{
    const TPoint f = NaFont(local);
    editor_.ZobrazSour(f.X, f.Y);
    const QPoint sirka = NaObrazovku(Znak->Sirka, 0);
    const QPoint ref = NaObrazovku(Znak->Popis.RefX, Znak->Popis.RefY);
    if ((Zobrazeni & ezVyskaSirka) && f.X == Znak->Sirka && f.Y > 0 && f.Y <= editor_.Sada->Font->VyskaZnaku() &&
        std::abs(local.X - sirka.x()) < 2)
        KontrolujKursor(&HorizontalniSipky, 7, 7);
    else if ((Zobrazeni & ezRefBod) && editor_.Sada->Font->JeSadaZnacek() && std::abs(local.X - ref.x()) < 2 &&
             std::abs(local.Y - ref.y()) < 2)
        KontrolujKursor(&Presun, 7, 7);
    else
        KontrolaGrafickehoKursoru();
}

// Works out how many whole font units fit in the area, then pulls Pozice back so that the page
// stays on the paper. Call it after any change of Size or Zvetseni.
void TKresliciPlocha::UpravStranku()
{
    Stranka = {Size.X / Zvetseni, Size.Y / Zvetseni};
    // The bottom is corrected before the top, and the right before the left, so the top left
    // corner wins when the page is larger than the paper.
    if (Pozice.Y - Stranka.Y < -kPapir)
        Pozice.Y = Stranka.Y - kPapir;
    Pozice.Y = std::min(Pozice.Y, kPapir);
    // With a page 30 units wide and Pozice.X at 50, the right edge would be at 80, so Pozice.X
    // becomes 33.
    if (Pozice.X + Stranka.X >= 64)
        Pozice.X = kPapir - Stranka.X;
    Pozice.X = std::max(Pozice.X, -kPapir);
}

// Moves the view by font units, positive dy being up. Steps that are too large are cut at the
// paper's edge, which the Home, End and page keys rely on.
void TKresliciPlocha::Roluj(int dx, int dy)
{
    const TPoint stara = Pozice;
    // The inner max and min keep the lower limit from passing the upper one, which std::clamp does
    // not allow. A page 200 units wide would give an upper limit of -137; it is raised to -63, and
    // the view stays at the left edge.
    Pozice.X = std::clamp(Pozice.X + dx, -kPapir, std::max(-kPapir, kPapir - Stranka.X));
    Pozice.Y = std::clamp(Pozice.Y + dy, std::min(kPapir, Stranka.Y - kPapir), kPapir);
    // Without a real move nothing is redrawn, so a scroll bar message that reports the present
    // position ends here.
    if (Pozice.X != stara.X || Pozice.Y != stara.Y) {
        editor_.NastavRolovatka();
        Prekresli();
    }
}

void TKresliciPlocha::Zvetsi(int krok)
{
    // The zoom must never reach 0, since NaFont and UpravStranku divide by it.
    const int nove = std::clamp(Zvetseni + krok, 1, 30);
    if (nove == Zvetseni)
        return;
    Zvetseni = nove;
    // Each step in also moves the corner one unit right and down, and each step out one unit left
    // and up, so that the view does not grow from the corner alone. UpravStranku then corrects the
    // position for the new page size.
    Pozice.X = std::max(-kPapir, Pozice.X + krok);
    Pozice.Y = std::min(kPapir, Pozice.Y - krok);
    UpravStranku();
    editor_.NastavRolovatka();
    Prekresli();
}

// Puts the middle of the character in the middle of the page and leaves the zoom alone. For a
// character 20 wide and 30 high on a page of 60 by 40, the corner goes to (-20, 35), as far as
// Roluj allows.
void TKresliciPlocha::NajdiZnakLupou()
{
    const int vyska = editor_.Sada->Font->VyskaZnaku();
    const TPoint cil{std::max(-kPapir, Znak->Sirka / 2 - Stranka.X / 2), std::min(kPapir, Stranka.Y / 2 + vyska / 2)};
    Roluj(cil.X - Pozice.X, cil.Y - Pozice.Y);
}

// Paints from back to front: ground, grid, guide lines, paper edge, strokes, and last the marks of
// the selection. Lines may run far past the area, because the viewport clips them.
void TKresliciPlocha::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    const RBarva& b = *Barva;
    const TFont& font = *editor_.Sada->Font;
    screen.ResetViewPort();
    screen.SetColor(b.Tma);
    screen.Rectangle(CeleOkno.A.X - 1, CeleOkno.A.Y - 1, CeleOkno.B.X + 1, CeleOkno.B.Y + 1);
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    screen.SetFillColor(b.Svetlo);
    screen.Bar(0, 0, Size.X, Size.Y);
    if (Zobrazeni & ezGrid) {
        // One dot for each font unit, with one unit more than the page to fill the part left over
        // at the edge. The limit of 125 bounds the work at low zoom, where a page can be larger
        // than the paper.
        for (int y = Pozice.Y; y > Pozice.Y - std::min(Stranka.Y + 1, 125); --y)
            for (int x = Pozice.X; x < Pozice.X + std::min(Stranka.X + 1, 125); ++x) {
                const QPoint p = NaObrazovku(x, y);
                screen.PutPixel(p.x(), p.y(), b.Zaklad);
            }
    }
    const auto cara = [&](int x1, int y1, int x2, int y2) {
        const QPoint a = NaObrazovku(x1, y1);
        const QPoint c = NaObrazovku(x2, y2);
        screen.Line(a.x(), a.y(), c.x(), c.y());
    };
    if ((Zobrazeni & ezRefBod) && font.JeSadaZnacek()) {
        screen.SetColor(12);
        screen.SetLineStyle(Screen::LineStyle::Dotted, 1);
        cara(Znak->Popis.RefX, -kPapir, Znak->Popis.RefX, kPapir);
        cara(-kPapir, Znak->Popis.RefY, kPapir, Znak->Popis.RefY);
        screen.SetLineStyle(Screen::LineStyle::Solid, 1);
    }
    if (Zobrazeni & ezOsy) {
        screen.SetColor(12);
        cara(0, -kPapir, 0, kPapir);
        cara(-kPapir, 0, kPapir, 0);
    }
    screen.SetColor(Zvetseni == 1 ? b.Stin : b.Zaklad);
    screen.SetLineStyle(Screen::LineStyle::Solid, 3);
    {
        const QPoint a = NaObrazovku(-kPapir, kPapir);
        const QPoint c = NaObrazovku(kPapir, -kPapir);
        screen.Rectangle(a.x(), a.y(), c.x(), c.y());
    }
    screen.SetLineStyle(Screen::LineStyle::Solid, 1);
    if (Zobrazeni & ezVyskaSirka) {
        screen.SetColor(b.Vybrano);
        screen.SetLineStyle(Screen::LineStyle::Dotted, 1);
        const QPoint a = NaObrazovku(0, font.VyskaZnaku());
        const QPoint c = NaObrazovku(Znak->Sirka, 0);
        screen.Rectangle(a.x(), a.y(), c.x(), c.y());
        screen.SetLineStyle(Screen::LineStyle::Solid, 1);
    }
    if ((Zobrazeni & ezDotaznice) && font.Bajt(fiDotazniceOK)) {
        screen.SetColor(10);
        for (int at : {fiHorni, fiStredni, fiDolni}) {
            // The byte is read as signed so that a guide line can lie below zero: 250 means -6.
            const int y = static_cast<qint8>(font.Bajt(at));
            cara(-kPapir, y, kPapir, y);
        }
    }
    screen.SetColor(b.Tma);
    // The pen starts at the font's origin, so a first point with `Spoj` set would be joined to (0,
    // 0). A point without it only moves the pen.
    QPoint pero = NaObrazovku(0, 0);
    for (const TBod& bod : Znak->Body) {
        const QPoint p = NaObrazovku(bod.x, bod.y);
        if (bod.Spoj)
            screen.Line(pero.x(), pero.y(), p.x(), p.y());
        pero = p;
    }
    // Vybrano is an index into Body. Code that inserts or removes points must shift or reset it
    // before this runs, or the marks land on other points.
    if (Vybrano >= 0) {
        screen.SetWriteMode(Screen::WriteMode::Xor);
        screen.SetColor(15);
        for (int i = Vybrano; i < KonecCary(Vybrano); ++i) {
            const QPoint p = NaObrazovku(Znak->Body[i].x, Znak->Body[i].y);
            // Two bars with a gap between them leave the vertex itself visible. They span about
            // the three pixels each way within which a press grabs the point.
            screen.Bar(p.x() - 3, p.y() - 4, p.x() + 3, p.y() - 2);
            screen.Bar(p.x() - 3, p.y() + 1, p.x() + 3, p.y() + 3);
        }
        screen.SetWriteMode(Screen::WriteMode::Copy);
    }
    screen.ResetViewPort();
}

// Returns the index one past the polyline's last point, fit for loops and for erase. With `Spoj`
// values 0 1 1 0 1 0, start 0 gives 3 and start 3 gives 5; the last entry is never included.
int TKresliciPlocha::KonecCary(int start) const
{
    int i = start + 1;
    const int posledni = static_cast<int>(Znak->Body.size()) - 1; // the final move is no polyline's
    while (i < posledni && Znak->Body[i].Spoj)
        ++i;
    return i;
}

// Tests the segments in list order and returns the start of the first polyline hit. New figures
// are inserted at the front, so where lines cross the newer one wins. A list of fewer than three
// entries gives -1.
int TKresliciPlocha::VratVybranyObjekt(TPoint t) const
{
    int zacatek = 0;
    const int posledni = static_cast<int>(Znak->Body.size()) - 1;
    for (int i = 1; i < posledni; ++i) {
        if (!Znak->Body[i].Spoj) {
            // A move draws no segment; it only marks where the next polyline begins.
            zacatek = i;
            continue;
        }
        const QPoint a = NaObrazovku(Znak->Body[i - 1].x, Znak->Body[i - 1].y);
        const QPoint c = NaObrazovku(Znak->Body[i].x, Znak->Body[i].y);
        bool zasah;
        // Vertical segments are tested apart, since the slope formula below would divide by zero.
        if (a.x() == c.x())
            zasah = t.Y >= std::min(a.y(), c.y()) && t.Y <= std::max(a.y(), c.y()) && std::abs(t.X - a.x()) < 3;
        else if (a.y() == c.y())
            zasah = t.X >= std::min(a.x(), c.x()) && t.X <= std::max(a.x(), c.x()) && std::abs(t.Y - a.y()) < 3;
        else {
            // The bounding box keeps a hit between the segment's ends. A level segment has a box
            // one pixel high, in which the tolerance would be lost, hence its own case above.
            const bool uvnitr = t.X >= std::min(a.x(), c.x()) && t.X <= std::max(a.x(), c.x()) &&
                                t.Y >= std::min(a.y(), c.y()) && t.Y <= std::max(a.y(), c.y());
            // The height of the line at the pointer's x. From (0, 0) to (100, 50), a press at (40,
            // 22) is compared with y 20 and hits, being 2 pixels off.
            const double y = a.y() + double(c.y() - a.y()) * (t.X - a.x()) / (c.x() - a.x());
            zasah = uvnitr && std::abs(t.Y - y) < 3;
        }
        if (zasah)
            return zacatek;
    }
    return -1;
}

// Takes over the event loop from the first press until the second, or until Esc, which leaves the
// character as it was.
void TKresliciPlocha::KresliCaru(TPoint start)
{
    const TPoint a = NaFont(start);
    // A rubber line follows the pointer; the line ends at the next press.
    TPoint konec = NaPapir(start);
    Guma(a, konec);
    UdalostVyrizena();
    for (;;) {
        CekejNaUdalost();
        if (Udalost.What == evKeyDown && Udalost.KeyCode == kbEsc) {
            Guma(a, konec);
            return UdalostVyrizena();
        }
        if (Udalost.What == evMouseDown && (Udalost.Buttons & mbLeftButton))
            break;
        if (Udalost.What == evMouseMove) {
            TPoint p;
            MakeLocal(Udalost.Where, p);
            const TPoint kam = NaPapir(p);
            // Redrawn only when the pointer reaches another font point, which avoids flicker while
            // it moves within one.
            if (kam.X != konec.X || kam.Y != konec.Y) {
                Guma(a, konec);
                konec = kam;
                Guma(a, konec);
            }
            editor_.ZobrazSour(konec.X, konec.Y);
        }
        UdalostVyrizena();
    }
    Guma(a, konec);
    TPoint p;
    MakeLocal(Udalost.Where, p);
    const TPoint c = NaFont(p);
    // The first point carries no join, so the new line does not connect to anything before it.
    const TBod bodA{false, static_cast<qint8>(Omez(a.X)), static_cast<qint8>(Omez(a.Y))};
    const TBod bodB{true, static_cast<qint8>(Omez(c.X)), static_cast<qint8>(Omez(c.Y))};
    // Cleared only now, because the position of the closing press was still needed above.
    UdalostVyrizena();
    // A line whose ends fall on the same font point is dropped. The rubber line is already erased,
    // so no repaint is needed.
    if (bodA.x == bodB.x && bodA.y == bodB.y)
        return;
    // Inserting at the front leaves the list's last entry in its place, on which KonecCary and
    // VratVybranyObjekt depend.
    Znak->Body.insert(Znak->Body.begin(), {bodA, bodB});
    // Two entries now stand before the selected polyline, so its index moves by two.
    if (Vybrano >= 0)
        Vybrano += 2;
    editor_.BylaZmena();
    Prekresli();
}

// Collects the points in a local list, so giving up leaves the character untouched. A press adds a
// point; a double press or Enter ends the figure. The right button or Backspace takes back the
// last point, and gives up if just the start is left. Esc or a press outside the area gives up as
// well.
void TKresliciPlocha::KresliPolygon(TPoint start)
{
    const TPoint a = NaFont(start);
    std::vector<TBod> body{{false, static_cast<qint8>(Omez(a.X)), static_cast<qint8>(Omez(a.Y))}};
    // Read afresh at each call, because the rubber segment must start from whichever point is last
    // at that moment.
    const auto posledni = [&] { return TPoint{body.back().x, body.back().y}; };
    // The rubber segment from the last point to the pointer; the vertices' segments stand in colour 13.
    TPoint konec = NaPapir(start);
    Guma(posledni(), konec);
    const auto useky = [&] {
        for (std::size_t i = 1; i < body.size(); ++i)
            Guma({body[i - 1].x, body[i - 1].y}, {body[i].x, body[i].y}, 13);
    };
    UdalostVyrizena();
    for (;;) {
        CekejNaUdalost();
        if (Udalost.What == evMouseMove) {
            TPoint p;
            MakeLocal(Udalost.Where, p);
            const TPoint kam = NaPapir(p);
            if (kam.X != konec.X || kam.Y != konec.Y) {
                Guma(posledni(), konec);
                konec = kam;
                Guma(posledni(), konec);
            }
            editor_.ZobrazSour(konec.X, konec.Y);
            UdalostVyrizena();
            continue;
        }
        // Anything but a move lifts the whole figure off the screen while `body` still holds the
        // points it was drawn with. It is drawn again below with the new list; the ways out of the
        // loop skip that and leave the repaint to Prekresli.
        Guma(posledni(), konec);
        useky();
        if (Udalost.What == evMouseDown && (Udalost.Buttons & mbLeftButton)) {
            // A double press ends the figure and adds no point of its own.
            if (Udalost.Double)
                break;
            if (!MysVeVyrezu()) {
                body.clear();
                break;
            }
            TPoint p;
            MakeLocal(Udalost.Where, p);
            const TPoint f = NaFont(p);
            const TBod bod{true, static_cast<qint8>(Omez(f.X)), static_cast<qint8>(Omez(f.Y))};
            // A press on the last point again is ignored, so no segment of zero length arises.
            if (bod.x != body.back().x || bod.y != body.back().y)
                body.push_back(bod);
        } else if ((Udalost.What == evMouseDown && (Udalost.Buttons & mbRightButton)) ||
                   (Udalost.What == evKeyDown && Udalost.KeyCode == kbBack)) {
            if (body.size() == 1) {
                body.clear();
                break;
            }
            body.pop_back();
        } else if (Udalost.What == evKeyDown && Udalost.KeyCode == kbEnter) {
            break;
        } else if (Udalost.What == evKeyDown && Udalost.KeyCode == kbEsc) {
            body.clear();
            break;
        }
        useky();
        Guma(posledni(), konec);
        UdalostVyrizena();
    }
    UdalostVyrizena();
    // A start point alone is no figure, and after giving up the list is empty; in both cases the
    // character stays unchanged.
    if (body.size() > 1) {
        Znak->Body.insert(Znak->Body.begin(), body.begin(), body.end());
        if (Vybrano >= 0)
            Vybrano += static_cast<int>(body.size());
        editor_.BylaZmena();
    }
    Prekresli();
}

// Moves one vertex while the button is held. `index` must be valid, and Body must not be resized
// during the drag, since `bod` is a reference into it.
void TKresliciPlocha::TahniBod(int index)
{
    TBod& bod = Znak->Body[index];
    // The segments to the neighbours follow in XOR.
    const auto useky = [&] {
        const TPoint tady{bod.x, bod.y};
        if (bod.Spoj && index > 0)
            Guma({Znak->Body[index - 1].x, Znak->Body[index - 1].y}, tady);
        // Whether a segment leads on from this point is stored in the next entry, not in this one.
        if (index + 1 < static_cast<int>(Znak->Body.size()) && Znak->Body[index + 1].Spoj)
            Guma({Znak->Body[index + 1].x, Znak->Body[index + 1].y}, tady);
    };
    useky();
    do {
        TPoint p;
        MakeLocal(Udalost.Where, p);
        const TPoint f = NaPapir(p);
        if (f.X != bod.x || f.Y != bod.y) {
            // Erased at the old position before the point changes, then drawn at the new one; the
            // other order would leave both on the screen.
            useky();
            bod.x = static_cast<qint8>(f.X);
            bod.y = static_cast<qint8>(f.Y);
            useky();
        }
        editor_.ZobrazSour(f.X, f.Y);
    } while (MouseEvent(evMouseMove | evMouseAuto));
    useky();
    editor_.BylaZmena();
    Prekresli();
}

// The line itself is not redrawn during the drag; the coordinate box shows the new width, and the
// repaint at the end moves the line.
void TKresliciPlocha::TahniSirku()
{
    do {
        TPoint p;
        MakeLocal(Udalost.Where, p);
        const int x = NaFont(p).X;
        // Widths outside 1 to 63 are ignored, so the last good one stays while the pointer is
        // beyond the limits.
        if (x > 0 && x <= kPapir && x != Znak->Sirka)
            Znak->Sirka = static_cast<quint8>(x);
        editor_.ZobrazSour(Znak->Sirka, 0);
    } while (MouseEvent(evMouseMove | evMouseAuto));
    // A dragged width is a change like any other.
    editor_.BylaZmena();
    Prekresli();
}

// Shifts the selected polyline by the pointer's steps in font units. It needs a selection; the end
// index is taken once, since the drag neither adds nor removes points.
void TKresliciPlocha::TahniVybranouCaru()
{
    TPoint p;
    MakeLocal(Udalost.Where, p);
    TPoint posledni = NaFont(p);
    const int konec = KonecCary(Vybrano);
    do {
        MakeLocal(Udalost.Where, p);
        const TPoint f = NaFont(p);
        int dx = f.X - posledni.X;
        int dy = f.Y - posledni.Y;
        // The whole polyline stops at the paper's edge.
        for (int i = Vybrano; i < konec; ++i) {
            const TBod& b = Znak->Body[i];
            // Each point narrows the step further, and the result is applied to all, so the shape
            // is kept. With points at x 50 and 60 and a step of 10, the first allows 13 and the
            // second 3, so both move by 3.
            dx = std::clamp(dx, -kPapir - b.x, kPapir - b.x);
            dy = std::clamp(dy, -kPapir - b.y, kPapir - b.y);
        }
        if (dx != 0 || dy != 0) {
            for (int i = Vybrano; i < konec; ++i) {
                Znak->Body[i].x = static_cast<qint8>(Znak->Body[i].x + dx);
                Znak->Body[i].y = static_cast<qint8>(Znak->Body[i].y + dy);
            }
            editor_.BylaZmena();
        }
        // The pointer's place is remembered even if the line was held at the edge, so the line
        // comes away as soon as the pointer turns back.
        posledni = f;
    } while (MouseEvent(evMouseMove | evMouseAuto));
    Prekresli();
}

void TKresliciPlocha::TahniRefBod()
{
    do {
        TPoint p;
        MakeLocal(Udalost.Where, p);
        const TPoint f = NaFont(p);
        // A position off the paper is drawn back to its edge, unlike the width, which ignores such
        // positions.
        Znak->Popis.RefX = static_cast<qint8>(Omez(f.X));
        Znak->Popis.RefY = static_cast<qint8>(Omez(f.Y));
        editor_.ZobrazSour(Znak->Popis.RefX, Znak->Popis.RefY);
    } while (MouseEvent(evMouseMove | evMouseAuto));
    // A moved reference point is a change like any other.
    editor_.BylaZmena();
    Prekresli();
}

// A press is offered in a fixed order: drawing tool, width line, reference point, vertices of the
// selection, the selected line, and last a new selection. Changing the order changes what wins
// where these overlap. A line must therefore be selected by one press before another can drag it.
void TKresliciPlocha::ObsluhaUdalosti()
{
    TMalyVyrez::ObsluhaUdalosti();
    if (Udalost.What == evMouseMove && MysVeVyrezu()) {
        TPoint p;
        MakeLocal(Udalost.Where, p);
        UkazPolohu(p);
        return;
    }
    if (Udalost.What == evMouseDown && (Udalost.Buttons & mbLeftButton)) {
        TPoint p;
        MakeLocal(Udalost.Where, p);
        if (Naradi == cmCara)
            return KresliCaru(p);
        if (Naradi == cmPolycara)
            return KresliPolygon(p);
        const QPoint sirka = NaObrazovku(Znak->Sirka, 0);
        // Screen y grows downwards, so the line is hit from the font's height at the top to the
        // base line at the bottom.
        if ((Zobrazeni & ezVyskaSirka) && std::abs(p.X - sirka.x()) < 2 && p.Y <= sirka.y() &&
            p.Y >= NaObrazovku(0, editor_.Sada->Font->VyskaZnaku()).y())
            return TahniSirku();
        const QPoint ref = NaObrazovku(Znak->Popis.RefX, Znak->Popis.RefY);
        if ((Zobrazeni & ezRefBod) && editor_.Sada->Font->JeSadaZnacek() && std::abs(p.X - ref.x()) < 2 &&
            std::abs(p.Y - ref.y()) < 2)
            return TahniRefBod();
        if (Vybrano >= 0) {
            for (int i = Vybrano; i < KonecCary(Vybrano); ++i) {
                const QPoint b = NaObrazovku(Znak->Body[i].x, Znak->Body[i].y);
                if (std::abs(b.x() - p.X) <= 3 && std::abs(b.y() - p.Y) <= 3)
                    return TahniBod(i);
            }
            if (VratVybranyObjekt(p) == Vybrano)
                return TahniVybranouCaru();
        }
        // A press on no line gives -1, which clears the selection.
        Vybrano = VratVybranyObjekt(p);
        Prekresli();
        UdalostVyrizena();
        return;
    }
    if (Udalost.What == evKeyDown) {
        switch (Udalost.KeyCode) {
        case kbLeft: Roluj(-1, 0); break;
        case kbRight: Roluj(1, 0); break;
        case kbUp: Roluj(0, 1); break;
        case kbDown: Roluj(0, -1); break;
        // 126 is the whole span from -63 to 63, so Roluj always ends at the edge.
        case kbHome: Roluj(-126, 0); break;
        case kbEnd: Roluj(126, 0); break;
        case kbPgUp: Roluj(0, 126); break;
        case kbPgDn: Roluj(0, -126); break;
        case kbEsc:
            // Put back for the window library, and the key cleared, so that the next key is fetched whole.
            Udalost.SetCommand(evCommand, cmCancel);
            NastavUdalost();
            break;
        // Other keys return with the event uncleared, so it remains for further handling.
        default: return;
        }
        UdalostVyrizena();
        return;
    }
    if (Udalost.What != evCommand)
        return;
    switch (Udalost.Command) {
    case cmZvetsi: Zvetsi(1); break;
    case cmZmensi: Zvetsi(-1); break;
    case cmNajdiZnak: NajdiZnakLupou(); break;
    case cmCopy:
    case cmCut:
        if (Vybrano >= 0) {
            // The points are copied before cmCut erases them, over the same half-open range.
            Clipboard().NovaData(std::vector<TBod>(Znak->Body.begin() + Vybrano, Znak->Body.begin() + KonecCary(Vybrano)));
            if (Udalost.Command == cmCut) {
                Znak->Body.erase(Znak->Body.begin() + Vybrano, Znak->Body.begin() + KonecCary(Vybrano));
                Vybrano = -1;
                editor_.BylaZmena();
                Prekresli();
            }
        }
        break;
    case cmClear:
        if (Vybrano >= 0) {
            Znak->Body.erase(Znak->Body.begin() + Vybrano, Znak->Body.begin() + KonecCary(Vybrano));
            // Reset before the repaint, as the index would now mark the points that moved up.
            Vybrano = -1;
            editor_.BylaZmena();
            Prekresli();
        }
        break;
    case cmPaste: {
        std::vector<TBod> vlozene;
        // The clipboard holds either a whole character, whose width is taken over too, or the
        // points of a polyline. With neither, nothing changes but the command still counts as
        // handled.
        if (const TZnak* z = Clipboard().Znak()) {
            Znak->Sirka = z->Sirka;
            vlozene = z->Body;
        } else if (const auto* b = Clipboard().Body()) {
            vlozene = *b;
        } else {
            break;
        }
        Znak->Body.insert(Znak->Body.begin(), vlozene.begin(), vlozene.end());
        Vybrano = -1;
        editor_.BylaZmena();
        Prekresli();
        break;
    }
    case cmVyber:
    case cmCara:
    case cmPolycara:
        // From the menu or a key: the column shows the tool too.
        for (TMalyVyrez* v = editor_.Tools.PrvniIkona; v; v = v->Dalsi) {
            // The walk covers the range from the first tool icon to the last. The old icon is
            // released before Tools.Naradi is moved to the new one, because that pointer is the
            // only record of which is pressed.
            auto* ikona = dynamic_cast<TIkonaProTools*>(v);
            if (ikona && ikona->Prikaz == Udalost.Command && ikona != editor_.Tools.Naradi) {
                editor_.Tools.Naradi->Stisk = false;
                editor_.Tools.Naradi->Prekresli();
                ikona->Stisk = true;
                ikona->Prekresli();
                editor_.Tools.Naradi = ikona;
            }
            if (v == editor_.Tools.PosledniIkona)
                break;
        }
        Naradi = Udalost.Command;
        // The drawing tools work without a selection, so changing to one drops it.
        if (Naradi != cmVyber && Vybrano >= 0) {
            Vybrano = -1;
            Prekresli();
        }
        break;
    default:
        return;
    }
    UdalostVyrizena();
}

// The order matters: the scroll bars must exist and the drawing area must have its character, zoom
// and page before NastavRolovatka reads them.
TEditorZnaku::TEditorZnaku(TZnakovaSada& sada, int kod)
    : TvelkeOkno(100, 100, 400, 350, Titulek(sada, kod), true), KodZnaku(static_cast<quint8>(kod)), Sada(&sada)
{
    Status |= sfShadow;
    const TRect& d = Desktop;
    // The tool column: find, zoom and the three tools, of which select is on.
    const TObrazky& obrazky = Obrazky();
    const int x = d.B.X - 66;
    Insert(new TBitovaIkona(MakeRect(x, d.A.Y + 2, x + 31, d.A.Y + 33), cmNajdiZnak, &obrazky.bmLupa));
    Insert(new TTlacitko(MakeRect(x + 33, d.A.Y + 2, x + 64, d.A.Y + 17), "\x1E", 0, cmZvetsi));
    Insert(new TTlacitko(MakeRect(x + 33, d.A.Y + 18, x + 64, d.A.Y + 33), "\x1F", 0, cmZmensi));
    const std::pair<quint16, const Screen::Image*> nastroje[] = {
        {cmVyber, &obrazky.bmVyber}, {cmCara, &obrazky.bmCara}, {cmPolycara, &obrazky.bmPolyCara}};
    for (int i = 0; const auto& [prikaz, obrazek] : nastroje) {
        // The icons stand 33 pixels apart, at 51, 84 and 117 below the top of the desktop.
        const int y = d.A.Y + 51 + 33 * i++;
        auto* ikona = new TIkonaProTools(MakeRect(x, y, x + 31, y + 31), prikaz, obrazek);
        Insert(ikona);
        if (!Tools.PrvniIkona)
            Tools.PrvniIkona = ikona;
        Tools.PosledniIkona = ikona;
    }
    // The first icon is cmVyber, which agrees with the tool that the drawing area starts with.
    Tools.Naradi = dynamic_cast<TIkonaProTools*>(Tools.PrvniIkona);
    Tools.Naradi->Stisk = true;
    // The scroll bars, with up positive, and the box of the pointer's coordinates in the corner beyond them.
    VRol = new TRolovatkoNaruby(MakeRect(x - 16, d.A.Y + 2, x - 2, d.B.Y - 16), sbVertical);
    // The box is wide enough for "x:-63 y:-63".
    HRol = new TRolovatko(MakeRect(d.A.X + 2, d.B.Y - 16, x - 40, d.B.Y - 2), 0);
    Insert(VRol);
    Insert(HRol);
    VystSour = MakeRect(x - 40, d.B.Y - 16, d.B.X - 2, d.B.Y - 2);
    VystSour.Grow(-3, -3);
    VystSour.Move(1, 1);
    Kreslic = new TKresliciPlocha(MakeRect(d.A.X + 2, d.A.Y + 2, x - 18, d.B.Y - 18), *this);
    Kreslic->Znak = sada.Font->VratKopiiZnaku(kod);
    const TMez& mez = sada.Font->Mez;
    Kreslic->Pozice = {mez.Leva - 1, mez.Horni};
    // At least 1, as the next step divides by it. An area 300 pixels high and a font from 25 down
    // to -5 give 30 units and zoom 10; a font of 5 units would give 60, which is cut to 30.
    Kreslic->Stranka.Y = std::max(1, mez.Horni - mez.Dolni);
    Kreslic->Zvetseni = std::clamp(Kreslic->Size.Y / Kreslic->Stranka.Y, 1, 30);
    Kreslic->UpravStranku();
    NastavRolovatka();
    Insert(Kreslic);
    Kreslic->Focus();
    EnableCommands(PrikazyEditoru());
    if (SpeedBar)
        SpeedBar->Prekresli();
}

// The icon sends itself along, and TEditorZnaku::ObsluhaUdalosti casts that pointer back without a
// check, so nothing but a TIkonaProTools may go with cmZmenaTools. Releasing the former icon is
// left to the window.
void TIkonaProTools::Stiskni()
{
    Stisk = true;
    Prekresli();
    Zprava(Vlastnik, evBroadcast, cmZmenaTools, this);
}

void TEditorZnaku::NastavRolovatka()
{
    VRol->NastavHodnoty(-kPapir, kPapir, Kreslic->Stranka.Y, Kreslic->Pozice.Y);
    HRol->NastavHodnoty(-kPapir, kPapir, Kreslic->Stranka.X, Kreslic->Pozice.X);
    // A window not yet visible takes the values without drawing the bars.
    if (Status & sfVisible) {
        VRol->Prekresli();
        HRol->Prekresli();
    }
}

void TEditorZnaku::Prekresli()
{
    TvelkeOkno::Prekresli();
    MouseHidden hidden;
    PlastRam(VystSour, Barva->Stin, Barva->Svetlo, 1);
    const TPoint sour = Sour;
    // ZobrazSour skips coordinates it already shows, so the stored ones are made different to
    // force the box to be painted again.
    Sour = {sour.X + 1, sour.Y};
    ZobrazSour(sour.X, sour.Y);
}

void TEditorZnaku::ZobrazSour(int x, int y)
{
    if (!(Status & sfVisible) || (x == Sour.X && y == Sour.Y))
        return;
    Sour = {x, y};
    // Pads a single digit with a blank, so 5 becomes " 5" while -7 stays as it is, and the centred
    // text shifts less.
    const auto dva = [](int v) {
        const std::string text = std::to_string(v);
        return text.size() < 2 ? " " + text : text;
    };
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.ResetViewPort();
    screen.SetFillColor(Barva->Zaklad);
    screen.Bar(VystSour.A.X + 1, VystSour.A.Y + 1, VystSour.B.X - 1, VystSour.B.Y - 1);
    screen.SetColor(Barva->Tma);
    screen.SetTextJustify(Screen::HorizontalJustify::Center, Screen::VerticalJustify::Center);
    screen.OutTextXY((VystSour.A.X + VystSour.B.X) / 2, (VystSour.A.Y + VystSour.B.Y) / 2,
                     "x:" + dva(x) + " y:" + dva(y));
    screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Top);
}

// Hands the font a second copy, so the one being edited stays with the drawing area. If the font
// does not take it, the user is told and both change flags stay as they were. On success the set
// now counts as changed and this window no longer does.
void TEditorZnaku::ZapisZnakDoSady()
{
    TZnak kopie = *Kreslic->Znak;
    if (!Sada->Font->ZapisZnak(KodZnaku, kopie)) {
        Aplikace->OutOfMemory();
        return;
    }
    Sada->ObnovZnak(KodZnaku);
    if (Sada->Prohl)
        Sada->Prohl->Obnov();
    Sada->Zmena = true;
    Zmena = false;
}

void TEditorZnaku::ObsluhaUdalosti()
{
    TvelkeOkno::ObsluhaUdalosti();
    if (Udalost.What == evBroadcast && Udalost.Command == cmZmenaTools) {
        auto* ikona = static_cast<TIkonaProTools*>(Udalost.InfoPtr);
        if (Tools.Naradi && Tools.Naradi != ikona) {
            Tools.Naradi->Stisk = false;
            Tools.Naradi->Prekresli();
        }
        Tools.Naradi = ikona;
        Kreslic->Naradi = ikona->Prikaz;
        if (Kreslic->Naradi != cmVyber && Kreslic->Vybrano >= 0) {
            Kreslic->Vybrano = -1;
            Kreslic->Prekresli();
        }
        UdalostVyrizena();
        return;
    }
    if (Udalost.What == evBroadcast && Udalost.Command == cmScrollBarChanged &&
        (Udalost.InfoPtr == VRol || Udalost.InfoPtr == HRol)) {
        const TPoint nova{HRol->Hodnota, VRol->Hodnota};
        // Roluj takes a distance, so the bars' absolute values are turned into one.
        Kreslic->Roluj(nova.X - Kreslic->Pozice.X, nova.Y - Kreslic->Pozice.Y);
        UdalostVyrizena();
        return;
    }
    if (Udalost.What != evCommand)
        return;
    if (Udalost.Command == cmZapisZnaku) {
        ZapisZnakDoSady();
        UdalostVyrizena();
    } else if (Udalost.Command == cmvyberSadu) {
        Sada->Vyber();
        UdalostVyrizena();
    } else if (Udalost.Command == cmParamZnaku) {
        TZnakR r;
        r.Kod = KodZnaku;
        r.Sirka = Kreslic->Znak->Sirka;
        r.Jmeno = Kreslic->Znak->Popis.Jmeno;
        r.VyskaVmm = Kreslic->Znak->Popis.Vyska;
        r.RefX = Kreslic->Znak->Popis.RefX;
        r.RefY = Kreslic->Znak->Popis.RefY;
        const bool symbol = Sada->Font->JeSadaZnacek();
        // The dialog works on `r`, so any answer but cmYes leaves the character as it was.
        if (ZmenaAtributuZnakuDialog(symbol, r) == cmYes) {
            TZnak& z = *Kreslic->Znak;
            // Compared before the values are assigned, or no difference would be left to find. The
            // height is compared as a float, the type it is stored in, so that rounding alone does
            // not count as a change.
            const bool jina = z.Sirka != r.Sirka || z.Popis.Jmeno != r.Jmeno || z.Popis.Vyska != float(r.VyskaVmm) ||
                              z.Popis.RefX != r.RefX || z.Popis.RefY != r.RefY;
            z.Sirka = static_cast<quint8>(r.Sirka);
            // The width applies to any font; the name, height and reference point are taken over
            // only in a symbol set.
            if (symbol) {
                z.Popis.Jmeno = r.Jmeno;
                z.Popis.Vyska = static_cast<float>(r.VyskaVmm);
                z.Popis.RefX = static_cast<qint8>(r.RefX);
                z.Popis.RefY = static_cast<qint8>(r.RefY);
            }
            if (jina) {
                Zmena = true;
                Kreslic->Prekresli();
            }
        }
        UdalostVyrizena();
    }
}

// Asks about unsaved changes only on closing or quitting. Cancel refuses the command, Yes writes
// the character to the set first, and No lets the window close without writing.
bool TEditorZnaku::Valid(quint16 command)
{
    if (command != cmClose && command != cmQuit)
        return TvelkeOkno::Valid(command);
    if (!Zmena)
        return true;
    const quint16 odpoved = SpravnaKrabice(
        Kam("\x03%s\r\x03Znak s kódem #%d byl pozměněn -\r\x03chcete ho zapsat do sady ?"),
        {Sada->Font->AktualniFont, qint32{KodZnaku}}, mfUpozorneni | mfAnoNeZrusit);
    if (odpoved == cmCancel)
        return false;
    if (odpoved == cmYes)
        ZapisZnakDoSady();
    Zmena = false;
    return true;
}

void TEditorZnaku::Vyber()
{
    TvelkeOkno::Vyber();
    if (Zobrazeni & ezZmena) {
        // Cleared along with the repaint, so that selecting a window again does not repaint it
        // without a new request.
        Zobrazeni &= ~ezZmena;
        Kreslic->Prekresli();
    }
}

void TEditorZnaku::Done()
{
    // The code is released before ObnovZnak below, which redraws the cell from the new state.
    if (Sada)
        Sada->EditovaneZnaky.reset(KodZnaku);
    TvelkeOkno::Done();
    // The commands stay enabled if the top window is another character editor, which still needs
    // them.
    if (!(HorniOkno && dynamic_cast<TEditorZnaku*>(HorniOkno->Item))) {
        DisableCommands(Commands({cmCut, cmClear, cmZapisZnaku, cmvyberSadu, cmZvetsi, cmZmensi, cmNajdiZnak}));
        if (SpeedBar)
            SpeedBar->Prekresli();
    }
    // The cell of the code is no longer raised; the set on top redraws what was covered.
    if (Sada)
        Sada->ObnovZnak(KodZnaku);
    if (HorniOkno)
        if (auto* sada = dynamic_cast<TZnakovaSada*>(HorniOkno->Item))
            sada->Obnov();
}

} // namespace kib::zvonkar
