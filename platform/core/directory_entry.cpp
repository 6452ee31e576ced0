#include "platform/core/directory_entry.h"

#include "platform/core/collation.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace kib {

namespace {

constexpr auto kWritable = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;

DirectoryEntry Describe(const QFileInfo& info)
{
    QString name = info.fileName();
    int attributes = info.isDir() ? faDirectory : faArchive;
    if (!info.permission(QFile::WriteOwner))
        attributes |= faReadOnly;
    // On this system a name that begins with a dot is what makes an entry hidden.
    if (name.startsWith(u'.'))
        attributes |= faHidden;
    return {std::move(name), attributes, info.isDir() ? 0 : info.size(), FromQDateTime(info.lastModified()),
            info.isSymLink()};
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
    constexpr auto kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    std::vector<DirectoryEntry> entries;
    for (const QFileInfo& info : QDir(ResolvePath(folder)).entryInfoList(kEverything, QDir::Unsorted))
        entries.push_back(Describe(info));
    if (sorted)
        std::ranges::sort(entries, [](const auto& a, const auto& b) { return CompareStr(a.name, b.name) < 0; });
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
