#pragma once

#include "draw/geometry/plane.h"
#include "kernel/entity.h"

#include <cmath>

namespace kib {

/// Counts the moves of every shape's vertices. What is worked out from vertices may be kept while the count
/// stays the same, and while the shape gains, loses and reorders none.
quint64 VertexMoves();
void NoteVertexMove();

/// While one lives, the moves of vertices go uncounted: a shape that moves only vertices of its own tells
/// itself what depends on them, so what other shapes keep stays valid. It answers whether any vertex moved
/// meanwhile.
class UncountedVertexMoves {
public:
    UncountedVertexMoves();
    ~UncountedVertexMoves();
    bool AnyMoved() const;

    UncountedVertexMoves(const UncountedVertexMoves&) = delete;
    UncountedVertexMoves& operator=(const UncountedVertexMoves&) = delete;

private:
    bool wasUncounted_;
    quint64 heldBefore_;
};

/// A point as an element: a vertex of a line, say. This base stores no position and reads -1 throughout.
class TCoordinate : public TElement {
    KIB_CLASS(TCoordinate, TElement)

public:
    virtual double GetX() const { return -1; }
    virtual double GetY() const { return -1; }
    virtual double GetZ() const { return -1; }
    virtual void SetX(double /*x*/) {}
    virtual void SetY(double /*y*/) {}
    virtual void SetZ(double /*z*/) {}

    TDoubleCoord GetCoord() const { return {GetX(), GetY()}; }
    void SetCoord(TDoubleCoord point)
    {
        SetX(point.X);
        SetY(point.Y);
    }

    virtual Owned<TCoordinate> CreateDuplicate() const;
    virtual TDoubleRect GetRegion() const { return TDoubleRect::Spanning(GetCoord(), GetCoord()); }

    Owned<TElement> CreateEnvelope() override;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    /// A tag of the coordinate system, only carried along.
    quint8 FCS = 0;

    /// Once a shape has taken it as a vertex, its moves are counted (VertexMoves).
    void MarkAsVertex() { vertex_ = true; }

protected:
    void NoteMove()
    {
        if (vertex_)
            NoteVertexMove();
    }

private:
    void CopyPositionTo(TCoordinate& other) const;

    bool vertex_ = false;
};

/// A plan has a million of these, so it adds nothing to an element but its two numbers.
class T2DCoordinate : public TCoordinate {
    KIB_CLASS(T2DCoordinate, TCoordinate)

public:
    T2DCoordinate() = default;
    T2DCoordinate(double x, double y) : FX(x), FY(y) {}
    explicit T2DCoordinate(TDoubleCoord point) : FX(point.X), FY(point.Y) {}

    double GetX() const final { return FX; }
    double GetY() const final { return FY; }
    void SetX(double x) override
    {
        if (x != FX || std::isnan(x))
            NoteMove();
        FX = x;
    }
    void SetY(double y) override
    {
        if (y != FY || std::isnan(y))
            NoteMove();
        FY = y;
    }
    /// Without virtual calls.
    TDoubleCoord GetCoord() const { return {FX, FY}; }

    /// A plan makes and frees millions of vertices at a time: they come from a pool of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

private:
    double FX = 0;
    double FY = 0;
};

class T3DCoordinate : public T2DCoordinate {
    KIB_CLASS(T3DCoordinate, T2DCoordinate)

public:
    T3DCoordinate() = default;
    T3DCoordinate(double x, double y, double z) : T2DCoordinate(x, y), FZ(z) {}

    double GetZ() const override { return FZ; }
    void SetZ(double z) override { FZ = z; }

    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

private:
    double FZ = 0;
};

using TCoordinateList = QList<TCoordinate*>;

/// The positions of the entity's T2DCoordinate elements, in order.
std::vector<TDoubleCoord> CoordinatesOf(const TEntity& entity);
/// The rectangle that those positions span, measured without a copy of them; empty without any.
TDoubleRect BoundsOf(const TEntity& entity);

} // namespace kib
