#include "app/geomtools/models/terrain.h"

#include "draw/geometry/angles.h"
#include "draw/geometry/coordinate.h"
#include "draw/geometry/segments.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "geo/space/quad_tree.h"
#include "kernel/block_pool.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/pump.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <numeric>

namespace kib {

namespace {

TDoubleCoord At(const TPoint3DElement* point)
{
    return point->GetRefPoint();
}

QPair<const void*, const void*> Pair(const void* a, const void* b)
{
    return a < b ? qMakePair(a, b) : qMakePair(b, a);
}

/// The items longest first, and those of one length in the order they came, as a stable sort by length
/// leaves them. They are first dealt by the leading bits of their length, which for lengths of no sign
/// follow its order, and then each share is sorted on its own, small enough to stay in the caches.
template <class Item, class Length>
void SortLongestFirst(std::vector<Item>& items, Length length)
{
    constexpr int kShareBits = 16;
    constexpr size_t kShares = size_t(1) << kShareBits;
    // Adding zero turns a negative zero into a positive one, so that both zeros fall into one share.
    const auto share = [&](const Item& item) {
        return kShares - 1 - size_t(std::bit_cast<uint64_t>(length(item) + 0.0) >> (64 - kShareBits));
    };
    std::vector<size_t> ends(kShares + 1);
    for (const Item& item : items)
        ++ends[share(item) + 1];
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<Item> dealt(items.size());
    for (const Item& item : items)
        dealt[ends[share(item)]++] = item;
    size_t begin = 0;
    for (size_t k = 0; k < kShares; ++k) {
        if (ends[k] - begin > 1)
            std::stable_sort(dealt.begin() + qsizetype(begin), dealt.begin() + qsizetype(ends[k]),
                             [&](const Item& a, const Item& b) { return length(a) > length(b); });
        begin = ends[k];
    }
    items = std::move(dealt);
}

/// A network has tens of thousands of vertices and edges, made together and read all over while it is
/// built: each kind lies together in a pool of its own, whose slabs the system may give large pages, where
/// spread through the general heap they cost a translation of addresses on many a read.
template <class Element>
BlockPool& PoolOf()
{
    static BlockPool pool(sizeof(Element), alignof(Element));
    return pool;
}

/// A descendant that adds fields is bigger than a block, and comes from the general heap.
template <class Element>
void* AllocateAmong(std::size_t size)
{
    return size > PoolOf<Element>().BlockSize() ? ::operator new(size) : PoolOf<Element>().Allocate();
}

template <class Element>
void ReleaseAmong(void* memory, std::size_t size) noexcept
{
    if (size > PoolOf<Element>().BlockSize())
        ::operator delete(memory, size);
    else
        PoolOf<Element>().Release(memory);
}

double Height(TElement& element, const QString& property)
{
    return StrToFloatDef(element.GetPropertyByName(property).ToText().trimmed(), 0);
}

} // namespace

KIB_PUBLISH(TPoint3DElement, "e_3D")
{
    p.Field("Z", &Self::FZ);
}

void* TPoint3DElement::operator new(std::size_t size)
{
    return AllocateAmong<TPoint3DElement>(size);
}

void TPoint3DElement::operator delete(void* memory, std::size_t size) noexcept
{
    ReleaseAmong<TPoint3DElement>(memory, size);
}

KIB_PUBLISH(TEdge3DElement, "e_3D")
{
    p.Field("Length", &Self::FLength);
    p.Field("SO", &Self::FSO);
}

void* TEdge3DElement::operator new(std::size_t size)
{
    return AllocateAmong<TEdge3DElement>(size);
}

void TEdge3DElement::operator delete(void* memory, std::size_t size) noexcept
{
    ReleaseAmong<TEdge3DElement>(memory, size);
}

void TEdge3DElement::SetEnds(TPoint3DElement* a, TPoint3DElement* b)
{
    SetEnds(a, b, At(a), At(b));
}

void TEdge3DElement::SetEnds(TPoint3DElement* a, TPoint3DElement* b, TDoubleCoord atA, TDoubleCoord atB)
{
    AddElement(a);
    AddElement(b);
    SetByDoubleRect(TDoubleRect::Spanning(atA, atB));
    FLength = Distance(atA, atB);
}

TPoint3DElement* TEdge3DElement::End(int index) const
{
    return index < Count() ? As<TPoint3DElement>(Get(index)) : nullptr;
}

KIB_PUBLISH(TSortEdges3D, "e_3D") {}

int TSortEdges3D::CompareElements(TElement* a, TElement* b)
{
    const double la = As<TEdge3DElement>(a) ? As<TEdge3DElement>(a)->FLength : 0;
    const double lb = As<TEdge3DElement>(b) ? As<TEdge3DElement>(b)->FLength : 0;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

KIB_PUBLISH(TCreate_TIN, "e_3D")
{
    p.Field("Lines", &Self::FLines);
    p.Field("Points", &Self::FPoints);
    p.Field("Z_LIN", &Self::FZ_LIN);
    p.Field("Z_PNT", &Self::FZ_PNT);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("EdgeTolerance", &Self::FEdgeTolerance);
    p.Field("MinZ", &Self::FMinZ);
    p.Field("UseRectFilter", &Self::FUseRectFilter);
    p.Field("FilterMinX", &Self::FFilterMinX);
    p.Field("FilterMinY", &Self::FFilterMinY);
    p.Field("FilterMaxX", &Self::FFilterMaxX);
    p.Field("FilterMaxY", &Self::FFilterMaxY);
    p.Field("Comment", &Self::FComment);
    p.Field("NVertexes", &Self::FNVertexes);
    p.Field("NEdges", &Self::FNEdges);
    p.Field("NSOEdges", &Self::FNSOEdges);
    p.Field("NRealEdges", &Self::FNRealEdges);
    p.Field("VertexesTime", &Self::FVertexesTime);
    p.Field("Vertexes", &Self::FVertexes).NotStored().Public();
    p.Field("Edges", &Self::FEdges).NotStored().Public();
    p.Field("SameOriginEdges", &Self::FSameOriginEdges).NotStored().Public();
    p.Field("RealEdges", &Self::FRealEdges).NotStored().Public();
    p.Method("CreateFacets", &Self::CreateFacets, {"Layer"});
}

void TCreate_TIN::DoIt()
{
    if (!FLines || FLines->NoElements())
        FError = 1;
    else if (FZ_LIN.isEmpty())
        FError = 2;
    else if (FPoints && !FPoints->NoElements() && FZ_PNT.isEmpty())
        FError = 3;
    else
        FError = 0;
    if (FError != 0)
        return;
    StartProgress(FComment.isEmpty() ? GetName() : FComment, 0, 0);
    CreateEntities();
    CreateVertexes();
    CreateQTree();
    ProcessVertexes();
    FreeVertexes();
    ProcessEdges();
}

void TCreate_TIN::CreateEntities()
{
    const std::pair<Ref<TRectEntity>*, const char*> parts[] = {
        {&FVertexes, "VERTEXES"}, {&FEdges, "Edges"}, {&FSameOriginEdges, "SameOriginEdges"}, {&FRealEdges, "RealEdges"}};
    for (const auto& [field, name] : parts) {
        auto* made = New<TRectEntity>().Release();
        made->SetName(name);
        ExchangeFieldElement(*field, made);
    }
    vertices_.clear();
    joined_.clear();
    candidates_.clear();
    sameHeightCandidates_.clear();
}

bool TCreate_TIN::Inside(double x, double y) const
{
    return !FUseRectFilter || (x >= FFilterMinX && x <= FFilterMaxX && y >= FFilterMinY && y <= FFilterMaxY);
}

TPoint3DElement* TCreate_TIN::NewVertex(TDoubleCoord at, double z, TElement* source)
{
    auto* vertex = FVertexes->Add<TPoint3DElement>();
    vertex->SetXY(at.X, at.Y);
    vertex->FZ = z;
    vertex->FSource = source;
    vertex->FNumber = int(vertices_.size());
    vertices_.push_back({At(vertex), vertex});
    joined_.emplace_back();
    return vertex;
}

void TCreate_TIN::Join(const TPoint3DElement* a, const TPoint3DElement* b)
{
    joined_[a->FNumber].push_back(b->FNumber);
    joined_[b->FNumber].push_back(a->FNumber);
}

TEdge3DElement* TCreate_TIN::NewEdge(TPoint3DElement* a, TPoint3DElement* b, TRectEntity& into)
{
    auto* edge = into.Add<TEdge3DElement>();
    edge->SetEnds(a, b);
    return edge;
}

void TCreate_TIN::CreateVertexes()
{
    if (FMinZ == 0)
        FMinZ = 1;
    SetProgressText("* Vertexes LIN");
    for (TGeometryElement* element : FLines->ElementsOf<TGeometryElement>()) {
        auto* line = GeometryOf<TPolyLineElement>(element);
        if (!line)
            continue;
        const double z = Height(*element, FZ_LIN);
        if (z < FMinZ)
            continue;
        const Path points = line->Coords();
        TPoint3DElement* first = nullptr;
        TPoint3DElement* previous = nullptr;
        for (size_t i = 0; i < points.size(); ++i) {
            const TDoubleCoord at = points[i];
            if (!Inside(at.X, at.Y)) {
                previous = nullptr;
                continue;
            }
            TPoint3DElement* vertex = nullptr;
            const bool closing = i + 1 == points.size() && i > 0 && at == points.front();
            if (closing && first) {
                vertex = first;
            } else {
                vertex = NewVertex(at, z, element);
                vertex->FIsEnd = i == 0 || i + 1 == points.size();
                if (i == 0)
                    first = vertex;
            }
            if (previous && previous != vertex) {
                NewEdge(previous, vertex, *FRealEdges);
                Join(previous, vertex);
            }
            previous = vertex;
        }
    }
    if (FPoints && !FPoints->NoElements()) {
        SetProgressText("* Vertexes PNT");
        for (TGeometryElement* element : FPoints->ElementsOf<TGeometryElement>()) {
            auto* point = GeometryOf<TPointElement>(element);
            if (!point)
                continue;
            const double z = Height(*element, FZ_PNT);
            const TDoubleCoord at = point->GetRefPoint();
            if (z < FMinZ || !Inside(at.X, at.Y))
                continue;
            NewVertex(at, z, element);
        }
    }
    FNVertexes = FVertexes->Count();
}

TDoubleRect TCreate_TIN::VertexBounds() const
{
    // Every edge joins two vertices, so their rectangle holds the network.
    TDoubleRect bounds = TDoubleRect::Empty();
    for (const Vertex& vertex : vertices_)
        bounds.Include(vertex.place);
    return bounds;
}

void TCreate_TIN::IndexEdge(TEdge3DElement* edge, const Vertex& a, const Vertex& b)
{
    gridEdges_.push_back(edge);
    grid_->Add(a.place, b.place, {{a.element, b.element}});
}

void TCreate_TIN::CreateQTree()
{
    SetProgressText("* Vertexes QTree");
    ExchangeFieldElement(FVertexesQTree, QTreeOf(*FVertexes, "VertexesQTree").Release());
    // Vertices never move while the network is built.
    FVertexesQTree->SetKeepsRectangles(true);
    SetProgressText("* Edges QTree");
    ExchangeFieldElement(FRealEdgesQTree, QTreeOf(*FRealEdges, "RealEdgesQTree").Release());
    if (FEdgeTolerance < 1)
        FEdgeTolerance = 100;
    // Cells much smaller than the candidates would file each accepted edge many times over.
    const double candidate = FTolerance < 10 ? 1000 : FTolerance;
    gridEdges_.clear();
    grid_.emplace(VertexBounds(), std::max(FEdgeTolerance, candidate / 16), 4 * vertices_.size() + 1024);
    for (TEdge3DElement* edge : FRealEdges->ElementsOf<TEdge3DElement>())
        IndexEdge(edge, {At(edge->End(0)), edge->End(0)}, {At(edge->End(1)), edge->End(1)});
}

void TCreate_TIN::ProcessVertexes()
{
    QElapsedTimer clock;
    clock.start();
    SetProgressText("Vertex processing ");
    if (FTolerance < 10)
        FTolerance = 1000;
    if (FEdgeTolerance < 1)
        FEdgeTolerance = 100;
    SetMaxProgress(FVertexes->GetLastIndex());
    // Which vertices an edge joins to the one in hand, by number.
    std::vector<int> joinedTo(vertices_.size(), -1);
    // A pair is tested from its first vertex in the list, and from its second when that comes to it, as
    // the test reckons from the vertex in hand. The second test is made at once, while what the first read
    // is at hand; the rare pair that it finds open waits here for its second vertex.
    std::vector<std::vector<int>> openFromLater(vertices_.size());
    std::vector<int> openFor(vertices_.size(), -1);
    std::vector<TDoubleRect> rects;
    rects.reserve(vertices_.size());
    for (const Vertex& vertex : vertices_)
        rects.push_back(vertex.element->GetDoubleRect());
    const auto windowAround = [this](TDoubleCoord at) {
        return TDoubleRect{at.X - FTolerance, at.Y - FTolerance, at.X + FTolerance, at.Y + FTolerance};
    };
    int index = 0;
    for (TPoint3DElement* p1 : FVertexes->ElementsOf<TPoint3DElement>()) {
        if (index++ % 500 == 0) {
            SetProgress(index - 1);
            Pump();
        }
        const int n1 = p1->FNumber;
        for (const int joined : joined_[n1])
            joinedTo[joined] = n1;
        for (const int earlier : openFromLater[n1])
            openFor[earlier] = n1;
        openFromLater[n1] = {};
        const TDoubleCoord at = vertices_[size_t(n1)].place;
        const TDoubleRect window = windowAround(at);
        for (TRectEntity* found : FVertexesQTree->Find(window)) {
            // The tree holds only the vertices made above, numbered in the order of the list.
            auto* p = static_cast<TPoint3DElement*>(found);
            const int n = p->FNumber;
            if (p == p1 || joinedTo[n] == n1)
                continue;
            // An earlier vertex that found this one in its window tested the pair from both ends: it was
            // cut off from there, or it would be joined, and only a pair left open from here goes on.
            const bool testedBefore = n < n1 && rects[size_t(n1)].Overlaps(windowAround(vertices_[size_t(n)].place));
            if (testedBefore && openFor[n] != n1)
                continue;
            if (!testedBefore) {
                if (const int crossing = FirstCrossing(n1, n, -1); crossing >= 0) {
                    if (n > n1 && rects[size_t(n1)].Overlaps(windowAround(vertices_[size_t(n)].place)) &&
                        FirstCrossing(n, n1, crossing) < 0)
                        openFromLater[n].push_back(n1);
                    continue;
                }
            }
            joinedTo[n] = n1;
            Join(p, p1);
            const double length = Distance(at, vertices_[size_t(n)].place);
            const bool gap = p->FIsEnd && p1->FIsEnd && length < 2 * FEdgeTolerance;
            (p->FZ == p1->FZ && !gap ? sameHeightCandidates_ : candidates_).push_back({n1, n, length});
        }
    }
    FVertexesTime = uint(clock.elapsed());
    FNEdges = int(candidates_.size());
    FNSOEdges = int(sameHeightCandidates_.size());
}

void TCreate_TIN::FreeVertexes()
{
    SetProgressText("Vertexes free");
    joined_ = {};
    ExchangeFieldElement(FVertexesQTree, nullptr);
    if (FVertexes) {
        heldVertexes_ = Owned<TRectEntity>(FVertexes.Get());
        RemoveElement(FVertexes);
        FVertexes = nullptr;
    }
}

void TCreate_TIN::Greedy(std::vector<Candidate>& candidates, const QString& name, bool sameHeight)
{
    SetProgressText(name + " Sorting");
    if (sameHeight) {
        // The other edges are all in: a candidate that crosses one of them now is cut off by it whenever its
        // turn comes. Those are dropped first, in the order they were found, which follows the contours
        // and so reads the network where it lies, and few are left for the pass by length.
        size_t tested = 0;
        std::erase_if(candidates, [&](const Candidate& candidate) {
            if (tested++ % 1000 == 0)
                Pump();
            const Vertex& from = vertices_[size_t(candidate.from)];
            const Vertex& to = vertices_[size_t(candidate.to)];
            return FirstCrossing(from.place, to.place, from.element, to.element, nullptr) >= 0;
        });
    }
    // Longest first, and candidates of one length in the order they were found, as a stable sort leaves
    // them; the pass takes them from the shortest.
    SortLongestFirst(candidates, [](const Candidate& candidate) { return candidate.length; });
    SetProgressText(name + " processing");
    SetMaxProgress(int(candidates.size()) - 1);
    // Taken by length, the candidates meet the network all over its area, each far from the last, and each
    // test reads a part of the network that has long left the caches. So they go by runs: the candidates
    // of a run are first tested against the network as it stood before the run, place by place, which
    // reads each part of it once; those left are then taken by length, tested only against the edges that
    // the run took before them. A candidate is thus taken exactly when no shorter edge taken crosses it.
    // Here the edges that cut off a vertex's candidates change with every length: remembering them does
    // not pay.
    const TDoubleRect bounds = VertexBounds();
    const GridCells places(bounds, std::max(FTolerance, 1.0), 4096);
    const size_t runLength = std::max<size_t>(4096, 2 * vertices_.size());
    // The cell of each vertex, read for every candidate of a run: a small list, where the places of the
    // vertices of candidates all over the network would leave the caches.
    std::vector<uint32_t> placeOf(vertices_.size());
    for (size_t k = 0; k < vertices_.size(); ++k)
        placeOf[k] = uint32_t(places.CellOf(vertices_[k].place));
    std::vector<size_t> perPlace(places.CellCount() + 1);
    // Deals the items from `begin` to `end` into `dealt` by the place of their first vertex, in the order
    // of the cells and, within a cell, as they come; `make` gives what goes there for each.
    const auto dealByPlace = [&](auto begin, auto end, auto& dealt, auto make) {
        std::ranges::fill(perPlace, 0);
        for (auto item = begin; item != end; ++item)
            ++perPlace[placeOf[size_t(item->from)] + 1];
        std::partial_sum(perPlace.begin(), perPlace.end(), perPlace.begin());
        dealt.resize(size_t(end - begin));
        for (auto item = begin; item != end; ++item)
            dealt[perPlace[placeOf[size_t(item->from)]]++] = make(item);
    };
    // A run's candidates copied in the order of their places, with their own place in the run.
    struct Placed {
        int from;
        int to;
        size_t at;
    };
    std::vector<Placed> byPlace;
    std::vector<char> cutOff;
    struct Took {
        int from;
        int to;
        TEdge3DElement* edge;
    };
    std::vector<Took> tookInRun;
    std::vector<Took> tookByPlace;
    const auto cutOffIn = [this](EdgeGrid& grid, int fromNumber, int toNumber) {
        const Vertex& from = vertices_[size_t(fromNumber)];
        const Vertex& to = vertices_[size_t(toNumber)];
        return FirstCrossing(grid, from.place, to.place, from.element, to.element, nullptr) >= 0;
    };
    size_t tested = 0;
    for (size_t end = candidates.size(); end > 0;) {
        const size_t begin = end > runLength ? end - runLength : 0;
        // The run's candidates by the place of their first vertex, in the order of the cells.
        const auto first = candidates.begin() + qsizetype(begin);
        dealByPlace(first, candidates.begin() + qsizetype(end), byPlace, [&](auto candidate) {
            return Placed{candidate->from, candidate->to, size_t(candidate - first)};
        });
        cutOff.assign(end - begin, 0);
        for (const Placed& placed : byPlace) {
            if (tested++ % 1000 == 0)
                Pump();
            cutOff[placed.at] = cutOffIn(*grid_, placed.from, placed.to);
        }
        EdgeGrid taken(bounds, grid_->CellSide(), end - begin + 1024);
        tookInRun.clear();
        // The candidates left lie all over the network: what their test and their edge read of their
        // vertices is fetched some candidates ahead.
        constexpr int kFetchAhead = 8;
        size_t ahead = end;
        int fetched = 0;
        for (size_t i = end; i-- > begin;) {
            if (i % 1000 == 0) {
                SetProgress(int(i));
                Pump();
            }
            if (!cutOff[i - begin])
                --fetched;
            for (; fetched < kFetchAhead && ahead > begin; --ahead) {
                if (cutOff[ahead - 1 - begin])
                    continue;
                const Candidate& next = candidates[ahead - 1];
                for (const int number : {next.from, next.to}) {
                    const Vertex& vertex = vertices_[size_t(number)];
                    Prefetch(&vertex);
                    Prefetch(vertex.element);
                }
                ++fetched;
            }
            const Candidate& candidate = candidates[i];
            if (cutOff[i - begin] || cutOffIn(taken, candidate.from, candidate.to))
                continue;
            // The places come from the vertex list, which holds them side by side, and not from the
            // vertices themselves, which lie all over the memory.
            const Vertex& from = vertices_[size_t(candidate.from)];
            const Vertex& to = vertices_[size_t(candidate.to)];
            auto* edge = FRealEdges->Add<TEdge3DElement>();
            edge->SetEnds(from.element, to.element, from.place, to.place);
            edge->FSO = sameHeight;
            FRealEdgesQTree->Add(edge);
            tookInRun.push_back({candidate.from, candidate.to, edge});
            taken.Add(from.place, to.place, {{from.element, to.element}});
        }
        // Only the next runs read the run's edges in the network's grid: they are filed there place by
        // place, as the edges taken by length lie all over it.
        dealByPlace(tookInRun.begin(), tookInRun.end(), tookByPlace, [](auto took) { return *took; });
        for (const Took& took : tookByPlace)
            IndexEdge(took.edge, vertices_[size_t(took.from)], vertices_[size_t(took.to)]);
        end = begin;
    }
    candidates = {};
}

void TCreate_TIN::ProcessEdges()
{
    // The search for candidates walks few cells about each vertex and gains by small ones. The greedy pass
    // reads the whole grid once a run, and its candidates mostly meet a crossing in their first cells:
    // cells twice as wide file each edge in fewer of them, and the grid it reads is the smaller.
    if (grid_ && !vertices_.empty()) {
        EdgeGrid wider(VertexBounds(), 2 * grid_->CellSide(), 4 * vertices_.size() + 1024);
        for (int k = 0; k < grid_->Count(); ++k) {
            const EdgeGrid::Segment& segment = (*grid_)[k];
            wider.Add(segment.from, segment.to, segment.payload);
        }
        grid_.emplace(std::move(wider));
    }
    Greedy(candidates_, "Edges", false);
    Greedy(sameHeightCandidates_, "S.O.Edges", true);
    FNRealEdges = FRealEdges->Count();
    // The vertices that no edge took go now.
    heldVertexes_ = nullptr;
    vertices_.clear();
}

bool TCreate_TIN::TestEdges(TPoint3DElement* p1, TPoint3DElement* p2, TEdge3DElement* edge)
{
    if (!p1 || !p2) {
        if (!edge || edge->Count() < 2)
            return false;
        p1 = edge->End(0);
        p2 = edge->End(1);
    }
    return FirstCrossing(At(p1), At(p2), p1, p2, edge) < 0;
}

bool TCreate_TIN::Crosses(int index, TDoubleCoord a, TDoubleCoord b, const TDoubleRect& box,
                          const TPoint3DElement* p1, const TPoint3DElement* p2,
                          const TEdge3DElement* candidate) const
{
    return Crosses((*grid_)[index], a, b, box, p1, p2, candidate);
}

bool TCreate_TIN::Crosses(const EdgeGrid::Segment& segment, TDoubleCoord a, TDoubleCoord b,
                          const TDoubleRect& box, const TPoint3DElement* p1, const TPoint3DElement* p2,
                          const TEdge3DElement* candidate) const
{
    return !segment.MissesBox(box) && CrossesInBox(segment, a, b, p1, p2, candidate);
}

bool TCreate_TIN::CrossesInBox(const EdgeGrid::Segment& segment, TDoubleCoord a, TDoubleCoord b,
                               const TPoint3DElement* p1, const TPoint3DElement* p2,
                               const TEdge3DElement* candidate) const
{
    const auto& [from, to] = segment.payload.vertices;
    if (from == p1 || from == p2 || to == p1 || to == p2)
        return false;
    if (candidate && gridEdges_[size_t(segment.number)] == candidate)
        return false;
    return ProtnutyUsecky(a, b, segment.from, segment.to);
}

int TCreate_TIN::FirstCrossing(TDoubleCoord a, TDoubleCoord b, const TPoint3DElement* p1,
                               const TPoint3DElement* p2, const TEdge3DElement* edge)
{
    return grid_ ? FirstCrossing(*grid_, a, b, p1, p2, edge) : -1;
}

int TCreate_TIN::FirstCrossing(EdgeGrid& grid, TDoubleCoord a, TDoubleCoord b, const TPoint3DElement* p1,
                               const TPoint3DElement* p2, const TEdge3DElement* edge) const
{
    // The probes of EdgeTolerance along the segment, each with a window a step wide, together cover the
    // segment: every edge that crosses it shares one of the cells that it passes through. Walking those
    // cells from P1 meets the nearest crossing first, and that settles the answer.
    const TDoubleRect box = TDoubleRect::Spanning(a, b);
    int crossing = -1;
    grid.Walk(
        a, b, [&](const EdgeGrid::Segment& segment) { return !segment.MissesBox(box); },
        [&](const EdgeGrid::Segment& segment) {
            if (!CrossesInBox(segment, a, b, p1, p2, edge))
                return true;
            crossing = segment.number;
            return false;
        });
    return crossing;
}

int TCreate_TIN::FirstCrossing(int from, int to, int likely)
{
    Vertex& start = vertices_[size_t(from)];
    Vertex& end = vertices_[size_t(to)];
    const TDoubleCoord a = start.place;
    const TDoubleCoord b = end.place;
    // Neighbouring candidates of a vertex are mostly cut off by one and the same edge.
    const TDoubleRect box = TDoubleRect::Spanning(a, b);
    for (const int remembered : {likely, start.lastCrossing, end.lastCrossing}) {
        if (remembered >= 0 && Crosses(remembered, a, b, box, start.element, end.element, nullptr))
            return remembered;
    }
    const int crossing = FirstCrossing(a, b, start.element, end.element, nullptr);
    if (crossing >= 0)
        start.lastCrossing = end.lastCrossing = crossing;
    return crossing;
}

bool TCreate_TIN::TestEdge(TPoint3DElement* p1, TPoint3DElement* p2, TEdge3DElement* edge)
{
    if (edge->HasVertex(p1) || edge->HasVertex(p2))
        return true;
    if (edge->Count() < 2)
        return false;
    return !ProtnutyUsecky(At(p1), At(p2), At(edge->End(0)), At(edge->End(1)));
}

int TCreate_TIN::CreateFacets(TEntity* layer)
{
    if (!layer || !FRealEdges)
        return 0;
    // A face of the network lies between two neighbours of a vertex that follow one another round it.
    QHash<TPoint3DElement*, std::vector<TPoint3DElement*>> around;
    QSet<QPair<const void*, const void*>> edges;
    for (TEdge3DElement* edge : FRealEdges->ElementsOf<TEdge3DElement>()) {
        if (edge->Count() < 2)
            continue;
        around[edge->End(0)].push_back(edge->End(1));
        around[edge->End(1)].push_back(edge->End(0));
        edges.insert(Pair(edge->End(0), edge->End(1)));
    }
    const auto joins = [&](TPoint3DElement* a, TPoint3DElement* b) { return edges.contains(Pair(a, b)); };
    // The vertices in the order in which the network numbered them, so that the facets come in the same
    // order on every run and not in that of the memory.
    const auto before = [](const TPoint3DElement* p, const TPoint3DElement* q) {
        return p->FNumber != q->FNumber ? p->FNumber < q->FNumber : std::less<>()(p, q);
    };
    std::vector<TPoint3DElement*> corners(around.keyBegin(), around.keyEnd());
    std::ranges::sort(corners, before);
    int made = 0;
    for (TPoint3DElement* a : corners) {
        std::vector<TPoint3DElement*>& neighbours = around[a];
        const TDoubleCoord at = At(a);
        const auto angle = [&](TPoint3DElement* p) { return std::atan2(At(p).Y - at.Y, At(p).X - at.X); };
        std::ranges::sort(neighbours, [&](TPoint3DElement* p, TPoint3DElement* q) { return angle(p) < angle(q); });
        for (size_t i = 0; i < neighbours.size() && neighbours.size() > 1; ++i) {
            TPoint3DElement* b = neighbours[i];
            TPoint3DElement* c = neighbours[(i + 1) % neighbours.size()];
            // Each triangle once: from its corner that comes first, turning anticlockwise.
            if (b == c || !(before(a, b) && before(a, c)) || !joins(b, c))
                continue;
            const double turn = (At(b).X - at.X) * (At(c).Y - at.Y) - (At(b).Y - at.Y) * (At(c).X - at.X);
            if (turn <= 0)
                continue;
            auto* facet = New<TTerrainGeometryElement>().Release();
            facet->SetGeometry(NewTerrainTriangle({{{at.X, at.Y, a->FZ},
                                                    {At(b).X, At(b).Y, b->FZ},
                                                    {At(c).X, At(c).Y, c->FZ}}})
                                   .Get());
            facet->Calculate();
            layer->AddElement(facet);
            ++made;
        }
    }
    if (auto* rect = As<TRectEntity>(layer))
        rect->ResetAndUpdate();
    return made;
}

KIB_PUBLISH(TTerrainGeometryElement, "e_Terrain")
{
    p.Field("Color", &Self::FColor);
    p.Command("Calculate", [](Self& self, bool) { self.Calculate(); });
    p.Field("Slope", &Self::FSlope);
    p.Field("Orientation", &Self::FOrientation);
    p.Property("Slope_DEG", [](const Self& s) { return DejStupne(s.FSlope); },
               [](Self& s, double degrees) { s.FSlope = DejRadZeStupnu(degrees); })
        .NotStored();
    p.Property("Orientation_DEG", [](const Self& s) { return DejStupne(s.FOrientation); },
               [](Self& s, double degrees) { s.FOrientation = DejRadZeStupnu(degrees); })
        .NotStored();
    p.Field("MinZ", &Self::FMinZ);
    p.Field("MaxZ", &Self::FMaxZ);
    p.Computed("Z", &Self::GetZ);
}

void TTerrainGeometryElement::Calculate()
{
    FSlope = FOrientation = FMinZ = FMaxZ = 0;
    auto* area = GeometryOf<TAreaElement>(this);
    if (!area || area->VertexCount() < 3)
        return;
    struct Corner {
        TDoubleCoord at;
        double z;
    };
    std::array<Corner, 3> c;
    for (int k = 0; k < 3; ++k) {
        const auto* vertex = As<T3DCoordinate>(area->GetOrientedCoordElement(k, true));
        if (!vertex)
            return;
        c[k] = {vertex->GetCoord(), vertex->GetZ()};
    }
    constexpr double kLevel = 0.0001;
    if (std::abs(c[1].z - c[0].z) <= kLevel && std::abs(c[2].z - c[0].z) <= kLevel) {
        FMinZ = FMaxZ = c[0].z;
        return;
    }
    Corner high = c[0].z >= c[1].z ? c[0] : c[1];
    Corner middle = c[0].z >= c[1].z ? c[1] : c[0];
    Corner low{};
    if (c[2].z > high.z) {
        low = middle;
        middle = high;
        high = c[2];
    } else if (c[2].z > middle.z) {
        low = middle;
        middle = c[2];
    } else {
        low = c[2];
    }
    FMaxZ = high.z;
    FMinZ = low.z;
    if (std::abs(low.z - middle.z) > std::abs(high.z - middle.z))
        std::swap(high, low);
    // The point of the edge low–high at the middle vertex's height: the contour runs through it and the middle.
    TDoubleCoord level = low.at;
    if (std::abs(low.z - middle.z) > kLevel) {
        const double share = std::abs(middle.z - low.z) / std::abs(high.z - low.z);
        level = {low.at.X + (high.at.X - low.at.X) * share, low.at.Y + (high.at.Y - low.at.Y) * share};
    }
    const TDoubleCoord foot = DejPatuKolmice(middle.at, level, high.at);
    const double d = Distance(high.at, foot);
    const double dz = std::abs(high.z - middle.z);
    FSlope = ATan2M(d, dz);
    if (FSlope >= kTwoPi)
        FSlope = 0;
    const PolarStep fall = high.z > middle.z ? XYToPolar(high.at, foot) : XYToPolar(foot, high.at);
    FOrientation = fall.Angle < 0 ? fall.Angle + kTwoPi : fall.Angle;
}

Owned<TAreaElement> NewTerrainTriangle(const std::array<std::array<double, 3>, 3>& corners)
{
    Owned<TAreaElement> area = New<TAreaElement>();
    for (const auto& [x, y, z] : corners)
        area->Add<T3DCoordinate>(x, y, z);
    area->RecalculateRect();
    area->CalculateLabelProps();
    return area;
}

} // namespace kib
