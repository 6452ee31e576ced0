#include "platform/core/directory_entry.h"

#include "platform/core/collation.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace kib {

namespace {

constexpr auto kWritable = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;

int Attributes(const QString& name, bool isDir, bool writable)
{
    int attributes = isDir ? faDirectory : faArchive;
    if (!writable)
        attributes |= faReadOnly;
    // On this system a name that begins with a dot is what makes an entry hidden.
    if (name.startsWith(u'.'))
        attributes |= faHidden;
    return attributes;
}

DirectoryEntry Describe(const QFileInfo& info)
{
    QString name = info.fileName();
    const int attributes = Attributes(name, info.isDir(), info.permission(QFile::WriteOwner));
    return {std::move(name), attributes, info.isDir() ? 0 : info.size(), FromQDateTime(info.lastModified()),
            info.isSymLink()};
}

/// An entry of an open folder, described by its target as a file's information would be: an entry whose
/// target cannot be read (a broken link) is a read-only file of no size and no time.
DirectoryEntry Describe(int folder, const dirent& found)
{
    DirectoryEntry entry;
    entry.name = QFile::decodeName(found.d_name);
    struct stat target {};
    const bool exists = fstatat(folder, found.d_name, &target, 0) == 0;
    const bool isDir = exists && S_ISDIR(target.st_mode);
    entry.attributes = Attributes(entry.name, isDir, exists && (target.st_mode & S_IWUSR));
    entry.size = exists && !isDir ? target.st_size : 0;
    const qint64 modified =
        exists ? qint64(target.st_mtim.tv_sec) * 1000 + target.st_mtim.tv_nsec / 1'000'000 : 0;
    // A time at the very start of 1970 is no time, as the file's information gives it.
    entry.time =
        modified == 0 ? 0 : FromQDateTime(QDateTime::fromMSecsSinceEpoch(modified, Qt::UTC).toLocalTime());
    entry.isLink = found.d_type == DT_LNK;
    if (found.d_type == DT_UNKNOWN) {
        struct stat own {};
        entry.isLink = fstatat(folder, found.d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
    }
    return entry;
}

QString RealFolder(const QString& path)
{
    return WithTrailingSeparator(QDir(ResolvePath(path)).canonicalPath());
}

} // namespace

std::optional<DirectoryEntry> FindDirectoryEntry(const QString& path)
{
    const QFileInfo info(ResolvePath(path));
    return info.exists() ? std::optional(Describe(info)) : std::nullopt;
}

std::vector<DirectoryEntry> ListDirectory(const QString& folder, bool sorted)
{
    // Read straight from the folder: each entry is looked at once, from the open folder, without building a
    // file's information around its whole path.
    std::vector<DirectoryEntry> entries;
    const QString resolved = ResolvePath(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> open(
        opendir(QFile::encodeName(resolved.isEmpty() ? QStringLiteral(".") : resolved).constData()),
        closedir);
    if (!open)
        return entries;
    while (const dirent* found = readdir(open.get())) {
        const std::string_view name = found->d_name;
        if (name != "." && name != "..")
            entries.push_back(Describe(dirfd(open.get()), *found));
    }
    if (sorted)
        std::ranges::sort(entries,
                          [](const auto& a, const auto& b) { return CompareStr(a.name, b.name) < 0; });
    return entries;
}

bool SetFileTime(const QString& path, TDateTime time)
{
    const timespec accessAndChange[] = {{0, UTIME_OMIT}, {ToQDateTime(time).toSecsSinceEpoch(), 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(ResolvePath(path)).constData(), accessAndChange, 0) == 0;
}

bool SetFileAttributes(const QString& path, int attributes)
{
    QFile file(ResolvePath(path));
    const QFile::Permissions permissions = file.permissions();
    return file.exists() && file.setPermissions(attributes & faReadOnly ? permissions & ~kWritable
                                                                        : permissions | QFile::WriteOwner);
}

bool RemoveEmptyDirectory(const QString& folder)
{
    return QDir().rmdir(ResolvePath(folder));
}

FolderWalkGuard::FolderWalkGuard(const QString& startFolder) : trees_{RealFolder(startFolder)} {}

bool FolderWalkGuard::MayEnter(const QString& path, const DirectoryEntry& entry)
{
    if (!entry.IsDirectory() || !entry.isLink)
        return entry.IsDirectory();
    const QString target = RealFolder(path);
    const auto overlaps = [&](const QString& tree) {
        return target.startsWith(tree) || tree.startsWith(target);
    };
    if (std::ranges::any_of(trees_, overlaps))
        return false;
    trees_.append(target);
    return true;
}

} // namespace kib
