/*
 * Places small figures and texts on a device, with a different route to it for each kind. The
 * cross passes plain model points to DrawStrokes, the square puts just its centre through
 * TransformIn, so its sides stay parallel to the page, and the circle works in whole pixels on the
 * canvas. WriteCentered expects a point that has already been through TransformIn.
 */
#include "app/mapview/interprets/marks.h"

#include "draw/symbol/symbol_pen.h"
#include "platform/canvas/canvas.h"

namespace kib {

void DrawCross(TDevice& device, TDoubleCoord at, double arm)
{
    for (const TDoubleCoord half : {TDoubleCoord{arm, 0}, TDoubleCoord{0, arm}})
        DrawStrokes(device, {{false, at - half}, {true, at + half}});
}

void DrawSquare(TDevice& device, TDoubleCoord at, double halfSide)
{
    const TDoubleCoord center = device.TransformIn(at);
    device.Rectangle(center.X - halfSide, center.Y - halfSide, center.X + halfSide, center.Y + halfSide);
}

void DrawCircle(TDevice& device, TDoubleCoord at, int radius)
{
    TCanvas* canvas = device.GetHandle();
    // A device without a canvas gets no circle.
    if (!canvas)
        return;
    const TPoint center = PixelOf(device, at);
    canvas->Brush.Style = TBrushStyle::bsClear;
    canvas->Ellipse(center.x() - radius, center.y() - radius, center.x() + radius, center.y() + radius);
}

TPoint PixelOf(const TDevice& device, TDoubleCoord point)
{
    const TDoubleCoord turned = device.TransformIn(point);
    return device.GetProjection()->GetPagePoint(turned.X, turned.Y);
}

void WriteCentered(TDevice& device, TDoubleCoord at, const QString& text)
{
    // TextOut takes the upper left corner: a text 40 wide and 10 high centred on 100, 50 starts at
    // 80, 55.
    device.TextOut(at.X - device.TextModelWidth(text) / 2, at.Y + device.TextModelHeight(text) / 2, text);
}

} // namespace kib
