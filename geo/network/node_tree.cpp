#include "geo/network/node_tree.h"

#include "geo/network/finders.h"
#include "geo/network/plane/ring_tracing.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"

#include <array>
#include <bit>
#include <numeric>

namespace kib {

namespace {

const QString kNodesName = "NODES";

/// A ring with less is a line drawn twice, not a piece of ground. In square metres.
constexpr double kLeastRingArea = 1e-9;

LineEndPlace PlaceOfEnd(const TPolyLineElement& line, bool atStart)
{
    const TDoubleCoord end = line.GetOrientedCoord(0, atStart);
    return {end.X, end.Y};
}

/// A node, with the number of line ends found there.
struct NodeEnds {
    TNode* node;
    int ends = 0;
};

using NodePlaces = std::unordered_map<LineEndPlace, NodeEnds, LineEndPlaceHash>;

NodeEnds* NodeAt(NodePlaces& nodes, const LineEndPlace& place)
{
    const auto found = nodes.find(place);
    return found != nodes.end() ? &found->second : nullptr;
}

/// The entity of a leaf's nodes, or null. It is made after the leaf's lines, so it is looked for from the
/// end.
TOwnerEntity* NodesPart(const TQTreeLeaf& leaf)
{
    const std::span<TElement* const> elements = leaf.ElementsView();
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
        auto* part = As<TOwnerEntity>(*element);
        if (part && SameText(part->GetName(), kNodesName))
            return part;
    }
    return nullptr;
}

} // namespace

KIB_PUBLISH(TQTreeTopLin, "T_Nodes") {}

std::vector<TPolyLineElement*> TQTreeTopLin::Lines() const
{
    std::vector<TPolyLineElement*> lines;
    for (const TQTreeLeaf* leaf : ElementsOf<TQTreeLeaf>())
        std::ranges::copy(leaf->ElementsOf<TPolyLineElement>(), std::back_inserter(lines));
    return lines;
}

std::vector<TNode*> TQTreeTopLin::Nodes() const
{
    std::vector<TNode*> nodes;
    for (TQTreeLeaf* leaf : ElementsOf<TQTreeLeaf>())
        std::ranges::copy(NodesOfLeaf(*leaf), std::back_inserter(nodes));
    return nodes;
}

std::vector<TNode*> NodesOfLeaf(TQTreeLeaf& leaf)
{
    const TOwnerEntity* nodes = NodesPart(leaf);
    return nodes ? nodes->ElementsOf<TNode>() : std::vector<TNode*>();
}

KIB_PUBLISH(TQTreeLeafWalker, "T_Nodes") {}

void TQTreeLeafWalker::DoIt()
{
    if (const auto* tree = As<TQTree>(GetInput()))
        tree->ForEach<TQTreeLeaf>([this](TQTreeLeaf& leaf) { Process(leaf); });
}

KIB_PUBLISH(TReadLinesIntoQTree, "T_Nodes") {}

namespace {

/// The lines that go into a tree of lines, their rectangles measured anew: those with a length.
std::vector<TPolyLineElement*> LinesWithLength(std::vector<TPolyLineElement*> lines)
{
    std::erase_if(lines, [](TPolyLineElement* line) {
        line->RecalculateRect();
        return !line->GetIsValid() || line->GetMaxLength() <= 0;
    });
    return lines;
}

} // namespace

void TReadLinesIntoQTree::DoIt()
{
    Owned<TQTreeTopLin> tree = New<TQTreeTopLin>();
    TElement* input = GetInput();
    for (TPolyLineElement* line : LinesWithLength(FRoots.empty() ? FindLines(input) : FindLines(FRoots)))
        tree->Add(line);
    SetOutput(tree.Release());
}

KIB_PUBLISH(TPutNodesIntoQTree, "T_Nodes") {}

void TPutNodesIntoQTree::DoIt()
{
    places_.clear();
    Inherited::DoIt();
}

void TPutNodesIntoQTree::Process(TQTreeLeaf& leaf)
{
    TOwnerEntity* nodes = NodesPart(leaf);
    if (!nodes)
        nodes = leaf.AddNamed<TOwnerEntity>(kNodesName);
    // The leaf's list stays as it is while its nodes are made: they go into their own part.
    for (const TElement* element : leaf.ElementsView()) {
        const auto* line = As<TPolyLineElement>(element);
        if (!line)
            continue;
        for (const bool atStart : {true, false}) {
            if (const LineEndPlace place = PlaceOfEnd(*line, atStart); places_.insert(place).second)
                nodes->Add<TNode>()->SetPosition({place.first, place.second});
        }
    }
}

