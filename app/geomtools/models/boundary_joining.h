#pragma once

#include "kernel/tool.h"

namespace kib {

class TPointLineSnapTool;
class TPolyLineElement;

/// Makes the ends of boundary lines meet: the ends of master lines are snapped onto other master lines, the
/// master network may be closed at its singular points, and the ends of slave lines are snapped onto the
/// master lines. LResult, LSing and LSlave record where each moved point was before it moved.
class TJoinLHCLines : public TTool {
    KIB_CLASS(TJoinLHCLines, TTool)
public:
    void DoIt() override;
    /// The points that the last run moved: all that its three records hold. Nought when the run changed nothing.
    int GetChanged() const;

    Ref<TEntity> FMasterLines;
    Ref<TEntity> FSlaveLines;
    /// Accepted for scripts; not read.
    bool FJoinMasterLines = false;
    double FMasterSnapDistance = 0;
    double FSlaveSnapDistance = 0;
    bool FSnapInAngle = false;
    double FAngleTolerance = 0;
    bool FSingularities = false;
    bool FNoBorderPoints = false;
    double FBorderLength = 0;
    QString FComment;
    Ref<TPolyLineElement> FLResult;
    Ref<TPolyLineElement> FLSing;
    Ref<TPolyLineElement> FLSlave;
    Ref<TEntity> FSings;

private:
    /// Snaps the end, recording its place in `record` when it moves. Answers whether it moved.
    bool SnapEnd(TPointLineSnapTool& snap, TPolyLineElement& line, bool start, bool shortTest,
                 TPolyLineElement& record, bool retryWithoutAngle);
    TPolyLineElement* NewRecord(Ref<TPolyLineElement>& field, const QString& name);
};

} // namespace kib
