// Filters that leave in memory only one selection: a territory, an owner, a protected area.

#include "app/codelists/books/local_codes.h"
#include "app/codelists/books/management_sets.h"
#include "app/codelists/support/renumbering.h"
#include "app/codelists/tables/lookups.h"
#include "app/codelists/tables/table_adaptor.h"
#include "app/forest/stands/code_names.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "app/queries/bulk/keeping.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;
using Group = TPorostniSkupina;

// Makes codes comparable whatever their spacing and case: " 32a " becomes "32A". Both sides of a
// comparison have to go through it.
QString Folded(const QString& code)
{
    return BezMezer(code).toUpper();
}

template <class T>
T& Required(T* argument)
{
    // Raises an error for a null argument instead of letting the filter run without its list.
    // Callers that use it inside a condition meet the error only when the first element is tested.
    if (!argument)
        throw Error("Není zadán seznam nebo tabulka.");
    return *argument;
}

// Parts of stands.

void smazJineLES_URADy(TOddeleni& compartment, int office)
{
    // As in the filters below, the condition describes what stays.
    KeepOnly(compartment.Parts(), [=](Area& part) { return part.GetLES_URAD() == office; });
}

void smazJineKU_KODy(TOddeleni& compartment, int territory)
{
    KeepOnly(compartment.Parts(), [=](Area& part) { return part.FKU_KOD1 == territory; });
}

void smazDleCislo_TEL(TOddeleni& compartment, const QString& numbers)
{
    // Only "*" switches this filter off. An empty text does filter and keeps the parts whose own
    // number text is empty.
    if (const QString wanted = BezMezer(numbers); wanted != u"*")
        KeepOnly(compartment.Parts(),
                 [&](Area& part) { return BezMezer(part.GetOwnerNumbers(u'/')) == wanted; });
}

void smazDleKraje(TOddeleni& compartment, const QString& region)
{
    if (const QString wanted = BezMezer(region); !IsNoFilter(wanted))
        KeepOnly(compartment.Parts(), [&](Area& part) { return part.KRAJ() == wanted; });
}

void smazJineKURevir(TOddeleni& compartment, TMujTFDQueryTTable* districts, const QString& district)
{
    KeepOnly(compartment.Parts(), [&](Area& part) {
        // The part's territory is looked up in the table to get its district, which must equal the
        // wanted one exactly, including case and spaces.
        return HodnotaZCiselniku(districts, "KOD_KU", QString::number(part.FKU_KOD1), "REVIR") == district;
    });
}

/// A stand group that stays notes the stand into which it is renumbered.
void smazCoNejsouVQuery(TOddeleni& compartment, TMujTFDQueryTTable* query)
{
    KeepOnly(compartment.Parts(), [&](Area& part) {
        const TPorost& stand = *part.OwnerPorost();
        Group* group = As<Group>(&part);
        // A stand group is sought by its FPSK, any other part by its number. The cast is
        // dereferenced at once, so every part that is not a group has to be a
        // TLesniPlosnyNeporostniPrvek.
        const QString name =
            group ? group->FPSK : QString::number(As<TLesniPlosnyNeporostniPrvek>(&part)->GetNumber());
        const auto found =
            NajdiNoveOznaceniVQuery(Required(query), stand.OwnerDilec()->FDIL, stand.FPOR, name);
        // The new designation is joined without separators: "12", "A" and "3" give "12A3". Parts
        // other than groups stay without such a note.
        if (found && group)
            group->FStareOzn = found->oddeleni + found->dilec + found->porost;
        return found.has_value();
    });
}

void smazJinouOchrPrir(TOddeleni& compartment, const QString& kind, const QString& code, bool negated)
{
    // Without a kind nothing is filtered, and then code and negation have no effect either.
    if (!IsNoFilter(Folded(kind)))
        KeepOnly(compartment.Parts(), [&](Area& part) {
            // Comparing with `negated` turns the choice round: when it is true, the parts that do
            // not match stay.
            return part.KodVybraneOchrPrirOdpovida(Folded(kind), Folded(code)) != negated;
        });
}

