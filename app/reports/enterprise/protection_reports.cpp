/*
 * Writes two Excel reports on protected areas: a summary by area and zone, and a detailed list of
 * stand groups with nested sums. Both walk a fixed table of protection kinds, ask the statistics
 * set for the rows of each kind, skip kinds without rows, and write the rest downwards from a
 * running row number kept in the writer object. The summary finds its area breaks by comparing
 * neighbouring rows and draws its own borders; the group list asks the selection where groups
 * change and copies pattern rows of the template, which it deletes at the end.
 */
#include "app/reports/enterprise/enterprise_reports.h"

#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/numbers.h"

#include <array>

namespace kib {
namespace {

/// A kind of protected area as the summary lists it. The zoned kinds (landscape areas and national parks)
/// sum each area of two or more.
struct ProtectionKind {
    // Passed to vyberPodleOchrPrir to select the rows of this kind.
    const char* kind;
    const char* heading;
    // Null for kinds without zones. WriteKind uses it as a switch too: without it, lines show no
    // zone and no sums by area are written.
    const char* areaSumPrefix;
    const char* kindSum;
};

constexpr ProtectionKind kKinds[] = {
    {"CHKO", "Chráněné krajinné oblasti (CHKO)", "Celkem CHKO ", "Celkem  za CHKO:"},
    {"NP", "Národní parky (NP)", "Celkem NP ", "Celkem  za NP:"},
    {"ZvlSt", "Zvláštní statuty", nullptr, "Celkem za zvl.st.:"},
    {"NPR", "Národní přírodní rezervace (NPR)", nullptr, "Celkem  za NPR:"},
    {"PR", "Přírodní rezervace (PR)", nullptr, "Celkem  za PR:"},
    {"PP", "Přírodní památky (PP)", nullptr, "Celkem  za PP:"},
    {"NPP", "Národní přírodní památky (NPP)", nullptr, "Celkem  za NPP:"},
    {"SCHU", "Smluvně chráněná území (SCHU)", nullptr, "Celkem  za SCHU:"},
    {"PO", "NATURA 2000 - Ptačí oblasti (PO)", nullptr, "Celkem  za PO:"},
    {"EVL", "NATURA 2000 - evropsky významné lokality (EVL)", nullptr, "Celkem  za EVL:"},
};

/// Stocked, non-stocked and other forest land, and the other areas.
using Areas = std::array<double, 4>;

/// The areas of a statistics row.
Areas AreasOf(const TStatistickyRadek& row)
{
    return {row.Real("porPuda"), row.Real("Bzl_Pl"), row.Real("Jine_Pl"), row.Real("Ost_PL")};
}

/// Five columns of a line from firstColumn on: the three forest lands, their sum, and the other areas.
void WriteLands(int row, int firstColumn, const Areas& areas)
{
    zapisVzorecCislo(row, firstColumn, areas[0]);
    zapisVzorecCislo(row, firstColumn + 1, areas[1]);
    zapisVzorecCislo(row, firstColumn + 2, areas[2]);
    // The fourth area, the other land, is kept out of this sum and follows in its own column.
    zapisVzorecCislo(row, firstColumn + 3, areas[0] + areas[1] + areas[2]);
    zapisVzorecCislo(row, firstColumn + 4, areas[3]);
}

void Add(Areas& sum, const Areas& areas)
{
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] += areas[i];
}

/// The name after its first "-": "CHKO-Křivoklátsko" is listed as "Křivoklátsko".
QString ShortName(const QString& name)
{
    const qsizetype dash = name.indexOf(u'-');
    // A name without a dash is returned whole, and later dashes stay: "A-B-C" gives "B-C".
    return dash < 0 ? name : name.mid(dash + 1);
}

/// The rows of one kind, in the order of kind, code and zone (and organisational unit and compartment for
/// the group set); the selection is a new set of the same class, which holds no rows of its own.
Owned<TElement> SelectionOf(TStatistickaMnozina& set, const char* kind)
{
    // The caller owns the returned set and has to keep it as long as it calls methods on it;
    // ProtectedGroups does so for each row.
    return Owned<TElement>(
        As<TElement>(set.CallMethodByName("vyberPodleOchrPrir", {Value(kind)}).ToObject()));
}

std::vector<TStatistickyRadek*> RowsOf(TElement* selection)
{
    const auto* rows = As<TStatistickaMnozina>(selection);
    // A selection that is not a statistics set counts as empty, so its kind is skipped like one
    // without rows.
    return rows ? rows->Radky() : std::vector<TStatistickyRadek*>();
}

// One Write makes the whole summary. row_ is the line to be written next and runs on through all
// kinds, so each method that finishes a line must advance it.
class ProtectionSummary {
public:
    explicit ProtectionSummary(double unitArea) : unitArea_(unitArea) {}

