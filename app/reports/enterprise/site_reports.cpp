/*
 * Fills the sheets on forest types, ecological series, target management sets and their target
 * species from the rows of a statistics set. The writers share one scheme: they copy a pattern row
 * to the next free line, put the values in, and delete the pattern rows once the list is complete.
 * Line numbers used before the deletion are therefore two higher than the final ones. Rows of
 * negligible area are left out of the series and target sheets, while the forest-type sheet lists
 * them.
 */
#include "app/reports/enterprise/enterprise_reports.h"

#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"

namespace kib {
namespace {

// The sheets of this file copy their pattern rows 5 and 6 from row 7 on, and remove them at the end.
constexpr int kFirstLine = 7;

// To be called after the last copy of a pattern row, with `row` one past the last written line.
void RemovePatternRows(int& row)
{
    smazRadkyListu(5, 6, row);
}

} // namespace

// A forest-type group closes when the next row is of another group or of another management set: a group
// that spans two sets would otherwise sum the areas of both.
void WriteForestTypeSets(TLesniCelek& unit, TStatistickaMnozina& set)
{
    // Groups and sets are found by comparing neighbouring rows, so the rows must be sorted before
    // they are fetched.
    set.setridPodlePropertyString("CHS_LT", true);
    const std::vector<TStatistickyRadek*> rows = set.Radky();
    // The total is needed before the first line is written, because the lines show shares of it.
    double total = 0;
    for (const TStatistickyRadek* row : rows)
        total += row->Real("nPlocha");
    // The total is all of itself, and a total of nothing has no share.
    for (int column : {2, 5, 8}) {
        // Columns 2, 5 and 8 hold the areas by type, by type group and by management set, each
        // with its share in the column to the right.
        zapisCislo(4, column, true, total);
        WriteShare(4, column + 1, total, total, true);
    }
    double group = 0;
    double managementSet = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TStatistickyRadek& row = *rows[i];
        const int line = int(i) + kFirstLine;
        kopirujRadek(5, line);
        // The sum is back at 0 after a set closes, so the first row of a set draws the line that
        // separates it from the set above.
        if (managementSet < 0.0001)
            podtrhniRadek(line - 1, 1, 3, 9);
        const QString code = row.Text("nCHS");
        const QString typeGroup = row.GetPropertyStringByName("nSLT");
        zapisText(line, 1, code + "-" + row.Text("nLT"));
        zapisCislo(line, 2, true, row.Real("nPlocha"));
        WriteShare(line, 3, row.Real("nPlocha"), total, true);
        group += row.Real("nPlocha");
        managementSet += row.Real("nPlocha");
        const bool last = i + 1 == rows.size();
        // The last row counts as the end of a set. This also keeps the comparison of groups below
        // from reading past the end, since it is reached only when a next row exists.
        const bool newSet = last || rows[i + 1]->Text("nCHS") != code;
        // The group's sum goes on the line of its last row. With rows 41/A, 41/A, 41/B, 45/B the
        // groups close on the second, third and fourth rows, and the sets on the third and fourth.
        if (newSet || rows[i + 1]->GetPropertyStringByName("nSLT") != typeGroup) {
            zapisText(line, 4, code + "-" + typeGroup);
            zapisCislo(line, 5, true, group);
            WriteShare(line, 6, group, total, true);
            group = 0;
        }
        if (newSet) {
            zapisText(line, 7, code);
            zapisCislo(line, 8, true, managementSet);
            WriteShare(line, 9, managementSet, total, true);
            managementSet = 0;
        }
    }
    podtrhniRadek(int(rows.size()) + kFirstLine - 1, 1, 3, 9);
    int row = int(rows.size()) + kFirstLine;
    RemovePatternRows(row);
    // The first row drew its upper border on row 6, which has just been deleted. Row 4 now lies
    // directly above the list and needs the border instead.
    podtrhniRadek(4, 1, 3, 9);
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

// Writes a heading line whenever the series changes from one listed type to the next. The rows are
// taken in the set's order, so the types of a series must already stand together.
void WriteEcologicalSeries(TLesniCelek& unit, TStatistickaMnozina& set)
{
    TLHC& header = *unit.LHC();
    zapisText(2, 1, header.GetPropertyStringByName("LHC_KOD") + " - " + header.GetPropertyStringByName("LHC_NAZ"));
    zapisText(2, 8,
              "Platnost: " + header.GetPropertyStringByName("LHP_OD") + "-" +
                  header.GetPropertyStringByName("LHP_DO"));
    const double total = set.GetPropertyFloatByName("SumaPlochy");
    int row = kFirstLine;
    // A start value meant to differ from the series in the rows, so that the first listed type
    // gets its heading, even if its series is empty.
    QString series = "xxx";
    for (TStatistickyRadek* type : set.Radky()) {
        // Skipped before the series is compared, so a series whose types have no area gets no
        // heading either.
        if (type->Real("nPlocha") <= 0.0001)
            continue;
        if (type->Text("nEkologickaRada") != series) {
            series = type->Text("nEkologickaRada");
            // Row 5 is the pattern of the series lines and row 6 that of the type lines.
            kopirujRadek(5, row);
            // The heading comes before its types, so the area is asked of the set rather than
            // summed on the way.
            const double area = set.CallMethodByName("PlochaEkolRady", {Value(series)}).ToFloat();
            zapisText(row, 1, "ekologická řada " + series);
            zapisCislo(row, 8, false, area);
            WriteShare(row, 9, area, total, false);
            ++row;
        }
        kopirujRadek(6, row);
        zapisText(row, 1, type->Text("nLT"));
        zapisText(row, 2, type->Text("nNazevLT"));
        zapisCislo(row, 8, false, type->Real("nPlocha"));
        WriteShare(row, 9, type->Real("nPlocha"), total, false);
        ++row;
    }
    RemovePatternRows(row);
}

void WriteTargetSets(TLesniCelek&, TStatistickaMnozina& set, bool fromManagementSets)
{
    if (fromManagementSets)
        zapisText(2, 1, "( Cílové HS odvozené z HS )");
    int row = kFirstLine;
    double total = 0;
    for (TStatistickyRadek* target : set.Radky()) {
        // Added before the test, so the total also includes the areas too small to be listed.
        total += target->Real("nPlocha");
        if (target->Real("nPlocha") <= 0.001)
            continue;
        kopirujRadek(6, row);
        zapisText(row, 1, target->Text("nCilHS"));
        zapisText(row, 2, target->Text("nNazevCilHS"));
        zapisCislo(row, 8, false, target->Real("nPlocha"));
        ++row;
    }
    // The total line uses the other pattern row, 5, and is written even when no target set is
    // listed.
    kopirujRadek(5, row);
    zapisCislo(row, 8, false, total);
    ++row;
    RemovePatternRows(row);
}

void WriteTargetSetsFromTypes(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteTargetSets(unit, set, false);
}

void WriteTargetSetsFromSets(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteTargetSets(unit, set, true);
}

// Lists the species of each target set on lines of their own. The set's code, name and area stand
// on the first of them: a set with three species takes three lines.
void WriteTargetSpecies(TLesniCelek&, TStatistickaMnozina& set)
{
    int row = kFirstLine;
    for (TStatistickyRadek* target : set.Radky()) {
        if (target->Real("nPlocha") <= 0.001)
            continue;
        const int species = target->GetPropertyIntByName("MaxDrev");
        // Starts a target set on the current row, with a border above it. It captures `row` by
        // reference and leaves moving on to the caller, which still has cells to fill on that
        // line.
        const auto first = [&](const QString& name) {
            kopirujRadek(6, row);
            podtrhniRadek(row - 1, 1, 3, 11);
            zapisText(row, 1, target->Text("nCilHS"));
            zapisText(row, 2, name);
            zapisCislo(row, 8, false, target->Real("nPlocha"));
        };
        // Without species the set still takes one line, with a message in place of its name.
        if (species == 0) {
            first("Cil.HS neni uveden v souboru \\PHS\\CilHSDrev.db");
            ++row;
            continue;
        }
        // The species are numbered from 1 in the calls to the row's methods.
        for (int k = 1; k <= species; ++k) {
            if (k == 1)
                first(target->Text("nNazevCilHS"));
            else
                kopirujRadek(6, row);
            zapisText(row, 9, target->CallMethodByName("Drevina", {Value(k)}).ToText());
            zapisCislo(row, 10, false, target->CallMethodByName("PlochaDreviny", {Value(k)}).ToFloat());
            zapisCislo(row, 11, false, target->CallMethodByName("PodilDreviny", {Value(k)}).ToFloat());
            ++row;
        }
    }
    // Closes the list at the bottom while the line numbers still hold, before the deletion moves
    // the rows up.
    podtrhniRadek(row - 1, 1, 3, 11);
    RemovePatternRows(row);
}

} // namespace kib
