/*
 * Writes two lists of stands by category into the current workbook, placed from named cells of the
 * template instead of fixed rows. One grows by inserting a row for each stand; the other sorts the
 * stands, sums each run of equal categories and ends with the unit's total, which it also stores
 * in the set. Both fill the named cells from the plan's header at the end.
 */
#include "app/reports/enterprise/enterprise_reports.h"

#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"

#include <array>

namespace kib {
namespace {

/// The areas of stocked, non-stocked, other and all forest land, and the same of the overlaps; the sheet's
/// columns 4 to 7 and 9 to 12.
constexpr std::array<const char*, 8> kLandFields = {"NPlochaPorostni",  "NPlochaBZL",  "NPlochaJP",
                                                    "NPlochaPUPFL",     "NPrekryvPorostni", "NPrekryvBZL",
                                                    "NPrekryvJP",       "NPrekryvPUPFL"};
// The first eight get 0 and the last eight the unit's sums in the order of kLandFields, so index 8
// takes total[0]; the two lists must keep the same order.
constexpr std::array<const char*, 16> kSetSums = {
    "katPlochaPorostni",  "katPlochaBZL",  "katPlochaJP",  "katPlochaPUPFL",
    "katPrekryvPorostni", "katPrekryvBZL", "katPrekryvJP", "katPrekryvPUPFL",
    "sumPlochaPorostni",  "sumPlochaBZL",  "sumPlochaJP",  "sumPlochaPUPFL",
    "sumPrekryvPorostni", "sumPrekryvBZL", "sumPrekryvJP", "sumPrekryvPUPFL"};
using LandSums = std::array<double, 8>;

int LandColumn(std::size_t i)
{
    // Index 3 gives 7 and index 4 gives 9, so 8 is passed over; the callers add the result to the
    // column of the named cell.
    return i < 4 ? 4 + int(i) : 5 + int(i);
}

} // namespace

void WriteStandCategories(TLesniCelek& unit, TStatistickaMnozina& set)
{
    const auto [row, column] = NamedCell("Zacatek");
    int line = 0;
    for (TStatistickyRadek* stand : set.Radky()) {
        // The row is inserted before the line is written, so whatever stands at the name moves
        // down and is not overwritten.
        vlozRadekUJmena("konec");
        ++line;
        zapisText(row + line, column, stand->Text("NKategorie"));
        zapisCislo(row + line, column + 1, false, stand->Int("NOdd"));
        zapisText(row + line, column + 2, stand->Text("NDil"));
        zapisText(row + line, column + 3, stand->Text("NPor"));
        WriteArea(row + line, column + 4, stand->Real("NPlocha"));
        WriteArea(row + line, column + 5, stand->Real("NPrekryv"));
    }
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

void WriteStandCategoryLands(TLesniCelek& unit, TStatistickaMnozina& set)
{
    // A category's sum is closed when the next stand's category differs, so equal categories have
    // to stand together; unsorted rows could give several sums for one category.
    set.setridPodlePropertyString("KategOddDilPor", true);
    const std::vector<TStatistickyRadek*> stands = set.Radky();
    const auto [row, column] = NamedCell("kk");
    const auto border = [&](int line, int weight) { podtrhniRadek(row + line, column, weight, 13); };
    const auto sums = [&](int line, const LandSums& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            WriteArea(row + line, column + LandColumn(i), values[i]);
    };
    LandSums category{};
    LandSums total{};
    int line = 0;
    border(-1, 4);
    for (std::size_t w = 0; w < stands.size(); ++w) {
        TStatistickyRadek& stand = *stands[w];
        zapisText(row + line, column, stand.Text("NKategorie"));
        zapisCislo(row + line, column + 1, false, stand.Int("NOdd"));
        zapisText(row + line, column + 2, stand.Text("NDil"));
        zapisText(row + line, column + 3, stand.Text("NPor"));
        for (std::size_t i = 0; i < kLandFields.size(); ++i) {
            const double value = stand.Real(kLandFields[i]);
            WriteArea(row + line, column + LandColumn(i), value);
            category[i] += value;
            total[i] += value;
        }
        // Categories are told apart as written: "a" and "A" are two.
        if (w + 1 == stands.size() || stands[w + 1]->Text("NKategorie") != stand.Text("NKategorie")) {
            border(line, 2);
            ++line;
            border(line, 2);
            zapisText(row + line, column, "Celkem za kategorii:" + stand.Text("NKategorie"));
            sums(line, category);
            category = {};
        }
        ++line;
    }
    border(line - 1, 4);
    border(line, 4);
    zapisText(row + line, column, "Celkem za LHC:");
    sums(line, total);
    // The set keeps the unit's sums, its category sums at 0, as the sheet leaves them.
    for (std::size_t i = 0; i < kSetSums.size(); ++i)
        set.SetPropertyFloatByName(kSetSums[i], i < 8 ? 0 : total[i - 8]);
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

} // namespace kib
