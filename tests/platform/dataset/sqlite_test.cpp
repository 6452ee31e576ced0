#include "table_fixtures.h"
#include "platform/core/paths.h"
#include "platform/dataset/sqlite.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace kib::test {
namespace {

TEST(SqliteTest, WorksOnATableThatOthersMade)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Sqlite(folder.Path("a.s3db"), SqliteMode::Create);
    SqliteConnection& connection = *database->Connection();
    connection.ExecuteScript(R"(
        CREATE TABLE "odd ""name" (id integer primary key, [group] nvarchar (2), day date);
        INSERT INTO "odd ""name" VALUES (1, NULL, '2024-02-29'), (2, 'x', 2460369.5), (3, '', NULL))");
    Dataset table(database, "odd \"name", "group");
    table.Open();
    EXPECT_EQ(Column(table, "day"), "29.2.2024  29.2.2024");

    table.SetRange({""});
    EXPECT_EQ(Column(table, "id"), "1 3");
    EXPECT_EQ(table.Schema().indexes.size(), 1);
    table.Edit();
    table["id"].SetInteger(9);
    table.Post();
    EXPECT_EQ(table["id"].AsInteger(), 9);

    connection.Execute("DELETE FROM \"odd \"\"name\" WHERE id = ?", {1});
    EXPECT_EQ(Column(table, "id"), "9");
}

// A database that the program makes in a folder whose names are kept is found under another case at once, also where
// the folder's stamp cannot show it apart from another change of the program's own (a clock step of a coarse disk).
TEST(SqliteTest, ADatabaseMadeIsFoundUnderAnotherCaseAtOnce)
{
    const TempFolder folder;
    folder.Write("plan/Buk.db", "b");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_EQ(ResolvePath(folder.Path("PLAN/buk.DB")), folder.Path("plan/Buk.db"));
    {
        const OwnEntryChange change(folder.Path("plan/Smrk.db"));
        SqliteConnection(folder.Path("plan/Dotaz.s3db"), SqliteMode::Create).Execute("CREATE TABLE t (a)");
        folder.Write("plan/Smrk.db", "s");
        change.Done(true);
    }
    EXPECT_EQ(ResolvePath(folder.Path("plan/DOTAZ.S3DB")), folder.Path("plan/Dotaz.s3db"));
}

/// A range read within a transaction keeps its rows' values from the query that lists it; each value must be
/// the one that reading its row by itself gives, of every kind that SQLite stores.
TEST(SqliteTest, ARangeReadInATransactionGivesTheValuesOfItsRows)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Sqlite(folder.Path("a.s3db"), SqliteMode::Create);
    database->Connection()->ExecuteScript(R"(
        CREATE TABLE t (k integer, n integer, r real, s nvarchar (8), d date, b blob);
        INSERT INTO t VALUES (1, 7, 1.25, 'žluť', '2024-02-29', x'00ff'), (1, NULL, NULL, NULL, NULL, NULL),
            (1, '12', '0,5', '', 2460369.75, x''), (1, 3.5, 2, 42, 'x', 'text'), (2, 1, 1, 'other', NULL, NULL))");
    Dataset table(database, "t", "k");
    table.Open();
    // Out of order, and twice, as readers of a row do.
    const std::vector<int> columns = {4, 0, 1, 2, 3, 5, 3, 4};
    const auto values = [&] {
        std::vector<FieldValue> read;
        for (table.SetRange({1}); !table.Eof(); table.Next()) {
            for (const int column : columns)
                read.push_back(table.FieldAt(column).Value());
        }
        return read;
    };
    const auto together = [&] {
        std::vector<FieldValue> read;
        for (table.SetRange({1}); !table.Eof(); table.Next()) {
            std::vector<FieldValue> row(columns.size());
            table.ReadValues(columns, row);
            read.insert(read.end(), row.begin(), row.end());
        }
        return read;
    };
    const std::vector<FieldValue> byRow = values();
    ASSERT_EQ(byRow.size(), 4 * 8);
    Transaction reading(*database);
    // Another range first, whose room the next one takes over.
    table.SetRange({2});
    EXPECT_EQ(Column(table, "s"), "other");
    const std::vector<FieldValue> kept = values();
    const std::vector<FieldValue> keptTogether = together();
    reading.Commit();
    EXPECT_EQ(keptTogether, kept);
    EXPECT_EQ(together(), byRow);
    ASSERT_EQ(kept.size(), byRow.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], byRow[i]) << i;
        // Equal values may still differ in being null, which readers can tell.
        EXPECT_EQ(kept[i].Text() && kept[i].Text()->isNull(), byRow[i].Text() && byRow[i].Text()->isNull())
            << i;
        EXPECT_EQ(kept[i].Bytes() && kept[i].Bytes()->isNull(),
                  byRow[i].Bytes() && byRow[i].Bytes()->isNull())
            << i;
    }
    // The first row's day, text and bytes, the second row's text and the third's.
    EXPECT_EQ(byRow[0], FieldValue(EncodeDate(2024, 2, 29)));
    EXPECT_EQ(byRow[4], FieldValue("žluť"));
    EXPECT_EQ(byRow[5], FieldValue(QByteArray("\0\xff", 2)));
    EXPECT_TRUE(byRow[12].IsNull());
    EXPECT_EQ(byRow[20], FieldValue(""));
}

