/*
 * Writes proposals for thinning, cleaning, felling and afforestation straight into the fields of a
 * storey and its species rows, and clears them again. Area, urgency and count are set together,
 * while percentages pass through ThinBy, which derives both volumes of a row from them.
 * ForEachThinningRule matches the decree's rules against the rows and leaves it to the callback
 * what to do with each percentage. NoteComputed then marks the cells, so a new field that is
 * written here needs its cell named there too.
 */
#include "app/forest/planning/proposals.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/books/conditions.h"
#include "app/codelists/mensuration/felling_percentages.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/forest/planning/current_row.h"
#include "app/forest/planning/management_set.h"
#include "app/forest/stock/computing.h"
#include "app/forest/stock/storey_fellings.h"

namespace kib {

namespace {

void SetThinning(TEtaz& storey, double area, const QString& urgency, int count)
{
    storey.FTV_P = area;
    storey.FTV_NAL = urgency;
    storey.FTV_POC = count;
}

void SetCleaning(TEtaz& storey, double area, const QString& urgency, int count)
{
    storey.FPRO_P = area;
    storey.FPRO_NAL = urgency;
    storey.FPRO_POC = count;
}

void NoteThinningComputed(TDrevina& row)
{
    NoteComputed(row, {"N_ProcentoTV", "DR_TV", "N_ObjemHaTV"});
}

// The condition is evaluated only for a species that the rule lists. Spaces and case do not matter
// for the unconditional word, so " vzdy " holds without any evaluation.
bool Applies(TProbirkaPhs& rule, TEtaz& storey, const TDrevina& row)
{
    if (!rule.obsahujeDrevinu(row.GetDR_ZKR()))
        return false;
    return AsciiUpper(BezMezer(rule.FPodminka)) == u"VZDY" ||
           RuleConditionHolds(rule.FPodminka, storey.Unit());
}

} // namespace

void NoteComputed(TObecnyLesniPrvek& element, std::initializer_list<const char*> cells)
{
    element.SetBylEditovan(true);
    for (const char* cell : cells)
        element.SetBarva(cell, clInfoBk);
}

// A percentage of 0 is how SmazKubikyVProbirce clears a row.
void ThinBy(TDrevina& row, int percent)
{
    row.FN_ProcentoTV = percent;
    row.SetVolume(&TDrevina::FDR_TV2, PercentOf(row.GetDR_ZAS_CEL(), percent));
    row.SetVolume(&TDrevina::FN_ObjemHaTV2, PercentOf(row.GetDR_ZAS_HA(), percent));
}

int AdjustedForAdmixture(int percent, const TDrevina& row, bool spareValuable)
{
    // A share of exactly 25 is no longer small. A percentage of 0 stays 0, so an unthinned row is
    // not given a thinning by the adjustment.
    if (percent <= 0 || row.FZAST >= 25)
        return percent;
    return std::min(100, AdjustedForSmallShare(percent, SmallShareClassOf(row.GetDR_ZKR()), spareValuable));
}

void ForEachThinningRule(TEtaz& storey, const std::function<void(TDrevina&, int)>& apply)
{
    TCiselZarno* books = CodeBooksOf(storey);
    // Without code books there are no rules, yet the rows below are still marked edited.
    const auto rules = books ? books->ProbirkaPhsMN()->Items() : std::vector<TProbirkaPhs*>();
    for (TDrevina* row : storey.Rows()) {
        // Stays in force while the conditions are evaluated and while the callback runs.
        const CurrentRowScope current(*row);
        row->SetBylEditovan(true);
        for (TProbirkaPhs* rule : rules) {
            // There is no stop at the first match: if two rules give 15 and then 10, the callback
            // runs twice, and one that overwrites ends with 10.
            if (Applies(*rule, storey, *row))
                apply(*row, rule->ProcTVPodleVeku(storey.FVEK));
        }
    }
}

void ProposeThinningArea(TEtaz& storey)
{
    // Age 40 still gets "1", age 41 gets "0".
    SetThinning(storey, storey.FETAZ_PS, storey.FVEK <= 40 ? "1" : "0", 1);
    NoteComputed(storey, {"TV_P_VOQ", "TV_POC", "TV_NAL"});
}

void ProposeThinningOf(TDrevina& row, int percent)
{
    ThinBy(row, percent);
    row.SetBylEditovan(true);
    if (row.OwnerEtaz()->VlastnostiMN())
        NoteThinningComputed(row);
}

void navrhniProrezavku1(TEtaz& storey)
{
    SetCleaning(storey, storey.FETAZ_PS, "1", 1);
}

void navrhniProrezavkuDlePHS1(TEtaz& storey)
{
    // Any other answer leaves a cleaning that is already proposed as it was.
    if (zasahDlePHS(storey) == u"p1")
        navrhniProrezavku1(storey);
}

void navrhniProbirku1(TEtaz& storey)
{
    // The felling area has to be set beforehand: 2.0 with 0.5 to be felled leaves 1.5 to thin.
    SetThinning(storey, storey.FETAZ_PS - storey.FTO_P, "1", 1);
}

void navrhniNavrhniTVpuvProEtaz(TEtaz& storey)
{
    ProposeThinningArea(storey);
    // A row that no rule fits keeps its earlier percentage and volumes.
    ForEachThinningRule(storey, [](TDrevina& row, int percent) {
        ProposeThinningOf(
            row, PhsSwitches.ZasetrovatHodnotnePrimesy ? AdjustedForAdmixture(percent, row, true) : percent);
    });
}

void ZrusProrezavku(TEtaz& storey)
{
    SetCleaning(storey, 0, {}, 0);
    NoteComputed(storey, {"PRO_P", "PRO_POC", "PRO_NAL"});
}

void ZrusProbirku(TEtaz& storey)
{
    SetThinning(storey, 0, {}, 0);
    NoteComputed(storey, {"TV_P_VOQ", "TV_POC", "TV_NAL"});
    SmazKubikyVProbirce(storey);
}

void ZrusTezbu(TEtaz& storey)
{
    storey.FTO_P = 0;
    storey.FTO_NAL = storey.FTO_DUVOD = storey.FTO_ZPUSOB = QString();
    NoteComputed(storey, {"TO_P_VOQ", "TO_ZPUSOB", "TO_NAL"});
    for (TDrevina* row : storey.Rows()) {
        Update(*row, row->FDR_TO2, 0);
        row->SetBarva("DR_TO", clInfoBk);
    }
}

void ZrusZalesneni(TEtaz& storey)
{
    // The loop runs over its own list of pointers, from the last record to the first, so moving
    // records out of the storey does not disturb it.
    const std::vector<TZalesneni*> records = storey.Afforestations();
    std::for_each(records.rbegin(), records.rend(),
                  [&](TZalesneni* record) { storey.PresunDoSmazZalesneni(record); });
    SetZAL_P_VOQ(storey, 0);
    storey.FZAL_DRUH = "-";
    NoteComputed(storey, {"ZAL_P_VOQ", "ZAL_DRUH"});
}

void SmazKubikyVProbirce(TEtaz& storey)
{
    storey.SetBylEditovan(true);
    for (TDrevina* row : storey.Rows()) {
        ThinBy(*row, 0);
        NoteThinningComputed(*row);
    }
}

void SmazKubikyVTezbe(TEtaz& storey)
{
    storey.SetBylEditovan(true);
    for (TDrevina* row : storey.Rows()) {
        row->FDR_TO2 = 0;
        NoteComputed(*row, {"DR_TO"});
    }
}

} // namespace kib
