#pragma once

#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

namespace kib {

/// Rebuilds a hatched (TSRFPlocha) or harvest (TTEZPlocha) area layer, its input, from its own border lines
/// cleaned against reference lines (those of DETLines' areas, whose course wins): each new area takes the
/// attributes of the old area under its label point, borders between areas of equal value go, and small,
/// lost and unassigned areas are listed under Errors. When the rebuilt layer would come out empty, the old
/// areas stay and the user is told.
class TRepairSRF : public TTool {
    KIB_CLASS(TRepairSRF, TTool)
public:
    void DoIt() override;
    void FindRefLinesCopy();
    void FindLinesCopy();
    void ClearLines();
    void MakeNewAreas();
    void RemovePseudoBorders();
    void MakeClearAreas();
    /// Nothing to do for the harvest areas once they are rebuilt.
    void ConnectTEZ() {}
    TEntity* GetSRFAre() const { return As<TEntity>(GetInput()); }
    /// The last run built no area and left the layer as it was.
    bool GetKept() const { return FKept; }

    Ref<TEntity> FDETLines;
    double FTolerance = 0;
    /// Kept for scripts; not read.
    Ref<TEntity> FRefAreas;
    Ref<TEntity> FErrors;
    Ref<TRectEntity> FLines;
    Ref<TRectEntity> FRefLines;
    Ref<TEntity> FNewAreas1;
    bool FTEZ = false;
    Ref<TEntity> FErr1;
    Ref<TEntity> FErr2;
    Ref<TEntity> FErr3;

private:
    Ref<TRectEntity> LinesOf(TEntity* areas, const QString& name);
    Owned<TEntity> BuildAreas();
    void Step(const QString& text);
    bool FKept = false;
};

} // namespace kib
