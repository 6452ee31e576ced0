#pragma once

#include "kernel/tool.h"

namespace kib {

class TGeometry;

/// The base of the tools that repair what a check found.
class TSolveErrors : public TTool {
    KIB_CLASS(TSolveErrors, TTool)
};

/// Frees the error elements that show the shape, so that none is left reading a shape that a repair
/// changes or frees.
void FreeErrorElementsOf(TGeometry& shape);

/// Removes the inner vertices of a line that lie within Tolerance of their neighbour. The ends stay, and so
/// do lines of RefLines.
class TSolveCriticalLinePointDistances : public TSolveErrors {
    KIB_CLASS(TSolveCriticalLinePointDistances, TSolveErrors)
public:
    void DoIt() override;

    double FTolerance = 0;
    Ref<TEntity> FRefLines;
    bool FKillErrorElements = false;
    bool FShowMessages = false;
};

/// Frees a line without length, given as itself or by its error element. The element that held it stays,
/// without geometry.
class TSolveZeroLine : public TSolveErrors {
    KIB_CLASS(TSolveZeroLine, TSolveErrors)
public:
    void DoIt() override;

    bool FShowMessages = false;
    bool FKillErrorElements = false;
};

/// Gives the elements that TCheck_Druhy found the kind that their colour and symbol stand for, where
/// exactly one kind does; the input is the check's errors.
class TSolveDruhBarvaZnacka : public TSolveErrors {
    KIB_CLASS(TSolveDruhBarvaZnacka, TSolveErrors)
public:
    void DoIt() override;
    /// Answers whether it was fixed; a fixed error element is freed.
    bool SolveOneError(TElement* error);

    bool FByDruh = false;
    Ref<TEntity> FLayer;
    /// A TKavonDruhCollection.
    Ref<TElement> FDruhy;
    bool FKillErrorElements = false;
    /// Of the last run.
    int FFixed = 0;
    int FNotFixed = 0;
};

} // namespace kib
