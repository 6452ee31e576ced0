/*
 * Fills Excel sheets with areas by municipality, with species in immission zones and with bark
 * peeling by age class, all from statistics rows handed in ready. The writers copy a pattern row
 * of the template to the next free line and then write the values over the copy. They delete the
 * pattern rows last, because later copies still need them and the row numbers change once they are
 * gone. For immissions the zone name picks the rows: HasZone and WriteImmissionZone share one
 * matching rule, and ZonesWithoutSheet reports the rows whose zone gets no sheet.
 */
#include "app/reports/enterprise/enterprise_reports.h"

#include "app/forest/base/text_helpers.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_set.h"

namespace kib {
namespace {

/// The danger zone of an immission row as the sheets compare it: blind to case and surrounding spaces.
bool InZone(const TStatistickyRadek& row, const QString& zone)
{
    // An empty `zone` matches the rows whose zone is blank or only spaces; that is how the sheet
    // for unfilled zones gets its rows.
    return row.Text("nPAS_OHR").trimmed().compare(zone, Qt::CaseInsensitive) == 0;
}

std::vector<TStatistickyRadek*> RowsOfZone(const TStatistickaMnozina& set, const QString& zone)
{
    std::vector<TStatistickyRadek*> rows;
    for (TStatistickyRadek* row : set.Radky())
        if (InZone(*row, zone))
            rows.push_back(row);
    return rows;
}

/// The zones that the immission sheet shows, each as two columns of area and stock; zone 0 is not shown.
constexpr const char* kShownZones[] = {"01", "1", "2", "3a", "3b", "4a", "4b"};

constexpr int kAgeClasses = 17;
// Block 0 has its species names in row 10 and its age classes in rows 12 to 28; block 1 has them
// in row 37 and rows 39 to 55. A height below 20 would make the blocks overlap.
constexpr int kSpeciesPerBlock = 7;
constexpr int kBlockHeight = 27;

} // namespace

void WriteMunicipalityLands(TLesniCelek&, TStatistickaMnozina& set)
{
    int row = 7;
    for (TStatistickyRadek* municipality : set.Radky()) {
        kopirujRadek(6, row);
        zapisText(row, 1, municipality->Text("nORP_Nazev"));
        const double groups = municipality->Real("nPlochaSkup");
        const double nonStocked = municipality->Real("nPlochaBzl");
        const double other = municipality->Real("nPlochaJP");
        zapisCislo(row, 2, false, groups);
        zapisCislo(row, 3, false, nonStocked);
        zapisCislo(row, 4, false, other);
        // The total covers only the three areas to its left; nPlochaOst follows in column 6 and
        // stays outside it. Areas of 10, 2 and 1 give 13, whatever column 6 holds.
        zapisCislo(row, 5, false, groups + nonStocked + other);
        zapisCislo(row, 6, false, municipality->Real("nPlochaOst"));
        ++row;
    }
    smazRadkyListu(5, 6, row);
}

void WriteMunicipalityCodes(TLesniCelek&, TStatistickaMnozina& set)
{
    static constexpr const char* kAreas[] = {"nPlocha11", "nPlocha12", "nPlocha13", "nPlocha14", "nPlochaJC"};
    // Summed in the order of kAreas, so sums[i] belongs under column 2 + i.
    double sums[5] = {};
    int row = 7;
    for (TStatistickyRadek* municipality : set.Radky()) {
        kopirujRadek(6, row);
        zapisText(row, 1, municipality->Text("nORP_Nazev"));
        for (int i = 0; i < 5; ++i) {
            zapisCislo(row, 2 + i, false, municipality->Real(kAreas[i]));
            sums[i] += municipality->Real(kAreas[i]);
        }
        ++row;
    }
    kopirujRadek(6, row);
    zapisText(row, 1, "CELKEM");
    for (int i = 0; i < 5; ++i)
        zapisCislo(row, 2 + i, false, sums[i]);
    ++row;
    // Six cells from column 1 are underlined in the header rows, in the row above the total and in
    // the total itself, which is row - 1 after the increment. This has to come before the deletion
    // below, while these row numbers still hold.
    for (int bordered : {3, 4, row - 2, row - 1})
        podtrhniRadek(bordered, 1, 3, 6);
    smazRadkyListu(5, 6, row);
}

bool HasZone(const TStatistickaMnozina& set, const QString& zone)
{
    return !RowsOfZone(set, zone).empty();
}

// Returns an empty string when every row has a sheet. Zones are trimmed and upper-cased before
// they are counted, so "e" and " E " are one zone with two rows, in line with the case-blind match
// of InZone.
QString ZonesWithoutSheet(const TStatistickaMnozina& set)
{
    static const QStringList kSheetZones = {"A", "B", "C", "D", ""};
    // Counts rows per zone; the map's key order also lists the zones sorted in the message.
    QMap<QString, int> species;
    for (TStatistickyRadek* row : set.Radky()) {
        const QString zone = row->Text("nPAS_OHR").trimmed().toUpper();
        if (!kSheetZones.contains(zone))
            ++species[zone];
    }
    QStringList zones;
    for (auto [zone, count] : species.asKeyValueRange())
        zones.append(QString("%1 (řádků dřevin: %2)").arg(zone).arg(count));
    if (zones.isEmpty())
        return {};
    return "Pásma ohrožení, která nejsou A až D ani nevyplněná, nemají sešit PlDrImise; "
           "jejich dřeviny nejsou v žádném: " +
           zones.join(", ");
}

void WriteImmissionZone(TStatistickaMnozina& set, const QString& zone)
{
    const std::vector<TStatistickyRadek*> rows = RowsOfZone(set, zone);
    double area = 0;
    // The area in row 3 takes in every row of the zone, including those that the loop below leaves
    // out.
    for (TStatistickyRadek* row : rows)
        area += row->GetPropertyFloatByName("PlochaZaPasmo");
    zapisText(3, 1, zone.isEmpty() ? QString("Pásmo ohrožení nevyplněno") : "Pásmo ohrožení: " + zone);
    zapisText(3, 5, "Plocha(ha):");
    zapisCislo(3, 7, false, area);
    int line = 9;
    for (TStatistickyRadek* species : rows) {
        const bool shown = std::ranges::any_of(kShownZones, [&](const char* shownZone) {
            // A species gets a line only if at least one of the shown areas is above 0.0001; stock
            // alone does not bring it in. The field name is built from the zone, as in
            // "nPlocha3a".
            return species->Real(QString("nPlocha") + shownZone) > 0.0001;
        });
        if (!shown)
            continue;
        kopirujRadek(7, line);
        zapisText(line, 1, species->Text("nDR_ZKR"));
        int column = 2;
        for (const char* shownZone : kShownZones) {
            zapisCislo(line, column, false, species->Real(QString("nPlocha") + shownZone));
            zapisCislo(line, column + 1, false, species->Int(QString("nZasoba") + shownZone));
            column += 2;
        }
        ++line;
    }
    smazRadkyListu(7, 8, line);
}

// Seven species side by side in a block of the 17 age classes; the next seven in a block 27 rows lower.
void WriteBarkPeeling(TLesniCelek&, TStatistickaMnozina& set)
{
    const std::vector<TStatistickyRadek*> rows = set.Radky();
    int blocks = 0;
    int block = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Species i = 9 gives c = 2 in the second block, where `block` is 27: its name goes to row
        // 37, column 6, and its areas and stocks to columns 6 and 7 from row 39 on.
        const int c = int(i) % kSpeciesPerBlock;
        if (c == 0) {
            kopirujVExceluZem(4, 1, 6, 40, kBlockHeight * blocks + 9, 1);
            block = kBlockHeight * blocks;
            for (int k = 1; k <= kAgeClasses; ++k) {
                kopirujRadek(8, block + k + 11);
                zapisText(block + k + 11, 1, QString::number(k) + ".");
            }
            ++blocks;
        }
        TStatistickyRadek& species = *rows[i];
        zapisText(block + 10, 2 * c + 2, species.Text("nDR_ZKR"));
        for (int k = 1; k <= kAgeClasses; ++k) {
            zapisCislo(block + k + 11, 2 * c + 2, false, species.Real("Plocha" + QString::number(k)));
            zapisCislo(block + k + 11, 2 * c + 3, false, species.Int("Zasoba" + QString::number(k)));
        }
    }
    int last = 0;
    smazRadkyListu(4, 8, last);
}

