/*
 * Finds a storey's management set by a vote in which each species casts its share for the sets
 * found for it as main and as supporting species. HSdleBeraWinNas is the way in, and a setting
 * sends it to HSdleBeraWinNasStary. That one repeats the vote for one category key after another
 * until a key yields a code. Failures travel inside SetFinding and end up in the storey's
 * FChybaHSDlePhs. Two further functions apply the code books to a storey whose rule row or set is
 * already known.
 */
#include "app/forest/planning/management_set.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/forest/planning/current_row.h"
#include "app/forest/planning/set_lookup.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/publishing.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

// If FChybaHSDlePhs holds this text when a search starts, a failure replaces it with the actual
// reason.
const QString kRecordFailure = "ZAPIS CHYBU";

struct SpeciesShare {
    QString species;
    int share;
    /// Null for a species that is still to be planted.
    TDrevina* row;
};

std::vector<SpeciesShare> StandingSpecies(const TEtaz& storey)
{
    std::vector<SpeciesShare> species;
    for (TDrevina* row : storey.Rows())
        species.push_back({BezMezer(row->GetDR_ZKR()), row->FZAST, row});
    return species;
}

std::vector<SpeciesShare> PlannedSpecies(const TEtaz& storey)
{
    std::vector<SpeciesShare> species;
    for (const TZalesneni* record : storey.Afforestations())
        species.push_back({BezMezer(record->FZAL_DR), record->FZAL_DR_P, nullptr});
    return species;
}

std::vector<SpeciesShare> VotersOf(const TEtaz& storey)
{
    std::vector<SpeciesShare> standing = StandingSpecies(storey);
    // Planned species vote only if the storey has no species rows, so the two kinds of voter never
    // mix in one ballot.
    return standing.empty() ? PlannedSpecies(storey) : standing;
}

/// From the most to the least specific.
QStringList CategoryKeysOf(TPorost& stand)
{
    const QString allCategories = stand.Kategorie1MN()->KategorieVcetnePrekryvu();
    const QString allStatuses = stand.ZvlStMN()->ZvlStVcetnePrekryvu();
    const std::vector<TKategorie1*> categories = stand.Kategorie1MN()->Items();

    // There is at least this one key even for a stand without categories or statuses, and
    // urciHSdleKategoriiStary relies on that.
    QStringList keys = {IsBlank(allStatuses) ? allCategories : allCategories + u':' + allStatuses};
    const auto addWithEachStatus = [&](const QString& category) {
        for (const TZvlSt* status : stand.ZvlStMN()->Items())
            keys.append(category + u':' + status->FZVL_STATUT);
    };
    addWithEachStatus(allCategories);
    keys.append(allCategories);
    if (!categories.empty()) {
        addWithEachStatus(categories.front()->FKATEGORIE);
        keys.append(categories.front()->FKATEGORIE);
    }
    for (const TKategorie1* category : categories)
        addWithEachStatus(category->FKATEGORIE);
    for (const TKategorie1* category : categories)
        keys.append(category->FKATEGORIE);
    // The first of equal keys stays, so the order holds. Categories A and B, joined as "A/B", with
    // statuses S and T, joined as "S/T", give A/B:S/T, A/B:S, A/B:T, A/B, A:S, A:T, A, B:S, B:T,
    // B.
    keys.removeDuplicates();
    return keys;
}

SetFinding urciHSProKategorii(TEtaz& storey, TCiselZarno& books, const QString& categoryKey)
{
    SetBallot ballot;
    for (const SpeciesShare& voter : VotersOf(storey)) {
        const SetFinding main = hsProDrevinuPostaru(storey, books, categoryKey, voter.species, false);
        ballot.Cast(voter.share, main, hsProDrevinuPostaru(storey, books, categoryKey, voter.species, true));
    }
    return ballot.Majority();
}

SetFinding urciHSdleKategoriiStary(TEtaz& storey)
{
    TCiselZarno* books = CodeBooksOf(storey);
    TPorost* stand = storey.OwnerPorost();
    // Here the finding comes back without a code and without a reason.
    if (!books || !stand || VotersOf(storey).empty())
        return {};
    if (const QString missing = MissingDecreeTable(*books); !missing.isEmpty()) {
        ShowMessage(missing);
        return {.failure = missing};
    }
    // Keeps the finding for the most specific key. If no key yields a code, its reason is the one
    // reported, not that of the last and broadest key.
    std::optional<SetFinding> first;
    for (const QString& key : CategoryKeysOf(*stand)) {
        SetFinding finding = urciHSProKategorii(storey, *books, key);
        if (!finding.code.isEmpty())
            return finding;
        if (!first)
            first = std::move(finding);
    }
    return *first;
}

