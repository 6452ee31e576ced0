/*
 * Publishes named yes-or-no checks and warning actions on the query row, for rules to call by
 * name. A check is a function on one element; publishing wraps it in a lambda that fetches the
 * element of that level from the row each time the value is read. Codes are judged by the text of
 * their name property, and other checks compare fields of a group, storey or species. Most
 * warnings only show a text and leave the condition to the caller. The tables must live as long as
 * the published lambdas, because some of these hold references into them.
 */
#include "app/codelists/support/designations.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/base/environment.h"
#include "app/forest/stands/code_names.h"
#include "app/queries/row/row_properties.h"
#include "app/queries/row/terms.h"

/// What the conditions of cursor rules ask, and the warnings that such rules give.
namespace kib {
namespace {

using Row = TLHCPrezCele;
using Group = TPorostniSkupina;

/// A code is in order if its list has a name for it.
struct CodeCheck {
    // The name under which the row publishes the check.
    const char* name;
    // Decides which element is asked. PLT_nazev occurs twice in the table, once for
    // TPorostniSkupina and once for TBezlesi, and only the level tells the two apart.
    RowLevel level;
    // The property with the name found for the code, not the code itself. It must exist on that
    // level, since it is looked up there while publishing.
    const char* codeName;
};

const CodeCheck kCodeChecks[] = {
    {"CisMAJ_KODvPoradku", kLevelOf<TPorost>, "MAJ_NAZ"},
    {"CisMAJ_DRUHvPoradku", kLevelOf<TPorost>, "MAJ_DR_NAZ"},
    {"CisPAS_OHRvPoradku", kLevelOf<TPorost>, "PAS_OHR_nazev"},
    {"CisOLHvPoradku", kLevelOf<TPorost>, "OLH_nazev"},
    {"CisLES_OBLvPoradku", kLevelOf<TPorost>, "LES_OBL_nazev"},
    {"CisSDR_PORvPoradku", kLevelOf<TPorost>, "SDR_POR_nazev"},
    {"CisDRUH_POZvPoradku", kLevelOf<TPorost>, "DRUH_POZ_nazev"},
    {"CisORG_UROVEN1vPoradku", kLevelOf<TPorost>, "ORG_UROVEN1_nazev"},
    {"CisORG_UROVEN2vPoradku", kLevelOf<TPorost>, "ORG_UROVEN2_nazev"},
    {"CisLES_URADvPoradku", kLevelOf<TPorostniSkupina>, "LES_URAD_Nazev"},
    {"CisKU_KODvPoradku", kLevelOf<TPorostniSkupina>, "NazevKatastru"},
    {"CisKVAL_PvPoradku", kLevelOf<TPorostniSkupina>, "KVAL_P_nazev"},
    {"CisTER_TYPvPoradku", kLevelOf<TPorostniSkupina>, "TER_TYP_Nazev"},
    {"CisPLT_PSKvPoradku", kLevelOf<TPorostniSkupina>, "PLT_nazev"},
    {"CisHOSP_ZPvPoradku", kLevelOf<TPorostniSkupina>, "HOSP_ZP_Nazev"},
    {"CisDANvPoradku", kLevelOf<TPorostniSkupina>, "DAN_Nazev"},
    {"CisPOT_VLASTvPoradku", kLevelOf<TPorostniSkupina>, "POT_VLAST_Nazev"},
    {"CisPLT_BZLvPoradku", kLevelOf<TBezlesi>, "PLT_nazev"},
    {"CisM_Z_ZASOBYvPoradku", kLevelOf<TEtaz>, "M_Z_ZASOBY_nazev"},
    {"CisPRO_NALvPoradku", kLevelOf<TEtaz>, "PRO_NAL_nazev"},
    {"CisTV_NALvPoradku", kLevelOf<TEtaz>, "TV_NAL_nazev"},
    {"CisTO_NALvPoradku", kLevelOf<TEtaz>, "TO_NAL_nazev"},
    {"CisTO_ZPUSOBvPoradku", kLevelOf<TEtaz>, "TO_ZPUSOB_nazev"},
    {"CisTO_DUVOD_nazevvPoradku", kLevelOf<TEtaz>, "TO_DUVOD_nazev"},
    {"CisZAL_DRUHvPoradku", kLevelOf<TEtaz>, "ZAL_DRUH_nazev"},
    {"CisHOSP_TVvPoradku", kLevelOf<TEtaz>, "HOSP_TV_nazev"},
};

// An action that needs no data from the row, only a fixed text.
struct Warning {
    const char* name;
    const char* text;
};

// These texts are shown without any test, so a rule has to ask the matching check first. Warnings
// that read the row are functions of their own, such as WarnOfRepeatedSpecies.
constexpr Warning kWarnings[] = {
    {"OzviSeNaCiselnik", "Hodnota není v číselníku!"},
    {"OzviSeNaOznSkupiny", "Označení porostní skupiny není správné!"},
    {"OzviSeNaOznEtaze", "Označení etáže není správné!"},
    {"OzviSeNaLT", "Lesní typ není vyplněn správně!"},
    {"OzviSeNaSLTnaPOR", "Soubor lesních typů neodpovídá porostu!"},
    {"OzviSeHolinaAVek0", "Věk je roven 0 a etáž neni označena jako holina, nebo věk není roven 0 a etáž je "
                          "označena jako holina."},
    {"OzviSeZakmAVek0", "Pokud je věk je roven 0 a musí být zakmenění rovno 0, a naopak."},
    {"OzviSeZakmVetsi", "Zakmenění příliš vysoké."},
    {"OzviSeNaDR_ZKR", "Zkratka dřeviny je chybně."},
    {"OzviSeNaZnovuDR_ZKR", "Zkratka dřeviny je chybně. Zadej ji znovu."},
    {"OzviSeNaProcentaZalesneni", "Plocha zalesnění není rovna součtu plochy dřevin zalesnění."},
    {"OzviSeNaStihlKoef", "Výška neodpovídá tloušťce."},
    {"OzviSeNaVyskaAVek", "Výška neodpovídá věku."},
    {"OzviSeEtazVyplnena", "Etáž vyplněna."},
    {"VypisHodnoty", "Etáž VypisHodnoty..."},
    {"OzviSeMZDNesmiByt", "MZD nesmí být vyplněno."},
    {"OzviSeNaMZDzeZales", "Navržené dřeviny k zalesnění nedosahují procenta MZD."},
};

// The checks that the elements make themselves.
using enum Reach;
const TermGroup kOfNonStockedLand[] = {
    {tkEnumeration, Always, Never, {{"CisBZL_DRUHvPoradku", "BZL_DRUHVPoradku"}}}};
const TermGroup kOfOtherLand[] = {
    {tkEnumeration, Always, Never, {{"CisJP_DRUHvPoradku", "JP_DRUHVPoradku"}}}};
const TermGroup kOfOtherArea[] = {
    {tkEnumeration, Always, Never, {{"CisOP_DRUHvPoradku", "OP_DRUHVPoradku"}}}};
const TermGroup kOfStorey[] = {{tkEnumeration, Always, Never, {{"MusiBytMZDi", "MusiBytMZD"}}}};
const TermGroup kOfSpecies[] = {{tkFloat, Always, Never, {"StihlKoef"}}};

// Tells a lookup that found nothing from a real name. Emptiness is not tested here; HasName adds
// that test itself, while the checks of LT and HS do without it.
bool IsFailedLookup(const QString& name)
{
    return name.startsWith(u'*') || IsLookupMarker(name);
}

// Fails both for an empty name and for the text a failed lookup leaves behind, such as one that
// begins with an asterisk.
bool HasName(TElement& element, const PropertyInfo& codeName)
{
    const QString name = codeName.Get(element).ToText();
    return !name.isEmpty() && !IsFailedLookup(name);
}

// Finds the property by its name on each call. The table checks use the other overload, with a
// property that was found once while publishing.
template <class Level>
bool HasName(Level& element, const char* codeName)
{
    return HasName(element, kLevelOf<Level>.Property(codeName));
}

// Judges just the current status row, not the whole set. No rows at all, or a blank code, is in
// order, because a status is optional.
bool IsStatusListed(TPorost& stand)
{
    if (stand.ZvlStMN()->NoElements())
        return true;
    TZvlSt& status = *stand.ZvlStMN()->AktualniPrvekVzdy();
    return IsBlank(status.FZVL_STATUT) || HasName(status, "ZVL_STATUT_nazev");
}

// Like the status check, this looks at the current record only. Kind 0 counts as not filled in and
// passes without a lookup.
bool IsDamageListed(TDrevina& species)
{
    if (species.Damages().empty())
        return true;
    TPoskozeni& damage = *species.PoskozeniMN()->AktualniPrvekVzdy();
    return damage.FPOSKOZ_D == 0 || HasName(damage, "POSKOZ_D_nazev");
}

// The code must pass JeLTvPoradku before its name is looked at. An empty name is not rejected by a
// test of its own, unlike in HasName.
bool IsForestTypeValid(Group& group)
{
    return JeLTvPoradku(group.FLT) && !IsFailedLookup(group.GetPropertyStringByName("LT_nazev"));
}

/// A single row that is still blank is in order too.
template <class T>
bool IsSpeciesListed(TypedSet<T>* rows, QString T::*species, const QString& check)
{
    // Null if there are no rows. The test for it must stay first in the condition below, as the
    // later parts dereference the row.
    T* row = CurrentOrFirst(rows);
    // The blank row is forgiven only while it is alone. With two rows, a blank current one is
    // judged by its own check like any other.
    return !row || (rows->Count() == 1 && IsBlank(row->*species)) ||
           row->GetPropertyByName(check).ToBoolean();
}

// Asks only the current species, or the first if none is current. A storey without species passes.
bool DoesHeightFitAge(TEtaz& storey)
{
    const TDrevina* species = CurrentOrFirst(storey.DrevinaMN());
    return !species || species->VyskaAVekVPoradku();
}

// The age must be 0 exactly when the storey is bare. Bare with age 0 passes, bare with age 40
// fails, and so does age 0 on a storey that is not bare. A negative age fails either way.
bool DoesAgeFit(const TEtaz& storey, bool isBare)
{
    return isBare ? storey.FVEK == 0 : storey.FVEK > 0;
}

/// The method of the first stock cell that is marked in the row before the current one.
int PreviousEntryMethod(TEtaz& storey)
{
    TDrevinaMN* rows = storey.DrevinaMN();
    // Without any species row the position is 0, which the next test treats like the first row:
    // neither has a row before it. This also keeps position - 1 from going below 0.
    const int position = CurrentOrFirst(rows) ? rows->PoradiAktualnihoPrvku() : 0;
    if (position <= 0)
        return 0;
    const auto marked = std::ranges::find_if(
        kStockCells, [&](const QString& cell) { return IsMarked(*rows->At(position - 1), cell); });
    // The result is the index in kStockCells, so a first mark on the cell at index 2 gives 2. A
    // result of 0 can mean the first cell, no mark or no previous row.
    return marked != std::end(kStockCells) ? static_cast<int>(marked - kStockCells) : 0;
}

// Reading this check changes the species row, because KonfliktBarevVZasobach clears its stored
// method.
bool HasStockConflict(TEtaz& storey)
{
    TDrevina* species = CurrentOrFirst(storey.DrevinaMN());
    return species && KonfliktBarevVZasobach(*species);
}

// Passes if the assessment maps to no method, or if there are no species. Otherwise each species
// must have the cell of that method in clAqua. The cast to an index relies on kStockCells
// following the order of TZpZadZas.
bool DoMarksFitAssessment(TEtaz& storey)
{
    const std::optional<TZpZadZas> method = MethodOfAssessment(storey.FM_Z_ZASOBY);
    return !method || std::ranges::all_of(storey.Rows(), [&](TDrevina* species) {
        return species->GetBarva(kStockCells[static_cast<int>(*method)]) == clAqua;
    });
}

// Tests the condition itself, so it stays silent when the site index is in order.
void WarnOfSiteIndex(TDrevina& species)
{
    if (!species.BON_AvPoradku())
        PipniAZobraz("Absolutni bonita je chybně.");
}

void WarnOfRepeatedSpecies(TEtaz& storey)
{
    // The count includes the current species itself, so only a count above 1 means a repetition.
    const TDrevina* species = CurrentOrFirst(storey.DrevinaMN());
    if (species && storey.DrevinaMN()->PocetPrvkuPodleHodnotyProperty("DR_ZKR", species->GetDR_ZKR()) > 1)
        PipniAZobraz("Etáž obsahuje dvakrát dřevinu \"" + species->GetDR_ZKR() + "\".");
}

// The type_identity_t keeps the compiler from deducing Level out of the function argument. Callers
// therefore name the level, and a lambda without captures can convert to the function pointer.
template <class Level, class Result = bool>
void PublishCheck(RowPublisher& p, const char* name, std::type_identity_t<Result (*)(Level&)> check)
{
    p.Computed(name, [check](Row& row) { return check(row.Always<Level>()); });
}

void PublishCodeChecks(RowPublisher& p)
{
    for (const CodeCheck& check : kCodeChecks) {
        // The property is found once, here, and kept by reference, so it has to outlive the
        // published check. The find function is copied.
        p.Computed(check.name, [find = check.level.find, &codeName = check.level.Property(check.codeName)](
                                   Row& row) { return HasName(*find(row, Always), codeName); });
    }
    PublishTerms(p, kLevelOf<TBezlesi>, kOfNonStockedLand);
    PublishTerms(p, kLevelOf<TJinyPozemek>, kOfOtherLand);
    PublishTerms(p, kLevelOf<TOstatni>, kOfOtherArea);
    PublishCheck<TPorost>(p, "CisZVL_STATUTvPoradku", IsStatusListed);
    PublishCheck<TEtaz>(p, "CisHSvPoradku", [](TEtaz& storey) { return !IsFailedLookup(HS_nazev(storey)); });
    PublishCheck<TDrevina>(p, "CisPOSKOZ_DvPoradku", IsDamageListed);
    // A blank code passes; only one that is filled in needs a name.
    PublishCheck<TDrevina>(p, "CisIMISEvPoradku", [](TDrevina& species) {
        return IsBlank(species.GetIMISE()) || HasName(species, "IMISE_nazev");
    });
}

void PublishGroupChecks(RowPublisher& p)
{
    PublishCheck<TPorost>(p, "Vyberny_LES", [](TPorost& stand) { return stand.FVyb_Les == u"A"; });
    PublishCheck<Group>(p, "OznSkupinyvPoradku",
                        [](Group& group) { return JeOznSkupinyVPoradku(group.FPSK); });
    PublishCheck<Group>(p, "OznSkupinyvPoradkuTrubeska",
                        [](Group& group) { return JeOznSkupinyVPoradkuB(group.FPSK); });
    PublishCheck<Group>(p, "LTvPoradku", IsForestTypeValid);
    // The stand's letter is raised to upper case before the comparison, so a stand "a" matches
    // "A". The value from PorostZeSLT is compared as it is.
    PublishCheck<Group>(p, "SLTnaPORVelvana", [](Group& group) {
        return group.PorostZeSLT() == AsciiUpper(group.OwnerPorost()->FPOR);
    });
}

void PublishStoreyChecks(RowPublisher& p)
{
    const auto publish = [&](const char* name, bool (*check)(TEtaz&)) {
        PublishCheck<TEtaz>(p, name, check);
    };
    publish("OznEtazevPoradku", [](TEtaz& storey) { return JeOznEtazeVPoradku(storey.FETAZ); });
    publish("OznEtazevPoradkuTrubeska", [](TEtaz& storey) { return JeOznEtazeVPoradkuB(storey.FETAZ); });
    // The mark for a bare storey is a space followed by 0 at the start of FETAZ. The space counts:
    // "01" is not taken as bare, " 01" is.
    publish("HolinaAVek0vPoradku",
            [](TEtaz& storey) { return DoesAgeFit(storey, storey.FETAZ.startsWith(" 0")); });
    // Here zero FZAKM means bare, so age and FZAKM must be zero together or both filled in.
    publish("Vek0aZakmvPoradku", [](TEtaz& storey) { return DoesAgeFit(storey, storey.FZAKM == 0); });
    publish("JeToHolina", [](TEtaz& storey) { return storey.FVEK == 0 && storey.Rows().empty(); });
    // The storey and its species rows use the same property name. The storey's check hands the
    // question on to the current row's own property.
    publish("DR_ZKRvPoradku", [](TEtaz& storey) {
        return IsSpeciesListed(storey.DrevinaMN(), &TDrevina::FDR_ZKR, "DR_ZKRvPoradku");
    });
    publish("ZAL_DRvPoradku", [](TEtaz& storey) {
        return IsSpeciesListed(storey.ZalesneniMN(), &TZalesneni::FZAL_DR, "ZAL_DRvPoradku");
    });
    publish("VyskaAVekVPoradku", DoesHeightFitAge);
    publish("MusiBytDTOi", [](TEtaz& storey) { return storey.MusiBytDTO() && HS_JdeDoSestavDTO(storey); });
    publish("KonfliktBarevVZasobach", HasStockConflict);
    publish("SediBarvaZasob_a_M_Z_ZASOBY", DoMarksFitAssessment);
    // The only check here that returns a number, so the result type is given explicitly.
    PublishCheck<TEtaz, int>(p, "PredchZadZasob", PreviousEntryMethod);
    PublishTerms(p, kLevelOf<TEtaz>, kOfStorey);
    PublishTerms(p, kLevelOf<TDrevina>, kOfSpecies);
    PublishCheck<TDrevina>(p, "BON_AvPoradku", [](TDrevina& species) { return species.BON_AvPoradku(); });
}

void PublishWarnings(RowPublisher& p)
{
    // The lambda keeps a reference to the table entry, not to a local copy. Iterating by value
    // here would leave it dangling.
    for (const Warning& warning : kWarnings)
        PublishActions(p, {{warning.name, [&warning](Row&) { PipniAZobraz(warning.text); }}});
    PublishActions(p, {
                          {"OzviSeNaBON_AvPoradku", On(WarnOfSiteIndex)},
                          {"OzviSeNaKonfliktBarev", On(OzviSeNaKonfliktBarev)},
                          {"OzviSeNaStejnouDR_ZKR", On(WarnOfRepeatedSpecies)},
                      });
}

} // namespace

bool KonfliktBarevVZasobach(TDrevina& row)
{
    // Drops the stored method before ZpZadZasT is asked, so that the answer cannot rest on a value
    // kept from earlier marks. Methods that come after dleZastVolne in the enumeration are not in
    // conflict, whatever is marked.
    row.FZPZADZAS.clear();
    // The method is that of a marked cell, so any second mark contradicts it.
    return ZpZadZasT(row) <= TZpZadZas::dleZastVolne &&
           std::ranges::count_if(kStockCells, [&](const QString& cell) { return IsMarked(row, cell); }) > 1;
}

// Shows the message without testing, so the caller must have found the conflict with
// KonfliktBarevVZasobach before.
void OzviSeNaKonfliktBarev(TDrevina& row)
{
    PipniAZobraz("Zásoba u dřeviny " + row.GetDR_ZKR() +
                 " je zadána dvěma konfliktními způsoby. Změn tlačítkem $ modrou barvu jednoho z políček.");
}

void PublishChecks(RowPublisher& p)
{
    PublishCodeChecks(p);
    PublishGroupChecks(p);
    PublishStoreyChecks(p);
    PublishWarnings(p);
}

} // namespace kib
