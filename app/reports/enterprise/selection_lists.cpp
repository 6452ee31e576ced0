/*
 * Writes the selected storeys, or the selected species with their storey's data, as a plain table
 * with one sheet row per row of the set. The two public functions differ in whether the species
 * columns follow the storey columns. Both go through WriteSelection, which checks the size, copies
 * the pattern row, fills it from the column tables and finally removes the pattern rows.
 */
#include "app/reports/enterprise/enterprise_reports.h"

#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_set.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

// How a field is read from the row and written. RealSkipZero differs from Real in the flag it
// passes to zapisCislo.
enum class Cell { Text, Integer, Real, RealSkipZero };

// A table entry's place decides its sheet column, so inserting one shifts those after it.
struct Column {
    // The property name under which the row gives the value.
    const char* field;
    Cell kind;
};

/// Columns 1 to 33 of a selected storey; the species list goes on with the species' own.
constexpr Column kStoreyColumns[] = {
    {"nOddeleni", Cell::Integer}, {"nDilec", Cell::Text},      {"nPorost", Cell::Text},
    {"nPsk", Cell::Text},         {"nPSK_P", Cell::Real},      {"nEtaz", Cell::Text},
    {"nEtaz_PP", Cell::Real},     {"nEtaz_PS", Cell::Real},    {"nKateg", Cell::Text},
    {"nZvl_St", Cell::Text},      {"nLT", Cell::Text},         {"nKU_KOD", Cell::Integer},
    {"nKU_NAZ", Cell::Text},      {"nHS", Cell::Text},         {"nVek", Cell::Integer},
    {"nZakm", Cell::Integer},     {"nZAS_HA", Cell::Integer},  {"nZAS_CEL", Cell::Integer},
    {"nTV_NAL", Cell::Text},      {"nTV_POC", Cell::Integer},  {"nTV_ZAS", Cell::Integer},
    {"nTV_P", Cell::Real},        {"nTEZ_PROC", Cell::Integer}, {"nOBMYTI", Cell::Integer},
    {"nOBN_DOBA", Cell::Integer}, {"nTO_P", Cell::RealSkipZero}, {"nTO_ZAS", Cell::Integer},
    {"nPRO_NAL", Cell::Text},     {"nPRO_POC", Cell::Integer}, {"nPRO_P", Cell::RealSkipZero},
    {"nZAL_DRUH", Cell::Text},    {"nZAL_P", Cell::RealSkipZero}, {"nMZD", Cell::Text}};
constexpr Column kSpeciesColumns[] = {
    {"nDR_ZKR", Cell::Text},     {"nZAST", Cell::Integer},   {"nTLOUSTKA", Cell::Integer},
    {"nVYSKA", Cell::Integer},   {"nCIL_HS", Cell::Integer}, {"nLES_OBL", Cell::Text},
    {"nORG_UROVEN", Cell::Text}, {"nORP", Cell::Integer},    {"nGen_KLAS", Cell::Text},
    {"nBON_A", Cell::Integer},   {"nSkody", Cell::Integer}};

constexpr int kFirstRow = 7;
/// The rows of a sheet of the file.
constexpr int kSheetRows = 65536;

// Fills consecutive cells of one row, starting at column `first`, in the order of the table.
void WriteColumns(int row, int first, std::span<const Column> columns, TStatistickyRadek& selected)
{
    int column = first;
    for (const Column& cell : columns) {
        switch (cell.kind) {
        case Cell::Text:
            zapisText(row, column, selected.Text(cell.field));
            break;
        case Cell::Integer:
            zapisCislo(row, column, false, selected.Int(cell.field));
            break;
        case Cell::Real:
        case Cell::RealSkipZero:
            zapisCislo(row, column, cell.kind == Cell::RealSkipZero, selected.Real(cell.field));
            break;
        }
        ++column;
    }
}

// Rows go in from row 7 on, and the pattern rows 5 and 6 then go; the sheet's rows are the file's limit.
void WriteSelection(TStatistickaMnozina& set, bool withSpecies)
{
    const std::vector<TStatistickyRadek*> rows = set.Radky();
    // Checked before the first row is copied, so a list that is too long leaves the sheet as it
    // was. The pattern rows count too, as they are still there during writing: 65530 rows end
    // exactly at row 65536, and one more throws.
    if (kFirstRow - 1 + qsizetype(rows.size()) > kSheetRows)
        throw Error(QStringLiteral("seznam má %1 řádků, list sešitu jich pojme nejvýše %2").arg(rows.size()).arg(
            kSheetRows - kFirstRow + 1));
    int row = kFirstRow;
    for (TStatistickyRadek* selected : rows) {
        // The pattern is copied before the values go in, so that the copy cannot overwrite them.
        kopirujRadek(5, row);
        WriteColumns(row, 1, kStoreyColumns, *selected);
        // The species columns start right after the 33 of the storey, at column 34, and end at 44.
        if (withSpecies)
            WriteColumns(row, 1 + int(std::size(kStoreyColumns)), kSpeciesColumns, *selected);
        ++row;
    }
    // This has to come after the loop, which copies row 5 for each line. The list then moves up to
    // start at row 5.
    smazRadkyListu(5, 6, row);
}

} // namespace

void WriteSelectedStoreys(TLesniCelek&, TStatistickaMnozina& set)
{
    WriteSelection(set, false);
}

void WriteSelectedSpecies(TLesniCelek&, TStatistickaMnozina& set)
{
    ShowMessage("VybLHPPlesikDrevinyMN.count=" + QString::number(set.Radky().size()));
    WriteSelection(set, true);
}

} // namespace kib
