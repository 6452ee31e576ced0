#pragma once

#include "app/geomtools/repairs/simple_repairs.h"

namespace kib {

class TNode;
class TNodeBranch;
class TPolyLineElement;
class TRectEntity;

/// Removes a line too short to mean anything by pulling one of its end nodes onto the other: every line
/// that ends at the moving node ends at the staying one instead, lines left without length go, and lines
/// whose ends now meet are joined. Lines of BaseLines hold a node unless BaseAdmin lets them be adjusted;
/// lines that LineTestTool rejects fix a node for good.
///
/// The end nodes are named by what they are: "1" mobile, "0" held by base lines, "3" fixed by a rejected
/// line, "2" the one chosen to move. With Test the run only names them.
class TSolveShortLine : public TSolveErrors {
    KIB_CLASS(TSolveShortLine, TSolveErrors)
public:
    void DoIt() override;
    void ClearOutputs();
    void FindLines();
    void MakeNodes();
    void Finish();

    TBooleanTool* GetLineTestTool() const { return FLineTestTool; }
    /// Owned from then on; the one before is released.
    void SetLineTestTool(TBooleanTool* tool);

    TRectEntity* GetBaseLin() { return Collection(FBaseLin, "BaseLin"); }
    TRectEntity* GetTestLin() { return Collection(FTestLin, "TestLin"); }
    TRectEntity* GetLin() { return Collection(FLin, "Lin"); }
    TRectEntity* GetGeomLines() { return Collection(FGeomLines, "GeomLines"); }
    TRectEntity* GetNodes() { return Collection(FNodes, "Nodes"); }

    Ref<TEntity> FBaseLines;
    Ref<TEntity> FLines;
    bool FTestAll = false;
    bool FBaseAdmin = false;
    bool FTest = false;
    bool FSwap = false;

    Ref<TPolyLineElement> FLine;
    // Gone once a run has moved the node.
    Ref<TNode> FNode1;
    Ref<TNodeBranch> FBranch1;
    Ref<TNode> FNode2;
    Ref<TNodeBranch> FBranch2;

private:
    TRectEntity* Collection(Ref<TRectEntity>& field, const QString& name);
    /// Whether the test tool accepts the line; no tool accepts all.
    bool Accepts(TPolyLineElement& line);
    /// Names the node and answers how many base lines meet there.
    int Mark(TNode& node, TNodeBranch* own);

    Ref<TBooleanTool> FLineTestTool;
    Ref<TRectEntity> FBaseLin;
    Ref<TRectEntity> FTestLin;
    Ref<TRectEntity> FLin;
    Ref<TRectEntity> FGeomLines;
    Ref<TRectEntity> FNodes;
};

} // namespace kib
