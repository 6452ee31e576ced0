#pragma once

#include "platform/core/drawing_styles.h"
#include "platform/core/pixel_rect.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <optional>
#include <span>
#include <vector>

namespace kib {

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
QFont ToQFont(const TFont& font);

/// Draws in whole pixels, without antialiasing, on an image or a printed page.
///
/// Figures are outlined with the pen and filled with the brush; the gaps of dashes and hatches, and the
/// background of texts, stay as they were. The pen's mode applies to all but `Fill`, pixels and images; paper
/// knows only `pmCopy`. Any 32-bit coordinates will do.
class TCanvas {
public:
    /// The surface must outlive the canvas.
    explicit TCanvas(QPaintDevice& surface);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    /// Where hatches start, so that they run on across tiles.
    TPoint BrushOrigin;

    TRect Bounds() const;
    QSizeF PixelsPerInch() const;

    /// The part of the surface that drawing may change.
    TRect ClipRect() const;

    /// Narrows the clip rectangle until the scope ends.
    class [[nodiscard]] ClipScope {
    public:
        ClipScope(TCanvas& canvas, const TRect& rect);
        ~ClipScope() { canvas_.clip_ = outer_; }
        ClipScope(const ClipScope&) = delete;
        ClipScope& operator=(const ClipScope&) = delete;

    private:
        TCanvas& canvas_;
        std::optional<TRect> outer_;
    };

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y);
    /// A thin line leaves its end pixel out, so that the next one does not draw it a second time.
    void LineTo(int x, int y);
    void Polyline(std::span<const TPoint> points);
    void Polygon(std::span<const TPoint> points);
    /// Rings one after another, filled by the even-odd rule.
    void PolyPolygon(std::span<const TPoint> points, std::span<const int> ringLengths);
    /// These take two corners in any order, and end before the right and the bottom one.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);

    /// With the brush and no outline.
    void FillRect(const TRect& rect);
    /// A border one pixel wide in the brush's colour.
    void FrameRect(const TRect& rect);
    /// With a plain colour, whatever pen and brush say.
    void Fill(const TRect& rect, TColor color);

    /// -1 outside the surface and on paper.
    TColor GetPixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    /// Anchored at its top left corner, about which the font's orientation turns it.
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);

    /// Images are blended by their alpha channel, if they have one.
    void Draw(int x, int y, const QImage& image);
    void StretchDraw(const TRect& target, const QImage& image);
    void CopyRect(const TRect& target, const QImage& image, const TRect& source);
    /// `StretchDraw` with a further opacity from 0 to 255.
    void AlphaBlend(const TRect& target, const QImage& image, int alpha);

    /// The painter behind the canvas, begun on first use; null while the canvas is switched off.
    QPainter* Handle();
    /// Ends the painter, which must be done before the surface is changed by other means. False on failure.
    bool Finish();
    /// A canvas that is off ignores drawing.
    void SetEnabled(bool enabled);
    /// Fills without an outline on an image wait in a queue and are drawn together, so that a map's thousands
    /// of areas keep the painter's code at hand; any other use of the canvas or of its image draws them first.
    /// This draws them now.
    void DrawQueuedFills();
    /// Grows whenever the canvas may have changed its surface, so that a window shows the surface again only
    /// when something was drawn.
    quint64 Changes() const { return changes_; }
    /// The part of the surface that may have changed since this was last asked, or nothing; asking starts
    /// anew. A thin line on an image counts by its pixels, anything drawn by the painter by the whole clip
    /// rectangle, so that a window can show again only what an exclusive-or mark has changed.
    std::optional<TRect> TakeChangedRect() { return std::exchange(changed_, std::nullopt); }

private:
    /// A fill of rings that waits in the queue, with the state of the canvas when it was asked for.
    struct QueuedFill {
        QRgb ink;
        Qt::BrushStyle style;
        QPainter::CompositionMode mode;
        TPoint origin;
        std::optional<TRect> clip;
        int points;
        int rings;
    };

    /// Queues the fill where the canvas may, and says whether it did.
    bool QueueFill(std::span<const TPoint> points, std::span<const int> ringLengths);
    /// The queued fills, then the painter, begun if need be, without counting a change.
    QPainter* Begin();
    QPainter* BeginPainter();
    void Touch(const TRect& rect);
    /// The painter, clipped and set to the mode.
    QPainter* Prepare(TPenMode mode);
    /// Not-XOR is XOR with the opposite colour.
    QRgb InkOf(TColor color) const;
    QPainter* PrepareFill();
    QPainter* PrepareStroke();
    void Stroke(std::span<const TPoint> points, bool closed);
    void StrokeThin(std::span<const TPoint> points, bool closed);
    const QFont& CurrentFont();

    QPaintDevice& surface_;
    QImage* image_; ///< The surface, if it is an image.
    QPainter painter_;
    bool enabled_ = true;
    std::optional<TRect> clip_;
    std::optional<TRect> painterClip_;
    TPoint penPos_;
    qint64 dashPhase_ = 0;
    std::optional<std::pair<TFont, QFont>> cachedFont_;
    quint64 changes_ = 0;
    std::optional<TRect> changed_;
    std::vector<QueuedFill> queuedFills_;
    std::vector<TPoint> queuedPoints_;
    std::vector<int> queuedRingLengths_;
};

} // namespace kib
