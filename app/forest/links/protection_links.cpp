/*
 * Copies protection codes, zones and texts from the link tables into areas and notes, and writes
 * the areas' codes back as rows. Everything runs kind by kind: a ProtectionKind's member pointers
 * pick the area's fields, and its key gives the column names. Filling compares the state before
 * and after, and marks an element as edited only if something changed. Writing splits the kinds by
 * IsUniform, so that a kind goes either to one place for the whole stand or to the places of its
 * areas. A setting decides whether filling uses these tables or the functions whose names end in
 * 1.
 */
#include "app/forest/links/protection_links.h"

#include "app/codelists/settings/decree_settings.h"
#include "app/forest/links/category_table.h"
#include "app/forest/links/link_table.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/protection_kinds.h"
#include "app/forest/tree/publishing.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;

const QString kTextColumn = QStringLiteral("TEXT");
const QString kZone2020Column = QStringLiteral("NP_Z_KOD_2020");
/// The order in which texts come into a note.
constexpr const char* kKinds[] = {"PO", "PP", "PR", "SCHU", "NP", "CHKO", "EVL", "NPP", "NPR"};

// The key "NP" gives "NP_KOD" here and "NP_Z_KOD" in ZoneColumn.
QString CodeColumn(const ProtectionKind& kind)
{
    return kind.key + QString("_KOD");
}

QString ZoneColumn(const ProtectionKind& kind)
{
    return kind.key + QString("_Z_KOD");
}

// Told by the code field and not by the key. The park is the one kind that also carries
// FNP_Z_KOD_2020.
bool IsPark(const ProtectionKind& kind)
{
    return kind.code == &Area::FNP_KOD;
}

/// All that the kind's rows say of an area.
struct LinkedState {
    std::vector<int> codes;
    int zone = 0;
    QString zone2020 = {};

    // A kind with a single code becomes a list of one, so comparing and writing need no separate
    // case for it. Parts that a kind does not have get fixed values and can never make two states
    // differ.
    LinkedState(const Area& area, const ProtectionKind& kind)
        : codes(kind.codes ? area.Codes(*kind.codes) : std::vector{area.*kind.code}),
          zone(kind.zone ? area.*kind.zone : 0), zone2020(IsPark(kind) ? area.FNP_Z_KOD_2020 : QString())
    {
    }
    bool operator==(const LinkedState&) const = default;
};

void FillSingleCode(Area& area, const ProtectionKind& kind, Dataset& table)
{
    const RangeScope range(table);
    // The search leaves the nearest level's range applied, and the fields below are read from its
    // current row. Without rows the code and zone are reset to 0, so values from an earlier fill
    // do not linger.
    const bool found = najdiVtabulcePoUrovnich(PlaceOf(area), table);
    area.*kind.code = found ? table[CodeColumn(kind)].AsInteger() : 0;
    if (kind.zone)
        area.*kind.zone = found ? table[ZoneColumn(kind)].AsInteger() : 0;
    if (!IsPark(kind))
        return;
    // The reset value is the text "0", as this zone is a string. If rows are found but the table
    // lacks the column, the area keeps the zone it had.
    if (!found)
        area.FNP_Z_KOD_2020 = "0";
    else if (const Field zone = table.FindField(kZone2020Column))
        area.FNP_Z_KOD_2020 = zone.AsString();
}

void SetNote(TObecnyLesniPrvek& element, QString& note, const QString& text)
{
    // exchange stores the new text and returns the old one, so the element is marked as edited
    // only on a real change.
    if (std::exchange(note, text) != text)
        element.SetBylEditovan(true);
}

bool IsUniform(const std::vector<Area*>& areas, const ProtectionKind& kind)
{
    // Every area is compared with the first. An empty list counts as uniform, so callers that go
    // on to use the first area must rule it out beforehand. Lists of codes must agree in order
    // too.
    return std::ranges::all_of(areas, [&](const Area* area) {
        return LinkedState(*area, kind) == LinkedState(*areas.front(), kind);
    });
}

void WriteRows(Area& area, const ProtectionKind& kind, const LinkPlace& place)
{
    const LinkedState state(area, kind);
    // IDs count from 0 for kinds with several codes and are 1 for the others. The count also
    // advances past codes that are not written, so the ID keeps the code's position: codes 4, 0, 7
    // give rows with IDs 0 and 2.
    int id = kind.codes ? 0 : 1;
    for (const int code : state.codes) {
        const auto fill = [&](Dataset& row) {
            row[CodeColumn(kind)].SetInteger(code);
            if (kind.zone)
                row[ZoneColumn(kind)].SetInteger(state.zone);
            // For kinds other than the park this text is empty, so their tables are not asked for
            // the column.
            if (!BezMezerANuly(state.zone2020).isEmpty())
                row[kZone2020Column].SetString(state.zone2020);
            row["NAZEV"].SetString(CodeName(area, kind.table, code));
        };
        if (code > 0)
            AddLinkRow(area, kind.links, place, id, fill);
        ++id;
    }
}

/// `sourceOf` tells for each kind whose codes are to stand at the place, if anybody's.
template <class Source>
void WriteAllKinds(const LinkPlace& place, const QString& failure, Source sourceOf)
{
    // The first error ends the loop, so later kinds are not written, while rows already posted
    // stay. The new error puts the caller's line about the place above the original text.
    try {
        for (const char* key : kKinds) {
            const ProtectionKind& kind = ProtectionKindOf(key);
            if (Area* source = sourceOf(kind))
                WriteRows(*source, kind, place);
        }
    } catch (const Error& error) {
        throw Error(failure + u'\n' + error.Text());
    }
}

QString StandFailure(const TPorost& stand)
{
    return "chzba při ukládání " + stand.CeleOznaceni() + u'*';
}

} // namespace

