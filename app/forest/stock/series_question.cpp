/*
 * Puts a yes-or-no question to the user until it is answered for all cases, and from then on
 * returns that answer without a prompt.
 */
#include "app/forest/stock/series_question.h"

#include "platform/core/prompt.h"

namespace kib {

RecomputationAnswers RememberedAnswers;

bool SeriesQuestion::Ask(const QString& title, const QString& text)
{
    if (answerToAll_)
        return *answerToAll_;
    const Answer answer = kib::Ask({.text = text,
                                    .buttons = {Answer::Yes, Answer::No, Answer::YesToAll, Answer::NoToAll},
                                    .title = title});
    const bool yes = answer == Answer::Yes || answer == Answer::YesToAll;
    // A stored "no" counts as well, since the test above asks whether there is an answer, not
    // which.
    if (answer == Answer::YesToAll || answer == Answer::NoToAll)
        answerToAll_ = yes;
    return yes;
}

} // namespace kib
