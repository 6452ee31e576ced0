/*
 * Fills summary workbooks of areas, counts, volumes and spruce heights, each from the rows of one
 * computed set. A writer gets the unit and its set and writes into the current workbook, which the
 * caller has opened from a template and saves afterwards. Several lists copy a pattern row for
 * each set row, write its cells, add a total and then remove the patterns, so their row numbers
 * are tied to the template. WriteAgeAndHeight differs: it also fills a second workbook and then
 * makes another one current.
 */
#include "app/reports/enterprise/enterprise_reports.h"

#include "app/forest/tree/unit.h"
#include "app/codelists/mensuration/site_index.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

constexpr int kAgeClasses = 17;

double Total(const TStatistickaMnozina& set, const char* field)
{
    // An empty set gives 0, so a division by the result needs a check first, as in WriteShare and
    // WriteForestManagers.
    double total = 0;
    for (const TStatistickyRadek* row : set.Radky())
        total += row->Real(field);
    return total;
}

/// Row 2: the unit's code and name, and its validity.
void WriteUnitHeader(TLesniCelek& unit, int nameColumn, const QString& namePrefix, int validityColumn,
                     const QString& dash, bool asFormulaText)
{
    TLHC& header = *unit.LHC();
    const QString name =
        namePrefix + header.GetPropertyStringByName("LHC_KOD") + " - " + header.GetPropertyStringByName("LHC_NAZ");
    const QString validity = "Platnost: " + header.GetPropertyStringByName("LHP_OD") + dash +
                             header.GetPropertyStringByName("LHP_DO");
    asFormulaText ? zapisVzorec(2, nameColumn, name) : zapisText(2, nameColumn, name);
    asFormulaText ? zapisVzorec(2, validityColumn, validity) : zapisText(2, validityColumn, validity);
}

/// A fixed row of the set, by its name; made empty when the run has none.
TStatistickyRadek& Named(TStatistickaMnozina& set, const char* name)
{
    return *set.Radek(name);
}

/// A number into a cell of another workbook's sheet, as zapisTextDoListu writes a text.
void WriteNumberToSheet(const SesitRef& workbook, const QString& sheetName, int row, int column, double number)
{
    // The workbook is held by a weak reference, so it may have been closed meanwhile; the lock
    // keeps it alive for the write.
    const std::shared_ptr<TSesit> locked = workbook.lock();
    if (!locked)
        throw Error("Sešit pro list " + sheetName + " není otevřen.");
    // The callers count rows and columns from 1, SetNumber from 0: row 2, column 3 becomes (1, 2).
    locked->List(sheetName).SetNumber(row - 1, column - 1, number);
}

} // namespace

void WriteNaturalRegions(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteUnitHeader(unit, 1, {}, 8, "-", false);
    // Rows 5 and 6 are the patterns of the total and of a line, so the output starts below them:
    // three regions fill rows 7 to 9, the total row 10, and the clean-up gets 11, the next free
    // row.
    int row = 7;
    for (TStatistickyRadek* region : set.Radky()) {
        kopirujRadek(6, row);
        zapisText(row, 1, region->Text("nPLO_nazev"));
        zapisText(row, 6, region->Text("nPLO"));
        zapisCislo(row, 7, false, region->Real("nPlocha"));
        ++row;
    }
    kopirujRadek(5, row);
    zapisCislo(row, 7, false, Total(set, "nPlocha"));
    ++row;
    // The patterns go last, because each copy above reads them and the row numbers used so far
    // count them in.
    smazRadkyListu(5, 6, row);
}

void WriteVegetationZones(TLesniCelek& unit, TStatistickaMnozina& set)
{
    set.setridPodlePropertyString("nLVS", true);
    WriteUnitHeader(unit, 1, {}, 8, "-", false);
    // Each line needs the total for its share, so it is summed before the loop: a zone of 25 in a
    // total of 200 gets 12.5.
    const double total = Total(set, "nPlocha");
    int row = 7;
    for (TStatistickyRadek* zone : set.Radky()) {
        kopirujRadek(6, row);
        zapisText(row, 1, zone->Text("nLvs"));
        zapisCislo(row, 6, false, zone->Real("nPlocha"));
        WriteShare(row, 7, zone->Real("nPlocha"), total);
        ++row;
    }
    kopirujRadek(5, row);
    zapisCislo(row, 6, false, total);
    ++row;
    smazRadkyListu(5, 6, row);
}

void WriteTrophicSeries(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteUnitHeader(unit, 1, {}, 8, "-", false);
    const double total = Total(set, "nPlocha");
    int row = 7;
    for (TStatistickyRadek* series : set.Radky()) {
        kopirujRadek(6, row);
        zapisText(row, 1, series->Text("nTrofickaRada"));
        zapisCislo(row, 8, false, series->Real("nPlocha"));
        WriteShare(row, 9, series->Real("nPlocha"), total);
        ++row;
    }
    kopirujRadek(5, row);
    zapisText(row, 1, "Celkem:");
    zapisCislo(row, 8, false, total);
    podtrhniRadek(row, 1, 3, 9);
    ++row;
    smazRadkyListu(5, 6, row);
}

