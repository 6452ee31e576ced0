#pragma once

#include "kernel/tool.h"

namespace kib {

class TGeometryElement;
class Tgis_ParcelaCast;
class TRectEntity;

/// Finds the small islands of a parcel map: parts of one parcel group that touch no other part of that
/// group, alone or with their neighbours of the group, and together stay below MinArea (m², 50 for 0) by
/// their recorded or their drawn area. Such islands leave the plan (ParZar cleared) and are listed in
/// "PARZAR-". Unless Test is set, every part of the input is first taken into the plan.
///
/// Moved counts the parts that the last run took into the plan or out of it; islands that were out of it
/// already are not counted. A script marks the project changed only where it is above 0.
class TFindParcelyNoParZar : public TTool {
    KIB_CLASS(TFindParcelyNoParZar, TTool)
public:
    void DoIt() override;
    /// Whether no line of the element's areas parts it from another group: true without a shape.
    bool IsIslandArea(TGeometryElement* element);
    /// Walks the island of the part and excludes it if it stays small.
    void TestParcast(Tgis_ParcelaCast* part);

    TEntity* GetParcely() const { return As<TEntity>(GetInput()); }
    TRectEntity* GetOE();
    void SetOE(TRectEntity* list);

    bool FTest = false;
    double FMinArea = 0;
    QString FComment;
    int FMoved = 0;

private:
    Ref<TRectEntity> FOE;
};

/// Lists the areas bounded by at least one line of Lines with the accuracy code Presnost, in
/// "ATR_PUV <code>".
class TFindAreasWithLinePresnost : public TTool {
    KIB_CLASS(TFindAreasWithLinePresnost, TTool)
public:
    void DoIt() override;
    /// It stops at the area it has come to.
    bool HeedsBreak() const override { return true; }
    TRectEntity* GetOE();

    Ref<TEntity> FAreas;
    Ref<TEntity> FLines;
    int FPresnost = 0;
    QString FComment;

private:
    Ref<TRectEntity> FOE;
};

/// Lists the elements of the input drawn as more than one area, in "Multi-Areas ".
class TFindMultiAreas : public TTool {
    KIB_CLASS(TFindMultiAreas, TTool)
public:
    void DoIt() override;
    TRectEntity* GetOE();

    QString FComment;

private:
    Ref<TRectEntity> FOE;
};

} // namespace kib
