#include "app/shell/project/import_journal.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QProcess>

#include <gmock/gmock.h>

namespace kib::test {
namespace {

/// A project's data file, a plan folder with two tables, and a decree folder that does not exist yet.
class ImportJournal : public testing::Test {
protected:
    ImportJournal()
    {
        folder.Write("Les_DATAEX/LHP/ODDELENI.DB", "old compartments");
        folder.Write("Les_DATAEX/LHP/ETAZ.DB", "old storeys");
    }

    /// What an import writes, and what a kill in the middle of a table commit leaves.
    void Import() const
    {
        folder.Write("Les_DATAEX/LHP/ODDELENI.DB", "new compartments");
        QFile::remove(planFolder + "/ETAZ.DB");
        folder.Write("Les_DATAEX/LHP/ETAZ.DB.commit", "new storeys");
        folder.Write("Les_DATAEX/LHP/commit.journal", "ETAZ.DB");
        folder.Write("Les_DATAEX/PHS/PHS.s3db", "decrees");
    }

    /// Each file of the two folders with its content.
    QStringList Contents() const
    {
        QStringList contents;
        for (const QString& kept : {planFolder, decreeFolder}) {
            for (const QString& name : ListFiles(kept))
                contents << ExtractFileName(kept) + '/' + name + ": " + ReadBytes(JoinPath(kept, name));
        }
        return contents;
    }

    /// The tables as they stood before an import, for the next case.
    void PutOldTablesBack() const
    {
        QDir(decreeFolder).removeRecursively();
        folder.Write("Les_DATAEX/LHP/ODDELENI.DB", "old compartments");
        QFile::remove(planFolder + "/ETAZ.DB.commit");
        QFile::remove(planFolder + "/commit.journal");
        folder.Write("Les_DATAEX/LHP/ETAZ.DB", "old storeys");
    }

    QStringList Leftovers() const { return QDir(folder.Path()).entryList({"Les.ZR*"}); }

