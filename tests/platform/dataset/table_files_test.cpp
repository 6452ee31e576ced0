#include "platform/core/code_page.h"
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/files/paradox_format.h"
#include "platform/dataset/files/paradox_header.h"
#include "platform/dataset/files/lock_file.h"
#include "platform/dataset/transaction.h"
#include "table_fixtures.h"
#include "tests/support/disk_without_locks.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/visual_foxpro_tables.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QtEndian>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <csignal>
#include <cstdio>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kib::test {
namespace {

/// Runs the action in another process, and answers how that ended.
class TableFilesTest : public testing::Test {
protected:
    /// In a Paradox and a dBase table, a text column NAZEV of that width given the texts as new rows, the first
    /// of which is then edited to `edited`; gives what that row holds in each once read again.
    QStringList WriteTextsInBothKinds(int width, const QStringList& texts, const QString& edited)
    {
        QStringList held;
        for (const char* file : {"t.db", "t.dbf"}) {
            Database::Paradox(folder_.Path())->CreateTable({file, {TextColumn("NAZEV", width), IntegerColumn("ID")}});
            Dataset table(folder_.Path(file));
            table.Open();
            for (int row = 0; row < texts.size(); ++row)
                AppendRows(table, {{texts[row], row + 1}});
            table.First();
            table.Edit();
            table["NAZEV"].SetString(edited);
            table.Post();
            table.Close();
            table.Open();
            held << table["NAZEV"].AsString();
        }
        return held;
    }

    QString MakeTable(const QString& file, int rows)
    {
        Database::Paradox(folder_.Path())
            ->CreateTable({file, {TextColumn("NAME", 200), IntegerColumn("ID")}, "NAME"});
        Dataset table(folder_.Path(file));
        table.Open();
        for (int row = 0; row < rows; ++row) {
            table.Append();
            table["NAME"].SetString(QString("Žďár %1").arg(row, 5));
            table["ID"].SetInteger(row - 1);
            table.Post();
        }
        table.Close();
        return folder_.Path(file);
    }

    static int RowCount(const QString& path)
    {
        Dataset table(path);
        table.Open();
        return table.RecordCount();
    }

    TempFolder folder_;
};

TEST_F(TableFilesTest, PxlibReadsWhatWeWrite)
{
    const QString path = MakeTable("t.db", 400);
    folder_.Write("T.XG0", "secondary index");
    folder_.Write("t.xls", "no index");
    Dataset table(path);
    table.Open();
    table.AddColumns({FloatColumn("AREA"), DateColumn("DAY"), SmallIntColumn("AGE"), TextColumn("GONE", 5)});
    table.Delete();
    AppendRows(table, {{"A", {}, -1.5, "1.1.1900", -3, "x"}});
    table.Close();
    table.GetDatabase()->DropColumn("t", "GONE");

    const PxFile file = OpenWithPxlib(path);
    ASSERT_EQ(PX_get_num_records(file.get()), 400);
    EXPECT_EQ(PxlibRow(file.get(), 0), "A||-1.5|693596|-3");
    for (int row = 1; row < 400; ++row)
        ASSERT_EQ(PxlibRow(file.get(), row), QString("Žďár %1|%2|||").arg(row, 5).arg(row - 1));
    EXPECT_EQ(file->px_head->px_doscodepage, 1250);
    EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files), (QStringList{"t.db", "t.PX", "t.xls"}));

    const PxFile index = OpenWithPxlib(folder_.Path("t.PX"));
    EXPECT_EQ(index->px_head->px_numindexlevels, 2);
    ASSERT_EQ(PX_read_primary_index(index.get()), 0);
    int indexedRows = 0;
    for (const pxpindex_t& entry : std::span(static_cast<pxpindex_t*>(index->px_data), index->px_datalen))
        indexedRows += entry.level == 1 ? entry.numrecords : 0;
    EXPECT_EQ(indexedRows, 400);
}

/// The formats hold only so much; what is cut is told, in both kinds of file.
TEST_F(TableFilesTest, ATextCutToItsColumnIsToldInTheProtocol)
{
    const ScriptedPrompt prompt;
    WriteTextsInBothKinds(10, {"krátký", QString("dlouhý název").repeated(30)}, "také příliš dlouhý");
    const QString line = "Text v tabulce %1, poli NAZEV, %2 je delší, než pole dovolí, a byl zkrácen na \"%3\".";
    EXPECT_EQ(prompt.ProtocolLines(), QStringList({line.arg("t.db", "nového řádku", "dlouhý náz"),
                                                   line.arg("t.db", "řádku 1", "také příli"),
                                                   line.arg("t.dbf", "nového řádku", "dlouhý náz"),
                                                   line.arg("t.dbf", "řádku 1", "také příli")}));
}

/// A letter that the table's code page lacks goes in without its accent or as '?', and the protocol says so, with
/// what the table holds; the letters of the code page and blanks at the end, which no table keeps, are no loss.
TEST_F(TableFilesTest, ALetterThatTheCodePageLacksIsToldInTheProtocol)
{
    const ScriptedPrompt prompt;
    EXPECT_EQ(WriteTextsInBothKinds(20, {"Žďár € ő  ", "Øresund ŋ 🌲"}, "Ångström"),
              QStringList({"Angström", "Angström"}));
    const QString line = "Text v tabulce %1, poli NAZEV, %2 má znaky, které kódová stránka tabulky nemá, a byl "
                         "zapsán jako \"%3\".";
    EXPECT_EQ(prompt.ProtocolLines(), QStringList({line.arg("t.db", "řádku 2", "?resund ? ??"),
                                                   line.arg("t.db", "řádku 1", "Angström"),
                                                   line.arg("t.dbf", "řádku 2", "?resund ? ??"),
                                                   line.arg("t.dbf", "řádku 1", "Angström")}));
}

/// pxlib writes some warnings straight to the error output, where no user reads them.
TEST_F(TableFilesTest, WarningsOfTheParadoxLibraryAreToldInCzech)
{
    const QString path = MakeTable("t.db", 3);
    QByteArray bytes = ReadBytes(path);
    bytes[6] = 64; // the number of records in the header
    folder_.Write("t.db", bytes);
    std::fflush(stderr);
    std::FILE* caught = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(caught), STDERR_FILENO);
    EXPECT_THROW(Dataset(path).Open(), TableError);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_EQ(std::ftell(caught), 0) << "something was written to the error output";
    std::fclose(caught);
}

TEST_F(TableFilesTest, GdalReadsOurDBaseTable)
{
    Database::DBase(folder_.Path())
        ->CreateTable(
            {"t", {TextColumn("NAME", 9), IntegerColumn("ID"), FloatColumn("AREA"), DateColumn("DAY")}});
    Dataset table(folder_.Path("t.dbf"));
    table.Open();
    AppendRows(table, {{"Žďár", -2000000000, 0.25, "29.2.2024"}, {"empty"}});
    table.Close();

    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-al", "-q", folder_.Path("t.dbf")});
    ASSERT_TRUE(ogrinfo.waitForFinished());
    const QString report = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    for (const char* text :
         {"= Žďár\n", "= -2000000000\n", "= 0.250", "= 2024/02/29", "AREA (Real) = (null)"})
        EXPECT_TRUE(report.contains(QString(text))) << text << " in " << qPrintable(report);
}

TEST_F(TableFilesTest, ADBaseNumberOfDecimalsThatItsHeaderCannotHoldIsRefused)
{
    const auto numberOf = [](int width, int decimals) {
        return FieldDef{.name = "AREA", .type = FieldType::Float, .size = width, .precision = decimals};
    };
    for (const int decimals : {-3, 5, 300}) {
        EXPECT_THROW(Database::DBase(folder_.Path())->CreateTable({"bad", {numberOf(5, decimals)}}), TableError)
            << decimals << " decimals in a width of 5";
        EXPECT_FALSE(QFile::exists(folder_.Path("bad.dbf"))) << decimals;
    }
    // A column that names its letter already, as the shapefiles' tables give it.
    for (const int decimals : {-3, 300}) {
        FieldDef lettered = numberOf(5, decimals);
        lettered.nativeType = 'N';
        EXPECT_THROW(Database::DBase(folder_.Path())->CreateTable({"bad", {lettered}}), TableError) << decimals;
    }
    Database::DBase(folder_.Path())->CreateTable({"good", {numberOf(5, 2)}});
    Dataset table(folder_.Path("good.dbf"));
    table.Open();
    EXPECT_EQ(table.Schema().columns.at(0).size, 5);
    EXPECT_EQ(table.Schema().columns.at(0).precision, 2);
}

TEST_F(TableFilesTest, DamageIsReportedWithTheFileName)
{
    for (const QString name : {"t.db", "t.dbf"}) {
        const QByteArray whole = ReadBytes(MakeTable(name, 30));
        for (const QByteArray& bytes : {QByteArray(), whole.left(50), whole.chopped(300),
                                        QByteArray(5000, '\xEE'), QByteArray(whole).replace(6, 1, "\x7F")}) {
            const QString path = folder_.Write("bad_" + name, bytes);
            try {
                RowCount(path);
                ADD_FAILURE() << qPrintable(name) << " of " << bytes.size();
            } catch (const TableError& error) {
                EXPECT_TRUE(error.Text().contains(path)) << error.what();
            }
        }
    }
}

TEST_F(TableFilesTest, ACircleOfBlocksIsDamage)
{
    QByteArray bytes = ReadBytes(MakeTable("t.db", 2));
    bytes[paradox::kRecordCount] = 3;
    bytes[0x800] = 1; // the first block is followed by itself
    EXPECT_THROW(RowCount(folder_.Write("circle.db", bytes)), TableError);
}

// pxlib would take such a table for encrypted, and follow the blocks that it then sees for ever.
TEST_F(TableFilesTest, AnUnknownVersionIsRefused)
{
    QByteArray bytes = ReadBytes(MakeTable("t.db", 2));
    bytes[paradox::kVersion] = paradox::kVersionLevel7 + 1;
    EXPECT_THROW(RowCount(folder_.Write("newer.db", bytes)), TableError);
}

TEST_F(TableFilesTest, TheBlocksOfAnEncryptedTableAreFollowed)
{
    const ParadoxFormat format({"t.db", {TextColumn("NAME", 200)}}, {.encryption = 0x12345678});
    const TableImage image = format.Serialize("t.db", Records(100, format.BlankRecord()), {});
    EXPECT_EQ(RowCount(folder_.Write("t.db", image.table)), 100);
}

TEST_F(TableFilesTest, ALongTextComesFromTheMemoFile)
{
    // In the record, in a block that values share, and in blocks of its own.
    QByteArrayList texts = {"short", QByteArray("abc").repeated(100), QByteArray("defgh").repeated(1000)};
    std::vector<PxRow> rows;
    for (const QByteArray& text : texts)
        rows.push_back({text});
    MakePxTable(folder_.Path("t.db"), {{"NOTE", pxfMemoBLOb, 20}}, rows);
    Dataset table(folder_.Path("t.db"));
    table.Open();
    for (const QByteArray& text : texts) {
        EXPECT_EQ(table["NOTE"].AsString(), text);
        table.Next();
    }
}

