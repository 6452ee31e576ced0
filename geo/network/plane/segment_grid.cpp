/*
 * Settles the cell side first, then derives the column and row counts from it, so that their
 * product stays within the limit.
 */
#include "geo/network/plane/segment_grid.h"

namespace kib {

GridCells::GridCells(const TDoubleRect& bounds, double cellSide, size_t cellLimit)
    : origin_{bounds.MinX, bounds.MinY}, side_(cellSide)
{
    const double width = std::max(bounds.MaxX - bounds.MinX, 0.0);
    const double height = std::max(bounds.MaxY - bounds.MinY, 0.0);
    const double limit = double(std::max<size_t>(cellLimit, 1));
    if (!(width / side_ * (height / side_) <= limit))
        side_ = std::sqrt(width * height / limit);
    // A long, thin rectangle can still ask for too many along its length.
    side_ = std::max({side_, width / limit, height / limit});
    if (!(side_ > 0) || !std::isfinite(side_))
        side_ = 1;
    cellsPerUnit_ = 1 / side_;
    const auto count = [&](double extent) {
        const double cells = std::floor(extent * cellsPerUnit_) + 1;
        return cells >= 1 ? int64_t(std::min(cells, limit)) : int64_t(1);
    };
    columns_ = count(width);
    // The extra cell in each count can overshoot: 100 by 100 with side 10 and limit 100 counts 11
    // each way, so rows are cut to 100 / 11 = 9.
    rows_ = std::max<int64_t>(1, std::min(count(height), int64_t(limit) / columns_));
}

} // namespace kib
