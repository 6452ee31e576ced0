#include "app/reports/enterprise/enterprise_reports.h"

#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"

namespace kib {

// The storeys of one kind of cleaning or thinning, one line each from the cell "Zacatek", above the total
// line. Each line is a row inserted at "konec", so the template's rows below stay below.
void WriteTendingList(TLesniCelek& unit, TStatistickaMnozina& set)
{
    const auto [row, column] = NamedCell("Zacatek");
    double tended = 0;
    double groups = 0;
    int line = 0;
    for (TStatistickyRadek* storey : set.Radky()) {
        vlozRadekUJmena("konec");
        zapisCislo(row + line, column, false, storey->Int("NOdd"));
        zapisText(row + line, column + 1, storey->Text("NDil"));
        zapisText(row + line, column + 2, storey->Text("NPor"));
        zapisText(row + line, column + 3, storey->Text("NPSK"));
        zapisText(row + line, column + 4, storey->Text("NEtaz"));
        WriteArea(row + line, column + 5, storey->Real("NPlochaProb"));
        WriteArea(row + line, column + 6, storey->Real("NPSK_P"));
        // A group with two storeys listed counts its area twice: the sums are of the lines.
        tended += storey->Real("NPlochaProb");
        groups += storey->Real("NPSK_P");
        ++line;
    }
    podtrhniRadek(row + line, column - 1, 4, 14);
    vlozRadekUJmena("konec");
    zapisText(row + line + 1, column - 1, "Celkem :");
    WriteArea(row + line + 1, column + 5, tended);
    WriteArea(row + line + 1, column + 6, groups);
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

} // namespace kib
