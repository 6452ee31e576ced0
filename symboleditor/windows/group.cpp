/*
 * Keeps its subviews in a circular doubly linked list: Posledni is the newest view and
 * Posledni->Dalsi the oldest, so one pointer gives both ends. SKazdym, PrvniKtery and FirstThat
 * walk this ring, and the other methods are built on them. Proved fetches events into the shared
 * Udalost and hands them to ObsluhaUdalosti, which picks the receivers and sends them through the
 * filter in DoHandleEvent. Aktualni is the subview that receives focus events, and it has to be
 * changed through NastavAktualni to keep the status bits in step.
 */
#include "symboleditor/windows/group.h"

#include "symboleditor/windows/mouse.h"

namespace kib::zvonkar {

TSkupina::TSkupina(int x1, int y1, int x2, int y2)
    : Okno(x1, y1, x2, y2)
{
    Options |= ofSelectable;
    // A nested group is filtered by its own mask in DoHandleEvent, so it must accept every event
    // class for its subviews to receive them.
    MaskaUdalosti = 0xFFFF;
    GrafickyKursor = &Sipka;
    HotSpot = {0, 0};
}

void TSkupina::Insert(TMalyVyrez* p)
{
    if (!p)
        return;
    if (!Posledni) {
        p->Dalsi = p;
        p->Predchozi = p;
    } else {
        // The new view goes between the newest and the oldest. With A and B in the ring, C gets B
        // before it and A after it, then becomes Posledni.
        p->Predchozi = Posledni;
        p->Dalsi = Posledni->Dalsi;
        Posledni->Dalsi->Predchozi = p;
        Posledni->Dalsi = p;
    }
    Posledni = p;
    p->Vlastnik = this;
}

void TSkupina::Delete(TMalyVyrez* p)
{
    if (!p || p->Vlastnik != this)
        return;
    if (p->Dalsi == p) {
        Posledni = nullptr;
    } else {
        p->Predchozi->Dalsi = p->Dalsi;
        p->Dalsi->Predchozi = p->Predchozi;
        // Removing the newest view makes the one inserted just before it the newest.
        if (Posledni == p)
            Posledni = p->Predchozi;
    }
    p->Vlastnik = nullptr;
    p->Predchozi = nullptr;
    p->Dalsi = nullptr;
}

void TSkupina::SKazdym(const std::function<void(TMalyVyrez*)>& akce)
{
    if (!Posledni)
        return;
    // Both the end mark and the following view are read before the action runs, since p may no
    // longer exist afterwards. If the action empties the group, the null Posledni ends the walk.
    TMalyVyrez* last = Posledni;
    TMalyVyrez* p = Posledni->Dalsi;
    for (;;) {
        TMalyVyrez* next = p->Dalsi;
        const bool wasLast = p == last;
        akce(p);
        if (wasLast || !Posledni)
            return;
        p = next;
    }
}

TMalyVyrez* TSkupina::PrvniKtery(const std::function<bool(TMalyVyrez*)>& test)
{
    if (!Posledni)
        return nullptr;
    TMalyVyrez* p = Posledni;
    do {
        if (test(p))
            return p;
        p = p->Predchozi;
    } while (p != Posledni);
    return nullptr;
}

// Searches in the opposite direction to PrvniKtery, from the oldest view to the newest, and stops
// after Posledni.
TMalyVyrez* TSkupina::FirstThat(const std::function<bool(TMalyVyrez*)>& test)
{
    if (!Posledni)
        return nullptr;
    TMalyVyrez* p = Posledni->Dalsi;
    for (;;) {
        if (test(p))
            return p;
        if (p == Posledni)
            return nullptr;
        p = p->Dalsi;
    }
}

void TSkupina::NastavAktualni(TMalyVyrez* p, SelectMode mode)
{
    if (Aktualni == p)
        return;
    const bool focused = Status & sfFocused;
    if (Aktualni) {
        if (focused)
            Aktualni->NastavStatus(sfFocused, false);
        // EnterSelect leaves the old view marked as selected and LeaveSelect does not mark the new
        // one again. Used as a pair, as in ProvedVyrez, they bring the former current view back
        // without a selection change, and only the focus moves.
        if (mode != EnterSelect)
            Aktualni->NastavStatus(sfSelected, false);
    }
    if (p) {
        if (mode != LeaveSelect)
            p->NastavStatus(sfSelected, true);
        if (focused)
            p->NastavStatus(sfFocused, true);
    }
    Aktualni = p;
}

void TSkupina::NastavStatus(quint16 stat, bool rozh)
{
    TMalyVyrez::NastavStatus(stat, rozh);
    if (stat == sfFocused && Aktualni)
        Aktualni->NastavStatus(sfFocused, rozh);
}

quint16 TSkupina::ProvedVyrez(TMalyVyrez* p)
{
    if (!p)
        return cmCancel;
    // Everything the modal run changes is saved here and put back after Proved returns: the view's
    // options, the top view, the current subview and the enabled commands.
    const quint16 savedOptions = p->Options;
    TSkupina* const savedOwner = p->Vlastnik;
    TMalyVyrez* const savedTop = TheTopView;
    TMalyVyrez* const savedCurrent = Aktualni;
    const TCommandSet savedCommands = CurCommandSet;
    TheTopView = p;
    p->Options &= static_cast<quint16>(~ofSelectable);
    p->NastavStatus(sfModal, true);
    NastavAktualni(p, EnterSelect);
    // A view without an owner joins the group only for the run. One that already has an owner
    // stays where it is and is not removed afterwards.
    if (!savedOwner)
        Insert(p);
    const quint16 result = p->Proved();
    if (!savedOwner)
        Delete(p);
    NastavAktualni(savedCurrent, LeaveSelect);
    p->NastavStatus(sfModal, false);
    p->Options = savedOptions;
    TheTopView = savedTop;
    SetCommands(savedCommands);
    return result;
}

void TSkupina::Done()
{
    Hide();
    // The loop ends only when Posledni becomes null, so disposing of a view has to take it out of
    // the ring.
    while (Posledni)
        Dispose(Posledni);
    TMalyVyrez::Done();
}

void TSkupina::GetData(void* rec)
{
    // The records lie back to back, oldest view first, and SetData reads the same layout. Two
    // input lines of MaxLen 10 and 20 without validators take 11 and 21 bytes, so the second
    // starts at offset 11. Changing the insertion order changes the layout.
    int offset = 0;
    SKazdym([&](TMalyVyrez* p) {
        p->GetData(static_cast<char*>(rec) + offset);
        offset += p->DataSize();
    });
}

void TSkupina::SetData(const void* rec)
{
    int offset = 0;
    SKazdym([&](TMalyVyrez* p) {
        p->SetData(static_cast<const char*>(rec) + offset);
        offset += p->DataSize();
    });
}

quint16 TSkupina::GetHelpCtx()
{
    const quint16 context = Aktualni ? Aktualni->GetHelpCtx() : 0;
    return context ? context : HelpCtx;
}

void TSkupina::Hide()
{
    Okno::Hide();
    Status &= static_cast<quint16>(~sfVisible);
    SKazdym([](TMalyVyrez* p) { p->Hide(); });
}

void TSkupina::Show()
{
    MouseHidden hidden;
    Okno::Show();
    Status |= sfVisible;
    SKazdym([](TMalyVyrez* p) {
        p->Show();
        p->Status |= sfVisible;
    });
}

void TSkupina::DoHandleEvent(TMalyVyrez* p)
{
    if (!p)
        return;
    // A disabled view is cut off from mouse and focus events but still receives broadcasts.
    if ((p->Status & sfDisabled) && (Udalost.What & (PozicniUdalosti | OhniskoveUdalosti)))
        return;
    if (Phase == phPreProcess && !(p->Options & ofPreProcess))
        return;
    if (Phase == phPostProcess && !(p->Options & ofPostProcess))
        return;
    if (!(Udalost.What & p->MaskaUdalosti))
        return;
    p->ObsluhaUdalosti();
}

void TSkupina::ObsluhaUdalosti()
{
    TMalyVyrez::ObsluhaUdalosti();
    // Udalost is shared and its class is tested again before each call, so once a view clears What
    // the remaining views and passes skip the event.
    if (Udalost.What & OhniskoveUdalosti) {
        Phase = phPreProcess;
        SKazdym([this](TMalyVyrez* p) { DoHandleEvent(p); });
        Phase = phFocused;
        DoHandleEvent(Aktualni);
        Phase = phPostProcess;
        SKazdym([this](TMalyVyrez* p) { DoHandleEvent(p); });
        Phase = phFocused;
        return;
    }
    Phase = phFocused;
    if (Udalost.What & PozicniUdalosti) {
        // Noted before dispatch because a handler may change Udalost. If no subview reports the
        // pointer shape as handled, the group checks its own.
        const bool move = Udalost.What == evMouseMove;
        GrafickyKursorObslouzen = false;
        DoHandleEvent(PrvniKtery([](TMalyVyrez* p) { return p->MysVeVyrezu(); }));
        if (move && !GrafickyKursorObslouzen)
            KontrolaGrafickehoKursoru();
        return;
    }
    SKazdym([this](TMalyVyrez* p) { DoHandleEvent(p); });
}

void TSkupina::PresunOkraje(int deltaX, int deltaY)
{
    TMalyVyrez::PresunOkraje(deltaX, deltaY);
    SKazdym([=](TMalyVyrez* p) { p->PresunOkraje(deltaX, deltaY); });
}

quint16 TSkupina::Proved()
{
    Status |= sfModal;
    while (Status & sfModal) {
        VratUdalost();
        ObsluhaUdalosti();
    }
    // The answer is the command of the last event, so whoever clears sfModal must leave it in
    // Udalost.
    return Udalost.Command;
}

bool TSkupina::Valid(quint16 command)
{
    if (command == cmReleasedFocus) {
        if (Aktualni && (Aktualni->Options & ofValidate))
            return Aktualni->Valid(command);
        return true;
    }
    // The first subview that refuses ends the search and later ones are not asked. An empty group
    // is valid.
    return !FirstThat([command](TMalyVyrez* p) { return !p->Valid(command); });
}

void TSkupina::ZmenOkraje(TRect& okr, TPoint delta)
{
    NastavOkraje(okr);
    SKazdym([delta](TMalyVyrez* p) {
        // ZmenOkraje takes a reference it may alter, so each subview gets a copy of its bounds.
        TRect bounds = p->CeleOkno;
        p->ZmenOkraje(bounds, delta);
    });
}

} // namespace kib::zvonkar
