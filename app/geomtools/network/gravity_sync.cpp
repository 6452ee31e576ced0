/*
 * Pulls the lines of one layer onto a fixed layer where their nodes lie within FGravity, so that
 * borders drawn twice come to coincide. DoIt works in two rounds: the first matches nodes on trial
 * and cuts the lines of each layer at unmatched nodes of the other, the second gathers the nodes
 * anew and moves them. While nodes move, lines leaving in nearly the same direction are paired in
 * a THBridge. A pair met at both ends is solved whole at once, the others in part at the end.
 * Fixed lines may be cut, but only the moving ones are reshaped.
 */
#include "app/geomtools/network/gravity_sync.h"

#include "app/geomtools/network/connections.h"
#include "app/geomtools/network/singularities.h"
#include "app/geomtools/search/snapping.h"
#include "draw/geometry/segments.h"
#include "geo/space/geometry_element.h"
#include "geo/space/line_replacement.h"
#include "kernel/reflection/publisher.h"

#include <cmath>
#include <map>
#include <numbers>

namespace kib {
namespace {

/// Lines leaving a node closer together than this are one border drawn twice.
constexpr double kBridgeAngle = std::numbers::pi / 6;
constexpr int kProgressStride = 50;

bool IsMissing(const TEntity* layer)
{
    return !layer || layer->NoElements();
}

/// The difference of two directions, 0 to π.
double AngleBetween(double a, double b)
{
    const double difference = std::abs(a - b);
    return difference > std::numbers::pi ? 2 * std::numbers::pi - difference : difference;
}

// The flag tells whether the line starts at the common node, so true gives the last vertex and
// false the first.
TDoubleCoord FarEnd(const TPolyLineElement& line, bool startsAtNode)
{
    return line.GetOrientedCoord(0, !startsAtNode);
}

/// The line's vertices from the given one towards the common node's side or away from it.
Path Stretch(const Path& points, int from, int to)
{
    Path result;
    // Both ends are included: from 3 to 1 gives the vertices 3, 2, 1, and equal indices give a
    // single vertex.
    const int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step)
        result.push_back(points[i]);
    return result;
}

/// Answers whether the line's course changed.
bool Reshape(TPolyLineElement& line, const Path& points)
{
    // Compared before SetCoords, while the old course is still there. Callers add the answer to
    // FChanged as 0 or 1.
    const bool changed = line.Coords() != points;
    line.SetCoords(points);
    line.RecalculateRect();
    line.CalculateLabelProps();
    return changed;
}

} // namespace

KIB_PUBLISH(THBridge, "T_LineGravity")
{
    p.Property("A1", &Self::GetA1, &Self::SetA1);
    p.Property("A2", &Self::GetA2, &Self::SetA2);
    // True when the line starts at the node where the pair was made. SolveKomplementaryParts tells
    // from these two flags which end of each line is the common one.
    p.Field("A1b", &Self::FA1b);
    p.Field("A2b", &Self::FA2b);
    p.Field("SameDirection", &Self::FSameDirection);
    p.Field("Done", &Self::FDone);
    p.Field("A1Index", &Self::FA1Index);
    p.Field("A1Index1", &Self::FA1Index1);
    p.Field("A2Index", &Self::FA2Index);
    p.Field("A2Index1", &Self::FA2Index1);
}

KIB_PUBLISH(TSynchronizeLinesByGravity, "T_LineGravity")
{
    p.Field("FixedLines", &Self::FFixedLines);
    p.Field("Lines", &Self::FLines);
    p.Field("Gravity", &Self::FGravity);
    p.Field("GIndexSetting", &Self::FGIndexSetting);
    p.Field("Test", &Self::FTest);
    p.Field("Changed", &Self::FChanged).NotStored().Public();
    p.Computed("DestNodes", &Self::GetDestNodes);
    p.Computed("SrcNodes", &Self::GetSrcNodes);
    p.Computed("QTreeDest", &Self::GetQTreeDest);
    p.Computed("QTreeSrc", &Self::GetQTreeSrc);
    p.Computed("Komplementaries", &Self::GetKomplementaries);
    p.Computed("SolvedN", &Self::GetSolvedN);
    p.Computed("SolvedL", &Self::GetSolvedL);
}