/// A dBase table of a text column NAME and a memo column NOTE, one row for each note, and its memo file: dBase III
/// ends a memo with Ctrl+Z in blocks of 512 bytes, dBase IV heads it with a mark and its length in blocks of 64.
/// An empty note refers to no block.
struct DBaseMemos {
    QByteArray table;
    QByteArray memos;
    /// Where each row's reference to its block lies in the table.
    std::vector<qsizetype> references;
};

DBaseMemos MakeDBaseMemos(bool level4, const QByteArrayList& notes)
{
    constexpr int kHeaderSize = 32 + 2 * 32 + 1, kRecordSize = 1 + 10 + 10;
    const int blockSize = level4 ? 64 : 512;
    DBaseMemos made;
    made.table = QByteArray(32, 0);
    made.table[0] = char(level4 ? 0x8B : 0x83);
    qToLittleEndian(quint32(notes.size()), made.table.data() + 4);
    qToLittleEndian(quint16(kHeaderSize), made.table.data() + 8);
    qToLittleEndian(quint16(kRecordSize), made.table.data() + 10);
    for (const auto& [name, type] : {std::pair("NAME", 'C'), std::pair("NOTE", 'M')}) {
        QByteArray field = QByteArray(name).leftJustified(32, 0);
        field[11] = type;
        field[16] = 10;
        made.table += field;
    }
    made.table += '\r';
    made.memos = QByteArray(512, 0);
    if (level4)
        qToLittleEndian(quint16(blockSize), made.memos.data() + 20);
    for (int row = 0; row < notes.size(); ++row) {
        made.table += ' ' + QByteArray::number(row).leftJustified(10);
        made.references.push_back(made.table.size());
        if (notes[row].isEmpty()) {
            made.table += QByteArray(10, ' ');
            continue;
        }
        made.table += QByteArray::number(made.memos.size() / blockSize).rightJustified(10);
        QByteArray memo = notes[row];
        if (level4) {
            QByteArray head("\xFF\xFF\x08\x00\0\0\0\0", 8);
            qToLittleEndian(quint32(memo.size() + 8), head.data() + 4);
            memo.prepend(head);
        } else {
            memo += "\x1A\x1A";
        }
        made.memos += memo.leftJustified((memo.size() + blockSize - 1) / blockSize * blockSize, 0);
    }
    made.table += '\x1A';
    return made;
}

const QByteArrayList kNotes = {"", Encode(u"krátká poznámka", CodePage::Windows1250),
                               Encode(u"dlouhá poznámka ", CodePage::Windows1250).repeated(60)};

/// Each memo that cannot be read stops at its row, with the text that the value's reading gives.
void ExpectMemos(Dataset& dataset, const std::map<int, QString>& failures)
{
    for (int row = 0; row < int(kNotes.size()); ++row, dataset.Next()) {
        if (!failures.contains(row)) {
            EXPECT_EQ(dataset["NOTE"].AsString(), Decode(kNotes[row], CodePage::Windows1250)) << row;
            continue;
        }
        try {
            dataset["NOTE"].AsString();
            ADD_FAILURE() << "row " << row << " read";
        } catch (const TableError& error) {
            EXPECT_EQ(error.Text(), failures.at(row)) << row;
        }
    }
}

TEST_F(TableFilesTest, ADBaseMemoComesFromTheMemoFile)
{
    for (const bool level4 : {false, true}) {
        SCOPED_TRACE(level4 ? "dBase IV" : "dBase III");
        const DBaseMemos made = MakeDBaseMemos(level4, kNotes);
        folder_.Write("memo.dbt", made.memos);
        const ScriptedPrompt prompt;
        Dataset table(folder_.Write("memo.dbf", made.table));
        table.Open();
        EXPECT_EQ(prompt.Texts(), QStringList());
        ExpectMemos(table, {});
    }
}

TEST_F(TableFilesTest, AMissingOrDamagedDBaseMemoFileIsToldAndItsLostMemosAreNotReadAsEmpty)
{
    const QString table = folder_.Path("memo.dbf"), memoFile = folder_.Path("memo.dbt");
    const QString missing =
        "K tabulce " + table + " chybí soubor " + memoFile + ". Poznámky, které v něm byly, nelze číst.";
    const auto damaged = [&](size_t lost) {
        return "Soubor " + memoFile + " tabulky " + table +
               " je poškozený: poznámky, které tabulka v něm hledá, tam nejsou (počet: " + QString::number(lost) +
               ") a nelze je číst.";
    };
    for (const bool level4 : {false, true}) {
        const DBaseMemos made = MakeDBaseMemos(level4, kNotes);
        const struct {
            const char* damage;
            QByteArray table;
            std::optional<QByteArray> memos;
            std::vector<int> lost;
        } cases[] = {
            {"no memo file", made.table, std::nullopt, {1, 2}},
            {"cut short", made.table, made.memos.left(made.memos.size() - 400), {2}},
            {"a block past the end", QByteArray(made.table).replace(made.references[1], 10, "      9999"),
             made.memos, {1}},
            {"a memo file of its header only", made.table, made.memos.left(300), {1, 2}},
        };
        for (const auto& [damage, tableBytes, memos, lost] : cases) {
            SCOPED_TRACE(std::string(level4 ? "dBase IV, " : "dBase III, ") + damage);
            QFile::remove(memoFile);
            if (memos)
                folder_.Write("memo.dbt", *memos);
            folder_.Write("memo.dbf", tableBytes);
            const ScriptedPrompt prompt;
            Dataset dataset(table);
            dataset.Open();
            EXPECT_EQ(prompt.Texts(), QStringList{memos ? damaged(lost.size()) : missing});
            std::map<int, QString> failures;
            for (const int row : lost)
                failures[row] = "Pole NOTE nelze přečíst: " +
                                (memos ? "soubor " + memoFile + " je poškozený." : "chybí soubor " + memoFile + ".");
            ExpectMemos(dataset, failures);
        }
    }
}

TEST_F(TableFilesTest, ADBaseIVMemoBlockWithoutItsMarkIsDamage)
{
    const DBaseMemos made = MakeDBaseMemos(true, {"první", "druhá"});
    // The second memo's block is marked as a free one.
    folder_.Write("memo.dbt", QByteArray(made.memos).replace(512 + 64, 4, QByteArray(4, 0)));
    const ScriptedPrompt prompt;
    Dataset table(folder_.Write("memo.dbf", made.table));
    table.Open();
    EXPECT_TRUE(prompt.Texts().value(0).contains("(počet: 1)")) << qPrintable(prompt.Texts().join(u'\n'));
    EXPECT_EQ(table["NOTE"].AsString(), Decode("první", CodePage::Windows1250));
    table.Next();
    EXPECT_THROW(table["NOTE"].AsString(), TableError);
}

// A reference to a memo that is no number of a block is damage of the table, whatever the memo file holds.
TEST_F(TableFilesTest, ADBaseMemoReferenceThatIsNoNumberIsToldAsTheTablesDamage)
{
    const QString table = folder_.Path("memo.dbf"), memoFile = folder_.Path("memo.dbt");
    for (const char* reference : {"     1 2x ", "abc       ", "        -1"}) {
        SCOPED_TRACE(reference);
        const DBaseMemos made = MakeDBaseMemos(false, kNotes);
        folder_.Write("memo.dbt", made.memos);
        folder_.Write("memo.dbf", QByteArray(made.table).replace(made.references[2], 10, reference));
        const ScriptedPrompt prompt;
        Dataset dataset(table);
        dataset.Open();
        EXPECT_EQ(prompt.Texts(), QStringList{"Tabulka " + table + " je poškozená: odkazy na poznámky v souboru " +
                                              memoFile + " nejsou čísla (počet: 1) a poznámky nelze číst."});
        ExpectMemos(dataset, {{2, "Pole NOTE nelze přečíst: soubor " + table + " je poškozený."}});
    }
}

// FoxPro keeps its memos in a file of its own name, .fpt, which the program does not read: FoxPro 2 refers to them
// in digits as dBase does, Visual FoxPro by a binary number in a column of 4 bytes.
TEST_F(TableFilesTest, AFoxProTablesMemosAreToldAsUnreadFromTheirOwnFile)
{
    const QString table = folder_.Path("memo.dbf"), memoFile = folder_.Path("MEMO.FPT");
    const QString unread = "Pole NOTE nelze přečíst: soubor " + memoFile +
                           " je ve formátu FoxPro, který program neumí číst.";
    for (const quint8 version : {quint8(0xF5), quint8(0x30)}) {
        SCOPED_TRACE(version);
        QByteArray bytes = MakeDBaseMemos(false, kNotes).table;
        bytes[0] = char(version);
        if (version == 0x30) {
            // The memo column NOTE is 4 bytes wide, and each row's reference shrinks to them.
            constexpr int kHeaderSize = 32 + 2 * 32 + 1, kRecordSize = 1 + 10 + 4;
            bytes[32 + 32 + 16] = 4;
            qToLittleEndian(quint16(kRecordSize), bytes.data() + 10);
            QByteArray rows = bytes.first(kHeaderSize);
            for (int row = 0; row < int(kNotes.size()); ++row) {
                const QByteArray record = bytes.mid(kHeaderSize + row * 21, 11);
                char block[4];
                qToLittleEndian(quint32(kNotes[row].isEmpty() ? 0 : row), block);
                rows += record + QByteArray(block, 4);
            }
            bytes = rows + '\x1A';
        }
        folder_.Write("memo.dbf", bytes);
        QFile::remove(memoFile);
        for (const bool present : {true, false}) {
            SCOPED_TRACE(present ? "with its memo file" : "without");
            if (present)
                folder_.Write("MEMO.FPT", QByteArray(512, 0));
            const ScriptedPrompt prompt;
            Dataset dataset(table);
            dataset.Open();
            EXPECT_EQ(prompt.Texts(),
                      QStringList{present ? "Poznámky tabulky " + table + " jsou v souboru " + memoFile +
                                                " ve formátu FoxPro, který program neumí číst (počet: 2)."
                                          : "K tabulce " + table + " chybí soubor " + folder_.Path("memo.fpt") +
                                                ". Poznámky, které v něm byly, nelze číst."});
            const QString missing = "Pole NOTE nelze přečíst: chybí soubor " + folder_.Path("memo.fpt") + ".";
            ExpectMemos(dataset, {{1, present ? unread : missing}, {2, present ? unread : missing}});
            QFile::remove(memoFile);
        }
    }
}

using test::MakeVisualFoxProTable;

/// A text NAME that may be null, a number POCET and the system's column of null flags, no value null.
QByteArray MakeVisualFoxProTable(const QByteArray& database, const QByteArrayList& names)
{
    QByteArrayList rows;
    for (int row = 0; row < int(names.size()); ++row)
        rows += names[row].leftJustified(10) + QByteArray::number(row + 1).rightJustified(5) + '\0';
    return MakeVisualFoxProTable(database, {{"NAME", 'C', 10, 0x02}, {"POCET", 'N', 5, 0}, {"_NullFlags", '0', 1, 0x05}},
                                 rows);
}

