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
