/*
 * Builds workbooks in memory, writes them as .xls or as a zipped workbook, reads them back and
 * compares the two. Some files are also read with FreeXL, so that a mistake which writer and
 * reader share does not cancel itself out. Other tests change rows in memory and follow everything
 * tied to them, go to the limits of the format, or damage the bytes and expect a WorkbookError.
 * Rows and columns count from 0, and a range is first row, first column, last row, last column.
 */
#include "platform/core/scripted_prompt.h"
#include "platform/workbook/formula_tokens.h"
#include "platform/workbook/workbook_files.h"
#include "tests/support/freexl_reader.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kib {
namespace {

using test::ReadWithFreeXL;
using test::TempFolder;

/// =A1+B2 with A1 relative and B2 absolute, as the file's tokens.
Formula SumOfTwo()
{
    // ptgRef A1 (relative row and column), ptgRef $B$2, ptgAdd
    return {QByteArray::fromHex("24"
                                "0000"
                                "00c0"
                                "24"
                                "0100"
                                "0100"
                                "03")};
}

// Goes through the bytes in memory alone; no file of that name is made.
std::unique_ptr<Workbook> RoundTrip(const Workbook& workbook)
{
    return ReadXls(WriteXls(workbook), "test.xls");
}

// Each kind of content has a case that is easily lost: "01" and "12/3" would change if taken for a
// number or a date, and "=A1" if taken for a formula, so they must come back as texts.
TEST(Workbook, CellsFormatsAndNamesSurviveTheFileAndAForeignReader)
{
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    sheet.SetText(0, 0, "Plán péče – Žďár"); // Czech goes as UTF-16
    sheet.SetText(1, 0, "12/3");             // texts stay texts
    sheet.SetText(2, 0, "01");
    sheet.SetText(3, 0, "=A1");
    sheet.SetNumber(4, 0, 2.5);
    sheet.SetNumber(5, 0, 123456789.125); // no compact form
    sheet.SetNumber(6, 0, -7);
    CellFormat bold;
    bold.font.bold = true;
    bold.numberFormat = "0.00";
    bold.borders.bottom = BorderStyle::Medium;
    bold.horizontal = HorizontalAlignment::Center;
    // AddFormat gives the index under which the workbook keeps the format, and the cell stores
    // only that index. After reading, the format must be looked up through the cell again, as
    // below, and not by the old index.
    sheet.SetFormat(4, 0, workbook.AddFormat(bold));
    sheet.Merge({7, 1, 9, 1});
    sheet.AddPageBreak(8);
    sheet.SetRowHeight(2, 30);
    sheet.SetColumnWidth(1, 20);
    sheet.Page() = {.landscape = true, .fitToWidth = true};
    workbook.Names().push_back({"LHC_NAZ__2", 0, {0, 3, 0, 3}});
    workbook.Names().push_back({"Oblast", 0, {1, 1, 4, 2}});
    workbook.AddSheet("Druhý");

    const TempFolder folder;
    // The two ways of writing must agree byte for byte, so the tests that work on WriteXls in
    // memory hold for saved files as well.
    WriteWorkbook(workbook, folder.Path("a.xls"));
    // Written straight into the file, the container is what it is in memory.
    EXPECT_EQ(test::ReadBytes(folder.Path("a.xls")), WriteXls(workbook));
    const auto back = ReadWorkbook(folder.Path("a.xls"));
    // The checks below index both sheets, so the test stops here if one is missing.
    ASSERT_EQ(back->SheetCount(), 2);
    const Worksheet& read = back->Sheet(0);
    EXPECT_EQ(read.Text(0, 0), "Plán péče – Žďár");
    EXPECT_EQ(read.CellAt(1, 0)->kind, CellKind::Text);
    EXPECT_EQ(read.Text(2, 0), "01");
    EXPECT_EQ(read.Text(3, 0), "=A1");
    EXPECT_EQ(read.Number(4, 0), 2.5);
    EXPECT_EQ(read.Number(5, 0), 123456789.125);
    EXPECT_EQ(read.Number(6, 0), -7);
    const CellFormat& format = back->Formats()[read.FormatAt(4, 0)];
    EXPECT_TRUE(format.font.bold);
    EXPECT_EQ(format.numberFormat, "0.00");
    EXPECT_EQ(format.borders.bottom, BorderStyle::Medium);
    EXPECT_EQ(format.horizontal, HorizontalAlignment::Center);
    EXPECT_EQ(read.Merges(), (std::vector<CellRange>{{7, 1, 9, 1}}));
    EXPECT_EQ(read.PageBreaks(), std::vector<int>{8});
    EXPECT_EQ(read.RowHeight(2), 30);
    EXPECT_EQ(read.ColumnWidth(1), 20);
    EXPECT_EQ(read.Page(), (PageSetup{.landscape = true, .fitToWidth = true}));
    // Page settings belong to one sheet: the landscape of the first must not spread to the second.
    EXPECT_EQ(back->Sheet(1).Page(), PageSetup{});
    // Names are found whatever their case; the stored one is in capitals.
    ASSERT_NE(back->FindName("lhc_naz__2"), nullptr);
    EXPECT_EQ(back->FindName("LHC_NAZ__2")->range, (CellRange{0, 3, 0, 3}));
    EXPECT_EQ(back->FindName("Oblast")->range, (CellRange{1, 1, 4, 2}));
    EXPECT_EQ(back->Sheet(1).Name(), "Druhý");

    // FreeXL's cells are keyed by row and column and hold text, so the numbers are compared as
    // written. A missing cell makes at() throw and fails the test.
    const auto foreign = ReadWithFreeXL(folder.Path("a.xls"));
    ASSERT_EQ(foreign.size(), 2u);
    EXPECT_EQ(foreign[0].name, "List1");
    EXPECT_EQ(foreign[0].cells.at({0, 0}), "Plán péče – Žďár");
    EXPECT_EQ(foreign[0].cells.at({1, 0}), "12/3");
    EXPECT_EQ(foreign[0].cells.at({2, 0}), "01");
    EXPECT_EQ(foreign[0].cells.at({4, 0}), "2.5");
    EXPECT_EQ(foreign[0].cells.at({5, 0}), "123456789.125");
    EXPECT_EQ(foreign[0].cells.at({6, 0}), "-7");
}

// The texts are chosen for XML: & and < have to be escaped, and the blanks around " 01 " are lost
// by a reader unless they are marked as kept.
TEST(Workbook, TheZippedTemplateKeepsSheetsFormatsAndNamesAndRefusesFormulas)
{
    Workbook workbook;
    Worksheet& first = workbook.AddSheet("List1");
    first.SetText(0, 0, "Věk & <výška>");
    first.SetText(1, 0, " 01 ");
    first.SetNumber(1, 1, 0.1);
    CellFormat format;
    format.font = {.name = "Arial", .size = 14, .bold = true};
    format.numberFormat = "0.000";
    format.wrap = true;
    format.vertical = VerticalAlignment::Top;
    format.borders = {BorderStyle::Thin, BorderStyle::Thin, BorderStyle::Thick, BorderStyle::Medium};
    first.SetFormat(1, 1, workbook.AddFormat(format));
    first.Merge({3, 0, 3, 4});
    first.SetRowHeight(3, 28);
    first.SetColumnWidth(2, 11.5);
    first.AddPageBreak(5);
    first.Page() = {.landscape = true, .fitToWidth = true};
    Worksheet& second = workbook.AddSheet("Zast.bonit ve věk. stupních");
    second.SetNumber(16, 15, 12.25);
    workbook.Names().push_back({"Zacatek", 0, {4, 1, 4, 1}});
    // The second value is the index of the sheet. This name lies on sheet 1, so a writer that tied
    // all names to the first sheet would be caught.
    workbook.Names().push_back({"Oblast", 1, {1, 1, 16, 15}});

    const auto back = ReadXlsx(WriteXlsx(workbook, true), "VekVyska.xltx");
    ASSERT_EQ(back->SheetCount(), 2);
    const Worksheet& read = back->Sheet(0);
    EXPECT_EQ(read.Text(0, 0), "Věk & <výška>");
    EXPECT_EQ(read.Text(1, 0), " 01 ");
    EXPECT_EQ(read.Number(1, 1), 0.1);
    // Compares the whole format at once: font, number format, wrapping, alignment and the four
    // borders, each set to something other than its default.
    EXPECT_EQ(back->Formats()[read.FormatAt(1, 1)], format);
    EXPECT_EQ(read.Merges(), (std::vector<CellRange>{{3, 0, 3, 4}}));
    EXPECT_EQ(read.RowHeight(3), 28);
    EXPECT_EQ(read.ColumnWidth(2), 11.5);
    EXPECT_EQ(back->Sheet(1).Name(), "Zast.bonit ve věk. stupních");
    EXPECT_EQ(back->Sheet(1).Number(16, 15), 12.25);
    ASSERT_NE(back->FindName("Oblast"), nullptr);
    EXPECT_EQ(back->FindName("Oblast")->sheet, 1);
    EXPECT_EQ(back->FindName("Oblast")->range, (CellRange{1, 1, 16, 15}));
    EXPECT_EQ(back->FindName("Zacatek")->range, (CellRange{4, 1, 4, 1}));

    // Uses the reference taken before the second sheet was added, so AddSheet must leave
    // references to earlier sheets valid.
    first.SetFormula(6, 0, SumOfTwo());
    // A formula cannot be carried over into this format, and the writer throws rather than leave
    // the cell out unnoticed.
    EXPECT_THROW(WriteXlsx(workbook, false), WorkbookError);
}

TEST(Workbook, AnEmptyTextIsABlankCellThatKeepsItsFormat)
{
    // A report fills a name with an empty value: other readers refuse a shared string of no characters.
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    CellFormat bold;
    bold.font.bold = true;
    sheet.SetText(0, 0, "");
    sheet.SetFormat(0, 0, workbook.AddFormat(bold));
    sheet.SetText(1, 0, "a");
    const TempFolder folder;
    WriteWorkbook(workbook, folder.Path("empty.xls"));
    const auto foreign = ReadWithFreeXL(folder.Path("empty.xls"));
    // The neighbour with a real text shows that the foreign reader got through the string table
    // and did not give up on the empty one.
    EXPECT_EQ(foreign.at(0).cells.at({1, 0}), "a");
    const auto back = ReadWorkbook(folder.Path("empty.xls"));
    EXPECT_EQ(back->Sheet(0).Text(0, 0), "");
    EXPECT_TRUE(back->Formats()[back->Sheet(0).FormatAt(0, 0)].font.bold);
}

// Even rows hold plain Latin text, stored with one byte a character, and odd rows hold "ř", which
// needs two. The length varies with the row, for example row 8 repeats its text 1 + 8 % 7 = 2
// times, so the record boundaries fall at many different places within strings.
TEST(Workbook, LongStringTablesSplitAcrossRecords)
{
    // Enough text to need several CONTINUE records, with strings split in both widths.
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    for (int i = 0; i < 3000; ++i)
        sheet.SetText(i, 0, (i % 2 ? QString("řádek %1 ") : QString("line %1 ")).arg(i).repeated(1 + i % 7));
    // 4,200 characters of two bytes are 8,400 bytes, more than the 8,224 that one record of the
    // format can hold, so this text is split wherever it begins.
    sheet.SetText(3000, 0, QString("Ž").repeated(4200));
    const TempFolder folder;
    WriteWorkbook(workbook, folder.Path("long.xls"));
    EXPECT_EQ(test::ReadBytes(folder.Path("long.xls")), WriteXls(workbook));
    const auto back = ReadWorkbook(folder.Path("long.xls"));
    const auto foreign = ReadWithFreeXL(folder.Path("long.xls"));
    ASSERT_EQ(foreign.size(), 1u);
    // Stops at the first wrong row: one bad split would shift all the strings after it and bury
    // the cause under thousands of failures.
    for (int i = 0; i <= 3000; ++i) {
        ASSERT_EQ(back->Sheet(0).Text(i, 0), sheet.Text(i, 0)) << i;
        ASSERT_EQ(foreign[0].cells.at({unsigned(i), 0}), sheet.Text(i, 0)) << i;
    }
    // A text over three records; the foreign reader stops at two.
    sheet.SetText(3001, 0, QString("Ž").repeated(12000) + "x");
    EXPECT_EQ(RoundTrip(workbook)->Sheet(0).Text(3001, 0), sheet.Text(3001, 0));
}

/// A cell of the file holds 32,767 characters: a longer text is cut there, its bold pieces with it, and the
/// save names the cell in the protocol, so that the file stays whole and nothing is lost without a word.
TEST(Workbook, ATextLongerThanACellHoldsIsCutAndTold)
{
    const ScriptedPrompt prompt;
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    sheet.SetText(0, 0, "krátký");
    Font bold;
    bold.bold = true;
    // Nine characters repeated 4,000 times make 36,000. The last run starts 5 characters beyond
    // the limit, inside the text in memory but outside the one that is saved, so it has to
    // disappear with the cut part.
    sheet.SetRichText(1, 1, QString("poznámka ").repeated(4000), {{0, Font{}}, {10, bold}, {kMaxCellText + 5, Font{}}});
    // Six characters repeated 12,000 times make 72,000. Column 27 counted from 0 is AB, which
    // tests a name of two letters in the protocol.
    sheet.SetText(2, 27, QString("Žďár, ").repeated(12000));
    const TempFolder folder;
    WriteWorkbook(workbook, folder.Path("long.xls"));
    const auto back = ReadWorkbook(folder.Path("long.xls"));
    for (const auto& [row, column] : {std::pair{1, 1}, std::pair{2, 27}}) {
        const QString text = back->Sheet(0).Text(row, column);
        EXPECT_EQ(text.size(), kMaxCellText) << "row " << row;
        // Compared inside EXPECT_TRUE, so that a failure prints the row and not two texts of
        // 32,767 characters.
        EXPECT_TRUE(text == sheet.Text(row, column).left(kMaxCellText)) << "row " << row;
    }
    ASSERT_TRUE(back->Sheet(0).CellAt(1, 1)->runs);
    EXPECT_EQ(*back->Sheet(0).CellAt(1, 1)->runs, (std::vector<TextRun>{{0, Font{}}, {10, bold}}));
    EXPECT_EQ(back->Sheet(0).Text(0, 0), "krátký");
    const QString line = "Text v sešitu %1, listu List1, buňce %2 má %3 znaků, víc, než buňka souboru .xls pojme, "
                         "a byl zkrácen na 32767.";
    // One line for each cut cell, in the order of rows, with the length before the cut. The short
    // text in the first row must not be mentioned.
    EXPECT_EQ(prompt.ProtocolLines(), QStringList({line.arg(folder.Path("long.xls"), "B2").arg(36000),
                                                   line.arg(folder.Path("long.xls"), "AB3").arg(72000)}));
}

TEST(Workbook, FontColoursAndBoldPiecesOfATextSurviveTheFile)
{
    // Many rich texts, so that their runs fall on the boundaries of CONTINUE records too.
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    CellFormat red;
    red.font.color = kRed;
    red.font.bold = true;
    sheet.SetText(0, 0, "2 ERROR");
    sheet.SetFormat(0, 0, workbook.AddFormat(red));
    Font bold;
    bold.bold = true;
    for (int i = 1; i < 2000; ++i)
        sheet.SetRichText(i, 0, QString("VÝMĚRA / PLOCHA %1").arg(i), {{0, bold}, {6, Font{}}});
    // The palette has no 0x7F0000, so 0x800000 comes back instead. The second run starts at
    // character 99 of a text of five.
    sheet.SetRichText(2000, 0, "tmavě", {{0, Font{.color = 0x7F0000}}, {99, bold}});
    // Has the same characters as row 1 but no runs. If the table of shared strings compared
    // characters alone, this cell would turn bold as well.
    sheet.SetText(2001, 0, "VÝMĚRA / PLOCHA 1");

    const TempFolder folder;
    WriteWorkbook(workbook, folder.Path("rich.xls"));
    const auto back = ReadWorkbook(folder.Path("rich.xls"));
    const Worksheet& read = back->Sheet(0);
    EXPECT_EQ(back->Formats()[read.FormatAt(0, 0)].font.color, kRed);
    for (int i = 1; i < 2000; ++i) {
        const Cell* cell = read.CellAt(i, 0);
        ASSERT_EQ(read.Text(i, 0), sheet.Text(i, 0)) << i;
        ASSERT_TRUE(cell->runs) << i;
        ASSERT_EQ(*cell->runs, *sheet.CellAt(i, 0)->runs) << i;
    }
    // The nearest colour of the palette; a run beyond the text is dropped.
    ASSERT_TRUE(read.CellAt(2000, 0)->runs);
    EXPECT_EQ(read.CellAt(2000, 0)->runs->size(), 1u);
    EXPECT_EQ(read.CellAt(2000, 0)->runs->front().font.color, 0x800000u);
    EXPECT_FALSE(read.CellAt(2001, 0)->runs) << "the same text without runs is a string of its own";
    const auto foreign = ReadWithFreeXL(folder.Path("rich.xls"));
    EXPECT_EQ(foreign.at(0).cells.at({1999, 0}), "VÝMĚRA / PLOCHA 1999");
}

// One pattern row at index 4 is pushed down, copied and deleted, as a report does with its
// template. Names, merges, page breaks, row heights and the references within formulas must all
// follow the same shift, since none of them is stored with the cell itself.
TEST(Workbook, RowOperationsMoveNamesMergesBreaksAndReferences)
{
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    sheet.SetText(4, 0, "vzor");
    sheet.SetNumber(4, 1, 1);
    sheet.SetFormula(4, 2, SumOfTwo());
    sheet.Merge({4, 3, 4, 5});
    sheet.SetRowHeight(4, 25);
    sheet.AddPageBreak(6);
    workbook.Names().push_back({"konec", 0, {6, 0, 6, 0}});
    workbook.Names().push_back({"Zacatek", 0, {1, 0, 1, 0}});

    // Two rows go in before row 5: what lies at 6 moves to 8, while the name at row 1 and the
    // pattern at row 4 stay.
    sheet.InsertRows(5, 2);
    EXPECT_EQ(workbook.FindName("konec")->range.firstRow, 8);
    EXPECT_EQ(workbook.FindName("Zacatek")->range.firstRow, 1);
    EXPECT_EQ(sheet.PageBreaks(), std::vector<int>{8});
    // Everything on the sheet moves down by one: the pattern to 5, "konec" and the page break to
    // 9, "Zacatek" to 2.
    sheet.InsertRows(0, 1);
    EXPECT_EQ(sheet.Text(5, 0), "vzor");
    EXPECT_EQ(sheet.Merges(), (std::vector<CellRange>{{5, 3, 5, 5}}));
    // The formula followed: A1 -> A2, $B$2 -> $B$3.
    formula::Reference first, second;
    int seen = 0;
    QByteArray tokens = sheet.FormulaOf(*sheet.CellAt(5, 2))->tokens;
    // The callback is called for each reference in the order of the tokens, so the first call
    // fills first and the next one second. It may change what it is given; here it only reads, and
    // from a copy of the tokens.
    formula::ChangeReferences(tokens, [&](formula::Reference& r) { (seen++ ? second : first) = r; });
    EXPECT_EQ(first.firstRow, 1);
    EXPECT_EQ(second.firstRow, 2);

    // A copy three rows down moves the relative reference only.
    sheet.CopyRange({5, 0, 5, 39}, 11, 0);
    EXPECT_EQ(sheet.Text(11, 0), "vzor");
    EXPECT_EQ(sheet.RowHeight(11), 25);
    EXPECT_EQ(sheet.Merges().size(), 2u);
    // Has to be set back before each pass, or both references would go into second.
    seen = 0;
    tokens = sheet.FormulaOf(*sheet.CellAt(11, 2))->tokens;
    formula::ChangeReferences(tokens, [&](formula::Reference& r) { (seen++ ? second : first) = r; });
    // The copy stands at row 11 instead of 5, so the relative row 1 becomes 1 + 6 = 7, while the
    // absolute row stays at 2.
    EXPECT_EQ(first.firstRow, 7);
    EXPECT_EQ(second.firstRow, 2);

    // Deleting the pattern rows moves the copy up, and a reference into them becomes #REF!.
    sheet.DeleteRows(1, 6);
    EXPECT_EQ(sheet.Text(5, 0), "vzor");
    // A name whose cells are gone is still found, but its sheet is -1; a caller has to check this
    // before using the range.
    EXPECT_EQ(workbook.FindName("Zacatek")->sheet, -1);
    EXPECT_EQ(workbook.FindName("konec")->range.firstRow, 3);
    EXPECT_EQ(sheet.PageBreaks(), std::vector<int>{3});
    EXPECT_EQ(sheet.Merges(), (std::vector<CellRange>{{5, 3, 5, 5}}));
    tokens = sheet.FormulaOf(*sheet.CellAt(5, 2))->tokens;
    // The low five bits tell the kind of token and the higher ones its class, so the mask turns
    // 0x24 into 0x04. A reference takes five bytes, which puts the second one at index 5.
    EXPECT_EQ(tokens[0] & 0x1F, 0x04) << "the reference below the deleted rows moved up";
    EXPECT_EQ(tokens[5] & 0x1F, 0x0A) << "the deleted $B$3 is an error reference";

    const auto back = RoundTrip(workbook);
    // The error reference must survive the file as well, and not come back as a reference to some
    // cell.
    EXPECT_EQ(back->Sheet(0).FormulaOf(*back->Sheet(0).CellAt(5, 2))->tokens, tokens);
}

// Each limit is tried from both sides where it matters: a sheet name of 31 characters is taken and
// one of 32 refused, and the last page break and format that fit go in before the one too many.
TEST(Workbook, RefusesWhatTheFileCannotHold)
{
    Workbook workbook;
    for (const QString& name :
         {QString(32, 'a'), QString("a[b"), QString("a/b"), QString("a:b"), QString("")})
        EXPECT_THROW(workbook.AddSheet(name), WorkbookError) << name.toStdString();
    Worksheet& sheet = workbook.AddSheet(QString(31, 'a'));
    // Indexes count from 0, so the limit itself is the first row, and on the next line the first
    // column, that does not exist.
    EXPECT_THROW(sheet.SetText(kMaxRows, 0, "x"), WorkbookError);
    EXPECT_THROW(sheet.SetText(0, kMaxColumns, "x"), WorkbookError);
    EXPECT_THROW(workbook.AddSheet(QString(31, 'A')), WorkbookError) << "names are case-blind";
    for (int i = 1; i <= kMaxPageBreaks; ++i)
        sheet.AddPageBreak(i);
    EXPECT_THROW(sheet.AddPageBreak(kMaxPageBreaks + 1), WorkbookError);
    CellFormat format;
    // Starts at 1 because a new workbook already has one format. Each turn has a font size of its
    // own, 100.1, 100.2 and so on, so that no two formats are equal and could share a place.
    for (int i = 1; i < kMaxCellFormats; ++i) {
        format.font.size = 100 + i / 10.0;
        workbook.AddFormat(format);
    }
    ASSERT_EQ(workbook.Formats().size(), std::size_t(kMaxCellFormats));
    format.font.size = 1;
    EXPECT_THROW(workbook.AddFormat(format), WorkbookError);
}

TEST(Workbook, DamagedFilesGiveAMessage)
{
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    for (int i = 0; i < 200; ++i)
        sheet.SetText(i, i % 5, QString("text %1").arg(i));
    // The stream holds the records and the file is the container around it. Keeping both lets the
    // damage be aimed either at the record parser or at the container's reader, which would
    // otherwise meet it first.
    const QByteArray stream = BuildBiff8(workbook);
    const QByteArray file = WrapBiffStream(stream);
    // Truncated streams, a record longer than its stream, and a wrong record length.
    for (const qsizetype length : {qsizetype(3), qsizetype(20), stream.size() / 2, stream.size() - 2})
        EXPECT_THROW(ParseBiff8(stream.left(length), "x.xls"), WorkbookError) << length;
    QByteArray longRecord = stream;
    // Bytes 2 and 3 are the length of the first record, lowest byte first. They now claim 0x7FFF,
    // that is 32,767 bytes.
    longRecord[2] = char(0xFF), longRecord[3] = char(0x7F);
    EXPECT_THROW(ParseBiff8(longRecord, "x.xls"), WorkbookError);
    // Not a compound file, and one cut short.
    EXPECT_THROW(ReadXls("not a workbook at all", "x.xls"), WorkbookError);
    EXPECT_THROW(ReadXls(file.left(file.size() / 2), "x.xls"), WorkbookError);
    // A sector chain that runs in a circle: the first sector of the allocation table points to itself.
    QByteArray cyclic = file;
    // At 0x4C the header of a compound file names the sector that holds the first part of the
    // allocation table. The header itself takes 512 bytes, so sector 0 begins at 512 and sector n
    // at 512 + n * 512.
    const auto sector = qFromLittleEndian<quint32>(cyclic.constData() + 0x4C);
    const qsizetype fat = 512 + qsizetype(sector) * 512;
    if (fat + 4 <= cyclic.size())
        for (int i = 0; i < 128; ++i)
            qToLittleEndian<quint32>(quint32(i), cyclic.data() + fat + 4 * i);
    // Entry i of the table now holds i, for all 128 entries of four bytes in a sector. A reader
    // that simply followed the chain would never come to its end, so it has to notice the circle.
    EXPECT_THROW(ReadXls(cyclic, "x.xls"), WorkbookError);
    // Huge dimensions.
    QByteArray huge = stream;
    // Looks for the record of the sheet's dimensions by its type 0x0200 and its length of 14, both
    // stored lowest byte first.
    const qsizetype at = huge.indexOf(QByteArray::fromHex("0002"
                                                          "0e00"));
    ASSERT_GT(at, 0);
    // Four bytes of record header and four of the first row come before the end of the rows, which
    // is set to 16,777,215. The format has only 65,536 rows, and the parser must refuse the number
    // before it relies on it.
    qToLittleEndian<quint32>(0x00FFFFFF, huge.data() + at + 8);
    EXPECT_THROW(ParseBiff8(huge, "x.xls"), WorkbookError);
}

// A workbook that grows beyond the size that the file system allows one file (4 GB on a memory stick's FAT32) is
// told of the file chosen, with that reason, and the workbook of that name stays as it was.
TEST(Workbook, AWorkbookThatCannotBeWrittenSaysWhyAndLeavesTheOldFile)
{
    Workbook workbook;
    Worksheet& sheet = workbook.AddSheet("List1");
    for (int row = 0; row < 2000; ++row)
        sheet.SetText(row, 0, QString("řádek %1 ").arg(row).repeated(10));
    const TempFolder folder;
    const QString path = folder.Write("sestava.xls", "the workbook of before");
    try {
        // Allows files of 10,000 bytes, far less than 2,000 rows of text need. The limit ends with
        // the try block, before the checks below read the folder.
        const test::FullDisk limit(10'000);
        WriteWorkbook(workbook, path);
        ADD_FAILURE() << "written";
    } catch (const WorkbookError& error) {
        // The message has to name the path that was chosen, even if the bytes went to another file
        // first.
        EXPECT_EQ(error.Text(), "Sešit " + path + " nelze zapsat: Soubor je pro souborový systém příliš velký.");
    }
    EXPECT_TRUE(test::ReadBytes(path) == "the workbook of before");
    // Hidden files are listed too, so that a half-written temporary file left in the folder would
    // be seen.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sestava.xls"});
}

} // namespace
} // namespace kib
