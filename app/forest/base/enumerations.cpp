/*
 * Turns change kinds into text, and texts into change kinds and languages, by name lists whose
 * positions are the enum values, so each list must keep its enum's order.
 */
#include "app/forest/base/enumerations.h"

#include "platform/core/prompt.h"

#include <QStringList>

namespace kib {
namespace {

// These are not quite the enumerators' names: BudeSmazan1 is written "BudeSmazan".
const QStringList kChangeNames = {"nezmenilse", "bylNoveZaveden", "BudeSmazan"};
const QStringList kLanguageNames = {"CESKY", "NEMECKY", "ANGLICKY", "RAKOUSKO"};

int ValueOf(const QString& text, const QStringList& names, const QString& complaint)
{
    for (int value = 0; value < names.size(); ++value) {
        if (names[value].compare(text, Qt::CaseInsensitive) == 0)
            return value;
    }
    ShowMessage(complaint.arg(text));
    return 0;
}

} // namespace

QString TypZmenyNaText(TTypZmeny change)
{
    // A value beyond the list gives an empty text.
    return kChangeNames.value(int(change));
}

TTypZmeny TextNaTypZmeny(const QString& text)
{
    return TTypZmeny(ValueOf(text, kChangeNames, R"(Neznám typZmeny ="%1")"));
}

TJazyk TextNaJazyk(const QString& text)
{
    return TJazyk(ValueOf(text, kLanguageNames, R"(String "%1" není názvem jazyka.)"));
}

} // namespace kib