// A table of another program's that takes a change keeps what its header said beyond the columns: Visual FoxPro
// finds its database by the bytes after the descriptors, and its columns by their place and flags.
TEST_F(TableFilesTest, AVisualFoxProTableKeepsItsHeaderThroughAChange)
{
    const QByteArray database = "..\\data\\lesy.dbc";
    const QByteArray before = MakeVisualFoxProTable(database, {"smrk", "buk"});
    constexpr int kHeaderSize = 32 + 3 * 32 + 1 + 263;
    Dataset table(folder_.Write("vfp.dbf", before));
    table.Open();
    table.First();
    table.Edit();
    table["NAME"].SetString(QString("jedle"));
    table.Post();
    table.Close();

    const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
    ASSERT_GE(after.size(), kHeaderSize);
    EXPECT_EQ(quint8(after[0]), 0x30);
    EXPECT_EQ(qFromLittleEndian<quint16>(after.constData() + 8), kHeaderSize);
    EXPECT_EQ(after[28], 0x04) << "the structural index goes with the change, the database stays";
    EXPECT_EQ(after.mid(32, 3 * 32).toHex(' '), before.mid(32, 3 * 32).toHex(' '));
    EXPECT_EQ(after.mid(32 + 3 * 32, 1 + 263), before.mid(32 + 3 * 32, 1 + 263));
    EXPECT_EQ(after.mid(kHeaderSize), QByteArray(" jedle         1\0 buk           2\0\x1A", 35));

    table.Open();
    EXPECT_EQ(table["NAME"].AsString(), QString("jedle"));
    table.Next();
    EXPECT_EQ(table["POCET"].AsInteger(), 2);
}

// Visual FoxPro marks null values by bits of its system column: a varchar or varbinary column owns one for a value
// shorter than the column, whose length is then its last byte, and every column that may be null one for null. Bits
// that no column owns stay as they are.
const std::vector<VisualFoxProColumn> kMarkedColumns = {{"KOD", 'V', 4, 0x02},
                                                        {"NAME", 'C', 10, 0x02},
                                                        {"POCET", 'N', 5, 0x02},
                                                        {"ZKR", 'Q', 3, 0},
                                                        {"_NullFlags", '0', 1, 0x05}};
// The first row's KOD is short and its NAME null, the second's KOD and POCET null and its ZKR short; bits 7 and 5
// are nobody's.
const QByteArrayList kMarkedRows = {QByteArray("ab\0\2smrk          1xyz\x85", 23),
                                    QByteArray("abcdbuk           2q\0\1\x3A", 23)};

TEST_F(TableFilesTest, AVisualFoxProTableReadsAndWritesTheNullMarksOfItsColumns)
{
    constexpr int kHeaderSize = 32 + 5 * 32 + 1 + 263;
    const QByteArray before = MakeVisualFoxProTable("", kMarkedColumns, kMarkedRows);
    Dataset table(folder_.Write("vfp.dbf", before));
    table.Open();
    EXPECT_EQ(table.FieldCount(), 5);
    EXPECT_TRUE(table["NAME"].IsNull()) << "the old text under the mark is no value";
    EXPECT_EQ(table["POCET"].AsInteger(), 1);
    EXPECT_EQ(table["KOD"].AsString(), QString("ab")) << "a varchar's value ends before its length";
    table.Next();
    EXPECT_EQ(table["NAME"].AsString(), QString("buk"));
    EXPECT_TRUE(table["POCET"].IsNull());
    EXPECT_TRUE(table["KOD"].IsNull());

    table.First();
    table.Edit();
    table["NAME"].SetString(QString("jedle"));
    table.Post();
    table.Next();
    table.Edit();
    table["NAME"].SetString(QString());
    table["POCET"].SetInteger(7);
    table["ZKR"].SetString(QString());
    table.Post();
    table.Append();
    table["NAME"].SetString(QString("dub"));
    table.Post();
    table.Close();

    // A new row's columns that took no value are null or, where they cannot be, empty.
    const QByteArray rows = QByteArray(" ab\0\2jedle         1xyz\x81", 24) +
                            QByteArray(" abcd              7\0\0\0\x36", 24) +
                            QByteArray(" \0\0\0\0dub            \0\0\0\x1B\x1A", 25);
    const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
    EXPECT_EQ(after.mid(32, kHeaderSize - 32), before.mid(32, kHeaderSize - 32));
    EXPECT_EQ(after.mid(kHeaderSize).toHex(' '), rows.toHex(' '));
    table.Open();
    EXPECT_EQ(table["NAME"].AsString(), QString("jedle"));
    table.Next();
    EXPECT_TRUE(table["NAME"].IsNull());
    EXPECT_EQ(table["POCET"].AsInteger(), 7);
    EXPECT_TRUE(table["ZKR"].IsNull());
    table.Next();
    EXPECT_EQ(table["NAME"].AsString(), QString("dub"));
    EXPECT_TRUE(table["POCET"].IsNull());
}

// A column that goes, or takes another width and with it the marks of a new column, moves the bits of the later ones.
TEST_F(TableFilesTest, AVisualFoxProTableKeepsItsNullValuesThroughAChangeOfColumns)
{
    const QByteArray before = MakeVisualFoxProTable("", kMarkedColumns, kMarkedRows);
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop ? "dropped" : "widened");
        Dataset table(folder_.Write("vfp.dbf", before));
        const auto database = Database::DBase(folder_.Path());
        if (drop)
            database->DropColumn("vfp", "NAME");
        else
            database->WidenColumn("vfp", "NAME", 12);
        table.Open();
        EXPECT_EQ(table["POCET"].AsInteger(), 1);
        EXPECT_TRUE(drop || table["NAME"].IsNull());
        table.Next();
        EXPECT_TRUE(table["POCET"].IsNull());
        EXPECT_TRUE(table["KOD"].IsNull());
        EXPECT_TRUE(drop || table["NAME"].AsString() == "buk");
        table.Close();
    }
}

// A varchar keeps its length where a column before it goes and its bit moves: one as long as its column stays
// unmarked, a shorter one marked, whatever bit the column that went had there. A bit that no column owns any longer
// stays as it was.
TEST_F(TableFilesTest, AVisualFoxProVarcharKeepsItsLengthWhereAColumnBeforeItGoes)
{
    // NAME's null bit is 0 and KOD's bit of a shorter value 1: the first row's NAME is there and its KOD short,
    // the second's NAME null and its KOD whole.
    const QByteArray before = MakeVisualFoxProTable(
        "", {{"NAME", 'C', 4, 0x02}, {"KOD", 'V', 4, 0}, {"_NullFlags", '0', 1, 0x05}},
        {QByteArray("smrkab\0\2\x02", 9), QByteArray("    abcd\x01", 9)});
    folder_.Write("vfp.dbf", before);
    Database::DBase(folder_.Path())->DropColumn("vfp", "NAME");
    const QByteArray rows(" ab\0\2\x03 abcd\x00\x1A", 13);
    EXPECT_EQ(ReadBytes(folder_.Path("vfp.dbf")).last(rows.size()).toHex(' '), rows.toHex(' '));
}

// Nine columns that may be null take two bytes of marks, wherever the column of marks lies, and a column whose bit
// the marks lack is never null. A dBase table of another kind that has a column of that name keeps it as any other.
TEST_F(TableFilesTest, VisualFoxProNullMarksTakeAsManyBytesAsTheirColumns)
{
    std::vector<VisualFoxProColumn> columns;
    for (const char* name : {"A", "B", "C", "D", "E"})
        columns.push_back({name, 'C', 1, 0x02});
    columns.push_back({"_NullFlags", '0', 2, 0x05});
    for (const char* name : {"F", "G", "H", "I"})
        columns.push_back({name, 'C', 1, 0x02});
    // A's bit is 0 and I's 8, the first of the second byte; bit 15 is nobody's.
    const QByteArray record("abcde\x01\x81", 7);
    for (const int marksWidth : {2, 1}) {
        for (const bool visualFoxPro : {true, false}) {
            SCOPED_TRACE(QString("%1 byte(s) of marks, %2").arg(marksWidth).arg(visualFoxPro ? "VFP" : "dBase").toStdString());
            columns[5].width = marksWidth;
            QByteArray before = MakeVisualFoxProTable("", columns, {record.first(5 + marksWidth) + "fghi"});
            if (!visualFoxPro)
                before[0] = 0x03;
            Dataset table(folder_.Write("vfp.dbf", before));
            table.Open();
            EXPECT_EQ(table["A"].IsNull(), visualFoxPro);
            EXPECT_EQ(table["B"].AsString(), QString("b"));
            EXPECT_EQ(table["I"].IsNull(), visualFoxPro && marksWidth == 2);
            table.Edit();
            table["I"].SetString(QString("j"));
            table["B"].SetString(QString());
            table.Post();
            table.Close();
            // The row, as it was but for B and I and their bits.
            QByteArray after = before.last(11 + marksWidth);
            after[2] = ' ';
            after[9 + marksWidth] = 'j';
            if (visualFoxPro)
                after[6] = '\x03';
            if (visualFoxPro && marksWidth == 2)
                after[7] = '\x80';
            EXPECT_EQ(ReadBytes(folder_.Path("vfp.dbf")).last(after.size()).toHex(' '), after.toHex(' '));
        }
    }
}

