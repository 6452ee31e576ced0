// What storeys and stand groups take from the unit's list of management sets.

#include "app/codelists/books/code_books.h"
#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

// A storey for which no set is found gets 0 in all three fields, so no values of an earlier set
// remain.
void Uprav_Obm_ObnD_PocObn_BeraWin(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        const TCisHs* set = storey->ManagementSet();
        Store(*storey, &TEtaz::FOBMYTI, set ? set->FOBMYTI : 0);
        Store(*storey, &TEtaz::FOBN_DOBA, set ? set->FOBN_DOBA : 0);
        Store(*storey, &TEtaz::FPOC_OBNOVY, set ? set->POC_OBNOVY() : 0);
    }
}

// The storey with the greatest FVEK speaks for the whole group. Where there is no such storey, or
// it has no code books, a message is shown and the group keeps its value.
void UpravHosp_zp_dleHSBeraWin(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups()) {
        TEtaz* oldest = Greatest(group->Storeys(), &TEtaz::FVEK);
        if (!oldest) {
            ShowMessage("V porostní skupině " + group->CeleOznaceni() +
                        " neumím nalézt hosp.způsob, etáž=nil");
        } else if (!CodeBooksOf(*oldest)) {
            ShowMessage("V etáži " + oldest->CeleOznaceni() + " neumím nalézt hosp.způsob");
        } else {
            // With code books at hand but no matching set, 0 is stored without a message, unlike
            // the two cases above.
            const TCisHs* set = oldest->ManagementSet();
            Store(*group, &TPorostniSkupina::FHOSP_ZP, set ? set->FHOSP_ZP : 0);
        }
    }
}

// Writes -1, the value that DoplnMZDKdeNeni takes for a share not yet given.
void SmazMZD(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        if (!MusiBytMZD(*storey))
            Store(*storey, &TEtaz::FMZD, -1);
    }
}

void DoplnMZDKdeNeni(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        // A share of 0 counts as given and stays. Storeys that SmazMZD has just emptied are not
        // filled again, since the two operations ask MusiBytMZD for opposite answers.
        if (storey->FMZD == -1 && MusiBytMZD(*storey))
            Store(*storey, &TEtaz::FMZD, MZDDleHS(*storey));
    }
}

/// Takes the sections that are no longer called for out of the groups' notes.
void SmazNMDaDTO(TOddeleni& compartment)
{
    const auto needsShare = [](TEtaz* storey) { return MusiBytMZD(*storey); };
    const auto needsNoReason = [](TEtaz* storey) {
        // Both ages are included, and the margin lets an FTO_P of exactly 1 pass: a storey aged 80
        // with 1.0 qualifies, one aged 81 does not.
        return storey->FVEK >= 60 && storey->FVEK <= 80 && storey->FTO_P < 1.001;
    };
    for (TPorostniSkupina* group : compartment.Groups()) {
        // Kept for the comparison at the end, so that a group is marked as edited only if its note
        // really changed.
        const QString before = group->FPSK_TEXT;
        // For a group without storeys none_of is true and any_of is false, so such a group loses
        // the first section and keeps the second.
        if (std::ranges::none_of(group->Storeys(), needsShare))
            group->smazNMD_Text();
        if (std::ranges::any_of(group->Storeys(), needsNoReason))
            group->smazDTO_Text();
        if (group->FPSK_TEXT != before)
            group->SetBylEditovan(true);
    }
}

/// Enters each pair of management set and forest type in the unit's sorted list.
void VyberMzdHsLTADoplndoMZDHospSoubMN(TOddeleni& compartment)
{
    // Without code books there is no list to extend, and the compartment is passed over silently.
    TCiselZarno* books = CodeBooksOf(compartment);
    if (!books)
        return;
    TMZDHospSoubMN& rules = *books->MZDHospSoubMN();
    // The same key serves to recognise duplicates and to find the place in the list, so both agree
    // on what makes two rules equal.
    const auto keyOf = [](TElement* rule) { return static_cast<TMZDHospSoub*>(rule)->CISLOHS_LTSLT(); };
    QSet<QString> listed;
    // Starting from the rules already present keeps a repeated run from entering them twice.
    for (TMZDHospSoub* rule : rules.Items())
        listed.insert(keyOf(rule));
    for (TEtaz* storey : compartment.Storeys()) {
        Owned<TMZDHospSoub> rule = New<TMZDHospSoub>();
        rule->FCISLO_HS = storey->FHS;
        rule->FLT_SLT = storey->OwnerPorostniSkupina()->FLT;
        const QString key = rule->CISLOHS_LTSLT();
        if (listed.contains(key))
            continue;
        // Later storeys with the same pair are then skipped as well.
        listed.insert(key);
        // The search relies on the list being sorted by this key, and each insertion has to keep
        // it so. Between "A" and "C", a "B" for which index 0 is returned goes in at 1. A key
        // below the first one goes to 0, as does any key for which the index is negative; that
        // test comes first, so At(0) is not read then.
        const int nearest = rules.GetNejblizsiPoradiIPodleSetridenePropertyString("CISLOHS_LTSLT", key);
        const bool first = nearest < 0 || key < keyOf(rules.At(0));
        rules.InsertElement(first ? 0 : nearest + 1, rule.Get());
    }
}

} // namespace

void RegisterManagementSetValues()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("Uprav_Obm_ObnD_PocObn_BeraWin", Uprav_Obm_ObnD_PocObn_BeraWin);
        p.Method("UpravHosp_zp_dleHSBeraWin", UpravHosp_zp_dleHSBeraWin);
        p.Method("SmazMZD", SmazMZD);
        p.Method("DoplnMZDKdeNeni", DoplnMZDKdeNeni);
        p.Method("SmazNMDaDTO", SmazNMDaDTO);
        p.Method("VyberMzdHsLTADoplndoMZDHospSoubMN", VyberMzdHsLTADoplndoMZDHospSoubMN);
    });
}

} // namespace kib
