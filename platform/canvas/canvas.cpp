/*
 * Draws shapes, text and images on a paint device, with special handling when that device is an
 * image. Fills without an outline are queued on images and drawn in batches; other drawing first
 * empties the queue, so that the order of calls holds. Thin lines on images are plotted straight
 * into the pixels, while the rest goes through one painter that stays active between calls until
 * Finish. Prepare brings that painter's clip and mode up to date and records the change. When a
 * painter is not to be had, because the canvas is disabled or its image is null, drawing does
 * nothing.
 */
#include "platform/canvas/canvas.h"

#include "platform/canvas/thin_line.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <numeric>

namespace kib {
namespace {

// Lengths in pixels, dash and gap in turn; psDash repeats every 18 + 6 = 24 pixels. Empty means an
// unbroken line.
std::span<const int> DashesOf(TPenStyle style)
{
    static constexpr int kDash[] = {18, 6};
    static constexpr int kDot[] = {3, 3};
    static constexpr int kDashDot[] = {9, 6, 3, 6};
    static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case TPenStyle::psDash:
        return kDash;
    case TPenStyle::psDot:
        return kDot;
    case TPenStyle::psDashDot:
        return kDashDot;
    case TPenStyle::psDashDotDot:
        return kDashDotDot;
    default:
        return {};
    }
}

Qt::BrushStyle ToQtStyle(TBrushStyle style)
{
    // Indexed by the value of TBrushStyle, so the order must match that enumeration. A value
    // outside the table, negative ones included, gives a solid brush.
    static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                                 Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
    const auto index = static_cast<size_t>(style);
    return index < std::size(kStyles) ? kStyles[index] : Qt::SolidPattern;
}

// Accepts corners in either order: (10, 8, 2, 3) becomes {2, 3, 10, 8}.
TRect Ordered(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

QRectF ToRectF(const TRect& rect)
{
    return {QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom)};
}

/// A stroke of odd width is centred on its pixels, one of even width on their corners.
QPointF StrokeOffset(const TPen& pen)
{
    // Through pixel 10, a pen of width 3 is centred at 10.5 and covers 9 to 12; one of width 2 is
    // centred at 10 and covers 9 to 11.
    return std::max(pen.Width, 1) % 2 ? QPointF(0.5, 0.5) : QPointF();
}

} // namespace

QColor ToQColor(TColor color)
{
    return QColor::fromRgb(ColorToArgb(color));
}

TColor FromQColor(const QColor& color)
{
    return ColorFromArgb(color.rgb());
}

QFont ToQFont(const TFont& font)
{
    constexpr int kProbeSize = 1000;
    constexpr double kLargestSize = 16'000;
    QFont result(font.Name);
    result.setBold(font.Style.Has(TFontStyle::fsBold));
    result.setItalic(font.Style.Has(TFontStyle::fsItalic));
    result.setUnderline(font.Style.Has(TFontStyle::fsUnderline));
    result.setStrikeOut(font.Style.Has(TFontStyle::fsStrikeOut));
    result.setFixedPitch(font.Pitch == TFontPitch::fpFixed);

    // Zero stands for the default height. Converting before taking the absolute value keeps the
    // smallest int from overflowing.
    double size = std::abs(static_cast<double>(font.Height ? font.Height : TFont().Height));
    // A positive height is that of the whole line, a negative one that of the characters, which is
    // what Qt's pixel size means. The line is measured at a large probe size and scaled: if 1000
    // pixels give a line of 1150, a Height of 23 gives 23 * 1000 / 1150 = 20.
    if (font.Height > 0) {
        result.setPixelSize(kProbeSize);
        size *= kProbeSize / std::max(QFontMetricsF(result).height(), 1.0);
    }
    result.setPixelSize(qRound(std::clamp(size, 1.0, kLargestSize)));
    return result;
}

