/*
 * Splits a typed designation into compartment, sub-compartment and either stand or group, and
 * words the first mistake it finds. The parts are filled in even then, so a caller must look at
 * mistake before using them.
 */
#include "app/codelists/books/stand_designation.h"

#include "app/codelists/support/designations.h"
#include "app/forest/base/text_helpers.h"

#include <QRegularExpression>

namespace kib {

StandDesignation ParseStandDesignation(const QString& text)
{
    // The third part takes one character that is not a digit, which tells a stand from a group:
    // "12Ab" gives 12, A, b, while "12A1a" gives 12, A, no stand and the rest "1a".
    static const QRegularExpression form("^([0-9]*)(.?)([^0-9]?)(.*)");
    static const QRegularExpression groupStart("^[ 0-9][0-9][ a-z]");
    const QRegularExpressionMatch parts = form.match(text);
    const QString digits = parts.captured(1);
    const QString rest = parts.captured(4);

    StandDesignation name;
    name.compartment = TextNaInt(digits);
    name.subCompartment = parts.captured(2);
    name.stand = parts.captured(3);
    if (name.stand.isEmpty() && !rest.isEmpty())
        name.group = NormalizujOznPSK(rest);

    const QString whole = "Jmeno porostu nebo porostni skupiny \"" + text + "\" ";
    const QString within = "V \"" + text + "\" ";
    // The order matters, as each test relies on the earlier ones having passed. "12Abc" gets as
    // far as having both the stand "b" and the rest "c", which is refused.
    if (digits.isEmpty())
        name.mistake = whole + "musí obsahovat císlo oddělení.";
    else if (name.subCompartment.isEmpty())
        name.mistake = whole + "musí obsahovat označení dílce.";
    else if (name.subCompartment != AsciiUpper(name.subCompartment))
        name.mistake = whole + "musí být označení dílce velkým písmenem.";
    else if (name.stand.isEmpty() && rest.isEmpty())
        name.mistake = within + "musí být jméno porostu nebo porostni skupiny.";
    else if (!name.stand.isEmpty() && !rest.isEmpty())
        name.mistake = within + "je jméno porostu \"" + name.stand +
                       "\" a zaroveň jméno por.skupiny \"\" Může být uvedeno buď jedno nebo druhé.";
    else if (name.stand.isEmpty() && !groupStart.match(name.group).hasMatch())
        name.mistake = within + "je jméno porostní skupiny  \"" + rest + "\" uvedeno chybně. ";
    return name;
}

} // namespace kib
