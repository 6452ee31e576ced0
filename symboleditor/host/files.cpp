/*
 * Lists folders and splits or expands paths for a program that keeps its names as Kamenický bytes.
 * Each path is decoded to a QString on the way to the disk, and each name found is encoded back
 * before it is returned. The two listing functions differ in how they treat folders and
 * attributes.
 */
#include "symboleditor/host/files.h"

#include "platform/core/code_page.h"
#include "platform/core/directory_entry.h"
#include "platform/core/paths.h"

namespace kib::zvonkar {

QString DiskPath(const std::string& kamenicky)
{
    return Decode(QByteArrayView(kamenicky.data(), static_cast<qsizetype>(kamenicky.size())), CodePage::Kamenicky);
}

std::string ProgramPath(const QString& disk)
{
    // One byte is reserved for each QString unit, which suffices because the code page uses one
    // byte per character.
    std::string path(static_cast<std::size_t>(disk.size()), '\0');
    EncodeInto(disk, CodePage::Kamenicky, path.data());
    return path;
}

std::vector<FileEntry> FindFiles(const std::string& pathWithMask, int attributes)
{
    const QString path = DiskPath(pathWithMask);
    QString folder = ExtractFilePath(path);
    QString mask = ExtractFileName(path);
    // A path that ends in a separator has no mask and lists everything.
    if (mask.isEmpty())
        mask = "*.*";
    std::vector<FileEntry> found;
    const int allowed = attributes | faReadOnly | faArchive;
    for (const DirectoryEntry& entry : ListDirectory(folder.isEmpty() ? QStringLiteral(".") : ResolvePath(folder))) {
        // One attribute outside the allowed ones rejects the entry. With `attributes` 0 both
        // hidden files and folders are left out.
        if ((entry.attributes & ~allowed) != 0 || !MatchesMask(entry.name, mask))
            continue;
        found.push_back({ProgramPath(entry.name), entry.attributes, entry.size, entry.time});
    }
    return found;
}

// Entries are appended, so the caller passes empty vectors to get this folder alone.
void ListFilesAndFolders(const std::string& pathWithMask, std::vector<FileEntry>& files,
                         std::vector<FileEntry>& folders)
{
    const QString path = DiskPath(pathWithMask);
    const QString folder = ExtractFilePath(path);
    QString mask = ExtractFileName(path);
    if (mask.isEmpty())
        mask = "*.*";
    constexpr int kFile = faReadOnly | faArchive;
    for (const DirectoryEntry& entry :
         ListDirectory(folder.isEmpty() ? QStringLiteral(".") : ResolvePath(folder), false)) {
        // Folders are not compared with the mask, so "*.UVF" still leaves them to walk through.
        // Names that begin with a dot are skipped, "." and ".." among them.
        if (entry.IsDirectory()) {
            if (!entry.name.startsWith(u'.') && (entry.attributes & ~(kFile | faDirectory)) == 0)
                folders.push_back({ProgramPath(entry.name), entry.attributes, entry.size, entry.time});
        } else if ((entry.attributes & ~kFile) == 0 && MatchesMask(entry.name, mask)) {
            files.push_back({ProgramPath(entry.name), entry.attributes, entry.size, entry.time});
        }
    }
}

void FSplit(const std::string& path, std::string& dir, std::string& name, std::string& ext)
{
    // The colon counts as a separator too: "C:ZNACKY.UVF" gives "C:" as the folder.
    const std::size_t slash = path.find_last_of("\\/:");
    dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is sought only behind the last separator, so one in a folder's name starts no
    // extension. The last dot decides: "A.B.UVF" gives "A.B" and ".UVF".
    const std::size_t dot = file.find_last_of('.');
    name = dot == std::string::npos ? file : file.substr(0, dot);
    ext = dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string FExpand(const std::string& path)
{
    return ProgramPath(ExpandFileName(DiskPath(path)));
}

} // namespace kib::zvonkar
