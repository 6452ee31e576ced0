/*
 * Searches a forest model from the top down for a unit of one class that is hit at FX, FY. The
 * setters turn class names into class pointers, which the search compares. DoIt hands the model's
 * units to GetFrameByXY, which calls itself on their items. The unit found becomes the tool's
 * output, while the reference unit is noted in FActualReferenceFrame as a side effect of the
 * descent.
 */
#include "app/shell/interaction/forest_model_selector.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"

namespace kib {

template <class Unit>
void TForestModelSelector::PublishLevel(Publisher<Self>& p, const char* name)
{
    // The unit type alone picks the cursor, for reading and for writing, so a level needs one call
    // here.
    const auto get = [](Self& selector) { return selector.levels.Get<Unit>(); };
    p.Property(name, get, [](Self& selector, Unit* unit) { selector.levels.Set(unit); }).NotStored();
}

KIB_PUBLISH(TForestModelSelector, "t_ForestModelSelector")
{
    p.Field("ForestModel", &Self::FForestModel).NotStored();
    p.Property("FrameClassName", &Self::FFrameClassName, &Self::SetFrameClassName);
    p.Property("ReferenceFrameClassName", &Self::FReferenceFrameClassName, &Self::SetReferenceFrameClassName);
    p.Property("ActualFrame", &Self::GetActualFrame, &Self::SetActualFrame).NotStored();
    p.Field("ActualReferenceFrame", &Self::FActualReferenceFrame).NotStored();
    PublishLevel<Tgis_LHC>(p, "ActualLHC");
    PublishLevel<Tgis_LS>(p, "ActualLS");
    PublishLevel<Tgis_Oddeleni>(p, "ActualOddeleni");
    PublishLevel<Tgis_Dilec>(p, "ActualDilec");
    PublishLevel<Tgis_Porost>(p, "ActualPorost");
    PublishLevel<Tgis_PorostniSkupina>(p, "ActualSkupina");
}

void TForestModelSelector::SetFrameClassName(const QString& name)
{
    // The name and the class pointer have to change together. While the pointer is null, DoIt
    // returns before it searches.
    FFrameClassName = name;
    FFrameClass = GetZarnoClass(name);
}

void TForestModelSelector::SetReferenceFrameClassName(const QString& name)
{
    FReferenceFrameClassName = name;
    FReferenceFrameClass = GetZarnoClass(name);
}

void TForestModelSelector::FindInput(TElement* context)
{
    // The former model is held for the comparison below: the actual frame is dropped when another
    // model, or none, is found, because it belongs to the former one.
    const Ref<Tgis_ForestModel> former = std::exchange(FForestModel, nullptr);
    TWorld* world = WorldOf(context);
    if (!world)
        return;
    if (auto* data = As<TEntity>(world->GetObjectModel()->FindElementName("Data")))
        FForestModel = data->FindElementClass<Tgis_ForestModel>();
    if (FForestModel != former)
        SetActualFrame(nullptr);
}

void TForestModelSelector::DoIt()
{
    if (Has(st_BUSY))
        return;
    if (!FForestModel && FindClassInOwners<TWorld>())
        FindInput();
    if (!FForestModel || !FFrameClass)
        return;
    if (Tgis_ForestUnit* last = GetActualFrame();
        last && last->PointIsInside(FX, FY) && last->IsHitByXY(FX, FY, 0))
        return;

    // Both results are cleared first, so that a search that finds nothing does not leave the units
    // of an earlier point.
    SetActualFrame(nullptr);
    FActualReferenceFrame = nullptr;
    for (Tgis_ItemsForestUnit* unit : FForestModel->ElementsOf<Tgis_ItemsForestUnit>()) {
        // A reference unit is searched even if PointIsInside denies the point.
        if (!IsReference(*unit) && !unit->PointIsInside(FX, FY))
            continue;
        if (Tgis_ForestUnit* found = GetFrameByXY(unit, FX, FY))
            return SetActualFrame(found);
    }
    // The descent may have noted a reference unit without finding a frame in it.
    FActualReferenceFrame = nullptr;
}

Tgis_ForestUnit* TForestModelSelector::GetFrameByXY(Tgis_ItemsForestUnit* unit, double x, double y)
{
    if (!unit || unit->GetNoItems())
        return nullptr;
    const bool holdsFrames = unit->ItemElementClass() == FFrameClass;
    const bool holdsReferences = unit->ItemElementClass() == FReferenceFrameClass;
    if (IsReference(*unit))
        FActualReferenceFrame = unit;

    for (TElement* element : unit->GetItems()->ElementsView()) {
        auto* item = As<Tgis_ForestUnit>(element);
        if (!item || (!holdsReferences && !item->PointIsInside(x, y)))
            continue;
        // Frames are not searched any deeper: a miss goes on to the next item.
        if (holdsFrames) {
            if (!item->GetNoGeometry() && item->IsHitByXY(x, y, 0))
                return item;
            continue;
        }
        auto* divided = As<Tgis_ItemsForestUnit>(item);
        if (!divided)
            return nullptr;
        if (Tgis_ForestUnit* found = GetFrameByXY(divided, x, y))
            return found;
    }
    return nullptr;
}

} // namespace kib
