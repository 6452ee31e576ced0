/*
 * Runs one set of dataset tests on Paradox, dBase and SQLite stores, which must behave alike
 * except where a test asks for the store. The fixture makes a fresh folder, database and table for
 * each case, with six rows whose notes a to f spell the key order. Most tests move, edit or limit
 * table_ and then compare the notes in the order in which they are read. Some open further
 * datasets on the same database to see how views, masters and transactions affect one another.
 */
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "table_fixtures.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// Every case here runs on all three stores.
class DatasetTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        // SQLite keeps its tables in one file, the other two stores use the folder itself.
        database_ = GetParam() == StoreKind::Sqlite
                        ? Database::Sqlite(folder_.Path("plan.s3db"), SqliteMode::Create)
                    : GetParam() == StoreKind::Paradox ? Database::Paradox(folder_.Path())
                                                       : Database::DBase(folder_.Path());
        database_->CreateTable({.name = "stand",
                                .columns = {IntegerColumn("ODD"), TextColumn("DIL", 2), IntegerColumn("ID"),
                                            TextColumn("NOTE", 8), FloatColumn("AREA"), DateColumn("DAY"),
                                            BooleanColumn("DONE")},
                                .key = kKey});
        // The name differs in case from the one created: table names ignore case.
        table_.SetTable(database_, "STAND");
        table_.SetOrder(kKey);
        table_.Open();
        // For dBase the unique key is added as an index, before the rows go in.
        if (GetParam() == StoreKind::DBase)
            table_.AddIndex({.fields = kKey, .unique = true});
        // The rows are added out of key order, so an order seen later comes from the key. DIL is
        // once null and once empty. Columns past NOTE are left out and stay null.
        AppendRows(table_, {{2, "B", 5, "e"},
                            {1, "A", 2, "b"},
                            {1, {}, 1, "a"},
                            {2, "A", 4, "d"},
                            {1, "B", 3, "c"},
                            {10, "", 6, "f"}});
    }

    QString Notes() { return Column(table_, "NOTE"); }
    QString Note() { return table_["NOTE"].AsString(); }
    // Closing and opening again makes the dataset read what the store really holds.
    QString StoredNotes()
    {
        table_.Close();
        table_.Open();
        return Notes();
    }

    static constexpr char kKey[] = "ODD; DIL; ID";
    // Members are destroyed in reverse order: the dataset goes first, then the database, and the
    // folder last, when nothing uses its files any more.
    TempFolder folder_;
    DatabasePtr database_;
    Dataset table_;
};

TEST_P(DatasetTest, WalksInKeyOrder)
{
    // Reading the column leaves the dataset at its end, which the following moves start from.
    EXPECT_EQ(StoredNotes(), "a b c d e f");
    EXPECT_TRUE(table_.Eof());
    EXPECT_EQ(table_.RecNo(), 6);
    EXPECT_EQ(table_.MoveBy(-2), -2);
    EXPECT_FALSE(table_.Eof());
    const auto mark = table_.GetBookmark();
    // MoveBy tells how far it really got: from row 4 only three steps back are possible.
    EXPECT_EQ(table_.MoveBy(-9), -3);
    EXPECT_TRUE(table_.Bof());
    EXPECT_TRUE(table_.GotoBookmark(mark));
    EXPECT_EQ(Note(), "d");

    // The second argument names the fields that run downwards. Null and empty DIL count as equal,
    // so their rows are ordered by ID alone: f with 6 before a with 1. The current row stays
    // current.
    table_.SetOrder("DIL;ID", "ID");
    EXPECT_EQ(Note(), "d");
    EXPECT_EQ(Notes(), "f a d b e c");
    // The ends follow the order of the index, where ID falls: from A with 9 down, then B as far as
    // 4. That takes in e with 5 and leaves out c with 3.
    table_.SetRange({"A", 9}, {"B", 4});
    EXPECT_EQ(Notes(), "d b e");
}

