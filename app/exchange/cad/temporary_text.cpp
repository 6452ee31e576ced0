/*
 * Draws an imported text on a device: a cross at its reference point, its rectangle, then either
 * its lines in a scaled font or a stroke in their place. Process does the drawing; TextLines
 * splits the text, ScreenFont builds the font for a given size and angle, and Moved steps from
 * point to point along and across the base line. Drawing may write to the element, because the
 * first pass stores the derived font size in it.
 */
#include "app/exchange/cad/temporary_text.h"

#include "draw/device/device.h"
#include "draw/device/projection.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"

#include <QFontMetrics>

#include <numbers>

namespace kib {

KIB_PUBLISH(TtmpText, "E_tmpText")
{
    p.Field("Text", &Self::FText);
    p.Field("FontCode", &Self::FFontCode);
    p.Field("FontName", &Self::FFontName);
    p.Field("FontStyle", &Self::FFontStyle);
    p.Field("TextColor", &Self::FTextColor);
    p.Field("TextHeight", &Self::FTextHeight);
    p.Field("TextSize", &Self::FTextSize);
    p.Field("TextAngle", &Self::FTextAngle);
}

KIB_PUBLISH(TTMPTextInterpret, "I_tmpText") {}

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The direction is in radians from the X axis. A zero or negative distance leaves the point where
// it is.
TDoubleCoord Moved(TDoubleCoord point, double distance, double direction)
{
    if (distance < 1e-20)
        return point;
    return {point.X + distance * std::cos(direction), point.Y + distance * std::sin(direction)};
}

/// The lines of a text; after each break only the next 255 characters are kept.
QStringList TextLines(const QString& text)
{
    QStringList lines = text.split("\r\n");
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i] = lines[i].left(255);
    return lines;
}

TFont ScreenFont(const TtmpText& text, int size, double degrees, int pixelsPerInch)
{
    TFont font;
    font.Name = text.FFontName;
    font.PixelsPerInch = pixelsPerInch;
    font.SetSize(size);
    font.Color = TColor(text.FTextColor);
    font.Style.Bits = text.FFontStyle & 0x0F;
    font.Charset = 238;
    // Orientation counts tenths of a degree, so 12.5 degrees becomes 125.
    font.Orientation = int(std::lround(degrees * 10));
    return font;
}

} // namespace

bool TTMPTextInterpret::IsItsClass(TElement* element)
{
    return element && &element->Class() == &TtmpText::StaticClass();
}

void TTMPTextInterpret::Process(TElement* element)
{
    auto* text = As<TtmpText>(element);
    TDevice* device = GetDevice();
    TCanvas* canvas = device ? device->GetHandle() : nullptr;
    if (!text || !canvas || !device->GetProjection())
        return;

    const TDoubleCoord ref = text->GetRefPoint();
    device->SetPen({.Color = clRed, .Width = 1});
    device->MoveTo(ref.X - 0.5, ref.Y);
    device->LineTo(ref.X + 0.5, ref.Y);
    device->MoveTo(ref.X, ref.Y - 0.5);
    device->LineTo(ref.X, ref.Y + 0.5);

    device->SetPen({.Color = clLime, .Width = 1});
    const TDoubleRect box = text->GetDoubleRect();
    device->MoveTo(box.MinX, box.MinY);
    device->LineTo(box.MaxX, box.MinY);
    device->LineTo(box.MaxX, box.MaxY);
    device->LineTo(box.MinX, box.MaxY);
    device->LineTo(box.MinX, box.MinY);

    const int pixelsPerInch = int(std::lround(canvas->PixelsPerInch().height()));
    // Zero means not yet known; the result stays in the element. A height of 25.4 at 96 pixels per
    // inch gives 9.6, which the next step turns into size 96 at scale 1000.
    if (text->FTextSize == 0)
        text->FTextSize = text->FTextHeight * pixelsPerInch * 1000 / 25.4 / 10000;
    const double scale = device->GetProjection()->GetScale();
    // A scale of zero or less gives size 0 and so ends in the stroke below.
    const int size = scale > 0 ? int(std::lround(text->FTextSize * 10000 / scale)) : 0;
    if (std::abs(size) < 2) {
        device->SetPen({.Color = TColor(text->FTextColor), .Width = 1});
        device->MoveTo(ref.X, ref.Y);
        device->LineTo(ref.X + device->GetProjection()->GetModelLength(5), ref.Y);
        return;
    }

    const double degrees = text->FTextAngle * 180 / std::numbers::pi;
    // The double remainder brings negative angles into 0 to 2π as well: -π/2 becomes 3π/2.
    const double angle = std::fmod(std::fmod(text->FTextAngle, kTwoPi) + kTwoPi, kTwoPi);
    const QStringList lines = TextLines(text->FText);
    const auto measure = [&](double orientation) {
        const TFont font = ScreenFont(*text, size, orientation, pixelsPerInch);
        device->SetFont(font);
        device->SetTextOrientation(orientation);
        const double height = device->TextModelHeight(text->FText);
        const QFontMetrics metrics(ToQFont(font));
        // Font metrics are in pixels, so the descent is scaled by the model height: height 10 over
        // 20 pixels with a descent of 4 gives 2.
        const double descent = metrics.height() > 0 ? height / metrics.height() * metrics.descent() : 0;
        return std::pair{height, descent};
    };
    const auto [h0, d0] = measure(0);
    // The turned measurement must come last: measure leaves its font set on the device, and the
    // first line is drawn with it.
    const auto [h1, d1] = measure(degrees);
    const double correction = (h1 - d1) - (h0 - d0);

    TDoubleCoord point = Moved(ref, d0, -(angle + std::numbers::pi / 2));
    // Starts above the reference point by one height per line; three lines of height 2 start about
    // 6 up, and each later line comes down by 2.
    point = Moved(point, double(lines.size()) * h0 + correction, angle + std::numbers::pi / 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        device->SetTextOrientation(degrees);
        device->TextOut(point.X, point.Y, lines[i]);
        if (i + 1 < lines.size()) {
            device->SetFont(ScreenFont(*text, size, degrees, pixelsPerInch));
            point = Moved(point, h0, angle - std::numbers::pi / 2);
        }
    }
}

} // namespace kib