// The cast leaves image_ null for a surface that is no image, such as a printer. The surface must
// already be constructed; TBitmap's image is, since it is declared before the canvas.
TCanvas::TCanvas(QPaintDevice& surface) : surface_(surface), image_(dynamic_cast<QImage*>(&surface)) {}

TRect TCanvas::Bounds() const
{
    return image_ ? TRect{0, 0, image_->width(), image_->height()}
                  : TRect{0, 0, surface_.width(), surface_.height()};
}

QSizeF TCanvas::PixelsPerInch() const
{
    // Images are shown on screens, where pixels are logical ones.
    return image_ ? QSizeF(96, 96) : QSizeF(surface_.logicalDpiX(), surface_.logicalDpiY());
}

TRect TCanvas::ClipRect() const
{
    // Cut to the bounds at each call, because the image may have been resized since the clip was
    // set.
    return clip_ ? Intersection(*clip_, Bounds()) : Bounds();
}

TCanvas::ClipScope::ClipScope(TCanvas& canvas, const TRect& rect) : canvas_(canvas), outer_(canvas.clip_)
{
    // A scope can only narrow the clip: 50 to 200 inside 0 to 100 leaves 50 to 100. A rectangle
    // that cuts nothing off leaves clip_ as it is, which spares the painter a change.
    const TRect whole = canvas.ClipRect();
    if (const TRect narrowed = Intersection(whole, rect); narrowed != whole)
        canvas.clip_ = narrowed;
}

QPainter* TCanvas::Handle()
{
    QPainter* painter = Begin();
    // Whoever asks for the painter may draw with it anywhere.
    if (painter)
        Touch(Bounds());
    return painter;
}

QPainter* TCanvas::Begin()
{
    DrawQueuedFills();
    return BeginPainter();
}

// Leaves the queue alone, because DrawQueuedFills calls it while the queue is still full; going
// through Begin there would recurse without end.
QPainter* TCanvas::BeginPainter()
{
    if (!enabled_ || (image_ && image_->isNull()))
        return nullptr;
    if (!painter_.isActive()) {
        if (!painter_.begin(&surface_))
            return nullptr;
        painter_.setRenderHint(QPainter::LosslessImageRendering);
        // A paint engine that outlives its painter, as a printer's does, keeps the transform and brush
        // origin last sent to it, and the painter sends only what changes: a text turned or placed at the
        // end of one job would otherwise move everything of the next. Resending both makes them hold.
        painter_.resetTransform();
        painter_.setBrushOrigin(0, 0);
        // A painter starts unclipped, and painterClip_ must say what the painter really has.
        painterClip_.reset();
    }
    return &painter_;
}

void TCanvas::Touch(const TRect& rect)
{
    // Counted even when nothing inside the surface is touched, whereas changed_ then stays as it
    // was.
    ++changes_;
    const TRect touched = Intersection(rect, Bounds());
    if (!touched.IsEmpty())
        changed_ = Union(changed_.value_or(TRect{}), touched);
}

void TCanvas::SetEnabled(bool enabled)
{
    // Fills queued while drawing was enabled must still appear; once disabled, no painter is given
    // out and they would be dropped.
    DrawQueuedFills();
    enabled_ = enabled;
}

