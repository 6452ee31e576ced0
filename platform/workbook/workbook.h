#pragma once

#include "platform/core/error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

/// A spreadsheet workbook in memory, as the report writers fill it: sheets of text, number and formula cells
/// with their formats, merged cells, row heights, column widths, page breaks and the defined names that a
/// template puts on its anchor cells. It is read from and written to the spreadsheet files of
/// platform/workbook.
///
/// Rows and columns count from 0 here. A sheet has at most 65,536 rows and 256 columns, as the .xls file
/// allows; an address beyond them is refused with a WorkbookError.
namespace kib {

/// A workbook that cannot be read or made as asked. The text names the file where there is one.
class WorkbookError : public Error {
public:
    using Error::Error;
};

inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
/// The most horizontal page breaks that a sheet may have.
inline constexpr int kMaxPageBreaks = 1026;
/// The most characters that a cell of the file holds; the file is written with a longer text cut there.
inline constexpr int kMaxCellText = 32767;
/// The most distinct cell formats that a workbook may have.
inline constexpr int kMaxCellFormats = 4000;

struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool Contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellRange&) const = default;
};

struct Font {
    QString name = QStringLiteral("Arial");
    /// In points.
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    /// As 0xRRGGBB; none for the automatic colour. The file keeps the nearest colour of its standard palette.
    std::optional<std::uint32_t> color;
    bool operator==(const Font&) const = default;
};

inline constexpr std::uint32_t kRed = 0xFF0000;

/// A piece of a text in a font of its own: from the character `first` (counted from 0) to the next run.
struct TextRun {
    int first = 0;
    Font font;
    bool operator==(const TextRun&) const = default;
};

enum class HorizontalAlignment : std::uint8_t { General, Left, Center, Right, Fill, Justify };
enum class VerticalAlignment : std::uint8_t { Top, Center, Bottom, Justify };

/// Of a cell's border edge, as the .xls file numbers them: 0 none, 1 thin, 2 medium, 5 thick and so on.
enum class BorderStyle : std::uint8_t { None = 0, Thin = 1, Medium = 2, Dashed = 3, Dotted = 4, Thick = 5 };

struct Borders {
    BorderStyle left = BorderStyle::None;
    BorderStyle right = BorderStyle::None;
    BorderStyle top = BorderStyle::None;
    BorderStyle bottom = BorderStyle::None;
    bool operator==(const Borders&) const = default;
};

/// What a cell looks like. Cells share formats: a workbook keeps each distinct one once.
struct CellFormat {
    Font font;
    /// In the file's notation ("0.00", "#,##0"), "General" for none.
    QString numberFormat = QStringLiteral("General");
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrap = false;
    /// 0 to 180 as the file has it: 1 to 90 counter-clockwise, 91 to 180 clockwise, 255 stacked.
    int rotation = 0;
    Borders borders;
    bool operator==(const CellFormat&) const = default;
};

enum class CellKind : std::uint8_t { Empty, Number, Text, Boolean, Error };

/// A value as a cell holds it. A formula cell holds the value that it last gave, and its formula.
struct Cell {
    QString text;
    double number = 0;
    CellKind kind = CellKind::Empty;
    /// Into Workbook::Formats(); 0 is the default format.
    std::uint16_t format = 0;
    /// Into Worksheet's formulas, or -1.
    std::int32_t formula = -1;
    /// The text's pieces in fonts of their own, or none where the whole cell has the font of its format.
    std::shared_ptr<const std::vector<TextRun>> runs;

    bool IsEmpty() const { return kind == CellKind::Empty && formula < 0; }
};

/// A formula in the tokens of the .xls file, with its references as absolute cells.
struct Formula {
    QByteArray tokens;
};

/// How a sheet is printed.
struct PageSetup {
    bool landscape = false;
    /// Scaled so that the columns fit the width of one page, over as many pages as the rows need.
    bool fitToWidth = false;
    bool operator==(const PageSetup&) const = default;
};

struct Row {
    std::vector<Cell> cells;
    /// In points; unset for the default height.
    std::optional<double> height;
};

class Workbook;

class Worksheet {
public:
    Worksheet(Workbook& workbook, QString name);

    const QString& Name() const { return name_; }
    /// Refuses names that the file cannot hold: empty, over 31 characters, or with one of []:*?/\.
    void SetName(const QString& name);
    Workbook& Owner() const { return *workbook_; }

    /// The cell, or null where nothing was ever set.
    const Cell* CellAt(int row, int column) const;
    /// Makes the cell if need be. Refuses addresses beyond the sheet.
    Cell& CellRef(int row, int column);

