/*
 * Holds a workbook in memory: sheets of rows of cells, a table of cell formats shared by the
 * sheets, and defined names. Reading goes through CellAt, which gives null for a cell that was
 * never made, while writing goes through CellRef, which checks the address and grows the sheet. A
 * cell holds two indexes, one into the workbook's formats and one into its own sheet's formulas_,
 * with -1 for no formula. Setting a value drops the cell's formula, so a formula must be set after
 * its value. Inserting and deleting rows also moves merges, page breaks, the names that lie on the
 * sheet and the references in its formulas.
 */
#include "platform/workbook/workbook.h"

#include "platform/core/numbers.h"
#include "platform/workbook/formula_tokens.h"

#include <algorithm>

namespace kib {
namespace {

QString FormatKey(const CellFormat& f)
{
    // Each border takes one decimal digit, so 1, 2, 0 and 1 give 1201; the packing, like that of
    // the alignments, tells formats apart only while the enum values stay below 10. The colour is
    // added only when set, which keeps a font without a colour distinct from a black one.
    const Borders& b = f.borders;
    return QStringLiteral("%1|%2|%3%4%5%6|%7|%8|%9|%10|%11")
        .arg(f.font.name)
        .arg(f.font.size)
        .arg(int(f.font.bold))
        .arg(int(f.font.italic))
        .arg(int(f.font.underline))
        .arg(int(f.font.strikeout))
        .arg(f.numberFormat)
        .arg(int(f.horizontal) * 10 + int(f.vertical))
        .arg(int(f.wrap))
        .arg(f.rotation)
        .arg(int(b.left) * 1000 + int(b.right) * 100 + int(b.top) * 10 + int(b.bottom)) +
           (f.font.color ? QStringLiteral("|#%1").arg(*f.font.color, 6, 16, QChar('0')) : QString());
}

/// Where a row goes when rows are inserted before `at`, or deleted: -1 for a deleted one.
int RowAfterInsert(int row, int at, int count)
{
    return row >= at ? row + count : row;
}

int RowAfterDelete(int row, int first, int last)
{
    if (row < first)
        return row;
    // With rows 3 to 5 deleted, row 2 stays, row 4 gives -1 and row 7 becomes 4.
    return row > last ? row - (last - first + 1) : -1;
}

} // namespace

void CheckSheetName(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw WorkbookError("List sešitu musí mít jméno.");
    if (name.size() > 31)
        throw WorkbookError("Jméno listu \"" + name + "\" je delší než 31 znaků.");
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        if (name.contains(c))
            throw WorkbookError("Jméno listu \"" + name + "\" nesmí obsahovat znak " + c + ".");
}

QString ColumnLetters(int column)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the c - 1 in both places: column 27 starts as
    // 28, gives B, then 1 gives A, so "AB". Column 25 is "Z".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters;
}

int ColumnFromLetters(QStringView letters)
{
    // Three letters keep the sum small, but the result may still lie beyond the sheet: "ZZZ" gives
    // 18277. CheckAddress is what refuses such a column.
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int column = 0;
    for (const QChar c : letters) {
        const QChar upper = c.toUpper();
        if (upper < 'A' || upper > 'Z')
            return -1;
        column = column * 26 + (upper.unicode() - 'A' + 1);
    }
    return column - 1;
}

// Worksheet

Worksheet::Worksheet(Workbook& workbook, QString name) : workbook_(&workbook)
{
    // The new sheet is not yet among the workbook's sheets here, so its name is compared with the
    // names of all the others.
    SetName(name);
}

