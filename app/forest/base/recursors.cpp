/*
 * Supplies the step that each walk performs on one element; results pile up in fields or in the
 * output list. Nothing here resets them, so a second run of the same recursor would add to the
 * first. The summing and counting walks share one filter for deleted sets, while the changing
 * walks go everywhere. Class pointers are dereferenced unchecked and must not be null.
 */
#include "app/forest/base/recursors.h"

#include "app/forest/base/forest_element.h"
#include "app/forest/base/property_number.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"

#include <algorithm>

namespace kib {

KIB_PUBLISH(TSumaPodleProperty, "Lesrecur")
{
    p.Field("PropertaStr", &Self::FPropertaStr);
    p.Field("Suma", &Self::FSuma);
}

KIB_PUBLISH(TSumRetezecPodleProperty, "Lesrecur")
{
    p.Field("PropertaStr", &Self::FPropertaStr);
    p.Field("Retezec", &Self::FRetezec);
    p.Field("Oddelovac", &Self::FOddelovac);
}

KIB_PUBLISH(TVytvorSeznamPodleProperty, "Lesrecur")
{
    p.Field("PropertaStr", &Self::FPropertaStr);
}

KIB_PUBLISH(TPocetPrvku, "Lesrecur")
{
    p.Field("pocetElement", &Self::FPocetElement);
}

KIB_PUBLISH(TPocetPrvkuVEntite, "Lesrecur")
{
    p.Field("pocetElement", &Self::FPocetElement);
}

KIB_PUBLISH(TNastavHodnotuProperty, "Lesrecur")
{
    p.Field("PropertaStr", &Self::FPropertaStr);
    p.Field("HodnotaStr", &Self::FHodnotaStr);
}

KIB_PUBLISH(TSumVychovaDo40LET, "Lesrecur") {}
KIB_PUBLISH(TPocetHolin, "Lesrecur") {}
KIB_PUBLISH(TMazacTridy, "Lesrecur") {}
KIB_PUBLISH(TRecurursivniGroupper, "Lesrecur") {}

bool LiveTreeRecursor::QProcessBefore(TElement* element)
{
    // The input is exempt: a walk started on a deleted set still covers it, while one met further
    // down is skipped together with its children, because QGoInside asks here too.
    return !IsDeletedSet(element) || element == GetInput();
}

void TSumaPodleProperty::Process(TElement* element)
{
    FSuma += PropertyAsNumber(*element, FPropertaStr);
}

void TSumVychovaDo40LET::Process(TElement* element)
{
    // An element without VEK is skipped before its age is converted. Age 40 still counts: with
    // TV_P 1.5 and PRO_P 0.5 it adds 2.
    if (element->HasPropertyByName("VEK") && StrToInt(element->GetPropertyStringByName("VEK")) <= 40)
        FSuma += PropertyAsNumber(*element, "TV_P") + PropertyAsNumber(*element, "PRO_P");
}

void TSumRetezecPodleProperty::Process(TElement* element)
{
    if (!element->HasPropertyByName(FPropertaStr))
        return;
    const QString value = element->GetPropertyStringByName(FPropertaStr);
    // Empty means nothing is joined yet, so no separator is put in front. With "," the values A,
    // B, A give "A,B".
    if (FRetezec.isEmpty())
        FRetezec = value;
    else if (!PolozkaVSeznamu(FOddelovac, value, FRetezec))
        FRetezec += FOddelovac + value;
}

TVytvorSeznamPodleProperty::TVytvorSeznamPodleProperty(QString property, TIntegerListElement* output)
    : FPropertaStr(std::move(property))
{
    SetOutput(output);
}

void TVytvorSeznamPodleProperty::Process(TElement* element)
{
    auto* list = As<TIntegerListElement>(GetOutput());
    if (!list || !element->HasPropertyByName(FPropertaStr))
        return;
    // The integer decides what is new; of two texts with the same number, only the first gives its
    // name.
    const int value = element->GetPropertyLongIntByName(FPropertaStr);
    if (!list->ValueExists(value))
        list->AddNamed<TIntegerElement>(element->GetPropertyStringByName(FPropertaStr))->FValue = value;
}

void TPocetPrvku::Process(TElement* element)
{
    // The test adds 1 or 0, and descendants of the class count as well.
    FPocetElement += element->InheritsFrom(*FClass);
}

void TPocetHolin::Process(TElement* element)
{
    FPocetElement += element->InheritsFrom(*FClass) && element->NoElements();
}

void TPocetPrvkuVEntite::Process(TElement* element)
{
    if (!element->InheritsFrom(*FClass))
        return;
    const auto counts = [&](const TEntity* owner) { return owner->InheritsFrom(*FEntiClass); };
    // A matching owner adds 1 and hides its own owners; any other owner adds the number of its
    // matching owners. One matching owner and one other with two matching owners add 3.
    for (const TEntity* owner : element->Owners())
        FPocetElement += counts(owner) ? 1 : int(std::ranges::count_if(owner->Owners(), counts));
}

void TNastavHodnotuProperty::Process(TElement* element)
{
    if (element->HasPropertyByName(FPropertaStr))
        element->SetPropertyStringByName(FPropertaStr, FHodnotaStr);
}

void TMazacTridy::Process(TElement* element)
{
    // Children are freed while their parent is processed, so the walk then goes on only to those
    // left. The input itself is never freed.
    if (auto* entity = As<TEntity>(element))
        entity->FreeElementsIf([&](TElement* child) { return child->InheritsFrom(*FClass); });
}

void TRecurursivniGroupper::Process(TElement* element)
{
    // One tool serves all entities in turn and keeps the last one as its input. Without a tool the
    // walk changes nothing.
    if (FGroupper && Is<TEntity>(element)) {
        FGroupper->SetInput(element);
        FGroupper->DoIt();
    }
}

} // namespace kib
