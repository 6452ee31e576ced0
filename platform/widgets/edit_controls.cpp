/*
 * Reads an edit's text as a number: Number parses for all the conversions, and gives nullopt for
 * both empty and unreadable text, reporting the latter.
 */
#include "platform/widgets/edit_controls.h"

#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {

std::optional<double> TKEdit::Number() const
{
    if (text().isEmpty())
        return std::nullopt;
    const auto number = TryStrToFloat(text());
    if (!number)
        ShowError("Chyba převodu.");
    return number;
}

double TKEdit::AsFloat() const
{
    return Number().value_or(0);
}

double TKEdit::AsFloatRound(int precision, int decimals) const
{
    return StrToFloatDef(AsStringRound(precision, decimals), 0);
}

QString TKEdit::AsStringRound(int precision, int decimals) const
{
    const auto number = Number();
    if (!number)
        return {};
    // With precision 3 and decimals 0, 1234 becomes 1230.
    return FloatToFixedStr(StrToFloatDef(FloatToGeneralStr(*number, precision), *number), decimals);
}

} // namespace kib