QString TSynchronizeLinesByGravity::NumberToPropertyName(int number)
{
    switch (number) {
    case 0:
        return "FixedLines";
    case 1:
        return "Gravity";
    case 2:
        return "Test";
    default:
        return {};
    }
}

void TSynchronizeLinesByGravity::DoIt()
{
    FError = 0;
    FChanged = 0;
    // An empty FLines counts as missing too; the input then takes its place and stays in the field
    // after the run.
    if (IsMissing(FLines))
        if (auto* input = As<TEntity>(GetInput()))
            FLines = input;
    if (IsMissing(FLines)) {
        FError = 1;
        return;
    }
    if (IsMissing(FFixedLines)) {
        FError = 2;
        return;
    }

    const ProgressScope run(*this, "Gravitace T linií...", 0);
    // Marks start from 1 and most later steps add to them: a line paired once and then solved
    // whole ends at 1 + 10 + 200 = 211.
    if (FGIndexSetting) {
        for (TEntity* layer : {FLines.Get(), FFixedLines.Get()})
            for (TElement* element : layer->Elements())
                MarkGIndex(element, 1);
    }
    SetProgressText("Singularities 1");
    // Cutting comes before the nodes are gathered, so that the places cut are among them.
    CutAtSingularities(*FFixedLines);
    SetProgressText("Singularities 2");
    CutAtSingularities(*FLines);

    SetProgressText("Destination nodes");
    FDestNodes = NodesOf(*FFixedLines, "DstNode");
    SetProgressText("Source nodes");
    FSrcNodes = NodesOf(*FLines, "SrcNode");
    SetProgressText("Destination nodes QTree");
    FQTreeDest = QTreeOf(*FDestNodes, "DestNode QT");
    FSolvedN = New<TRectEntity>();
    FSolvedN->SetName("Solved N");
    FKomplementaries = New<TRectEntity>();
    FKomplementaries->SetName("Komplement");

    // Nothing moves in this round; FSolvedN collects the matched nodes, which DivideLinesByNodes
    // then passes over. The unmatched ones cut the other layer's lines, which gives them a partner
    // for the second round.
    SimilarNodesMoving(true);
    DivideLinesByNodes(FDestNodes, FLines);
    DivideLinesByNodes(FSrcNodes, FFixedLines);

    // The cuts have changed the ends of the lines, so the first round's nodes and tree no longer
    // fit. Each set is let go before its successor is gathered, because nodes are among the owners
    // of their lines while they live.
    FSolvedN->Clear();
    FQTreeDest = nullptr;
    FDestNodes = nullptr;
    SetProgressText("Destination nodes again");
    FDestNodes = NodesOf(*FFixedLines, "DstNode");
    FSrcNodes = nullptr;
    SetProgressText("Source nodes");
    FSrcNodes = NodesOf(*FLines, "SrcNode");
    SetProgressText("Destination nodes QTree");
    FQTreeDest = QTreeOf(*FDestNodes, "DestNode QT");
    // Has to exist before nodes move: SolveKomplementaryLines records finished lines here, and
    // SolveKomplementaryParts passes over them.
    FSolvedL = New<TRectEntity>();
    FSolvedL->SetName("Solved L");

    SimilarNodesMoving(false);
    // Only when all nodes have moved is it certain which pairs were met at one end alone.
    for (THBridge* bridge : FKomplementaries->ElementsOf<THBridge>())
        if (!bridge->FDone)
            SolveKomplementaryParts(bridge);
}

// Takes either a shape or an element that carries one. A shape that already has the value is not
// counted as a change.
void TSynchronizeLinesByGravity::MarkGIndex(TElement* element, int value)
{
    TGeometry* shape = As<TGeometry>(element);
    if (auto* carrier = As<TGeometryElement>(element); !shape && carrier)
        shape = carrier->GetGeometry();
    if (!shape || shape->GetGIndex() == value)
        return;
    shape->SetGIndex(value);
    ++FChanged;
}

