// Filters that leave in memory only what a report is about. They free, and never use the deleted sets, so
// nothing is deleted from the plan.

#include "app/forest/areas/group_areas.h"
#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "app/queries/bulk/keeping.h"

namespace kib {
namespace {

using Group = TPorostniSkupina;

// One passing storey is enough to keep the whole group with its other storeys. A group without
// storeys is dropped, whatever the test.
void KeepGroupsWithStorey(TOddeleni& compartment, const std::function<bool(TEtaz&)>& passes)
{
    KeepGroups(compartment, [&](Group& group) {
        return std::ranges::any_of(group.Storeys(), [&](TEtaz* storey) { return passes(*storey); });
    });
}

/// Young stands by the excess of their soil-improving species, in the four bands of the government order.
void SmazPodleMZDDleVladNariz(TOddeleni& compartment, int band, int planAge)
{
    // Both limits belong to the band, and the excess is a whole number, so there are no gaps: 15
    // falls into band 1 and 16 into band 2. An excess below 5 is in no band.
    static constexpr std::pair<int, int> kBands[] = {
        {5, 15}, {16, 25}, {26, 35}, {36, std::numeric_limits<int>::max()}};
    KeepGroupsWithStorey(compartment, [=](TEtaz& storey) {
        // The storey's age is moved on by the age of the plan. With planAge 4, a storey of 2 years
        // counts as 6 and is the youngest that passes; one of 27 counts as 31 and fails. The
        // stocking tested here is that of the group, not of the storey.
        const int age = planAge + storey.FVEK;
        if (age < 6 || age > 30 || CelZakmZEtazi(*storey.OwnerPorostniSkupina()) <= 6)
            return false;
        // A number outside 1 to 4 switches off only the test of the excess; the limits on age and
        // stocking have been applied by then.
        if (band < 1 || band > std::ssize(kBands))
            return true;
        const int excess = procentoMZDProVladNariz(storey);
        return excess >= kBands[band - 1].first && excess <= kBands[band - 1].second;
    });
}

/// By the share of conifers and foreign broadleaves: 1 keeps those with hardly any, 2 those with a majority.
void SmazPodleMZDDleDrevin(TOddeleni& compartment, int condition)
{
    KeepGroupsWithStorey(compartment, [=](TEtaz& storey) {
        // Adds up FZAST over the conifer rows and those of DBC and AK; the other rows count as 0.
        const int share = SumOf(storey.Rows(), [](TDrevina* row) {
            return row->Jehlicnaty() || row->GetDR_ZKR() == u"DBC" || row->GetDR_ZKR() == u"AK" ? row->FZAST
                                                                                                : 0;
        });
        // A share from 10 to 50 passes neither condition 1 nor condition 2. Any other condition
        // lets each storey pass, so that only groups without storeys go.
        return condition == 1 ? share <= 9 : condition != 2 || share > 50;
    });
}

/// 3 keeps conifers, 4 broadleaves.
void VyberJenJehicnanyNeboJenListnace(TOddeleni& compartment, int condition)
{
    // The number compared is the one that would remove the row: 4 for a conifer, 3 for a
    // broadleaf. Any other condition keeps all rows.
    KeepOnly(compartment.Rows(), [=](TDrevina& row) { return condition != (row.Jehlicnaty() ? 4 : 3); });
    // This has to follow the filter of rows, because only then is it known which storeys have lost
    // their last one. Storeys that had no rows before go too.
    KeepStoreys(compartment, [](TEtaz& storey) { return !storey.Rows().empty(); });
}

void SmazPodleDruhehoZnakuVPsk(TOddeleni& compartment, const QString& character)
{
    if (const QString wanted = BezMezer(character); !IsNoFilter(wanted))
        KeepGroups(compartment, [&](Group& group) {
            // A designation without a second character says nothing to filter by, and the group stays.
            const QString designation = BezMezer(group.FPSK);
            // Letter case counts here. With the wanted character "B", the designation "4B" stays
            // and "4C" goes.
            return designation.size() < 2 || designation.mid(1, 1) == wanted;
        });
}

void SmazPodleCil_HS(TOddeleni& compartment, const QString& targetSet)
{
    // Without digits in the argument there is nothing to filter by and the groups stay. Otherwise
    // the sets are compared as numbers, not as text.
    if (!JenCislice(targetSet).isEmpty())
        KeepGroups(compartment,
                   [wanted = TextNaInt(targetSet)](Group& group) { return group.FCIL_HS == wanted; });
}

void SmazPodleHS(TOddeleni& compartment, const QString& managementSet)
{
    // Both sides are brought to the same form, so letter case does not matter. The filter removes
    // single storeys, not whole groups.
    if (const QString wanted = BezMezer(managementSet).toUpper(); !IsNoFilter(wanted))
        KeepStoreys(compartment, [&](TEtaz& storey) { return BezMezer(storey.FHS).toUpper() == wanted; });
}

void SmazPskBzlJpOstSNulovouVymerou(TOddeleni& compartment)
{
    // The small limit instead of a plain zero also catches remainders of floating-point
    // arithmetic.
    KeepOnly(compartment.Parts(), [](TLesniPlosnyPrvek& part) { return part.FVymera >= 0.00001; });
}

void SmazProMostrku(TOddeleni& compartment)
{
    KeepOnly(compartment.Parts(), [](TLesniPlosnyPrvek& part) {
        TPorost& stand = *part.OwnerPorost();
        // One hit is enough to drop a part. The first three tests ask the stand and so decide for
        // all its parts alike; the last two look at the part itself.
        return !(stand.EZvl_st("20") || stand.EZvl_st("21") || stand.EZvl_st("22") || part.FCHKO_KOD == 64 ||
                 part.FPR_KOD == 1895);
    });
}

void SmazJineORG_UROVne(TOddeleni& compartment, const QString& first, const QString& second,
                        const QString& third)
{
    KeepOnly(compartment.Stands(), [&](TPorost& stand) {
        const auto matches = [&](int position, const QString& level) {
            return level == u"*" || stand.GetOrgLevel(position) == level;
        };
        // All three levels have to match, and "*" leaves its level open: "12", "*", "*" keeps the
        // stands whose first level is "12".
        return matches(0, first) && matches(1, second) && matches(2, third);
    });
}

} // namespace

void RegisterStandFilters()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        // The names in braces follow the order of the function's parameters after the compartment.
        p.Method("SmazPodleMZDDleVladNariz", SmazPodleMZDDleVladNariz, {"CisloPodminky", "stariPlanu"});
        p.Method("SmazPodleMZDDleDrevin", SmazPodleMZDDleDrevin, {"CisloPodminky"});
        p.Method("VyberJenJehicnanyNeboJenListnace", VyberJenJehicnanyNeboJenListnace, {"CisloPodminky"});
        p.Method("SmazPodleDruhehoZnakuVPsk", SmazPodleDruhehoZnakuVPsk, {"druhyZnak"});
        p.Method("SmazPodleCil_HS", SmazPodleCil_HS, {"VybCil_HSs"});
        p.Method("SmazPodleHS", SmazPodleHS, {"VybHSs"});
        p.Method("SmazPskBzlJpOstSNulovouVymerou", SmazPskBzlJpOstSNulovouVymerou);
        p.Method("SmazProMostrku", SmazProMostrku);
        p.Method("SmazJineORG_UROVne", SmazJineORG_UROVne, {"VORG_UROVEN1", "VORG_UROVEN2", "VORG_UROVEN3"});
    });
}

} // namespace kib