/// Once a view has been read, its ranges keep only the columns that were asked for. A column asked for later
/// must still read right, in the range where it is first asked for and in those after.
TEST(SqliteTest, ARangeKeepsTheColumnsThatWereAskedFor)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Sqlite(folder.Path("a.s3db"), SqliteMode::Create);
    database->Connection()->ExecuteScript(R"(
        CREATE TABLE t (id integer primary key, k integer, s nvarchar (8), d date, b blob);
        INSERT INTO t VALUES (4, 1, 'žluť', '2024-02-29', x'00ff'), (7, 1, NULL, NULL, NULL),
            (9, 1, '', 2460369.75, x''), (12, 2, 'other', NULL, NULL))");
    Dataset table(database, "t", "k");
    table.Open();
    const auto read = [&](const std::vector<int>& columns, int key) {
        std::vector<FieldValue> values;
        for (table.SetRange({key}); !table.Eof(); table.Next()) {
            std::vector<FieldValue> row(columns.size());
            table.ReadValues(columns, row);
            for (size_t i = 0; i < columns.size(); ++i) {
                values.push_back(table.FieldAt(columns[i]).Value());
                EXPECT_EQ(row[i], values.back()) << columns[i];
            }
        }
        return values;
    };
    const std::vector<int> all = {0, 1, 2, 3, 4};
    const std::vector<FieldValue> byRow = read(all, 1);
    const auto columnsOf = [&](const std::vector<int>& columns) {
        std::vector<FieldValue> values;
        for (size_t row = 0; row < 3; ++row)
            for (const int column : columns)
                values.push_back(byRow[row * all.size() + size_t(column)]);
        return values;
    };

    Dataset other(database, "t", "k");
    other.Open();
    Transaction reading(*database);
    EXPECT_EQ(read({2, 0}, 1), columnsOf({2, 0}));
    EXPECT_EQ(read({2, 3, 0}, 2), (std::vector<FieldValue>{"other", {}, 12}));
    EXPECT_EQ(read({4, 2, 3}, 1), columnsOf({4, 2, 3}));
    EXPECT_EQ(read(all, 1), byRow);
    // Another view of the table has asked for nothing yet.
    other.SetRange({1});
    EXPECT_EQ(Column(other, "s"), Column(table, "s"));
    // Columns that its range did not keep, the second one on the row that the first one found.
    EXPECT_TRUE(other.Locate(other["d"], "29.2.2024"));
    EXPECT_EQ(other["id"].AsInteger(), 4);
    EXPECT_EQ(other.RecNo(), 1);
    other.Next();
    EXPECT_EQ(other["id"].AsInteger(), 7);
    reading.Commit();
    EXPECT_EQ(read({1, 4}, 1), columnsOf({1, 4}));
}

TEST(SqliteTest, ErrorsNameTheFile)
{
    const TempFolder folder;
    EXPECT_THROW(Database::Sqlite(folder.Path("missing.s3db")), TableMissingError);
    const QString path = folder.Write("damaged.s3db", QByteArray(4096, 'x'));
    try {
        Dataset(Database::Sqlite(path), "lhc").Open();
        FAIL();
    } catch (const TableError& error) {
        EXPECT_TRUE(error.Text().contains(path)) << error.what();
        EXPECT_TRUE(error.Text().startsWith("Soubor není databáze SQLite (")) << error.what();
    }
}

/// Two programs on one file. A write transaction waits for the other's write to end; SQLite can wait only for
/// a transaction that has not read yet. A transaction that only reads keeps nobody from beginning a write.
TEST(SqliteTest, AWriteWaitsForAnotherProgramsWriteAndAReadingHoldsNobodyUp)
{
    using namespace std::chrono_literals;
    const TempFolder folder;
    SqliteConnection ours(folder.Path("a.s3db"), SqliteMode::Create);
    ours.ExecuteScript("CREATE TABLE t (x integer); INSERT INTO t VALUES (1)");
    SqliteConnection theirs(folder.Path("a.s3db"));
    const auto rows = [&] { const FieldValue count = ours.QueryValue("SELECT count(*) FROM t");
        return count.Integer() ? *count.Integer() : -1; };

    auto reading = std::make_unique<Transaction<SqliteConnection>>(ours, TransactionKind::Reading);
    EXPECT_EQ(rows(), 1);
    QElapsedTimer clock;
    clock.start();
    Transaction<SqliteConnection> writing(theirs);
    theirs.Execute("INSERT INTO t VALUES (2)");
    EXPECT_LT(clock.elapsed(), 1000) << "a reading held another program's write up";
    reading->Commit();
    reading.reset();

    std::thread ending([&] {
        std::this_thread::sleep_for(300ms);
        writing.Commit();
    });
    try {
        Transaction<SqliteConnection> ourWrite(ours);
        EXPECT_EQ(rows(), 2);
        ours.Execute("INSERT INTO t VALUES (3)");
        ourWrite.Commit();
    } catch (const TableError& error) {
        ADD_FAILURE() << "a write was refused while another program's write had yet 300 ms to go: " << error.what();
    }
    ending.join();
    EXPECT_EQ(rows(), 3);
}

