#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/files/folder_commit.h"
#include "platform/dataset/files/lock_file.h"
#include "table_fixtures.h"
#include "tests/support/disk_without_locks.h"
#include "tests/support/test_support.h"
#include "tests/support/told_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

namespace kib::test {
namespace {

QStringList FilesOf(const TempFolder& folder)
{
    return QDir(folder.Path()).entryList(QDir::Files);
}

/// A colleague's commit of A.DB and B.DB as its journal shows it begun: both tables still aside.
void WriteBegunCommit(const TempFolder& folder)
{
    for (const char* name : {"A.DB", "B.DB"}) {
        folder.Write(name, "old");
        folder.Write(QString(name) + ".commit", "new");
    }
    folder.Write("commit.journal", "A.DB\nB.DB");
}

/// While it lives, a user may only read the folder; its owner's program, the colleague's that the test plays on
/// another thread, keeps its rights to write it.
class ReadOnlyToAUser {
public:
    explicit ReadOnlyToAUser(const TempFolder& folder) : folder_(folder) { Mode(0555); }
    ~ReadOnlyToAUser() { Mode(0755); }
    ReadOnlyToAUser(const ReadOnlyToAUser&) = delete;
    ReadOnlyToAUser& operator=(const ReadOnlyToAUser&) = delete;

    /// False where this process may write any folder: the test then has nothing to show.
    bool Holds() const
    {
        const ReadingAsAUser user;
        QFile probe(folder_.Path("probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    void Mode(mode_t mode) const { chmod(QFile::encodeName(folder_.Path()).constData(), mode); }

    const TempFolder& folder_;
};

TEST(FolderCommit, AFileThatCannotBeWrittenKeepsAllTheOldOnes)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    folder.Write("A.PX", "index");
    folder.Write("B.DB.commit/obstacle", "");

    EXPECT_THROW(ReplaceTogether(folder.Path(), {{"A.DB", "new", {"PX"}}, {"B.DB", "new"}}), FileError);
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "old");
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "A.PX"}));
}

TEST(FolderCommit, ANewTableRemovesItsStaleIndexesWhateverTheirCaseAndNoOtherFiles)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    for (const char* name : {"a.px", "A.X01", "A.yg0", "A.DB.lock", "AB.PX", "A.B.PX", "A", "A.XH0", "B.PX"})
        folder.Write(name, "");

    ReplaceTogether(folder.Path(), {{"A.DB", "new", {"PX", "[XY][0-9A-G][0-9A-F]"}}});
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "new");
    EXPECT_EQ(FilesOf(folder), QStringList({"A", "A.B.PX", "A.DB", "A.DB.lock", "A.XH0", "AB.PX", "B.PX"}));
}

// A table's file that a colleague shares read-only is never replaced or removed by a commit: neither the
// table itself, nor an index written anew beside it, nor a stale index that the new table would remove. The
// commit refuses before it writes anything, naming the file, and leaves every table of it as it was; a commit
// that may replace them gives the new files the old ones' access rights.
TEST(FolderCommit, AReadOnlyFileOfATableKeepsTheWholeCommitOutAndReplacedFilesKeepTheirRights)
{
    const TempFolder folder;
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::Permissions(0x7777)));
    const QStringList names{"A.DB", "A.PX", "A.X02", "B.DB"};
    const std::vector<FileReplacement> commit{
        {"A.DB", "new", {"PX", "[XY][0-9A-G][0-9A-F]"}}, {"A.PX", "new index"}, {"B.DB", "new"}};
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (const QString& readOnly : names) {
        SCOPED_TRACE(readOnly.toStdString());
        for (const QString& name : names) {
            folder.Write(name, "old " + name.toUtf8());
            ASSERT_TRUE(QFile::setPermissions(folder.Path(name), shared));
        }
        ASSERT_TRUE(QFile::setPermissions(folder.Path(readOnly),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const int status = InChildProcess([&] {
            if (!AsUserBoundByAccessRights())
                return 2;
            try {
                ReplaceTogether(folder.Path(), commit);
            } catch (const FileError& error) {
                return error.Text().contains(folder.Path(readOnly)) ? 0 : 3;
            }
            return 1;
        });
        EXPECT_EQ(status, 0)
            << "256: the commit was done; 512: the superuser's rights cannot be dropped; 768: "
               "the refusal does not name the file";
        ASSERT_EQ(FilesOf(folder), names);
        for (const QString& name : names)
            EXPECT_EQ(ReadBytes(folder.Path(name)), "old " + name.toUtf8()) << name.toStdString();
        ASSERT_TRUE(QFile::setPermissions(folder.Path(readOnly), shared));
    }

    const QFile::Permissions narrowed = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    for (const QString& name : names)
        ASSERT_TRUE(QFile::setPermissions(folder.Path(name), narrowed));
    ReplaceTogether(folder.Path(), commit);
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "A.PX", "B.DB"}));
    for (const char* name : {"A.DB", "A.PX", "B.DB"})
        EXPECT_EQ(QFile::permissions(folder.Path(name)).toInt() & 0x7077, narrowed.toInt()) << name;
}

