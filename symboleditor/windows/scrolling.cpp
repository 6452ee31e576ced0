/*
 * Links scroll bars with the views they scroll, in both directions. A bar keeps its value beside
 * the thumb's rectangle in screen pixels: `NovaHodnota` goes from value to thumb and stays silent,
 * while the mouse and the keys go from thumb to value and broadcast the change. After such a
 * broadcast `Roluj(false)` makes the view take over the bars' values; `Roluj(true)` pushes the
 * view's `Pozice` into the bars. As the second way announces nothing, the two cannot chase each
 * other. The list adds a focused line, which it puts out and lights again around each scroll it
 * starts itself.
 */
#include "symboleditor/windows/scrolling.h"

#include "symboleditor/host/host.h"
#include "symboleditor/host/keys.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/group.h"
#include "symboleditor/windows/mouse.h"
#include "symboleditor/windows/window.h"

#include <cstdlib>

namespace kib::zvonkar {

TRolovatko::TRolovatko(const TRect& r, quint8 jak)
    : TMalyVyrez(r)
    , Smer(jak)
    , BarvaKluzaku(Barva)
{
    if (jak & sbHandleKeyboard)
        Options |= ofDialogSel;
    if (Vertical()) {
        // 20 is twice `SirkaRolovatka`, for the two arrow boxes; the rest is the track.
        // `ZmenOkraje` repeats this sum, so both have to change together.
        DelkaRolovatka = Size.Y - 20;
        ModZmen = gfGrowLoX | gfGrowHiX | gfGrowHiY;
        MinCh = '\x1e';
        MaxCh = '\x1f';
    } else {
        DelkaRolovatka = Size.X - 20;
        ModZmen = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        MinCh = '\x11';
        MaxCh = '\x10';
    }
    Kluzak = CeleOkno;
}

qint32 TRolovatko::VratPozici(qint32 hodn)
{
    if (Max == Min)
        return 0;
    // Widened to 64 bits before the multiplication, so that a large range does not overflow the
    // product. Range 0..100 on a track of 180 pixels puts 25 at 45. The division cuts off, so the
    // way back may land lower: value 1 gives pixel 1, and pixel 1 gives value 0.
    return static_cast<qint32>(qint64{hodn - Min} * DelkaRolovatka / (Max - Min));
}

qint32 TRolovatko::Vrathodnotu(qint32 poz)
{
    if (DelkaRolovatka == 0)
        return Min;
    return Min + static_cast<qint32>(qint64{Max - Min} * poz / DelkaRolovatka);
}

qint32 TRolovatkoNaruby::VratPozici(qint32 hodn)
{
    if (Max == Min)
        return 0;
    // Measured from `Max`: with range 0..100 and 180 pixels, 100 sits at 0 and 25 at 180 * 75 /
    // 100 = 135. `Vrathodnotu` has to run the same way, or a dragged thumb would report the wrong
    // end.
    return static_cast<qint32>(qint64{DelkaRolovatka} * (Max - hodn) / (Max - Min));
}

qint32 TRolovatkoNaruby::Vrathodnotu(qint32 poz)
{
    if (DelkaRolovatka == 0)
        return Max;
    return Max - static_cast<qint32>(qint64{Max - Min} * poz / DelkaRolovatka);
}

void TRolovatko::NastavHodnoty(qint32 aMin, qint32 aMax, qint32 stranka, qint32 poz)
{
    Min = aMin;
    Max = aMax;
    Strana = stranka;
    Hodnota = poz;
    const qint32 range = Max - Min;
    Kluzak = CeleOkno;
    if (range <= 0 || range < Strana) {
        if (Vertical())
            Kluzak.Grow(0, -SirkaRolovatka);
        else
            Kluzak.Grow(-SirkaRolovatka, 0);
        return;
    }
    const int start = BarStart() + VratPozici(Hodnota) + SirkaRolovatka;
    // One less than the page, because `Max` is itself a unit: range 0..100, page 11 and 180 pixels
    // give a thumb of 18. At value 90 it starts at 162 and ends at 180, right at the far box, when
    // units 90..100 are shown.
    const int length = static_cast<int>(qint64{DelkaRolovatka} * (Strana - 1) / range);
    if (Vertical()) {
        Kluzak.A.Y = start;
        Kluzak.B.Y = start + length;
    } else {
        Kluzak.A.X = start;
        Kluzak.B.X = start + length;
    }
}

// The far end is tested first and decides alone if both are overrun. A bar from 100 to 300 allows
// 110..290, so a thumb ending at 297 gets -7. The component across the bar stays 0.
bool TRolovatko::KluzakOK(int& dX, int& dY) const
{
    dX = 0;
    dY = 0;
    int& d = Vertical() ? dY : dX;
    const int start = ThumbStart();
    const int end = Vertical() ? Kluzak.B.Y : Kluzak.B.X;
    if (end > BarEnd() - SirkaRolovatka)
        d = BarEnd() - SirkaRolovatka - end;
    else if (start < BarStart() + SirkaRolovatka)
        d = BarStart() + SirkaRolovatka - start;
    return d == 0;
}

// Shifting keeps the thumb's length, and the correction afterwards holds it on the track. Callers
// may therefore pass a start outside the track, as a drag does.
void TRolovatko::PlaceThumb(int start)
{
    const int shift = start - ThumbStart();
    if (Vertical())
        Kluzak.Move(0, shift);
    else
        Kluzak.Move(shift, 0);
    int dX = 0;
    int dY = 0;
    if (!KluzakOK(dX, dY))
        Kluzak.Move(dX, dY);
}

void TRolovatko::KresliKluzak(const TRect& old, bool guma)
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    if (guma) {
        screen.SetFillColor(BarvaKluzaku->Tma);
        screen.Bar(old.A.X, old.A.Y, old.B.X, old.B.Y);
    }
    screen.SetFillColor(BarvaKluzaku->Zaklad);
    screen.Bar(Kluzak.A.X, Kluzak.A.Y, Kluzak.B.X, Kluzak.B.Y);
    PlastRam(Kluzak, BarvaKluzaku->Svetlo, BarvaKluzaku->Stin, 2);
}

