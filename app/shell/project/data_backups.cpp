#include "app/shell/project/data_backups.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

namespace kib {

namespace {

/// Puts `replacement` in the place of `file`, which is kept as `formerName`.
void Replace(const QString& file, const QString& replacement, const QString& formerName)
{
    const bool existed = FileExists(file);
    if (existed)
        RenameFileChecked(file, formerName);
    try {
        RenameFileChecked(replacement, file);
    } catch (const FileError&) {
        if (existed)
            RenameFileChecked(formerName, file);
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

void SwapWithFirstBackup(const QString& dataFile)
{
    const QString scratch = ChangeFileExt(dataFile, ".ZR1");
    DeleteFileChecked(scratch);
    Replace(dataFile, FirstBackup(dataFile), scratch);
    if (FileExists(scratch))
        RenameFileChecked(scratch, FirstBackup(dataFile));
}

} // namespace kib
