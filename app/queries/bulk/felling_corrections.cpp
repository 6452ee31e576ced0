// Corrections of planned fellings, thinnings and cleanings by fixed rules.

#include "app/codelists/support/number_helpers.h"
#include "app/forest/planning/proposals.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

// Areas up to this size count as none, and it is also the tolerance within which two areas count
// as equal.
constexpr double kNoArea = 0.001;

void OpravProbirky100(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        // A marked percentage is turned into volume only where the thinning area differs from the
        // group's area at three decimals.
        if (!StejneNaDesetinna(3, row->OwnerEtaz()->FTV_P, GroupAreaOf(*row)) &&
            IsMarked(*row, "N_ProcentoTV"))
            Assign(*row, "DR_TV", PercentOf(row->GetDR_ZAS_CEL(), row->FN_ProcentoTV));
        // At 100 percent the whole stock is copied, per hectare and in total, whether or not the
        // percentage is marked. Coming second, this overrides the volume computed above.
        if (row->FN_ProcentoTV == 100) {
            AssignFrom(*row, "N_ObjemHaTV", "DR_ZAS_HA");
            AssignFrom(*row, "DR_TV", "DR_ZAS_CEL");
        }
    }
}

/// Interventions that fall just short of the storey's area take all of it.
void OpravTezbyCele(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        const double whole = storey->FETAZ_PS;
        for (double TEtaz::*area : {&TEtaz::FTV_P, &TEtaz::FPRO_P}) {
            const double lack = whole - storey->*area;
            // In a storey of 2.00, a thinning of 1.99 lacks 0.01 and becomes 2.00, while 1.98
            // lacks 0.02 and stays. The lower bound on the lack passes over areas that are already
            // whole or larger.
            if (storey->*area > kNoArea && lack > kNoArea && lack < 0.011)
                Store(*storey, area, whole);
        }

        const double felled = storey->FTO_P;
        const double planted = storey->GetZAL_P();
        // Without a felling the planted area is not adjusted either.
        if (felled <= kNoArea)
            continue;
        // The second test has no lower bound, so a felling larger than the storey is cut back as
        // well: in a storey of 2.00, both 1.98 and 2.50 become 2.00. The rows then fell their
        // whole stock.
        if (std::abs(felled - whole) > kNoArea && whole - felled < 0.031) {
            Store(*storey, &TEtaz::FTO_P, whole);
            for (TDrevina* row : storey->Rows())
                AssignFrom(*row, "DR_TO", "DR_ZAS_CEL");
        }
        // The planted area is compared with the felling as it was before the step above, but takes
        // the area as it is now. Planted 1.98 beside felled 1.98 thus follows it to 2.00.
        if (planted > kNoArea && std::abs(felled - planted) < 0.011)
            Assign(*storey, "ZAL_P", storey->FTO_P);
    }
}

void OpravTezbyDrBile(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        // A stock of 300 per hectare on a felled area of 1.5 gives 450.
        const int volume = RoundToInt(row->GetDR_ZAS_HA() * row->OwnerEtaz()->FTO_P);
        // Marked volumes are kept, and a difference of 1 is tolerated as rounding. The new volume
        // never exceeds the row's own stock.
        if (!IsMarked(*row, "DR_TO") && std::abs(volume - row->GetDR_TO()) > 1)
            Assign(*row, "DR_TO", std::min(volume, row->GetDR_ZAS_CEL()));
    }
}

// Proposes thinnings anew only for storeys that already have a thinning volume.
void DopTVvsude(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        if (storey->Etaz_TV() > 0)
            navrhniProbirku1(*storey);
    }
}

// Each call takes a further fifth off the result of the last: 100 becomes 80, then 64.
void UberProbirky(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        for (const char* value : {"DR_TV", "N_ObjemHaTV", "N_ProcentoTV"})
            Assign(*row, value, RoundToInt(row->GetPropertyIntByName(value) * 0.8));
    }
}

void OpravTVDreviny(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows())
        vypoctiTVDleZpZadTV(*row);
}

void doplnPlochyProbirek(TOddeleni& compartment)
{
    const auto perHectare = [](TDrevina* row) { return row->Volume(&TDrevina::FN_ObjemHaTV2); };
    for (TEtaz* storey : compartment.Storeys()) {
        const double groupArea = GroupAreaOf(*storey);
        // Thinning and cleaning get the part of the group that is not felled: a group of 2.0 with
        // 0.5 felled leaves 1.5. This rests on the group's area, not on the storey's, which may be
        // filled in just below.
        const double standing = groupArea - storey->FTO_P;
        if (storey->FETAZ_PS < 0.0001)
            Store(*storey, &TEtaz::FETAZ_PS, groupArea);
        if (SumOf(storey->Rows(), perHectare) > 0) {
            Store(*storey, &TEtaz::FTV_P, standing);
            // The totals must follow the new area: 40 per hectare on 1.5 gives 60.
            for (TDrevina* row : storey->Rows())
                Assign(*row, "DR_TV", RoundToInt(perHectare(row) * standing));
        }
        if (storey->FPRO_POC > 0)
            Store(*storey, &TEtaz::FPRO_P, standing);
    }
}

void ZrusNesmyslneTBHAPROR(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        for (double TEtaz::*area : {&TEtaz::FTBH_P, &TEtaz::FPRO_P}) {
            // In a storey with an area of 0 the limit is 0 too, so any positive area is cleared.
            if (storey->*area > 100 * storey->FETAZ_PS || storey->*area < 0)
                Store(*storey, area, 0);
        }
    }
}

/// A felling under 60 years needs a reason.
void OpravDuvodTez0Ml60LetNa4a6(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        // Either an area or a volume is enough to count as a felling.
        const bool felled = storey->FTO_P > kNoArea || storey->Etaz_TO() > 0;
        if (storey->FVEK < 60 && felled &&
            (storey->FTO_DUVOD == u"0" || BezMezer(storey->FTO_DUVOD).isEmpty()))
            Store(*storey, &TEtaz::FTO_DUVOD, storey->FVEK < storey->FPOC_OBNOVY ? "4" : "6");
    }
}

void UpravPOC_OBNOVYna1(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        // 80 becomes 81, and 0 is left alone. A second run changes nothing, since 81 no longer
        // divides by ten.
        if (storey->FPOC_OBNOVY != 0 && storey->FPOC_OBNOVY % 10 == 0)
            Store(*storey, &TEtaz::FPOC_OBNOVY, storey->FPOC_OBNOVY + 1);
    }
}

} // namespace

void RegisterFellingCorrections()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("OpravProbirky100", OpravProbirky100);
        p.Method("OpravTezbyCele", OpravTezbyCele);
        p.Method("OpravTezbyDrBile", OpravTezbyDrBile);
        p.Method("DopTVvsude", DopTVvsude);
        p.Method("UberProbirky", UberProbirky);
        p.Method("OpravTVDreviny", OpravTVDreviny);
        p.Method("doplnPlochyProbirek", doplnPlochyProbirek);
        p.Method("ZrusNesmyslneTBHAPROR", ZrusNesmyslneTBHAPROR);
        p.Method("OpravDuvodTez0Ml60LetNa4a6", OpravDuvodTez0Ml60LetNa4a6);
        p.Method("UpravPOC_OBNOVYna1", UpravPOC_OBNOVYna1);
    });
}

} // namespace kib