KIB_PUBLISH(TNodesConector, "T_Nodes") {}

void TNodesConector::DoIt()
{
    const auto* tree = As<TQTreeTopLin>(GetInput());
    if (!tree)
        return;
    const std::vector<TNode*> nodes = tree->Nodes();
    NodePlaces nodeAt;
    nodeAt.reserve(nodes.size());
    for (TNode* node : nodes)
        nodeAt[{node->GetX(), node->GetY()}] = {node};

    // Each node is given room for all its branches and lines at once, rather than growing with each.
    struct LineNodes {
        TPolyLineElement* line;
        TNode* start;
        TNode* end;
    };
    const std::vector<TPolyLineElement*> lines = tree->Lines();
    std::vector<LineNodes> connections;
    connections.reserve(lines.size());
    for (TPolyLineElement* line : lines) {
        NodeEnds* start = NodeAt(nodeAt, PlaceOfEnd(*line, true));
        NodeEnds* end = NodeAt(nodeAt, PlaceOfEnd(*line, false));
        if (!start || !end)
            continue;
        ++start->ends;
        ++end->ends;
        connections.push_back({line, start->node, end->node});
    }
    for (const auto& [place, node] : nodeAt)
        node.node->Reserve(node.node->Count() + 2 * node.ends);

    for (const auto& [line, start, end] : connections) {
        if (!start->Contains(line))
            start->Connect(*line, true)->PairWith(*end->Connect(*line, false));
    }
}

KIB_PUBLISH(TRemoveSingleLinesInQTree, "T_Nodes") {}

void TRemoveSingleLinesInQTree::DoIt()
{
    const auto* tree = As<TQTreeTopLin>(GetInput());
    if (!tree)
        return;
    for (TNode* node : tree->Nodes()) {
        while (node && node->GetBranchCount() == 1) {
            TNodeBranch& branch = *node->Branches().front();
            const LineEnd other = branch.GiveLineSecondNodeBranch();
            node->Disconnect(branch);
            if (other.node)
                other.node->Disconnect(*other.branch);
            node = other.node;
        }
    }
}

KIB_PUBLISH(TDeleteDirectRelationsToLinesInQTree, "T_Nodes") {}

void TDeleteDirectRelationsToLinesInQTree::Process(TQTreeLeaf& leaf)
{
    for (int i = leaf.GetLastIndex(); i >= 0; --i) {
        if (Is<TPolyLineElement>(leaf.Get(i)))
            leaf.RemoveElementIndex(i);
    }
}

KIB_PUBLISH(TCreateAreasForQTree, "T_Nodes") {}

namespace {

/// The nodes at the ends of lines, numbered as their places first come: an open table of numbers, probed in
/// turn, beside the places in order, where a map would take an allocation for each place. Places are the same
/// where their coordinates are equal, as for LineEndPlace.
class NodeNumbers {
public:
    /// Room for so many places without the table filling up.
    explicit NodeNumbers(size_t most)
        : slots_(std::bit_ceil(2 * most + 2), kFree), bits_(std::bit_width(slots_.size() - 1))
    {
        places_.reserve(most);
    }

    /// The number of the node at the place, the next one if the place is new.
    int NumberAt(TDoubleCoord place)
    {
        if (2 * (places_.size() + 1) > slots_.size())
            Grow();
        for (size_t slot = SlotOf(place);; slot = (slot + 1) & (slots_.size() - 1)) {
            const int node = slots_[slot];
            if (node == kFree) {
                slots_[slot] = int(places_.size());
                places_.push_back(place);
                return slots_[slot];
            }
            if (places_[size_t(node)].X == place.X && places_[size_t(node)].Y == place.Y)
                return node;
        }
    }

    /// The place of each node, by its number.
    std::vector<TDoubleCoord> TakePlaces() { return std::move(places_); }

private:
    static constexpr int kFree = -1;

