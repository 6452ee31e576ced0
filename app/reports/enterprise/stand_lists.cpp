/*
 * Writes lists of stands whose lines are counted from the named cell "Zacatek": the first age
 * class with its species, storeys by age class, and increments by category. The writers go through
 * the rows of the set once, adding up sums as they write the lines, and put total lines beneath.
 * The first-age-class list goes over its rows a second time, in SpeciesSummary, for a table of
 * areas by species. The named cells are filled from the unit's header besides.
 */
#include "app/reports/enterprise/named_lines.h"

#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/numbers.h"


namespace kib {
namespace {

/// The species that the summary of the first age class lists first, in this order, even without area.
constexpr const char* kSummarySpecies[] = {
    "SM ", "SMP", "SMC", "SMS", "SMO", "SME", "SMX", "JD ", "JDO", "JDJ", "JDK", "JDV", "JDX", "DG ", "BO ",
    "BOC", "BKS", "VJ ", "LMB", "BOP", "BOX", "KOS", "BL ", "MD ", "MDX", "TS ", "JAL", "JX ", "DB ", "DBS",
    "DBZ", "DBC", "DBP", "DBB", "DBX", "CER", "BK ", "HB ", "JV ", "KL ", "BB ", "JVJ", "JVX", "JS ", "JSA",
    "JSU", "JL ", "JLH", "JLV", "AK ", "BR ", "BRP", "JR ", "BRK", "MK ", "OR ", "ORC", "PL ", "TR ", "STR",
    "HR ", "JB ", "LTX", "LP ", "LPV", "LPS", "OL ", "OLS", "OLZ", "OS ", "TP ", "TPC", "TPX", "TPS", "JIV",
    "VR ", "KS ", "KJ ", "PJ ", "LMX", "KR ", "SOU", "SOL", "SOJ"};

// One species of the summary. The code keeps the spelling it was first entered with, padding
// included, and the share is in per cent.
struct SpeciesShare {
    QString code;
    double area = 0;
    double share = 0;
};

// Works on a copy, because remove() changes the string in place. It lets the padded "SM " of the
// table match "SM" in a row.
QString WithoutBlanks(const QString& text)
{
    return QString(text).remove(u' ');
}

/// The areas of the species of the first age class and their shares, which add up to exactly 100: what
/// rounding leaves goes to the largest. The list grows past its 84 species as the rows bring others.
std::vector<SpeciesShare> SpeciesSummary(const std::vector<TStatistickyRadek*>& rows)
{
    std::vector<SpeciesShare> species;
    for (const char* code : kSummarySpecies)
        species.push_back({code});
    for (const TStatistickyRadek* row : rows) {
        // The species' percentage of the storey's reduced area: 30 % of 2.0 is 0.6.
        const double area = row->Int("StZast") * row->Real("NEtaz_PS1") / 100;
        const QString code = WithoutBlanks(row->Text("StDrev"));
        bool found = false;
        for (SpeciesShare& entry : species)
            if (WithoutBlanks(entry.code) == code) {
                entry.area += area;
                found = true;
            }
        // The new entry joins the search for the rows that follow, so a species outside the table
        // is also summed in one place.
        if (!found)
            species.push_back({row->Text("StDrev"), area});
    }
    double total = 0;
    for (const SpeciesShare& entry : species)
        total += entry.area;
    // Without any area there are no shares to give.
    if (total <= 0)
        return species;
    double shares = 0;
    SpeciesShare* largest = nullptr;
    // The list does not grow in this loop, so `largest` stays valid. It is set by the time the
    // loop ends, since the table's species are always in the list.
    for (SpeciesShare& entry : species) {
        entry.share = double(RoundToEven(entry.area / total * 10000)) / 100;
        shares += entry.share;
        // Among equal shares the first one stays the largest.
        if (!largest || entry.share > largest->share)
            largest = &entry;
    }
    // Three equal areas get 33.33 each, 99.99 together, and the first of them becomes 33.34. The
    // correction is negative when rounding has gone over 100.
    largest->share += 100 - shares;
    return species;
}

/// A quotient as the sheets show it: two decimals, or nothing when there is nothing to divide by.
QString Ratio(double value, double by)
{
    // The test also turns a negative divisor into an empty text.
    return by > 0 ? FloatToFixedStr(value / by, 2) : QString();
}

/// The "Celkem : " line under a list of storeys, bordered above and below across `width` cells: the
/// areas of the groups at `areaColumn` and the reduced areas beside them.
void WriteStoreyTotal(NamedLines& lines, int line, int width, int areaColumn, double groups, double reduced)
{
    lines.Border(line - 1, -1, 4, width);
    lines.Border(line, -1, 4, width);
    lines.Text(line, 0, "Celkem : ");
    lines.Area(line, areaColumn, groups);
    lines.Area(line, areaColumn + 1, reduced);
}

} // namespace

void WriteFirstAgeClassSpecies(TLesniCelek& unit, TStatistickaMnozina& set)
{
    zapisText(3, 5, "První věkový stupeň dle dřevin");
    NamedLines lines("Zacatek");
    const std::vector<TStatistickyRadek*> rows = set.Radky();
    double groups = 0;
    double reduced = 0;
    int line = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TStatistickyRadek& row = *rows[i];
        // Rows without this flag add just a species to the storey above. The storey's areas are
        // summed here alone, so a storey with several species does not count once for each of
        // them.
        if (row.Get("tisknoutVse").toBool()) {
            // The border separates a storey from the one before, so the first has none.
            if (i > 0)
                lines.Border(line - 1, 0, 1, 12);
            lines.Storey(line, 0, row);
            lines.Number(line, 5, row.Int("NVek"));
            lines.Number(line, 6, row.Int("StZakm"));
            lines.Area(line, 7, row.Real("NPSK_P"));
            lines.Area(line, 8, row.Real("NEtaz_PS1"));
            groups += row.Real("NPSK_P");
            reduced += row.Real("NEtaz_PS1");
        }
        lines.Text(line, 9, row.Text("StDrev"));
        lines.Number(line, 10, row.Int("StZast"));
        lines.Number(line, 11, row.Int("StVyska"));
        ++line;
    }
    WriteStoreyTotal(lines, line, 13, 7, groups, reduced);
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
    // Leaves one blank line between the total and the heading of the species table.
    line += 2;
    lines.Text(line, 6, "Celkem po dřevinách: ");
    lines.Text(line, 9, "Dřev: ");
    lines.Text(line, 10, "Plocha ");
    lines.Text(line, 11, "Zast. %");
    // The summary takes in the rows without the flag too, as each carries a species of its own.
    for (const SpeciesShare& species : SpeciesSummary(rows)) {
        // Drops the table's species that have no area here. Their share is 0, so the shown shares
        // still add up.
        if (species.area <= 0.0000001)
            continue;
        // Moves on first, because `line` still points at the heading or at the species before.
        ++line;
        lines.Text(line, 9, species.code);
        lines.Area(line, 10, species.area);
        lines.Number(line, 11, species.share);
    }
}

