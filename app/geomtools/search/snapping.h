#pragma once

#include "geo/space/poly_element.h"
#include "geo/space/quad_tree.h"
#include "kernel/tool.h"

namespace kib {

class TSpaceGrid;

/// What the pointer was pulled onto. Scripts read the numbers.
enum TSnapStatus : int { snapNone = 0, snapLinePoint = 1, snapLineBody = 2, snapGrid = 3, snapPoint = 4 };

/// Pulls a position onto geometry near it, and changes none.
class TSnapTool : public TTool {
    KIB_CLASS(TSnapTool, TTool)
public:
    double FX = 0;
    double FY = 0;
    double FSnapDistance = 0;

    bool FSnapped = false;
    double FSnapX = 0;
    double FSnapY = 0;
    int FSnapStatus = snapNone;

protected:
    TDoubleCoord Pointer() const { return {FX, FY}; }
    void SnapTo(TDoubleCoord place);
    /// Snaps if the place is within reach and strictly nearer than the best so far. Answers whether it did.
    bool SnapIfNearest(TDoubleCoord place);

    double FLastDistance = 0;
};

/// A grid node beats a point, a point beats a vertex, and a vertex beats a line's body, whatever their
/// distances. Among the same kind the nearest wins, then the one met first. After a snap to a line, the
/// output is that polyline.
class TPointLineSnapTool : public TSnapTool {
    KIB_CLASS(TPointLineSnapTool, TSnapTool)
public:
    void DoIt() override;

    // The steps of DoIt.
    void TrySnapToGrid();
    void TrySnapToPoint();
    void PrepareSnapInAngle();
    void FindLinesInFrame();
    void TrySnapToLinePoint();
    void TrySnapToLineBody();

    /// The candidates of the last search.
    TQuickEntity* GetSnapLines() const { return FSnapLines; }
    TQuickEntity* GetSnapPoints() const { return FSnapPoints; }
    TQTreeWalker* GetQTWalker() const { return FQTWalker; }

    bool FSnapToGrid = false;
    bool FSnapToPoint = false;
    /// The master switch of the next two.
    bool FSnapToLine = false;
    bool FSnapToLinePoint = false;
    bool FSnapToLineBody = false;

    /// None means that of the world.
    Ref<TSpaceGrid> FGrid;
    /// The lines of the edited layer. Without them no line is snapped to, unless NoFrame is set.
    Ref<TRectEntityQTree> FFrameQT;
    Ref<TRectEntityQTree> FSnapQT;
    Ref<TRectEntityQTree> FSnapQT_PNT;
    bool FNoFrame = false;
    /// A polyline to pass over.
    Ref<TElement> FTabuElement;
    bool FNotEnds = false;

    /// Aims from the pointer in the direction Angle: the vertex least off that direction wins, and a body is
    /// snapped to where the aim crosses it.
    bool FSnapInAngle = false;
    double FAngle = 0;
    double FAngleTolerance = 0;
    double FXa = 0;
    double FYa = 0;

    /// The vertex, or the first vertex of the segment; else -1.
    int FSnapIndex = 0;
    bool FWasEnd = false;

protected:
    void Destroy() override;

private:
    TSnapStatus Search();
    template <class Shape>
    void Collect(const TQTree* tree, TQuickEntity& candidates);
    std::vector<TPolyLineElement*> CandidateLines() const;
    bool SnapToVertex(TDoubleCoord vertex);
    bool SnapToSegment(TDoubleCoord a, TDoubleCoord b);

    double FLastAngle = 0;
    Owned<TQuickEntity> FSnapLines = New<TQuickEntity>();
    Owned<TQuickEntity> FSnapPoints = New<TQuickEntity>();
    Owned<TQTreeWalker> FQTWalker = New<TQTreeWalker>();
};

} // namespace kib
