#pragma once

#include "app/geomtools/checks/check_tool.h"
#include "geo/space/quad_tree.h"

/// Checks that the borders of a forest map, kept as a line layer, agree with the areas that they bound.
/// Each runs over whole layers and records its errors; none sets Error. Each stops at the element it has come
/// to when the user breaks it off.
namespace kib {

class TQTree;
class TAreaElement;
class TPolyLineElement;

/// Lines that lie in no area and are no border (or, with Inside, lie inside an area without bounding it).
class TCheck_LIN_ARE : public TCheckTool {
    KIB_CLASS(TCheck_LIN_ARE, TCheckTool)
public:
    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    void PrepareQTree();
    /// Of the input.
    void ProcessLine();
    TQTree* GetLevelQT() const { return FLevelQT; }

    Ref<TEntity> FLines;
    Ref<TEntity> FAreas;
    bool FInside = false;

private:
    Ref<TQTree> FLevelQT;
};

/// Areas that the lines enclose but the area layer lacks; or, with RefCompareOnly, the areas of each of
/// two area layers that the other lacks.
class TCHeckAreaExists : public TCheckTool {
    KIB_CLASS(TCHeckAreaExists, TCheckTool)
public:
    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    /// "Missing Are", or the prefix, " Are: " and the area of the reported shape.
    QString GetErrorMsg() override;
    void PrepareQTree();
    void MakeNewAreas();
    void ProcessArea(TAreaElement& area);
    /// Answers false when the user has broken the run off.
    bool ProcessCompare(bool fromReference);
    void ProcessCompareArea(TAreaElement& area, TQTree* tree);

    Ref<TEntity> FLines;
    Ref<TEntity> FAreas;
    Ref<TEntity> FRefAreas;
    /// Only areas up to this size are reported; 0 for any.
    double FMaxArea = 0;
    bool FRefCompareOnly = false;

    Ref<TQTree> FLevelQT;
    Ref<TQTree> FRefQT;
    Ref<TEntity> FNewAreas;
    QString FPrefix;

private:
    void SetQTree(Ref<TQTree>& field, Owned<TQTree> tree);
    /// An area built from the lines is made anew at each run, so its accepted error is not among the owners
    /// of its shape, where the other checks find theirs: it is the known error of this code over an area of
    /// the same extent and size. Such an error goes to SkippedErrors, and true is answered.
    bool SkipKnownArea();
};

/// Borders of areas that are no line of the line layer.
class TCheck_ARE_LIN_LostLines : public TCheckTool {
    KIB_CLASS(TCheck_ARE_LIN_LostLines, TCheckTool)
public:
    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    virtual void ProcessLine(TPolyLineElement& border);

    Ref<TEntity> FLines;
    Ref<TEntity> FAreas;

protected:
    /// Whether the line is that of an element of the layer.
    static bool BelongsTo(TElement& shape, const TEntity* layer);
};

/// Borders with the same area on both sides.
class TCheck_ARE_LIN_SameAre : public TCheck_ARE_LIN_LostLines {
    KIB_CLASS(TCheck_ARE_LIN_SameAre, TCheck_ARE_LIN_LostLines)
public:
    void ProcessLine(TPolyLineElement& border) override;
};

/// Borders that more than two areas share.
class TCheck_ARE_LIN_TooManyAres : public TCheck_ARE_LIN_LostLines {
    KIB_CLASS(TCheck_ARE_LIN_TooManyAres, TCheck_ARE_LIN_LostLines)
public:
    void ProcessLine(TPolyLineElement& border) override;
};

/// Rings of areas whose lines do not meet end to end: an error at each gap.
class TCheck_ARE_LIN_OpenShape : public TCheckSpaceEntity {
    KIB_CLASS(TCheck_ARE_LIN_OpenShape, TCheckSpaceEntity)
public:
    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    virtual void ProcessArea(TAreaElement& area);

    Ref<TEntity> FAreas;
};

} // namespace kib
