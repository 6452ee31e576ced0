#pragma once

/// Lets pending events run in the middle of a long operation. Kernel messages are among them: their queue
/// is served by a posted event. Off the main thread, and without an application object, these do nothing.
namespace kib {

/// Runs all that is pending, now.
void ProcessMessages();

/// ProcessMessages, at most every few hundredths of a second. Cheap enough for an inner loop.
void Pump();

/// Like Pump, but only repaints: user input, timers and posted events wait, so the model cannot change.
void PumpWithoutInput();

} // namespace kib
