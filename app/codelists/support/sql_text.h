#pragma once

#include <QString>

/// Values as they are written in SQL scripts for the central database. Statements that the program runs
/// itself take parameters instead.
namespace kib {

/// With a decimal point; "null" for an empty text.
QString CisloProSQL(const QString& number);

/// The inside of a string literal.
QString ZdvojApostrofy(QString text);

/// "5.7.2003" gives '05-ČVC-2003', apostrophes included; "null" for a text that is no such date. Throws
/// ConvertError when the month is not a number.
QString DatumProOracle(const QString& date);

} // namespace kib