void WriteMunicipalityRegions(TLesniCelek&, TStatistickaMnozina& set)
{
    // The grouping below only compares neighbouring rows, so rows of one municipality and region
    // must stand together; otherwise headings and sums would repeat.
    set.setridPodlePropertyString("ORP_LES_OBL", true);
    const std::vector<TStatistickyRadek*> rows = set.Radky();
    int municipality = -1;
    QString region = "XXXX";
    double a = 0;
    double b = 0;
    int row = 9;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TStatistickyRadek& species = *rows[i];
        if (species.Int("nORP") != municipality) {
            kopirujRadek(2, row);
            zapisText(row, 1, "ORP " + species.Text("nORP_Nazev"));
            ++row;
            kopirujRadek(4, row);
            ++row;
            // Forgetting the region forces a new region heading even when the next municipality
            // starts in the same region as the last one ended.
            region = "XXXX";
            municipality = species.Int("nORP");
        }
        if (species.Text("nLES_OBL") != region) {
            kopirujRadek(7, row);
            zapisText(row, 1, "Přírodní lesní oblast č. " + species.Text("nLES_OBL_Nazev"));
            ++row;
            region = species.Text("nLES_OBL");
        }
        kopirujRadek(6, row);
        zapisText(row, 1, species.Text("nDR_ZKR"));
        zapisCislo(row, 6, false, species.Real("nPlochaA"));
        zapisCislo(row, 7, false, species.Real("nPlochaB"));
        a += species.Real("nPlochaA");
        b += species.Real("nPlochaB");
        ++row;
        // Looks one row ahead to close the group after its last species. The size test must come
        // first, since it keeps rows[i + 1] within the vector.
        if (i + 1 == rows.size() || rows[i + 1]->Text("nLES_OBL") != region || rows[i + 1]->Int("nORP") != municipality) {
            kopirujRadek(5, row);
            zapisCislo(row, 6, false, a);
            zapisCislo(row, 7, false, b);
            a = b = 0;
            ++row;
        }
    }
    smazRadkyListu(2, 8, row);
}

} // namespace kib