// Adds to the mark instead of replacing it, so one number shows which steps a line went through.
void TSynchronizeLinesByGravity::AddGIndex(TElement* element, int value)
{
    if (auto* shape = GeometryOf(element); shape && value != 0) {
        shape->SetGIndex(shape->GetGIndex() + value);
        ++FChanged;
    }
}

void TSynchronizeLinesByGravity::CutAtSingularities(TEntity& layer)
{
    const Owned<TFindSingularities> finder = New<TFindSingularities>();
    const Owned<TRectEntity> found = New<TRectEntity>();
    finder->SetInput(&layer);
    finder->SetOutput(found);
    finder->DoIt();
    // Each singularity names its vertex in the uncut line; cutting takes the first part off the front.
    std::map<TPolyLineElement*, std::vector<int>> cuts;
    std::vector<TPolyLineElement*> order;
    for (TSingularity* singularity : found->ElementsOf<TSingularity>()) {
        if (!singularity->FLine)
            continue;
        // The map is sorted by pointer, which differs from run to run, so the order in which lines
        // were found is kept apart and used for cutting.
        auto& indices = cuts[singularity->FLine];
        if (indices.empty())
            order.push_back(singularity->FLine);
        indices.push_back(singularity->FCoordIndex);
    }
    for (TPolyLineElement* line : order) {
        int removed = 0;
        for (const int index : cuts[line]) {
            // For cuts at 3 and 7 the first leaves a line that begins at old vertex 3, so old
            // vertex 7 is now 7 - 3 = 4. A cut that fails takes nothing off, so the offset stays.
            // This needs the indices of a line in ascending order, as they are not sorted here.
            if (DivideLineAtIndex(line, index - removed))
                removed = index;
        }
    }
}

Owned<TEntity> TSynchronizeLinesByGravity::NodesOf(TEntity& layer, const QString& name)
{
    const Owned<TFindBreakLineConnections> finder = New<TFindBreakLineConnections>();
    finder->FAllNodes = true;
    Owned<TEntity> nodes = New<TOwnerEntity>();
    nodes->SetName(name);
    finder->SetInput(&layer);
    finder->SetOutput(nodes);
    finder->DoIt();
    return nodes;
}

// Returns the part cut off the front, while aL keeps the rest. Null means that nothing was cut,
// and CutAtSingularities relies on that for its offset.
TPolyLineElement* TSynchronizeLinesByGravity::DivideLineAtIndex(TPolyLineElement* aL, int aIndex)
{
    if (!aL)
        return nullptr;
    TPolyLineElement* first = DivideLine(*aL, aIndex);
    if (first) {
        aL->SetAngle(0);
        ++FChanged;
    }
    return first;
}

void TSynchronizeLinesByGravity::DivideLinesByNodes(TEntity* aNodes, TEntity* aLines)
{
    if (!aNodes || !aLines)
        return;
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetName("Lines QT");
    for (TElement* element : aLines->Elements())
        if (auto* line = GeometryOf<TPolyLineElement>(element))
            tree->Add(line);
    const Owned<TPointLineSnapTool> snap = New<TPointLineSnapTool>();
    snap->FFrameQT = tree.Get();
    snap->FSnapToLine = true;
    snap->FSnapToLinePoint = true;
    snap->FSnapToLineBody = true;
    // The reach is shorter than for matching nodes: with FGravity 4 a node finds another node up
    // to 4 away, but cuts a line only within 3.
    snap->FSnapDistance = 0.75 * FGravity;

    ProgressScope progress(*this, "Nodes Snapping...", aNodes->GetLastIndex());
    for (TNode* node : aNodes->ElementsOf<TNode>()) {
        progress.Step();
        if (FSolvedN->Contains(node))
            continue;
        snap->FX = node->GetX();
        snap->FY = node->GetY();
        snap->DoIt();
        auto* line = As<TPolyLineElement>(snap->GetOutput());
        // At the end of a line there is nothing to cut.
        if (!snap->FSnapped || snap->FWasEnd || !line)
            continue;
        int index = snap->FSnapIndex;
        // On the body of a line FSnapIndex names the vertex before the place. With 2 the new
        // vertex goes in at 3, and the line is cut there; a hit on a vertex is cut without
        // inserting one.
        if (snap->FSnapStatus == snapLineBody) {
            ++index;
            line->InsertXY(index, snap->FSnapX, snap->FSnapY);
            ++FChanged;
        }
        DivideLineAtIndex(line, index);
    }
}