// Returns false when the fill cannot wait, and the caller then draws it directly. Negative ring
// lengths are turned away before the sum, where they would wrap to huge unsigned counts.
bool TCanvas::QueueFill(std::span<const TPoint> points, std::span<const int> ringLengths)
{
    // So many points wait at most, which stay in the processor's cache until they are drawn.
    constexpr size_t kQueuedPoints = 4'096;
    if (!image_ || Pen.Style != TPenStyle::psClear || Brush.Style == TBrushStyle::bsClear || !enabled_ ||
        image_->isNull() || ringLengths.empty() || std::ranges::any_of(ringLengths, [](int n) { return n < 0; }))
        return false;
    const size_t count = std::accumulate(ringLengths.begin(), ringLengths.end(), size_t(0));
    if (count > kQueuedPoints || count > points.size())
        return false;
    // With 4,000 points waiting, a fill of 200 would make 4,200, so the waiting ones are drawn
    // first and the new one starts an empty queue.
    if (queuedPoints_.size() + count > kQueuedPoints)
        DrawQueuedFills();
    // Recorded when queued, not when drawn, so that whoever watches for changes learns of the fill
    // at once.
    Touch(ClipRect());
    // Colour, mode, origin and clip are stored as they are now; the caller may change Pen, Brush
    // or the clip before the queue is drawn.
    queuedFills_.push_back({InkOf(Brush.Color), ToQtStyle(Brush.Style),
                            Pen.Mode == TPenMode::pmCopy ? QPainter::CompositionMode_SourceOver
                                                         : QPainter::RasterOp_SourceXorDestination,
                            BrushOrigin, clip_, static_cast<int>(count), static_cast<int>(ringLengths.size())});
    queuedPoints_.insert(queuedPoints_.end(), points.begin(), points.begin() + qsizetype(count));
    queuedRingLengths_.insert(queuedRingLengths_.end(), ringLengths.begin(), ringLengths.end());
    return true;
}

void TCanvas::DrawQueuedFills()
{
    if (queuedFills_.empty())
        return;
    // Empties the queue on every way out, also when there is no painter, so that no fill is drawn
    // twice.
    const auto clear = qScopeGuard([&] {
        queuedFills_.clear();
        queuedPoints_.clear();
        queuedRingLengths_.clear();
    });
    QPainter* painter = BeginPainter();
    if (!painter)
        return;
    painter->setPen(Qt::NoPen);
    // Both start unset, so the first fill always sends its brush and mode: earlier drawing may
    // have left others on the painter. After that only differences are sent.
    std::optional<std::pair<QRgb, Qt::BrushStyle>> brush;
    std::optional<QPainter::CompositionMode> mode;
    const TPoint* points = queuedPoints_.data();
    const int* ringLengths = queuedRingLengths_.data();
    for (const QueuedFill& fill : queuedFills_) {
        if (fill.clip != painterClip_) {
            if (fill.clip)
                painter->setClipRect(fill.clip->ToQRect());
            else
                painter->setClipping(false);
            painterClip_ = fill.clip;
        }
        if (mode != fill.mode)
            painter->setCompositionMode(*(mode = fill.mode));
        if (const std::pair look{fill.ink, fill.style}; brush != look) {
            painter->setBrush(QBrush(QColor::fromRgb(fill.ink), fill.style));
            brush = look;
        }
        if (painter->brushOrigin() != fill.origin)
            painter->setBrushOrigin(fill.origin);
        if (fill.rings == 1) {
            painter->drawPolygon(points, fill.points, Qt::OddEvenFill);
        } else {
            // Inner rings are holes by the even-odd rule of the path.
            QPainterPath path;
            const TPoint* ring = points;
            for (int k = 0; k < fill.rings; ++k) {
                path.addPolygon(QList<QPointF>(ring, ring + ringLengths[k]));
                ring += ringLengths[k];
            }
            painter->drawPath(path);
        }
        // The points and ring lengths of all fills lie end to end, so both pointers must advance
        // by exactly what this fill used.
        points += fill.points;
        ringLengths += fill.rings;
    }
}

// Ends the painter, which must happen before the image is replaced. The next drawing call begins a
// new one. True also when none was active.
bool TCanvas::Finish()
{
    DrawQueuedFills();
    return !painter_.isActive() || painter_.end();
}