bool CountsAsSpruce(const SpeciesShare& voter)
{
    static const QStringList firs = {"JD", "JDO", "DG"};
    // The share must be reached by one species alone: JD 40 and DG 30 do not add up to 60.
    return voter.share >= 60 && firs.contains(voter.species);
}

SetFinding urciHSdleBeraWin(TEtaz& storey)
{
    TCiselZarno* books = CodeBooksOf(storey);
    if (!books)
        return {};
    const std::vector<SpeciesShare> voters = VotersOf(storey);
    if (voters.empty())
        return {.failure = "Nelze určit HS. V etaži nejsou ani dreviny, ani zalesnění."};

    const bool byStandType = PhsSwitches.DleMrazilaABrotlickaUpozadovaniSmrku;
    SetBallot ballot;
    for (const SpeciesShare& voter : voters) {
        // The row must stay current through both searches below, because the decree's conditions
        // look at it. The scope ends with each turn of the loop, which restores the previous row.
        // A planned species has no row, hence the optional.
        std::optional<CurrentRowScope> current;
        if (voter.row)
            current.emplace(*voter.row);
        // The substitution affects the search as main species only. As supporting species the
        // voter keeps its own code.
        const QString mainSpecies = byStandType && CountsAsSpruce(voter) ? "SM" : voter.species;
        const SetFinding main = hsProDrevinu(storey, *books, mainSpecies, false);
        // When voting by stand type, a planned species weighs double: a share of 30 casts 60.
        ballot.Cast(byStandType && !voter.row ? 2 * voter.share : voter.share, main,
                    hsProDrevinu(storey, *books, voter.species, true));
    }
    return byStandType ? ballot.MajorityByStandType() : ballot.Majority();
}

} // namespace

QString HSdleBeraWinNas(TEtaz& storey)
{
    // Sorting changes the stand itself and comes before the choice of method, because
    // CategoryKeysOf puts the first category ahead of the others.
    if (TPorost* stand = storey.OwnerPorost(); stand && PhsSwitches.triditKategoriePredHSdleBERAWIN)
        stand->Kategorie1MN()->setridPodlePropertyString("KATEGORIE", true);
    if (PhsSwitches.PocitatHSdleBeraWinPostaru)
        return HSdleBeraWinNasStary(storey);
    const SetFinding finding = urciHSdleBeraWin(storey);
    if (finding.code.isEmpty() && storey.FChybaHSDlePhs == kRecordFailure)
        storey.FChybaHSDlePhs = finding.failure;
    return finding.code;
}

QString HSdleBeraWinNasStary(TEtaz& storey)
{
    SetFinding finding;
    try {
        finding = urciHSdleKategoriiStary(storey);
    } catch (const Error& error) {
        // An error becomes an ordinary failure, so the caller gets an empty code and no exception.
        finding.failure = error.Text();
    }
    if (finding.code.isEmpty())
        storey.FChybaHSDlePhs =
            storey.FChybaHSDlePhs == kRecordFailure ? finding.failure : "HS nebylo možno určit";
    return finding.code;
}

int procentoDrevinDleRadkuDrKtgPhs(TEtaz& storey, bool supporting)
{
    TCiselZarno* books = CodeBooksOf(storey);
    const int position = storey.FcisRadku_DrKtgPhs;
    // -1 says that there is no rule to measure by, as distinct from 0, where the rule exists but
    // no species matches it. The position counts from 0.
    if (!books || position < 0 || position >= books->DrKtgPhsMN()->Count())
        return -1;
    const TDrKtgPhs& rule = *books->DrKtgPhsMN()->At(position);
    int sum = 0;
    // JeHolina alone decides which species count here. VotersOf instead takes the planned ones
    // when there are no species rows.
    for (const SpeciesShare& item : storey.JeHolina() ? PlannedSpecies(storey) : StandingSpecies(storey)) {
        if (rule.obsahujeDrevinu(item.species, supporting))
            sum += item.share;
    }
    return sum;
}

QString zasahDlePHS(TEtaz& storey)
{
    TCiselZarno* books = CodeBooksOf(storey);
    // Without code books the message itself is returned in place of the result.
    return books ? books->zasahDlePHS(storey.FHS, storey.FVEK) : "neni CiselZarno";
}

} // namespace kib
