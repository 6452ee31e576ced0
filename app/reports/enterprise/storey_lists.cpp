/*
 * Writes the sheets of area sums and storey lists: by organisation level, by category or district
 * with management set, and by stock method. The writers pass once through the rows, compare each
 * with its neighbour or with the remembered group, and write a total where the group changes. This
 * relies on the rows being sorted by the group, which most of them do themselves through Sorted.
 * Where lines are inserted at the name "konec", the insertion comes before the values of the line
 * are written.
 */
#include "app/reports/enterprise/named_lines.h"

#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"

#include <algorithm>
#include <array>
#include <functional>

namespace kib {
namespace {

/// The lines from the cell "Zacatek", with the heavy border of their totals from column -1.
class Lines : public NamedLines {
public:
    Lines() : NamedLines("Zacatek") {}
    // Hides the base class's Border, so the lists here give just the line and the number of cells.
    void Border(int line, int count) { NamedLines::Border(line, -1, 4, count); }
};

// Sorts the set itself, not a copy, so the order remains for whoever uses the set next.
std::vector<TStatistickyRadek*> Sorted(TStatistickaMnozina& set, const char* key)
{
    set.setridPodlePropertyString(key, true);
    return set.Radky();
}

// Areas of the compartments by organisation level.

constexpr std::array<const char*, 7> kLandAreas = {"NPorostniPuda", "NPlBezlesi", "NLesniPuda", "NPlJinePoz",
                                                   "NPlPUPFL",      "NPlOstatni", "NPlCelk"};
using LandAreas = std::array<double, 7>;

// Sums the seven areas at three nested levels at once. The line counter and the unit's sums are
// not reset, so an object serves for one sheet.
class OrganisationSheet {
public:
    void Write(TStatistickaMnozina& set)
    {
        const std::vector<TStatistickyRadek*> rows = Sorted(set, "ORG1ORG2ODD");
        // The first row's levels are taken as the current ones, or the loop would begin with
        // totals of nothing.
        if (!rows.empty()) {
            administration_ = rows.front()->Int("NORG_UROVEN1");
            district_ = {rows.front()->Int("NORG_UROVEN2A"), rows.front()->Int("NORG_UROVEN3")};
        }
        for (TStatistickyRadek* row : rows) {
            const int administration = row->Int("NORG_UROVEN1");
            const std::pair district{row->Int("NORG_UROVEN2A"), row->Int("NORG_UROVEN3")};
            // A new administration also ends the district, even if the district's own numbers
            // happen to be the same.
            if (administration != administration_ || district != district_) {
                // The inner total comes before the outer one, and both before the stored levels
                // change, because the total lines print the levels that have just ended.
                DistrictLine();
                district_ = district;
                if (administration != administration_) {
                    AdministrationLine();
                    administration_ = administration;
                }
            }
            vlozRadekUJmena("konec");
            ++line_;
            lines_.Number(line_, 0, administration);
            lines_.Number(line_, 1, district.first);
            lines_.Number(line_, 2, district.second);
            lines_.Number(line_, 3, row->Int("NOdd"));
            for (std::size_t i = 0; i < kLandAreas.size(); ++i) {
                const double area = row->Real(kLandAreas[i]);
                lines_.Area(line_, 4 + int(i), area);
                // A row goes into the sums of the three levels directly, so clearing a district's
                // sums takes nothing from the levels above.
                for (LandAreas* sums : {&district_sums_, &administration_sums_, &unit_sums_})
                    (*sums)[i] += area;
            }
        }
        // An empty set still shows its three total lines, of nothing.
        DistrictLine();
        // The last district and administration have no following row to close them, so they are
        // closed here.
        AdministrationLine();
        SumLine("Za LHC:", unit_sums_);
    }

private:
    /// A total line framed by borders; its sums are then 0.
    void SumLine(const QString& title, LandAreas& sums)
    {
        // Underlines the line above the total. The same call after the values underlines the total
        // itself.
        lines_.Border(line_, 12);
        vlozRadekUJmena("konec");
        ++line_;
        lines_.Text(line_, -1, title);
        for (std::size_t i = 0; i < sums.size(); ++i)
            lines_.Area(line_, 4 + int(i), sums[i]);
        // Clears the caller's sums, so that the next district or administration starts at 0.
        sums = {};
        lines_.Border(line_, 12);
    }

    void DistrictLine()
    {
        SumLine("Za revír:", district_sums_);
        // Written after SumLine, which has moved line_ on to the total's own line.
        lines_.Number(line_, 0, administration_);
        lines_.Number(line_, 1, district_.first);
        lines_.Number(line_, 2, district_.second);
    }

    void AdministrationLine()
    {
        SumLine("Za správu:", administration_sums_);
        lines_.Number(line_, 0, administration_);
    }

    Lines lines_;
    int line_ = 0;
    int administration_ = 0;
    std::pair<int, int> district_;
    LandAreas district_sums_{};
    LandAreas administration_sums_{};
    LandAreas unit_sums_{};
};

/// Sums of the storeys' reduced areas over runs of rows that agree in `groupBy`: one line each, inserted at
/// "konec" and numbered from 0, written from line 7 on.
void WriteGroupSums(TStatistickaMnozina& set, const char* sortKey, const std::vector<const char*>& groupBy,
                    const std::function<void(Lines&, int, TStatistickyRadek&)>& label)
{
    Lines lines;
    const std::vector<TStatistickyRadek*> rows = Sorted(set, sortKey);
    double sum = 0;
    int k = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sum += rows[i]->Real("NEtaz_PP1");
        // A run ends at the last row or where the next row differs in at least one field. The
        // fields are compared as text, and the last row is tested first so that nothing past the
        // end is read.
        const bool closes = i + 1 == rows.size() || std::ranges::any_of(groupBy, [&](const char* field) {
                                return rows[i + 1]->Text(field) != rows[i]->Text(field);
                            });
        if (!closes)
            continue;
        vlozRadekUJmena("konec");
        lines.Number(k + 7, 0, k);
        // The closing row stands for its run, as its rows agree in the fields compared.
        label(lines, k + 7, *rows[i]);
        lines.Area(k + 7, 6, sum);
        ++k;
        sum = 0;
    }
}

} // namespace

