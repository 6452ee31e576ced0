#include "draw/geometry/segments.h"
#include "geo/network/plane/segment_grid.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace kib::test {
namespace {

struct Unit {};

struct Piece {
    TDoubleCoord from;
    TDoubleCoord to;
};

/// Segments that a walk must not miss: steep and level ones, ends on cell borders, some beyond the grid.
std::vector<Piece> Pieces(std::mt19937& random, double side)
{
    std::uniform_real_distribution<double> place(-20, 120);
    std::uniform_int_distribution<int> border(-2, 17);
    std::vector<Piece> pieces;
    for (int i = 0; i < 400; ++i) {
        TDoubleCoord from{place(random), place(random)};
        TDoubleCoord to{place(random), place(random)};
        switch (i % 5) {
        case 0: // nearly upright, across a column border
            from.X = border(random) * side - 1e-9;
            to.X = from.X + 2e-9;
            break;
        case 1: // level, on a row border
            from.Y = to.Y = border(random) * side;
            break;
        case 2: // short
            to = {from.X + 0.3, from.Y - 0.2};
            break;
        default:
            break;
        }
        pieces.push_back({from, to});
    }
    return pieces;
}

TEST(SegmentGrid, AWalkMeetsEverySegmentThatCrossesThePathOnce)
{
    std::mt19937 random(5);
    // The second grid may have only a hundred cells, so they grow beyond the side asked for.
    for (const auto& [side, limit] : {std::pair{7.0, size_t(10000)}, std::pair{2.0, size_t(100)}}) {
        SegmentGrid<Unit> grid({0, 0, 100, 100}, side, limit);
        const std::vector<Piece> pieces = Pieces(random, side);
        for (const Piece& piece : pieces)
            grid.Add(piece.from, piece.to);
        ASSERT_EQ(grid.Count(), int(pieces.size()));
        int crossings = 0;
        for (const Piece& path : Pieces(random, side)) {
            std::multiset<int> visited;
            EXPECT_TRUE(grid.Walk(path.from, path.to, [&](const SegmentGrid<Unit>::Segment& segment) {
                visited.insert(segment.number);
                return true;
            }));
            for (int number = 0; number < int(pieces.size()); ++number) {
                const bool crosses =
                    ProtnutyUsecky(path.from, path.to, pieces[number].from, pieces[number].to);
                crossings += crosses;
                EXPECT_TRUE(!crosses || visited.count(number) == 1) << number;
                EXPECT_LE(visited.count(number), 1u);
            }
        }
        EXPECT_GT(crossings, 1000);
    }
}

TEST(SegmentGrid, AWalkStopsWhenToldAndLooksOnlyNearThePath)
{
    SegmentGrid<Unit> grid({0, 0, 1000, 1000}, 10, 1'000'000);
    for (int k = 0; k < 100; ++k)
        grid.Add({k * 10.0 + 5, 0}, {k * 10.0 + 5, 1000});
    // A level path across the first ten uprights, in their order from its start.
    std::vector<int> met;
    grid.Walk({99, 500}, {0, 500}, [&](const SegmentGrid<Unit>::Segment& segment) {
        met.push_back(segment.number);
        return true;
    });
    EXPECT_EQ(met, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    int visits = 0;
    EXPECT_FALSE(grid.Walk({0, 500}, {1000, 500}, [&](const auto&) { return ++visits < 3; }));
    EXPECT_EQ(visits, 3);
}

} // namespace
} // namespace kib::test