// Stores the value as given instead of reading it back from the thumb, which would lose units to
// rounding. With `skutecne` the thumb is drawn only if it moved; without it always, which
// `Prekresli` needs after painting over the track.
void TRolovatko::NovaHodnota(qint32 val, bool skutecne)
{
    Hodnota = val;
    const TRect old = Kluzak;
    PlaceThumb(BarStart() + VratPozici(val) + SirkaRolovatka);
    if (!(old == Kluzak) || !skutecne)
        KresliKluzak(old, true);
}

void TRolovatko::PresunOkraje(int deltaX, int deltaY)
{
    TMalyVyrez::PresunOkraje(deltaX, deltaY);
    // The thumb is kept in screen coordinates and has to travel with the bar.
    Kluzak.Move(deltaX, deltaY);
}

void TRolovatko::ZmenOkraje(TRect& okr, TPoint delta)
{
    TMalyVyrez::ZmenOkraje(okr, delta);
    // Needs the new `Size` from the base call, and `NastavHodnoty` in turn needs the new track
    // length to place the thumb.
    DelkaRolovatka = (Vertical() ? Size.Y : Size.X) - 20;
    NastavHodnoty(Min, Max, Strana, Hodnota);
}

void TRolovatko::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    TRect outer = CeleOkno;
    outer.Grow(1, 1);
    screen.SetFillColor(Barva->Tma);
    screen.Bar(outer.A.X, outer.A.Y, outer.B.X, outer.B.Y);
    PlastRam(outer, Barva->Stin, Barva->Svetlo, 1);
    screen.SetTextJustify(Screen::HorizontalJustify::Center, Screen::VerticalJustify::Center);
    TPoint low;
    TPoint high;
    if (Vertical()) {
        const int x = (CeleOkno.A.X + CeleOkno.B.X) / 2;
        low = {x, CeleOkno.A.Y + 7};
        high = {x, CeleOkno.B.Y - 5};
    } else {
        const int y = (CeleOkno.A.Y + CeleOkno.B.Y) / 2;
        low = {CeleOkno.A.X + 5, y};
        high = {CeleOkno.B.X - 4, y};
    }
    for (const auto& [at, arrow] : {std::pair{low, MinCh}, std::pair{high, MaxCh}}) {
        screen.SetColor(Barva->Svetlo);
        screen.OutTextXY(at.X - 1, at.Y, std::string(1, arrow));
        screen.SetColor(Barva->Zaklad);
        screen.OutTextXY(at.X, at.Y, std::string(1, arrow));
    }
    NovaHodnota(Hodnota, false);
}

