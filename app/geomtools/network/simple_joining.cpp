/*
 * Merges two lines that meet at a node into one, and holds the helpers that find such nodes and do
 * the merge. JoinThroughNode also repairs the node at the absorbed line's other end, which lets
 * the loop take a chain in any order. In a chain A-B-C, joining B into A puts A on the node
 * between B and C, where the next step finds A and C.
 */
#include "app/geomtools/network/simple_joining.h"

#include "app/geomtools/network/connections.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TJoinSimpleLines, "t_JoinLines") {}

void TJoinSimpleLines::DoIt()
{
    auto* lines = As<TEntity>(GetInput());
    if (!lines || lines->NoElements())
        return;
    ProgressScope progress(*this, "Spojení linií...", 0);
    const Owned<TEntity> nodes = FindJoints(*this, lines);
    if (!nodes)
        return;
    SetMaxProgress(nodes->GetLastIndex());
    nodes->ForEach<TNode>([&](TNode& node) {
        progress.Step();
        const std::vector<TNodeBranch*> branches = node.Branches();
        if (branches.size() < 2 || branches[0]->FLine == branches[1]->FLine)
            return;
        // Fetched before the join, which disconnects the branches.
        TPolyLineElement* kept = branches[0]->FLine;
        JoinThroughNode(node, *branches[0], *branches[1]);
        kept->CalculateLabelProps();
    });
}

Owned<TEntity> FindJoints(TTool& host, TElement* lines)
{
    const Owned<TFindBreakLineConnections> finder = New<TFindBreakLineConnections>();
    finder->FConnectionsNumber = 2;
    finder->Set(st_NoProgress, host.Has(st_NoProgress));
    finder->SetInput(lines);
    finder->DoIt();
    return OwnedAs<TEntity>(finder->TakeOutput());
}

void JoinThroughNode(TNode& node, TNodeBranch& kept, TNodeBranch& absorbed)
{
    TPolyLineElement* keptLine = kept.FLine;
    TPolyLineElement* absorbedLine = absorbed.FLine;
    const bool keptStarts = kept.FOrigin;
    const bool absorbedStarts = absorbed.FOrigin;

    Path beyond;
    // Vertex 0, counted from the node, is the joint itself, which the kept line already has. With
    // kept a-b and absorbed c-b meeting in b, only c is added and the result is a-b-c.
    for (int k = 1; k < absorbedLine->VertexCount(); ++k)
        beyond.push_back(absorbedLine->GetOrientedCoord(k, absorbedStarts));
    Path points = keptLine->Coords();
    // A kept line that starts at the joint grows at its front, so the vertices go in reversed,
    // farthest first.
    if (keptStarts)
        points.insert(points.begin(), beyond.rbegin(), beyond.rend());
    else
        points.insert(points.end(), beyond.begin(), beyond.end());
    keptLine->SetCoords(points);

    for (TNodeBranch* branch : node.Branches())
        node.Disconnect(*branch);
    // The far end of the absorbed line is now an end of the kept one: its start if the kept line started at
    // the joint.
    if (const LineEnd far = GiveNodeBranchForLine(absorbedLine, !absorbedStarts); far.node && far.branch) {
        far.node->RemoveElement(absorbedLine);
        far.node->AddElement(keptLine);
        far.branch->FLine = keptLine;
        far.branch->FOrigin = keptStarts;
        if (const LineEnd other = GiveNodeBranchForLine(keptLine, !keptStarts);
            other.branch && other.branch != far.branch)
            far.branch->PairWith(*other.branch);
    }
    absorbedLine->Free();
}

} // namespace kib
