/*
 * Gives views their default behaviour for bounds, status flags, selection, focus and events.
 * Events travel through the global Udalost: fetching climbs the owners through VratUdalost, a
 * handler marks the event as taken by clearing What, and Zprava swaps in a message for the length
 * of one call. Selection either raises a view or makes it its owner's current one. A view leaves
 * its owner in Done, before its memory is freed.
 */
#include "symboleditor/windows/view.h"

#include "symboleditor/host/host.h"
#include "symboleditor/windows/group.h"
#include "symboleditor/windows/mouse.h"
#include "symboleditor/windows/window.h"

#include <stdexcept>

namespace kib::zvonkar {

TMalyVyrez::TMalyVyrez(int x1, int y1, int x2, int y2)
    : TMalyVyrez(MakeRect(x1, y1, x2, y2))
{
    // Only this constructor supplies a pointer shape; a view built from a TRect keeps
    // GrafickyKursor null until someone sets it.
    GrafickyKursor = &Lebka;
    HotSpot = {7, 7};
}

TMalyVyrez::TMalyVyrez(const TRect& bounds)
    : CeleOkno(bounds)
    , Size{bounds.B.X - bounds.A.X, bounds.B.Y - bounds.A.Y}
{
}

TMalyVyrez::~TMalyVyrez() = default;

void Dispose(TMalyVyrez* view)
{
    if (!view)
        return;
    // Done is virtual and has to run while the object is still whole: from the base destructor,
    // the overrides of derived classes would no longer be reached.
    view->Done();
    delete view;
}

void TMalyVyrez::Done()
{
    if (!Vlastnik)
        return;
    // The view is about to be freed: its owner must not go on naming it as current.
    if (Vlastnik->Aktualni == this)
        Vlastnik->Aktualni = nullptr;
    Vlastnik->Delete(this);
}

void TMalyVyrez::EndModal(quint16 command)
{
    // If Valid refuses, sfModal stays set; the command is stored in Udalost either way.
    if (Valid(command))
        Status &= static_cast<quint16>(~sfModal);
    Udalost.Command = command;
}

void TMalyVyrez::Hide()
{
    NastavStatus(sfVisible, false);
}

void TMalyVyrez::KontrolaGrafickehoKursoru()
{
    KontrolujKursor(GrafickyKursor, HotSpot.X, HotSpot.Y);
}

void TMalyVyrez::Nahoru()
{
    if (!Vlastnik)
        return;
    // The owner is held in a local so that Insert does not depend on what Delete does to Vlastnik.
    TSkupina* owner = Vlastnik;
    owner->Delete(this);
    owner->Insert(this);
}

void TMalyVyrez::NastavStatus(quint16 stat, bool rozh)
{
    if (rozh)
        Status |= stat;
    else
        Status &= static_cast<quint16>(~stat);
    // The comparison is exact: the broadcast goes out only when sfFocused is passed alone, not
    // combined with other flags.
    if (stat == sfFocused && Vlastnik)
        Zprava(Vlastnik, evBroadcast, rozh ? cmReceivedFocus : cmReleasedFocus, this);
}

void TMalyVyrez::NastavUdalost()
{
    NovaUdalost = Udalost;
}

void TMalyVyrez::ObsluhaUdalosti()
{
    if (Udalost.What == evMouseDown && !JeStatus(sfSelected | sfDisabled) && (Options & ofSelectable))
        Vyber();
}

void TMalyVyrez::PrepoctiOkraje(TRect& okr, TPoint delta)
{
    // Each flag ties one edge to the change. With delta.X = 10, gfGrowHiX alone widens the view by
    // 10, while gfGrowLoX and gfGrowHiX together shift it and keep its width.
    if (ModZmen & gfGrowLoX)
        okr.A.X += delta.X;
    if (ModZmen & gfGrowLoY)
        okr.A.Y += delta.Y;
    if (ModZmen & gfGrowHiX)
        okr.B.X += delta.X;
    if (ModZmen & gfGrowHiY)
        okr.B.Y += delta.Y;
}

void TMalyVyrez::PresunOkraje(int deltaX, int deltaY)
{
    CeleOkno.Move(deltaX, deltaY);
}

void TMalyVyrez::Show()
{
    Prekresli();
}

void TMalyVyrez::SizeLimits(TPoint& min, TPoint& max)
{
    min = {0, 0};
    max = Vlastnik ? Vlastnik->Size : TPoint{32767, 32767};
}

void TMalyVyrez::VratUdalost()
{
    if (Vlastnik)
        Vlastnik->VratUdalost();
}

void TMalyVyrez::Vyber()
{
    if (!(Options & ofSelectable))
        return;
    if (Options & ofTopSelect)
        Nahoru();
    else if (Vlastnik)
        Vlastnik->NastavAktualni(this, NormalSelect);
}

void TMalyVyrez::ZmenOkraje(TRect& okr, TPoint delta)
{
    PrepoctiOkraje(okr, delta);
    NastavOkraje(okr);
}

void TMalyVyrez::VratLimits(TRect& limits)
{
    limits = MakeRect(0, 0, Screen::MaxX, Screen::MaxY);
}

void TMalyVyrez::VratMinSize(TPoint&)
{
    throw std::logic_error("the view's class does not say its minimum size");
}

void TMalyVyrez::VratMaxSize(TPoint&)
{
    throw std::logic_error("the view's class does not say its maximum size");
}

bool TMalyVyrez::CommandEnabled(quint16 command)
{
    // Commands above 255 lie outside the set, so they count as enabled and cannot be disabled.
    return command > 255 || CurCommandSet.test(command);
}

void TMalyVyrez::SetCommands(const TCommandSet& commands)
{
    // The comparison must precede the assignment. The flag is only ever raised here, so setting an
    // equal set does not erase an earlier change.
    CommandSetChanged = CommandSetChanged || CurCommandSet != commands;
    CurCommandSet = commands;
}

void TMalyVyrez::DisableCommands(const TCommandSet& commands)
{
    SetCommands(CurCommandSet & ~commands);
}

void TMalyVyrez::EnableCommands(const TCommandSet& commands)
{
    SetCommands(CurCommandSet | commands);
}

void TMalyVyrez::NastavOkraje(const TRect& okr)
{
    CeleOkno = okr;
    // Size repeats what CeleOkno says, so new bounds should go through here to keep the two in
    // step.
    Size = {okr.B.X - okr.A.X, okr.B.Y - okr.A.Y};
}

void TMalyVyrez::MakeLocal(TPoint source, TPoint& dest) const
{
    // In a view whose corner is at (100, 50), the screen point (110, 70) becomes (10, 20).
    dest = {source.X - CeleOkno.A.X, source.Y - CeleOkno.A.Y};
}

bool TMalyVyrez::MysVeVyrezu() const
{
    const QPoint pointer = Machine().PointerPosition();
    return CeleOkno.Contains({pointer.x(), pointer.y()}) && (Status & sfVisible);
}

bool TMalyVyrez::LevyButtonStisknut()
{
    // This is no passive test: it asks for the next event first, and the answer concerns what
    // Udalost holds afterwards.
    VratUdalost();
    return Udalost.What == evMouseDown && Udalost.Buttons == mbLeftButton;
}

bool TMalyVyrez::MouseEvent(quint16 mask)
{
    // Events outside the mask are dropped. Releasing the button ends the wait with false, which
    // lets a caller use this as the condition of a drag loop. Some owner up the chain must
    // override VratUdalost, as the base version fetches nothing by itself.
    do
        VratUdalost();
    while (!(Udalost.What & (mask | evMouseUp)));
    return Udalost.What != evMouseUp;
}

void TMalyVyrez::CekejNaUdalost()
{
    do
        VratUdalost();
    while (Udalost.What == evNothing);
}

void TMalyVyrez::UdalostVyrizena()
{
    Udalost.What = evNothing;
    // Zprava hands this pointer to the sender as the view that took the message.
    Udalost.InfoPtr = this;
}

bool TMalyVyrez::Focus()
{
    if ((Status & (sfSelected | sfModal)) || !Vlastnik)
        return true;
    // The owners are focused first, from the outside in, and one refusal stops the whole move.
    if (!Vlastnik->Focus())
        return false;
    TMalyVyrez* current = Vlastnik->Aktualni;
    // A current view with ofValidate may refuse to be left, for example over a bad entry; the
    // focus then stays where it is.
    if (current && (current->Options & ofValidate) && !current->Valid(cmReleasedFocus))
        return false;
    Vyber();
    return true;
}

bool TMalyVyrez::Nezakryty() const
{
    // The walk starts at the newest window. Reaching the owner's entry means that no window above
    // it overlaps this view; those below cannot cover it.
    for (TNOkno* node = HorniOkno; node; node = node->Dolu) {
        if (node->Item == Vlastnik)
            return true;
        if (node->Item->CeleOkno.Overlaps(CeleOkno))
            return false;
    }
    return true;
}

void* Zprava(TMalyVyrez* adresat, quint16 co, quint16 prikaz, void* infoPtr)
{
    if (!adresat)
        return nullptr;
    // Messages are sent from inside handlers too, so the event being handled is set aside and put
    // back. The result has to be read before that, because it lies in Udalost.
    const TEvent saved = Udalost;
    Udalost.SetCommand(co, prikaz, infoPtr);
    adresat->ObsluhaUdalosti();
    void* result = Udalost.What == evNothing ? Udalost.InfoPtr : nullptr;
    Udalost = saved;
    return result;
}

TCommandSet Commands(std::initializer_list<int> commands)
{
    TCommandSet set;
    for (const int command : commands)
        set.set(static_cast<std::size_t>(command));
    return set;
}

} // namespace kib::zvonkar
