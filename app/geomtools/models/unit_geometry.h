#pragma once

#include "kernel/tool.h"

namespace kib {

class Tgis_ForestModel;

/// Gives the units of one level of the forest model, such as the stands, their areas anew from the detail
/// lines: only the lines between different units stay, areas are built from them, and each area goes to the
/// unit whose detail units (stand groups by default) lie under it.
///
/// Every required layer, the model and both classes are checked before anything is removed.
class TCreateLHCGeometry : public TTool {
    KIB_CLASS(TCreateLHCGeometry, TTool)
public:
    void DoIt() override;
    /// Takes the old areas away, and puts every unit of the level, coloured, into ARE_Unit.
    void ResetAll();

    QString FUnitClassName;
    QString FFrameClassName;
    Ref<TEntity> FLIN_DET;
    Ref<TEntity> FARE_Unit;
    Ref<TEntity> FLIN_Unit;
    Ref<Tgis_ForestModel> FForestModel;
    QString FComment;
    int FUnitColor = 0;
    /// Accepted for scripts; not read.
    bool FFreeEmptyUnit = false;
    bool FWithoutFinishPrompt = false;
    bool FDontRemoveOldGeometry = false;
    bool FKURespect = false;
    const ClassInfo* FUnitClass = nullptr;
    const ClassInfo* FFrameClass = nullptr;
    bool FNoLines = false;
};

/// Puts the borders between units of FrameClass (stands by default), found through their RefFrameClass
/// (stand groups), among the lines of the input into the output, a line collection made when none is given.
class TSelectForestBorderLines : public TTool {
    KIB_CLASS(TSelectForestBorderLines, TTool)
public:
    void DoIt() override;

    QString FFrameClassName;
    QString FRefFrameClassName;
    const ClassInfo* FFrameClass = nullptr;
    const ClassInfo* FRefFrameClass = nullptr;
};

/// Puts the stand groups of the input whose designation begins with a number from Min to Max into the output,
/// an area collection made when none is given.
class TSelectPorostniSkupinaNumber : public TTool {
    KIB_CLASS(TSelectPorostniSkupinaNumber, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Min", "Max"}; }
    /// The leading number after blanks: 12 for "  12a", 0 for "a12".
    static int LeadingNumber(const QString& designation);

    int FMin = 0;
    int FMax = 0;
};

} // namespace kib