    TempFolder folder;
    const QString dataFile = folder.Path("Les.zrn");
    const QString planFolder = folder.Path("Les_DATAEX/LHP");
    const QString decreeFolder = folder.Path("Les_DATAEX/PHS");
    const QStringList old = {"LHP/ETAZ.DB: old storeys", "LHP/ODDELENI.DB: old compartments"};
};

TEST_F(ImportJournal, OpeningUndoesAnImportUnlessTheSavedMapIsItsOwn)
{
    const struct {
        QString savedToken;
        ImportOutcome outcome;
    } cases[] = {
        {"", ImportOutcome::Undone}, {"earlier", ImportOutcome::Undone}, {"this", ImportOutcome::Kept}};
    for (const auto& [savedToken, outcome] : cases) {
        SCOPED_TRACE(savedToken.toStdString());
        BeginImport(dataFile, {planFolder, decreeFolder}, "this");
        EXPECT_EQ(PendingImport(dataFile), "this");
        Import();
        const QStringList imported = Contents();

        EXPECT_EQ(SettleImport(dataFile, savedToken), outcome);
        EXPECT_EQ(Contents(), outcome == ImportOutcome::Kept ? imported : old);
        EXPECT_FALSE(outcome == ImportOutcome::Undone && DirectoryExists(decreeFolder)) << "it did not exist";
        EXPECT_EQ(Leftovers(), QStringList());
        EXPECT_EQ(SettleImport(dataFile, savedToken), ImportOutcome::None);
        QDir(decreeFolder).removeRecursively();
    }
}

/// Another program that opens the project, its lock removed or taken over as forgotten, meets the journal of
/// an import whose program has not saved its map yet: the tables are that import's, not a dead one's.
TEST_F(ImportJournal, AJournalOfAProgramThatStillRunsIsLeftAtOpening)
{
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    const QString live = QString::number(other.processId());
    const QString liveStart = ProcessStart(other.processId());
    const QString here = ComputerName();
    const struct {
        const char* writer;
        QString computer, process, processStart;
        bool answer;
        ImportOutcome outcome;
    } cases[] = {
        {"another program here", here, live, liveStart, true, ImportOutcome::Running},
        {"another computer, kept", "kancelar", live, liveStart, false, ImportOutcome::Left},
        {"another computer, taken for ended", "kancelar", live, liveStart, true, ImportOutcome::Undone},
        {"an ended program here", here, live, "0", true, ImportOutcome::Undone},
        {"a program that does not name itself", "", "", "", true, ImportOutcome::Undone},
    };
    for (const auto& [writer, computer, process, processStart, answer, outcome] : cases) {
        SCOPED_TRACE(writer);
        BeginImport(dataFile, {planFolder, decreeFolder}, "theirs");
        Import();
        const QStringList imported = Contents();
        IniFile journal(ImportJournalFile(dataFile));
        journal.WriteString("Import", "Computer", computer);
        journal.WriteString("Import", "Process", process);
        journal.WriteString("Import", "ProcessStart", processStart);

        int asked = 0;
        const auto abandoned = [&](const LockHolder& holder, ImportStage stage) {
            ++asked;
            EXPECT_EQ(holder.computer, computer);
            EXPECT_EQ(stage, ImportStage::Tables);
            return answer;
        };
        EXPECT_EQ(SettleImport(dataFile, "", abandoned), outcome);
        EXPECT_EQ(asked, computer == "kancelar" ? 1 : 0);
        const bool stays = outcome == ImportOutcome::Running || outcome == ImportOutcome::Left;
        EXPECT_EQ(Contents(), stays ? imported : old);
        EXPECT_EQ(PendingImport(dataFile).has_value(), stays);
        if (stays) {
            // Its own program goes on: its save keeps the import.
            EXPECT_EQ(SettleImport(dataFile, "theirs"), ImportOutcome::Kept);
            EXPECT_EQ(Contents(), imported);
        }
        EXPECT_EQ(Leftovers(), QStringList());
        PutOldTablesBack();
    }
    other.kill();
    other.waitForFinished();
}

/// A computer whose name has letters that Windows-1250 lacks knows the journal of its own program, which keeps
/// the name whole: one that still runs is left, one that ended is undone, and nobody is asked whether a program
/// on another computer ended.
TEST_F(ImportJournal, AComputerWithANameBeyondTheCodePageKnowsItsOwnJournal)
{
    const ComputerNamed named("Пила-Žďár");
    if (!named.Holds())
        GTEST_SKIP() << "the machine does not let a process rename its computer";
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "ended");
        BeginImport(dataFile, {planFolder, decreeFolder}, "theirs");
        Import();
        IniFile journal(ImportJournalFile(dataFile));
        journal.WriteString("Import", "Process", QString::number(other.processId()));
        journal.WriteString("Import", "ProcessStart", running ? ProcessStart(other.processId()) : "0");
        const auto abandoned = [](const LockHolder& holder, ImportStage) -> bool {
            ADD_FAILURE() << "asked about " << holder.computer.toStdString();
            return true;
        };
        EXPECT_EQ(SettleImport(dataFile, "", abandoned), running ? ImportOutcome::Running : ImportOutcome::Undone);
        EXPECT_EQ(SettleImport(dataFile, running ? "theirs" : ""),
                  running ? ImportOutcome::Kept : ImportOutcome::None);
        PutOldTablesBack();
    }
    other.kill();
    other.waitForFinished();
}

/// Nor does a second import join that journal, whose copies hold the tables from before the other's import. A
/// program on another computer cannot be seen from here: the user is asked, and one that ended there has its
/// import settled first, as an opening settles it.
TEST_F(ImportJournal, AnImportIsRefusedWhileAnotherProgramsImportIsUnsaved)
{
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    const QString live = ProcessStart(other.processId());
    const QStringList before = old + QStringList{"PHS/PHS.s3db: decrees"};
    enum Begun { Refused, Joined, Afresh };
    const struct {
        const char* writer;
        QString computer, processStart;
        bool answer;
        QString savedToken;
        Begun begun;
        ImportOutcome outcome;
    } cases[] = {
        {"another program here", ComputerName(), live, true, "", Refused, ImportOutcome::None},
        {"a program on another computer, still running", "kancelar", live, false, "", Refused, ImportOutcome::None},
        {"a program on another computer that ended", "kancelar", live, true, "", Afresh, ImportOutcome::Undone},
        {"one that ended after its save", "kancelar", live, true, "theirs", Afresh, ImportOutcome::Kept},
        {"an ended program here", ComputerName(), "0", true, "", Joined, ImportOutcome::None},
    };
    for (const auto& [writer, computer, processStart, answer, savedToken, begun, outcome] : cases) {
        SCOPED_TRACE(writer);
        BeginImport(dataFile, {planFolder}, "theirs");
        Import();
        const QStringList imported = Contents();
        IniFile journal(ImportJournalFile(dataFile));
        journal.WriteString("Import", "Computer", computer);
        journal.WriteString("Import", "Process", QString::number(other.processId()));
        journal.WriteString("Import", "ProcessStart", processStart);
        const QByteArray journalBefore = ReadBytes(ImportJournalFile(dataFile));

        int asked = 0;
        const auto abandoned = [&](const LockHolder& holder, ImportStage stage) {
            ++asked;
            EXPECT_EQ(holder.computer, computer);
            EXPECT_EQ(stage, ImportStage::Tables);
            return answer;
        };
        if (begun == Refused) {
            EXPECT_THROW(BeginImport(dataFile, {planFolder, decreeFolder}, "mine", savedToken, abandoned),
                         FileError);
            EXPECT_EQ(ReadBytes(ImportJournalFile(dataFile)), journalBefore);
            EXPECT_EQ(Contents(), imported);
        } else {
            EXPECT_EQ(BeginImport(dataFile, {planFolder, decreeFolder}, "mine", savedToken, abandoned), outcome);
            EXPECT_EQ(PendingImport(dataFile), "mine");
            // The other's import is whole or undone before this one keeps the tables.
            EXPECT_EQ(Contents(), outcome == ImportOutcome::Undone ? before : imported);
        }
        EXPECT_EQ(asked, computer == "kancelar" ? 1 : 0);
        UndoImport(dataFile);
        EXPECT_EQ(Contents(), begun == Afresh && outcome == ImportOutcome::Kept ? imported : before)
            << "the tables from before the first, unless its save kept it";
        EXPECT_EQ(Leftovers(), QStringList());
        PutOldTablesBack();
    }
    other.kill();
    other.waitForFinished();
}