// Lists the storeys in the order the set has them. Column 5 shows the age as a number or the
// marking of the age as text, depending on `byAge`.
void WriteAgeClassStoreys(TLesniCelek& unit, TStatistickaMnozina& set, const QString& title, bool byAge)
{
    zapisText(3, 5, title);
    NamedLines lines("Zacatek");
    double groups = 0;
    double reduced = 0;
    int line = 0;
    for (const TStatistickyRadek* row : set.Radky()) {
        lines.Storey(line, 0, *row);
        byAge ? lines.Number(line, 5, row->Int("NVek")) : lines.Text(line, 5, row->Text("NStareOzn"));
        lines.Area(line, 6, row->Real("NPSK_P"));
        lines.Area(line, 7, row->Real("NEtaz_PS1"));
        groups += row->Real("NPSK_P");
        reduced += row->Real("NEtaz_PS1");
        ++line;
    }
    WriteStoreyTotal(lines, line, 14, 6, groups, reduced);
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

// The sums are of the rounded increments, as the lines show them.
void WriteIncrements(TLesniCelek& unit, TStatistickaMnozina& set)
{
    // The increments are summed as whole numbers, the area unrounded.
    struct Sums {
        qint64 b = 0, p = 0, c = 0;
        double area = 0;
    };
    // The categories are closed by comparing neighbouring rows, which needs this order.
    set.setridPodlePropertyString("KtgZvlStHs", true);
    const std::vector<TStatistickyRadek*> rows = set.Radky();
    NamedLines lines("Zacatek");
    Sums group;
    Sums total;
    int line = 0;
    // Writes a bordered total on the current line, clears the sums it was given and moves to the
    // next line. The clearing is what starts the next group from 0.
    const auto sumLine = [&](const QString& title, Sums& sums) {
        lines.Border(line - 1, -1, 4, 14);
        lines.Border(line, -1, 4, 14);
        lines.Text(line, 0, title);
        lines.Number(line, 3, double(sums.b));
        lines.Number(line, 4, double(sums.p));
        lines.Number(line, 5, double(sums.c));
        lines.Number(line, 7, double(RoundToEven(sums.area * 100)) / 100);
        // The quotients of a total use the rounded sums, unlike those of the rows, which use the
        // unrounded increments.
        lines.Text(line, 8, Ratio(double(sums.b), sums.area));
        lines.Text(line, 9, Ratio(double(sums.p), sums.area));
        lines.Text(line, 10, Ratio(double(sums.c), sums.area));
        sums = {};
        ++line;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TStatistickyRadek& row = *rows[i];
        // Rounded once here, for both the line and the sums: two increments of 2.4 show as 2 and 2
        // and add up to 4, not 5.
        const qint64 b = RoundToEven(row.Real("NCBP"));
        const qint64 p = RoundToEven(row.Real("NPMP"));
        const qint64 c = RoundToEven(row.Real("NCPP"));
        const double area = row.Real("NPrPlo");
        lines.Text(line, 0, row.Text("NKtg"));
        lines.Text(line, 1, row.Text("NZvlSt"));
        lines.Text(line, 2, row.Text("NHS"));
        lines.Number(line, 3, double(b));
        lines.Number(line, 4, double(p));
        lines.Number(line, 5, double(c));
        lines.Number(line, 6, double(RoundToEven(row.GetPropertyFloatByName("NPrumVek"))));
        // Rounded for show alone. Two areas of 0.334 appear as 0.33 each, and their total as 0.67.
        lines.Number(line, 7, double(RoundToEven(area * 100)) / 100);
        lines.Text(line, 8, Ratio(row.Real("NCBP"), area));
        lines.Text(line, 9, Ratio(row.Real("NPMP"), area));
        lines.Text(line, 10, Ratio(row.Real("NCPP"), area));
        ++line;
        for (Sums* sums : {&group, &total}) {
            sums->b += b;
            sums->p += p;
            sums->c += c;
            sums->area += area;
        }
        const bool last = i + 1 == rows.size();
        // A change of either field closes the group, so a category with two values of "NZvlSt"
        // gets two totals of the same title. `last` is tested first, because the last row has no
        // next one to compare with.
        if (last || rows[i + 1]->Text("NKtg") != row.Text("NKtg") || rows[i + 1]->Text("NZvlSt") != row.Text("NZvlSt"))
            sumLine("celkem za kategorii: " + row.Text("NKtg"), group);
        // Follows the last group's total. An empty set gets no total line at all.
        if (last)
            sumLine("celkem za LHC: ", total);
    }
    vyplnPojmenovaneBunky(unit.LHC(), nullptr);
}

} // namespace kib
