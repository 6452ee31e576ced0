#include "platform/core/date_time.h"
#include "platform/core/directory_entry.h"
#include "platform/core/error.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/ini_file.h"
#include "platform/core/mapped_file.h"
#include "platform/core/paths.h"
#include "platform/core/rename_log.h"
#include "platform/core/safe_file.h"
#include "platform/core/scripted_prompt.h"
#include "platform/core/sightings.h"
#include "platform/core/written_file.h"
#include "tests/support/disk_without_locks.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

namespace kib {
namespace {

using test::ReadBytes;
using testing::ElementsAre;

TEST(Paths, ResolveEitherSeparatorAndAnyCase)
{
    const test::TempFolder folder;
    const QString file = folder.Write("Lesy/Číselník.DB", "x");
    EXPECT_EQ(ResolvePath(folder.Path("LESY\\čÍSELNÍK.db")), file);
    EXPECT_EQ(ResolvePath(folder.Path("lesy\\Nový\\a.txt")), folder.Path("Lesy/Nový/a.txt"));
    EXPECT_TRUE(DirectoryExists(folder.Path("lesy\\")));
    EXPECT_FALSE(FileExists(folder.Path("lesy")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(SamePath(file, folder.Path("lesy\\..\\LESY\\číselník.db")));
}

/// A folder left alone for a moment has its names kept for the next look: what another program adds, renames
/// or removes in it afterwards is still found as it lies.
TEST(Paths, ANameIsFoundAsItLiesAfterTheFolderChanged)
{
    const test::TempFolder folder;
    folder.Write("added/porost.db", "p");
    folder.Write("renamed/Ukazka.ZRN", "u");
    folder.Write("removed/Plan.DB", "a");
    folder.Write("removed/PLAN.db", "b");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (const char* name : {"ADDED/ost_poz.DB", "RENAMED/ukazka.zrn", "REMOVED/plan.DB"})
        (void)ResolvePath(folder.Path(name));

    folder.Write("added/OST_POZ.db", "o");
    ASSERT_EQ(rename(QFile::encodeName(folder.Path("renamed/Ukazka.ZRN")).constData(),
                     QFile::encodeName(folder.Path("renamed/UKAZKA.zrn")).constData()),
              0);
    ASSERT_TRUE(QFile::remove(folder.Path("removed/PLAN.db")));

    EXPECT_EQ(ResolvePath(folder.Path("ADDED/ost_poz.DB")), folder.Path("added/OST_POZ.db"));
    EXPECT_EQ(ResolvePath(folder.Path("RENAMED/ukazka.zrn")), folder.Path("renamed/UKAZKA.zrn"));
    EXPECT_EQ(ResolvePath(folder.Path("REMOVED/plan.DB")), folder.Path("removed/Plan.DB"));
    EXPECT_FALSE(FileExists(folder.Path("ADDED/pp.fst")));
}

/// A folder whose names were kept, replaced by another folder under its name (removed and made again, which may
/// give it the same number on the disk, or another one renamed there) whose times are set to those of the first,
/// and a folder changed twice within a moment of the look: the names are those that lie there now.
TEST(Paths, ANameIsFoundAsItLiesInAFolderReplacedUnderTheSameTimesOrChangedWithinATick)
{
    const test::TempFolder folder;
    const auto native = [&](const QString& name) { return QFile::encodeName(folder.Path(name)); };
    const auto times = [&](const QString& name) {
        struct stat status {};
        EXPECT_EQ(stat(native(name).constData(), &status), 0);
        return std::array<timespec, 2>{status.st_atim, status.st_mtim};
    };
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "another folder renamed under its name" : "removed and made again");
        folder.Write("plan/Porost.db", "p");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(ResolvePath(folder.Path("PLAN/porost.DB")), folder.Path("plan/Porost.db"));
        const std::array<timespec, 2> stood = times("plan");
        ASSERT_TRUE(QDir(folder.Path("plan")).removeRecursively());
        folder.Write(renamed ? "other/POROST.db" : "plan/POROST.db", "q");
        if (renamed) {
            ASSERT_EQ(rename(native("other").constData(), native("plan").constData()), 0);
        }
        ASSERT_EQ(utimensat(AT_FDCWD, native("plan").constData(), stood.data(), 0), 0);
        EXPECT_EQ(ResolvePath(folder.Path("PLAN/porost.DB")), folder.Path("plan/POROST.db"));
        ASSERT_TRUE(QDir(folder.Path("plan")).removeRecursively());
    }
    folder.Write("tick/a.db", "a");
    EXPECT_EQ(ResolvePath(folder.Path("TICK/A.DB")), folder.Path("tick/a.db"));
    folder.Write("tick/B.db", "b");
    EXPECT_EQ(ResolvePath(folder.Path("TICK/b.DB")), folder.Path("tick/B.db"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ResolvePath(folder.Path("TICK/b.DB")), folder.Path("tick/B.db"));
    ASSERT_EQ(rename(native("tick/B.db").constData(), native("tick/c.db").constData()), 0);
    EXPECT_EQ(ResolvePath(folder.Path("TICK/C.DB")), folder.Path("tick/c.db"));
    EXPECT_FALSE(FileExists(folder.Path("TICK/b.DB")));
}

/// How often the folder's names are read while the action runs.
int ReadsOfFolder(const QString& folder, const std::function<void()>& action)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([&] { close(watch); });
    EXPECT_GE(inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_ACCESS | IN_ONLYDIR), 0);
    action();
    int reads = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t length; (length = read(watch, events, sizeof events)) > 0;) {
        for (const char* at = events; at < events + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            reads += event->len == 0 ? 1 : 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return reads;
}

/// The program's own safe writes and removals in a folder whose names are kept bring the names up to date, so that
/// the next look under another case needs no read of the folder; what another program does after them is found
/// as it lies, as before.
TEST(Paths, TheProgramsOwnWritesKeepTheFoldersNamesWithoutReadingItAgain)
{
    const test::TempFolder folder;
    folder.Write("plan/Porost.db", "p");
    folder.Write("plan/PLAN.db", "a");
    // The first safe write into a folder in a run looks there once for what ended writes left.
    WriteFileSafely(folder.Path("plan/Zasoba.db"), "z");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(ResolvePath(folder.Path("PLAN/porost.DB")), folder.Path("plan/Porost.db"));

    const int reads = ReadsOfFolder(folder.Path("plan"), [&] {
        WriteFileSafely(folder.Path("plan/Ost_Poz.DB"), "o");
        EXPECT_EQ(ResolvePath(folder.Path("plan/OST_POZ.db")), folder.Path("plan/Ost_Poz.DB"));
        WriteFileSafely(folder.Path("plan/Plan.DB"), "b", PathCase::AsGiven);
        EXPECT_EQ(ResolvePath(folder.Path("plan/plan.db")), folder.Path("plan/PLAN.db"));
        DeleteFileChecked(folder.Path("plan/PLAN.db"));
        EXPECT_EQ(ResolvePath(folder.Path("plan/plan.db")), folder.Path("plan/Plan.DB"));
        DeleteFileChecked(folder.Path("plan/ost_poz.db"));
        EXPECT_FALSE(FileExists(folder.Path("plan/OST_POZ.db")));
    });
    EXPECT_EQ(reads, 0) << "reads of the folder after the program's own writes";

    WriteFileSafely(folder.Path("plan/Smrk.db"), "s");
    ASSERT_EQ(test::InChildProcess([&] {
                  WriteFileSafely(folder.Path("plan/Tezba.DB"), "t");
                  return QFile::remove(folder.Path("plan/Zasoba.db")) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ResolvePath(folder.Path("plan/TEZBA.db")), folder.Path("plan/Tezba.DB"));
    EXPECT_FALSE(FileExists(folder.Path("plan/ZASOBA.db")));
}

/// The program's own renames and the folders that it makes bring the names of a folder whose names are kept up to
/// date, as its safe writes do: a look under another case after them needs no read of the folder, and finds what
/// they made also where the folder's stamp cannot show them apart from another of the program's own changes, as
/// within one clock step of a disk whose times are coarse, or from another thread between that change's stamp and
/// the change.
TEST(Paths, TheProgramsOwnRenamesAndFoldersMadeKeepTheFoldersNames)
{
    const test::TempFolder folder;
    folder.Write("plan/Porost.db", "p");
    folder.Write("plan/aside.tmp", "a");
    folder.Write("plan/Buk.db", "b");
    // The first safe write into a folder in a run looks there once for what ended writes left.
    WriteFileSafely(folder.Path("plan/Zasoba.db"), "z");
    const auto settled = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(ResolvePath(folder.Path("PLAN/buk.DB")), folder.Path("plan/Buk.db"));
    };
    settled();

    const int reads = ReadsOfFolder(folder.Path("plan"), [&] {
        RenameFileChecked(folder.Path("plan/aside.tmp"), folder.Path("plan/Ost_Poz.DB"));
        EXPECT_EQ(ResolvePath(folder.Path("plan/OST_POZ.db")), folder.Path("plan/Ost_Poz.DB"));
        EXPECT_FALSE(FileExists(folder.Path("plan/ASIDE.tmp")));
        RenameFileChecked(folder.Path("plan/porost.DB"), folder.Path("plan/POROST.DB"));
        EXPECT_EQ(ResolvePath(folder.Path("plan/porost.db")), folder.Path("plan/POROST.DB"));
        ForceDirectories(folder.Path("plan/Mapy/Tematicke"));
        EXPECT_EQ(ResolvePath(folder.Path("plan/MAPY/tematicke")), folder.Path("plan/Mapy/Tematicke"));
        RenameFileChecked(folder.Path("plan/Zasoba.db"), folder.Path("plan/Mapy/Zasoba.db"));
        EXPECT_FALSE(FileExists(folder.Path("plan/ZASOBA.db")));
    });
    EXPECT_EQ(reads, 0) << "reads of the folder after the program's own renames and folders made";

    settled();
    {
        const OwnEntryChange change(folder.Path("plan/Smrk.db"));
        RenameFileChecked(folder.Path("plan/Ost_Poz.DB"), folder.Path("plan/Tezba.DB"));
        ForceDirectories(folder.Path("plan/Nacrty"));
        folder.Write("plan/Smrk.db", "s");
        change.Done(true);
    }
    EXPECT_EQ(ResolvePath(folder.Path("plan/TEZBA.db")), folder.Path("plan/Tezba.DB"));
    EXPECT_EQ(ResolvePath(folder.Path("plan/NACRTY/a.txt")), folder.Path("plan/Nacrty/a.txt"));
    EXPECT_EQ(ResolvePath(folder.Path("plan/smrk.DB")), folder.Path("plan/Smrk.db"));
}

/// A folder reached by two paths, as through a link: the program's own move from one of them to the other is
/// a change within one folder, and the names kept under each path follow all of it, so the file moved is
/// found under another case at once through either.
TEST(Paths, AMoveBetweenTwoPathsOfOneFolderKeepsTheNamesOfBoth)
{
    const test::TempFolder folder;
    folder.Write("plan/Porost.db", "p");
    folder.Write("plan/aside.tmp", "a");
    ASSERT_TRUE(QFile::link(folder.Path("plan"), folder.Path("alias")));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (const char* path : {"plan/", "alias/"})
        ASSERT_EQ(ResolvePath(folder.Path(path + QString("POROST.db"))),
                  folder.Path(path + QString("Porost.db")));

    RenameFileChecked(folder.Path("plan/aside.tmp"), folder.Path("alias/Tezba.DB"));
    for (const char* path : {"plan/", "alias/"}) {
        EXPECT_EQ(ResolvePath(folder.Path(path + QString("TEZBA.db"))),
                  folder.Path(path + QString("Tezba.DB")));
        EXPECT_FALSE(FileExists(folder.Path(path + QString("ASIDE.tmp"))));
    }
}

/// Another program puts a new folder under the name while the program writes into it or removes from it: the names
/// kept of the folder that stood before are not taken for those of the new one.
TEST(Paths, AFolderReplacedDuringTheProgramsOwnChangeIsReadAgain)
{
    const test::TempFolder folder;
    const auto native = [&](const QString& name) { return QFile::encodeName(folder.Path(name)); };
    folder.Write("plan/Porost.db", "p");
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "a write" : "a removal");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(ResolvePath(folder.Path("PLAN/porost.DB")), folder.Path("plan/Porost.db"));
        const QString own = folder.Path(present ? "plan/Smrk.db" : "plan/Porost.db");
        const QString theirs = present ? "plan/Tezba.DB" : "plan/Buk.DB";
        const OwnEntryChange change(own);
        ASSERT_EQ(rename(native("plan").constData(), native(present ? "old" : "older").constData()), 0);
        folder.Write("other/Porost.db", "q");
        folder.Write(theirs.sliced(5).prepend("other/"), "t");
        ASSERT_EQ(rename(native("other").constData(), native("plan").constData()), 0);
        if (present)
            folder.Write("plan/Smrk.db", "s");
        else
            ASSERT_TRUE(QFile::remove(own));
        change.Done(present);
        EXPECT_EQ(ResolvePath(folder.Path(theirs.toLower())), folder.Path(theirs));
        if (!present)
            folder.Write("plan/Porost.db", "p");
    }
}

/// Another program removes a file in the instant between the program's look for it and its removal: the file is gone
/// as asked, and no failure is told.
TEST(Paths, AFileThatAnotherProgramRemovesMeanwhileIsDeletedWithoutAFailure)
{
    const test::TempFolder folder;
    const QString path = folder.Path("plan.zrn");
    const QByteArray native = QFile::encodeName(path);
    std::atomic<bool> done = false;
    std::thread other([&] {
        while (!done)
            (void)unlink(native.constData());
    });
    int failures = 0;
    QString told;
    for (int round = 0; round < 20000; ++round) {
        const int handle = open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (handle >= 0)
            close(handle);
        try {
            DeleteFileChecked(path);
        } catch (const FileError& error) {
            ++failures;
            told = error.Text();
        }
    }
    done = true;
    other.join();
    EXPECT_EQ(failures, 0) << told.toStdString();
    EXPECT_FALSE(FileExists(path));
}

/// Another program removes the files and folders of a folder while the program deletes it: the folder is gone as
/// asked, and no failure is told.
TEST(Paths, AFolderWhoseEntriesAnotherProgramRemovesMeanwhileIsDeletedWithoutAFailure)
{
    const test::TempFolder folder;
    int failures = 0;
    QString told;
    for (int round = 0; round < 40; ++round) {
        QStringList names;
        for (int file = 0; file < 300; ++file)
            names.append(folder.Write(QString("copies/%1/%2.db").arg(file % 3).arg(file), "x"));
        std::thread other([&] {
            for (const QString& name : std::as_const(names))
                (void)unlink(QFile::encodeName(name).constData());
            for (const char* inner : {"copies/0", "copies/1", "copies/2"})
                (void)rmdir(QFile::encodeName(folder.Path(inner)).constData());
        });
        try {
            DeleteFolder(folder.Path("copies"));
        } catch (const FileError& error) {
            ++failures;
            told = error.Text();
        }
        other.join();
        DeleteFolder(folder.Path("copies"));
    }
    EXPECT_EQ(failures, 0) << told.toStdString();
    EXPECT_FALSE(DirectoryExists(folder.Path("copies")));

    // A folder whose entry may not be removed stays, and its removal fails.
    folder.Write("closed/copies/kept.db", "k");
    const test::ReadOnlyFolder readOnly(folder.Path("closed/copies"));
    if (readOnly.Holds()) {
        EXPECT_THROW(DeleteFolder(folder.Path("closed")), FileError);
        EXPECT_TRUE(FileExists(folder.Path("closed/copies/kept.db")));
    }
}

TEST(Paths, PartsOfAPath)
{
    EXPECT_EQ(ExtractFileName("C:\\a/b.c.txt"), "b.c.txt");
    EXPECT_EQ(ExtractFilePath("C:\\a\\b.txt"), "C:\\a\\");
    EXPECT_EQ(ExtractFileDir("/a"), "/");
    EXPECT_EQ(ExtractFileExt("a.d\\b"), "");
    EXPECT_EQ(ChangeFileExt("a.d/b", ".ZRN"), "a.d/b.ZRN");
    EXPECT_TRUE(IsPlainFileName(u"plán 1.db"));
    for (const QStringView name : {u"", u"..", u"a/b", u"a\\b", u"C:x", u"a\nb"})
        EXPECT_FALSE(IsPlainFileName(name));
}

TEST(Paths, ListingAndCheckedOperations)
{
    const test::TempFolder folder;
    folder.Write("b.TXT", "b");
    folder.Write("README", "r");
    ForceDirectories(folder.Path("x.txt\\y"));
    CopyFileChecked(folder.Path("B.txt"), folder.Path("a.txt"));
    EXPECT_THAT(ListFiles(folder.Path(), "?.t*t"), ElementsAre("a.txt", "b.TXT"));
    EXPECT_THAT(ListFolders(folder.Path(), "*.*"), ElementsAre("x.txt"));

    RenameFileChecked(folder.Path("readme"), folder.Path("A.TXT"));
    RenameFileChecked(folder.Path("b.txt"), folder.Path("B.txt"));
    EXPECT_EQ(ReadBytes(folder.Path("a.txt")), "r");
    DeleteFileChecked(folder.Path("A.txt"));
    EXPECT_THAT(ListFiles(folder.Path(), "*.*"), ElementsAre("B.txt"));

    EXPECT_THROW(CopyFileChecked(folder.Path("none"), folder.Path("B.txt")), FileError);
    EXPECT_THROW(ForceDirectories(folder.Path("B.txt/z")), FileError);
    EXPECT_THROW(DeleteFileChecked(folder.Path("x.txt")), FileError);
    EXPECT_THROW(ReadFile(folder.Path("none")), FileError);
}

/// A link in the folder's place, or inside it, goes by itself: what it leads to keeps every file.
TEST(Paths, AFolderDeletedTakesItsLinksButNotWhatTheyLeadTo)
{
    const test::TempFolder folder;
    const QString kept = folder.Write("elsewhere/sub/work.txt", "w");
    folder.Write("tree/sub/file.txt", "f");
    ASSERT_TRUE(QFile::link(folder.Path("elsewhere"), folder.Path("tree/sub/inner")));
    ASSERT_TRUE(QFile::link(folder.Path("elsewhere"), folder.Path("link")));

    DeleteFolder(folder.Path("LINK"));
    DeleteFolder(folder.Path("tree"));
    DeleteFolder(folder.Path("none"));
    EXPECT_THAT(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                ElementsAre("elsewhere"));
    EXPECT_EQ(ReadBytes(kept), "w");
}

TEST(Paths, AFolderOfAWindowsMachineIsNotMadeHere)
{
    const test::TempFolder folder;
    const auto back = qScopeGuard([before = QDir::currentPath()] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(folder.Path()));
    // A server of a name that nothing at the root bears, also where another run has left a folder of its own name
    // there; a folder made there all the same is removed, so that it fails no later run.
    const QString server = "server-" + QFileInfo(folder.Path()).fileName();
    ASSERT_FALSE(QFileInfo::exists("/" + server));
    const auto removeMade = qScopeGuard([&server] { QDir("/" + server).removeRecursively(); });
    // As a project from a colleague's machine names its export folder, and as the program makes it absolute.
    const QStringList windowsFolders = {"C:\\Lesy\\Export\\BLOK", "d:/Lesy", "C:", folder.Path("C:\\Lesy\\Export"),
                                        "\\\\" + server + "\\share\\Lesy"};
    for (const QString& windows : windowsFolders) {
        try {
            ForceDirectories(windows);
            ADD_FAILURE() << windows.toStdString() << " was made";
        } catch (const FileError& error) {
            EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr("místo počítače s Windows"));
        }
    }
    EXPECT_TRUE(ListFolders(folder.Path()).isEmpty()) << ListFolders(folder.Path()).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists("/" + server));
    // A folder of that name that stands already is taken as it is, and so are names that only hold a colon.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("E:"));
    ForceDirectories(folder.Path("E:\\Lesy"));
    ForceDirectories("plán: 2027\\a:b");
    EXPECT_TRUE(DirectoryExists(folder.Path("E:/Lesy")));
    EXPECT_TRUE(DirectoryExists(folder.Path("plán: 2027/a:b")));
}

