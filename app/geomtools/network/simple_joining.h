#pragma once

#include "kernel/tool.h"

namespace kib {

class TNode;
class TNodeBranch;

/// Makes one line of every two bare lines of the input that meet end to end where no third one does. The
/// input is a rectangle entity; a chain of pieces becomes one line in one run.
class TJoinSimpleLines : public TTool {
    KIB_CLASS(TJoinSimpleLines, TTool)
public:
    void DoIt() override;
};

/// The nodes where exactly two of the lines meet, which the caller frees; null for lines that are no
/// rectangle entity.
Owned<TEntity> FindJoints(TTool& host, TElement* lines);

/// Gives the kept line the absorbed line's vertices beyond the node, frees the node's branches, rewires
/// the absorbed line's far node to the kept line, and frees the absorbed line.
void JoinThroughNode(TNode& node, TNodeBranch& kept, TNodeBranch& absorbed);

} // namespace kib