TEST(FolderCommit, OneThatStoppedBetweenTwoTablesIsFinishedByTheNextOpening)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Paradox(folder.Path());
    database->CreateTable({.name = "T.DB", .columns = {IntegerColumn("NEW")}});
    const QByteArray table = ReadBytes(folder.Path("T.DB"));
    // What a program leaves that ended after the first rename: its journal, the first table in place, and the
    // second beside the old one.
    folder.Write("A.DB", table);
    folder.Write("B.DB", "old");
    folder.Write("B.DB.commit", table);
    folder.Write("commit.journal", "A.DB\nB.DB");

    EXPECT_EQ(database->Schema("B").IndexOf("NEW"), 0);
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "B.DB", "T.DB"}));
}

// A commit being installed on a slow share moves its files into place one by one, the journal unchanged: its mark
// moves with each of them, and stays while nothing moves, as beside a commit that its program left half installed.
TEST(FolderCommit, TheMarkOfACommitUnderwayMovesWithEachFileThatItInstalls)
{
    const TempFolder folder;
    EXPECT_EQ(CommitUnderwayMark(folder.Path()), std::nullopt);
    folder.Write("A.DB", "old");
    folder.Write("A.DB.commit", "new");
    folder.Write("B.DB", "old");
    folder.Write("B.DB.commit", "new");
    for (const char* index : {"A.PX", "A.X02", "A.Y02"})
        folder.Write(index, "stale index");
    folder.Write("commit.journal", "A.DB\tPX\t[XY][0-9A-G][0-9A-F]\nB.DB");
    std::optional<QByteArray> standing = CommitUnderwayMark(folder.Path());
    ASSERT_TRUE(standing);
    EXPECT_EQ(CommitUnderwayMark(folder.Path()), standing);
    // Before a table is moved into place, its stale companions are removed one by one, which on a slow share is
    // a step of its own for each.
    for (const char* index : {"A.PX", "A.X02", "A.Y02"}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(QFile::remove(folder.Path(index)));
        const std::optional<QByteArray> removed = CommitUnderwayMark(folder.Path());
        EXPECT_NE(removed, standing) << "a stale companion removed left the mark as it was";
        standing = removed;
    }
    ASSERT_TRUE(QFile::remove(folder.Path("A.DB")));
    ASSERT_TRUE(QFile::rename(folder.Path("A.DB.commit"), folder.Path("A.DB")));
    const std::optional<QByteArray> moved = CommitUnderwayMark(folder.Path());
    ASSERT_TRUE(moved);
    EXPECT_NE(moved, standing) << "a file installed left the mark as it was";
    EXPECT_EQ(CommitUnderwayMark(folder.Path()), moved);
    ASSERT_TRUE(QFile::remove(folder.Path("commit.journal")));
    EXPECT_EQ(CommitUnderwayMark(folder.Path()), std::nullopt);
}

TEST(FolderCommit, FilesWrittenAsideBeforeTheJournalAreRemovedByTheNextOpening)
{
    // A program that ended while it wrote its files aside has written no journal: the old files stand.
    const TempFolder folder;
    folder.Write("A.DB", "old");
    folder.Write("A.DB.commit", "new");
    folder.Write("A.PX.commit", "new index");

    FinishInterruptedCommit(folder.Path());
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "old");
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB"}));
}

TEST(FolderCommit, WhatASafeWriteLeftUnderItsOwnNameIsRemovedByTheNextOpeningAndNothingElse)
{
    // A program that ended between a safe write's last two steps left the whole new file under the write's
    // own name; a user's file that only looks alike stays.
    const TempFolder folder;
    folder.Write("A.DB", "old");
    folder.Write("A.DB.commit.~kib-x7Gq2Z", "new");
    folder.Write("A.DB.LeFVro", "the user's");
    folder.Write("B.DB.~kib-short", "the user's");

    FinishInterruptedCommit(folder.Path());
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "A.DB.LeFVro", "B.DB.~kib-short"}));
}