TEST(Paths, MasksOfStarsMatchEveryNameAndNoOtherMaskDoes)
{
    const struct {
        const char16_t* mask;
        std::vector<bool> matches; // of "", ".x", "abc", "a.b", "a."
    } cases[] = {
        {u"*", {true, true, true, true, true}},      {u"**", {true, true, true, true, true}},
        {u"*.*", {true, true, true, true, true}},    {u"**.*", {true, true, true, true, true}},
        {u"", {true, false, false, false, false}},   {u".*", {true, true, false, false, false}},
        {u"*.", {false, false, false, false, true}}, {u"*.**", {false, true, false, true, true}},
        {u"?*", {false, true, true, true, true}},    {u"*.?", {false, true, false, true, false}},
    };
    const char16_t* names[] = {u"", u".x", u"abc", u"a.b", u"a."};
    for (const auto& c : cases)
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(MatchesMask(names[i], c.mask), c.matches[i])
                << "mask \"" << QString::fromUtf16(c.mask).toStdString() << "\", name \""
                << QString::fromUtf16(names[i]).toStdString() << '"';
}

TEST(Paths, AListedEntryIsDescribedAsTheEntryFoundByItsPath)
{
    const test::TempFolder folder;
    folder.Write("plan.zrn", "12345");
    folder.Write(".skryty", "");
    folder.Write("jen ke čtení.txt", "x");
    SetFileAttributes(folder.Path("jen ke čtení.txt"), faReadOnly);
    ForceDirectories(folder.Path("mapy"));
    ASSERT_EQ(symlink("plan.zrn", QFile::encodeName(folder.Path("odkaz")).constData()), 0);
    ASSERT_EQ(symlink("mapy", QFile::encodeName(folder.Path("odkaz na mapy")).constData()), 0);
    ASSERT_EQ(symlink("nic", QFile::encodeName(folder.Path("zlomený")).constData()), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("roura")).constData(), 0644), 0);
    SetFileTime(folder.Path("plan.zrn"), EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 250));
    SetFileTime(folder.Path("mapy"), 0);

    const std::vector<DirectoryEntry> listed = ListDirectory(folder.Path());
    QStringList names;
    for (const DirectoryEntry& entry : listed) {
        names.append(entry.name);
        const auto found = FindDirectoryEntry(folder.Path(entry.name));
        ASSERT_TRUE(found || entry.name == "zlomený") << entry.name.toStdString();
        const DirectoryEntry expected =
            found.value_or(DirectoryEntry{"zlomený", faArchive | faReadOnly, 0, 0, true});
        EXPECT_EQ(entry.name, expected.name);
        EXPECT_EQ(entry.attributes, expected.attributes) << entry.name.toStdString();
        EXPECT_EQ(entry.size, expected.size) << entry.name.toStdString();
        EXPECT_EQ(entry.time, expected.time) << entry.name.toStdString();
        EXPECT_EQ(entry.isLink, expected.isLink) << entry.name.toStdString();
    }
    EXPECT_THAT(names, ElementsAre(".skryty", "jen ke čtení.txt", "mapy", "odkaz", "odkaz na mapy",
                                   "plan.zrn", "roura", "zlomený"));
    EXPECT_TRUE(ListDirectory(folder.Path("chybí")).empty());
    EXPECT_TRUE(ListDirectory(folder.Path("plan.zrn")).empty());
}

