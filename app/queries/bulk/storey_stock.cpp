// Brings the areas, shares and stocks of storeys into agreement.

#include "app/codelists/support/number_helpers.h"
#include "app/forest/areas/group_areas.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

/// Those that cover only a part of their group.
std::vector<TEtaz*> PartialStoreys(TOddeleni& compartment)
{
    // The test is for a difference from the group's area at three decimals, so that rounding alone
    // does not make a storey partial. Storeys that cover their group are passed over by the
    // operations built on this list.
    std::vector<TEtaz*> storeys = compartment.Storeys();
    std::erase_if(storeys,
                  [](TEtaz* storey) { return StejneNaDesetinna(3, storey->FETAZ_PS, GroupAreaOf(*storey)); });
    return storeys;
}

void TakeShareFromArea(TEtaz& storey)
{
    // The share is in whole per cent: 0.6 ha of a group of 2.4 ha gives 25. Without a group area
    // there is nothing to divide by and the share stays.
    if (const double groupArea = GroupAreaOf(storey); groupArea != 0)
        Store(storey, &TEtaz::FPODIL_ET, RoundToInt(storey.FETAZ_PS / groupArea * 100));
}

void TakeStockPerHectareFromTotal(TEtaz& storey)
{
    // Guards the division below; the rows of a storey without area keep their stock per hectare.
    if (storey.FETAZ_PS == 0)
        return;
    for (TDrevina* row : storey.Rows())
        Assign(*row, "DR_ZAS_HA", RoundToInt(row->GetDR_ZAS_CEL() / storey.FETAZ_PS));
}

void RecomputeReducedAreas(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups())
        ETAZ_PPzPSK_PdleKZL(*group);
}

void OpravBonity(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        // Only storeys older than 35 are corrected. Rows that already agree with the computed
        // class are left out, so neither Assign nor Overrule touches them.
        if (row->OwnerEtaz()->FVEK <= 35 || row->FBON_A == row->BON_AVypoctena())
            continue;
        Assign(*row, "BON_A", row->BON_AVypoctena());
        Overrule(*row, "BON_A");
    }
}

void prepoctiDR_ZAS_HA(TOddeleni& compartment)
{
    for (TEtaz* storey : PartialStoreys(compartment))
        TakeStockPerHectareFromTotal(*storey);
}

void prepoctiDR_ZAS_CEL(TOddeleni& compartment)
{
    // The reverse of prepoctiDR_ZAS_HA: the stock per hectare is given and the total follows, 200
    // on 1.5 ha giving 300. Both round, so running one after the other need not restore the first
    // value.
    for (TDrevina* row : Gather(PartialStoreys(compartment), &TEtaz::Rows))
        Assign(*row, "DR_ZAS_CEL", RoundToInt(row->GetDR_ZAS_HA() * row->OwnerEtaz()->FETAZ_PS));
}

void prepoctiPodil_EtAEtaz_PS(TOddeleni& compartment)
{
    for (TEtaz* storey : PartialStoreys(compartment)) {
        // The marks decide which value leads. An unmarked share is derived from the area; with a
        // marked share, an unmarked area is derived from it. If both are marked, neither is
        // changed.
        if (!IsMarked(*storey, "PODIL_ET"))
            TakeShareFromArea(*storey);
        else if (!IsMarked(*storey, "ETAZ_PS"))
            Store(*storey, &TEtaz::FETAZ_PS, AreaShare(GroupAreaOf(*storey), storey->FPODIL_ET));
    }
}

void UJednoEtPSKDejPodil100aPlochuEtRovnouPSK_P(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups()) {
        // With two or more storeys it is not clear how the area divides, so only groups with
        // exactly one are set.
        if (const std::vector<TEtaz*> storeys = group->Storeys(); storeys.size() == 1) {
            Store(*storeys[0], &TEtaz::FPODIL_ET, 100);
            Store(*storeys[0], &TEtaz::FETAZ_PS, group->GetPlocha());
        }
    }
}

/// Converts a stocking that was given for the whole group onto the storey's own area.
void prepoctiPodil_ET_parcPl_ZakmNaPS_ET(TOddeleni& compartment)
{
    for (TEtaz* storey : PartialStoreys(compartment)) {
        const double groupArea = GroupAreaOf(*storey);
        // Both areas serve as divisors below, so a storey that lacks either is left wholly
        // unchanged.
        if (groupArea == 0 || storey->FETAZ_PS == 0)
            continue;
        TakeShareFromArea(*storey);
        TakeStockPerHectareFromTotal(*storey);
        // The product of area and stocking is preserved: stocking 4 over a group of 2 ha becomes 8
        // on a storey of 1 ha.
        const int stocking = RoundToInt(groupArea * storey->FZAKM / storey->FETAZ_PS);
        // A storey without stock is held to full stocking, 10 tenths. One that has stock may go
        // above it, as its stock is there to account for the density.
        Store(*storey, &TEtaz::FZAKM, storey->Etaz_ZAS_CELK() == 0 ? std::min(stocking, 10) : stocking);
    }
    // Comes after the loop so that it works with the new shares and stockings. It goes through all
    // groups, not only those with partial storeys.
    RecomputeReducedAreas(compartment);
}

