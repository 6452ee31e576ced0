#pragma once

#include "draw/geometry/coordinate.h"

namespace kib {

/// An axis-parallel rectangle as an element. It starts empty, so that the first point added becomes both
/// its corners.
class TRectangle : public TElement {
    KIB_CLASS(TRectangle, TElement)

public:
    TRectangle() = default;
    explicit TRectangle(const TDoubleRect& bounds) : bounds_(bounds) {}

    const TDoubleRect& GetDoubleRect() const { return bounds_; }
    void SetDoubleRect(const TDoubleRect& bounds) { bounds_ = bounds; }
    /// A search window: wider by 10 units on every side.
    TDoubleRect AsDoubleRect() const { return bounds_.Grown(10); }

    double GetMinX() const { return bounds_.MinX; }
    double GetMinY() const { return bounds_.MinY; }
    double GetMaxX() const { return bounds_.MaxX; }
    double GetMaxY() const { return bounds_.MaxY; }
    void SetMinX(double x) { bounds_.MinX = x; }
    void SetMinY(double y) { bounds_.MinY = y; }
    void SetMaxX(double x) { bounds_.MaxX = x; }
    void SetMaxY(double y) { bounds_.MaxY = y; }

    /// Negative while the rectangle is empty. Setting one keeps the lower left corner.
    double GetWidth() const { return bounds_.Width(); }
    double GetHeight() const { return bounds_.Height(); }
    void SetWidth(double width) { bounds_.MaxX = bounds_.MinX + width; }
    void SetHeight(double height) { bounds_.MaxY = bounds_.MinY + height; }
    double Dimension() const { return std::max(GetWidth(), GetHeight()); }
    TDoubleCoord GetCenter() const { return bounds_.Center(); }

    /// The corners as elements, made on first use. Writing to one moves that corner.
    TCoordinate* GetMin();
    TCoordinate* GetMax();
    /// These take the position over, and sort the corners.
    void SetMin(Owned<TCoordinate> corner);
    void SetMax(Owned<TCoordinate> corner);

    bool IsValid() const { return bounds_.IsValid(); }
    bool IsOverlap(const TRectangle* other) const { return bounds_.Overlaps(other->bounds_); }

    void Reset() { bounds_ = TDoubleRect::Empty(); }
    void Sort() { bounds_ = TDoubleRect::Spanning(bounds_.Min(), bounds_.Max()); }
    void Move(double deltaX, double deltaY);
    /// The deltas are added to the whole width and height, half on each side.
    void Grow(double deltaX, double deltaY);
    /// Each size becomes (1 + koef) / 2 times what it was.
    void GrowbyKoef(double koef);

    void UpdateByXY(double x, double y) { bounds_.Include(TDoubleCoord{x, y}); }
    void UpdateByCoordinate(const TCoordinate* point) { bounds_.Include(point->GetCoord()); }
    /// An invalid rectangle contributes nothing.
    void UpdateByRectangle(const TRectangle* other) { bounds_.Include(other->bounds_); }
    /// Takes both corners, valid or not.
    void UpdateByDoubleRect(const TDoubleRect& rect);

    /// Anything but a rectangle is ignored.
    void Assign(const TElement* source);
    virtual Owned<TRectangle> CreateDuplicate() const;

    Owned<TElement> CreateEnvelope() override { return CreateDuplicate(); }
    int GetInstanceSize() const override;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    /// The four bounds alone, as they stand in the older model files.
    void LoadBounds(ValueReader& reader);
    void SaveBounds(ValueWriter& writer) const;

private:
    TDoubleRect bounds_ = TDoubleRect::Empty();
    Owned<TCoordinate> FMin;
    Owned<TCoordinate> FMax;
};

} // namespace kib
