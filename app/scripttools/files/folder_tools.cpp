// Script tools for whole folders and their archives.

#include "app/scripttools/tool_library.h"

#include "app/scripttools/files/file_copy.h"
#include "app/scripttools/files/zip_archive.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QDirIterator>

namespace kib::scripttools {
namespace {

// Turns the exception into an answer, so that callers can give a result code or go on with other
// entries.
bool TryForceDirectories(const QString& folder)
{
    try {
        ForceDirectories(folder);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

/// Every file and folder below the root, by relative path, a folder before its content.
QStringList ListTree(const QDir& root)
{
    QStringList entries;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    for (QDirIterator tree(root.path(), all, QDirIterator::Subdirectories); tree.hasNext();)
        entries.append(root.relativeFilePath(tree.next()));
    // A folder's path is the start of the paths of its content, so sorting puts "a" before "a/b".
    // CopyTree relies on this to make each folder before it copies files into it.
    entries.sort();
    return entries;
}

class TForceDirectories : public TResultTool {
    KIB_CLASS(TForceDirectories, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "Directory"; }
    // An empty name answers "1" without trying to make anything.
    void DoIt() override { FResult = !FDirectory.isEmpty() && TryForceDirectories(FDirectory) ? "0" : "1"; }

private:
    QString FDirectory;
};

KIB_PUBLISH(TForceDirectories, "t_RynPro1")
{
    p.Field("Directory", &Self::FDirectory);
}

/// Copies a folder into another; one whose name ends with a separator gives only its content.
class TCopyDirectory : public TResultTool {
    KIB_CLASS(TCopyDirectory, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"Directory", "Directory1"}; }
    void DoIt() override
    {
        // Both folders must exist already: a missing source answers "1" and a missing destination
        // "2". "3" means that at least one entry could not be copied, though others may have been.
        if (!DirectoryExists(FDirectory))
            FResult = "1";
        else if (!DirectoryExists(FDirectory1))
            FResult = "2";
        else
            FResult = CopyTree() ? "0" : "3";
    }

private:
    /// Copies what it can, and tells whether that was everything.
    bool CopyTree()
    {
        constexpr int kShowProgressAbove = 500'000;
        FDirectory1 = WithTrailingSeparator(FDirectory1);
        // The maximum starts at 0 because the number of entries is not known until the tree has
        // been listed; SetMaxProgress gives it then.
        const ProgressScope progress(*this, "copy Dir " + FDirectory + " to " + FDirectory1, 0);
        SetProgressText("Čtení složky ...");
        const QDir source(ExpandFileName(FDirectory));
        // The list is complete before anything is made in the target, so copying a folder into
        // itself does not go on to copy its own copies.
        const QStringList entries = ListTree(source);
        SetMaxProgress(static_cast<int>(entries.size()));

        // The name is taken from the text as the script gave it, since its ending decides:
        // "C:/a/b" is copied to "b" in the destination, while "C:/a/b/" has an empty name and its
        // content goes straight into the destination.
        const QString target = FDirectory1 + ExtractFileName(FDirectory);
        // Large files show progress of their own, so they get a separate tool; on this one they
        // would overwrite the count of entries. It takes over the flag that turns progress off.
        const Owned<TTool> fileProgress = New<TTool>();
        fileProgress->Set(st_NoProgress, Has(st_NoProgress));
        bool whole = TryForceDirectories(target);
        for (int done = 0; const QString& entry : entries) {
            SetProgress(++done);
            SetProgressText(ExtractFileName(entry));
            const QString from = source.filePath(entry);
            const QString to = JoinPath(target, entry);
            // The right side of &= is evaluated even when whole is already false, so one failure
            // does not stop the remaining entries from being copied. A short-circuit && would skip
            // them.
            whole &= DirectoryExists(from) ? TryForceDirectories(to)
                                           : CopyFileWithProgress(*fileProgress, from, to,
                                                                  kShowProgressAbove) == FileOutcome::Done;
        }
        return whole;
    }

    QString FDirectory;
    QString FDirectory1;
};

KIB_PUBLISH(TCopyDirectory, "t_RynPro1")
{
    p.Field("Directory", &Self::FDirectory);
    p.Field("Directory1", &Self::FDirectory1);
}

/// Answers "1" when it has replaced an archive and "2" when it has made a new one.
class TZipDirectory : public TResultTool {
    KIB_CLASS(TZipDirectory, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"ZipFileName", "Directory"}; }
    void DoIt() override
    {
        // Has to be decided before the packing, as afterwards the archive exists in either case.
        // Work replaces the answer if the folder is missing or the packing fails.
        FResult = FileExists(FZipFileName) ? "1" : "2";
        Work("ZIP ", [this](const ZipProgress& progress) { PackFolder(FDirectory, FZipFileName, progress); });
    }

protected:
    /// Leaves the result as it is unless the folder is missing or the work fails.
    void Work(const QString& title, const std::function<void(const ZipProgress&)>& work)
    {
        if (!DirectoryExists(FDirectory)) {
            FResult = "3";
            return;
        }
        // The maximum is 100 because the callback below reports its progress in percent.
        const ProgressScope progress(*this, title + FZipFileName, 100);
        SetProgressText(FDirectory);
        try {
            work([this](const QString& entry, int percent) {
                // The exchange stores the new name and gives back the old one, so the text is set
                // again only when the work moves to another entry, not at each percent of the same
                // one.
                if (std::exchange(FLastFile, entry) != entry)
                    SetProgressText(entry);
                SetProgress(percent);
                LetMessagesRun();
            });
        } catch (const ArchiveTooLarge& refusal) {
            // The planner learns why, as of the program's other limits; a damaged archive only answers "4".
            ShowError(refusal.Text());
            FResult = "4";
        } catch (const FileError&) {
            FResult = "4";
        }
    }

    QString FZipFileName;
    QString FDirectory;
    QString FLastFile;
};

KIB_PUBLISH(TZipDirectory, "t_RynPro1")
{
    p.Field("ZipFileName", &Self::FZipFileName);
    p.Field("Directory", &Self::FDirectory);
    p.Field("LastFile", &Self::FLastFile).Public();
}

// Shares the fields, the progress and the failure codes of TZipDirectory; the folder is here the
// place to unpack into, and it must exist already or Work answers "3".
class TUnzip : public TZipDirectory {
    KIB_CLASS(TUnzip, TZipDirectory)

public:
    void DoIt() override
    {
        const bool exists = FileExists(FZipFileName);
        // "2" means here that there is no archive. Work is then not called, so the answer stays
        // "2" even if the folder is missing too.
        FResult = exists ? "1" : "2";
        if (exists)
            Work("UNZIP ",
                 [this](const ZipProgress& progress) { UnpackArchive(FZipFileName, FDirectory, progress); });
    }
};

KIB_PUBLISH(TUnzip, "t_RynPro1") {}

} // namespace

void RegisterFolderTools()
{
    RegisterZarnoClasses<TForceDirectories, TCopyDirectory, TZipDirectory, TUnzip>();
}

} // namespace kib::scripttools
