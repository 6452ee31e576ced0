/*
 * Builds a framed window from its frame, icons and title, and moves, resizes and zooms it. A drag
 * runs in two stages: `TMenic` follows the mouse with an outline and reports the change as deltas,
 * then the window is hidden, given its new bounds once and shown again. Each change of bounds is a
 * move of the whole window followed by a change of size at the far corner. `Desktop`, the area
 * left inside the frame and below the title, is carried along in both steps.
 */
#include "symboleditor/windows/framed_window.h"

#include "symboleditor/host/host.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/mouse.h"

namespace kib::zvonkar {

namespace {

constexpr int FrameThickness = 7;

int IconSize()
{
    return Screen::TextHeight(" ") + 9;
}

} // namespace

TvelkeOkno::TvelkeOkno(int x1, int y1, int x2, int y2, const std::string& titl, bool resizable)
    : TSkupina(x1, y1, x2, y2)
{
    // `Tazeni` and `Desktop` have to be set before the parts are built: the first decides which
    // frame and icons are made, the second is shrunk there to the free area.
    Tazeni = resizable ? (dmDragMove | dmDragGrow) : dmDragMove;
    Desktop = CeleOkno;
    NastavCerepeticky(titl, 0);
    Zaznamenat(true);
}

TvelkeOkno* TvelkeOkno::VelkyInit(int x1, int y1, int x2, int y2, const std::string& titl, int)
{
    return new TvelkeOkno(x1, y1, x2, y2, titl, true);
}

TvelkeOkno* TvelkeOkno::StredniInit(int x1, int y1, int x2, int y2, const std::string& titl, int)
{
    return new TvelkeOkno(x1, y1, x2, y2, titl, false);
}

void TvelkeOkno::NastavCerepeticky(const std::string& titl, int)
{
    const int h = IconSize();
    const int t = FrameThickness;
    const bool resizable = Tazeni & dmDragGrow;
    const TRect& b = CeleOkno;
    if (resizable) {
        auto* frame = new TVelkyRam(b.A.X, b.A.Y, b.B.X, b.B.Y);
        // The corner zone reaches past the frame by the size of an icon, so a corner is easier to
        // catch than the frame's thickness alone would allow.
        frame->NastavRoh(frame->Sila + h);
        Ram = frame;
    } else {
        Ram = new TStredniRam(b.A.X, b.A.Y, b.B.X, b.B.Y);
    }
    Desktop.Grow(-Ram->Sila, -Ram->Sila);
    Insert(Ram);
    Zhasinac = new TZhasinac(b.A.X + t, b.A.Y + t, b.A.X + t + h, b.A.Y + t + h, cmClose);
    Insert(Zhasinac);
    // The title fills what the icons leave, so it is made last. With t = 7, h = 17 and a window
    // from 0 to 300, the close icon takes 7..24, the enlarge icon 276..293, the reduce icon
    // 258..275 and the title 25..257.
    int titleEnd = b.B.X - t;
    if (resizable) {
        Zvetsovac = new TZvetsovac(b.B.X - t - h, b.A.Y + t, b.B.X - t, b.A.Y + t + h, cmZoomIn);
        Insert(Zvetsovac);
        Zmensovac = new TZmensovac(b.B.X - t - 2 * h - 1, b.A.Y + t, b.B.X - t - h - 1, b.A.Y + t + h, cmZoomOut);
        Insert(Zmensovac);
        titleEnd = Zmensovac->CeleOkno.A.X - 1;
    }
    Titul = new TTitul(Zhasinac->CeleOkno.B.X + 1, b.A.Y + t, titleEnd, b.A.Y + t + h, titl, ' ', 1);
    Insert(Titul);
    Desktop.A.Y = Titul->CeleOkno.B.Y + 1;
}

bool TvelkeOkno::JeNahore() const
{
    return HorniOkno && HorniOkno->Item == this;
}

void TvelkeOkno::Close()
{
    // The window is freed only if it accepts the command; a refusal leaves it as it was.
    if (Valid(cmClose))
        Dispose(this);
}

void TvelkeOkno::PresunOkraje(int deltaX, int deltaY)
{
    TSkupina::PresunOkraje(deltaX, deltaY);
    Desktop.Move(deltaX, deltaY);
}

void TvelkeOkno::ZmenOkraje(TRect& okr, TPoint delta)
{
    TSkupina::ZmenOkraje(okr, delta);
    // Frame and title keep their thickness, so only the far corner of the free area follows the
    // new size.
    Desktop.B.X += delta.X;
    Desktop.B.Y += delta.Y;
}

void TvelkeOkno::VratLimits(TRect& limits)
{
    limits = VelkyDesktop;
}

void TvelkeOkno::VratMinSize(TPoint& minSize)
{
    // Room for three icons, both frame sides, the whole title and 4 pixels: with icons of 17, a
    // frame of 7 and a title 80 wide, 51 + 14 + 80 + 4 = 149 by 31. The fallbacks serve a window
    // whose parts are not there yet.
    const int t = Ram ? Ram->Sila : FrameThickness;
    const int icon = Zhasinac ? Zhasinac->Size.X : IconSize();
    const int iconHeight = Zhasinac ? Zhasinac->Size.Y : IconSize();
    minSize = {3 * icon + 2 * t + Screen::TextWidth(Titul ? Titul->PTitul : std::string()) + 4,
        2 * t + iconHeight};
}

void TvelkeOkno::VratMaxSize(TPoint& maxSize)
{
    maxSize = {Screen::MaxX, Screen::MaxY};
}

void TvelkeOkno::PresunOkno(quint16 cim)
{
    TMenic menic;
    static_cast<TRect&>(menic) = CeleOkno;
    menic.NastavNezbytnosti();
    TRect limits;
    VratLimits(limits);
    TPoint delta;
    menic.Presouvej(*this, cim, limits, delta);
    menic.ZrusZbytnosti();
    // A click without movement ends here, so the window is not redrawn.
    if (delta == TPoint{})
        return;
    Hide();
    PresunOkraje(delta.X, delta.Y);
    // Puts the pointer back on the middle of the title, which has moved away from it.
    if (Titul)
        NastavPozici((Titul->CeleOkno.A.X + Titul->CeleOkno.B.X) / 2, (Titul->CeleOkno.A.Y + Titul->CeleOkno.B.Y) / 2);
    Show();
}

void TvelkeOkno::ReSizeOkno(quint16 cim, int podminky)
{
    TRect limits;
    VratLimits(limits);
    TPoint minSize;
    TPoint maxSize;
    VratMinSize(minSize);
    VratMaxSize(maxSize);
    TMenic menic;
    static_cast<TRect&>(menic) = CeleOkno;
    menic.NastavNezbytnosti();
    TPoint deltaLo;
    TPoint deltaHi;
    menic.Zmenvelikost(*this, cim, limits, minSize, maxSize, deltaLo, deltaHi, podminky);
    menic.ZrusZbytnosti();
    if (deltaLo == TPoint{} && deltaHi == TPoint{})
        return;
    Hide();
    // `deltaLo` moves the whole window and `deltaHi` then changes its size. If the left edge of a
    // window at 100..300 is dragged to 90, the deltas are -10 and +10: the move gives 90..290, the
    // growth 90..300.
    PresunOkraje(deltaLo.X, deltaLo.Y);
    TRect bounds = CeleOkno;
    bounds.B.X += deltaHi.X;
    bounds.B.Y += deltaHi.Y;
    ZmenOkraje(bounds, deltaHi);
    // A size set by hand is neither zoomed state, so the next zoom stores it as the one to return
    // to.
    Flags = 0;
    Show();
}

void TvelkeOkno::ApplyBounds(const TRect& target)
{
    Hide();
    PresunOkraje(target.A.X - CeleOkno.A.X, target.A.Y - CeleOkno.A.Y);
    // The size still to be gained or lost is measured after the move, which leaves the size alone.
    const TPoint delta{(target.B.X - target.A.X) - Size.X, (target.B.Y - target.A.Y) - Size.Y};
    TRect bounds = CeleOkno;
    bounds.B.X += delta.X;
    bounds.B.Y += delta.Y;
    ZmenOkraje(bounds, delta);
    Show();
}

void TvelkeOkno::ZoomIn()
{
    if (Flags == wfZoomIn)
        return;
    TRect target;
    // The zooms form a row of three states: reduced, normal, enlarged. Each call goes one step,
    // and `ZoomRect` is stored only on leaving the normal state, so a reduced window first returns
    // to its old bounds and is enlarged by the next call.
    if (Flags == wfZoomOut) {
        target = ZoomRect;
        Flags = 0;
    } else {
        ZoomRect = CeleOkno;
        Flags = wfZoomIn;
        VratLimits(target);
    }
    if (target == CeleOkno)
        return;
    ApplyBounds(target);
}

void TvelkeOkno::ZoomOut()
{
    if (Flags == wfZoomOut)
        return;
    TRect target;
    if (Flags == wfZoomIn) {
        target = ZoomRect;
        Flags = 0;
    } else {
        ZoomRect = CeleOkno;
        Flags = wfZoomOut;
        TPoint minSize;
        VratMinSize(minSize);
        // The reduced window keeps its top left corner.
        target = MakeRect(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.A.X + minSize.X, CeleOkno.A.Y + minSize.Y);
    }
    ApplyBounds(target);
}

void TMenic::NastavNezbytnosti()
{
    Screen& screen = Graphics();
    screen.SetWriteMode(Screen::WriteMode::Xor);
    screen.SetColor(BarvaMenice);
    screen.SetLineStyle(Screen::LineStyle::Solid, 1);
}

void TMenic::ZrusZbytnosti()
{
    // Has to follow each `NastavNezbytnosti`; otherwise later drawing would still be combined with
    // the screen by exclusive-or.
    Graphics().SetWriteMode(Screen::WriteMode::Copy);
}

void TMenic::Show()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    const Screen::ViewPort kept = screen.GetViewPort();
    // The rectangle is in screen coordinates, so the view port of the moment is set aside and put
    // back afterwards.
    screen.ResetViewPort();
    screen.SetColor(BarvaMenice);
    screen.Rectangle(A.X, A.Y, B.X, B.Y);
    screen.SetViewPort(kept.x1, kept.y1, kept.x2, kept.y2, kept.clip);
    Sviti = !Sviti;
}

