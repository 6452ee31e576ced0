/*
 * Draws the errors of the checks on a device and, in a second small interpreter, writes element
 * names to a text file device. Reset asks the projection for the two mark sizes, and Process draws
 * every square and cross with them. Until a Reset with a projection has run, both sizes are 0 and
 * the marks shrink to a point, while lines, areas and the box are drawn as usual.
 */
#include "app/geomtools/repairs/error_display.h"

#include "app/geomtools/checks/check_tool.h"
#include "app/shell/protocol/text_devices.h"
#include "draw/device/device.h"
#include "draw/device/projection.h"
#include "geo/space/area_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TErrorGeometryElementInterpret, "T_ChkI")
{
    p.Field("Color", &Self::FColor);
}

bool TErrorGeometryElementInterpret::IsItsClass(TElement* element)
{
    return Is<TErrorGeometryElement>(element);
}

// Without a device or a projection only the inherited part is reset, and the sizes of the last
// successful Reset stay in force.
void TErrorGeometryElementInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    if (!device || !device->GetProjection())
        return;
    // If the projection gives half a model unit for each unit asked, the small half side becomes 2
    // and the big one 3.
    FSmallHalfSize = device->GetProjection()->GetModelLength(4);
    FBigHalfSize = device->GetProjection()->GetModelLength(4 + 2);
}

void TErrorGeometryElementInterpret::Square(TDoubleCoord centre, double halfSize)
{
    TDevice& device = *GetDevice();
    const double r = halfSize;
    device.MoveTo(centre.X + r, centre.Y + r);
    device.LineTo(centre.X - r, centre.Y + r);
    device.LineTo(centre.X - r, centre.Y - r);
    device.LineTo(centre.X + r, centre.Y - r);
    device.LineTo(centre.X + r, centre.Y + r);
    // Back to the centre, because Process draws a line and its squares in one pass: the next
    // LineTo has to start at the vertex, not at the square's corner.
    device.MoveTo(centre.X, centre.Y);
}

void TErrorGeometryElementInterpret::Process(TElement* element)
{
    // Grey is written back into the published field, so Color no longer reads 0 after the first
    // call.
    if (FColor == 0)
        FColor = clGray;
    auto* error = As<TErrorGeometryElement>(element);
    TDevice* device = GetDevice();
    if (!error || !device)
        return;
    TGeometry* shape = error->GetGeometry();
    const double big = FBigHalfSize;

    if (auto* line = As<TPolyLineElement>(shape)) {
        device->SetPen({.Color = FColor, .Width = 1});
        device->SetBrush({.Color = clWhite});
        const Path vertices = line->Coords();
        if (vertices.size() > 1) {
            Square(vertices.front(), big);
            device->MoveTo(vertices.front().X, vertices.front().Y);
            for (size_t i = 1; i < vertices.size(); ++i) {
                device->LineTo(vertices[i].X, vertices[i].Y);
                Square(vertices[i], FSmallHalfSize);
            }
        }
    } else if (auto* area = As<TAreaElement>(shape)) {
        device->SetBrush({.Color = FColor, .Style = TBrushStyle::bsFDiagonal});
        device->SetPen({.Color = FColor, .Width = 3});
        // A part made of polylines is first turned into a plain area, which is owned here and
        // released after each pass; other parts are drawn directly.
        for (TAreaElement* part : area->Parts()) {
            if (auto* ring = As<TPolyLineAreaElement>(part)) {
                const Owned<TAreaElement> plain = ring->CreateAreaElement();
                device->PolyPolygon(plain);
            } else {
                device->PolyPolygon(part);
            }
        }
    } else if (Is<TPointElement>(shape) || Is<TTextElement>(shape)) {
        device->SetPen({.Color = FColor, .Width = 3});
        device->SetBrush({.Color = clWhite});
        const TDoubleCoord at = shape->GetRefPoint();
        // The arms reach 2 * big from the point, so they end exactly on the sides of the outer
        // square.
        device->MoveTo(at.X - 2 * big, at.Y);
        device->LineTo(at.X + 2 * big, at.Y);
        device->MoveTo(at.X, at.Y - 2 * big);
        device->LineTo(at.X, at.Y + 2 * big);
        Square(at, big);
        Square(at, 2 * big);
    }

    // An error at 0, 0 has no place of its own; one on an axis of a map in local coordinates has.
    if (error->FErrX != 0 || error->FErrY != 0) {
        device->SetPen({.Color = clRed, .Width = 3});
        Square({error->FErrX, error->FErrY}, 2 * big);
    }
    // An error of an element without a shape has no extent to frame.
    const TDoubleRect box = error->GetDoubleRect();
    if (!box.IsValid())
        return;
    device->SetPen({.Color = clRed, .Width = 1, .Style = TPenStyle::psDot});
    device->MoveTo(box.MinX, box.MinY);
    device->LineTo(box.MaxX, box.MinY);
    device->LineTo(box.MaxX, box.MaxY);
    device->LineTo(box.MinX, box.MaxY);
    device->LineTo(box.MinX, box.MinY);
}

KIB_PUBLISH(TTextDeviceInterpret, "T_ChkI") {}

void TTextDeviceInterpret::Process(TElement* element)
{
    // On a device of another kind nothing is written.
    if (auto* device = As<TTextFileDevice>(GetDevice()); device && element)
        device->WriteLnText("TDI: " + element->GetName());
}

} // namespace kib