TEST(SafeFile, LeavesTheTargetAloneUntilCommitted)
{
    const test::TempFolder folder;
    const QString path = folder.Write("plan.zrn", "old");
    SafeFile(path).Write("abandoned");
    EXPECT_EQ(ReadBytes(path), "old");
    WriteFileSafely(folder.Path("PLAN.ZRN"), "new");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("plan.zrn"));
}

/// A program that ends while it writes leaves nothing: the new file has no name until it is whole. It keeps
/// the access rights of the file it replaces.
TEST(SafeFile, TheNewFileHasNoNameWhileItIsWrittenAndKeepsTheOldOnesRights)
{
    const test::TempFolder folder;
    const QString path = folder.Write("plan.zrn", "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        SafeFile file(path);
        file.Write(QByteArray(1 << 20, 'x'));
        EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("plan.zrn"));
        EXPECT_THAT(LeftBySafeWrites(folder.Path()), testing::IsEmpty());
        file.Commit();
    }
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("plan.zrn"));
    EXPECT_EQ(ReadBytes(path).size(), 1 << 20);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    folder.Write("plan.zrn.~kib-Ab12Cd", "left by a write that was ended");
    folder.Write("Plan.zrn.Ab12Cd", "the user's");
    EXPECT_THAT(LeftBySafeWrites(folder.Path(), "PLAN.*"), ElementsAre("plan.zrn.~kib-Ab12Cd"));
    RemoveLeftBySafeWrites(folder.Path());
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("plan.zrn", "Plan.zrn.Ab12Cd"));
}

