#include "kernel/files/file_utils.h"

#include "platform/core/error.h"
#include "platform/core/machine.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

bool Matches(const DirectoryEntry& entry, const QString& mask, int attributes)
{
    return (entry.attributes & attributes) != 0 && MatchesMask(entry.name, mask);
}

} // namespace

TDirSurfer::TDirSurfer(const QString& basicDir, QString mask, int attributes)
    : basicDir_(ExpandFileName(basicDir)), mask_(std::move(mask)), attributes_(attributes)
{
}

QStringList TDirSurfer::Paths()
{
    QStringList paths;
    FolderWalkGuard guard(basicDir_);
    AddDirToPaths(basicDir_, guard, paths);
    return paths;
}

void TDirSurfer::AddDirToPaths(const QString& folder, FolderWalkGuard& guard, QStringList& paths)
{
    const std::vector<DirectoryEntry> entries = ListDirectory(folder);
    for (const DirectoryEntry& entry : entries) {
        const QString path = JoinPath(folder, entry.name);
        if (Matches(entry, mask_, attributes_) && OKFilter(path, entry))
            paths.append(path);
    }
    for (const DirectoryEntry& entry : entries) {
        if (const QString path = JoinPath(folder, entry.name); guard.MayEnter(path, entry))
            AddDirToPaths(path, guard, paths);
    }
}

QStringList GetFilesInSubDirs(const QString& basicDir, const QString& mask, int attributes)
{
    return TDirSurfer(basicDir, mask, attributes).Paths();
}

QStringList GetFilesInDir(const QString& folder, const QString& mask, int attributes)
{
    const QString searched = ExtractFilePath(folder + mask);
    const QString names = ExtractFileName(folder + mask);
    QStringList paths;
    for (const DirectoryEntry& entry : ListDirectory(searched)) {
        if (Matches(entry, names, attributes))
            paths.append(searched + entry.name);
    }
    return paths;
}

qint64 SizeOfFile(const QString& path)
{
    const auto entry = FindDirectoryEntry(path);
    return entry ? entry->size : 0;
}

void UseNotePadFor(const QString& path)
{
    if (!OpenInTextEditor(path))
        ShowError("Nelze spustit textový editor pro soubor " + path);
}

bool DeleteDirectory(const QString& folder)
{
    const QString bare = WithoutTrailingSeparator(folder);
    if (!DirectoryExists(bare))
        return true;
    // A link in the folder's place is removed as the program removes folders, so that the files of the folder
    // that it leads to stay.
    if (QFileInfo(ResolvePath(bare)).isSymLink()) {
        try {
            DeleteFolder(bare);
            return true;
        } catch (const FileError&) {
            ShowMessage("Adresář " + bare + "nelze zrušit !");
            return false;
        }
    }
    for (const DirectoryEntry& entry : ListDirectory(bare)) {
        const QString path = JoinPath(bare, entry.name);
        try {
            if (!entry.IsDirectory())
                DeleteFileChecked(path);
        } catch (const FileError&) {
            ShowMessage("Při rušení adresáře nelze smazat soubor \r\n" + path);
            return false;
        }
    }
    if (RemoveEmptyDirectory(bare))
        return true;
    ShowMessage("Adresář " + bare + "nelze zrušit !");
    return false;
}

} // namespace kib
