#include "app/codelists/books/code_books.h"
#include "app/codelists/books/conditions.h"
#include "app/forest/planning/management_set.h"
#include "app/queries/row/row_properties.h"
#include "platform/core/error.h"
#include "platform/core/scoped_value.h"

/// The decree's special conditions, which override the management set that its matrix gives.
namespace kib {
namespace {

using Rules = std::vector<TSpecPodHSPhs*>;

/// With this share of the storey the strongest rule decides, even if it has not passed its own minimum.
constexpr int kDecidingShare = 50;

int ShareOf(const TSpecPodHSPhs* rule)
{
    return TextNaInt(rule->FZastoupHS);
}

/// The last rule that holds decides. A faulty one is reported and skipped.
void DecideWithoutSpecies(TEtaz& storey, const Rules& rules)
{
    for (const TSpecPodHSPhs* rule : rules) {
        try {
            if (RuleConditionHolds(rule->FPodminHS, storey.Unit()))
                storey.FHS = rule->FUrciHS;
        } catch (const Error&) {
            PipniAZobraz("chyba v podmínce " + rule->FPodminHS);
        }
    }
}

/// Adds the current species' share to the rules that hold, and answers whether any does.
bool Vote(const TDrevina& species, const Rules& rules)
{
    bool voted = false;
    for (TSpecPodHSPhs* rule : rules) {
        if (RuleConditionHolds(rule->FPodminHS, species.Unit())) {
            rule->FZastoupHS = QString::number(ShareOf(rule) + species.FZAST);
            voted = true;
        }
    }
    return voted;
}

/// A species votes once: with the first of its kinds of damage for which a rule holds.
void VoteOnce(TDrevina& species, const Rules& rules)
{
    if (species.Damages().empty())
        Vote(species, rules);
    for (TPoskozeni* damage : species.Damages()) {
        species.PoskozeniMN()->SetAktualniPrvek(damage);
        if (Vote(species, rules))
            return;
    }
}

void DecideByShares(TEtaz& storey, const Rules& rules)
{
    for (TSpecPodHSPhs* rule : rules)
        rule->FZastoupHS = "0";
    for (TDrevina* species : storey.Rows()) {
        storey.DrevinaMN()->SetAktualniPrvek(species);
        VoteOnce(*species, rules);
    }
    const auto passes = [](const TSpecPodHSPhs* rule) {
        return ShareOf(rule) > TextNaInt(rule->FMinZastoupHS);
    };
    if (const TSpecPodHSPhs* passed = LastThat(rules, passes))
        storey.FHS = passed->FUrciHS;
    else if (const TSpecPodHSPhs* strongest = Greatest(rules, ShareOf);
             strongest && ShareOf(strongest) >= kDecidingShare)
        storey.FHS = strongest->FUrciHS;
}

QString ProposedSet(TEtaz& storey)
{
    // The conditions see the set as far as it has been derived; the stored one comes back even if they fail.
    const ScopedValue<QString> derived(storey.FHS, HSdleBeraWinNas(storey));
    TCiselZarno* books = CodeBooksOf(storey);
    const Rules rules = books ? books->SpecPodHSPhsMN()->Items() : Rules();
    if (storey.Rows().empty())
        DecideWithoutSpecies(storey, rules);
    else
        DecideByShares(storey, rules);
    return storey.FHS;
}

} // namespace

void VypoctiHospSoub(TEtaz& storey)
{
    const QString proposed = ProposedSet(storey);
    if (proposed == storey.FHS)
        return;
    const QString question = "Hospodářský soubor %1 byl zadán ručně, ale dle Berawin zde má být soubor %2.\n"
                             "Ma se soubor %1 přepsat na %2?";
    if (IsMarked(storey, "HS") &&
        !UserAgrees(question.arg(storey.FHS, proposed), "Dotaz na změnu hospodářského souboru."))
        return;
    Store(storey, &TEtaz::FHS, proposed);
    Overrule(storey, "HS");
}

} // namespace kib