bool TMenic::MouseEvent(TMalyVyrez& view)
{
    return view.MouseEvent(evMouseMove | evMouseAuto);
}

void TMenic::Presouvej(TMalyVyrez& view, quint16 cim, const TRect& limits, TPoint& delta)
{
    int dx = 0;
    int dy = 0;
    // This first reading is overwritten unused, so movement counted before the drag does not shift
    // the window.
    VratPocetPohybu(dx, dy);
    delta = {};
    if (cim != evMouse)
        return;
    auto inside = [&limits](TPoint p) {
        return p.X >= limits.A.X && p.X <= limits.B.X && p.Y >= limits.A.Y && p.Y <= limits.B.Y;
    };
    do {
        if (!Sviti)
            Show();
        VratPocetPohybu(dx, dy);
        delta.X += dx;
        delta.Y += dy;
        TRect copy = *this;
        copy.Move(dx, dy);
        // A step that would leave the limits is dropped whole and taken out of `delta` again: with
        // a right limit of 639, an outline ending at 630 ignores a step of 15, its vertical part
        // included.
        if (inside(copy.A) && inside(copy.B) && !(copy == static_cast<TRect&>(*this))) {
            // Erases the outline at its old place, so it must come before the new coordinates; the
            // next pass draws it again.
            Show();
            static_cast<TRect&>(*this) = copy;
        } else {
            delta.X -= dx;
            delta.Y -= dy;
        }
    } while (MouseEvent(view));
    if (Sviti)
        Show();
}