template <bool (Area::*inZone)(const QString&, const QString&) const>
void KeepZone(TOddeleni& compartment, const QString& kind, const QString& zone)
{
    // The kind is compared without regard to case, but the zone only loses its spaces, so upper
    // and lower case still differ there.
    if (!IsNoFilter(Folded(kind)))
        KeepOnly(compartment.Parts(),
                 [&](Area& part) { return (part.*inZone)(Folded(kind), BezMezer(zone)); });
}

void smazJineKAT_PAR_KOD(TOddeleni& compartment, const QString& code)
{
    // The code is converted once, in the capture, and not again for each part.
    if (!IsNoFilter(Folded(code)))
        KeepOnly(compartment.Parts(),
                 [wanted = StrToInt(Folded(code))](Area& part) { return part.FPOT_VLAST == wanted; });
}

// Stand groups.

void smazJinePSK_TEXTy(TOddeleni& compartment, const QString& text)
{
    // An empty text keeps no group at all. The note is folded before the search but the wanted
    // text is not, so it has to arrive in upper case and without spaces.
    KeepGroups(compartment,
               [&](Group& group) { return !text.isEmpty() && Folded(group.FPSK_TEXT).contains(text); });
}

void smazvybIndDedukt(TOddeleni& compartment, const QString& derivation)
{
    // Any other word gives an empty text, and then every group stays.
    const QString wanted = derivation == u"induktivní" ? "I" : derivation == u"deduktivní" ? "D" : "";
    KeepGroups(compartment, [&](Group& group) {
        // The first storey answers for the group. Groups without storeys stay, and this is tested
        // before front() is called.
        return wanted.isEmpty() || group.Storeys().empty() ||
               group.Storeys().front()->GetODVOZ_TEZ() == wanted;
    });
}

void smazJineUzivatel(TOddeleni& compartment, const QString& user)
{
    if (!IsNoFilter(Folded(user)))
        KeepOnly(compartment.Groups(),
                 [wanted = StrToInt(Folded(user))](Group& group) { return group.FUzivatel == wanted; });
}

/// The main storeys in Natura 2000 that are old enough to be regenerated, of fir or broadleaved sets.
void Smaz_PonechJenEVL_PO_Zvlst55_56(TOddeleni& compartment, int planAge)
{
    KeepStoreys(compartment, [=](TEtaz& storey) {
        const Group& group = *storey.OwnerPorostniSkupina();
        const int standType = JednotkyKodu(storey.FHS);
        // All the conditions must hold. A storey must cover at least half of the group, less a
        // margin of 0.001. Stand types 2 and from 5 upwards pass, so 1, 3 and 4 drop out. The age
        // is taken forward by the age of the plan: 95 with 10 reaches an FPOC_OBNOVY of 100.
        return group.MaEVL_PO_Zvlst55_56() && storey.FETAZ_PP >= group.GetPlocha() / 2 - 0.001 &&
               (standType == 2 || standType >= 5) && storey.FVEK + planAge >= storey.FPOC_OBNOVY;
    });
}

// Stands.

void DoplnPlochyMajitelu(TOddeleni& compartment, TKodPlochaMN* owners)
{
    for (TPorost* stand : compartment.Stands()) {
        // Makes the entry for this owner the current one, which the next line then picks up. The
        // check for a missing list also covers the later uses of `owners`.
        Required(owners).SetNovyNeboAktualniPrvek(stand->FMAJ_KOD);
        if (TKodPlocha* owner = owners->GetAktualniPrvek()) {
            owner->FKod = stand->FMAJ_KOD;
            // Adds to whatever the entry already holds, so stands of one owner sum up across
            // compartments when the same list is passed. It also means that a list reused for a
            // new count must start empty.
            owner->FPlocha += stand->PlochaPUPFL();
        }
    }
}