/// Between its last two steps a live write has a name of its own, under which another program, here or on another
/// computer, may find it: it is not taken for one that was ended until the write is over.
TEST(SafeFile, AWriteInFlightIsNotTakenForOneThatWasEnded)
{
    const test::TempFolder folder;
    const QString path = folder.Write("plan.zrn", "old");
    const QString name = "plan.zrn.~kib-Ab12Cd";
    {
        SafeFile file(path);
        file.Write("new");
        const QString named = test::NameWriteInFlight(folder.Path(), name);
        ASSERT_FALSE(named.isEmpty());
        EXPECT_TRUE(MayBeWrittenNow(named));
        EXPECT_THAT(LeftBySafeWrites(folder.Path()), testing::IsEmpty());
        const int removedByAnother = test::InChildProcess([&] {
            RemoveLeftBySafeWrites(folder.Path());
            return QFile::exists(named) ? 0 : 1;
        });
        EXPECT_EQ(removedByAnother, 0) << "another program removed the file of a write in flight";
        file.Commit();
        EXPECT_EQ(ReadBytes(path), "new");
        QFile::remove(named);
    }
    // Ended: the same name with nobody writing it.
    {
        SafeFile file(path);
        file.Write("ended");
        ASSERT_FALSE(test::NameWriteInFlight(folder.Path(), name).isEmpty());
    }
    EXPECT_FALSE(MayBeWrittenNow(folder.Path("missing")));
    EXPECT_THAT(LeftBySafeWrites(folder.Path()), ElementsAre(name));
    RemoveLeftBySafeWrites(folder.Path());
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("plan.zrn"));
}

/// Beside an export or a script no opening cleans up: the target's next write removes what an ended write of it
/// left, and nothing else: not another target's, not a name that is no safe write's own, not one in flight.
TEST(SafeFile, TheNextWriteOfATargetRemovesWhatAnEndedWriteOfItLeft)
{
    const test::TempFolder folder;
    const QString path = folder.Write("Vymena.xml", "old");
    // As a kill between the last two steps leaves it: whole, under the safe write's own name, held by nobody.
    folder.Write("Vymena.xml.~kib-Ab12Cd", "ended");
    const QStringList others = {"Vymena.dtd.~kib-Ab12Cd", "VYMENA.XML.~kib-Ab12Cd", "Vymena.xml.~kib-Ab12C",
                                "Vymena.xml.~kib-Ab12Cd.txt"};
    for (const QString& other : others)
        folder.Write(other, "not the target's own");
    SafeFile inFlight(path);
    inFlight.Write("in flight");
    const QString named = test::NameWriteInFlight(folder.Path(), "Vymena.xml.~kib-Zz99Yy");
    ASSERT_FALSE(named.isEmpty());

    WriteFileSafely(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    QStringList expected = others + QStringList{"Vymena.xml", "Vymena.xml.~kib-Zz99Yy"};
    EXPECT_THAT(ListFiles(folder.Path()), testing::UnorderedElementsAreArray(expected));

    // Once that write is over, its name is one left as any other, and its own end removes it.
    inFlight.Commit();
    EXPECT_EQ(ReadBytes(path), "in flight");
    expected.removeOne("Vymena.xml.~kib-Zz99Yy");
    EXPECT_THAT(ListFiles(folder.Path()), testing::UnorderedElementsAreArray(expected));
}

/// On a disk that keeps no locks no write can be seen to hold its file: what an ended write left may be one in
/// flight while it is young, and stays; once this program has seen it unchanged for a day by its own clock it goes,
/// at the project's opening (LeftBySafeWrites) and at the target's next write alike. One that changed meanwhile is
/// young again.
TEST(SafeFile, OnADiskWithoutLocksWhatAnEndedWriteLeftGoesOnceUnchangedForADay)
{
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
    // As if this program had seen each noted file first a day earlier.
    const auto aDayPasses = [] {
        IniFile sightings(SightingsFile("left_files"));
        for (const auto& [file, seen] : sightings.Values("Seen")) {
            const QStringList parts = seen.split(' ');
            const QDateTime earlier = QDateTime::fromString(parts[1], Qt::ISODateWithMs).addSecs(-25 * 3600);
            sightings.WriteString("Seen", file, parts[0] + ' ' + earlier.toString(Qt::ISODateWithMs));
        }
    };
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        const test::TempFolder folder;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.Path("config")));
        const QString path = folder.Write("Ukazka.ZPP", "old");
        const QString besideTarget = folder.Write("Ukazka.ZPP.~kib-Ab12Cd", "ended");
        const QString besideProject = folder.Write("Ukazka.ZPR.~kib-Cd34Ef", "ended");
        const QString slow = folder.Write("Ukazka.ZMP.~kib-Ef56Gh", "in flight");
        const test::DiskWithoutLocks disk(error, true);
        ASSERT_EQ(HeldByAWrite(besideProject), std::nullopt);

        EXPECT_EQ(LeftBySafeWrites(folder.Path(), "Ukazka.*"), QStringList());
        WriteFileSafely(path, "new");
        EXPECT_TRUE(QFile::exists(besideTarget)) << "young";

        aDayPasses();
        AppendToFile(slow, " still");
        EXPECT_EQ(LeftBySafeWrites(folder.Path(), "Ukazka.*"),
                  QStringList({"Ukazka.ZPP.~kib-Ab12Cd", "Ukazka.ZPR.~kib-Cd34Ef"}));
        WriteFileSafely(path, "newer");
        EXPECT_FALSE(QFile::exists(besideTarget));
        EXPECT_TRUE(QFile::exists(besideProject)) << "another target's";
        EXPECT_TRUE(MayBeWrittenNow(slow));
    }
}

/// The kill test learns each version of a file as it is moved into place, however soon the next replaces it.
TEST(SafeFile, TellsTheRenameLogEachVersionMovedIntoPlace)
{
    const test::TempFolder folder;
    const QString log = folder.Path("moved.log");
    const QString path = folder.Path("zzz.xls");
    qputenv("KIB_RENAME_LOG", log.toUtf8());
    WriteFileSafely(path, "first");
    WriteFileSafely(path, "second");
    SafeFile(path).Write("abandoned");
    RenameFileChecked(path, folder.Path("renamed.xls"));
    qunsetenv("KIB_RENAME_LOG");
    WriteFileSafely(path, "unlogged");

    const auto line = [&](const QByteArray& content, const QString& file) {
        return QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex() + '\t' + file.toUtf8();
    };
    EXPECT_EQ(ReadBytes(log).split('\n'),
              QList<QByteArray>({line("first", path), line("second", path),
                                 line("second", folder.Path("renamed.xls")), ""}));
}

