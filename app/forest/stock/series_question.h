#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kib {

/// A question that a long computation may ask of many storeys, until it is answered for all of them.
class SeriesQuestion {
public:
    /// Whether the answer is yes.
    bool Ask(const QString& title, const QString& text);

private:
    std::optional<bool> answerToAll_;
};

/// What the user has said during recomputations. It holds for all plans, until the program ends.
struct RecomputationAnswers {
    /// Whether to compute the volumes of the felling methods 4, 5 and 6.
    std::array<SeriesQuestion, 3> fellingVolumes;
    /// Whether to change a felling area that was entered by hand.
    SeriesQuestion fellingArea;
    bool announceZeroAreas = true;
};

extern RecomputationAnswers RememberedAnswers;

} // namespace kib
