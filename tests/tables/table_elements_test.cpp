#include "kernel/global_settings.h"
#include "kernel/reflection/properties.h"
#include "kernel/values/type_elements.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"
#include "platform/core/scripted_prompt.h"
#include "script/command_line.h"
#include "script/register.h"
#include "tables/query_element.h"
#include "tables/register.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/test_support.h"
#include "tests/support/visual_foxpro_tables.h"

#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace kib::test {
namespace {

class TableElementsTest : public testing::Test {
protected:
    TableElementsTest()
    {
        RegisterMesk();
        RegisterScript();
        Database::DBase(folder_.Path())
            ->CreateTable(
                {.name = "plots",
                 .columns = {TextColumn("KIND", 9), {"AREA", FieldType::Float, 8, 2}, BooleanColumn("DONE")},
                 .codePage = CodePage::Dos852});
    }

    /// The result of the last line. "%" in it stands for the folder.
    QString Run(QString script, bool quiet = true)
    {
        const auto world = New<TWorld>();
        const auto interpreter = New<TCommandLine>(world.Get());
        interpreter->SetLines(script.replace(u'%', folder_.Path()).split(u'\n'));
#ifdef __SANITIZE_ADDRESS__
        // A script that is to fail stops before it frees what it created: that leak is the script's own.
        std::optional<__lsan::ScopedDisabler> scriptsOwnLeaks;
        if (!quiet)
            scriptsOwnLeaks.emplace();
#endif
        interpreter->DoIt();
        if (quiet) {
            EXPECT_EQ(prompt_.Texts().join(u'\n'), "");
        }
        return interpreter->GetResultLine();
    }

    /// Opens the table of the folder as `t`, and appends and posts rows, "Žďár" with the areas 10, 20 and on.
    static QString AppendingScript(const QString& file, int rows)
    {
        return QString(R"ryn(
        t: TElement = CREATE(TDBTableElement)
        t.FileName = "%/%1"
        t.Active = "True"
        n: INTEGER = 0
        WHILE n < %2
          n = {n + 1}
          t.Append = "True"
          t.Fields.KIND.Value = "Žďár"
          t.Fields.AREA.Value = {n * 10}
          t.StoreFields = "True"
          t.Post = "True"
        END)ryn")
            .arg(file)
            .arg(rows);
    }

    /// Lines that start an append or an edit of `t`, write a field's value and post the row.
    static QString Posting(const QString& start, const QString& field, const QString& value)
    {
        return QString("\n        t.%1 = \"True\"\n        t.Fields.%2.Value = %3\n        t.StoreFields = \"True\""
                       "\n        t.Post = \"True\"")
            .arg(start, field, value);
    }

    /// Lines that open `t` again and walk its rows, each by `step`, which adds to `seen`; the last line gives it.
    static QString ReopeningAndWalking(const QString& step)
    {
        return R"ryn(
        t.Active = "False"
        t.Active = "True"
        seen: STRING
        text: STRING
        WHILE NOT t.EOF)ryn" +
               step + R"ryn(
          t.Next = "True"
        END
        t.FREE()
        seen)ryn";
    }

    Owned<TDBTableElement> OpenPlots()
    {
        auto table = New<TDBTableElement>();
        table->SetFileName(folder_.Path("plots.dbf"));
        table->SetActive(true);
        return table;
    }

    TempFolder folder_;
    ScriptedPrompt prompt_;
    ScopedValue<bool> noBde_{NoBDE, true};
    ScopedValue<bool> transliterate_{DBTransLiterate, true};
};

TEST_F(TableElementsTest, ScriptFillsAndWalksADBaseTable)
{
    EXPECT_EQ(Run(AppendingScript("PLOTS.DBF", 2) + R"ryn(
        t.Active = "False"
        t.Active = "True"
        seen: STRING
        kind: STRING
        number: STRING
        WHILE NOT t.EOF
          kind = t.Fields.KIND.Value
          number = t.Fields.AREA.AsInteger
          seen = {seen + kind + ' ' + number + ';'}
          t.Next = "True"
        END
        t.FREE()
        seen)ryn"),
              "Žďár 10;Žďár 20;");
    EXPECT_TRUE(ReadBytes(folder_.Path("plots.dbf")).contains(Encode(u"Žďár", CodePage::Dos852)));
}

