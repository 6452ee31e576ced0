/*
 * Converts between dates, texts and a TDateTime, whose whole part counts days from 30 December
 * 1899 and whose fraction is the time of day. Values are taken apart by Split and built by
 * FromQDate, which have to mirror each other; formatting and parsing rest on these two. LocalClock
 * turns UTC milliseconds into local time and remembers the offset it last used. Bad input gives
 * nothing from the functions that begin with Try, and a ConvertError from EncodeDate, EncodeTime
 * and StrToDateTime.
 */
#include "platform/core/date_time.h"

#include "platform/core/error.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace kib {

namespace {

// The Julian day of 30 December 1899, which is day 0. The limits below are 1 January 0001 and 31
// December 9999, counted from it.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

struct Moment {
    QDate date;
    QTime time;
};

Moment Split(TDateTime value)
{
    if (std::isnan(value))
        value = 0;
    double day = 0;
    // The fraction is a time of day before day 0 as well, so its sign goes: -1.25 is 06:00 on day
    // -1, 29 December 1899.
    const double fraction = std::abs(std::modf(value, &day));
    const qint64 milliseconds = std::llround(fraction * kMillisecondsPerDay);
    // A time that rounds up to a full day carries into the date: 1.9999999999 becomes day 2 at
    // midnight. The clamp also takes in infinite values.
    day = std::clamp(day + static_cast<double>(milliseconds / kMillisecondsPerDay), kFirstDay, kLastDay);
    return {QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(day)),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds % kMillisecondsPerDay))};
}

QString Padded(int number, qsizetype width)
{
    return QString::number(number).rightJustified(width, u'0');
}

/// The text for a run of one pattern letter; nothing if the letter has no meaning.
std::optional<QString> FormatField(char16_t letter, qsizetype length, const Moment& moment)
{
    const qsizetype width = std::min<qsizetype>(length, 2);
    static const QLocale czech(QLocale::Czech);
    const auto nameForm = length == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
    switch (letter) {
    case u'd':
        return length > 2 ? czech.dayName(moment.date.dayOfWeek(), nameForm)
                          : Padded(moment.date.day(), width);
    case u'm':
        return length > 2 ? czech.standaloneMonthName(moment.date.month(), nameForm)
                          : Padded(moment.date.month(), width);
    case u'y':
        return length <= 2 ? Padded(moment.date.year() % 100, 2) : Padded(moment.date.year(), 4);
    case u'h':
        return Padded(moment.time.hour(), width);
    case u'n':
        return Padded(moment.time.minute(), width);
    case u's':
        return Padded(moment.time.second(), width);
    case u'z':
        return Padded(moment.time.msec(), length == 1 ? 1 : 3);
    default:
        return std::nullopt;
    }
}

int FullYear(QStringView digits)
{
    const int thisYear = QDate::currentDate().year();
    if (digits.isEmpty())
        return thisYear;
    if (digits.size() > 2)
        return digits.toInt();
    // Two digits fall between 50 years back and 49 ahead. In 2024 the window starts at 1974, so
    // "74" is 1974 and "73", first read as 1973, becomes 2073.
    const int earliest = thisYear - 50;
    const int year = earliest / 100 * 100 + digits.toInt();
    return year < earliest ? year + 100 : year;
}

/// The time of day in the groups of a match that start at `first`: hours, minutes, seconds, their fraction.
QTime CapturedTime(const QRegularExpressionMatch& match, int first)
{
    const auto number = [&](int offset) { return match.capturedView(first + offset).toInt(); };
    // Groups that took no part give 0. The fraction is padded or cut to three digits, not rounded:
    // "5" is 500 ms and "1239" is 123.
    return {number(0), number(1), number(2), match.captured(first + 3).leftJustified(3, u'0', true).toInt()};
}

