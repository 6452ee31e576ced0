#pragma once

#include "app/geomtools/checks/check_tool.h"
#include "geo/space/plane/shapes.h"
#include "geo/space/quad_tree.h"

namespace kib {

class TIntegerPropertyFilter;
class TQTree;

/// Angles at the vertices of lines and area rings, in radians from 0 to π, held against the range. A
/// hairpin turn is a small angle.
class TCheckPolyAngle : public TCheckSpaceEntitySingleValue {
    KIB_CLASS(TCheckPolyAngle, TCheckSpaceEntitySingleValue)
public:
    int GetCheckErrorCode() override { return 5000 + FState; }
    QString GetErrorMsg() override;
    bool CheckInput() override;

private:
    /// Without FullCheck, stops at the first failure of the ring.
    bool CheckRing(const Path& vertices, bool closed);
};

/// Lengths of the segments of a line or area ring, the closing segment of a ring aside.
class TCheckPolyDistance : public TCheckSpaceEntitySingleValue {
    KIB_CLASS(TCheckPolyDistance, TCheckSpaceEntitySingleValue)
public:
    int GetCheckErrorCode() override { return 5010 + FState; }
    QString GetErrorMsg() override;
    bool CheckInput() override;
};

/// Whether a line runs along lines that the same check was given before it. It records no error element:
/// a failure shows in the answer, State and the position only.
class TCheckPolyLineOverlay : public TCheckSpaceEntitySingleValue {
    KIB_CLASS(TCheckPolyLineOverlay, TCheckSpaceEntitySingleValue)
public:
    int GetCheckErrorCode() override { return 5020 + FState; }
    QString GetErrorMsg() override;
    bool CheckInput() override;
    TQTree* GetQTree() const { return FQTree; }

    double FTolerance = 0;

private:
    Ref<TQTree> FQTree;
};

/// Whether an area's reference point, where its label goes, lies inside it.
class TCheckAreaPointInside : public TCheckSpaceEntity {
    KIB_CLASS(TCheckAreaPointInside, TCheckSpaceEntity)
public:
    int GetCheckErrorCode() override { return 6000 + FState; }
    QString GetErrorMsg() override;
    bool CheckInput() override;
};

/// Whether a point or text lies closer than Tolerance to one checked before it by the same check; in a run over
/// a layer, before it in that run.
class TCheckPointPointDistance : public TCheckSpaceEntitySingleValue {
    KIB_CLASS(TCheckPointPointDistance, TCheckSpaceEntitySingleValue)
public:
    int GetCheckErrorCode() override { return 6020 + FState; }
    QString GetErrorMsg() override;
    bool CheckInput() override;
    /// Forgets the points of the last run, which would each meet itself again.
    void StartLayerRun() override;
    TQTree* GetQTree() const { return FQTree; }

    double FTolerance = 0;

private:
    Ref<TQTree> FQTree;
};

/// Whether a drawing point keeps off the lines of its map (or, with InTolerance, lies on one). The lines
/// are those of Lines, or else those of the map's first line layer.
class TCheckPointLineDistance : public TCheckSpaceEntitySingleValue {
    KIB_CLASS(TCheckPointLineDistance, TCheckSpaceEntitySingleValue)
public:
    int GetCheckErrorCode() override { return 6020 + FState; }
    QString GetErrorMsg() override;
    bool CheckInput() override;
    TQTree* GetQTree() const { return FQTree; }
    /// Which points are checked. Made on first use, and owned.
    TIntegerPropertyFilter* GetFilter();
    /// Looks the lines up again at the first point of the run: they may have changed since the last.
    void StartLayerRun() override;

    double FTolerance = 0;
    bool FInTolerance = false;
    Ref<TEntity> FLines;

private:
    /// The tree of the lines, built at the first point that the filter lets through; a line without a shape is
    /// counted as not looked at (FUnlooked).
    void BuildQTree();
    void AddLines(const TEntity& lines);

    Ref<TQTree> FQTree;
    Ref<TIntegerPropertyFilter> FFilter;
};

} // namespace kib
