#pragma once

#include "symboleditor/windows/group.h"

#include <string>

namespace kib::zvonkar {

class TBitovaIkona;

/// The application: the group over the whole screen that owns the menu bar and every window, fetches the
/// events and runs the main modal loop until cmQuit. Made in two steps, as its set-up calls the
/// operations that a program's own class overrides: construct, then `Init`; `Done` at the end.
class TProgram : public TSkupina {
public:
    TProgram();

    virtual void Init();
    void Done() override;
    void VratUdalost() override;
    void ObsluhaUdalosti() override;

    /// Called whenever no event is waiting.
    virtual void Dech() {}
    virtual void InitClipBoard() {}
    virtual void InitDeskTop();
    virtual void InitMenuBar();
    virtual void InitSpeedBar() {}
    virtual void OutOfMemory() {}
    virtual void Run() { Proved(); }

    /// Inserts the window into the application without drawing it; null when it is not valid.
    TMalyVyrez* InsertWindow(TMalyVyrez* p);
    /// Runs the dialog modally with the data record, ends it and answers the command that closed it.
    quint16 ProvedDialog(TMalyVyrez* p, void* data);
    TMalyVyrez* ValidView(TMalyVyrez* p);
};

/// The application with the keyboard, the mouse and the help keys.
class TAplikace : public TProgram {
public:
    std::string JmenoHelpu;

    void Init() override;
    void Done() override;
    void ObsluhaUdalosti() override;
    virtual void GetTileRect(TRect& r) { r = VelkyDesktop; }
    virtual void Help() {}
    virtual void WriteShellMsg();
};

/// A row of speed-bar icons: a run of sibling views from the first to the last.
class TSpeedBar {
public:
    TBitovaIkona* PrvniIkona = nullptr;
    TBitovaIkona* PosledniIkona = nullptr;
    void Prekresli();
};

extern TProgram* Aplikace;
extern TSpeedBar* SpeedBar;

} // namespace kib::zvonkar