// A program killed as it took the journal's lock leaves the lock empty. The next commit and the next opening take
// it over once it has stood empty for two seconds, instead of waiting for it as for a live holder.
TEST(FolderCommit, AJournalLockThatAKilledProgramLeftEmptyIsTakenOverSoon)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    const QString journal = folder.Path("commit.journal");
    LeaveEmptyLock(journal);

    QElapsedTimer waited;
    waited.start();
    ReplaceTogether(folder.Path(), {{"A.DB", "new"}});
    EXPECT_LT(waited.elapsed(), 10'000) << "the commit waited out its patience for a lock that no one holds";
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "new");

    // The next opening finds what the killed commit had written aside.
    LeaveEmptyLock(journal);
    folder.Write("A.DB.commit", "newer");
    waited.restart();
    FinishInterruptedCommit(folder.Path());
    EXPECT_LT(waited.elapsed(), 10'000) << "the opening waited out its patience for a lock that no one holds";
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB"}));
}

// On a disk that keeps no locks, the journal's lock that a program killed in its commit left names a process of this
// computer that is gone: the next commit takes it over at once, rather than wait out its patience and fail.
TEST(FolderCommit, OnADiskWithoutLocksAJournalLockThatAKilledProgramLeftIsTakenOver)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    const DiskWithoutLocks disk(ENOLCK);
    const int status = InChildProcess([&] {
        const std::shared_ptr<void> holding = HoldCommits(folder.Path(), 0);
        return raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFile::exists(folder.Path("commit.journal.lock")));
    QElapsedTimer waited;
    waited.start();
    ReplaceTogether(folder.Path(), {{"A.DB", "new"}});
    EXPECT_LT(waited.elapsed(), 2000) << "the commit waited for a lock whose holder is gone";
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "new");
}

TEST(FolderCommit, AJournalLockThatALiveProgramFillsIsWaitedFor)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    const QString lock = folder.Path("commit.journal.lock");
    LeaveEmptyLock(folder.Path("commit.journal"));
    // A live program names itself in the lock a moment after it made the file, and lets it go when its
    // commit is done, after the two seconds in which an empty lock would be taken over.
    QProcess holder;
    holder.start("sleep", {"30"});
    ASSERT_TRUE(holder.waitForStarted());
    const QByteArray owner = LockOfProcessHere(holder.processId());
    std::thread holding([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const QString filled = folder.Path("filled");
        folder.Write("filled", owner);
        std::rename(QFile::encodeName(filled).constData(), QFile::encodeName(lock).constData());
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        QFile::remove(lock);
    });

    QElapsedTimer waited;
    waited.start();
    ReplaceTogether(folder.Path(), {{"A.DB", "new"}});
    const qint64 elapsed = waited.elapsed();
    holding.join();
    holder.kill();
    holder.waitForFinished();
    EXPECT_GE(elapsed, 3000) << "the commit took over a lock that a live program held";
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "new");
}

/// A commit of a program on another computer that died there left the folder's journal lock for good.
TEST(FolderCommit, AJournalLockOfAnotherComputerIsTakenOverOnlyWhenTheUserSaysItsProgramEnded)
{
    const TempFolder folder;
    LeaveLockOfAnotherComputer(folder.Path("commit.journal"));
    {
        const ScriptedPrompt prompt{Answer::No};
        EXPECT_THROW(HoldCommits(folder.Path(), 0), FileError);
        EXPECT_EQ(prompt.Texts().size(), 1);
    }
    const ScriptedPrompt prompt{Answer::Yes};
    EXPECT_NE(HoldCommits(folder.Path(), 0), nullptr);
    EXPECT_EQ(prompt.Texts().size(), 1);
}

/// A journal's lock that cannot be made, in a folder that may not be written or on a full disk, is held by no
/// program: a commit says that the folder cannot be written rather than that another program writes it, a reading
/// that would hold the commits back learns that it cannot, and neither leaves a lock behind.
TEST(FolderCommit, AJournalLockThatCannotBeMadeSaysThatTheFolderCannotBeWritten)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    const std::string told = ("Do složky " + folder.Path() + " nelze zapisovat.").toStdString();
    const auto tries = [&] {
        EXPECT_EQ(HoldCommits(folder.Path(), 0), nullptr);
        EXPECT_THAT([&] { ReplaceTogether(folder.Path(), {{"A.DB", "new"}}); },
                    testing::ThrowsMessage<FileError>(testing::StrEq(told)));
    };
    {
        SCOPED_TRACE("a full disk");
        const FullDisk full;
        tries();
    }
    {
        SCOPED_TRACE("a read-only folder");
        const ReadOnlyFolder readOnly(folder.Path());
        ASSERT_TRUE(readOnly.Holds());
        tries();
    }
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB"}));
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "old");
    // Held by this very program, the lock is told as held.
    const std::shared_ptr<void> holding = HoldCommits(folder.Path(), 0);
    EXPECT_THAT([&] { (void)HoldCommits(folder.Path(), 0); },
                testing::ThrowsMessage<FileError>(
                    testing::StrEq(("Složku " + folder.Path() + " právě zapisuje tento program.").toStdString())));
}

