#pragma once

#include "symboleditor/host/screen.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <deque>
#include <optional>

namespace kib::zvonkar {

/// One event from the machine, as the window library's event services give it.
struct HostEvent {
    enum class Kind { MouseDown, MouseUp, MouseMove, MouseAuto, Key, Quit };
    Kind kind = Kind::MouseMove;
    quint8 buttons = 0;       // bit 0 left, bit 1 right, bit 2 middle
    bool doubleClick = false; // a press soon after the previous one at the same place
    QPoint where;             // screen pixels
    quint16 keyCode = 0;      // the PC key word
    bool extended = false;    // a key of the grey cursor block
    quint8 shiftState = 0;    // ShiftBits held when the key went down
};

/// A 16 x 16 pointer picture in the mouse driver's format: the screen mask ANDs with the picture under it,
/// then the cursor mask is exclusive-ored in. One word a row, bit 15 the leftmost pixel.
struct PointerShape {
    std::array<quint16, 16> screenMask{};
    std::array<quint16, 16> cursorMask{};
};

/// The machine under the symbol editor: its screen, pointer, keyboard and clock. The events of the
/// physical devices are turned here into the presses, releases, moves, auto-repeats and double clicks of
/// a mouse driver and into PC key words, and queued. The pointer is a virtual one that moves as each
/// mouse event is fetched, so that a queued click is tested where it happened.
///
/// `WindowHost` shows the screen in a window of the desktop; `ScriptedHost` is its windowless twin, whose
/// events come from a script.
class Host {
public:
    virtual ~Host();

    Screen& GetScreen() { return screen_; }

    /// The next mouse or key event, or nothing when none is waiting. Fetching a mouse event moves the
    /// virtual pointer to its place.
    std::optional<HostEvent> NextMouseEvent();
    std::optional<HostEvent> NextKeyEvent();
    /// Shows the screen as it is now and sleeps until something happens (an input, a due auto-repeat).
    virtual void Wait() = 0;

    // The mouse driver's services.
    QPoint PointerPosition() const { return pointer_; }
    quint8 ButtonState() const { return fetchedButtons_; }
    void SetPointerPosition(QPoint position);
    void ConfinePointer(QRect range);
    /// The motion since the last call, in mickeys, which here are pixels of the virtual pointer.
    QPoint TakeMotion();
    void SetPointerShape(const PointerShape& shape, QPoint hotSpot);
    /// Nested: the pointer shows when each hide has been matched by a show.
    void HidePointer() { ++pointerHidden_; }
    void ShowPointer();
    bool PointerVisible() const { return pointerHidden_ <= 0; }
    /// The keyboard's shift state as it is now (ShiftBits).
    quint8 ShiftState() const { return shiftState_; }
    /// The shift state held when the last fetched key went down, which a key typed quickly with Shift
    /// keeps even when Shift is up again before the key is handled.
    quint8 KeyShiftState() const { return keyShiftState_; }

    /// How long a button must be held before the first auto-repeat, and the time between them, in ms.
    static constexpr int AutoRepeatDelay = 400;
    static constexpr int AutoRepeatInterval = 55;
    /// The longest time between the presses of a double click, in ms.
    static constexpr int DoubleClickTime = 350;

protected:
    // What the devices report, in screen pixels and milliseconds.
    void InputPointer(QPoint where);
    void InputButton(int button, bool down, qint64 time);
    void InputKey(int scanCode, bool extended);
    void InputShiftState(quint8 state) { shiftState_ = state; }
    void InputQuit();
    /// Queues an auto-repeat when one is due at this time; answers the ms until the next one, or -1
    /// when no button is held.
    int AutoRepeat(qint64 time);

    virtual void ShapeChanged(const PointerShape&, QPoint) {}
    virtual void PointerMoved(QPoint) {}
    virtual void PointerVisibilityChanged(bool) {}

private:
    QPoint Confined(QPoint point) const;

    Screen screen_;
    std::deque<HostEvent> mouseEvents_;
    std::deque<HostEvent> keyEvents_;
    QPoint inputPointer_;   // where the device is now
    quint8 inputButtons_ = 0;
    QPoint pointer_;        // the virtual pointer, as far as events have been fetched
    quint8 fetchedButtons_ = 0;
    QPoint motion_;
    QRect range_{0, 0, Screen::Width, Screen::Height};
    int pointerHidden_ = 1;
    quint8 shiftState_ = 0;
    quint8 keyShiftState_ = 0;
    qint64 lastPress_ = -1'000'000;
    QPoint lastPressAt_;
    qint64 nextRepeat_ = 0;
};

/// The windowless twin: nothing is shown, and the events are those a test puts in.
class ScriptedHost : public Host {
public:
    /// The pointer moves there, and the move is queued.
    void MoveTo(QPoint where);
    void Press(QPoint where, int button = 1);
    void Release(QPoint where, int button = 1);
    void Click(QPoint where, int button = 1);
    /// Two clicks at one place within the double-click time.
    void DoubleClick(QPoint where, int button = 1);
    /// Queues one auto-repeat of the held button, as if time had passed.
    void Repeat();
    /// A physical key with this shift state (ShiftBits) held.
    void Key(int scanCode, quint8 shiftState = 0, bool extended = false);
    /// Each character as typed on the US layout.
    void Type(std::string_view text);
    void Quit() { InputQuit(); }
    /// Holds Shift, Ctrl or Alt (ShiftBits) from now on, as the program reads it live.
    void Hold(quint8 shiftState)
    {
        held_ = shiftState;
        InputShiftState(shiftState);
    }

    void Wait() override;
    /// How often the program waited with nothing to do.
    int IdleWaits() const { return idleWaits_; }
    const PointerShape* Shape() const { return shape_ ? &*shape_ : nullptr; }

protected:
    void ShapeChanged(const PointerShape& shape, QPoint) override { shape_ = shape; }

private:
    qint64 clock_ = 10'000;
    int idleWaits_ = 0;
    quint8 held_ = 0;
    std::optional<PointerShape> shape_;
};

} // namespace kib::zvonkar