void prepoctiPodil_ET_parcPl_ZAS_CEL_NaPS_ET(TOddeleni& compartment)
{
    for (TEtaz* storey : PartialStoreys(compartment))
        TakeShareFromArea(*storey);
    // Here the stock per hectare is kept and the total recomputed, while
    // prepoctiPodil_ET_parcPl_ZakmNaPS_ET keeps the total.
    prepoctiDR_ZAS_CEL(compartment);
    RecomputeReducedAreas(compartment);
}

void ZasobyZeZastAZakm(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        const TEtaz& storey = *row->OwnerEtaz();
        // Only storeys whose FM_Z_ZASOBY is 4 have their stocks derived from share and stocking;
        // the others keep what was entered.
        if (storey.FM_Z_ZASOBY != 4)
            continue;
        // A marked table stock is not replaced, but it still serves as the basis of the
        // computation below.
        if (!IsMarked(*row, "ZAS_TAB_HA"))
            Store(*row, &TDrevina::FZAS_TAB_HA2, VypoctenaTabulkovaZasoba(*row));
        const double perHectare =
            row->Volume(&TDrevina::FZAS_TAB_HA2) * (row->FZAST / 100.0) * (storey.FZAKM / 10.0);
        Assign(*row, "DR_ZAS_HA", RoundToInt(perHectare));
        // The total is taken over the area of the whole group, not over FETAZ_PS, and from the
        // value before rounding.
        Assign(*row, "DR_ZAS_CEL", RoundToInt(perHectare * GroupAreaOf(storey)));
    }
}

void DoplnPocitaneZakmeneniIntVsude(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        // Storeys without an area keep the stocking they have.
        if (storey->FETAZ_PS != 0)
            Store(*storey, &TEtaz::FZAKM, storey->GetPropertyIntByName("PocitaneZakmeneniInt"));
    }
}

void NastavPlochyNa1Ha(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups()) {
        NastavBarvynaMenitVse(*group);
        NastavZdaMenitPodleBarev(*group);
        // The two areas are written straight into the fields and not through Store, which is why
        // NastavBylEditovan is called explicitly at the end.
        group->FVymera = group->FPlocha0 = 1;
        SetPSK_KVAL_Vypocet(*group, 1);
        group->NastavBylEditovan();
    }
}

void SrovnejDR_ZAS_HAaN_ObjemHaTVDreviny(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        AssignFrom(*row, "DR_ZAS_HA", "KontrolniDR_ZAS_HADleETAZ_PS");
        AssignFrom(*row, "N_ObjemHaTV", "KontrolniN_ObjemHaTV");
        AssignFrom(*row, "DR_ZAS_CEL", "KontrolniDR_ZAS_CEL");
    }
}

void DoplnNoveTabulky(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows())
        vypoctiZasobyPonovu(*row);
}

void SnizZakmProPruku1(TOddeleni& compartment)
{
    static const QStringList kSets = {"451", "431", "471", "453"};
    for (TEtaz* storey : compartment.Storeys()) {
        // The set is compared as it stands, without BezMezer or a change of case, so only an exact
        // match counts. A storey of 80 years is still left out.
        if (storey->FVEK <= 80 || !kSets.contains(storey->FHS))
            continue;
        // The stocking goes down by one tenth, from 8 to 7, before the rows are recomputed, so
        // that their values are asked for with the lowered stocking in place. Each run lowers it
        // again.
        Store(*storey, &TEtaz::FZAKM, storey->FZAKM - 1);
        for (TDrevina* row : storey->Rows()) {
            AssignFrom(*row, "DR_ZAS_HA", "VypoctenaDR_ZAS_HAzTabulek");
            AssignFrom(*row, "DR_ZAS_CEL", "VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS");
            Store(*row, &TDrevina::FPOCET_KMENU, POCET_KMENUVypocteny(*row));
            Store(*row, &TDrevina::FVYCETNI_ZAKLADNA, BasalAreaByShare(*row));
        }
    }
}

} // namespace

void RegisterStoreyStock()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("OpravBonity", OpravBonity);
        p.Method("prepoctiDR_ZAS_HA", prepoctiDR_ZAS_HA);
        p.Method("prepoctiDR_ZAS_CEL", prepoctiDR_ZAS_CEL);
        p.Method("prepoctiPodil_EtAEtaz_PS", prepoctiPodil_EtAEtaz_PS);
        p.Method("UJednoEtPSKDejPodil100aPlochuEtRovnouPSK_P", UJednoEtPSKDejPodil100aPlochuEtRovnouPSK_P);
        p.Method("prepoctiPodil_ET_parcPl_ZakmNaPS_ET", prepoctiPodil_ET_parcPl_ZakmNaPS_ET);
        p.Method("prepoctiPodil_ET_parcPl_ZAS_CEL_NaPS_ET", prepoctiPodil_ET_parcPl_ZAS_CEL_NaPS_ET);
        p.Method("ZasobyZeZastAZakm", ZasobyZeZastAZakm);
        p.Method("DoplnPocitaneZakmeneniIntVsude", DoplnPocitaneZakmeneniIntVsude);
        p.Method("NastavPlochyNa1Ha", NastavPlochyNa1Ha);
        p.Method("SrovnejDR_ZAS_HAaN_ObjemHaTVDreviny", SrovnejDR_ZAS_HAaN_ObjemHaTVDreviny);
        p.Method("DoplnNoveTabulky", DoplnNoveTabulky);
        p.Method("SnizZakmProPruku1", SnizZakmProPruku1);
    });
}

} // namespace kib