/// This program's own journal, from an import whose map it did not save, is undone when it opens the
/// project again.
TEST_F(ImportJournal, ThisProgramsOwnJournalIsSettledAtOpening)
{
    BeginImport(dataFile, {planFolder}, "mine");
    Import();
    EXPECT_EQ(SettleImport(dataFile, "", [](const LockHolder&, ImportStage) -> bool { throw std::logic_error("asked"); }),
              ImportOutcome::Undone);
    EXPECT_EQ(Contents(), old + QStringList{"PHS/PHS.s3db: decrees"});
}

TEST_F(ImportJournal, CopiesLeftWithoutTheirJournalAreRemovedAtOpening)
{
    // The journal goes first when an import is kept or undone, then its copies: a program that ends between
    // the two leaves copies that stand for nothing.
    BeginImport(dataFile, {planFolder}, "this");
    QFile::remove(ImportJournalFile(dataFile));

    EXPECT_EQ(SettleImport(dataFile, "this"), ImportOutcome::None);
    EXPECT_EQ(Leftovers(), QStringList());
    EXPECT_EQ(Contents(), old);
}

/// Until its journal lists them, the copies name the program that makes them: another program's opening
/// meanwhile, or its import, must not take them away under it. A program on another computer cannot be seen from
/// here: the user is asked, and only one that ended there has its copies taken.
TEST_F(ImportJournal, CopiesThatAnotherProgramIsMakingAreLeftAtOpening)
{
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    const QString live = ProcessStart(other.processId());
    const struct {
        const char* writer;
        QString computer, processStart;
        bool answer, kept;
    } cases[] = {
        {"another program here", ComputerName(), live, true, true},
        {"an ended program here", ComputerName(), "0", true, false},
        {"a program on another computer, still running", "kancelar", live, false, true},
        {"a program on another computer that ended", "kancelar", live, true, false},
    };
    for (const bool opening : {true, false}) {
        for (const auto& [writer, computer, processStart, answer, kept] : cases) {
            SCOPED_TRACE(std::string(opening ? "opening: " : "import: ") + writer);
            BeginImport(dataFile, {planFolder}, "theirs");
            QFile::remove(ImportJournalFile(dataFile));
            IniFile named(folder.Path("Les.ZRB/writer.ini"));
            named.WriteString("Import", "Computer", computer);
            named.WriteString("Import", "Process", QString::number(other.processId()));
            named.WriteString("Import", "ProcessStart", processStart);

            int asked = 0;
            const auto abandoned = [&](const LockHolder& holder, ImportStage stage) {
                ++asked;
                EXPECT_EQ(holder.computer, "kancelar");
                EXPECT_EQ(stage, ImportStage::Copies);
                return answer;
            };
            if (opening) {
                EXPECT_EQ(SettleImport(dataFile, "", abandoned), ImportOutcome::None);
                EXPECT_EQ(DirectoryExists(folder.Path("Les.ZRB/1")), kept);
            } else if (kept) {
                EXPECT_THROW(BeginImport(dataFile, {planFolder}, "mine", "", abandoned), FileError);
                EXPECT_EQ(ReadBytes(folder.Path("Les.ZRB/1/ODDELENI.DB")), "old compartments");
                EXPECT_FALSE(PendingImport(dataFile));
            } else {
                EXPECT_EQ(BeginImport(dataFile, {planFolder}, "mine", "", abandoned), ImportOutcome::None);
                EXPECT_EQ(PendingImport(dataFile), "mine");
                UndoImport(dataFile);
            }
            EXPECT_EQ(asked, computer == "kancelar" ? 1 : 0);
            EXPECT_EQ(Contents(), old);
            QDir(folder.Path("Les.ZRB")).removeRecursively();
        }
    }
    other.kill();
    other.waitForFinished();
}

