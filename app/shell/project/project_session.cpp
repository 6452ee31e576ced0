#include "app/shell/project/project_session.h"

#include "app/shell/dialogs/confirm_dialog.h"
#include "app/shell/dialogs/project_dialog.h"
#include "app/shell/dialogs/project_intro_dialog.h"
#include "app/shell/main_tool/main_form.h"
#include "app/shell/main_tool/main_tool.h"
#include "app/shell/project/data_backups.h"
#include "app/shell/project/folder_copies.h"
#include "app/shell/project/project_lock.h"
#include "geo/space/attachments.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/text/path_utils.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"

#include <QFileSystemWatcher>

namespace kib {

namespace {

Owned<TZARNOLHCProject> ReadProjectFile(const QString& file)
{
    auto project = OwnedAs<TZARNOLHCProject>(LoadModel(file));
    if (!project)
        throw Error("Soubor " + file + " není projekt.");
    // The name gives the data file beside the project file, which a save replaces.
    if (const QString name = project->GetName(); !name.isEmpty() && !IsPlainFileName(name))
        throw Error("Projekt v souboru " + file + " má jméno \"" + name +
                    "\", které by jeho data uložilo mimo jeho složku.");
    return project;
}

/// Gives the model a container with whatever can be read of a damaged file.
void KeepRemains(const QString& file, TEntity& model)
{
    const auto loader = New<TLoad>(file);
    loader->FContainerEntity = model.AddNamed<TOwnerEntity>("Container");
    try {
        loader->DoIt();
    } catch (const Error&) {
        // The user knows of the damage already.
    }
}

} // namespace

ProjectSession::ProjectSession(TMainTool& tool) : tool_(tool), model_(tool), log_(tool) {}

ProjectSession::~ProjectSession() = default;

QString& ProjectSession::ProjectFile() const
{
    return tool_.GetOptions()->FProjectFile;
}

QString ProjectSession::WritableProjectFile() const
{
    return project_ && !locked_ && dataLoaded_ && MissingFolder().isEmpty() && ChangedElsewhere().isEmpty()
               ? ProjectFile()
               : QString();
}

QString ProjectSession::MissingFolder() const
{
    const QString folder = project_ ? ExtractFileDir(ProjectFile()) : QString();
    return folder.isEmpty() || DirectoryExists(folder) ? QString() : folder;
}

void ProjectSession::SetProject(TZARNOLHCProject* project)
{
    if (project != project_) {
        tool_.ExchangeFieldElement(project_, project);
        import_.reset();
    }
    ShowCaption();
    if (const TMainForm* form = tool_.MainForm()) {
        for (const char* name : {"a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs"})
            form->Action(name).setEnabled(project != nullptr);
    }
}

void ProjectSession::SetCaptionPrefix(const QString& prefix)
{
    captionPrefix_ = prefix;
    ShowCaption();
}

void ProjectSession::ShowCaption(const QString& suffix)
{
    // The prefix is made of the window's first caption, which must stay until then.
    if (project_ && tool_.MainForm() && !captionPrefix_.isEmpty())
        tool_.MainForm()->setWindowTitle(captionPrefix_ + project_->GetName() + suffix +
                                         (locked_ ? " Locked " + lockId_ : QString()));
}

void ProjectSession::ViewProjectIntroDialog()
{
    TOptions& options = *tool_.GetOptions();
    const auto dialog = New<TProjectIntroDialog>();
    dialog->SetLastProjectName(ProjectFile());
    dialog->DoIt();
    options.FDontViewProjectIntroDialog = dialog->GetDontViewDialog();
    options.FAutoOpenLastProject = dialog->GetOpenLastProject();

    if (dialog->FResult == TProjectIntroDialog::kNewProject)
        tool_.PostMsg(tm_NewProject, &tool_);
    else if (dialog->FResult == TProjectIntroDialog::kOpenProject)
        tool_.PostMsg(tm_Open, &tool_);
    else if (dialog->FResult == TProjectIntroDialog::kOpenLastProject)
        OpenLastProject();
}

void ProjectSession::OpenProject()
{
    if (const auto file = ChooseFileToOpen({}, kProjectFilter, tool_.GetOptions()->GetProjectDirectory()))
        LoadProjectFromFile(*file);
}

void ProjectSession::OpenLastProject()
{
    LoadProjectFromFile(QString(ProjectFile()));
}

void ProjectSession::LoadProjectFromFile(const QString& path)
{
    if (!FileExists(path)) {
        ShowMessage("Projektový soubor " + path + " asi umřel!!!");
        return;
    }
    const QString file = ExpandFileName(path);
    if (project_ && SamePath(file, ProjectFile()))
        return;

    bool wantsImport = false;
    {
        const ScopedValue busy(busy_, true);
        const ProgressScope progress(tool_, "Otevírání projektu: " + file, 0);
        tool_.SetProgressText("Čtení projektového souboru ...");
        tool_.PostMsg(tm_ToolSelected, tool_.GetEditor());
        ProcessMessages();
        const QByteArray read = FileStamp(file);
        auto project = ReadProjectFile(file);

        tool_.SetProgressText("Kontrola uložení původního projektu ...");
        ProcessMessages();
        if (!CloseProject())
            return;
        dataLoaded_ = false;
        project->FDataDirectory = ExtractFilePath(file);
        SetProject(project.Get());
        ProjectFile() = file;
        ProjectLock();
        RemoveUnfinishedWrites();
        WatchOwnFolder();
        NoteOnDisk(OwnFiles());
        onDisk_[GetAbsolutePath(file)] = read;
        CreateNewModel();

        const bool hasData = project_->GetDataFileExists();
        if (hasData)
            LoadProjectData();
        else
            dataLoaded_ = true;
        SettlePlanImport();
        wantsImport = !hasData && AskDialog("Projekt: " + project_->GetName(),
                                            "Projekt neobsahuje dosud žádná data, přejete si je nyní "
                                            "naimportovat ?") == mrOk;
        model_.CheckModelVersion();
        model_.LoadProjectionInfo(file);
        model_.LoadMaps(file);
        tool_.EditorSwitch().SetEditorData();
        log_.CreateStat();
    }
    model_.TellMissingFiles();
    if (wantsImport)
        tool_.PostMsg(tm_Import, &tool_);
    tool_.PostTextMsg(tm_Run, R"(KIB\Project_After_Load.ryn)", &tool_);
}

/// False if the user wants to stay with the project.
bool ProjectSession::CloseProject()
{
    if (!CheckProjectForSave())
        return false;
    // Saved, or given up with its edits.
    LetGo();
    log_.LogProject();
    return true;
}

void ProjectSession::LetGo()
{
    GiveUpUnsavedAttachments();
    ProjectUnlock();
}

void ProjectSession::CreateNewModel()
{
    model_.CreateNewModel(project_ ? ProjectFile() : QString());
}

/// Puts the file's root in the place of "DATA".
bool ProjectSession::ReadData(const QString& file, LoadLosses* losses)
{
    ProcessMessages();
    try {
        model_.ReplaceData(*LoadModel(file, losses));
        // The data name again the attachments that the kept edits of the data replaced had dropped, and no
        // longer those that they had added.
        GiveUpUnsavedAttachments();
        return true;
    } catch (const std::exception& failure) {
        PostProtocolLine(ErrorText(failure));
        return false;
    }
}

/// A file with a few damaged bytes may still load, without what the damage hid. Saved, the loss would stay.
/// False if the data are not to be written over until the user agrees.
bool ProjectSession::AcceptLosses(const LoadLosses& losses)
{
    if (!losses.Any())
        return true;
    const QString question = "Datový soubor " + project_->GetDataFileName() +
                             " se načetl jen zčásti, je asi poškozen (" + losses.Text() +
                             "). Uložením projektu by se ztráta stala trvalou.\nPřejete si obnovu ze záložního "
                             "souboru? (ANO: načte se záloha; NE: zůstanou data, jak se načetla, a před "
                             "uložením se zeptám znovu)";
    if (!AskYesNo(question))
        return false;
    return RecoverData();
}

void ProjectSession::LoadProjectData()
{
    if (!project_)
        return;
    const ScopedValue busy(busy_, true);
    tool_.SetProgressText("Čtení datového souboru ...");
    NoteOnDisk({project_->GetDataFileName()});
    LoadLosses losses;
    dataLoaded_ = ReadData(project_->GetDataFileName(), &losses);
    if (dataLoaded_) {
        dataLoaded_ = AcceptLosses(losses);
        return;
    }

    if (AskYesNo("Při načítání dat Projektu došlo k Chybě, přejete si obnovu ze záložní souboru?(ANO) Osobně "
                 "bych doporučoval ukončit aplikaci a zkusit načtení znovu (NE,STORNO)"))
        dataLoaded_ = RecoverData();
    else if (AskYesNo("Odložit Container do ObjectModel? (nevíte-li očem je řeč, volte NE!)"))
        KeepRemains(project_->GetDataFileName(), model_.Model());
    if (!dataLoaded_)
        ReportFailure();
}

void ProjectSession::LoadDataAgain()
{
    if (!project_)
        return;
    // As on an opening, the editor's tools let go of the layers that the data read replace, and are made anew
    // on the layers read.
    if (TTool* editor = tool_.GetEditor()) {
        tool_.PostMsg(tm_ToolSelected, editor);
        ProcessMessages();
    }
    LoadProjectData();
    tool_.EditorSwitch().SetEditorData();
}

/// The files change places only once the backup has proved sound, and only if they are ours.
bool ProjectSession::RecoverData()
{
    const QString dataFile = project_->GetDataFileName();
    if (!FileExists(FirstBackup(dataFile))) {
        ShowMessage("Je to smutné, ale záložní soubor neexistuje! Bůh žehnej GISu.");
        return false;
    }
    tool_.SetProgressText("Čtení záložního datového souboru ...");
    LoadLosses losses;
    if (!ReadData(FirstBackup(dataFile), &losses)) {
        AskYesNo("I při načítání dat Projektu ze zálohy došlo k Chybě, soubory budou vráceny do původního "
                 "stavu bez ohledu na Vaši odpověď. Obraťte se s důvěrou na autory programu, naděje umírá "
                 "poslední.");
        return false;
    }
    if (losses.Any())
        PostProtocolLine("I záložní soubor " + FirstBackup(dataFile) + " se načetl jen zčásti (" + losses.Text() +
                         ").");
    if (!locked_) {
        SwapWithFirstBackup(dataFile);
        NoteOnDisk({dataFile});
    }
    return true;
}

void ProjectSession::NewProject()
{
    const auto dialog = New<TLHCProjectDialog>();
    dialog->FProjectDirectory = tool_.GetOptions()->GetProjectDirectory();
    dialog->DoIt();
    const auto project = OwnedAs<TZARNOLHCProject>(dialog->TakeOutput());
    if (!project)
        return;
    const QString name = project->GetName();
    const QString file = ExpandFileName(GetAbsolutePath(JoinPath(project->FDataDirectory, name + ".ZPR")));
    if (!MayCreate(*project, file))
        return;

    const ScopedValue busy(busy_, true);
    const ProgressScope progress(tool_, "Tvorba nového projektu: " + name, 0);
    if (!CheckProjectForSave())
        return;
    const auto lock = ClaimForWriting(file);
    if (!lock)
        return;
    SaveModel(*project, file);
    if (!SamePath(file, ProjectFile()))
        ProjectUnlock();
    lockedData_.clear();
    log_.LogProject();

    // Only now is the project left: until the new one is written, the planner stays with it.
    GiveUpUnsavedAttachments();
    CreateNewModel();
    SetProject(project.Get());
    ProjectFile() = file;
    dataLoaded_ = true;
    WatchOwnFolder();
    NoteLock(*lock);
    NoteOnDisk(OwnFiles());
    // The data of an overwritten project stay until the first save moves them to the backup.
    project_->SetModified(project_->GetDataFileExists());
    model_.ResetProjection();
    // The editor must not be left showing the model that has just been freed.
    tool_.EditorSwitch().SetEditorData();
    log_.CreateStat();
    tool_.EndProgress();

    // A project that took over the tables of its own folder has data already.
    if (HoldsSomething(OwnFolderOf(file)))
        return;
    const QString question = "Byl vytvořen nový projekt s názvem " + name +
                             ". Dosud neobsahuje žádná data - přejete si je importovat z KavoNu?";
    if (AskDialog("Nový projekt", question) == mrOk)
        tool_.PostMsg(tm_Import, &tool_);
}

bool ProjectSession::MayCreate(const TZARNOLHCProject& project, const QString& file) const
{
    if (!DirectoryExists(ExtractFilePath(file))) {
        ShowMessage("Složka projektu \"" + project.FDataDirectory + "\" neexistuje!");
        return false;
    }
    if (FileExists(file) || project.GetDataFileExists())
        return AskYesNo("Projekt " + file + " již existuje - přejete si ho přepsat ?");
    // The plan of a project whose file went elsewhere would become the new project's plan unasked.
    const QString folder = OwnFolderOf(file);
    return !HoldsSomething(folder) || AskYesNo("Složka " + folder + " již existuje - přejete si ji převzít do "
                                               "nového projektu " + project.GetName() + " ?");
}

void ProjectSession::ProjectLock()
{
    try {
        lockedData_ = project_->GetDataFileName();
        NoteLock(LockProjectFile(ProjectFile(), lockedData_, AskWhetherLockIsForgotten));
    } catch (const FileError& error) {
        // Without a lock of our own the project can still be read.
        locked_ = true;
        lockId_ = "?";
        lockFailure_ = error.Text();
        ShowCaption();
        ShowWarning(error.Text());
    }
}

/// Only with the project's lock: a program that ended between the last two steps of a safe write of one of the
/// project's own files (its name, a dot and an extension) left the whole new version beside it. A write that
/// another program still has in flight there is no such file, whoever holds the lock (LeftBySafeWrites).
void ProjectSession::RemoveUnfinishedWrites()
{
    if (locked_)
        return;
    const QString folder = ExtractFilePath(ProjectFile());
    const QString name = QFileInfo(ProjectFile()).completeBaseName();
    try {
        for (const QString& left : LeftBySafeWrites(folder, name + ".*")) {
            const QString extension = left.mid(name.size() + 1).section(".~kib-", 0, 0);
            if (!extension.contains(u'.'))
                RemoveLeftBySafeWrite(JoinPath(folder, left));
        }
        FinishOwnFolderCopy(OwnFolder(), ProjectFile());
    } catch (const FileError& error) {
        PostProtocolLine(error.Text());
    }
}

void ProjectSession::NoteLock(const LockAttempt& attempt)
{
    using enum LockAttempt::Outcome;
    locked_ = attempt.Respected();
    lockId_ = attempt.holder.id;
    lockFailure_.clear();
    ShowCaption();
    if (attempt.outcome == OpenHere && !SamePath(attempt.file, ChangeFileExt(ProjectFile(), ".lck")))
        ShowMessage("Data projektu " + ProjectFile() + " (zámek " + attempt.file +
                    ") jsou již otevřena v jiném okně programu na tomto počítači (" + attempt.holder.computer +
                    ", uživatel " + attempt.holder.user + ", proces " + attempt.holder.process +
                    "), nejspíš pod jiným projektovým souborem. Zde je lze jen prohlížet, případné změny lze "
                    "uložit pouze do projektu s jiným názvem!");
    else if (attempt.outcome == OpenHere)
        ShowMessage("Projekt " + ProjectFile() + " je již otevřen v jiném okně programu na tomto počítači (" +
                    attempt.holder.computer + ", uživatel " + attempt.holder.user + ", proces " +
                    attempt.holder.process +
                    "). Zde ho lze jen prohlížet, případné změny lze uložit pouze do projektu s jiným názvem!");
    else if (locked_)
        ShowMessage("Projekt je zamčen uživatelem " + attempt.holder.user + " z počítače " +
                    attempt.holder.computer +
                    " ... Případné změny lze uložit pouze do projektu s jiným názvem!");
    else if (attempt.outcome == LockAttempt::Outcome::Recovered)
        ShowMessage("Obnova zamčení zapomenutého projektu!");
    else if (attempt.outcome == LinkReplaced)
        ShowMessage("Místo zámku projektu " + attempt.file +
                    " byl odkaz na jiný soubor. Odkaz byl odstraněn, soubor, na který vedl, zůstal beze změny, "
                    "a projekt má vlastní zámek.");
}

/// A program on another computer cannot be seen from here: only the user knows whether it still runs.
bool ProjectSession::AskWhetherLockIsForgotten(const LockHolder& holder)
{
    return Ask({.text = "Projekt je zamčen uživatelem " + holder.user + " na počítači " + holder.computer +
                        ", odkud ho tento program nemůže ověřit.\nJe to zamčení zapomenuté, tedy projekt tam "
                        "už otevřen není? (Ano: projekt převezmete; Ne: otevře se jen pro čtení)",
                .safeAnswer = Answer::No,
                .kind = MessageKind::Warning}) == Answer::Yes;
}

void ProjectSession::ProjectUnlock()
{
    if (project_)
        ReleaseLock(ProjectFile(), std::exchange(lockedData_, {}));
}

/// Leaves another user's lock alone. A lock that stays behind is no reason to stop what is being done.
void ProjectSession::ReleaseLock(const QString& file, const QString& dataFile)
{
    try {
        UnlockProjectFile(file, dataFile);
    } catch (const FileError& error) {
        ShowWarning(error.Text());
    }
}

} // namespace kib
