#pragma once

#include "app/geomtools/checks/check_tool.h"
#include "geo/space/plane/shapes.h"

/// Defects that drawing by hand leaves in a line network: lines that come close without being joined, and
/// lines that leave a node at a sharp angle.
namespace kib {

class TPolyLineElement;

/// Places where two lines come within Tolerance without meeting at a node: two vertices ("BB"), a vertex
/// and a segment ("BL" at the vertex of the first line, "LB" at the foot on it), and crossings ("LL").
/// Error is ErrorCode after a run that found anything.
class TCheck_LIN_Approaching : public TCheckSpaceEntity {
    KIB_CLASS(TCheck_LIN_Approaching, TCheckSpaceEntity)
public:
    void DoIt() override;
    /// It stops at the line it has come to; the older method runs to its end.
    bool HeedsBreak() const override { return !FOld; }
    /// The older method, by snapping; it gives no error text.
    void DoIt_();
    void Process(const TPolyLineElement& first, const TPolyLineElement& second);
    QString GetErrorMsg() override { return FErrorText; }
    /// Keeps the tolerance with the error, by which the repair judges and snaps it.
    Owned<TErrorGeometryElement> CreateErrorElement() override;

    Ref<TEntity> FLines;
    Ref<TEntity> FRefLines;
    bool FTwoLayers = false;
    double FTolerance = 0;
    QString FComment;
    /// Gets both lines of a pair whose crossing cannot be computed.
    Ref<TEntity> FErrLines;
    bool FSilentMode = false;
    bool FOld = false;
    /// Also the ends of two lines that coincide exactly.
    bool FEnds = false;
    bool FSkipSamePoints = false;
    /// Vertices near shared line ends are compared too.
    bool FENdsNeighborhood = false;

private:
    /// The same on the two lines' vertices as read, with the box around the second's.
    void Process(const TPolyLineElement& first, PathView p, const TPolyLineElement& second, PathView q,
                 const TDoubleRect& boxQ);
    /// Records an error at the place; answers whether the pair is to be left.
    bool Report(TDoubleCoord at, const QString& text);

    QString FErrorText;
    /// The element of the line whose pairs DoIt checks: it is made the input when it has an error to report,
    /// and the last one when the check ends, so that the walk need not touch every element again.
    TGeometryElement* FWalked = nullptr;
};

/// Nodes where two neighbouring lines leave at an angle below MinValue (0.1 radians when 0).
class TCheck_LIN_NodeAngles : public TCheckSpaceEntitySingleValue {
    KIB_CLASS(TCheck_LIN_NodeAngles, TCheckSpaceEntitySingleValue)
public:
    void DoIt() override;
    /// It stops at the node it has come to.
    bool HeedsBreak() const override { return true; }

    Ref<TEntity> FLines;
    QString FComment;

private:
    Ref<TEntity> FNodes;
};

} // namespace kib
