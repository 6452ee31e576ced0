/*
 * Drives the workbook reader and writer as a script does, through named string properties, and
 * checks the sheet behind them. The properties act on a current range, so their order matters:
 * ColA and RowA choose a cell, ColB and RowB stretch it, and the Range properties then apply to
 * it. Messages go to a scripted prompt, whose growing list of texts shows which steps were
 * refused. One test also passes a written file through FreeXL and LibreOffice.
 */
#include "app/exchange/register.h"
#include "app/exchange/workbooks/excel_tools.h"
#include "platform/core/scripted_prompt.h"
#include "platform/workbook/workbook_files.h"
#include "tests/support/freexl_reader.h"
#include "tests/support/libreoffice.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

// The current workbook is reached through free functions and could outlast a test, so the
// destructor closes what is open; the test without a workbook depends on that. The prompt is still
// alive while this happens.
class WorkbookTools : public testing::Test {
protected:
    WorkbookTools() { RegisterExchange(); }
    ~WorkbookTools() override { zavriVsechnySesity(); }

    ScriptedPrompt prompt;
};

TEST_F(WorkbookTools, TheWriterFillsARangeAndTheReaderReadsIt)
{
    // A report has left its workbook current.
    const TempFolder folder;
    Workbook report;
    report.AddSheet("List1");
    WriteWorkbook(report, folder.Path("zzz.xls"));
    otevriSesitVExcelu(folder.Path("zzz.xls"));
    ASSERT_TRUE(jePrirazeno(AktualniSesit()));

    const Owned<TZarno_ExcelWriter> writer = New<TZarno_ExcelWriter>();
    ASSERT_FALSE(writer->IsError());
    writer->SetPropertyStringByName("ColA", "B");
    writer->SetPropertyStringByName("RowA", "3");
    // CellRange counts from zero as first row, first column, last row, last column: B3 is row 2
    // and column 1, and B3:D5 becomes {2, 1, 4, 3}.
    EXPECT_EQ(writer->ActualRange(), (CellRange{2, 1, 2, 1})) << "one cell";
    writer->SetPropertyStringByName("ColB", "D");
    writer->SetPropertyStringByName("RowB", "5");
    EXPECT_EQ(writer->ActualRange(), (CellRange{2, 1, 4, 3}));
    writer->SetPropertyStringByName("RangeFloat", "0");
    writer->SetPropertyStringByName("RangeNumberFormat", "0.00");
    writer->SetPropertyStringByName("RangeFontBold", "True");
    EXPECT_EQ(writer->GetPropertyStringByName("RangeNumberFormat"), "0.00")
        << "stored in the file's notation";
    EXPECT_EQ(writer->FLastNumberFormat, "0,00") << "as the user's locale wrote it";
    // A new ColA also pulls the last column to C, while rows 3 to 5 stay, so a script sets ColB
    // after ColA to get a wide range.
    writer->SetPropertyStringByName("ColA", "C");
    EXPECT_EQ(writer->ActualRange(), (CellRange{2, 2, 4, 2})) << "ColA after ColB makes one column again";

    writer->SetPropertyStringByName("ColA", "A");
    writer->SetPropertyStringByName("RowA", "1");
    writer->SetPropertyStringByName("RangeValue", "Smrk");
    EXPECT_EQ(writer->GetPropertyFloatByName("RangeFloat"), 0) << "a word reads as 0";
    writer->SetPropertyStringByName("RangeValue", "12/3");
    EXPECT_EQ(writer->GetPropertyStringByName("RangeValue"), "12/3") << "no date";
    writer->SetPropertyStringByName("RangeHorizontalAlignment", "left");
    EXPECT_EQ(writer->Sheet()->Owner().Formats()[writer->Sheet()->FormatAt(0, 0)].horizontal,
              HorizontalAlignment::General);
    writer->SetPropertyStringByName("RangeHorizontalAlignment", "center");
    EXPECT_EQ(writer->Sheet()->Owner().Formats()[writer->Sheet()->FormatAt(0, 0)].horizontal,
              HorizontalAlignment::Center);

    // Names the file cannot hold are refused with a message, and the sheet keeps its own.
    writer->SetPropertyStringByName("WorkSheetName", "Plochy: 2024");
    EXPECT_EQ(writer->GetPropertyStringByName("WorkSheetName"), "List1");
    ASSERT_EQ(prompt.Texts().size(), 1);
    writer->SetPropertyStringByName("NewWorkSheetName", "Souhrn");
    EXPECT_EQ(writer->GetPropertyStringByName("WorkSheetName"), "Souhrn");
    // The added sheet goes in front and becomes the tool's sheet, so List1 moves from index 0 to
    // 1.
    EXPECT_EQ(writer->Sheet()->Owner().Sheet(1).Name(), "List1");
    writer->SetPropertyStringByName("NewWorkSheetName", "List1");
    // IV is column 9 * 26 + 22 = 256, the last of an xls sheet, and IW is 257.
    writer->SetPropertyStringByName("ColA", "IW");
    writer->SetPropertyStringByName("RangeValue", "x");
    EXPECT_EQ(prompt.Texts().size(), 3) << "a duplicate sheet and a column past IV";

    // The reader attaches to the current workbook, which is the one that the writer started.
    const Owned<TZarno_ExcelReader> reader = New<TZarno_ExcelReader>();
    ASSERT_FALSE(reader->IsError());
    EXPECT_EQ(reader->GetPropertyStringByName("WorkSheetName"), "Souhrn");
    reader->SetPropertyStringByName("NewWorkSheetName", "Čtení");
    // Souhrn, List1 and Čtení make three, so the refused duplicate left no sheet behind.
    EXPECT_EQ(reader->Sheet()->Owner().SheetCount(), 3);
}

