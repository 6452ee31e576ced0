/*
 * Projects figures, texts and images from model coordinates to page pixels and draws them on the
 * canvas given to SetCanvas. Single lines keep an exact and a rounded position between calls, and
 * the next LineTo starts from there. Polylines and areas go through TBorderBuffer, are cut to
 * CuttingWindow and then clipped by the canvas itself. Stroke draws the runs of a polyline, and
 * also the outlines of an area when the pen is wide and solid. Pen, brush and font live in the
 * canvas, so a change that one operation leaves behind is seen by the next.
 */
#include "draw/device/canvas_device.h"

#include "draw/device/border_buffer.h"
#include "draw/geometry/clipping.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

#include <QScopeGuard>

namespace kib {
namespace {

// A TRectEntity is asked for its rings directly; another entity is searched for a property element
// named HOLES. Null means that there are no holes to cut.
const TEntity* HolesOf(TEntity* area)
{
    if (auto* figure = As<TRectEntity>(area))
        return figure->HoleRings();
    return area ? As<TEntity>(area->GetPropertyElementByName(QStringLiteral("HOLES"))) : nullptr;
}

/// The stretches of a stroke, in its own vertices, whose segments may come within `reach` of the window. Each
/// ends with a segment that stays out of reach, so that its caps leave no ink in the window. None when a ring
/// comes near with every segment, and is to be drawn closed.
std::optional<std::vector<std::vector<TPoint>>> StretchesNear(std::span<const TPoint> points, bool closed,
                                                              const TRect& window, int reach)
{
    const TRect near = window.Grown(reach);
    // Segment i joins vertices i and i + 1, and a ring has one more, back to its first vertex:
    // with 4 points, segment 3 ends at index 4, which wraps to 0. An open line must not be empty,
    // or the subtraction would wrap round.
    const size_t count = closed ? points.size() : points.size() - 1;
    const auto vertex = [&](size_t index) { return points[index % points.size()]; };
    const auto isNear = [&](size_t segment) {
        return RelRegionLine(near, vertex(segment), vertex(segment + 1)) != LineRegion::Outside;
    };
    // A ring is walked from a segment out of reach round to it again.
    size_t start = 0;
    while (closed && start < count && isNear(start))
        ++start;
    if (closed && start == count)
        return std::nullopt;

    std::vector<std::vector<TPoint>> stretches;
    bool open = false;
    for (size_t step = 0; step < count; ++step) {
        // A ring begins just after the segment found out of reach and visits that one last, so a
        // near run that crosses index 0 is not split. With 4 segments and start 1, the steps give
        // 2, 3, 4 and 5, which stand for 2, 3, 0 and 1.
        const size_t segment = closed ? start + 1 + step : step;
        if (!isNear(segment)) {
            open = false;
            continue;
        }
        if (!open)
            stretches.push_back({vertex(segment)});
        stretches.back().push_back(vertex(segment + 1));
        open = true;
    }
    return stretches;
}

} // namespace

KIB_PUBLISH(TCanvasDevice, "D_Canvas")
{
    p.Field("NoPageSetup", &Self::FNoPageSetup).Public();
    p.Computed("CurX", &Self::GetCurX).Public();
    p.Computed("CurY", &Self::GetCurY).Public();
}

// The pointer is stored first because SetupPage reads it. Setting null leaves the page as it was
// and merely stops the drawing.
void TCanvasDevice::SetCanvas(TCanvas* canvas)
{
    FCanvas = canvas;
    if (canvas && !FNoPageSetup)
        SetupPage();
}

void TCanvasDevice::SetupPage()
{
    if (!FCanvas)
        return;
    if (!FPage)
        FPage = Add<T_Page>();
    const TRect surface = FCanvas->ClipRect();
    // The page counts pixels per metre, which is what lets GetRealWidth divide pixels by it and
    // get metres. A canvas of 96 pixels per inch gives about 3780.
    const QSizeF resolution = FCanvas->PixelsPerInch() * kInchesPerMetre;
    FPage->SetRect(surface.Left, surface.Top, surface.Right, surface.Bottom);
    FPage->SetClipRegion(surface);
    FPage->SetResolution(resolution.width(), resolution.height());
    FProjection->SetPage(FPage);
}

void TCanvasDevice::Clear()
{
    if (!FCanvas)
        return;
    // The brush keeps the page colour after the fill, so whoever draws next has to set its own.
    FCanvas->Brush = {FPage->GetColor(), TBrushStyle::bsSolid};
    FCanvas->Fill(FPage->FClipping ? FPage->GetClipRegion() : FCanvas->ClipRect(), FPage->GetColor());
}

void TCanvasDevice::Reset()
{
    Clear();
}

// The pointer leads into the canvas itself, so it has to be fetched again after SetCanvas.
TPen* TCanvasDevice::GetPen()
{
    return FCanvas ? &FCanvas->Pen : nullptr;
}

TBrush* TCanvasDevice::GetBrush()
{
    return FCanvas ? &FCanvas->Brush : nullptr;
}

TFont* TCanvasDevice::GetFont()
{
    return FCanvas ? &FCanvas->Font : nullptr;
}

TCanvas* TCanvasDevice::GetHandle()
{
    return FCanvas;
}

void TCanvasDevice::SetPen(const TPen& pen)
{
    if (FCanvas)
        FCanvas->Pen = pen;
}

void TCanvasDevice::SetBrush(const TBrush& brush)
{
    if (FCanvas)
        FCanvas->Brush = brush;
}

void TCanvasDevice::SetFont(const TFont& font)
{
    if (!FCanvas)
        return;
    // A font keeps its size on paper, whatever resolution it was described for.
    const int pixelsPerInch = FCanvas->Font.PixelsPerInch;
    TFont scaled = font;
    // A height of 12 described for 72 pixels per inch becomes 16 on a canvas with 96. The canvas's
    // own resolution is written back with it, so the next font is scaled against the same value.
    scaled.Height = static_cast<int>(RoundToEven(1.0 * font.Height * pixelsPerInch / font.PixelsPerInch));
    scaled.PixelsPerInch = pixelsPerInch;
    FCanvas->Font = scaled;
}

// Both forms of the position change together, since LineTo starts from the exact one and
// LineToPixel from the rounded one. The canvas pen is not moved; DrawSegment does that when it is
// needed.
void TCanvasDevice::SetCurrentPixel(TPoint pixel)
{
    current_ = pixel;
    exactCurrent_ = {1.0 * pixel.x(), 1.0 * pixel.y()};
}

void TCanvasDevice::MoveTo(double x, double y)
{
    exactCurrent_ = FProjection->GetExactPagePoint(TransformIn({x, y}));
    current_ = NearestPixel(exactCurrent_);
    if (FCanvas)
        FCanvas->MoveTo(current_.x(), current_.y());
}

void TCanvasDevice::LineTo(double x, double y)
{
    // The old position is copied here before the next statement overwrites it. Keeping it
    // unrounded stops rounding errors from adding up along a chain of lines.
    const TDoubleCoord ends[] = {exactCurrent_, FProjection->GetExactPagePoint(TransformIn({x, y}))};
    exactCurrent_ = ends[1];
    if (!IsFarOffPage(ends[0]) && !IsFarOffPage(ends[1]))
        return LineToPixel(NearestPixel(ends[1]));
    // A far end would bend the line if it were simply drawn in, so the line is followed through
    // the extra vertices. A pixel equal to the current one draws nothing.
    for (const TPoint pixel : ToPixels(ends))
        LineToPixel(pixel);
}

void TCanvasDevice::LineToPixel(TPoint pixel)
{
    // The position advances before any test, so it stays right for the next line even when this
    // one is invisible or there is no canvas.
    const TPoint from = std::exchange(current_, pixel);
    if (!FCanvas || from == pixel)
        return;
    if (const auto visible = ClipLine(CuttingWindow(), from, pixel)) {
        // The scope is optional because the clip region counts only while FClipping is set; it has
        // to outlive the DrawSegment call below.
        std::optional<TCanvas::ClipScope> clip;
        if (FPage->FClipping)
            clip.emplace(*FCanvas, FPage->GetClipRegion());
        // The clipper may turn a segment round, which would leave out the wrong end.
        const bool turned = visible->B == from || visible->A == pixel;
        // For a line from (0, 0) to (10, 0) returned as A = (10, 0) and B = (0, 0), B equals the
        // start, so the ends are swapped back.
        DrawSegment(turned ? visible->B : visible->A, turned ? visible->A : visible->B);
    }
}

// A segment that continues the previous one finds the canvas pen in place and needs no move. The
// caller has checked that there is a canvas.
void TCanvasDevice::DrawSegment(TPoint from, TPoint to)
{
    if (FCanvas->PenPos() != from)
        FCanvas->MoveTo(from.x(), from.y());
    FCanvas->LineTo(to.x(), to.y());
}

// Moves the canvas pen alone. The position that LineTo starts from and that CurX and CurY report
// stays unchanged.
void TCanvasDevice::MoveToDevice(int x, int y)
{
    if (FCanvas)
        FCanvas->MoveTo(x, y);
}

void TCanvasDevice::LineToDevice(int x, int y)
{
    if (FCanvas)
        FCanvas->LineTo(x, y);
}

/// Figures are cut a little outside their window, so that no cut is outlined where the canvas can draw.
TRect TCanvasDevice::CuttingWindow() const
{
    constexpr int kWidestMargin = 10'000;
    // A pen 5 pixels wide widens the window by 6, one of width 0 by 2, and one of 50,000 by no
    // more than 10,001.
    return FigureWindow().Grown(std::clamp(FCanvas ? FCanvas->Pen.Width : 1, 1, kWidestMargin) + 1);
}

void TCanvasDevice::Polyline(TEntity* line)
{
    if (!FCanvas || !Is<TRectEntity>(line))
        return;
    const TBorderBuffer border(*this, *line, TBorderBuffer::Shape::Line);
    const TCanvas::ClipScope clip(*FCanvas, FPage->GetClipRegion());
    // A line may leave the window and come back, so the cut can yield several runs, each stroked
    // as an open line.
    for (const std::vector<TPoint>& run : ClipPolyline(CuttingWindow(), border.Buffer()))
        Stroke(run, false);
}

/// A wide solid pen is stroked only where it can reach the clip region: it costs by its length, and it leaves
/// the same pixels there whatever else of the figure is drawn. Thin lines skip what is out of sight anyway,
/// and dashes must keep their phase from the start of the figure.
bool TCanvasDevice::StrokesOnlyWhatIsNear() const
{
    return FCanvas->Pen.Width > 1 && FCanvas->Pen.Style == TPenStyle::psSolid;
}

void TCanvasDevice::Stroke(std::span<const TPoint> points, bool closed)
{
    // One point has no segment, and StretchesNear relies on there being at least two.
    if (points.size() < 2)
        return;
    if (StrokesOnlyWhatIsNear()) {
        // Half the pen lies on either side of the line, with two pixels to spare: a width of 7
        // gives a reach of 5.
        const int reach = FCanvas->Pen.Width / 2 + 2;
        // An empty list means that nothing is near, and nothing is drawn. Only the missing list,
        // for a ring near all the way round, goes on to the closed drawing below.
        if (const auto stretches = StretchesNear(points, closed, FCanvas->ClipRect(), reach)) {
            for (const std::vector<TPoint>& stretch : *stretches)
                FCanvas->Polyline(stretch);
            return;
        }
    }
    if (!closed)
        return FCanvas->Polyline(points);
    // The canvas fills what it outlines as a polygon, so the brush is cleared for the call;
    // otherwise the outline would paint over the holes and the fill already drawn.
    const TBrush brush = std::exchange(FCanvas->Brush, {.Style = TBrushStyle::bsClear});
    FCanvas->Polygon(points);
    FCanvas->Brush = brush;
}

// Holes are left out on purpose of the call: the whole ring is filled even if the entity has some.
void TCanvasDevice::Polygon(TEntity* ring)
{
    DrawArea(ring, nullptr);
}

void TCanvasDevice::PolyPolygon(TEntity* area)
{
    DrawArea(area, HolesOf(area));
}

// Only collects the rings and draws nothing. It works without a canvas too, since the cutting
// window then comes from the page.
PageRings TCanvasDevice::PrepareForPolyPolygon(TEntity* area)
{
    PageRings rings;
    if (area)
        CutRings(*area, HolesOf(area), CuttingWindow(), rings);
    return rings;
}

void TCanvasDevice::DrawArea(TEntity* outer, const TEntity* holes)
{
    if (!FCanvas || !Is<TRectEntity>(outer))
        return;
    // The buffers of the last area serve the next one; a map draws thousands in a row.
    PageRings rings = std::exchange(ringsBuffer_, {});
    // The guard hands the memory back on each way out, including the early returns below.
    const auto giveBack = qScopeGuard([&] { ringsBuffer_ = std::move(rings); });
    CutRings(*outer, holes, CuttingWindow(), rings);
    if (rings.points.empty())
        return;
    const TCanvas::ClipScope clip(*FCanvas, FPage->GetClipRegion());
    if (!StrokesOnlyWhatIsNear())
        return FCanvas->PolyPolygon(rings.points, rings.lengths);

    // A wide solid pen is handled in two passes, first the fill without an outline, then each ring
    // by Stroke. The pen must be restored in between, because Stroke reads its width and style.
    const TPen pen = FCanvas->Pen;
    FCanvas->Pen.Style = TPenStyle::psClear;
    FCanvas->PolyPolygon(rings.points, rings.lengths);
    FCanvas->Pen = pen;
    // The lengths split the common list: with {5, 4}, the first five points are the outer ring and
    // the next four a hole.
    std::span<const TPoint> rest = rings.points;
    for (const int length : rings.lengths) {
        Stroke(rest.first(length), true);
        rest = rest.subspan(length);
    }
}

void TCanvasDevice::CutRings(TEntity& outer, const TEntity* holes, const TRect& window,
                             PageRings& rings) const
{
    rings.lengths.clear();
    TBorderBuffer border(*this, outer, TBorderBuffer::Shape::Ring, std::move(rings.points));
    border.ClipIt(window);
    rings.points = border.TakeBuffer();
    // An outer ring that vanishes in the cut takes its holes with it, and the lengths stay empty
    // as well.
    if (rings.points.empty())
        return;
    rings.lengths.push_back(static_cast<int>(rings.points.size()));
    if (!holes)
        return;
    for (const TEntity* hole : holes->ElementsOf<TEntity>()) {
        TBorderBuffer cut(*this, *hole, TBorderBuffer::Shape::Ring);
        cut.ClipIt(window);
        // A hole that vanishes adds neither points nor a length, so there is no zero length and
        // the lengths add up to the number of points.
        if (const std::vector<TPoint>& points = cut.Buffer(); !points.empty()) {
            rings.points.insert(rings.points.end(), points.begin(), points.end());
            rings.lengths.push_back(static_cast<int>(points.size()));
        }
    }
}

std::vector<TPoint> TCanvasDevice::FillBuffer(const TEntity& entity) const
{
    constexpr double kLimit = 32'000;
    std::vector<TDoubleCoord> exact = CoordinatesOf(entity);
    for (TDoubleCoord& point : exact) {
        point = FProjection->GetExactPagePoint(point);
        // Each axis is limited by itself, so (64000, 100) becomes (32000, 100) and the direction
        // of a line may change. ToPixels then drops repeated pixels, so there can be fewer points
        // than vertices.
        point = {std::clamp(point.X, -kLimit, kLimit), std::clamp(point.Y, -kLimit, kLimit)};
    }
    return ToPixels(exact);
}

void TCanvasDevice::Rectangle(double x1, double y1, double x2, double y2)
{
    const TRect rect = FProjection->GetPageRect({x1, y1, x2, y2});
    if (FCanvas)
        FCanvas->Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TCanvasDevice::FillRect(const TDoubleRect& rect)
{
    if (FCanvas)
        FCanvas->FillRect(FProjection->GetPageRect(rect));
}

void TCanvasDevice::FrameRect(const TDoubleRect& rect)
{
    if (FCanvas)
        FCanvas->FrameRect(FProjection->GetPageRect(rect));
}

TColor TCanvasDevice::GetPixel(double x, double y)
{
    return FCanvas ? FCanvas->GetPixel(FProjection->GetPageX(x), FProjection->GetPageY(y)) : 0;
}

void TCanvasDevice::SetPixel(double x, double y, TColor color)
{
    if (FCanvas)
        FCanvas->SetPixel(FProjection->GetPageX(x), FProjection->GetPageY(y), color);
}

TColor TCanvasDevice::GetTextColor()
{
    return FCanvas ? FCanvas->Font.Color : 0;
}

void TCanvasDevice::SetTextColor(TColor color)
{
    if (FCanvas)
        FCanvas->Font.Color = color;
}

void TCanvasDevice::SetTextOrientation(double degrees)
{
    // The canvas takes tenths of a degree: 45.25 degrees give 452.5, which rounds to the even 452.
    if (FCanvas)
        FCanvas->Font.Orientation = static_cast<int>(RoundToEven(degrees * 10));
}

void TCanvasDevice::TextOut(double x, double y, const QString& text)
{
    TextOutDevice(FProjection->GetPageX(x), FProjection->GetPageY(y), text);
}

void TCanvasDevice::TextOutDevice(int x, int y, const QString& text)
{
    if (!FCanvas)
        return;
    // Keeps the text from painting a background box. The brush stays clear afterwards, so a later
    // fill needs its style set again.
    FCanvas->Brush.Style = TBrushStyle::bsClear;
    const TCanvas::ClipScope clip(*FCanvas, DrawingClip());
    FCanvas->TextOut(x, y, text);
}

int TCanvasDevice::TextHeight(const QString& text)
{
    return FCanvas ? FCanvas->TextHeight(text) : 0;
}

int TCanvasDevice::TextWidth(const QString& text)
{
    return FCanvas ? FCanvas->TextWidth(text) : 0;
}

// Measured in pixels with the current font and then converted, so the result depends on the
// projection.
double TCanvasDevice::TextModelHeight(const QString& text)
{
    return FProjection->GetModelLength(TextHeight(text));
}

double TCanvasDevice::TextModelWidth(const QString& text)
{
    return FProjection->GetModelLength(TextWidth(text));
}

void TCanvasDevice::Draw(double x, double y, const QImage& image)
{
    DrawDevice(FProjection->GetPageX(x), FProjection->GetPageY(y), image);
}

void TCanvasDevice::DrawDevice(int x, int y, const QImage& image)
{
    if (!FCanvas)
        return;
    const TCanvas::ClipScope clip(*FCanvas, DrawingClip());
    FCanvas->Draw(x, y, image);
}

void TCanvasDevice::StretchDraw(double x, double y, double width, double height, const QRect& source,
                                const QImage& image)
{
    StretchDrawDevice(FProjection->GetPageX(x), FProjection->GetPageY(y),
                      FProjection->GetPageLengthHoriz1(width), FProjection->GetPageLengthVert1(height),
                      source, image);
}

void TCanvasDevice::StretchDrawDevice(int x, int y, int width, int height, const QRect& /*source*/,
                                      const QImage& image)
{
    if (!FCanvas)
        return;
    const TCanvas::ClipScope clip(*FCanvas, DrawingClip());
    FCanvas->StretchDraw(TRect::Sized(x, y, width, height), image);
}

// Without FClipping this reads the canvas, so callers check for one first.
TRect TCanvasDevice::DrawingClip() const
{
    return FPage->FClipping ? FPage->GetClipRegion() : FCanvas->Bounds();
}

} // namespace kib
