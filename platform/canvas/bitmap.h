#pragma once

#include "platform/canvas/canvas.h"

namespace kib {

/// An image with a canvas to draw on it. A window draws into one and shows its `Image()` when it is painted.
class TBitmap {
public:
    TBitmap() = default;
    /// White. Null if there is not enough memory.
    TBitmap(int width, int height);
    explicit TBitmap(const QImage& image);

    TCanvas& Canvas() { return canvas_; }
    /// With whatever the canvas still has queued.
    const QImage& Image() const
    {
        canvas_.DrawQueuedFills();
        return image_;
    }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    /// Keeps what fits of the picture; new parts are white.
    void SetSize(int width, int height);
    /// Takes a copy of the picture, with its alpha channel if it has one.
    void Assign(const QImage& image);
    /// The pixels of a row, as 0xAARRGGBB.
    std::span<QRgb> ScanLine(int y);
    /// Grows whenever the picture may have changed.
    quint64 Changes() const { return changes_ + canvas_.Changes(); }
    /// The part of the picture that may have changed since this was last asked, or nothing.
    std::optional<TRect> TakeChangedRect();

private:
    QImage image_;
    /// Reading the picture draws what the canvas has queued for it.
    mutable TCanvas canvas_{image_};
    quint64 changes_ = 0;
    /// Changed as a whole: resized, replaced or written to by rows.
    bool changedWhole_ = false;
};

/// A copy in which all pixels of one colour are transparent.
QImage WithTransparentColor(const QImage& image, TColor color);

} // namespace kib
