/*
 * Draws the frames, icons and buttons of a window and turns mouse and key events on them into
 * commands, moves and resizes. The raised and sunken looks come from `PlastRam`, whose two colours
 * are swapped for the opposite effect. An icon draws its background and bevel and leaves the
 * inside to `DrawFace`, which works in coordinates relative to the icon. A pressed icon tracks the
 * mouse itself and posts its command if the button is let go over it. The resizing frame and the
 * title instead hand the press to the owning window, which runs the drag.
 */
#include "symboleditor/windows/frames.h"

#include "symboleditor/host/host.h"
#include "symboleditor/windows/framed_window.h"
#include "symboleditor/windows/group.h"
#include "symboleditor/windows/mouse.h"

namespace kib::zvonkar {

// Each ring lies one pixel inside the last: a thickness of 2 on 10..50 draws rings at 10..50 and
// 11..49. `svetlo` takes the left and top, `stin` the right and bottom; the latter is drawn second
// and so owns the two corners they share.
void PlastRam(const TRect& r, int svetlo, int stin, int sila)
{
    Screen& screen = Graphics();
    screen.SetLineStyle(Screen::LineStyle::Solid, 1);
    TRect ring = r;
    for (int i = 0; i < sila; ++i) {
        screen.SetColor(svetlo);
        screen.Line(ring.A.X, ring.B.Y, ring.A.X, ring.A.Y);
        screen.Line(ring.A.X, ring.A.Y, ring.B.X, ring.A.Y);
        screen.SetColor(stin);
        screen.Line(ring.B.X, ring.A.Y, ring.B.X, ring.B.Y);
        screen.Line(ring.B.X, ring.B.Y, ring.A.X, ring.B.Y);
        ring.Grow(-1, -1);
    }
}

// Cuts a groove at `a`, running from `b` to `c`: upright if `jak` is 1, level otherwise. The lines
// shorten away from the middle. At a = 50 from 0 to 20 with depth 2, `stin` draws 50 (0..20) and
// 49 (1..19), `svetlo` 51 (1..19) and 52 (2..18).
void Ryha(int a, int b, int c, int jak, int svetlo, int stin, int hloubka)
{
    Screen& screen = Graphics();
    screen.SetLineStyle(Screen::LineStyle::Solid, 1);
    auto line = [&](int at, int from, int to) {
        if (jak == 1)
            screen.Line(at, from, at, to);
        else
            screen.Line(from, at, to, at);
    };
    screen.SetColor(stin);
    for (int i = 0; i < hloubka; ++i)
        line(a - i, b + i, c - i);
    screen.SetColor(svetlo);
    for (int i = 0; i < hloubka; ++i)
        line(a + 1 + i, b + 1 + i, c - 1 - i);
}

void Podtrhni(int x, int y, const std::string& s, char zkratka)
{
    if (zkratka == ' ')
        return;
    const std::size_t at = s.find(zkratka);
    if (at == std::string::npos)
        return;
    // The underscore is placed by a string as long as the text, so it falls under its letter in
    // any justification if all characters are equally wide: "Storno" with 't' gives a space, an
    // underscore and four spaces. The search is case-sensitive and takes the first match.
    std::string marks(s.size(), ' ');
    marks[at] = '_';
    Graphics().OutTextXY(x, y + 2, marks);
}

TPanelRam::TPanelRam(int x1, int y1, int x2, int y2)
    : TRam(x1, y1, x2, y2)
{
    Barva = &SedaPaleta;
    // The far edges follow the window's size while the top left corner stays.
    ModZmen = gfGrowHiX | gfGrowHiY;
}

TStredniRam::TStredniRam(int x1, int y1, int x2, int y2)
    : TPanelRam(x1, y1, x2, y2)
{
    Sila = 7;
}

void TStredniRam::Prekresli()
{
    Screen& screen = Graphics();
    // One pixel of `Sila` is the outer line in colour 0; the other six are the coloured strip.
    const int s = Sila - 1;
    screen.SetLineStyle(Screen::LineStyle::Solid, 1);
    screen.SetColor(0);
    screen.Rectangle(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    TRect r = CeleOkno;
    r.Grow(-1, -1);
    screen.SetFillColor(Barva->Zaklad);
    // Four bars instead of one filled rectangle, so the inside of the window is not painted over.
    screen.Bar(r.A.X, r.A.Y, r.B.X, r.A.Y + s - 1);
    screen.Bar(r.A.X, r.B.Y - s + 1, r.B.X, r.B.Y);
    screen.Bar(r.A.X, r.A.Y, r.A.X + s - 1, r.B.Y);
    screen.Bar(r.B.X - s + 1, r.A.Y, r.B.X, r.B.Y);
    PlastRam(r, Barva->Svetlo, Barva->Stin, Vyska);
    // Brings the second bevel to the inner rim of the strip: with s = 6 and `Vyska` 1 it moves in
    // by 5, the last pixel of the bars. Its swapped colours make the inside look sunken.
    r.Grow(-(s - Vyska), -(s - Vyska));
    PlastRam(r, Barva->Stin, Barva->Svetlo, Vyska);
}

TVelkyRam::TVelkyRam(int x1, int y1, int x2, int y2)
    : TStredniRam(x1, y1, x2, y2)
{
    // Without movement events the pointer could not change its shape over the edges.
    MaskaUdalosti |= evMouseMove;
}

void TVelkyRam::Prekresli()
{
    TStredniRam::Prekresli();
    TRect r = CeleOkno;
    r.Grow(-1, -1);
    const int s = Sila - 1;
    const RBarva& b = *Barva;
    // The grooves mark where the corner zones end, and go over the strip that the base class has
    // just painted.
    for (const int y : {r.A.Y + Roh, r.B.Y - Roh}) {
        Ryha(y, r.A.X, r.A.X + s - 1, 2, b.Svetlo, b.Stin, Vyska);
        Ryha(y, r.B.X - s + 1, r.B.X, 2, b.Svetlo, b.Stin, Vyska);
    }
    for (const int x : {r.A.X + Roh, r.B.X - Roh - 1}) {
        Ryha(x, r.A.Y, r.A.Y + s - 1, 1, b.Svetlo, b.Stin, Vyska);
        Ryha(x, r.B.Y - s + 1, r.B.Y, 1, b.Svetlo, b.Stin, Vyska);
    }
}

// The edges that a press at this point drags: 1 left, 2 top, 4 right, 8 bottom.
int TVelkyRam::Zone(TPoint where) const
{
    // Near a corner two bits are set, as 1 | 2 at the top left; along an edge just one. In a
    // window narrower than two corner zones the left and top edges win.
    int bits = 0;
    if (where.X < CeleOkno.A.X + Roh)
        bits |= 1;
    else if (where.X > CeleOkno.B.X - Roh)
        bits |= 4;
    if (where.Y < CeleOkno.A.Y + Roh)
        bits |= 2;
    else if (where.Y > CeleOkno.B.Y - Roh)
        bits |= 8;
    return bits;
}

void TVelkyRam::ObsluhaUdalosti()
{
    const QPoint pointer = Machine().PointerPosition();
    const TPoint where{pointer.x(), pointer.y()};
    TRect inner = CeleOkno;
    inner.Grow(-Sila, -Sila);
    // Only the strip itself reacts; the inside belongs to the other parts of the window.
    if (!CeleOkno.Contains(where) || inner.Contains(where))
        return;
    const int bits = Zone(where);
    if (Udalost.What == evMouseDown) {
        // The drag sets an edge to the pointer's own position, so the pointer is first put exactly
        // on the edge. Otherwise a press 4 pixels inside the left edge would make it jump by 4.
        TPoint onEdge = where;
        if (bits & 1)
            onEdge.X = CeleOkno.A.X;
        if (bits & 4)
            onEdge.X = CeleOkno.B.X;
        if (bits & 2)
            onEdge.Y = CeleOkno.A.Y;
        if (bits & 8)
            onEdge.Y = CeleOkno.B.Y;
        NastavPozici(onEdge.X, onEdge.Y);
        UdalostVyrizena();
        if (auto* window = dynamic_cast<TvelkeOkno*>(Vlastnik))
            window->ReSizeOkno(evMouse, bits);
        return;
    }
    if (Udalost.What != evMouseMove)
        return;
    // Opposite corners share a slanted shape because they are dragged along the same diagonal.
    switch (bits) {
    case 1 | 2: KontrolujKursor(&SikmeSipkyVlevo, 3, 3); break;
    case 4 | 8: KontrolujKursor(&SikmeSipkyVlevo, 11, 11); break;
    case 1 | 8: KontrolujKursor(&SikmeSipkyVpravo, 3, 11); break;
    case 4 | 2: KontrolujKursor(&SikmeSipkyVpravo, 11, 3); break;
    case 1:
    case 4: KontrolujKursor(&HorizontalniSipky, 7, 7); break;
    default: KontrolujKursor(&VertikalniSipky, 7, 7); break;
    }
}

TRamecek::TRamecek(const TRect& r, TTypRamecku typ)
    : TMalyVyrez(r)
    , TypRamecku(typ)
{
}

void TRamecek::Prekresli()
{
    const RBarva& own = *Barva;
    // The two plain borders take the owner's colours, if there is an owner, to match the surface
    // around them; the double ones keep their own.
    const RBarva& palette = Vlastnik ? *Vlastnik->Barva : own;
    TRect inner = CeleOkno;
    inner.Grow(-1, -1);
    switch (TypRamecku) {
    case Vylezly: PlastRam(CeleOkno, palette.Svetlo, palette.Stin, 1); break;
    case Zalezly: PlastRam(CeleOkno, palette.Stin, palette.Svetlo, 1); break;
    case RyhovyVylezly:
        PlastRam(CeleOkno, own.Svetlo, own.Stin, 1);
        PlastRam(inner, own.Stin, own.Svetlo, 1);
        break;
    default:
        PlastRam(CeleOkno, own.Stin, own.Svetlo, 1);
        PlastRam(inner, own.Svetlo, own.Stin, 1);
        break;
    }
}

TIkona::TIkona(int x1, int y1, int x2, int y2, quint16 prik)
    : TMalyVyrez(x1, y1, x2, y2)
    , Prikaz(prik)
{
}

TIkona::TIkona(const TRect& r, quint16 prik)
    : TMalyVyrez(r)
    , Prikaz(prik)
{
}

void TIkona::ObsluhaUdalosti()
{
    TMalyVyrez::ObsluhaUdalosti();
    if (Udalost.What == evMouseMove)
        KontrolaGrafickehoKursoru();
}

void TIkona::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.SetFillColor(Barva->Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    if (Stisk)
        PlastRam(CeleOkno, Barva->Stin, Barva->Svetlo, Vyska);
    else
        PlastRam(CeleOkno, Barva->Svetlo, Barva->Stin, Vyska);
    // From here (0, 0) is the icon's top left corner, and whatever `DrawFace` draws beyond the
    // icon is cut off.
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    DrawFace();
    ResetViewPort();
}

void TIkona::IssueCommand()
{
    // The command has to be in `Udalost` when `NastavUdalost` posts it, and only then may the
    // current event be marked as handled.
    Udalost.SetCommand(evCommand, Prikaz);
    NastavUdalost();
    UdalostVyrizena();
}

void TIkona::Stiskni()
{
    if (!Nezakryty())
        return;
    Stisk = true;
    Prekresli();
    bool on = MysVeVyrezu();
    // Ends when the button is let go or the pointer leaves the icon. Leaving gives up the press
    // for good: coming back with the button still down does not issue the command.
    while (on && Machine().ButtonState()) {
        const bool held = MouseEvent(evMouseMove | evMouseAuto);
        on = MysVeVyrezu();
        if (!held)
            break;
    }
    if (on)
        IssueCommand();
    Stisk = false;
    Prekresli();
}

TBitovaIkona::TBitovaIkona(const TRect& r, quint16 prik, const Screen::Image* bitMapa)
    : TIkona(r, prik)
    , BitMapa(bitMapa)
{
}

void TBitovaIkona::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    // The picture shifts by a pixel while pressed. The veil of a disabled command goes over it,
    // and the bevel comes last so that it stays unveiled.
    if (BitMapa)
        screen.PutImage(CeleOkno.A.X + (Stisk ? 1 : 0), CeleOkno.A.Y + (Stisk ? 1 : 0), *BitMapa);
    if (!CommandEnabled(Prikaz))
        Zavoj(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, Barva->Zaklad);
    if (Stisk)
        PlastRam(CeleOkno, Barva->Stin, Barva->Svetlo, Vyska);
    else
        PlastRam(CeleOkno, Barva->Svetlo, Barva->Stin, Vyska);
}

namespace {

const PointerShape* ButtonShape(quint16 command)
{
    if (command == cmOK || command == cmYes)
        return &Ruka;
    if (command == cmNo || command == cmCancel)
        return &RukaNe;
    // No shape of its own: the button then keeps the pointer it inherited.
    return nullptr;
}

} // namespace

TTlacitko::TTlacitko(int x1, int y1, int x2, int y2, const std::string& tit, char zkr, quint16 prik)
    : TIkona(x1, y1, x2, y2, prik)
    , PTitul(tit)
    , Zkratka(zkr)
{
    Options |= 0x1075;
    MaskaUdalosti |= evMouseMove;
    if (const PointerShape* shape = ButtonShape(prik))
        GrafickyKursor = shape;
    HotSpot = {7, 7};
}

TTlacitko::TTlacitko(const TRect& r, const std::string& tit, char zkr, quint16 prik)
    : TIkona(r, prik)
    , PTitul(tit)
    , Zkratka(zkr)
{
    Options |= 0x1075;
}

void TTlacitko::DrawFace()
{
    Screen& screen = Graphics();
    // Text and underline shift together by a pixel while the button is pressed.
    const int x = Size.X / 2 + (Stisk ? 1 : 0);
    const int y = Size.Y / 2 + (Stisk ? 1 : 0);
    screen.SetTextJustify(Screen::HorizontalJustify::Center, Screen::VerticalJustify::Center);
    screen.SetColor(Barva->Svetlo);
    // The light copy goes first, one pixel to the right, so that the dark text covers all but a
    // bright rim.
    screen.OutTextXY(x + 1, y, PTitul);
    screen.SetColor(Barva->Tma);
    screen.OutTextXY(x, y, PTitul);
    Podtrhni(x, y, PTitul, Zkratka);
}

void TTlacitko::ObsluhaUdalosti()
{
    TIkona::ObsluhaUdalosti();
    // Tested after the base class has run, since that may already have dealt with the event.
    if (Udalost.What != evKeyDown || !CommandEnabled(Prikaz))
        return;
    const char hotKey = UpCase(Zkratka);
    const bool alt = Udalost.KeyCode == GetAltCode(hotKey);
    // The bare letter counts only if the button has the focus or the owner is in its last phase,
    // after other controls could use the key as typed text. Alt with the letter needs neither.
    const bool typed = Zkratka != ' ' && Zkratka != 0 && UpCase(Udalost.CharCode()) == hotKey
        && ((Vlastnik && Vlastnik->Phase == phPostProcess) || (Status & sfFocused));
    if (alt || typed)
        IssueCommand();
}

TTitul::TTitul(int x1, int y1, int x2, int y2, const std::string& tit, char zkr, quint16 prik)
    : TTlacitko(x1, y1, x2, y2, tit, zkr, prik)
{
    // The title widens with the window.
    ModZmen = gfGrowHiX;
    Options &= static_cast<quint16>(~ofDialogSel);
    GrafickyKursor = &Presun;
    HotSpot = {7, 7};
}

void TTitul::ObsluhaUdalosti()
{
    // The base handlers are not called, so a press on the title starts a drag and posts no
    // command.
    if (Udalost.What == evMouseMove) {
        KontrolaGrafickehoKursoru();
        return;
    }
    if (Udalost.What != evMouseDown)
        return;
    MouseHidden hidden;
    Stisk = true;
    Prekresli();
    auto* window = dynamic_cast<TvelkeOkno*>(Vlastnik);
    // The press is marked as handled before the move, which runs its own mouse loop until the drag
    // ends.
    UdalostVyrizena();
    if (window)
        window->PresunOkno(evMouse);
    // Moving hides and shows the window, which draws the bar afresh.
    Stisk = false;
    Prekresli();
}

TZhasinac::TZhasinac(int x1, int y1, int x2, int y2, quint16 prik)
    : TIkona(x1, y1, x2, y2, prik)
{
    // Stays at the top left, whatever the window's size.
    ModZmen = 0;
    MaskaUdalosti |= evMouseMove;
    GrafickyKursor = &Zhasnuti;
    HotSpot = {7, 7};
}

void TZhasinac::DrawFace()
{
    // With an icon of 17 by 17 this is a flat bar, 4..13 across and 6..11 down.
    PlastRam(MakeRect(4, 6, Size.X - 4, Size.Y - 6), Barva->Svetlo, Barva->Stin, 1);
}

TZvetsovac::TZvetsovac(int x1, int y1, int x2, int y2, quint16 prik)
    : TIkona(x1, y1, x2, y2, prik)
{
    // Both sides follow the window's right edge, so the icon moves with it and keeps its width.
    ModZmen = gfGrowLoX | gfGrowHiX;
}

void TZvetsovac::DrawFace()
{
    PlastRam(MakeRect(2, 2, Size.X - 2, Size.Y - 2), Barva->Svetlo, Barva->Stin, 1);
}

TZmensovac::TZmensovac(int x1, int y1, int x2, int y2, quint16 prik)
    : TIkona(x1, y1, x2, y2, prik)
{
    ModZmen = gfGrowLoX | gfGrowHiX;
}

void TZmensovac::DrawFace()
{
    // On 17 by 17 the square spans 6..11, against 2..15 on the enlarge icon.
    PlastRam(MakeRect(6, 6, Size.X - 6, Size.Y - 6), Barva->Svetlo, Barva->Stin, 1);
}

} // namespace kib::zvonkar
