#pragma once

#include <QtGlobal>

#include <optional>

namespace kib::zvonkar {

/// The shift-state bits of a PC keyboard, as its BIOS keeps them.
enum ShiftBits : quint8 {
    RightShiftBit = 0x01,
    LeftShiftBit = 0x02,
    CtrlBit = 0x04,
    AltBit = 0x08,
};

/// The PC key word of a physical key, which the window library reads as its key code: the scan code in
/// the high byte, the character of the US layout (or 0) in the low byte, as the BIOS gives them. `extended`
/// is a key of the grey cursor block, which the keyboard sends with the prefix E0h. Ins and Del with Shift
/// or Ctrl give the words of the clipboard keys instead: Shift+Ins 0x0500, Ctrl+Ins 0x0400, Shift+Del
/// 0x0700, Ctrl+Del 0x0600. Nothing for a key that has no word in that combination, which is then not
/// delivered.
std::optional<quint16> PcKeyWord(int scanCode, bool extended, quint8 shiftState);

/// Scan codes of a few keys that the program names.
enum ScanCode : int {
    ScanEscape = 0x01,
    ScanTab = 0x0F,
    ScanEnter = 0x1C,
    ScanLeftShift = 0x2A,
    ScanRightShift = 0x36,
    ScanCtrl = 0x1D,
    ScanAlt = 0x38,
    ScanSpace = 0x39,
    ScanF1 = 0x3B,
    ScanF10 = 0x44,
    ScanHome = 0x47,
    ScanUp = 0x48,
    ScanPageUp = 0x49,
    ScanLeft = 0x4B,
    ScanRight = 0x4D,
    ScanEnd = 0x4F,
    ScanDown = 0x50,
    ScanPageDown = 0x51,
    ScanInsert = 0x52,
    ScanDelete = 0x53,
};

/// The scan code and shift state that type this character on the US layout, for scripts of keys.
struct TypedKey {
    int scanCode;
    quint8 shiftState;
};
std::optional<TypedKey> KeyForCharacter(char character);

} // namespace kib::zvonkar
