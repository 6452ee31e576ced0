#pragma once

#include "platform/core/pixel_rect.h"

#include <QSize>

#include <vector>

namespace kib {

/// An area of pixels cut into equal tiles that are small enough to be held as bitmaps. Memory limits count
/// three bytes a pixel; a limit of 0 is none.
class TileGrid {
public:
    enum class Shape { Bands, Rectangles };

    TileGrid(const TRect& area, Shape shape, qint64 memoryLimit);

    QSize TileSize() const { return tile_; }

    /// Halves the tiles. False when they cannot get smaller.
    bool Shrink();

    /// Column by column. The last of a row or column is trimmed to the area; an empty area has none.
    std::vector<TRect> Tiles() const;

private:
    TRect area_;
    Shape shape_;
    QSize tile_;
};

} // namespace kib