/// A reading that holds the commits back opens tables, and each opening finishes what commits left in the folder.
/// Another program's safe write in its first or last moment looks left then: the opening does not wait for the
/// lock that this very reading holds, nor removes that file; once the hold is let go, a file that stays left goes
/// with the next opening.
TEST(FolderCommit, AnOpeningWhileThisProgramHoldsTheCommitsBackDoesNotWaitForItsOwnHold)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    const ToldWait wait;
    {
        const std::shared_ptr<void> holding = HoldCommits(folder.Path(), 0);
        ASSERT_NE(holding, nullptr);
        folder.Write("A.DB.lock.~kib-x7Gq2Z", "another program's lock being made");
        QElapsedTimer waited;
        waited.start();
        EXPECT_NO_THROW(FinishInterruptedCommit(folder.Path()));
        EXPECT_LT(waited.elapsed(), 1000) << "the opening waited for the hold of its own program";
        EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "A.DB.lock.~kib-x7Gq2Z", "commit.journal.lock"}));
    }
    EXPECT_EQ(ToldWait::Told(), QStringList());
    FinishInterruptedCommit(folder.Path());
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB"}));
}

/// A colleague's write beside the tables makes its file and holds it a moment later; an opening of the tables in that
/// moment removes what ended writes left, and took the file for one of them. The colleague here is a thread of this
/// test whose write stands a fifth of a second between the making of its file and its hold, as on a busy computer:
/// its lock, or its file, is made whole all the same, and the opening removes nothing of it.
TEST(FolderCommit, AColleaguesWriteBesideTheTablesIsNotTakenForLeftInItsFirstMoment)
{
    const struct {
        const char* what;
        bool unnamedFiles;
        bool lock;
    } cases[] = {
        {"a table's lock being made", true, true},
        {"a table's lock being made on a disk without files without names", false, true},
        {"a file being saved on a disk without files without names", false, false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const TempFolder folder;
        folder.Write("A.DB", "old");
        std::atomic<bool> inFirstMoment = false;
        std::atomic<bool> removedInIt = false;
        std::optional<DiskWithoutUnnamedFiles> noUnnamed;
        if (!one.unnamedFiles)
            noUnnamed.emplace();
        const BeforeEachWriteHold late([&](const QString& path) {
            if (!path.startsWith(folder.Path()) || inFirstMoment.exchange(true))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (IsLeftBySafeWrite(QFileInfo(path).fileName()) && !QFileInfo::exists(path))
                removedInIt = true;
        });
        bool made = false;
        QString failure;
        LockFile lock(folder.Path("A.DB.lock"));
        std::thread colleague([&] {
            try {
                if (one.lock) {
                    made = lock.TryLock() &&
                           ReadBytes(folder.Path("A.DB.lock"))
                               .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
                } else {
                    WriteFileSafely(folder.Path("Poznamky.txt"), "the colleague's notes");
                    made = ReadBytes(folder.Path("Poznamky.txt")) == "the colleague's notes";
                }
            } catch (const FileError& error) {
                failure = error.Text();
            }
        });
        for (int waited = 0; !inFirstMoment && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_NO_THROW(FinishInterruptedCommit(folder.Path()));
        colleague.join();
        EXPECT_FALSE(removedInIt) << "the opening removed the colleague's file in its first moment";
        EXPECT_TRUE(made) << failure.toStdString();
        EXPECT_THAT(FilesOf(folder), testing::Contains(one.lock ? "A.DB.lock" : "Poznamky.txt"));
    }
}

/// Another program's safe write beside the tables, in its last moment, may go between the commit's look at it and
/// its removal as a leftover: the commit is done all the same.
TEST(FolderCommit, ALeftoverThatAnotherProgramRemovesFirstDoesNotRefuseTheCommit)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    folder.Write("B.DB", "old");
    folder.Write("commit.journal.lock.~kib-gpdBJv", "another program's lock being made");
    {
        const RemovedFirstByAnother removed(".~kib-gpdBJv");
        EXPECT_NO_THROW(ReplaceTogether(folder.Path(), {{"A.DB", "new"}, {"B.DB", "new"}}));
    }
    EXPECT_EQ(ReadBytes(folder.Path("B.DB")), "new");
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "B.DB"}));
}