TEST_P(DatasetTest, ConvertsAndKeepsValues)
{
    table_.First();
    EXPECT_TRUE(table_["area"].IsNull());
    EXPECT_EQ(table_["AREA"].AsFloat(), 0);
    EXPECT_EQ(table_["DAY"].AsString(), "");
    // A field can be set only after Edit or Insert.
    EXPECT_THROW(table_["AREA"].SetFloat(1), TableError);

    table_.Edit();
    // Longer than the column's eight characters: the text is cut without an error. The width
    // counts characters and not bytes, as the read below shows.
    table_["NOTE"].SetString("Příliš žluťoučký");
    table_["AREA"].SetString("-12,125");
    // As another program writes a date: the day that it names, not the day before in UTC.
    table_["DAY"].SetString("2024-02-29T00:30:00+01:00");
    table_["DONE"].SetBoolean(true);
    table_["ID"].SetString("-7");
    // A dBase integer column has eleven digits, which hold more than 32 bits: the last case is its own.
    const bool digits = GetParam() == StoreKind::DBase;
    // A refused value leaves the field and the edit as they were, so the Post below still stores
    // -12,125 and -7.
    for (const auto& [field, text] : {std::pair("ID", "x"),
                                      {"ID", "1,5"},
                                      {"AREA", "1a"},
                                      {"DAY", "30.2.2024"},
                                      {"DAY", "0000-00-00"},
                                      {"DAY", "00000000"},
                                      {"NONE", "1"},
                                      {"ID", digits ? "100000000000" : "3000000000"}})
        EXPECT_THROW(table_[field].SetString(text), TableError) << field << ' ' << text;
    table_.Post();
    table_.Close();
    table_.Open();

    EXPECT_EQ(Note(), "Příliš ž");
    EXPECT_EQ(table_["AREA"].AsFloat(), -12.125);
    EXPECT_EQ(table_["AREA"].AsString(), "-12,125");
    EXPECT_EQ(table_["DAY"].AsDateTime(), EncodeDate(2024, 2, 29));
    EXPECT_TRUE(table_["DONE"].AsBoolean());
    EXPECT_EQ(table_["ID"].AsInteger(), -7);
    EXPECT_EQ(table_["NOTE"].Size(), 8);
    EXPECT_THROW(table_["NOTE"].AsInteger(), TableError);

    if (digits) {
        table_.Edit();
        // Eleven characters with the sign fill the column. The number is beyond 32 bits, so text
        // and float can give it but AsInteger must throw.
        table_["ID"].SetString("-9999999999");
        table_.Post();
        table_.Close();
        table_.Open();
        EXPECT_EQ(table_["ID"].AsString(), "-9999999999");
        EXPECT_EQ(table_["ID"].AsFloat(), -9999999999.0);
        EXPECT_THROW(table_["ID"].AsInteger(), TableError);
    }
}

TEST_P(DatasetTest, FindsKeys)
{
    // A key may give only the first fields, and the rest then do not count. Null and empty text
    // match each other, and case matters: b sorts after B. The nearest row is the first one not
    // below the key, or the last row if there is none: 1, B, 4 finds d, and 11 finds f.
    const struct {
        KeyValues key;
        bool exact;
        const char* nearest;
    } cases[] = {{{1, "B", 3}, true, "c"}, {{"2"}, true, "d"},        {{1, ""}, true, "a"},
                 {{10, {}}, true, "f"},    {{1, "B", 4}, false, "d"}, {{1, "AA"}, false, "c"},
                 {{2, "b"}, false, "f"},   {{0}, false, "a"},         {{11}, false, "f"},
                 {{1, "", 2}, false, "b"}};
    for (const auto& [key, exact, nearest] : cases) {
        // Starting from row e shows that a failed FindKey leaves the current row alone.
        table_.SetRecNo(5);
        EXPECT_EQ(table_.FindKey(key), exact) << nearest;
        EXPECT_EQ(Note(), exact ? nearest : "e");
        table_.FindNearest(key);
        EXPECT_EQ(Note(), nearest);
    }

    table_.SetKey();
    EXPECT_EQ(table_.State(), DatasetState::SetKey);
    table_["ODD"].SetInteger(2);
    EXPECT_TRUE(table_.GotoKey());
    // EditKey keeps the values given since SetKey, so the search is now for 2 and B.
    table_.EditKey();
    table_["DIL"].SetString("B");
    table_.GotoNearest();
    EXPECT_EQ(Note(), "e");
}