    void SetText(int row, int column, const QString& text);
    /// A text whose pieces have fonts of their own; the cell's format gives the font before the first run.
    void SetRichText(int row, int column, const QString& text, std::vector<TextRun> runs);
    void SetNumber(int row, int column, double value);
    void SetBoolean(int row, int column, bool value);
    /// Leaves the value and format, drops any formula.
    void Clear(int row, int column);
    /// Text of a text cell, the number as the file would show it in General format otherwise.
    QString Text(int row, int column) const;
    /// The number; 0 for a text, an empty cell or an error.
    double Number(int row, int column) const;
    const Formula* FormulaOf(const Cell& cell) const;
    /// Keeps the tokens as they come; the value stays what it was.
    void SetFormula(int row, int column, Formula formula);

    int FormatAt(int row, int column) const;
    void SetFormat(int row, int column, int format);
    /// Changes one aspect of a range's formats, keeping the rest of each cell's format.
    template <typename Change>
    void ChangeFormat(const CellRange& range, Change change);

    /// One past the last row and column that hold anything.
    int RowCount() const { return int(rows_.size()); }
    int ColumnCount() const;
    const Row* RowAt(int row) const { return row < RowCount() ? &rows_[row] : nullptr; }

    std::optional<double> RowHeight(int row) const;
    void SetRowHeight(int row, std::optional<double> points);
    /// In characters of the default font; unset for the default width.
    std::optional<double> ColumnWidth(int column) const;
    void SetColumnWidth(int column, std::optional<double> characters);
    /// Makes each column of the range as wide as its longest text or number in the range, as a spreadsheet
    /// program fits columns to their contents; a column with nothing in the range keeps its width.
    void AutoFitColumns(const CellRange& range);
    const std::map<int, double>& ColumnWidths() const { return widths_; }

    PageSetup& Page() { return page_; }
    const PageSetup& Page() const { return page_; }

    const std::vector<CellRange>& Merges() const { return merges_; }
    /// Merges the range; ranges that it overlaps are unmerged first.
    void Merge(const CellRange& range);
    /// The rows that begin a new page.
    const std::vector<int>& PageBreaks() const { return breaks_; }
    void AddPageBreak(int row);

    /// Inserts empty rows before `row`. Everything at or below it moves down: cells, heights, merges, page
    /// breaks, the names of the workbook and the references of every formula.
    void InsertRows(int row, int count);
    /// Deletes the rows first..last, and moves what is below up. Merges and names inside are dropped;
    /// references into them become errors.
    void DeleteRows(int first, int last);
    /// Copies the rectangle's cells with their formats and formulas, its merges and row heights, to the
    /// rectangle of the same size at (row, column). A formula's relative references follow the copy.
    void CopyRange(const CellRange& source, int row, int column);
    /// The same from a sheet of any workbook; formats are added to this one's.
    void CopyFrom(const Worksheet& from, const CellRange& source, int row, int column);

    std::vector<Formula>& Formulas() { return formulas_; }
    const std::vector<Formula>& Formulas() const { return formulas_; }

private:
    void CheckAddress(int row, int column) const;
    Row& RowRef(int row);

    Workbook* workbook_;
    QString name_;
    std::vector<Row> rows_;
    std::vector<Formula> formulas_;
    int formulaCells_ = 0;
    std::map<int, double> widths_;
    std::vector<CellRange> merges_;
    std::vector<int> breaks_;
    PageSetup page_;
};

/// A name that the workbook gives to a cell or a range of one sheet. A name whose reference the reader could
/// not follow has no sheet.
struct DefinedName {
    QString name;
    int sheet = -1;
    CellRange range;
    /// Names that only one sheet sees; -1 for the whole workbook.
    int scope = -1;
};

class Workbook {
public:
    Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int SheetCount() const { return int(sheets_.size()); }
    Worksheet& Sheet(int index) { return *sheets_.at(index); }
    const Worksheet& Sheet(int index) const { return *sheets_.at(index); }
    /// Case-blind; null when there is none.
    Worksheet* SheetByName(const QString& name);
    int SheetIndex(const Worksheet& sheet) const;
    /// Refuses a name that another sheet has.
    Worksheet& AddSheet(const QString& name, std::optional<int> position = {});

    const std::vector<CellFormat>& Formats() const { return formats_; }
    /// The index of the format, which is added if it is new.
    int AddFormat(const CellFormat& format);

    std::vector<DefinedName>& Names() { return names_; }
    const std::vector<DefinedName>& Names() const { return names_; }
    /// Case-blind, the workbook's names before any sheet's; null when there is none.
    const DefinedName* FindName(const QString& name) const;

private:
    friend class Worksheet;

    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::vector<CellFormat> formats_;
    std::map<QString, int> formatIndex_;
    std::vector<DefinedName> names_;
};

/// Raises a WorkbookError unless the file can hold the name.
void CheckSheetName(const QString& name);

/// Column letters for a 0-based column ("A", "AB"), and back; -1 for a text that is no column.
QString ColumnLetters(int column);
int ColumnFromLetters(QStringView letters);

template <typename Change>
void Worksheet::ChangeFormat(const CellRange& range, Change change)
{
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            CellFormat format = workbook_->Formats()[FormatAt(row, column)];
            change(format);
            SetFormat(row, column, workbook_->AddFormat(format));
        }
}

} // namespace kib