void TRolovatko::NastavStatus(quint16 stat, bool rozh)
{
    const bool wasSelected = Status & sfSelected;
    TMalyVyrez::NastavStatus(stat, rozh);
    if (bool(Status & sfSelected) != wasSelected) {
        BarvaKluzaku = (Status & sfSelected) ? &ZelenaPaleta : Barva;
        if (Status & sfVisible)
            KresliKluzak(Kluzak, false);
    }
}

void TRolovatko::Announce()
{
    Zprava(Vlastnik, evBroadcast, cmScrollBarChanged, this);
}

// The thumb's pixel decides the value, and the thumb is not moved back to fit it. Several pixels
// can share a value: range 0..10 on 180 pixels gives 0 for pixels 0..17, and moving among them
// broadcasts nothing unless `always` is set.
void TRolovatko::SetFromThumb(bool always)
{
    const qint32 value = Vrathodnotu(ThumbStart() - BarStart() - SirkaRolovatka);
    const bool changed = value != Hodnota;
    Hodnota = value;
    if (changed || always)
        Announce();
}

// Moves by pixels, not by units, and all or nothing: a step that would enter an arrow box is
// refused, not shortened. With a range of 1000 on 180 pixels, one pixel is worth 5 units or a
// little more.
bool TRolovatko::Popojed(int pixels)
{
    TRect moved = Kluzak;
    if (Vertical())
        moved.Move(0, pixels);
    else
        moved.Move(pixels, 0);
    const int start = Vertical() ? moved.A.Y : moved.A.X;
    const int end = Vertical() ? moved.B.Y : moved.B.X;
    if (start < BarStart() + SirkaRolovatka || end > BarEnd() - SirkaRolovatka)
        return false;
    const TRect old = Kluzak;
    Kluzak = moved;
    KresliKluzak(old, true);
    SetFromThumb(false);
    return true;
}

