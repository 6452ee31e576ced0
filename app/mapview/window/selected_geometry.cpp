/*
 * Draws marks over lines, areas, points and texts with an exclusive-or pen. The predicates tell
 * which elements are drawn and which are entered; Process then saves the device's pen and brush,
 * picks the mark by the kind of shape, and puts both back. Reset has to run first with a device,
 * since the squares have no size until it has converted their pixels through the projection.
 */
#include "app/mapview/window/selected_geometry.h"

#include "geo/space/area_element.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

constexpr int kSmallSquarePixels = 4;
constexpr int kBigSquarePixels = 6;
constexpr int kHeavyPen = 3;

// Takes a holder's geometry in its place, so that a holder and a bare shape are marked alike. A
// holder without geometry gives null.
TElement* ShapeOf(TElement* element)
{
    auto* holder = As<TGeometryElement>(element);
    return holder ? holder->GetGeometry() : element;
}

std::array<TDoubleCoord, 4> Corners(const TDoubleRect& rect)
{
    return {{{rect.MinX, rect.MinY}, {rect.MaxX, rect.MinY}, {rect.MaxX, rect.MaxY}, {rect.MinX, rect.MaxY}}};
}

} // namespace

KIB_PUBLISH(TSelectedGeometryInterpret, "i_SelectedGeometry")
{
    p.Field("Color", &Self::FColor);
}

void TSelectedGeometryInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    if (device) {
        FSmallR = device->GetProjection()->GetModelLength(kSmallSquarePixels);
        FBigR = device->GetProjection()->GetModelLength(kBigSquarePixels);
    }
}

bool TSelectedGeometryInterpret::IsItsClass(TElement* element)
{
    return Is<TGeometry>(element);
}

bool TSelectedGeometryInterpret::QProcessBefore(TElement* element)
{
    const TElement* shape = ShapeOf(element);
    return Is<TPolyLineElement>(shape) || Is<TAreaElement>(shape) || Is<TPointElement>(shape) ||
           Is<TTextElement>(shape);
}

bool TSelectedGeometryInterpret::QGoInside(TElement* element)
{
    // Process has already drawn this geometry through its holder. Going inside could draw it
    // again, and in exclusive-or that wipes the mark out.
    if (const auto* holder = As<TGeometryElement>(element); holder && holder->GetGeometry())
        return false;
    return Is<TEntity>(element) && !Is<TPolyLineElement>(element) && !Is<TAreaElement>(element);
}

void TSelectedGeometryInterpret::Process(TElement* element)
{
    // An exclusive-or with 0 would leave the pixels as they are. The silver stays in the field
    // from then on.
    if (FColor == 0)
        FColor = clSilver;
    TDevice* device = GetDevice();
    if (!device || !device->GetPen())
        return;
    // The map may be in the middle of being drawn.
    const TPen pen = *device->GetPen();
    const TBrush brush = *device->GetBrush();

    TElement* shape = ShapeOf(element);
    if (const auto* line = As<TPolyLineElement>(shape))
        MarkLine(*line);
    else if (auto* area = As<TAreaElement>(shape))
        MarkArea(*area);
    else if (const auto* point = As<TPointElement>(shape))
        MarkPoint(*point);
    else if (const auto* text = As<TTextElement>(shape))
        MarkText(*text);

    device->SetPen(pen);
    device->SetBrush(brush);
}

void TSelectedGeometryInterpret::UsePen(int width, TPenStyle style) const
{
    GetDevice()->SetPen({FColor, width, style, TPenMode::pmXor});
}

void TSelectedGeometryInterpret::DrawOutline(const TDoubleRect& rect) const
{
    // Starts at the last of the Corners, so that four lines close the outline: for 0, 0, 2, 1 it
    // goes from (0, 1) to (0, 0), (2, 0), (2, 1) and back to (0, 1).
    GetDevice()->MoveTo(rect.MinX, rect.MaxY);
    for (const auto [x, y] : Corners(rect))
        GetDevice()->LineTo(x, y);
}

void TSelectedGeometryInterpret::DrawSquare(TDoubleCoord center, double halfSide) const
{
    UsePen(1);
    DrawOutline({center.X - halfSide, center.Y - halfSide, center.X + halfSide, center.Y + halfSide});
    // MarkLine draws its next segment from here.
    GetDevice()->MoveTo(center.X, center.Y);
}

void TSelectedGeometryInterpret::MarkLine(const TPolyLineElement& line) const
{
    const Path vertices = line.Coords();
    if (vertices.size() < 2)
        return;
    DrawSquare(vertices.front(), FBigR);
    for (const TDoubleCoord vertex : std::span(vertices).subspan(1)) {
        // DrawSquare has left a thin solid pen, so each segment sets its own again.
        UsePen(kHeavyPen, TPenStyle::psDot);
        GetDevice()->LineTo(vertex.X, vertex.Y);
        DrawSquare(vertex, FSmallR);
    }
}

void TSelectedGeometryInterpret::MarkArea(TAreaElement& area) const
{
    UsePen(kHeavyPen);
    GetDevice()->SetBrush({FColor, TBrushStyle::bsFDiagonal});
    for (TAreaElement* part : area.Parts())
        GetDevice()->PolyPolygon(part);
}

void TSelectedGeometryInterpret::MarkPoint(const TPointElement& point) const
{
    const auto [x, y] = point.GetRefPoint();
    // FBigR is worth 6 pixels, so the arms are 12 long and end on the sides of the outer square.
    const double arm = 2 * FBigR;
    UsePen(kHeavyPen);
    GetDevice()->MoveTo(x - arm, y);
    GetDevice()->LineTo(x + arm, y);
    GetDevice()->MoveTo(x, y - arm);
    GetDevice()->LineTo(x, y + arm);
    DrawSquare({x, y}, FBigR);
    DrawSquare({x, y}, arm);
}

void TSelectedGeometryInterpret::MarkText(const TTextElement& text) const
{
    UsePen(kHeavyPen);
    // Comes before the squares, which change to the thin pen.
    DrawOutline(text.GetDoubleRect());
    for (const TDoubleCoord corner : Corners(text.GetDoubleRect()))
        DrawSquare(corner, FSmallR);
}

} // namespace kib
