#pragma once

#include "app/gis/project/project.h"
#include "app/shell/project/day_log.h"
#include "app/shell/project/object_model.h"

#include <map>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace kib {

class TMainTool;
struct LockAttempt;
struct LockHolder;
enum class ImportStage;
struct LoadLosses;

/// The project that the user works on, from opening to closing: its files, its lock and its hook scripts.
/// Nothing is written to a project that another user holds, and nothing over data that could not be read
/// unless the user says so. Operations throw when a file cannot be read or written.
class ProjectSession {
public:
    explicit ProjectSession(TMainTool& tool);
    ~ProjectSession();

    TZARNOLHCProject* Project() const { return project_; }
    void SetProject(TZARNOLHCProject* project);
    bool Changed() const { return project_ && project_->GetModified(); }

    /// Another user holds the project.
    bool Locked() const { return locked_; }
    /// Whom the lock file named; empty if this program wrote it.
    const QString& LockId() const { return lockId_; }
    /// A project is being opened, created or written. Its hook scripts let other commands arrive meanwhile.
    bool Busy() const { return busy_; }

    void SetCaptionPrefix(const QString& prefix);
    ObjectModelFiles& ModelFiles() { return model_; }
    DayLog& Log() { return log_; }

    // Opening.
    void NewProject();
    void OpenProject();
    void OpenLastProject();
    void ViewProjectIntroDialog();
    void LoadProjectFromFile(const QString& file);
    void LoadProjectData();
    /// Reads the data file again in place of the data in memory, which give up their edits.
    void LoadDataAgain();
    void CreateNewModel();

    // Saving.
    void Save();
    /// False if the user cancelled or the chosen project is not ours to write.
    bool SaveAs();
    void Archive();
    void AutoSave();
    void SetUpProject();
    /// Offers to save what has changed. False if the user wants to stay with the project.
    bool CheckProjectForSave();
    /// Releases the lock.
    void ProjectUnlock();
    /// The project is dropped as it stands on disk, its question to save answered: the attachment copies that
    /// only its unsaved edits named are deleted, and the lock released.
    void LetGo();

    // Plan imports, whose tables belong with the map that the next save writes (import_journal.h).

    /// An import writes the plan's tables at once, so it may go only into a project that this user may
    /// write: not into another user's, nor into one whose folder refuses to be written. Says why not, and
    /// asks before an import replaces data that did not load. True without a project.
    bool MayImport();
    /// Keeps the folders that an import is about to write as they are, until the map of the import is
    /// saved. False, with nothing kept or written, if the open project may not take an import (MayImport);
    /// true without a project. Throws FileError.
    bool BeginPlanImport(const QStringList& folders);
    /// The import has put its map into the project's data.
    void PlanImportMapped();
    /// The import has left the tables as they were.
    void AbandonPlanImport();
    /// Throws FileError if the plan in that folder must not be written (RequirePlanInsideProject).
    void RequirePlanInsideProject(const QString& planFolder) const;

private:
    QString& ProjectFile() const;
    /// The project file while the files beside it may be written, unasked: ours to write, and not written by
    /// another program since this one read or wrote them. Otherwise empty.
    QString WritableProjectFile() const;
    /// The folder of the project file where it is gone (a disk taken out, the folder renamed or removed by
    /// another program); otherwise empty.
    QString MissingFolder() const;
    /// Tells the user where the project's folder is gone. False if it stands.
    bool ToldFolderMissing() const;
    void ShowCaption(const QString& suffix = {});

    bool CloseProject();
    void ProjectLock();
    void RemoveUnfinishedWrites();
    static void ReleaseLock(const QString& file, const QString& dataFile = {});
    void NoteLock(const LockAttempt& attempt);
    static bool AskWhetherLockIsForgotten(const LockHolder& holder);
    std::optional<LockAttempt> ClaimForWriting(const QString& file);
    bool MayCreate(const TZARNOLHCProject& project, const QString& file) const;
    bool ReadData(const QString& file, LoadLosses* losses = nullptr);
    bool AcceptLosses(const LoadLosses& losses);
    bool RecoverData();

    void SettlePlanImport();
    static bool AskWhetherImportEnded(const LockHolder& writer, ImportStage stage);
    void ForgetSavedImport();

    bool MayWriteOwnProject();
    /// The files of the project that its saves replace: the project file, the data file, the thematic maps
    /// and the views.
    QStringList OwnFiles() const;
    /// Remembers the files as they now stand on disk, as this program has read or written them.
    void NoteOnDisk(const QStringList& files);
    /// The project's files that another program has written since this one read or wrote them.
    QStringList ChangedElsewhere() const;
    /// Asks before this program's save replaces what another program saved into the project's files.
    bool MayReplaceChangedFiles();
    void ShowWhyLocked() const;
    void ShowWhyNotImported() const;
    bool OfferToSave();
    void SaveProject();
    void SaveProjectData();
    void SaveWithHook();
    void SaveCompanionFiles(const QString& projectFile);
    /// Before a save under the name `newFile`.
    void SaveCompanionFilesLeftBehind(const QString& newFile);
    std::optional<QString> ChooseTarget(const QString& proposedName = {}) const;
    bool MayReplaceOwnFolderOf(const QString& file) const;
    /// Asks before a copy to `file` is made without the own folder that stood and is gone now.
    bool MayCopyWithoutOwnFolder(const QString& file) const;
    QString OwnFolder() const;
    /// Remembers that the own folder stands, if it does.
    void NoteOwnFolder();
    /// Looks anew whether the own folder of the project just opened, created or copied stands; until it does,
    /// watches for it in the project's folder, where a report, a note's photo or another program may make it.
    void WatchOwnFolder();
    class Relocation;

    TMainTool& tool_;
    ObjectModelFiles model_;
    DayLog log_;
    Ref<TZARNOLHCProject> project_;
    QString captionPrefix_;
    QString lockId_;
    /// The data file whose lock this program took beside the project file's, if another.
    QString lockedData_;
    /// Why this program could not lock the project; empty if it could.
    QString lockFailure_;
    bool locked_ = false;
    /// False while the model in memory is not what the project's data file holds.
    bool dataLoaded_ = true;
    /// Whether the project's own folder stood when this program last looked: at the project's opening,
    /// creation or copy, at each of its saves and imports, and whenever the project's folder changed since.
    /// A copy made once it is gone would have no plan.
    bool ownFolderStood_ = false;
    std::unique_ptr<QFileSystemWatcher> ownFolderWatch_;
    bool busy_ = false;
    /// Each file of a project as this program last read or wrote it (FileStamp), so that a save can tell
    /// that another program has saved the same project meanwhile.
    std::map<QString, QByteArray> onDisk_;

    struct PlanImport {
        QString dataFile;
        QString token;
        /// The journal began with this import; otherwise it holds an earlier one, which is not saved yet.
        bool fresh = true;
        /// The map of that earlier import lost its token when this import began.
        bool unmarked = false;
    };
    std::optional<PlanImport> import_;
};

inline constexpr char kProjectFilter[] = "Projekty ZARNO (*.ZPR)|*.zpr";

} // namespace kib
