#pragma once

#include "platform/core/directory_entry.h"

#include <QStringList>

namespace kib {

/// Collects the paths below a folder that match a mask and have one of the given attributes: each folder's
/// own, in Czech order, and then those of its sub-folders.
class TDirSurfer {
public:
    TDirSurfer(const QString& basicDir, QString mask, int attributes);
    virtual ~TDirSurfer() = default;

    /// Walks the folders.
    QStringList Paths();

protected:
    virtual bool OKFilter(const QString& /*path*/, const DirectoryEntry& /*entry*/) { return true; }

private:
    void AddDirToPaths(const QString& folder, FolderWalkGuard& guard, QStringList& paths);

    QString basicDir_;
    QString mask_;
    int attributes_;
};

QStringList GetFilesInSubDirs(const QString& basicDir, const QString& mask, int attributes = faAnyFile);
/// The same for one folder. The two texts are joined as they are, so the folder needs its trailing separator.
QStringList GetFilesInDir(const QString& folder, const QString& mask, int attributes = faAnyFile);

/// 0 for a missing file.
qint64 SizeOfFile(const QString& path);

/// Opens the file in the desktop's text editor, without waiting.
void UseNotePadFor(const QString& path);

/// Deletes the folder's files and then the folder; sub-folders are not entered, and so make it fail.
/// A link in the folder's place is removed, not followed. A failure is shown to the user. A missing folder
/// counts as deleted.
bool DeleteDirectory(const QString& folder);

} // namespace kib
