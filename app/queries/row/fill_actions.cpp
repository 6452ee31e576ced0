/*
 * Turns names that rules can write to into changes of the plan: tidying designations, filling
 * fields from other fields or tables, adding and deleting rows, and setting switches.
 * PublishFillActions calls four publishing functions, which bind each name to a small operation on
 * one level of the tree. On and Row::Always create a missing level, while OnPresent and
 * AddToStorey leave it missing, so the choice of wrapper decides whether running an action can add
 * an element. The switches at the end belong to the process and not to a row, and are read back
 * through computed properties.
 */
#include "app/codelists/support/designations.h"
#include "app/forest/base/environment.h"
#include "app/forest/links/category_table.h"
#include "app/forest/links/link_table.h"
#include "app/forest/links/protection_links.h"
#include "app/forest/links/stand_links.h"
#include "app/forest/stands/park_rule.h"
#include "app/forest/stands/stand_protection.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/queries/row/row_properties.h"
#include "platform/core/date_time.h"

#include <ranges>

/// The actions that normalise, fill in, add and remove.
namespace kib {
namespace {

using Row = TLHCPrezCele;
using Group = TPorostniSkupina;

/// The name of a row that the user has still to fill.
const QString kBlankName = "   ";

// Designations.

/// Writes a property unless its field has the value already. The setter may refuse it.
void Rewrite(TObecnyLesniPrvek& element, const QString& property, const QString& field, const QString& value)
{
    // Equal values return early, so an element that is already in order is not marked as edited.
    if (field == value)
        return;
    // The field is a reference into the element, so its old value must be copied before the setter
    // changes it. Comparing with that copy, and not with the requested value, leaves the element
    // unmarked when the setter refuses.
    const QString before = field;
    element.SetPropertyStringByName(property, value);
    if (field != before)
        element.SetBylEditovan(true);
}

// The level is deduced from the member pointer. A field inherited from a base class gives a
// pointer of the base's type, and then the level has to be named explicitly. The lambda keeps the
// property pointer itself, so pass a string literal.
template <class Level>
RowAction Normalising(const char* property, QString Level::*field, QString (*normalise)(const QString&))
{
    return [=](Row& row) {
        Level& element = row.Always<Level>();
        Rewrite(element, property, element.*field, normalise(element.*field));
    };
}

// Reduces a designation to its first letter: "B12" becomes "b". Blank text comes back unchanged,
// so a row that is still to be filled keeps its blank name.
QString SmallInitial(const QString& text)
{
    return IsBlank(text) ? text : AsciiLower(BezMezer(text).left(1));
}

// Builds on SmallInitial, so "b12" becomes "B" and blank text stays blank.
QString CapitalInitial(const QString& text)
{
    return AsciiUpper(SmallInitial(text));
}

// The storey is created if need be, but a species is not: with no species rows there is nothing to
// normalise.
void NormaliseSpecies(TEtaz& storey)
{
    if (TDrevina* row = CurrentOrFirst(storey.DrevinaMN()))
        Rewrite(*row, "DR_ZKR", row->FDR_ZKR, UpravZkrDreviny(row->FDR_ZKR));
}

void NormaliseGeneticClass(TEtaz& storey)
{
    if (TDrevina* row = CurrentOrFirst(storey.DrevinaMN()))
        Store(*row, &TDrevina::FGEN_KLAS, AsciiUpper(row->FGEN_KLAS));
}

void NormalisePlantedSpecies(TEtaz& storey)
{
    // This test must come first. AktualniPrvekVzdy would otherwise be asked for a record in an
    // empty collection, and tidying a text should not add an afforestation.
    if (storey.Afforestations().empty())
        return;
    TZalesneni& record = *storey.ZalesneniMN()->AktualniPrvekVzdy();
    Rewrite(record, "ZAL_DR", record.FZAL_DR, UpravZkrDreviny(record.FZAL_DR));
}

/// A level that is known by a letter.
struct Lettering {
    // The property that holds the letter; both the search for duplicates and the renaming use it.
    const char* property;
    char16_t first;
    char16_t last;
    // Takes the old designation as %1 and the new one as %2. The text for an exhausted alphabet
    // has no placeholders.
    const char* renamed;
    const char* exhausted;
};

constexpr Lettering kSubCompartmentLetters = {
    "DIL", u'A', u'Z', R"(Dilec "%1" existuje. Přejmenuji stávající dílec na "%2")",
    R"(Oddělení už obsahuje celou abecedu dílců. Přejmenovávám dílec na "-".)"};
constexpr Lettering kStandLetters = {
    "POR", u'a', u'z', R"(Porost "%1" existuje. Přejmenuji stávající porost na "%2")",
    R"(Oddělení už obsahuje celou abecedu porostů. Přejmenovávám porost na "-".)"};

/// The next designation that is free, going once round the alphabet.
std::optional<QString> NextFree(TLesniMnozina& siblings, const Lettering& letters, QString candidate)
{
    // The tried list ends the search: once the letters have gone round and the starting candidate
    // comes up again, none is free.
    for (QStringList tried; !tried.contains(candidate);) {
        tried.append(candidate);
        const bool wraps = candidate.isEmpty() || candidate.front() == letters.last;
        // Advances the first character and keeps the rest. With the stand letters "c" gives "d",
        // "c2" gives "d2" and "z" wraps to "a"; an empty candidate starts at "a".
        candidate = QChar(wraps ? letters.first : candidate.front().unicode() + 1) + candidate.mid(1);
        if (!siblings.HodnotaPropertyExistuje(letters.property, candidate))
            return candidate;
    }
    return std::nullopt;
}

// Renames the given element and leaves the sibling that shares its designation alone. The element
// must belong to a collection, since its owner is dereferenced unchecked.
void RenameDuplicate(TObecnyLesniPrvek& element, const Lettering& letters)
{
    TLesniMnozina& siblings = *element.OwnerLesniMnozina();
    const QString designation = element.GetPropertyStringByName(letters.property);
    // The count includes the element itself, so 1 means that the designation is unique.
    if (siblings.PocetPrvkuPodleHodnotyProperty(letters.property, designation) <= 1)
        return;
    const std::optional<QString> free = NextFree(siblings, letters, designation);
    // The user is told before the write. With no free letter the second message appears and the
    // designation becomes "-".
    PipniAZobraz(free ? QString(letters.renamed).arg(designation, *free) : letters.exhausted);
    Assign(element, letters.property, free.value_or("-"));
}

// Copies the group's designation to the storey if the given test accepts it as a storey
// designation. The storey is fetched before the test, so it may be created even where the name is
// then not copied.
RowAction NamingStoreyAfterGroup(bool (*isStoreyDesignation)(const QString&))
{
    return [=](Row& row) {
        TEtaz& storey = row.Always<TEtaz>();
        if (const QString& designation = row.Always<Group>().FPSK; isStoreyDesignation(designation))
            Rewrite(storey, "ETAZ", storey.FETAZ, designation);
    };
}

// Normalising and the search for duplicates are separate names. A rule that wants both should
// normalise first, because duplicates are found by the stored text.
void PublishDesignations(RowPublisher& p)
{
    PublishActions(
        p,
        {
            {"UpravDIL", Normalising("DIL", &TDilec::FDIL, CapitalInitial)},
            {"UpravPOR", Normalising("POR", &TPorost::FPOR, SmallInitial)},
            {"UpravDAN", Normalising("DAN", &Group::FDAN, SmallInitial)},
            {"UpravPSK", Normalising("PSK", &Group::FPSK, NormalizujOznPSK)},
            {"UpravETAZ", Normalising("ETAZ", &TEtaz::FETAZ, NormalizujOznPSK)},
            {"UpravLT", Normalising<Group>("LT", &Group::FLT, UpravLT)},
            {"UpravDR_ZKR", On(NormaliseSpecies)},
            {"UpravGEN_KLAS", On(NormaliseGeneticClass)},
            {"UpravZAL_DR", On(NormalisePlantedSpecies)},
            {"DuplicitaDIL", [](Row& row) { RenameDuplicate(row.Always<TDilec>(), kSubCompartmentLetters); }},
            {"DuplicitaPOR", [](Row& row) { RenameDuplicate(row.Always<TPorost>(), kStandLetters); }},
            {"DoplnOznPSKdleEtazi",
             On<Group>([](Group& group) { Rewrite(group, "PSK", group.FPSK, group.PSKzEtazi3()); })},
            {"DoplnEtazZPSK", NamingStoreyAfterGroup(JeOznEtazeVPoradku)},
            {"DoplnEtazZPSKtrubeska", NamingStoreyAfterGroup(JeOznEtazeVPoradkuB)},
        });
}

// Site and terrain.

struct TerrainGroup {
    // The result for a terrain type that is found in the list beside it.
    const char* letter;
    QList<int> types;
};

// No type stands in two groups of one table, so the order of the groups does not matter. The two
// tables disagree, though: type 21 gives "D" here and "U" in the second.
const std::vector<TerrainGroup> kTerrainGroups = {
    {"A", {11, 12, 13}}, {"B", {14}}, {"C", {15}}, {"D", {21, 22, 23, 24, 25}}, {"E", {31, 32, 33, 34, 35}}};
const std::vector<TerrainGroup> kBradlinTerrainGroups = {{"U", {11, 21}},
                                                         {"S", {12, 22, 32}},
                                                         {"F", {13, 23, 31, 33}},
                                                         {"L", {15, 16, 25, 26, 35, 36, 45, 46}},
                                                         {"E", {29, 39, 49, 59, 69}},
                                                         {"K", {41, 42, 43}}};

// Picks the table by a flag of the unit and looks the group's terrain type up in it. An empty type
// gives an empty result with either table.
QString TerrainGroupOf(const Group& group)
{
    if (group.FTER_TYP.isEmpty())
        return {};
    const bool bradlin = group.Unit()->VerzeProSLPBradlin;
    for (const auto& [letter, types] : bradlin ? kBradlinTerrainGroups : kTerrainGroups) {
        if (types.contains(TextNaInt(group.FTER_TYP)))
            return letter;
    }
    // An unlisted type clears the result under the first table but keeps the stored value under
    // the second. Type 41 gives nothing in the first and "K" in the second; type 14 gives "B" in
    // the first and leaves the field as it was in the second.
    return bradlin ? group.FTerenni_skupina : QString();
}

// The set is the first two characters of the type, so "3K5" gives "3K". The current value is read
// through the getter, while the field is what gets written.
void FillSiteSet(Group& group)
{
    if (group.GetSLT() != group.FLT.left(2))
        Store(group, &Group::FSLT, group.FLT.left(2));
}

// Works for any level that has FPLT and the table lookup; it is published for groups and for
// TBezlesi.
template <class Area>
void FillRegionalType(Area& area)
{
    Store(area, &Area::FPLT, area.GetPLTdleLT_z_tabulky());
}

void FillTargetSet(Group& group)
{
    Store(group, &Group::FCIL_HS, group.GetCIL_HSdleLT_z_tabulky());
}

// Categories, statuses and nature protection.

void DeleteCategories(TPorost& stand)
{
    // The loop runs over its own copy of the list, so moving rows out of the collection does not
    // disturb it.
    for (const auto rows = stand.Kategorie1MN()->Items(); TKategorie1 * row : rows | std::views::reverse)
        stand.PresunDoSmazKategorie1(row);
}

void DeleteStatuses(TPorost& stand)
{
    for (const auto rows = stand.ZvlStMN()->Items(); TZvlSt * row : rows | std::views::reverse)
        stand.PresunDoSmazZvlSt(row);
}

void FillCategories(TPorost& stand)
{
    // Read before anything is deleted, as both branches compare it with what the source gives.
    const QString present = stand.Kategorie1MN()->KategorieVcetnePrekryvu();
    // The switch chooses the source: separate link tables, or the text in the stand table. With
    // link tables the fill runs even if nothing was deleted; with the stand table equal texts
    // leave the rows untouched.
    if (PhsSwitches.DoplnovatKtgZvlOchrZeSamostTabulek) {
        // Without its table nothing would take the place of what is deleted.
        if (LinkTableOf(stand, CodeTable::TB_PorKtg) && present != KTGDlePor(stand, PhsSwitches.CelOddZahrn))
            DeleteCategories(stand);
        DoplnKTGDlePor(stand);
    } else if (const QString listed = KategorieVcetnePrekryvu_zTabulkyPorostu(stand); present != listed) {
        DeleteCategories(stand);
        stand.Kategorie1MN()->SetNovaKategorieVcetnePrekryvu(listed);
    }
}

// Replaces the statuses by those listed in the stand table, but only if the two differ.
void TakeStatusesOfStandTable(TPorost& stand)
{
    TZvlStMN& statuses = *stand.ZvlStMN();
    const QString listed = ZvlStVcetnePrekryvu_zTabulkyPorostu(stand);
    // Both sides go through BezMezer, so a difference in spacing alone does not cause the rows to
    // be rebuilt.
    if (BezMezer(statuses.ZvlStVcetnePrekryvu()) == BezMezer(listed))
        return;

    // A blank row that the user is filling in survives.
    TZvlSt* current = statuses.GetAktualniPrvek();
    // Holding the row here keeps it alive while it is outside the collection. It must be out
    // before DeleteStatuses, which takes every row it finds.
    const Owned<TZvlSt> blank(current && IsBlank(current->FZVL_STATUT) ? current : nullptr);
    if (blank)
        statuses.RemoveElement(blank.Get());
    DeleteStatuses(stand);
    // Drops the reference to a current row that may just have been deleted, before new rows are
    // made.
    statuses.SetAktualniPrvek(nullptr);
    statuses.SetNovaZvlStVcetnePrekryvu(listed);
    if (blank)
        statuses.AddElement(blank);
}

// With link tables the old rows go only if the stand's table exists and its list differs from what
// is present; the fill itself runs either way.
void FillStatuses(TPorost& stand)
{
    if (!PhsSwitches.DoplnovatKtgZvlOchrZeSamostTabulek)
        return TakeStatusesOfStandTable(stand);
    if (LinkTableOf(stand, CodeTable::TB_PorZvl) &&
        stand.ZvlStMN()->ZvlStVcetnePrekryvu() != ZVLDlePor(stand, PhsSwitches.CelOddZahrn))
        DeleteStatuses(stand);
    DoplnZVLDlePor(stand);
}

// Each level gets its own pair of names: the suffix "PSK" gives "DoplnOchrPrirDleKategPor_PSK".
// The operations run only where that level is present.
template <class Area>
void PublishProtectionFills(RowPublisher& p, const QString& suffix)
{
    PublishActions(p, {
                          {"DoplnOchrPrirDleKategPor_" + suffix,
                           OnPresent<Area>([](Area& area) { DoplnOchrPrirDleKategPor(area, true); })},
                          {"DoplnPoznamkuDleKategPor_" + suffix,
                           OnPresent<Area>([](Area& area) { DoplnPoznamkuDleKategPor(area); })},
                      });
}

// DoplnSLT and DoplnSLT1 are two names of one action. Changing On to OnPresent here, or back,
// changes whether a missing level is created.
void PublishFills(RowPublisher& p)
{
    PublishActions(p,
                   {
                       {"DoplnSLT", On(FillSiteSet)},
                       {"DoplnSLT1", On(FillSiteSet)},
                       {"SpoctiPLT_PSK", OnPresent(FillRegionalType<Group>)},
                       {"SpoctiPLT_BZL", OnPresent(FillRegionalType<TBezlesi>)},
                       {"SpoctiCIL_HS_PSK", OnPresent(FillTargetSet)},
                       {"DoplnTerenniSkupinu", On<Group>([](Group& group) {
                            Store(group, &Group::FTerenni_skupina, TerrainGroupOf(group));
                        })},
                       {"DoplnKategorii", On(FillCategories)},
                       {"DoplnZvlSt", On(FillStatuses)},
                       {"DoplnOchrPrirDleKategPor_DoPorostu", OnPresent(DoplnOchrPrir)},
                       {"PrvniMistoPSKDleTovalDoPozn", OnPresent(PrvniMistoPSKDleTovalDoPozn)},
                       {"NastavVedleDoEtaze", [](Row& row) { Assign(row.Always<TEtaz>(), "EtVedle", "A"); }},
                       {"DoplnRok_zjisteni_zasoby",
                        [](Row& row) { row.Always<TEtaz>().FRok_zjisteni_zasoby = YearOf(Today()); }},
                   });
    PublishProtectionFills<Group>(p, "PSK");
    PublishProtectionFills<TBezlesi>(p, "BZL");
    PublishProtectionFills<TJinyPozemek>(p, "JP");
    PublishProtectionFills<TOstatni>(p, "OST");
}

// Rows.

/// Null if there is a blank row already. Either becomes current.
template <class T>
T* AddBlank(TypedSet<T>& set, const TObecnyLesniPrvek& parent)
{
    // The call below either creates a row or selects an existing one, and a changed count is the
    // sign that it created one.
    const int countBefore = set.Count();
    set.SetNovyNeboAktualniPrvek(kBlankName);
    if (set.Count() == countBefore)
        return nullptr;
    // Ties the new row to its parent. An existing blank row is left as it is.
    set.GetAktualniPrvek()->FVazba = parent.FRId;
    return set.GetAktualniPrvek();
}

// Returns null after telling the user that a blank record exists, so callers must then leave the
// amounts alone. The cell to colour is the one that the caller fills next.
TZalesneni* AddAfforestation(TEtaz& storey, const QString& enteredCell)
{
    TZalesneni* record = AddBlank(*storey.ZalesneniMN(), storey);
    if (!record) {
        PipniAZobraz("Prázdný řádek dřeviny zalesnění existuje. Zobrazuji existujicí dřevinný řádek.");
        return nullptr;
    }
    record->SetZAL_DR(kBlankName);
    record->VlastnostiMNCreateKdyzNejsou();
    record->SetBarva(enteredCell, clAqua);
    return record;
}

void AddAfforestationByArea(TEtaz& storey)
{
    // The new record gets what is left of the planned area: 1.00 planned and 0.60 already in the
    // records gives 0.40.
    if (TZalesneni* record = AddAfforestation(storey, "ZAL_P_st"))
        record->FZAL_P = GetZAL_P_VOQ(storey) - storey.GetZAL_P();
}

// Asks for the storey without creating it, and tells the user to add one first.
void AddToStorey(Row& row, void (*add)(TEtaz&))
{
    if (TEtaz* storey = row.IfPresent<TEtaz>())
        add(*storey);
    else
        PipniAZobraz("Napřed přidej etáž");
}

void AddSpecies(Row& row)
{
    AddToStorey(row, [](TEtaz& storey) { storey.pridejDrevinuProKolDotAMaly(); });
}

void AskAndAddSpecies(Row& row)
{
    // The question comes before the check for a storey, so a user who agrees may still be told
    // that the storey is missing.
    if (UserAgrees("Mám přidat další dřevinu ?"))
        AddSpecies(row);
}

// The null from AddBlank is ignored: a blank damage row that exists simply becomes current,
// without a message.
void AddDamage(Row& row)
{
    if (auto* species = row.IfPresent<TDrevina>())
        AddBlank(*species->PoskozeniMN(), *species);
    else
        PipniAZobraz("Napřed přidej dřevinu");
}

// A row counts as blank when FPOSKOZ_D is 0; rows with another value stay.
void DeleteBlankDamages(TDrevina& species)
{
    for (TPoskozeni* damage : species.Damages()) {
        if (damage->FPOSKOZ_D != 0)
            continue;
        // One that has a table row would come back with the next load.
        if (damage->BylNoveVytvoren())
            damage->Free();
        else
            species.PresunDoSmazPoskozeni(damage);
    }
}

void GoToFirstSpecies(TEtaz& storey)
{
    // The test for emptiness protects At(0), which needs at least one row.
    if (TDrevinaMN* rows = storey.DrevinaMN(); !rows->NoElements())
        rows->SetAktualniPrvek(rows->At(0));
}

bool IsOnLastSpecies(Row& row)
{
    TEtaz* storey = row.IfPresent<TEtaz>();
    // Positions count from zero: of three rows the last has position 2, and 2 + 1 equals the
    // count. Without a storey the answer is false.
    return storey && storey->DrevinaMN()->Count() == storey->DrevinaMN()->PoradiAktualnihoPrvku() + 1;
}

// A rule can step through the species with NastavNaPrvniDrevinu and NastavNaDalsiDrevinu, reading
// PosledniDrevina to know when to stop.
void PublishRows(RowPublisher& p)
{
    PublishActions(p, {
                          {"PridejDrevinu", AddSpecies},
                          {"ZeptejSeAPridejDrevinu", AskAndAddSpecies},
                          {"PridejZalesneni", [](Row& row) { AddToStorey(row, PridejZalesneni); }},
                          {"PridejZalesneniPL", [](Row& row) { AddToStorey(row, AddAfforestationByArea); }},
                          {"PridejPoskozeni", AddDamage},
                          {"SmazPoskozeni0", OnPresent(DeleteBlankDamages)},
                          {"NastavNaPrvniDrevinu", OnPresent(GoToFirstSpecies)},
                          {"NastavNaDalsiDrevinu",
                           OnPresent<TEtaz>([](TEtaz& storey) { storey.DrevinaMN()->IncAktualniPrvek(); })},
                      });
    p.Computed("PosledniDrevina", IsOnLastSpecies);
}

// What cursor rules remember between their runs, for the whole process.

bool runSpeciesExitRules = true;
bool showDamage = false;

// The setting is captured by reference and changed long after this returns, so it must live as
// long as the published action. The row is ignored.
RowAction Switching(bool& setting, bool on)
{
    return [&setting, on](Row&) { setting = on; };
}

void PublishSwitches(RowPublisher& p)
{
    // Keeps a name valid in rules although it changes nothing itself.
    const RowAction nothing = [](Row&) {};
    PublishActions(p, {
                          {"NastavProvadetExitDreviny", Switching(runSpeciesExitRules, true)},
                          {"NastavNeProvadetExitDreviny", Switching(runSpeciesExitRules, false)},
                          {"NastavZobrazovatPoskozeni", Switching(showDamage, true)},
                          {"NastavNeZobrazovatPoskozeni", Switching(showDamage, false)},
                          {"NastavNabizetZast100", Switching(NastavNabizetZast100, true)},
                          // No window has the columns that this would hide.
                          {"NastavNezobrazovatNMD_DTO", nothing},
                          // The grid reloads after a rule that names it.
                          {"ObnovObrazovku", nothing},
                      });
    p.Computed("ProvadetDrevinaExit", [](Row&) { return runSpeciesExitRules; });
    p.Computed("ZobrazovatPoskozeni", [](Row&) { return showDamage; });
    // Unlike the actions above, this command uses the value written to it, and stores it in the
    // unit.
    p.Command("ZpusobVyplneniPovinnehoMZD", [](Row& row, TZpusobVyplneniPovinnehoMZD rule) {
        row.Unit().ZpusobVyplneniPovinnehoMZD = rule;
    });
}

} // namespace

void PridejZalesneni(TEtaz& storey)
{
    // The share is computed after the record has been added: if the storey's records come to 70,
    // the new one gets 30. A null record means that a blank one exists, and its share is not
    // touched.
    if (TZalesneni* record = AddAfforestation(storey, "ZAL_DR_P"))
        record->FZAL_DR_P = 100 - storey.ZalesneniMN()->ProcentoZalesneni();
}

void PublishFillActions(RowPublisher& p)
{
    PublishDesignations(p);
    PublishFills(p);
    PublishRows(p);
    PublishSwitches(p);
}

} // namespace kib
