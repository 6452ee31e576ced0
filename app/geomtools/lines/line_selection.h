#pragma once

#include "kernel/tool.h"

namespace kib {

/// Selects the border lines of the areas of a layer; with Outer only those that bound one area of it,
/// which are the outer border of the layer. The lines are TKavonLineElement elements of Lines.
class TSelectAreasBorders : public TTool {
    KIB_CLASS(TSelectAreasBorders, TTool)
public:
    void DoIt() override;
    /// The output, made on first use and owned by the tool.
    TEntity* GetResultLines();

    Ref<TEntity> FLines;
    Ref<TEntity> FAreas;
    bool FOuter = false;
    QString FComment;
};

/// The area geometry that the input polyline bounds and whose element belongs to Layer; null when none.
class TLineFindAreaForLayer : public TTool {
    KIB_CLASS(TLineFindAreaForLayer, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override { return number == 0 ? "Layer" : QString(); }

    Ref<TEntity> FLayer;
};

/// Adds to the output the lines of the input that are shared with a layer of LayerName and with none of
/// NotLayerName: both are comma-separated layer names.
class TFindLinesForLayerName : public TTool {
    KIB_CLASS(TFindLinesForLayerName, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override { return number == 0 ? "LayerName" : "NotLayerName"; }

    QString FLayerName;
    QString FNotLayerName;
};

/// Thins out the vertices of the lines of the input: an inner vertex goes where the line without it strays
/// from it by at most Tolerance. The ends always stay.
class TGeneralizeLines : public TTool {
    KIB_CLASS(TGeneralizeLines, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override { return number == 0 ? "Tolerance" : "Comment"; }

    double FTolerance = 0;
    QString FComment;
    /// The lines that the last run thinned out: none means it changed nothing.
    int FThinned = 0;
};

/// The point symbols that the lines of the input carry, as point elements of kind Group in the output.
class TExtractSymbolsFromLines : public TTool {
    KIB_CLASS(TExtractSymbolsFromLines, TTool)
public:
    void DoIt() override;

    int FGroup = 0;
};

} // namespace kib
