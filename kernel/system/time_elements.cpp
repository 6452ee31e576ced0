#include "kernel/system/time_elements.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"

#include <limits>

namespace kib {

namespace {

TDateTime TimeOfDay()
{
    return std::fmod(Now(), 1.0);
}

/// Midnight may lie between the two.
TDateTime TimeBetween(TDateTime earlier, TDateTime later)
{
    return later >= earlier ? later - earlier : later - earlier + 1;
}

QString DurationText(TDateTime duration)
{
    return FormatDateTime(u"h:n:s.z", duration);
}

} // namespace

KIB_PUBLISH(TTickElement, "E_time")
{
    p.Field("Interval", &TTickElement::FInterval);
    p.Field("Pause", &TTickElement::FPause);
    p.Computed("Alarm", &TTickElement::Alarm).Public();
    p.Method("Reset", &TTickElement::Reset);
}

KIB_PUBLISH(TTimeElement, "E_time")
{
    const auto whenTrue = [](void (TTimeElement::*operation)()) {
        return [operation](TTimeElement& element, bool on) {
            if (on)
                (element.*operation)();
        };
    };

    p.Property("Interval", &TTimeElement::GetInterval, &TTimeElement::SetInterval);
    p.Computed("Alarm", &TTimeElement::Alarm);
    p.Computed("AlarmCount", &TTimeElement::FAlarmCount);
    p.Field("MultiAlarm", &TTimeElement::FMultiAlarm).NotStored();
    p.Command("Start", whenTrue(&TTimeElement::Reset));
    p.Command("Stop", whenTrue(&TTimeElement::Stop));
    p.Computed("TimeStr", &TTimeElement::GetTimeStr);

    p.Field("StartTime", &TTimeElement::FStartTime).Public();
    p.Field("LastTime", &TTimeElement::FLastTime).Public();
    p.Method("Reset", &TTimeElement::Reset);
}

void TTickElement::Reset()
{
    sinceLast_.start();
    FPause = false;
}

bool TTickElement::Alarm()
{
    if (FPause || (sinceLast_.isValid() && !sinceLast_.hasExpired(FInterval)))
        return false;
    sinceLast_.start();
    return true;
}

void TTimeElement::Reset()
{
    FStartTime = FLastTime = TimeOfDay();
    FAlarmCount = 0;
}

void TTimeElement::Stop()
{
    FLastTime = TimeOfDay();
}

QString TTimeElement::GetTimeStr() const
{
    return DurationText(TimeBetween(FStartTime, FLastTime));
}

QString TTimeElement::GetInterval() const
{
    return DurationText(FInterval);
}

void TTimeElement::SetInterval(const QString& text)
{
    const QStringList pieces = text.split(u':');
    const auto fromRight = [&](int place) { return pieces.value(pieces.size() - 1 - place, "0"); };
    const SplitText last = StringAsTwoParams(fromRight(0), u'.');

    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    const std::pair<QString, int*> fields[] = {
        {last.name, &seconds},
        {last.found ? last.value : "0", &milliseconds},
        {fromRight(1), &minutes},
        {fromRight(2), &hours},
    };
    for (const auto& [piece, field] : fields) {
        const auto number = TryStrToInt(TrimBlanks(piece));
        if (!number)
            break;
        *field = *number;
    }
    const bool valid = QTime::isValid(hours, minutes, seconds, milliseconds);
    FInterval = valid ? EncodeTime(hours, minutes, seconds, milliseconds) : 0;
}

bool TTimeElement::Alarm()
{
    const TDateTime previous = std::exchange(FLastTime, TimeOfDay());
    const TDateTime passed = TimeBetween(previous, FLastTime);
    if (passed <= FInterval)
        return false;
    if (FMultiAlarm && FInterval > 0) {
        const qint64 count = FAlarmCount + RoundToEven(passed / FInterval) - 1;
        if (count <= std::numeric_limits<int>::max())
            FAlarmCount = static_cast<int>(count);
    }
    return true;
}

} // namespace kib
