#pragma once

/// The C library's locale as the libraries of a program need it.
namespace kib {

/// Keeps the C library's numbers in the C locale's form, with a decimal point, while texts, order and character
/// classes stay the machine's. Qt's application object takes the whole locale from the environment, and the
/// libraries that write files or speak to servers (ODBC drivers, GDAL's drivers) format and read numbers with the C
/// library: on a Czech machine a driver would hand over "12,5" where the server said 12.5. What the user sees is
/// formatted by Qt's locale and the program's own number texts, which this leaves alone. A program calls this
/// right after making its application object.
void KeepLibraryNumbersInCLocale();

} // namespace kib
