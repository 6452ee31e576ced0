#pragma once

#include "draw/geometry/plane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kib {

/// A growing set of straight segments, numbered from 0, filed under the square cells of a grid that each
/// passes through, so that the segments that a path may cross are found by walking the cells along that
/// path. The grid covers a given rectangle; what lies outside falls into its border cells, so nothing is
/// lost, only searched more slowly.
class SegmentGrid {
public:
    /// Cells of about `cellSide` (above 0), larger where more than `cellLimit` of them would be needed.
    SegmentGrid(const TDoubleRect& bounds, double cellSide, size_t cellLimit);

    int Count() const { return int(seen_.size()); }

    /// Files the segment and gives its number.
    int Add(TDoubleCoord from, TDoubleCoord to);

    /// Calls `visit(number)` once for each segment that shares a cell with the path, cells nearer `from`
    /// first, until `visit` returns false; gives whether it ran to the end. Every segment that meets the
    /// path, rounding included, is among those visited; others may be too.
    template <class Visit>
    bool Walk(TDoubleCoord from, TDoubleCoord to, Visit&& visit)
    {
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        return ForEachCell(from, to, [&](size_t cell) {
            for (int i = firstInCell_[cell]; i != kNone; i = entries_[size_t(i)].next) {
                const int number = entries_[size_t(i)].segment;
                if (seen_[size_t(number)] == stamp_)
                    continue;
                seen_[size_t(number)] = stamp_;
                if (!visit(number))
                    return false;
            }
            return true;
        });
    }

private:
    static constexpr int kNone = -1;

    struct Entry {
        int segment;
        int next;
    };

    /// The column or row of a coordinate, counted from the grid's corner and kept within it; undefined
    /// coordinates fall into the first.
    static int64_t Clamped(double offset, double cellsPerUnit, int64_t count)
    {
        const double cell = std::floor(offset * cellsPerUnit);
        if (!(cell > 0))
            return 0;
        return cell < double(count - 1) ? int64_t(cell) : count - 1;
    }
    int64_t Column(double x) const { return Clamped(x - origin_.X, cellsPerUnit_, columns_); }
    int64_t Row(double y) const { return Clamped(y - origin_.Y, cellsPerUnit_, rows_); }

    /// Calls `step(cell)` for the cells that the path passes through, widened a little for rounding, in
    /// order from `from`, until it returns false. Cells lie column by column, so a walk reads them nearly
    /// in order.
    template <class Step>
    bool ForEachCell(TDoubleCoord from, TDoubleCoord to, Step&& step) const
    {
        const double pad = side_ * 1e-6;
        const double minX = std::min(from.X, to.X);
        const double maxX = std::max(from.X, to.X);
        const double minY = std::min(from.Y, to.Y);
        const double maxY = std::max(from.Y, to.Y);
        const double dx = to.X - from.X;
        const double dy = to.Y - from.Y;
        const auto yAt = [&](double x) { return std::clamp(from.Y + (x - from.X) * dy / dx, minY, maxY); };
        const int64_t firstColumn = Column(dx >= 0 ? minX - pad : maxX + pad);
        const int64_t lastColumn = Column(dx >= 0 ? maxX + pad : minX - pad);
        const int64_t columnStep = firstColumn <= lastColumn ? 1 : -1;
        for (int64_t column = firstColumn;; column += columnStep) {
            double low = minY;
            double high = maxY;
            if (dx != 0) {
                // The column widened by the pad, so that a steep path's rounding stays inside; the border
                // columns reach out to everything beyond them.
                const double left =
                    column == 0 ? minX : std::clamp(origin_.X + double(column) * side_ - pad, minX, maxX);
                const double right =
                    column == columns_ - 1
                        ? maxX
                        : std::clamp(origin_.X + double(column + 1) * side_ + pad, minX, maxX);
                low = std::min(yAt(left), yAt(right));
                high = std::max(yAt(left), yAt(right));
            }
            const int64_t firstRow = Row(dy >= 0 ? low - pad : high + pad);
            const int64_t lastRow = Row(dy >= 0 ? high + pad : low - pad);
            const int64_t rowStep = firstRow <= lastRow ? 1 : -1;
            for (int64_t row = firstRow;; row += rowStep) {
                if (!step(size_t(column * rows_ + row)))
                    return false;
                if (row == lastRow)
                    break;
            }
            if (column == lastColumn)
                break;
        }
        return true;
    }

    TDoubleCoord origin_;
    double side_;
    double cellsPerUnit_;
    int64_t columns_;
    int64_t rows_;
    std::vector<int> firstInCell_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
};

} // namespace kib