void Worksheet::SetName(const QString& name)
{
    CheckSheetName(name);
    // The sheet itself is passed over, so a rename that changes only the case of its letters goes
    // through.
    for (const auto& sheet : workbook_->sheets_)
        if (sheet.get() != this && sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
            throw WorkbookError("Sešit už má list \"" + name + "\".");
    name_ = name;
}

void Worksheet::CheckAddress(int row, int column) const
{
    // The message counts rows from 1, as the user sees them. All five values go in with one call
    // of arg, so a "%4" inside the sheet's name is not taken for a placeholder.
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw WorkbookError(
            QStringLiteral("Buňka %1%2 listu \"%3\" leží mimo list: ten má nejvýš %4 řádků a %5 "
                           "sloupců.")
                .arg(column >= 0 && column < 100000 ? ColumnLetters(column) : QString("?"),
                     QString::number(row + 1), name_, QString::number(kMaxRows),
                     QString::number(kMaxColumns)));
}

Row& Worksheet::RowRef(int row)
{
    CheckAddress(row, 0);
    if (row >= RowCount())
        rows_.resize(row + 1);
    return rows_[row];
}

const Cell* Worksheet::CellAt(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0)
        return nullptr;
    const auto& cells = rows_[row].cells;
    return column < int(cells.size()) ? &cells[column] : nullptr;
}

Cell& Worksheet::CellRef(int row, int column)
{
    // Both parts are checked before RowRef, which looks at the row alone; otherwise a bad column
    // would throw only after the sheet had grown.
    CheckAddress(row, column);
    auto& cells = RowRef(row).cells;
    if (column >= int(cells.size())) {
        // A row grows by sixteen cells, not twice its size: a list of tens of thousands of rows filled cell by
        // cell would hold half again as many cells as it uses.
        constexpr std::size_t kStep = 16;
        // Column 16 in a row with room for 16 cells reserves (16 / 16 + 1) * 16 = 32. The resize
        // below then stays within that room. Growing may move the cells, so a reference from an
        // earlier call must not be kept across this one.
        if (std::size_t(column) >= cells.capacity())
            cells.reserve((std::size_t(column) / kStep + 1) * kStep);
        cells.resize(column + 1);
    }
    return cells[column];
}

int Worksheet::ColumnCount() const
{
    int count = 0;
    // Counts cells that exist, even empty ones, and walks all rows on each call.
    for (const Row& row : rows_)
        count = std::max(count, int(row.cells.size()));
    return count;
}

void Worksheet::Clear(int row, int column)
{
    Cell& cell = CellRef(row, column);
    // formulaCells_ must equal the number of cells with a formula index, because InsertRows and
    // DeleteRows skip the formulas when it is 0. The entry in formulas_ stays where it is, as
    // removing it would shift the indexes other cells hold. Kind, text and format are not touched.
    if (cell.formula >= 0)
        --formulaCells_;
    cell.formula = -1;
}

void Worksheet::SetText(int row, int column, const QString& text)
{
    Clear(row, column);
    Cell& cell = CellRef(row, column);
    cell.kind = CellKind::Text;
    cell.text = text;
    cell.number = 0;
    cell.runs.reset();
}

void Worksheet::SetRichText(int row, int column, const QString& text, std::vector<TextRun> runs)
{
    SetText(row, column, text);
    // A run has to start on a character of the text: for "abc" that is 0 to 2. This comes after
    // SetText, which resets the runs.
    std::erase_if(runs, [&](const TextRun& run) { return run.first < 0 || run.first >= text.size(); });
    if (!runs.empty())
        CellRef(row, column).runs = std::make_shared<const std::vector<TextRun>>(std::move(runs));
}

void Worksheet::AutoFitColumns(const CellRange& range)
{
    for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
        int widest = 0;
        // A range may reach far below the last row in use; the rows there have no cells to
        // measure.
        for (int row = range.firstRow; row <= std::min(range.lastRow, RowCount() - 1); ++row) {
            const Cell* cell = CellAt(row, column);
            if (!cell || cell->kind == CellKind::Empty)
                continue;
            // A rotated header stands upright and takes no width.
            if (Owner().Formats()[cell->format].rotation != 0)
                continue;
            // Measures the text as Text gives it, without the cell's number format. A longest text
            // of 12 characters makes the width 13; a column with nothing to measure keeps its
            // width.
            widest = std::max(widest, int(Text(row, column).size()));
        }
        if (widest > 0)
            SetColumnWidth(column, widest + 1.0);
    }
}

