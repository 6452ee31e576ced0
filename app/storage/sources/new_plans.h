#pragma once

#include <QString>
#include <QStringList>

/// A new plan is a copy of one of the empty plans in the program folder. Failures throw a FileError.
namespace kib {

/// Fill the folder with an empty plan, and the folder "PHS" beside it if that is missing. If the folder holds
/// a plan already the user is asked first. They answer false, with nothing changed, if the user says no.
bool ZalozZdrojParadox(const QString& folder);
bool ZalozZdrojSQLite(const QString& folder);
/// The tables of the empty Paradox plan that a folder holding some of them lacks (names as the empty plan has
/// them): such a plan can be neither read nor written. Empty for a whole plan, for a folder without one, and
/// while a commit left unfinished is to put tables in place.
QStringList LackingParadoxTables(const QString& folder);

/// The name alone; empty if there is none.
QString PrvniSouborSPriponou(const QString& extension, const QString& folder);
/// Sub-folders count here, while the other two leave them alone.
bool AdresarObsahujeSoubory(const QString& folder);
void KopirujSouboryAdresare(const QString& source, const QString& target, const QString& mask = "*");
/// Makes `folder`, which is not there, with a copy of every file of `source`: the files go into a folder of their
/// own beside it, which takes its name once all of them are in, so that a program that ends on the way, or a disk
/// that fills, leaves no `folder` with some of them. What such a program left aside goes the next time. Where
/// another program has made `folder` meanwhile, that one stays. Failures throw a FileError.
void LayFolderWhole(const QString& source, const QString& folder);
void SmazSouboryAdresare(const QString& folder);

} // namespace kib
