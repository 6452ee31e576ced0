#pragma once

#include <QString>
#include <QStringList>

/// A project's data file and the two saves before it: ".ZR_" and ".ZR". Failures throw FileError.
namespace kib {

/// Where a save writes, before RotateDataFiles puts the result in place.
QString NewDataCopy(const QString& dataFile);
QString FirstBackup(const QString& dataFile);

/// The new copy becomes the data file, and each older file moves one place back. After a failure there is
/// still a data file if there was one.
void RotateDataFiles(const QString& dataFile);

/// Removes links that stand under the names of the new copy and of the backups, which are ours alone: a
/// save would otherwise move them into the data file's place. What they lead to stays as it was. Gives
/// the names that were links.
QStringList RemoveLinksAmongBackups(const QString& dataFile);

/// The data file and its first backup change places.
void SwapWithFirstBackup(const QString& dataFile);

} // namespace kib