void Worksheet::SetNumber(int row, int column, double value)
{
    Clear(row, column);
    Cell& cell = CellRef(row, column);
    cell.kind = CellKind::Number;
    cell.text.clear();
    cell.runs.reset();
    cell.number = value;
}

void Worksheet::SetBoolean(int row, int column, bool value)
{
    SetNumber(row, column, value ? 1 : 0);
    // SetNumber has just marked the cell as a number, so the kind is corrected last.
    CellRef(row, column).kind = CellKind::Boolean;
}

void Worksheet::SetFormula(int row, int column, Formula formula)
{
    Cell& cell = CellRef(row, column);
    // The cell's value stays as it is. A cell that already has a formula reuses its entry, and a
    // new one gets an entry of its own, so no two cells share one; the row edits rely on this,
    // since a shared entry would be shifted twice.
    if (cell.formula < 0) {
        ++formulaCells_;
        cell.formula = std::int32_t(formulas_.size());
        formulas_.push_back(std::move(formula));
    } else {
        formulas_[cell.formula] = std::move(formula);
    }
}

const Formula* Worksheet::FormulaOf(const Cell& cell) const
{
    // The index counts in this sheet's own list, so the cell must belong to this sheet.
    return cell.formula >= 0 ? &formulas_[cell.formula] : nullptr;
}

QString Worksheet::Text(int row, int column) const
{
    const Cell* cell = CellAt(row, column);
    if (!cell)
        return {};
    switch (cell->kind) {
    case CellKind::Text:
        return cell->text;
    case CellKind::Number:
        return FloatToGeneralStr(cell->number, 15);
    case CellKind::Boolean:
        return cell->number != 0 ? QStringLiteral("PRAVDA") : QStringLiteral("NEPRAVDA");
    case CellKind::Error:
        return cell->text;
    case CellKind::Empty:
        return {};
    }
    return {};
}

double Worksheet::Number(int row, int column) const
{
    const Cell* cell = CellAt(row, column);
    // Texts, errors and missing cells count as 0.
    return cell && (cell->kind == CellKind::Number || cell->kind == CellKind::Boolean) ? cell->number : 0;
}

int Worksheet::FormatAt(int row, int column) const
{
    const Cell* cell = CellAt(row, column);
    // Format 0 is the default one, which the workbook's constructor adds first.
    return cell ? cell->format : 0;
}

void Worksheet::SetFormat(int row, int column, int format)
{
    CellRef(row, column).format = std::uint16_t(format);
}

std::optional<double> Worksheet::RowHeight(int row) const
{
    return row >= 0 && row < RowCount() ? rows_[row].height : std::nullopt;
}

void Worksheet::SetRowHeight(int row, std::optional<double> points)
{
    // Makes the row if it is not there yet, so giving a height to a row below the last one raises
    // RowCount.
    RowRef(row).height = points;
}

std::optional<double> Worksheet::ColumnWidth(int column) const
{
    const auto found = widths_.find(column);
    return found == widths_.end() ? std::nullopt : std::optional(found->second);
}

void Worksheet::SetColumnWidth(int column, std::optional<double> characters)
{
    CheckAddress(0, column);
    if (characters)
        widths_[column] = *characters;
    else
        widths_.erase(column);
}