    void Write(TStatistickaMnozina& set)
    {
        for (const ProtectionKind& kind : kKinds) {
            const Owned<TElement> selection = SelectionOf(set, kind.kind);
            if (const std::vector<TStatistickyRadek*> rows = RowsOf(selection); !rows.empty())
                WriteKind(kind, rows);
        }
    }

private:
    void WriteKind(const ProtectionKind& kind, const std::vector<TStatistickyRadek*>& rows)
    {
        Borders();
        zapisVzorec(row_, 2, kind.heading);
        nastavPismo(row_, 2, 1, 200, "Arial", 10, "Tučné");
        ++row_;
        Areas areaSums{};
        Areas kindSums{};
        bool areaSumWritten = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            TStatistickyRadek& row = *rows[i];
            const Areas areas = AreasOf(row);
            zapisVzorec(row_, 1, QString::number(row.Int("SpecOchr")));
            const QString name = ShortName(row.Text("OchrJmeno"));
            zapisVzorec(row_, 2, kind.areaSumPrefix ? name + "  " + row.Text("Zona") + " zóna" : name);
            Numbers(areas);
            Add(areaSums, areas);
            Add(kindSums, areas);
            ++row_;
            if (!kind.areaSumPrefix)
                continue;
            const bool last = i + 1 == rows.size();
            // Relies on rows ordered by SpecOchr. A sum is written where the code changes, and
            // after the last row only if an earlier area already had one. Codes 5, 5, 7 give sums
            // for 5 and for 7; codes 5, 5 give none, since the kind's sum below would show the
            // same numbers.
            if ((!last && rows[i + 1]->Int("SpecOchr") != row.Int("SpecOchr")) || (last && areaSumWritten)) {
                Borders();
                zapisVzorec(row_, 2, kind.areaSumPrefix + name + ":");
                Numbers(areaSums);
                areaSums = {};
                areaSumWritten = true;
                ++row_;
            }
        }
        Borders();
        zapisVzorec(row_, 2, kind.kindSum);
        Numbers(kindSums);
        ++row_;
    }

    /// Columns 3 to 8 of the current line.
    void Numbers(const Areas& areas)
    {
        WriteLands(row_, 3, areas);
        // The share of the unit's area in percent, rounded to two decimals: 12.5 of 300 ha gives
        // 416.67, rounded to 417 and written as 4.17. Without a unit area the column is not
        // written, which avoids dividing by zero.
        if (unitArea_ > 0.001)
            zapisVzorecCislo(row_, 8,
                             double(RoundToEven((areas[0] + areas[1] + areas[2] + areas[3]) / unitArea_ * 10000)) /
                                 100);
    }

    void Borders()
    {
        // Underlines the line above and the current one, framing headings and sums; call it before
        // row_ moves on.
        podtrhniRadek(row_ - 1, 1, 3, 8);
        podtrhniRadek(row_, 1, 3, 8);
    }

    const double unitArea_;
    int row_ = 5;
};

/// Row 2: the unit's name, and its validity in column 5.
void WriteHeader(TLHC& header, int nameColumn, const QString& namePrefix)
{
    zapisVzorec(2, nameColumn, namePrefix + header.GetPropertyStringByName("LHC_NAZ"));
    zapisVzorec(2, 5,
                "Platnost: " + header.GetPropertyStringByName("LHP_OD") + " - " +
                    header.GetPropertyStringByName("LHP_DO"));
}

struct GroupKind {
    const char* kind;
    const char* heading;
    const char* areaSumPrefix;
    const char* kindSum;
    // Zoned kinds get a heading and a sum for each zone of an area. A separate flag is needed here
    // because areaSumPrefix is set for every kind.
    bool zoned;
};

constexpr GroupKind kGroupKinds[] = {
    {"CHKO", "Chráněné krajinné oblasti (CHKO) ", "Celkem za CHKO ", "Celkem CHKO za LHC: ", true},
    {"NP", "Národní parky   ", "Celkem za NP ", "Celkem NP za LHC: ", true},
    {"ZvlSt", "Zvláštní statuty", "Celkem za zvl.st. ", "Celkem zvl.st. za LHC: ", false},
    {"NPR", "Národní přírodní rezervace (NPR)", "Celkem za NPR ", "Celkem NPR za LHC: ", false},
    {"PR", "Přírodní rezervace (PR)", "Celkem za PR ", "Celkem PR za LHC: ", false},
    {"PP", "Přírodní památky (PP)", "Celkem za PP ", "Celkem PP za LHC: ", false},
    {"NPP", "Národní přírodní památky (NPP)", "Celkem za NPP ", "Celkem NPP za LHC: ", false},
    {"SCHU", "Smluvně chráněná území (SCHU)", "Celkem za SCHU ", "Celkem SCHU za LHC: ", false},
    {"PO", "NATURA 2000 - Ptačí oblasti (PO)", "Celkem za PO ", "Celkem PO za LHC: ", false},
    {"EVL", "NATURA 2000 - evropsky významné lokality (EVL)", "Celkem za EVL ", "Celkem EVL za LHC: ", false},
};

