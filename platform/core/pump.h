#pragma once

#include <QObject>

class QEvent;

/// Lets pending events run in the middle of a long operation. Kernel messages are among them: their queue
/// is served by a posted event. Off the main thread, and without an application object, these do nothing.
namespace kib {

/// Runs all that is pending, now.
void ProcessMessages();

/// Whether pending events run now in the middle of an operation, through one of these: what runs then must
/// not end the program under the operation, which may be writing its files. Not while a modal window that
/// they opened waits for its answer.
bool InsideOperation();

/// ProcessMessages, at most every few hundredths of a second. Cheap enough for an inner loop.
void Pump();

/// Like Pump, but only repaints: user input, timers and posted events wait, so the model cannot change.
/// While a window that takes input during work is shown, its own events run too, and so does what is
/// posted: other windows' input is dropped and their timers wait.
void PumpWithoutInput();

/// Lets user input reach the window and its children while PumpWithoutInput runs, as long as the window
/// is shown: the progress window, whose button breaks the work off. A window whose events cannot
/// change the model.
void TakeInputDuringWork(QObject& window);

/// While the watcher exists, PumpWithoutInput shows it the input that it drops (its eventFilter is called
/// with the receiver and the event, and what it answers does not matter): so Esc can break work that lets
/// no other input through.
void WatchInputDuringWork(QObject& watcher);

/// Tells the user's break key among the events of the windows: Esc. Given by the layer that has windows;
/// without it no key breaks a wait.
void SetBreakKey(bool (*isBreakKey)(const QEvent& event));

/// Hears the user's break (SetBreakKey) of a wait that lets no other input through, on the main thread, while it
/// lives. Heard repaints the windows first (PumpWithoutInput).
class BreakOfWait : public QObject {
public:
    BreakOfWait();
    /// Whether the user has broken the wait off by now.
    bool Heard();
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool heard_ = false;
};

} // namespace kib