// A script that clears a Visual FoxPro row's fields and stores them leaves the table's marks of null values
// to the table, and a varchar takes a text with its length and mark.
TEST_F(TableElementsTest, ScriptEditsAVisualFoxProRowWithItsNullMarks)
{
    // KOD's bit of a shorter value is 0 and its null bit 1, NAME's null bit 2; the row's NAME is null.
    const std::vector<VisualFoxProColumn> columns = {
        {"KOD", 'V', 4, 0x02}, {"NAME", 'C', 6, 0x02}, {"_NullFlags", '0', 1, 0x05}};
    struct Case {
        QString kod;
        QByteArray after;
    };
    for (const Case& c :
         {Case{"", QByteArray("\0\0\0\0dub   \x03", 11)}, Case{"ab", QByteArray("ab\0\2dub   \x01", 11)}}) {
        SCOPED_TRACE(c.kod.toStdString());
        folder_.Write("vfp.dbf", MakeVisualFoxProTable("", columns, {QByteArray("abcdsmrk  \x04", 11)}));
        EXPECT_EQ(Run(R"ryn(
            t: TElement = CREATE(TDBTableElement)
            t.FileName = "%/vfp.dbf"
            t.Active = "True"
            t.Edit = "True"
            t.ClearFields()
            t.Fields.KOD.Value = ")ryn" +
                      c.kod + R"ryn("
            t.Fields.NAME.Value = "dub"
            t.StoreFields = "True"
            t.Post = "True"
            t.Active = "False"
            t.Active = "True"
            kod: STRING = t.Fields.KOD.Value
            t.FREE()
            kod)ryn"),
                  c.kod);
        EXPECT_EQ(ReadBytes(folder_.Path("vfp.dbf")).last(13).toHex(' '),
                  (' ' + c.after + '\x1A').toHex(' '));
    }
}

// A dBase number of ten or eleven digits holds more than a 32-bit number, as other programs fill it: a script
// reads all its digits and keeps them through an edit of another field, writes what the digits hold, and is told
// when they do not hold the number, which is not written as 0.
TEST_F(TableElementsTest, AWideNumberIsReadWholeAndOneThatItsDigitsDoNotHoldIsRefused)
{
    for (const auto& [name, width] : {std::pair("parcels", 11), {"narrow", 10}})
        Database::DBase(folder_.Path())
            ->CreateTable({.name = name,
                           .columns = {{"ID", FieldType::Integer, width}, {"KOD", FieldType::Integer, 9}}});
    const QString appending = R"ryn(
        t: TElement = CREATE(TDBTableElement)
        t.FileName = "%/%1.dbf"
        t.Active = "True"
        n: INTEGER = 0
        WHILE n < 2
          n = {n + 1}
          t.Append = "True"
          t.Fields.ID.Value = n
          t.Fields.KOD.Value = {n * 10}
          t.StoreFields = "True"
          t.Post = "True"
        END
        t.FREE()
        n)ryn";
    EXPECT_EQ(Run(appending.arg("parcels")), "2");
    EXPECT_EQ(Run(appending.arg("narrow")), "2");
    // As another program writes the first row's number.
    QByteArray bytes = ReadBytes(folder_.Path("parcels.dbf"));
    bytes.replace("          1", "99999999999");
    folder_.Write("parcels.dbf", bytes);

    EXPECT_EQ(Run(R"ryn(
        t: TElement = CREATE(TDBTableElement)
        t.FileName = "%/parcels.dbf"
        t.Active = "True")ryn" +
                  Posting("Edit", "KOD", "\"7\"") + "\n        t.Next = \"True\"" +
                  Posting("Edit", "ID", "\"-9999999999\"") + ReopeningAndWalking(R"ryn(
          text = t.Fields.ID.Value
          seen = {seen + text + ';'})ryn")),
              "99999999999;-9999999999;");
    const QString read = RunGdal("ogrinfo", {"-al", "-q", folder_.Path("parcels.dbf")});
    EXPECT_EQ(read.count(QRegularExpression(R"(ID \(Integer64\) = 99999999999\n  KOD \(Integer\) = 7\n)")), 1)
        << read.toStdString();
    EXPECT_EQ(read.count(QRegularExpression(R"(ID \(Integer64\) = -9999999999\n  KOD \(Integer\) = 20\n)")), 1);

    const QByteArray before = ReadBytes(folder_.Path("narrow.dbf"));
    Run(R"ryn(
        t: TElement = CREATE(TDBTableElement)
        t.FileName = "%/narrow.dbf"
        t.Active = "True"
        t.Next = "True")ryn" +
            Posting("Edit", "ID", "\"99999999999\""),
        false);
    EXPECT_EQ(prompt_.Texts().filter("'99999999999' není platná hodnota pole ID.").size(), 1)
        << prompt_.Texts().join('|').toStdString();
    EXPECT_EQ(ReadBytes(folder_.Path("narrow.dbf")), before);
}

