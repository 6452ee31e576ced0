/*
 * Passes device operations on to a target device through one private template, Forward, which
 * takes a pointer to a TDevice member function and its arguments. The call through that pointer is
 * virtual, so it reaches the target's own override, and the target may itself be a forwarder. What
 * the target does inside an operation does not come back here: if its Rectangle calls its own
 * LineTo, a descendant's LineTo is not asked. A descendant that changes how lines look must
 * therefore override each operation that draws them.
 */
#pragma once

#include "draw/device/device.h"

namespace kib {

/// A device that draws through another one, so that a descendant can change a few operations and leave the
/// rest. Transparency is not passed on.
class TDevice_Device : public TDevice {
    KIB_CLASS(TDevice_Device, TDevice)

public:
    /// Not owned. Its page and projection are shared from then on.
    TDevice* GetDevice() const { return FDevice; }
    // The page, projection, FANWCS and visible flag are taken at the moment of the call. If the
    // target later swaps its page or projection for another object, the forwarder keeps the old
    // one until this is called again.
    void SetDevice(TDevice* device);

    // Not a plain forward, because the forwarder has an FVisible of its own to update. Without a
    // device the flag stays as it was.
    void SetVisible(bool visible) override;

    // This and the next three hand out the target's own pointers, and null without a device, so a
    // caller that may have no target must test them.
    TPen* GetPen() override { return Forward(&TDevice::GetPen); }
    TBrush* GetBrush() override { return Forward(&TDevice::GetBrush); }
    TFont* GetFont() override { return Forward(&TDevice::GetFont); }
    TCanvas* GetHandle() override { return Forward(&TDevice::GetHandle); }
    void SetPen(const TPen& pen) override { Forward(&TDevice::SetPen, pen); }
    void SetBrush(const TBrush& brush) override { Forward(&TDevice::SetBrush, brush); }
    void SetFont(const TFont& font) override { Forward(&TDevice::SetFont, font); }
    void MoveTo(double x, double y) override { Forward(&TDevice::MoveTo, x, y); }
    void LineTo(double x, double y) override { Forward(&TDevice::LineTo, x, y); }
    void MoveToDevice(int x, int y) override { Forward(&TDevice::MoveToDevice, x, y); }
    void LineToDevice(int x, int y) override { Forward(&TDevice::LineToDevice, x, y); }
    void Polyline(TEntity* line) override { Forward(&TDevice::Polyline, line); }
    void Polygon(TEntity* ring) override { Forward(&TDevice::Polygon, ring); }
    void PolyPolygon(TEntity* area) override { Forward(&TDevice::PolyPolygon, area); }
    PageRings PrepareForPolyPolygon(TEntity* area) override
    {
        return Forward(&TDevice::PrepareForPolyPolygon, area);
    }
    void Rectangle(double x1, double y1, double x2, double y2) override
    {
        Forward(&TDevice::Rectangle, x1, y1, x2, y2);
    }
    void FillRect(const TDoubleRect& rect) override { Forward(&TDevice::FillRect, rect); }
    void FrameRect(const TDoubleRect& rect) override { Forward(&TDevice::FrameRect, rect); }
    TColor GetPixel(double x, double y) override { return Forward(&TDevice::GetPixel, x, y); }
    void SetPixel(double x, double y, TColor color) override { Forward(&TDevice::SetPixel, x, y, color); }
    TColor GetTextColor() override { return Forward(&TDevice::GetTextColor); }
    void SetTextColor(TColor color) override { Forward(&TDevice::SetTextColor, color); }
    void SetTextOrientation(double degrees) override { Forward(&TDevice::SetTextOrientation, degrees); }
    void TextOut(double x, double y, const QString& text) override { Forward(&TDevice::TextOut, x, y, text); }
    void TextOutDevice(int x, int y, const QString& text) override
    {
        Forward(&TDevice::TextOutDevice, x, y, text);
    }
    // Without a device the text measures 0, so a caller that divides by a text size has to allow
    // for that.
    int TextHeight(const QString& text) override { return Forward(&TDevice::TextHeight, text); }
    int TextWidth(const QString& text) override { return Forward(&TDevice::TextWidth, text); }
    double TextModelHeight(const QString& text) override { return Forward(&TDevice::TextModelHeight, text); }
    double TextModelWidth(const QString& text) override { return Forward(&TDevice::TextModelWidth, text); }
    void WriteText(const QString& text) override { Forward(&TDevice::WriteText, text); }
    void WriteLnText(const QString& text) override { Forward(&TDevice::WriteLnText, text); }
    void Draw(double x, double y, const QImage& image) override { Forward(&TDevice::Draw, x, y, image); }
    void DrawDevice(int x, int y, const QImage& image) override
    {
        Forward(&TDevice::DrawDevice, x, y, image);
    }
    void StretchDraw(double x, double y, double width, double height, const QRect& source,
                     const QImage& image) override
    {
        Forward(&TDevice::StretchDraw, x, y, width, height, source, image);
    }
    void StretchDrawDevice(int x, int y, int width, int height, const QRect& source,
                           const QImage& image) override
    {
        Forward(&TDevice::StretchDrawDevice, x, y, width, height, source, image);
    }
    void SetupPage() override { Forward(&TDevice::SetupPage); }
    void Clear() override { Forward(&TDevice::Clear); }
    void Reset() override { Forward(&TDevice::Reset); }
    // Reaches the target even though the forwarder does not own it, so others that use the same
    // device are affected too.
    void Close() override { Forward(&TDevice::Close); }
    void Adjust() override { Forward(&TDevice::Adjust); }
    void SetCaption(const QString& caption) override { Forward(&TDevice::SetCaption, caption); }

private:
    /// Without a device, nothing happens and the answer is 0 or null.
    template <class Result, class... Parameters, class... Arguments>
    Result Forward(Result (TDevice::*operation)(Parameters...), const Arguments&... arguments)
    {
        // Result() is valid for void as well, so one template serves operations with and without
        // an answer. The arguments arrive by const reference, so an operation with a non-const
        // reference parameter cannot be passed through here.
        return FDevice ? (FDevice.Get()->*operation)(arguments...) : Result();
    }

    Ref<TDevice> FDevice;
};

} // namespace kib
