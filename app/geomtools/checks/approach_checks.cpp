#include "app/geomtools/checks/approach_checks.h"

#include "app/geomtools/network/connections.h"
#include "app/geomtools/search/snapping.h"
#include "draw/geometry/angles.h"
#include "draw/geometry/segments.h"
#include "geo/network/node.h"
#include "geo/network/plane/box_index.h"
#include "geo/space/quad_tree.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QScopeGuard>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace kib {

KIB_PUBLISH(TCheck_LIN_Approaching, "T_Chk")
{
    p.Field("Lines", &Self::FLines).NotStored();
    p.Field("RefLines", &Self::FRefLines).NotStored();
    p.Field("TwoLayers", &Self::FTwoLayers);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("Comment", &Self::FComment);
    p.Field("ErrLines", &Self::FErrLines).NotStored();
    p.Field("SilentMode", &Self::FSilentMode);
    p.Field("Old", &Self::FOld);
    p.Field("Ends", &Self::FEnds);
    p.Field("SkipSamePoints", &Self::FSkipSamePoints);
    p.Field("ENdsNeighborhood", &Self::FENdsNeighborhood);
}

namespace {

Owned<TRectEntityQTree> TreeOf(const TEntity& layer)
{
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetName("QT");
    tree->AddEntriesOf(layer);
    return tree;
}

/// The vertices of a line that take part in the vertex test: near an end that the other line shares,
/// those within the tolerance of it are left out.
struct Range {
    int first;
    int last;
};

Range ComparedRange(PathView line, PathView other, double tolerance, bool neighbourhood)
{
    Range range{0, int(line.size()) - 1};
    if (neighbourhood)
        return range;
    const auto shared = [&](TDoubleCoord end) { return end == other.front() || end == other.back(); };
    if (shared(line.front())) {
        int i = 1;
        while (i < int(line.size()) && Distance(line[i], line.front()) <= tolerance)
            ++i;
        range.first = i;
    }
    if (shared(line.back())) {
        int i = int(line.size()) - 2;
        while (i >= 0 && Distance(line[i], line.back()) <= tolerance)
            --i;
        range.last = i;
    }
    return range;
}

bool BoxesMeet(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b, double tolerance)
{
    return RectanglesOverlay(point, point, a, b, tolerance);
}

/// Numbers the objects that it is given, from 0 in the order they first come. It keeps them in one table of
/// open addressing, so that finding one reads one place of it, mostly, where a map of nodes reads a bucket
/// and then a node elsewhere in memory.
class PointerNumbers {
public:
    explicit PointerNumbers(size_t expected)
    {
        slots_.resize(std::bit_ceil(std::max<size_t>(4 * expected / 3, 16)));
    }

    /// The object's number, and whether it came now for the first time.
    std::pair<int, bool> Number(const void* object)
    {
        if (4 * (size_t(count_) + 1) > 3 * slots_.size())
            Grow();
        Slot& slot = Find(object);
        if (slot.object)
            return {slot.number, false};
        slot = {object, count_++};
        return {slot.number, true};
    }

    int Count() const { return count_; }

private:
    struct Slot {
        const void* object = nullptr;
        int number = 0;
    };

    Slot& Find(const void* object)
    {
        const size_t mask = slots_.size() - 1;
        // Objects lie at multiples of their alignment: the multiplication spreads the bits above it.
        size_t at =
            size_t((uint64_t(reinterpret_cast<uintptr_t>(object)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (slots_[at].object && slots_[at].object != object)
            at = (at + 1) & mask;
        return slots_[at];
    }

    void Grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.object)
                Find(slot.object) = slot;
        }
    }

    std::vector<Slot> slots_;
    int count_ = 0;
};

/// The lines that the check meets, each read once, when it is first met: its vertices lie
/// after those of the lines met before it, in blocks that are never moved, so that the whole is not copied
/// as it grows. A line that two elements carry is one line. What the walk asks of each again and again is
/// kept with it, so that the walk reads the elements themselves no more.
class MetLines {
public:
    explicit MetLines(size_t expected) : entries_(expected), lines_(expected)
    {
        shapes_.reserve(expected);
        entryBoxes_.reserve(expected);
    }