/// A test that reads the notes through a pipe may go away while the program writes one: the note is lost, and the
/// program lives on. Its write waits in a pipe kept full until the reader has gone.
TEST(SafeFile, LivesOnWhenTheReaderOfTheRenameLogGoesAway)
{
    const test::TempFolder folder;
    const QString noted = folder.Write("plan.zrn", "plan");
    const QByteArray pipe = QFile::encodeName(folder.Path("moves"));
    const int reader = test::FullPipe(pipe);
    ASSERT_GE(reader, 0);

    qputenv("KIB_RENAME_LOG", pipe);
    const pid_t writer = fork();
    if (writer == 0) {
        close(reader);
        NoteMovedIntoPlace(noted);
        _exit(0);
    }
    qunsetenv("KIB_RENAME_LOG");
    ASSERT_GT(writer, 0);
    // The reader goes once the writer holds the pipe open for writing.
    const auto holdsThePipe = [&] {
        for (const QFileInfo& entry : QDir(QString("/proc/%1/fd").arg(writer)).entryInfoList(QDir::System)) {
            QFile info(QString("/proc/%1/fdinfo/%2").arg(writer).arg(entry.fileName()));
            if (entry.symLinkTarget() != QFile::decodeName(pipe) || !info.open(QIODevice::ReadOnly))
                continue;
            const QByteArray flags = info.readAll().split('\n').value(1).split('\t').value(1).trimmed();
            if ((flags.toInt(nullptr, 8) & O_ACCMODE) == O_WRONLY)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 500 && !holdsThePipe(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(holdsThePipe());
    close(reader);

    int status = 0;
    for (int i = 0; i < 500 && waitpid(writer, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(writer, &status, WNOHANG) == 0) {
        kill(writer, SIGKILL);
        waitpid(writer, &status, 0);
        FAIL() << "the note's write still waits after its reader has gone";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

/// A link in the target's place could lead anywhere: the new file takes the place of the link instead.
TEST(SafeFile, NeverWritesThroughALink)
{
    const test::TempFolder folder;
    const test::TempFolder outside;
    const QString elsewhere = outside.Write("any.txt", "theirs");
    const QString path = folder.Path("plan.zrn");
    ASSERT_TRUE(QFile::link(elsewhere, path));
    SafeFile(path).Write("abandoned");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    WriteFileSafely(path, "ours");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(ReadBytes(path), "ours");
    EXPECT_EQ(ReadBytes(elsewhere), "theirs");
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("plan.zrn"));
}

/// A pipe or a device where a file is to go stays what it is: the write is refused, and nothing is left beside it.
/// A device is made where the user may (an administrator's test run), as /dev/null once was replaced by a print.
TEST(SafeFile, NeverPutsAFileInThePlaceOfAPipeOrADevice)
{
    const test::TempFolder folder;
    std::vector<QString> paths{folder.Path("pipe.pdf")};
    ASSERT_EQ(mkfifo(QFile::encodeName(paths[0]).constData(), 0600), 0);
    if (mknod(QFile::encodeName(folder.Path("null.pdf")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        paths.push_back(folder.Path("null.pdf"));
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        try {
            WriteFileSafely(path, "ours");
            ADD_FAILURE() << "written in the place of a pipe or device";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Text(), "Nelze zapsat soubor \"" + path +
                                        "\": není to obyčejný soubor (je to roura nebo zařízení)");
        }
        struct stat status = {};
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_FALSE(S_ISREG(status.st_mode));
    }
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), qsizetype(paths.size()));
}

/// A log is added to where it is a file of its own; a pipe that nobody reads would hold the program at the open,
/// and a link would be written through to wherever it leads.
TEST(SafeFile, AppendsToNoPipeFolderDeviceOrLink)
{
    const test::TempFolder folder;
    const QString log = folder.Write("day.log", "first\n");
    AppendToFile(log, "second\n");
    EXPECT_EQ(ReadBytes(log), "first\nsecond\n");
    AppendToFile(folder.Path("new.log"), "only\n");
    EXPECT_EQ(ReadBytes(folder.Path("new.log")), "only\n");

    const QString pipe = folder.Path("pipe.log");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(log, folder.Path("link.log")));
    // A pipe is refused whether or not somebody reads it. Its reader comes late, so that an open that waited
    // for one ends, and then holds it open while the pipe is tried again.
    std::atomic<bool> opened = false;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int end = open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        opened = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(end);
    });
    const auto refusal = [](const QString& path) {
        try {
            AppendToFile(path, "lost\n");
        } catch (const FileError& error) {
            return error.Text();
        }
        return QString("appended");
    };
    const QString noFile = "\" není obyčejný soubor (je to složka, roura nebo zařízení), program do něj nezapisuje.";
    EXPECT_EQ(refusal(pipe), "Soubor \"" + pipe + noFile) << "a pipe that nobody reads";
    while (!opened)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const QString& path : {pipe, folder.Path(), QString("/dev/null")})
        EXPECT_EQ(refusal(path), "Soubor \"" + path + noFile);
    EXPECT_EQ(refusal(folder.Path("link.log")),
              "Soubor \"" + folder.Path("link.log") + "\" je odkaz na jiný soubor, program do něj nezapisuje.");
    reader.join();
    EXPECT_EQ(ReadBytes(log), "first\nsecond\n");

    // A write that fails names the file.
    const test::FullDisk full;
    try {
        AppendToFile(log, QByteArray(100, 'x'));
        ADD_FAILURE() << "an append beyond the room on the disk was told as done";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.Text().contains(log)) << qPrintable(error.Text());
    }
}

/// Small writes are gathered, large ones pass at once, and once the device is handed out it is written beside
/// them: the file holds every piece in its order, also past the size at which the disk is asked to start.
TEST(SafeFile, KeepsTheOrderOfSmallLargeAndDeviceWrites)
{
    const test::TempFolder folder;
    const QString path = folder.Path("plan.xml");
    QByteArray expected;
    {
        SafeFile file(path);
        for (int line = 0; line < 250'000; ++line) {
            const QByteArray text = "<B S=\"" + QByteArray::number(line) + "\"/>\r\n";
            file.Write(text);
            expected += text;
            if (line % 50'000 == 0) {
                const QByteArray large(100'000, char('a' + line / 50'000));
                file.Write(large);
                expected += large;
            }
        }
        file.Device().write("device\n");
        file.Write("after");
        expected += "device\nafter";
        file.Commit();
    }
    EXPECT_GT(expected.size(), 4 << 20);
    EXPECT_EQ(ReadBytes(path), expected);
}

/// A file written with nothing in it, as a mark that a copy is under way, is there and empty; an empty piece of
/// a longer file leaves the pieces around it in their order.
TEST(SafeFile, WritesAnEmptyFileAndEmptyPieces)
{
    const test::TempFolder folder;
    const QString mark = folder.Path("copying");
    WriteFileSafely(mark, {});
    EXPECT_TRUE(QFileInfo(mark).isFile());
    EXPECT_EQ(ReadBytes(mark), QByteArray());

    const QString path = folder.Path("plan.xml");
    {
        SafeFile file(path);
        file.Write("first");
        file.Write(QByteArrayView());
        file.Write(QByteArray());
        file.Write("second");
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(path), "firstsecond");
}

TEST(SafeFile, ReportsAFullDiskAndKeepsTheOldFile)
{
    const test::TempFolder folder;
    const QString path = folder.Write("plan.zrn", "old");
    {
        const test::FullDisk full;
        EXPECT_THROW(WriteFileSafely(path, QByteArray(100, 'x')), FileError);
    }
    EXPECT_EQ(ReadBytes(path), "old");
}

/// A file beyond the largest that its file system allows (4 GB on a memory stick's FAT32, here the process's limit of
/// a file's size) is told as such: the disk is not full, and freeing room on it would not help.
TEST(SafeFile, AFileTooLargeForItsFileSystemIsNotToldAsAFullDisk)
{
    const test::TempFolder folder;
    const QString path = folder.Write("plan.zrn", "old");
    QString told;
    {
        const test::FullDisk limited;
        try {
            WriteFileSafely(path, QByteArray(100, 'x'));
        } catch (const FileError& error) {
            told = error.Text();
        }
    }
    EXPECT_EQ(told, "Nelze zapsat soubor \"" + path + "\": Soubor je pro souborový systém příliš velký");
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(FileErrorReason(QString("File too large")), "Soubor je pro souborový systém příliš velký");
    EXPECT_EQ(FileErrorReason(QString("No space left on device")), "Na disku není dost místa");
}

/// The planner reads why a file could not be written or read in Czech, whatever the system's language: a folder
/// that refuses writing, a file that is not there, a name that is a folder.
TEST(SafeFile, FileErrorsAreToldInCzech)
{
    const test::TempFolder folder;
    const QString closed = folder.Path("closed");
    ForceDirectories(closed);
    folder.Write("closed/kept.txt", "kept");
    const test::ReadOnlyFolder readOnly(closed);
    const QString refused = readOnly.Holds() ? "Přístup odepřen" : QString();
    const struct {
        const char* what;
        std::function<void()> run;
        QString told;
    } cases[] = {
        {"a safe write into a closed folder", [&] { WriteFileSafely(closed + "/new.txt", "x"); }, refused},
        {"a file aside in a closed folder", [&] { FileAside aside(closed + "/new.shp"); }, refused},
        {"a file opened for writing in a closed folder",
         [&] {
             QFile file;
             OpenForWriting(file, closed + "/new.txt");
         },
         refused},
        {"a file removed from a closed folder", [&] { DeleteFileChecked(closed + "/kept.txt"); }, refused},
        {"a file renamed in a closed folder", [&] { RenameFileChecked(closed + "/kept.txt", closed + "/k.txt"); },
         refused},
        {"a missing file read", [&] { ReadFile(folder.Path("missing.txt")); }, "Soubor nebo složka neexistuje"},
        {"a missing file copied", [&] { CopyFileChecked(folder.Path("missing.txt"), folder.Path("copy.txt")); },
         "Soubor nebo složka neexistuje"},
        {"a file mapped that is not there", [&] { MappedFile mapped(folder.Path("missing.txt")); },
         "Soubor nebo složka neexistuje"},
        {"a safe write below a file", [&] { WriteFileSafely(folder.Write("plain.txt", "x") + "/new.txt", "x"); },
         "Část cesty není složka"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        if (one.told.isEmpty())
            continue;
        try {
            one.run();
            ADD_FAILURE() << "no failure";
        } catch (const FileError& error) {
            EXPECT_TRUE(error.Text().endsWith(": " + one.told)) << error.Text().toStdString();
        }
    }
    EXPECT_EQ(FileErrorReason(QString("Permission denied")), "Přístup odepřen");
    EXPECT_EQ(FileErrorReason(QString("something else")), "something else");
}

/// A lock is made so: another program sees it whole or not at all, even when the disk is full.
TEST(SafeFile, CreatesAFileWholeOrNotAtAll)
{
    const test::TempFolder folder;
    const QString path = folder.Path("Les.lck");
    {
        const test::FullDisk full;
        EXPECT_THROW(CreateFileWhole(path, QByteArray(100, 'x')), FileError);
    }
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre());

    EXPECT_TRUE(CreateFileWhole(path, "first"));
    EXPECT_FALSE(CreateFileWhole(path, "second"));
    EXPECT_EQ(ReadBytes(path), "first");
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("Les.lck"));
}

