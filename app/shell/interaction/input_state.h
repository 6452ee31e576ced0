#pragma once

#include <QFlags>
#include <Qt>

class QInputEvent;
class QKeyEvent;

/// Keys and buttons as tools see them, whatever the window system calls them.
namespace kib {

enum TShiftStateItem : quint16 {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = QFlags<TShiftStateItem>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

/// Virtual key codes. Those of letters and digits are 'A' to 'Z' and '0' to '9'.
namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19;
inline constexpr int Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
inline constexpr int Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
inline constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
inline constexpr int F9 = 120, F10 = 121, F11 = 122, F12 = 123;
inline constexpr int Semicolon = 186, Plus = 187, Comma = 188, Minus = 189, Period = 190, Slash = 191;
} // namespace vk

/// 0 for a key that has no code.
int VirtualKey(const QKeyEvent& event);
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = {});

/// The modifiers and, of a mouse or wheel event, the buttons held.
TShiftState ShiftState(const QInputEvent& event);
TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});

TMouseButton ToMouseButton(Qt::MouseButton button);

} // namespace kib