/// A colleague's program saves again and again, each save holding the file for a moment with a short pause before
/// the next: every reading between them waits for its turn and reads one save whole, rather than being refused as
/// though the file were held for good.
TEST(SqliteTest, AReadingFindsItsTurnBetweenTheSavesOfAProgramThatSavesInALoop)
{
    using namespace std::chrono_literals;
    const TempFolder folder;
    SqliteConnection ours(folder.Path("a.s3db"), SqliteMode::Create);
    ours.ExecuteScript("CREATE TABLE t (stand text, grp text); INSERT INTO t VALUES ('0', '0')");
    std::atomic<bool> stop = false;
    std::atomic<int> saves = 0;
    QString saverFailure;
    std::thread saver([&] {
        try {
            SqliteConnection theirs(folder.Path("a.s3db"));
            while (!stop) {
                theirs.ExecuteScript("BEGIN EXCLUSIVE");
                const QString save = QString::number(saves + 1);
                theirs.Execute("UPDATE t SET stand = ?, grp = ?", {save, save});
                std::this_thread::sleep_for(40ms);
                theirs.ExecuteScript("COMMIT");
                ++saves;
                std::this_thread::sleep_for(2ms);
            }
        } catch (const TableError& error) {
            saverFailure = error.Text();
        }
    });
    while (saves == 0)
        std::this_thread::sleep_for(1ms);
    int refused = 0;
    QString refusal;
    for (int reading = 0; reading < 40; ++reading) {
        // So the readings begin at all moments of the saves.
        std::this_thread::sleep_for(11ms);
        try {
            Transaction<SqliteConnection> transaction(ours, TransactionKind::Reading);
            SqliteStatement row = ours.Prepare("SELECT stand, grp FROM t");
            ASSERT_TRUE(row.Step());
            EXPECT_EQ(row.Text(0), row.Text(1));
            row.Reset();
            transaction.Commit();
        } catch (const TableError& error) {
            ++refused;
            refusal = error.Text();
        }
    }
    stop = true;
    saver.join();
    EXPECT_EQ(refused, 0) << "of 40 readings during " << saves << " saves, the last refused: " << refusal.toStdString();
    EXPECT_EQ(saverFailure, QString());
}

/// SQLite's own words follow the reason in Czech. SQLite tells a database that has all the pages that a lowered
/// `max_page_count` allows as full too, though the disk has room.
TEST(SqliteTest, AFullDatabaseIsToldInCzech)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Sqlite(folder.Path("a.s3db"), SqliteMode::Create);
    SqliteConnection& connection = *database->Connection();
    connection.ExecuteScript("CREATE TABLE t (x text); PRAGMA max_page_count = 3");
    try {
        for (int row = 0; row < 100; ++row)
            connection.Execute("INSERT INTO t VALUES (?)", {QString(1000, 'x')});
        FAIL();
    } catch (const TableError& error) {
        EXPECT_TRUE(error.Text().startsWith("Databáze má největší počet stránek, který jí nastavení max_page_count "
                                            "dovoluje (3) (database or disk is full) (" +
                                            folder.Path("a.s3db") + ")"))
            << error.what();
    }
}

// A file that may not grow (4 GB on a memory stick's FAT32) is no full disk, though SQLite tells both as failed
// writes: a database that grows beyond the limit, and one already beyond it that is changed in place.
TEST(SqliteTest, AFileTooLargeForItsFileSystemIsToldAsSuch)
{
    const TempFolder folder;
    const auto told = [&](const QString& name, bool grow) {
        const DatabasePtr database = Database::Sqlite(folder.Path(name), SqliteMode::Create);
        SqliteConnection& connection = *database->Connection();
        connection.Execute("CREATE TABLE t (x text)");
        for (int row = 0; row < (grow ? 0 : 100); ++row)
            connection.Execute("INSERT INTO t VALUES (?)", {QString(1000, 'x')});
        try {
            const FullDisk limit(grow ? 100'000 : QFileInfo(folder.Path(name)).size() / 2);
            for (int row = 0; row < (grow ? 1000 : 1); ++row)
                connection.Execute(grow ? "INSERT INTO t VALUES (?)" : "UPDATE t SET x = ?", {QString(1000, 'y')});
        } catch (const TableError& error) {
            return error.Text();
        }
        return QString("written");
    };
    for (const bool grow : {true, false}) {
        const QString text = told(grow ? "grows.s3db" : "journal.s3db", grow);
        EXPECT_TRUE(text.startsWith("Soubor je pro souborový systém příliš velký (disk I/O error)"))
            << qPrintable(text);
    }
}

} // namespace
} // namespace kib::test
