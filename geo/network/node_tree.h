#pragma once

#include "geo/network/node.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "kernel/tool.h"

#include <bit>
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
        // The bits of each coordinate, mixed by a multiplication: a fraction of what hashing their bytes
        // costs. The two zeros are equal, so they hash alike.
        const auto bits = [](double coordinate) {
            return coordinate == 0 ? 0 : std::bit_cast<quint64>(coordinate);
        };
        const quint64 mixed =
            (bits(place.first) * 0x9E3779B97F4A7C15ull ^ bits(place.second)) * 0xC2B2AE3D27D4EB4Full;
        return size_t(mixed ^ (mixed >> 32));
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

    /// When there are any, the lines are those below these instead, which spares gathering them in an
    /// entity of their own that would own each of them for the while.
    std::vector<TElement*> FRoots;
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

/// The rings of TCreateAreasForQTree, the same ones in the same order, for the lines below the element: as if
/// BuildNodeTree and TRemoveSingleLinesInQTree had run on them, but with the network in tables rather than
/// in a tree, nodes and branches.
Owned<TAreaString> RingsOfLines(TElement* lines);

/// Runs a step of `host`'s work on the input. The text names the step and shows as the host's progress text;
/// afterwards the host's progress stands at the position.
void RunStep(TTool& host, TTool& step, TElement* input, const QString& text, int position);

/// The first three steps, at the positions 1 to 3: a tree of the lines with connected nodes.
Owned<TQTreeTopLin> BuildNodeTree(TTool& host, TElement* lines);
/// The same of the lines below each of the roots.
Owned<TQTreeTopLin> BuildNodeTree(TTool& host, std::vector<TElement*> roots);

} // namespace kib