// A wide dBase number stays a number to a script: it compares with an integer constant and adds, whether it
// fits in 32 bits or not, and what it computes is written whole.
TEST_F(TableElementsTest, AWideNumberComparesAndComputesAsANumber)
{
    Database::DBase(folder_.Path())
        ->CreateTable({.name = "counts", .columns = {{"POCET", FieldType::Integer, 11}}});
    QString script = R"ryn(
        t: TElement = CREATE(TDBTableElement)
        t.FileName = "%/counts.dbf"
        t.Active = "True")ryn";
    for (const char* number : {"5", "-3", "2147483647", "99999999998"})
        script += Posting("Append", "POCET", '"' + QString(number) + '"');
    EXPECT_EQ(Run(script + ReopeningAndWalking(R"ryn(
          text = t.Fields.POCET.Value
          seen = {seen + text}
          IF t.Fields.POCET.Value > 5 THEN
            seen = {seen + ' >5'}
          END)ryn" + Posting("Edit", "POCET", "{t.Fields.POCET.Value + 1}") + R"ryn(
          text = t.Fields.POCET.Value
          seen = {seen + ' ' + text + ';'})ryn")),
              "5 6;-3 -2;2147483647 >5 2147483648;99999999998 >5 99999999999;");
    const QString read = RunGdal("ogrinfo", {"-al", "-q", folder_.Path("counts.dbf")});
    QStringList numbers;
    for (const auto& match : QRegularExpression(R"(POCET \(Integer64\) = (-?\d+))").globalMatch(read))
        numbers.append(match.captured(1));
    EXPECT_EQ(numbers.join(u' '), "6 -2 2147483648 99999999999") << read.toStdString();
    // Each record after its mark of deletion, right-aligned in eleven digits.
    EXPECT_TRUE(ReadBytes(folder_.Path("counts.dbf"))
                    .endsWith("           6          -2  2147483648 99999999999\x1A"));
}


TEST_F(TableElementsTest, ScriptWalksASelect)
{
    EXPECT_EQ(Run(R"ryn(
        q: TElement = CREATE(TDBQueryElement)
        q.Database = "%/new.s3db"
        q.SQLAdd = "CREATE TABLE tree (kind TEXT, height INTEGER);"
        q.SQLAdd = "INSERT INTO tree VALUES ('SM', 30), ('BK', 25), ('SM', 2)"
        q.SQLExec = "True"
        q.SQLClear = "True"
        q.SQLAdd = "SELECT kind, sum(height) AS total FROM tree GROUP BY kind"
        q.SQLOpenExec = "True"
        seen: STRING
        kind: STRING
        number: STRING
        WHILE NOT q.EOF
          kind = q.Fields.kind.Value
          number = q.Fields.total.Value
          seen = {seen + kind + ' ' + number + ';'}
          q.Next = "True"
        END
        q.FREE()
        seen)ryn"),
              "BK 25;SM 32;");
}

