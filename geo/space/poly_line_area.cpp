/*
 * Bounds an area by lines that it can share with other owners, and joins them on demand into one
 * ring of points. Each line in the element list has an entry at the same index in sides_ that
 * holds its direction; the insert, remove and reorder hooks keep the two lists in step and mark
 * the kept ring and bounds stale. Ring builds the points anew only after such a mark or when a
 * counted move has changed these borders. VertexCount and GetVertex walk the lines themselves,
 * leaving out shared joints by the same rule as the ring.
 */
#include "geo/space/area_element.h"

#include "geo/space/line_replacement.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

#include <ranges>

namespace kib {

namespace {

Owned<TAreaElement> PlainCopyOf(const TAreaElement& area)
{
    Owned<TAreaElement> plain = New<TAreaElement>();
    plain->SetCoords(area.Coords());
    if (area.GetIsValid())
        plain->PlaceRefPoint(area.GetRefPoint());
    plain->SetAngle(area.GetAngle());
    plain->SetGIndex(area.GetGIndex());
    plain->SetFixedArea(area.GetFixedArea());
    plain->SetFixedAreaIndex(area.GetFixedAreaIndex());
    plain->FIsHole = area.FIsHole;
    plain->FNoHatch = area.FNoHatch;
    // Holes are copied the same way, with their own holes, so the result does not depend on any
    // border line.
    for (const TAreaElement* hole : area.Holes())
        plain->AddHole(PlainCopyOf(*hole).Get());
    return plain;
}

} // namespace

KIB_PUBLISH(TPolyLineAreaElement, "E_AreaElement")
{
    // Reading only puts the bytes aside in loadedOrigins_; Loaded applies them to the sides.
    p.Property("PackedOrigins", &Self::PackOrigins, &Self::loadedOrigins_).NotCopied();
    p.Method("GetOrigin", &Self::GetOrigin, {"Index"});
    p.Method("SetOrigin", &Self::SetOrigin, {"Index", "Value"});
}

void TPolyLineAreaElement::ElementInserted(int index, TElement& element)
{
    ringStale_ = bordersStale_ = true;
    // A line enters as forward; AddBorder and Loaded turn it afterwards where needed.
    sides_.insert(sides_.begin() + index, {&element, true});
    UpdateRect(&element);
}

void TPolyLineAreaElement::ElementRemoved(int index, TElement& /*element*/)
{
    ringStale_ = bordersStale_ = true;
    sides_.erase(sides_.begin() + index);
}

void TPolyLineAreaElement::ElementsReordered()
{
    ringStale_ = bordersStale_ = true;
    auto side = sides_.begin();
    for (const TElement* line : ElementsView()) {
        // Sides A, B, C for the new order C, A, B: the first swap gives C, B, A, the second C, A,
        // B. The search starts at the current place, so entries already settled stay put, and a
        // line listed twice gets an entry for each place. It relies on both lists holding the same
        // lines.
        std::iter_swap(side, std::ranges::find(side, sides_.end(), line, &Side::line));
        ++side;
    }
}

void TPolyLineAreaElement::CheckBorderIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Error(QString("%1 nemá hraniční linii č. %2").arg(GetName(), QString::number(index)));
}

bool TPolyLineAreaElement::GetOrigin(int index) const
{
    CheckBorderIndex(index);
    return sides_[index].forward;
}

void TPolyLineAreaElement::SetOrigin(int index, bool forward)
{
    CheckBorderIndex(index);
    // Direction changes the order of the ring's points but not the bounds, so bordersStale_ is
    // left alone.
    if (sides_[index].forward != forward)
        ringStale_ = true;
    sides_[index].forward = forward;
}

void TPolyLineAreaElement::AddBorder(TPolyLineElement* line, bool forward)
{
    if (!line)
        return;
    AddElement(line);
    // AddElement has put the line last, marked as forward.
    if (!forward)
        SetOrigin(Count() - 1, false);
}

void TPolyLineAreaElement::ReserveBorders(int count)
{
    Reserve(count);
    // A negative count would become a huge size_t.
    sides_.reserve(size_t(std::max(count, 0)));
}

std::vector<OrientedLine> TPolyLineAreaElement::Borders() const
{
    std::vector<OrientedLine> borders;
    borders.reserve(sides_.size());
    for (int i = 0; i < Count(); ++i) {
        // Elements that give no line are left out, so a position in the result need not be the
        // index of the side.
        if (TPolyLineElement* line = GetLine(i))
            borders.push_back({line, sides_[i].forward});
    }
    return borders;
}

void TPolyLineAreaElement::SetBorders(std::span<const OrientedLine> borders)
{
    // Holds the old lines while the list is cleared. Without it, a line that only this area held
    // would be gone before it is added again, as when Reverse passes the area's own borders.
    const Owned<TOwnerEntity> former = New<TOwnerEntity>();
    former->AddAllFrom(this);
    Clear();
    for (const OrientedLine& border : borders)
        AddBorder(border.line, border.forward);
}