void TRolovatko::ObsluhaUdalosti()
{
    if (Min >= Max)
        return;
    TSkupina* owner = Vlastnik;
    // Taken before the base handler runs, as that may select this bar. A bar without
    // sbHandleKeyboard hands the selection back to this view after a mouse press.
    TMalyVyrez* before = owner ? owner->Aktualni : nullptr;
    TMalyVyrez::ObsluhaUdalosti();
    if (!(Status & sfSelected))
        return;
    const bool shift = Machine().ShiftState() & (LeftShiftBit | RightShiftBit);
    auto along = [this](TPoint p) { return Vertical() ? p.Y : p.X; };
    if (Udalost.What == evMouseDown) {
        const int at = along(Udalost.Where);
        const int step = shift ? 5 : 1;
        if (at < BarStart() + SirkaRolovatka || at >= BarEnd() - SirkaRolovatka) {
            const int direction = at < BarStart() + SirkaRolovatka ? -step : step;
            Popojed(direction);
            while (MouseEvent(evMouseAuto))
                if (Udalost.What == evMouseAuto)
                    Popojed(direction);
        } else if (Kluzak.Contains(Udalost.Where)) {
            MouseHidden hidden;
            // The pointer's distance from the thumb's start, kept through the drag: pressed at 156
            // on a thumb starting at 150, a move to 170 asks for start 164.
            const int grab = at - ThumbStart();
            while (MouseEvent(evMouseMove)) {
                const TRect old = Kluzak;
                PlaceThumb(along(Udalost.Where) - grab);
                KresliKluzak(old, true);
                SetFromThumb(true);
            }
            NastavPozici(Kluzak.A.X, Kluzak.A.Y);
        } else {
            const TRect old = Kluzak;
            const int length = Vertical() ? Kluzak.B.Y - Kluzak.A.Y : Kluzak.B.X - Kluzak.A.X;
            PlaceThumb(at - length / 2);
            SetFromThumb(false);
            KresliKluzak(old, true);
        }
        if (!(Smer & sbHandleKeyboard) && owner && before)
            owner->NastavAktualni(before, NormalSelect);
        UdalostVyrizena();
        return;
    }
    if (Udalost.What != evKeyDown || !(Smer & sbHandleKeyboard))
        return;
    quint16 key = CtrlToArrow(Udalost.KeyCode);
    const quint8 scan = static_cast<quint8>(key >> 8);
    if (shift && (scan == 0x47 || scan == 0x4B || scan == 0x4D || scan == 0x4F))
        key &= 0xFF00;
    switch (key) {
    case kbHome: Popojed(BarStart() + SirkaRolovatka - ThumbStart()); break;
    case kbEnd:
        Popojed(BarEnd() - SirkaRolovatka - (Vertical() ? Kluzak.B.Y : Kluzak.B.X));
        break;
    case kbUp:
    case kbDown:
        // An arrow key across the bar's direction is left unhandled, so that another view can
        // still use it.
        if (!Vertical())
            return;
        Popojed(key == kbUp ? -1 : 1);
        break;
    case kbLeft:
    case kbRight:
        if (Vertical())
            return;
        Popojed((key == kbLeft ? -1 : 1) * (shift ? 5 : 1));
        break;
    default: return;
    }
    UdalostVyrizena();
}

TRolada::TRolada(const TRect& r, TRolovatko* aVRol, TRolovatko* aHRol)
    : TMalyVyrez(r)
    , VRolovatko(aVRol)
    , HRolovatko(aHRol)
{
    Options |= ofSelectable;
    MaskaUdalosti |= evBroadcast;
    ModZmen = gfGrowHiX | gfGrowHiY;
}

void TRolada::ObsluhaUdalosti()
{
    TMalyVyrez::ObsluhaUdalosti();
    // The last test keeps a broadcast with a null sender from matching a bar that is null. The
    // event is not marked as handled, so other views may follow the same bar.
    if (Udalost.What == evBroadcast && Udalost.Command == cmScrollBarChanged
        && (Udalost.InfoPtr == VRolovatko || Udalost.InfoPtr == HRolovatko) && Udalost.InfoPtr)
        Roluj(false);
}

void TRolada::RolujNa(qint32 x, qint32 y)
{
    Pozice = {x, y};
    Roluj(true);
}

void TRolada::Roluj(bool aktivne)
{
    bool differed = false;
    auto follow = [&](TRolovatko* bar, qint32& position) {
        if (!bar || bar->Hodnota == position)
            return;
        differed = true;
        if (aktivne)
            bar->NovaHodnota(position, true);
        else
            position = bar->Hodnota;
    };
    follow(VRolovatko, Pozice.y);
    follow(HRolovatko, Pozice.x);
    if (differed)
        Prekresli();
}

void TBitovaRolada::NastavHodnoty(TBigPoint aMin, TBigPoint aMax, TBigPoint stran, TBigPoint poz)
{
    Stranka = stran;
    Pozice = poz;
    if (VRolovatko) {
        VRolovatko->NastavHodnoty(aMin.y, aMax.y, stran.y, poz.y);
        // `Krok` is the pixels per unit and `dKrok` the rest that fills no unit: 105 pixels and a
        // page of 10 give 10 and 5. A page of 0 takes the whole side as one step, which avoids a
        // division by zero.
        Krok.Y = stran.y > 0 ? Size.Y / stran.y : Size.Y;
        dKrok.Y = Size.Y - Krok.Y * stran.y;
    }
    if (HRolovatko) {
        HRolovatko->NastavHodnoty(aMin.x, aMax.x, stran.x, poz.x);
        Krok.X = stran.x > 0 ? Size.X / stran.x : Size.X;
        dKrok.X = Size.X - Krok.X * stran.x;
    }
}