void Worksheet::Merge(const CellRange& range)
{
    CheckAddress(range.firstRow, range.firstColumn);
    CheckAddress(range.lastRow, range.lastColumn);
    const auto overlaps = [&](const CellRange& other) {
        return other.firstRow <= range.lastRow && other.lastRow >= range.firstRow &&
               other.firstColumn <= range.lastColumn && other.lastColumn >= range.firstColumn;
    };
    // A new merge replaces those it touches. A range of one cell is not stored, so merging a
    // single cell only dissolves the merge it lies in.
    std::erase_if(merges_, overlaps);
    if (range.firstRow != range.lastRow || range.firstColumn != range.lastColumn)
        merges_.push_back(range);
}

void Worksheet::AddPageBreak(int row)
{
    CheckAddress(row, 0);
    if (row == 0 || std::ranges::find(breaks_, row) != breaks_.end())
        return;
    if (int(breaks_.size()) >= kMaxPageBreaks)
        throw WorkbookError(QStringLiteral("List \"%1\" nemůže mít víc než %2 konců stránky.")
                                .arg(name_, QString::number(kMaxPageBreaks)));
    // breaks_ stays sorted and free of duplicates, which DeleteRows needs when it compares a break
    // with the last one kept.
    breaks_.insert(std::ranges::upper_bound(breaks_, row), row);
}

void Worksheet::InsertRows(int row, int count)
{
    if (count <= 0)
        return;
    CheckAddress(row, 0);
    // Below the last row there is nothing to push down in rows_, but merges, breaks, names and
    // references may still lie there and are moved all the same.
    if (row < RowCount()) {
        // Rows pushed past the sheet's end are lost, as they are in the spreadsheet program.
        for (int last = RowCount() - 1; last >= row && last + count >= kMaxRows; --last)
            for (const Cell& cell : rows_[last].cells)
                if (!cell.IsEmpty())
                    throw WorkbookError(QStringLiteral("Na list \"%1\" se nevejde víc než %2 řádků.")
                                            .arg(name_, QString::number(kMaxRows)));
        // The loop above throws before anything has changed, so a refused insertion leaves the
        // sheet as it was. What the resize cuts off holds only empty cells.
        rows_.insert(rows_.begin() + row, count, Row{});
        if (RowCount() > kMaxRows)
            rows_.resize(kMaxRows);
    }
    for (CellRange& merge : merges_) {
        merge.firstRow = RowAfterInsert(merge.firstRow, row, count);
        merge.lastRow = RowAfterInsert(merge.lastRow, row, count);
    }
    for (int& pageBreak : breaks_)
        pageBreak = RowAfterInsert(pageBreak, row, count);
    const int self = workbook_->SheetIndex(*this);
    for (DefinedName& name : workbook_->names_)
        if (name.sheet == self) {
            name.range.firstRow = RowAfterInsert(name.range.firstRow, row, count);
            name.range.lastRow = RowAfterInsert(name.range.lastRow, row, count);
        }
    // A formula with an unknown token cannot be adjusted; it is dropped and the cell keeps its
    // last value.
    if (formulaCells_ > 0)
        for (Row& r : rows_)
            for (Cell& cell : r.cells)
                if (cell.formula >= 0 && !formula::InsertRows(formulas_[cell.formula].tokens, row, count))
                    cell.formula = -1, --formulaCells_;
}

