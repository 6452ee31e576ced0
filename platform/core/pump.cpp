#include "platform/core/pump.h"

#include <QCoreApplication>
#include <QThread>

#include <ctime>

namespace kib {

namespace {

constexpr qint64 kIntervalMilliseconds = 40;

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
    if (OnMainThread())
        QCoreApplication::processEvents();
}

void Pump()
{
    thread_local qint64 due = 0;
    RunIfDue(due, ProcessMessages);
}

void PumpWithoutInput()
{
    thread_local qint64 due = 0;
    RunIfDue(due, Repaint);
}

} // namespace kib