TEST_P(DatasetTest, ShowsRanges)
{
    // Both ends belong to the range, a short key takes in all rows that begin with it, and an
    // empty one leaves its side open. In the fifth case f is left out because its ID 6 is above 5.
    // Ends in the wrong order give no rows.
    const struct {
        KeyValues from, to;
        const char* notes;
    } cases[] = {{{1}, {1}, "a b c"},
                 {{1, "B"}, {2, "A"}, "c d"},
                 {{1, "", -1}, {1, "", 99999}, "a"},
                 {{1, "", -1}, {1, "Z", 99999}, "a b c"},
                 {{1, "A", 3}, {10, "", 5}, "c d e"},
                 {{}, {1, "A"}, "a b"},
                 {{2, "B"}, {}, "e f"},
                 {{2}, {1}, ""},
                 {{3}, {3}, ""}};
    for (const auto& [from, to, notes] : cases) {
        table_.SetRange(from, to);
        EXPECT_EQ(Notes(), notes);
    }

    // The values set after each of the two calls belong to that end, and nothing is limited until
    // ApplyRange.
    table_.SetRangeStart();
    table_["ODD"].SetInteger(2);
    table_.SetRangeEnd();
    table_["ODD"].SetString("2");
    table_.ApplyRange();
    EXPECT_EQ(table_.RecordCount(), 2);
    // Searches stay within the range: row a exists but has ODD 1.
    EXPECT_FALSE(table_.FindKey({1}));
    EXPECT_FALSE(table_.Locate(table_["NOTE"], "A"));
    table_.CancelRange();
    EXPECT_EQ(Note(), "a");
    EXPECT_EQ(table_.RecordCount(), 6);
}

TEST_P(DatasetTest, Edits)
{
    table_.First();
    table_.Edit();
    // The key changes from 1 to 5, so the row moves behind both rows with 2 and before the one
    // with 10. The dataset goes with it to position 5.
    table_["ODD"].SetInteger(5);
    table_.Post();
    EXPECT_EQ(Note(), "a");
    EXPECT_EQ(table_.RecNo(), 5);

    table_.Edit();
    table_["NOTE"].SetString("moved");
    // Moving away posts the pending edit.
    table_.Next();
    table_.Edit();
    table_["NOTE"].SetString("dropped");
    table_.Cancel();
    table_.Insert();
    // The inserted row has had no value set, so leaving it drops it instead of storing an empty
    // row.
    table_.First();
    EXPECT_EQ(Notes(), "b c d e moved f");

    // Reading the notes ended on the last row, f. With no row after it the dataset steps back,
    // while the deletion of row 2 below steps on to the following one.
    table_.Delete();
    EXPECT_EQ(Note(), "moved");
    table_.SetRecNo(2);
    table_.Delete();
    EXPECT_EQ(Note(), "d");
    EXPECT_EQ(StoredNotes(), "b d e moved");

    table_.EmptyTable();
    // With no edit under way there is nothing to post, which is an error.
    EXPECT_THROW(table_.Post(), TableError);
    // An empty table has no row to edit, so Edit starts a new one. It gets no value, and Close
    // drops it.
    table_.Edit();
    EXPECT_EQ(table_.State(), DatasetState::Insert);
    table_.Close();
    EXPECT_EQ(StoredNotes(), "");
}

/// A row's columns read together are what its fields give one by one, while browsing, editing, inserting and
/// taking a key.
TEST_P(DatasetTest, ReadsAFewColumnsOfARowTogether)
{
    // NOTE, ODD, AREA, NOTE again and DIL: the order is mixed and one column repeats, so each
    // value must go to its place in the request and not in the table.
    const std::vector<int> columns = {3, 0, 4, 3, 1};
    const auto together = [&] {
        std::vector<FieldValue> values(columns.size());
        table_.ReadValues(columns, values);
        return values;
    };
    const auto oneByOne = [&] {
        std::vector<FieldValue> values;
        for (const int column : columns)
            values.push_back(table_.FieldAt(column).Value());
        return values;
    };
    for (table_.First(); !table_.Eof(); table_.Next())
        EXPECT_EQ(together(), oneByOne()) << Note().toStdString();
    table_.First();
    table_.Edit();
    table_["NOTE"].SetString("edited");
    table_["AREA"].SetFloat(2.5);
    EXPECT_EQ(together(), oneByOne());
    EXPECT_EQ(together()[0], FieldValue("edited"));
    table_.Post();
    table_.Insert();
    table_["DIL"].SetString("C");
    EXPECT_EQ(together(), oneByOne());
    EXPECT_EQ(together()[4], FieldValue("C"));
    // ODD has not been set in the new row, so it must be null and not the value of the row shown
    // before.
    EXPECT_TRUE(together()[1].IsNull());
    table_.Cancel();
    // In this state the fields hold the key being entered, and reading them together must take
    // them from there.
    table_.SetKey();
    table_["ODD"].SetInteger(2);
    EXPECT_EQ(together(), oneByOne());
    EXPECT_EQ(together()[1], FieldValue(2));
    table_.Cancel();

    std::vector<FieldValue> values(1);
    // The table has seven columns, so 7 is the first number past them.
    EXPECT_THROW(table_.ReadValues(std::vector{7}, values), TableError);
    table_.EmptyTable();
    // Without a current row all values are null instead of an error.
    EXPECT_EQ(together(), std::vector<FieldValue>(columns.size()));
}