    size_t SlotOf(TDoubleCoord place) const
    {
        const quint64 hash = LineEndPlaceHash{}({place.X, place.Y});
        return size_t((hash * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    void Grow()
    {
        slots_.assign(2 * slots_.size(), kFree);
        ++bits_;
        for (size_t node = 0; node < places_.size(); ++node) {
            size_t slot = SlotOf(places_[node]);
            while (slots_[slot] != kFree)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = int(node);
        }
    }

    std::vector<int> slots_;
    int bits_;
    std::vector<TDoubleCoord> places_;
};

/// The areas of the rings that the fans of the lines' network give; see TraceRings. Lines whose rectangles
/// have just been fitted give their areas bounds that need not fit them again. `coordsOf` holds the
/// coordinates of each line that the caller has read already, and is empty for the others.
Owned<TAreaString> AreasOfRings(const std::vector<TPolyLineElement*>& lines,
                                std::span<const std::vector<HalfEdge>> fans, bool linesFitted,
                                std::vector<Path> coordsOf)
{
    // Each line bounds two rings: its coordinates are read once, and let go after the second.
    const std::vector<std::vector<HalfEdge>> rings = TraceRings(fans, int(lines.size()));
    std::vector<int> usesLeft(lines.size(), 0);
    for (const std::vector<HalfEdge>& ring : rings) {
        for (const HalfEdge half : ring)
            ++usesLeft[size_t(EdgeOf(half))];
    }
    coordsOf.resize(lines.size());
    std::vector<RingRun> runs;

    Owned<TAreaString> areas = New<TAreaString>();
    for (const std::vector<HalfEdge>& ring : rings) {
        const Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
        area->ReserveBorders(int(ring.size()));
        runs.clear();
        for (const HalfEdge half : ring) {
            const size_t edge = size_t(EdgeOf(half));
            area->AddBorder(lines[edge], IsForward(half));
            if (coordsOf[edge].empty())
                coordsOf[edge] = lines[edge]->Coords();
            runs.push_back({coordsOf[edge], IsForward(half)});
        }
        area->KeepRing(RingOfRuns(runs));
        if (linesFitted)
            area->KeepBordersBounds();
        for (const HalfEdge half : ring) {
            if (const size_t edge = size_t(EdgeOf(half)); --usesLeft[edge] == 0)
                Path().swap(coordsOf[edge]);
        }
        const double signedArea = area->GetRealWholeArea();
        area->FIsHole = signedArea < 0;
        if (std::abs(signedArea) >= kLeastRingArea)
            areas->AddAndUpdateRect(area);
    }
    return areas;
}

} // namespace

void TCreateAreasForQTree::DoIt()
{
    const auto* tree = As<TQTreeTopLin>(GetInput());
    if (!tree)
        return;

    std::vector<TPolyLineElement*> lines;
    std::unordered_map<const TPolyLineElement*, int> numberOf;
    std::vector<std::vector<HalfEdge>> fans;
    for (const TNode* node : tree->Nodes()) {
        std::vector<HalfEdge>& fan = fans.emplace_back();
        for (const TElement* element : node->ElementsView()) {
            const auto* branch = As<TNodeBranch>(element);
            if (!branch)
                continue;
            const TNode* other = branch->FLine ? branch->GiveLineSecondNodeBranch().node : nullptr;
            if (!other)
                continue;
            const auto [entry, isNew] = numberOf.try_emplace(branch->FLine, int(lines.size()));
            if (isNew)
                lines.push_back(branch->FLine);
            fan.push_back(HalfEdgeOf(entry->second, branch->FOrigin));
        }
    }
    SetOutput(AreasOfRings(lines, fans, false, {}).Release());
}

Owned<TAreaString> RingsOfLines(TElement* input)
{
    // The lines in the order in which their tree would list them.
    const std::vector<TPolyLineElement*> found = LinesWithLength(FindLines(input));
    std::vector<TPolyLineElement*> lines;
    lines.reserve(found.size());
    for (TRectEntity* line : TQTree::ListingOrder(std::vector<TRectEntity*>(found.begin(), found.end())))
        lines.push_back(static_cast<TPolyLineElement*>(line));

    // Each line's vertices are read once, for its ends, its angles there and its rings.
    std::vector<Path> coordsOf(lines.size());
    for (size_t line = 0; line < lines.size(); ++line)
        coordsOf[line] = lines[line]->Coords();

    // The nodes in the order in which they would be made: by the first line end at each place.
    NodeNumbers nodeAt(lines.size());
    std::vector<std::array<int, 2>> nodesOf(lines.size());
    for (size_t line = 0; line < lines.size(); ++line) {
        for (const bool atStart : {true, false})
            nodesOf[line][atStart ? 0 : 1] =
                nodeAt.NumberAt(atStart ? coordsOf[line].front() : coordsOf[line].back());
    }
    const std::vector<TDoubleCoord> positions = nodeAt.TakePlaces();
    const size_t nodeCount = positions.size();

    // Each node's branches lie together, ordered by angle as TNode::Connect orders them, the lines taken in
    // the same order: the start of each and then its end.
    struct Branch {
        int line;
        bool origin;
        double angle;
    };
    std::vector<int> firstOf(nodeCount + 1, 0);
    for (const std::array<int, 2>& ends : nodesOf) {
        ++firstOf[size_t(ends[0]) + 1];
        ++firstOf[size_t(ends[1]) + 1];
    }
    std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());
    std::vector<Branch> branches(2 * lines.size());
    std::vector<int> countOf(nodeCount, 0);
    for (size_t line = 0; line < lines.size(); ++line) {
        for (const bool atStart : {true, false}) {
            const size_t node = size_t(nodesOf[line][atStart ? 0 : 1]);
            const double angle = LeavingAngle(coordsOf[line], atStart);
            const TDoubleCoord farEnd = atStart ? coordsOf[line].back() : coordsOf[line].front();
            Branch* const begin = branches.data() + firstOf[node];
            Branch* const end = begin + countOf[node]++;
            Branch* const place =
                GoesAfterEqualAngles(positions[node], farEnd, atStart)
                    ? std::upper_bound(begin, end, angle,
                                       [](double a, const Branch& b) { return a < b.angle; })
                    : std::lower_bound(begin, end, angle,
                                       [](const Branch& b, double a) { return b.angle < a; });
            std::move_backward(place, end, end + 1);
            *place = {int(line), atStart, angle};
        }
    }

    // Lines with a free end go, and then those that this leaves with one, as TRemoveSingleLinesInQTree.
    std::vector<bool> gone(lines.size(), false);
    for (size_t first = 0; first < nodeCount; ++first) {
        for (size_t node = first; countOf[node] == 1;) {
            const Branch* branch = branches.data() + firstOf[node];
            while (gone[size_t(branch->line)])
                ++branch;
            gone[size_t(branch->line)] = true;
            const size_t other = size_t(nodesOf[size_t(branch->line)][branch->origin ? 1 : 0]);
            --countOf[node];
            --countOf[other];
            node = other;
        }
    }

    std::vector<TPolyLineElement*> edges;
    std::vector<Path> coordsOfEdges;
    std::vector<int> edgeOf(lines.size(), -1);
    std::vector<std::vector<HalfEdge>> fans(nodeCount);
    for (size_t node = 0; node < nodeCount; ++node) {
        fans[node].reserve(size_t(firstOf[node + 1] - firstOf[node]));
        for (int i = firstOf[node]; i < firstOf[node + 1]; ++i) {
            const Branch& branch = branches[size_t(i)];
            if (gone[size_t(branch.line)])
                continue;
            int& edge = edgeOf[size_t(branch.line)];
            if (edge < 0) {
                edge = int(edges.size());
                edges.push_back(lines[size_t(branch.line)]);
                coordsOfEdges.push_back(std::move(coordsOf[size_t(branch.line)]));
            }
            fans[node].push_back(HalfEdgeOf(edge, branch.origin));
        }
    }
    // LinesWithLength has fitted the lines' rectangles, and nothing has moved since.
    return AreasOfRings(edges, fans, true, std::move(coordsOfEdges));
}

void RunStep(TTool& host, TTool& step, TElement* input, const QString& text, int position)
{
    host.SetProgressText(text);
    step.SetName(text);
    step.Set(st_NoProgress, host.Has(st_NoProgress));
    step.SetInput(input);
    step.DoIt();
    host.SetProgress(position);
    if (host.InProgress()) {
        const ProgressOnlyScope modelStaysStill;
        LetMessagesRun();
    }
}

namespace {

Owned<TQTreeTopLin> BuildNodeTree(TTool& host, TElement* lines, std::vector<TElement*> roots)
{
    const Owned<TReadLinesIntoQTree> reader = New<TReadLinesIntoQTree>();
    reader->FRoots = std::move(roots);
    RunStep(host, *reader, lines, "Načítání linií do QTREE", 1);
    Owned<TQTreeTopLin> tree = OwnedAs<TQTreeTopLin>(reader->TakeOutput());
    RunStep(host, *New<TPutNodesIntoQTree>(), tree, "Vytváření uzlů v QTREE", 2);
    RunStep(host, *New<TNodesConector>(), tree, "Zapojování uzlů v QTree", 3);
    return tree;
}

} // namespace

Owned<TQTreeTopLin> BuildNodeTree(TTool& host, TElement* lines)
{
    return BuildNodeTree(host, lines, {});
}

Owned<TQTreeTopLin> BuildNodeTree(TTool& host, std::vector<TElement*> roots)
{
    return BuildNodeTree(host, nullptr, std::move(roots));
}

} // namespace kib
