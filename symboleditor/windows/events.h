#pragma once

#include "symboleditor/windows/geometry.h"

#include <QtGlobal>

#include <bitset>
#include <string>
#include <string_view>

namespace kib::zvonkar {

class Host;
class Screen;
class TMalyVyrez;
struct TNOkno;

// Event kinds.
enum : quint16 {
    evNothing = 0,
    evMouseDown = 1,
    evMouseUp = 2,
    evMouseMove = 4,
    evMouseAuto = 8,
    evMouse = 15,
    evKeyDown = 16,
    evCommand = 256,
    evBroadcast = 512,
};
enum : quint8 { mbLeftButton = 1, mbRightButton = 2 };

// Commands; 0 .. 255 can be disabled through the command set.
enum : quint16 {
    cmValid = 0,
    cmQuit = 1,
    cmError = 2,
    cmMenu = 3,
    cmClose = 4,
    cmZoomIn = 5,
    cmZoomOut = 6,
    cmNext = 7,
    cmPrev = 8,
    cmHelp = 9,
    cmOK = 10,
    cmCancel = 11,
    cmYes = 12,
    cmNo = 13,
    cmDefault = 14,
    cmCut = 20,
    cmCopy = 21,
    cmPaste = 22,
    cmUndo = 23,
    cmClear = 24,
    cmTile = 25,
    cmCascade = 26,
    cmReceivedFocus = 50,
    cmReleasedFocus = 51,
    cmCommandSetChanged = 52,
    cmScrollBarChanged = 53,
    cmScrollBarClicked = 54,
    cmSelectWindowNum = 55,
    cmListItemSelected = 56,
    cmRecordHistory = 60,
    cmGrabDefault = 61,
    cmReleaseDefault = 62,
    cmTest = 255,
};

// Key words that the library names.
enum : quint16 {
    kbEsc = 0x011B,
    kbTab = 0x0F09,
    kbShiftTab = 0x0F00,
    kbEnter = 0x1C0D,
    kbF1 = 0x3B00,
    kbF10 = 0x4400,
    kbHome = 0x4700,
    kbUp = 0x4800,
    kbPgUp = 0x4900,
    kbLeft = 0x4B00,
    kbRight = 0x4D00,
    kbEnd = 0x4F00,
    kbDown = 0x5000,
    kbPgDn = 0x5100,
    kbIns = 0x5200,
    kbDel = 0x5300,
    kbCtrlLeft = 0x7300,
    kbCtrlRight = 0x7400,
    kbCtrlEnd = 0x7500,
    kbCtrlPgDn = 0x7600,
    kbCtrlHome = 0x7700,
    kbCtrlPgUp = 0x8400,
    kbBack = 0x0E08,
};

/// The event being handled. Mouse events fill Buttons, Double and Where; key events KeyCode; commands and
/// broadcasts Command and InfoPtr, which stays null unless a sender sets it.
struct TEvent {
    quint16 What = evNothing;
    quint8 Buttons = 0;
    bool Double = false;
    TPoint Where;
    quint16 KeyCode = 0;
    quint16 Command = 0;
    void* InfoPtr = nullptr;

    char CharCode() const { return static_cast<char>(KeyCode & 0xFF); }
    quint8 ScanCode() const { return static_cast<quint8>(KeyCode >> 8); }
    /// Turns the event into a command or broadcast.
    void SetCommand(quint16 what, quint16 command, void* info = nullptr)
    {
        *this = {};
        What = what;
        Command = command;
        InfoPtr = info;
    }
};

using TCommandSet = std::bitset<256>;
/// A colour number of the 16-colour table.
using TBarva = quint8;
constexpr quint16 hcNoContext = 0;

/// The five colours of a palette.
struct RBarva {
    TBarva Zaklad;
    TBarva Svetlo;
    TBarva Stin;
    TBarva Tma;
    TBarva Vybrano;
};
extern const RBarva SedaPaleta;
extern const RBarva ZelenaPaleta;
extern const RBarva CervenaPaleta;
extern const RBarva FialovaPaleta;
extern const RBarva ModraPaleta;

extern TEvent Udalost;
extern TEvent NovaUdalost;
constexpr quint16 PozicniUdalosti = 0x000F;
constexpr quint16 OhniskoveUdalosti = 0x0110;
extern TCommandSet CurCommandSet;
extern bool CommandSetChanged;
extern TMalyVyrez* TheTopView;
extern TNOkno* HorniOkno;
extern TRect VelkyDesktop;

/// The command set at start: all but 0, cmClose, cmZoomIn, cmZoomOut, cmNext and cmPrev.
TCommandSet InitialCommandSet();
/// Back to the state at start: no events, the initial command set, no window stack.
void ResetLibraryState();

/// The machine that the library draws on and reads events from.
Host& Machine();
Screen& Graphics();
void SetMachine(Host* host);

void HideMouse();
void ShowMouse();
/// Hides the mouse cursor for a scope.
struct MouseHidden {
    MouseHidden() { HideMouse(); }
    ~MouseHidden() { ShowMouse(); }
    MouseHidden(const MouseHidden&) = delete;
    MouseHidden& operator=(const MouseHidden&) = delete;
};

/// A user-interface text, written in UTF-8 in the source, as the Kamenický bytes the screen shows.
std::string Kam(std::string_view utf8);
/// The key word of Alt with this letter (upper or lower case), 0 for other characters.
quint16 GetAltCode(char letter);
/// The letter of an Alt key word, upper-cased, or 0.
char GetAltChar(quint16 keyCode);
/// Upper case of a character in the Kamenický code page.
char UpCase(char character);
/// The platform's control-letter translation: Ctrl+E, X, S, D, R, C, A, F, G, V become the keys of the
/// cursor block; other key words stay.
quint16 CtrlToArrow(quint16 keyCode);

} // namespace kib::zvonkar
