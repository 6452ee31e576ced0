/*
 * Reads, prints and changes the nature protection data of a stand through its parts. Printing is
 * shared between stand and group: the stand shows the properties whose value is the same in its
 * parts, the group shows the remaining ones, and one builder serves both with opposite filters.
 * Uniformity is decided by comparing property texts by name. The other functions apply a change to
 * each part, or move special statuses off the stand.
 */
#include "app/forest/stands/stand_protection.h"

#include "app/forest/links/protection_links.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/protection_kinds.h"
#include "app/forest/tree/publishing.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;

/// Builds the print of one area's designations, as far as `prints` wants the properties that hold them.
class PrintBuilder {
public:
    using Filter = std::function<bool(const QStringList& properties)>;

    // The area is held by reference, and the filters passed in below capture locals by reference,
    // so a builder must not outlive the expression that creates it.
    PrintBuilder(Area& area, Filter prints) : area_(area), prints_(std::move(prints)) {}

    ProtectionPrint Build() const
    {
        const Column large = LargeAreas();
        const Column small = Listed({"PP", "PR", "SCHU", "NPP", "NPR"});
        const Column natura = Listed({"EVL", "PO"});
        // The row count is that of the longest column: 2, 1 and 3 rows give 3.
        return {large.text, small.text, natura.text, std::max({large.rows, small.rows, natura.rows})};
    }

private:
    struct Column {
        QString text;
        int rows = 0;
    };

    void AddLine(Column& column, const ProtectionKind& kind, int code, const QString& ending) const
    {
        column.text += kind.printLabel + CodeName(area_, kind.table, code) + ending;
        ++column.rows;
    }

    Column LargeAreas() const
    {
        Column column;
        const int zone = area_.FCHKO_Z_KOD;
        if ((zone != 0 || area_.FCHKO_KOD != 0) && prints_({"CHKO_KOD", "CHKO_Z_KOD"})) {
            // Zone 2 ends the entry with "  2.zóna " and a line end.
            const QString ending = zone != 0 ? QString("  %1.zóna ").arg(zone) + kPrintLineEnd : "  ";
            AddLine(column, ProtectionKindOf("CHKO"), area_.FCHKO_KOD, ending);
        }
        if (area_.FNP_Z_KOD != 0 && prints_({"NP_Z_KOD"}))
            ++column.rows;
        const QString parkZone = ProtectionKindOf("NP-Z2020").Text(area_);
        if (!parkZone.isEmpty() && prints_({"NP_Z_KOD_2020"}))
            AddLine(column, ProtectionKindOf("NP"), area_.FNP_KOD,
                    "  " + parkZone + " zóna " + kPrintLineEnd);
        return column;
    }

    Column Listed(std::initializer_list<const char*> keys) const
    {
        Column column;
        for (const char* key : keys) {
            const ProtectionKind& kind = ProtectionKindOf(key);
            const QString codes = kind.Text(area_);
            // The test for empty comes first because splitting an empty text still yields one
            // empty piece, which would be printed as code 0. It also spares the filter its walk
            // through the parts.
            if (codes.isEmpty() || !prints_({key + QString("_KOD")}))
                continue;
            // Several codes share one text: "12/15" gives two lines and two rows.
            for (const QString& code : codes.split(u'/'))
                AddLine(column, kind, code.toInt(), kPrintLineEnd);
        }
        return column;
    }

    Area& area_;
    Filter prints_;
};

// One property that differs is enough for false, so a designation made of two properties is
// printed on the stand only if both agree.
bool AreUniform(const TPorost& stand, const QStringList& properties, bool groupsOnly)
{
    return std::ranges::all_of(
        properties, [&](const QString& name) { return vPoliVsudeStejnaHodnota(stand, name, groupsOnly); });
}

// The range includes both ends, so 13 is withdrawn and 14 is not.
bool IsWithdrawn(int status)
{
    return (status >= 1 && status <= 13) ||
           std::ranges::count(std::array{28, 29, 31, 44, 45, 55, 56, 57}, status) > 0;
}

void RemoveStatuses(TPorost& stand, const std::function<bool(int)>& matches)
{
    for (TZvlSt* status : stand.ZvlStMN()->Items()) {
        if (matches(TextNaInt(status->FZVL_STATUT))) {
            // The status is passed to the stand and not freed here. The stand counts as edited
            // only if at least one status matched.
            stand.PresunDoSmazZvlSt(status);
            stand.SetBylEditovan(true);
        }
    }
}

} // namespace