    /// The number of the entry's shape; null lines are shapes too.
    int ShapeOf(const TRectEntity* entry)
    {
        const auto [shape, added] = entries_.Number(entry);
        if (added) {
            Shape& read = shapes_.emplace_back();
            entryBoxes_.push_back(entry->GetDoubleRect());
            auto* carrier = As<TGeometryElement>(entry);
            read.line = carrier ? As<TPolyLineElement>(carrier->GetGeometry()) : nullptr;
            if (read.line) {
                read.lineNumber = lines_.Number(read.line).first;
                const Path coords = read.line->Coords();
                if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < coords.size())
                    blocks_.emplace_back().reserve(std::max(kBlock, coords.size()));
                Path& block = blocks_.back();
                read.vertices = PathView(block.data() + block.size(), coords.size());
                block.insert(block.end(), coords.begin(), coords.end());
                for (const TDoubleCoord point : coords)
                    read.bounds.Include(point);
            }
        }
        return shape;
    }

    const TPolyLineElement* Line(int shape) const { return shapes_[size_t(shape)].line; }
    /// The same for every shape of one line, from 0 up to LineCount.
    int LineNumber(int shape) const { return shapes_[size_t(shape)].lineNumber; }
    int LineCount() const { return lines_.Count(); }
    PathView Vertices(int shape) const { return shapes_[size_t(shape)].vertices; }
    /// The box around the vertices, empty for a null line.
    const TDoubleRect& Bounds(int shape) const { return shapes_[size_t(shape)].bounds; }
    /// The rectangle of the entry, as it was when first met.
    const TDoubleRect& EntryBox(int shape) const { return entryBoxes_[size_t(shape)]; }
    /// Those of all shapes, by number.
    std::span<const TDoubleRect> EntryBoxes() const { return entryBoxes_; }

private:
    struct Shape {
        const TPolyLineElement* line = nullptr;
        int lineNumber = -1;
        PathView vertices;
        TDoubleRect bounds = TDoubleRect::Empty();
    };
    /// Vertices in a block, unless a line has more.
    static constexpr size_t kBlock = 1 << 16;

    PointerNumbers entries_;
    PointerNumbers lines_;
    std::vector<Shape> shapes_;
    std::vector<TDoubleRect> entryBoxes_;
    std::vector<Path> blocks_;
};

/// The searches of a quad tree of entries that keep still, answered from a packed index of their boxes,
/// numbered in the order in which the tree would list them all: each search finds what the tree's Find
/// would, in the same order, without the tree, its cells and the straddling entries high up in it, which
/// every search of a large tree passes. Entries without a proper box, which the tree keeps apart, are tested
/// at every search, as the tree tests them. The entries are the shapes of the lines met, given by number in
/// the order in which the tree would take them.
class TreeOrder {
public:
    TreeOrder(std::span<const int> added, const MetLines& met)
    {
        shapes_ = TQTree::SearchOrder(added, met.EntryBoxes());
        std::vector<TDoubleRect> boxes(shapes_.size(), TDoubleRect::Empty());
        apart_.resize(shapes_.size(), false);
        for (size_t rank = 0; rank < shapes_.size(); ++rank) {
            const TDoubleRect& box = met.EntryBox(shapes_[rank]);
            if (box.IsValid()) {
                boxes[rank] = box;
            } else {
                apart_[rank] = true;
                apartBoxes_.push_back({int(rank), box});
            }
        }
        index_.emplace(boxes);
    }

