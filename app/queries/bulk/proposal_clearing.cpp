// Removes proposed fellings and thinnings, or their volumes, where a rule says that they do not belong.

#include "app/codelists/support/number_helpers.h"
#include "app/forest/planning/proposals.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

// The selector for rules that apply to every storey.
bool Always(TEtaz&)
{
    return true;
}

bool IsDeductive(TEtaz& storey)
{
    return storey.GetODVOZ_TEZ() == u"D";
}

/// The statuses 55 and 56 are those of Natura 2000.
bool IsDeductiveOutsideNatura(TEtaz& storey)
{
    // The statuses belong to the stand, so this part of the answer is the same for all its
    // storeys.
    const QString statuses = storey.OwnerPorost()->ZvlStMN()->ZvlStVcetnePrekryvu();
    return IsDeductive(storey) && !statuses.contains(u"55") && !statuses.contains(u"56");
}

bool IsDeductiveWithout7And56(TEtaz& storey)
{
    TPorost& stand = *storey.OwnerPorost();
    // The stand is exempt only if it has both statuses. With 7 alone or 56 alone its deductive
    // storeys are still selected.
    return IsDeductive(storey) && !(stand.EZvl_st("7") && stand.EZvl_st("56"));
}

bool IsMatureDeductiveFelling(TEtaz& storey)
{
    // Age 60 itself is included. A felling with a reason outside this list is kept.
    return storey.FVEK >= 60 && IsDeductive(storey) &&
           QStringList{"", "0", "5", "6"}.contains(storey.GetTO_DUVOD());
}

// Area and volume must both be missing; a thinning entered with just one of them counts as
// present.
bool HasNoThinning(TEtaz& storey)
{
    return storey.FTV_P < kLeastInterventionArea && storey.Etaz_TV() == 0;
}

void CancelFellingWithAfforestation(TEtaz& storey)
{
    // The felled area is tested while the felling still stands, hence before ZrusTezbu. Without
    // such an area the afforestation is not touched.
    if (storey.FTO_P > 0.005)
        ZrusZalesneni(storey);
    ZrusTezbu(storey);
}

// Felling and thinning are judged apart, so a storey may lose the codes of one and keep those of
// the other.
void ClearLeftOverUrgencies(TEtaz& storey)
{
    if (storey.FTO_P < kLeastInterventionArea && storey.Etaz_TO() == 0) {
        Store(storey, &TEtaz::FTO_NAL, {});
        Store(storey, &TEtaz::FTO_DUVOD, {});
    }
    if (HasNoThinning(storey))
        Store(storey, &TEtaz::FTV_NAL, {});
}

void ClearThinningCodes(TEtaz& storey)
{
    Store(storey, &TEtaz::FTV_NAL, {});
    Store(storey, &TEtaz::FTV_POC, 0);
}

void ClearProposalIds(TEtaz& storey)
{
    for (TDrevina* row : storey.Rows()) {
        Store(*row, &TDrevina::FId_TO, 0);
        Store(*row, &TDrevina::FId_TV, 0);
    }
}

bool LiesUnderOrOverAnother(TEtaz& storey)
{
    // A storey alone in its group is never selected, nor is one with "A" in FEtVedle.
    return storey.OwnerPorostniSkupina()->Storeys().size() > 1 && storey.FEtVedle != u"A";
}

void ReduceTendingAreas(TEtaz& storey)
{
    for (const auto area : {&TEtaz::FPRO_P, &TEtaz::FTV_P}) {
        // Only an area equal to the whole storey, to five decimals, is reduced. With FZAKM 7 and a
        // storey of 2.00 it becomes 1.40. That no longer equals the storey, so a second run leaves
        // it alone. The two areas are tested independently.
        if (StejneNaDesetinna(5, storey.*area, storey.FETAZ_PS))
            Store(storey, area, storey.FZAKM / 10.0 * storey.FETAZ_PS);
    }
}

// One published operation: the storeys that `selects` accepts are handed to `apply`. Both are
// plain function pointers, so lambdas used here cannot capture anything.
struct StoreyRule {
    const char* name;
    bool (*selects)(TEtaz&);
    void (*apply)(TEtaz&);
};

// Each row becomes an operation of its own, and their order has no meaning. The age limits differ
// in kind: the rule for 40 starts above that age, the one for 60 includes it.
constexpr StoreyRule kRules[] = {
    {"SmazKubikyVProbirkachVcetnePtObl", IsDeductive, SmazKubikyVProbirce},
    {"SmazKubikyVProbirkachMimoPtObl", IsDeductiveOutsideNatura, SmazKubikyVProbirce},
    {"SmazKubikyVProbirkachMimoZvlST7azaroven56", IsDeductiveWithout7And56, SmazKubikyVProbirce},
    {"SmazKubikyVProbirkachNad40", [](TEtaz& s) { return s.FVEK > 40 && IsDeductiveOutsideNatura(s); },
     SmazKubikyVProbirce},
    {"SmazKubProbKdyzProcTO", [](TEtaz& s) { return s.PROC_HS() > 0 && IsDeductiveOutsideNatura(s); },
     ZrusProbirku},
    {"SmazTezbyObnovniKomplet", Always, ZrusTezbu},
    {"SmazKubikyVTezbeObnovni", Always, SmazKubikyVTezbe},
    {"SmazTezbyDedukNad60", IsMatureDeductiveFelling, CancelFellingWithAfforestation},
    {"SmazTO_NALiTV_NALKdeNeniPlocha", Always, ClearLeftOverUrgencies},
    {"Smaz0TO_NALi", [](TEtaz& s) { return s.GetTO_NAL() == u"0"; },
     [](TEtaz& s) { Store(s, &TEtaz::FTO_NAL, {}); }},
    {"SmazPrazdneTV", [](TEtaz& s) { return s.FTV_NAL == u"1" && s.FTV_POC == 1 && HasNoThinning(s); },
     ClearThinningCodes},
    {"SmazID_TOaID_TV", Always, ClearProposalIds},
    {"PlVychEtaz", LiesUnderOrOverAnother, ReduceTendingAreas},
};

} // namespace

void RegisterProposalClearing()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        for (const StoreyRule& rule : kRules) {
            // The rule is captured by reference and used long after this loop. That holds because
            // the table lives at namespace scope for the whole run; a local table would leave the
            // reference dangling.
            p.Method(rule.name, [&rule](TOddeleni& compartment) {
                for (TEtaz* storey : compartment.Storeys()) {
                    if (rule.selects(*storey))
                        rule.apply(*storey);
                }
            });
        }
    });
}

} // namespace kib