void WriteAgeClasses(TLesniCelek&, TStatistickaMnozina& set)
{
    int row = 7;
    for (TStatistickyRadek* ageClass : set.Radky()) {
        kopirujRadek(6, row);
        zapisText(row, 1, QString::number(ageClass->Int("nVEK_ST")) + ".");
        zapisCislo(row, 2, false, ageClass->Real("nPlocha1"));
        zapisCislo(row, 3, false, ageClass->Real("NormalniPlocha"));
        const double share = ageClass->Real("PodilKNormalite");
        // The share is a ratio, written in per cent: 0.85 becomes 85. From a ratio of 100 on, that
        // is 10 000 per cent, the cell gets dashes instead.
        share < 100 ? zapisCislo(row, 4, false, share * 100) : zapisText(row, 4, "--");
        ++row;
    }
    smazRadkyListu(5, 6, row);
}

void WriteUnitCounts(TLesniCelek&, TStatistickaMnozina& set)
{
    int column = 2;
    for (const char* level : {"ODDELENI", "DILEC", "POROST", "SKUPINA", "ETAZ"}) {
        const TStatistickyRadek& units = Named(set, level);
        zapisCislo(5, column, false, units.Int("nPocet"));
        // A level without units has no mean area.
        if (units.Int("nPocet") > 0)
            zapisCislo(6, column, false, units.Real("nPlocha") / units.Int("nPocet"));
        ++column;
    }
    const int species = Named(set, "DREVINA").Int("nPocet");
    const int storeys = Named(set, "ETAZ").Int("nPocet");
    zapisCislo(8, 3, false, species);
    // The mean number of species per storey: 300 species in 120 storeys give 2.5. The cast keeps
    // the fraction, which a division of whole numbers would drop.
    if (storeys > 0)
        zapisCislo(8, 6, false, double(species) / storeys);
}

void WriteAfforestationKinds(TLesniCelek&, TStatistickaMnozina& set)
{
    int row = 7;
    double total = 0;
    for (TStatistickyRadek* kind : set.Radky()) {
        kopirujRadek(5, row);
        zapisText(row, 1, kind->Text("nZAl_DRUH"));
        zapisText(row, 2, kind->Text("nZAl_DRUH_nazev"));
        zapisCislo(row, 4, false, kind->Real("nPlocha"));
        total += kind->Real("nPlocha");
        ++row;
    }
    kopirujRadek(5, row);
    zapisText(row, 2, "ZALESNĚNÍ CELKEM");
    zapisCislo(row, 4, false, total);
    podtrhniRadek(row - 1, 1, 3, 4);
    podtrhniRadek(row, 1, 3, 4);
    ++row;
    smazRadkyListu(4, 6, row);
    // Row 3 lies above the removed rows, so its number still holds; once rows 4 to 6 are gone it
    // stands right above the first line.
    podtrhniRadek(3, 1, 3, 4);
}

void WriteTendingInterventions(TLesniCelek&, TStatistickaMnozina& set)
{
    int column = 2;
    for (const char* kind : {"PROREZAVKA", "PROBIRKAdo40", "PROBIRKANad40", "CELKEM"}) {
        const TStatistickyRadek& intervention = Named(set, kind);
        zapisCislo(5, column, false, intervention.Real("nPlocha"));
        zapisCislo(6, column, false, intervention.Real("nPlochaNaleh"));
        ++column;
    }
}

void WriteForestManagers(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteUnitHeader(unit, 1, "LHC: ", 7, " - ", true);
    const double total = Total(set, "PlochaPUPFL");
    int row = 8;
    for (TStatistickyRadek* manager : set.Radky()) {
        kopirujRadek(5, row);
        zapisText(row, 1, manager->Text("OLH_LIC"));
        zapisText(row, 6, manager->Text("OLH_ID"));
        zapisCislo(row, 7, false, manager->Real("PlochaPUPFL"));
        // A fraction, not per cent as in WriteShare: 25 of 100 gives 0.25. Without any area the
        // cell is left as the pattern has it.
        if (total > 0)
            zapisCislo(row, 10, false, manager->Real("PlochaPUPFL") / total);
        ++row;
    }
    kopirujRadek(7, row);
    zapisCislo(row, 7, false, total);
    ++row;
    smazRadkyListu(5, 7, row);
}

// The volumes of the age classes by species, largest total first.

void WriteVolumesByAge(TLesniCelek& unit, TStatistickaMnozina& set)
{
    set.setridPodlePropertyLongInt("celkem", false);
    WriteUnitHeader(unit, 4, "LHC:  ", 17, "-", false);
    int row = 7;
    for (TStatistickyRadek* species : set.Radky()) {
        zapisText(row, 2, species->Text("nDrev"));
        for (int k = 1; k <= kAgeClasses; ++k)
            zapisCislo(row, k + 2, false, species->Int("Kub" + QString::number(k)));
        zapisCislo(row, 20, false, species->GetPropertyIntByName("celkem"));
        ++row;
    }
}

