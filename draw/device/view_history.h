#pragma once

#include "draw/device/projection.h"

namespace kib {

/// A view that a map window has shown, or that the user has given a name.
class TProjectionInfo : public TOwnerElement {
    KIB_CLASS(TProjectionInfo, TOwnerElement)

public:
    void SetView(double x, double y, double scale, double virtualScale);

    double FX = 0;
    double FY = 0;
    double FScale = 0;
    double FVirtualScale = 0;
};

/// The views that a window has shown, newest first, to go back and forth in. It keeps the newest
/// kViewHistoryLength of them: the oldest go, also those of a file written before the bound.
class TProjectionInfoEntity : public TOwnerEntity {
    KIB_CLASS(TProjectionInfoEntity, TOwnerEntity)

public:
    static constexpr int kViewHistoryLength = 100;

    void Loaded() override;

    /// An empty history first gets a blank view. Null if the index is outside the list.
    TProjectionInfo* GetActualProjectionInfo();

    bool GetNoNext() const { return FActualInfoIndex < 1; }
    bool GetNoPrevious() const { return FActualInfoIndex >= GetLastIndex(); }
    void Next();
    void Previous();

    /// Records the view that the window now shows. It fills a current entry that is still blank.
    void ProjectionChange(double x, double y, double scale, double virtualScale);
    /// Always as a new entry.
    void SetNewProjection(const TProjection* projection);

    int FActualInfoIndex = 0;

private:
    /// Going elsewhere drops the views that lay ahead.
    TProjectionInfo* AddNewest();
    void DropOldest();
};

class TProjectionInfoModel : public TOwnerEntity {
    KIB_CLASS(TProjectionInfoModel, TOwnerEntity)

public:
    TProjectionInfoEntity* GetProjections() { return NamedPart(FProjections, "Projections"); }
    TOwnerEntity* GetNamedProjections() { return NamedPart(FNamedProjections, "Named Projections"); }

private:
    Ref<TProjectionInfoEntity> FProjections;
    Ref<TOwnerEntity> FNamedProjections;
};

} // namespace kib