/// A program that ends in the middle of its commit while a reading waits for the journal's lock leaves its journal
/// after the reading looked for one: the hold finishes that commit, since the openings under it finish nothing.
TEST(FolderCommit, ACommitLeftHalfInstalledWhileTheHoldWaitedIsFinishedUnderTheHold)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    folder.Write("B.DB", "old");
    std::atomic<bool> held = false;
    std::thread other([&] {
        QLockFile lock(folder.Path("commit.journal.lock"));
        ASSERT_TRUE(lock.tryLock(0));
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Ended after its first rename: the journal stays, the second table beside the old one.
        folder.Write("A.DB", "new");
        folder.Write("B.DB.commit", "new");
        folder.Write("commit.journal", "A.DB\nB.DB");
    });
    while (!held)
        std::this_thread::yield();
    const std::shared_ptr<void> holding = HoldCommits(folder.Path(), 5000);
    other.join();
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(ReadBytes(folder.Path("B.DB")), "new");
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "B.DB", "commit.journal.lock"}));
}

/// A planner who may only read the folder cannot finish what a colleague's commit has written aside, and needs
/// not: without a journal the old files stand whole, and stay for the colleague. A commit half installed by its
/// journal, where nothing moves for a while, leaves the files disagreeing: that opening says the folder cannot be
/// written, and that an opening by one who may write it finishes the commit. A hold of the commits
/// there, as on a full disk, is none whether a journal lies there or not: it may be a colleague's commit being
/// installed this moment, which the readings wait out.
TEST(FolderCommit, AFolderThatMayOnlyBeReadKeepsWhatIsWrittenAsideForOneThatMayWriteIt)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    folder.Write("A.DB.commit", "new");
    {
        const ReadOnlyFolder readOnly(folder.Path());
        ASSERT_TRUE(readOnly.Holds());
        EXPECT_NO_THROW(FinishInterruptedCommit(folder.Path()));
        EXPECT_EQ(HoldCommits(folder.Path(), 0), nullptr);
    }
    folder.Write("commit.journal", "A.DB");
    {
        const ReadOnlyFolder readOnly(folder.Path());
        const ToldWait wait;
        EXPECT_THAT([&] { FinishInterruptedCommit(folder.Path()); },
                    testing::ThrowsMessage<FileError>(testing::StrEq(
                        ("Do složky " + folder.Path() + " nelze zapisovat, a tak v ní tento program nemůže dokončit "
                         "ukládání, které tam jiný program nechal nedokončené. Dokončí se, až složku jednou otevře "
                         "někdo, kdo do ní smí zapisovat.")
                            .toStdString())));
        EXPECT_EQ(HoldCommits(folder.Path(), 0), nullptr);
    }
    {
        // Where the user may write the folder once there is room, no other user is needed.
        const FullDisk full;
        EXPECT_EQ(HoldCommits(folder.Path(), 0), nullptr);
        EXPECT_EQ(UnfinishedCommitText(folder.Path()), "Do složky " + folder.Path() + " nelze zapisovat.");
    }
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "A.DB.commit", "commit.journal"}));
    FinishInterruptedCommit(folder.Path());
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB"}));
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "new");
}

