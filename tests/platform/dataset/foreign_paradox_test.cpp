/*
 * Checks how Dataset reads and edits Paradox tables that pxlib made. The tests build a table in
 * the fixture's folder with MakePxTable, and some then overwrite header bytes, cut the file or
 * damage its memo file to set up the state under test. Dataset works on the result, and PxTable
 * reads back the header and raw records, so that a mistake shared by Dataset's reading and writing
 * still shows.
 */
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/transaction.h"
#include "table_fixtures.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

using namespace paradox;

/// Tables that pxlib makes, edited by us and read back by pxlib.
class ForeignParadoxTest : public testing::Test {
protected:
    QString Path(const QString& name = {}) const { return folder_.Path(name); }

    /// Sets the first text of a row, and writes the table.
    static void EditFirstText(const QString& path, int row, const QString& text)
    {
        Dataset table(path);
        table.Open();
        // Rows are counted from zero here but record numbers from one: row 3 is record 4.
        table.SetRecNo(row + 1);
        table.Edit();
        table.FieldAt(0).SetString(text);
        table.Post();
        table.Close();
    }

    /// Opens the table and reads the key and name of each row.
    static std::vector<std::pair<qint64, QString>> KeysAndNames(Dataset& table)
    {
        // The callers close the table first, so the rows come from a fresh opening. The table is
        // left open.
        table.Open();
        std::vector<std::pair<qint64, QString>> rows;
        for (; !table.Eof(); table.Next())
            rows.emplace_back(table["ID"].AsInteger(), table["NAME"].AsString());
        return rows;
    }

    TempFolder folder_;
    ScriptedPrompt prompt_;
};

// A key written into a row and a row appended, both rolled back, use up no number: the rows appended after the
// rollback count on from the rows that are kept, however high the key was, here the highest that the column holds.
TEST_F(ForeignParadoxTest, ARolledBackKeyAndRowUseUpNoNumber)
{
    const QString path = Path("rolled.db");
    MakePxTable(path, {{"NAME", pxfAlpha, 10}, {"ID", pxfAutoInc, 4}}, {{QByteArray("a"), 7}, {QByteArray("b"), 9}});
    // Sets the header's counter to the highest key in the rows, so that the next appended row, x,
    // must take 10.
    PatchFile(path, kAutoIncrement, LittleEndian(9, 4));

    Dataset table(path);
    table.Open();
    AppendRows(table, {{"x"}});
    {
        // No Commit follows, so leaving the block undoes both changes. If the appended z or the
        // key 2147483647 moved the counter for good, y would not get 11.
        Transaction rolledBack(*table.GetDatabase());
        AppendRows(table, {{"z"}});
        table.First();
        table.Edit();
        table["ID"].SetInteger(2147483647);
        table.Post();
    }
    AppendRows(table, {{"y"}});
    table.Close();

    EXPECT_EQ(PxTable(path).autoIncrement, 11);
    EXPECT_EQ(KeysAndNames(table),
              (std::vector<std::pair<qint64, QString>>{{7, "a"}, {9, "b"}, {10, "x"}, {11, "y"}}));
}

TEST_F(ForeignParadoxTest, ANewRowCountsOnFromTheHeadersCounter)
{
    std::vector<PxRow> rows;
    for (int number = 1; number <= 20; ++number)
        rows.push_back({QByteArray("row"), number});
    const QString path = Path("counted.db");
    MakePxTable(path, {{"NAME", pxfAlpha, 10}, {"ID", pxfAutoInc, 4}}, rows);
    // The counter is ahead of the highest key, 20, so the two ways of numbering differ: counting
    // from the keys would give 21, counting from the header gives 45 and then 46.
    PatchFile(path, kAutoIncrement, LittleEndian(44, 4));

    EditFirstText(path, 3, "changed");
    EXPECT_EQ(PxTable(path).autoIncrement, 44);

    Dataset table(path);
    table.Open();
    AppendRows(table, {{"new"}, {"newer"}});
    table.Close();
    table.Open();
    table.Last();
    EXPECT_EQ(table["ID"].AsInteger(), 46);
    EXPECT_EQ(PxTable(path).autoIncrement, 46);
}