// Values are compared as text. Groups with 3 and 3 beside other land with 4 are uniform when only
// groups count, and not otherwise. A stand with no parts to compare is uniform.
bool vPoliVsudeStejnaHodnota(const TPorost& stand, const QString& property, bool groupsOnly)
{
    QSet<QString> values;
    for (Area* area : stand.Parts()) {
        if (!groupsOnly || Is<TPorostniSkupina>(area))
            values.insert(area->GetPropertyStringByName(property));
    }
    return values.size() <= 1;
}

// The letters choose the property and the number is its value: the letters "evl" lead to EVL_KOD.
// Letters outside the list change nothing.
void SetOCHR_KOD_KAT(TPorost& stand, const QString& designation)
{
    static const QStringList kinds = {"EVL", "NPR", "NPP", "PR", "PP", "PO", "CHKO"};
    const QString kind = AsciiUpper(JenPismena(designation));
    if (!kinds.contains(kind))
        return;
    for (Area* area : stand.Parts())
        area->SetPropertyStringByName(kind + "_KOD", QString::number(TextNaInt(designation)));
}

// Gives the common zone, 9 when the parts differ and -1 when there are none. Zones 2, 3, 2 run
// through 2, 9, 9: once mixed, a later 2 does not bring the result back.
int GetCHKO_Z_POR(const TPorost& stand)
{
    constexpr int kMixed = 9;
    int zone = -1;
    for (const Area* area : stand.Parts())
        zone = zone == -1 || zone == area->FCHKO_Z_KOD ? area->FCHKO_Z_KOD : kMixed;
    return zone;
}

void SetCHKO_Z_POR(TPorost& stand, int zone)
{
    for (Area* area : stand.Parts())
        area->FCHKO_Z_KOD = zone;
}

void SetCHKO_Z_RIMSKY(TPorost& stand, const QString& zone)
{
    static const QStringList numerals = {"I", "II", "III", "IV"};
    // Case and spaces do not matter: " ii" is found at index 1 and sets zone 2. An unknown numeral
    // leaves the zones alone.
    if (const qsizetype index = numerals.indexOf(AsciiUpper(BezMezer(zone))); index >= 0)
        SetCHKO_Z_POR(stand, int(index) + 1);
}

// The text is taken from the first part, limited to the properties that AreUniform accepts.
ProtectionPrint ProtectionPrintOf(TPorost& stand, bool groupsOnly)
{
    Area* first = stand.PrvniLesniPrvek();
    if (!first)
        return {};
    return PrintBuilder(*first,
                        [&](const QStringList& names) { return AreUniform(stand, names, groupsOnly); })
        .Build();
}

// The negation keeps a group from repeating what its stand prints. A group without a stand prints
// everything it has.
ProtectionPrint ProtectionPrintOf(TPorostniSkupina& group, bool groupsOnly)
{
    const TPorost* stand = group.OwnerPorost();
    return PrintBuilder(
               group,
               [&](const QStringList& names) { return !stand || !AreUniform(*stand, names, groupsOnly); })
        .Build();
}

void SmazZruseneStatutyOchPrir(TPorost& stand)
{
    RemoveStatuses(stand, IsWithdrawn);
}

// The same removal as above, with status 99 in addition.
void SmazZruseneStatutyOchPrirProBukvin(TPorost& stand)
{
    RemoveStatuses(stand, [](int status) { return IsWithdrawn(status) || status == 99; });
}

void DoplnOchrPrir(TPorost& stand)
{
    for (Area* area : stand.Parts())
        DoplnOchrPrirDleKategPor(*area, true);
}

void DoplnOchrPrirJenBzlJineOst(TPorost& stand)
{
    for (Area* area : stand.Parts()) {
        if (!Is<TPorostniSkupina>(area))
            DoplnOchrPrirDleKategPor(*area, true);
    }
}

void DoplnOchrPrirText(TPorost& stand)
{
    // The argument is an area, not a stand, so this calls the overload for areas and does not
    // recurse.
    for (Area* area : stand.Parts())
        DoplnOchrPrirText(*area);
}

void VynulujOchrprir(TPorost& stand)
{
    for (Area* area : stand.Parts())
        area->VynulujOchrPrirDleKategPor();
}

void SmazNulyVNasOchrPrir(TPorost& stand)
{
    for (Area* area : stand.Parts())
        area->SmazNulyVNasOchrPrirVPrvku();
}

} // namespace kib
