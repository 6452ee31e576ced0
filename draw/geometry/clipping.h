#pragma once

// Cutting lines and polygons in device pixels to a window. Points on any side of the window, the right and
// the bottom one too, are inside it. Any 32-bit coordinates will do.

#include "platform/core/pixel_rect.h"

#include <optional>
#include <span>
#include <vector>

namespace kib {

enum class LineRegion { Inside, MayCross, Outside };

/// The quick test before clipping. `Outside` means that both ends lie beyond one side.
LineRegion RelRegionLine(const TRect& window, TPoint a, TPoint b);

struct PixelSegment {
    TPoint A;
    TPoint B;

    bool operator==(const PixelSegment&) const = default;
};

/// The visible part of a segment. Its ends may come out exchanged.
std::optional<PixelSegment> ClipLine(const TRect& window, TPoint a, TPoint b);

/// The visible runs of an open polyline, each in the line's own direction.
std::vector<std::vector<TPoint>> ClipPolyline(const TRect& window, std::span<const TPoint> points);

/// Clips a closed polygon, side by side. A ring that was cut comes back closed, its first point repeated.
/// Cuts along the bottom lie one pixel below it, so that a fill reaches the window's last row.
class TOrezavacPloch {
public:
    explicit TOrezavacPloch(const TRect& window) : window_(window) {}

    std::vector<TPoint> Orezavej(std::vector<TPoint> ring) const;

private:
    TRect window_;
};

} // namespace kib