// Weighs three candidates: the nearest node, the nearest with as many branches, and the one with
// the most branches. For a node of 3 branches, take others with 2 branches at distance 1, 3 at 3
// and 4 at 4: equal count beats most branches, as 3 < 4, but the nearest wins in the end, as 1 < 3
// / 2. Were it at distance 2, the node with 3 branches would stay the target.
TNode* TSynchronizeLinesByGravity::TargetFor(const TNode& node) const
{
    const int count = node.GetBranchCount();
    struct Candidate {
        TNode* node = nullptr;
        double distance = 0;
    };
    Candidate nearest, sameCount, most;
    const TDoubleCoord here = node.GetPosition();
    const TDoubleRect window = TDoubleRect::Spanning(here, here).Grown(FGravity);
    for (TRectEntity* entry : FQTreeDest->Find(window)) {
        auto* other = As<TNode>(entry);
        if (!other)
            continue;
        const double distance = Distance(here, other->GetPosition());
        // The window is a square and reaches farther at its corners: with FGravity 5 a node offset
        // by 4 and 4 is found, but lies about 5.66 away.
        if (distance > FGravity)
            continue;
        const int branches = other->GetBranchCount();
        if (!nearest.node || distance < nearest.distance)
            nearest = {other, distance};
        if (branches == count && (!sameCount.node || distance < sameCount.distance))
            sameCount = {other, distance};
        const int mostBranches = most.node ? most.node->GetBranchCount() : 0;
        if (!most.node || branches > mostBranches || (branches == mostBranches && distance < most.distance))
            most = {other, distance};
    }
    if (!most.node)
        return nullptr;
    Candidate target = sameCount.node && sameCount.distance < most.distance ? sameCount : most;
    if (nearest.distance < target.distance / 2)
        target = nearest;
    return target.node;
}

void TSynchronizeLinesByGravity::SimilarNodesMoving(bool aTest)
{
    if (!FSrcNodes || !FQTreeDest)
        return;
    ProgressScope progress(*this, "Nodes moving ... test", FSrcNodes->GetLastIndex());
    for (TNode* node : FSrcNodes->ElementsOf<TNode>()) {
        progress.Step();
        const std::vector<TNodeBranch*> branches = node->Branches();
        // The free end of a line shorter than FGravity stays where it is, since both ends could
        // otherwise be drawn to one target and the line would shrink to a point.
        if (branches.size() == 1 && branches.front()->FLine && branches.front()->FLine->GetLength() < FGravity)
            continue;
        TNode* target = TargetFor(*node);
        if (!target)
            continue;
        if (aTest) {
            // A second node that chooses a target already taken is not recorded, so it may still
            // cut the fixed lines.
            if (!FSolvedN->Contains(target)) {
                FSolvedN->AddElement(target);
                FSolvedN->AddElement(node);
            }
            continue;
        }
        MoveNode(*node, *target);
    }
}