TEST_F(TableElementsTest, DescribesFieldsAndEmptiesOnAnyValue)
{
    const auto table = OpenPlots();
    const TEntity& values = *table->GetFields();
    EXPECT_TRUE(Is<TStringElement>(values.Get(0)) && Is<TFloatElement>(values.Get(1)) &&
                Is<TBooleanElement>(values.Get(2)));
    QStringList area;
    for (const char* name :
         {"Name", "Field_DataType", "Field_NativeDataType", "Field_Size", "Field_Precision"})
        area.append(table->GetFieldDefs()->Get(1)->GetPropertyStringByName(name));
    EXPECT_EQ(area.join(u' '), "AREA ftFloat N 8 2");

    table->SetAppend(true);
    table->Tab().Post();
    EXPECT_FALSE(table->GetPropertyBooleanByName("EmptyTable"));
    table->SetPropertyBooleanByName("EmptyTable", false);
    EXPECT_EQ(table->GetPropertyIntByName("RecordCount"), 0);
}

// Writing a table element's file name names its table, so that a script may empty the table before it opens
// it, as scripts that fill a table anew do.
TEST_F(TableElementsTest, ATableNamedByItsFileIsEmptiedBeforeItIsOpened)
{
    EXPECT_EQ(Run(AppendingScript("plots.dbf", 2) + R"ryn(
        t.Active = "False"
        t.FREE()
        t2: TElement = CREATE(TDBTableElement)
        t2.FileName = "%/PLOTS.DBF"
        t2.EmptyTable = "True"
        t2.Active = "True"
        count: STRING = t2.RecordCount
        t2.FREE()
        count)ryn"),
              "0");
    EXPECT_FALSE(ReadBytes(folder_.Path("plots.dbf")).contains(Encode(u"Žďár", CodePage::Dos852)));
}

TEST_F(TableElementsTest, FailuresShowInError)
{
    const auto table = OpenPlots();
    table->SetFileName(folder_.Path("missing.dbf"));
    table->SetActive(true);
    EXPECT_EQ(table->FError, 1);
    EXPECT_FALSE(table->Tab().Active());
    EXPECT_TRUE(prompt_.Texts().value(0).startsWith("DB: "));

    const auto query = New<TDBQueryElement>();
    query->SetDatabase(folder_.Path("a.s3db"));
    query->SQLAdd("CREATE TABLE t (a)");
    query->SQLOpenExec();
    EXPECT_EQ(query->FError, 1);
    query->SQLExec();
    EXPECT_EQ(query->FError, 2);
    EXPECT_TRUE(query->FErrorText.contains("already exists"));
    EXPECT_THROW(query->SQLOpenExec(), TableError);
}

/// Rows that a script posts reach the file however its table ends, and where they cannot, the script and the
/// planner learn which table lacks what.
class TableEndsTest : public TableElementsTest {
protected:
    static void PostRows(TDBTableElement& table, int count)
    {
        for (int row = 0; row < count; ++row) {
            table.SetPropertyStringByName("Append", "True");
            table.GetFields()->Get(0)->SetPropertyStringByName("Value", "Žďár");
            table.SetPropertyStringByName("StoreFields", "True");
            table.SetPropertyStringByName("Post", "True");
        }
    }

    /// As the file's head counts them: a table of this process would show those that it holds.
    int RowsInFile() const { return qFromLittleEndian<qint32>(ReadBytes(Plots()).constData() + 4); }

    QString Plots() const { return folder_.Path("plots.dbf"); }
    QString Told() const { return prompt_.Texts().join(u'\n'); }
};

