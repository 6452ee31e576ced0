#pragma once

#include "kernel/tool.h"

namespace kib {

class Tgis_ForestModel;
class Tgis_ForestUnit;

/// Attaches every stand group of the detail layer to the stand (of the stand layer) under it. The output
/// lists the groups under no stand and those lying in several.
class TCheckForestConnection : public TTool {
    KIB_CLASS(TCheckForestConnection, TTool)
public:
    void DoIt() override;

    Ref<TEntity> FDetLayer;
    Ref<Tgis_ForestModel> FForestModel;
    /// Keeps the group's stand letter: it goes under the stand of that letter in the sub-compartment found.
    bool FFixPorost = false;
    /// The groups that the last run put under another stand: none means the model is as it was.
    int FChanged = 0;
};

/// Merges ForestModel1 into ForestModel: the sub-compartments of each compartment are added with all below.
class TJoinForestModel : public TTool {
    KIB_CLASS(TJoinForestModel, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"ForestModel1", "ForestModel"}; }
    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);

    Ref<Tgis_ForestModel> FForestModel1;
    /// Forest units are matched by number; without it, everything goes into the first one.
    bool FCHeckLHCNumber = false;
};

/// Copies the selected stands or stand groups, with their upper levels, into ForestModel.
class TDuplicateForestModelForSelect : public TJoinForestModel {
    KIB_CLASS(TDuplicateForestModelForSelect, TJoinForestModel)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Select", "DETAreas", "ZAKAreas", "SelectIsZAK"}; }

    Ref<TEntity> FSelect;
    Ref<TEntity> FDETAreas;
    Ref<TEntity> FZAKAreas;
    bool FSelectIsZAK = false;
};

/// Normalises the names of sub-compartments and stands and merges the units that then repeat. Error counts
/// the merged duplicates; Changed counts every change to the model and its layers: names put right, units
/// merged or freed, and units added to ZAKAreas or DETAreas.
class TSolveForestModelMishMash : public TTool {
    KIB_CLASS(TSolveForestModelMishMash, TTool)
public:
    void DoIt() override;
    void SolveForestUnit(Tgis_ForestUnit& unit);
    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);

    bool FFreeEmptyItems = false;
    Ref<TEntity> FZAKAreas;
    Ref<TEntity> FDETAreas;
    bool FSilentMode = false;
    int FEmptyUnits = 0;
    int FChanged = 0;
};

/// Puts a new element of DstClass in the place of the input everywhere, with the input's elements and name.
/// Result: "I" without input, "S" when it is not of SrcClass, "D" when done.
class TExchangeElementClass : public TResultTool {
    KIB_CLASS(TExchangeElementClass, TResultTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"SrcClassName", "DstClassName"}; }
    void SetSrcClassName(const QString& name);
    void SetDstClassName(const QString& name);

    QString FSrcClassName;
    QString FDstClassName;
    const ClassInfo* FSrcClass = nullptr;
    const ClassInfo* FDstClass = nullptr;
};

} // namespace kib