/// Another program's lock stays its own also on a share that makes its numbers of files up, where the file that this
/// program made aside and the lock answer the same number, and also where the lock has a second name that the other
/// program gave it; a name whose answer was lost is still this program's there.
TEST(SafeFile, ALockMadeByAnotherProgramIsNotTakenForOnesOwn)
{
    const test::TempFolder folder;
    const QString path = folder.Path("Les.lck");
    for (const bool numbersKept : {true, false}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(numbersKept ? "numbers kept" : "numbers made up") +
                         (linked ? ", a lock with a second name" : ""));
            if (linked) {
                folder.Write("theirs.tmp", "theirs");
                ASSERT_EQ(link(QFile::encodeName(folder.Path("theirs.tmp")).constData(),
                               QFile::encodeName(path).constData()),
                          0);
            } else {
                folder.Write("Les.lck", "theirs");
            }
            std::optional<test::FileNumbersNotKept> numbers;
            if (!numbersKept)
                numbers.emplace();
            EXPECT_FALSE(CreateFileWhole(path, "ours"));
            numbers.reset();
            EXPECT_EQ(ReadBytes(path), "theirs");
            EXPECT_EQ(ListFiles(folder.Path()).size(), linked ? 2 : 1);
            QFile::remove(path);
            QFile::remove(folder.Path("theirs.tmp"));
        }
    }
    const test::FileNumbersNotKept numbers;
    const test::LinkAnswersLost lost;
    EXPECT_TRUE(CreateFileWhole(path, "ours"));
    EXPECT_EQ(ReadBytes(path), "ours");
}

/// Another program may have taken the name that a new file or folder beside its target draws, a moment before: the
/// making draws another, and the name taken stays the other program's. A safe write on a disk that makes no file
/// without a name, a lock's making, a file aside for a library and a folder aside are each made; where every name is
/// taken, as a disk that answers "exists" to each, they fail, in a moment, rather than try for ever.
TEST(SafeFile, ANameAsideThatAnotherProgramTookIsLeftToItAndAnotherDrawn)
{
    const test::DiskWithoutUnnamedFiles noUnnamed;
    const struct {
        const char* what;
        std::function<bool(const QString& path)> make;
    } cases[] = {
        {"a safe write",
         [](const QString& path) {
             WriteFileSafely(path, "new");
             return ReadBytes(path) == "new";
         }},
        {"a file made whole", [](const QString& path) { return CreateFileWhole(path + ".lock", "lock"); }},
        {"a file aside for a library",
         [](const QString& path) {
             FileAside aside(path);
             return QFileInfo::exists(aside.Path());
         }},
        {"a folder aside", [](const QString& path) { return QFileInfo(MakeFolderAside(path)).isDir(); }},
    };
    // Each in a child process, in a folder of its own: the children draw the same names.
    const auto inChild = [](const std::function<int()>& action) {
        return test::InChildProcess([&] {
            alarm(20);
            return action();
        });
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        const test::TempFolder folder;
        const QString path = folder.Write("Les.shp", "old");
        const int made = inChild([&] {
            const test::AsideNamesTaken others(3);
            try {
                if (!make(path))
                    return 2;
            } catch (const FileError& error) {
                std::fprintf(stderr, "%s\n", qPrintable(error.Text()));
                return 1;
            }
            return others.Taken().size() == 3 && std::ranges::all_of(others.Taken(), [](const QString& name) {
                       return QFileInfo::exists(name);
                   })
                       ? 0
                       : 3;
        });
        EXPECT_EQ(made, 0) << "not made beside three names that another program took (256: refused, 512: not "
                              "there, 768: the names taken not there, else: did not end)";
        const test::TempFolder other;
        const QString otherPath = other.Write("Les.shp", "old");
        const int endless = inChild([&] {
            const test::AsideNamesTaken others(-1);
            try {
                make(otherPath);
            } catch (const FileError&) {
                return 0;
            }
            return 1;
        });
        EXPECT_EQ(endless, 0) << "where every name is taken the making did not fail, or did not end";
    }
}

/// A share that gives a write's file its name and answers "exists" all the same, as one whose first answer
/// was lost, gets the file put in place as anywhere: the name is the write's own, not one more to try and
/// leave behind.
TEST(SafeFile, AWriteWhoseNameIsAnsweredAsExistingIsPutInPlace)
{
    const test::TempFolder folder;
    const QString path = folder.Path("Les.txt");
    folder.Write("Les.txt", "old");
    const int ended = test::InChildProcess([&] {
        alarm(20);
        const test::LinkAnswersLost lost;
        WriteFileSafely(path, "new");
        return 0;
    });
    EXPECT_EQ(ended, 0) << "the write did not end, or failed";
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("Les.txt"));
}

/// On a disk that makes no file without a name, another program's write holds its file only a moment after
/// making it under a safe write's own name. Neither a look for what ended writes left beside the target (as
/// the project's opening makes) nor a write of the same target takes the file for left in that moment: the
/// colleague's write puts its file in place. What an ended write left still goes with either, half a second
/// later.
TEST(SafeFile, AColleaguesWriteInItsFirstMomentIsNotTakenForLeft)
{
    for (const bool byWrite : {false, true}) {
        SCOPED_TRACE(byWrite ? "a write of the same target" : "a look for what ended writes left");
        const test::TempFolder folder;
        const QString path = folder.Write("Les.txt", "old");
        const QString left = folder.Write("Les.txt.~kib-Kil1ed", "what an ended write left");
        const test::DiskWithoutUnnamedFiles noUnnamed;
        std::atomic<bool> inFirstMoment = false;
        std::atomic<bool> removedInIt = false;
        const test::BeforeEachWriteHold late([&](const QString& held) {
            if (!held.startsWith(folder.Path()) || inFirstMoment.exchange(true))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            removedInIt = !QFileInfo::exists(held);
        });
        QString failure;
        std::thread colleague([&] {
            try {
                WriteFileSafely(path, "the colleague's");
            } catch (const FileError& error) {
                failure = error.Text();
            }
        });
        for (int waited = 0; !inFirstMoment && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (byWrite)
            WriteFileSafely(path, "ours");
        else
            RemoveLeftBySafeWrites(folder.Path(), "Les.txt");
        colleague.join();
        EXPECT_FALSE(removedInIt) << "the colleague's file was removed in its first moment";
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_FALSE(QFileInfo::exists(left)) << "what an ended write left stayed";
        EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("Les.txt"));
    }
}

/// Another program rewrites a file under a safe write's own name without holding it, again and again, more often than
/// a file must stand unchanged to be taken for left. A save beside it and a look for what ended writes left are done
/// within a moment, rather than for as long as the other program goes on, and leave that file alone; once it stops,
/// the file is taken for left as any other.
TEST(SafeFile, AFileThatAnotherProgramKeepsRewritingUnheldDoesNotKeepTheCleanUpWaiting)
{
    const test::TempFolder folder;
    const QString path = folder.Write("Les.txt", "old");
    const QString rewritten = folder.Write("Les.txt.~kib-Rew1te", "0");
    std::atomic<bool> stop = false;
    std::thread other([&] {
        QElapsedTimer running;
        running.start();
        for (int round = 1; !stop && running.elapsed() < 15'000; ++round) {
            QFile file(rewritten);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(round));
            file.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto stopped = qScopeGuard([&] {
        stop = true;
        if (other.joinable())
            other.join();
    });
    const struct {
        const char* what;
        std::function<void()> cleanUp;
    } cases[] = {
        {"a save", [&] { WriteFileSafely(path, "new"); }},
        {"a look for what ended writes left",
         [&] { EXPECT_THAT(LeftBySafeWrites(folder.Path(), "Les.*"), testing::IsEmpty()); }},
    };
    for (const auto& [what, cleanUp] : cases) {
        SCOPED_TRACE(what);
        QElapsedTimer waited;
        waited.start();
        cleanUp();
        EXPECT_LT(waited.elapsed(), 5000) << "the clean-up waited for as long as the other program rewrote the file";
        EXPECT_TRUE(QFileInfo::exists(rewritten));
    }
    EXPECT_EQ(ReadBytes(path), "new");
    stop = true;
    other.join();
    EXPECT_EQ(LeftBySafeWrites(folder.Path(), "Les.*"), QStringList("Les.txt.~kib-Rew1te"));
}

/// A program ended while it makes a lock leaves no file that nothing removes: every name that the making
/// gives a file but the lock's own is a safe write's own name, which the next opening of its owner removes. Where
/// the disk makes files without a name, the lock's is the only one.
TEST(SafeFile, CreatesAFileWholeAsideUnderASafeWritesOwnName)
{
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "a disk that makes files without a name" : "a disk that makes none");
        std::optional<test::DiskWithoutUnnamedFiles> noUnnamed;
        if (!unnamedFiles)
            noUnnamed.emplace();
        const test::TempFolder folder;
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        const auto closeWatch = qScopeGuard([&] { close(watch); });
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder.Path()).constData(), IN_CREATE), 0);

        EXPECT_TRUE(CreateFileWhole(folder.Path("Les.lck"), "first"));
        QStringList made;
        alignas(inotify_event) char events[4096];
        for (ssize_t length; (length = read(watch, events, sizeof events)) > 0;) {
            for (const char* at = events; at < events + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                made << QString::fromLocal8Bit(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        made.removeAll("Les.lck");
        ASSERT_THAT(made, testing::SizeIs(unnamedFiles ? 0 : 1));
        for (const QString& name : made) {
            EXPECT_TRUE(IsLeftBySafeWrite(name)) << name.toStdString();
            EXPECT_TRUE(name.startsWith("Les.lck.")) << name.toStdString();
        }
        EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("Les.lck"));
    }
}

