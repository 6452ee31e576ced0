/*
 * Tests lookups that read small code tables: growth increments, PLT codes and an index built from
 * settings. Each test first writes its rows into a fresh SQLite file through `Fill`, then passes
 * the closed `table` to the function under test. Expected values follow from the few rows given,
 * including the choice made when no row fits exactly.
 */
#include "app/codelists/mensuration/table_lookups.h"

#include "app/codelists/support/table_index.h"
#include "kernel/values/list_elements.h"
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

class TableLookups : public testing::Test {
protected:
    // Values are written as text by column position. The table is closed afterwards, so the
    // lookups have to open it themselves.
    void Fill(const TableSchema& schema, const std::vector<QStringList>& rows)
    {
        database->CreateTable(schema);
        table.SetTable(database, schema.name);
        table.Open();
        for (const QStringList& row : rows) {
            table.Append();
            for (int column = 0; column < row.size(); ++column)
                table.FieldAt(column).SetString(row[column]);
            table.Post();
        }
        table.Close();
    }

    // The order matters: the database is created inside the folder, so the folder must be
    // constructed first and destroyed last.
    test::TempFolder folder;
    DatabasePtr database = Database::Sqlite(folder.Path("codes.s3db"), SqliteMode::Create);
    Dataset table;
};

std::tuple<int, int, int> Values(const Increments& increments)
{
    return {increments.current, increments.meanAtRotation, increments.totalMean};
}

// JD finds no rows of its own and uses those of SM: increment 11, then 650 / 100 cut to 6, and
// 1100 / 100 = 11. LP takes the BK row with 7, at index 28 instead of 26, and a rotation of 0
// leaves both means at 0.
TEST_F(TableLookups, IncrementsComeFromTheNearestRows)
{
    Fill({"RustTab",
          {TextColumn("DR_ZKR", 3), IntegerColumn("BONITA"), IntegerColumn("VEK"), IntegerColumn("VEK_PRED"),
           IntegerColumn("BEZNPRIR"), IntegerColumn("Z_HR_H"), IntegerColumn("CELKPROD")}},
         {{"SM", "28", "120", "130", "4", "780", "1300"},
          {"SM", "28", "120", "125", "5", "0", "0"},
          {"SM", "28", "40", "100", "12", "650", "1100"},
          {"SM", "28", "20", "25", "11", "0", "0"},
          {"BK", "28", "20", "25", "7", "0", "0"}});

    EXPECT_EQ(Values(HodnotyRustoveTabulky(&table, "JD", 25, 28, 100, false)), std::tuple(11, 6, 11));
    EXPECT_EQ(Values(HodnotyRustoveTabulky(&table, "SM", 25, 28, 100, true)), std::tuple(10, 5, 10));
    EXPECT_EQ(Values(HodnotyRustoveTabulky(&table, "SM", 137, 28, 147, false)), std::tuple(5, 6, 10));
    EXPECT_EQ(Values(HodnotyRustoveTabulky(&table, "LP", 25, 26, 0, false)), std::tuple(7, 0, 0));
}

// An empty table without the value columns, a table that does not exist and a null pointer give
// the same zeros. Together they leave one protocol line and no message to the user.
TEST_F(TableLookups, WithoutGrowthRowsIncrementsAreZeroAndThatIsSaidOnce)
{
    const ScriptedPrompt prompt;
    Dataset missing(database, "Nothing");
    Fill(
        {"RustTab",
         {TextColumn("DR_ZKR", 3), IntegerColumn("BONITA"), IntegerColumn("VEK"), IntegerColumn("VEK_PRED")}},
        {});
    for (Dataset* growthTable : {&table, &missing, static_cast<Dataset*>(nullptr)})
        EXPECT_EQ(Values(HodnotyRustoveTabulky(growthTable, "SM", 50, 28, 100, false)), std::tuple(0, 0, 0));
    EXPECT_EQ(prompt.Texts(), QStringList());
    EXPECT_EQ(prompt.ProtocolLines().size(), 1);
}

// A row naming the sub-area beats one naming the area: "10A" finds "10a", while "10b" settles for
// "10". A field may list areas, as "7,8" does. For area 8, the row of "3K1e" with exactly "8"
// beats that list.
TEST_F(TableLookups, ThePltOfTheBestFittingRowWins)
{
    Fill({"PLT_LT", {TextColumn("LT", 4), TextColumn("PLO", 8), TextColumn("PLT", 3)}},
         {{"3K1", "10", "3Ka"},
          {"3K1", "10a", "3Kb"},
          {"3K1", "7,8", "3Kc"},
          {"3K1e", "8", "3Kj"},
          {"4K1", "12", "4Ka"}});

    EXPECT_EQ(PLTdleLTaPLO("3k 1", "10", "10A", &table), "3Kb");
    EXPECT_EQ(PLTdleLTaPLO("3K1", "10", "10b", &table), "3Ka");
    EXPECT_EQ(PLTdleLTaPLO("3K1", "7", "7a", &table), "3Kc");
    EXPECT_EQ(PLTdleLTaPLO("3K1", "8", "8a", &table), "3Kj");
    EXPECT_EQ(PLTdleLTaPLO("3K1", "12", "12a", &table), "3Ka");
    EXPECT_EQ(PLTdleLTaPLO("2Kp", "12", "12a", &table), "2K-");
    EXPECT_EQ(PLTdleLTaPLO("5S", "12", "12a", &table), "3K-");
    // The lookups must leave the rows and their visibility untouched; a filter left on would show
    // here as a smaller count.
    EXPECT_EQ(table.RecordCount(), 5);

    EXPECT_EQ(PLTdleLTsNahradou("3K1", "8", "8a", &table), "3K-");
    EXPECT_EQ(PLTdleLTsNahradou("5S1", "8", "8a", nullptr), "5S-");
    EXPECT_EQ(PLTdleLTsNahradou("", "8", "8a", &table), "-");
    EXPECT_EQ(NahradniPLTdleLT("3KJx"), "3KJ");
}

// Entries starting with "index" supply the columns by their number, regardless of case or a blank
// before the colon; "Popis=x" is passed over.
TEST_F(TableLookups, AnIndexIsBuiltFromASettingsList)
{
    const ScriptedPrompt prompt;
    Fill({"Navrat", {IntegerColumn("ODD"), TextColumn("DIL", 1)}}, {{"2", "a"}, {"1", "b"}, {"1", "a"}});
    const Owned<TStringListElement> settings = New<TStringListElement>();
    settings->AddStringList({"index:1=ODD", "Popis=x", "INDEX :2=DIL"});
    ASSERT_TRUE(VytvorIndexTabulky(table, *settings, "Own"));
    // The table stands on its first row in the new order, by ODD and then DIL, which is 1a
    // although it was stored last.
    EXPECT_EQ(table["ODD"].AsString() + table["DIL"].AsString(), "1a");

    // An unknown column makes the whole index fail, and the message lists the full set of columns.
    settings->AddNameIsValue("index:3=POR");
    EXPECT_FALSE(VytvorIndexTabulky(table, *settings, "Own"));
    EXPECT_EQ(prompt.Texts(), QStringList{"V tabulce Navrat nelze vytvořit index \"ODD;DIL;POR\""});
}

} // namespace
} // namespace kib
