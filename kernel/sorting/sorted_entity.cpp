#include "kernel/sorting/sorted_entity.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"

namespace kib {

namespace {

void InsertAt(TEntity& entity, SortedPlace place, TElement* element)
{
    entity.InsertElement(place.NearestRight < 0 ? entity.Count() : place.NearestRight, element);
}

TElement* ElementAt(const TEntity& entity, SortedPlace place)
{
    return place.index < 0 ? nullptr : entity.Get(place.index);
}

} // namespace

KIB_PUBLISH(TSortedEntity, "e_Sort")
{
    p.Field("NoDuplicates", &TSortedEntity::FNoDuplicates);
}

KIB_PUBLISH(TCustomSortedEntity, "e_Sort") {}

KIB_PUBLISH(TSortedByPropertyEntity, "e_Sort")
{
    p.Field("PropertyName", &TSortedByPropertyEntity::FPropertyName);
}

SortedPlace TSortedEntity::FindIndex(const QString& name) const
{
    return Bisect(Count(), [&](int index) { return CompareText(name, Get(index)->GetName()); });
}

void TSortedEntity::AddElement(TElement* element)
{
    if (!element || (FNoDuplicates && Contains(element)))
        return;
    InsertAt(*this, FindIndex(element->GetName()), element);
    element->SetID(added_++);
}

TElement* TSortedEntity::FindElementName(const QString& name)
{
    return ElementAt(*this, FindIndex(name));
}

SortedPlace TCustomSortedEntity::FindIndex(const QString& value)
{
    return Bisect(Count(), [&](int index) { return Compare(value, Get(index)); });
}

int TSortedByPropertyEntity::Compare(const QString& value, TElement* element)
{
    return CompareText(value, element->GetPropertyStringByName(FPropertyName));
}

void TSortedByPropertyEntity::AddElement(TElement* element)
{
    if (element)
        InsertAt(*this, FindIndex(element->GetPropertyStringByName(FPropertyName)), element);
}

TElement* TSortedByPropertyEntity::FindElementByProperty(const QString& value)
{
    return ElementAt(*this, FindIndex(value));
}

} // namespace kib
