/*
 * Sets up the screen, feeds the modal loop with events and settles the commands that concern the
 * whole application. `InitDeskTop` has to come before `InitMenuBar`, because the first sets
 * `VelkyDesktop` and the second cuts the bar's height off it. `VratUdalost` fills the shared
 * `Udalost` with one event or leaves it at evNothing, and `ObsluhaUdalosti` reads it from there,
 * the derived class first. `TAplikace` makes its keyboard translator before the base set-up and
 * deletes it before the base clean-up.
 */
#include "symboleditor/windows/program.h"

#include "symboleditor/host/host.h"
#include "symboleditor/windows/czech_keyboard.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/framed_window.h"
#include "symboleditor/windows/menus.h"
#include "symboleditor/windows/mouse.h"

#include <cstdio>
#include <vector>

namespace kib::zvonkar {

TProgram* Aplikace = nullptr;
TSpeedBar* SpeedBar = nullptr;

TProgram::TProgram()
    : TSkupina(0, 0, Screen::MaxX, Screen::MaxY)
{
}

void TProgram::Init()
{
    Aplikace = this;
    CeskeFonty(true, GrafFontKamenickych);
    Grafika();
    NastavPaletu();
    Status = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    Zaznamenat(false);
    Options = 0;
    InitDeskTop();
    InitMenuBar();
    if (MenuBar)
        Insert(MenuBar);
    InitSpeedBar();
    InitClipBoard();
}

void TProgram::Done()
{
    // The program owns every window, and what is still open ends with it.
    std::vector<TMalyVyrez*> okna;
    // The views are only collected here and disposed of after the walk, so none is destroyed while
    // `SKazdym` still steps over them.
    SKazdym([&](TMalyVyrez* p) {
        if (p != MenuBar)
            okna.push_back(p);
    });
    for (TMalyVyrez* okno : okna)
        Dispose(okno);
    Dispose(MenuBar);
    MenuBar = nullptr;
    ForgetSavedScreens();
    CeskeFonty(false, GrafFontKamenickych);
    if (Aplikace == this)
        Aplikace = nullptr;
}

void TProgram::InitDeskTop()
{
    Screen& screen = Graphics();
    screen.ResetViewPort();
    screen.SetLineStyle(Screen::LineStyle::Solid, 1);
    screen.SetWriteMode(Screen::WriteMode::Copy);
    const int sx = Screen::MaxX / 80;
    const int sy = Screen::MaxY / 80;
    screen.SetColor(9);
    // Integer steps of an eightieth of the screen: with MaxY at 479, sy is 5 and k runs from 0 to
    // 95. MaxY has to be at least 80, as a step of 0 would never end the loops.
    for (int k = 0; Screen::MaxY - k * sy >= 0; ++k)
        screen.Line(k * sx, Screen::MaxY, Screen::MaxX, Screen::MaxY - k * sy);
    screen.SetColor(9 + 8);
    for (int k = 0; Screen::MaxY - k * sy >= 0; ++k)
        screen.Line(0, Screen::MaxY - k * sy, k * sx, 0);
    TStredniRam frame(0, 0, Screen::MaxX, Screen::MaxY);
    frame.NastavSilu(4);
    frame.Prekresli();
    VelkyDesktop = MakeRect(4, 4, Screen::MaxX - 4, Screen::MaxY - 4);
}

void TProgram::InitMenuBar()
{
    const TRect r = MakeRect(VelkyDesktop.A.X, VelkyDesktop.A.Y, VelkyDesktop.B.X,
        VelkyDesktop.A.Y + Screen::TextHeight("A") + 8);
    MenuBar = new TMenuBar(r, nullptr);
    VelkyDesktop.A.Y = r.B.Y + 1;
}

void TProgram::VratUdalost()
{
    // A pending event goes out before anything new from the host, and its slot is emptied so that
    // it is delivered once.
    if (NovaUdalost.What != evNothing) {
        Udalost = NovaUdalost;
        NovaUdalost = {};
        return;
    }
    Udalost = {};
    Host& host = Machine();
    if (const std::optional<HostEvent> mouse = host.NextMouseEvent()) {
        switch (mouse->kind) {
        case HostEvent::Kind::MouseDown: Udalost.What = evMouseDown; break;
        case HostEvent::Kind::MouseUp: Udalost.What = evMouseUp; break;
        case HostEvent::Kind::MouseAuto: Udalost.What = evMouseAuto; break;
        default: Udalost.What = evMouseMove; break;
        }
        Udalost.Buttons = mouse->kind == HostEvent::Kind::MouseMove ? host.ButtonState() : mouse->buttons;
        Udalost.Double = mouse->doubleClick;
        Udalost.Where = {mouse->where.x(), mouse->where.y()};
        return;
    }
    if (const std::optional<HostEvent> key = host.NextKeyEvent()) {
        if (key->kind == HostEvent::Kind::Quit) {
            Udalost.SetCommand(evCommand, cmQuit);
            return;
        }
        quint16 keyCode = key->keyCode;
        // A false answer swallows the key: `Udalost` was cleared above and goes back as evNothing,
        // without `Dech` or a wait.
        if (Klavesnice && !Klavesnice->Translate(keyCode, key->extended))
            return;
        Udalost.What = evKeyDown;
        Udalost.KeyCode = keyCode;
        return;
    }
    Dech();
    host.Wait();
}

void TProgram::ObsluhaUdalosti()
{
    if (Udalost.What == evCommand) {
        auto* top = HorniOkno ? dynamic_cast<TvelkeOkno*>(HorniOkno->Item) : nullptr;
        switch (Udalost.Command) {
        case cmQuit:
            EndModal(cmQuit);
            UdalostVyrizena();
            break;
        case cmClose:
            // The command counts as handled even when the top item is no `TvelkeOkno`; `top` is
            // then null and nothing is closed.
            UdalostVyrizena();
            if (top)
                top->Close();
            break;
        case cmZoomIn:
            UdalostVyrizena();
            if (top)
                top->ZoomIn();
            break;
        case cmZoomOut:
            UdalostVyrizena();
            if (top)
                top->ZoomOut();
            break;
        default: break;
        }
    }
    TSkupina::ObsluhaUdalosti();
}

TMalyVyrez* TProgram::ValidView(TMalyVyrez* p)
{
    if (!p)
        return nullptr;
    if (!p->Valid(cmValid)) {
        // The view is gone after this, so a caller has to go on with the returned pointer and drop
        // its own.
        Dispose(p);
        return nullptr;
    }
    return p;
}

TMalyVyrez* TProgram::InsertWindow(TMalyVyrez* p)
{
    p = ValidView(p);
    if (p)
        Insert(p);
    return p;
}

// The record goes in before the dialog is shown and is read back before `Dispose` ends the view.
// After cmCancel `data` keeps its old contents. An invalid dialog answers cmCancel too, and is
// already disposed of by then.
quint16 TProgram::ProvedDialog(TMalyVyrez* p, void* data)
{
    p = ValidView(p);
    if (!p)
        return cmCancel;
    if (data)
        p->SetData(data);
    p->Show();
    const quint16 result = ProvedVyrez(p);
    if (result != cmCancel && data)
        p->GetData(data);
    Dispose(p);
    return result;
}

void TAplikace::Init()
{
    Klavesnice = new TcsKlavesnice(false, 0);
    TProgram::Init();
    NastavXMouse(0, Screen::MaxX);
    NastavYMouse(0, Screen::MaxY);
    Show();
    ShowMouse();
    JmenoHelpu.clear();
}

void TAplikace::Done()
{
    HideMouse();
    delete Klavesnice;
    Klavesnice = nullptr;
    TProgram::Done();
}

void TAplikace::ObsluhaUdalosti()
{
    if (Udalost.What == evKeyDown && Udalost.KeyCode == kbF1) {
        Help();
        UdalostVyrizena();
    } else if (Udalost.What == evKeyDown && Udalost.KeyCode == kbF10) {
        Udalost.SetCommand(evCommand, cmMenu);
        NastavUdalost();
    } else if (Udalost.What == evCommand && Udalost.Command == cmHelp) {
        Help();
        UdalostVyrizena();
    }
    TProgram::ObsluhaUdalosti();
}

void TAplikace::WriteShellMsg()
{
    std::fputs("Pro navrat napiste prikaz EXIT ...\n", stdout);
}

// Draws up to and including the last icon; a null first icon draws nothing. The cast adjusts no
// pointer, so the `TMalyVyrez` part has to lie at the very start of an icon.
void TSpeedBar::Prekresli()
{
    for (TMalyVyrez* p = reinterpret_cast<TMalyVyrez*>(PrvniIkona); p; p = p->Dalsi) {
        p->Prekresli();
        if (p == reinterpret_cast<TMalyVyrez*>(PosledniIkona))
            break;
    }
}

} // namespace kib::zvonkar
