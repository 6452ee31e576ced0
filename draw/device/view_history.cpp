/*
 * Keeps the views of a window in a list with the newest at index 0, while FActualInfoIndex marks
 * the current one. Next moves towards 0 and Previous towards the end. Recording a view either
 * fills the current entry or goes through AddNewest, which also keeps the list within its bound.
 */
#include "draw/device/view_history.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TProjectionInfo, "e_ProjectionInfo")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("Scale", &Self::FScale);
    p.Field("VirtualScale", &Self::FVirtualScale);
}

void TProjectionInfo::SetView(double x, double y, double scale, double virtualScale)
{
    FX = x;
    FY = y;
    FScale = scale;
    FVirtualScale = virtualScale;
}

KIB_PUBLISH(TProjectionInfoEntity, "e_ProjectionInfo")
{
    p.Field("ActualInfoIndex", &Self::FActualInfoIndex);
    p.Computed("NoNext", &Self::GetNoNext);
    p.Computed("NoPrevious", &Self::GetNoPrevious);
    p.Command("NewProjection", &Self::SetNewProjection);
    p.Computed("ActualProjectionInfo", &Self::GetActualProjectionInfo).Public();
}

void TProjectionInfoEntity::Loaded()
{
    Inherited::Loaded();
    DropOldest();
}

TProjectionInfo* TProjectionInfoEntity::GetActualProjectionInfo()
{
    if (NoElements())
        Add<TProjectionInfo>()->SetView(0, 0, 0, 5000);
    // The index is a public, published field that may hold anything, so it is checked before use.
    const bool listed = FActualInfoIndex >= 0 && FActualInfoIndex < Count();
    return listed ? As<TProjectionInfo>(Get(FActualInfoIndex)) : nullptr;
}

void TProjectionInfoEntity::Next()
{
    if (!GetNoNext())
        --FActualInfoIndex;
}

void TProjectionInfoEntity::Previous()
{
    if (!GetNoPrevious())
        ++FActualInfoIndex;
}

void TProjectionInfoEntity::ProjectionChange(double x, double y, double scale, double virtualScale)
{
    TProjectionInfo* info = GetActualProjectionInfo();
    if (!info || (info->FX != 0 && info->FY != 0))
        info = AddNewest();
    info->SetView(x, y, scale, virtualScale);
}

void TProjectionInfoEntity::SetNewProjection(const TProjection* projection)
{
    if (projection) {
        AddNewest()->SetView(projection->GetCenterX(), projection->GetCenterY(), projection->GetScale(),
                             projection->GetVirtualScale());
    }
}

TProjectionInfo* TProjectionInfoEntity::AddNewest()
{
    // Frees from the current entry's neighbour down to 0, so the remaining indexes stay valid.
    // With index 2, entries 1 and 0 go and the current view becomes the second, behind the new
    // one. The minimum covers an index beyond the list.
    for (int newer = std::min(FActualInfoIndex, Count()) - 1; newer >= 0; --newer)
        FreeElementIndex(newer);
    const auto info = New<TProjectionInfo>();
    InsertElement(0, info);
    // Set before DropOldest, which then leaves the index alone and cannot free the new entry at
    // the front.
    FActualInfoIndex = 0;
    DropOldest();
    return info;
}

void TProjectionInfoEntity::DropOldest()
{
    if (Count() <= kViewHistoryLength)
        return;
    while (Count() > kViewHistoryLength)
        FreeElementIndex(Count() - 1);
    // A current view among those dropped gives way to the oldest kept.
    FActualInfoIndex = std::min(FActualInfoIndex, kViewHistoryLength - 1);
}

KIB_PUBLISH(TProjectionInfoModel, "e_ProjectionInfo")
{
    p.Computed("Projections", &Self::GetProjections);
    p.Computed("NamedProjections", &Self::GetNamedProjections);
}

} // namespace kib
