#pragma once

#include <QString>

#include <vector>

namespace kib {

/// The management set that the decree gives for a species or a storey, or else why it gives none.
struct SetFinding {
    QString code = {};
    QString failure = {};
    /// The share from which the species decides alone.
    int minimumShare = 0;
};

/// The species of a storey vote for its management set, each with a weight that grows with its share.
class SetBallot {
public:
    /// The votes of one species, as a main and as a supporting one. Failed look-ups count against all sets.
    void Cast(int share, const SetFinding& main, const SetFinding& supporting);

    /// By the main votes, or by all where those make no majority.
    SetFinding Majority() const;
    /// By the main votes, with rules that hold spruce back. The last digit of a code is its type of stand.
    SetFinding MajorityByStandType() const;

private:
    struct Candidate {
        QString code;
        double main = 0;
        double supporting = 0;
    };

    Candidate& CandidateOf(const QString& code);
    /// A candidate without a code and without votes if none ends in the digit.
    const Candidate& LastEndingIn(int digit) const;
    SetFinding Elect(const Candidate& winner) const;

    /// The last is always the one without a code, which wins where all others have lost weight.
    std::vector<Candidate> candidates_{1};
    QString failures_;
    /// That of the last successful look-up, with which a failed one is weighed.
    int minimumShare_ = 50;
};

} // namespace kib
