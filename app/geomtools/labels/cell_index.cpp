#include "app/geomtools/labels/cell_index.h"

#include <algorithm>
#include <cmath>

namespace kib {

namespace {

/// A search reads at most this many boxes of a cell, and the cells hold at most this many boxes' worth of
/// entries on average.
constexpr int kMostInCell = 32;
constexpr int kEntriesPerBox = 6;

} // namespace

int CellIndex::CellOf(double scaled, int count)
{
    // The same steps for a box's edges and for a point keep a point between the edges in a cell between
    // theirs.
    const double cell = std::floor(scaled);
    return cell >= 0 ? int(std::min(cell, double(count - 1))) : 0;
}

std::optional<CellIndex> CellIndex::Of(std::span<const TDoubleRect> boxes)
{
    TDoubleRect extent = TDoubleRect::Empty();
    double widths = 0, heights = 0;
    for (const TDoubleRect& box : boxes) {
        if (!box.IsValid())
            return std::nullopt;
        extent.Include(box);
        widths += box.Width();
        heights += box.Height();
    }
    if (boxes.empty())
        return std::nullopt;
    CellIndex index;
    index.origin_ = extent.Min();
    // Cells a little larger than the average box, so that most boxes reach into four cells at most, and no
    // more cells than about twice the boxes.
    const double count = double(boxes.size());
    const double limit = 2 * count + 1;
    const auto cellsAlong = [&](double length, double sizes) {
        const double size = 1.25 * sizes / count;
        return size > 0 ? std::clamp(std::ceil(length / size), 1.0, limit) : 1.0;
    };
    double columns = cellsAlong(extent.Width(), widths);
    double rows = cellsAlong(extent.Height(), heights);
    while (columns * rows > limit) {
        columns = std::max(1.0, std::ceil(columns / 2));
        rows = std::max(1.0, std::ceil(rows / 2));
    }
    index.columns_ = int(columns);
    index.rows_ = int(rows);
    index.perUnit_ = {extent.Width() > 0 ? columns / extent.Width() : 0,
                      extent.Height() > 0 ? rows / extent.Height() : 0};

    // Each box is listed in the cells from that of its lower left corner to that of its upper right one.
    struct Span {
        int column0, column1, row0, row1;
    };
    std::vector<Span> spans(boxes.size());
    const size_t cells = size_t(index.columns_) * size_t(index.rows_);
    index.starts_.assign(cells + 1, 0);
    size_t entries = 0;
    for (size_t position = 0; position < boxes.size(); ++position) {
        const TDoubleRect& box = boxes[position];
        Span& span = spans[position];
        span = {index.ColumnOf(box.MinX), index.ColumnOf(box.MaxX), index.RowOf(box.MinY), index.RowOf(box.MaxY)};
        entries += size_t(span.column1 - span.column0 + 1) * size_t(span.row1 - span.row0 + 1);
        if (entries > kEntriesPerBox * boxes.size())
            return std::nullopt;
        for (int row = span.row0; row <= span.row1; ++row) {
            for (int column = span.column0; column <= span.column1; ++column)
                ++index.starts_[size_t(row) * size_t(index.columns_) + size_t(column) + 1];
        }
    }
    for (size_t cell = 0; cell < cells; ++cell) {
        if (index.starts_[cell + 1] > kMostInCell)
            return std::nullopt;
        index.starts_[cell + 1] += index.starts_[cell];
    }
    index.positions_.resize(entries);
    std::vector<int> next(index.starts_.begin(), index.starts_.end() - 1);
    for (size_t position = 0; position < boxes.size(); ++position) {
        const Span& span = spans[position];
        for (int row = span.row0; row <= span.row1; ++row) {
            for (int column = span.column0; column <= span.column1; ++column)
                index.positions_[size_t(next[size_t(row) * size_t(index.columns_) + size_t(column)]++)] =
                    int(position);
        }
    }
    index.boxes_.assign(boxes.begin(), boxes.end());
    return index;
}

} // namespace kib
