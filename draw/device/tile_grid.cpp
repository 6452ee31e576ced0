/*
 * Halves an area until one tile fits the memory limit, then covers the area with tiles of that
 * size.
 */
#include "draw/device/tile_grid.h"

namespace kib {
namespace {

constexpr qint64 kBytesPerPixel = 3;
constexpr qint64 kLongestRow = 32'767;

void Halve(int& length)
{
    // Rounds up, so 5 becomes 3 and a length never reaches 0.
    length -= length / 2;
}

} // namespace

TileGrid::TileGrid(const TRect& area, Shape shape, qint64 memoryLimit)
    : area_(area), shape_(shape), tile_(area.IsEmpty() ? QSize(0, 0) : area.ToQRect().size())
{
    qint64 limit = memoryLimit;
    if (shape == Shape::Rectangles) {
        // A row may hold 10,922 pixels; a width of 15,000 is halved to 7,500.
        while (tile_.width() * kBytesPerPixel > kLongestRow)
            Halve(tile_.rwidth());
        limit /= 2; // Transparent drawing needs a second bitmap.
    }
    if (limit <= 0 || limit > INT_MAX)
        limit = INT_MAX;
    while (kBytesPerPixel * tile_.width() * tile_.height() > limit && Shrink()) {
    }
}

bool TileGrid::Shrink()
{
    // Bands keep the full width and lose only height; rectangles lose their longer side.
    int& side =
        shape_ == Shape::Rectangles && tile_.width() > tile_.height() ? tile_.rwidth() : tile_.rheight();
    if (side <= 1)
        return false;
    Halve(side);
    return true;
}

std::vector<TRect> TileGrid::Tiles() const
{
    std::vector<TRect> tiles;
    if (tile_.isEmpty())
        return tiles;
    // Each step starts at the edge of the last tile: a length of 10 in tiles of 4 gives 4, 4 and
    // 2.
    for (int left = area_.Left; left < area_.Right; left = tiles.back().Right) {
        const int right = left + std::min(tile_.width(), area_.Right - left);
        for (int top = area_.Top; top < area_.Bottom; top = tiles.back().Bottom)
            tiles.push_back({left, top, right, top + std::min(tile_.height(), area_.Bottom - top)});
    }
    return tiles;
}

} // namespace kib
