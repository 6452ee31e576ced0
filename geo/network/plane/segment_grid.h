#pragma once

#include "draw/geometry/plane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kib {

/// The square cells of a grid over a rectangle, numbered column by column, and the cells that a straight
/// path passes through. What lies outside the rectangle falls into its border cells.
class GridCells {
public:
    /// Cells of about `cellSide` (above 0), larger where more than `cellLimit` of them would be needed.
    GridCells(const TDoubleRect& bounds, double cellSide, size_t cellLimit);

    size_t CellCount() const { return size_t(columns_ * rows_); }
    double Side() const { return side_; }
    size_t CellOf(TDoubleCoord at) const { return size_t(Column(at.X) * rows_ + Row(at.Y)); }
    /// What a path is widened by on every side, so that rounding keeps nothing that meets it out of its
    /// cells.
    double Pad() const { return side_ * 1e-6; }

    /// Calls `step(cell)` for the cells that the path passes through, widened by the pad, in order from
    /// `from`, until it returns false; gives whether it ran to the end. Cells lie column by column, so a walk
    /// reads them nearly in order.
    template <class Step>
    bool ForEachCell(TDoubleCoord from, TDoubleCoord to, Step&& step) const
    {
        const double pad = Pad();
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

private:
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

    TDoubleCoord origin_;
    double side_;
    double cellsPerUnit_;
    int64_t columns_;
    int64_t rows_;
};

/// A growing set of straight segments, numbered from 0, filed under the square cells of a grid that each
/// passes through, so that the segments that a path may cross are found by walking the cells along that
/// path. Each cell holds a copy of its segments' ends and payloads side by side: a walk reads what it tests
/// from the cells it passes, not from all over the set.
template <class Payload>
class SegmentGrid {
public:
    struct Segment {
        TDoubleCoord from;
        TDoubleCoord to;
        Payload payload;
        int number;

        bool MissesBox(const TDoubleRect& box) const
        {
            return std::max(from.X, to.X) < box.MinX || std::min(from.X, to.X) > box.MaxX ||
                   std::max(from.Y, to.Y) < box.MinY || std::min(from.Y, to.Y) > box.MaxY;
        }
    };

    /// Cells of about `cellSide` (above 0), larger where more than `cellLimit` of them would be needed.
    SegmentGrid(const TDoubleRect& bounds, double cellSide, size_t cellLimit)
        : cells_(bounds, cellSide, cellLimit), filed_(cells_.CellCount())
    {
    }

    int Count() const { return int(segments_.size()); }
    double CellSide() const { return cells_.Side(); }
    const Segment& operator[](int number) const { return segments_[size_t(number)]; }

    /// Files the segment and gives its number.
    int Add(TDoubleCoord from, TDoubleCoord to, const Payload& payload = {})
    {
        const Segment& added = segments_.emplace_back(Segment{from, to, payload, Count()});
        seen_.push_back(0);
        cells_.ForEachCell(from, to, [&](size_t cell) {
            filed_[cell].push_back(added);
            return true;
        });
        return added.number;
    }

    /// Calls `visit(segment)` once for each segment that shares a cell with the path and whose rectangle
    /// meets the path's, widened a little for rounding: cells nearer `from` first, and in a cell the segment
    /// filed last first, until `visit` returns false; gives whether it ran to the end. Every segment that
    /// meets the path, rounding included, is among those visited; others may be too.
    template <class Visit>
    bool Walk(TDoubleCoord from, TDoubleCoord to, Visit&& visit)
    {
        const TDoubleRect box = TDoubleRect::Spanning(from, to).Grown(cells_.Pad());
        return Walk(
            from, to, [&](const Segment& segment) { return !segment.MissesBox(box); }, visit);
    }

    /// The same with a test of the caller's in place of the rectangles: a segment that fails `passes` is
    /// passed over, and visited if it passes in a later cell.
    template <class Passes, class Visit>
    bool Walk(TDoubleCoord from, TDoubleCoord to, Passes&& passes, Visit&& visit)
    {
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        return cells_.ForEachCell(from, to, [&](size_t cell) {
            const std::vector<Segment>& here = filed_[cell];
            for (auto it = here.rbegin(); it != here.rend(); ++it) {
                if (!passes(*it) || seen_[size_t(it->number)] == stamp_)
                    continue;
                seen_[size_t(it->number)] = stamp_;
                if (!visit(*it))
                    return false;
            }
            return true;
        });
    }

private:
    GridCells cells_;
    std::vector<std::vector<Segment>> filed_;
    std::vector<Segment> segments_;
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
};

} // namespace kib
