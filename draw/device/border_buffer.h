#pragma once

#include "draw/device/device.h"

#include <cmath>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kib {

/// How far from the page's origin a pixel may lie, in pixels, for the clippers.
inline constexpr double kPixelReach = 1 << 30;

/// Rounds to even, as RoundToEven does; NaN gives 0. A redraw rounds every vertex of the map.
inline int NearestWithinReach(double position)
{
    if (std::isnan(position))
        return 0;
    const double within = std::clamp(position, -kPixelReach, kPixelReach);
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(within));
#else
    return static_cast<int>(std::lrint(within));
#endif
}

/// The pixel of an exact page point. One too far for the clippers is drawn in, axis by axis.
inline TPoint NearestPixel(TDoubleCoord exact)
{
    return {NearestWithinReach(exact.X), NearestWithinReach(exact.Y)};
}

/// Whether NearestPixel would have to draw the point in.
inline bool IsFarOffPage(TDoubleCoord exact)
{
    return std::abs(exact.X) > kPixelReach || std::abs(exact.Y) > kPixelReach;
}

/// The pixels of a line through exact page points, none repeated in a row. It gets further vertices on its
/// way to points that are far off the page, so that it keeps its course on the page.
std::vector<TPoint> ToPixels(std::span<const TDoubleCoord> exact);

/// The vertices of an entity as pixels of a device's page, turned with the view.
class TBorderBuffer {
public:
    enum class Shape { Line, Ring };

    /// `storage` lends its memory to the buffer, which TakeBuffer gives back.
    TBorderBuffer(const TDevice& device, const TEntity& entity, Shape shape,
                  std::vector<TPoint> storage = {});

    /// Cuts a ring to the window.
    void ClipIt(const TRect& window);

    /// Empty when too few different pixels remain: a line needs two and a ring three.
    const std::vector<TPoint>& Buffer() const { return points_; }
    std::vector<TPoint> TakeBuffer() { return std::move(points_); }

private:
    /// From vertices that the figure keeps ready, when none of them is far off the page.
    bool TakeKept(const TPageProjection& projection, std::span<const TDoubleCoord> kept);
#if defined(__SSE2__) && defined(__x86_64__)
    bool TakeKeptWithinReach(const TPageProjection& projection, std::span<const TDoubleCoord> kept);
#endif

    std::vector<TPoint> points_;
    /// The smallest rectangle around the points, where it was measured on the way; its right and bottom
    /// sides hold points.
    std::optional<TRect> bounds_;
};

} // namespace kib
