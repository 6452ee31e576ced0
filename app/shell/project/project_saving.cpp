#include "app/shell/project/project_session.h"

#include "app/shell/dialogs/confirm_dialog.h"
#include "app/shell/dialogs/project_dialog.h"
#include "app/shell/main_tool/main_tool.h"
#include "app/shell/project/data_backups.h"
#include "app/shell/project/folder_copies.h"
#include "app/shell/project/project_lock.h"
#include "geo/space/attachments.h"
#include "kernel/model_file/saver.h"
#include "kernel/text/path_utils.h"
#include "platform/core/date_time.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/run_status.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"

#include <QFileSystemWatcher>
#include <QScopeGuard>

namespace kib {

namespace {

const QString kSaveHook = R"(KIB\SaveRE.ryn)";

/// An unattended run saves only what its scripts tell it to.
int AskToSave(const QString& question)
{
    return UnattendedRequested() ? TZarnoConfirmDialog::kNo : AskDialog("Potvrzení", question);
}

/// A refused save leaves the work unwritten: an unattended run that asked for it ends as failed.
void ShowLockedBy(const QString& lockId)
{
    ReportUnwritten();
    ShowMessage("Projekt je uzamčen uživatelem " + lockId + " uložte ho pod jiným názvem!");
}

/// An element under edit is out of its layer, and would be missing from the file. False if the user wants to
/// go on editing.
bool FinishMapEdit(TMainTool& tool)
{
    return !tool.GetEditor() || tool.GetEditor()->IsPossibleToQuit();
}

} // namespace

/// Gives the project another file, with the name and folder that follow from it, and takes all that back
/// at the end of the scope unless told to keep it.
class ProjectSession::Relocation {
public:
    Relocation(ProjectSession& session, const QString& file)
        : session_(session), other_{file, ChangeFileExt(ExtractFileName(file), {}), ExtractFilePath(file)}
    {
        Exchange();
    }
    ~Relocation()
    {
        if (!kept_)
            Exchange();
        session_.ShowCaption();
    }

    void Keep() { kept_ = true; }

private:
    void Exchange()
    {
        TZARNOLHCProject& project = *session_.project_;
        std::swap(session_.ProjectFile(), other_.file);
        std::swap(project.FDataDirectory, other_.folder);
        project.SetName(std::exchange(other_.name, project.GetName()));
    }