void TBitovaRolada::Obnov(qint32, qint32, qint32, qint32)
{
    Prekresli();
}

void TBitovaRolada::ZmenOkraje(TRect& okr, TPoint delta)
{
    TRolada::ZmenOkraje(okr, delta);
    UpravStranku();
}

void TBitovaRolada::Roluj(bool aktivne)
{
    struct Strip {
        bool worth = false;
        int direction = 0;
        int distance = 0;
        TRect area;
        qint32 x = 0, y = 0, h = 0, v = 0;
    };
    std::optional<Strip> last;
    auto axis = [&](TRolovatko* bar, qint32& position, bool vertical) {
        if (!bar || bar->Hodnota == position)
            return;
        const qint32 before = aktivne ? bar->Hodnota : position;
        const qint32 after = aktivne ? position : bar->Hodnota;
        const qint32 kolik = std::abs(after - before);
        Strip strip;
        // After a move of a page or more, nothing on the screen can be reused, and everything is
        // redrawn.
        strip.worth = kolik < (vertical ? Stranka.y : Stranka.x);
        strip.distance = kolik * (vertical ? Krok.Y : Krok.X);
        strip.area = CeleOkno;
        if (vertical) {
            strip.x = Pozice.x;
            strip.h = Stranka.x;
            strip.v = kolik;
            if (after < before) {
                strip.direction = rolDolu;
                strip.area.B.Y -= dKrok.Y;
                strip.y = after;
            } else {
                strip.direction = rolNahoru;
                // The units uncovered at the bottom: a page of 10 moved from 5 to 8 gives 8 + 10 -
                // 3 = 15, so 15..17. Moved from 8 to 5, it uncovers 5..7 at the top instead.
                strip.y = after + Stranka.y - kolik;
            }
        } else {
            strip.y = Pozice.y;
            strip.v = Stranka.y;
            strip.h = kolik;
            if (after < before) {
                strip.direction = rolDoprava;
                strip.area.B.X -= dKrok.X;
                strip.x = after;
            } else {
                strip.direction = rolDoleva;
                strip.x = after + Stranka.x - kolik - 1;
            }
        }
        if (aktivne)
            bar->NovaHodnota(position, true);
        else
            position = bar->Hodnota;
        last = strip;
    };
    axis(VRolovatko, Pozice.y, true);
    axis(HRolovatko, Pozice.x, false);
    if (!last)
        return;
    if (!last->worth) {
        Prekresli();
        return;
    }
    MouseHidden hidden;
    const TRect& area = last->area;
    ::kib::zvonkar::Roluj(area.A.X, area.A.Y, area.B.X, area.B.Y, last->direction, last->distance);
    Obnov(last->x, last->y, last->h, last->v);
}

TProhlizecSeznamu::TProhlizecSeznamu(const TRect& r, TRolovatko* aVRol)
    : TBitovaRolada(r, aVRol, nullptr)
    , DelkaTextu(Size.X / Screen::TextWidth("A"))
{
    Stranka.y = Size.Y / VKrok;
}

std::string TProhlizecSeznamu::GetText(qint32, int)
{
    return {};
}

qint32 TProhlizecSeznamu::Last() const
{
    // `Max` is the number of the last item, not a count. Without a bar every line of the page is
    // taken to exist.
    return VRolovatko ? VRolovatko->Max : Pozice.y + Stranka.y - 1;
}

