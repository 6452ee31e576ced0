#include "app/geomtools/areas/hole_assignment.h"

#include "draw/geometry/inside_tests.h"
#include "geo/network/finders.h"
#include "geo/network/plane/box_index.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"

#include <algorithm>
#include <optional>

namespace kib {

namespace {

double MeasureRing(const TElement* element)
{
    const auto* area = As<TAreaElement>(element);
    return area ? std::abs(area->GetRealWholeArea()) : 0;
}

/// Finds the face that a ring is a hole of, among rings that are sorted by size.
class HolderSearch {
public:
    explicit HolderSearch(std::span<TAreaElement* const> rings) : rings_(rings), index_(BoundsOf(rings)) {}

    TAreaElement* HolderOf(int position)
    {
        const TAreaElement& hole = *rings_[position];
        if (hole.VertexCount() < 2)
            return nullptr;
        const TDoubleCoord probe = PointAtShare(hole.GetCoord(0), hole.GetCoord(1), 0.5);

        std::vector<int> larger;
        index_.Query(TDoubleRect::Spanning(probe, probe), [&](int other) {
            if (other > position && !rings_[other]->FIsHole)
                larger.push_back(other);
        });
        std::ranges::sort(larger);
        for (const int other : larger) {
            TAreaElement& face = *rings_[other];
            // The holes that the face has so far are smaller than this one, so the probe lies in none of
            // them.
            if (face.GetDoubleRect().Contains(hole.GetDoubleRect()) && hole.IsIsolatedFrom(&face) &&
                InsideTest(OutlineOf(other), probe))
                return &face;
        }
        return nullptr;
    }

private:
    static std::vector<TDoubleRect> BoundsOf(std::span<TAreaElement* const> rings)
    {
        std::vector<TDoubleRect> bounds;
        for (const TAreaElement* ring : rings)
            bounds.push_back(ring->GetDoubleRect());
        return bounds;
    }

    const Path& OutlineOf(int position)
    {
        Path& outline = outlines_[position];
        if (outline.empty())
            outline = rings_[position]->Coords();
        return outline;
    }

    std::span<TAreaElement* const> rings_;
    BoxIndex index_;
    std::unordered_map<int, Path> outlines_;
};

/// An island that two lines draw, as the border of a glade that both the stand group and the glade bring,
/// gives two rings of the same vertices; the face around it has that hole once.
bool HasHoleLike(const TAreaElement& face, const TAreaElement& ring)
{
    const auto sortedVertices = [](const TAreaElement& area) {
        Path vertices = area.Coords();
        std::ranges::sort(vertices, {}, [](const TDoubleCoord& point) { return std::pair(point.X, point.Y); });
        return vertices;
    };
    std::optional<Path> vertices;
    for (const TAreaElement* hole : face.Holes()) {
        if (hole->GetDoubleRect() != ring.GetDoubleRect() || hole->VertexCount() != ring.VertexCount())
            continue;
        if (!vertices)
            vertices = sortedVertices(ring);
        if (sortedVertices(*hole) == *vertices)
            return true;
    }
    return false;
}

} // namespace

KIB_PUBLISH(TSortAreasByAbsWholeArea, "T_AreasFromLines") {}

int TSortAreasByAbsWholeArea::CompareElements(TElement* first, TElement* second)
{
    const double difference = MeasureRing(first) - MeasureRing(second);
    return (difference > 0) - (difference < 0);
}

void TSortAreasByAbsWholeArea::DoIt()
{
    auto* areas = As<TEntity>(GetInput());
    if (!areas)
        return;
    // Measuring a ring walks all its vertices, so each is measured once and sorted with its size beside it;
    // the inherited sort inserts one by one, which is quadratic.
    std::vector<std::pair<double, TElement*>> sized;
    sized.reserve(areas->ElementsView().size());
    for (TElement* area : areas->ElementsView())
        sized.emplace_back(MeasureRing(area), area);
    const auto before = [this](const auto& a, const auto& b) {
        return FDown ? a.first > b.first : a.first < b.first;
    };
    std::ranges::stable_sort(sized, before);
    TSuperList order;
    order.reserve(qsizetype(sized.size()));
    for (const auto& [size, area] : sized)
        order.push_back(area);
    areas->ReorderElements(std::move(order));
}

KIB_PUBLISH(TSubAreasLinear, "T_AreasFromLines") {}

void TSubAreasLinear::DoIt()
{
    Owned<TAreaString> areas = New<TAreaString>();
    const Owned<THledacPloch> finder = New<THledacPloch>();
    finder->FWithHoles = true;
    finder->SetInput(GetInput());
    finder->SetOutput(areas);
    finder->DoIt();

    const ProgressOnlyScope modelStaysStill;
    std::optional<ProgressScope> progress;
    if (areas->Count() > 100)
        progress.emplace(*this, "Holes", areas->Count());

    SetProgressText("Whole areas");
    for (TAreaElement* area : areas->ElementsOf<TAreaElement>())
        area->SetIsDone(false);

    SetProgressText("Sort");
    const Owned<TSortAreasByAbsWholeArea> sorter = New<TSortAreasByAbsWholeArea>();
    sorter->SetInput(areas);
    sorter->DoIt();

    SetProgressText("Process holes");
    const std::vector<TAreaElement*> rings = areas->ElementsOf<TAreaElement>();
    HolderSearch search(rings);
    for (int i = 0; i < int(rings.size()); ++i) {
        if (progress)
            progress->MoveTo(i);
        if (!rings[i]->FIsHole)
            continue;
        rings[i]->SetIsDone(true);
        if (TAreaElement* holder = search.HolderOf(i); holder && !HasHoleLike(*holder, *rings[i]))
            holder->AddHole(rings[i]);
    }

    SetProgressText("Remove holes");
    for (TAreaElement* ring : rings)
        ring->SetFixedArea(0);
    // In one pass, where moving every area out and the faces back in would touch each twice more. A hole
    // lives on in the list of holes of the area that took it.
    areas->FreeElementsIf([](TElement* element) {
        const auto* ring = As<TAreaElement>(element);
        return !ring || ring->FIsHole;
    });
    SetOutput(areas.Release());
}

} // namespace kib