void TPolyLineAreaElement::Reverse()
{
    // Both the order and each direction turn: A forward, B backward becomes B forward, A backward.
    // The lines themselves are untouched, so other areas that share them see no change.
    std::vector<OrientedLine> borders = Borders();
    std::ranges::reverse(borders);
    for (OrientedLine& border : borders)
        border.forward = !border.forward;
    SetBorders(borders);
}

// Calls `visit` with each border that has vertices and the number of them it adds to the ring,
// until `visit` answers false.
template <class Visit>
void TPolyLineAreaElement::VisitRuns(Visit visit) const
{
    std::vector<OrientedLine> borders = Borders();
    // Empty lines go first, so that each border is compared with the next one that has a point to
    // compare.
    std::erase_if(borders, [](const OrientedLine& border) { return border.line->NoElements(); });
    for (size_t i = 0; i < borders.size(); ++i) {
        const OrientedLine& border = borders[i];
        // The last border is followed by the first. A single closed line follows itself: 5
        // vertices with the first repeated at the end count as 4.
        const OrientedLine& next = borders[(i + 1) % borders.size()];
        // Vertex 0 counted against the border's direction is the last point of its run.
        const bool joined =
            border.line->GetOrientedCoord(0, !border.forward) == next.line->GetOrientedCoord(0, next.forward);
        if (!visit(border, border.line->VertexCount() - (joined ? 1 : 0)))
            return;
    }
}

int TPolyLineAreaElement::VertexCount() const
{
    int total = 0;
    // Three lines of two vertices each that close a triangle add 1 + 1 + 1 = 3.
    VisitRuns([&](const OrientedLine&, int count) {
        total += count;
        return true;
    });
    return total;
}

TCoordinate* TPolyLineAreaElement::GetVertex(int index) const
{
    TCoordinate* vertex = nullptr;
    int remaining = index;
    // With runs of 4 and 3, index 5 passes the first run and leaves 1, the second vertex of the
    // second run. Once the vertex is found, the remainder falls below 0 and ends the walk. A
    // negative index matches no run and ends in the throw.
    VisitRuns([&](const OrientedLine& border, int count) {
        if (remaining >= 0 && remaining < count)
            vertex = border.line->GetOrientedCoordElement(remaining, border.forward);
        remaining -= count;
        return remaining >= 0;
    });
    if (!vertex)
        ThrowNoSuchVertex(index);
    return vertex;
}

namespace {

/// Calls `visit` with each vertex of the line that its Coords gives, in the ring's direction, while it
/// answers true; answers whether it went to the end. Nothing is copied: a ring is checked against its borders
/// this way.
template <class Visit>
bool VisitBorderPoints(const TPolyLineElement& line, bool forward, Visit visit)
{
    // Generic, because the list and its reversed view are different types.
    const auto visitAll = [&](auto elements) {
        // The vertices of a line are nearly always of one class.
        const ClassInfo* vertexClass = nullptr;
        for (const TElement* element : elements) {
            // Inheritance is checked only when the class differs from the last one accepted;
            // elements of other classes are skipped.
            if (const ClassInfo& elementClass = element->Class(); &elementClass != vertexClass) {
                if (!elementClass.InheritsFrom(T2DCoordinate::StaticClass()))
                    continue;
                vertexClass = &elementClass;
            }
            if (!visit(static_cast<const T2DCoordinate*>(element)->GetCoord()))
                return false;
        }
        return true;
    };
    const std::span<TElement* const> elements = line.ElementsView();
    return forward ? visitAll(elements) : visitAll(elements | std::views::reverse);
}

std::optional<TDoubleCoord> FirstBorderPoint(const TPolyLineElement& line, bool forward)
{
    std::optional<TDoubleCoord> first;
    VisitBorderPoints(line, forward, [&](TDoubleCoord point) {
        first = point;
        // Stops after one point. Asked with the opposite direction, this gives the last point of a
        // run, as BordersGiveKeptRing uses it.
        return false;
    });
    return first;
}

} // namespace

bool TPolyLineAreaElement::BordersGiveKeptRing() const
{
    // The runs that add points, as RingOfRuns keeps them.
    struct Run {
        const TPolyLineElement* line;
        bool forward;
        TDoubleCoord first;
        TDoubleCoord last;
    };
    std::vector<Run> runs;
    runs.reserve(sides_.size());
    const std::span<TElement* const> elements = ElementsView();
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto* line = As<TPolyLineElement>(elements[i]);
        const bool forward = sides_[i].forward;
        if (!line)
            continue;
        // A line with a first point also has a last one, so the second result can be read without
        // a check.
        if (const std::optional<TDoubleCoord> first = FirstBorderPoint(*line, forward))
            runs.push_back({line, forward, *first, *FirstBorderPoint(*line, !forward)});
    }
    const TDoubleCoord* next = ring_.data();
    const TDoubleCoord* const end = next + ring_.size();
    // Steps through the kept ring, and fails on a different point or when the ring has run out.
    const auto takes = [&](TDoubleCoord point) {
        if (next == end || *next != point)
            return false;
        ++next;
        return true;
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        // Each point is compared once the one after it shows that it is not the run's last, which is left out
        // where the next run begins with it.
        std::optional<TDoubleCoord> held;
        // For a run A, B, C, A is compared when B arrives and B when C arrives; C is still held
        // when the walk ends.
        const bool same = VisitBorderPoints(*run.line, run.forward, [&](TDoubleCoord point) {
            const bool heldTaken = !held || takes(*held);
            held = point;
            return heldTaken;
        });
        // The held last point is compared only if the next run does not begin with it. A single
        // run is its own next.
        if (!same || (run.last != runs[(i + 1) % runs.size()].first && !takes(*held)))
            return false;
    }
    // Points left over mean that the borders now give a shorter ring.
    return next == end;
}