void TMenic::Zmenvelikost(TMalyVyrez& view, quint16 cim, const TRect& limits, TPoint minSize, TPoint maxSize,
    TPoint& deltaLo, TPoint& deltaHi, int options)
{
    const TRect start = *this;
    // The pointer is confined to the limits during the drag, which keeps the dragged edges inside
    // them too; the whole screen is opened again at the end.
    NastavXMouse(limits.A.X, limits.B.X);
    NastavYMouse(limits.A.Y, limits.B.Y);
    auto within = [](int size, int low, int high) { return size >= low && size <= high; };
    if (cim == evMouse) {
        do {
            const QPoint pointer = Machine().PointerPosition();
            TRect next = *this;
            // Bits 1, 2, 4 and 8 stand for the left, top, right and bottom edge, as the frame
            // reports them. An edge follows the pointer only while the size stays in range: with a
            // minimum of 100 and the right edge at 300, a left edge is not taken to 250.
            if (options & 2) {
                if (within(next.B.Y - pointer.y(), minSize.Y, maxSize.Y))
                    next.A.Y = pointer.y();
            } else if (options & 8) {
                if (within(pointer.y() - next.A.Y, minSize.Y, maxSize.Y))
                    next.B.Y = pointer.y();
            }
            if (options & 1) {
                if (within(next.B.X - pointer.x(), minSize.X, maxSize.X))
                    next.A.X = pointer.x();
            } else if (options & 4) {
                if (within(pointer.x() - next.A.X, minSize.X, maxSize.X))
                    next.B.X = pointer.x();
            }
            if (!Sviti)
                Show();
            if (!(next == static_cast<TRect&>(*this))) {
                Show();
                static_cast<TRect&>(*this) = next;
                Show();
            }
        } while (MouseEvent(view));
        if (Sviti)
            Show();
    }
    NastavXMouse(0, Screen::MaxX);
    NastavYMouse(0, Screen::MaxY);
    deltaLo = {A.X - start.A.X, A.Y - start.A.Y};
    // This is the change in size, not the movement of the far corner.
    deltaHi = {(B.X - A.X) - (start.B.X - start.A.X), (B.Y - A.Y) - (start.B.Y - start.A.Y)};
}

} // namespace kib::zvonkar
