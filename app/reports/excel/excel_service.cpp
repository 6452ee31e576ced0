/*
 * Keeps open workbooks in memory and turns operations on cells, rows and names, counted from 1,
 * into Worksheet calls counted from 0. The application's list holds the strong references, while
 * the current workbook and the callers' references are weak, so they expire when a workbook is
 * closed and Locked then raises an Error. An open goes through Connect and Open into that list;
 * after that CurrentSheet finds "List1" afresh for each write. Blocks of whole rows travel through
 * one clipboard workbook. Some routines raise an Error and others show it to the user, so a caller
 * must know which kind it calls.
 */
#include "app/reports/excel/excel_service.h"

#include "app/queries/row/query_row.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/workbook/formula_text.h"
#include "platform/workbook/workbook_files.h"

#include <algorithm>
#include <cmath>

namespace kib {
namespace {

const QString kSheet = QStringLiteral("List1");

/// What kopirujRadky leaves for vlozZeSchranky: a copy, so that later changes of the source do not reach it.
struct Clipboard {
    Workbook book;
    Worksheet* sheet = nullptr;
    int rows = 0;
};

Clipboard& TheClipboard()
{
    static Clipboard clipboard;
    // Added once, on first use; the book is static, so a copy outlasts the workbook it was taken
    // from.
    if (!clipboard.sheet)
        clipboard.sheet = &clipboard.book.AddSheet("Schranka");
    return clipboard;
}

TSesit& Locked(const SesitRef& workbook)
{
    const std::shared_ptr<TSesit> locked = workbook.lock();
    if (!locked)
        throw Error("Není otevřen žádný sešit.");
    // The application keeps it alive for as long as the caller can use it.
    return *locked;
}

/// A cell of a defined name of the current workbook; an Error naming the workbook when it has none.
std::pair<int, int> NamePosition(const QString& name)
{
    int row = 0, column = 0;
    // Row 0 comes back for a missing workbook as well as for a missing name. With no workbook,
    // CurrentWorkbook() in the message below raises its own Error first.
    dejPoziciJmena(AktualniSesit(), name, row, column);
    if (row == 0)
        throw Error("Šablona " + CurrentWorkbook().Source() + " nemá pojmenovanou buňku \"" + name + "\".");
    return {row, column};
}

void UnderlineCells(Worksheet& sheet, int row, int firstColumn, int weight, int count)
{
    const BorderStyle style = BorderOfWeight(weight);
    if (count <= 0)
        return;
    // Both ends are inclusive and count from 0: row 5, first column 2 and count 14 give row 4,
    // columns 1 to 14. Only the bottom edge is set.
    sheet.ChangeFormat({row - 1, firstColumn - 1, row - 1, firstColumn + count - 2},
                       [&](CellFormat& format) { format.borders.bottom = style; });
}

std::shared_ptr<TSesit> Open(const QString& path)
{
    return std::make_shared<TSesit>(ReadWorkbook(path), ResolvePath(path));
}

/// Steps 1 and 2 of connecting: an application that the user has emptied is not reused.
void Connect()
{
    // A reference, so the reset and the restart below act on the program's one application.
    ExcelRef& application = ExcelAplikace();
    if (application && application->Workbooks.empty()) {
        application->visible = false;
        application.reset();
    }
    if (!application)
        spustExcel(application);
}

void Save(TSesit& workbook, const QString& path)
{
    const QString folder = ExtractFileDir(path);
    ForceDirectories(folder.isEmpty() ? path : folder);
    WriteWorkbook(workbook.Book(), path);
    // Checked after the write, so a failed save leaves the message for the next one. With 3 breaks
    // dropped the first save tells 3 and a second tells nothing; if 2 more are dropped in between,
    // the second tells 5.
    if (workbook.droppedBreaks > workbook.toldDroppedBreaks) {
        workbook.toldDroppedBreaks = workbook.droppedBreaks;
        WriteProtocolLine(
            QStringLiteral("%1: list může mít nejvýš %2 konců stránky; %3 konců od řádku %4 dál "
                           "vynecháno.")
                .arg(path, QString::number(kMaxPageBreaks), QString::number(workbook.droppedBreaks),
                     QString::number(workbook.firstDroppedBreak)));
    }
}

} // namespace

Worksheet& TSesit::List(const QString& name)
{
    Worksheet* sheet = book_->SheetByName(name);
    if (!sheet)
        throw Error("Sešit " + source_ + " nemá list \"" + name + "\".");
    return *sheet;
}

ExcelRef& ExcelAplikace()
{
    static ExcelRef application;
    return application;
}

SesitRef& AktualniSesit()
{
    static SesitRef workbook;
    return workbook;
}

TSesit& CurrentWorkbook()
{
    return Locked(AktualniSesit());
}

Worksheet& CurrentSheet()
{
    return CurrentWorkbook().List(kSheet);
}

BorderStyle BorderOfWeight(int weight)
{
    // Every value not listed falls to Thick, so 4 does, and so does 0.
    switch (weight) {
    case 1:
        return BorderStyle::Dotted;
    case 2:
        return BorderStyle::Thin;
    case 3:
    case -4138:
        return BorderStyle::Medium;
    default:
        return BorderStyle::Thick;
    }
}

// Connection and workbooks

void spustExcel(ExcelRef& application)
{
    application = std::make_shared<TExcelAplikace>();
}

void otevriSesit(const ExcelRef& application, const QString& path, SesitRef& workbook)
{
    // Cleared first, so that after a failed open the caller holds an empty reference and not the
    // previous workbook.
    workbook.reset();
    if (!application)
        return;
    application->visible = true;
    try {
        const std::shared_ptr<TSesit> opened = Open(path);
        // The list must take it before this block ends: `workbook` is weak, and without a strong
        // reference in the list the new workbook would be destroyed at once.
        application->Workbooks.push_back(opened);
        workbook = opened;
    } catch (const Error& error) {
        ShowError(error.Text());
    }
}

void OpenTemplate(const QString& path, bool keepVisible)
{
    Connect();
    // If Open throws, no workbook is current, and later writes raise an Error instead of landing
    // in the previous report.
    AktualniSesit().reset();
    const std::shared_ptr<TSesit> opened = Open(path);
    ExcelAplikace()->visible = keepVisible;
    ExcelAplikace()->Workbooks.push_back(opened);
    AktualniSesit() = opened;
}

void otevriSablonu(const QString& path, bool keepVisible)
{
    otevriSablonuDo(path, keepVisible, AktualniSesit());
}

void otevriSablonuDo(const QString& path, bool keepVisible, SesitRef& workbook)
{
    Connect();
    if (!ExcelAplikace()) {
        ShowError("chybí excel");
        return;
    }
    otevriSesit(ExcelAplikace(), path, workbook);
    // otevriSesit turns `visible` on even when the file cannot be read, so hiding has to come
    // after it.
    if (!keepVisible)
        ExcelAplikace()->visible = false;
}

void otevriSesitVExcelu(const QString& path)
{
    otevriSesit(ExcelAplikace(), path, AktualniSesit());
}

void zavriSesit(const ExcelRef& application, const SesitRef& workbook)
{
    if (!application)
        return;
    // Nothing is saved here. An expired reference locks to null and removes no workbook.
    const std::shared_ptr<TSesit> closing = workbook.lock();
    std::erase(application->Workbooks, closing);
    if (application->Workbooks.empty())
        application->visible = false;
}

void zavriVsechnySesity()
{
    const ExcelRef application = ExcelAplikace();
    if (!application)
        return;
    // From the back, because each close erases an entry: three workbooks go as index 2, 1 and 0,
    // and none is passed over.
    for (auto i = std::ssize(application->Workbooks); i > 0; --i)
        zavriSesit(application, application->Workbooks[i - 1]);
}

void ulozSesitJako(const QString& path)
{
    Save(CurrentWorkbook(), path);
}

void ulozSesitJakoDo(const SesitRef& workbook, const QString& path)
{
    Save(Locked(workbook), path);
}

void ulozDoVypoctu(const QString& planFolder, const QString& name)
{
    ulozSesitDoSouboru(AktualniSesit(), JoinPath(JoinPath(planFolder, "vypocty"), name + ".xls"));
}

void ulozSesitDoSouboru(const SesitRef& workbook, const QString& path)
{
    // The old file is replaced only by a complete new one, so a failed save leaves it as it was.
    try {
        // A missing workbook is caught here too, since Locked raises its Error inside this try. A
        // caller that must stop on a failure uses ulozSesitJako, as FinishReport does.
        ulozSesitJakoDo(workbook, path);
    } catch (const Error& error) {
        ReportUnwritten();
        ShowError("Nepodařilo se uložení do souboru " + path + "\n" + error.Text());
    }
}

// Defined names

void dejPoziciJmena(const SesitRef& workbook, const QString& name, int& row, int& column)
{
    // Set before any return, so that callers can test for row 0; a position that is found starts
    // from 1.
    row = column = 0;
    const std::shared_ptr<TSesit> locked = workbook.lock();
    if (!locked)
        return;
    const DefinedName* found = locked->Book().FindName(name);
    if (!found || found->sheet < 0)
        return;
    // A range gives its top left cell: B3:D5 gives row 3, column 2.
    row = found->range.firstRow + 1;
    column = found->range.firstColumn + 1;
}

void zapisDoJmena(const QString& name, const QString& text)
{
    const auto [row, column] = NamePosition(name);
    zapisText(row, column, text);
}

void zapisTextOdJmena(const QString& name, int rowOffset, int columnOffset, const QString& text)
{
    // The name is looked up on every call, so the offsets count from where it stands at that
    // moment; 0 and 0 is the named cell itself.
    const auto [row, column] = NamePosition(name);
    zapisText(row + rowOffset, column + columnOffset, text);
}

void zapisCisloOdJmena(const QString& name, int rowOffset, int columnOffset, double number)
{
    const auto [row, column] = NamePosition(name);
    zapisCislo(row + rowOffset, column + columnOffset, false, number);
}

void podtrhniOdJmena(const QString& name, int rowOffset, int columnOffset, int weight, int count)
{
    const auto [row, column] = NamePosition(name);
    podtrhniRadek(row + rowOffset, column + columnOffset, weight, count);
}

void vlozRadekUJmena(const QString& name)
{
    const auto [row, column] = NamePosition(name);
    vlozRadek(CurrentSheet(), row);
}

void vyplnPojmenovaneBunky(TLHC* unit, TElement* recognisedStands)
{
    TSesit& workbook = CurrentWorkbook();
    const Owned<TLHCPrezCele> queryRow = New<TLHCPrezCele>(unit);
    queryRow->UznanePorostyMNpc = recognisedStands;
    // Copied first: a name's cell may be written while the list is read.
    const std::vector<DefinedName> names = workbook.Book().Names();
    for (const DefinedName& name : names) {
        if (name.sheet < 0)
            continue;
        // The suffix lets several names show one property: "LHC_NAZ" and "LHC_NAZ__2" both get
        // LHC_NAZ. A single underscore cuts nothing.
        const qsizetype cut = name.name.indexOf("__");
        const QString property = cut < 0 ? name.name : name.name.left(cut);
        try {
            if (!queryRow->HasPropertyByName(property))
                continue;
            const QString text = queryRow->GetPropertyStringByName(property);
            // Goes to the sheet that the name points to, which need not be "List1".
            workbook.Book().Sheet(name.sheet).SetText(name.range.firstRow, name.range.firstColumn, text);
        } catch (const Error&) {
            // A value that cannot be read leaves the template's cell as it is.
        }
    }
}

// Cells, rows and formatting

void zapisText(int row, int column, const QString& text)
{
    CurrentSheet().SetText(row - 1, column - 1, text);
}

void zapisCislo(int row, int column, bool skipZero, double number)
{
    // With skipZero, a NaN or a number within 0.00001 of zero leaves the cell as it was. Without
    // it a zero is written, which also replaces a value copied from a pattern row.
    if (skipZero && (std::isnan(number) || std::abs(number) < 0.00001))
        return;
    CurrentSheet().SetNumber(row - 1, column - 1, number);
}

void zapisVzorec(int row, int column, const QString& text)
{
    Worksheet& sheet = CurrentSheet();
    if (!text.startsWith('=')) {
        sheet.SetText(row - 1, column - 1, text);
        return;
    }
    // R1C1 offsets are relative to the cell: R[-1]C in row 5, column 3 means row 4, column 3. A
    // formula that does not compile raises the Error before the cell is touched.
    const CompiledFormula compiled = CompileR1C1(text, row - 1, column - 1);
    if (!compiled.error.isEmpty())
        throw Error("Vzorec \"" + text + "\" nelze zapsat do buňky " + ColumnLetters(column - 1) +
                    QString::number(row) + ": " + compiled.error);
    // Evaluate reads the sheet as it is now, so the cells that the formula refers to must be
    // written before this call.
    sheet.SetNumber(row - 1, column - 1, Evaluate(compiled, sheet));
    sheet.SetFormula(row - 1, column - 1, compiled.formula);
}

void zapisVzorecCislo(int row, int column, double number)
{
    CurrentSheet().SetNumber(row - 1, column - 1, number);
}

void podtrhniRadek(int row, int firstColumn, int weight, int count)
{
    UnderlineCells(CurrentSheet(), row, firstColumn, weight, count);
}

void nastavPismo(int row, int column, int start, int length, const QString& fontName, double size,
                 const QString& fontStyle)
{
    (void)start;
    (void)length;
    // Matched in lower case, in English or Czech: "Bold Italic" sets both, and a style with
    // neither word clears both.
    const QString style = fontStyle.toLower();
    CurrentSheet().ChangeFormat({row - 1, column - 1, row - 1, column - 1}, [&](CellFormat& format) {
        format.font.name = fontName;
        format.font.size = size;
        format.font.bold = style.contains("bold") || style.contains("tučn");
        format.font.italic = style.contains("italic") || style.contains("kurzív");
        format.font.strikeout = false;
    });
}

void kopirujRadek(int sourceRow, int targetRow)
{
    // Only columns 1 to 40 are copied; prenesRadky takes the full width.
    kopirujVExceluZem(sourceRow, 1, sourceRow, 40, targetRow, 1);
}

void kopirujVExceluZem(int sourceRow1, int sourceColumn1, int sourceRow2, int sourceColumn2, int targetRow,
                       int targetColumn)
{
    Worksheet* sheet = nullptr;
    try {
        // A missing workbook or sheet is shown to the user and the copy skipped, whereas zapisText
        // lets the same Error through.
        sheet = &CurrentSheet();
    } catch (const Error&) {
        ShowError("chyba v kopirujVExceluZem");
        return;
    }
    kopirujOblast(*sheet, sourceRow1, sourceColumn1, sourceRow2, sourceColumn2, *sheet, targetRow,
                  targetColumn);
}

void smazRadkyListu(int first, int last, int& rowCounter)
{
    smazRadky(CurrentSheet(), first, last);
    // Keeps the caller's next row in step: deleting rows 7 to 12 takes off 6, so 40 becomes 34.
    // This fits only when the deleted rows lie above the counter.
    rowCounter -= last - first + 1;
}

void sloucitBunkyListu(int row1, int column1, int row2, int column2)
{
    sloucitBunky(CurrentSheet(), row1, column1, row2, column2);
}

void vlozKonecStranky(int row, int column)
{
    (void)column;
    Worksheet& sheet = CurrentSheet();
    const auto& breaks = sheet.PageBreaks();
    // Breaks are kept as rows from 0. At the limit, a break that is already there is not counted
    // as dropped and still goes to AddPageBreak.
    if (int(breaks.size()) >= kMaxPageBreaks && row > 1 && std::ranges::find(breaks, row - 1) == breaks.end()) {
        TSesit& workbook = CurrentWorkbook();
        // The old count is tested, so only the first drop records its row.
        if (workbook.droppedBreaks++ == 0)
            workbook.firstDroppedBreak = row;
        return;
    }
    sheet.AddPageBreak(row - 1);
}

double vyskaRadku(int first, int last)
{
    // The default height of a row of the default font.
    constexpr double kDefaultHeight = 12.75;
    Worksheet& sheet = CurrentSheet();
    double height = 0;
    // Two rows without a height of their own give 25.5; a range with last below first gives 0.
    for (int row = first; row <= last; ++row)
        height += sheet.RowHeight(row - 1).value_or(kDefaultHeight);
    return height;
}

void prenesRadky(int first, int last, int targetRow, bool copy, double& height)
{
    // Added to what the caller already has, so the caller must set a starting value. With `copy`
    // false the call only measures.
    height += vyskaRadku(first, last);
    if (!copy)
        return;
    Worksheet& sheet = CurrentSheet();
    kopirujRadky(sheet, first, last);
    vlozZeSchranky(sheet, targetRow);
}

// Another workbook

void zapisTextDoListu(int row, int column, const SesitRef& workbook, const QString& sheetName,
                      const QString& text)
{
    Locked(workbook).List(sheetName).SetText(row - 1, column - 1, text);
}

void ctiTextZListu(int row, int column, const SesitRef& workbook, const QString& sheetName, QString& text)
{
    text = Locked(workbook).List(sheetName).Text(row - 1, column - 1);
}

// Sheet-level building blocks

void vlozRadek(Worksheet& sheet, int row)
{
    sheet.InsertRows(row - 1, 1);
}

void sloucitBunky(Worksheet& sheet, int row1, int column1, int row2, int column2)
{
    // The corners may come in any order: rows 5 and 3 with columns 4 and 2 become rows 2 to 4 and
    // columns 1 to 3, counted from 0.
    sheet.Merge({std::min(row1, row2) - 1, std::min(column1, column2) - 1, std::max(row1, row2) - 1,
                 std::max(column1, column2) - 1});
}

void kopirujRadky(Worksheet& sheet, int first, int last)
{
    Clipboard& clipboard = TheClipboard();
    if (clipboard.rows > 0)
        clipboard.sheet->DeleteRows(0, clipboard.rows - 1);
    // Zero until the copy has succeeded, so an empty range or an Error from CopyFrom leaves
    // nothing to paste.
    clipboard.rows = 0;
    if (last < first)
        return;
    clipboard.sheet->CopyFrom(sheet, {first - 1, 0, last - 1, kMaxColumns - 1}, 0, 0);
    clipboard.rows = last - first + 1;
}

void smazRadky(Worksheet& sheet, int first, int last)
{
    sheet.DeleteRows(first - 1, last - 1);
}

void vlozZeSchranky(Worksheet& sheet, int row)
{
    const Clipboard& clipboard = TheClipboard();
    // The copy is not used up: the same rows can be pasted again until the next kopirujRadky.
    if (clipboard.rows > 0)
        sheet.CopyFrom(*clipboard.sheet, {0, 0, clipboard.rows - 1, kMaxColumns - 1}, row - 1, 0);
}

void kopirujOblast(Worksheet& source, int sourceRow1, int sourceColumn1, int sourceRow2, int sourceColumn2,
                   Worksheet& target, int targetRow, int targetColumn)
{
    try {
        // A failed copy is shown with its coordinates counted from 1 and the report goes on;
        // kopirujRadky lets such an Error through.
        target.CopyFrom(source, {sourceRow1 - 1, sourceColumn1 - 1, sourceRow2 - 1, sourceColumn2 - 1},
                        targetRow - 1, targetColumn - 1);
    } catch (const Error&) {
        ShowError(QStringLiteral("  srow1=%1  scol1=%2  srow2=%3  scol2=%4  drow=%5  dcol=%6")
                      .arg(sourceRow1)
                      .arg(sourceColumn1)
                      .arg(sourceRow2)
                      .arg(sourceColumn2)
                      .arg(targetRow)
                      .arg(targetColumn));
    }
}

} // namespace kib
