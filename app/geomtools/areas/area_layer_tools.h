#pragma once

#include "geo/space/collections.h"
#include "geo/space/poly_element.h"
#include "kernel/tool.h"

namespace kib {

class TStringListElement;

/// One area for every block of connected areas that belong to elements of a class, such as the forest
/// around its glades. The input is a layer of areas; the output, owned by the tool, a TAreaString of the
/// blocks, named "1", "2", ..., bounded by the input's own lines.
class TCreateIslandAreas : public TTool {
    KIB_CLASS(TCreateIslandAreas, TTool)
public:
    void DoIt() override;
    void SetOutput(TElement* output) override;

    void SetRefAreaClassName(const QString& name);
    /// Removes the lines for which TestLine holds, from the last.
    void FreeInnerLines(TEntity& lines);
    /// Whether the line lies inside a block, or outside all: whether two of its areas or none belong to
    /// an element of the class.
    bool TestLine(TPolyLineElement* aLine) const;
    void SetIslandNumbers();

    QString FRefAreaClassName;
    const ClassInfo* FRefAreaClass = nullptr;
    /// Taken, and of no effect.
    bool FClearHoles = false;
};

/// Merges two area layers into one layer of the areas that the borders of both cut out. Each new area
/// becomes a copy of the element that it lies in, of the second layer if it lies in one, else of the
/// first. The sources stay as they are; the copies go to the output, made and owned by the tool if none is
/// given.
class TIntegrateAreaLayers : public TTool {
    KIB_CLASS(TIntegrateAreaLayers, TTool)
public:
    void DoIt() override;
    void Process();
    void FindLines();
    void MakeAreas();

    Ref<TEntity> FAreas1;
    Ref<TEntity> FAreas2;
    /// Either both or none. Without them the borders of the two area layers are taken.
    Ref<TEntity> FLines1;
    Ref<TEntity> FLines2;
    /// Taken, and of no effect.
    bool FCHangeGeometryOnly = false;
    QString FComment;
    bool FNoLines = false;

private:
    void AddCopiesOfLines(TElement* source);

    /// Copies of the borders, which the tool owns.
    Ref<TGeometryElementCollection> FLines;
    /// The new areas, which the tool owns.
    Ref<TEntity> FAreas;
};

/// Builds areas from the input's lines, and an element of a class for every area in which a label point
/// lies, with values copied from the point. Error: 1 no lines, 2 no points, 3 no such geometry element
/// class, 4 an output that is no entity, 0 done.
class TCreateAreasFromLinesAndPoints : public TTool {
    KIB_CLASS(TCreateAreasFromLinesAndPoints, TTool)
public:
    void DoIt() override;
    /// Pairs of the name of the point's property and that of the element's, made on first use.
    TStringListElement* GetTransferModel();

    QString FAreaClassName;
    Ref<TEntity> FPointsEntity;
    QString FComment;
    QString FCommentAreas;
    QString FCommentModel;
    /// The elements get plain areas, which share no borders.
    bool FNoLines = false;

    const ClassInfo* FAreaClass = nullptr;

private:
    void MakeElements(TEntity& output);

    Ref<TStringListElement> FTransferModel;
    Ref<TEntity> FAreas;
};

} // namespace kib