void Worksheet::DeleteRows(int first, int last)
{
    if (last < first)
        return;
    CheckAddress(first, 0);
    CheckAddress(last, 0);
    if (first < RowCount())
        rows_.erase(rows_.begin() + first, rows_.begin() + std::min(last + 1, RowCount()));
    std::vector<CellRange> merges;
    for (CellRange merge : merges_) {
        const int top = RowAfterDelete(merge.firstRow, first, last);
        const int bottom = RowAfterDelete(merge.lastRow, first, last);
        // Only a merge whose rows are all deleted vanishes here. With rows 3 to 5 deleted, one
        // over rows 4 to 8 becomes 3 to 5.
        if (top < 0 && bottom < 0 && merge.firstRow >= first && merge.lastRow <= last)
            continue;
        merge.firstRow = top >= 0 ? top : first;
        merge.lastRow = bottom >= 0 ? bottom : first - 1;
        // A merge that has shrunk to one cell is no merge any more: one column over rows 2 and 3
        // is dropped when row 3 goes.
        if (merge.lastRow > merge.firstRow || merge.lastColumn > merge.firstColumn)
            merges.push_back(merge);
    }
    merges_ = std::move(merges);
    std::vector<int> breaks;
    for (const int pageBreak : breaks_) {
        const int moved = RowAfterDelete(pageBreak, first, last);
        // A break on a deleted row moves to the row that takes its place. With rows 3 to 5
        // deleted, breaks at 4 and 6 both come to 3 and are kept once; one that comes to row 0 is
        // dropped.
        const int kept = moved >= 0 ? moved : first;
        if (kept > 0 && (breaks.empty() || breaks.back() != kept))
            breaks.push_back(kept);
    }
    breaks_ = std::move(breaks);
    const int self = workbook_->SheetIndex(*this);
    for (DefinedName& name : workbook_->names_)
        if (name.sheet == self) {
            const int top = RowAfterDelete(name.range.firstRow, first, last);
            const int bottom = RowAfterDelete(name.range.lastRow, first, last);
            if (top < 0 && bottom < 0) {
                // The name stays in the list but matches no sheet from now on; AddSheet leaves -1
                // alone when it shifts the indexes.
                name.sheet = -1; // its cells are gone
                continue;
            }
            name.range.firstRow = top >= 0 ? top : first;
            name.range.lastRow = bottom >= 0 ? bottom : first - 1;
        }
    if (formulaCells_ > 0)
        for (Row& r : rows_)
            for (Cell& cell : r.cells)
                if (cell.formula >= 0 && !formula::DeleteRows(formulas_[cell.formula].tokens, first, last))
                    cell.formula = -1, --formulaCells_;
}

void Worksheet::CopyRange(const CellRange& source, int row, int column)
{
    CopyFrom(*this, source, row, column);
}

void Worksheet::CopyFrom(const Worksheet& from, const CellRange& source, int row, int column)
{
    if (source.lastRow < source.firstRow || source.lastColumn < source.firstColumn)
        return;
    const int rows = source.lastRow - source.firstRow;
    const int columns = source.lastColumn - source.firstColumn;
    CheckAddress(row, column);
    // Only the target is checked. Source cells that do not exist are read as empty ones.
    CheckAddress(row + rows, column + columns);
    const int rowShift = row - source.firstRow;
    const int columnShift = column - source.firstColumn;
    // Read all first: the two rectangles may overlap. The formats of another workbook are looked up once
    // each, as a row of many cells shares a few of them.
    const bool foreign = &from.Owner() != workbook_;
    std::vector<int> mapped(foreign ? from.Owner().Formats().size() : 0, -1);
    std::vector<std::vector<std::pair<Cell, std::optional<Formula>>>> copied(rows + 1);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const Cell* cell = from.CellAt(source.firstRow + r, source.firstColumn + c);
            std::optional<Formula> tokens;
            // The tokens are copied, not pointed to, because SetFormula adds to formulas_ or
            // overwrites entries in it while the target is being written.
            if (cell && cell->formula >= 0)
                tokens = from.formulas_[cell->formula];
            Cell value = cell ? *cell : Cell{};
            if (foreign) {
                int& target = mapped[value.format];
                if (target < 0)
                    target = workbook_->AddFormat(from.Owner().Formats()[value.format]);
                value.format = std::uint16_t(target);
            }
            copied[r].emplace_back(std::move(value), std::move(tokens));
        }
    // Row heights go along only when source and target both start in the first column.
    const bool wholeRows = source.firstColumn == 0 && column == 0;
    for (int r = 0; r <= rows; ++r) {
        const std::optional<double> height = from.RowHeight(source.firstRow + r);
        for (int c = 0; c <= columns; ++c) {
            auto& [value, tokens] = copied[r][c];
            const int targetRow = row + r;
            const int targetColumn = column + c;
            // An empty cell in the default format is not worth making, but if the target cell
            // exists it must be overwritten, or its old content would survive the copy.
            if (value.IsEmpty() && value.format == 0 && !CellAt(targetRow, targetColumn))
                continue;
            Clear(targetRow, targetColumn);
            Cell& target = CellRef(targetRow, targetColumn);
            target = value;
            // The copied index points into the source sheet's formulas. It must go before
            // SetFormula, which would otherwise overwrite the entry at that index instead of
            // adding one. If the tokens cannot be moved, the value stays without a formula.
            target.formula = -1;
            if (tokens && formula::MoveRelative(tokens->tokens, rowShift, columnShift))
                SetFormula(targetRow, targetColumn, std::move(*tokens));
        }
        if (wholeRows && height)
            SetRowHeight(row + r, height);
    }
    // Collected first, because Merge changes merges_, the very list being read when a sheet copies
    // from itself. A merge that is only partly inside the source is left out.
    std::vector<CellRange> added;
    for (const CellRange& merge : from.merges_)
        if (merge.firstRow >= source.firstRow && merge.lastRow <= source.lastRow &&
            merge.firstColumn >= source.firstColumn && merge.lastColumn <= source.lastColumn)
            added.push_back({merge.firstRow + rowShift, merge.firstColumn + columnShift,
                             merge.lastRow + rowShift, merge.lastColumn + columnShift});
    for (const CellRange& merge : added)
        Merge(merge);
}