/// A planner who may only read the folder opens a table while a colleague's commit is being installed there, on a
/// slow share that moves one file into place six seconds after the journal and the other six seconds later: the
/// commit moves, so the opening waits for it, tells what it waits for, and opens once the journal has gone, rather
/// than calling the commit left unfinished. Where nothing moves, Esc ends the wait.
TEST(FolderCommit, AnOpeningThatMayOnlyReadTheFolderWaitsForAColleaguesCommitBeingInstalled)
{
    const TempFolder folder;
    WriteBegunCommit(folder);
    const QString waiting =
        "Čekám, až jiný program přestane ukládat do složky " + folder.Path() + ", abych mohl číst její tabulky.";
    const auto installOne = [&](const char* name) {
        std::rename(QFile::encodeName(folder.Path(QString(name) + ".commit")).constData(),
                    QFile::encodeName(folder.Path(name)).constData());
    };
    const ReadOnlyToAUser readOnly(folder);
    if (!readOnly.Holds())
        GTEST_SKIP() << "this process may write any folder";
    {
        // The colleague's program keeps its rights to write the folder; this thread has only the user's.
        std::thread colleague([&] {
            std::this_thread::sleep_for(std::chrono::seconds(6));
            installOne("A.DB");
            std::this_thread::sleep_for(std::chrono::seconds(6));
            installOne("B.DB");
            QFile::remove(folder.Path("commit.journal"));
        });
        const auto joined = qScopeGuard([&] { colleague.join(); });
        const ToldWait wait;
        const ReadingAsAUser user;
        try {
            FinishInterruptedCommit(folder.Path());
        } catch (const FileError& error) {
            ADD_FAILURE() << error.Text().toStdString();
        }
        EXPECT_FALSE(QFile::exists(folder.Path("commit.journal")));
        const QStringList told = ToldWait::Told();
        EXPECT_TRUE(told.contains("protokol: " + waiting + " Čekání lze přerušit klávesou Esc."))
            << told.join('\n').toStdString();
        EXPECT_EQ(told.value(told.size() - 1), "stav: ");
    }
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "new");
    EXPECT_EQ(ReadBytes(folder.Path("B.DB")), "new");

    // Written by the colleague's program, which ends there.
    folder.Write("A.DB.commit", "newer");
    folder.Write("commit.journal", "A.DB");
    ToldWait wait;
    std::thread breaking([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        wait.Break();
    });
    const auto joined = qScopeGuard([&] { breaking.join(); });
    const ReadingAsAUser user;
    EXPECT_THAT([&] { FinishInterruptedCommit(folder.Path()); },
                testing::ThrowsMessage<FileError>(
                    testing::StrEq(("Čekání na složku " + folder.Path() + " bylo přerušeno.").toStdString())));
    EXPECT_TRUE(ToldWait::Told().contains("stav: " + waiting + " (Esc čekání přeruší)"));
}

