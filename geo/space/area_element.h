#pragma once

#include "geo/space/poly_element.h"

#include <optional>

namespace kib {

class TAreaElement;

/// The holes of one area. It has no owners, so searches upwards from a hole end here.
class THoleList : public TRectEntity {
    KIB_CLASS(THoleList, TRectEntity)
public:
    TAreaElement* GetHolder() const;

private:
    friend class TAreaElement;
    Ref<TAreaElement> holder_;
};

/// A piece of ground: a ring, less its holes. This class keeps vertices of its own; the ring closes by
/// itself, and a last vertex that repeats the first is left out of the vertex view.
class TAreaElement : public TPolyElement {
    KIB_CLASS(TAreaElement, TPolyElement)
public:
    int VertexCount() const override;
    Path Coords() const override;

    /// In square metres, without the holes.
    virtual double GetArea() const;
    /// Around the outer ring.
    double GetLength() const override { return PathLength(ClosedRing(Coords())); }
    /// The outer ring and then the holes, each closed by repeating its first vertex.
    virtual std::vector<Path> Rings() const;
    /// Reverses the outer ring unless it runs that way already.
    void Orient(bool clockwise);

    /// The area that the plan records, in hectares, after balancing to the cadastre.
    virtual double GetFixedArea() const { return FFixedArea; }
    virtual void SetFixedArea(double hectares) { FFixedArea = hectares; }
    /// The quality code of that record.
    virtual quint8 GetFixedAreaIndex() const { return FFixedAreaIndex; }
    virtual void SetFixedAreaIndex(quint8 index) { FFixedAreaIndex = index; }
    /// Whether all parts have the same index.
    virtual bool SameFixedAreaIndex() const { return true; }

    /// The list, made on first use.
    THoleList* GetHoles();
    std::vector<TAreaElement*> Holes() const;
    /// The list if there is one; it makes none.
    TEntity* HoleRings() override { return FHoles.Get(); }
    bool NoHoles() const { return !FHoles || FHoles->NoElements(); }
    /// Asks the processor for the way to the list, which HoleRings takes.
    void PrefetchHoles() const { FHoles.PrefetchAnchor(); }
    /// Takes the hole, and sets its IsHole.
    void AddHole(TAreaElement* hole);
    /// The area that this is a hole of, or null.
    TAreaElement* GetHoleOwnerArea() const;

    /// The simple areas that this one consists of: itself, unless it is a multi-area.
    virtual std::vector<TAreaElement*> Parts() { return {this}; }

    /// Strictly inside the outer ring, and in no hole.
    virtual bool XYIsInside(double x, double y) const;
    /// Inside, or within the tolerance of a border.
    bool IsHitByXY(double x, double y, double tolerance) override;
    bool IsOverRegionEx(double minX, double minY, double maxX, double maxY) override;

    /// The reference point goes strictly inside, if the area encloses any ground.
    void CalculateLabelProps() override;

    /// Whether the ring bounds ground from outside: a hole, or an outer ring that may become one.
    bool FIsHole = false;
    /// Keeps area symbols from filling it.
    bool FNoHatch = false;

protected:
    TDoubleRect MeasureBounds() override;
    void Destroy() override;

private:
    void SetHoles(THoleList* holes);

    double FFixedArea = 0;
    quint8 FFixedAreaIndex = 0;
    Owned<THoleList> FHoles;
};

/// An area bounded by lines that it shares with its neighbours. Its children are those lines, in ring order;
/// a line that is simply added is taken in its own direction. Its vertices are those of the lines.
class TPolyLineAreaElement : public TAreaElement {
    KIB_CLASS(TPolyLineAreaElement, TAreaElement)
public:
    TPolyLineElement* GetLine(int index) const { return As<TPolyLineElement>(Get(index)); }
    /// Whether the ring takes that line in the line's own direction.
    bool GetOrigin(int index) const;
    void SetOrigin(int index, bool forward);

