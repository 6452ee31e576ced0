#pragma once

#include "kernel/element.h"

#include <QElapsedTimer>

namespace kib {

/// Says "now" at most once in an interval, for example to show a drawing that is still under way.
class TTickElement : public TOwnerElement {
    KIB_CLASS(TTickElement, TOwnerElement)

public:
    /// Starts the interval and ends a pause.
    void Reset();
    /// True, starting the interval again, if it has passed or was never started. False during a pause.
    bool Alarm();

    /// Milliseconds.
    quint32 FInterval = 0;
    bool FPause = false;

private:
    QElapsedTimer sinceLast_;
};

/// A script's stopwatch. It keeps times of day, so it measures less than 24 hours.
class TTimeElement : public TOwnerElement {
    KIB_CLASS(TTimeElement, TOwnerElement)

public:
    void Reset();
    void Stop();
    /// From Reset to the last Stop or Alarm, written like the interval.
    QString GetTimeStr() const;

    /// "hours:minutes:seconds.milliseconds", of which the leading parts and the last may be left out.
    QString GetInterval() const;
    void SetInterval(const QString& text);
    /// Whether more than the interval has passed since the last time that this was asked.
    bool Alarm();

    TDateTime FStartTime = 0;
    TDateTime FLastTime = 0;
    /// With MultiAlarm, the intervals that have passed without an alarm of their own.
    int FAlarmCount = 0;
    bool FMultiAlarm = false;

private:
    TDateTime FInterval = 0;
};

} // namespace kib