TEST_P(DatasetTest, RefusesADuplicateKey)
{
    EXPECT_THROW(AppendRows(table_, {{1, {}, 1, "again"}}), KeyViolationError);
    // After the refusal the row stays open with its values, so it can be corrected or cancelled.
    EXPECT_EQ(table_.State(), DatasetState::Insert);
    table_.Cancel();
    // Row b is given the key of c: a changed key is checked like a new one.
    table_.FindKey({1, "A"});
    table_.Edit();
    table_["DIL"].SetString("B");
    table_["ID"].SetInteger(3);
    EXPECT_THROW(table_.Post(), KeyViolationError);
    table_.Cancel();
    EXPECT_EQ(Notes(), "a b c d e f");
}

TEST_P(DatasetTest, ViewsOfOneTableSeeEachOther)
{
    Dataset other(database_, "stand", "ODD;ID");
    other.Open();
    // One key serves as both ends, so only the rows with ODD 2 are shown.
    other.SetRange({2});
    EXPECT_FALSE(other.Locate(other["NOTE"], "G"));

    AppendRows(table_, {{2, "C", 7, "g"}});
    // The other view finds the new row without being opened again. Locate ignores case unless told
    // otherwise.
    EXPECT_TRUE(other.Locate(other["NOTE"], "G"));
    EXPECT_FALSE(other.Locate(other["NOTE"], "G", Qt::CaseSensitive));
    // table_ still stands on the row it added. other stands there too and has to move off it.
    table_.Delete();
    EXPECT_EQ(other.RecordCount(), 2);
    EXPECT_NE(other["NOTE"].AsString(), "g");

    other.First();
    other.Edit();
    // The row leaves the range at its Post, so this view goes on to e, while table_, which has no
    // range, shows d first.
    other["ODD"].SetInteger(0);
    other.Post();
    EXPECT_EQ(other["NOTE"].AsString(), "e");
    EXPECT_EQ(Notes(), "d a b c e f");
}

TEST_P(DatasetTest, ARangeThatWasReadShowsLaterChanges)
{
    Dataset other(database_, "stand", kKey);
    other.Open();
    {
        Transaction transaction(*database_);
        other.SetRange({1});
        // This first reading matters: rows kept from it must not hide the changes that follow.
        EXPECT_EQ(Column(other, "NOTE"), "a b c");

        ASSERT_TRUE(table_.FindKey({1, "A", 2}));
        table_.Edit();
        table_["NOTE"].SetString("x");
        table_.Post();
        EXPECT_EQ(Column(other, "NOTE"), "a x c");
        table_.Delete();
        EXPECT_EQ(Column(other, "NOTE"), "a c");

        other.Last();
        other.Edit();
        other["NOTE"].SetString("y");
        other.Post();
        EXPECT_EQ(Column(other, "NOTE"), "a y");
        other.SetRange({1});
        EXPECT_EQ(Column(other, "NOTE"), "a y");
        transaction.Commit();
    }
    if (GetParam() != StoreKind::Sqlite)
        return;
    // The same file changed through a connection of its own, once the transaction is over.
    SqliteConnection(folder_.Path("plan.s3db")).Execute("UPDATE stand SET NOTE = 'z' WHERE NOTE = 'a'");
    EXPECT_EQ(Column(other, "NOTE"), "z y");
}

