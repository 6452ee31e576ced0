/*
 * Walks a compartment from groups to storeys to species rows and rewrites heights, diameters and
 * stocks for a later age. AgeRow reads the storey's present age, so AgeStorey raises it only after
 * the last row, and Age renames a group only after its storeys. OdectiTezby takes a path of its
 * own and subtracts planned volumes from the stocks. Both hold ZasobyBezKury at false through a
 * ScopedValue while they work.
 */
#include "app/queries/bulk/ageing.h"

#include "app/codelists/mensuration/site_index.h"
#include "app/codelists/mensuration/species.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/stock/storey_stock.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"

namespace kib {
namespace {

/// Up to this age a measured height says less than the site index.
constexpr int kYoungAge = 25;
constexpr int kOldAge = 80;
/// Thinner stems are not timber.
constexpr int kLeastTimberDiameter = 7;
constexpr int kCurveType = 1;

// PostarsiDyn and PostarsiDynStat fill it by position, so the order of the fields matters.
struct Ageing {
    int years;
    bool statistical = false;
    bool rename = false;
    bool keepReducedAreas = false;
};

/// The group whose curve a group of species follows.
int CurveGroup(int group)
{
    if (group == kSpruceGroup || group == kFirGroup)
        return kSpruceGroup;
    // Relies on the numbering of the groups: what is left up to kOakGroup follows pine, anything
    // above it beech.
    return group <= kOakGroup ? kPineGroup : kBeechGroup;
}

double FutureHeight(const TDrevina& row, int age, const Ageing& ageing)
{
    const int group = row.drevVoqTab();
    const int futureAge = age + ageing.years;
    // The present age decides, not the future one: at 25 with 10 years to add, the height is read
    // for 35 from the stored site index.
    if (age <= kYoungAge)
        return VyskaDleSkupiny(group, row.FBON_A, futureAge);
    if (ageing.statistical && age >= kOldAge)
        return VyskaDleSkupiny(group, HledejBonitu(group, row.FVYSKA, age).siteIndex, futureAge);
    const int curve = CurveGroup(group);
    // The inverse finds the curve through the present height, which is then read at the future
    // age.
    return RustovaKrivka(futureAge, kCurveType, curve,
                         InverzeRustoveKrivky(age, kCurveType, curve, row.FVYSKA));
}

int FutureDiameter(const TDrevina& row, double height)
{
    if (row.FTLOUSTKA == 0)
        return RoundToInt(height + 0.5);
    // Thickness grows in proportion to height: 20 at height 15 becomes 24 at 18. The row must
    // still hold its old height here, so AgeRow stores the new one afterwards.
    return row.FVYSKA > 0 ? RoundToInt(row.FTLOUSTKA * height / row.FVYSKA) : row.FTLOUSTKA;
}

void AgeRow(TDrevina& row, const TEtaz& storey, double area, const Ageing& ageing)
{
    if (ageing.keepReducedAreas)
        Store(row, &TDrevina::FZAS_TAB_HA2, VypoctenaTabulkovaZasoba(row));
    // Taken from the old sizes and stock, before anything below overwrites them.
    const double reducedArea = RedukovanaPlochaDrDleZasoby(row);
    if (!IsTabledGroup(row.drevVoqTab()))
        return;

    const double height = FutureHeight(row, storey.FVEK, ageing);
    const int diameter = FutureDiameter(row, height);
    Store(row, &TDrevina::FVYSKA, RoundToInt(height));
    // A stored 0 counts as missing in a later run, which then derives the diameter from the
    // height.
    Store(row, &TDrevina::FTLOUSTKA, ageing.statistical && diameter < kLeastTimberDiameter ? 0 : diameter);
    Store(row, &TDrevina::FZAS_TAB_HA2, VypoctenaTabulkovaZasoba(row));

    if (ageing.keepReducedAreas) {
        Store(row, &TDrevina::FDR_ZAS_CEL2, RoundToInt(row.FZAS_TAB_HA2 * reducedArea));
        if (area > 0)
            Store(row, &TDrevina::FDR_ZAS_HA2, RoundToInt(row.FDR_ZAS_CEL2 / area));
    } else {
        // A table stock of 400, a share of 50 and an FZAKM of 8 give 400 * 0.5 * 0.8 = 160 per
        // hectare. The total is taken from the unrounded figure, so that no rounding error is
        // multiplied by the area.
        const double perHectare = row.FZAS_TAB_HA2 * (row.FZAST / 100.0) * (storey.FZAKM / 10.0);
        Store(row, &TDrevina::FDR_ZAS_HA2, RoundToInt(perHectare));
        Store(row, &TDrevina::FDR_ZAS_CEL2, RoundToInt(perHectare * area));
    }
}

void Unmark(TObecnyLesniPrvek& element)
{
    // Asked before the colour is removed, since the removal has to be saved too.
    if (element.MaModrouBarvu())
        element.SetBylEditovan(true);
    element.smazModrouBarvu();
}

void AgeStorey(TEtaz& storey, double area, const Ageing& ageing)
{
    for (TDrevina* row : storey.Rows()) {
        // A failing row is reported and the others go on.
        try {
            AgeRow(*row, storey, area, ageing);
        } catch (const Error&) {
            ShowMessage("  Chyba : " + row->CeleOznaceni());
        }
        Unmark(*row);
    }
    Store(storey, &TEtaz::FVEK, storey.FVEK + ageing.years);
    if (ageing.rename)
        Assign(storey, "ETAZ", storey.EtazPodleVeku());
    Unmark(storey);
}

void Age(TOddeleni& compartment, const Ageing& ageing)
{
    const ScopedValue overBark(ZasobyBezKury, false);
    for (TPorostniSkupina* group : compartment.Groups()) {
        for (TEtaz* storey : group->Storeys())
            AgeStorey(*storey, group->GetPlocha(), ageing);
        // Unchecked: the group that has the new designation now is about to move on as well.
        if (ageing.rename && !group->Storeys().empty()) {
            Store(*group, &TPorostniSkupina::FPSK, group->PSKzEtazi3());
            // Store skips the side effects of the property, so the name has to be set separately.
            group->SetName(group->OwnerLesniMnozina()->FullName(group->FPSK));
        }
        Unmark(*group);
    }
    for (TPorost* stand : compartment.Stands())
        Unmark(*stand);
}

} // namespace

void PostarsiDyn(TOddeleni& compartment, int years)
{
    Age(compartment, {years});
}

void PostarsiDynStat(TOddeleni& compartment, int years, bool rename, bool keepReducedAreas)
{
    Age(compartment, {years, true, rename, keepReducedAreas});
}

void OdectiTezby(TOddeleni& compartment)
{
    const ScopedValue overBark(ZasobyBezKury, false);
    for (TEtaz* storey : compartment.Storeys()) {
        if (storey->Etaz_TO() <= 0)
            continue;
        const double area = storey->FETAZ_PS;
        for (TDrevina* row : storey->Rows()) {
            // With a total of 300, planned volumes of 80 and 20 and an area of 2, the row is left
            // with 200, or 100 per hectare. The planned volumes stay in the row, so another run
            // subtracts them again.
            Store(*row, &TDrevina::FDR_ZAS_CEL2, row->FDR_ZAS_CEL2 - row->FDR_TO2 - row->FDR_TV2);
            Store(*row, &TDrevina::FDR_ZAS_HA2, area > 0.001 ? RoundToInt(row->FDR_ZAS_CEL2 / area) : 0);
        }
        // Comes after the rows, so that the reduced stocks are already in place.
        Store(*storey, &TEtaz::FZAKM, RoundToInt(PocitaneZakmeneniFlo(*storey)));
    }
}

void RegisterAgeing()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("PostarsiDyn", PostarsiDyn, {"OKolikPostarsitVEK"});
        p.Method("PostarsiDynStat", PostarsiDynStat,
                 {"OKolikPostarsitVEK", "menitOznSkupin", "pocitatZredPlochy"});
        p.Method("OdectiTezby", OdectiTezby);
    });
}

} // namespace kib
