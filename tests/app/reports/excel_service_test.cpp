/*
 * Runs the Excel functions of the reports on a small template and checks the cells, names and
 * files they leave. The fixture writes the template into a temporary folder and opens it, which
 * makes it the current workbook; the calls act on that workbook unless they are given another.
 * Positions in these calls count from 1, while Worksheet and the defined names count from 0, so
 * zapisText(5, 4, ...) is read back as Text(4, 3). The open workbooks live outside the fixture, so
 * its destructor has to close them.
 */
#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/register.h"
#include "platform/core/run_status.h"
#include "platform/core/scripted_prompt.h"
#include "platform/workbook/workbook_files.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

using test::TempFolder;

/// A template with a value in A1 and B1, and the names that a report would use.
class ExcelService : public testing::Test {
protected:
    ExcelService()
    {
        RegisterReports();
        Workbook book;
        Worksheet& sheet = book.AddSheet("List1");
        sheet.SetText(0, 0, "šablona");
        sheet.SetNumber(0, 1, 7);
        sheet.SetNumber(1, 0, 1);
        sheet.SetNumber(2, 0, 2);
        // One column more than a row copy takes: the copy must reach column 39 and leave out
        // column 40.
        for (int column = 0; column < 41; ++column)
            sheet.SetText(9, column, "vzor");
        sheet.SetRowHeight(9, 20);
        // The range is first row, first column, last row, last column, from 0; the number before
        // it is the sheet.
        book.Names().push_back({"LHC_NAZ", 0, {4, 1, 4, 1}});
        book.Names().push_back({"LHC_NAZ__7", 0, {4, 2, 4, 2}});
        book.Names().push_back({"NeniVlastnost", 0, {4, 3, 4, 3}});
        book.Names().push_back({"Zacatek", 0, {6, 1, 6, 1}});
        WriteWorkbook(book, templatePath);
        OpenTemplate(templatePath, false);
    }
    // The body runs before the members are destroyed, so the workbooks are closed while the folder
    // still exists.
    ~ExcelService() override { zavriVsechnySesity(); }

    // Must stay above templatePath, whose initialiser calls it.
    const TempFolder folder;
    const QString templatePath = folder.Path("sablona.xlt");
    ScriptedPrompt prompt;
};

TEST_F(ExcelService, NamedCellsShowTheQueryRow)
{
    const Owned<TLHC> unit = New<TLHC>();
    unit->FLHC_NAZ = "Březina";
    // Fills the cell of "NeniVlastnost" first, so that an overwrite by the next call would show.
    zapisText(5, 4, "nechat");
    vyplnPojmenovaneBunky(unit, nullptr);
    Worksheet& sheet = CurrentSheet();
    EXPECT_EQ(sheet.Text(4, 1), "Březina");
    EXPECT_EQ(sheet.Text(4, 2), "Březina") << "a suffix after __ names the same property";
    EXPECT_EQ(sheet.Text(4, 3), "nechat") << "a name that is no property stays as the template has it";

    // Offsets from a name start at 0: row 6 + 1 and column 1 + 2 give Text(7, 3).
    zapisTextOdJmena("Zacatek", 1, 2, "od jména");
    EXPECT_EQ(sheet.Text(7, 3), "od jména");
    // The inserted row pushes the name down: row 6 from 0 was 7 from 1 and is now 8, while the
    // column stays 2.
    vlozRadekUJmena("Zacatek");
    int row = 0, column = 0;
    dejPoziciJmena(AktualniSesit(), "Zacatek", row, column);
    EXPECT_EQ(row, 8);
    EXPECT_EQ(column, 2);
    // Row still holds 8 here, so the 0 below is written by the call; no cell has row 0 when
    // counting from 1.
    dejPoziciJmena(AktualniSesit(), "Chybi", row, column);
    EXPECT_EQ(row, 0);
    try {
        zapisCisloOdJmena("Chybi", 0, 0, 1);
        ADD_FAILURE() << "a missing name is an error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Text().contains("sablona.xlt")) << error.Text().toStdString();
        EXPECT_TRUE(error.Text().contains("Chybi"));
    }
}

TEST_F(ExcelService, CellsRowsAndFormulas)
{
    Worksheet& sheet = CurrentSheet();
    // The two values bracket the limit: 0.000009 is skipped and the 7 stays, while -0.00001 is
    // written although it is negative.
    zapisCislo(1, 2, true, 0.000009);
    EXPECT_EQ(sheet.Number(0, 1), 7) << "a value near zero leaves the template's";
    zapisCislo(1, 2, true, -0.00001);
    EXPECT_EQ(sheet.Number(0, 1), -0.00001);
    // A spreadsheet could take these for a date, a number and a formula; they must stay text, with
    // the leading zero kept.
    for (const char* text : {"12/3", "01", "=A1"}) {
        zapisText(2, 2, text);
        EXPECT_EQ(sheet.CellAt(1, 1)->kind, CellKind::Text);
        EXPECT_EQ(sheet.Text(1, 1), text);
    }

    // The references are relative to row 4, so they cover rows 2 and 3 of the same column: (1 + 2)
    // * 2 = 6.
    zapisVzorec(4, 1, "=SUM(R[-2]C:R[-1]C)*2");
    EXPECT_EQ(sheet.Number(3, 0), 6);
    EXPECT_NE(sheet.FormulaOf(*sheet.CellAt(3, 0)), nullptr);
    zapisVzorec(5, 1, "bez vzorce");
    EXPECT_EQ(sheet.Text(4, 0), "bez vzorce");
    EXPECT_THROW(zapisVzorec(5, 1, "=SUM(R1C1"), Error);

    kopirujRadek(10, 12);
    EXPECT_EQ(sheet.Text(11, 39), "vzor");
    EXPECT_EQ(sheet.Text(11, 40), "") << "forty columns";
    EXPECT_EQ(sheet.RowHeight(11), 20);
    // Starts at 1 to show that the copied row's height is added and does not replace the value: 1
    // + 20 = 21.
    double height = 1;
    prenesRadky(10, 10, 14, true, height);
    EXPECT_EQ(height, 21);
    EXPECT_EQ(sheet.Text(13, 0), "vzor");
    EXPECT_EQ(vyskaRadku(3, 2), 0);

    // Columns 2 to 4 are indexes 1 to 3, so index 4 must stay without a border.
    podtrhniRadek(12, 2, 4, 3);
    EXPECT_EQ(sheet.Owner().Formats()[sheet.FormatAt(11, 3)].borders.bottom, BorderStyle::Thick);
    EXPECT_EQ(sheet.Owner().Formats()[sheet.FormatAt(11, 4)].borders.bottom, BorderStyle::None);
    nastavPismo(1, 1, 1, 3, "Times New Roman", 14, "Tučné");
    EXPECT_TRUE(sheet.Owner().Formats()[sheet.FormatAt(0, 0)].font.bold);

    // Rows 6 to 19 are 14 rows, and the counter falls by as many: 30 - 14 = 16.
    int counter = 30;
    smazRadkyListu(6, 19, counter);
    EXPECT_EQ(counter, 16);
}