TEST(Paths, BelowAFolderIsJudgedWithLinksFollowed)
{
    const test::TempFolder folder;
    const test::TempFolder outside;
    folder.Write("Les_DATAEX/LHP/a.db", "");
    QFile::link(outside.Path(), folder.Path("Les_DATAEX/link"));
    folder.Write("projekt/Les.zrn", "");
    folder.Write("PROJEKT/x/a.db", "");
    const struct {
        QString path;
        bool below;
    } cases[] = {
        {folder.Path("Les_DATAEX/LHP"), true},         {folder.Path("Les_DATAEX/new/x"), true},
        {folder.Path("les_dataex\\LHP"), true},         {folder.Path(), false},
        {folder.Path("Les_DATAEX/../../x"), false},     {folder.Path("Les_DATAEX/link"), false},
        {folder.Path("Les_DATAEX/link/y"), false},      {outside.Path("x"), false},
    };
    for (const auto& [path, below] : cases)
        EXPECT_EQ(IsBelow(path, folder.Path()), below) << path.toStdString();
    // Another folder whose name differs only in case.
    EXPECT_FALSE(IsBelow(folder.Path("projekt/../PROJEKT/x"), folder.Path("projekt")));
    EXPECT_TRUE(IsBelow(folder.Path("projekt/LES_dataex"), folder.Path("projekt")));
}

/// A pipe waits for ever for a program to write into it, and /dev/zero never ends: data are read only from
/// regular files, links followed.
TEST(Paths, DataAreReadOnlyFromRegularFiles)
{
    const test::TempFolder folder;
    const QString pipe = folder.Path("pipe.zrn");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder.Path("zero.zrn")));
    folder.Write("folder.zrn/x", "");
    // Something at the other end of the pipe for a while, so that a reading that is not refused ends.
    std::thread writer([&] {
        const int end = open(QFile::encodeName(pipe).constData(), O_RDWR);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(end);
    });
    for (const char* name : {"pipe.zrn", "zero.zrn", "folder.zrn"}) {
        EXPECT_THROW(RequireRegularFile(folder.Path(name)), FileError) << name;
        EXPECT_THROW(ReadFile(folder.Path(name)), FileError) << name;
        EXPECT_THROW(MappedFile{folder.Path(name)}, FileError) << name;
    }
    writer.join();
    EXPECT_NO_THROW(RequireRegularFile(folder.Write("plan.zrn", "")));
    EXPECT_NO_THROW(RequireRegularFile(folder.Path("none.zrn")));
}

/// A whole read within a limit takes a file up to it, and refuses a longer one before it takes its memory, also one
/// of many GB that holds nothing.
TEST(Paths, AWholeReadIsHeldToItsLimit)
{
    const test::TempFolder folder;
    const QString path = folder.Write("list.txt", QByteArray(1000, 'a'));
    EXPECT_EQ(ReadFile(path, 1000).size(), 1000);
    EXPECT_EQ(ReadFile(path).size(), 1000);
    try {
        ReadFile(path, 999);
        ADD_FAILURE() << "a file beyond the limit was read";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Text(), "Soubor \"" + path + "\" je větší než 1 MB, program ho celý nenačte.");
    }
    const QString huge = folder.Path("huge.txt");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(64) << 30));
    file.close();
    EXPECT_THROW(ReadFile(huge, 1 << 20), FileError);
}

/// A file opened with a buffer of its own reads ahead of what was asked for; one opened without reads only
/// that, so bytes written behind it since are read as they are now.
TEST(Paths, AFileReadWithoutABufferReadsOnlyWhatIsAskedFor)
{
    const test::TempFolder folder;
    const QString path = folder.Write("data.fst", QByteArray(100, 'a'));
    for (const auto& [buffering, later] :
         {std::pair(FileBuffering::Buffered, 'a'), std::pair(FileBuffering::Unbuffered, 'b')}) {
        QFile file;
        ASSERT_TRUE(OpenForReading(file, path, buffering));
        char first[10];
        ASSERT_EQ(file.read(first, sizeof first), qint64(sizeof first));
        QFile writer(path);
        ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
        writer.seek(10);
        writer.write(QByteArray(90, 'b'));
        writer.close();
        char next = 0;
        ASSERT_EQ(file.read(&next, 1), 1);
        EXPECT_EQ(next, later);
        EXPECT_EQ(file.pos(), 11);
        folder.Write("data.fst", QByteArray(100, 'a'));
    }
}

TEST(IniFile, ReadsAsWindowsDoes)
{
    const test::TempFolder folder;
    const IniFile ini(
        folder.Write("a.ini", "x=0\n [ Options ] \n;Old=1\n Root = \" d:\\a;b \"\nN=$10\nn=2\nF=1.5\n"));
    EXPECT_EQ(ini.ReadString("OPTIONS", "root"), " d:\\a;b ");
    EXPECT_EQ(ini.ReadInteger("options", "n", 0), 16);
    EXPECT_EQ(ini.ReadFloat("options", "f", 0), 1.5);
    EXPECT_EQ(ini.ReadString("options", "Old", "none"), "none");
    EXPECT_THAT(ini.Keys("options"), ElementsAre("Root", "N", "n", "F"));
}

TEST(IniFile, WritingKeepsCommentsAndOtherWritersChanges)
{
    const test::TempFolder folder;
    const QString path =
        folder.Write("a.ini", "[A]\r\nKey=1\r\nGone=1\r\n\r\n; about B\r\n[B]\r\nx=1\r\n[C]\r\ny=1");
    IniFile first(path);
    const ScriptedPrompt prompt;
    IniFile(path).WriteString("a", "New", "2\n[Evil]");
    EXPECT_THAT(prompt.ProtocolLines(),
                ElementsAre("Hodnota New v oddílu [a] souboru " + path +
                            " má konce řádků, které soubor ini nepojme, a byla zapsána na jednom řádku s mezerami "
                            "místo nich."));
    first.WriteInteger("a", "KEY", 3);
    first.DeleteKey("a", "gone");
    first.EraseSection("b");
    first.WriteString("D", "z", "ž");
    EXPECT_EQ(ReadBytes(path),
              "[A]\r\nKey=3\r\nNew=2 [Evil]\r\n\r\n; about B\r\n[C]\r\ny=1\r\n[D]\r\nz=\x9E\r\n");
}

