/*
 * Queues mouse and key input and hands it to the program one event at a time. The Input methods
 * record the state at the moment of input, while NextMouseEvent and NextKeyEvent update a second
 * state, the one the program has already fetched. ScriptedHost feeds the same Input methods from a
 * script with a clock of its own.
 */
#include "symboleditor/host/host.h"

#include "symboleditor/host/keys.h"

#include <stdexcept>

namespace kib::zvonkar {

Host::~Host() = default;

std::optional<HostEvent> Host::NextMouseEvent()
{
    if (mouseEvents_.empty())
        return std::nullopt;
    HostEvent event = mouseEvents_.front();
    mouseEvents_.pop_front();
    const QPoint where = Confined(event.where);
    // Measured from the position before confinement, so pushing against the edge of the range
    // still counts as motion.
    motion_ += event.where - pointer_;
    pointer_ = where;
    event.where = where;
    if (event.kind == HostEvent::Kind::MouseDown)
        fetchedButtons_ |= event.buttons;
    else if (event.kind == HostEvent::Kind::MouseUp)
        fetchedButtons_ &= static_cast<quint8>(~event.buttons);
    return event;
}

std::optional<HostEvent> Host::NextKeyEvent()
{
    if (keyEvents_.empty())
        return std::nullopt;
    const HostEvent event = keyEvents_.front();
    keyEvents_.pop_front();
    // The shift state is the one at the keystroke, not the one at the time of fetching.
    keyShiftState_ = event.shiftState;
    return event;
}

void Host::SetPointerPosition(QPoint position)
{
    pointer_ = Confined(position);
    // The input side is moved as well, so that the next movement is compared with the new place.
    inputPointer_ = pointer_;
    PointerMoved(pointer_);
}

void Host::ConfinePointer(QRect range)
{
    // An empty intersection lifts the limit, since Confined then returns points unchanged.
    range_ = range.intersected(QRect(0, 0, Screen::Width, Screen::Height));
    pointer_ = Confined(pointer_);
}

QPoint Host::TakeMotion()
{
    const QPoint motion = motion_;
    motion_ = {};
    return motion;
}

void Host::SetPointerShape(const PointerShape& shape, QPoint hotSpot)
{
    ShapeChanged(shape, hotSpot);
}

void Host::ShowPointer()
{
    // Hiding is counted: after two hides the first show gives 1 and only the second gives 0 and
    // shows the pointer. A surplus show reaches -1 and is put back to 0.
    if (--pointerHidden_ == 0)
        PointerVisibilityChanged(true);
    if (pointerHidden_ < 0)
        pointerHidden_ = 0;
}

QPoint Host::Confined(QPoint point) const
{
    if (range_.isEmpty())
        return point;
    // QRect's right and bottom are the last points inside, so they fit as inclusive limits.
    return {std::clamp(point.x(), range_.left(), range_.right()), std::clamp(point.y(), range_.top(), range_.bottom())};
}

void Host::InputPointer(QPoint where)
{
    where = {std::clamp(where.x(), 0, Screen::MaxX), std::clamp(where.y(), 0, Screen::MaxY)};
    if (where == inputPointer_)
        return;
    inputPointer_ = where;
    // Moves that nobody has fetched yet are one move.
    if (!mouseEvents_.empty() && mouseEvents_.back().kind == HostEvent::Kind::MouseMove) {
        // Only a move at the end of the queue is merged. A button event in between keeps the moves
        // apart, so each press stays in order with the movement around it.
        mouseEvents_.back().where = where;
        return;
    }
    mouseEvents_.push_back({HostEvent::Kind::MouseMove, inputButtons_, false, where});
}

void Host::InputButton(int button, bool down, qint64 time)
{
    const quint8 bit = static_cast<quint8>(button);
    HostEvent event{down ? HostEvent::Kind::MouseDown : HostEvent::Kind::MouseUp, bit, false, inputPointer_};
    if (down) {
        inputButtons_ |= bit;
        const QPoint distance = inputPointer_ - lastPressAt_;
        // A shift of (1, 1) still makes a double click, one of (2, 1) does not.
        event.doubleClick = time - lastPress_ <= DoubleClickTime && distance.manhattanLength() <= 2;
        // Forgetting the time after a double click makes a third quick press a single one.
        lastPress_ = event.doubleClick ? -1'000'000 : time;
        lastPressAt_ = inputPointer_;
        nextRepeat_ = time + AutoRepeatDelay;
    } else {
        inputButtons_ &= static_cast<quint8>(~bit);
    }
    mouseEvents_.push_back(event);
}

int Host::AutoRepeat(qint64 time)
{
    if (!inputButtons_)
        return -1;
    if (time >= nextRepeat_) {
        // A repeat is queued only when the program has fetched everything, so a slow program does
        // not collect them.
        if (mouseEvents_.empty())
            mouseEvents_.push_back({HostEvent::Kind::MouseAuto, inputButtons_, false, inputPointer_});
        // Counted from now, so a late call brings one repeat and not a burst.
        nextRepeat_ = time + AutoRepeatInterval;
    }
    return static_cast<int>(nextRepeat_ - time);
}

void Host::InputKey(int scanCode, bool extended)
{
    const std::optional<quint16> word = PcKeyWord(scanCode, extended, shiftState_);
    if (!word)
        return;
    HostEvent event{HostEvent::Kind::Key};
    event.keyCode = *word;
    event.extended = extended;
    event.shiftState = shiftState_;
    keyEvents_.push_back(event);
}

void Host::InputQuit()
{
    // Quit waits in the key queue behind the keys typed before it.
    keyEvents_.push_back({HostEvent::Kind::Quit});
}

void ScriptedHost::MoveTo(QPoint where)
{
    InputPointer(where);
}

void ScriptedHost::Press(QPoint where, int button)
{
    InputPointer(where);
    clock_ += 1000;
    InputButton(button, true, clock_);
}

void ScriptedHost::Release(QPoint where, int button)
{
    InputPointer(where);
    clock_ += 10;
    InputButton(button, false, clock_);
}

void ScriptedHost::Click(QPoint where, int button)
{
    Press(where, button);
    Release(where, button);
}

void ScriptedHost::DoubleClick(QPoint where, int button)
{
    Click(where, button);
    clock_ += DoubleClickTime / 2;
    // Press would add 1000 to the clock, so the button is pressed directly, 10 + DoubleClickTime /
    // 2 after the first press.
    InputButton(button, true, clock_);
    Release(where, button);
}

// Gives a MouseAuto only while a button is held and the mouse queue has been emptied.
void ScriptedHost::Repeat()
{
    clock_ += AutoRepeatDelay;
    AutoRepeat(clock_);
}

void ScriptedHost::Key(int scanCode, quint8 shiftState, bool extended)
{
    InputShiftState(shiftState | held_);
    InputKey(scanCode, extended);
    InputShiftState(held_);
}

void ScriptedHost::Type(std::string_view text)
{
    // Characters without a key are skipped silently.
    for (const char character : text)
        if (const std::optional<TypedKey> key = KeyForCharacter(character))
            Key(key->scanCode, key->shiftState);
}

void ScriptedHost::Wait()
{
    // A program that waits on and on for a script that has ended would hang the test.
    if (++idleWaits_ > 100'000)
        throw std::runtime_error("the scripted events have run out");
}

} // namespace kib::zvonkar
