/*
 * Draws on the shared Printer(): Create() begins the job before it takes the canvas, and Destroy()
 * ends it, while an external print skips both job steps. LineToDevice goes through DrawSegment,
 * which chooses between the pen and ThickLine, so the rasterizing flag applies there too.
 */
#include "draw/device/print_device.h"

#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/numbers.h"
#include "platform/core/scoped_value.h"

namespace kib {

KIB_PUBLISH(TPrintDevice, "D_Print")
{
    p.Field("RasterizeLinesByZarno", &Self::FRasterizeLinesByZarno).Public();
    p.Field("ExternalPrint", &Self::FExternalPrint).Public();
}

TPrintDevice::TPrintDevice() : title_(AppString) {}

TPrintDevice::TPrintDevice(QString title, bool externalPrint)
    : FExternalPrint(externalPrint), title_(std::move(title))
{
}

void TPrintDevice::Create()
{
    Inherited::Create();
    SetName(FExternalPrint ? "extPRINTER" : "PRINTER");
    if (!FExternalPrint) {
        Printer().Title = title_;
        Printer().BeginDoc();
    }
    FPage->SetColor(clWhite);
    SetCanvas(&Printer().Canvas());
}

void TPrintDevice::Destroy()
{
    // A device that got no canvas found another job running, which is not its to end.
    try {
        if (!FExternalPrint && GetCanvas())
            Printer().EndDoc();
    } catch (const std::exception& error) {
        // Reported and not passed on, so that the inherited Destroy() still runs when ending the
        // job fails.
        ReportException(error);
    }
    Inherited::Destroy();
}

void TPrintDevice::BeginDocToFile(const QString& fileName)
{
    const ScopedValue file(Printer().FileName, fileName);
    Printer().BeginDoc();
    SetupPage();
}

void TPrintDevice::MoveToDevice(int x, int y)
{
    Inherited::MoveToDevice(x, y);
    SetCurrentPixel({x, y});
}

void TPrintDevice::LineToDevice(int x, int y)
{
    DrawSegment({GetCurX(), GetCurY()}, {x, y});
    SetCurrentPixel({x, y});
}

void TPrintDevice::DrawSegment(TPoint from, TPoint to)
{
    if (FRasterizeLinesByZarno)
        ThickLine(from, to);
    else
        Inherited::DrawSegment(from, to);
}

void TPrintDevice::ThickLine(TPoint from, TPoint to)
{
    TCanvas& canvas = *GetCanvas();
    if (canvas.Pen.Color == clBlack || canvas.Pen.Color == clWhite)
        return Inherited::DrawSegment(from, to);

    const QPointF step = QPointF(to) - QPointF(from);
    const double length = std::hypot(step.x(), step.y());
    // The ends are whole pixels, so this means that they coincide. Returning also keeps across()
    // from dividing by 0.
    if (length < 1)
        return;
    const int halfWidth = std::max(canvas.Pen.Width / 2, 1);
    const auto across = [&](double part) { return static_cast<int>(RoundToEven(halfWidth * part / length)); };
    // The line's direction turned by a right angle and cut to half the pen's width. From (0, 0) to
    // (30, 40) with width 10, the length is 50 and side is (-4, 3), which gives the corners (4,
    // -3), (-4, 3), (26, 43) and (34, 37).
    const TPoint side(-across(step.y()), across(step.x()));
    const TPoint corners[] = {from - side, from + side, to + side, to - side};

    canvas.Brush = {canvas.Pen.Color, TBrushStyle::bsSolid};
    // An outline would add to the width of the filled shape.
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Polygon(corners);
    canvas.Pen.Style = TPenStyle::psSolid;
}

void TPrintDevice::StretchDrawDevice(int x, int y, int width, int height, const QRect& source,
                                     const QImage& image)
{
    // A null source stands for the whole image.
    const QRect part = source.isNull() ? image.rect() : source;
    const TCanvas::ClipScope clip(*GetCanvas(), DrawingClip());
    GetCanvas()->CopyRect(TRect::Sized(x, y, width, height), image,
                          TRect::Sized(part.x(), part.y(), part.width(), part.height()));
}

} // namespace kib
