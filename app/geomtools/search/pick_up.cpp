/*
 * Searches a tree for the first shape that lies under a point. TPickUpGeometry holds the hit test
 * and the result, while its descendants decide through QProcessBefore which elements are tested
 * and through QGoInside which are entered. FFound ties them together: once TakeIfHit sets it, the
 * descendants' filters refuse everything, and the rest of the walk tests nothing more.
 */
#include "app/geomtools/search/pick_up.h"

#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TPickUpGeometry, "T_PickUp")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("Found", &Self::FFound);
    p.Field("Multi", &Self::FMulti);
    p.Field("MultiElement", &Self::FMultiElement).NotStored();
}

void TPickUpGeometry::DoIt()
{
    // Must come before the walk, because the filters read FFound and a value left from the last
    // run would make them refuse everything.
    FFound = false;
    FMulti = false;
    FMultiElement = nullptr;
    Inherited::DoIt();
}

void TPickUpGeometry::Process(TElement* element)
{
    TakeIfHit(As<TGeometry>(element));
}

bool TPickUpGeometry::TakeIfHit(TRectEntity* entity)
{
    // Null counts as a miss, so callers can pass the result of a cast straight in.
    if (FFound || !entity || !entity->IsHitByXY(FX, FY, FTolerance))
        return false;
    FFound = true;
    SetOutput(entity);
    return true;
}

template <class... OtherLists>
bool TPickUpGeometry::MayHoldHit(const TElement* element) const
{
    // The fold refuses an element that is one of OtherLists, so whole lists of other shapes are
    // skipped without a look at their members.
    return !FFound && Is<TRectEntity>(element) && !Is<TPolyElement>(element) &&
           !(Is<OtherLists>(element) || ...);
}

KIB_PUBLISH(TPickUpPointElement, "T_PickUp") {}

bool TPickUpPointElement::QProcessBefore(TElement* element)
{
    return !FFound && Is<TPointElement>(element);
}

bool TPickUpPointElement::QGoInside(TElement* element)
{
    // Lines and areas are not entered either, so a point held inside one is not reached.
    return MayHoldHit<TAreaString, TPolyLineString>(element);
}

KIB_PUBLISH(TPickUpPolyLineElement, "T_PickUp") {}

bool TPickUpPolyLineElement::QProcessBefore(TElement* element)
{
    return !FFound && Is<TPolyLineElement>(element);
}

bool TPickUpPolyLineElement::QGoInside(TElement* element)
{
    return MayHoldHit<TAreaString, TPointString>(element);
}

KIB_PUBLISH(TPickUpAreaElement, "T_PickUp") {}

bool TPickUpAreaElement::QProcessBefore(TElement* element)
{
    return !FFound && Is<TAreaElement>(element);
}

bool TPickUpAreaElement::QGoInside(TElement* element)
{
    return MayHoldHit<TPolyLineString, TPointString>(element);
}

void TPickUpAreaElement::Process(TElement* element)
{
    auto* multi = As<TMultiAreaElement>(element);
    if (!multi)
        return Inherited::Process(element);
    // The parts are tested one by one and the part that is hit becomes the output, with the whole
    // kept in FMultiElement. The loop needs no break, since TakeIfHit refuses the later parts once
    // one is taken.
    for (TAreaElement* part : multi->Parts()) {
        if (TakeIfHit(part)) {
            FMulti = true;
            FMultiElement = multi;
        }
    }
}

KIB_PUBLISH(TPickUpGeometryElement, "T_PickUp")
{
    p.Property("ElementClassName", &Self::GetElementClassName, &Self::SetElementClassName);
}

bool TPickUpGeometryElement::QProcessBefore(TElement* element)
{
    if (FFound || !element)
        return false;
    // Compares the class itself, so descendants of FElementClass do not count. Without a class,
    // anything derived from TGeometryElement does.
    return FElementClass ? &element->Class() == FElementClass : Is<TGeometryElement>(element);
}

bool TPickUpGeometryElement::QGoInside(TElement* element)
{
    // Stops at geometry, since the element that holds the shape is wanted and not what lies within
    // the shape.
    return !FFound && Is<TEntity>(element) && !Is<TGeometry>(element);
}

void TPickUpGeometryElement::Process(TElement* element)
{
    TakeIfHit(As<TRectEntity>(element));
}

QString TPickUpGeometryElement::GetElementClassName() const
{
    return FElementClass ? FElementClass->Name() : QString();
}

void TPickUpGeometryElement::SetElementClassName(const QString& name)
{
    // A null class here means no filter by class.
    FElementClass = GetZarnoClass(name);
}

} // namespace kib
