#pragma once

#include "draw/device/device.h"

namespace kib {

/// The pixel of an exact page point. One too far for the clippers is drawn in, axis by axis.
TPoint NearestPixel(TDoubleCoord exact);

/// Whether NearestPixel would have to draw the point in.
bool IsFarOffPage(TDoubleCoord exact);

/// The pixels of a line through exact page points, none repeated in a row. It gets further vertices on its
/// way to points that are far off the page, so that it keeps its course on the page.
std::vector<TPoint> ToPixels(std::span<const TDoubleCoord> exact);

/// The vertices of an entity as pixels of a device's page, turned with the view.
class TBorderBuffer {
public:
    enum class Shape { Line, Ring };

    TBorderBuffer(const TDevice& device, const TEntity& entity, Shape shape);

    /// Cuts a ring to the window.
    void ClipIt(const TRect& window);

    /// Empty when too few different pixels remain: a line needs two and a ring three.
    const std::vector<TPoint>& Buffer() const { return points_; }

private:
    std::vector<TPoint> points_;
};

} // namespace kib
