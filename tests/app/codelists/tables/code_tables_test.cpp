/*
 * Builds code tables in a Paradox folder and a SQLite file and reads them back through the
 * tciselnik facade, the lookup functions and the script interface. The facade turns to the holder
 * that is current for AktualniTypDatLHP: the SQLite one under DBlite, the Paradox one under voq98.
 * The kind and the holder therefore have to be set before a table is asked for; the fixture starts
 * with voq98 and an empty Paradox holder.
 */
#include "app/codelists/tables/code_tables.h"

#include "app/codelists/database/database_class.h"
#include "app/codelists/mensuration/sites.h"
#include "app/codelists/mensuration/species.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/base/plan_data_kind.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

using enum CodeTable;

// Creates the table and appends the rows field by field in schema order. A row may be shorter than
// the schema, and its remaining fields are then left unset.
void WriteTable(const DatabasePtr& database, const TableSchema& schema, const std::vector<KeyValues>& rows)
{
    database->CreateTable(schema);
    Dataset table(database, schema.name);
    table.Open();
    for (const KeyValues& row : rows) {
        table.Append();
        for (int column = 0; column < int(row.size()); ++column)
            table.FieldAt(column).SetValue(row[column]);
        table.Post();
    }
}

TableSchema CodeList(const QString& name)
{
    return {name, {TextColumn("Kod", 3), TextColumn("POPIS", 30)}, "Kod"};
}

// Members are destroyed in reverse order, so folder_ stands first: the databases built on its
// paths go before it does. kind_ puts the previous AktualniTypDatLHP back.
class CodeTablesTest : public testing::Test {
protected:
    CodeTablesTest()
    {
        SetProgramFolder(folder_.Path());
        ForceDirectories(folder_.Path("CISELNIK"));
        paradox_ = Database::Paradox(folder_.Path("CISELNIK"));
        SetCurrentParadoxHolder(holder_);
    }
    ~CodeTablesTest() override { SetProgramFolder({}); }

    TempFolder folder_;
    DatabasePtr paradox_;
    DatabasePtr sqlite_ = Database::Sqlite(folder_.Path("a.s3db"), SqliteMode::Create);
    ScopedValue<TTypDatLHP> kind_{AktualniTypDatLHP, TTypDatLHP::voq98};
    Owned<tciselnik_TB> holder_ = New<tciselnik_TB>();
    tciselnik& facade_ = DefaultCiselnik();
};