TEST_P(DatasetTest, DetailsFollowTheirMastersSixDeep)
{
    // Seven tables make six links, each table being the master of the next.
    std::array<Dataset, 7> levels;
    int nextId = 1;
    for (size_t depth = 0; depth < levels.size(); ++depth) {
        const QString name = "level" + QString::number(depth);
        database_->CreateTable({name, {IntegerColumn("ID"), FloatColumn("VAZBA"), TextColumn("NOTE", 9)}});
        levels[depth].SetTable(database_, name);
        // The link runs through the first field of the order: VAZBA holds the ID of the master's
        // row. One is a float and the other an integer, so they are compared across types.
        levels[depth].SetOrder("VAZBA;ID");
        levels[depth].SetMaster(depth > 0 ? &levels[depth - 1] : nullptr, "ID");
        levels[depth].Open();
    }
    for (int branch = 0; branch < 2; ++branch) {
        // Only the ID is given, and VAZBA comes from the master's current row. The first branch
        // gets the IDs 1 to 7 and the second 8 to 14, so the leaf rows are 7 and 14.
        for (Dataset& level : levels)
            AppendRows(level, {{nextId++}});
    }
    Dataset& leaf = levels.back();
    EXPECT_EQ(Column(leaf, "ID"), "14");

    leaf.Edit();
    leaf["NOTE"].SetString("pending");
    // Moving the topmost master changes what the leaf shows, so its pending edit is posted first.
    // The text turns up again below.
    levels[0].First();
    EXPECT_EQ(leaf.State(), DatasetState::Browse);
    EXPECT_EQ(Column(leaf, "ID"), "7");

    // A range of its own replaces the link: 13 is the ID in the level above leaf row 14.
    // CancelRange brings the link back.
    leaf.SetRange({13});
    EXPECT_EQ(Column(leaf, "NOTE"), "pending");
    leaf.CancelRange();
    EXPECT_EQ(Column(leaf, "ID"), "7");
    // Level 3 had one row under its master, so it and everything below it now show nothing.
    levels[3].Delete();
    EXPECT_TRUE(leaf.IsEmpty());
    levels[0].Last();
    EXPECT_EQ(Column(leaf, "ID"), "14");
}

TEST_P(DatasetTest, FiresEvents)
{
    QStringList fired;
    // The name is copied into the handler while the list is shared by reference, so the list must
    // outlive the events.
    const auto note = [&](const char* name) { return [&fired, name](Dataset&) { fired.append(name); }; };
    // The handlers are given by position: before and after opening, inserting, editing and
    // posting, then the change of a field.
    table_.Events() = {
        note("<open"),   note("open>"), note("<insert"),
        note("insert>"), note("<edit"), note("edit>"),
        note("<post"),   note("post>"), [&](const Field& field) { fired.append(field.Name()); }};
    table_.Close();
    table_.Open();
    AppendRows(table_, {{20}});
    table_.Edit();
    // The handler replaces the one that noted the post. As it cancels the edit, Post must stop
    // without storing and without an after event, so the list ends with NOTE.
    table_.Events().beforePost = [](Dataset& table) { table.Cancel(); };
    table_["NOTE"].SetString("refused");
    table_.Post();
    EXPECT_EQ(fired.join(u' '), "<open open> <insert insert> ODD <post post> <edit edit> NOTE");
    EXPECT_EQ(Note(), "");
}

TEST_P(DatasetTest, Restructures)
{
    // A column cannot be dropped while a dataset has the table open.
    EXPECT_THROW(database_->DropColumn("stand", "AREA"), TableError);
    // The table already has ODD, whatever the case of its name, so only EXTRA is added: 7 + 1 = 8.
    table_.AddColumns({IntegerColumn("odd"), TextColumn("EXTRA", 3)});
    EXPECT_EQ(table_.FieldCount(), 8);
    table_.Close();
    database_->WidenColumn("stand", "note", 20);
    database_->DropColumn("stand", "AREA");
    table_.Open();
    EXPECT_FALSE(table_.FindField("AREA"));
    // With AREA gone the two empty values are for DAY and DONE, and the last one for EXTRA. The
    // note has 15 characters and fits only since the widening.
    AppendRows(table_, {{11, "A", 7, "more_than_eight", {}, {}, "new"}});
    EXPECT_EQ(StoredNotes(), "a b c d e f more_than_eight");
    EXPECT_EQ(table_["EXTRA"].AsString(), "new");

    table_.Close();
    database_->DeleteTable("Stand");
    EXPECT_EQ(database_->TableNames(), QStringList());
    EXPECT_THROW(table_.Open(), TableMissingError);
}