// The autoincrementing column is the row's key: a row whose values are all emptied, or whose key is set empty or
// cleared alone, keeps its number, so that no two rows so edited share one, and the counter stays where it was. A
// number that is written is taken, as a copied row brings its key, and a new row counts on past them all.
TEST_F(ForeignParadoxTest, AnEmptiedRowKeepsItsAutoincrementedKey)
{
    const QString path = Path("keys.db");
    MakePxTable(path, {{"NAME", pxfAlpha, 10}, {"ID", pxfAutoInc, 4}},
                {{QByteArray("a"), 7}, {QByteArray("b"), 9}, {QByteArray("c"), 10}});
    PatchFile(path, kAutoIncrement, LittleEndian(10, 4));

    Dataset table(path);
    table.Open();
    // Each pass ends with Next, so the two passes edit the rows with keys 7 and 9 and leave the
    // third row, key 10, current for the steps below.
    for (const char* name : {"buk", "dub"}) {
        table.Edit();
        table["ID"].SetString(QString());
        table["NAME"].SetString(QString());
        table["NAME"].SetString(QString(name));
        table.Post();
        table.Next();
    }
    table.Edit();
    table["ID"].Clear();
    table.Post();
    EXPECT_EQ(PxTable(path).autoIncrement, 10);
    table.Edit();
    table["ID"].SetInteger(30);
    table.Post();
    AppendRows(table, {{"lip"}});
    table.Close();

    EXPECT_EQ(PxTable(path).autoIncrement, 31);
    EXPECT_EQ(KeysAndNames(table),
              (std::vector<std::pair<qint64, QString>>{{7, "buk"}, {9, "dub"}, {30, "c"}, {31, "lip"}}));
}

TEST_F(ForeignParadoxTest, ATableWhoseLastBlockEndsEarlyIsRead)
{
    std::vector<PxRow> rows;
    for (int number = 0; number < 300; ++number)
        rows.push_back({QByteArray::number(number), number});
    const QString whole = Path("whole.db");
    MakePxTable(whole, {{"NAME", pxfAlpha, 40}, {"ID", pxfLong, 4}}, rows);
    const QByteArray bytes = ReadBytes(whole);
    const qint64 end = EndOfLastRecord(whole);
    const PxFile file = OpenWithPxlib(whole);
    const pxhead_t& head = *file->px_head;
    // Blocks follow the header, and their size is given in units of 1024 bytes: with a header of
    // 2048 bytes, 5 blocks and a size of 2, the last begins at 2048 + 4 * 2 * 1024 = 10240.
    const qint64 lastBlock =
        head.px_headersize + qint64(head.px_fileblocks - 1) * head.px_maxtablesize * 1024;
    ASSERT_LT(end, bytes.size());

    Dataset table(folder_.Write("ends.db", bytes.left(end)));
    table.Open();
    EXPECT_EQ(table.RecordCount(), 300);
    table.Last();
    EXPECT_EQ(table["ID"].AsInteger(), 299);
    table.Close();

    // One size cuts a single byte off the last record, the other leaves three bytes of the last
    // block. Both lose data, so opening must fail with a TableError about a shortened file.
    for (const qint64 size : {end - 1, lastBlock + 3}) {
        Dataset cut(folder_.Write("cut.db", bytes.left(size)));
        try {
            cut.Open();
            ADD_FAILURE() << size;
        } catch (const TableError& error) {
            EXPECT_TRUE(error.Text().contains("zkrácený")) << error.what();
        }
    }
}

TEST_F(ForeignParadoxTest, TheCodePageOfTheHeaderIsKept)
{
    for (const int codePage : {936, 0, 852}) {
        const QString path = Path(QString("cp%1.db").arg(codePage));
        MakePxTable(path, {{"NAME", pxfAlpha, 10}}, {{QByteArray("\xB0\xA1")}, {QByteArray("b")}});
        PatchFile(path, kCodePage, LittleEndian(codePage, 2));
        // Taken before the second row is edited, so the comparison shows whether writing the table
        // converts text in a row that was not touched.
        const QByteArray before = PxTable(path).records[0];
        EditFirstText(path, 1, "c");
        const PxTable after(path);
        EXPECT_EQ(after.codePage, codePage);
        EXPECT_EQ(after.records[0], before) << codePage;
    }
}

