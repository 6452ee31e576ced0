/*
 * Answers questions about lists of named settings, and builds and extends such lists. The element
 * wraps a child list that may be null; its queries either test for that or go through Items, which
 * turns null into an empty vector. The free functions fill lists from an INI section or from
 * texts, and add entries only when they are not there yet. How case is treated differs from one
 * lookup to the next.
 */
#include "app/forest/base/string_lists.h"

#include "app/forest/base/ini_section.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"

#include <algorithm>

namespace kib {

KIB_PUBLISH(TLesniStringListElement, "Lesrecur")
{
    p.Property("StringListElement", &Self::GetStringListElement, &Self::SetStringListElement);
    p.Field("AktualniPolozka", &Self::FAktualniPolozka);
    p.Computed("AktualniJeVSeznamu", &Self::AktualniJeVSeznamu);
    p.Computed("AktualniJeVSeznamuAMaAno", &Self::AktualniJeVSeznamuAMaAno);
    p.Method("StringVybranych", &Self::StringVybranych, {"NameDleNehozSeVybira", "oddelovac"});
}

void TLesniStringListElement::SetStringListElement(TStringListElement* list)
{
    // The list already held is left alone, not exchanged for itself.
    if (list != FStringListElement)
        ExchangeFieldElement(FStringListElement, list);
}

std::vector<TStringElement*> TLesniStringListElement::Items() const
{
    return FStringListElement ? FStringListElement->ElementsOf<TStringElement>()
                              : std::vector<TStringElement*>();
}

bool TLesniStringListElement::AktualniJeVSeznamu()
{
    return FStringListElement && FStringListElement->FindElementName(FAktualniPolozka);
}

bool TLesniStringListElement::AktualniJeVSeznamuAMaAno()
{
    // The upper-case name stays in the field, so a later AktualniJeVSeznamu looks up the changed
    // text. Case is ignored for the name only: a value "ano" does not count.
    FAktualniPolozka = AsciiUpper(FAktualniPolozka);
    return std::ranges::any_of(Items(), [&](const TStringElement* item) {
        return item->FValue == "ANO" && AsciiUpper(item->GetName()) == FAktualniPolozka;
    });
}

QString TLesniStringListElement::StringVybranych(const QString& name, const QString& separator) const
{
    QStringList values;
    for (const TStringElement* item : Items()) {
        // Both names are trimmed and put in upper case, so " vek" finds "VEK". Values "1" and "2"
        // with ";" give "1;2"; no match gives an empty text.
        if (UpperTrimmed(item->GetName()) == UpperTrimmed(name))
            values.append(item->FValue);
    }
    return values.join(separator);
}

Owned<TLesniStringListElement> VytvorSeznamZeSekceIni(const QString& path, const QString& section)
{
    const Owned<TStringListElement> items = New<TStringListElement>();
    for (const auto& [key, value] : ReadRequiredSection(path, section))
        items->AddNameString(key, value);
    Owned<TLesniStringListElement> list = New<TLesniStringListElement>();
    // An empty section is treated like a missing one: the result has a null list.
    if (!items->NoElements())
        list->SetStringListElement(items);
    return list;
}

Owned<TStringListElement> StringListNaElement(const QStringList& texts)
{
    Owned<TStringListElement> list = New<TStringListElement>();
    for (const QString& text : texts)
        list->AddNameString(text, text);
    return list;
}

void PridejDoSeznamuKdyzNeni(QStringList& list, const QString& text)
{
    // The spelling listed first stays: "Buk" keeps "BUK" out.
    if (!list.contains(text, Qt::CaseInsensitive))
        list.append(text);
}

void PridejHodnotuKdyzNeni(QStringList& list, const QString& name, const QString& value)
{
    // Name "5" gives "  5=". The padding and the "=" make the prefix test match whole names, so
    // "5" is not taken for "51"; an entry written without the padding is not recognised.
    const QString start = DoplnZleva(name, 3, ' ') + '=';
    const auto hasName = [&](const QString& entry) { return entry.startsWith(start, Qt::CaseInsensitive); };
    if (std::ranges::none_of(list, hasName))
        list.append(start + value);
}

void JmenaNaVelkaPismena(TEntity& entity)
{
    // The entity passed in keeps its own name. Accented letters stay as they are, since only a to
    // z are changed.
    for (TElement* element : entity.Elements()) {
        element->SetName(AsciiUpper(element->GetName()));
        if (auto* inner = As<TEntity>(element))
            JmenaNaVelkaPismena(*inner);
    }
}

} // namespace kib
