/*
 * Converts map millimetres to model units and pixels, and draws point lists and vertex marks
 * through the device. The drawing functions go through the device's current pen, so its width and
 * colour must be set before them.
 */
#include "draw/symbol/symbol_pen.h"

#include "draw/device/device.h"

namespace kib {

double ModelLengthOnMap(TDevice& device, double millimetres)
{
    // Millimetres become metres, then grow by the scale: 2 mm at a virtual scale of 10000 give 20
    // model units.
    return device.GetProjection()->GetVirtualScale() * millimetres / 1000;
}

int PixelsOnMap(TDevice& device, double millimetres)
{
    return device.GetProjection()->GetPageLengthHoriz1(ModelLengthOnMap(device, millimetres));
}

void DrawStrokes(TDevice& device, const Strokes& strokes)
{
    for (const auto& [draws, point] : strokes) {
        if (draws)
            device.LineTo(point.X, point.Y);
        else
            device.MoveTo(point.X, point.Y);
    }
}

void DrawPolyline(TDevice& device, std::span<const TDoubleCoord> line)
{
    if (line.empty())
        return;
    // A line of one point only moves the pen.
    device.MoveTo(line.front().X, line.front().Y);
    for (const TDoubleCoord point : line.subspan(1))
        device.LineTo(point.X, point.Y);
}

void MarkVertices(TDevice& device, std::span<const TDoubleCoord> line, TColor color)
{
    device.SetPen({.Color = color});
    device.SetBrush({.Style = TBrushStyle::bsClear});
    const double usual = device.GetProjection()->GetModelLength(3);
    // Half a side: the first square is 3 times `usual` wide, the others 2 times.
    double half = 1.5 * usual;
    for (const TDoubleCoord vertex : line) {
        const TDoubleCoord at = device.TransformIn(vertex);
        device.Rectangle(at.X - half, at.Y - half, at.X + half, at.Y + half);
        half = usual;
    }
}

void SetPenPixels(TDevice& device, int width)
{
    // A width of zero or less becomes 1.
    if (TPen* pen = device.GetPen())
        pen->Width = std::max(width, 1);
}

void SetPenColor(TDevice& device, TColor color)
{
    if (TPen* pen = device.GetPen())
        pen->Color = color;
}

} // namespace kib
