/*
 * Translates Qt's keys, modifiers and mouse buttons into the codes and flags that tools receive.
 * Digits, letters and function keys are computed from their ranges, and the remaining keys are
 * looked up in two tables, the keypad's first. The overloads that take an event unpack it and call
 * those that take plain values.
 */
#include "app/shell/interaction/input_state.h"

namespace kib {

namespace {

// Qt reports Shift+Tab as Key_Backtab, so it maps to Tab too; the Shift shows in the shift state.
const QHash<int, int> kNamedKeys = {
    {Qt::Key_Backspace, vk::Back},     {Qt::Key_Tab, vk::Tab},       {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},      {Qt::Key_Enter, vk::Return},  {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},    {Qt::Key_Alt, vk::Menu},      {Qt::Key_Pause, vk::Pause},
    {Qt::Key_Escape, vk::Escape},      {Qt::Key_Space, vk::Space},   {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},      {Qt::Key_End, vk::End},       {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},          {Qt::Key_Up, vk::Up},         {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},          {Qt::Key_Insert, vk::Insert}, {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Plus, vk::Plus},          {Qt::Key_Equal, vk::Plus},    {Qt::Key_Comma, vk::Comma},
    {Qt::Key_Minus, vk::Minus},        {Qt::Key_Period, vk::Period}, {Qt::Key_Slash, vk::Slash},
    {Qt::Key_Semicolon, vk::Semicolon}};

const QHash<int, int> kKeypadKeys = {{Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_Plus, vk::Add},
                                     {Qt::Key_Minus, vk::Subtract},    {Qt::Key_Comma, vk::Decimal},
                                     {Qt::Key_Period, vk::Decimal},    {Qt::Key_Slash, vk::Divide}};

} // namespace

int VirtualKey(const QKeyEvent& event)
{
    return VirtualKey(event.key(), event.modifiers());
}

int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Key_5 gives 5 + 96 = 101 on the keypad and '5', which is 53, elsewhere.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey - Qt::Key_0 + (keypad ? vk::Numpad0 : '0');
    // Qt's codes for letters equal 'A' to 'Z', so they need no translation.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return qtKey - Qt::Key_F1 + vk::F1;
    // This goes before the named keys because some keys are in both tables: plus is 107 on the
    // keypad and 187 elsewhere. Keypad Enter is not in the keypad table and falls through to
    // Return.
    if (keypad && kKeypadKeys.contains(qtKey))
        return kKeypadKeys[qtKey];
    return kNamedKeys.value(qtKey);
}

TShiftState ShiftState(const QInputEvent& event)
{
    // A key event is not a single-point event, so the cast below would be wrong for it.
    if (!event.isSinglePointEvent())
        return ShiftState(event.modifiers());
    // Qt leaves the button just released out of buttons(), so a release does not show it here.
    return ShiftState(event.modifiers(), static_cast<const QSinglePointEvent&>(event).buttons())
        .setFlag(ssDouble, event.type() == QEvent::MouseButtonDblClick);
}

TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    return TShiftState()
        .setFlag(ssShift, modifiers.testFlag(Qt::ShiftModifier))
        .setFlag(ssAlt, modifiers.testFlag(Qt::AltModifier))
        .setFlag(ssCtrl, modifiers.testFlag(Qt::ControlModifier))
        .setFlag(ssLeft, buttons.testFlag(Qt::LeftButton))
        .setFlag(ssRight, buttons.testFlag(Qt::RightButton))
        .setFlag(ssMiddle, buttons.testFlag(Qt::MiddleButton));
}

TMouseButton ToMouseButton(Qt::MouseButton button)
{
    // Any other button, Qt::NoButton included, counts as the left one.
    if (button == Qt::RightButton)
        return TMouseButton::mbRight;
    return button == Qt::MiddleButton ? TMouseButton::mbMiddle : TMouseButton::mbLeft;
}

} // namespace kib