/// The date and time of an ISO 8601 text, and its offset from UTC in seconds.
std::optional<std::pair<QDateTime, int>> ReadIso(QStringView text)
{
    static const QRegularExpression form(R"(^(\d{4})-?(\d\d)-?(\d\d))"
                                         R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                                         R"((?:Z|([+-])(\d\d)(?::?(\d\d))?)?)?$)");
    const QRegularExpressionMatch match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;

    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time = CapturedTime(match, 4);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const int offsetSeconds = (number(9) * 60 + number(10)) * (match.capturedView(8) == u"-" ? -60 : 60);
    // Labelled UTC so that no local clock change can shift the written time; the caller decides
    // about the offset. "-03:30" gives -12600, and "Z" or no zone gives 0.
    return std::pair(QDateTime(date, time, Qt::UTC), offsetSeconds);
}

} // namespace

// A TZ that is already set is kept. The variable belongs to the whole process, so this should run
// before other threads start.
void ReadTimeZoneOnce()
{
    // Without TZ every conversion looks at the zone file again; naming the same file lets it be read once.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

TDateTime LocalClock::At(qint64 msecsSinceEpoch)
{
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC);
    if (!zone_.isValid())
        return FromQDateTime(moment.toLocalTime());
    // The offset holds from from_ up to but not including until_, so the zone is asked again only
    // outside that span.
    if (msecsSinceEpoch < from_ || msecsSinceEpoch >= until_) {
        offset_ = zone_.offsetFromUtc(moment);
        // The added millisecond makes a transition at this very moment count as the previous one.
        // Without it the span would begin at the transition before, and the new offset would serve
        // earlier moments too.
        const QTimeZone::OffsetData previous = zone_.previousTransition(moment.addMSecs(1));
        const QTimeZone::OffsetData next = zone_.nextTransition(moment);
        from_ = previous.atUtc.isValid() ? previous.atUtc.toMSecsSinceEpoch()
                                         : std::numeric_limits<qint64>::min();
        until_ = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    }
    return FromQDateTime(moment.addSecs(offset_));
}

TDateTime Now()
{
    // Each thread keeps its own span, so that no lock is taken.
    static const QTimeZone computersZone = QTimeZone::systemTimeZone();
    thread_local LocalClock clock(computersZone);
    return clock.At(QDateTime::currentMSecsSinceEpoch());
}

TDateTime Today()
{
    return FromQDate(QDate::currentDate());
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return FromQDate(QDate(year, month, day));
}

TDateTime EncodeDate(int year, int month, int day)
{
    if (const auto date = TryEncodeDate(year, month, day))
        return *date;
    throw ConvertError("Invalid argument to date encode");
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid())
        throw ConvertError("Invalid argument to time encode");
    return static_cast<double>(time.msecsSinceStartOfDay()) / kMillisecondsPerDay;
}

QDate ToQDate(TDateTime value)
{
    return Split(value).date;
}

QTime ToQTime(TDateTime value)
{
    return Split(value).time;
}

QDateTime ToQDateTime(TDateTime value)
{
    const auto [date, time] = Split(value);
    return {date, time};
}

TDateTime FromQDate(QDate date, QTime time)
{
    if (!date.isValid())
        return 0;
    const auto day = static_cast<double>(date.toJulianDay() - kEpochJulianDay);
    const double fraction = static_cast<double>(time.msecsSinceStartOfDay()) / kMillisecondsPerDay;
    // The mirror of Split: 06:00 on day -1 has to be -1.25, since -0.75 would read back as 18:00
    // on day 0.
    return day < 0 ? day - fraction : day + fraction;
}

TDateTime FromQDateTime(const QDateTime& value)
{
    return FromQDate(value.date(), value.time());
}

int YearOf(TDateTime value)
{
    return ToQDate(value).year();
}

int MonthOf(TDateTime value)
{
    return ToQDate(value).month();
}

