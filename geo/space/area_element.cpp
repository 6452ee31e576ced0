/*
 * Measures, outlines and hit-tests areas that may have holes, and areas made up of several such
 * parts. The holes are area elements themselves, kept in a list that is made on demand and points
 * back to the area holding it, so that a hole can find its owner. Figures and tests start from the
 * outer outline and then take the holes into account, mostly through Holes and Rings. A multi-area
 * asks its parts and sums or combines their answers, and shares out among them what is set on the
 * whole.
 */
#include "geo/space/area_element.h"

#include "draw/geometry/inside_tests.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

#include <QVarLengthArray>

namespace kib {

KIB_PUBLISH(THoleList, "E_AreaElement") {}

TAreaElement* THoleList::GetHolder() const
{
    return holder_;
}

KIB_PUBLISH(TAreaElement, "E_AreaElement")
{
    p.Computed("Area", &Self::GetArea);
    p.Computed("RealWholeArea", &Self::GetRealWholeArea);
    p.Property("FixedArea", &Self::GetFixedArea, &Self::SetFixedArea);
    p.Property("FixedAreaIndex", &Self::GetFixedAreaIndex, &Self::SetFixedAreaIndex);
    p.Field("IsHole", &Self::FIsHole);
    p.Field("NoHatch", &Self::FNoHatch);
    p.Property("Holes", &Self::GetHoles, &Self::SetHoles)
        .StoredIf([](Self& area) { return !area.NoHoles(); })
        .NotCopied();
    p.Computed("HoleOwnerArea", &Self::GetHoleOwnerArea);
    p.Method("AddHole", &Self::AddHole, {"Hole"});
    p.Method("XYIsInside", &Self::XYIsInside, {"X", "Y"});
}

void TAreaElement::Destroy()
{
    FHoles = nullptr;
    Inherited::Destroy();
}

// A closing point that repeats the first is not counted: A B C D A gives 4. A single point equals
// itself and would drop to 0 without the test for more than one. Coords leaves out the same point.
int TAreaElement::VertexCount() const
{
    const int count = Count();
    return count > 1 && GetCoord(0) == GetCoord(count - 1) ? count - 1 : count;
}

Path TAreaElement::Coords() const
{
    Path points = Inherited::Coords();
    if (points.size() > 1 && points.front() == points.back())
        points.pop_back();
    return points;
}

// The sign of a whole area depends on the way its outline runs, so sizes are taken: an outline of
// -100 with a hole of 20 gives 80. A hole counts by its whole outline, whatever holes it has
// itself.
double TAreaElement::GetArea() const
{
    double area = std::abs(GetRealWholeArea());
    for (const TAreaElement* hole : Holes())
        area -= std::abs(hole->GetRealWholeArea());
    return area;
}

namespace {

/// The area's outline closed: an outline that is kept anyway is copied once, with room for the closing point.
Path ClosedOutline(const TAreaElement& area)
{
    const PathView kept = area.KeptCoords();
    // An empty view means that there is no kept outline to read, so the points come from Coords.
    // Past this return there is at least one point, which front and back need.
    if (kept.empty())
        return ClosedRing(area.Coords());
    Path ring;
    ring.reserve(kept.size() + 1);
    ring.assign(kept.begin(), kept.end());
    if (ring.front() != ring.back())
        ring.push_back(ring.front());
    return ring;
}

} // namespace

std::vector<Path> TAreaElement::Rings() const
{
    std::vector<Path> rings;
    const std::vector<TAreaElement*> holes = Holes();
    rings.reserve(holes.size() + 1);
    rings.push_back(ClosedOutline(*this));
    for (const TAreaElement* hole : holes)
        rings.push_back(ClosedOutline(*hole));
    return rings;
}

// A negative whole area stands for clockwise. Asked for clockwise, a part of -50 stays and one of
// 50 is reversed; an area of zero counts as not clockwise.
void TAreaElement::Orient(bool clockwise)
{
    for (TAreaElement* part : Parts()) {
        if ((part->GetRealWholeArea() < 0) != clockwise)
            part->Reverse();
    }
}

// Makes the list on the first call, so even asking changes the area. Holes answers with an empty
// vector instead and leaves the area as it is.
THoleList* TAreaElement::GetHoles()
{
    if (!FHoles)
        SetHoles(New<THoleList>().Release());
    return FHoles;
}

void TAreaElement::SetHoles(THoleList* holes)
{
    // A list serves one area at a time, since it has a single holder. The test precedes the
    // assignment, so a refused list leaves the present one in place. Null is accepted and leaves
    // the area without a list.
    if (holes && holes->holder_ && holes->holder_ != this)
        throw Error("Enklávy už patří jiné ploše");
    FHoles = Owned<THoleList>(holes);
    if (holes)
        holes->holder_ = this;
}

std::vector<TAreaElement*> TAreaElement::Holes() const
{
    return FHoles ? FHoles->ElementsOf<TAreaElement>() : std::vector<TAreaElement*>();
}

void TAreaElement::AddHole(TAreaElement* hole)
{
    if (!hole || hole == this)
        return;
    hole->FIsHole = true;
    GetHoles()->AddAndUpdateRect(hole);
}

// Goes from the hole to the list that owns it and from there to the list's holder. Null for an
// area that is in no hole list.
TAreaElement* TAreaElement::GetHoleOwnerArea() const
{
    for (const TEntity* owner : Owners()) {
        if (const auto* list = As<THoleList>(owner))
            return list->GetHolder();
    }
    return nullptr;
}

bool TAreaElement::XYIsInside(double x, double y) const
{
    // An outline that is kept anyway is tested where it lies, without a copy.
    const auto encloses = [=](const TAreaElement& area) {
        const std::span<const TDoubleCoord> kept = area.KeptCoords();
        return kept.empty() ? InsideTest(area.Coords(), {x, y}) : InsideTest(kept, {x, y});
    };
    return encloses(*this) &&
           std::ranges::none_of(Holes(), [&](const TAreaElement* hole) { return encloses(*hole); });
}

bool TAreaElement::IsHitByXY(double x, double y, double tolerance)
{
    // Bounds that are not valid cannot rule anything out, so the full test then decides.
    if (const TRectangle* bounds = GetRect();
        bounds->IsValid() && !bounds->GetDoubleRect().Grown(tolerance).Contains(TDoubleCoord{x, y}))
        return false;
    // The rings include those of the holes, so a point inside a hole still hits when it is within
    // the tolerance of the hole's edge.
    return XYIsInside(x, y) || std::ranges::any_of(Rings(), [=](const Path& ring) {
               return PathIsHit(ring, {x, y}, tolerance);
           });
}

bool TAreaElement::IsOverRegionEx(double minX, double minY, double maxX, double maxY)
{
    const auto meetsRegion = [=](const Path& ring) { return PathMeetsBox(ring, {minX, minY, maxX, maxY}); };
    // Where no ring meets the region, the region lies wholly inside the area or wholly outside it,
    // so one corner decides for all of it.
    return IsOverRegion(minX, minY, maxX, maxY) &&
           (std::ranges::any_of(Rings(), meetsRegion) || XYIsInside(minX, minY));
}

void TAreaElement::CalculateLabelProps()
{
    RecalculateRect();
    // The rings as Rings gives them, though an outline that is kept anyway is read where it lies, unclosed.
    // A copy's points stay where they are when the list of copies grows.
    std::vector<Path> copies;
    // Holds an outline and three holes before it needs memory from the heap.
    QVarLengthArray<PathView, 4> rings;
    const auto addRing = [&](const TAreaElement& area) {
        const PathView kept = area.KeptCoords();
        rings.push_back(kept.empty() ? PathView(copies.emplace_back(area.Coords())) : kept);
    };
    addRing(*this);
    if (!NoHoles()) {
        for (const TAreaElement* hole : Holes())
            addRing(*hole);
    }
    // Without a label point the reference point stays where it was.
    if (const auto point = FindLabelPoint(std::span<const PathView>(rings.data(), size_t(rings.size()))))
        PlaceRefPoint(*point);
}

TDoubleRect TAreaElement::MeasureBounds()
{
    // The holes are measured before their list is updated, so that the list does not work from
    // their old boxes.
    if (!NoHoles()) {
        for (TAreaElement* hole : Holes())
            hole->RecalculateRect();
        FHoles->ResetAndUpdate();
    }
    return Inherited::MeasureBounds();
}

KIB_PUBLISH(TMultiAreaElement, "E_AreaElement")
{
    // The parts keep these.
    p.Redeclare("FixedArea").NotStored();
    p.Redeclare("FixedAreaIndex").NotStored();
}

void TMultiAreaElement::ElementInserted(int index, TElement& element)
{
    Inherited::ElementInserted(index, element);
    UpdateRect(&element);
}

// The rings of each part follow one another, its outline before its holes, so the first ring is
// not the only outer one.
std::vector<Path> TMultiAreaElement::Rings() const
{
    std::vector<Path> rings;
    for (const TAreaElement* part : ElementsOf<TAreaElement>())
        std::ranges::move(part->Rings(), std::back_inserter(rings));
    return rings;
}

double TMultiAreaElement::SumOverParts(double (TAreaElement::*measure)() const) const
{
    double sum = 0;
    for (const TAreaElement* part : ElementsOf<TAreaElement>())
        sum += (part->*measure)();
    return sum;
}

double TMultiAreaElement::GetArea() const
{
    return SumOverParts(&TAreaElement::GetArea);
}

double TMultiAreaElement::GetLength() const
{
    return SumOverParts(&TAreaElement::GetLength);
}

// Signed areas are added, so parts that run opposite ways cancel: 100 and -40 give 60, while
// GetArea gives 140 if neither has holes.
double TMultiAreaElement::GetRealWholeArea() const
{
    return SumOverParts(&TAreaElement::GetRealWholeArea);
}

double TMultiAreaElement::GetFixedArea() const
{
    return SumOverParts(&TAreaElement::GetFixedArea);
}

void TMultiAreaElement::SetFixedArea(double hectares)
{
    const std::vector<TAreaElement*> parts = Parts();
    const double whole = GetArea();
    double given = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const double bySize = whole > 0 ? hectares * parts[i]->GetArea() / whole : 0;
        // The last part takes what is left, so rounding does not change the total. For 10 hectares
        // over parts of 300 and 100, the first gets 7.5 and the last 10 - 7.5 = 2.5. If the whole
        // area is 0, the last part gets everything.
        const double share = i + 1 < parts.size() ? bySize : hectares - given;
        parts[i]->SetFixedArea(share);
        given += share;
    }
}