    ProjectSession& session_;
    struct {
        QString file, name, folder;
    } other_;
    bool kept_ = false;
};

void ProjectSession::SaveProject()
{
    SaveModel(*project_, ProjectFile());
    NoteOnDisk({ProjectFile()});
}

void ProjectSession::SaveProjectData()
{
    const ScopedValue busy(busy_, true);
    tool_.ExecuteScript(kSaveHook);
    TElement* data = model_.Data();
    if (!data)
        return;

    const QString dataFile = project_->GetDataFileName();
    for (const QString& link : RemoveLinksAmongBackups(dataFile))
        PostProtocolLine("Soubor " + link + " byl odkaz na jiný soubor. Odkaz byl odstraněn, soubor, na který "
                         "vedl, zůstal beze změny.");
    SaveModel(*data, NewDataCopy(dataFile));
    RotateDataFiles(dataFile);
    NoteOnDisk({dataFile});
    project_->FLastChangesExported = false;
    SaveProject();
    project_->SetModified(false);
    ForgetSavedImport();
}

void ProjectSession::SaveWithHook()
{
    const ScopedValue busy(busy_, true);
    tool_.ExecuteScript(R"(KIB\Project_Before_Save.ryn)");
    SaveProjectData();
}

/// The thematic maps and the views; nothing for an empty name. Each is this program's own once it is written,
/// whatever becomes of the other.
void ProjectSession::SaveCompanionFiles(const QString& projectFile)
{
    if (projectFile.isEmpty())
        return;
    model_.SaveMaps(projectFile);
    NoteOnDisk({ChangeFileExt(projectFile, ".ZMP")});
    model_.SaveProjectionInfo(projectFile);
    NoteOnDisk({ChangeFileExt(projectFile, ".ZPP")});
}

/// The project that a save under another name leaves behind keeps its thematic maps and its views as they are
/// now, each written whatever becomes of the other. Where one cannot be written there (its disk full, say), it
/// keeps that of its last save, and the planner is told which; the work goes on under the new name.
void ProjectSession::SaveCompanionFilesLeftBehind(const QString& newFile)
{
    const QString left = WritableProjectFile();
    if (left.isEmpty())
        return;
    QStringList errors;
    const auto written = [&](const QString& extension, const auto& save) {
        try {
            save();
            NoteOnDisk({ChangeFileExt(left, extension)});
            return true;
        } catch (const FileError& error) {
            errors << error.Text();
            return false;
        }
    };
    const bool maps = written(".ZMP", [&] { model_.SaveMaps(left); });
    const bool views = written(".ZPP", [&] { model_.SaveProjectionInfo(left); });
    if (maps && views)
        return;
    const QString kept = maps ? "pohledy" : views ? "tematické mapy" : "pohledy a tematické mapy";
    ReportUnwritten();
    ShowError(errors.join(u'\n') + "\nProjekt " + project_->GetName() + " si ponechá " + kept +
              " svého posledního uložení; ukládá se pod názvem " + ExtractFileName(newFile) + ".");
}

QStringList ProjectSession::OwnFiles() const
{
    if (!project_)
        return {};
    const QString file = ProjectFile();
    return {file, project_->GetDataFileName(), ChangeFileExt(file, ".ZMP"), ChangeFileExt(file, ".ZPP")};
}

void ProjectSession::NoteOnDisk(const QStringList& files)
{
    for (const QString& file : files)
        onDisk_[GetAbsolutePath(file)] = FileStamp(file);
}

QStringList ProjectSession::ChangedElsewhere() const
{
    QStringList changed;
    for (const QString& file : OwnFiles()) {
        const auto seen = onDisk_.find(GetAbsolutePath(file));
        if (seen != onDisk_.end() && seen->second != FileStamp(file))
            changed.append(file);
    }
    return changed;
}

namespace {

/// The files that are no longer as this program left them: those that something wrote, and those that are gone.
/// Who removed these (the planner, another program, a script of this one) cannot be told.
struct FilesChanged {
    explicit FilesChanged(const QStringList& files)
    {
        for (const QString& file : files)
            (FileExists(file) ? saved : gone).append(file);
    }

    QString Listed() const
    {
        QStringList parts;
        if (!saved.isEmpty())
            parts.append("změněné soubory: " + saved.join(", "));
        if (!gone.isEmpty())
            parts.append("chybí: " + gone.join(", "));
        return parts.join("; ");
    }

