/*
 * Rewrites a date and time into day.month.year with colons in the time, as the pattern directs,
 * and leaves the conversion itself to TryStrToDateTime.
 */
#include "script/expression/date_pattern.h"

#include "platform/core/error.h"

#include <QRegularExpression>

namespace kib::ryn {
namespace {

struct DateAndTime {
    QString date;
    QString time;
};

// Splits at the first space or T: "2024-05-01T10-30" gives "2024-05-01" and "10-30". Without a
// divider the time is empty.
DateAndTime SplitAtTime(const QString& text)
{
    static const QRegularExpression kDivider("[ Tt]");
    const QString trimmed = text.trimmed();
    return {trimmed.section(kDivider, 0, 0), trimmed.section(kDivider, 1).trimmed()};
}

QChar SeparatorOf(const QString& pattern, QStringView fieldLetters, QChar usual)
{
    const auto found = std::ranges::find_if(pattern, [&](QChar c) { return !fieldLetters.contains(c); });
    return found == pattern.end() ? usual : *found;
}

/// The date rewritten as day.month.year.
QString InCzechOrder(const QString& date, const QString& pattern)
{
    const QStringList fields = date.split(SeparatorOf(pattern, u"DMY", u'.'));
    const qsizetype first = pattern.indexOf(QRegularExpression("[DMY]"));
    const QChar leading = first < 0 ? u'D' : pattern[first];
    // The pattern's first field letter picks the order: for Y, "2024/05/01" becomes "01.05.2024".
    if (leading == u'Y' && fields.size() == 3)
        return fields[2] + "." + fields[1] + "." + fields[0];
    if (leading != u'D' && fields.size() >= 2)
        return fields[1] + "." + fields[0] + "." + fields.mid(2).join(u'.');
    return fields.join(u'.');
}

} // namespace

TDateTime ParseDateTime(const QString& text, const QString& pattern)
{
    // A pattern this short cannot hold both a field and a separator, so the usual format applies.
    if (pattern.size() <= 1)
        return StrToDateTime(text);
    const DateAndTime patterns = SplitAtTime(pattern.toUpper());
    DateAndTime parts = SplitAtTime(text);
    parts.time.replace(SeparatorOf(patterns.time, u"HNS", u':'), u':');
    // The trimming removes the space left behind a date without a time.
    if (const auto value =
            TryStrToDateTime((InCzechOrder(parts.date, patterns.date) + " " + parts.time).trimmed()))
        return *value;
    throw ConvertError("'" + text + "' is not a valid date and time");
}

} // namespace kib::ryn