/// A stand whose owner is not in the list is reported, and stays.
void smazDlePlochyMajitelu(TOddeleni& compartment, const QString& size, TKodPlochaMN* owners)
{
    if (IsNoFilter(size))
        return;
    KeepOnly(compartment.Stands(), [&](TPorost& stand) {
        // Expects the list that DoplnPlochyMajitelu has filled, and filled completely: an owner's
        // total is judged here, so stands still uncounted could put him on the wrong side of the
        // limit.
        const TKodPlocha* owner = Required(owners).prvekDleJmena(stand.FMAJ_KOD);
        if (!owner)
            ShowMessage(stand.CeleOznaceni() + " nenalezen majitel");
        // The text chosen here is the choice under which the stand goes. An owner with 5 gets
        // "Pod3ha", so his stands leave when that is asked for and stay under "Nad3ha". The margin
        // puts an area of exactly 3 with the small owners.
        return !owner || size != (owner->FPlocha > 3.0001 ? "Pod3ha" : "Nad3ha");
    });
}

void smazDleMAJ_KOD(TOddeleni& compartment, const QString& owner)
{
    // Only the digits of the entry count, so "12 a" looks for 12, and an entry without digits
    // filters nothing.
    if (const QString wanted = JenCislice(owner); !wanted.isEmpty())
        KeepOnly(compartment.Stands(), [&](TPorost& stand) { return BezMezer(stand.FMAJ_KOD) == wanted; });
}

void smazDleMaj_Druh(TOddeleni& compartment, const QString& kind)
{
    // An entry that gives 0 means no filter, so kind 0 cannot be selected.
    if (const int wanted = TextNaInt(kind))
        KeepOnly(compartment.Stands(), [=](TPorost& stand) { return stand.FMAJ_DRUH == wanted; });
}

using StandText = QString (*)(TPorost&);

// Joined text of all categories; it serves both the comparison as a whole and the search for a
// single item.
QString CategoriesOf(TPorost& stand)
{
    return stand.Kategorie1MN()->KategorieVcetnePrekryvu();
}

QString StatusesOf(TPorost& stand)
{
    return stand.ZvlStMN()->ZvlStVcetnePrekryvu();
}

void KeepStandsWith(TOddeleni& compartment, StandText textOf, const QString& wanted)
{
    // The whole text has to match, order included: "A/B" does not keep a stand with "A/B/C". Only
    // the stand's side is folded here, so `wanted` must arrive folded.
    if (BezMezer(wanted) != u"*")
        KeepOnly(compartment.Stands(), [&](TPorost& stand) { return Folded(textOf(stand)) == wanted; });
}

void smazJineRevir_usek(TOddeleni& compartment, const QString& district)
{
    KeepStandsWith(
        compartment, [](TPorost& stand) { return stand.GetPropertyStringByName("Revir_usek"); }, district);
}

void smazJineOLH(TOddeleni& compartment, const QString& manager)
{
    KeepStandsWith(compartment, GetOLH_XML, Folded(manager));
}

void smazJineKategorie(TOddeleni& compartment, const QString& categories)
{
    KeepStandsWith(compartment, CategoriesOf, Folded(categories));
}

void smazJineZVL_STATUT(TOddeleni& compartment, const QString& statuses)
{
    KeepStandsWith(compartment, StatusesOf, Folded(statuses));
}

/// By one item of a text that lists several between slashes.
void KeepStandsListing(TOddeleni& compartment, StandText textOf, const QString& item, bool listed)
{
    // An empty item is not "no filter". As empty pieces are skipped in the split, it is never
    // found: nothing stays if it must be listed, and everything stays if it must not.
    if (const QString wanted = Folded(item); wanted != u"*") {
        KeepOnly(compartment.Stands(), [&](TPorost& stand) {
            // Whole items are compared, so "32" is not found in "10/32A", whereas "32A" is.
            return Folded(textOf(stand)).split(u'/', Qt::SkipEmptyParts).contains(wanted) == listed;
        });
    }
}

void smazJineKategoriebezPrekryvu(TOddeleni& compartment, const QString& category, bool negated)
{
    // The helper asks whether the item must be listed, hence the reversal.
    KeepStandsListing(compartment, CategoriesOf, category, !negated);
}

void smazJineZVL_STATUTbezPrekryvu(TOddeleni& compartment, const QString& status)
{
    KeepStandsListing(compartment, StatusesOf, status, true);
}

