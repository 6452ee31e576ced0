/*
 * Keeps a shape's vertices as child elements and keeps the values derived from them in step.
 * Changes to the list arrive through the insert, remove and reorder hooks, which mark the kept
 * bounds stale and tell the bounded areas before the base class runs; moved vertices are noticed
 * through the VertexMoves count instead. SetCoords is the bulk way in that unpacking, copying and
 * new lines share. The line class adds the label place, the hit tests and a reversal that leaves
 * its areas' outlines as they were.
 */
#include "geo/space/poly_element.h"

#include "geo/space/area_element.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

#include <QtEndian>

#include <algorithm>

namespace kib {

KIB_PUBLISH(TPolyElement, "E_PolyElement")
{
    // Written only where HasOwnVertices holds, the very case in which StoresElements answers
    // false, so the vertices are not stored as child elements as well.
    p.Property("PackedCoords", &Self::PackCoords, &Self::UnpackCoords)
        .StoredIf(&Self::HasOwnVertices)
        .NotCopied();
    p.Computed("VertexCount", &Self::VertexCount);
    p.Computed("Length", &Self::GetLength);
    p.Computed("LastLength", &Self::GetLastLength);
    p.Method("AddXY", &Self::AddXY, {"X", "Y"});
    p.Method("GetX", &Self::GetX, {"Index"});
    p.Method("GetY", &Self::GetY, {"Index"});
}

TCoordinate* TPolyElement::GetVertex(int index) const
{
    // Straight from the list where the index lies in it; outside it Get says why.
    const std::span<TElement* const> elements = ElementsView();
    auto* vertex =
        As<TCoordinate>(index >= 0 && index < std::ssize(elements) ? elements[size_t(index)] : Get(index));
    // Also reached when the element at the index is no TCoordinate: callers get a vertex or an
    // exception, not null.
    if (!vertex)
        ThrowNoSuchVertex(index);
    return vertex;
}

void TPolyElement::ThrowNoSuchVertex(int index) const
{
    throw Error(QString("%1 nemá lomový bod č. %2").arg(GetName(), QString::number(index)));
}

TCoordinate* TPolyElement::GetOrientedCoordElement(int index, bool forward) const
{
    // With 5 vertices, index 0 from the end is vertex 4 and index 1 is vertex 3. Index 5 becomes
    // -1, which GetVertex refuses.
    return GetVertex(forward ? index : VertexCount() - 1 - index);
}

TDoubleCoord TPolyElement::GetOrientedCoord(int index, bool forward) const
{
    return GetCoord(forward ? index : VertexCount() - 1 - index);
}

void TPolyElement::RequireOwnVertices() const
{
    if (!HasOwnVertices())
        throw Error(ClassName() + " nemá vlastní lomové body");
}

/// The areas that a line bounds keep their rings, which must then be read again.
void TPolyElement::VerticesChanged()
{
    vertexBoundsStale_ = true;
    for (TEntity* holder : Holders()) {
        if (auto* area = As<TPolyLineAreaElement>(holder))
            area->BorderChanged();
    }
}

void TPolyElement::ElementInserted(int index, TElement& element)
{
    VerticesChanged();
    if (auto* vertex = As<TCoordinate>(&element))
        vertex->MarkAsVertex();
    Inherited::ElementInserted(index, element);
}

void TPolyElement::ElementsAdded(int first)
{
    // Once for the whole batch: the loop calls the base hook directly, so the areas are not told
    // again for each vertex.
    VerticesChanged();
    // The elements just added, straight from the list.
    const std::span<TElement* const> elements = ElementsView();
    for (int index = first; index < std::ssize(elements); ++index) {
        TElement& element = *elements[size_t(index)];
        if (auto* vertex = As<TCoordinate>(&element))
            vertex->MarkAsVertex();
        Inherited::ElementInserted(index, element);
    }
}

void TPolyElement::ElementRemoved(int index, TElement& element)
{
    VerticesChanged();
    Inherited::ElementRemoved(index, element);
}

void TPolyElement::ElementsReordered()
{
    VerticesChanged();
    Inherited::ElementsReordered();
}

void TPolyElement::InsertXY(int index, double x, double y)
{
    RequireOwnVertices();
    const Owned<T2DCoordinate> vertex = New<T2DCoordinate>(x, y);
    InsertElement(index, vertex);
    UpdateRect(vertex);
}

void TPolyElement::SetCoords(PathView points)
{
    RequireOwnVertices();
    const int count = int(points.size());
    // Vertices are reused where possible. Going from 5 to 3 points frees the last two and moves
    // three; going from 2 to 5 moves two and makes three.
    while (Count() > count)
        FreeElementIndex(GetLastIndex());
    const int kept = Count();
    MoveVertices(points.first(size_t(kept)));
    AddNew<T2DCoordinate>(points.subspan(kept));
    if (kept == 0 && Count() == count) {
        // Every vertex is one just made of these points, so their bounds are those of the points: the
        // vertices need not be read back to measure them.
        vertexBounds_ = PathBounds(points);
        // Set only after AddNew, whose hook has just marked the bounds stale.
        vertexBoundsStale_ = false;
        vertexBoundsMoves_ = VertexMoves();
    }
    RecalculateRect();
}

/// Vertices that no other entity holds reach only this line and the areas that it bounds, which it tells
/// itself: their moves need not make every other shape check what it keeps.
void TPolyElement::MoveVertices(PathView points)
{
    // One vertex with another holder is enough to make all the moves counted ones, since that
    // holder learns of them only through the count.
    bool ownAlone = true;
    for (size_t i = 0; i < points.size() && ownAlone; ++i) {
        const std::span<TEntity* const> holders = GetVertex(int(i))->Holders();
        ownAlone = holders.size() == 1 && holders.front() == this;
    }
    if (!ownAlone) {
        for (size_t i = 0; i < points.size(); ++i)
            GetVertex(int(i))->SetCoord(points[i]);
        return;
    }
    // Each of them is a vertex, as GetVertex has just found.
    const std::span<TElement* const> vertices = ElementsView();
    // The count does not tell of moves made while this lives, so VerticesChanged has to mark the
    // bounds and the areas below.
    const UncountedVertexMoves uncounted;
    for (size_t i = 0; i < points.size(); ++i)
        static_cast<TCoordinate*>(vertices[i])->SetCoord(points[i]);
    if (uncounted.AnyMoved())
        VerticesChanged();
}

void TPolyElement::Reverse()
{
    // The same vertex objects change places; none is made or freed.
    const TSuperList vertices = Elements();
    ReorderElements({vertices.rbegin(), vertices.rend()});
}

double TPolyElement::GetLastLength() const
{
    return VertexCount() < 2 ? 0 : Distance(GetOrientedCoord(0, false), GetOrientedCoord(1, false));
}

TDoubleRect TPolyElement::MeasureBounds()
{
    if (!HasOwnVertices())
        return MeasureParts();
    // The flag covers changes to the list, the count covers moved vertices. The count also rises
    // for vertices of other shapes, which costs a new measurement but gives the same bounds.
    if (vertexBoundsStale_ || vertexBoundsMoves_ != VertexMoves()) {
        vertexBounds_ = BoundsOf(*this);
        vertexBoundsStale_ = false;
        vertexBoundsMoves_ = VertexMoves();
    }
    return vertexBounds_;
}

QByteArray TPolyElement::PackCoords() const
{
    const Path points = Coords();
    QByteArray packed(qsizetype(points.size() * sizeof(TDoubleCoord)), Qt::Uninitialized);
    // Each point goes out as two 64-bit words holding the bits of its doubles, so no digit is
    // lost: 3 points make 6 words, or 48 bytes.
    if (!points.empty())
        qToLittleEndian<quint64>(points.data(), 2 * qsizetype(points.size()), packed.data());
    return packed;
}

void TPolyElement::UnpackCoords(const QByteArray& packed)
{
    // Checked before any vertex is touched: 48 bytes are 3 points, 47 are refused. An empty block
    // passes and empties the list.
    if (packed.size() % sizeof(TDoubleCoord) != 0)
        throw Error("Poškozený seznam souřadnic");
    Path points(packed.size() / sizeof(TDoubleCoord));
    if (!points.empty())
        qFromLittleEndian<quint64>(packed.constData(), 2 * qsizetype(points.size()), points.data());
    SetCoords(points);
}

KIB_PUBLISH(TPolyLineElement, "E_PolyElement") {}

void TPolyLineElement::CalculateLabelProps()
{
    RecalculateRect();
    // MiddleOfPath needs at least one point.
    if (NoElements())
        return;
    PlaceLabelOn(Coords());
}

void TPolyLineElement::SetCoordsAndLabel(PathView points)
{
    // Must be read before SetCoords fills the list.
    const bool fresh = NoElements();
    SetCoords(points);
    if (!fresh || Count() != int(points.size()))
        return CalculateLabelProps();
    RecalculateRect();
    if (!NoElements())
        PlaceLabelOn(points);
}

void TPolyLineElement::PlaceLabelOn(PathView vertices)
{
    // For (0,0), (4,0), (4,2) the length is 6, so the label goes 3 along, to (3,0), with angle 0.
    const PlaceOnPath middle = MiddleOfPath(vertices);
    PlaceRefPoint(middle.point);
    SetAngle(middle.angle);
}

void TPolyLineElement::Reverse()
{
    Inherited::Reverse();
    // A set, because an area that uses the line twice may be listed twice among the owners:
    // flipping its directions a second time would undo the first.
    const QSet<TEntity*> owners(Owners().begin(), Owners().end());
    for (TEntity* owner : owners) {
        auto* area = As<TPolyLineAreaElement>(owner);
        for (int i = 0; area && i < area->Count(); ++i) {
            if (area->Get(i) == this)
                area->SetOrigin(i, !area->GetOrigin(i));
        }
    }
}

bool TPolyLineElement::IsHitByXY(double x, double y, double tolerance)
{
    return PathIsHit(Coords(), {x, y}, tolerance);
}

bool TPolyLineElement::IsOverRegionEx(double minX, double minY, double maxX, double maxY)
{
    // The segments decide: the box from (1,6) to (3,8) lies within the bounds of the line (0,0),
    // (10,0), (10,10) but meets neither segment, so the answer is false.
    return IsOverRegion(minX, minY, maxX, maxY) && PathMeetsBox(Coords(), {minX, minY, maxX, maxY});
}

Owned<TPolyLineElement> NewPolyLine(PathView points)
{
    Owned<TPolyLineElement> line = New<TPolyLineElement>();
    line->SetCoordsAndLabel(points);
    return line;
}

Owned<TPolyElement> CopyWithVertices(TPolyElement& source)
{
    Owned<TPolyElement> copy = OwnedAs<TPolyElement>(CreateElementCopy(&source));
    // Throws if the copy is of a class without vertices of its own.
    copy->SetCoords(source.Coords());
    return copy;
}

} // namespace kib
