#pragma once

#include <QString>

/// A new plan is a copy of one of the empty plans in the program folder. Failures throw a FileError.
namespace kib {

/// Fill the folder with an empty plan, and the folder "PHS" beside it if that is missing. If the folder holds
/// a plan already the user is asked first. They answer false, with nothing changed, if the user says no.
bool ZalozZdrojParadox(const QString& folder);
bool ZalozZdrojSQLite(const QString& folder);

/// The name alone; empty if there is none.
QString PrvniSouborSPriponou(const QString& extension, const QString& folder);
/// Sub-folders count here, while the other two leave them alone.
bool AdresarObsahujeSoubory(const QString& folder);
void KopirujSouboryAdresare(const QString& source, const QString& target, const QString& mask = "*");
void SmazSouboryAdresare(const QString& folder);

} // namespace kib
