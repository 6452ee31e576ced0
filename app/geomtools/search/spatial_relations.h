#pragma once

#include "geo/space/area_element.h"
#include "kernel/technology.h"

namespace kib {

/// Answers whether two shapes touch, cross or overlap. Points and texts relate to nothing.
class TSpatialAnalysisTool : public TTechnology {
    KIB_CLASS(TSpatialAnalysisTool, TTechnology)
public:
    bool Relate(TGeometry* first, TGeometry* second);
    bool Relate_Line_Line(const TPolyLineElement& first, const TPolyLineElement& second) const;
    bool Relate_Line_Area(const TPolyLineElement& line, TAreaElement& area);
    /// Neighbours that only share a border do not relate.
    bool Relate_Area_Area(TAreaElement& first, TAreaElement& second);
    /// Whether segments of the two cross, or with `ends` run along each other. A ring repeats its start.
    bool Relate_2PolyElements(PathView first, PathView second, bool ends);

    /// Within it two lines touch.
    double FTolerance = 0;
    /// Ends of two lines that meet do not count as vertices that touch.
    bool FNotEnds = false;
    /// The last line lay in the area or along its border.
    bool FInside = false;
    bool FOver = false;
};

/// The base of the filters. What passes is added to the output, which outlasts a run.
class TSpatialFilter : public TTool {
    KIB_CLASS(TSpatialFilter, TTool)
public:
    TEntity* GetResultElements();

    QString FComment;

protected:
    /// The input, if it has elements. Tells the user of one that is missing or no entity.
    TEntity* FilledInput() const;
    void FitResult();
};

/// Keeps the elements of the input that relate to one of the areas.
class TSelectGeometryElementsByAreas : public TSpatialFilter {
    KIB_CLASS(TSelectGeometryElementsByAreas, TSpatialFilter)
public:
    void DoIt() override;
    /// It stops at the element it has come to, and its output stays as it was.
    bool HeedsBreak() const override { return true; }
    QStringList PositionalProperties() const override { return {"Areas", "Output", "StrictlyInside"}; }

    Ref<TEntity> FAreas;
    /// Lines and areas are judged by their reference points, as points always are.
    bool FStrictlyInside = false;

private:
    bool Passes(TGeometry& shape, TAreaElement& area, TSpatialAnalysisTool& relations) const;
};

/// Keeps the elements of the input whose rectangles meet the bounds, or those of RectElement.
class TSelectGeometryElementsByRect : public TSpatialFilter {
    KIB_CLASS(TSelectGeometryElementsByRect, TSpatialFilter)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override;

    Ref<TElement> FRectElement;
    double FMinX = 0;
    double FMinY = 0;
    double FMaxX = 0;
    double FMaxY = 0;
};

} // namespace kib