    /// Calls `found(w, shapes)` for each window in turn with the shapes of the entries whose boxes meet or
    /// touch it, in the tree's order. The index looks up a few neighbouring windows at a time.
    template <class Found>
    void FindEach(std::span<const TDoubleRect> windows, Found&& found)
    {
        std::vector<int> ranks;
        std::vector<int> shapes;
        index_->QueryEach(windows, [&](size_t w, std::span<const int> inIndex) {
            ranks.clear();
            for (const int rank : inIndex) {
                if (!apart_[size_t(rank)])
                    ranks.push_back(rank);
            }
            for (const auto& [rank, box] : apartBoxes_) {
                if (box.Overlaps(windows[w]))
                    ranks.push_back(rank);
            }
            std::ranges::sort(ranks);
            shapes.clear();
            for (const int rank : ranks)
                shapes.push_back(shapes_[size_t(rank)]);
            found(w, std::span<const int>(shapes));
        });
    }

private:
    std::vector<int> shapes_;
    std::vector<bool> apart_;
    std::vector<std::pair<int, TDoubleRect>> apartBoxes_;
    std::optional<BoxIndex> index_;
};

} // namespace

Owned<TErrorGeometryElement> TCheck_LIN_Approaching::CreateErrorElement()
{
    Owned<TErrorGeometryElement> error = Inherited::CreateErrorElement();
    error->FTolerance = FTolerance;
    return error;
}

bool TCheck_LIN_Approaching::Report(TDoubleCoord at, const QString& text)
{
    if (FWalked && GetInput() != FWalked)
        SetInput(FWalked);
    FX = at.X;
    FY = at.Y;
    FError = GetCheckErrorCode();
    FErrorText = text;
    AddErrorElement();
    return !FFullCheck;
}

void TCheck_LIN_Approaching::Process(const TPolyLineElement& first, const TPolyLineElement& second)
{
    const Path q = second.Coords();
    TDoubleRect boxQ = TDoubleRect::Empty();
    for (const TDoubleCoord point : q)
        boxQ.Include(point);
    Process(first, first.Coords(), second, q, boxQ);
}

void TCheck_LIN_Approaching::Process(const TPolyLineElement& first, PathView p,
                                     const TPolyLineElement& second, PathView q, const TDoubleRect& boxQ)
{
    if (p.empty() || q.empty())
        return;
    const int lastP = int(p.size()) - 1;
    const int lastQ = int(q.size()) - 1;
    const double tolerance = FTolerance;

    // Most of a line lies far from its neighbour: a vertex or segment away from the second line's box passes
    // none of the tests below against any of its vertices, so its inner pass is left out. The differences
    // are taken as the tests take them, which rounding cannot bring within the tolerance when these are
    // beyond it.
    const auto farFromQ = [&](TDoubleCoord point) {
        return point.X - boxQ.MaxX > tolerance || boxQ.MinX - point.X > tolerance ||
               point.Y - boxQ.MaxY > tolerance || boxQ.MinY - point.Y > tolerance;
    };

    const Range rangeP = ComparedRange(p, q, tolerance, FENdsNeighborhood);
    const Range rangeQ = ComparedRange(q, p, tolerance, FENdsNeighborhood);
    for (int i = rangeP.first; i <= rangeP.last; ++i) {
        if (farFromQ(p[i]))
            continue;
        for (int j = rangeQ.first; j <= rangeQ.last; ++j) {
            if (FSkipSamePoints && p[i] == q[j])
                continue;
            if (!InTolerance(p[i], q[j], tolerance))
                continue;
            const double distance = Distance(p[i], q[j]);
            const bool bothEnds = (i == 0 || i == lastP) && (j == 0 || j == lastQ);
            if (bothEnds && distance == 0 && !FEnds)
                continue;
            if (Report(p[i], "BB " + FloatToStr(distance)))
                return;
        }
    }

    for (int i = 0; i <= lastP; ++i) {
        const TDoubleCoord a = p[i];
        const bool hasNextP = i < lastP;
        const TDoubleCoord a2 = hasNextP ? p[i + 1] : a;
        const TDoubleRect boxP = TDoubleRect::Spanning(a, a2).Grown(tolerance);
        if (!boxP.Overlaps(boxQ))
            continue;
        for (int j = 0; j <= lastQ; ++j) {
            const TDoubleCoord b = q[j];
            const bool hasNextQ = j < lastQ;
            const TDoubleCoord b2 = hasNextQ ? q[j + 1] : b;
            // Both segments, as boxes, must come within the tolerance for any test to hold.
            if (!boxP.Overlaps(TDoubleRect::Spanning(b, b2)))
                continue;
            if (hasNextQ && b != a && b2 != a && BoxesMeet(a, b, b2, tolerance)) {
                const PointToSegment foot = DejVztahyBod_Usecka(a, b, b2);
                if (foot.OnSegment && foot.Dist <= tolerance && Report(a, "BL " + FloatToStr(foot.Dist)))
                    return;
            }
            if (hasNextP && a2 != b && a != b && BoxesMeet(b, a, a2, tolerance)) {
                const PointToSegment foot = DejVztahyBod_Usecka(b, a, a2);
                if (foot.OnSegment && foot.Dist <= tolerance &&
                    Report(foot.Foot, "LB " + FloatToStr(foot.Dist)))
                    return;
            }
            if (hasNextP && hasNextQ && a != b && a != b2 && b != a2 && a2 != b2 &&
                RectanglesOverlay(a, a2, b, b2, 0)) {
                const SegmentCrossing crossing = PrusecikUsecek(a, a2, b, b2);
                if (crossing.Parallel)
                    continue;
                if (!std::isfinite(crossing.Point.X) || !std::isfinite(crossing.Point.Y)) {
                    if (FErrLines) {
                        FErrLines->AddElement(const_cast<TPolyLineElement*>(&first));
                        FErrLines->AddElement(const_cast<TPolyLineElement*>(&second));
                    }
                    if (Report(a, "ERR"))
                        return;
                } else if (crossing.OnFirst && crossing.OnSecond && Report(crossing.Point, "LL")) {
                    return;
                }
            }
        }
    }
}

