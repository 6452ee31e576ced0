/*
 * Writes the unit's name and validity period in row 2, then a block of rows for the kinds of
 * protected area that the statistics set has rows for. ProtectionSummary goes through the table of
 * kinds, asks the set for a selection by kind and hands its rows to WriteKind, which writes a
 * heading, the area rows and the sums. The blocks share one row counter, so they follow one
 * another down the sheet from row 5, in the order of the table. Numbers and Borders work on the
 * row that counter points at, so they must run before it moves on.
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
    // The key handed to the set's "vyberPodleOchrPrir" to select the rows of this kind.
    const char* kind;
    const char* heading;
    // Null marks a kind without zones: its rows show the bare name and get no sums by area.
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

void Add(Areas& sum, const Areas& areas)
{
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] += areas[i];
}

/// The name after its first "-": "CHKO-Křivoklátsko" is listed as "Křivoklátsko".
QString ShortName(const QString& name)
{
    // Later dashes stay in the name, so "NP-A-B" gives "A-B", and a name without a dash comes back
    // whole.
    const qsizetype dash = name.indexOf(u'-');
    return dash < 0 ? name : name.mid(dash + 1);
}

class ProtectionSummary {
public:
    explicit ProtectionSummary(double unitArea) : unitArea_(unitArea) {}

    void Write(TStatistickaMnozina& set)
    {
        for (const ProtectionKind& kind : kKinds) {
            // The selection is a new set of the same class, which the caller frees; it holds no rows of its own.
            const Owned<TElement> selection(
                As<TElement>(set.CallMethodByName("vyberPodleOchrPrir", {Value(kind.kind)}).ToObject()));
            // A failed cast gives null and the kind is skipped. A kind without rows is skipped
            // too, so it leaves neither a heading nor a zero sum and row_ stays where it was.
            const auto* chosen = As<TStatistickaMnozina>(selection.Get());
            if (chosen && !chosen->Radky().empty())
                WriteKind(kind, chosen->Radky());
        }
    }

private:
    // The rows of one area must be neighbours, because an area ends where the next row has another
    // "SpecOchr".
    void WriteKind(const ProtectionKind& kind, const std::vector<TStatistickyRadek*>& rows)
    {
        Borders();
        zapisVzorec(row_, 2, kind.heading);
        nastavPismo(row_, 2, 1, 200, "Arial", 10, "Tučné");
        ++row_;
        // Runs from the last area sum on, while kindSums runs over the whole kind.
        Areas areaSums{};
        Areas kindSums{};
        bool areaSumWritten = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            TStatistickyRadek& row = *rows[i];
            const Areas areas{row.Real("porPuda"), row.Real("Bzl_Pl"), row.Real("Jine_Pl"), row.Real("Ost_PL")};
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
            // An area is summed when the next row has another code. The last area has no next row
            // and is summed only if an earlier one was, since for a single area the kind's sum
            // already says the same. Codes 1, 1, 2 give sums after the second and third rows;
            // codes 1, 1 give none.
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
        zapisVzorecCislo(row_, 3, areas[0]);
        zapisVzorecCislo(row_, 4, areas[1]);
        zapisVzorecCislo(row_, 5, areas[2]);
        // The forest land together, without the other areas, which follow in column 7.
        zapisVzorecCislo(row_, 6, areas[0] + areas[1] + areas[2]);
        zapisVzorecCislo(row_, 7, areas[3]);
        // The share of the unit's area in per cent, to two decimals: 50 of 150 gives 3333 and so
        // 33.33. Without a unit area the cell is left alone, which avoids dividing by zero.
        if (unitArea_ > 0.001)
            zapisVzorecCislo(row_, 8,
                             double(RoundToEven((areas[0] + areas[1] + areas[2] + areas[3]) / unitArea_ * 10000)) /
                                 100);
    }

    // Frames the current line by underlining the row above it and the row itself.
    void Borders()
    {
        podtrhniRadek(row_ - 1, 1, 3, 8);
        podtrhniRadek(row_, 1, 3, 8);
    }

    const double unitArea_;
    // The next row to write. The first block also underlines row 4, just above it.
    int row_ = 5;
};

} // namespace

void WriteProtectionSummary(TLesniCelek& unit, TStatistickaMnozina& set)
{
    TLHC& header = *unit.LHC();
    zapisVzorec(2, 2, header.GetPropertyStringByName("LHC_NAZ"));
    zapisVzorec(2, 5,
                "Platnost: " + header.GetPropertyStringByName("LHP_OD") + " - " +
                    header.GetPropertyStringByName("LHP_DO"));
    // The unit's area from the set is what the shares in column 8 are measured against.
    ProtectionSummary(set.GetPropertyFloatByName("plochaLHC")).Write(set);
}

} // namespace kib
