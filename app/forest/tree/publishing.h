#pragma once

#include "app/codelists/tables/catalogue.h"
#include "app/forest/base/forest_element.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

/// What the property lists of the forest levels have in common.
namespace kib {

class Dataset;

/// The code table as the element sees it, or null.
Dataset* CodeTableOf(TObecnyLesniPrvek& element, CodeTable table);
/// The "POPIS" of a code, or the marker of a failed look-up.
QString CodeName(TObecnyLesniPrvek& element, CodeTable table, const QString& code);
QString CodeName(TObecnyLesniPrvek& element, CodeTable table, int code);
/// A column of the species table.
QString SpeciesColumn(TObecnyLesniPrvek& element, const QString& species, const QString& column);
/// The German abbreviation of a species, or else its German name.
QString GermanSpeciesText(TObecnyLesniPrvek& element, const QString& species);
bool IsKnownSpecies(TObecnyLesniPrvek& element, const QString& species, bool resultIfEmpty);

/// Halves go to the even neighbour, as everywhere in the plan. A value beyond the range of int, such as the
/// sum of a damaged plan's volumes at its end, is held at the end of the range.
int RoundToInt(double value);
/// To that many decimals, halves to even.
double RoundToDecimals(double value, int decimals);
/// With a decimal point, for the exchange format.
QString ExchangeNumber(double value, int decimals);
QString NumberUnlessZero(int value);

/// A stored property whose accessors interpret a field. Copies and model files take the field as it is: going
/// through the accessors would keep the interpretation, and repeat their side effects.
template <class T, class Getter, class Setter, class V, class C>
void PublishInterpreted(Publisher<T>& p, const char* name, Getter getter, Setter setter, V C::*field)
{
    const auto get = [=](T& element) -> V {
        return IsRestoringProperties() ? element.*field : std::invoke(getter, element);
    };
    const auto set = [=](T& element, V value) {
        if constexpr (std::is_member_object_pointer_v<Setter>)
            element.*field = std::move(value);
        else if (IsRestoringProperties())
            element.*field = std::move(value);
        else
            std::invoke(setter, element, std::move(value));
    };
    p.Property(name, get, set);
}

/// The name of the code that another property holds.
template <class T>
void PublishCodeName(Publisher<T>& p, const char* name, CodeTable table, const QString& codeProperty)
{
    p.Computed(name, [=](T& element) {
        return CodeName(element, table, TrimControls(element.GetPropertyStringByName(codeProperty)));
    });
}

/// A real field as the exchange format writes it.
template <class T, class C>
auto PublishExchangeNumber(Publisher<T>& p, const char* name, double C::*field, int decimals)
{
    const auto get = [=](T& element) {
        return ExchangeNumber(RoundToDecimals(element.*field, decimals), decimals);
    };
    const auto set = [=](T& element, const QString& text) { element.*field = TextNaReal(text); };
    return p.Property(name, get, set).NotStored().NumberText();
}

} // namespace kib