/// Two programs that write their settings at once, as two windows that end together: each keeps what it
/// changed, and the file stays whole.
TEST(IniFile, TwoProgramsWritingAtOnceEachKeepTheirChanges)
{
    const test::TempFolder folder;
    const QString path = folder.Write("KIB.INI", "[Options]\r\nLOG=NE\r\n");
    // Both read the file, then each writes it in turn.
    IniFile first(path, IniFile::Saving::OnRequest);
    first.WriteString("Options", "ProjectFile", "d:\\Prvni.ZPR");
    first.DeleteKey("Options", "LOG");
    const int second = test::InChildProcess([&] {
        IniFile ini(path, IniFile::Saving::OnRequest);
        ini.WriteString("MainForm", "Left", "40");
        ini.Save();
        return 0;
    });
    ASSERT_EQ(second, 0);
    first.Save();
    EXPECT_EQ(ReadBytes(path), "[Options]\r\nProjectFile=d:\\Prvni.ZPR\r\n[MainForm]\r\nLeft=40\r\n");
    EXPECT_EQ(first.ReadString("MainForm", "Left"), "40");

    // Four at once, each writing keys of its own, one at a time and a few together.
    constexpr int kPrograms = 4, kKeys = 30;
    std::vector<pid_t> programs;
    for (int program = 0; program < kPrograms; ++program) {
        const pid_t child = fork();
        if (child == 0) {
            for (int key = 0; key < kKeys; ++key) {
                const QString name = QString("P%1K%2").arg(program).arg(key);
                if (key % 3 == 0) {
                    IniFile together(path, IniFile::Saving::OnRequest);
                    together.WriteInteger("Options", name, key);
                    together.WriteInteger("Options", name + "b", key);
                    together.Save();
                } else {
                    IniFile(path).WriteInteger("Options", name, key);
                }
            }
            _exit(0);
        }
        programs.push_back(child);
    }
    for (const pid_t child : programs) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_EQ(status, 0);
    }
    const IniFile after(path);
    QStringList lost;
    for (int program = 0; program < kPrograms; ++program)
        for (int key = 0; key < kKeys; ++key)
            if (after.ReadInteger("Options", QString("P%1K%2").arg(program).arg(key), -1) != key)
                lost << QString("P%1K%2").arg(program).arg(key);
    EXPECT_THAT(lost, testing::IsEmpty());
    EXPECT_EQ(after.ReadString("Options", "ProjectFile"), "d:\\Prvni.ZPR");
    EXPECT_THAT(LeftBySafeWrites(folder.Path()), testing::IsEmpty());

    // The turn at a file that is not there yet leaves none behind when the write fails.
    {
        const test::FullDisk full;
        EXPECT_THROW(IniFile(folder.Path("new.ini")).WriteString("Options", "Long", QString(100, 'x')), FileError);
    }
    EXPECT_FALSE(QFile::exists(folder.Path("new.ini")));
}

/// A folder or name from elsewhere may begin or end with a blank or stand in quotes; what is written is
/// read back as it was, by this program and by one that reads as Windows does.
TEST(IniFile, ValuesReadBackAsWritten)
{
    const test::TempFolder folder;
    const QString path = folder.Write("a.ini", "");
    const QStringList values = {
        "plan ", " plan",     "\"Lesy\"", "'Lesy'", "\"",    "\"Lesy",  "a = b ; c",
        "",      "  ",        "\tplan\t", ";plan",  "=plan", "'Lesy\"", "\"a\" b \"c\"",
        "\"\"",  "a \"b\" c", "plan\" ",  "[A]"};
    // What a program that reads as Windows does takes from the line: the value without the blanks around it,
    // and without one pair of like quotes around what is left.
    const auto readAsWindowsDoes = [&path] {
        QString text = QString::fromLatin1(ReadBytes(path)).section("\r\nFolder=", 1).section("\r\n", 0, 0);
        while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
            text.remove(0, 1);
        while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
            text.chop(1);
        const bool quoted = text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
                            text.back() == text.front();
        return quoted ? text.sliced(1).chopped(1) : text;
    };
    for (const QString& value : values)
        IniFile(path).WriteString("A", "Folder", value);
    for (const QString& value : values) {
        IniFile(path).WriteString("A", "Folder", value);
        EXPECT_EQ(IniFile(path).ReadString("A", "Folder", "none"), value) << ReadBytes(path).toStdString();
        EXPECT_EQ(readAsWindowsDoes(), value) << ReadBytes(path).toStdString();
    }
    IniFile(path).WriteString("A", "Plain", "Lesy Brdy");
    EXPECT_TRUE(ReadBytes(path).contains("Plain=Lesy Brdy"));
}

/// A coordinate, a scale or a measure kept in an ini file reads back as the same value, in the decimal comma
/// and no longer than it needs; another program takes the same text.
TEST(IniFile, FloatsReadBackAsTheSameValue)
{
    const test::TempFolder folder;
    const QString path = folder.Write("a.ini", "");
    const double values[] = {0.1 + 0.2,
                             1e6 / 3,
                             -745123.45678912345,
                             1e20,
                             2.5,
                             5e-324,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             -0.0};
    for (const double value : values) {
        IniFile(path).WriteFloat("View", "X", value);
        const double read = IniFile(path).ReadFloat("View", "X", 12345);
        EXPECT_EQ(std::bit_cast<quint64>(read), std::bit_cast<quint64>(value))
            << value << " written as " << ReadBytes(path).toStdString();
    }
    IniFile(path).WriteFloat("View", "Scale", 2.5);
    IniFile(path).WriteFloat("View", "Y", 1.1e-7);
    IniFile(path).WriteFloat("View", "Z", -0.0);
    EXPECT_TRUE(ReadBytes(path).contains("\r\nScale=2,5\r\nY=1,1E-7\r\nZ=-0\r\n"))
        << ReadBytes(path).toStdString();
}

/// A folder or a name with a letter that Windows-1250 lacks reads back as written: the file goes into UTF-16,
/// with what it held before, and stays there; one with Czech letters only stays in Windows-1250.
TEST(IniFile, LettersThatTheCodePageLacksReadBackAsWritten)
{
    const test::TempFolder folder;
    const QString path =
        folder.Write("KIB.INI", "; nastaven\xED\r\n[Options]\r\nLOG=ANO\r\nMisto=P\xF8\xED" "bram\r\n");
    IniFile(path).WriteString("Options", "Misto", "Třeboň");
    EXPECT_EQ(ReadBytes(path), "; nastaven\xED\r\n[Options]\r\nLOG=ANO\r\nMisto=T\xF8\x65\x62o\xF2\r\n");

    const QString far = "d:\\Øresund ŋ\\Плán 😀.ZPR";
    IniFile(path).WriteString("Options", "ProjectFile", far);
    const IniFile after(path);
    EXPECT_EQ(after.ReadString("Options", "ProjectFile"), far);
    EXPECT_EQ(after.ReadString("Options", "Misto"), "Třeboň");
    EXPECT_TRUE(ReadBytes(path).startsWith(QByteArrayView("\xFF\xFE;\0 \0n\0", 8)))
        << ReadBytes(path).toHex().toStdString();

    // Saved on request, and written again in the file's new encoding.
    IniFile later(path, IniFile::Saving::OnRequest);
    later.WriteString("Vrstvy", "Åland", "ø");
    later.Save();
    IniFile(path).WriteString("Options", "LOG", "NE");
    const IniFile last(path);
    EXPECT_EQ(last.ReadString("Vrstvy", "Åland"), "ø");
    EXPECT_EQ(last.ReadString("Options", "ProjectFile"), far);
    EXPECT_EQ(last.ReadString("Options", "LOG"), "NE");
    EXPECT_TRUE(ReadBytes(path).startsWith("\xFF\xFE"));
}

/// A layer's, table's or project's name used as a key reads back as itself, and as no other key, comment or
/// section, whatever it holds; a file written before keys were quoted reads as it did.
TEST(IniFile, KeysReadBackAsWritten)
{
    const test::TempFolder folder;
    const QString path = folder.Write("a.ini", "[A]\r\nJedle=old\r\n[B]\r\nb=1\r\n");
    EXPECT_EQ(IniFile(path).ReadString("A", " Jedle "), "old");

    const QStringList keys = {"Jedle",    "a=b", ";Buk",      "[B]",  " Jedle", "Jedle ",
                              "\"Lesy\"", "\"",  "x\" = \"y", "a\"b", "\"\"",   "Smrk"};
    for (int i = 0; i < keys.size(); ++i)
        IniFile(path).WriteString("A", keys[i], QString::number(i));
    const IniFile ini(path);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(ini.ReadString("A", keys[i], "none"), QString::number(i)) << keys[i].toStdString();
    EXPECT_EQ(ini.Keys("A"), keys);
    EXPECT_EQ(ini.Sections(), QStringList({"A", "B"}));
    EXPECT_EQ(ini.ReadString("B", "b"), "1");
    const QByteArray bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.startsWith("[A]\r\nJedle=0\r\n\"a=b\"=1\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\nSmrk=11\r\n"));

    IniFile(path).DeleteKey("A", "a=b");
    EXPECT_EQ(IniFile(path).Keys("A").size(), keys.size() - 1);
}

} // namespace
} // namespace kib