void TCheck_LIN_Approaching::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    FUnlooked = 0;
    // A run that finds nothing passes, whatever the one before found.
    FError = 0;
    StartLayerRun();
    if (FOld)
        return DoIt_();
    if (Lacks(FLines, "LIN_DET") || (FTwoLayers && Lacks(FRefLines, "srovnávacích hranic")) ||
        !AboveNought(FTolerance, "Tolerance"))
        return;
    // The board tells an empty layer beside the count, as of every check; the box is the check's own.
    if (IsEmpty(*FLines, "LIN_DET")) {
        if (!FSilentMode)
            ShowMessage("CheckLinApproaching - Lines !!!!");
        return;
    }
    if (FTwoLayers && IsEmpty(*FRefLines, "srovnávacích hranic")) {
        if (!FSilentMode)
            ShowMessage("CheckLinApproaching - RefLines !!!!");
        return;
    }
    ProgressScope progress(*this, FComment, FLines->GetLastIndex());
    SetProgressText("Příprava vrstev...");
    LetMessagesRun();
    // Each line meets every neighbour from both sides: its vertices, one element each, are read once rather
    // than again for every pair. The lines to walk are read first, in the order in which they lie, and then
    // those of the other layer that are not among them.
    MetLines met(size_t(FLines->Count()) + (FTwoLayers ? size_t(FRefLines->Count()) : 0));
    // The entries that a tree of the lines searched would take, in turn: the lines of one layer as they are
    // read, while each is at hand.
    std::vector<int> searched;
    searched.reserve(size_t(FTwoLayers ? FRefLines->Count() : FLines->Count()));
    // The lines to walk, with their windows and the number of elements up to each: the searches, none of
    // which depends on what the walk finds, are made in turn with the walk, a few neighbouring ones at once.
    struct First {
        TGeometryElement* carrier;
        int shape;
        int steps;
    };
    std::vector<First> firsts;
    std::vector<TDoubleRect> windows;
    firsts.reserve(size_t(FLines->Count()));
    windows.reserve(size_t(FLines->Count()));
    int elements = 0;
    // Reading changes no list of the layer's.
    for (TElement* element : FLines->ElementsView()) {
        ++elements;
        auto* entry = As<TRectEntity>(element);
        if (!entry)
            continue;
        auto* carrier = As<TGeometryElement>(element);
        if (!carrier && FTwoLayers)
            continue;
        // A border without a shape, or with a vertex nowhere, is neither walked nor met: it is told apart.
        if (carrier && !CanLookAt(*carrier))
            continue;
        const int shape = met.ShapeOf(entry);
        if (!FTwoLayers)
            searched.push_back(shape);
        if (carrier) {
            if (const TPolyLineElement* first = met.Line(shape)) {
                firsts.push_back({carrier, shape, elements});
                windows.push_back(first->GetDoubleRect().Grown(FTolerance));
            }
        }
    }
    if (FTwoLayers) {
        for (TRectEntity* entry : FRefLines->ElementsOf<TRectEntity>()) {
            // A reference line without a shape, or with a vertex nowhere, is met by no border: it is told apart
            // too, once when the borders hold it as well.
            auto* carrier = As<TGeometryElement>(entry);
            if (carrier && !carrier->IsMyOwner(FLines.Get()) && !CanLookAt(*carrier))
                continue;
            searched.push_back(met.ShapeOf(entry));
        }
    }
    // The lines keep still while they are checked, so the rectangles read as each line was met are those that
    // a tree would hold.
    TreeOrder searches(searched, met);
    SetProgressText("hop šup...");
    SetProgress(0);
    // For each line met, the number of the last line 1 that handled it.
    std::vector<int> handledBy(size_t(met.LineCount()), 0);
    int stepped = 0;
    {
        // However the walk ends, the last line walked is the input and no line is kept for a later report.
        const auto lastWalked = qScopeGuard([this] {
            if (FWalked)
                SetInput(std::exchange(FWalked, nullptr));
        });
        bool broken = false;
        searches.FindEach(windows, [&](size_t w, std::span<const int> found) {
            if (broken)
                return;
            const auto [carrier, shape, steps] = firsts[w];
            for (; stepped < steps; ++stepped)
                progress.Step();
            if ((broken = BrokenOff()))
                return;
            const TPolyLineElement* first = met.Line(shape);
            FWalked = carrier;
            const int walked = int(w) + 1;
            for (const int other : found) {
                // The shapes number the entries, so this is the line's own entry.
                if (other == shape)
                    continue;
                const TPolyLineElement* second = met.Line(other);
                // Two elements may carry one line, such as a border that two layers share; it meets itself
                // everywhere.
                if (!second || second == first)
                    continue;
                if (std::exchange(handledBy[size_t(met.LineNumber(other))], walked) == walked)
                    continue;
                Process(*first, met.Vertices(shape), *second, met.Vertices(other), met.Bounds(other));
            }
        });
    }
    for (; stepped < elements; ++stepped)
        progress.Step();
}

