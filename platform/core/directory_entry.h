#pragma once

#include "platform/core/date_time.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kib {

/// The attribute bits that scripts know. On disk only faReadOnly can be changed: a name that begins with a
/// dot is hidden, and every file counts as faArchive.
enum FileAttribute : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

/// What a folder says of one file or sub-folder. A link is described by its target.
struct DirectoryEntry {
    QString name;
    int attributes = 0;
    /// 0 for a folder.
    qint64 size = 0;
    TDateTime time = 0;
    bool isLink = false;

    bool IsDirectory() const { return attributes & faDirectory; }
};

std::optional<DirectoryEntry> FindDirectoryEntry(const QString& path);
/// In Czech order, or unsorted for a caller that sorts them itself; without "." and "..". A missing folder has
/// none.
std::vector<DirectoryEntry> ListDirectory(const QString& folder, bool sorted = true);

/// These answer whether they succeeded.
bool SetFileTime(const QString& path, TDateTime time);
bool SetFileAttributes(const QString& path, int attributes);
bool RemoveEmptyDirectory(const QString& folder);

/// Keeps a walk through sub-folders from going round in circles.
class FolderWalkGuard {
public:
    explicit FolderWalkGuard(const QString& startFolder);

    /// False for a file, and for a link that leads into, or above, a tree that the walk covers already.
    bool MayEnter(const QString& path, const DirectoryEntry& entry);

private:
    QStringList trees_;
};

} // namespace kib
