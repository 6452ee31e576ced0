#pragma once

#include "geo/network/node_tree.h"

namespace kib {

class TProjection;

/// Adds nodes of the input, a rectangle entity of lines, to the output. Without one it makes a TOwnerEntity,
/// which the caller frees. The lines are not changed, but the nodes are among their owners while they live.
class TFindBreakLineConnections : public TTool {
    KIB_CLASS(TFindBreakLineConnections, TTool)
public:
    void DoIt() override;

    /// Only the nodes strictly inside the projection's view of the model.
    bool FByProjection = false;
    Ref<TProjection> FProjection;
    /// How many branches a node must have; 1 or less finds free ends.
    int FConnectionsNumber = 0;
    bool FAllNodes = false;

private:
    QString ProgressCaption() const;
};

/// Adds the nodes of the input tree that have so many branches to the output; with 0, all.
class TFindSingleNodesInQTree : public TQTreeLeafWalker {
    KIB_CLASS(TFindSingleNodesInQTree, TQTreeLeafWalker)
public:
    void Process(TQTreeLeaf& leaf) override;

    int FConnectionsNumber = 0;

private:
    int leavesSeen_ = 0;
};

/// For each node of the input, the element of a layer that carries the node's first line. The output is a new
/// TOwnerEntity, which the caller frees.
class TFindLinesInNodesForEntity : public TTool {
    KIB_CLASS(TFindLinesInNodesForEntity, TTool)
public:
    void DoIt() override;

    Ref<TEntity> FLinesEntity;
};

} // namespace kib