quint8 TMultiAreaElement::GetFixedAreaIndex() const
{
    const TAreaElement* first = GetAreaElement(0);
    return first ? first->GetFixedAreaIndex() : 0;
}

void TMultiAreaElement::SetFixedAreaIndex(quint8 index)
{
    for (TAreaElement* part : Parts())
        part->SetFixedAreaIndex(index);
}

// Compares with the first part, whose index GetFixedAreaIndex gives; true where there are no
// parts.
bool TMultiAreaElement::SameFixedAreaIndex() const
{
    return std::ranges::all_of(ElementsOf<TAreaElement>(), [this](const TAreaElement* part) {
        return part->GetFixedAreaIndex() == GetFixedAreaIndex();
    });
}

bool TMultiAreaElement::XYIsInside(double x, double y) const
{
    return std::ranges::any_of(ElementsOf<TAreaElement>(),
                               [=](const TAreaElement* part) { return part->XYIsInside(x, y); });
}

TGeometry* TMultiAreaElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    // A first search without tolerance lets a part right under the point win over a neighbour
    // whose edge is merely near it.
    TGeometry* under = FindHitPart(x, y, 0);
    return under ? under : FindHitPart(x, y, tolerance);
}

void TMultiAreaElement::CalculateLabelProps()
{
    const std::vector<TAreaElement*> parts = Parts();
    // The parts go first, because the reference point of one of them is taken over below.
    for (TAreaElement* part : parts)
        part->CalculateLabelProps();
    RecalculateRect();
    // The largest part gives the place, the earliest among equals: of 40, 90 and 90 the second.
    // The maximum of an empty list is undefined, hence the test.
    if (!parts.empty())
        PlaceRefPoint(std::ranges::max(parts, {}, &TAreaElement::GetArea)->GetRefPoint());
}

} // namespace kib