TEST_F(TableEndsTest, AScriptWhoseRowsCannotBeWrittenStopsAndIsToldWhichTableLacksThem)
{
    struct Case {
        const char* name;
        bool fullDisk;
        QString script;
        /// The line at which the script stops, and what it is told there.
        QString line;
        QString told;
    };
    const QString post40 = AppendingScript("plots.dbf", 40) + R"ryn(
        t.Active = "False"
        "reached")ryn";
    const QString opened = R"ryn(
        t: TElement = CREATE(TDBTableElement)
        t.FileName = "%/plots.dbf"
        t.Active = "True")ryn";
    const QString empty = opened + R"ryn(
        t.EmptyTable = "True"
        "reached")ryn";
    const QString edit = opened + R"ryn(
        t.Edit = "True"
        t.StoreFields = "True"
        t.Post = "True"
        "reached")ryn";
    for (const Case& c : {
             Case{"full disk", true, post40, "t.Active = \"False\"",
                  "Tabulku " + Plots() +
                      " nelze zapsat, změny od jejího otevření v ní nejsou (zapsané záznamy: 40): "
                      "Nelze zapsat soubor"},
             // The first append is refused, and the script stops there.
             Case{"read-only folder", false, post40, "t.Append = \"True\"",
                  "Chyba: Do složky tabulky " + Plots() + " nelze zapisovat."},
             // Emptying is refused as a row is, and what the script does after it does not run.
             Case{"read-only folder, emptied", false, empty, "t.EmptyTable = \"True\"",
                  "Chyba: Do složky tabulky " + Plots() + " nelze zapisovat."},
             // So is the edit: the script stops at it, not at its next line.
             Case{"read-only folder, edited", false, edit, "t.Edit = \"True\"",
                  "Chyba: Do složky tabulky " + Plots() + " nelze zapisovat."},
         }) {
        SCOPED_TRACE(c.name);
        const ScriptedPrompt prompt;
        const QByteArray before = ReadBytes(Plots());
        {
            std::optional<FullDisk> full;
            std::optional<ReadOnlyFolder> readOnly;
            if (c.fullDisk)
                full.emplace(200);
            else if (!readOnly.emplace(folder_.Path()).Holds())
                continue;
            EXPECT_NE(Run(c.script, false), "reached");
        }
        const QString told = prompt.Texts().join(u'\n');
        EXPECT_TRUE(prompt.Texts().value(0).contains(c.line)) << qPrintable(told);
        EXPECT_TRUE(prompt.Texts().value(0).contains(c.told)) << qPrintable(told);
        EXPECT_EQ(prompt.Texts().size(), 1) << qPrintable(told);
        EXPECT_EQ(ReadBytes(Plots()), before);
        EXPECT_FALSE(FileExists(Plots() + ".lock"));
    }
}

TEST_F(TableEndsTest, ATableReplacedMeanwhileKeepsTheOtherProgramsFileAndTheCloseSaysSo)
{
    const auto table = OpenPlots();
    PostRows(*table, 2);
    TempFolder elsewhere;
    Database::DBase(elsewhere.Path())->CreateTable({.name = "plots", .columns = {TextColumn("OTHER", 3)}});
    const QByteArray others = ReadBytes(elsewhere.Path("plots.dbf"));
    folder_.Write("plots.dbf", others);
    try {
        table->SetPropertyStringByName("Active", "False");
        ADD_FAILURE() << "the close succeeded";
    } catch (const PropertyWriteError& error) {
        EXPECT_TRUE(error.Text().startsWith("Tabulku " + Plots() +
                                            " nelze zapsat, změny od jejího otevření v ní nejsou (zapsané "
                                            "záznamy: 2): Tabulku " +
                                            Plots() + " mezitím změnil jiný program."))
            << qPrintable(error.Text());
    }
    EXPECT_FALSE(table->Tab().Active());
    EXPECT_EQ(ReadBytes(Plots()), others);
}

TEST_F(TableEndsTest, RowsOfATableLeftOpenReachTheFileWhenTheElementIsFreedOrTheProgramEnds)
{
    {
        const auto table = OpenPlots();
        PostRows(*table, 2);
        // Another script's element shows the same table meanwhile, and its close writes them too.
        const auto other = OpenPlots();
        EXPECT_EQ(other->GetPropertyIntByName("RecordCount"), 2);
        other->SetPropertyStringByName("Active", "False");
        EXPECT_EQ(RowsInFile(), 2);
        PostRows(*table, 1);
    }
    EXPECT_EQ(RowsInFile(), 3);

    auto left = OpenPlots();
    PostRows(*left, 2);
    EXPECT_EQ(TDBTableElement::CloseTablesLeftOpen(), QStringList());
    EXPECT_EQ(RowsInFile(), 5);
    EXPECT_FALSE(FileExists(Plots() + ".lock"));
    left = {};
    EXPECT_EQ(Told(), "");
}

