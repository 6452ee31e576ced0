#pragma once

#include "draw/device/projection.h"
#include "platform/core/drawing_styles.h"

class QImage;

namespace kib {

class TCanvas;

/// Asks a window to show what has been drawn so far.
inline constexpr int tm_RePaint = 52;

/// The rings of an area in page pixels, one after another, the outer one first.
struct PageRings {
    std::vector<TPoint> points;
    std::vector<int> lengths;
};

/// Whatever the map is drawn onto: a window, a bitmap, a printer, or something that only collects the
/// strokes.
///
/// Coordinates are those of the model, and pixels in the operations named ...Device. A device ignores the
/// operations that it does not implement; this base implements none.
class TDevice : public TOwnerEntity {
    KIB_CLASS(TDevice, TOwnerEntity)

public:
    /// Makes the page and the projection. A concrete device binds them to each other in SetupPage.
    void Create() override;

    T_Page* GetPage() const { return FPage; }
    TPageProjection* GetProjection() const { return FProjection; }
    /// In metres of paper.
    double GetRealWidth() const;
    double GetRealHeight() const;

    /// A model point turned with the view, and back. Lines and polygons are turned by the device; rectangles,
    /// anchors of texts, pixels and images are not.
    TDoubleCoord TransformIn(TDoubleCoord point) const;
    TDoubleCoord TransformOut(TDoubleCoord point) const;

    // What is drawn with. These are changed in place, and are null on a device without a canvas.

    virtual TPen* GetPen() { return nullptr; }
    virtual TBrush* GetBrush() { return nullptr; }
    virtual TFont* GetFont() { return nullptr; }
    virtual TCanvas* GetHandle() { return nullptr; }
    virtual void SetPen(const TPen& /*pen*/) {}
    virtual void SetBrush(const TBrush& /*brush*/) {}
    virtual void SetFont(const TFont& /*font*/) {}
    /// As a model length; the pen gets at least one pixel.
    double GetPenWidth();
    virtual void SetPenWidth(double modelLength);

    // Figures. The vertices of an entity are its T2DCoordinate elements.

    virtual void MoveTo(double /*x*/, double /*y*/) {}
    virtual void LineTo(double /*x*/, double /*y*/) {}
    virtual void MoveToDevice(int /*x*/, int /*y*/) {}
    virtual void LineToDevice(int /*x*/, int /*y*/) {}
    virtual void Polyline(TEntity* /*line*/) {}
    virtual void Polygon(TEntity* /*ring*/) {}
    /// A polygon less its hole rings (see TRectEntity::HoleRings).
    virtual void PolyPolygon(TEntity* /*area*/) {}
    /// The same rings, cut a little outside the page, for whoever fills them by other means within the clip
    /// region.
    virtual PageRings PrepareForPolyPolygon(TEntity* /*area*/) { return {}; }
    virtual void Rectangle(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/) {}
    virtual void FillRect(const TDoubleRect& /*rect*/) {}
    virtual void FrameRect(const TDoubleRect& /*rect*/) {}
    virtual TColor GetPixel(double /*x*/, double /*y*/) { return 0; }
    virtual void SetPixel(double /*x*/, double /*y*/, TColor /*color*/) {}

    /// What is drawn between the two lets that many percent of the background show through.
    virtual void TransparencyBegin(int /*percent*/) {}
    virtual void TransparencyEnd() {}

    // Texts, anchored at their top left corner.

    virtual TColor GetTextColor() { return 0; }
    virtual void SetTextColor(TColor /*color*/) {}
    virtual void SetTextOrientation(double /*degrees*/) {}
    virtual void TextOut(double /*x*/, double /*y*/, const QString& /*text*/) {}
    virtual void TextOutDevice(int /*x*/, int /*y*/, const QString& /*text*/) {}
    virtual int TextHeight(const QString& /*text*/) { return 0; }
    virtual int TextWidth(const QString& /*text*/) { return 0; }
    virtual double TextModelHeight(const QString& /*text*/) { return 0; }
    virtual double TextModelWidth(const QString& /*text*/) { return 0; }
    /// For devices that take running text.
    virtual void WriteText(const QString& /*text*/) {}
    virtual void WriteLnText(const QString& /*text*/) {}

    // Images, anchored at their top left corner. Only a printer heeds `source`; a null one is the whole
    // image.

    virtual void Draw(double /*x*/, double /*y*/, const QImage& /*image*/) {}
    virtual void DrawDevice(int /*x*/, int /*y*/, const QImage& /*image*/) {}
    virtual void StretchDraw(double /*x*/, double /*y*/, double /*width*/, double /*height*/,
                             const QRect& /*source*/, const QImage& /*image*/)
    {
    }
    virtual void StretchDrawDevice(int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                                   const QRect& /*source*/, const QImage& /*image*/)
    {
    }

    // The device as a whole.

    virtual void SetupPage() {}
    virtual void Clear() {}
    /// Before and after a drawing.
    virtual void Reset() {}
    virtual void Close() {}
    virtual void Adjust() {}
    /// Runs "ADJUST", "CLEAR", "CLOSE" or "RESET", and shows a failure to the user.
    void DoAction(const QString& action);

    bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool /*visible*/) {}
    virtual void SetCaption(const QString& /*caption*/) {}

    /// A number for the device's users.
    quint8 FANWCS = 0;

protected:
    Ref<T_Page> FPage;
    Ref<TPageProjection> FProjection;
    bool FVisible = false;
};

class TDevices : public TOwnerEntity {
    KIB_CLASS(TDevices, TOwnerEntity)

public:
    /// Throws for an element that is no device.
    TDevice* GetDevice(int index) const;
    void PutDevice(int index, TDevice* device) { Put(index, device); }
};

} // namespace kib
