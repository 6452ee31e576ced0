#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace kib {

/// Local time as days since 30.12.1899. The fraction is the time of day, also before that date.
using TDateTime = double;

inline constexpr qint64 kMillisecondsPerDay = 86'400'000;

/// The computer's local time. Its time zone is read once, at the first call.
TDateTime Now();
/// Reads the computer's time zone once, instead of at every conversion to local time, unless TZ names a zone
/// already. The local time stays the system's; a program calls this before anything else.
void ReadTimeZoneOnce();
TDateTime Today();

/// The local time of a zone, for a clock read at every event: the zone's offset from UTC is looked up again
/// only when the moment leaves the span between two of the zone's transitions.
class LocalClock {
public:
    explicit LocalClock(QTimeZone zone) : zone_(std::move(zone)) {}
    TDateTime At(qint64 msecsSinceEpoch);

private:
    QTimeZone zone_;
    // The span in which the offset holds, from its start up to its end; empty at first.
    qint64 from_ = 0;
    qint64 until_ = 0;
    int offset_ = 0;
};

/// These throw ConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);

/// Values outside the years 1 to 9999 are clamped to them. Invalid Qt values give 0.
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDate(QDate date, QTime time = QTime(0, 0));
TDateTime FromQDateTime(const QDateTime& value);

int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);

/// "5.3.2024"
QString DateToStr(TDateTime value);
/// "7:04:09"
QString TimeToStr(TDateTime value);
/// "5.3.2024 7:04:09"; the date alone at midnight.
QString DateTimeToStr(TDateTime value);

/// By a pattern of d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss, z, zzz in either case. An m after hours
/// means minutes. Other and quoted characters stand for themselves.
QString FormatDateTime(QStringView pattern, TDateTime value);

/// "d.m.yyyy", "h:mm[:ss[,zzz]]" or both. Blanks may follow the dots. A missing year is this year, and
/// one of two digits is the nearest to it.
std::optional<TDateTime> TryStrToDateTime(QStringView text);
/// Throws ConvertError.
TDateTime StrToDateTime(QStringView text);

/// "2024-03-05T07:04:09.000Z". The value is written as it is, with no change of time zone.
QString DateTimeToIso(TDateTime value);
/// An ISO 8601 date with an optional time, after 'T' or a blank. An offset from UTC is taken off.
std::optional<TDateTime> TryIsoToDateTime(QStringView text);
/// The same text with its date and time as it writes them, in its own zone, for a value of which only the date
/// counts: an offset does not move "2026-02-01T00:00:00+01:00" to the day before.
std::optional<TDateTime> TryIsoToDateAsWritten(QStringView text);

} // namespace kib
