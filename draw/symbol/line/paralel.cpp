/*
 * Wraps OffsetLine as a tool whose settings are published fields, turning an input entity into a
 * new entity of offset vertices.
 */
#include "draw/symbol/line/paralel.h"

#include "draw/geometry/rect_entity.h"
#include "draw/symbol/line/offset_line.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TParalel, "T_Paralel")
{
    p.Field("Rozestup", &Self::FRozestup);
    p.Field("Vpravo", &Self::FVpravo);
    p.Field("ProcRozs", &Self::FProcRozs);
}

void TParalel::Setup(double distance, bool toRight, double arcTolerance)
{
    FRozestup = distance;
    FVpravo = toRight;
    FProcRozs = arcTolerance;
}

void TParalel::DoIt()
{
    // The published fields can be set without Setup, so the range is enforced here, and the
    // clamped value stays in the field.
    FProcRozs = std::clamp(FProcRozs, 0.0, 99.0);
    auto parallel = New<TRectEntity>();
    // Input that is not an entity still gives an output, an empty one.
    if (const auto* line = As<TEntity>(GetInput())) {
        for (const TDoubleCoord point :
             OffsetLine(Is<TRectEntity>(line) ? As<TRectEntity>(line)->Coords() : CoordinatesOf(*line),
                        {FRozestup, FVpravo, FProcRozs}))
            parallel->AddAndUpdateRect(New<T2DCoordinate>(point).Get());
    }
    SetOutput(parallel.Release());
}

} // namespace kib
