#pragma once

#include "kernel/tool.h"

namespace kib {

class TPolyLineElement;

/// Derives the borders of the forest division from the drawing lines of the stand network: those between
/// sub-compartments (Druh 10602), between compartments (10592) and the outer border of the forest (0, colour
/// 9). Pieces that continue each other are joined, and each derived line that Lines_HRK does not hold yet is
/// added to it; the source lines are never changed. The border selection is that of the stands from borders.
class TCreateHRK : public TTool {
    KIB_CLASS(TCreateHRK, TTool)
public:
    void DoIt() override;
    void SetReferenceClassName(const QString& name);

    void SelectDilec();
    void SelectOddeleni();
    void SelectForest();
    void CreateLinesCopy();
    /// A collection of copies of the entity's drawing lines, each starting at its end with the smaller X.
    Ref<TEntity> CopyLin(TEntity* lines);
    void SetupLines();
    void Finish();
    void JoinLines(TEntity& lines);
    void FinishAndGoHome();
    /// False for a line with the forest on one side only.
    bool TestLine(TPolyLineElement* line) const;

    Ref<TEntity> FLines_HRK;
    Ref<TEntity> FLines_Source;
    QString FReferenceClassName;
    double FTolerance = 0;
    QString FComment;
    const ClassInfo* FReferenceClass = nullptr;
    Ref<TEntity> FLin_Dilec;
    Ref<TEntity> FLin_Oddeleni;
    Ref<TEntity> FLin_Forest;
    Ref<TEntity> FLin_HRKNew;
    /// The lines that the last run added to Lines_HRK: none means the layer held every border already.
    int FAdded = 0;

private:
    void Step(const QString& text);
    TEntity* NewCollection();
};

} // namespace kib