// Pairs each line of the node with the target's line of closest direction, then puts the node and
// the ends of its lines on the target. The target itself does not move.
void TSynchronizeLinesByGravity::MoveNode(TNode& node, TNode& target)
{
    const std::vector<TNodeBranch*> branches = node.Branches();
    for (TNodeBranch* branch : branches) {
        TPolyLineElement* line = branch->FLine;
        if (!line)
            continue;
        THBridge* existing = FindBridgeforKomplementaryLine(line);
        TNodeBranch* kept = nullptr;
        double keptDifference = kBridgeAngle;
        for (TNodeBranch* other : target.Branches()) {
            // The line was paired with this same fixed line at its other end, so the two run
            // together from node to node and the whole course can be taken over.
            if (existing && existing->IsKomplementaryElement(other->FLine)) {
                if (!existing->FDone)
                    SolveKomplementaryLines(existing);
                break;
            }
            const double difference = AngleBetween(branch->GetAngle(), other->GetAngle());
            // Starting from 30 degrees, only a smaller difference is taken. For a line leaving at
            // 10 degrees, branches at 25 and 352 differ by 15 and 18, so the first is kept.
            if (difference < keptDifference) {
                kept = other;
                keptDifference = difference;
            }
        }
        if (!kept || !kept->FLine)
            continue;
        auto* bridge = FKomplementaries->Add<THBridge>();
        bridge->SetA1(kept->FLine);
        bridge->SetA2(line);
        bridge->FA1b = kept->FOrigin;
        bridge->FA2b = branch->FOrigin;
        // Both lines start at the common node or both end there; otherwise they run against each
        // other.
        bridge->FSameDirection = bridge->FA1b == bridge->FA2b;
        if (FGIndexSetting) {
            AddGIndex(kept->FLine, 10);
            AddGIndex(line, existing ? 30 : 10);
        }
    }

    const TDoubleCoord place = target.GetPosition();
    node.SetPosition(place);
    if (!FSolvedN->Contains(&target))
        FSolvedN->AddElement(&target);
    for (TNodeBranch* branch : branches) {
        if (!branch->FLine)
            continue;
        // Fetched only now, as the pairing above may have given the line new coordinates.
        TCoordinate* end = branch->FLine->GetOrientedCoordElement(0, branch->FOrigin);
        if (end->GetX() != place.X || end->GetY() != place.Y)
            ++FChanged;
        end->SetX(place.X);
        end->SetY(place.Y);
        branch->FLine->RecalculateRect();
    }
}

// Gives the adjusted line all vertices of the fixed one, reversed when the two run against each
// other, so that it keeps its own direction. Recording both in FSolvedL stops other bridges from
// grafting the finished line again.
void TSynchronizeLinesByGravity::SolveKomplementaryLines(THBridge* aHB)
{
    TPolyLineElement* fixed = aHB ? aHB->Fixed() : nullptr;
    TPolyLineElement* adjusted = aHB ? aHB->Adjusted() : nullptr;
    if (!fixed || !adjusted)
        return;
    if (FGIndexSetting) {
        AddGIndex(fixed, 200);
        AddGIndex(adjusted, 200);
    }
    Path points = fixed->Coords();
    if (!aHB->FSameDirection)
        std::ranges::reverse(points);
    FChanged += Reshape(*adjusted, points);
    aHB->FDone = true;
    if (FSolvedL) {
        FSolvedL->AddElement(fixed);
        FSolvedL->AddElement(adjusted);
    }
}

// Vertices are tried before segments, so a vertex within tolerance wins even over a closer
// segment. fromNode says that the line starts at the common node, and the search then begins at
// its last vertex. For a segment the index is that of its first vertex; with nothing near, the
// result is empty.
std::optional<TSynchronizeLinesByGravity::NearPlace>
TSynchronizeLinesByGravity::NearPoint(const TPolyLineElement& line, TDoubleCoord point, bool fromNode) const
{
    const Path points = line.Coords();
    const int last = int(points.size()) - 1;
    // The matching vertex farthest from the common node.
    for (int k = 0; k <= last; ++k) {
        const int i = fromNode ? last - k : k;
        if (InTolerance(points[i], point, FGravity))
            return NearPlace{i, false};
    }
    for (int i = 0; i < last; ++i) {
        const PointToSegment relation = DejVztahyBod_Usecka(point, points[i], points[i + 1]);
        if (relation.OnSegment && relation.Dist < FGravity)
            return NearPlace{i, true};
    }
    return std::nullopt;
}