    void AddBorder(TPolyLineElement* line, bool forward = true);
    /// Room for that many borders in all, for one who adds them one by one.
    void ReserveBorders(int count);
    std::vector<OrientedLine> Borders() const;
    /// Lines that are no longer needed are freed unless they have another owner.
    void SetBorders(std::span<const OrientedLine> borders);

    /// A plain area with the same outline, holes, label point and recorded area. It shares nothing.
    Owned<TAreaElement> CreateAreaElement() const;

    int VertexCount() const override;
    TCoordinate* GetVertex(int index) const override;
    Path Coords() const override { return Ring(); }
    PathView KeptCoords() const override { return Ring(); }
    double GetRealWholeArea() const override;
    void Reverse() override;
    /// Told by a border whose vertices changed.
    void BorderChanged() { ringStale_ = bordersStale_ = true; }
    /// Takes the ring that its borders, as they are now, give: for one who has read their coordinates
    /// already.
    void KeepRing(Path ring) const;
    /// Takes the rectangles of the borders as they are now for fitted: for one who has just fitted them.
    void KeepBordersBounds();

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void Loaded() override;
    void PrefetchParts(int step) const override;

protected:
    bool HasOwnVertices() const override { return false; }
    TDoubleRect MeasureBounds() override;
    TDoubleRect MeasureParts() override;
    void ElementInserted(int index, TElement& element) override;
    void ElementRemoved(int index, TElement& element) override;
    void ElementsReordered() override;

private:
    struct Side {
        const TElement* line;
        bool forward;
    };

    void CheckBorderIndex(int index) const;
    const Path& Ring() const;
    /// Whether the borders as they are now give the kept ring, point for point.
    bool BordersGiveKeptRing() const;
    /// Calls `visit(border, count)` with the number of vertices that each border adds to the ring, while it
    /// answers true.
    template <class Visit>
    void VisitRuns(Visit visit) const;
    QByteArray PackOrigins() const;

    /// Parallel to the children.
    std::vector<Side> sides_;
    /// From a file, which brings the lines only afterwards.
    QByteArray loadedOrigins_;
    /// The ring as the lines gave it, while none of them gained, lost or reordered vertices and no vertex
    /// moved: a redraw asks for every ring of the map, whose vertices lie scattered over the lines' elements.
    mutable Path ring_;
    mutable bool ringStale_ = true;
    mutable quint64 ringMoves_ = 0;
    /// What the kept ring encloses, once asked: sorting and filling the rings asks for it again.
    mutable std::optional<double> ringArea_;
    /// The bounds of the borders as they were fitted last, on the same terms as the ring: the rectangles of
    /// a parcel model are brought up to date several times over while nothing moves.
    TDoubleRect bordersBounds_;
    bool bordersStale_ = true;
    quint64 bordersMoves_ = 0;
};

/// Separate pieces of ground that count as one, such as a stand group on both sides of a road. Its children
/// are the pieces; it has no vertices or holes itself.
class TMultiAreaElement : public TAreaElement {
    KIB_CLASS(TMultiAreaElement, TAreaElement)
public:
    TAreaElement* GetAreaElement(int index) const { return As<TAreaElement>(Get(index)); }
    std::vector<TAreaElement*> Parts() override { return ElementsOf<TAreaElement>(); }

    int VertexCount() const override { return 0; }
    Path Coords() const override { return {}; }
    std::vector<Path> Rings() const override;

    // Sums over the parts.
    double GetArea() const override;
    double GetLength() const override;
    double GetRealWholeArea() const override;
    double GetFixedArea() const override;
    /// Shares it out among the parts by their size.
    void SetFixedArea(double hectares) override;

    /// That of the first part.
    quint8 GetFixedAreaIndex() const override;
    /// For every part.
    void SetFixedAreaIndex(quint8 index) override;
    bool SameFixedAreaIndex() const override;

    bool XYIsInside(double x, double y) const override;
    TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance = 0) override;

    /// Labels every part, and takes the point of the largest.
    void CalculateLabelProps() override;

protected:
    bool HasOwnVertices() const override { return false; }
    void ElementInserted(int index, TElement& element) override;

private:
    double SumOverParts(double (TAreaElement::*measure)() const) const;
};

} // namespace kib
