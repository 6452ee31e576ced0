#include "table_fixtures.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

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

/// SQLite's own words follow the reason in Czech.
TEST(SqliteTest, AFullDiskIsToldInCzech)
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
        EXPECT_TRUE(error.Text().startsWith("Na disku není dost místa (database or disk is full)"))
            << error.what();
    }
}

} // namespace
} // namespace kib::test
