/*
 * Runs `TDatabaseClass` over a keyed or unkeyed table, an SQL query and a text file, all in one
 * temporary folder. Elements are views made from the current row, so the tests look at when an
 * element is reused, how rows are found by address or name, and what a failed write or a missing
 * source leaves behind.
 */
#include "app/codelists/database/database_class.h"

#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

class DatabaseClassTest : public testing::Test {
protected:
    /// A class over a table of three rows.
    Owned<TDatabaseClass> Rows(const QString& key)
    {
        // The table is created anew on each call, so a loop may call this twice in one test with
        // different keys. N stays unset.
        Database::Paradox(folder_.Path())
            ->CreateTable({"list", {TextColumn("KOD", 2), TextColumn("POPIS", 9), IntegerColumn("N")}, key});
        Dataset table(folder_.Path("list.db"));
        table.Open();
        for (const QString code : {"a", "b", "c"}) {
            table.Append();
            table["KOD"].SetString(code);
            table["POPIS"].SetString("text " + code);
            table.Post();
        }
        return Source(dstTable, "list");
    }

    // Sets the fields a source needs before its first access; KOD serves as both address and name,
    // which is why addresses read "a;".
    template <class T = TDatabaseClass>
    Owned<T> Source(TDSType type, const QString& name)
    {
        auto rows = New<T>();
        rows->FDSType = type;
        rows->FDataSourcePath = folder_.Path();
        rows->FDataSource = name;
        rows->FAdresField = rows->FNameField = "KOD";
        return rows;
    }

    TempFolder folder_;
};

TEST_F(DatabaseClassTest, RowElementIsReusedUntilOwned)
{
    const auto rows = Rows("KOD");
    // Three rows of 17 bytes: each text column takes its width plus one, 3 and 10, and the integer
    // 4.
    EXPECT_EQ(rows->GetWholeSize(), 3 * (3 + 10 + 4));
    TElement* row = rows->Get(2);
    EXPECT_EQ(rows->Get(0), row);
    EXPECT_EQ(row->GetPropertyStringByName("ElementAdress"), "a;");

    const auto owner = New<TOwnerEntity>();
    // Once another entity owns the element, Get must build a new one; otherwise the owner's "text
    // a" would change with the cursor.
    owner->AddElement(row);
    EXPECT_NE(rows->Get(1), row);
    EXPECT_EQ(row->GetPropertyStringByName("POPIS"), "text a");
    EXPECT_EQ(rows->Get(2)->GetName(), "c");
}

TEST_F(DatabaseClassTest, FindsRowsBeforeTheCursorAndReportsFailedWrites)
{
    // The empty key repeats the checks on a table without an index to search by.
    for (const QString key : {"KOD", ""}) {
        const auto rows = Rows(key);
        rows->Get(2);
        EXPECT_EQ(rows->GetPropertyValueI(1, "a;"), "text a");
        // Addresses are case-sensitive here, so "A;" finds no row and yields an empty string.
        EXPECT_EQ(rows->GetPropertyValueN("POPIS", "A;"), "");
        rows->Get(2);
        rows->SetPropertyValueN("N", "b;", "7");
        // The failed write throws, and the stored 7 survives it.
        EXPECT_THROW(rows->SetPropertyValueN("N", "b;", "seven"), TableError);
        EXPECT_EQ(rows->GetPropertyValueN("N", "b;"), "7");

        TElement* first = rows->FindElementName("A");
        // Moving the cursor away shows that IndexOf goes by the element, not by the current row.
        rows->DSData()->Last();
        EXPECT_EQ(rows->IndexOf(first), 1);
        EXPECT_TRUE(rows->_Destroy(first));
        EXPECT_FALSE(rows->_Destroy(first));
        EXPECT_NE(rows->_Create(), nullptr);
        EXPECT_EQ(rows->ElementsCount(), 3);
    }
}

TEST_F(DatabaseClassTest, OtherSources)
{
    const auto table = Rows("KOD");
    const auto query = Source(dstSQL, {});
    query->FSQL = {"select KOD, POPIS from 'list.db'", "where KOD > 'a'"};
    EXPECT_EQ(query->Get(0)->GetPropertyStringByName("POPIS"), "text b");
    EXPECT_EQ(query->_Create(), nullptr);

    // The quoted field contains the separator itself. The blank third species is skipped, and the
    // record may end before its last columns.
    folder_.Write("mix.txt",
                  "LT;Mel_DR1;Mel_DR2;Mel_DR3;Mel_DR4;Mel_DR5;Mel_DR6;Mel_DR7;Mel_DR8;Mel_DR9;Mel_DR10\r\n"
                  "\"3K  4S;\";BK;JD; ;LP\r\n");
    const auto mixture = Source<TDatabaseMel_DrevClass>(dstText, "mix.txt");
    EXPECT_EQ(mixture->GetDR_ZKR(), "BK&JD&LP");
    EXPECT_EQ(mixture->GetLT_SLT(), "3K&4S");

    ScriptedPrompt prompt;
    EXPECT_EQ(Source(dstTable, "missing")->Get(0), nullptr);
    EXPECT_EQ(prompt.Beeps(), 1);
}

} // namespace
} // namespace kib::test
