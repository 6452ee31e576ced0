#pragma once

#include "geo/space/geometry.h"
#include "geo/space/plane/shapes.h"

namespace kib {

/// From a line that has been cut in two, to its owners. The data are the new first part; the sender is the
/// line, which has kept the rest.
inline constexpr int tm_DivideGeometry = 64;

/// A shape given by vertices in order. They are its children, each a T2DCoordinate, so they are removed by
/// FreeElementIndex; only areas made of other shapes differ. A position outside the list throws.
///
/// Adding a vertex widens the rectangle. After any other change call RecalculateRect.
class TPolyElement : public TGeometry {
    KIB_CLASS(TPolyElement, TGeometry)
public:
    virtual int VertexCount() const { return Count(); }
    virtual TCoordinate* GetVertex(int index) const;

    TDoubleCoord GetCoord(int index) const { return GetVertex(index)->GetCoord(); }
    double GetX(int index) const { return GetVertex(index)->GetX(); }
    double GetY(int index) const { return GetVertex(index)->GetY(); }
    void SetX(int index, double x) { GetVertex(index)->SetX(x); }
    void SetY(int index, double y) { GetVertex(index)->SetY(y); }

    /// Counted from the first vertex if `forward`, else from the last.
    TCoordinate* GetOrientedCoordElement(int index, bool forward) const;
    TDoubleCoord GetOrientedCoord(int index, bool forward) const;

    void AddXY(double x, double y) { InsertXY(Count(), x, y); }
    void InsertXY(int index, double x, double y);
    /// Replaces all vertices, and fits the rectangle.
    void SetCoords(PathView points);
    /// Turns the order of the vertices round. The areas of a line keep their outline.
    virtual void Reverse();

    virtual double GetLength() const { return PathLength(Coords()); }
    /// Of the last segment.
    double GetLastLength() const;
    /// What the vertices enclose, in square metres: positive if they run anticlockwise. Holes do not count.
    virtual double GetRealWholeArea() const { return SignedRingArea(Coords()); }

    bool StoresElements() const override { return !HasOwnVertices(); }

protected:
    virtual bool HasOwnVertices() const { return true; }
    TDoubleRect MeasureBounds() override;
    void ElementInserted(int index, TElement& element) override;
    void ElementsAdded(int first) override;
    void ElementRemoved(int index, TElement& element) override;
    void ElementsReordered() override;
    void VerticesChanged();
    [[noreturn]] void ThrowNoSuchVertex(int index) const;

private:
    void RequireOwnVertices() const;
    void MoveVertices(PathView points);
    QByteArray PackCoords() const;
    void UnpackCoords(const QByteArray& packed);

    // The bounds of the own vertices, kept until one moves or the list changes: each area that a line bounds
    // measures it again.
    TDoubleRect vertexBounds_ = TDoubleRect::Empty();
    quint64 vertexBoundsMoves_ = 0;
    bool vertexBoundsStale_ = true;
};

/// A line. Everything that draws it or is bounded by it is among its owners.
class TPolyLineElement : public TPolyElement {
    KIB_CLASS(TPolyLineElement, TPolyElement)
public:
    /// The reference point goes half way along the line, and the angle follows the line there.
    void CalculateLabelProps() override;
    /// SetCoords and then CalculateLabelProps. A line without vertices before takes the points given for
    /// its vertices, so the label is placed on those rather than on the vertices read back.
    void SetCoordsAndLabel(PathView points);
    void Reverse() override;

    bool IsHitByXY(double x, double y, double tolerance) override;
    bool IsOverRegionEx(double minX, double minY, double maxX, double maxY) override;

private:
    /// The label half way along the vertices, which are the line's own.
    void PlaceLabelOn(PathView vertices);
};

/// A line as a ring or route takes it.
struct OrientedLine {
    TPolyLineElement* line;
    bool forward = true;

    bool operator==(const OrientedLine&) const = default;
};

/// A line with its rectangle and label point ready.
Owned<TPolyLineElement> NewPolyLine(PathView points);

/// A copy of a line or plain area with vertices of its own.
Owned<TPolyElement> CopyWithVertices(TPolyElement& source);

} // namespace kib
