#pragma once

#include "geo/network/node.h"
#include "geo/space/quad_tree.h"
#include "kernel/tool.h"

#include <optional>

namespace kib {

/// Two lines, one of each network, that leave a common node in nearly the same direction: where they meet
/// again they are one border drawn twice. The bridge owns both lines, so a line finds its bridge among its
/// owners.
class THBridge : public TOwnerEntity {
    KIB_CLASS(THBridge, TOwnerEntity)
public:
    TElement* GetA1() const { return FA1; }
    TElement* GetA2() const { return FA2; }
    void SetA1(TElement* line) { ExchangeFieldElement(FA1, line); }
    void SetA2(TElement* line) { ExchangeFieldElement(FA2, line); }
    TPolyLineElement* Fixed() const { return As<TPolyLineElement>(FA1.Get()); }
    TPolyLineElement* Adjusted() const { return As<TPolyLineElement>(FA2.Get()); }
    bool IsKomplementaryElement(const TElement* value) const { return value && (value == FA1 || value == FA2); }

    /// Whether each line starts at the common node.
    bool FA1b = false;
    bool FA2b = false;
    bool FSameDirection = false;
    bool FDone = false;
    int FA1Index = 0;
    int FA1Index1 = 0;
    int FA2Index = 0;
    int FA2Index1 = 0;

private:
    Ref<TElement> FA1;
    Ref<TElement> FA2;
};

/// Pulls the lines of one layer onto those of another that stays where it is, wherever the two run within
/// Gravity of each other: two networks digitised apart come to share their nodes and, where they follow
/// each other, their vertices. Error is 1 without lines to adjust, 2 without fixed lines. Changed counts what
/// the run did to either layer (lines cut, vertices put in, ends moved, lines given another course): nought
/// where the two networks were in step already.
class TSynchronizeLinesByGravity : public TTool {
    KIB_CLASS(TSynchronizeLinesByGravity, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    void SimilarNodesMoving(bool aTest);
    void DivideLinesByNodes(TEntity* aNodes, TEntity* aLines);
    /// The new first part, or null when the index is no inner vertex.
    TPolyLineElement* DivideLineAtIndex(TPolyLineElement* aL, int aIndex);
    void SolveKomplementaryLines(THBridge* aHB);
    void SolveKomplementaryParts(THBridge* aHB);
    void CheckBridgesAndShiftIndex(TPolyLineElement* aL, int aIndex, int aShift);
    THBridge* FindBridgeforKomplementaryLine(TPolyLineElement* aL) const;

    TEntity* GetDestNodes() const { return FDestNodes; }
    TEntity* GetSrcNodes() const { return FSrcNodes; }
    TRectEntityQTree* GetQTreeDest() const { return FQTreeDest; }
    TRectEntityQTree* GetQTreeSrc() const { return FQTreeSrc; }
    TEntity* GetKomplementaries() const { return FKomplementaries; }
    TEntity* GetSolvedN() const { return FSolvedN; }
    TEntity* GetSolvedL() const { return FSolvedL; }

    Ref<TEntity> FFixedLines;
    Ref<TEntity> FLines;
    double FGravity = 0;
    bool FGIndexSetting = false;
    bool FTest = false;
    int FChanged = 0;

private:
    struct NearPlace {
        int index;
        bool onSegment;
    };
    std::optional<NearPlace> NearPoint(const TPolyLineElement& line, TDoubleCoord point, bool fromNode) const;
    TNode* TargetFor(const TNode& node) const;
    void MoveNode(TNode& node, TNode& target);
    void CutAtSingularities(TEntity& layer);
    Owned<TEntity> NodesOf(TEntity& layer, const QString& name);
    void AddGIndex(TElement* element, int value);
    void MarkGIndex(TElement* element, int value);

    Owned<TEntity> FDestNodes;
    Owned<TEntity> FSrcNodes;
    Owned<TRectEntityQTree> FQTreeDest;
    Owned<TRectEntityQTree> FQTreeSrc;
    Owned<TEntity> FKomplementaries;
    Owned<TEntity> FSolvedN;
    Owned<TEntity> FSolvedL;
};

} // namespace kib
