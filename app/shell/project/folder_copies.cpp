#include "app/shell/project/folder_copies.h"

#include "platform/core/error.h"
#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

#include <QDir>
#include <QFileInfo>

namespace kib {

namespace {

/// Beside the own folder: the copy before it takes the folder's place, and the folder that it replaces.
const QString kStaged = ".~kib-copy";
const QString kReplaced = ".~kib-old";
/// Inside the whole copy until it stands in place: the project file as it stood before the save.
const QString kProjectFileBefore = ".~kib-project-file";
/// Beside the copy while a program makes it and moves it into place, held by that program's write (WriteHold),
/// so that another program, which took the project's lock from a program that it wrongly thought ended, leaves
/// that copy alone.
const QString kCopying = ".~kib-copy.hold";

QString CopyingMark(const QString& folder)
{
    return WithoutTrailingSeparator(folder) + kCopying;
}

/// On a disk that keeps no locks the mark of a copy tells nothing of its program, and a program killed during
/// its copy there would keep every save under that name out for good. Only the user knows whether it still
/// runs. One that the mark's lock shows to be at work is not asked about. Yes removes the mark.
bool AskWhetherCopyingEnded(const QString& folder)
{
    const QString mark = CopyingMark(folder);
    if (HeldByAWrite(mark).has_value())
        return false;
    if (Ask({.text = QString("Kopii %1 vlastní složky projektu může ještě psát jiný program: disk neumí říci, zda ji "
                             "drží.\nSkončil ten program? (Ano: s kopií se naloží jako po skončeném programu a "
                             "projekt se uloží; Ne: nic se neuloží)")
                         .arg(WithoutTrailingSeparator(folder) + kStaged),
             .safeAnswer = Answer::No,
             .kind = MessageKind::Warning}) != Answer::Yes)
        return false;
    DeleteFileChecked(mark);
    return true;
}

/// The folder that stood in place goes aside, the copy takes its place, and the folder aside goes.
void MoveIntoPlace(const QString& staged, const QString& folder)
{
    const QString replaced = WithoutTrailingSeparator(folder) + kReplaced;
    DeleteFolder(replaced);
    const bool existed = DirectoryExists(folder) || QFileInfo(ResolvePath(folder)).isSymLink();
    if (existed)
        RenameFileChecked(folder, replaced);
    try {
        RenameFileChecked(staged, folder);
    } catch (const FileError&) {
        if (existed)
            RenameFileChecked(replaced, folder);
        throw;
    }
    DeleteFileChecked(JoinPath(folder, kProjectFileBefore));
    DeleteFolder(replaced);
}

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

OwnFolderCopy::OwnFolderCopy(const QString& source, const QString& target, const QString& targetProjectFile)
    : target_(target)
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
    // What an ended copy of this target left is finished first, so that the target stays a whole project if
    // this copy fails.
    if (!FinishOwnFolderCopy(target, targetProjectFile) &&
        !(AskWhetherCopyingEnded(target) && FinishOwnFolderCopy(target, targetProjectFile))) {
        staged_.clear();
        throw FileError(QString("Kopii %1 vlastní složky projektu může ještě psát jiný program (drží ji, nebo disk "
                                "neumí říci, zda ji drží), nic nebylo uloženo. Neběží-li už, smažte ji i soubor %2.")
                            .arg(WithoutTrailingSeparator(target) + kStaged, CopyingMark(target)));
    }
    try {
        WriteFileSafely(CopyingMark(target), {});
        hold_ = std::make_unique<WriteHold>(CopyingMark(target));
        Mirror(source, staged_);
        WriteFileSafely(JoinPath(staged_, kProjectFileBefore), FileStamp(targetProjectFile));
    } catch (const FileError& error) {
        try {
            DeleteFolder(staged_);
        } catch (const FileError&) {
            // The copy's own failure says more.
        }
        LetGo();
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
    LetGo();
}

void OwnFolderCopy::PutInPlace()
{
    if (staged_.isEmpty())
        return;
    MoveIntoPlace(staged_, target_);
    staged_.clear();
    LetGo();
}

void OwnFolderCopy::LetGo()
{
    if (!hold_)
        return;
    hold_.reset();
    try {
        DeleteFileChecked(CopyingMark(target_));
    } catch (const FileError&) {
        // A mark that nobody holds is removed by the next copy or opening.
    }
}

bool FinishOwnFolderCopy(const QString& folder, const QString& projectFile)
{
    if (folder.isEmpty())
        return true;
    const QString staged = WithoutTrailingSeparator(folder) + kStaged;
    const QString replaced = WithoutTrailingSeparator(folder) + kReplaced;
    const QString copying = CopyingMark(folder);
    if (FileExists(copying) && MayBeWrittenNow(copying))
        return false;
    // A program that ended as it wrote the mark left the mark's new file under the safe write's own name.
    RemoveLeftBySafeWrites(ExtractFilePath(copying), ExtractFileName(copying));
    if (DirectoryExists(staged)) {
        // The copy is whole once it holds the project file's stamp, and belongs to the project file if that
        // was saved since; a folder aside tells that its moves had begun, which follow the save.
        const QString before = JoinPath(staged, kProjectFileBefore);
        const bool saved =
            DirectoryExists(replaced) || (FileExists(before) && ReadFile(before) != FileStamp(projectFile));
        if (saved) {
            MoveIntoPlace(staged, folder);
            DeleteFileChecked(copying);
            return true;
        }
        DeleteFolder(staged);
    }
    DeleteFileChecked(JoinPath(folder, kProjectFileBefore));
    if (DirectoryExists(replaced)) {
        // Without the copy, the folder that went aside goes back.
        if (!DirectoryExists(folder))
            RenameFileChecked(replaced, folder);
        DeleteFolder(replaced);
    }
    DeleteFileChecked(copying);
    return true;
}

} // namespace kib