void smazPrazdnePorostyaDilce(TOddeleni& compartment)
{
    // Stands go first, so that a subcompartment that loses its last stand here is removed in the
    // same call. This suits a run after the filters on parts and groups, which may leave stands
    // empty.
    KeepOnly(compartment.Stands(), [](TPorost& stand) { return !stand.Parts().empty(); });
    KeepOnly(compartment.SubCompartments(),
             [](TDilec& subCompartment) { return !subCompartment.Stands().empty(); });
}

} // namespace

void RegisterSelectionFilters()
{
    // The names in braces stand for the parameters after the compartment, in the same order. A
    // changed signature therefore needs its list changed too.
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("smazJineLES_URADy", smazJineLES_URADy, {"VLES_URAD"});
        p.Method("smazJineKU_KODy", smazJineKU_KODy, {"VKU_KOD"});
        // A second name for the filter above, with the same parameter.
        p.Method("smazJineKatastry", smazJineKU_KODy, {"VKU_KOD"});
        p.Method("smazDleCislo_TEL", smazDleCislo_TEL, {"VybCislo_TEL"});
        p.Method("smazDleKraje", smazDleKraje, {"VKraj"});
        p.Method("smazJineKURevir", smazJineKURevir, {"TbKURevir", "KURevir"});
        p.Method("smazCoNejsouVQuery", smazCoNejsouVQuery, {"Que1"});
        p.Method("smazJinouOchrPrir", smazJinouOchrPrir, {"sOchrPrir", "sSpecOchr", "negaceVyberu"});
        // Both zone filters are one template; the member function given as its argument decides
        // which zone is compared.
        p.Method("smazJinouZonu1", KeepZone<&Area::KodVybraneZonyOdpovida1>, {"sOchrPrir", "sZona"});
        p.Method("smazJinouZonu2020", KeepZone<&Area::KodVybraneZonyOdpovida2020>, {"sOchrPrir", "sZona"});
        p.Method("smazJineKAT_PAR_KOD", smazJineKAT_PAR_KOD, {"sKAT_PAR_KOD"});
        p.Method("smazJinePSK_TEXTy", smazJinePSK_TEXTy, {"vPSK_TEXT"});
        p.Method("smazvybIndDedukt", smazvybIndDedukt, {"VvybIndDedukt"});
        p.Method("smazJineUzivatel", smazJineUzivatel, {"sUzivatel"});
        p.Method("Smaz_PonechJenEVL_PO_Zvlst55_56", Smaz_PonechJenEVL_PO_Zvlst55_56, {"stariPlanu"});
        p.Method("DoplnPlochyMajitelu", DoplnPlochyMajitelu, {"KodPlochaMN"});
        // Takes its list under the same parameter name as the operation before it, which is how
        // the summed areas reach this filter.
        p.Method("smazDlePlochyMajitelu", smazDlePlochyMajitelu, {"majitele3ha", "KodPlochaMN"});
        p.Method("smazDleMAJ_KOD", smazDleMAJ_KOD, {"VybMAJ_KOD"});
        p.Method("smazDleMaj_Druh", smazDleMaj_Druh, {"VybMaj_Druh"});
        p.Method("smazJineRevir_usek", smazJineRevir_usek, {"sRevir_usek"});
        p.Method("smazJineOLH", smazJineOLH, {"sOLH"});
        p.Method("smazJineKategorie", smazJineKategorie, {"sKATEGORIE"});
        p.Method("smazJineZVL_STATUT", smazJineZVL_STATUT, {"sZVL_STATUT"});
        p.Method("smazJineKategoriebezPrekryvu", smazJineKategoriebezPrekryvu,
                 {"sKATEGORIE", "negacevyberu"});
        p.Method("smazJineZVL_STATUTbezPrekryvu", smazJineZVL_STATUTbezPrekryvu, {"sZVL_STATUT"});
        p.Method("smazPrazdnePorostyaDilce", smazPrazdnePorostyaDilce);
    });
}

} // namespace kib