TEST_F(CodeTablesTest, ParadoxTablesOpenOnce)
{
    EXPECT_EQ(facade_.Table(TB_SLT), nullptr);
    WriteTable(paradox_, CodeList("Cis_SLT"), {});
    // The table exists now but has no rows, which counts as no table.
    EXPECT_EQ(facade_.Table(TB_SLT), nullptr);
    EXPECT_EQ(facade_.Table(TB_HS), nullptr);

    WriteTable(paradox_, CodeList("ZVL_STAT"), {{"1", "long"}});
    // The property is empty until Table opens the file on demand, and filled afterwards.
    EXPECT_EQ(holder_->GetPropertyElementByName("Tb_ZVL_StatZkrClass"), nullptr);
    EXPECT_EQ(HodnotaZCiselniku(facade_.Table(TB_ZVL_StatZkr), "Kod", "1", "POPIS"), "long");
    EXPECT_EQ(facade_.Table(TB_ZVL_StatZkr), facade_.Table(TB_ZVL_StatZkr));
    auto* rows = As<TDatabaseClass>(holder_->GetPropertyElementByName("Tb_ZVL_StatZkrClass"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetName(), "ZVL_STATUT");
    EXPECT_EQ(rows->Get(0)->GetPropertyStringByName("popis"), "long");
}

TEST_F(CodeTablesTest, UsersTableWinsOverOurEmptyOne)
{
    WriteTable(paradox_, CodeList("user"), {{"3K1", "kyselá"}});
    // Where the file system tells case apart, an empty table and one with the row 3K1 now stand
    // side by side, and the one with rows has to be chosen.
    WriteTable(paradox_, CodeList("Cis_LT.db"), {});
    folder_.Write("CISELNIK/CIS_LT.DB", ReadBytes(folder_.Path("CISELNIK/user.DB")));
    EXPECT_EQ(HodnotaZCiselniku(facade_.Table(TB_LT), "Kod", "3K1", "POPIS"), "kyselá");
}

TEST_F(CodeTablesTest, KindOfPlanChoosesTheHolder)
{
    ScriptedPrompt prompt;
    AktualniTypDatLHP = TTypDatLHP::DBlite;
    auto table = std::make_unique<TMujTFDQueryTTable>(sqlite_, "KU6");
    facade_.SetTable(TB_KU6a, table.get());
    // Under DBlite with no SQLite holder current there is nowhere to keep the table, although the
    // fixture's Paradox holder exists.
    EXPECT_EQ(facade_.Table(TB_KU6a), nullptr);

    const auto holder = New<tciselnikVCL>();
    SetCurrentSqliteHolder(holder);
    facade_.SetTable(TB_KU6a, table.get());
    // TB_KU6a and TB_KU6b share one slot, FD_KU6, so a table set under one is found under the
    // other.
    EXPECT_EQ(facade_.Table(TB_KU6b), table.get());
    EXPECT_EQ(holder->GetPropertyLongIntByName("FD_KU6"), table->Handle());
    EXPECT_EQ(cislenikP()->Table(TB_KU6a), nullptr);
    table->deletetable();
    EXPECT_EQ(prompt.Texts(),
              (QStringList{"Je-li dbLite nesmí se volat cislenikP", "při lite nejde deletetable"}));
    // The slot holds the table's handle, not its address, so once the table is destroyed the
    // lookup ends in null instead of a stale pointer.
    table.reset();
    EXPECT_EQ(facade_.Table(TB_KU6a), nullptr);
}

/// A second plan opened and freed while the first lives, as an opening script run during a statistics run does,
/// leaves the first plan's code tables current.
TEST_F(CodeTablesTest, AHolderFreedBesideAnotherLeavesTheOtherCurrent)
{
    auto table = std::make_unique<TMujTFDQueryTTable>(sqlite_, "KU6");
    for (const TTypDatLHP kind : {TTypDatLHP::DBlite, TTypDatLHP::voq98}) {
        AktualniTypDatLHP = kind;
        const auto first = New<tciselnikVCL>();
        const auto firstParadox = New<tciselnik_TB>();
        SetCurrentSqliteHolder(first);
        SetCurrentParadoxHolder(firstParadox);
        facade_.SetTable(TB_KU6a, table.get());
        {
            // The second pair is freed at the end of this block while the first is still alive;
            // the first has to become current again without another call.
            const auto second = New<tciselnikVCL>();
            const auto secondParadox = New<tciselnik_TB>();
            SetCurrentSqliteHolder(second);
            SetCurrentParadoxHolder(secondParadox);
            EXPECT_EQ(facade_.Table(TB_KU6a), nullptr) << "the second plan's own tables are current";
        }
        EXPECT_EQ(facade_.Table(TB_KU6a), table.get()) << "after the second plan is freed, kind " << int(kind);
        // Making a holder current twice must not list it twice: an entry left behind after it is
        // freed would show in the null check after the loop.
        SetCurrentSqliteHolder(first);
        EXPECT_EQ(CurrentSqliteHolder(), first.Get()) << "made current again, it is there once";
    }
    EXPECT_EQ(CurrentSqliteHolder(), nullptr) << "with every holder freed, none is current";
}

TEST_F(CodeTablesTest, LookUpsAgreeInBothStores)
{
    EXPECT_EQ(HodnotaZCiselniku(nullptr, "Kod", "2B", "POPIS"), "*zz1*2B");
    for (const DatabasePtr& database : {paradox_, sqlite_}) {
        WriteTable(database, CodeList("list"), {{"2b", "bohatá"}, {"3č", "*zz"}, {"1A", "javorová"}});
        Dataset table(database, "list");
        // The columns are key column, code, result column and expected text. Column names and
        // codes match regardless of case, but "2" does not match 2b. A failure gives a marker that
        // ends in the code: *zz2* for no such row or key column, i2*zz3* for no such result
        // column.
        const char* cases[][4] = {{"KOD", "2B", "popis", "bohatá"},
                                  {"Kod", "3Č", "POPIS", "*zz"},
                                  {"Kod", "2", "POPIS", "*zz2*2"},
                                  {"none", "2B", "POPIS", "*zz2*2B"},
                                  {"Kod", "2B", "none", "i2*zz3*2B"}};
        for (const auto& [key, code, result, expected] : cases) {
            const QString text = HodnotaZCiselniku(&table, key, code, result);
            EXPECT_EQ(text, expected);
            // The stored text *zz begins like a marker and is not one, so it must not pass for a
            // failed lookup.
            EXPECT_EQ(IsLookupMarker(text), !FindCodeValue(&table, key, code, result)) << expected;
        }
        EXPECT_TRUE(NajdiVTabulce(&table, "Kod", "1A", true, false));
        // With the last flag set, 2B is not found although the row 2b exists, while an empty code
        // succeeds without a row that holds one.
        EXPECT_FALSE(NajdiVTabulce(&table, "Kod", "2B", true, true));
        EXPECT_TRUE(NajdiVTabulce(&table, "Kod", "", true, true));
    }
    // The letter becomes the last digit, b as 2, so 21b is 212; without a letter that digit is 0,
    // so 10 is 100.
    EXPECT_EQ(KategorieNaCislo("21b"), 212);
    EXPECT_EQ(KategorieNaCislo("10"), 100);
}

TEST_F(CodeTablesTest, ScriptsReachTheTableOperationsByName)
{
    for (const DatabasePtr& database : {paradox_, sqlite_}) {
        WriteTable(database, CodeList("keys"), {{"2b", "bohatá"}, {"3č", "*zz"}, {"1A", "javorová"}});
        TMujTFDQueryTTable table(database, "keys");
        const auto call = [&](const char* name, std::initializer_list<Value> arguments = {}) {
            const std::vector<Value> values(arguments);
            return table.Class().FindMethod(QString(name))->Invoke(table, values).ToText();
        };
        const auto read = [&](const char* name) { return table.Class().FindProperty(QString(name))->Get(table).ToText(); };
        call("Open");
        // After setkey the field values go into the search key instead of the row, and gotokey
        // moves to the row that has them.
        call("setkey");
        call("SetFieldByName", {"Kod", "3č"});
        EXPECT_EQ(call("gotokey"), "True");
        EXPECT_EQ(call("FieldByName", {"POPIS"}), "*zz");
        // No row has the key 2, so the cursor goes to the next higher one, 2b.
        call("FindNearest", {"2"});
        EXPECT_EQ(call("FieldByName", {"Kod"}), "2b");

        // Both ends of the range are included: 1A to 2b leaves two rows of the three.
        call("SetRangeStart");
        call("SetFieldByName", {"Kod", "1A"});
        call("SetRangeEnd");
        call("SetFieldByName", {"Kod", "2b"});
        call("ApplyRange");
        EXPECT_EQ(read("RecordCount"), "2");
        call("CancelRange");
        EXPECT_EQ(read("RecordCount"), "3");
        EXPECT_EQ(read("State"), "1");
        if (database == sqlite_) {
            EXPECT_NO_THROW(call("post"));
        }
        call("emptytable");
        EXPECT_EQ(read("RecordCount"), "0");
    }
}

TEST_F(CodeTablesTest, OrpOfAnUnknownTerritoryIsZero)
{
    WriteTable(paradox_, {"KU", {IntegerColumn("KODKU6"), IntegerColumn("KODOB")}, "KODKU6"},
               {{600016, 5}, {600032, 7}});
    WriteTable(paradox_, {"Obce", {IntegerColumn("KODOB"), IntegerColumn("CISORP")}, "KODOB"},
               {{5, 2101}, {8, 2102}});
    // 600016 leads through KU to KODOB 5 and on in Obce to 2101, to which 200000 is added. 600015
    // is not in KU, and 600032 points to KODOB 7, which Obce lacks; both give 0.
    EXPECT_EQ(facade_.VypORP(600016), 202101);
    EXPECT_EQ(facade_.VypORP(600015), 0);
    EXPECT_EQ(facade_.VypORP(600032), 0);

    WriteTable(paradox_, {"direct", {IntegerColumn("KU_KOD"), IntegerColumn("ORP")}}, {{600032, 3105}});
    TMujTFDQueryTTable direct(paradox_, "direct");
    // Once this table is set it replaces the other path: 600016, found above through KU and Obce,
    // now gives 0.
    facade_.SetTable(TB_KuOrpKraj, &direct);
    EXPECT_EQ(facade_.VypORP(600032), 203105);
    EXPECT_EQ(facade_.VypORP(600016), 0);
}

TEST_F(CodeTablesTest, StandCategoriesFallBackLevelByLevel)
{
    for (const DatabasePtr& database : {paradox_, sqlite_}) {
        WriteTable(database,
                   {"kategpor",
                    {TextColumn("ODD", 3), TextColumn("DIL", 1), TextColumn("POR", 1), IntegerColumn("ID"),
                     TextColumn("Kategorie", 4), TextColumn("Poznamka", 9), TextColumn("Org_Uroven2", 3)},
                    "ODD;DIL;POR;ID"},
                   {{"1", "A", "a", 0, "32A", "one", "5"},
                    {"1", "A", "a", 1, "1 0", "two;", "0"},
                    {"1", "A", "a", 2, "32A", "", "7"},
                    {"1", "A", "", 0, "21a"},
                    {"1", "", "", 0, "21b"},
                    {"2", "A", "a", 0, "0"},
                    {"0", "", "", 0, "31c"}});
        Dataset table(database, "kategpor");
        // The search drops POR, then DIL, then takes the row with ODD 0: 1 A b gets 21a, 1 B a
        // gets 21b and 2 B a gets 31c. For 1 A a the three rows give 32A, 10 and 32A again, joined
        // as 32A/10 without the repeat. The category 0 is reported as 10.
        const char* cases[][4] = {{"1", "A", "a", "32A/10"}, {"1", "A", "b", "21a"}, {"1", "B", "a", "21b"},
                                  {"2", "A", "a", "10"},     {"2", "B", "a", "31c"}, {"10", "A", "a", "31c"}};
        for (const auto& [odd, dil, por, expected] : cases)
            EXPECT_EQ(KategorieVcetnePrekryvuZTabulky(odd, dil, por, &table), expected);
        // A separator follows a note unless it already ends in one, and the empty third note adds
        // nothing.
        EXPECT_EQ(TextyKategoriePorostuZTabulky("1", "A", "a", &table), "one;two;");
        // The value 0 counts as none, so 5, 0 and 7 give 5/7.
        EXPECT_EQ(ZvlStVcetnePrekryvuZTabulky("1", "A", "a", &table), "5/7");
    }
}

TEST_F(CodeTablesTest, ProgramFolderHasEveryTable)
{
    // Switches from the temporary folder to the program's own, so the checks below read the real
    // tables.
    SetProgramFolder(ProgramPath());
    for (const CodeTableNames& names : CodeTableCatalogue())
        EXPECT_EQ(holder_->Table(names.table) != nullptr, *names.paradoxFile != 0) << names.paradoxProperty;

    const DatabasePtr lists = Database::Sqlite(SqliteCodeTablesPath(), SqliteMode::ReadOnly);
    Dataset species(lists, "CIS_DREV");
    for (const SpeciesRow& row : SpeciesTable()) {
        EXPECT_TRUE(NajdiVTabulce(&species, "CKOD", row.code, true, false)) << qPrintable(row.code);
        EXPECT_TRUE(NajdiVTabulce(holder_->Table(TB_DrevCis), "CKOD", row.code, true, false));
    }
    // This table is searched by the first two characters of kLT, not by the whole text.
    for (const radekTabulkaSLT& row : ForestTypeSets())
        EXPECT_TRUE(NajdiVTabulce(holder_->Table(TB_SLT), "Kod", row.kLT.left(2), true, false))
            << qPrintable(row.kLT);
}

} // namespace
} // namespace kib::test