QPainter* TCanvas::Prepare(TPenMode mode)
{
    QPainter* painter = Begin();
    if (!painter)
        return nullptr;
    // The painter is clipped to the clip rectangle below.
    Touch(ClipRect());
    if (clip_ != painterClip_) {
        if (clip_)
            painter->setClipRect(clip_->ToQRect());
        else
            painter->setClipping(false);
        painterClip_ = clip_;
    }
    // Other surfaces keep plain painting whatever the mode; InkOf leaves the colour alone for them
    // too.
    if (image_) {
        painter->setCompositionMode(mode == TPenMode::pmCopy ? QPainter::CompositionMode_SourceOver
                                                             : QPainter::RasterOp_SourceXorDestination);
    }
    return painter;
}

QRgb TCanvas::InkOf(TColor color) const
{
    // Not-xor equals xor with the inverted ink, so one raster operation serves both modes. White
    // ink 0xFFFFFF becomes 0 and leaves the picture alone; black becomes 0xFFFFFF and inverts it.
    // The mask leaves the alpha bits as they are.
    return ColorToArgb(color) ^ (image_ && Pen.Mode == TPenMode::pmNotXor ? RGB_MASK : 0);
}

QPainter* TCanvas::PrepareFill()
{
    // A clear brush gives null before Prepare runs, so no change is recorded for it.
    QPainter* painter = Brush.Style == TBrushStyle::bsClear ? nullptr : Prepare(Pen.Mode);
    if (painter) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(QColor::fromRgb(InkOf(Brush.Color)), ToQtStyle(Brush.Style)));
        if (painter->brushOrigin() != BrushOrigin)
            painter->setBrushOrigin(BrushOrigin);
    }
    return painter;
}

