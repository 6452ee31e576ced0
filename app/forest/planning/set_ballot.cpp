/*
 * Adds up weighted votes per management set and elects one. Each call of Cast adds to the
 * candidate of the code it was given, and failed main look-ups gather under "-1" together with
 * their texts. The order of the calls matters, because a failed look-up borrows the minimum of the
 * one before and ties go by position. Either majority method then picks a candidate, which Elect
 * turns into a finding.
 */
#include "app/forest/planning/set_ballot.h"

#include "app/codelists/books/management_sets.h"
#include "app/codelists/support/number_helpers.h"
#include "app/forest/base/text_helpers.h"

#include <algorithm>

namespace kib {

namespace {

const QString kFailed = "-1";

/// A share of exactly 50 % against a minimum of 50 % weighs just over 25, and one of 100 % just over 50.
double Weight(int share, int minimumShare)
{
    // The lower the minimum, the heavier the vote: a share of 40 weighs about 30 at a minimum of
    // 40, but about 20 at 50. The 0.01 also keeps a minimum of 0 from dividing by zero.
    return share * (1 / ((minimumShare - 0.01) * 2 / 100) - 0.5);
}

} // namespace

void SetBallot::Cast(int share, const SetFinding& main, const SetFinding& supporting)
{
    const bool failed = !main.failure.isEmpty();
    if (failed)
        failures_ += main.failure + u' ';
    else
        minimumShare_ = main.minimumShare;
    CandidateOf(failed ? kFailed : main.code).main += Weight(share, minimumShare_);

    // A failed supporting look-up casts no vote and leaves no text.
    if (supporting.failure.isEmpty()) {
        minimumShare_ = supporting.minimumShare;
        CandidateOf(supporting.code).supporting += Weight(share, minimumShare_);
    }
}

SetFinding SetBallot::Majority() const
{
    // The candidate without a code is there from the start, so the list is never empty. Of equals
    // the first wins.
    const Candidate* winner = &*std::ranges::max_element(candidates_, {}, &Candidate::main);
    if (winner->main >= 50)
        return Elect(*winner);
    for (const Candidate& rival : candidates_) {
        const double rivals = rival.main + rival.supporting;
        const double winners = winner->main + winner->supporting;
        // Main 20 with supporting 25 beats main 30 with supporting 10. Only if the sums count as
        // equal do the main votes decide.
        if (StejneNaDesetinna(3, rivals, winners) ? rival.main > winner->main : rivals > winners)
            winner = &rival;
    }
    return Elect(*winner);
}

SetFinding SetBallot::MajorityByStandType() const
{
    const Candidate& spruce = LastEndingIn(1);
    const Candidate& likeSpruce = LastEndingIn(9);
    const Candidate& pine = LastEndingIn(3);
    const Candidate& beech = LastEndingIn(6);
    const auto priority = [&](const Candidate* candidate) {
        return candidate == &pine ? 1 : candidate == &beech ? 2 : candidate == &likeSpruce ? 3 : 0;
    };

    std::vector<const Candidate*> ranking;
    for (const Candidate& candidate : candidates_)
        ranking.push_back(&candidate);
    std::ranges::stable_sort(ranking, std::greater(), [&](const Candidate* candidate) {
        return std::pair(candidate->main, priority(candidate));
    });

    const Candidate* winner = ranking[0];
    // Both spruce types are taken together, so 35 and 25 are enough, and the code ending in 1 is
    // preferred.
    if (spruce.main + likeSpruce.main >= 60)
        winner = spruce.code.isEmpty() ? &likeSpruce : &spruce;
    else if (winner == &spruce && ranking.size() > 1 && priority(ranking[1]) > 0 && ranking[1]->main >= 40)
        winner = ranking[1];

    SetFinding finding = Elect(*winner);
    // Turns 459 into 451, keeping any letters.
    if (JednotkyKodu(finding.code) == 9)
        finding.code = QString::number(TextNaInt(finding.code) - 8) + JenPismena(finding.code);
    return finding;
}

SetBallot::Candidate& SetBallot::CandidateOf(const QString& code)
{
    const auto found = std::ranges::find(candidates_, code, &Candidate::code);
    // New codes go in before the last place, which stays with the candidate without a code. An
    // insertion can move the others, so the reference must be used at once.
    return found != candidates_.end() ? *found : *candidates_.insert(candidates_.end() - 1, {code});
}

const SetBallot::Candidate& SetBallot::LastEndingIn(int digit) const
{
    const auto found =
        std::find_if(candidates_.rbegin(), candidates_.rend(),
                     [&](const Candidate& candidate) { return JednotkyKodu(candidate.code) == digit; });
    return found != candidates_.rend() ? *found : candidates_.back();
}

SetFinding SetBallot::Elect(const Candidate& winner) const
{
    // Failure texts are passed on only if the failures win.
    if (winner.code == kFailed)
        return {.failure = failures_};
    return {.code = winner.code};
}

} // namespace kib
