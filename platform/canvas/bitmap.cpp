/*
 * Keeps an image and its canvas in step: the canvas finishes or draws its queue before the pixels
 * are replaced or handed out, and changes are recorded.
 */
#include "platform/canvas/bitmap.h"

#include <algorithm>

namespace kib {

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

TBitmap::TBitmap(const QImage& image)
{
    Assign(image);
}

void TBitmap::SetSize(int width, int height)
{
    if (image_.size() == QSize(width, height))
        return;
    // The painter must let go of the image before it is replaced.
    canvas_.Finish();
    ++changes_;
    changedWhole_ = true;
    const QImage old = std::exchange(image_, QImage(width, height, QImage::Format_RGB32));
    image_.fill(Qt::white);
    if (!old.isNull())
        canvas_.Draw(0, 0, old);
}

void TBitmap::Assign(const QImage& image)
{
    canvas_.Finish();
    ++changes_;
    changedWhole_ = true;
    image_ = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}

std::span<QRgb> TBitmap::ScanLine(int y)
{
    canvas_.DrawQueuedFills();
    // Recorded now for writes that follow, so ask for the row again before writing later.
    ++changes_;
    changedWhole_ = true;
    return {reinterpret_cast<QRgb*>(image_.scanLine(y)), static_cast<size_t>(Width())};
}

std::optional<TRect> TBitmap::TakeChangedRect()
{
    // Taken even when the whole picture is reported, or it would be reported again next time.
    const std::optional<TRect> drawn = canvas_.TakeChangedRect();
    if (!std::exchange(changedWhole_, false))
        return drawn;
    return TRect{0, 0, Width(), Height()};
}

QImage WithTransparentColor(const QImage& image, TColor color)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    auto* pixels = reinterpret_cast<QRgb*>(result.bits());
    const QRgb key = ColorToArgb(color);
    // Only exact matches change: 0xFFFF00FF becomes 0x00FF00FF.
    std::replace(pixels, pixels + qsizetype{result.width()} * result.height(), key, key & RGB_MASK);
    return result;
}

} // namespace kib
