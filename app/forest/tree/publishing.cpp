/*
 * Looks up names and species data in the code lists that an element can reach, and gives numbers
 * the rounding and text forms that published properties need. The lookups by code all go through
 * CodeTableOf.
 */
#include "app/forest/tree/publishing.h"

#include "app/codelists/tables/code_tables.h"
#include "app/codelists/tables/lookups.h"
#include "app/codelists/tables/table_adaptor.h"
#include "platform/core/numbers.h"

namespace kib {

Dataset* CodeTableOf(TObecnyLesniPrvek& element, CodeTable table)
{
    const auto* tables = As<tciselnik>(element.Ciselnik());
    // The result is null for an element without code lists, and the lookups pass it on as it is.
    return tables ? tables->Table(table) : nullptr;
}

QString CodeName(TObecnyLesniPrvek& element, CodeTable table, const QString& code)
{
    return HodnotaZCiselniku(CodeTableOf(element, table), "Kod", code, "POPIS");
}

QString CodeName(TObecnyLesniPrvek& element, CodeTable table, int code)
{
    return CodeName(element, table, QString::number(code));
}

QString SpeciesColumn(TObecnyLesniPrvek& element, const QString& species, const QString& column)
{
    if (species.isEmpty())
        return {};
    return HodnotaZCiselniku(CodeTableOf(element, CodeTable::TB_DrevCis), "CKOD", species, column);
}

QString GermanSpeciesText(TObecnyLesniPrvek& element, const QString& species)
{
    const QString abbreviation = TrimControls(SpeciesColumn(element, species, "KOD_NEM"));
    // The abbreviation is preferred; the full German name serves when it is blank.
    return abbreviation.isEmpty() ? SpeciesColumn(element, species, "POP_NEMEC") : abbreviation;
}

bool IsKnownSpecies(TObecnyLesniPrvek& element, const QString& species, bool resultIfEmpty)
{
    // Without code lists nothing can be checked, so any species passes.
    return !element.Ciselnik() ||
           NajdiVTabulce(CodeTableOf(element, CodeTable::TB_DrevCis), "CKOD", species, true, resultIfEmpty);
}

int RoundToInt(double value)
{
    return SaturatedInt(RoundToEven(value));
}

double RoundToDecimals(double value, int decimals)
{
    // Halves go to the even digit: 0.125 with two decimals becomes 12.5, then 12, and gives 0.12.
    const double scale = std::pow(10.0, decimals);
    return static_cast<double>(RoundToEven(value * scale)) / scale;
}

QString ExchangeNumber(double value, int decimals)
{
    return FloatToFixedStr(value, decimals, u'.');
}

QString NumberUnlessZero(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

} // namespace kib