TEST_F(TableEndsTest, ATableLeftOpenThatCannotBeWrittenIsToldWhenTheElementIsFreedOrTheProgramEnds)
{
    const QString lacks = "Tabulku " + Plots() +
                          " nelze zapsat, změny od jejího otevření v ní nejsou (zapsané "
                          "záznamy: 40): Nelze zapsat soubor";
    ClearReportedFailure();
    {
        auto table = OpenPlots();
        PostRows(*table, 40);
        const FullDisk full(200);
        table = {};
    }
    EXPECT_TRUE(Told().startsWith(lacks)) << qPrintable(Told());
    EXPECT_EQ(prompt_.Texts().size(), 1);
    // A free cannot stop its script, but an unattended run ends as failed.
    EXPECT_TRUE(FailureReported());

    const auto left = OpenPlots();
    PostRows(*left, 40);
    QStringList unwritten;
    {
        const FullDisk full(200);
        unwritten = TDBTableElement::CloseTablesLeftOpen();
    }
    ASSERT_EQ(unwritten.size(), 1);
    EXPECT_TRUE(unwritten[0].startsWith(lacks)) << qPrintable(unwritten[0]);
    EXPECT_EQ(RowsInFile(), 0);
    EXPECT_EQ(prompt_.Texts().size(), 1);
}

/// A Paradox table that another program made, in code page 1252, edited by a script.
class ForeignParadoxTableTest : public TableElementsTest {
protected:
    QString MakeTable(const std::vector<PxRow>& rows)
    {
        const QString path = folder_.Path("foreign.db");
        MakeGraphicTable(path, rows);
        return path;
    }

    /// Sets the first field of the first row to a text, and one more value if given.
    QString EditFirstRow(const QString& more = {}, bool quiet = true)
    {
        return Run(R"ryn(
            t: TElement = CREATE(TDBTableElement)
            t.FileName = "%/foreign.db"
            t.Active = "True"
            t.Edit = "True"
            t.Fields.NAME.Value = "edited"
            )ryn" + more +
                       R"ryn(
            t.StoreFields = "True"
            t.Post = "True"
            t.Active = "False"
            t.FREE()
            "done")ryn",
                   quiet);
    }

    const QByteArray picture_ = GraphicBytes();
    ScopedValue<bool> paradox_{NoBDE, false};
    ScopedValue<bool> noTransliteration_{DBTransLiterate, false};
};

TEST_F(ForeignParadoxTableTest, BinaryColumnsAreBytesInAnyCodePage)
{
    const QString path = MakeTable({{QByteArray("old"), picture_, 1, 2, 3.5, 1}});
    const QByteArray memos = ReadBytes(folder_.Path("foreign.MB"));
    const PxTable before(path);
    // The picture without the head that the field keeps in front of it.
    const QByteArray picture = PxlibGraphic(path, 0, 1);
    EXPECT_EQ(picture, GraphicPicture());

    const auto table = New<TDBTableElement>();
    table->SetFileName(path);
    table->SetActive(true);
    EXPECT_EQ(ToWindows1250(table->GetFields()->Get(1)->GetPropertyStringByName("Value")), picture);
    table->SetActive(false);

    EXPECT_EQ(EditFirstRow(), "done");
    const PxTable after(path);
    EXPECT_EQ(after.Field(0, 0).left(7), QByteArray("edited\0", 7));
    for (int column = 1; column < 6; ++column)
        EXPECT_EQ(after.Field(0, column), before.Field(0, column)) << column;
    EXPECT_EQ(ReadBytes(folder_.Path("foreign.MB")), memos);
    EXPECT_EQ(PxlibGraphic(path, 0, 1), picture);
}