QPainter* TCanvas::PrepareStroke()
{
    QPainter* painter = Pen.Style == TPenStyle::psClear ? nullptr : Prepare(Pen.Mode);
    if (!painter)
        return nullptr;
    const int width = std::max(Pen.Width, 1);
    QPen pen(QColor::fromRgb(InkOf(Pen.Color)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (const auto dashes = DashesOf(Pen.Style); !dashes.empty()) {
        // Qt counts dashes in pen widths. From three pixels on, a dot is as long as it is wide.
        QList<qreal> pattern;
        // For psDash at width 2, 18 / 2 = 9 pen widths are again 18 pixels. At width 5 the divisor
        // stays 3, so a dot of 3 is one pen width, 5 pixels.
        for (const int length : dashes)
            pattern.append(length / std::min<double>(width, 3));
        pen.setDashPattern(pattern);
        // Round ends would reach into the gaps and close the short ones.
        pen.setCapStyle(Qt::FlatCap);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    return painter;
}

void TCanvas::Stroke(std::span<const TPoint> points, bool closed)
{
    // The clear pen has to be caught here, as StrokeThin does not look at the style. StrokeThin
    // also relies on there being points when it takes their smallest and largest coordinates.
    if (points.size() < 2 || Pen.Style == TPenStyle::psClear)
        return;
    if (image_ && Pen.Width <= 1)
        return StrokeThin(points, closed);
    if (QPainter* painter = PrepareStroke()) {
        QPolygonF line(QList<QPointF>(points.begin(), points.end()));
        line.translate(StrokeOffset(Pen));
        if (closed)
            painter->drawPolygon(line);
        else
            painter->drawPolyline(line);
    }
}

void TCanvas::StrokeThin(std::span<const TPoint> points, bool closed)
{
    // The plotter writes to the image without the painter, so waiting fills must come first or
    // they would cover the line.
    DrawQueuedFills();
    if (!enabled_ || image_->isNull())
        return;
    const auto [left, right] = std::ranges::minmax(points, {}, &TPoint::x);
    const auto [top, bottom] = std::ranges::minmax(points, {}, &TPoint::y);
    const TRect clip = ClipRect();
    // The box ends one past its last pixel; a point at the far end of the coordinates has no pixel past it.
    const auto pastLast = [](int coordinate) {
        return coordinate == std::numeric_limits<int>::max() ? coordinate : coordinate + 1;
    };
    // A line over pixels 5 to 9 gives a box from 5 to 10.
    Touch(Intersection({left.x(), top.y(), pastLast(right.x()), pastLast(bottom.y())}, clip));
    const ThinLinePlotter plotter(*image_, clip, InkOf(Pen.Color), Pen.Mode != TPenMode::pmCopy,
                                  DashesOf(Pen.Style));
    for (size_t i = 1; i < points.size(); ++i)
        dashPhase_ = plotter.Plot(points[i - 1], points[i], dashPhase_);
    if (closed)
        plotter.Plot(points.back(), points.front(), dashPhase_);
}

void TCanvas::MoveTo(int x, int y)
{
    penPos_ = {x, y};
    dashPhase_ = 0;
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint ends[] = {penPos_, {x, y}};
    Stroke(ends, false);
    // The position moves even when nothing was drawn, so a clear pen can be used to travel.
    penPos_ = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    dashPhase_ = 0;
    Stroke(points, false);
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    const int length[] = {static_cast<int>(points.size())};
    PolyPolygon(points, length);
}

// The rings lie end to end in points: lengths 4 and 3 take points 0 to 3 and 4 to 6. They are
// filled together, so that inner ones become holes, and then outlined one by one on top.
void TCanvas::PolyPolygon(std::span<const TPoint> points, std::span<const int> ringLengths)
{
    const auto forEachRing = [&](auto visit) {
        size_t start = 0;
        for (const int length : ringLengths) {
            visit(points.subspan(start, length));
            start += length;
        }
    };
    // Only fills with a clear pen are queued, so there is no outline left to draw.
    if (QueueFill(points, ringLengths)) {
        dashPhase_ = 0;
        return;
    }
    if (QPainter* painter = PrepareFill(); painter && ringLengths.size() == 1) {
        painter->drawPolygon(points.data(), ringLengths.front(), Qt::OddEvenFill);
    } else if (painter) {
        QPainterPath path;
        forEachRing([&](auto ring) { path.addPolygon(QList<QPointF>(ring.begin(), ring.end())); });
        painter->drawPath(path);
    }
    forEachRing([&](auto ring) {
        dashPhase_ = 0;
        Stroke(ring, true);
    });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const TRect rect = Ordered(x1, y1, x2, y2);
    if (rect.IsEmpty())
        return;
    // The fill stays clear of a one-pixel outline, which in an xor mode would otherwise be mixed
    // with it. For 10 by 8 the outline takes columns 0 and 9, the fill columns 1 to 8.
    FillRect(Pen.Style == TPenStyle::psClear ? rect : rect.Grown(-1));
    const TPoint corners[] = {{rect.Left, rect.Top},
                              {rect.Right - 1, rect.Top},
                              {rect.Right - 1, rect.Bottom - 1},
                              {rect.Left, rect.Bottom - 1}};
    dashPhase_ = 0;
    Stroke(corners, true);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    const TRect rect = Ordered(x1, y1, x2, y2);
    if (rect.IsEmpty())
        return;
    if (QPainter* painter = PrepareFill())
        painter->drawEllipse(ToRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    if (QPainter* painter = PrepareStroke())
        painter->drawEllipse(ToRectF(rect).adjusted(0, 0, -1, -1));
}

void TCanvas::FillRect(const TRect& rect)
{
    // Nothing visible means no painter is asked for and no change is recorded.
    const TRect visible = Intersection(rect, ClipRect());
    if (QPainter* painter = visible.IsEmpty() ? nullptr : PrepareFill())
        painter->fillRect(visible.ToQRect(), painter->brush());
}

void TCanvas::FrameRect(const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    const TRect inner = rect.Grown(-1);
    if (inner.IsEmpty())
        return FillRect(rect);
    // Drawn with the brush, as four bars that do not overlap: in an xor mode a corner filled twice
    // would get its old colour back. For {0, 0, 10, 8} the top and bottom take whole rows and the
    // sides only rows 1 to 6.
    FillRect({rect.Left, rect.Top, rect.Right, inner.Top});
    FillRect({rect.Left, inner.Bottom, rect.Right, rect.Bottom});
    FillRect({rect.Left, inner.Top, inner.Left, inner.Bottom});
    FillRect({inner.Right, inner.Top, rect.Right, inner.Bottom});
}

void TCanvas::Fill(const TRect& rect, TColor color)
{
    // Uses neither Brush nor the pen's mode, so the given colour replaces the pixels as it is.
    const TRect visible = Intersection(rect, ClipRect());
    if (QPainter* painter = visible.IsEmpty() ? nullptr : Prepare(TPenMode::pmCopy))
        painter->fillRect(visible.ToQRect(), ToQColor(color));
}

TColor TCanvas::GetPixel(int x, int y)
{
    // The pixel is read straight from the image, which must hold the waiting fills first. The
    // result is -1 outside the image and on surfaces that are no image.
    DrawQueuedFills();
    return image_ && image_->valid(x, y) ? ColorFromArgb(image_->pixel(x, y)) : -1;
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    // Checked before 1 is added, which would overflow at the largest int.
    if (Bounds().ToQRect().contains(x, y))
        Fill({x, y, x + 1, y + 1}, color);
}

const QFont& TCanvas::CurrentFont()
{
    // Colour and orientation are applied by TextOut, so they are evened out here and changing them
    // does not rebuild the font. The reference returned holds until the font is changed and this
    // is called again.
    TFont shape = Font;
    shape.Color = clBlack;
    shape.Orientation = 0;
    if (!cachedFont_ || cachedFont_->first != shape) {
        cachedFont_.emplace(shape, ToQFont(shape));
        cachedFont_->second.setStyleStrategy(QFont::NoAntialias);
    }
    return cachedFont_->second;
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    QPainter* painter = text.isEmpty() ? nullptr : Prepare(Pen.Mode);
    if (!painter)
        return;
    const QFont& font = CurrentFont();
    painter->setFont(font);
    painter->setPen(QColor::fromRgb(InkOf(Font.Color)));
    // The text turns about its top left corner. Orientation counts tenths of a degree
    // counterclockwise and Qt turns clockwise, so 900 becomes -90 and reads upwards.
    painter->setTransform(QTransform::fromTranslate(x, y).rotate(-Font.Orientation / 10.0));
    // Qt places text by its baseline; adding the ascent makes y the top of the line.
    painter->drawText(0, QFontMetrics(font).ascent(), text);
    // The painter lives on, and a transform left behind would move later drawing and clip
    // rectangles.
    painter->setTransform({});
}

int TCanvas::TextWidth(const QString& text)
{
    return QFontMetrics(CurrentFont()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& text)
{
    return text.isEmpty() ? 0 : QFontMetrics(CurrentFont()).height();
}

void TCanvas::Draw(int x, int y, const QImage& image)
{
    if (QPainter* painter = Prepare(TPenMode::pmCopy))
        painter->drawImage(QPointF(x, y), image);
}

void TCanvas::StretchDraw(const TRect& target, const QImage& image)
{
    CopyRect(target, image, {0, 0, image.width(), image.height()});
}

void TCanvas::CopyRect(const TRect& target, const QImage& image, const TRect& source)
{
    // Images are copied whatever the pen's mode is.
    if (QPainter* painter = target.IsEmpty() || source.IsEmpty() ? nullptr : Prepare(TPenMode::pmCopy))
        painter->drawImage(ToRectF(target), image, ToRectF(source));
}

void TCanvas::AlphaBlend(const TRect& target, const QImage& image, int alpha)
{
    // This is the same painter that StretchDraw uses, so the opacity takes effect there and must
    // be set back to 1 for later drawing. An alpha of 51 gives 51 / 255 = 0.2.
    if (QPainter* painter = Handle()) {
        painter->setOpacity(alpha / 255.0);
        StretchDraw(target, image);
        painter->setOpacity(1);
    }
}

} // namespace kib
