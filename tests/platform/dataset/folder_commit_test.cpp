#include "platform/core/error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/files/folder_commit.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

QStringList FilesOf(const TempFolder& folder)
{
    return QDir(folder.Path()).entryList(QDir::Files);
}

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

TEST(FolderCommit, OneThatStoppedBetweenTwoTablesIsFinishedByTheNextOpening)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Paradox(folder.Path());
    database->CreateTable({.name = "T.DB", .columns = {IntegerColumn("NEW")}});
    const QByteArray table = ReadBytes(folder.Path("T.DB"));
    folder.Write("B.DB/obstacle", "");
    EXPECT_THROW(ReplaceTogether(folder.Path(), {{"A.DB", table}, {"B.DB", table}}), FileError);

    QDir(folder.Path("B.DB")).removeRecursively();
    folder.Write("B.DB", "old");
    EXPECT_EQ(database->Schema("B").IndexOf("NEW"), 0);
    EXPECT_EQ(FilesOf(folder), QStringList({"A.DB", "B.DB", "T.DB"}));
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

} // namespace
} // namespace kib::test
