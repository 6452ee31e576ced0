/*
 * Lets a script work on a workbook held in memory through properties that act at once on a range
 * of cells. Creating a tool binds it to a new or to the current workbook; each setter then goes
 * through Change, which finds the sheet and the range, runs the edit and tells the user what was
 * refused. Getters answer for the top left cell of the range. When a tool that started its own
 * workbook is freed, SaveLeftWorkbook writes that workbook to the project's folder and opens it. A
 * failed connection sets FError, after which the sheet and the range are null and the setters
 * change no cell.
 */
#include "app/exchange/workbooks/excel_tools.h"

#include "app/exchange/workbooks/typology_list.h"

#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/core/machine.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/workbook/workbook_files.h"

#include <cmath>

namespace kib {
namespace {

/// 1 for "A", 0 for a text that is no column.
int ColumnNumber(const QString& letters)
{
    // ColumnFromLetters counts from 0 and gives -1 for a text that is no column, so adding 1 makes
    // "A" 1, "C" 3 and an unusable text 0. ActualRange relies on that 0 to reject the range.
    return ColumnFromLetters(letters.trimmed()) + 1;
}

/// The folder of the open project's own files, beside its project file; empty without a project. The folder
/// of the project file itself is shared by every project in it.
QString ProjectFolder()
{
    TTechnology* tool = MainTool();
    if (!tool || !tool->GetPropertyElementByName("Project"))
        return {};
    return GetAbsolutePath(tool->GetPropertyStringByName("ProjectDataDirectoryEx"));
}

} // namespace

// Works character by character, and the decimal separator is tested before the grouping. Where the
// separator is a comma, "0,00" becomes "0.00", and a no-break space becomes a comma. Other
// characters, such as a percent sign, pass unchanged.
QString FileNumberFormat(const QString& local)
{
    QString file;
    for (const QChar c : local) {
        if (c == kDecimalSeparator)
            file += '.';
        else if (c == QChar(0xA0)) // the locale's grouping
            file += ',';
        else
            file += c;
    }
    return file;
}

bool SaveLeftWorkbook(const SesitRef& workbook)
{
    // The lock keeps the workbook alive until the function ends. A workbook that is gone or has no
    // sheet leaves nothing to save, which counts as success.
    const std::shared_ptr<TSesit> left = workbook.lock();
    if (!left || left->Book().SheetCount() == 0)
        return true;
    const QString folder = ProjectFolder();
    const QString name = left->Book().Sheet(0).Name();
    if (folder.isEmpty()) {
        PostProtocolLine("Sešit \"" + name + "\" nebyl uložen: není otevřen žádný projekt.");
        return true;
    }
    // The name of the first sheet makes the file name, so renaming that sheet, or putting another
    // in front of it, changes where the workbook is saved.
    const QString path = JoinPath(JoinPath(folder, "Sestavy"), name + ".xls");
    try {
        // The Sestavy folder may not exist yet. Making it inside the try lets an Error from this
        // step be told in the same way as one from the writing.
        ForceDirectories(ExtractFileDir(path));
        WriteWorkbook(left->Book(), path);
    } catch (const Error& error) {
        ReportUnwritten();
        ShowError("Nepodařilo se uložení do souboru " + path + "\n" + error.Text());
        return false;
    }
    PostProtocolLine("Sešit uložen do " + path);
    // The file is written by now, so a spreadsheet program that does not start is told to the user
    // but does not turn the result into false.
    if (!OpenInSpreadsheet(path))
        ShowError("Nelze spustit tabulkový procesor pro soubor " + path);
    return true;
}

// The writer

KIB_PUBLISH(TZarno_ExcelWriter, "ExcelWriter")
{
    // The range properties are not stored: they are a view of the sheet and the present range.
    // ColA and RowA have setters of their own because they move the second corner too.
    p.Property("ColA", &Self::GetColA, &Self::SetColA).NotStored();
    p.Property(
         "RowA", [](Self& tool) { return tool.FRowA; }, &Self::SetRowA)
        .NotStored();
    p.Property(
         "ColB", [](Self& tool) { return tool.FColB; }, &Self::SetColB)
        .NotStored();
    p.Property(
         "RowB", [](Self& tool) { return tool.FRowB; }, &Self::SetRowB)
        .NotStored();
    p.Property("WorkSheetName", &Self::GetWorkSheetName, &Self::SetWorkSheetName).NotStored();
    p.Command("NewWorkSheetName", &Self::SetNewWorkSheetName);
    p.Property("RangeValue", &Self::GetRangeValue, &Self::SetRangeValue).NotStored();
    p.Property("RangeFloat", &Self::GetRangeFloat, &Self::SetRangeFloat).NotStored();
    p.Property("RangeNumberFormat", &Self::GetRangeNumberFormat, &Self::SetRangeNumberFormat).NotStored();
    p.Property("RangeFontBold", &Self::GetRangeFontBold, &Self::SetRangeFontBold).NotStored();
    p.Property("RangeFontUnderline", &Self::GetRangeFontUnderline, &Self::SetRangeFontUnderline).NotStored();
    p.Property("RangeFontSize", &Self::GetRangeFontSize, &Self::SetRangeFontSize).NotStored();
    // Reading the alignment gives an empty text whatever the cells hold; this property is useful
    // for setting only.
    p.Property(
         "RangeHorizontalAlignment", [](Self&) { return QString(); }, &Self::SetRangeHorizontalAlignment)
        .NotStored();
    p.Command("RangeOrientation", &Self::SetRangeOrientation);
    p.Command("RangeColumnsAutofit", &Self::SetRangeColumnsAutofit);
    p.Field("ConnectToActualDocument", &Self::FConnectToActualDocument).NotStored();
}

void TZarno_ExcelWriter::Create()
{
    // AfterCreate is virtual, so for a reader this call runs the reader's version, which settles
    // the workbook before it connects.
    Inherited::Create();
    AfterCreate();
}

void TZarno_ExcelWriter::AfterCreate()
{
    FError = 0;
    PostTextMsg(tm_ProgressText, "Inicializace Excelu ...");
    // Taken by reference, so that the instance which spustExcel starts is the one used in the
    // lines below.
    ExcelRef& application = ExcelAplikace();
    if (!application)
        spustExcel(application);
    application->visible = true;
    // A workbook that is already current is borrowed: started_ stays empty, and Destroy therefore
    // does not save it.
    if (FConnectToActualDocument) {
        workbook_ = AktualniSesit();
    } else {
        auto book = std::make_unique<Workbook>();
        book->AddSheet("List1");
        const auto added = std::make_shared<TSesit>(std::move(book), QStringLiteral("Sešit"));
        // The service's list has to hold the workbook, because workbook_ and started_ are weak
        // references and the local pointer ends with this block.
        application->Workbooks.push_back(added);
        // As in the spreadsheet program, a new workbook is the one that a reader made next works on.
        AktualniSesit() = added;
        workbook_ = started_ = added;
    }
    sheet_ = 0;
    // The reference is checked before it is locked and followed, so the order of the two tests
    // matters. A workbook without sheets counts as a failed connection, since sheet_ 0 would point
    // at nothing.
    if (!jePrirazeno(workbook_) || workbook_.lock()->Book().SheetCount() == 0) {
        ShowError("Nepodařilo se navázat spojení s EXCELem !(1)");
        FError = 1;
        workbook_.reset();
    }
}

void TZarno_ExcelWriter::Destroy()
{
    // A workbook that the tool started stays "open": it is saved where the user finds it.
    if (!IsError() && jePrirazeno(started_))
        SaveLeftWorkbook(started_);
    Inherited::Destroy();
}

// Answers null after a failed connection, when the workbook has been closed, or when sheet_ lies
// past the last sheet. The pointer belongs to the workbook, and the lock ends on return, so fetch
// it anew for each use rather than keep it.
Worksheet* TZarno_ExcelWriter::Sheet() const
{
    const std::shared_ptr<TSesit> workbook = IsError() ? nullptr : workbook_.lock();
    if (!workbook || sheet_ >= workbook->Book().SheetCount())
        return nullptr;
    return &workbook->Book().Sheet(sheet_);
}

// Turns the script's corners, counted from 1, into a range counted from 0 with both ends included.
// The corners may come in either order: ColA "C", RowA 5, ColB "A", RowB 2 gives rows 1 to 4 and
// columns 0 to 2. A row below 1 or an unreadable column gives null.
std::optional<CellRange> TZarno_ExcelWriter::ActualRange() const
{
    if (IsError())
        return std::nullopt;
    const int a = ColumnNumber(FColA), b = ColumnNumber(FColB);
    if (a <= 0 || b <= 0 || FRowA <= 0 || FRowB <= 0)
        return std::nullopt;
    return CellRange{std::min(FRowA, FRowB) - 1, std::min(a, b) - 1, std::max(FRowA, FRowB) - 1,
                     std::max(a, b) - 1};
}

// Without a sheet it returns silently, since a failed connection has been told already. An invalid
// range is told with its corners as the script gave them.
void TZarno_ExcelWriter::Change(const std::function<void(Worksheet&, const CellRange&)>& change)
{
    Worksheet* sheet = Sheet();
    if (!sheet)
        return;
    const std::optional<CellRange> range = ActualRange();
    if (!range) {
        ShowError("Oblast " + FColA + QString::number(FRowA) + ":" + FColB + QString::number(FRowB) +
                  " není platná oblast listu.");
        return;
    }
    // A WorkbookError ends the change where it stands: cells that the callback wrote before it
    // keep their new content.
    try {
        change(*sheet, *range);
    } catch (const WorkbookError& error) {
        ShowError(error.Text());
    }
}

void TZarno_ExcelWriter::ChangeFormat(const std::function<void(CellFormat&)>& change)
{
    Change([&](Worksheet& sheet, const CellRange& range) {
        // ActualRange has no upper limit, so the far corner is checked here, before the sheet is
        // touched. Indexes count from 0, hence the last valid row is kMaxRows - 1. The error
        // thrown is caught and told by Change.
        if (range.lastRow >= kMaxRows || range.lastColumn >= kMaxColumns)
            throw WorkbookError("Oblast leží mimo list.");
        sheet.ChangeFormat(range, change);
    });
}

// A cell refers to its format by an index into a table kept by the workbook, and the top left cell
// speaks for the whole range. The result points into that table and is for reading; edits go
// through ChangeFormat.
const CellFormat* TZarno_ExcelWriter::FirstFormat() const
{
    const Worksheet* sheet = Sheet();
    const std::optional<CellRange> range = ActualRange();
    if (!sheet || !range)
        return nullptr;
    return &sheet->Owner().Formats()[sheet->FormatAt(range->firstRow, range->firstColumn)];
}

// Also moves the second corner, so that a script naming one corner works on one cell. ColB must
// therefore be set after ColA: "D" in ColB followed by "B" in ColA leaves just column B.
void TZarno_ExcelWriter::SetColA(const QString& column)
{
    FColA = FColB = column;
}

// Collapses the range to one row, so RowB has to follow RowA.
void TZarno_ExcelWriter::SetRowA(int row)
{
    FRowA = FRowB = row;
}

QString TZarno_ExcelWriter::GetWorkSheetName() const
{
    const Worksheet* sheet = Sheet();
    return sheet ? sheet->Name() : QString();
}

void TZarno_ExcelWriter::SetWorkSheetName(const QString& name)
{
    if (Worksheet* sheet = Sheet()) {
        try {
            sheet->SetName(name);
        } catch (const WorkbookError& error) {
            ShowError(error.Text());
        }
    }
}

void TZarno_ExcelWriter::SetNewWorkSheetName(const QString& name)
{
    Worksheet* sheet = Sheet();
    if (!sheet)
        return;
    // A sheet added without a position goes in front of the active one, and becomes the first.
    try {
        // With "List1" active at index 0, adding "Plochy" gives the order Plochy, List1. The tool
        // then works on Plochy, and the workbook will be saved as Plochy.xls. A refused name
        // returns before sheet_ is touched.
        sheet->Owner().AddSheet(name, sheet_);
    } catch (const WorkbookError& error) {
        ShowError(error.Text());
        return;
    }
    sheet_ = 0;
}

QString TZarno_ExcelWriter::GetRangeValue() const
{
    const Worksheet* sheet = Sheet();
    const std::optional<CellRange> range = ActualRange();
    return sheet && range ? sheet->Text(range->firstRow, range->firstColumn) : QString();
}

void TZarno_ExcelWriter::SetRangeValue(const QString& text)
{
    Change([&](Worksheet& sheet, const CellRange& range) {
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            for (int column = range.firstColumn; column <= range.lastColumn; ++column)
                sheet.SetText(row, column, text);
    });
}

// The answer is 0 without a sheet or a valid range too, so a 0 does not prove that the cell holds
// one.
double TZarno_ExcelWriter::GetRangeFloat() const
{
    const Worksheet* sheet = Sheet();
    const std::optional<CellRange> range = ActualRange();
    return sheet && range ? sheet->Number(range->firstRow, range->firstColumn) : 0;
}

void TZarno_ExcelWriter::SetRangeFloat(double value)
{
    Change([&](Worksheet& sheet, const CellRange& range) {
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            for (int column = range.firstColumn; column <= range.lastColumn; ++column)
                sheet.SetNumber(row, column, value);
    });
}

// Gives the file's notation, not the user's; the latter is kept in FLastNumberFormat.
QString TZarno_ExcelWriter::GetRangeNumberFormat() const
{
    const CellFormat* format = FirstFormat();
    return format ? format->numberFormat : QString();
}

void TZarno_ExcelWriter::SetRangeNumberFormat(const QString& pattern)
{
    // Returning early keeps FLastNumberFormat at the last format that was really passed on.
    if (IsError())
        return;
    // The pattern applied to 0 in the user's notation is what the spreadsheet program was given.
    FLastNumberFormat = FormatFloat(pattern, 0);
    const QString format = FileNumberFormat(FLastNumberFormat);
    ChangeFormat([&](CellFormat& cell) { cell.numberFormat = format; });
}

bool TZarno_ExcelWriter::GetRangeFontBold() const
{
    const CellFormat* format = FirstFormat();
    return format && format->font.bold;
}

void TZarno_ExcelWriter::SetRangeFontBold(bool bold)
{
    ChangeFormat([&](CellFormat& cell) { cell.font.bold = bold; });
}

bool TZarno_ExcelWriter::GetRangeFontUnderline() const
{
    const CellFormat* format = FirstFormat();
    return format && format->font.underline;
}

void TZarno_ExcelWriter::SetRangeFontUnderline(bool underline)
{
    ChangeFormat([&](CellFormat& cell) { cell.font.underline = underline; });
}

// The file may hold fractional sizes, which are rounded: 10.5 is read as 11. Without a format the
// answer is 0.
int TZarno_ExcelWriter::GetRangeFontSize() const
{
    const CellFormat* format = FirstFormat();
    return format ? int(std::lround(format->font.size)) : 0;
}

void TZarno_ExcelWriter::SetRangeFontSize(int size)
{
    // Sizes outside 1 to 409 are drawn to the nearer limit: 0 becomes 1 and 500 becomes 409.
    ChangeFormat([&](CellFormat& cell) { cell.font.size = std::clamp(size, 1, 409); });
}

void TZarno_ExcelWriter::SetRangeHorizontalAlignment(const QString& alignment)
{
    // Other values than CENTER, in whatever case, leave the cells as they are and give no message.
    if (alignment.compare("CENTER", Qt::CaseInsensitive) == 0)
        ChangeFormat([](CellFormat& cell) { cell.horizontal = HorizontalAlignment::Center; });
}

void TZarno_ExcelWriter::SetRangeOrientation(const QString& orientation)
{
    // Degrees from -90 to 90, or the spreadsheet program's constants for up, down, across and stacked.
    const int given = StrToIntDef(orientation.trimmed(), 0);
    int degrees = given;
    if (given == -4171)
        degrees = 90;
    else if (given == -4170)
        degrees = -90;
    else if (given == -4128)
        degrees = 0;
    // The file keeps the angle as one non-negative number: 0 to 90 turns up, 91 to 180 turns down
    // by the excess over 90, and 255 is stacked text. So 45 stays 45, -45 becomes 135, -4170
    // becomes 180, and 120 is cut to 90. Stacked has to be tested first, or its negative constant
    // would end as 180.
    const int rotation = given == -4166 ? 255
                         : degrees >= 0 ? std::min(degrees, 90)
                                        : 90 + std::min(-degrees, 90);
    ChangeFormat([&](CellFormat& cell) { cell.rotation = rotation; });
}

void TZarno_ExcelWriter::SetRangeColumnsAutofit(bool fit)
{
    if (!fit)
        return;
    // The rows of the range do not matter beyond being valid: the whole column is measured, so
    // that a long text outside the range fits as well.
    Change([](Worksheet& sheet, const CellRange& range) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            double widest = 0;
            for (int row = 0; row < sheet.RowCount(); ++row) {
                const Cell* cell = sheet.CellAt(row, column);
                if (!cell || cell->IsEmpty())
                    continue;
                const Font& font = sheet.Owner().Formats()[cell->format].font;
                // Width is estimated from the number of characters at size 10, with a tenth more
                // for bold. Twenty characters in bold 12 give 20 * 1.2 * 1.1 = 26.4, and with the
                // margin of 1 a width of 27.4.
                const double scale = font.size / 10.0 * (font.bold ? 1.1 : 1.0);
                widest = std::max(widest, double(sheet.Text(row, column).size()) * scale);
            }
            // An empty column keeps its width instead of shrinking to the margin; 255 is the upper
            // limit for a column.
            if (widest > 0)
                sheet.SetColumnWidth(column, std::min(widest + 1, 255.0));
        }
    });
}

// The reader

KIB_PUBLISH(TZarno_ExcelReader, "ExcelWriter") {}

// The flag and the workbook must be settled before the inherited call, which reads both. If the
// user cancels the choice, there is still no current workbook, and the inherited code tells the
// failure and sets FError.
void TZarno_ExcelReader::AfterCreate()
{
    FConnectToActualDocument = true;
    if (!jePrirazeno(AktualniSesit())) {
        // Without a current workbook the user picks one.
        if (const auto file =
                ChooseFileToOpen("Vyberte sešit", "Sešity Excelu (*.xls *.xlt *.xlsx *.xltx)")) {
            if (!jePrirazeno(ExcelAplikace()))
                spustExcel(ExcelAplikace());
            otevriSesitVExcelu(*file);
        }
    }
    Inherited::AfterCreate();
}

void RegisterWorkbookTools()
{
    RegisterZarnoClasses<TZarno_ExcelWriter, TZarno_ExcelReader, TSoupisTyp>();
}

} // namespace kib
