/*
 * Gives map layers and working lists of shapes their common behaviour: fitting their rectangle,
 * taking in divided lines and exchanging their whole content. Layers add a list of deleted
 * identifiers, which is published as one comma-separated string. The remaining classes only
 * register themselves under their names.
 */
#include "geo/space/collections.h"

#include "geo/space/line_replacement.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TGeometryList, "E_Collections") {}

void TGeometryList::Update()
{
    // Starting from the empty rectangle lets the result shrink, as the old bounds no longer count.
    SetByDoubleRect(TDoubleRect::Empty());
    Inherited::Update();
}

void TGeometryList::HandleMessage(TZarnoMessage& message, bool& handled)
{
    if (!TakeDividedLine(*this, message, handled))
        Inherited::HandleMessage(message, handled);
}

KIB_PUBLISH(TGeometryElementCollection, "E_Collections")
{
    p.Field("UseColor", &Self::FUseColor);
    p.Field("UseSymbol", &Self::FUseSymbol);
    p.Field("Color", &Self::FColor);
    p.Field("Symbol", &Self::FSymbol);
    // Empty parts are skipped, so an empty string reads back as no identifiers instead of one
    // empty one.
    p.Property(
        "DeletedUUIDs", [](Self& layer) { return layer.FDeletedUUIDs.join(','); },
        [](Self& layer, const QString& list) { layer.FDeletedUUIDs = list.split(',', Qt::SkipEmptyParts); });
    p.Method("AddDeletedUUID", &Self::AddDeletedUUID, {"UUID"});
}

void TGeometryElementCollection::AddDeletedUUID(const QString& uuid)
{
    if (!uuid.isEmpty() && !FDeletedUUIDs.contains(uuid))
        FDeletedUUIDs.append(uuid);
}

KIB_PUBLISH(TAreaCollection, "E_Collections") {}
KIB_PUBLISH(TPolyLineCollection, "E_Collections") {}
KIB_PUBLISH(TPointCollection, "E_Collections") {}
KIB_PUBLISH(TTextCollection, "E_Collections") {}
KIB_PUBLISH(TAreaString, "E_Collections") {}
KIB_PUBLISH(TPolyLineString, "E_Collections") {}
KIB_PUBLISH(TPointString, "E_Collections") {}

void ReplaceElements(TEntity& entity, const TSuperList& elements)
{
    // A second owner holds the former elements across Clear, so one that is also in the new list
    // survives. When it goes out of scope, those with no other owner are freed.
    const Owned<TOwnerEntity> former = New<TOwnerEntity>();
    former->AddAllFrom(&entity);
    entity.Clear();
    for (TElement* element : elements)
        entity.AddElement(element);
}

} // namespace kib