void FillProtection(Area& area, const ProtectionKind& kind, bool allLevels)
{
    Dataset* table = LinkTableOf(area, kind.links);
    if (!table)
        return;
    // Taken before the fill, because both branches overwrite the fields in place.
    const LinkedState before(area, kind);
    // `allLevels` matters only for kinds with several codes. A single code comes from the nearest
    // level in either case.
    if (kind.codes)
        area.SetCodes(*kind.codes, LinkedValues(PlaceOf(area), CodeColumn(kind), *table, allLevels), u'/');
    else
        FillSingleCode(area, kind, *table);
    if (LinkedState(area, kind) != before)
        area.SetBylEditovan(true);
}

void FillProtectionText(Area& area, const ProtectionKind& kind, bool allLevels)
{
    TPorost* stand = area.OwnerPorost();
    Dataset* table = LinkTableOf(area, kind.links);
    if (!stand || !table)
        return;
    auto* group = As<TPorostniSkupina>(&area);
    const LinkPlace place = PlaceOf(area);
    const RangeScope range(*table);
    // The rows are shared out by level: those of the stand and wider go to the stand's note, the
    // area's own to the group's. An area that is not a TPorostniSkupina has no note here, so its
    // own rows are passed over.
    if (kind.codes && allLevels) {
        SetNote(*stand, stand->FPOR_TEXT,
                pridejTextyZtabulkyProPorost(place, stand->FPOR_TEXT, kTextColumn, *table));
        if (group)
            SetNote(*group, group->FPSK_TEXT,
                    pridejTextyZtabulkyProSkupinu(place, group->FPSK_TEXT, kTextColumn, *table));
        return;
    }

    if (!najdiVtabulcePoUrovnich(place, *table))
        return;
    // Read before ValuesInRange, which moves the table past its last row. An empty area column
    // means that the nearest rows were found at the stand or a wider level, so their text belongs
    // in the stand's note.
    const bool forWholeStand = (*table)["PSKBzlJp"].IsNull();
    // A kind with a single code takes the text of the current row alone, the same row from which
    // FillSingleCode takes the code.
    QStringList notes =
        kind.codes ? ValuesInRange(*table, kTextColumn) : QStringList{(*table)[kTextColumn].AsString()};
    // WithNotes would add a bare space for each empty text.
    notes.removeAll(QString());
    if (forWholeStand)
        SetNote(*stand, stand->FPOR_TEXT, WithNotes(stand->FPOR_TEXT, notes));
    else if (group)
        SetNote(*group, group->FPSK_TEXT, WithNotes(group->FPSK_TEXT, notes));
}

void DoplnOchrPrirDleKategPor2(Area& area)
{
    for (const char* key : kKinds)
        FillProtection(area, ProtectionKindOf(key), PhsSwitches.CelOddZahrn);
}

void DoplnOchrPrirText(Area& area)
{
    for (const char* key : kKinds)
        FillProtectionText(area, ProtectionKindOf(key), PhsSwitches.CelOddZahrn);
}

// `askBeforeChange` reaches only the category-table path; the link tables are applied without a
// question.
void DoplnOchrPrirDleKategPor(Area& area, bool askBeforeChange)
{
    if (PhsSwitches.DoplnovatKtgZvlOchrZeSamostTabulek)
        DoplnOchrPrirDleKategPor2(area);
    else
        DoplnOchrPrirDleKategPor1(area, askBeforeChange);
}

void DoplnPoznamkuDleKategPor(Area& area)
{
    if (PhsSwitches.DoplnovatKtgZvlOchrZeSamostTabulek)
        DoplnOchrPrirText(area);
    else
        DoplnPoznamkuDleKategPor1(area);
}

void doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu(TPorost& stand)
{
    const std::vector<Area*> areas = stand.Parts();
    if (areas.empty())
        return;
    WriteAllKinds(PlaceOf(stand), StandFailure(stand), [&](const ProtectionKind& kind) {
        // All areas agree on the kind, so the first can stand for them. The check for an empty
        // stand above keeps front() valid.
        return IsUniform(areas, kind) ? areas.front() : nullptr;
    });
}

void doplnDoTabulek_OchrPrir(Area& area)
{
    const TPorost* stand = area.OwnerPorost();
    if (!stand)
        return;
    const std::vector<Area*> areas = stand->Parts();
    const LinkPlace place = PlaceOf(area);
    // The counterpart of the stand's pass, by the same test. If two areas have codes 5 and 5 of
    // one kind and 3 and 0 of another, the first kind gives one row for the stand, and the second
    // one row for the first area, as code 0 is not written. A stand with a single area is uniform
    // in every kind and gets no rows here.
    WriteAllKinds(place, "chyba při ukládání " + stand->CeleOznaceni() + place.area,
                  [&](const ProtectionKind& kind) { return IsUniform(areas, kind) ? nullptr : &area; });
}

void doplnDoTabulekOchrPrirKdyzJsouVCelemPorostuProVsechno(TPorost& stand)
{
    const std::vector<Area*> areas = stand.Parts();
    if (areas.empty())
        return;
    WriteAllKinds(PlaceOf(stand), StandFailure(stand), [&](const ProtectionKind& kind) {
        // The condition reads as (not the park, or uniform) ? first area : none. A kind with zones
        // thus takes the first area's values even where the areas differ, except for the park,
        // which is then left out.
        if (kind.zone)
            return !IsPark(kind) || IsUniform(areas, kind) ? areas.front() : nullptr;
        // One area supplies all the kind's codes: the last whose text is not blank. Codes of
        // several areas are not merged.
        return LastThat(areas, [&](const Area* area) { return !BezMezerANuly(kind.Text(*area)).isEmpty(); });
    });
}

} // namespace kib