TEST_F(WorkbookTools, WithoutAWorkbookTheReaderDoesNothingMore)
{
    const Owned<TZarno_ExcelReader> reader = New<TZarno_ExcelReader>();
    EXPECT_TRUE(reader->IsError());
    // Both texts come from the construction alone; the assertion also guards the index used next.
    ASSERT_EQ(prompt.Texts().size(), 2) << "the file request, then the message";
    EXPECT_EQ(prompt.Texts()[1], "Nepodařilo se navázat spojení s EXCELem !(1)");
    // A reader in error takes further properties silently: the value reads back empty and no third
    // message appears.
    reader->SetPropertyStringByName("ColA", "A");
    reader->SetPropertyStringByName("RowA", "1");
    reader->SetPropertyStringByName("RangeValue", "x");
    EXPECT_EQ(reader->GetPropertyStringByName("RangeValue"), "");
    EXPECT_EQ(prompt.Texts().size(), 2);
}

TEST_F(WorkbookTools, LibreOfficeShowsTheFormatsOfAScript)
{
    if (LibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const TempFolder folder;
    {
        // The inner scope ends the writer before the file is read. Its workbook is reached by a
        // weak pointer, so it is saved while the writer still lives.
        const Owned<TZarno_ExcelWriter> writer = New<TZarno_ExcelWriter>();
        writer->SetPropertyStringByName("ColA", "B");
        writer->SetPropertyStringByName("RowA", "3");
        writer->SetPropertyStringByName("ColB", "D");
        writer->SetPropertyStringByName("RowB", "5");
        writer->SetPropertyStringByName("RangeFloat", "0");
        writer->SetPropertyStringByName("RangeNumberFormat", "0.00");
        writer->SetPropertyStringByName("RangeFontBold", "True");
        writer->SetPropertyStringByName("ColA", "A");
        writer->SetPropertyStringByName("RowA", "1");
        writer->SetPropertyStringByName("RangeValue", "Plán péče – Žďár");
        WriteWorkbook(writer->StartedWorkbook().lock()->Book(), folder.Path("script.xls"));
    }
    ASSERT_NO_THROW(ReadWithFreeXL(folder.Path("script.xls")));
    const auto converted = ReadWorkbook(ConvertToXlsx(folder.Path("script.xls"), folder));
    const Worksheet& sheet = converted->Sheet(0);
    EXPECT_EQ(sheet.Text(0, 0), "Plán péče – Žďár");
    // Rows 2 to 4 and columns 1 to 3 are the script's B3:D5; each cell has to be a number although
    // RangeFloat was given the string "0".
    for (int row = 2; row <= 4; ++row)
        for (int column = 1; column <= 3; ++column) {
            const CellFormat& format = converted->Formats()[sheet.FormatAt(row, column)];
            EXPECT_EQ(format.numberFormat, "0.00");
            EXPECT_TRUE(format.font.bold);
            EXPECT_EQ(sheet.CellAt(row, column)->kind, CellKind::Number);
        }
}

} // namespace
} // namespace kib