// A varchar or varbinary that takes a value writes its length and mark to match: a value shorter than the column
// ends with its length in the last byte and sets its bit, one as long as the column clears it, and a longer one is cut.
TEST_F(TableFilesTest, AVisualFoxProVarcharIsWrittenWithTheLengthAndMarkOfItsValue)
{
    // KOD's bit of a shorter value is 0 and its null bit 1, ZKR's bit of a shorter value 2.
    const std::vector<VisualFoxProColumn> columns = {
        {"KOD", 'V', 4, 0x02}, {"ZKR", 'Q', 3, 0}, {"_NullFlags", '0', 1, 0x05}};
    struct Case {
        QByteArray row;
        QString kod, zkr;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {QByteArray("abcdxyz\x00", 8), "ab", "q", QByteArray("ab\0\2q\0\1\x05", 8)},
        {QByteArray("a\0\0\1x\0\1\x05", 8), "wxyz", "uvw", QByteArray("wxyzuvw\x00", 8)},
        {QByteArray("abcdxyz\x00", 8), "smrků", "", QByteArray("smrk\0\0\0\x04", 8)},
        {QByteArray("abcdxyz\x00", 8), "", "xy", QByteArray("\0\0\0\0xy\2\x07", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kod.toStdString());
        const ScriptedPrompt prompt;
        const QByteArray before = MakeVisualFoxProTable("", columns, {c.row});
        Dataset table(folder_.Write("vfp.dbf", before));
        table.Open();
        table.Edit();
        table["KOD"].SetString(c.kod);
        table["ZKR"].SetString(c.zkr);
        table.Post();
        table.Close();
        const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
        EXPECT_EQ(after.mid(32, after.size() - 32 - 10), before.mid(32, before.size() - 32 - 10));
        EXPECT_EQ(after.last(10).toHex(' '), (' ' + c.after + '\x1A').toHex(' '));
        table.Open();
        EXPECT_EQ(table["KOD"].IsNull(), c.kod.isEmpty());
        EXPECT_EQ(table["KOD"].AsString(), c.kod.left(4));
        EXPECT_EQ(table["ZKR"].AsString(), c.zkr);
        table.Close();
    }
}

// The column of null marks is the table's own: a write to it is refused with the table as it was, and a script that
// clears and stores a row's fields leaves it as the table keeps it.
TEST_F(TableFilesTest, AVisualFoxProColumnOfNullMarksTakesNoValue)
{
    const QByteArray before = MakeVisualFoxProTable("", kMarkedColumns, kMarkedRows);
    Dataset table(folder_.Write("vfp.dbf", before));
    table.Open();
    for (const QString& value : {QString(), QString("A")}) {
        table.Edit();
        table["_NullFlags"].SetString(value);
        try {
            table.Post();
            ADD_FAILURE() << "written: " << value.toStdString();
        } catch (const TableError& error) {
            EXPECT_EQ(error.Text(), "Do pole _NullFlags nelze zapisovat: tabulka si je vede sama.");
        }
        table.Cancel();
    }
    table.Close();
    EXPECT_EQ(ReadBytes(folder_.Path("vfp.dbf")), before);
}

// A column that may be null stays so when it is widened, and keeps its bit; a widened varchar's length moves to its
// new last byte.
TEST_F(TableFilesTest, AWidenedVisualFoxProColumnStaysNullable)
{
    folder_.Write("vfp.dbf", MakeVisualFoxProTable("", kMarkedColumns, kMarkedRows));
    constexpr int kHeaderSize = 32 + 5 * 32 + 1 + 263;
    const auto database = Database::DBase(folder_.Path());
    database->WidenColumn("vfp", "NAME", 12);
    EXPECT_EQ(int(ReadBytes(folder_.Path("vfp.dbf")).at(2 * 32 + 18)), 0x02) << "NAME";
    EXPECT_EQ(int(quint8(ReadBytes(folder_.Path("vfp.dbf")).at(kHeaderSize + 1 + 4 + 12 + 5 + 3))), 0x85)
        << "the first row's bits";
    database->WidenColumn("vfp", "KOD", 6);
    const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
    EXPECT_EQ(int(after[32 + 18]), 0x02) << "KOD";
    EXPECT_EQ(int(after[2 * 32 + 18]), 0x02) << "NAME";
    // A null value is blank, a blank varchar of no bytes.
    const QByteArray rows = QByteArray(" ab\0\0\0\2", 7) + QByteArray(12, ' ') + "    1xyz\x85" +
                            QByteArray(" \0\0\0\0\0\0buk", 10) + QByteArray(9 + 5, ' ') +
                            QByteArray("q\0\1\x3B\x1A", 5);
    EXPECT_EQ(after.mid(kHeaderSize).toHex(' '), rows.toHex(' '));
    Dataset table(folder_.Path("vfp.dbf"));
    table.Open();
    EXPECT_EQ(table["KOD"].AsString(), QString("ab"));
    EXPECT_TRUE(table["NAME"].IsNull());
    table.Next();
    EXPECT_TRUE(table["KOD"].IsNull());
    table.Edit();
    table["NAME"].SetString(QString());
    table.Post();
    table.Close();
    EXPECT_EQ(int(ReadBytes(folder_.Path("vfp.dbf")).at(kHeaderSize + 2 * 28 - 1)), 0x3F) << "NAME's bit";
}

// A varchar of one byte has room for its value or for its length, and one of the widest width for a length of 253:
// each value comes back as written, and the bits of the marks say which.
TEST_F(TableFilesTest, VisualFoxProVarcharsOfTheNarrowestAndWidestWidthsKeepTheirValues)
{
    const std::vector<VisualFoxProColumn> columns = {{"A", 'V', 1, 0}, {"B", 'V', 254, 0}, {"_NullFlags", '0', 1, 0x05}};
    const QByteArray row = "a" + QByteArray(254, 'b') + QByteArray(1, 0);
    struct Case {
        QString a, b;
        QByteArray aBytes;
        char lastOfB, marks;
    };
    const std::vector<Case> cases = {
        {"x", QString(254, 'y'), "x", 'y', 0},
        {"", QString(253, 'y'), QByteArray(1, 0), char(253), 0x03},
        {"x", "", "x", 0, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.size());
        Dataset table(folder_.Write("vfp.dbf", MakeVisualFoxProTable("", columns, {row})));
        table.Open();
        table.Edit();
        table["A"].SetString(c.a);
        table["B"].SetString(c.b);
        table.Post();
        table.Close();
        const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
        const QByteArray record = after.sliced(after.size() - 1 - 256, 256);
        EXPECT_EQ(record.first(1), c.aBytes);
        EXPECT_EQ(record[254], c.lastOfB);
        EXPECT_EQ(int(record[255]), int(c.marks));
        table.Open();
        EXPECT_EQ(table["A"].AsString(), c.a);
        EXPECT_EQ(table["B"].AsString(), c.b);
        table.Close();
    }
}

// Only a Visual FoxPro table that keeps marks of shorter values has varchars: a dBase table whose columns bear the
// letters V and Q, as other programs give them, keeps reading their bytes as they stand and refuses to write them.
// A Visual FoxPro table without its column of marks can mark no value shorter than the column, so its varchars read
// as all their bytes too, and take no value, an empty one neither.
TEST_F(TableFilesTest, VarcharLettersOutsideAVisualFoxProTableWithMarksKeepTheirBytes)
{
    const std::vector<VisualFoxProColumn> columns = {{"KOD", 'V', 4, 0}, {"ZKR", 'Q', 3, 0}, {"NAME", 'C', 5, 0}};
    for (const bool visualFoxPro : {false, true}) {
        SCOPED_TRACE(visualFoxPro ? "Visual FoxPro without _NullFlags" : "dBase III");
        QByteArray before = MakeVisualFoxProTable("", columns, {QByteArray("ab\0\2xy\0buk  ", 12)});
        if (!visualFoxPro) {
            before[0] = 0x03;
            before[28] = 0;
        }
        Dataset table(folder_.Write("t.dbf", before));
        table.Open();
        ASSERT_NE(table["KOD"].Value().Bytes(), nullptr);
        EXPECT_EQ(*table["KOD"].Value().Bytes(), QByteArray("ab\0\2", 4));
        EXPECT_EQ(*table["ZKR"].Value().Bytes(), QByteArray("xy\0", 3));
        for (const char* name : {"KOD", "ZKR"}) {
            for (const QString& value : visualFoxPro ? QStringList{"x", ""} : QStringList{"x"}) {
                table.Edit();
                table[name].SetString(value);
                EXPECT_THROW(table.Post(), TableError) << name << " took \"" << value.toStdString() << '"';
                table.Cancel();
            }
        }
        table.Edit();
        table["NAME"].SetString(QString("dub"));
        table.Post();
        table.Close();
        const QByteArray after = ReadBytes(folder_.Path("t.dbf"));
        constexpr int kHeaderSize = 32 + 3 * 32 + 1 + 263;
        EXPECT_EQ(after.mid(kHeaderSize).toHex(' '), QByteArray(" ab\0\2xy\0dub  \x1A", 14).toHex(' '));
    }
}

// A varchar or a column of characters whose descriptor bears the binary flag keeps its bytes as they stand, in no
// code page, as a varbinary does, the blanks that fill a column of characters cut off; beside it a column without
// the flag reads the same bytes in the table's code page, here that of DOS 852.
TEST_F(TableFilesTest, VisualFoxProBinaryColumnsKeepTheirBytesUntranslated)
{
    struct Case {
        const char* kind;
        std::vector<VisualFoxProColumn> columns;
        QByteArray row, edited;
    };
    // The varchars' bits of a shorter value are 0 and 1: both are short, of the same two bytes.
    for (const Case& c :
         {Case{"varchar",
               {{"BIN", 'V', 4, 0x04}, {"NAME", 'V', 4, 0}, {"POCET", 'N', 2, 0}, {"_NullFlags", '0', 1, 0x05}},
               QByteArray("\xE6\xA7\0\2\xE6\xA7\0\2 1\x03", 11),
               QByteArray("\xE6\xA7\0\2\xE6\xA7\0\2 2\x03", 11)},
          Case{"characters",
               {{"BIN", 'C', 4, 0x04}, {"NAME", 'C', 4, 0}, {"POCET", 'N', 2, 0}},
               "\xE6\xA7  \xE6\xA7   1",
               "\xE6\xA7  \xE6\xA7   2"}}) {
        SCOPED_TRACE(c.kind);
        QByteArray before = MakeVisualFoxProTable("", c.columns, {c.row});
        before[29] = 0x64;
        Dataset table(folder_.Write("vfp.dbf", before));
        table.Open();
        ASSERT_NE(table["BIN"].Value().Bytes(), nullptr);
        EXPECT_EQ(*table["BIN"].Value().Bytes(), QByteArray("\xE6\xA7"));
        EXPECT_EQ(table["NAME"].AsString(), QString("Šž"));
        table.Edit();
        table["POCET"].SetInteger(2);
        table.Post();
        table.Close();
        const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
        EXPECT_EQ(after.first(after.size() - c.row.size() - 2).mid(32),
                  before.first(before.size() - c.row.size() - 2).mid(32));
        EXPECT_EQ(after.last(c.row.size() + 1).toHex(' '), (c.edited + '\x1A').toHex(' '));
    }
    // Bytes written into the column of characters go in as they stand, filled up with blanks and cut to the column.
    Dataset table(folder_.Path("vfp.dbf"));
    table.Open();
    table.Edit();
    table["BIN"].SetValue(QByteArray("\x8A\x9E\x01"));
    table.Post();
    table.Append();
    table["BIN"].SetValue(QByteArray("\xE6\xA7\0\x01x", 5));
    table.Post();
    table.Close();
    EXPECT_EQ(ReadBytes(folder_.Path("vfp.dbf")).last(23).toHex(' '),
              QByteArray(" \x8A\x9E\x01 \xE6\xA7   2 \xE6\xA7\0\x01      \x1A", 23).toHex(' '));
}

// Visual FoxPro keeps in a column's descriptor the flags of an autoincrementing column with its next value and
// step, of one that may be null and of the system's own: a change of a row and one of the columns keep them.
TEST_F(TableFilesTest, AVisualFoxProTableKeepsItsColumnFlagsAndCounterThroughAChange)
{
    QByteArray before = MakeVisualFoxProTable(
        "", {{"ID", 'I', 4, 0x0C}, {"NAME", 'C', 4, 0x02}, {"GONE", 'C', 1, 0}, {"_NullFlags", '0', 1, 0x05}},
        {QByteArray("\x07\0\0\0smrkx\0", 10)});
    qToLittleEndian(quint32(8), before.data() + 32 + 19);
    before[32 + 23] = 2;
    Dataset table(folder_.Write("vfp.dbf", before));
    table.Open();
    table.Edit();
    table["NAME"].SetString(QString("buk"));
    table.Post();
    table.Close();
    Database::DBase(folder_.Path())->DropColumn("vfp", "GONE");
    const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
    EXPECT_EQ(after.mid(32 + 18, 14).toHex(' '), before.mid(32 + 18, 14).toHex(' '));
    EXPECT_EQ(int(after[2 * 32 + 18]), 0x02);
    EXPECT_EQ(int(after[3 * 32 + 18]), 0x05);
    EXPECT_EQ(after.last(11).toHex(' '), QByteArray(" \x07\0\0\0buk \0\x1A", 11).toHex(' '));
}

// One row of each binary number of Visual FoxPro: the autoincrementing ID (7, its counter at 8 by steps of 2), the
// integer POCET that may be null (bit 0), a double, a date and time, a currency and a memo reference, then the name
// that may be null (bit 1).
const QByteArray kBinaryNumbersRow("\x07\0\0\0\x03\0\0\0"
                                   "\0\0\0\0\0\0\xF8\x3F"
                                   "\x3D\x87\x25\0\x40\x77\x1B\0"
                                   "\xA8\x61\0\0\0\0\0\0"
                                   "\0\0\0\0smrk\0",
                                   41);

QByteArray MakeBinaryNumbersTable()
{
    QByteArray table = MakeVisualFoxProTable(
        "",
        {{"ID", 'I', 4, 0x0C}, {"POCET", 'I', 4, 0x02}, {"VAL", 'B', 8, 0}, {"CAS", 'T', 8, 0}, {"CENA", 'Y', 8, 0},
         {"POZN", 'M', 4, 0}, {"NAME", 'C', 4, 0x02}, {"_NullFlags", '0', 1, 0x05}},
        {kBinaryNumbersRow});
    qToLittleEndian(quint32(8), table.data() + 32 + 19);
    table[32 + 23] = 2;
    return table;
}

// A new row of a Visual FoxPro table holds the format's empty value in each binary number, nought bytes where
// blanks would be the integer 538976288 and a reference to a memo, and takes the next value of an
// autoincrementing integer, whose counter goes on by its step. An append that is cancelled or rolled back uses up
// no number; the row that was there keeps its bytes, and the table reads again as it was written.
TEST_F(TableFilesTest, ANewVisualFoxProRowIsNumberedByItsCounterAndNoughtInItsBinaryNumbers)
{
    const QByteArray& kept = kBinaryNumbersRow;
    const QByteArray before = MakeBinaryNumbersTable();
    const ScriptedPrompt prompt;
    Dataset table(folder_.Write("vfp.dbf", before));
    const auto append = [&table](const char* name) {
        table.Append();
        table["NAME"].SetString(QString(name));
        table.Post();
    };
    table.Open();
    table.Append();
    table["NAME"].SetString(QString("jed"));
    table.Cancel();
    append("buk");
    append("dub");
    {
        Transaction rolledBack(*table.GetDatabase());
        append("jed");
    }
    append("lip");
    table.Close();

    const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
    EXPECT_EQ(after.mid(32 + 18, 6).toHex(' '), QByteArray("\x0C\x0E\0\0\0\x02", 6).toHex(' '));
    // POCET is null in the new rows, its bit the first of _NullFlags.
    const auto newRow = [](quint8 id, const char* name) {
        return ' ' + QByteArray(1, char(id)) + QByteArray(35, 0) + name + ' ' + '\x01';
    };
    EXPECT_EQ(after.mid(before.size() - 43).toHex(' '),
              (' ' + kept + newRow(8, "buk") + newRow(10, "dub") + newRow(12, "lip") + '\x1A').toHex(' '));
    table.Open();
    for (const int id : {8, 10, 12}) {
        table.Next();
        EXPECT_TRUE(table["POCET"].IsNull()) << id;
        const FieldValue number = table["ID"].Value();
        EXPECT_EQ(number.Bytes() ? number.Bytes()->toHex(' ') : "null", QByteArray(1, char(id)).toHex() + " 00 00 00");
    }
    EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
}

// A value of a Visual FoxPro row that is emptied, as a script's ClearFields and StoreFields empty every one, or
// cleared alone, is the format's empty value: nought bytes in a binary number and a memo reference, where blanks
// would be the integer 538976288 and a memo far past the end of its file, with the null mark of a column that may
// be null. A column of characters takes blanks as ever, and the values left alone keep their bytes. The
// autoincrementing ID is the row's key and keeps its number.
TEST_F(TableFilesTest, AnEmptiedVisualFoxProValueIsNoughtInItsBinaryNumbers)
{
    const QByteArray& kept = kBinaryNumbersRow;
    const auto emptied = [&kept](std::initializer_list<std::pair<int, int>> spans, char marks) {
        QByteArray row = kept;
        for (const auto& [from, width] : spans)
            row.replace(from, width, QByteArray(width, 0));
        row[40] = marks;
        return row;
    };
    struct Case {
        const char* name;
        std::function<void(Dataset&)> edit;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"every field emptied, the name set",
         [](Dataset& table) {
             for (const QString name : {"ID", "POCET", "VAL", "CAS", "CENA", "POZN", "NAME"})
                 table[name].SetString(QString());
             table["NAME"].SetString(QString("buk"));
         },
         kept.first(4) + QByteArray(32, 0) + "buk " + '\x01'},
        {"a date and time cleared", [](Dataset& table) { table["CAS"].Clear(); }, emptied({{16, 8}}, 0)},
        {"a memo reference and a number that may be null cleared",
         [](Dataset& table) {
             table["POZN"].Clear();
             table["POCET"].SetString(QString());
         },
         emptied({{4, 4}, {32, 4}}, 1)},
        {"the name cleared", [](Dataset& table) { table["NAME"].Clear(); },
         kept.first(36) + "    " + '\x02'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = MakeBinaryNumbersTable();
        const ScriptedPrompt prompt;
        Dataset table(folder_.Write("vfp.dbf", before));
        table.Open();
        table.Edit();
        c.edit(table);
        table.Post();
        table.Close();
        const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
        EXPECT_EQ(after.mid(32, 8 * 32).toHex(' '), before.mid(32, 8 * 32).toHex(' '));
        EXPECT_EQ(after.last(43).toHex(' '), (' ' + c.after + '\x1A').toHex(' '));
        // The table reads again as it was written, its memo reference as none, with no word of a memo file.
        table.Open();
        EXPECT_EQ(table["POCET"].IsNull(), c.after[40] & 1);
        EXPECT_TRUE(table["POZN"].AsString().isEmpty());
        table.Close();
        EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
    }
}

// Each row of a Visual FoxPro table whose values are all emptied, set alone or cleared, keeps the number of its
// autoincrementing column, so that no two rows so edited share a key, and the counter stays where it was; a value
// for the column is still refused, and a new row still takes the counter's next number.
TEST_F(TableFilesTest, AnEmptiedVisualFoxProRowKeepsItsAutoincrementedKey)
{
    QByteArray second = kBinaryNumbersRow;
    second[0] = 9;
    QByteArray before = MakeBinaryNumbersTable();
    before.chop(1);
    before += ' ' + second + '\x1A';
    qToLittleEndian(quint32(2), before.data() + 4);
    qToLittleEndian(quint32(10), before.data() + 32 + 19);
    const ScriptedPrompt prompt;
    Dataset table(folder_.Write("vfp.dbf", before));
    const auto key = [&table] {
        const FieldValue number = table["ID"].Value();
        return number.Bytes() ? qFromLittleEndian<qint32>(number.Bytes()->constData()) : -1;
    };
    table.Open();
    for (const char* name : {"buk", "dub"}) {
        table.Edit();
        for (const QString column : {"ID", "POCET", "VAL", "CAS", "CENA", "POZN", "NAME"})
            table[column].SetString(QString());
        table["ID"].Clear();
        table["NAME"].SetString(QString(name));
        table.Post();
        table.Next();
    }
    table.First();
    table.Edit();
    EXPECT_THROW(
        {
            table["ID"].SetString(QString("5"));
            table.Post();
        },
        TableError);
    table.Cancel();
    table.Append();
    table["NAME"].SetString(QString("lip"));
    table.Post();
    table.Close();

    const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
    EXPECT_EQ(qFromLittleEndian<qint32>(after.constData() + 32 + 19), 12);
    table.Open();
    std::vector<std::pair<qint32, QString>> rows;
    for (; !table.Eof(); table.Next())
        rows.emplace_back(key(), table["NAME"].AsString());
    EXPECT_EQ(rows, (std::vector<std::pair<qint32, QString>>{{7, "buk"}, {9, "dub"}, {10, "lip"}}));
    EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
}

// A counter of Visual FoxPro goes by steps of 1 to 255: one of 0 counts as 1, so that no two new rows take the
// same number. A new row whose counter could not go on past it within the column's numbers is refused, and the
// counter written stays the last one that the column can hold, where it would have turned to the lowest.
TEST_F(TableFilesTest, AVisualFoxProCounterGivesNoNumberTwiceAndStopsAtTheEndOfItsRange)
{
    struct Case {
        quint8 step;
        qint32 next;
        std::vector<qint32> numbers;
        qint32 written;
        bool refused;
    };
    for (const Case& c : {Case{0, 8, {8, 9}, 10, false}, Case{2, 2147483645, {2147483645}, 2147483647, true},
                          Case{1, 2147483646, {2147483646}, 2147483647, true}}) {
        SCOPED_TRACE(int(c.step));
        QByteArray before = MakeVisualFoxProTable("", {{"ID", 'I', 4, 0x0C}, {"NAME", 'C', 3, 0}}, {});
        qToLittleEndian(c.next, before.data() + 32 + 19);
        before[32 + 23] = char(c.step);
        Dataset table(folder_.Write("vfp.dbf", before));
        table.Open();
        bool refused = false;
        for (const char* name : {"buk", "dub"}) {
            table.Append();
            table["NAME"].SetString(QString(name));
            try {
                table.Post();
            } catch (const TableError& error) {
                EXPECT_EQ(error.Text(), "Do tabulky vfp.dbf nelze přidat řádek: čítač pole ID došel na konec svého "
                                        "rozsahu.");
                table.Cancel();
                refused = true;
            }
        }
        table.Close();
        EXPECT_EQ(refused, c.refused);
        const QByteArray after = ReadBytes(folder_.Path("vfp.dbf"));
        EXPECT_EQ(qFromLittleEndian<qint32>(after.constData() + 32 + 19), c.written);
        EXPECT_EQ(int(quint8(after[32 + 23])), c.step);
        std::vector<qint32> numbers;
        const int header = qFromLittleEndian<quint16>(after.constData() + 8);
        for (int row = 0; row < qFromLittleEndian<qint32>(after.constData() + 4); ++row)
            numbers.push_back(qFromLittleEndian<qint32>(after.constData() + header + row * 8 + 1));
        EXPECT_EQ(numbers, c.numbers);
    }
}

// Each writer of a Visual FoxPro table numbers its new rows from the counter of the table as it stands: two datasets of
// the program on one table share it, another program's rows appended meanwhile refuse the change until the table is
// opened again, and then its header's counter goes on.
TEST_F(TableFilesTest, TwoWritersOfAVisualFoxProTableGiveNoNumberTwice)
{
    const auto table = [](quint32 next, const QByteArrayList& rows) {
        QByteArray file = MakeVisualFoxProTable("", {{"ID", 'I', 4, 0x0C}, {"NAME", 'C', 4, 0}}, rows);
        qToLittleEndian(next, file.data() + 32 + 19);
        file[32 + 23] = 2;
        return file;
    };
    const auto append = [](Dataset& writer, const char* name) {
        writer.Append();
        writer["NAME"].SetString(QString(name));
        writer.Post();
    };
    const auto numbers = [](const QString& path) {
        QList<qint32> held;
        Dataset reader(path);
        reader.Open();
        for (; !reader.Eof(); reader.Next()) {
            const FieldValue number = reader["ID"].Value();
            held << (number.Bytes() ? qFromLittleEndian<qint32>(number.Bytes()->constData()) : -1);
        }
        held << qFromLittleEndian<qint32>(ReadBytes(path).constData() + 32 + 19);
        return held;
    };
    const QString path = folder_.Write("vfp.dbf", table(8, {}));
    {
        Dataset first(path);
        Dataset second(path);
        first.Open();
        second.Open();
        append(first, "buk");
        append(second, "dub");
        append(first, "lip");
    }
    EXPECT_EQ(numbers(path), QList<qint32>({8, 10, 12, 14}));

    Dataset ours(folder_.Write("vfp.dbf", table(8, {})));
    ours.Open();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    folder_.Write("vfp.dbf", table(10, {QByteArray("\x08\0\0\0jed ", 8)}));
    EXPECT_THROW(append(ours, "buk"), TableInUseError);
    ours.Close();
    ours.Open();
    append(ours, "buk");
    ours.Close();
    EXPECT_EQ(numbers(path), QList<qint32>({8, 10, 12}));
}

// A column of marks too narrow for the bits that its columns own: a varchar or varbinary whose bit lies beyond it
// cannot say where its value ends, so it reads all its bytes as they stand and takes no value, an empty one neither,
// the table as it was; the other columns read and take values as ever, and a new row leaves such a column blank.
TEST_F(TableFilesTest, AVarcharWithoutRoomInTheColumnOfMarksKeepsItsBytes)
{
    // Eight columns that may be null own bits 0 to 7, so KOD's bit of a shorter value, 8, and ZKR's, 9, lie beyond
    // the byte. ZKR bears the binary flag.
    std::vector<VisualFoxProColumn> columns;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
        columns.push_back({name, 'C', 1, 0x02});
    columns.push_back({"KOD", 'V', 4, 0});
    columns.push_back({"ZKR", 'Q', 3, 0x04});
    columns.push_back({"_NullFlags", '0', 1, 0x05});
    const QByteArray before = MakeVisualFoxProTable("", columns, {QByteArray("abcdefghab\0\2xy\0\x01", 16)});
    Dataset table(folder_.Write("vfp.dbf", before));
    table.Open();
    for (const auto& [name, bytes] : {std::pair{"KOD", QByteArray("ab\0\2", 4)}, {"ZKR", QByteArray("xy\0", 3)}}) {
        ASSERT_NE(table[name].Value().Bytes(), nullptr) << name;
        EXPECT_EQ(*table[name].Value().Bytes(), bytes) << name;
        for (const QString& value : {QString("x"), QString()}) {
            table.Edit();
            table[name].SetString(value);
            EXPECT_THROW(table.Post(), TableError) << name << " took \"" << value.toStdString() << '"';
            table.Cancel();
        }
    }
    EXPECT_TRUE(table["A"].IsNull());
    table.Edit();
    table["B"].SetString(QString("z"));
    table.Post();
    table.Append();
    table["B"].SetString(QString("q"));
    table.Post();
    table.Close();
    QByteArray after = before;
    after[after.size() - 16] = 'z';
    // The new row: the mark of a live row, B, blanks under the bits of null ones and in KOD and ZKR.
    after.insert(after.size() - 1, "  q" + QByteArray(13, ' ') + '\xFD');
    EXPECT_EQ(ReadBytes(folder_.Path("vfp.dbf")).mid(32).toHex(' '), after.mid(32).toHex(' '));
}

// A change of columns that would leave a column without the marks it keeps, as one that takes away the column of
// marks, is refused with the table as it was: its null values would turn blank, and its varchars' lengths into
// bytes of their values.
TEST_F(TableFilesTest, AChangeThatLeavesAVisualFoxProColumnWithoutItsMarksIsRefused)
{
    const QByteArray before = MakeVisualFoxProTable("", kMarkedColumns, kMarkedRows);
    folder_.Write("vfp.dbf", before);
    try {
        Database::DBase(folder_.Path())->DropColumn("vfp", "_NullFlags");
        ADD_FAILURE() << "dropped";
    } catch (const TableError& error) {
        EXPECT_EQ(error.Text(), "Pole KOD nelze v tabulce vfp.dbf zachovat: sloupec _NullFlags nemá místo pro jeho značky.");
    }
    EXPECT_EQ(ReadBytes(folder_.Path("vfp.dbf")), before);
}

TEST_F(TableFilesTest, AWriteProtectedTableCanBeRead)
{
    const QString path = MakeTable("t.db", 2);
    chmod(qPrintable(folder_.Path()), 0755);
    chmod(qPrintable(path), 0444);
    const int status = InChildProcess([&] {
        return !AsUserBoundByAccessRights() ? 1 : RowCount(path) - 2;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(TableFilesTest, SqliteOpensReadOnlyAfterAProcessDiedInATransaction)
{
    const QString path = folder_.Path("t.s3db");
    SqliteConnection(path, SqliteMode::Create).Execute("CREATE TABLE t (a)");
    InChildProcess([&] {
        SqliteConnection connection(path, SqliteMode::ReadWrite);
        connection.ExecuteScript("PRAGMA cache_size = 1; BEGIN; INSERT INTO t VALUES (zeroblob(500000))");
        return raise(SIGKILL);
    });
    Dataset table(Database::Sqlite(path, SqliteMode::ReadOnly), "t");
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(TableFilesTest, ProcessKilledWhileWritingLeavesTheOldTable)
{
    const QString path = MakeTable("t.db", 300);
    const int status = InChildProcess([&] {
        Dataset table(path);
        table.Open();
        table.Delete();
        const rlimit noCore{0, 0};
        const rlimit halfTheTable{30000, 30000};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &halfTheTable);
        std::signal(SIGXFSZ, SIG_DFL);
        table.Close();
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(RowCount(path), 300);
    Database::Paradox(folder_.Path())->EmptyTable("t"); // the dead process's lock does not count
    EXPECT_EQ(RowCount(path), 0);
}

TEST_F(TableFilesTest, ALockThatAKilledProgramLeftEmptyDoesNotKeepTheTableLocked)
{
    const QString path = MakeTable("t.db", 3);
    // The next program may come at once after the kill.
    LeaveEmptyLock(path);
    Database::Paradox(folder_.Path())->EmptyTable("t");
    EXPECT_EQ(RowCount(path), 0);
    EXPECT_FALSE(QFile::exists(path + ".lock"));

    // An empty lock that has stood for long, or that a computer with a clock ahead of ours made, is taken over as
    // well.
    const QString old = MakeTable("u.db", 3);
    LeaveEmptyLock(old, QDateTime::currentDateTime().addSecs(-60));
    Database::Paradox(folder_.Path())->EmptyTable("u");
    EXPECT_EQ(RowCount(old), 0);
}

/// On a disk that keeps no locks (a share, a FUSE disk) no lock of the system tells a live holder from a dead one:
/// the lock that a program killed as it changed a table left is taken over all the same, since it names a process
/// of this computer that is gone.
TEST_F(TableFilesTest, OnADiskWithoutLocksTheLockOfAKilledProgramIsTakenOver)
{
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        const QString table = QString("t%1").arg(error);
        const QString path = MakeTable(table + ".db", 300);
        const DiskWithoutLocks disk(error);
        const int status = InChildProcess([&] {
            Dataset changed(path);
            changed.Open();
            changed.Delete();
            return raise(SIGKILL);
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(QFile::exists(path + ".lock"));
        // As if it was killed too as it took over a lock: the guard of that takeover names it.
        ASSERT_TRUE(QFile::copy(path + ".lock", path + ".lock.rmlock"));
        Database::Paradox(folder_.Path())->EmptyTable(table);
        EXPECT_EQ(RowCount(path), 0);
        EXPECT_FALSE(QFile::exists(path + ".lock"));
        EXPECT_FALSE(QFile::exists(path + ".lock.rmlock"));

        // Nor does one that a program killed before it wrote who holds it left empty.
        LeaveEmptyLock(path);
        Database::Paradox(folder_.Path())->EmptyTable(table);
        EXPECT_FALSE(QFile::exists(path + ".lock"));
    }
}

/// On such a disk no lock tells a live holder that has just made its lock file from a killed one: a lock file
/// found empty for two seconds is taken over. One that a slow share keeps empty between its making and the
/// writing of its holder must never be found so, or two programs hold the table at once. The file is as
/// QLockFile makes it, for the programs that read it so.
TEST_F(TableFilesTest, OnADiskWithoutLocksALockIsNeverFoundEmptyWhileItsHolderLives)
{
    const QString path = folder_.Path("t.db.lock");
    LockFile first(path);
    LockFile second(path);
    bool secondHolds = false;
    bool looked = false;
    {
        const DiskWithoutLocks disk(ENOLCK, [&](const QString& refused) {
            if (QFileInfo(refused).fileName() == "t.db.lock" && !std::exchange(looked, true))
                secondHolds = TakeLock(second);
        });
        EXPECT_TRUE(TakeLock(first));
    }
    ASSERT_TRUE(looked);
    EXPECT_FALSE(secondHolds && first.IsLocked()) << "both programs hold the lock";
    EXPECT_FALSE(secondHolds);

    QLockFile made(folder_.Path("u.db.lock"));
    ASSERT_TRUE(made.tryLock());
    EXPECT_EQ(ReadBytes(path), ReadBytes(made.fileName()));
    qint64 pid = 0;
    QString host;
    QString program;
    ASSERT_TRUE(first.getLockInfo(&pid, &host, &program));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    first.Unlock();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(TakeLock(second));
    EXPECT_EQ(QDir(folder_.Path()).entryList({"*.~kib-*"}, QDir::Files | QDir::Hidden), QStringList());
}

/// A disk that gives no file a second name, as a FAT disk or some shares, gets the lock file as QLockFile makes
/// it, also where it keeps no locks: it is taken, held against another program and let go as anywhere. So is one
/// that a share names and answers "exists" all the same, as a share whose first answer was lost does: the lock is
/// this program's, not one that it waits for as another's and leaves behind naming itself.
TEST_F(TableFilesTest, OnADiskWithoutSecondNamesOrWhoseNamesAreAnsweredAsRefusedALockIsHeldAndLetGo)
{
    const QString path = folder_.Path("t.db.lock");
    struct Case {
        const char* name;
        bool answerLost;
        bool keepsLocks;
    };
    for (const Case& c : {Case{"no second names, a disk with locks", false, true},
                          Case{"no second names, a disk without locks", false, false},
                          Case{"a second name answered as refused", true, true}}) {
        SCOPED_TRACE(c.name);
        std::optional<DiskWithoutSecondNames> names;
        std::optional<LinkAnswersLost> lost;
        if (c.answerLost)
            lost.emplace();
        else
            names.emplace();
        std::optional<DiskWithoutLocks> locks;
        if (!c.keepsLocks)
            locks.emplace(ENOLCK);
        LockFile first(path);
        ASSERT_TRUE(TakeLock(first, 200)) << LockHolder(first).toStdString();
        if (names) {
            EXPECT_GT(names->Refused(), 0);
        }
        QLockFile made(folder_.Path("u.db.lock"));
        ASSERT_TRUE(made.tryLock());
        EXPECT_EQ(ReadBytes(path), ReadBytes(made.fileName()));
        made.unlock();
        EXPECT_EQ(InChildProcess([&] {
                      LockFile second(path);
                      return TakeLock(second) ? 1 : second.Error() == QLockFile::LockFailedError ? 0 : 2;
                  }),
                  0)
            << "1: another program took the held lock, 2: it could not look at it";
        first.Unlock();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(QDir(folder_.Path()).entryList({"*.~kib-*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

/// A lock that cannot be made, in a folder that may not be written or on a full disk, says so and leaves neither
/// the lock nor its second name.
TEST_F(TableFilesTest, ATableWhoseLockCannotBeMadeSaysThatItsFolderCannotBeWritten)
{
    const QString path = MakeTable("t.db", 3);
    const std::string told = ("Do složky tabulky " + path + " nelze zapisovat.").toStdString();
    Dataset table(path);
    table.Open();
    {
        const test::FullDisk full;
        EXPECT_THAT([&] { table.Delete(); }, testing::ThrowsMessage<TableError>(testing::StrEq(told)));
    }
    {
        const test::ReadOnlyFolder readOnly(folder_.Path());
        ASSERT_TRUE(readOnly.Holds());
        EXPECT_THAT([&] { table.Delete(); }, testing::ThrowsMessage<TableError>(testing::StrEq(told)));
    }
    EXPECT_EQ(QDir(folder_.Path()).entryList({"t.db.lock*"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(RowCount(path), 3);
}

/// An older version of the program locks by QLockFile itself: it must see this program's live lock as held, on a
/// disk with locks or without, and neither take it over nor remove it; this program's sight of its lock is shown
/// above.
TEST_F(TableFilesTest, QLockFileElsewhereSeesALiveLockAsHeld)
{
    const QString path = folder_.Path("t.db.lock");
    for (const int refusal : {0, ENOLCK}) {
        SCOPED_TRACE(refusal);
        const DiskWithoutLocks disk(refusal);
        LockFile held(path);
        ASSERT_TRUE(TakeLock(held));
        EXPECT_EQ(InChildProcess([&] {
                      QLockFile older(path);
                      older.setStaleLockTime(0);
                      if (older.tryLock(200))
                          return 1;
                      return older.removeStaleLockFile() || !QFile::exists(path) ? 2 : 0;
                  }),
                  0)
            << "1: the older version took the held lock, 2: it removed it";
        EXPECT_TRUE(QFile::exists(path));
    }
}

/// A program on another computer that took this one's lock for left behind, where its planner said wrongly that
/// this one had ended, puts its own lock in its place: this program's letting go of its lock must leave that one.
/// So also on a share that makes its numbers of files up, answering one number for every file.
TEST_F(TableFilesTest, ALockLetGoLeavesTheLockThatAnotherProgramPutInItsPlace)
{
    const QString path = folder_.Path("t.db.lock");
    LockFile first(path);
    for (const bool numbersKept : {true, false}) {
        SCOPED_TRACE(numbersKept ? "numbers kept" : "numbers made up");
        std::optional<test::FileNumbersNotKept> numbers;
        if (!numbersKept)
            numbers.emplace();
        ASSERT_TRUE(TakeLock(first));
        ASSERT_TRUE(QFile::remove(path));
        const QByteArray others = "4242\nKIB\nkancelar\n";
        folder_.Write("t.db.lock", others);
        first.Unlock();
        EXPECT_FALSE(first.IsLocked());
        ASSERT_TRUE(QFile::exists(path)) << "the other program's lock was removed";
        EXPECT_EQ(ReadBytes(path), others);
        ASSERT_TRUE(QFile::remove(path));
    }

    // A share that does not keep the numbers of its files may show this program's own lock as another file: it
    // goes all the same, by what it says.
    ASSERT_TRUE(TakeLock(first));
    const QByteArray own = ReadBytes(path);
    ASSERT_TRUE(QFile::remove(path));
    folder_.Write("t.db.lock", own);
    first.Unlock();
    EXPECT_FALSE(QFile::exists(path)) << "this program's own lock was left";
}

/// Two windows of this program that read one plan, where the first window's lock was taken from it and the second
/// then made its own under the name: the first's letting go leaves the second's, which reads the same, also on a
/// share that makes its numbers of files up and where the second reaches the file by another way (a link to the
/// folder, a way through another folder), and the second's letting go removes it.
TEST_F(TableFilesTest, ALockLetGoLeavesTheLockThatAnotherOfThisProgramsLocksPutInItsPlace)
{
    const QString path = folder_.Path("t.db.lock");
    ASSERT_TRUE(QDir().mkpath(folder_.Path("sub")));
    ASSERT_TRUE(QFile::link(folder_.Path(), folder_.Path("sub/link")));
    for (const QString& way : {path, folder_.Path("sub/link/t.db.lock"), folder_.Path("sub/../t.db.lock")}) {
        for (const bool numbersKept : {true, false}) {
            SCOPED_TRACE((numbersKept ? "numbers kept, " : "numbers made up, ") + way.toStdString());
            std::optional<test::FileNumbersNotKept> numbers;
            if (!numbersKept)
                numbers.emplace();
            LockFile first(path);
            LockFile second(way);
            ASSERT_TRUE(TakeLock(first));
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(TakeLock(second));
            first.Unlock();
            EXPECT_FALSE(first.IsLocked());
            ASSERT_TRUE(QFile::exists(path)) << "the other window's lock was removed";
            second.Unlock();
            EXPECT_FALSE(QFile::exists(path)) << "the other window's lock was left when it let go";
            // The next lock of the name, by either, is let go as its own.
            ASSERT_TRUE(TakeLock(first));
            first.Unlock();
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

/// On a disk that keeps no locks only this program's note of its locks tells its own from one that an earlier program
/// under its number left: a lock that one window made after another's was taken from it, looked at under another
/// spelling of the folder, keeps a third window's change out and is named as this program's.
TEST_F(TableFilesTest, OnADiskWithoutLocksALockOfThisProgramReachedAnotherWayIsHeld)
{
    const QString path = folder_.Path("t.db.lock");
    ASSERT_TRUE(QDir().mkpath(folder_.Path("sub")));
    ASSERT_TRUE(QFile::link(folder_.Path(), folder_.Path("sub/link")));
    const QStringList ways = {path, folder_.Path("sub/link/t.db.lock"), folder_.Path("sub/../t.db.lock")};
    const DiskWithoutLocks disk(ENOLCK);
    for (const QString& way : ways) {
        SCOPED_TRACE(way.toStdString());
        LockFile first(path);
        LockFile second(way);
        ASSERT_TRUE(TakeLock(first));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(TakeLock(second));
        for (const QString& other : ways) {
            LockFile third(other);
            EXPECT_FALSE(TakeLock(third)) << other.toStdString();
            EXPECT_EQ(LockHolder(third), "tento program");
        }
        first.Unlock();
        LockFile third(ways.back());
        EXPECT_FALSE(TakeLock(third));
        second.Unlock();
        EXPECT_FALSE(QFile::exists(path));
    }
}

/// A program killed after its lock got its name but before the second name under which it was written went
/// leaves that name beside the lock: the next change of the table takes the lock over and removes both, on a
/// disk with locks or without.
TEST_F(TableFilesTest, TheNextChangeRemovesWhatAProgramKilledAsItMadeItsLockLeft)
{
    for (const int refusal : {0, ENOLCK}) {
        SCOPED_TRACE(refusal);
        const QString table = QString("t%1").arg(refusal);
        const QString path = MakeTable(table + ".db", 3);
        const DiskWithoutLocks disk(refusal);
        const int status = InChildProcess([&] {
            LockFile lock(path + ".lock");
            if (!TakeLock(lock) || link(QFile::encodeName(path + ".lock").constData(),
                                        QFile::encodeName(path + ".lock.~kib-Ab12Cd").constData()) != 0)
                return 1;
            return raise(SIGKILL);
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        Database::Paradox(folder_.Path())->EmptyTable(table);
        EXPECT_EQ(RowCount(path), 0);
        EXPECT_EQ(QDir(folder_.Path()).entryList({table + ".db.lock*"}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

/// On such a disk a lock of this computer is taken over only where its holder has provably ended: its process
/// runs another program now, or ran before the computer was started again. The lock of a live holder here stays
/// and names it; one of another computer, which cannot be told from here, is asked about as anywhere, and taken over
/// once the planner says that its program ended.
TEST_F(TableFilesTest, OnADiskWithoutLocksOnlyALockWhoseHolderEndedHereIsTakenOver)
{
    const pid_t live = fork();
    if (live == 0) {
        pause();
        _exit(0);
    }
    const auto ending = qScopeGuard([&] {
        kill(live, SIGKILL);
        waitpid(live, nullptr, 0);
    });
    const QByteArray holder = QByteArray::number(live);
    const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    const QByteArray here = QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n';
    const QByteArray boot = QSysInfo::bootUniqueId() + '\n';
    const struct {
        const char* holder;
        QByteArray content;
        bool stays;
        qsizetype questions;
        Answer answer = Answer::No;
    } cases[] = {
        {"a live program here", holder + '\n' + program + '\n' + here + boot, true, 0},
        {"another program under the holder's number", holder + "\nKIB\n" + here + boot, false, 0},
        {"a program from before the computer started again", holder + '\n' + program + '\n' + here +
                                                                  "00000000-0000-0000-0000-000000000000\n",
         false, 0},
        {"a program on another computer", "4242\nKIB\nkancelar\n", true, 1},
        {"a program on another computer that ended there", "4242\nKIB\nkancelar\n", false, 1, Answer::Yes},
    };
    const DiskWithoutLocks disk(ENOLCK);
    for (const auto& [name, content, stays, questions, answer] : cases) {
        SCOPED_TRACE(name);
        const QString path = MakeTable("t.db", 3);
        LeaveLock(path, content);
        const ScriptedPrompt prompt{answer};
        if (stays)
            EXPECT_THROW(Database::Paradox(folder_.Path())->EmptyTable("t"), TableInUseError);
        else
            Database::Paradox(folder_.Path())->EmptyTable("t");
        EXPECT_EQ(prompt.Texts().size(), questions);
        EXPECT_EQ(RowCount(path), stays ? 3 : 0);
        EXPECT_EQ(QFile::exists(path + ".lock"), stays);
        QFile::remove(path + ".lock");
    }
}

/// A program on another computer that died while it changed a table left its lock for good: only the user is
/// asked whether it ended, and only Ano takes the lock over. A live holder on this computer is no question.
TEST_F(TableFilesTest, ALockOfAnotherComputerIsTakenOverOnlyWhenTheUserSaysItsProgramEnded)
{
    const QString path = MakeTable("t.db", 3);
    LeaveLockOfAnotherComputer(path);
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        const ScriptedPrompt prompt{answer};
        if (answer == Answer::No)
            EXPECT_THAT([&] { Database::Paradox(folder_.Path())->EmptyTable("t"); },
                        testing::ThrowsMessage<TableInUseError>(testing::EndsWith(
                            "právě používá program KIB na počítači kancelar (proces 4242).")));
        else
            Database::Paradox(folder_.Path())->EmptyTable("t");
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts()[0].contains("na počítači kancelar (proces 4242)")) << prompt.Texts()[0].toStdString();
        EXPECT_EQ(RowCount(path), answer == Answer::No ? 3 : 0);
    }
    EXPECT_FALSE(QFile::exists(path + ".lock"));

    QLockFile holder(path + ".lock");
    ASSERT_TRUE(holder.tryLock());
    // The holder is named as its lock file names it, and a lock of this very program as such.
    const QString named =
        QString("právě používá program %1na počítači %2 (proces %3).")
            .arg(QCoreApplication::applicationName().isEmpty() ? QString()
                                                               : QCoreApplication::applicationName() + ' ',
                 QSysInfo::machineHostName())
            .arg(QCoreApplication::applicationPid());
    EXPECT_EQ(InChildProcess([&] {
                  const ScriptedPrompt prompt{Answer::Yes};
                  try {
                      Database::Paradox(folder_.Path())->EmptyTable("t");
                  } catch (const TableInUseError& error) {
                      return !prompt.Texts().isEmpty() ? 2 : error.Text().endsWith(named) ? 0 : 3;
                  }
                  return 1;
              }),
              0)
        << "1: the live holder's lock was taken over, 2: the user was asked about it, 3: it does not say " +
               named.toStdString();
    EXPECT_THAT([&] { Database::Paradox(folder_.Path())->EmptyTable("t"); },
                testing::ThrowsMessage<TableInUseError>(testing::EndsWith("právě používá tento program.")));
}

/// A program killed here leaves its lock naming its process. Started again under the same sequence, as a container
/// or a computer is, this program may bear that very number: the lock is an earlier program's, since none of this
/// program's locks holds it, and is taken over on any disk, with the guard of a takeover that such a program left.
/// A lock that this program holds still keeps a second opening of the table out, and names this program.
TEST_F(TableFilesTest, ALockThatAnEarlierProgramUnderThisProgramsNumberLeftIsTakenOver)
{
    const QByteArray earlier = LockOfProcessHere(QCoreApplication::applicationPid());
    for (const bool keepsLocks : {true, false}) {
        SCOPED_TRACE(keepsLocks ? "a disk that keeps locks" : "a disk that keeps none");
        const QString table = keepsLocks ? "t" : "u";
        const QString path = MakeTable(table + ".db", 3);
        std::optional<DiskWithoutLocks> disk;
        if (!keepsLocks)
            disk.emplace(ENOLCK);
        LeaveLock(path, earlier);
        if (!keepsLocks) {
            ASSERT_TRUE(QFile::copy(path + ".lock", path + ".lock.rmlock"));
        }
        const ScriptedPrompt prompt{Answer::No};
        Database::Paradox(folder_.Path())->EmptyTable(table);
        EXPECT_EQ(RowCount(path), 0);
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(path + ".lock"));
        EXPECT_FALSE(QFile::exists(path + ".lock.rmlock"));

        LockFile held(path + ".lock");
        ASSERT_TRUE(TakeLock(held));
        ASSERT_EQ(ReadBytes(path + ".lock"), earlier);
        EXPECT_THAT([&] { Database::Paradox(folder_.Path())->EmptyTable(table); },
                    testing::ThrowsMessage<TableInUseError>(testing::EndsWith("právě používá tento program.")));
        EXPECT_TRUE(QFile::exists(path + ".lock"));
    }
}

/// A computer may bear this one's name, as copies of one installation do: its lock names its own id, and its
/// process, whose number may be that of a live one here, cannot be looked for from here.
TEST_F(TableFilesTest, ALockOfAnotherComputerOfThisOnesNameIsAskedAbout)
{
    const QString path = MakeTable("t.db", 3);
    QProcess here;
    here.start("sleep", {"30"});
    ASSERT_TRUE(here.waitForStarted());
    const QByteArray otherId(QSysInfo::machineUniqueId().size() ? QSysInfo::machineUniqueId().size() : 32, 'f');
    ASSERT_NE(otherId, QSysInfo::machineUniqueId());
    LeaveLockOfAnotherComputer(path, QByteArray::number(here.processId()) + "\nKIB\n" +
                                         QSysInfo::machineHostName().toUtf8() + '\n' + otherId + "\n");
    const ScriptedPrompt prompt{Answer::Yes};
    Database::Paradox(folder_.Path())->EmptyTable("t");
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("na počítači " + QSysInfo::machineHostName()))
        << prompt.Texts()[0].toStdString();
    EXPECT_EQ(RowCount(path), 0);
    here.kill();
    here.waitForFinished();
}

/// Also where the program that made the lock runs on a computer whose clock is off: the time of the file is that
/// computer's, or the shared folder's, and tells nothing here.
TEST_F(TableFilesTest, AnEmptyLockThatALiveProgramFillsKeepsTheTableLocked)
{
    for (const int clockOffSeconds : {0, -3600, 3600}) {
        SCOPED_TRACE(clockOffSeconds);
        const QString table = QString("t%1").arg(clockOffSeconds < 0 ? "behind" : clockOffSeconds ? "ahead" : "");
        const QString path = MakeTable(table + ".db", 3);
        LeaveEmptyLock(path, QDateTime::currentDateTime().addSecs(clockOffSeconds));
        // A live program writes who holds the lock a moment after it made the file.
        QProcess holder;
        holder.start("sleep", {"30"});
        ASSERT_TRUE(holder.waitForStarted());
        const QByteArray owner = LockOfProcessHere(holder.processId());
        std::thread filling([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const QString filled = folder_.Path("filled");
            folder_.Write("filled", owner);
            std::rename(QFile::encodeName(filled).constData(), QFile::encodeName(path + ".lock").constData());
        });
        EXPECT_THROW(Database::Paradox(folder_.Path())->EmptyTable(table), TableInUseError);
        filling.join();
        holder.kill();
        holder.waitForFinished();
        EXPECT_EQ(RowCount(path), 3);
    }
}

TEST_F(TableFilesTest, TwoProcessesDoNotOverwriteEachOther)
{
    const QString path = MakeTable("t.db", 3);
    const auto deleteElsewhere = [&] {
        Dataset table(path);
        table.Open();
        table.Delete();
        table.Close();
        return 0;
    };
    Dataset mine(path);
    mine.Open();
    ASSERT_EQ(InChildProcess(deleteElsewhere), 0);
    EXPECT_THROW(mine.Edit(), TableInUseError);
    mine.Close();

    // The child waits for the parent's lock, which it must not inherit.
    int signal[2];
    ASSERT_EQ(pipe(signal), 0);
    const pid_t child = fork();
    if (char byte = 0; child == 0) {
        try {
            _exit(read(signal[0], &byte, 1) == 1 ? deleteElsewhere() : 1);
        } catch (const TableInUseError&) {
            _exit(7);
        }
    }
    mine.Open();
    mine.Edit();
    EXPECT_EQ(write(signal[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(mine.RecordCount(), 2);
}

/// Tables that other software wrote. KIB_PARADOX_SAMPLES names their folder.
class ParadoxSamplesTest : public TableFilesTest {
protected:
    void SetUp() override
    {
        if (!samples_.exists())
            GTEST_SKIP() << "no sample tables";
    }

    const QDir samples_{qEnvironmentVariable("KIB_PARADOX_SAMPLES", SourcePath("../shared/samples/paradox"))};
};

TEST_F(ParadoxSamplesTest, AreRead)
{
    const struct {
        const char* file;
        int rows, fields;
    } cases[] = {{"areacodes.db", 370, 3}, {"ORDERS.DB", 224, 11}, {"encrypted.db", 4, 2},
                 {"date7.db", 5, 2},       {"logical.db", 4, 1},   {"long.db", 3, 2}};
    for (const auto& [file, rows, fields] : cases) {
        Dataset table(samples_.filePath(file));
        table.Open();
        EXPECT_EQ(table.RecordCount(), rows) << file;
        ASSERT_EQ(table.FieldCount(), fields) << file;
        EXPECT_FALSE(Column(table, table.FieldAt(fields - 1).Name()).trimmed().isEmpty()) << file;
    }
    Dataset codes(samples_.filePath("AREACODES.DB"));
    codes.Open();
    EXPECT_EQ(codes.Schema().codePage, CodePage::Windows1252);
    EXPECT_TRUE(codes.FindKey({"636"}));
}

TEST_F(ParadoxSamplesTest, ProtectedTableStaysProtected)
{
    const QString path = folder_.Write("secret.db", ReadBytes(samples_.filePath("encrypted.db")));
    Dataset table(path);
    table.Open();
    EXPECT_EQ(Column(table, table.FieldAt(1).Name()), "Value 1 Value 2 Value 3 Last one");
    AppendRows(table, {{{}, "Value 5"}});
    table.Close();

    EXPECT_FALSE(ReadBytes(path).contains("Value"));
    const PxFile file = OpenWithPxlib(path);
    EXPECT_EQ(file->px_head->px_encryption,
              OpenWithPxlib(samples_.filePath("encrypted.db"))->px_head->px_encryption);
    EXPECT_EQ(PxlibRow(file.get(), 4), "5|Value 5");
}

} // namespace
} // namespace kib::test
