#include "draw/geometry/coordinate.h"

#include "kernel/block_pool.h"
#include "draw/geometry/raw_block.h"
#include "kernel/reflection/publisher.h"

#include <utility>

namespace kib {
namespace {

quint64 vertexMoves = 0;
bool movesUncounted = false;
quint64 uncountedMoves = 0;

/// Inline, so that a vertex made or freed costs one test of the guard and no call.
[[gnu::always_inline]] inline BlockPool& VertexPool()
{
    static BlockPool pool(sizeof(T2DCoordinate), alignof(T2DCoordinate));
    return pool;
}

/// A block of the pool holds exactly one of these: anything bigger is a descendant that adds fields.
bool FitsBlock(std::size_t size)
{
    static_assert(sizeof(T2DCoordinate) >= sizeof(void*), "a freed block keeps a pointer");
    return size <= sizeof(T2DCoordinate);
}

} // namespace

quint64 VertexMoves()
{
    return vertexMoves;
}

void NoteVertexMove()
{
    ++(movesUncounted ? uncountedMoves : vertexMoves);
}

UncountedVertexMoves::UncountedVertexMoves()
    : wasUncounted_(std::exchange(movesUncounted, true)), heldBefore_(uncountedMoves)
{
}

UncountedVertexMoves::~UncountedVertexMoves()
{
    movesUncounted = wasUncounted_;
}

bool UncountedVertexMoves::AnyMoved() const
{
    return uncountedMoves != heldBefore_;
}

void* T2DCoordinate::operator new(std::size_t size)
{
    return FitsBlock(size) ? VertexPool().Allocate() : ::operator new(size);
}

void T2DCoordinate::operator delete(void* memory, std::size_t size) noexcept
{
    if (FitsBlock(size))
        VertexPool().Release(memory);
    else
        ::operator delete(memory, size);
}

KIB_PUBLISH(TCoordinate, "G_elems")
{
    p.Field("CS", &TCoordinate::FCS);
    p.Property("X", &TCoordinate::GetX, &TCoordinate::SetX);
    p.Property("Y", &TCoordinate::GetY, &TCoordinate::SetY);
    p.Property("Z", &TCoordinate::GetZ, &TCoordinate::SetZ).Public();
}

void TCoordinate::CopyPositionTo(TCoordinate& other) const
{
    other.SetCoord(GetCoord());
    other.SetZ(GetZ());
}

Owned<TCoordinate> TCoordinate::CreateDuplicate() const
{
    Owned<TCoordinate> duplicate = OwnedAs<TCoordinate>(Class().New());
    CopyPositionTo(*duplicate);
    duplicate->FCS = FCS;
    return duplicate;
}

Owned<TElement> TCoordinate::CreateEnvelope()
{
    Owned<TElement> envelope = Inherited::CreateEnvelope();
    CopyPositionTo(static_cast<TCoordinate&>(*envelope));
    return envelope;
}

void TCoordinate::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    FCS = static_cast<quint8>(reader.ReadInteger());
}

void TCoordinate::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    writer.WriteInteger(FCS);
}

KIB_PUBLISH(T2DCoordinate, "G_elems") {}

void T2DCoordinate::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    ReadRawBlock(reader, FX, FY);
    NoteMove();
}

void T2DCoordinate::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    WriteRawBlock(writer, FX, FY);
}

KIB_PUBLISH(T3DCoordinate, "G_elems")
{
    p.Property("Z", &T3DCoordinate::GetZ, &T3DCoordinate::SetZ);
}

void T3DCoordinate::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    FZ = reader.ReadFloat();
}

void T3DCoordinate::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    writer.WriteFloat(FZ);
}

namespace {

/// Calls `visit` with the position of each T2DCoordinate element of the entity, in order.
template <class Visit>
void ForEachCoordinate(const TEntity& entity, Visit visit)
{
    const ClassInfo& vertexClass = T2DCoordinate::StaticClass();
    // The vertices of a line are nearly always of one class: a redraw asks this of every vertex of the map.
    const ClassInfo* lastVertexClass = nullptr;
    for (const TElement* element : entity.ElementsView()) {
        const ClassInfo& elementClass = element->Class();
        if (&elementClass != lastVertexClass) {
            if (!elementClass.InheritsFrom(vertexClass))
                continue;
            lastVertexClass = &elementClass;
        }
        visit(static_cast<const T2DCoordinate*>(element)->GetCoord());
    }
}

} // namespace

std::vector<TDoubleCoord> CoordinatesOf(const TEntity& entity)
{
    // Written in place, a vertex after another, and cut to those found: nearly always every element.
    std::vector<TDoubleCoord> points(entity.ElementsView().size());
    TDoubleCoord* const first = points.data();
    TDoubleCoord* next = first;
    ForEachCoordinate(entity, [&next](TDoubleCoord point) { *next++ = point; });
    points.resize(size_t(next - first));
    return points;
}

TDoubleRect BoundsOf(const TEntity& entity)
{
    TDoubleRect bounds = TDoubleRect::Empty();
    ForEachCoordinate(entity, [&bounds](TDoubleCoord point) { bounds.Include(point); });
    return bounds;
}

} // namespace kib