void TCheck_LIN_Approaching::DoIt_()
{
    if (Lacks(FLines, "LIN_DET") || !AboveNought(FTolerance, "Tolerance"))
        return;
    if (IsEmpty(*FLines, "LIN_DET"))
        return ShowMessage("CheckLinApproaching - Input si žádá linie a ty nejsou !!!!");
    ProgressScope progress(*this, FComment, FLines->GetLastIndex());
    SetProgressText("Příprava vrstev...");
    const Owned<TRectEntityQTree> tree = TreeOf(*FLines);
    SetProgressText("hop šup...");
    const Owned<TPointLineSnapTool> snap = New<TPointLineSnapTool>();
    snap->FFrameQT = tree.Get();
    snap->FSnapToLine = snap->FSnapToLinePoint = snap->FSnapToLineBody = true;
    snap->FSnapDistance = FTolerance;
    FLines->ForEach<TGeometryElement>([&](TGeometryElement& element) {
        progress.Step();
        auto* line = As<TPolyLineElement>(element.GetGeometry());
        if (!line)
            return;
        SetInput(&element);
        const Path vertices = line->Coords();
        for (int j = 0; j < int(vertices.size()); ++j) {
            const bool end = j == 0 || j == int(vertices.size()) - 1;
            snap->FX = vertices[j].X;
            snap->FY = vertices[j].Y;
            snap->FTabuElement = line;
            snap->DoIt();
            if (!snap->FSnapped)
                continue;
            bool error = false;
            const TDoubleCoord snapped{snap->FSnapX, snap->FSnapY};
            if (snapped != vertices[j]) {
                error = snapped != vertices.front() && snapped != vertices.back();
                if (!error) {
                    snap->FSnapToLinePoint = false;
                    snap->DoIt();
                    error = snap->FSnapped && snap->FSnapStatus == 2;
                    snap->FSnapToLinePoint = true;
                }
            } else {
                error = snap->FSnapStatus == 2 || (snap->FSnapStatus == 1 && !end);
            }
            if (!error)
                continue;
            FX = vertices[j].X;
            FY = vertices[j].Y;
            FError = GetCheckErrorCode();
            AddErrorElement();
            if (!FFullCheck)
                break;
        }
    });
}

