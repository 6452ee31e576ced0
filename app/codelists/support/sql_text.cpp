/*
 * Turns numbers, texts and dates into the literals of an SQL script, with "null" where a number or
 * date is missing.
 */
#include "app/codelists/support/sql_text.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/numbers.h"

#include <QStringList>

namespace kib {

QString CisloProSQL(const QString& number)
{
    return number.isEmpty() ? "null" : CarkaNaTecku(number);
}

QString ZdvojApostrofy(QString text)
{
    return text.replace("'", "''");
}

QString DatumProOracle(const QString& date)
{
    static const QStringList months = {"LED", "ÚNO", "BŘE", "DUB", "KVĚ", "ČER",
                                       "ČVC", "SRP", "ZÁŘ", "ŘÍJ", "LIS", "PRO"};
    if (date.count('.') < 2)
        return "null";
    // StrToInt throws before the range is checked, so "5.x.2003" ends in an exception while
    // "5.13.2003" gives "null".
    const int month = StrToInt(date.section('.', 1, 1));
    if (month < 1 || month > months.size())
        return "null";
    const QString day = DoplnZleva(BezMezer(date.section('.', 0, 0)), 2, '0');
    // Whatever follows the second dot becomes the year as it stands.
    return "'" + ZdvojApostrofy(day + '-' + months[month - 1] + '-' + date.section('.', 2)) + "'";
}

} // namespace kib