TEST_P(DatasetTest, TransactionCoversSeveralTables)
{
    database_->CreateTable({"log", {TextColumn("NOTE", 5)}});
    // Changes two tables at once: a row into the log, and the first row out of the fixture's
    // table.
    const auto change = [&](const char* note) {
        Dataset log(database_, "log");
        log.Open();
        AppendRows(log, {{note}});
        table_.First();
        table_.Delete();
    };
    {
        // Without a Commit the end of the block takes everything back, the emptied table included.
        // The row being inserted is given up too, which leaves the dataset browsing.
        Transaction dropped(*database_);
        change("no");
        table_.EmptyTable();
        table_.Insert();
    }
    EXPECT_EQ(table_.State(), DatasetState::Browse);
    EXPECT_EQ(Notes(), "a b c d e f");

    Transaction kept(*database_);
    change("yes");
    {
        // An inner transaction takes back only its own changes. The outer one keeps the deletion
        // of a and the log row yes.
        Transaction inner(*database_);
        change("inner");
    }
    kept.Commit();
    EXPECT_EQ(StoredNotes(), "b c d e f");
    Dataset log(database_, "log");
    log.Open();
    EXPECT_EQ(Column(log, "NOTE"), "yes");
}

TEST_P(DatasetTest, ANewTableReplacesTheOldOneWhenItsRowsAreWritten)
{
    table_.Close();
    const QString file = folder_.Path(GetParam() == StoreKind::Paradox ? "stand.DB" : "stand.dbf");
    const QByteArray old = ReadFile(GetParam() == StoreKind::Sqlite ? folder_.Path("plan.s3db") : file);
    {
        Dataset filled(database_, "stand");
        // NewTable does not make the table at once: it is passed to Open, and the rows go in
        // through this dataset. The end of the block closes it, and after that the new file must
        // be in place.
        filled.Open(database_->NewTable({"stand", {IntegerColumn("ODD"), TextColumn("NOTE", 8)}, "ODD"}));
        AppendRows(filled, {{3, "y"}, {1, "x"}});
        // A folder holds the old table until the new one's rows are written.
        if (GetParam() != StoreKind::Sqlite) {
            EXPECT_EQ(ReadFile(file), old);
        }
    }
    if (GetParam() != StoreKind::Sqlite) {
        EXPECT_NE(ReadFile(file), old);
    }
    // Two columns instead of seven show that the old structure is gone, and the rows come back in
    // key order.
    Dataset reread(database_, "stand", "ODD");
    reread.Open();
    EXPECT_EQ(reread.FieldCount(), 2);
    EXPECT_EQ(Column(reread, "NOTE"), "x y");

    // Empty, it is written at its close all the same.
    Dataset empty(database_, "empty");
    empty.Open(database_->NewTable({"empty", {TextColumn("NOTE", 8)}}));
    empty.Close();
    EXPECT_TRUE(database_->HasTable("empty"));
    if (GetParam() != StoreKind::Sqlite) {
        EXPECT_TRUE(FileExists(folder_.Path(GetParam() == StoreKind::Paradox ? "empty.DB" : "empty.dbf")));
    }
}

TEST_P(DatasetTest, RunsQueries)
{
    Dataset result;
    // The question mark takes the value 1, which leaves out row a. Two rows remain with ODD 1, two
    // with 2 and one with 10.
    result.Open(database_->Query("select ODD, count(*) n from stand where ID > ? group by ODD", {1}));
    EXPECT_EQ(Column(result, "N"), "2 2 1");
    EXPECT_EQ(result["n"].Type(), FieldType::Integer);
    // The result of a query is read only.
    EXPECT_THROW(result.Edit(), TableError);
    // The error comes from Query itself, before any dataset is opened.
    EXPECT_THROW(database_->Query("select * from absent"), TableMissingError);
}

std::string StoreName(const testing::TestParamInfo<StoreKind>& store)
{
    // The names go by position, so they must stand in the same order as the values below, or the
    // tests run under the wrong name.
    return std::array{"Paradox", "DBase", "Sqlite"}[store.index];
}

INSTANTIATE_TEST_SUITE_P(Stores, DatasetTest,
                         testing::Values(StoreKind::Paradox, StoreKind::DBase, StoreKind::Sqlite), StoreName);

} // namespace
} // namespace kib::test