TEST_F(ExcelService, SavingReplacesOnlyWithAWholeFile)
{
    // The test makes no such folder; the save has to create it together with "vypocty".
    const QString plan = folder.Path("plan");
    zapisText(1, 1, "první");
    ulozDoVypoctu(plan, "PlanPece");
    zapisText(1, 1, "druhý");
    ulozDoVypoctu(plan, "PlanPece");
    EXPECT_EQ(ReadWorkbook(plan + "/vypocty/PlanPece.xls")->Sheet(0).Text(0, 0), "druhý");
    EXPECT_TRUE(prompt.Texts().isEmpty());

    // A folder in the file's place cannot be replaced: the message, and it stays. An unattended run ends as
    // failed.
    ClearReportedFailure();
    QDir().mkpath(plan + "/vypocty/Blokovano.xls");
    ulozDoVypoctu(plan, "Blokovano");
    EXPECT_TRUE(FailureReported());
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith("Nepodařilo se uložení do souboru "));
    EXPECT_TRUE(QFileInfo(plan + "/vypocty/Blokovano.xls").isDir());
}

TEST_F(ExcelService, PageBreaksPastTheLimitAreDroppedAndToldOnceWhenSaved)
{
    // The first break past the limit is at row 10270, page 1027, which puts the limit at 1026
    // breaks.
    for (int page = 1; page <= kMaxPageBreaks + 4; ++page)
        vlozKonecStranky(10 * page, 1);
    vlozKonecStranky(10, 1); // one that is there already is no new break
    EXPECT_EQ(CurrentSheet().PageBreaks().size(), std::size_t(kMaxPageBreaks));
    ulozSesitJako(folder.Path("a.xls"));
    ulozSesitJako(folder.Path("b.xls"));
    ASSERT_EQ(prompt.ProtocolLines().size(), 1) << qPrintable(prompt.ProtocolLines().join('\n'));
    EXPECT_TRUE(prompt.ProtocolLines()[0].contains("4 konců od řádku 10270")) << qPrintable(prompt.ProtocolLines()[0]);
    EXPECT_EQ(ReadWorkbook(folder.Path("a.xls"))->Sheet(0).PageBreaks().size(), std::size_t(kMaxPageBreaks));
}

TEST_F(ExcelService, AnEmptiedApplicationIsNotReused)
{
    // A weak pointer, since a shared one would keep the application alive and expired() could not
    // become true.
    const std::weak_ptr<TExcelAplikace> first = ExcelAplikace();
    SesitRef second;
    otevriSablonuDo(templatePath, true, second);
    // The fixture's workbook and the second one share one application.
    EXPECT_EQ(ExcelAplikace()->Workbooks.size(), 2u);
    EXPECT_EQ(ExcelAplikace(), first.lock());
    zavriVsechnySesity();
    EXPECT_FALSE(jePrirazeno(AktualniSesit()));
    EXPECT_FALSE(ExcelAplikace()->visible);
    otevriSablonu(templatePath, false);
    EXPECT_TRUE(first.expired()) << "a fresh application";
    EXPECT_TRUE(jePrirazeno(AktualniSesit()));

    // A template that cannot be read is told, and leaves no current workbook to write into.
    otevriSablonu(folder.Path("chybi.xlt"), false);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("chybi.xlt"));
    EXPECT_FALSE(jePrirazeno(AktualniSesit()));
    EXPECT_THROW(zapisText(1, 1, "x"), Error);
}

TEST_F(ExcelService, OtherWorkbooksAreWrittenAndReadBySheet)
{
    SesitRef other;
    otevriSablonuDo(templatePath, true, other);
    // Written under "list1" and read under "List1": the case of a sheet name does not matter, but
    // an unknown name throws.
    zapisTextDoListu(3, 3, other, "list1", "jinde");
    QString text;
    ctiTextZListu(3, 3, other, "List1", text);
    EXPECT_EQ(text, "jinde");
    EXPECT_EQ(CurrentSheet().Text(2, 2), "") << "the current workbook is as it was";
    EXPECT_THROW(ctiTextZListu(1, 1, other, "Jiny", text), Error);
}

} // namespace
} // namespace kib
