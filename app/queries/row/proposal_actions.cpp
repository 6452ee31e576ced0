/*
 * Writes areas, percentages, volumes and codes of proposed interventions into a storey and its
 * species rows. ProposeWhatIsDue gets a code from zasahDlePHS and hands over to cleaning, thinning
 * or felling, each of which can also be run by its own name. The volume proposals share
 * ForEachThinningRule and differ in what they do with each percentage. Afforestation reads the
 * felling area left in the storey, so a felling has to be proposed before the planting that
 * follows it.
 */
#include "app/forest/planning/management_set.h"
#include "app/forest/planning/proposals.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/queries/row/row_properties.h"

/// The actions that propose and cancel the interventions of the current storey.
namespace kib {
namespace {

void ProposeCleaning(TEtaz& storey)
{
    navrhniProrezavku1(storey);
    NoteComputed(storey, {"PRO_P", "PRO_POC", "PRO_NAL"});
}

void ProposeComputedThinning(TEtaz& storey)
{
    ProposeThinningArea(storey);
    for (TDrevina* species : storey.Rows())
        ProposeThinningOf(*species, SpocteneN_ProcentoTV(*species));
}

// The switch picks the table or the computed way. NavrhniTVPuv and NavrhniTVDleVyhlPuv reach the
// two ways directly, whatever the switch says.
void ProposeThinning(TEtaz& storey)
{
    if (PhsSwitches.probirky_Z_Tabulky)
        navrhniNavrhniTVpuvProEtaz(storey);
    else
        ProposeComputedThinning(storey);
}

// Each of the three ways to take volumes from the rules treats small admixtures in its own way.

void ProposeVolumes(TEtaz& storey)
{
    ForEachThinningRule(storey, [](TDrevina& species, int percent) {
        ProposeThinningOf(species,
                          AdjustedForAdmixture(percent, species, PhsSwitches.ZasetrovatHodnotnePrimesy));
    });
}

// One marked thinning cell is enough to keep the species' own percentage: with 15 entered and 10
// from the rule, 15 is used. Other species get the rule's percentage, adjusted for admixture
// regardless of the switch.
void ProposeVolumesKeepingEntries(TEtaz& storey)
{
    ForEachThinningRule(storey, [](TDrevina& species, int percent) {
        const bool entered =
            std::ranges::any_of(kThinningCells, [&](const QString& cell) { return IsMarked(species, cell); });
        ThinBy(species, entered ? species.FN_ProcentoTV : AdjustedForAdmixture(percent, species, true));
    });
}

// Stores the percentage alone; no volume is derived from it here.
void ProposeOutlook(TEtaz& storey)
{
    ForEachThinningRule(storey, [](TDrevina& species, int percent) {
        species.FSpocteneN_ProcentoTVVyhled =
            AdjustedForAdmixture(percent, species, PhsSwitches.ZasetrovatHodnotnePrimesy);
    });
}

void ProposeFelling(TEtaz& storey)
{
    const int percent = storey.PROC_HS();
    // A percentage of zero or less means the whole area of the storey. With an area of 2.0, 25
    // percent gives 0.5.
    storey.FTO_P = percent > 0 ? AreaShare(storey.FETAZ_PS, percent) : storey.FETAZ_PS;
    storey.FTO_NAL = "0";
    storey.FTO_DUVOD = "0";
    storey.FTO_ZPUSOB = "1";
    NoteComputed(storey, {"TO_P_VOQ", "TO_ZPUSOB", "TO_NAL"});

    // Guards the division below. The area and the codes are already written by then, so without a
    // group area only the volumes are left out.
    const double groupArea = GroupAreaOf(storey);
    if (groupArea <= 0)
        return;
    for (TDrevina* species : storey.Rows()) {
        // Takes the stock in proportion to the area set above: 300 with 0.5 felled out of 2.0
        // gives 75.
        species->SetVolume(&TDrevina::FDR_TO2,
                           RoundToInt(species->GetDR_ZAS_CEL() * storey.FTO_P / groupArea));
        species->SetBylEditovan(true);
    }
}

// Requires a positive percentage, where ProposeFelling by itself would take the whole area.
void ProposeFellingIfDue(TLHCPrezCele& row)
{
    if (TEtaz& storey = row.Always<TEtaz>(); storey.PROC_HS() > 0)
        ProposeFelling(storey);
}

void PlanAfforestation(TEtaz& storey, const QString& kind, double area)
{
    storey.FZAL_DRUH = kind;
    SetZAL_P_VOQ(storey, area);
    storey.SetBylEditovan(true);
}

void ProposeAfforestation(TEtaz& storey)
{
    // An area that is already planned is left alone, and no record is added.
    if (GetZAL_P_VOQ(storey) >= kLeastInterventionArea)
        return;
    PridejZalesneni(storey);
    // PridejZalesneni either adds a record or finds a blank one, so there is a first record to
    // select.
    storey.ZalesneniMN()->SetAktualniPrvek(storey.ZalesneniMN()->At(0));
    // With FVEK at 0 the whole group area is planned, otherwise the felled area. If that does not
    // exceed the least area, no area is planned.
    if (storey.FVEK == 0)
        PlanAfforestation(storey, "1", GroupAreaOf(storey));
    else if (storey.FTO_P > kLeastInterventionArea)
        PlanAfforestation(storey, "3", storey.FTO_P);
}

// Two codes must match exactly, while a felling is recognised by its first letter. Any other code
// proposes nothing.
void ProposeWhatIsDue(TEtaz& storey)
{
    const QString due = zasahDlePHS(storey);
    if (due == u"p1")
        ProposeCleaning(storey);
    else if (due == u"v10")
        ProposeThinning(storey);
    else if (due.startsWith(u't'))
        ProposeFelling(storey);
}

// One sign is enough. The three felling codes are joined, so a single filled one counts, as after
// ProposeFelling even with a tiny area; an afforestation record counts without an area.
bool HasIntervention(const TEtaz& storey)
{
    const bool thinning = storey.FTV_P >= kLeastInterventionArea || storey.Etaz_TV() != 0;
    const bool felling = storey.FTO_P >= kLeastInterventionArea || storey.Etaz_TO() != 0 ||
                         !IsBlank(storey.FTO_NAL + storey.FTO_ZPUSOB + storey.FTO_DUVOD);
    return thinning || felling || GetZAL_P_VOQ(storey) >= kLeastInterventionArea ||
           !storey.Afforestations().empty();
}

// Refusing leaves everything as it was. This only cancels: the new proposal that the question
// mentions is a separate action.
void AskAndCancel(TEtaz& storey)
{
    if (HasIntervention(storey) &&
        !UserAgrees("V etáži už je hospodářský zásah.\nMám jej zrušit a navrhnout dle PHS?"))
        return;
    ZrusProbirku(storey);
    ZrusTezbu(storey);
    ZrusZalesneni(storey);
}

} // namespace

void PublishProposalActions(RowPublisher& p)
{
    PublishActions(p, {
                          {"NavrhniPror", On(ProposeCleaning)},
                          {"NavrhniTVJenPlochu", On(ProposeThinningArea)},
                          {"NavrhniTVDleVyhl", On(ProposeThinning)},
                          {"NavrhniTVDleVyhlPuv", On(ProposeComputedThinning)},
                          {"NavrhniTVPuv", On(navrhniNavrhniTVpuvProEtaz)},
                          {"NavrhniJenKubikyTVTabul", On(ProposeVolumes)},
                          {"NavrhniKubikyTVTabulVynechModre", On(ProposeVolumesKeepingEntries)},
                          {"NavrhniJenKubikyTVTabulVyhledy", On(ProposeOutlook)},
                          {"NavrhniTO", On(ProposeFelling)},
                          {"NavrhniZalesneni", On(ProposeAfforestation)},
                          {"NavrhniZasahDlePHS", On(ProposeWhatIsDue)},
                          {"ZeptejZrusZasahy", OnPresent(AskAndCancel)},
                          {"ZrusZalesneni", OnPresent(ZrusZalesneni)},
                      });
    // Takes the whole row and is called as a method, whereas the names above run when written to.
    p.Method("NavrhniTOJenDlePROC_HS", ProposeFellingIfDue);
}

} // namespace kib
