#include "app/shell/project/folder_copies.h"

#include "platform/core/error.h"
#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kib {

namespace {

/// Beside the own folder: the copy before it takes the folder's place, and the folder that it replaces.
const QString kStaged = ".~kib-copy";
const QString kReplaced = ".~kib-old";

bool Contains(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

/// Links to folders, which are neither followed nor kept.
QStringList Links(const QString& folder)
{
    QStringList links;
    for (const QString& name : ListFolders(folder)) {
        if (QFileInfo(ResolvePath(JoinPath(folder, name))).isSymLink())
            links.append(name);
    }
    return links;
}

} // namespace

QString OwnFolderOf(const QString& projectFile)
{
    return GetAbsolutePath(JoinPath(ExtractFilePath(projectFile),
                                    ChangeFileExt(ExtractFileName(projectFile), {}) + "_DATAEX"));
}

bool HoldsSomething(const QString& folder)
{
    return DirectoryExists(folder) && !(ListFiles(folder).isEmpty() && ListFolders(folder).isEmpty());
}

void DeleteFolder(const QString& folder)
{
    if (QFileInfo(ResolvePath(folder)).isSymLink())
        return DeleteFileChecked(folder);
    if (DirectoryExists(folder) && !QDir(ResolvePath(folder)).removeRecursively())
        throw FileError(QString("Nelze smazat složku \"%1\".").arg(folder));
}

void Mirror(const QString& source, const QString& target)
{
    ForceDirectories(target);
    const QStringList files = ListFiles(source);
    QStringList folders = ListFolders(source);
    for (const QString& link : Links(source))
        folders.removeAll(link);
    // A link in the target could lead the copy anywhere.
    for (const QString& name : Links(target))
        DeleteFileChecked(JoinPath(target, name));
    for (const QString& name : ListFiles(target)) {
        if (!Contains(files, name))
            DeleteFileChecked(JoinPath(target, name));
    }
    for (const QString& name : ListFolders(target)) {
        if (!Contains(folders, name))
            DeleteFolder(JoinPath(target, name));
    }
    for (const QString& name : files)
        CopyFileChecked(JoinPath(source, name), JoinPath(target, name));
    for (const QString& name : folders)
        Mirror(JoinPath(source, name), JoinPath(target, name));
}

OwnFolderCopy::OwnFolderCopy(const QString& source, const QString& target) : target_(target)
{
    if (source.isEmpty() || target.isEmpty() || !DirectoryExists(source) || SamePath(source, target))
        return;
    staged_ = WithoutTrailingSeparator(target) + kStaged;
    // A copy inside what it copies would copy itself over and over.
    if (IsBelow(staged_, source)) {
        staged_.clear();
        throw FileError(QString("Projekt nelze uložit do složky %1, je uvnitř jeho vlastní složky %2.")
                            .arg(ExtractFileDir(target), source));
    }
    try {
        // What an ended copy left.
        DeleteFolder(staged_);
        Mirror(source, staged_);
    } catch (const FileError& error) {
        try {
            DeleteFolder(staged_);
        } catch (const FileError&) {
            // The copy's own failure says more.
        }
        throw FileError(QString("Složku projektu %1 se nepodařilo zkopírovat do %2, nic nebylo uloženo: %3")
                            .arg(source, target, error.Text()));
    }
}

OwnFolderCopy::~OwnFolderCopy()
{
    if (staged_.isEmpty())
        return;
    try {
        DeleteFolder(staged_);
    } catch (const FileError&) {
        // A copy left over is removed by the next one.
    }
}

void OwnFolderCopy::PutInPlace()
{
    if (staged_.isEmpty())
        return;
    const QString replaced = WithoutTrailingSeparator(target_) + kReplaced;
    DeleteFolder(replaced);
    const bool existed = DirectoryExists(target_) || QFileInfo(ResolvePath(target_)).isSymLink();
    if (existed)
        RenameFileChecked(target_, replaced);
    try {
        RenameFileChecked(staged_, target_);
    } catch (const FileError&) {
        if (existed)
            RenameFileChecked(replaced, target_);
        throw;
    }
    staged_.clear();
    DeleteFolder(replaced);
}

void FinishOwnFolderCopy(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString staged = WithoutTrailingSeparator(folder) + kStaged;
    const QString replaced = WithoutTrailingSeparator(folder) + kReplaced;
    if (!DirectoryExists(replaced))
        return;
    if (!DirectoryExists(folder)) {
        // The folder was moved aside only once the copy was whole and the project file that uses it saved.
        // Without the copy, the folder goes back.
        RenameFileChecked(DirectoryExists(staged) ? staged : replaced, folder);
    }
    DeleteFolder(replaced);
}

} // namespace kib
