#pragma once

#include "draw/device/device.h"
#include "platform/canvas/canvas.h"

namespace kib {

/// The device that really draws, on a canvas that a descendant or the caller provides. Without one it draws
/// nothing.
class TCanvasDevice : public TDevice {
    KIB_CLASS(TCanvasDevice, TDevice)

public:
    /// Not owned. Setting one fits the page to it, unless FNoPageSetup is set.
    TCanvas* GetCanvas() const { return FCanvas; }
    virtual void SetCanvas(TCanvas* canvas);

    /// The pixel that MoveTo or LineTo reached last, visible or not.
    int GetCurX() const { return current_.x(); }
    int GetCurY() const { return current_.y(); }

    /// The vertices as pixels within ±32,000, neither turned nor clipped.
    std::vector<TPoint> FillBuffer(const TEntity& entity) const;

    TPen* GetPen() override;
    TBrush* GetBrush() override;
    TFont* GetFont() override;
    TCanvas* GetHandle() override;
    void SetPen(const TPen& pen) override;
    void SetBrush(const TBrush& brush) override;
    void SetFont(const TFont& font) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void MoveToDevice(int x, int y) override;
    void LineToDevice(int x, int y) override;
    void Polyline(TEntity* line) override;
    void Polygon(TEntity* ring) override;
    void PolyPolygon(TEntity* area) override;
    PageRings PrepareForPolyPolygon(TEntity* area) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void FillRect(const TDoubleRect& rect) override;
    void FrameRect(const TDoubleRect& rect) override;
    TColor GetPixel(double x, double y) override;
    void SetPixel(double x, double y, TColor color) override;
    TColor GetTextColor() override;
    void SetTextColor(TColor color) override;
    void SetTextOrientation(double degrees) override;
    void TextOut(double x, double y, const QString& text) override;
    void TextOutDevice(int x, int y, const QString& text) override;
    int TextHeight(const QString& text) override;
    int TextWidth(const QString& text) override;
    double TextModelHeight(const QString& text) override;
    double TextModelWidth(const QString& text) override;
    void Draw(double x, double y, const QImage& image) override;
    void DrawDevice(int x, int y, const QImage& image) override;
    void StretchDraw(double x, double y, double width, double height, const QRect& source,
                     const QImage& image) override;
    void StretchDrawDevice(int x, int y, int width, int height, const QRect& source,
                           const QImage& image) override;
    void SetupPage() override;
    void Clear() override;
    void Reset() override;

    bool FNoPageSetup = false;

protected:
    /// Draws what LineTo has found visible.
    virtual void DrawSegment(TPoint from, TPoint to);
    /// What figures are cut to, a little widened, before the canvas clips them to the clip region. It must
    /// not depend on the clip region: a part of the page drawn again then gets the very pixels that a drawing
    /// of the whole page gives, with the same ends, dashes and hatches along its edge.
    virtual TRect FigureWindow() const { return FCanvas ? FCanvas->Bounds() : FPage->GetRect(); }
    void SetCurrentPixel(TPoint pixel);
    /// Where texts and pictures may go: the clip region while a part of the page is drawn again, since a
    /// picture cut to the view with a margin for pens would otherwise cover what lies beside that part.
    TRect DrawingClip() const;

private:
    void LineToPixel(TPoint pixel);
    /// Fills `rings` anew, keeping the memory that they hold.
    void CutRings(TEntity& outer, const TEntity* holes, const TRect& window, PageRings& rings) const;
    void DrawArea(TEntity* outer, const TEntity* holes);
    bool StrokesOnlyWhatIsNear() const;
    void Stroke(std::span<const TPoint> points, bool closed);
    TRect CuttingWindow() const;

    TCanvas* FCanvas = nullptr;
    PageRings ringsBuffer_;
    TPoint current_;
    /// The same before rounding, which may lie beyond the range of pixels.
    TDoubleCoord exactCurrent_;
};

} // namespace kib
