#pragma once

#include "geo/network/node.h"
#include "geo/space/quad_tree.h"
#include "kernel/tool.h"

#include <unordered_set>

/// The steps from lines to nodes to rings. The first makes the tree, and each of the others takes it as
/// input. Line ends meet only where their coordinates are equal; TJoinLines sees to that.
namespace kib {

/// A quad tree of lines. A leaf may also hold nodes, in an entity named "NODES".
class TQTreeTopLin : public TRectEntityQTree {
    KIB_CLASS(TQTreeTopLin, TRectEntityQTree)
public:
    std::vector<TPolyLineElement*> Lines() const;
    std::vector<TNode*> Nodes() const;
};

std::vector<TNode*> NodesOfLeaf(TQTreeLeaf& leaf);

/// Where a line ends, by its exact coordinates.
using LineEndPlace = std::pair<double, double>;

struct LineEndPlaceHash {
    size_t operator()(const LineEndPlace& place) const
    {
        const std::hash<double> hash;
        return hash(place.first) * 31 + hash(place.second);
    }
};

/// Calls Process for each leaf of the input tree.
class TQTreeLeafWalker : public TTool {
    KIB_CLASS(TQTreeLeafWalker, TTool)
public:
    void DoIt() override;
    virtual void Process(TQTreeLeaf& leaf) = 0;
    void GaugeSet(int position) { SetProgress(position); }
};

/// The output is a new tree of the input's lines, which the caller frees. Lines without length are left out.
class TReadLinesIntoQTree : public TTool {
    KIB_CLASS(TReadLinesIntoQTree, TTool)
public:
    void DoIt() override;
};

/// Makes one node, still without branches, for each place where lines end.
class TPutNodesIntoQTree : public TQTreeLeafWalker {
    KIB_CLASS(TPutNodesIntoQTree, TQTreeLeafWalker)
public:
    void DoIt() override;
    void Process(TQTreeLeaf& leaf) override;

private:
    std::unordered_set<LineEndPlace, LineEndPlaceHash> places_;
};

/// Gives the nodes a branch for each line end.
class TNodesConector : public TTool {
    KIB_CLASS(TNodesConector, TTool)
public:
    void DoIt() override;
};

/// Disconnects lines that have a free end, until none has.
class TRemoveSingleLinesInQTree : public TTool {
    KIB_CLASS(TRemoveSingleLinesInQTree, TTool)
public:
    void DoIt() override;
};

/// Takes the lines out of the leaves, without freeing any. The nodes stay.
class TDeleteDirectRelationsToLinesInQTree : public TQTreeLeafWalker {
    KIB_CLASS(TDeleteDirectRelationsToLinesInQTree, TQTreeLeafWalker)
public:
    void Process(TQTreeLeaf& leaf) override;
};

/// The output is a new TAreaString, which the caller frees, of rings made of the lines themselves: the faces,
/// anticlockwise, and with IsHole the outer ring of each block of faces, clockwise.
class TCreateAreasForQTree : public TTool {
    KIB_CLASS(TCreateAreasForQTree, TTool)
public:
    void DoIt() override;
};

/// Runs a step of `host`'s work on the input. The text names the step and shows as the host's progress text;
/// afterwards the host's progress stands at the position.
void RunStep(TTool& host, TTool& step, TElement* input, const QString& text, int position);

/// The first three steps, at the positions 1 to 3: a tree of the lines with connected nodes.
Owned<TQTreeTopLin> BuildNodeTree(TTool& host, TElement* lines);

} // namespace kib
