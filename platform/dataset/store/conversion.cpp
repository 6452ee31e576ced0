/*
 * Converts a FieldValue to the kind that a column holds, and writes protocol lines about values
 * that were not kept as given. ValueAsReal underlies the conversions to integer, yes/no and date;
 * ToKeyValue chooses among them by column type, and ToColumnValue adds rounding, range checks and
 * cutting. A value that cannot be converted ends in ThrowBadValue. The Report functions just write
 * a line and neither convert nor store.
 */
#include "platform/dataset/store/conversion.h"

#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/dataset/table_error.h"

#include <utility>

namespace kib {
namespace {

// Goes by the kind of the value alone, so a date held as a number comes out as that number. Null
// gives an empty string.
QString PlainText(const FieldValue& value)
{
    if (const QString* text = value.Text())
        return *text;
    if (const qint64* integer = value.Integer())
        return QString::number(*integer);
    if (const double* real = value.Real())
        return FloatToStr(*real);
    return value.Bytes() ? FromWindows1250(*value.Bytes()) : QString();
}

bool IsBlankText(const FieldValue& value)
{
    return value.Text() && QStringView(*value.Text()).trimmed().isEmpty();
}

/// A wide dBase number takes a whole number of as many digits as the column has, its sign among them.
FieldValue WideNumber(const FieldDef& column, const FieldValue& value)
{
    const double real = ValueAsReal(column, value);
    // A fraction is an error in a text but not in a real: "2.5" throws, while the real 2.5 is
    // rounded.
    const bool fractionInText = value.Text() && std::trunc(real) != real;
    const qint64 number = value.Integer() ? *value.Integer() : RoundToEven(real);
    // Written as a negated "less than" so that NaN fails too. With size 5, 12345 and -1234 fit,
    // but -12345 takes six characters and throws.
    if (!(std::abs(real) < 0x1p63) || fractionInText || QString::number(number).size() > column.size)
        ThrowBadValue(column, value);
    return number;
}

FieldValue WholeNumber(const FieldDef& column, const FieldValue& value)
{
    if (column.HoldsWideNumbers())
        return WideNumber(column, value);
    const qint64 number = value.Integer() ? *value.Integer() : ValueAsInteger(column, value);
    // The number is still 64 bits wide here: 40000 throws for a SmallInt and passes for a column
    // of int range.
    if (column.type == FieldType::SmallInt ? !std::in_range<qint16>(number) : !std::in_range<int>(number))
        ThrowBadValue(column, value);
    return number;
}

} // namespace

void ThrowBadValue(const FieldDef& column, const FieldValue& value)
{
    throw TableError("'" + PlainText(value) + "' není platná hodnota pole " + column.name + ".");
}

QString ValueAsText(const FieldDef& column, const FieldValue& value)
{
    if (!value.Integer() && !value.Real())
        return PlainText(value);
    switch (column.type) {
    case FieldType::Boolean:
        return ValueAsBoolean(column, value) ? "True" : "False";
    case FieldType::Date:
        return DateToStr(ValueAsReal(column, value));
    case FieldType::Time:
        return TimeToStr(ValueAsReal(column, value));
    case FieldType::DateTime:
        return DateTimeToStr(ValueAsReal(column, value));
    default:
        return PlainText(value);
    }
}

// Null and blank text give 0. A caller that must tell them from a real zero has to test first, as
// ToKeyValue does.
double ValueAsReal(const FieldDef& column, const FieldValue& value)
{
    if (const double* real = value.Real())
        return *real;
    if (const qint64* integer = value.Integer())
        return double(*integer);
    if (value.IsNull() || IsBlankText(value))
        return 0;
    const auto number = TryStrToFloat(PlainText(value).replace(u'.', kDecimalSeparator));
    if (!number)
        ThrowBadValue(column, value);
    return *number;
}

int ValueAsInteger(const FieldDef& column, const FieldValue& value)
{
    const double real = ValueAsReal(column, value);
    const qint64 number = value.Integer() ? *value.Integer() : RoundToEven(real);
    const bool fractionInText = value.Text() && double(number) != real;
    // NaN is tested by itself, since the rounded number no longer shows it.
    if (!std::in_range<int>(number) || std::isnan(real) || fractionInText)
        ThrowBadValue(column, value);
    return int(number);
}

bool ValueAsBoolean(const FieldDef& column, const FieldValue& value)
{
    if (!value.Text() || IsBlankText(value))
        return ValueAsReal(column, value) != 0;
    // The first character decides, in either case: "Yes" and "10" are true, "no" is false, "2"
    // throws. The blank test above makes front() valid.
    const QChar initial = value.Text()->trimmed().front().toUpper();
    if (QStringView(u"TYA1").contains(initial))
        return true;
    if (!QStringView(u"FN0").contains(initial))
        ThrowBadValue(column, value);
    return false;
}

double ValueAsDateTime(const FieldDef& column, const FieldValue& value)
{
    if (!value.Text() || IsBlankText(value))
        return ValueAsReal(column, value);
    // ISO forms are tried when TryStrToDateTime fails, so a text that both could read goes by the
    // first.
    auto moment = TryStrToDateTime(*value.Text());
    if (!moment) // A date column keeps the day that the text names, whatever its offset from UTC.
        moment = column.type == FieldType::Date ? TryIsoToDateAsWritten(*value.Text())
                                                : TryIsoToDateTime(*value.Text());
    if (!moment)
        ThrowBadValue(column, value);
    return *moment;
}

// Nothing is rounded or checked for fit: for a whole-number column the text "2.5" becomes the real
// 2.5, which can be compared but equals no whole number.
FieldValue ToKeyValue(const FieldDef& column, const FieldValue& value)
{
    if (value.IsNull() || column.type == FieldType::Unknown || column.IsBinary())
        return value;
    if (column.IsText())
        return PlainText(value);
    // Outside text columns, blank text means no value, not 0.
    if (IsBlankText(value))
        return {};
    switch (column.type) {
    case FieldType::Boolean:
        return int(ValueAsBoolean(column, value));
    case FieldType::Date:
        return std::trunc(ValueAsDateTime(column, value));
    case FieldType::Time:
    case FieldType::DateTime:
        return ValueAsDateTime(column, value);
    default:
        return column.IsWholeNumber() && value.Integer() ? value : ValueAsReal(column, value);
    }
}

FieldValue ToColumnValue(const FieldDef& column, const FieldValue& value)
{
    // Whole numbers must branch off here, because ToKeyValue would pass a text on as an unrounded
    // real. Blank text skips the branch and ends as null.
    if (column.IsWholeNumber() && !value.IsNull() && !IsBlankText(value))
        return WholeNumber(column, value);
    FieldValue converted = ToKeyValue(column, value);
    if (converted.Real() && !std::isfinite(*converted.Real()))
        ThrowBadValue(column, value);
    // Size 0 means no limit. The size counts UTF-16 units, not bytes: "abcdef" in a column of 4
    // becomes "abcd". The cut is not reported here.
    if (column.type == FieldType::Text && column.size > 0 && converted.Text() &&
        converted.Text()->size() > column.size)
        return converted.Text()->left(column.size);
    return converted;
}

namespace {

QString RowPlace(int row)
{
    return row > 0 ? QString("řádku %1").arg(row) : QString("nového řádku");
}

} // namespace

void ReportCutText(const QString& table, const QString& column, int row, const QString& kept)
{
    // One arg call with several strings fills the places in a single pass, so a "%1" inside the
    // kept text stays as it is.
    WriteProtocolLine(QString("Text v tabulce %1, poli %2, %3 je delší, než pole dovolí, a byl zkrácen na \"%4\".")
                          .arg(table, column, RowPlace(row), kept));
}

void ReportTextAsWritten(const QString& table, const QString& column, int row, const QString& wanted, bool whole,
                         const FieldValue& writtenValue)
{
    const QString written = writtenValue.Text() ? *writtenValue.Text() : QString();
    if (!whole)
        return ReportCutText(table, column, row, written);
    // Blanks at a text's end are no part of it: some formats keep them, others do not.
    const auto withoutEndBlanks = [](QStringView text) {
        // NUL counts as a blank too. "abc  " written as "abc" gives no message, but a lost leading
        // blank does.
        while (text.endsWith(u' ') || text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    };
    if (withoutEndBlanks(wanted) != withoutEndBlanks(written)) {
        WriteProtocolLine(QString("Text v tabulce %1, poli %2, %3 má znaky, které kódová stránka tabulky nemá, a byl "
                                  "zapsán jako \"%4\".")
                              .arg(table, column, RowPlace(row), written));
    }
}

void ReportLeftOutNumber(const QString& table, const QString& column, int row, const QString& number)
{
    // The line says that the field stayed empty; leaving it empty is the caller's part.
    WriteProtocolLine(QString("Číslo %1 v tabulce %2, poli %3, %4 je širší, než pole dovolí, a pole zůstalo prázdné.")
                          .arg(number, table, column, RowPlace(row)));
}

void ReportNoNumber(const QString& table, const QString& column, int row, const QString& text)
{
    WriteProtocolLine(QString("Hodnota \"%1\" v tabulce %2, poli %3, %4 není číslo, a pole zůstalo prázdné.")
                          .arg(text, table, column, RowPlace(row)));
}

void ReportNoDate(const QString& table, const QString& column, int row, const QString& text)
{
    WriteProtocolLine(QString("Hodnota \"%1\" v tabulce %2, poli %3, %4 není datum, a pole zůstalo prázdné.")
                          .arg(text, table, column, RowPlace(row)));
}

} // namespace kib
