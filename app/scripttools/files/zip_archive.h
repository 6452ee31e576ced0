#pragma once

#include "platform/core/error.h"

#include <QString>

#include <functional>

/// Whole folders as ZIP archives. Every failure throws a FileError.
namespace kib {

/// Told which entry is being worked on, and how many percent of it are done.
using ZipProgress = std::function<void(const QString& entry, int percent)>;

/// Packs every file below the folder under its relative path. An existing archive is replaced only by
/// a complete new one.
void PackFolder(const QString& folder, const QString& archivePath, const ZipProgress& progress);

/// An archive that would unpack to more than UnzipMaxMB, as its entries say or as they turn out.
class ArchiveTooLarge : public FileError {
public:
    using FileError::FileError;
};

/// Unpacks every entry. An archive with an entry that would land outside the folder is refused whole, and so
/// is one whose entries say they come to more than UnzipMaxMB. One whose entries lie about it stops at the
/// entry that goes past it: that entry is not left half written, those before it stay.
void UnpackArchive(const QString& archivePath, const QString& folder, const ZipProgress& progress);

} // namespace kib