namespace {

/// Where the branch's line leaves the node: its first vertex apart from the node, counted from the node. A
/// vertex drawn twice there gives no direction, and would read as an angle of 0. None for a line that never
/// leaves the node.
std::optional<TDoubleCoord> Heading(const TNodeBranch& branch, const TDoubleCoord& node)
{
    if (!branch.FLine)
        return std::nullopt;
    for (int i = 1; i < branch.FLine->VertexCount(); ++i) {
        if (const TDoubleCoord vertex = branch.FLine->GetOrientedCoord(i, branch.FOrigin); vertex != node)
            return vertex;
    }
    return std::nullopt;
}

} // namespace

KIB_PUBLISH(TCheck_LIN_NodeAngles, "T_Chk")
{
    p.Field("Lines", &Self::FLines).NotStored();
    p.Field("Comment", &Self::FComment);
}

void TCheck_LIN_NodeAngles::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    FUnlooked = 0;
    StartLayerRun();
    if (Lacks(FLines, "LIN_DET"))
        return;
    if (IsEmpty(*FLines, "LIN_DET"))
        return ShowMessage(GetName() + "- Input si žádá linie a ty nejsou !!!!");
    if (FMinValue == 0)
        FMinValue = 0.1;
    if (!AboveNought(FMinValue, "MinValue"))
        return;
    ProgressScope progress(*this, FComment, 0);
    SetProgressText("Hledání uzlů ...");
    FreeElement(std::exchange(FNodes, nullptr));
    {
        const Owned<TFindBreakLineConnections> finder = New<TFindBreakLineConnections>();
        finder->FAllNodes = true;
        finder->SetInput(FLines);
        finder->DoIt();
        FNodes = As<TEntity>(Adopt(finder->TakeOutput()));
    }
    if (!FNodes)
        return;
    FNodes->SetName("Nodes");
    // The nodes are those of the borders with a shape: one without, or with a vertex nowhere, is told apart.
    for (const TGeometryElement* border : FLines->ElementsOf<TGeometryElement>())
        CanLookAt(*border);
    TGeometryElement* working = WorkingElement();
    SetProgressText("kontrola úhlů ...");
    ProgressScope nodes(*this, FComment, FNodes->GetLastIndex());
    for (TElement* element : FNodes->Elements()) {
        nodes.Step();
        if (BrokenOff())
            return;
        auto* node = As<TNode>(element);
        if (!node)
            break;
        const std::vector<TNodeBranch*> branches = node->Branches();
        if (branches.size() < 2)
            continue;
        for (size_t i = 0; i < branches.size(); ++i) {
            TNodeBranch* a = branches[i];
            TNodeBranch* b = branches[(i + 1) % branches.size()];
            const std::optional<TDoubleCoord> towardsA = Heading(*a, node->GetPosition());
            const std::optional<TDoubleCoord> towardsB = Heading(*b, node->GetPosition());
            if (!towardsA || !towardsB)
                continue;
            FValue = Uhel2Usecek(*towardsA, node->GetPosition(), *towardsB);
            if (FValue >= FMinValue)
                continue;
            FX = node->GetX();
            FY = node->GetY();
            working->SetGeometry(a->FLine);
            SetInput(working);
            AddErrorElement();
        }
    }
}

} // namespace kib