/// A planner who may only read the folder finds a commit that its program left half installed there: the first opening
/// waits until nothing of it has moved for ten seconds, and the openings after it, each table that the planner's
/// clicks open, are told so at once while the commit stands as it was. Once it moves, it is waited for again.
TEST(FolderCommit, AnOpeningThatMayOnlyReadTheFolderIsToldAtOnceOfACommitFoundLeft)
{
    const TempFolder folder;
    WriteBegunCommit(folder);
    const std::string left = ("Do složky " + folder.Path() + " nelze zapisovat, a tak v ní tento program nemůže "
                              "dokončit ukládání, které tam jiný program nechal nedokončené. Dokončí se, až složku "
                              "jednou otevře někdo, kdo do ní smí zapisovat.")
                                 .toStdString();
    const ReadOnlyToAUser readOnly(folder);
    if (!readOnly.Holds())
        GTEST_SKIP() << "this process may write any folder";
    const auto opening = [&] {
        const ReadingAsAUser user;
        QElapsedTimer waited;
        waited.start();
        EXPECT_THAT([&] { FinishInterruptedCommit(folder.Path()); },
                    testing::ThrowsMessage<FileError>(testing::StrEq(left)));
        return waited.elapsed();
    };
    const ToldWait wait;
    EXPECT_GE(opening(), 10'000) << "the first opening did not wait for the commit";
    for (int click = 0; click < 3; ++click)
        EXPECT_LT(opening(), 1000) << "an opening beside the same commit left waited again";
    // The colleague's program that may write the folder moves the commit on, and ends it two seconds later.
    std::rename(QFile::encodeName(folder.Path("A.DB.commit")).constData(),
                QFile::encodeName(folder.Path("A.DB")).constData());
    std::thread colleague([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::rename(QFile::encodeName(folder.Path("B.DB.commit")).constData(),
                    QFile::encodeName(folder.Path("B.DB")).constData());
        QFile::remove(folder.Path("commit.journal"));
    });
    const auto joined = qScopeGuard([&] { colleague.join(); });
    {
        const ReadingAsAUser user;
        try {
            FinishInterruptedCommit(folder.Path());
        } catch (const FileError& error) {
            ADD_FAILURE() << "a commit that moved was not waited for: " << error.Text().toStdString();
        }
    }
    EXPECT_EQ(ReadBytes(folder.Path("B.DB")), "new");
}

/// A planner who may only read the folder was told of a commit that its program left half installed there. A colleague
/// who may write the folder opens it and begins to finish the commit: it holds the journal's lock, and on a slow share
/// a while passes before its first file moves. The planner's next opening waits for the colleague, on this computer or
/// on another, rather than being told of the commit left or refused at the lock, and opens once it is done. A lock
/// whose holder ended here finishes nothing: the opening beside it is told of the commit left at once.
TEST(FolderCommit, AnOpeningThatMayOnlyReadTheFolderWaitsForAColleagueWhoFinishesACommitFoundLeft)
{
    QProcess live;
    live.start("sleep", {"60"});
    ASSERT_TRUE(live.waitForStarted());
    const auto ended = qScopeGuard([&] {
        live.kill();
        live.waitForFinished();
    });
    const struct {
        const char* colleague;
        QByteArray lock;
        int firstMoveSeconds;
    } cases[] = {
        {"on another computer", "4242\nKIB\nkancelar\n", 6},
        {"on this computer", LockOfProcessHere(live.processId()), 12},
    };
    for (const auto& [colleague, content, firstMoveSeconds] : cases) {
        SCOPED_TRACE(colleague);
        const TempFolder folder;
        WriteBegunCommit(folder);
        const ReadOnlyToAUser readOnly(folder);
        if (!readOnly.Holds())
            GTEST_SKIP() << "this process may write any folder";
        const ToldWait wait;
        const ScriptedPrompt prompt{Answer::No};
        {
            const ReadingAsAUser user;
            EXPECT_THROW(FinishInterruptedCommit(folder.Path()), FileError);
        }
        const QString lock = folder.Path("commit.journal.lock");
        folder.Write("filled", content);
        std::rename(QFile::encodeName(folder.Path("filled")).constData(), QFile::encodeName(lock).constData());
        std::thread finishing([&] {
            std::this_thread::sleep_for(std::chrono::seconds(firstMoveSeconds));
            for (const char* name : {"A.DB", "B.DB"})
                std::rename(QFile::encodeName(folder.Path(QString(name) + ".commit")).constData(),
                            QFile::encodeName(folder.Path(name)).constData());
            QFile::remove(folder.Path("commit.journal"));
            QFile::remove(lock);
        });
        {
            const auto joined = qScopeGuard([&] { finishing.join(); });
            const ReadingAsAUser user;
            try {
                FinishInterruptedCommit(folder.Path());
            } catch (const FileError& error) {
                ADD_FAILURE() << "the colleague who finishes the commit was not waited for: "
                              << error.Text().toStdString();
            }
        }
        EXPECT_EQ(ReadBytes(folder.Path("B.DB")), "new");
        EXPECT_EQ(prompt.Texts(), QStringList()) << "a planner who may only read was asked about the lock";
    }

    // The commit's program was killed here, and its lock stands beside what it left: nobody finishes it.
    const TempFolder folder;
    WriteBegunCommit(folder);
    const QByteArray killedLock = LockOfProcessHere(live.processId());
    live.kill();
    live.waitForFinished();
    LeaveLock(folder.Path("commit.journal"), killedLock);
    const ReadOnlyToAUser readOnly(folder);
    const ToldWait wait;
    const ReadingAsAUser user;
    EXPECT_THROW(FinishInterruptedCommit(folder.Path()), FileError);
    QElapsedTimer waited;
    waited.start();
    EXPECT_THAT([&] { FinishInterruptedCommit(folder.Path()); },
                testing::ThrowsMessage<FileError>(testing::HasSubstr("nechal nedokončené")));
    EXPECT_LT(waited.elapsed(), 1000) << "a lock whose holder ended here was waited for";
}

/// A commit waits a long while for a holder of the journal's lock here, which lets go once its commit is done. A
/// holder on another computer that died there never does: the planner is asked after a few seconds, not after the
/// whole wait; one that lets go within them is not asked about.
TEST(FolderCommit, ACommitAsksSoonAboutAJournalLockOfAnotherComputer)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    LeaveLockOfAnotherComputer(folder.Path("commit.journal"));
    {
        const ScriptedPrompt prompt{Answer::No};
        QElapsedTimer waited;
        waited.start();
        // The lock is held, not one that cannot be made: who holds it is told.
        EXPECT_THAT([&] { ReplaceTogether(folder.Path(), {{"A.DB", "new"}}); },
                    testing::ThrowsMessage<FileError>(testing::StrEq(
                        ("Složku " + folder.Path() + " právě zapisuje program KIB na počítači kancelar (proces 4242).")
                            .toStdString())));
        EXPECT_LT(waited.elapsed(), 20'000) << "the planner was asked only once the whole wait was over";
        EXPECT_EQ(prompt.Texts().size(), 1);
        EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "old");
    }
    {
        const ScriptedPrompt prompt{Answer::Yes};
        ReplaceTogether(folder.Path(), {{"A.DB", "new"}});
        EXPECT_EQ(prompt.Texts().size(), 1);
        EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "new");
    }

    LeaveLockOfAnotherComputer(folder.Path("commit.journal"));
    std::thread letting([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        QFile::remove(folder.Path("commit.journal.lock"));
    });
    const ScriptedPrompt prompt{Answer::No};
    ReplaceTogether(folder.Path(), {{"A.DB", "newer"}});
    letting.join();
    EXPECT_EQ(prompt.Texts().size(), 0);
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "newer");
}