void WriteCategorySums(TLesniCelek& unit, TStatistickaMnozina& set)
{
    // The order of the fields does not matter, since a change in either closes the run: A/1, B/1,
    // B/2 give three lines. The sort has to keep equal pairs together.
    WriteGroupSums(set, "NhsNktg", {"NKtg", "NHS"}, [](Lines& lines, int line, TStatistickyRadek& row) {
        lines.Text(line, 1, "Za kategorii");
        lines.Text(line, 2, row.Text("NKtg"));
        lines.Text(line, 3, "Hosp.soubor");
        lines.Text(line, 4, row.Text("NHS"));
    });
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

void WriteDistrictSums(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteGroupSums(set, "NhsNRevir", {"NSprava", "NRevir", "NHS"},
                   [](Lines& lines, int line, TStatistickyRadek& row) {
                       lines.Text(line, 1, "Správa: " + row.Text("NSprava"));
                       lines.Text(line, 2, "Revír: " + row.Text("NRevir"));
                       lines.Text(line, 3, "Hosp.soubor");
                       lines.Text(line, 4, row.Text("NHS"));
                   });
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

// The storeys in the set's order, which the category sums leave sorted, with a total line after each run of
// one category and management set.
void WriteCategoryStoreys(TLesniCelek& unit, TStatistickaMnozina& set)
{
    Lines lines;
    const std::vector<TStatistickyRadek*> rows = set.Radky();
    // The last line used: storeys and totals are written at line + 1.
    int line = 0;
    double sum = 0;
    QString category = rows.empty() ? QString() : rows.front()->Text("NKtg");
    QString managementSet = rows.empty() ? QString() : rows.front()->Text("NHS");
    // Closes the run that `category` and `managementSet` still describe, so it must be called
    // before they take the new row's values. It captures `line` and `sum` by reference, moves the
    // one on and clears the other.
    const auto total = [&] {
        lines.Border(line, 14);
        vlozRadekUJmena("konec");
        lines.Text(line + 1, 0, "Za kategorii:");
        lines.Text(line + 1, 1, category);
        lines.Text(line + 1, 2, "Hosp.soub.:");
        lines.Text(line + 1, 3, managementSet);
        lines.Area(line + 1, 9, sum);
        sum = 0;
        ++line;
        lines.Border(line, 14);
    };
    for (TStatistickyRadek* storey : rows) {
        vlozRadekUJmena("konec");
        if (storey->Text("NHS") != managementSet || storey->Text("NKtg") != category) {
            total();
            category = storey->Text("NKtg");
            managementSet = storey->Text("NHS");
            vlozRadekUJmena("konec");
        }
        lines.Text(line + 1, 1, storey->Text("NKtg"));
        lines.Text(line + 1, 3, storey->Text("NHS"));
        lines.Storey(line + 1, 4, *storey);
        lines.Area(line + 1, 9, storey->Real("NEtaz_PP1"));
        sum += storey->Real("NEtaz_PP1");
        vlozRadekUJmena("konec");
        ++line;
    }
    // The last run has no following storey to close it. An empty set gets this one line too, with
    // a sum of 0 and no names.
    total();
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

void WriteOrganisationLevels(TLesniCelek& unit, TStatistickaMnozina& set)
{
    // A fresh object for each call, so its sums and line counter start from 0.
    OrganisationSheet().Write(set);
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

void WriteStockMethods(TLesniCelek& unit, TStatistickaMnozina& set)
{
    Lines lines;
    // The sort key begins with the method, which keeps the storeys of one method together for its
    // total.
    const std::vector<TStatistickyRadek*> rows = Sorted(set, "M_Z_ZASOBYOddDilPorPSK");
    int line = 0;
    double groups = 0;
    double base = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TStatistickyRadek& storey = *rows[i];
        const int method = storey.Int("NM_Z_ZASOBY");
        lines.Number(line, 0, method);
        lines.Storey(line, 1, storey);
        lines.Area(line, 6, storey.Real("NPSK_P"));
        lines.Area(line, 8, storey.Real("NM_VYCETNI_ZAKLADNA"));
        groups += storey.Real("NPSK_P");
        base += storey.Real("NM_VYCETNI_ZAKLADNA");
        ++line;
        const bool last = i + 1 == rows.size();
        // The method's total waits until the next storey has another method or there is none.
        if (!last && rows[i + 1]->Int("NM_Z_ZASOBY") == method)
            continue;
        lines.Border(line - 1, 14);
        lines.Border(line, 14);
        lines.Text(line, -1, "Součet za způsob zj.zás. " + QString::number(method));
        lines.Area(line, 6, groups);
        lines.Area(line, 8, base);
        // Starts the next method's sums from 0.
        groups = base = 0;
        if (!last)
            line += 2;
    }
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

} // namespace kib