// Workbook

Workbook::Workbook()
{
    AddFormat(CellFormat{});
}

Worksheet* Workbook::SheetByName(const QString& name)
{
    for (const auto& sheet : sheets_)
        if (sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    return nullptr;
}

int Workbook::SheetIndex(const Worksheet& sheet) const
{
    for (int i = 0; i < SheetCount(); ++i)
        if (sheets_[i].get() == &sheet)
            return i;
    return -1;
}

Worksheet& Workbook::AddSheet(const QString& name, std::optional<int> position)
{
    // A bad or taken name throws here, before the workbook has changed.
    auto sheet = std::make_unique<Worksheet>(*this, name);
    const int at = std::clamp(position.value_or(SheetCount()), 0, SheetCount());
    Worksheet& added = **sheets_.insert(sheets_.begin() + at, std::move(sheet));
    for (DefinedName& definedName : names_) {
        // Names refer to sheets by position, so those at or after the new sheet move up by one:
        // with a sheet added at 1, index 1 becomes 2. A value of -1 stays.
        if (definedName.sheet >= at)
            ++definedName.sheet;
        if (definedName.scope >= at)
            ++definedName.scope;
    }
    return added;
}

int Workbook::AddFormat(const CellFormat& format)
{
    const QString key = FormatKey(format);
    // Looked up before the limit is tested, so a full table still serves the formats it has.
    const auto found = formatIndex_.find(key);
    if (found != formatIndex_.end())
        return found->second;
    if (int(formats_.size()) >= kMaxCellFormats)
        throw WorkbookError(
            QStringLiteral("Sešit nemůže mít víc než %1 různých formátů buněk.").arg(kMaxCellFormats));
    formats_.push_back(format);
    formatIndex_.emplace(key, int(formats_.size()) - 1);
    return int(formats_.size()) - 1;
}

const DefinedName* Workbook::FindName(const QString& name) const
{
    const DefinedName* local = nullptr;
    for (const DefinedName& definedName : names_)
        if (definedName.name.compare(name, Qt::CaseInsensitive) == 0) {
            // A name for the whole workbook wins over names scoped to a sheet, wherever it stands
            // in the list; without one, the first scoped name is taken.
            if (definedName.scope < 0)
                return &definedName;
            local = local ? local : &definedName;
        }
    return local;
}

} // namespace kib
