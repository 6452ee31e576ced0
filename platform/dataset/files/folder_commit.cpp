#include "platform/dataset/files/folder_commit.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/planted_fault.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"
#include "platform/dataset/files/lock_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace kib {
namespace {

constexpr int kPatienceMs = 30'000;
/// A wait of a moment is not told.
constexpr qint64 kSilentWaitMs = 2000;
/// How long one commit's mark stands unchanged before that commit is taken for one that its program left half
/// installed: installing it takes a few renames, which a slow share may take seconds over.
constexpr qint64 kLeftCommitMs = 10'000;

/// Whether a reader on this thread waits out commits itself (ReaderWaitsOutCommits).
thread_local bool readerWaits = false;

/// The journal has a line for each file: its name, and after tabs its stale extensions.
QString JournalOf(const QString& folder)
{
    return JoinPath(folder, "commit.journal");
}

QString JournalLockOf(const QString& folder)
{
    return JournalOf(folder) + ".lock";
}

/// Whether this program may write into the folder, as its rights to it say.
bool MayWriteInto(const QString& folder)
{
    return faccessat(AT_FDCWD, QFile::encodeName(ResolvePath(folder)).constData(), W_OK, AT_EACCESS) == 0;
}

/// A file or folder by its whole path, however it was named.
QString WholePath(const QString& path)
{
    const QFileInfo info(ResolvePath(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString Aside(const QString& path)
{
    return path + ".commit";
}

/// Of the names of a folder's files, those named like the table, with an extension that fits one of the masks.
QStringList CompanionNames(const QStringList& names, const QString& tableName, const QStringList& extensions)
{
    // By name alone: a table's folder may hold many files, and only a few are its companions.
    const auto baseAndSuffix = [](const QString& name) {
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot < 0 ? std::pair(QStringView(name), QStringView())
                       : std::pair(QStringView(name).first(dot), QStringView(name).sliced(dot + 1));
    };
    const QStringView tableBase = baseAndSuffix(tableName).first;
    QStringList companions;
    for (const QString& name : names) {
        const auto [base, suffix] = baseAndSuffix(name);
        if (base.compare(tableBase, Qt::CaseInsensitive) == 0 && QDir::match(extensions, suffix.toString()))
            companions.append(name);
    }
    return companions;
}

/// What a wait for the folder's journal, ended by the user, tells: nothing was written.
QString BrokenWait(const QString& folder)
{
    return "Čekání na složku " + folder + " bylo přerušeno, nic v ní nebylo změněno.";
}

[[noreturn]] void RefuseUnwritable(const QString& folder)
{
    throw FileError("Do složky " + folder + " nelze zapisovat.");
}

/// Why the lock of the folder's journal was not taken: the user ended the wait, another program holds it, or it
/// cannot be made there at all, in a folder that may not be written or on a full disk, where no program holds it.
[[noreturn]] void RefuseJournalLock(LockFile& lock, const QString& folder, bool broken)
{
    if (broken)
        throw FileError(BrokenWait(folder));
    if (lock.Error() == QLockFile::LockFailedError)
        throw FileError("Složku " + folder + " právě zapisuje " + LockHolder(lock) + ".");
    RefuseUnwritable(folder);
}

/// Takes the lock of the folder's journal, waiting at most that long. Answers false where it cannot be made there
/// at all (RefuseJournalLock says so); throws where the user ended the wait or another program holds it.
bool TakeJournalLock(LockFile& lock, const QString& folder, int waitMs)
{
    bool broken = false;
    if (TakeLock(lock, waitMs, "složku " + folder, &broken))
        return true;
    if (broken || lock.Error() == QLockFile::LockFailedError)
        RefuseJournalLock(lock, folder, broken);
    return false;
}

/// One program at a time may use the journal of a folder.
class JournalLock {
public:
    explicit JournalLock(const QString& folder) : lock_(JournalLockOf(folder))
    {
        if (!TakeJournalLock(lock_, folder, kPatienceMs))
            RefuseJournalLock(lock_, folder, false);
    }

private:
    LockFile lock_;
};

/// May be repeated: a file that is no longer aside is in its place.
void Install(const QString& folder, const QStringList& journal)
{
#ifdef KIB_PLANTED_FAULTS
    // Planted for the kill test: one commit in eight ends the program after its first rename.
    const bool abortAfterFirst = PlantedFault('D') && QRandomGenerator::global()->bounded(8) == 0;
#endif
    for (const QString& line : journal) {
        const QStringList words = line.split(u'\t');
        const QString path = JoinPath(folder, ExtractFileName(words.first()));
        if (!FileExists(Aside(path)))
            continue;
        DeleteCompanions(path, words.mid(1));
        RenameFileChecked(Aside(path), path);
#ifdef KIB_PLANTED_FAULTS
        if (abortAfterFirst)
            std::abort();
#endif
    }
    // Only this program writes the journal, and under this name: a commit of one file has none.
    if (QFile::exists(JournalOf(folder)))
        DeleteFileChecked(JournalOf(folder));
}

/// What programs that ended in the middle of a write have left in the folder, from one listing of it: files
/// written aside by a commit that ended before its journal was written (no journal lists them, and the old
/// files stand), and new files that safe writes left whole under their own names. Such a file that no write holds
/// may be another program's write in its first moment: it is looked at again until it has stood so a while.
QStringList Leftovers(const QString& folder)
{
    const QDir listed(ResolvePath(folder));
    QStringList left;
    QStringList written;
    for (const QString& name : listed.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (name.endsWith(u".commit", Qt::CaseInsensitive))
            left.append(name);
        // A safe write leaves only regular files; the listing also holds special ones.
        else if (IsLeftBySafeWrite(name) && QFileInfo(listed.filePath(name)).isFile())
            written.append(name);
    }
    return left + StandingLeft(folder, written);
}

/// Only while the journal's lock is held: no other program writes files aside then.
void InstallLeftovers(const QString& folder)
{
    if (QFile::exists(JournalOf(folder)))
        Install(folder, QString::fromUtf8(ReadFile(JournalOf(folder))).split(u'\n'));
    for (const QString& name : Leftovers(folder))
        RemoveLeftBySafeWrite(JoinPath(folder, name));
}

/// Throws, naming the file, where a file that the commit would replace or remove may not be written, such as
/// a table or an index that a colleague shares read-only: before anything is written, so that none is
/// replaced.
void RequireAllReplaceable(const QString& folder, const std::vector<FileReplacement>& files)
{
    for (const auto& [name, content, staleExtensions] : files) {
        const QString path = JoinPath(folder, name);
        RequireReplaceable(path);
        for (const QString& companion : Companions(path, staleExtensions))
            RequireReplaceable(companion);
    }
}

/// Writes the files aside and then the journal, whose lines it answers. A failure leaves nothing behind.
QStringList Prepare(const QString& folder, const std::vector<FileReplacement>& files)
{
    RequireAllReplaceable(folder, files);
    auto discard = qScopeGuard([&] {
        for (const FileReplacement& file : files)
            QFile::remove(Aside(JoinPath(folder, file.name)));
    });
    QStringList journal;
    for (const auto& [name, content, staleExtensions] : files) {
        const QString path = JoinPath(folder, name);
        WriteFileSafely(Aside(path), content);
        TakeAccessRightsOf(path, Aside(path));
        journal.append((QStringList(name) + staleExtensions).join(u'\t'));
    }
    // One rename is whole by itself.
    if (files.size() > 1)
        WriteFileSafely(JournalOf(folder), journal.join(u'\n').toUtf8());
    discard.dismiss();
    return journal;
}

} // namespace

void ReplaceTogether(const QString& folder, const std::vector<FileReplacement>& files)
{
    const JournalLock lock(folder);
    InstallLeftovers(folder);
    Install(folder, Prepare(folder, files));
}

namespace {

/// The folders whose commits this program holds back now, each by the whole path of its journal's lock.
std::set<QString>& HeldHere()
{
    static auto* held = new std::set<QString>;
    return *held;
}
QMutex heldHereGuard;

QString HeldName(const QString& folder)
{
    return WholePath(JournalLockOf(folder));
}

bool HoldsCommitsHere(const QString& folder)
{
    const QMutexLocker guard(&heldHereGuard);
    return HeldHere().contains(HeldName(folder));
}

/// The lock of a folder's journal, held to keep other programs' commits out while this program reads.
class CommitHold {
public:
    explicit CommitHold(const QString& folder) : lock_(JournalLockOf(folder)) {}
    CommitHold(const CommitHold&) = delete;
    CommitHold& operator=(const CommitHold&) = delete;
    ~CommitHold()
    {
        if (held_.isEmpty())
            return;
        const QMutexLocker guard(&heldHereGuard);
        HeldHere().erase(held_);
    }

    LockFile& Lock() { return lock_; }

    /// Once the lock is taken.
    void Register(const QString& folder)
    {
        held_ = HeldName(folder);
        const QMutexLocker guard(&heldHereGuard);
        HeldHere().insert(held_);
    }

private:
    LockFile lock_;
    QString held_;
};

/// Finishes what a commit left in the folder, under the lock of its journal. False where the lock cannot be made
/// there at all, with what lies there left as it is.
bool FinishWhereLockable(const QString& folder)
{
#ifdef KIB_PLANTED_FAULTS
    if (PlantedFault('B')) // planted for the kill test: an opening leaves an interrupted commit as it is
        return true;
#endif
    // While this program holds the folder's commits back, the tables that its reading opens need no finishing:
    // what lay there was finished as the hold began, and no program commits before it ends. A file that looks
    // left meanwhile is another program's safe write in its first or last moment, and the lock that a take would
    // wait for is this program's own.
    if (HoldsCommitsHere(folder))
        return true;
    if (!QFile::exists(JournalOf(folder)) && Leftovers(folder).isEmpty())
        return true;
    // In a folder that this program may not write the lock is never its own: a colleague who holds it is finishing
    // what lies there, and the wait for that is the wait for the commit (WaitOutCommits), which sees who holds the
    // lock. A wait for the lock itself would end in a question about a holder on another computer, whose lock this
    // program could not take over there anyway, and then in a refusal while the colleague finishes.
    if (QFileInfo::exists(JournalLockOf(folder)) && !MayWriteInto(folder))
        return false;
    LockFile lock(JournalLockOf(folder));
    if (!TakeJournalLock(lock, folder, kPatienceMs))
        return false;
    InstallLeftovers(folder);
    return true;
}

} // namespace

void FinishInterruptedCommit(const QString& folder)
{
    // A program that may not write the folder leaves what is there for one that may. Files written aside
    // without a journal, by a colleague's commit under way or by one that ended before its journal, leave the
    // tables whole; a journal leaves them disagreeing until its commit is installed, which may be a colleague's
    // being installed at this moment.
    if (FinishWhereLockable(folder) || !QFile::exists(JournalOf(folder)))
        return;
    if (readerWaits)
        throw FileError(UnfinishedCommitText(folder));
    const QString waiting = "Čekám, až jiný program přestane ukládat do složky " + folder +
                            ", abych mohl číst její tabulky.";
    switch (WaitOutCommits(folder, [&] { return !QFile::exists(JournalOf(folder)); }, waiting)) {
    case CommitsWaitedOut::Done:
        return;
    case CommitsWaitedOut::LeftHalfInstalled:
        throw FileError(UnfinishedCommitText(folder));
    case CommitsWaitedOut::StillSaving:
        throw FileError("Jiný program stále ukládá do složky " + folder + ". Do složky " + folder +
                        " nelze zapisovat. Zkuste to znovu.");
    case CommitsWaitedOut::Broken:
        throw FileError("Čekání na složku " + folder + " bylo přerušeno.");
    }
}

ReaderWaitsOutCommits::ReaderWaitsOutCommits() : former_(std::exchange(readerWaits, true)) {}

ReaderWaitsOutCommits::~ReaderWaitsOutCommits()
{
    readerWaits = former_;
}

namespace {

/// The commits that this program has found left half installed, each by its folder and mark: while the mark stays
/// the same, nobody moves the commit, and the next reading is told so at once rather than after a wait of its own.
class LeftCommits {
public:
    /// Whether the commit of that mark is known to be left there. A mark that has moved since, or a commit that
    /// has gone, is forgotten: it is waited for again.
    bool Known(const QString& folder, const std::optional<QByteArray>& mark)
    {
        const QMutexLocker guard(&guard_);
        const auto found = left_.find(folder);
        if (found == left_.end())
            return false;
        if (mark && *mark == found->second)
            return true;
        left_.erase(found);
        return false;
    }
    void Remember(const QString& folder, const QByteArray& mark)
    {
        const QMutexLocker guard(&guard_);
        left_.insert_or_assign(folder, mark);
    }
    void Forget(const QString& folder)
    {
        const QMutexLocker guard(&guard_);
        left_.erase(folder);
    }

private:
    QMutex guard_;
    std::map<QString, QByteArray> left_;
};

LeftCommits& LeftHere()
{
    static auto* left = new LeftCommits;
    return *left;
}

} // namespace

CommitsWaitedOut WaitOutCommits(const QString& folder, const std::function<bool()>& done, const QString& waiting)
{
    const QString key = WholePath(folder);
    std::optional<QByteArray> standing;
    qint64 standingSince = 0;
    QElapsedTimer waited;
    waited.start();
    BreakOfWait breakOfWait;
    bool told = false;
    const auto untold = qScopeGuard([&] {
        if (told)
            WriteStatusLine({});
    });
    for (unsigned long pause = 10; waited.elapsed() < kPatienceMs; pause = std::min(pause * 2, 200UL)) {
        if (done()) {
            LeftHere().Forget(key);
            return CommitsWaitedOut::Done;
        }
        std::optional<QByteArray> commit = CommitUnderwayMark(folder);
        // A colleague who begins to finish the commit takes the journal's lock before anything of it moves: a lock
        // made since the commit stood still is a move of it, and one whose holder runs here is waited for while it
        // holds on. A lock that the commit's own program left, or a holder here that ended, moves nothing.
        LockFile journalLock(JournalLockOf(folder));
        const bool finishing = commit && HolderRunsHere(journalLock);
        if (commit) {
            const DiskStamp lockStamp = StampOf(journalLock.fileName());
            commit->append(reinterpret_cast<const char*>(lockStamp.data()), qsizetype(sizeof lockStamp));
        }
        if (!finishing && LeftHere().Known(key, commit))
            return CommitsWaitedOut::LeftHalfInstalled;
        if (waited.elapsed() >= kSilentWaitMs) {
            if (!std::exchange(told, true))
                WriteProtocolLine(waiting + " Čekání lze přerušit klávesou Esc.");
            WriteStatusLine(waiting + " (Esc čekání přeruší)");
        }
        if (breakOfWait.Heard())
            return CommitsWaitedOut::Broken;
        if (commit != standing) {
            standing = std::move(commit);
            standingSince = waited.elapsed();
        } else if (standing && !finishing && waited.elapsed() - standingSince >= kLeftCommitMs) {
            LeftHere().Remember(key, *standing);
            return CommitsWaitedOut::LeftHalfInstalled;
        }
        QThread::msleep(pause);
    }
    return CommitsWaitedOut::StillSaving;
}

QString UnfinishedCommitText(const QString& folder)
{
    // On a full disk the user may write the folder once there is room: only the folder's rights need another.
    if (MayWriteInto(folder))
        return "Do složky " + folder + " nelze zapisovat.";
    return "Do složky " + folder + " nelze zapisovat, a tak v ní tento program nemůže dokončit ukládání, které tam " +
           "jiný program nechal nedokončené. Dokončí se, až složku jednou otevře někdo, kdo do ní smí zapisovat.";
}

std::shared_ptr<void> HoldCommits(const QString& folder, int waitMs)
{
    // Where the lock cannot be made, a journal may be a colleague's commit being installed at this moment: the
    // readings that cannot hold commits back count none while a journal lies there (CommitUnderway).
    if (!FinishWhereLockable(folder))
        return nullptr;
    auto hold = std::make_shared<CommitHold>(folder);
    if (!TakeJournalLock(hold->Lock(), folder, waitMs))
        return nullptr;
    hold->Register(folder);
    // The readings under the hold finish nothing: a commit that a program left half installed since the folder
    // was finished above is finished here.
#ifdef KIB_PLANTED_FAULTS
    if (PlantedFault('B'))
        return hold;
#endif
    if (QFile::exists(JournalOf(folder)))
        InstallLeftovers(folder);
    return hold;
}

bool CommitUnderway(const QString& folder)
{
    return QFile::exists(JournalOf(folder));
}

std::optional<QByteArray> CommitUnderwayMark(const QString& folder)
{
    // Each commit writes its journal anew, safely: a file of its own with its own number and time. One being
    // installed moves its files into place one by one, which a slow share may take its time over: the files and
    // those still aside are marked too, and the stale companions that it removes before each of them: a table
    // may have many indexes, each removal a step of its own.
    const QString journal = JournalOf(folder);
    const DiskStamp stamp = StampOf(ResolvePath(journal));
    if (stamp == DiskStamp{})
        return std::nullopt;
    QByteArray mark(reinterpret_cast<const char*>(stamp.data()), qsizetype(sizeof stamp));
    QByteArray lines;
    try {
        lines = ReadFile(journal, 1 << 20);
    } catch (const FileError&) {
        // Gone or unreadable just now: the journal's own mark tells the next look.
        return mark;
    }
    std::optional<QStringList> listing;
    for (const QByteArray& line : lines.split('\n')) {
        const QStringList words = QString::fromUtf8(line).split(u'\t');
        const QString name = ExtractFileName(words.first());
        if (!IsPlainFileName(name))
            continue;
        const QString path = JoinPath(folder, name);
        for (const QString& file : {path, Aside(path)}) {
            const DiskStamp of = StampOf(ResolvePath(file));
            mark.append(reinterpret_cast<const char*>(of.data()), qsizetype(sizeof of));
        }
        if (words.size() < 2)
            continue;
        if (!listing)
            listing = QDir(ResolvePath(folder)).entryList(QDir::Files, QDir::Name);
        for (const QString& companion : CompanionNames(*listing, name, words.mid(1)))
            mark.append(companion.toUtf8().append('\0'));
    }
    return mark;
}

QStringList Companions(const QString& path, const QStringList& extensions)
{
    QStringList companions;
    if (extensions.isEmpty())
        return companions;
    const QFileInfo table(path);
    const QDir folder = table.dir();
    const QStringList names = folder.entryList(QDir::Files, QDir::NoSort);
    for (const QString& name : CompanionNames(names, table.fileName(), extensions))
        companions.append(folder.filePath(name));
    return companions;
}

void DeleteCompanions(const QString& path, const QStringList& extensions)
{
    for (const QString& companion : Companions(path, extensions))
        DeleteFileChecked(companion);
}

} // namespace kib
