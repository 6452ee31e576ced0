#pragma once

/// The C library's locale as the libraries of a program need it.
namespace kib {

/// Sets the C library's locale that Qt's application object took from the environment as the libraries need it,
/// and so a program calls this right after making its application object.
///
/// Numbers keep the C locale's form, with a decimal point, while texts, order and character classes stay the
/// machine's: the libraries that write files or speak to servers (ODBC drivers, GDAL's drivers) format and read
/// numbers with the C library, and on a Czech machine a driver would hand over "12,5" where the server said 12.5.
/// What the user sees is formatted by Qt's locale and the program's own number texts, which this leaves alone.
///
/// Characters are UTF-8, as Qt takes file names and the program's texts, also where the environment names a
/// locale of another character set or none (LC_ALL=C of a service account, a remote session, a container): the
/// machine's language with UTF-8, or C.UTF-8 where the machine has no such locale. Otherwise the X library would
/// name the program's windows in bytes that other programs read as Latin-1 ("Export do blokÅ¯"), and the C
/// library would take the Czech letters of names and texts for invalid characters. The programs that the
/// program starts get the same characters through their environment (LC_CTYPE, with what LC_ALL named moved to
/// the other categories).
void SetLibraryLocale();

} // namespace kib
