#pragma once

#include "platform/dataset/field_value.h"
#include "platform/dataset/table_schema.h"

/// Conversions between what a caller gives or asks for and what a column holds. Failures throw TableError.
namespace kib {

/// The value in the kind that the column holds, to be compared with its values. It need not fit the column.
FieldValue ToKeyValue(const FieldDef& column, const FieldValue& value);
/// The value as the column will keep it: a text is cut, a whole number must fit.
FieldValue ToColumnValue(const FieldDef& column, const FieldValue& value);
/// Tells the protocol that a text was cut to what the column holds. `row` counts from 1; 0 is a new row.
void ReportCutText(const QString& table, const QString& column, int row, const QString& kept);
/// Tells the protocol what became of a text that a file table's record took: cut to what the column holds
/// (`whole` false), or written with other letters where its code page lacks some. `written` is what the record
/// now holds.
void ReportTextAsWritten(const QString& table, const QString& column, int row, const QString& wanted, bool whole,
                         const FieldValue& written);
/// Tells the protocol that a number was left out, as it has more digits than the column holds.
void ReportLeftOutNumber(const QString& table, const QString& column, int row, const QString& number);
/// Tells the protocol that a text given for a number column was left out, as it is no number.
void ReportNoNumber(const QString& table, const QString& column, int row, const QString& text);
/// Tells the protocol that a text given for a date column was left out, as it is no date.
void ReportNoDate(const QString& table, const QString& column, int row, const QString& text);

QString ValueAsText(const FieldDef& column, const FieldValue& value);
double ValueAsReal(const FieldDef& column, const FieldValue& value);
int ValueAsInteger(const FieldDef& column, const FieldValue& value);
bool ValueAsBoolean(const FieldDef& column, const FieldValue& value);
double ValueAsDateTime(const FieldDef& column, const FieldValue& value);

[[noreturn]] void ThrowBadValue(const FieldDef& column, const FieldValue& value);

} // namespace kib