// Handles lines that share one node but part further on. The shorter one's far end is looked up on
// the longer line, and up to there the adjusted line takes the fixed course. When nothing lies
// near, the line keeps its course with only its end moved, and the bridge counts as done all the
// same.
void TSynchronizeLinesByGravity::SolveKomplementaryParts(THBridge* aHB)
{
    TPolyLineElement* fixed = aHB ? aHB->Fixed() : nullptr;
    TPolyLineElement* adjusted = aHB ? aHB->Adjusted() : nullptr;
    if (!fixed || !adjusted || (FSolvedL && FSolvedL->Contains(adjusted)))
        return;
    aHB->FDone = true;
    const Path fixedPoints = fixed->Coords();
    const Path adjustedPoints = adjusted->Coords();
    const int fixedLast = int(fixedPoints.size()) - 1;
    const int adjustedLast = int(adjustedPoints.size()) - 1;
    const int fixedNodeSide = aHB->FA1b ? 0 : fixedLast;
    const int fixedFarSide = aHB->FA1b ? fixedLast : 0;

    Path grafted;
    // The fixed line is the shorter or equal one: the adjusted line takes the whole of it and goes
    // on with its own vertices beyond the match.
    if (fixed->GetLength() <= adjusted->GetLength()) {
        const std::optional<NearPlace> near = NearPoint(*adjusted, FarEnd(*fixed, aHB->FA1b), aHB->FA2b);
        if (!near)
            return;
        if (FGIndexSetting)
            adjusted->SetGIndex(9);
        const LineEnd farNode = GiveNodeBranchForLine(adjusted, !aHB->FA2b);
        // More than one branch means that other lines hang on the far node, so the line's last
        // vertex there must not be lost.
        const bool connected = farNode.node && farNode.node->GetBranchCount() > 1;
        int index = near->index;
        grafted = Stretch(fixedPoints, fixedNodeSide, fixedFarSide);
        if (aHB->FA2b) {
            if (connected && (near->onSegment || index == adjustedLast))
                --index;
            // With a match at vertex 3 of 0 to 6, the fixed vertices are followed by 4, 5 and 6,
            // the fixed far end standing in for 3. A match at 6 on a connected line was lowered to
            // 5, so vertex 6 stays.
            grafted.insert(grafted.end(), adjustedPoints.begin() + (index + 1), adjustedPoints.end());
        } else {
            if (connected && (near->onSegment || index == 0))
                ++index;
            // The mirrored case, where the adjusted line ends at the common node: a match at
            // vertex 4 keeps 0 to 3, and the fixed course follows from its far end back to the
            // node. The clamp keeps the range inside the line.
            Path kept(adjustedPoints.begin(), adjustedPoints.begin() + std::clamp(index, 0, adjustedLast + 1));
            std::ranges::reverse(grafted);
            grafted.insert(grafted.begin(), kept.begin(), kept.end());
        }
    } else {
        if (FGIndexSetting)
            adjusted->SetGIndex(10);
        const std::optional<NearPlace> near = NearPoint(*fixed, FarEnd(*adjusted, aHB->FA2b), aHB->FA1b);
        if (!near)
            return;
        // The fixed line is the longer one, so only its part up to the match is taken: with the
        // node at vertex 0 and a match at 5, the vertices 0 to 5.
        grafted = Stretch(fixedPoints, fixedNodeSide, near->index);
        // The adjusted line keeps its direction, so that the areas it bounds keep their rings.
        if (!aHB->FA2b)
            std::ranges::reverse(grafted);
    }
    // A match at the common node itself yields a single vertex, which makes no line, so the old
    // course stays.
    if (grafted.size() < 2)
        return;
    FChanged += Reshape(*adjusted, grafted);
}

void TSynchronizeLinesByGravity::CheckBridgesAndShiftIndex(TPolyLineElement* aL, int aIndex, int aShift)
{
    if (!aL)
        return;
    for (TEntity* owner : aL->Owners()) {
        auto* bridge = As<THBridge>(owner);
        if (!bridge)
            continue;
        const auto shift = [&](int& index) {
            if (index >= aIndex)
                index += aShift;
        };
        if (bridge->GetA1() == aL) {
            shift(bridge->FA1Index);
            shift(bridge->FA1Index1);
        }
        if (bridge->GetA2() == aL) {
            shift(bridge->FA2Index);
            shift(bridge->FA2Index1);
        }
    }
}

// Needs no list of its own, as a line has the bridges that hold it among its owners. The first
// that fits is returned.
THBridge* TSynchronizeLinesByGravity::FindBridgeforKomplementaryLine(TPolyLineElement* aL) const
{
    if (!aL)
        return nullptr;
    for (TEntity* owner : aL->Owners())
        if (auto* bridge = As<THBridge>(owner); bridge && bridge->IsKomplementaryElement(aL))
            return bridge;
    return nullptr;
}

} // namespace kib
