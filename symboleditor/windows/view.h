#pragma once

#include "symboleditor/windows/events.h"

namespace kib::zvonkar {

class TSkupina;
struct PointerShape;

// State flags.
enum : quint16 {
    sfVisible = 1,
    sfCursorVis = 2,
    sfCursorIns = 4,
    sfShadow = 8,
    sfActive = 0x10,
    sfSelected = 0x20,
    sfFocused = 0x40,
    sfDragging = 0x80,
    sfDisabled = 0x100,
    sfModal = 0x200,
    sfExposed = 0x800,
};
// Option flags.
enum : quint16 {
    ofSelectable = 1,
    ofTopSelect = 2,
    ofFirstClick = 4,
    ofFramed = 8,
    ofPreProcess = 0x10,
    ofPostProcess = 0x20,
    ofDialogSel = 0x40,
    ofTileable = 0x80,
    ofCenterX = 0x100,
    ofCenterY = 0x200,
    ofCentered = 0x300,
    ofValidate = 0x400,
    ofVersion10 = 0,
    ofVersion20 = 0x1000,
    ofVersion = 0x3000,
};
// Grow modes and drag modes.
enum : quint8 {
    gfGrowLoX = 1,
    gfGrowLoY = 2,
    gfGrowHiX = 4,
    gfGrowHiY = 8,
    gfGrowAll = 15,
    gfGrowRel = 16,
};
enum : quint8 {
    dmDragMove = 1,
    dmDragGrow = 2,
    dmLimitLoX = 16,
    dmLimitLoY = 32,
    dmLimitHiX = 64,
    dmLimitHiY = 128,
    dmLimitAll = 240,
};
enum SelectMode { NormalSelect = 0, EnterSelect = 1, LeaveSelect = 2 };

/// Anything on the symbol editor's screen: the application, a menu, a window, a control. It draws itself
/// straight onto the screen in absolute pixels (`Prekresli`) and handles the global current event
/// `Udalost` (`ObsluhaUdalosti`): a handled event is cleared, and a command is issued by turning the event
/// into one that is fetched next. A view is ended with `Dispose`, which runs `Done` and frees it.
class TMalyVyrez {
public:
    TMalyVyrez(int x1, int y1, int x2, int y2);
    explicit TMalyVyrez(const TRect& bounds);
    TMalyVyrez(const TMalyVyrez&) = delete;
    TMalyVyrez& operator=(const TMalyVyrez&) = delete;
    virtual ~TMalyVyrez();

    const RBarva* Barva = &SedaPaleta;
    TSkupina* Vlastnik = nullptr;
    TMalyVyrez* Predchozi = nullptr;
    TMalyVyrez* Dalsi = nullptr;
    TRect CeleOkno;
    TPoint Origin;
    TPoint Size;
    quint16 HelpCtx = 0;
    quint8 ModZmen = 0;
    quint8 Tazeni = 0;
    quint16 Status = 0;
    quint16 Options = ofSelectable;
    quint16 MaskaUdalosti = 0x0111;
    const PointerShape* GrafickyKursor = nullptr;
    TPoint HotSpot;

    /// Takes the view out of its owner; a class that holds more ends that too.
    virtual void Done();
    virtual void Awaken() {}
    virtual int DataSize() { return 0; }
    virtual void EndModal(quint16 command);
    virtual void GetData(void*) {}
    virtual quint16 GetHelpCtx() { return HelpCtx; }
    virtual void Hide();
    virtual void KontrolaGrafickehoKursoru();
    virtual void Nahoru();
    virtual void NastavStatus(quint16 stat, bool rozh);
    virtual void NastavUdalost();
    virtual void ObsluhaUdalosti();
    virtual void Prekresli() {}
    virtual void PrepoctiOkraje(TRect& okr, TPoint delta);
    virtual void PresunOkraje(int deltaX, int deltaY);
    virtual quint16 Proved() { return cmCancel; }
    virtual void SetData(const void*) {}
    virtual void Show();
    virtual void SizeLimits(TPoint& min, TPoint& max);
    virtual bool Valid(quint16) { return true; }
    virtual void VratUdalost();
    virtual void Vyber();
    virtual void ZmenOkraje(TRect& okr, TPoint delta);
    virtual void VratLimits(TRect& limits);
    /// A class whose size may change says how small and how large it may be.
    virtual void VratMinSize(TPoint& minSize);
    virtual void VratMaxSize(TPoint& maxSize);

    bool JeStatus(quint16 stat) const { return (Status & stat) == stat; }
    static bool CommandEnabled(quint16 command);
    static void DisableCommands(const TCommandSet& commands);
    static void EnableCommands(const TCommandSet& commands);
    static void SetCommands(const TCommandSet& commands);
    static void GetCommands(TCommandSet& commands) { commands = CurCommandSet; }
    void NastavOkraje(const TRect& okr);
    void MakeLocal(TPoint source, TPoint& dest) const;
    bool MysVeVyrezu() const;
    bool LevyButtonStisknut();
    bool MouseEvent(quint16 mask);
    void CekejNaUdalost();
    void UdalostVyrizena();
    bool Focus();
    bool Nezakryty() const;
};

/// Runs `Done` and frees the view.
void Dispose(TMalyVyrez* view);

/// Sends the receiver an event of kind `co` with the command and pointer, and answers the pointer that
/// its handler left when it handled the event (the view that took it), else null. `Udalost` is kept.
void* Zprava(TMalyVyrez* adresat, quint16 co, quint16 prikaz, void* infoPtr);

/// Commands in one set, for the calls that take a set.
TCommandSet Commands(std::initializer_list<int> commands);

} // namespace kib::zvonkar
