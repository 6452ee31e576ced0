/*
 * Works out the share of ameliorating species that a storey needs, the share it has, and whether
 * the plan must state it. The required share comes by two routes: MZDDleHS asks by forest type and
 * main species, while the functions on basic sets look the set's number up in kBasicSets and turn
 * to MZDDleHS only where the set has no percentage of its own. MusiBytMZD picks its rule by the
 * unit's setting, and GetMZD_xml builds the exported text on its answer.
 */
#include "app/forest/planning/ameliorating_share.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/mensuration/minimum_shares.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/forest/stock/computing.h"

namespace kib {

namespace {

struct BasicSet {
    int number;
    // Empty means that the set leaves the share to the site, which is not the same as a share of
    // 0.
    std::optional<int> percent;
    // Codes in capitals, parted by single spaces, as JeMZDDrevinaDleHS splits and compares them.
    const char* species;
};

constexpr BasicSet kBasicSets[] = {
    {1, std::nullopt, "BK DB DBZ LP HB JV KL JS JL JD BRK MK BB TS JR OL OLS KOS"},
    {2, 0, "BK JR JV KL"},
    {3, 0, "JR"},
    {13, 15, "BK DB DBZ JR JD HB LP"},
    {19, 15, "LP JV KL HB BB BRK DB DBZ BK JL JLH JLV OL VR OS JD"},
    {21, 30, "BK DB DBZ LP HB JS JL JLH JLV JD JV KL BRK BB TS"},
    {23, 25, "BK DB DBZ LP HB JD"},
    {25, 20, "BK LP HB JV KL JS JL JLH JLV JD TR BRK BB DB DBZ"},
    {27, 20, "BK DB DBZ JD OS"},
    {29, 70, "DB OL VR JV KL"},
    {31, 30, "BK DB DBZ LP JD HB JV KL BRK TR JS JL JLH JLV"},
    {35, 70, "BK DB DBZ JV KL JS LP JD JL JLH JLV HB BRK TR"},
    {39, 10, "DB JD OS"},
    {41, 30, "BK JD LP DB DBZ JV KL JS JL JLH JLV"},
    {43, 25, "BK JD LP DB DBZ HB"},
    {45, 25, "BK JD LP JV KL JS JL JLH JLV DB DBZ HB TR"},
    {47, 25, "BK JD DB DBZ LP JV KL JS JL JLH JLV HB"},
    {51, 30, "BK JD JV KL LP JS JL JLH JLV"},
    {53, 25, "BK JD LP"},
    {55, 25, "BK JD JV KL JL JLH JLV LP JS TR"},
    {57, 25, "BK JD JV KL JS JL JLH JLV LP OS"},
    {59, 20, "BK JD DB DBZ JV KL LP OL OS"},
    {71, 15, "BK JD JV KL JR"},
    {73, 15, "BK JD JR"},
    {75, 15, "BK JD JV KL JR"},
    {77, 10, "BK JD JV KL JR"},
    {79, 5, "JD JR"},
};

const BasicSet* FindBasicSet(int number)
{
    const BasicSet* found = std::ranges::find(kBasicSets, number, &BasicSet::number);
    return found != std::end(kBasicSets) ? found : nullptr;
}

bool RegenerationHasBegun(const TEtaz& storey)
{
    // A start of 0 means that none is known. Without the first test a storey of age 0 would count
    // as being regenerated.
    return storey.FPOC_OBNOVY > 0 && storey.FVEK >= storey.FPOC_OBNOVY;
}

bool IsOldOrFelled(const TEtaz& storey)
{
    // The age limit is exclusive: 60 does not count, 61 does.
    return storey.FVEK > 60 || storey.FTO_P > kSmallestArea;
}

bool MustStateShareAsUsual(const TEtaz& storey)
{
    const TPorost* stand = storey.OwnerPorost();
    // The last case takes in a storey of age 0 whose stand has FHOS filled in. Without a stand
    // that case does not apply.
    return IsOldOrFelled(storey) || RegenerationHasBegun(storey) || storey.JeHolina() ||
           (storey.FVEK == 0 && stand && !IsBlank(stand->FHOS));
}

bool MustStateShareSince2011(TEtaz& storey)
{
    // For such a storey age and felling play no part: it needs an area of at least 0.081 or a
    // share already entered, -1 meaning none. For the others, begun regeneration counts only if
    // the management set allows the felling.
    if (storey.JeHolina())
        return storey.FETAZ_PS >= 0.081 || storey.FMZD != -1;
    return IsOldOrFelled(storey) || (RegenerationHasBegun(storey) && PovolenaTezbaDleObmytiHS(storey));
}

} // namespace

bool GetDR_ZKRjeMelioracni(const TDrevina& row)
{
    const TEtaz* storey = row.OwnerEtaz();
    const TPorostniSkupina* group = storey ? storey->OwnerPorostniSkupina() : nullptr;
    // A row without a storey or group has no forest type to go by and does not count as
    // ameliorating.
    return group && JeDrevinaMZD(row.GetDR_ZKR(), group->FLT, storey->DrevinaSMaxZast(), group->FLVS);
}

int MZDzDrevin(const TEtaz& storey)
{
    const std::vector<TDrevina*> rows = storey.Rows();
    const auto share = [](const TDrevina* row) { return GetDR_ZKRjeMelioracni(*row) ? row->FZAST : 0; };
    return rows.empty() ? 100 : SumOf(rows, share);
}

int MZDzeZales(const TEtaz& storey)
{
    const std::vector<TZalesneni*> records = storey.Afforestations();
    const auto share = [](const TZalesneni* record) {
        return record->ZAL_DRjeMelioracni() ? record->FZAL_DR_P : 0;
    };
    return records.empty() ? 100 : SumOf(records, share);
}

int MZDDleHS(const TEtaz& storey)
{
    const TPorostniSkupina* group = storey.OwnerPorostniSkupina();
    const QString mainSpecies = storey.DrevinaSMaxZast();
    // "xxx" in place of a main species, with no management set either, leaves nothing to go by, so
    // no share is required.
    if (!group || (mainSpecies == u"xxx" && BezMezerANuly(storey.FHS).isEmpty()))
        return 0;
    return MZDDleHSaLT(group->FLT, mainSpecies, group->FLVS).p;
}

bool MusiBytMZD(TEtaz& storey)
{
    using enum TZpusobVyplneniPovinnehoMZD;
    // This switch overrules the unit's setting and everything known of the storey.
    if (PhsSwitches.MZDNeniTreba)
        return false;
    const TLHC* unit = storey.Unit();
    // A storey outside any unit is judged by the usual rule.
    switch (unit ? unit->ZpusobVyplneniPovinnehoMZD : normalne) {
    case normalne:
        return MustStateShareAsUsual(storey);
    case dleCvikly:
        return MustStateShareAsUsual(storey) || storey.PROC_HS() > 0;
    case dleDranky2011:
        return MustStateShareSince2011(storey);
    }
    return false;
}

QString GetMZD_xml(TEtaz& storey)
{
    if (!MusiBytMZD(storey))
        return {};
    // A share that was entered is exported even if it is 0. What follows concerns a share that is
    // required but not entered, where a setting chooses between an empty text and "0".
    if (storey.FMZD != -1)
        return QString::number(storey.FMZD);
    return PhsSwitches.VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt ? "" : "0";
}

bool PovolenaTezbaDleObmytiHS(TEtaz& storey)
{
    const TCisHs* set = storey.ManagementSet();
    // Only an explicit "N" forbids the felling; an empty or different value allows it.
    return !set || set->FPovolenaTezbapod60DleObmyti != u"N";
}

std::optional<int> ZakladniProcentoMZD(int basicSet)
{
    const BasicSet* set = FindBasicSet(basicSet);
    // The two ways of having no percentage differ: set 1 gives an empty result, an unlisted number
    // gives 0.
    return set ? set->percent : 0;
}

bool JeMZDDrevinaDleHS(int basicSet, const QString& species)
{
    const BasicSet* set = FindBasicSet(basicSet);
    // Splitting compares whole codes, so "OL" does not match a set that lists only "OLS". The
    // species is stripped of spaces and put in capitals first, to match the table.
    return set && QString(set->species).split(u' ').contains(AsciiUpper(BezMezer(species)));
}

int ZakladniMZDDleCilHS(const TEtaz& storey)
{
    // Basic set 45 gives 25 and set 1 asks MZDDleHS, while an unlisted set requires 0 without
    // asking the site.
    const std::optional<int> percent = ZakladniProcentoMZD(ZakladniHSzKodu(storey.FHS));
    return percent ? *percent : MZDDleHS(storey);
}

int procentoMZDProVladNariz(const TEtaz& storey)
{
    const int basicSet = ZakladniHSzKodu(storey.FHS);
    const int required = ZakladniMZDDleCilHS(storey);
    int counted = 0;
    for (const TDrevina* row : storey.Rows()) {
        // With set 43, which requires 25, a storey of 70 BK and 20 JD counts min(70, 35) + 20 = 55
        // and exceeds the share by 30. The result is negative where the storey falls short.
        if (JeMZDDrevinaDleHS(basicSet, row->GetDR_ZKR()))
            counted += row->MaNejvyssiZastZEtaze() ? std::min(row->FZAST, required + 10) : row->FZAST;
    }
    return counted - required;
}

} // namespace kib