    QStringList saved;
    QStringList gone;
};

/// What happened to the project's files, before the question whether to save over them.
QString WhatChanged(const QString& name, const FilesChanged& files)
{
    if (files.saved.isEmpty())
        return "Soubory projektu " + name + " mezitím zmizely ze složky " + ExtractFileDir(files.gone.first()) +
               " (" + files.Listed() + "). Uložením je zapíšete znovu tím, co je v tomto okně.";
    return "Projekt " + name + " mezitím uložil jiný program (" + files.Listed() +
           "). Uložením nahradíte jeho práci tím, co je v tomto okně.";
}

QString WhyNotAutoSaved(const FilesChanged& files)
{
    return (files.saved.isEmpty() ? "jeho soubory mezitím zmizely (" : "mezitím ho uložil jiný program (") +
           files.Listed() + ")";
}

} // namespace

/// Two programs may hold the same project where its lock did not keep the second out: one taken over as
/// forgotten, or removed while its program ran. The later save would replace the earlier one's work unasked.
/// A file that is gone may have been removed on purpose, and is written again only if the user says so too.
bool ProjectSession::MayReplaceChangedFiles()
{
    const QStringList changed = ChangedElsewhere();
    if (changed.isEmpty())
        return true;
    const bool replace =
        Ask({.text = WhatChanged(project_->GetName(), FilesChanged(changed)) +
                     "\nPřejete si projekt přesto uložit ? (Ne: změny zůstanou v tomto okně neuložené, zachovat "
                     "je můžete příkazem \"Uložit projekt pod názvem\")",
             .safeAnswer = Answer::No,
             .kind = MessageKind::Warning}) == Answer::Yes;
    // Agreed, the files are this program's to write again, the views and maps at the end as well.
    if (replace)
        NoteOnDisk(changed);
    return replace;
}

/// A project whose lock could not be written is held by nobody: its folder refuses to be written.
void ProjectSession::ShowWhyLocked() const
{
    if (lockFailure_.isEmpty())
        return ShowLockedBy(lockId_);
    ReportUnwritten();
    ShowMessage("Do složky " + ExtractFileDir(ProjectFile()) +
                " nelze zapisovat. Projekt uložte pod jiným názvem!");
}

/// A save into a folder made anew under the old path would leave the project's own folder behind, and a
/// folder that comes back (the disk put in again) would hold another project file than the one of its plan.
bool ProjectSession::ToldFolderMissing() const
{
    const QString missing = MissingFolder();
    if (missing.isEmpty())
        return false;
    ReportUnwritten();
    ShowMessage("Složka projektu " + missing + " neexistuje (byla přejmenována, přesunuta či smazána, nebo je "
                "disk odpojen). Projekt uložte pod jiným názvem!");
    return true;
}

bool ProjectSession::MayWriteOwnProject()
{
    if (locked_) {
        ShowWhyLocked();
        return false;
    }
    if (ToldFolderMissing())
        return false;
    dataLoaded_ = dataLoaded_ || AskYesNo("Data projektu " + project_->GetName() +
                                          " se nepodařilo načíst. Uložením je nahradíte tím, co je nyní v "
                                          "paměti - přejete si projekt přesto uložit ?");
    return dataLoaded_ && MayReplaceChangedFiles();
}

/// Locks the project file that is about to be written; nothing if it must not be.
std::optional<LockAttempt> ProjectSession::ClaimForWriting(const QString& file)
{
    if (project_ && SamePath(file, ProjectFile())) {
        if (!MayWriteOwnProject())
            return std::nullopt;
        return LockAttempt{LockAttempt::Outcome::Created};
    }
    const LockAttempt attempt = LockProjectFile(file, {}, AskWhetherLockIsForgotten);
    if (!attempt.Respected())
        return attempt;
    ShowLockedBy(attempt.holder.id);
    return std::nullopt;
}

void ProjectSession::Save()
{
    if (!FinishMapEdit(tool_))
        return;
    if (!project_ || !MayWriteOwnProject())
        return;
    SaveWithHook();
    // The views and thematic maps too, lest a machine that goes down before the program ends lose them.
    SaveCompanionFiles(ProjectFile());
    SettleSavedAttachments();
    NoteOwnFolder();
    tool_.ShowStatusMessage("Projekt " + project_->GetName() + " byl uložen.");
}

/// Named after the project, so that a copy under another name needs one of its own.
QString ProjectSession::OwnFolder() const
{
    const QString folder = tool_.GetProjectDataDirectoryEx();
    return folder.isEmpty() ? folder : GetAbsolutePath(folder);
}

std::optional<QString> ProjectSession::ChooseTarget(const QString& proposedName) const
{
    const QString folder = tool_.GetOptions()->GetProjectDirectory();
    const auto file = ChooseFileToSave({}, kProjectFilter, JoinPath(folder, proposedName), "ZPR");
    if (!file)
        return std::nullopt;
    const QString target = ExpandFileName(*file);
    return MayCopyWithoutOwnFolder(target) && MayReplaceOwnFolderOf(target) ? std::optional(target)
                                                                             : std::nullopt;
}

void ProjectSession::NoteOwnFolder()
{
    ownFolderStood_ = ownFolderStood_ || DirectoryExists(OwnFolder());
    if (ownFolderStood_ && ownFolderWatch_ && !ownFolderWatch_->directories().isEmpty())
        ownFolderWatch_->removePaths(ownFolderWatch_->directories());
}

void ProjectSession::WatchOwnFolder()
{
    ownFolderStood_ = false;
    if (ownFolderWatch_ && !ownFolderWatch_->directories().isEmpty())
        ownFolderWatch_->removePaths(ownFolderWatch_->directories());
    NoteOwnFolder();
    const QString folder = OwnFolder();
    if (ownFolderStood_ || folder.isEmpty() || !DirectoryExists(ExtractFileDir(folder)))
        return;
    if (!ownFolderWatch_) {
        ownFolderWatch_ = std::make_unique<QFileSystemWatcher>();
        QObject::connect(ownFolderWatch_.get(), &QFileSystemWatcher::directoryChanged,
                         [this](const QString&) { NoteOwnFolder(); });
    }
    ownFolderWatch_->addPath(ResolvePath(ExtractFileDir(folder)));
}

/// The plan's tables lie in the own folder and not in memory: a copy made while it is gone has none, and would
/// open as a project without a plan.
bool ProjectSession::MayCopyWithoutOwnFolder(const QString& file) const
{
    const QString source = OwnFolder();
    if (!ownFolderStood_ || source.isEmpty() || DirectoryExists(source) || SamePath(source, OwnFolderOf(file)))
        return true;
    return Ask({.text = "Složka projektu " + source + " (plán, sestavy a fotografie poznámek) neexistuje, kopie "
                        "projektu by ji neměla.\nPřejete si projekt přesto uložit do " + file + " bez ní ? (Ne: "
                        "nic se neuloží; vrátíte-li složku na její místo, uložte kopii znovu)",
                .safeAnswer = Answer::No,
                .kind = MessageKind::Warning}) == Answer::Yes;
}

/// The file dialog asks before a project file is replaced, but a folder of the target's name that stands without
/// its project file (the plan of a project moved elsewhere, say) would go unasked when the copy takes its place.
bool ProjectSession::MayReplaceOwnFolderOf(const QString& file) const
{
    const QString source = OwnFolder();
    const QString target = OwnFolderOf(file);
    if (FileExists(file) || source.isEmpty() || !DirectoryExists(source) || SamePath(source, target) ||
        !HoldsSomething(target))
        return true;
    return AskYesNo("Složka " + target + " již existuje - přejete si ji nahradit složkou projektu " +
                    project_->GetName() + " ?");
}

bool ProjectSession::SaveAs()
{
    if (!FinishMapEdit(tool_))
        return false;
    const auto file = project_ ? ChooseTarget() : std::nullopt;
    const auto lock = file ? ClaimForWriting(*file) : std::nullopt;
    if (!lock)
        return false;

    // Of the two projects, the one that we do not end up with is unlocked.
    const QString previous = ProjectFile();
    const auto release = qScopeGuard([&] {
        if (SamePath(previous, *file))
            return;
        if (ProjectFile() == *file)
            ReleaseLock(previous, std::exchange(lockedData_, {}));
        else
            ReleaseLock(*file);
    });

    // The save under another name is the way out of a project that can no longer be written.
    SaveCompanionFilesLeftBehind(*file);
    const QString ownFolder = OwnFolder();
    Relocation relocation(*this, *file);
    OwnFolderCopy folderCopy(ownFolder, OwnFolder(), *file);
    SaveWithHook();
    folderCopy.PutInPlace();
    relocation.Keep();
    // The project left behind names what was dropped still, and the new one has copies of it that it does not
    // name; the new one names its copies of what was added, and the project left behind names none of it.
    DroppedAttachments::Forget();
    AddedAttachments::DeleteLeftBehind(ownFolder, OwnFolder());
    // The work is under the new name now, and its lock is this program's, whatever becomes of its views.
    dataLoaded_ = true;
    WatchOwnFolder();
    NoteLock(*lock);
    // The copy gets its own views and thematic maps now, not only at the end of the program.
    SaveCompanionFiles(ProjectFile());
    return true;
}

void ProjectSession::Archive()
{
    if (!FinishMapEdit(tool_))
        return;
    if (!project_)
        return;
    const auto file = ChooseTarget(project_->GetName() + FormatDateTime(u"yymmddhhnn", Now()) + ".ZPR");
    if (!file || !ClaimForWriting(*file))
        return;

    const auto restore =
        qScopeGuard([&, modified = project_->GetModified(), exported = project_->FLastChangesExported] {
            project_->SetModified(modified);
            project_->FLastChangesExported = exported;
            if (!SamePath(*file, ProjectFile()))
                ReleaseLock(*file);
        });
    const ScopedValue busy(busy_, true);
    const QString ownFolder = OwnFolder();
    const Relocation relocation(*this, *file);
    OwnFolderCopy folderCopy(ownFolder, OwnFolder(), *file);
    ShowCaption(" Archivace");
    SaveCompanionFiles(*file);
    SaveProjectData();
    folderCopy.PutInPlace();
}

void ProjectSession::AutoSave()
{
    if (!Changed() || !tool_.ReadyForZeroActivity())
        return;
    if (const QString missing = MissingFolder(); !locked_ && !missing.isEmpty())
        PostProtocolLine("Projekt " + project_->GetName() + " se automaticky neuložil: složka projektu " + missing +
                         " neexistuje. Uložte ho příkazem \"Uložit projekt pod názvem\".");
    else if (const QStringList changed = ChangedElsewhere(); !locked_ && !changed.isEmpty())
        PostProtocolLine("Projekt " + project_->GetName() + " se automaticky neuložil: " +
                         WhyNotAutoSaved(FilesChanged(changed)) +
                         ". Uložte ho příkazem \"Uložit projekt pod názvem\".");
    if (WritableProjectFile().isEmpty())
        return;
    const ScopedValue busy(busy_, true);
    const auto resume = qScopeGuard([this] {
        tool_.SetUpAutoSave();
        tool_.EndZeroActivity();
    });
    ProcessMessages();
    SaveProjectData();
    SettleSavedAttachments();
    NoteOwnFolder();
}

void ProjectSession::SetUpProject()
{
    if (!project_)
        return;
    const auto dialog = New<TLHCProjectDialog>();
    dialog->FProjectDirectory = tool_.GetOptions()->GetProjectDirectory();
    dialog->SetInput(project_);
    dialog->DoIt();
    const bool missing = !locked_ && ToldFolderMissing();
    if (!locked_ && !missing && MayReplaceChangedFiles())
        SaveProject();
    else if (!missing && dialog->FResult == mrOk)
        ShowWhyLocked();
}

bool ProjectSession::CheckProjectForSave()
{
    const ScopedValue busy(busy_, true);
    tool_.EditorSwitch().SaveEditorState();
    if (locked_)
        return OfferToSave();

    // Where another program has saved the project meanwhile, its maps and views stay unless this program's
    // save replaces its work with the user's consent.
    const QString writable = WritableProjectFile();
    SaveCompanionFiles(writable);
    tool_.ExecuteScript(kSaveHook);
    if (!OfferToSave())
        return false;
    if (writable.isEmpty())
        SaveCompanionFiles(WritableProjectFile());
    if (project_)
        tool_.ExecuteScript(R"(KIB\Project_CheckForSave.ryn)");
    return true;
}

/// False if the user cancelled, or wanted a save that did not happen.
bool ProjectSession::OfferToSave()
{
    if (!Changed())
        return true;
    const QString name = project_->GetName();
    const int answer =
        AskToSave(locked_ ? "Zamčený Projekt " + name + " změněn - přejete si ho uložit pod jiným názvem?"
                          : "Projekt " + name + " změněn - přejete si ho uložit ?");
    if (answer != mrOk)
        return answer == TZarnoConfirmDialog::kNo;
    if (locked_)
        return SaveAs();
    if (!MayWriteOwnProject())
        return false;
    SaveWithHook();
    SettleSavedAttachments();
    NoteOwnFolder();
    return true;
}

} // namespace kib
