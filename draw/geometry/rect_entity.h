#pragma once

#include "draw/geometry/rectangle.h"

namespace kib {

/// Where the reference point sits: 1 to 3 on the left edge from the bottom up, 4 to 6 in the middle, 7 to 9
/// on the right edge; 0 anywhere else.
using TRefPosition = int;

/// The base of everything that has a place on the map: an entity with a bounding rectangle and a reference
/// point, such as the label point of an area or the anchor of a text.
///
/// The reference point is kept as fractions of the width and the height. The rectangle does not watch the
/// children: whoever changes them calls Update or ResetAndUpdate.
class TRectEntity : public TOwnerEntity {
    KIB_CLASS(TRectEntity, TOwnerEntity)

public:
    // All access goes through these, so a descendant may keep its geometry elsewhere. Neither getter answers
    // null.

    virtual TRectangle* GetRect() const;
    virtual void SetRect(Owned<TRectangle> rectangle);
    virtual TCoordinate* GetRefCoordinate() const;
    virtual void SetRefCoordinate(Owned<TCoordinate> relativePosition);

    // The bounds.

    TDoubleRect GetDoubleRect() const { return GetRect()->GetDoubleRect(); }
    void SetByDoubleRect(const TDoubleRect& rect);
    double GetMinX() const { return GetRect()->GetMinX(); }
    double GetMinY() const { return GetRect()->GetMinY(); }
    double GetMaxX() const { return GetRect()->GetMaxX(); }
    double GetMaxY() const { return GetRect()->GetMaxY(); }
    virtual void SetMinX(double x) { GetRect()->SetMinX(x); }
    virtual void SetMinY(double y) { GetRect()->SetMinY(y); }
    void SetMaxX(double x) { GetRect()->SetMaxX(x); }
    void SetMaxY(double y) { GetRect()->SetMaxY(y); }
    double GetCenterX() const { return GetRect()->GetCenter().X; }
    double GetCenterY() const { return GetRect()->GetCenter().Y; }
    bool GetIsValid() const { return GetRect()->IsValid(); }
    double GetMaxLength() const { return GetRect()->Dimension(); }

    /// A size of exactly 0 reads as 0.00001, so that fractions of it still mean something.
    double GetWidth() const { return UsableSize(GetRect()->GetWidth()); }
    double GetHeight() const { return UsableSize(GetRect()->GetHeight()); }
    /// These keep the reference point in place. A strict entity grows around it; any other keeps its lower
    /// left corner.
    void SetWidth(double width);
    void SetHeight(double height);
    virtual bool GetStrictPos() const { return FStrictPos; }
    virtual void SetStrictPos(bool strict) { FStrictPos = strict; }

    /// These move the rectangle, and none of the children.
    void Move(double deltaX, double deltaY) { GetRect()->Move(deltaX, deltaY); }
    void DoDeltaX(double delta) { Move(delta, 0); }
    void DoDeltaY(double delta) { Move(0, delta); }

    // The reference point in the model plane.

    double GetRefX() const
    {
        const TRectangle* rect = GetRect();
        return rect->GetMinX() + UsableSize(rect->GetWidth()) * GetRelRefX();
    }
    double GetRefY() const
    {
        const TRectangle* rect = GetRect();
        return rect->GetMinY() + UsableSize(rect->GetHeight()) * GetRelRefY();
    }
    TDoubleCoord GetRefPoint() const { return {GetRefX(), GetRefY()}; }
    /// These move the whole entity. An invalid rectangle collapses onto the value instead.
    void SetRefX(double x);
    void SetRefY(double y);
    /// These move the reference point alone.
    void SetAbsRefX(double x);
    void SetAbsRefY(double y);

    // The reference point within the rectangle. Setting it so leaves it where it is on the map, and shifts
    // the rectangle around it.

    double GetRelRefX() const { return GetRefCoordinate()->GetX(); }
    double GetRelRefY() const { return GetRefCoordinate()->GetY(); }
    void SetRelRefX(double fraction) { SetRelRefCoords(fraction, GetRelRefY()); }
    void SetRelRefY(double fraction) { SetRelRefCoords(GetRelRefX(), fraction); }
    void SetRelRefCoords(double x, double y);
    double GetDeltaRefX() const { return GetWidth() * GetRelRefX(); }
    double GetDeltaRefY() const { return GetHeight() * GetRelRefY(); }
    void SetDeltaRefX(double offset);
    void SetDeltaRefY(double offset);
    /// "LEFT", "CENTER", "RIGHT" or "OTHER".
    QString GetHorizAllign() const;
    void SetHorizAllign(const QString& word);
    /// "DOWN", "CENTER", "TOP" or "OTHER".
    QString GetVertAllign() const;
    void SetVertAllign(const QString& word);
    TRefPosition GetRefPosition() const;
    virtual void SetRefPosition(TRefPosition position);

    // Following the children.

    /// The vertices of the line or ring that a device draws for it.
    virtual std::vector<TDoubleCoord> Coords() const { return CoordinatesOf(*this); }
    /// The same vertices where the figure keeps them ready, valid until the next change of any figure; empty
    /// where it would have to gather them.
    virtual std::span<const TDoubleCoord> KeptCoords() const { return {}; }
    /// The rings cut out of the figure, or null: those that its property "HOLES" holds, unless the class
    /// knows them without asking by name.
    virtual TEntity* HoleRings();

    /// Widens the rectangle by a coordinate or a rectangle entity; ignores anything else.
    void UpdateRect(const TElement* element);
    void AddAndUpdateRect(TElement* element);
    /// Widens the rectangle by every child. It never shrinks.
    virtual void Update();
    virtual void ResetAndUpdate();

    // Tests. Boundaries count as inside.

    bool IsInsideRegion(double minX, double minY, double maxX, double maxY) const;
    bool RegionIsInside(double minX, double minY, double maxX, double maxY) const;
    bool IsOverRegion(double minX, double minY, double maxX, double maxY) const;
    bool PointIsInside(double x, double y) const { return GetDoubleRect().Contains(TDoubleCoord{x, y}); }
    /// Descendants with a shape refine these three; the base tests the rectangle and ignores the tolerance.
    virtual bool IsOverRegionEx(double minX, double minY, double maxX, double maxY);
    virtual bool IsHit(TCoordinate* point, double tolerance);
    virtual bool IsHitByXY(double x, double y, double tolerance);
    /// All zero for rectangles that do not meet, or only touch.
    TDoubleRect InterSectByRect(const TDoubleRect& rect) const;

    /// Copies the index and the rectangle of another rectangle entity, and nothing else.
    virtual void Assign(TElement* source);

    Owned<TElement> CreateEnvelope() override;
    int GetInstanceSize() const override;
    void PrefetchParts(int step) const override;
    /// Asks the processor for the rectangle and the reference point alone, once the entity itself is in the
    /// cache: step 1 for what leads to them, step 2, which may read what step 1 asked for, for the two. For
    /// a walk that reads only where its entities lie. It changes nothing.
    void PrefetchBounds(int step) const;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    /// Two numbers for the entity's users.
    int FIndex = 0;
    int FRootID = 0;

private:
    static double UsableSize(double size) { return size == 0 ? 1e-5 : size; }

    mutable Owned<TRectangle> FRect;
    mutable Owned<TCoordinate> FRefPosition;
    bool FStrictPos = false;
};

} // namespace kib
