#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <optional>

/// Paths arrive from scripts and stored files with either separator and in any letter case. Every function
/// here takes them so; paths that it finds on disk come back with '/'.
namespace kib {

/// The path as the operating system wants it: '/' between names, and each name that exists spelt as on
/// disk. Names that do not exist stay as given. A relative path stays relative.
QString ResolvePath(const QString& path);

/// False for a folder.
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);

/// The folder of the running program, with a trailing '/'.
QString ProgramFolder();
/// For tests. An empty text brings the real folder back.
void SetProgramFolder(const QString& folder);

// Operations on the text alone; separators stay as they are.

constexpr bool IsPathSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}
/// "a\b.txt" gives "b.txt".
QString ExtractFileName(const QString& path);
/// "a\b.txt" gives "a\".
QString ExtractFilePath(const QString& path);
/// "a\b.txt" gives "a"; a root keeps its separator.
QString ExtractFileDir(const QString& path);
/// "a\b.txt" gives ".txt".
QString ExtractFileExt(const QString& path);
/// The extension brings its own dot; an empty one removes the old.
QString ChangeFileExt(const QString& path, const QString& extension);
/// Appends '/' unless the path is empty or ends with a separator.
QString WithTrailingSeparator(const QString& path);
QString WithoutTrailingSeparator(const QString& path);
QString JoinPath(const QString& folder, const QString& name);

/// A path of a Windows machine: one that begins with a drive ("C:") or with two backslashes (a network
/// share). Here it leads nowhere.
bool IsWindowsPath(QStringView path);

/// Absolute (against the current folder), resolved, and without "." and ".." steps.
QString ExpandFileName(const QString& path);
/// Whether two paths lead to the same place, links followed.
bool SamePath(const QString& a, const QString& b);

/// Whether a name from outside can only mean an entry of the folder it is joined to: it is not empty, "."
/// or "..", and has no separator, colon or control character.
bool IsPlainFileName(QStringView name);
/// Whether the path lies inside the folder, not being the folder itself, with links followed as far as
/// they exist: a path that comes from a file's content may be written or deleted only where it is meant to.
bool IsBelow(const QString& path, const QString& folder);

/// The inode, size and time of change of a file; zeros for one that is not there. A file replaced by a safe
/// write has a new inode, so another stamp means other content. Throws nothing.
using DiskStamp = std::array<qint64, 4>;
DiskStamp StampOf(const QString& path);

/// The program's own change to one entry of a folder, made between the making of this and `Done`: a folder whose
/// names are kept for looks blind to case keeps them up to date with it, where nothing else changed the folder
/// since the names were read, instead of reading it again at the next look. A change of another program between
/// the making of this and the program's own change shows in no stamp: it is missed until the names are read again,
/// a clock step later at most. The path is resolved. Throws nothing.
class OwnEntryChange {
public:
    explicit OwnEntryChange(const QString& resolvedPath);
    void Done(bool present) const;

private:
    friend class OwnEntryMove;

    QString folderPrefix_;
    QString name_;
    std::optional<std::array<qint64, 6>> before_;
};

/// The program's own move of an entry, within a folder or from one folder to another, made between the making of
/// this and `Done`: the kept names of each folder follow it as they follow an OwnEntryChange. The paths are
/// resolved. Throws nothing.
class OwnEntryMove {
public:
    OwnEntryMove(const QString& resolvedFrom, const QString& resolvedTo);
    void Done() const;

private:
    OwnEntryChange from_;
    OwnEntryChange to_;
};

/// The step of the clock by which the folder's disk keeps its times, known only for disks of this machine: a
/// change within the step of the folder's last one may leave its time as it was.
std::optional<std::chrono::nanoseconds> FolderTimeStep(const QString& folder);

// These throw FileError.

/// Data are read only from regular files: a pipe would wait for ever for a program to write into it, and a
/// device such as /dev/zero never ends. Links are followed. A path that does not exist passes, so that
/// opening it tells why.
void RequireRegularFile(const QString& path);
/// Creates the folder and those above it, but none named as a drive or a share of a Windows machine, which
/// here would stand in the current folder or at the root.
void ForceDirectories(const QString& folder);
/// The folder and all that it holds. A link in its place or inside it is removed, not followed, so that what it
/// leads to stays. Throws FileError.
void DeleteFolder(const QString& folder);
/// Replaces an existing target, and only once the copy is whole. Keeps the time of last change.
void CopyFileChecked(const QString& source, const QString& target);
/// Moves a file or folder; replaces an existing target file.
void RenameFileChecked(const QString& source, const QString& target);
/// A file that does not exist, or that another program removes while it is removed, is no error.
void DeleteFileChecked(const QString& path);

/// Case-blind, with '*' and '?'. As on Windows, "*.*" also matches names without a dot.
bool MatchesMask(QStringView name, QStringView mask);

/// The names (not paths) in a folder that match the mask, in Czech order. A missing folder has none.
QStringList ListFiles(const QString& folder, const QString& mask = "*");
QStringList ListFolders(const QString& folder, const QString& mask = "*");

} // namespace kib
