#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>

namespace kib {

/// A pixel of a device. Y grows downwards.
using TPoint = QPoint;

/// A rectangle of device pixels. Unlike QRect, it ends before its right and bottom edge.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    /// The far edges stop at the ends of the 32-bit range.
    static TRect Sized(int left, int top, int width, int height)
    {
        const auto edge = [](qint64 position) {
            return static_cast<int>(std::clamp<qint64>(position, INT_MIN, INT_MAX));
        };
        return {left, top, edge(qint64{left} + width), edge(qint64{top} + height)};
    }

    /// A span that 32 bits cannot hold, such as that of a picture's pixel at a great magnification between
    /// edges far off the page, stops at the end of the range, as the far edges do.
    int Width() const { return Span(Left, Right); }
    int Height() const { return Span(Top, Bottom); }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    TRect Grown(int by) const { return {Left - by, Top - by, Right + by, Bottom + by}; }
    TRect Moved(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    QRect ToQRect() const { return {Left, Top, Width(), Height()}; }

    bool operator==(const TRect&) const = default;

private:
    static int Span(int from, int to)
    {
        return static_cast<int>(std::clamp<qint64>(qint64{to} - from, INT_MIN, INT_MAX));
    }
};

/// The pixels in both, or an empty rectangle at the origin.
inline TRect Intersection(const TRect& a, const TRect& b)
{
    const TRect common{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                       std::min(a.Bottom, b.Bottom)};
    return common.IsEmpty() ? TRect{} : common;
}

/// The least rectangle that holds both; an empty one adds nothing.
inline TRect Union(const TRect& a, const TRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

} // namespace kib
