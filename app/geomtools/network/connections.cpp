/*
 * Finds the nodes where the lines of a layer meet or end, and finds the layer elements that belong
 * to given nodes. The first tool builds a node tree from the lines, lets a leaf walker copy the
 * nodes with the wanted number of branches to the output, and then takes the tree apart. The last
 * tool goes the other way, from each node through its line to the line's owner in a layer.
 */
#include "app/geomtools/network/connections.h"

#include "draw/device/projection.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <ranges>

namespace kib {

namespace {

// Runs from the last index down, so that freeing an element does not shift those still to be
// visited. A node exactly on the edge counts as outside.
void FreeNodesOutside(TEntity& nodes, const TDoubleRect& view)
{
    for (int i = nodes.GetLastIndex(); i >= 0; --i) {
        const auto* node = As<TNode>(nodes.Get(i));
        if (node && (node->GetX() <= view.MinX || node->GetX() >= view.MaxX || node->GetY() <= view.MinY ||
                     node->GetY() >= view.MaxY))
            nodes.FreeElementIndex(i);
    }
}

} // namespace

KIB_PUBLISH(TFindBreakLineConnections, "T_LineConnections")
{
    p.Field("ByProjection", &Self::FByProjection);
    p.Field("Projection", &Self::FProjection).NotStored();
    p.Field("ConnectionsNumber", &Self::FConnectionsNumber);
    p.Field("AllNodes", &Self::FAllNodes);
}

QString TFindBreakLineConnections::ProgressCaption() const
{
    if (FAllNodes)
        return "Uzly";
    return FConnectionsNumber == 1 ? "Volné konce" : "Uzly s počtem " + QString::number(FConnectionsNumber);
}

void TFindBreakLineConnections::DoIt()
{
    const Ref<TRectEntity> layer = As<TRectEntity>(GetInput());
    if (!layer)
        return;
    // The walker reads 0 as "every node", so 0 or less from the caller is raised to 1, free ends,
    // unless FAllNodes is set. ProgressCaption relies on the corrected number too.
    FConnectionsNumber = FAllNodes ? 0 : std::max(FConnectionsNumber, 1);

    std::optional<TDoubleRect> view;
    if (FByProjection && FProjection)
        view = FProjection->GetModelView();
    // The lines to process, each read from where it is: gathered in an entity, every one of them would have
    // an owner more for the while.
    std::vector<TElement*> lines;
    lines.reserve(layer->ElementsView().size());
    for (TRectEntity* line : layer->ElementsOf<TRectEntity>()) {
        if (!view || line->GetDoubleRect().Overlaps(*view))
            lines.push_back(line);
    }

    std::optional<ProgressScope> progress;
    if (layer->Count() > 100)
        progress.emplace(*this, ProgressCaption(), 5);
    if (!GetOutput())
        SetOutput(New<TOwnerEntity>().Release());

    Owned<TQTreeTopLin> tree = BuildNodeTree(*this, std::move(lines));
    const Owned<TFindSingleNodesInQTree> chooser = New<TFindSingleNodesInQTree>();
    chooser->FConnectionsNumber = FConnectionsNumber;
    chooser->SetOutput(GetOutput());
    // The nodes must be chosen before the next step undoes the tree's ties to the lines.
    RunStep(*this, *chooser, tree, "Hledání osamělých smutných uzlů v QTree", 4);
    RunStep(*this, *New<TDeleteDirectRelationsToLinesInQTree>(), tree, "Rušení QTree vazeb na linie", 5);
    SetProgressText("OK.");
    tree = nullptr;

    // A line reaching into the view also brings its node outside it, which may lack branches
    // because other lines there were left out. Such nodes are freed, and so are nodes outside the
    // view that the output held before.
    if (auto* nodes = As<TEntity>(GetOutput()); nodes && view)
        FreeNodesOutside(*nodes, *view);
}

KIB_PUBLISH(TFindSingleNodesInQTree, "T_LineConnections")
{
    p.Field("ConnectionsNumber", &Self::FConnectionsNumber).Public();
}

// An error, such as an output that is no entity, ends the work on this leaf with a message and
// does not leave the method.
void TFindSingleNodesInQTree::Process(TQTreeLeaf& leaf)
{
    GaugeSet(++leavesSeen_);
    auto* chosen = As<TEntity>(GetOutput());
    const std::vector<TNode*> nodes = NodesOfLeaf(leaf);
    try {
        if (!chosen)
            throw Error("Výstupem není entita");
        for (TNode* node : nodes | std::views::reverse) {
            if (FConnectionsNumber == 0 || node->GetBranchCount() == FConnectionsNumber)
                chosen->AddElement(node);
        }
    } catch (const std::exception&) {
        ShowMessage("Chyba v FindSingleNodesInQTree");
    }
}

KIB_PUBLISH(TFindLinesInNodesForEntity, "T_LineConnections")
{
    p.Field("LinesEntity", &Self::FLinesEntity).NotStored();
}

void TFindLinesInNodesForEntity::DoIt()
{
    const Ref<TEntity> nodes = As<TEntity>(GetInput());
    if (!nodes || !FLinesEntity)
        return;
    // The output is set before the test for an empty input, so no nodes give an empty entity,
    // while a missing input or layer leaves the former output in place.
    const Ref<TOwnerEntity> found = New<TOwnerEntity>().Release();
    SetOutput(found);
    if (nodes->NoElements())
        return;

    const ProgressOnlyScope modelStaysStill;
    ProgressScope progress(*this, "Extrakce linií z uzlů ...", nodes->GetLastIndex());
    for (TNode* node : nodes->ElementsOf<TNode>()) {
        progress.Step();
        auto* line = node->FindElementClass<TPolyLineElement>();
        TElement* element =
            line ? line->FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), FLinesEntity) : nullptr;
        // Both end nodes of a line can lead to the same element, which is wanted once.
        if (!found->Contains(element))
            found->AddElement(element);
    }
}

} // namespace kib