TRect TProhlizecSeznamu::LineRect(qint32 item) const
{
    TRect r = CeleOkno;
    // Makes sense only for a line on the page, hence the visibility checks in the callers. With
    // `Pozice.y` at 5 and the view's top at 100, item 7 takes 120..129.
    r.A.Y = CeleOkno.A.Y + static_cast<int>(item - Pozice.y) * VKrok;
    r.B.Y = r.A.Y + VKrok - 1;
    return r;
}

bool TProhlizecSeznamu::LineVisible(qint32 item) const
{
    return item >= Pozice.y && item < Pozice.y + Stranka.y && item <= Last();
}

void TProhlizecSeznamu::DrawLine(qint32 item, int background, int text)
{
    const TRect r = LineRect(item);
    Screen& screen = Graphics();
    screen.SetFillColor(background);
    screen.Bar(r.A.X, r.A.Y, r.B.X, r.B.Y);
    screen.SetColor(text);
    screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Center);
    screen.OutTextXY(r.A.X, (r.A.Y + r.B.Y + 1) / 2, " " + GetText(item, DelkaTextu));
}

void TProhlizecSeznamu::Prekresli()
{
    MouseHidden hidden;
    // Until the first drawing sets sfVisible at the end, the frame is drawn too and the page is
    // moved to a focused item outside it. `NovaHodnota` is silent, so this does not come back as a
    // scroll.
    if (!(Status & sfVisible)) {
        TRect ring = CeleOkno;
        ring.Grow(2, 2);
        PlastRam(ring, Barva->Stin, Barva->Svetlo, 1);
        ring.Grow(-1, -1);
        PlastRam(ring, Barva->Svetlo, Barva->Stin, 1);
        if (!LineVisible(Focused) && Focused >= 0) {
            Pozice.y = Focused;
            if (VRolovatko)
                VRolovatko->NovaHodnota(Focused, true);
        }
    }
    Screen& screen = Graphics();
    screen.SetFillColor(Barva->Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    for (qint32 item = Pozice.y; item < Pozice.y + Stranka.y && item <= Last(); ++item) {
        if (item == Focused && (Status & sfSelected)) {
            const TRect r = LineRect(item);
            DrawLine(item, Barva->Stin, Barva->Svetlo);
            PlastRam(r, Barva->Svetlo, Barva->Tma, 1);
        } else {
            DrawLine(item, Barva->Zaklad, Barva->Tma);
        }
    }
    Status |= sfVisible;
}

// Draws its lines plain, the focused one too; `FocusItem` lights that one after the scroll.
void TProhlizecSeznamu::Obnov(qint32, qint32 y, qint32, qint32 v)
{
    MouseHidden hidden;
    for (qint32 item = y; item < y + v; ++item)
        if (LineVisible(item))
            DrawLine(item, Barva->Zaklad, Barva->Tma);
}

void TProhlizecSeznamu::RozsvitPolozku(qint32 item)
{
    if (!LineVisible(item) || GetText(item, DelkaTextu).empty())
        return;
    MouseHidden hidden;
    DrawLine(item, Barva->Stin, Barva->Svetlo);
    PlastRam(LineRect(item), Barva->Tma, Barva->Svetlo, 1);
}

void TProhlizecSeznamu::Zhasnipolozku(qint32 item)
{
    if (!LineVisible(item))
        return;
    MouseHidden hidden;
    DrawLine(item, Barva->Zaklad, Barva->Tma);
}

void TProhlizecSeznamu::NastavStatus(quint16 stat, bool rozh)
{
    const bool wasSelected = Status & sfSelected;
    TBitovaRolada::NastavStatus(stat, rozh);
    if (bool(Status & sfSelected) == wasSelected || !(Status & sfVisible))
        return;
    if (Status & sfSelected)
        RozsvitPolozku(Focused);
    else
        Zhasnipolozku(Focused);
}

void TProhlizecSeznamu::FocusItem(qint32 item)
{
    // `std::clamp` requires a low bound not above the high one, hence the inner max: Min 0 and Max
    // -1 give item 0.
    if (VRolovatko)
        item = std::clamp(item, VRolovatko->Min, std::max(VRolovatko->Min, VRolovatko->Max));
    if (item == Focused)
        return;
    if (item >= Pozice.y && item < Pozice.y + Stranka.y) {
        if ((Status & sfSelected) && LineVisible(Focused))
            Zhasnipolozku(Focused);
        Focused = item;
        RozsvitPolozku(item);
        return;
    }
    // Put out before the scroll, which would otherwise carry the lit pixels along. One step past
    // the edge moves the page by one line: `Pozice.y` 5, page 10 and item 15 after 14 give 6. A
    // longer jump makes the item the top line.
    Zhasnipolozku(Focused);
    if (item == Focused + 1)
        ++Pozice.y;
    else if (item == Focused - 1)
        --Pozice.y;
    else
        Pozice.y = item;
    // Set before `Roluj`, since a full redraw lights the line that `Focused` names.
    Focused = item;
    Roluj(true);
    RozsvitPolozku(item);
}

void TProhlizecSeznamu::VyberPolozku(qint32)
{
    // The message carries the list, not the item; a receiver finds the choice in `Focused`, which
    // is what both calls in this class pass.
    Zprava(Vlastnik, evBroadcast, cmListItemSelected, this);
}

void TProhlizecSeznamu::ObsluhaUdalosti()
{
    TBitovaRolada::ObsluhaUdalosti();
    if (Udalost.What == evMouseDown) {
        int autos = 0;
        do {
            TPoint local;
            MakeLocal(Udalost.Where, local);
            if (local.Y < 0 || local.Y >= Size.Y) {
                if (Udalost.What == evMouseAuto && ++autos % MouseAutosToSkip == 0)
                    FocusItem(Focused + (local.Y < 0 ? -1 : 1));
            } else {
                FocusItem(Pozice.y + local.Y / VKrok);
            }
            // The pointer is tested against the line because `FocusItem` clamps to the bar's
            // range: a double click below the last item focuses that item but does not choose it.
            if (Udalost.Double && LineVisible(Focused)
                && LineRect(Focused).Contains(Udalost.Where)) {
                VyberPolozku(Focused);
                break;
            }
        } while (MouseEvent(evMouseMove | evMouseAuto));
        UdalostVyrizena();
        return;
    }
    if (Udalost.What == evKeyDown) {
        if (Udalost.CharCode() == ' ' || Udalost.KeyCode == kbEnter) {
            VyberPolozku(Focused);
            UdalostVyrizena();
            return;
        }
        // Home and End stay on the page shown, while Ctrl+PgUp and Ctrl+PgDn go to the ends of the
        // list. The steps below may overshoot; with a bar, `FocusItem` brings them back into
        // range.
        const qint32 firstVisible = Pozice.y;
        const qint32 lastVisible = std::min<qint32>(Pozice.y + Stranka.y - 1, Last());
        qint32 item = Focused;
        switch (CtrlToArrow(Udalost.KeyCode)) {
        case kbHome: item = firstVisible; break;
        case kbUp:
        case kbLeft: item = Focused - 1; break;
        case kbPgUp: item = Focused - Stranka.y; break;
        case kbRight:
        case kbDown: item = Focused + 1; break;
        case kbEnd: item = lastVisible; break;
        case kbPgDn: item = Focused + Stranka.y; break;
        case kbCtrlPgDn: item = Last(); break;
        case kbCtrlPgUp: item = VRolovatko ? VRolovatko->Min : 0; break;
        default: return;
        }
        FocusItem(item);
        UdalostVyrizena();
        return;
    }
    if (Udalost.What == evBroadcast && Udalost.Command == cmScrollBarChanged && VRolovatko
        && Udalost.InfoPtr == VRolovatko) {
        Roluj(false);
        // `Pozice.y` equals the bar's value by now, so the focus lands on the top line of the
        // page.
        Focused = VRolovatko->Hodnota;
    }
}

} // namespace kib::zvonkar