void WriteNeighbourVolumes(TLesniCelek& unit, TStatistickaMnozina& set)
{
    set.setridPodlePropertyLongInt("ncelkem", false);
    WriteUnitHeader(unit, 4, "LHC:  ", 17, "-", false);
    // Summed in 64 bits: each volume may lie near the end of the range of whole numbers.
    qint64 sums[kAgeClasses] = {};
    int row = 7;
    for (TStatistickyRadek* species : set.Radky()) {
        // Row 8 is the pattern and, from the second species on, also a line, so later copies start
        // from a filled row. Hence each line and the total must write columns 2 to 20 in full,
        // zeros included.
        kopirujRadek(8, row);
        zapisText(row, 2, species->Text("FdrevinaKub"));
        for (int k = 1; k <= kAgeClasses; ++k) {
            const int volume = species->Int("Kub" + QString::number(k));
            zapisCislo(row, k + 2, false, volume);
            sums[k - 1] += volume;
        }
        zapisCislo(row, 20, false, species->GetPropertyIntByName("nCelkem"));
        ++row;
    }
    kopirujRadek(8, row);
    zapisText(row, 2, "celkem");
    qint64 total = 0;
    for (int k = 1; k <= kAgeClasses; ++k) {
        zapisCislo(row, k + 2, false, double(sums[k - 1]));
        total += sums[k - 1];
    }
    zapisCislo(row, 20, false, double(total));
}

} // namespace kib

namespace kib {

// The spruce heights. The site-index sheet is filled in a second copy of the template, which is kept as
// zzz.xls and zzz1.xls; the heights then go into zzz.xls reopened, so that the output holds both sheets.
void WriteAgeAndHeight(TLesniCelek& unit, TStatistickaMnozina& set)
{
    set.CallMethodByName("doplnProcRedPlochy");
    const QString folder = OutputFolder(unit);
    SesitRef siteIndices;
    otevriSablonuDo(TemplatePath(kAgeAndHeightTemplate), true, siteIndices);
    if (!jePrirazeno(siteIndices))
        throw Error("šablonu " + TemplatePath(kAgeAndHeightTemplate) + " nelze otevřít");
    ulozSesitDoSouboru(siteIndices, folder + "zzz.xls");
    const QString sheet = QStringLiteral("Zast.bonit ve věk. stupních");
    zapisTextDoListu(1, 1, siteIndices, sheet, "Věk.stupeň");
    // Class 1 is headed 16 and class 15 is headed 44, in steps of 2; class k stands in column k +
    // 1, since column 1 holds the age class.
    for (int siteClass = 1; siteClass <= 15; ++siteClass)
        zapisTextDoListu(1, siteClass + 1, siteIndices, sheet, "bon " + QString::number(2 * siteClass + 14));
    // The first age class has no row: row 1 is the header.
    for (int ageClass = 2; ageClass <= kAgeClasses; ++ageClass) {
        zapisTextDoListu(ageClass, 1, siteIndices, sheet, QString::number(ageClass) + ". st.");
        for (int siteClass = 1; siteClass <= 15; ++siteClass) {
            const double area =
                set.CallMethodByName("ZastoupBonit", {Value(ageClass), Value(siteClass)}).ToFloat();
            // Rounded to two decimals, halves to the even digit: 0.125 becomes 0.12 and 0.375
            // becomes 0.38.
            WriteNumberToSheet(siteIndices, sheet, ageClass, siteClass + 1, double(RoundToEven(area * 100)) / 100);
        }
    }
    // The filled sheet must be in zzz.xls before the file is opened again below, or the output
    // would lack it.
    ulozSesitDoSouboru(siteIndices, folder + "zzz.xls");
    ulozSesitDoSouboru(siteIndices, folder + "zzz1.xls");

    // From here on the cells go to the reopened workbook, which takes the place of the one that
    // MakeWorkbook opened and is what gets saved at the end.
    otevriSablonu(folder + "zzz.xls", true);
    ulozDoVypoctu(unit.ZdrojNazev(), "zzz");
    int row = 2;
    for (TStatistickyRadek* height : set.Radky()) {
        zapisCislo(row, 1, false, height->Int("nVEK"));
        // The column runs backwards: 1 goes to column 12 and 10 to column 3. A value of 12 would
        // fall on the age in column 1.
        zapisCislo(row, 13 - height->Int("StRedPlochy"), false, height->Int("nVyska"));
        ++row;
    }
    constexpr int kCurves[] = {16, 20, 24, 28, 32, 36};
    // One row for each year from 10 to 140, 131 in all, right below the heights; the curves take
    // columns 13 (index 16) to 18 (index 36).
    for (int age = 10; age <= 140; ++age, ++row) {
        zapisCislo(row, 1, false, age);
        for (int i = 0; i < 6; ++i)
            zapisCislo(row, 13 + i, false, VyskaDleVekuABonity(age, kCurves[i]));
        if (age <= 29)
            continue;
        // An age without spruce around it has no median, and its cell stays empty.
        const int median = int(set.CallMethodByName("VyskaMedianu", {Value(age)}).ToInteger());
        if (median >= 0)
            zapisCislo(row, 19, false, median);
    }
}

} // namespace kib