TEST_F(ImportJournal, ALaterImportKeepsTheStateBeforeTheFirst)
{
    BeginImport(dataFile, {planFolder}, "first");
    Import();
    const QString other = folder.Path("Les_DATAEX/OTHER");
    folder.Write("Les_DATAEX/OTHER/A.DB", "other");
    BeginImport(dataFile, {planFolder, decreeFolder, other}, "second");
    folder.Write("Les_DATAEX/OTHER/A.DB", "changed");
    folder.Write("Les_DATAEX/LHP/ODDELENI.DB", "newer compartments");
    EXPECT_EQ(PendingImport(dataFile), "second");

    UndoImport(dataFile);
    // The decree folder joined after the first import had written it.
    EXPECT_EQ(Contents(), old + QStringList{"PHS/PHS.s3db: decrees"});
    EXPECT_EQ(ReadBytes(other + "/A.DB"), "other");
    EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(ImportJournal, ACopyThatCannotBeMadeLeavesNoJournal)
{
    folder.Write("Les.ZRB", "a file where the copies would go");
    EXPECT_THROW(BeginImport(dataFile, {planFolder}, "this"), FileError);
    EXPECT_EQ(PendingImport(dataFile), std::nullopt);
    EXPECT_EQ(Contents(), old);
}

/// A project copied from elsewhere may bring a journal that names any folder, and copies to put there.
TEST_F(ImportJournal, AJournalThatNamesAFolderOutsideThePlanIsSetAside)
{
    const TempFolder outside;
    outside.Write("work/plan.txt", "someone's work");
    QFile::link(outside.Path("work"), folder.Path("Les_DATAEX/link"));
    const QString journalFile = folder.Path("Les.ZRI");
    const QString toOutside = QDir(folder.Path()).relativeFilePath(outside.Path("work"));
    for (const QString& named : {toOutside, outside.Path("work"), QString("Les.ZRB"), QString("Les.ZRB/1"),
                                 QString("."), QString("Les_DATAEX/link"), QString("Les_DATAEX/link/x")}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE((named + (existed ? " existed" : "")).toStdString());
            folder.Write("Les.ZRB/2/plan.txt", "replaced");
            folder.Write("Les.ZRI", ("[Import]\nToken=t\nFolder1=Les_DATAEX/LHP\nExisted1=False\nFolder2=" +
                                     named + "\nExisted2=" + (existed ? "True" : "False") + "\n")
                                        .toUtf8());
            try {
                SettleImport(dataFile, "");
                ADD_FAILURE() << "the journal was followed";
            } catch (const FileError& error) {
                EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr(journalFile.toStdString()));
            }
            EXPECT_EQ(ReadBytes(outside.Path("work/plan.txt")), "someone's work");
            EXPECT_EQ(Contents(), old);
            EXPECT_TRUE(FileExists(folder.Path("Les.ZRB/2/plan.txt")));
            EXPECT_FALSE(FileExists(journalFile));
            EXPECT_TRUE(FileExists(journalFile + ".odmitnuty"));
        }
    }
}

/// A copy that is gone (removed by another program's opening while this one made it, or left behind when the
/// project was copied) cannot put its folder back: the folder stays as it is, not emptied.
TEST_F(ImportJournal, AJournalWhoseCopyIsGoneLeavesTheTablesAsTheyAre)
{
    BeginImport(dataFile, {planFolder, decreeFolder}, "this");
    Import();
    const QStringList imported = Contents();
    QDir(folder.Path("Les.ZRB/1")).removeRecursively();

    EXPECT_THROW(SettleImport(dataFile, ""), FileError);
    EXPECT_EQ(Contents(), imported);
    EXPECT_FALSE(FileExists(ImportJournalFile(dataFile)));
    EXPECT_TRUE(FileExists(ImportJournalFile(dataFile) + ".odmitnuty"));
}

/// Nor does an import keep a folder outside the project, which a later journal could not name.
TEST_F(ImportJournal, AnImportKeepsOnlyFoldersOfTheProject)
{
    const TempFolder outside;
    EXPECT_THROW(BeginImport(dataFile, {planFolder, outside.Path("plan")}, "this"), FileError);
    EXPECT_EQ(PendingImport(dataFile), std::nullopt);
}

} // namespace
} // namespace kib::test
