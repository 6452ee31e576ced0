#pragma once

#include <QString>

#include <functional>

/// Whole folders as ZIP archives. Every failure throws a FileError.
namespace kib {

/// Told which entry is being worked on, and how many percent of it are done.
using ZipProgress = std::function<void(const QString& entry, int percent)>;

/// Packs every file below the folder under its relative path. An existing archive is replaced only by
/// a complete new one.
void PackFolder(const QString& folder, const QString& archivePath, const ZipProgress& progress);

/// Unpacks every entry. An archive with an entry that would land outside the folder is refused whole.
void UnpackArchive(const QString& archivePath, const QString& folder, const ZipProgress& progress);

} // namespace kib