/// A colleague's program may hold the journal's lock for the whole wait, stuck on a share: after a moment the
/// planner is told which folder the program waits for and who holds it, and the status line is cleared after.
TEST(FolderCommit, ALongWaitForTheJournalLockTellsTheFolderAndItsHolder)
{
    const TempFolder folder;
    QLockFile holder(folder.Path("commit.journal.lock"));
    ASSERT_TRUE(holder.tryLock());
    const ToldWait wait;

    EXPECT_THROW(HoldCommits(folder.Path(), 2600), FileError);
    const QStringList told = ToldWait::Told();
    const QString waiting = "Čekám, až tento program uvolní složku " + folder.Path() + ".";
    EXPECT_EQ(told.filter("protokol:"),
              QStringList("protokol: " + waiting + " Čekání lze přerušit klávesou Esc."));
    ASSERT_FALSE(told.filter("stav:").isEmpty());
    EXPECT_EQ(told.filter("stav:").first(), "stav: " + waiting + " (Esc čekání přeruší)");
    EXPECT_EQ(told.last(), "stav: ");
}

/// A wait of a moment is not told: a commit lets go within it.
TEST(FolderCommit, AShortWaitForTheJournalLockIsSilent)
{
    const TempFolder folder;
    QLockFile holder(folder.Path("commit.journal.lock"));
    ASSERT_TRUE(holder.tryLock());
    const ToldWait wait;

    EXPECT_THROW(HoldCommits(folder.Path(), 1000), FileError);
    EXPECT_EQ(ToldWait::Told(), QStringList());
}

/// Another program commits again and again, letting the journal go for a moment between its commits: each
/// reading that holds the commits back finds one such moment within its wait, rather than being refused.
TEST(FolderCommit, AReadingFindsItsTurnBetweenTheCommitsOfAProgramThatCommitsAgainAndAgain)
{
    const TempFolder folder;
    std::atomic<bool> done = false;
    std::atomic<bool> committing = false;
    std::thread other([&] {
        QLockFile lock(folder.Path("commit.journal.lock"));
        while (!done) {
            if (!lock.tryLock(0)) {
                std::this_thread::yield();
                continue;
            }
            committing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            committing = false;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });

    int refused = 0;
    for (int reading = 0; reading < 20; ++reading) {
        // Each reading comes while one of the other's commits holds the journal.
        while (!committing)
            std::this_thread::yield();
        try {
            HoldCommits(folder.Path(), 300);
        } catch (const FileError&) {
            ++refused;
        }
    }
    done = true;
    other.join();
    EXPECT_EQ(refused, 0) << "readings refused of 20";
}

/// Esc ends the wait of a commit and of a reading that holds commits back, with nothing in the folder changed, and
/// says that the wait was broken off rather than that the folder cannot be written.
TEST(FolderCommit, TheUsersBreakEndsAWaitForTheJournalLockWithNothingChanged)
{
    const TempFolder folder;
    folder.Write("A.DB", "old");
    folder.Write("B.DB", "old");
    QLockFile holder(folder.Path("commit.journal.lock"));
    ASSERT_TRUE(holder.tryLock());
    ToldWait wait;
    const QString broken = "Čekání na složku " + folder.Path() + " bylo přerušeno, nic v ní nebylo změněno.";

    wait.Break();
    QElapsedTimer waited;
    waited.start();
    try {
        ReplaceTogether(folder.Path(), {{"A.DB", "new"}, {"B.DB", "new"}});
        ADD_FAILURE() << "the commit took a lock that a live program held";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Text(), broken);
    }
    EXPECT_LT(waited.elapsed(), 5000) << "the break did not end the wait";
    EXPECT_EQ(ReadBytes(folder.Path("A.DB")), "old");
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "B.DB", "commit.journal.lock"}));

    wait.Break();
    try {
        (void)HoldCommits(folder.Path(), 30'000);
        ADD_FAILURE() << "the reading held commits back that a live program makes";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Text(), broken);
    }
}

} // namespace
} // namespace kib::test
