/*
 * Moves a stand's categories and special statuses between the stand and their two link tables.
 * CodesOf reads them as one joined string, and the fills store it only if it differs from what the
 * stand holds. FillNote treats the rows' texts likewise and marks the stand as edited. Writing
 * makes one row per code, with the code's index as its ID. The protection of the stand's areas is
 * handed on to protection_links.h.
 */
#include "app/forest/links/stand_links.h"

#include "app/codelists/settings/decree_settings.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/links/link_table.h"
#include "app/forest/links/protection_links.h"
#include "app/forest/tree/all.h"

namespace kib {
namespace {

const QString kCommercialForest = QStringLiteral("10");
const QString kCategoryColumn = QStringLiteral("KTG");
const QString kStatusColumn = QStringLiteral("ZVL_KOD");

QString CodesOf(TPorost& stand, CodeTable links, const QString& column, bool allLevels)
{
    Dataset* table = LinkTableOf(stand, links);
    return table ? LinkedValues(PlaceOf(stand), column, *table, allLevels) : QString();
}

void FillNote(TPorost& stand, CodeTable links)
{
    Dataset* table = LinkTableOf(stand, links);
    if (!table)
        return;
    const RangeScope range(*table);
    // The notes are added to a copy, so that the stand's old text is still there to compare with
    // at the end.
    QString note = stand.FPOR_TEXT;
    if (PhsSwitches.CelOddZahrn)
        note = pridejTextyZtabulkyProPorost(PlaceOf(stand), note, "TEXT", *table);
    else if (najdiVtabulcePoUrovnich(PlaceOf(stand), *table))
        note = WithNotes(note, ValuesInRange(*table, "TEXT"));
    if (std::exchange(stand.FPOR_TEXT, note) != note)
        stand.SetBylEditovan(true);
}

void WriteCode(TPorost& stand, CodeTable links, const QString& column, int id, const QString& code)
{
    if (!BezMezer(code).isEmpty())
        AddLinkRow(stand, links, PlaceOf(stand), id, [&](Dataset& row) { row[column].SetString(code); });
}

} // namespace

QString KTGDlePor(TPorost& stand, bool allLevels)
{
    // The default also covers a plan without the table, as CodesOf returns an empty string for
    // both cases. A caller that must tell them apart has to look for the table itself.
    const QString categories = CodesOf(stand, CodeTable::TB_PorKtg, kCategoryColumn, allLevels);
    return categories.isEmpty() ? kCommercialForest : categories;
}

QString ZVLDlePor(TPorost& stand, bool allLevels)
{
    return CodesOf(stand, CodeTable::TB_PorZvl, kStatusColumn, allLevels);
}

void DoplnKTGDlePor(TPorost& stand)
{
    // Without this check a missing table would read as "10" and overwrite the stand's categories.
    if (!LinkTableOf(stand, CodeTable::TB_PorKtg))
        return;
    const QString categories = KTGDlePor(stand, PhsSwitches.CelOddZahrn);
    if (categories != stand.Kategorie1MN()->KategorieVcetnePrekryvu())
        stand.Kategorie1MN()->SetNovaKategorieVcetnePrekryvu(categories);
}

void DoplnZVLDlePor(TPorost& stand)
{
    // Without the table ZVLDlePor returns an empty string, which would be taken for a change and
    // replace the stand's statuses.
    if (!LinkTableOf(stand, CodeTable::TB_PorZvl))
        return;
    const QString statuses = ZVLDlePor(stand, PhsSwitches.CelOddZahrn);
    if (statuses != stand.ZvlStMN()->ZvlStVcetnePrekryvu())
        stand.ZvlStMN()->SetNovaZvlStVcetnePrekryvu(statuses);
}

void DoplnKTGDlePorText(TPorost& stand)
{
    FillNote(stand, CodeTable::TB_PorKtg);
}

void DoplnZVLDlePorText(TPorost& stand)
{
    FillNote(stand, CodeTable::TB_PorZvl);
}

void DoplnPoznamkuDleKategPor(TPorost& stand)
{
    // Statuses come before categories, which fixes the order of their texts in the note. The areas
    // are visited under either setting, since the overload for an area makes the same choice
    // again.
    if (PhsSwitches.DoplnovatKtgZvlOchrZeSamostTabulek) {
        DoplnZVLDlePorText(stand);
        DoplnKTGDlePorText(stand);
    }
    for (TLesniPlosnyPrvek* area : stand.Parts())
        DoplnPoznamkuDleKategPor(*area);
}

void doplnDoTabulekKtg_ZvlSt(TPorost& stand)
{
    for (int i = 0; i < stand.Kategorie1MN()->Count(); ++i) {
        const QString& category = stand.Kategorie1MN()->At(i)->FKATEGORIE;
        // Commercial forest needs no row, because KTGDlePor gives "10" where it finds none. The
        // index still counts it: with categories "10" and "32", the second is written with ID 1.
        if (BezMezer(category) != kCommercialForest)
            WriteCode(stand, CodeTable::TB_PorKtg, kCategoryColumn, i, category);
    }
    for (int i = 0; i < stand.ZvlStMN()->Count(); ++i)
        WriteCode(stand, CodeTable::TB_PorZvl, kStatusColumn, i, stand.ZvlStMN()->At(i)->FZVL_STATUT);
}

void doplnDoTabulekKtg_ZvlSt_OchrPrir(TPorost& stand)
{
    // The stand's protection pass writes the kinds in which all areas agree, and each area's pass
    // the rest. Leaving out either would leave those kinds without rows.
    doplnDoTabulekKtg_ZvlSt(stand);
    doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu(stand);
    for (TLesniPlosnyPrvek* area : stand.Parts())
        doplnDoTabulek_OchrPrir(*area);
}

} // namespace kib
