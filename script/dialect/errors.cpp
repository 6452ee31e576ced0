/*
 * Looks up the Czech message texts by number and builds the dialect's exceptions from them. The
 * factories take their text through CompilerMessage or RunTimeMessage, which share one
 * range-checked lookup, so a number outside the tables throws RangeError instead of giving an
 * exception. The finished object is returned by value, and throwing it is left to the caller.
 */
#include "script/dialect/errors.h"

#include <array>

namespace kib {

namespace {

// Both tables keep their empty entries: numbers stand in programs' protocols.
constexpr std::array<const char*, 25> kCompilerMessages = {
    "Očekávám ",
    "Zde nesmí být ",
    "Chyba v syntaxi",
    "Není povoleno použití proměnné volané odkazem",
    "Příliš mnoho proměnných",
    "Není ordinální typ",
    "Nepovolený typ",
    "Typová neshoda",
    "Nedává ukazatel na prvek",
    "Neznámý typ",
    "Proměnná již existuje",
    "Properta již byla zadána",
    "Neznámý nástroj",
    "Properta neexistuje",
    "Neznámý identifikátor",
    "Neuzavřený řetězec",
    "Neočekávaný konec souboru",
    "Příliš mnoho parametrů",
    "Kolize mezi NameDivider a OwnerDivider",
    "Tento znak není povolen: ",
    "Identifikátor byl již použit",
    "Příliš hluboké vnoření",
    "",
    "",
    "",
};

// Entries 16 and 17 are the ones kRunTooDeep and kRunBroken select, so inserting an entry before
// them would give those stops another text.
constexpr std::array<const char*, 25> kRunTimeMessages = {
    "Nevyčíslitelný výraz",
    "Nevyjádřitelná proměnná",
    "Typová neshoda",
    "Objekt není TElement",
    "Špatné jméno property",
    "Prvek neexistuje",
    "Přiřazení nelze provést",
    "Input musí být prvek nikoliv hodnota",
    "Není zadaný žádný nástroj",
    "Není boolean",
    "Není ordinární typ",
    "Vnitřní chyba",
    "Špatný typ pro case",
    "Objekt není TEntity",
    "Nepoužitelný typ property",
    "Příliš hluboké vnoření volání",
    "Přerušeno uživatelem",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

QString Message(const std::array<const char*, 25>& table, int number)
{
    // Numbers start at 1 and the array at 0: 3 reads table[2] and 25 the last entry, while 0 and
    // 26 throw before the table is touched.
    if (number < 1 || number > static_cast<int>(table.size()))
        throw RangeError("Číslo chyby mimo rozsah: " + QString::number(number));
    return QString::fromUtf8(table[number - 1]);
}

} // namespace

QString CompilerMessage(int number)
{
    return Message(kCompilerMessages, number);
}

QString RunTimeMessage(int number)
{
    return Message(kRunTimeMessages, number);
}

TLangError TLangError::CreateError(int number)
{
    return TLangError(RunTimeMessage(number), number, -1);
}

TRunTimeError TRunTimeError::CreateError(int number)
{
    return TRunTimeError(RunTimeMessage(number), number, -1);
}

TRunStop TRunStop::TooDeep()
{
    return TRunStop(RunTimeMessage(kRunTooDeep), kRunTooDeep, -1);
}

TRunStop TRunStop::Broken(int line)
{
    return TRunStop(RunTimeMessage(kRunBroken), kRunBroken, line);
}

// `toAdd` is joined without a separator, which is why entries 1 and 20 end in a space.
TCompilerError TCompilerError::CreatePos(int number, int line, int position, const QString& toAdd)
{
    return TCompilerError(CompilerMessage(number) + toAdd, number, line, position);
}

} // namespace kib
