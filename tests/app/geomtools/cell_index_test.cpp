/*
 * Checks the cell index of boxes against a plain scan, over shared edges, random boxes, far points
 * and a NaN. HoldersOf tests each box in turn and Found asks the index, and both list positions,
 * so equal vectors mean equal order too. The second test covers sets of boxes for which
 * CellIndex::Of gives no index.
 */
#include "app/geomtools/labels/cell_index.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace kib::test {
namespace {

std::vector<int> HoldersOf(std::span<const TDoubleRect> boxes, TDoubleCoord point)
{
    std::vector<int> found;
    for (int position = 0; position < int(boxes.size()); ++position) {
        if (boxes[position].Contains(point))
            found.push_back(position);
    }
    return found;
}

std::vector<int> Found(const CellIndex& index, TDoubleCoord point)
{
    std::vector<int> found;
    index.Query(point, [&](int position) { found.push_back(position); });
    return found;
}

TEST(CellIndex, FindsEveryBoxThatHoldsAPointEdgesIncludedInTheOrderOfPositions)
{
    // Squares that share their edges, as the areas of a layer do, and boxes of varied size over them.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-500, 1500);
    std::uniform_real_distribution<double> size(0, 60);
    std::vector<TDoubleRect> boxes;
    for (int index = 0; index < 900; ++index) {
        // A grid of 30 by 30 squares of side 40: index 31 gives x = 40 and y = 40. An inner corner
        // therefore lies on four squares at once.
        const double x = (index % 30) * 40.0, y = (index / 30) * 40.0;
        boxes.push_back({x, y, x + 40, y + 40});
    }
    for (int index = 0; index < 300; ++index) {
        const double x = place(random), y = place(random);
        boxes.push_back({x, y, x + size(random), y + size(random)});
    }
    // A box without size still holds its one point, (700, 700), which is also asked for below.
    boxes.push_back({700, 700, 700, 700});
    const auto index = CellIndex::Of(boxes);
    ASSERT_TRUE(index);

    // Grid corners, places far outside the boxes and a NaN, for which the index has to answer just
    // as Contains does.
    std::vector<TDoubleCoord> points = {{0, 0}, {40, 40}, {1200, 1200}, {1160, 80}, {700, 700}, {-3000, 20},
                                        {20, 1e9}, {std::numeric_limits<double>::quiet_NaN(), 10}};
    for (const TDoubleRect& box : boxes) {
        points.push_back(box.Min());
        points.push_back(box.Max());
        points.push_back(box.Center());
        points.push_back({box.MinX, box.Center().Y});
    }
    for (int count = 0; count < 3000; ++count)
        points.push_back({place(random), place(random)});
    for (const TDoubleCoord point : points)
        EXPECT_EQ(Found(*index, point), HoldersOf(boxes, point)) << point.X << " " << point.Y;
}

TEST(CellIndex, IsNotMadeForBoxesThatCellsCannotServe)
{
    const std::vector<TDoubleRect> squares = {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 10, 10, 20}};
    ASSERT_TRUE(CellIndex::Of(squares));
    // (10, 10) is a corner of all three squares, and each counts its edges as its own.
    EXPECT_EQ(Found(*CellIndex::Of(squares), {10, 10}), (std::vector<int>{0, 1, 2}));

    EXPECT_FALSE(CellIndex::Of(std::vector<TDoubleRect>{}));
    std::vector<TDoubleRect> invalid = squares;
    invalid.push_back(TDoubleRect::Empty());
    EXPECT_FALSE(CellIndex::Of(invalid));
    // Many boxes on one spot among others spread wide would crowd one cell.
    std::vector<TDoubleRect> crowded;
    for (int index = 0; index < 100; ++index)
        crowded.push_back({index * 10.0, 0, index * 10.0 + 10, 10});
    for (int index = 0; index < 40; ++index)
        crowded.push_back({500, 5, 501, 6});
    EXPECT_FALSE(CellIndex::Of(crowded));
}

} // namespace
} // namespace kib::test
