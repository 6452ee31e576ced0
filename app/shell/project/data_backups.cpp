#include "app/shell/project/data_backups.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QFileInfo>

#include <filesystem>

namespace kib {

namespace {

/// Gives the file a second name; where the disk cannot do that, a copy.
void KeepAs(const QString& file, const QString& name)
{
    std::error_code error;
    std::filesystem::create_hard_link(QFileInfo(ResolvePath(file)).filesystemFilePath(),
                                      QFileInfo(ResolvePath(name)).filesystemFilePath(), error);
    if (error)
        CopyFileChecked(file, name);
}

/// Puts `replacement` in the place of `file`, which is kept as `formerName`. At no moment is the file
/// missing: a project without it would open as one that has no data yet.
void Replace(const QString& file, const QString& replacement, const QString& formerName)
{
    const bool existed = FileExists(file);
    if (existed)
        KeepAs(file, formerName);
    try {
        RenameFileChecked(replacement, file);
    } catch (const FileError&) {
        if (existed)
            DeleteFileChecked(formerName);
        throw;
    }
}

} // namespace

QString NewDataCopy(const QString& dataFile)
{
    return ChangeFileExt(dataFile, ".ZRW");
}

QString FirstBackup(const QString& dataFile)
{
    return ChangeFileExt(dataFile, ".ZR_");
}

void RotateDataFiles(const QString& dataFile)
{
    const QString firstBackup = FirstBackup(dataFile);
    if (FileExists(firstBackup))
        RenameFileChecked(firstBackup, ChangeFileExt(dataFile, ".ZR"));
    Replace(dataFile, NewDataCopy(dataFile), firstBackup);
}

QStringList RemoveLinksAmongBackups(const QString& dataFile)
{
    QStringList links;
    for (const char* extension : {".ZRW", ".ZR_", ".ZR", ".ZR1"}) {
        const QString name = ChangeFileExt(dataFile, extension);
        if (QFileInfo(ResolvePath(name)).isSymLink()) {
            DeleteFileChecked(name);
            links.append(name);
        }
    }
    return links;
}

void SwapWithFirstBackup(const QString& dataFile)
{
    const QString scratch = ChangeFileExt(dataFile, ".ZR1");
    DeleteFileChecked(scratch);
    Replace(dataFile, FirstBackup(dataFile), scratch);
    if (FileExists(scratch))
        RenameFileChecked(scratch, FirstBackup(dataFile));
}

} // namespace kib