TEST_F(ForeignParadoxTableTest, EmptyFieldsStayEmpty)
{
    const QString path = MakeTable({{QByteArray("old"), {}, {}, {}, {}, {}}});
    EXPECT_EQ(EditFirstRow(), "done");
    const PxTable after(path);
    EXPECT_EQ(after.Field(0, 0).left(7), QByteArray("edited\0", 7));
    for (int column = 1; column < 6; ++column)
        EXPECT_EQ(after.Field(0, column).count('\0'), after.fieldSizes[column]) << column;

    EXPECT_EQ(EditFirstRow("t.Fields.S.Value = \"7\"\nt.Fields.B.Value = \"True\""), "done");
    EXPECT_EQ(PxTable(path).Field(0, 2), QByteArray("\x80\x07", 2));
    EXPECT_EQ(PxTable(path).Field(0, 5), QByteArray("\x81"));
    EXPECT_EQ(PxTable(path).Field(0, 3).count('\0'), 4);
}

TEST_F(ForeignParadoxTableTest, AFailedPostStopsTheScript)
{
    const QString path = MakeTable({{QByteArray("old"), picture_, 1, 2, 3.5, 1}});
    EXPECT_NE(EditFirstRow("t.Fields.Graphic.Value = \"new\"", false), "done");
    EXPECT_TRUE(prompt_.Texts().join(u'\n').contains("Graphic")) << qPrintable(prompt_.Texts().join(u'\n'));
    EXPECT_EQ(PxTable(path).Field(0, 0).left(4), QByteArray("old\0", 4));
}

TEST_F(ForeignParadoxTableTest, AValueThatItsFieldDoesNotTakeStopsTheScriptAndLeavesTheRowAsItWas)
{
    const QString path = MakeTable({{QByteArray("old"), picture_, 1, 2, 3.5, 1}});
    EXPECT_NE(EditFirstRow("t.Fields.S.Value = {40000}\nt.Fields.L.Value = {77}", false), "done");
    const QString told = prompt_.Texts().join(u'\n');
    EXPECT_EQ(prompt_.Texts().size(), 1) << qPrintable(told);
    EXPECT_TRUE(told.contains("t.StoreFields = \"True\"") &&
                told.contains("Chyba: '40000' není platná hodnota pole S."))
        << qPrintable(told);
    // The stopped script leaves its table open: the program's end closes it, and writes nothing of the row.
    EXPECT_EQ(TDBTableElement::CloseTablesLeftOpen().join(u'\n'), "");
    // Neither the name stored before the refused value nor the number after it.
    EXPECT_EQ(PxTable(path).Field(0, 0).left(4), QByteArray("old\0", 4));
    EXPECT_EQ(PxTable(path).Field(0, 3).toHex(), "80000002"); // L is still 2

    // A caller that goes on after the refusal and posts the row writes nothing of it either.
    const auto table = New<TDBTableElement>();
    table->SetFileName(path);
    table->SetActive(true);
    table->SetPropertyStringByName("Edit", "True");
    table->GetFields()->Get(0)->SetPropertyStringByName("Value", "edited");
    table->GetFields()->Get(2)->SetPropertyStringByName("Value", "40000");
    EXPECT_THROW(table->SetPropertyStringByName("StoreFields", "True"), PropertyWriteError);
    try {
        table->SetPropertyStringByName("Post", "True");
    } catch (const PropertyWriteError&) {
        // Nothing to post: the row's edit is gone.
    }
    table->SetActive(false);
    EXPECT_EQ(PxTable(path).Field(0, 0).left(4), QByteArray("old\0", 4));
}

TEST_F(ForeignParadoxTableTest, BcdAndBytesFieldsAreDescribedSo)
{
    const QString path = folder_.Path("kinds.db");
    MakePxTable(path, {{"PRICE", pxfBCD, 2}, {"CODE", pxfBytes, 4}},
                {{QByteArray("1.5"), QByteArray("abcd")}});
    const auto table = New<TDBTableElement>();
    table->SetFileName(path);
    table->SetActive(true);
    QStringList kinds;
    for (int field = 0; field < 2; ++field) {
        for (const char* name : {"Field_DataType", "Field_Size"})
            kinds.append(table->GetFieldDefs()->Get(field)->GetPropertyStringByName(name));
    }
    EXPECT_EQ(kinds.join(u' '), "ftBCD 0 ftBytes 4");
}

} // namespace
} // namespace kib::test
