/*
 * Turns drawing calls into line elements under FLines. MoveTo ends the stroke in progress and
 * begins a new one, LineTo lengthens it, and FinishLine decides whether it is kept. Whole shapes
 * go through the same calls, and Close ends the last stroke before the container is updated.
 */
#include "app/mapview/elements/polyline_device.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TPolyLine_Device, "d_Geometry")
{
    p.Property("Lines", &Self::GetLines, &Self::SetLines);
    p.Computed("ActiveLine", &Self::GetActiveLine).Public();
}

void TPolyLine_Device::SetLines(TEntity* lines)
{
    if (lines != FLines)
        ExchangeFieldElement(FLines, lines);
}

void TPolyLine_Device::MoveTo(double x, double y)
{
    FinishLine();
    if (FLines)
        FActiveLine = FLines->Add<TPolyLineElement>();
    LineTo(x, y);
}

void TPolyLine_Device::LineTo(double x, double y)
{
    if (FActiveLine)
        FActiveLine->AddXY(x, y);
}

void TPolyLine_Device::Record(TEntity* shape)
{
    const auto* line = As<TPolyElement>(shape);
    if (!line || line->VertexCount() < 2)
        return;
    const Path points = line->Coords();
    MoveTo(points.front().X, points.front().Y);
    for (const TDoubleCoord& point : PathView(points).subspan(1))
        LineTo(point.X, point.Y);
    FinishLine();
    // Without this a LineTo that follows would lengthen the recorded shape.
    FActiveLine = nullptr;
}

void TPolyLine_Device::Close()
{
    FinishLine();
    if (auto* lines = As<TRectEntity>(FLines.Get()))
        lines->Update();
}

void TPolyLine_Device::FinishLine()
{
    // A MoveTo without a LineTo leaves one vertex, which makes no line, so the element is freed.
    if (FActiveLine && FActiveLine->VertexCount() >= 2)
        FActiveLine->CalculateLabelProps();
    else
        kib::Free(FActiveLine);
}

} // namespace kib
