#pragma once

#include "app/gis/forest/forest_model.h"
#include "app/shell/interaction/frame_tool.h"

namespace kib {

/// Finds the forest unit of a chosen level, such as the stand group, that lies under a point. Of two that
/// share the point the first in the model wins. The unit found is kept while the point stays inside it.
class TForestModelSelector : public TFrameSelector {
    KIB_CLASS(TForestModelSelector, TFrameSelector)

public:
    void DoIt() override;
    void FindInput() override { FindInput(this); }
    /// Takes the forest model from the data of that element's world.
    void FindInput(TElement* context);

    Tgis_ForestUnit* GetFrameByXY(Tgis_ItemsForestUnit* unit, double x, double y);

    Tgis_ForestUnit* GetActualFrame() const { return As<Tgis_ForestUnit>(GetOutput()); }
    void SetActualFrame(Tgis_ForestUnit* unit) { SetOutput(unit); }
    void SetFrameClassName(const QString& name);
    void SetReferenceFrameClassName(const QString& name);

    Ref<Tgis_ForestModel> FForestModel;
    /// The level that is looked for, and a higher one that is noted on the way down.
    const ClassInfo* FFrameClass = nullptr;
    const ClassInfo* FReferenceFrameClass = nullptr;
    Ref<Tgis_ForestUnit> FActualReferenceFrame;
    /// The callers' current unit on each level. The search leaves them alone.
    Cursors<Tgis_LHC, Tgis_LS, Tgis_Oddeleni, Tgis_Dilec, Tgis_Porost, Tgis_PorostniSkupina> levels;

private:
    template <class Unit>
    static void PublishLevel(Publisher<Self>& p, const char* name);
    bool IsReference(const Tgis_ForestUnit& unit) const { return &unit.Class() == FReferenceFrameClass; }

    QString FFrameClassName;
    QString FReferenceFrameClassName;
};

} // namespace kib