/// The template's pattern rows, whose look each line copies; they go when the sheet is written.
enum PatternRow { KindHeading = 6, AreaHeading = 7, FirstOfUnit = 11, FurtherOfUnit = 12, UnitSum = 14,
                  AreaSum = 17, KindSum = 18 };
constexpr int kFirstPatternRow = 6;
constexpr int kLastPatternRow = 19;

/// The groups of stands in each protected area, by zone and organisational unit, with the sums of each.
class ProtectedGroups {
public:
    void Write(TStatistickaMnozina& set)
    {
        for (const GroupKind& kind : kGroupKinds) {
            const Owned<TElement> selection = SelectionOf(set, kind.kind);
            const std::vector<TStatistickyRadek*> rows = RowsOf(selection);
            if (!rows.empty())
                WriteKind(kind, *selection, rows);
        }
        // Deleted only after all kinds are written, since every line is copied from one of these
        // rows.
        int rows = row_;
        smazRadkyListu(kFirstPatternRow, kLastPatternRow, rows);
    }

private:
    void WriteKind(const GroupKind& kind, TElement& selection, const std::vector<TStatistickyRadek*>& rows)
    {
        // Asks the selection whether a group changes at row i. The loop also asks about index 0
        // and about rows.size(), one past the last row: the first headings and the closing sums
        // depend on a yes there.
        const auto changes = [&](const char* test, int i) {
            return selection.CallMethodByName(test, {Value(i)}).ToBoolean();
        };
        Areas unitSums{};
        Areas zoneSums{};
        Areas areaSums{};
        Areas kindSums{};
        Line(KindHeading, 2, kind.heading);
        for (int i = 0; i < int(rows.size()); ++i) {
            TStatistickyRadek& row = *rows[i];
            const QString name = ShortName(row.Text("OchrJmeno"));
            const QString zone = name + "  " + row.Text("Zona") + " zóna";
            // Zoned kinds start a new heading when the area or its zone changes and show the short
            // name with the zone; the others start one per area and show the full name.
            if (kind.zoned ? changes("ZmenaOchrLokalityCiZony", i) : changes("ZmenaOchrLokality", i))
                Line(AreaHeading, 1, kind.zoned ? zone : row.Text("OchrJmeno"));
            // The unit's name stands only on the first line of its run; the lines after it use the
            // other pattern and leave the name out.
            const bool newUnit = changes("ZmenaOrgUr", i);
            kopirujRadek(newUnit ? FirstOfUnit : FurtherOfUnit, row_);
            if (newUnit)
                zapisVzorec(row_, 2, row.GetPropertyStringByName("OrgUROchNazvy"));
            zapisVzorec(row_, 3, QString::number(row.Int("OddOch")));
            zapisVzorec(row_, 4, row.Text("ZkrDilPorPSK"));
            const Areas areas = AreasOf(row);
            Numbers(areas);
            ++row_;
            // Each row goes into all four levels at once, so no sum is built from another. For
            // kinds without zones zoneSums is filled but not written.
            for (Areas* sums : {&unitSums, &zoneSums, &areaSums, &kindSums})
                Add(*sums, areas);
            // Sums close from the inside out: unit, zone, area, and the kind after the loop. Where
            // several groups end at the same row, their sum lines follow in this order.
            if (changes("ZmenaOrgUr", i + 1))
                SumLine(UnitSum, "Celkem " + row.GetPropertyStringByName("OrgUROchNazvy"), unitSums);
            if (kind.zoned && changes("ZmenaOchrLokalityCiZony", i + 1))
                SumLine(UnitSum, "Celkem " + zone, zoneSums);
            if (changes("ZmenaOchrLokality", i + 1))
                SumLine(AreaSum, kind.areaSumPrefix + name, areaSums);
        }
        SumLine(KindSum, kind.kindSum, kindSums);
    }

    void Line(PatternRow pattern, int column, const QString& text)
    {
        kopirujRadek(pattern, row_);
        zapisVzorec(row_, column, text);
        ++row_;
    }

    // Sets `sums` back to zero after writing, so the next group of that level starts afresh; pass
    // the running sum itself, not a copy.
    void SumLine(PatternRow pattern, const QString& text, Areas& sums)
    {
        kopirujRadek(pattern, row_);
        zapisVzorec(row_, 1, text);
        Numbers(sums);
        sums = {};
        ++row_;
    }

    /// Columns 5 to 9 of the current line.
    void Numbers(const Areas& areas) { WriteLands(row_, 5, areas); }

    // Starts right below kLastPatternRow. A lower start would write over pattern rows that are
    // still to be copied.
    int row_ = 20;
};

} // namespace

void WriteProtectionSummary(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteHeader(*unit.LHC(), 2, "");
    // plochaLHC is the whole that the percentages in column 8 refer to.
    ProtectionSummary(set.GetPropertyFloatByName("plochaLHC")).Write(set);
}

void WriteProtectedGroups(TLesniCelek& unit, TStatistickaMnozina& set)
{
    WriteHeader(*unit.LHC(), 1, "LHC: ");
    ProtectedGroups().Write(set);
}

} // namespace kib
