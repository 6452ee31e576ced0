#include "platform/core/pump.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QVariant>

#include <ctime>
#include <utility>
#include <vector>

namespace kib {

namespace {

constexpr qint64 kIntervalMilliseconds = 40;

/// The event loop in which the innermost pump runs, or -1 outside all pumps.
thread_local int pumpingInLoop = -1;

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

/// Marks the time in which an operation lets pending events run. A modal window that the events open has an
/// event loop of its own, in which the operation waits for an answer rather than works.
class Pumping {
public:
    Pumping() : outer_(std::exchange(pumpingInLoop, LoopLevel())) {}
    ~Pumping() { pumpingInLoop = outer_; }
    Pumping(const Pumping&) = delete;
    Pumping& operator=(const Pumping&) = delete;

private:
    int outer_;
};

/// Precise to a few milliseconds only, but much cheaper than the standard clocks.
qint64 CoarseMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

bool OnMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

void Repaint()
{
    if (!OnMainThread())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

std::vector<QPointer<QObject>>& WindowsTakingInput()
{
    static std::vector<QPointer<QObject>> windows;
    return windows;
}

std::vector<QPointer<QObject>>& InputWatchers()
{
    static std::vector<QPointer<QObject>> watchers;
    return watchers;
}

bool IsShown(const QObject* window)
{
    return window && window->property("visible").toBool();
}

/// The window and its children, and the window system's window under it.
bool BelongsTo(const QObject* receiver, const QObject* window)
{
    for (const QObject* object = receiver; object; object = object->parent()) {
        if (object == window)
            return true;
    }
    return receiver && receiver->isWindowType() && receiver->property("kibWindowOf").value<QObject*>() == window;
}

bool TakesInput(const QObject* receiver)
{
    return std::ranges::any_of(WindowsTakingInput(), [&](const QPointer<QObject>& window) {
        return IsShown(window) && BelongsTo(receiver, window);
    });
}

/// What a user does, or what a timer starts, could change the model: only the windows that take input
/// during work get it. A swallowed timer event comes again after its interval.
bool MayChangeTheModel(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Timer:
    case QEvent::Close:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::FileOpen:
    case QEvent::Quit:
        return true;
    default:
        return event.isInputEvent();
    }
}

class InputGate : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!MayChangeTheModel(*event) || TakesInput(receiver))
            return false;
        for (const QPointer<QObject>& watcher : std::vector(InputWatchers())) {
            if (watcher)
                watcher->eventFilter(receiver, event);
        }
        return true;
    }
};

void RunWhatIsSafe()
{
    if (!OnMainThread())
        return;
    const Pumping pumping;
    InputGate gate;
    QCoreApplication::instance()->installEventFilter(&gate);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&gate);
}

bool AWindowTakesInput()
{
    std::erase_if(WindowsTakingInput(), [](const QPointer<QObject>& window) { return window.isNull(); });
    return std::ranges::any_of(WindowsTakingInput(), [](const QPointer<QObject>& window) { return IsShown(window); });
}

bool AnInputWatcher()
{
    std::erase_if(InputWatchers(), [](const QPointer<QObject>& watcher) { return watcher.isNull(); });
    return !InputWatchers().empty();
}

/// The interval starts again after the work, so that slow painting cannot starve the caller.
void RunIfDue(qint64& due, void (*work)())
{
    const qint64 now = CoarseMilliseconds();
    if (now < due)
        return;
    due = now + kIntervalMilliseconds;
    work();
    due = CoarseMilliseconds() + kIntervalMilliseconds;
}

} // namespace

void ProcessMessages()
{
    if (!OnMainThread())
        return;
    const Pumping pumping;
    QCoreApplication::processEvents();
}

bool InsideOperation()
{
    return pumpingInLoop >= 0 && pumpingInLoop == LoopLevel();
}

void Pump()
{
    thread_local qint64 due = 0;
    RunIfDue(due, ProcessMessages);
}

void PumpWithoutInput()
{
    thread_local qint64 due = 0;
    RunIfDue(due, [] { AWindowTakesInput() || AnInputWatcher() ? RunWhatIsSafe() : Repaint(); });
}

void TakeInputDuringWork(QObject& window)
{
    WindowsTakingInput().emplace_back(&window);
}

void WatchInputDuringWork(QObject& watcher)
{
    InputWatchers().emplace_back(&watcher);
}

namespace {
bool (*breakKey)(const QEvent&) = nullptr;
}

void SetBreakKey(bool (*isBreakKey)(const QEvent& event))
{
    breakKey = isBreakKey;
}

BreakOfWait::BreakOfWait()
{
    if (OnMainThread())
        WatchInputDuringWork(*this);
}

bool BreakOfWait::Heard()
{
    PumpWithoutInput();
    return heard_;
}

bool BreakOfWait::eventFilter(QObject* /*receiver*/, QEvent* event)
{
    if (breakKey && breakKey(*event))
        heard_ = true;
    return false;
}

} // namespace kib
