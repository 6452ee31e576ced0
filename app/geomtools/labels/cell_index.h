#pragma once

#include "draw/geometry/plane.h"

#include <optional>
#include <span>
#include <vector>

namespace kib {

/// Finds the boxes of a fixed set that hold a point, by a grid of equal cells over their extent, each listing
/// the boxes that reach into it. A search reads one cell and the boxes it lists, without walking down a tree,
/// so that searches at neighbouring points read neighbouring memory. It suits boxes of much the same size
/// spread over their extent, as the areas of a layer are; for others it is not made.
class CellIndex {
public:
    /// None where the boxes are too uneven in size or spread for cells: a cell would list too many of them,
    /// or a box reach into too many cells.
    static std::optional<CellIndex> Of(std::span<const TDoubleRect> boxes);

    /// Calls `visit` with the position of every box that holds the point, edges included, in the order of
    /// their positions.
    template <class Visit>
    void Query(TDoubleCoord point, Visit&& visit) const
    {
        const size_t cell = size_t(RowOf(point.Y)) * size_t(columns_) + size_t(ColumnOf(point.X));
        const int* const listed = positions_.data();
        const TDoubleRect* const boxes = boxes_.data();
        for (int k = starts_[cell], end = starts_[cell + 1]; k < end; ++k) {
            if (boxes[listed[k]].Contains(point))
                visit(listed[k]);
        }
    }

private:
    CellIndex() = default;

    int ColumnOf(double x) const { return CellOf((x - origin_.X) * perUnit_.X, columns_); }
    int RowOf(double y) const { return CellOf((y - origin_.Y) * perUnit_.Y, rows_); }
    /// The cell of a scaled coordinate along one axis; those out of range, or not a number, go to an edge.
    static int CellOf(double scaled, int count);

    TDoubleCoord origin_;
    /// Cells for each unit of length along each axis.
    TDoubleCoord perUnit_;
    int columns_ = 1;
    int rows_ = 1;
    /// Where the list of each cell starts in positions_, row by row; one more at the end.
    std::vector<int> starts_;
    std::vector<int> positions_;
    std::vector<TDoubleRect> boxes_;
};

} // namespace kib