int DayOf(TDateTime value)
{
    return ToQDate(value).day();
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(u"d.m.yyyy", value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(u"h:nn:ss", value);
}

QString DateTimeToStr(TDateTime value)
{
    return ToQTime(value) == QTime(0, 0) ? DateToStr(value) : DateToStr(value) + u' ' + TimeToStr(value);
}

QString FormatDateTime(QStringView pattern, TDateTime value)
{
    constexpr QStringView kHalfOfDay = u"am/pm";
    Moment moment = Split(value);
    const int hour = moment.time.hour();
    // Brings the hour into 1 to 12 and leaves the minutes: 0 becomes 12 and 13 becomes 1. The hour
    // before the change is kept for choosing am or pm.
    if (pattern.contains(kHalfOfDay, Qt::CaseInsensitive))
        moment.time = moment.time.addSecs(((hour + 11) % 12 + 1 - hour) * 3600);
    QString text;
    bool afterHours = false;
    for (qsizetype start = 0, end = 0; start < pattern.size(); start = end) {
        const QChar c = pattern[start].toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype closing = pattern.indexOf(c, start + 1);
            end = closing < 0 ? pattern.size() : closing;
            text += pattern.sliced(start + 1, end - start - 1);
            ++end;
            continue;
        }
        if (pattern.sliced(start).startsWith(kHalfOfDay, Qt::CaseInsensitive)) {
            // Copied from the pattern, so "AM/PM" gives capitals. At this point end equals start,
            // so adding the length passes the marker.
            text += pattern.sliced(hour < 12 ? start : start + 3, 2);
            end += kHalfOfDay.size();
            continue;
        }
        while (end < pattern.size() && pattern[end].toLower() == c)
            ++end;
        // An 'm' after hours means minutes: in "h:mm" the ':' is no field and leaves afterHours
        // set. Any field but hours clears it, so in "d.m.yyyy" the 'm' is the month.
        if (const auto field =
                FormatField(c == u'm' && afterHours ? u'n' : c.unicode(), end - start, moment)) {
            text += *field;
            afterHours = c == u'h';
        } else {
            text += pattern.sliced(start, end - start);
        }
    }
    return text;
}

std::optional<TDateTime> TryStrToDateTime(QStringView text)
{
    static const QRegularExpression form(R"(^(?:(\d{1,2})\. *(\d{1,2})(?:\.(?: *(\d{1,4}))?)?(?: +|$))?)"
                                         R"((?:(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d+))?)?)?$)");
    const QString trimmed = text.trimmed().toString();
    const QRegularExpressionMatch match = form.match(trimmed);
    // Both halves of the form are optional, so empty text would match and is refused here.
    if (trimmed.isEmpty() || !match.hasMatch())
        return std::nullopt;

    // Without a date the day is 0 and the value is a bare time, "6:00" giving 0.25. Without a
    // year, "5. 3." falls in the current one.
    const QDate date = match.hasCaptured(1)
                           ? QDate(FullYear(match.capturedView(3)), match.capturedView(2).toInt(),
                                   match.capturedView(1).toInt())
                           : QDate::fromJulianDay(kEpochJulianDay);
    const QTime time = CapturedTime(match, 4);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return FromQDate(date, time);
}

TDateTime StrToDateTime(QStringView text)
{
    if (const auto value = TryStrToDateTime(text))
        return *value;
    throw ConvertError(QString("'%1' is not a valid date and time").arg(text));
}

QString DateTimeToIso(TDateTime value)
{
    // The 'Z' is literal and nothing is shifted, so the value has to be in UTC already.
    return FormatDateTime(u"yyyy-mm-dd'T'hh:nn:ss.zzz'Z'", value);
}

std::optional<TDateTime> TryIsoToDateTime(QStringView text)
{
    const auto read = ReadIso(text);
    // The written time less its offset is UTC: 00:30+02:00 becomes 22:30 of the day before.
    return read ? std::optional(FromQDateTime(read->first.addSecs(-read->second))) : std::nullopt;
}

std::optional<TDateTime> TryIsoToDateAsWritten(QStringView text)
{
    const auto read = ReadIso(text);
    // Leaves the offset out, so the day stays the one in the text.
    return read ? std::optional(FromQDateTime(read->first)) : std::nullopt;
}

} // namespace kib
