#include "app/shell/project/import_journal.h"

#include "app/shell/project/folder_copies.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/planted_fault.h"
#include "platform/core/process.h"

#include <QDir>

#include <vector>

namespace kib {

namespace {

const QString kSection = "Import";

struct KeptFolder {
    QString path;
    bool existed = false;
};

/// The copies lie in numbered folders beside the journal.
QString CopiesFolder(const QString& dataFile)
{
    return ChangeFileExt(dataFile, ".ZRB");
}

QString CopyOf(const QString& dataFile, qsizetype index)
{
    return JoinPath(CopiesFolder(dataFile), QString::number(index + 1));
}

/// A project folder may move with everything in it, so a folder inside it is kept relative.
QString Relative(const QString& dataFile, const QString& folder)
{
    const QString relative =
        QDir(ExpandFileName(ExtractFileDir(dataFile))).relativeFilePath(ExpandFileName(folder));
    return relative.startsWith("..") ? ExpandFileName(folder) : relative;
}

QString Absolute(const QString& dataFile, const QString& stored)
{
    return QDir::isAbsolutePath(stored) ? stored : JoinPath(ExtractFileDir(dataFile), stored);
}

/// A journal may keep only folders below the project's data folder, where the plan and its decrees lie, and
/// its copies only inside the copies folder. One that came with a project from elsewhere could otherwise
/// delete or replace any folder that the user may write.
bool MayKeep(const QString& dataFile, const QString& folder)
{
    const QString copies = CopiesFolder(dataFile);
    return IsBelow(folder, ExtractFileDir(dataFile)) && IsBelow(copies, ExtractFileDir(dataFile)) &&
           !SamePath(folder, copies) && !IsBelow(folder, copies);
}

QString RefusedJournalFile(const QString& dataFile)
{
    return ImportJournalFile(dataFile) + ".odmitnuty";
}

/// The journal is moved aside, so that it does nothing more, but stays for the user to look at. `why` says
/// what the journal asks that cannot be done.
[[noreturn]] void SetJournalAside(const QString& dataFile, const QString& why)
{
    const QString journal = ImportJournalFile(dataFile);
    QString kept = RefusedJournalFile(dataFile);
    try {
        RenameFileChecked(journal, kept);
    } catch (const FileError&) {
        kept = journal;
    }
    throw FileError(QString("Deník importu %1 %2. Nic nebylo smazáno ani přepsáno, deník je odložen jako %3.")
                        .arg(journal, why, kept));
}

[[noreturn]] void RefuseJournal(const QString& dataFile, const QString& folder)
{
    SetJournalAside(dataFile, QString("jmenuje složku \"%1\", která neleží ve složce projektu %2")
                                  .arg(folder, ExtractFileDir(dataFile)));
}

std::vector<KeptFolder> ReadFolders(const QString& dataFile)
{
    const IniFile journal(ImportJournalFile(dataFile));
    std::vector<KeptFolder> folders;
    for (int index = 1;; ++index) {
        const auto path = journal.Find(kSection, QString("Folder%1").arg(index));
        if (!path)
            return folders;
        if (!MayKeep(dataFile, Absolute(dataFile, *path)))
            RefuseJournal(dataFile, *path);
        folders.push_back(
            {Absolute(dataFile, *path), journal.ReadBool(kSection, QString("Existed%1").arg(index), false)});
    }
}

/// Another program that opens the project meanwhile must not take the journal, or copies that are being made,
/// for what an ended program left.
void NameWriter(IniFile& file)
{
    file.WriteString(kSection, "Computer", ComputerName());
    file.WriteString(kSection, "Process", QString::number(OwnProcessId()));
    file.WriteString(kSection, "ProcessStart", ProcessStart(OwnProcessId()));
    file.WriteString(kSection, "ComputerId", OwnComputerId());
}

/// Beside the copies while they are made, before the journal lists them.
QString CopiesWriterFile(const QString& dataFile)
{
    return JoinPath(CopiesFolder(dataFile), "writer.ini");
}

void WriteJournal(const QString& dataFile, const std::vector<KeptFolder>& folders, const QString& token)
{
    // Written whole and then renamed, so that a journal never lists a copy that is not whole.
    IniFile journal(ImportJournalFile(dataFile), IniFile::Saving::OnRequest);
    journal.EraseSection(kSection);
    journal.WriteString(kSection, "Token", token);
    NameWriter(journal);
    for (qsizetype index = 0; index < qsizetype(folders.size()); ++index) {
        journal.WriteString(kSection, QString("Folder%1").arg(index + 1),
                            Relative(dataFile, folders[index].path));
        journal.WriteBool(kSection, QString("Existed%1").arg(index + 1), folders[index].existed);
    }
    journal.Save();
}

/// The computer and process that a journal or the copies name, as a lock names them.
LockHolder ReadWriter(const QString& file)
{
    if (!FileExists(file))
        return {};
    const IniFile named(file);
    return {.computer = named.ReadString(kSection, "Computer"),
            .process = named.ReadString(kSection, "Process"),
            .processStart = named.ReadString(kSection, "ProcessStart"),
            .computerId = named.ReadString(kSection, "ComputerId")};
}

/// A program other than this one that still runs here, or one on another computer, which cannot be seen from here.
bool IsAnotherLiveProgram(const LockHolder& writer)
{
    return !writer.process.isEmpty() && !writer.IsThisProcess() &&
           (writer.IsRunningHere() || !writer.IsThisComputer());
}

/// Copies without their journal that another program is making: one that runs here, or one on another computer
/// that the user does not take for ended there.
bool AreCopiesInMaking(const QString& dataFile, const AskWhetherImportEnded& abandoned)
{
    const LockHolder writer = ReadWriter(CopiesWriterFile(dataFile));
    if (!IsAnotherLiveProgram(writer))
        return false;
    return writer.IsRunningHere() || !abandoned || !abandoned(writer, ImportStage::Copies);
}

bool IsSavedWith(const QString& token, const QString& savedToken)
{
    return !savedToken.isEmpty() && token == savedToken;
}

/// An import whose program has ended is whole if the saved map carries its token; otherwise the tables go back.
ImportOutcome SettleEnded(const QString& dataFile, const QString& token, const QString& savedToken)
{
    if (IsSavedWith(token, savedToken)) {
        ForgetImport(dataFile);
        return ImportOutcome::Kept;
    }
    UndoImport(dataFile);
    return ImportOutcome::Undone;
}

} // namespace

QString ImportJournalFile(const QString& dataFile)
{
    return ChangeFileExt(dataFile, ".ZRI");
}

std::optional<QString> PendingImport(const QString& dataFile)
{
    if (!FileExists(ImportJournalFile(dataFile)))
        return std::nullopt;
    return IniFile(ImportJournalFile(dataFile)).ReadString(kSection, "Token");
}

ImportOutcome BeginImport(const QString& dataFile, const QStringList& folders, const QString& token,
                          const QString& savedToken, const AskWhetherImportEnded& abandoned)
{
    ImportOutcome settled = ImportOutcome::None;
    std::vector<KeptFolder> kept;
    if (const auto pending = PendingImport(dataFile)) {
        // Its copies hold the tables as they were before that program's import, which its save may yet keep.
        if (const LockHolder writer = ReadWriter(ImportJournalFile(dataFile)); IsAnotherLiveProgram(writer)) {
            if (writer.IsRunningHere() || !abandoned || !abandoned(writer, ImportStage::Tables))
                throw FileError(QString("Do plánu projektu právě importuje jiný program (počítač %1, proces %2), "
                                        "který projekt s mapou importu dosud neuložil. Import lze spustit, až "
                                        "projekt uloží nebo skončí.")
                                    .arg(writer.computer, writer.process));
            // Ended there: its import is settled as an opening settles one that was left, and this one begins
            // afresh on the tables that result.
            settled = SettleEnded(dataFile, *pending, savedToken);
        } else {
            kept = ReadFolders(dataFile);
        }
    }
    if (!PendingImport(dataFile)) {
        if (AreCopiesInMaking(dataFile, abandoned)) {
            const LockHolder writer = ReadWriter(CopiesWriterFile(dataFile));
            throw FileError(QString("Do plánu projektu právě začíná importovat jiný program (počítač %1, proces %2), "
                                    "který si dělá kopie jeho tabulek. Import lze spustit, až projekt s mapou "
                                    "importu uloží nebo skončí.")
                                .arg(writer.computer, writer.process));
        }
        DeleteFolder(CopiesFolder(dataFile));
        ForceDirectories(CopiesFolder(dataFile));
        IniFile writer(CopiesWriterFile(dataFile), IniFile::Saving::OnRequest);
        NameWriter(writer);
        writer.Save();
    }

    for (const QString& folder : folders) {
        const auto same = [&](const KeptFolder& other) {
            return ExpandFileName(other.path).compare(ExpandFileName(folder), Qt::CaseInsensitive) == 0;
        };
        if (std::ranges::any_of(kept, same))
            continue;
        if (!MayKeep(dataFile, folder))
            throw FileError(QString("Složka \"%1\" neleží ve složce projektu %2, import do ní nelze zajistit "
                                    "proti přerušení. Plán importujte do složky projektu.")
                                .arg(folder, ExtractFileDir(dataFile)));
        const QString copy = CopyOf(dataFile, qsizetype(kept.size()));
        DeleteFolder(copy);
        kept.push_back({folder, DirectoryExists(folder)});
        if (kept.back().existed)
            Mirror(folder, copy);
    }
    WriteJournal(dataFile, kept, token);
    return settled;
}

void ForgetImport(const QString& dataFile)
{
    DeleteFileChecked(ImportJournalFile(dataFile));
    DeleteFolder(CopiesFolder(dataFile));
}

void UndoImport(const QString& dataFile)
{
    const std::vector<KeptFolder> kept = ReadFolders(dataFile);
    // Mirrored from a copy that is gone, a folder would be emptied.
    for (qsizetype index = 0; index < qsizetype(kept.size()); ++index) {
        if (kept[index].existed && !DirectoryExists(CopyOf(dataFile, index)))
            SetJournalAside(dataFile, QString("nemá kopii %1 složky \"%2\", tabulky plánu nelze vrátit do stavu "
                                              "před importem")
                                          .arg(CopyOf(dataFile, index), kept[index].path));
    }
    for (qsizetype index = 0; index < qsizetype(kept.size()); ++index) {
        if (kept[index].existed)
            Mirror(CopyOf(dataFile, index), kept[index].path);
        else
            DeleteFolder(kept[index].path);
    }
#ifdef KIB_PLANTED_FAULTS
    if (PlantedFault('C')) // planted for the kill test: the journal and its copies stay after the put-back
        return;
#endif
    ForgetImport(dataFile);
}

ImportOutcome SettleImport(const QString& dataFile, const QString& savedToken,
                           const AskWhetherImportEnded& abandoned)
{
    const auto token = PendingImport(dataFile);
    if (!token) {
        // Copies without their journal: an import that ended before it wrote the journal, or one whose journal
        // was dropped just before its copies. They stand for nothing, unless another program makes them, here or
        // on another computer, whose import they are the way back of.
        if (!AreCopiesInMaking(dataFile, abandoned))
            DeleteFolder(CopiesFolder(dataFile));
        return ImportOutcome::None;
    }
    if (IsSavedWith(*token, savedToken))
        return SettleEnded(dataFile, *token, savedToken);
    // The import of a program that still runs is not over: its map may yet be saved.
    if (const LockHolder writer = ReadWriter(ImportJournalFile(dataFile)); IsAnotherLiveProgram(writer)) {
        if (writer.IsRunningHere())
            return ImportOutcome::Running;
        if (!abandoned || !abandoned(writer, ImportStage::Tables))
            return ImportOutcome::Left;
    }
    return SettleEnded(dataFile, *token, savedToken);
}

void RequirePlanInsideProject(const QString& dataFile, const QString& planFolder)
{
    const QString project = ExtractFileDir(ExpandFileName(dataFile));
    const QString folder = ExpandFileName(planFolder);
    // Spelt out, without links followed.
    if (!folder.startsWith(WithTrailingSeparator(project), Qt::CaseInsensitive))
        return;
    const auto refuse = [&](const QString& link) {
        throw FileError(QString("Plán ve složce %1 nelze uložit: %2 je odkaz mimo složku projektu %3.")
                            .arg(planFolder, link, project));
    };
    if (DirectoryExists(folder) && !IsBelow(folder, project))
        refuse(folder);
    for (const QString& name : ListFiles(folder)) {
        const QString table = JoinPath(folder, name);
        if (QFileInfo(ResolvePath(table)).isSymLink() && !IsBelow(table, project))
            refuse(table);
    }
}

} // namespace kib