// The runs of VisitRuns, from each border's coordinates read once: every redraw asks for them.
const Path& TPolyLineAreaElement::Ring() const
{
    if (!ringStale_ && ringMoves_ == VertexMoves())
        return ring_;
    // Some vertex moved somewhere: the ring is kept unless it was one of these borders'.
    if (!ringStale_ && BordersGiveKeptRing()) {
        // Taking the new count lets the next call return at the first test, without another
        // comparison.
        ringMoves_ = VertexMoves();
        return ring_;
    }
    const std::vector<OrientedLine> borders = Borders();
    // The runs only view these paths, so they must live until RingOfRuns has copied the points.
    std::vector<Path> points;
    points.reserve(borders.size());
    std::vector<RingRun> runs;
    runs.reserve(borders.size());
    for (const OrientedLine& border : borders)
        runs.push_back({points.emplace_back(border.line->Coords()), border.forward});
    KeepRing(RingOfRuns(runs));
    return ring_;
}

double TPolyLineAreaElement::GetRealWholeArea() const
{
    // Must come before the test of ringArea_: it may build a new ring, and KeepRing then drops the
    // area of the old one.
    const Path& ring = Ring();
    if (!ringArea_)
        ringArea_ = SignedRingArea(ring);
    return *ringArea_;
}

void TPolyLineAreaElement::KeepRing(Path ring) const
{
    ring_ = std::move(ring);
    ringArea_.reset();
    ringStale_ = false;
    ringMoves_ = VertexMoves();
}

void TPolyLineAreaElement::KeepBordersBounds()
{
    TDoubleRect bounds = TDoubleRect::Empty();
    // Joins the rectangles that the borders have now, without fitting them again, and keeps the
    // result for MeasureParts to return. The borders' own rectangles must therefore be up to date.
    for (const TElement* element : ElementsView()) {
        if (const auto* border = As<TGeometry>(element))
            bounds.Include(border->GetDoubleRect());
    }
    bordersBounds_ = bounds;
    bordersStale_ = false;
    bordersMoves_ = VertexMoves();
}

/// A drawing reads the kept ring and asks for the holes. The start of the ring is enough: the processor goes
/// on along it by itself.
void TPolyLineAreaElement::PrefetchParts(int step) const
{
    constexpr size_t kRingStart = 256;
    Inherited::PrefetchParts(step);
    // The object comes a step ahead, because the next step reads the ring's address and size from
    // it.
    if (step == 1) {
        PrefetchBytes(this, sizeof(TPolyLineAreaElement));
    } else if (step == 2) {
        PrefetchHoles();
        PrefetchBytes(ring_.data(), std::min(ring_.size() * sizeof(TDoubleCoord), kRingStart));
    }
}

/// The ring is read while the lines are at hand: the map asks for it next.
TDoubleRect TPolyLineAreaElement::MeasureBounds()
{
    Ring();
    return Inherited::MeasureBounds();
}

/// Fitting the borders again gives what it gave, unless they have changed or some vertex has moved since.
TDoubleRect TPolyLineAreaElement::MeasureParts()
{
    if (!bordersStale_ && bordersMoves_ == VertexMoves())
        return bordersBounds_;
    // The marks are set only after the measurement, so an exception leaves the bounds to be
    // measured again.
    bordersBounds_ = Inherited::MeasureParts();
    bordersStale_ = false;
    bordersMoves_ = VertexMoves();
    return bordersBounds_;
}

Owned<TAreaElement> TPolyLineAreaElement::CreateAreaElement() const
{
    return PlainCopyOf(*this);
}

void TPolyLineAreaElement::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // A message that TakeDividedLine takes does not go on to the base class.
    if (!TakeDividedLine(*this, message, handled))
        Inherited::HandleMessage(message, handled);
}

QByteArray TPolyLineAreaElement::PackOrigins() const
{
    QByteArray packed;
    // One byte for each side, in list order: forward, backward, forward gives 1, 0, 1.
    for (const Side& side : sides_)
        packed.append(char(side.forward));
    return packed;
}

void TPolyLineAreaElement::Loaded()
{
    // Sides beyond the end of the stored bytes stay forward as inserted, and bytes beyond the last
    // line are ignored.
    for (int i = 0; i < Count() && i < loadedOrigins_.size(); ++i)
        SetOrigin(i, loadedOrigins_.at(i) != 0);
    loadedOrigins_.clear();
    Inherited::Loaded();
}

} // namespace kib