TEST_F(ForeignParadoxTest, WithoutItsMemoFileATableSaysSoAndKeepsItsMemos)
{
    const QByteArray memo = QByteArray("a memo ").repeated(40);
    const QString path = Path("notes.db");
    // The memo column is 12 wide, of which Paradox takes 10 bytes for the reference to the memo
    // file. The 2 left hold the whole of "in", while the 280 bytes of the other memo need
    // notes.MB.
    MakePxTable(path, {{"NAME", pxfAlpha, 10}, {"NOTE", pxfMemoBLOb, 12}},
                {{QByteArray("a"), QByteArray("in")}, {QByteArray("b"), memo}});
    const QByteArray memos = ReadBytes(Path("notes.MB"));
    QFile::remove(Path("notes.MB"));

    Dataset table(path);
    table.Open();
    EXPECT_TRUE(prompt_.Texts().value(0).contains("notes.MB")) << qPrintable(prompt_.Texts().join(u'\n'));
    EXPECT_EQ(table["NOTE"].AsString(), "in");
    table.Next();
    EXPECT_THROW(table["NOTE"].AsString(), TableError);
    Database::DBase(Path())->CreateTable({"copy", {TextColumn("NOTE", 254)}});
    Dataset copy(Path("copy.dbf"));
    copy.Open();
    copy.Append();
    // The read throws before SetString is called, so the copy does not receive an empty text in
    // place of the lost memo.
    EXPECT_THROW(copy["NOTE"].SetString(table["NOTE"].AsString()), TableError);
    copy.Close();
    table.Close();

    // The first row is edited while the memo file is away. The second row's memo must be found
    // once the file is back, so its reference has to outlast the edit.
    EditFirstText(path, 0, "c");
    folder_.Write("notes.MB", memos);
    table.Open();
    table.Last();
    EXPECT_EQ(table["NOTE"].AsString(), QString(memo));
}

TEST_F(ForeignParadoxTest, ADamagedMemoFileIsToldAndItsLostValuesAreNotReadAsEmpty)
{
    // In the record, in a block that values share (the second block), and in blocks of their own (the third).
    const QByteArrayList texts = {"short", QByteArray("abc").repeated(100), QByteArray("defgh").repeated(1000)};
    const QString path = Path("notes.db");
    MakePxTable(path, {{"NOTE", pxfMemoBLOb, 20}}, {{texts[0]}, {texts[1]}, {texts[2]}});
    const QByteArray memos = ReadBytes(Path("notes.MB"));
    // The damage below is placed by offset, so the layout is checked first: the third text starts
    // a block at 0x2000 with a 9-byte head, and 8192 + 9 + 5000 gives 13201 bytes.
    ASSERT_EQ(memos.size(), 0x2000 + 9 + texts[2].size());
    // The number in lost is the zero-based row whose memo the damage hits: damage from 0x2000 on
    // hits the third text, the change at 0x1000 the second. The first text lies in the record and
    // outlasts them all.
    const struct {
        const char* damage;
        QByteArray file;
        int lost;
    } cases[] = {
        {"cut short", memos.left(0x2000 + 100), 2},
        {"own blocks of another kind", QByteArray(memos).replace(0x2000, 1, "\x03"), 2},
        {"shared block of another kind", QByteArray(memos).replace(0x1000, 1, "\x02"), 1},
    };
    for (const auto& [damage, file, lost] : cases) {
        SCOPED_TRACE(damage);
        const ScriptedPrompt prompt;
        folder_.Write("notes.MB", file);
        Dataset table(path);
        table.Open();
        EXPECT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts().value(0).contains("notes.MB tabulky " + path + " je poškozený"))
            << qPrintable(prompt.Texts().join(u'\n'));
        EXPECT_TRUE(prompt.Texts().value(0).contains("(počet: 1)"))
            << qPrintable(prompt.Texts().join(u'\n'));
        for (int row = 0; row < 3; ++row, table.Next()) {
            if (row == lost)
                EXPECT_THROW(table["NOTE"].AsString(), TableError);
            else
                EXPECT_EQ(table["NOTE"].AsString(), QString(texts[row]));
        }
    }
}

TEST_F(ForeignParadoxTest, BcdAndBytesColumnsHaveTheirOwnKinds)
{
    const QString path = Path("kinds.db");
    // The bytes are given with their length because they hold a zero, at which a plain C string
    // would end after its first byte.
    MakePxTable(path, {{"PRICE", pxfBCD, 2}, {"CODE", pxfBytes, 4}},
                {{QByteArray("-12.25"), QByteArray("\x01\x00\xFF\x7F", 4)}});
    Dataset table(path);
    table.Open();
    EXPECT_EQ(table.FieldAt(0).Type(), FieldType::BCD);
    EXPECT_EQ(table.FieldAt(1).Type(), FieldType::Bytes);
    EXPECT_EQ(table.FieldAt(0).AsFloat(), -12.25);
    EXPECT_EQ(table.FieldAt(1).Value(), FieldValue(QByteArray("\x01\x00\xFF\x7F", 4)));
}

} // namespace
} // namespace kib::test
