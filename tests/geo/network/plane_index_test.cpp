#include "geo/network/plane/box_index.h"
#include "geo/network/plane/point_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <vector>

namespace kib::test {
namespace {

/// The boxes of the segments of random lines of so many steps each within the reach of the origin, every
/// seventh of them flat and every so many of them there twice.
std::vector<TDoubleRect> SegmentBoxesOfRandomLines(unsigned seed, double reach, int count, int steps, int twiceEvery)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-reach, reach);
    std::uniform_real_distribution<double> step(-15, 15);
    std::vector<TDoubleRect> boxes;
    TDoubleCoord at;
    for (int i = 0; i < count; ++i) {
        if (i % steps == 0)
            at = {place(random), place(random)};
        const TDoubleCoord next{at.X + step(random), i % 7 == 0 ? at.Y : at.Y + step(random)};
        boxes.push_back(TDoubleRect::Spanning(at, next));
        if (i % twiceEvery == 0)
            boxes.push_back(boxes.back());
        at = next;
    }
    return boxes;
}

/// What the index gives for each window.
std::vector<std::vector<int>> QueriesOf(const BoxIndex& index, std::span<const TDoubleRect> windows)
{
    std::vector<std::vector<int>> found(windows.size());
    for (size_t w = 0; w < windows.size(); ++w)
        index.Query(windows[w], [&](int position) { found[w].push_back(position); });
    return found;
}

TEST(BoxIndex, FindsWhatEveryBoxSaysAndVisitsAlongTheCurve)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-1000, 1000);
    std::uniform_real_distribution<double> size(0, 40);
    std::vector<TDoubleRect> boxes;
    for (int i = 0; i < 3000; ++i) {
        const double x = place(random), y = place(random);
        // Every fifth box is a flat one, as the segments of a level or upright line are.
        boxes.push_back({x, y, x + size(random), i % 5 == 0 ? y : y + size(random)});
        // Some come twice, as the segments of a line that turns back on itself do: they share their key.
        if (i % 100 == 0)
            boxes.push_back(boxes.back());
    }
    const BoxIndex index(boxes);

    std::vector<int> wholeOrder;
    index.Query({-2000, -2000, 2000, 2000}, [&](int position) { wholeOrder.push_back(position); });
    ASSERT_EQ(wholeOrder.size(), boxes.size());
    std::vector<int> rankOf(boxes.size());
    for (size_t rank = 0; rank < wholeOrder.size(); ++rank)
        rankOf[wholeOrder[rank]] = int(rank);

    // The order along the curve keeps neighbours together: boxes next to each other in it are near on the
    // ground (a curve turned the wrong way in some quarters jumps some 40 times here).
    int far = 0;
    for (size_t rank = 1; rank < wholeOrder.size(); ++rank) {
        const TDoubleCoord a = boxes[wholeOrder[rank - 1]].Center(), b = boxes[wholeOrder[rank]].Center();
        far += std::hypot(a.X - b.X, a.Y - b.Y) > 200;
    }
    EXPECT_LE(far, 5);

    std::vector<TDoubleRect> windows;
    for (int query = 0; query < 200; ++query) {
        const double x = place(random), y = place(random);
        const TDoubleRect& window =
            windows.emplace_back(x, y, x + 5 * size(random), y + (query % 4 == 0 ? 0 : 5 * size(random)));
        std::vector<int> found;
        index.Query(window, [&](int position) { found.push_back(position); });
        std::vector<int> expected;
        for (int position = 0; position < int(boxes.size()); ++position) {
            if (boxes[position].Overlaps(window))
                expected.push_back(position);
        }
        // Each once, in the order of the curve.
        std::ranges::sort(expected, {}, [&](int position) { return rankOf[position]; });
        EXPECT_EQ(found, expected) << "window " << query;
        // The slots are the places along the curve of the same boxes.
        std::vector<int> bySlot;
        index.QuerySlots(window, [&](int slot) {
            EXPECT_EQ(slot, rankOf[index.PositionAt(slot)]);
            bySlot.push_back(index.PositionAt(slot));
        });
        EXPECT_EQ(bySlot, expected) << "window " << query;
    }

    // Without an index the same boxes come in the same order, the window over all of them as well.
    windows.push_back({-2000, -2000, 2000, 2000});
    EXPECT_EQ(BoxIndex::FindFew(boxes, windows), QueriesOf(index, windows));
}

TEST(BoxIndex, FindsForAFewWindowsCloseTogetherWhatTheIndexDoes)
{
    // Windows about one box, and one turned inside out far from them, which still meets the boxes that cross
    // its corners; an undefined window meets nothing.
    std::vector<TDoubleRect> boxes = SegmentBoxesOfRandomLines(5, 500, 2000, 20, 50);
    const TDoubleRect& near = boxes[700];
    const TDoubleRect& far = boxes[1500];
    const double undefined = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TDoubleRect> windows = {near.Grown(0.5),
                                              {near.MinX, near.MinY, near.MinX + 1, near.MinY + 1},
                                              {far.MaxX, far.MaxY, far.MinX, far.MinY},
                                              {undefined, undefined, undefined, undefined}};
    const std::vector<std::vector<int>> found = QueriesOf(BoxIndex(boxes), windows);
    EXPECT_EQ(BoxIndex::FindFew(boxes, windows), found);
    for (size_t w = 0; w < windows.size(); ++w)
        EXPECT_EQ(found[w].empty(), w == 3) << "window " << w;
}

TEST(BoxIndex, KeepsTheCurveOrderOfAsManyBoxesAsAJoiningOfAWholePlan)
{
    // Enough segments for a fine grid, whose places along the curve are sorted in passes of several bits.
    const std::vector<TDoubleRect> boxes = SegmentBoxesOfRandomLines(19, 2000, 150000, 60, 70);
    const TDoubleRect all{-30000, -30000, 30000, 30000};
    const auto curveOrder = [&](std::span<const TDoubleRect> indexed) {
        std::vector<int> order;
        BoxIndex(indexed).Query(all, [&](int position) {
            if (position < int(boxes.size()))
                order.push_back(position);
        });
        return order;
    };
    const std::vector<int> order = curveOrder(boxes);
    // As sorting the boxes by their places along the curve one by one gives them.
    const std::vector<TDoubleRect> windows{all};
    EXPECT_EQ(order, BoxIndex::FindFew(boxes, windows).front());
    // Neighbours along the curve lie near each other.
    int far = 0;
    for (size_t rank = 1; rank < order.size(); ++rank) {
        const TDoubleCoord a = boxes[order[rank - 1]].Center(), b = boxes[order[rank]].Center();
        far += std::hypot(a.X - b.X, a.Y - b.Y) > 200;
    }
    EXPECT_LE(far, 100);

    // Boxes that are not proper ones leave the grid as it was, one of them far off the others.
    std::vector<TDoubleRect> withImproper = boxes;
    withImproper.push_back({-25000, 0, -26000, 1});
    withImproper.push_back({std::nan(""), 0, 1, 1});
    EXPECT_EQ(curveOrder(withImproper), order);
}

TEST(BoxIndex, MeasuresTheExtentOfItsValidBoxesAndSaysWhetherAllAreValid)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::vector<TDoubleRect> proper = SegmentBoxesOfRandomLines(3, 800, 500, 25, 60);
    const auto included = [](std::span<const TDoubleRect> boxes) {
        TDoubleRect extent = TDoubleRect::Empty();
        for (const TDoubleRect& box : boxes)
            extent.Include(box);
        return extent;
    };
    bool allValid = false;
    EXPECT_EQ(BoxIndex::ExtentOf(proper, &allValid), included(proper));
    EXPECT_TRUE(allValid);
    // Each of these is left out, wherever it lies among the others.
    for (const TDoubleRect& improper : {TDoubleRect{-5000, 0, -6000, 1}, TDoubleRect{std::nan(""), 0, 1, 1},
                                        TDoubleRect{0, -kInfinity, 1, 1}, TDoubleRect{0, 0, 1e31, 1}}) {
        for (const size_t at : {size_t(0), proper.size() / 2, proper.size()}) {
            std::vector<TDoubleRect> boxes = proper;
            boxes.insert(boxes.begin() + ptrdiff_t(at), improper);
            allValid = true;
            EXPECT_EQ(BoxIndex::ExtentOf(boxes, &allValid), included(proper)) << "at " << at;
            EXPECT_FALSE(allValid) << "at " << at;
        }
    }
    EXPECT_EQ(BoxIndex::ExtentOf({}, &allValid), TDoubleRect::Empty());
    EXPECT_TRUE(allValid);

    // Given that extent, an index answers as one that measures it.
    const std::vector<TDoubleRect> windows = {
        proper[10].Grown(3), proper[300].Grown(0.5), {-900, -900, 900, 900}};
    EXPECT_EQ(QueriesOf(BoxIndex(proper, included(proper)), windows), QueriesOf(BoxIndex(proper), windows));
    EXPECT_EQ(QueriesOf(BoxIndex(proper, windows, included(proper)), windows),
              QueriesOf(BoxIndex(proper), windows));
    EXPECT_EQ(BoxIndex::FindFew(proper, windows, included(proper)), QueriesOf(BoxIndex(proper), windows));
}

TEST(BoxIndex, LooksUpRunsOfWindowsAsEachAlone)
{
    // The steps of random lines and the windows around them, as joining lines looks them up: mostly close to
    // the one before, with a jump at each new line, and some windows that are not proper boxes.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-1000, 1000);
    std::uniform_real_distribution<double> step(-15, 15);
    const auto lineBoxes = [&](int count) {
        std::vector<TDoubleRect> boxes;
        TDoubleCoord at{place(random), place(random)};
        for (int i = 0; i < count; ++i) {
            if (i % 40 == 0)
                at = {place(random), place(random)};
            const TDoubleCoord next{at.X + step(random), at.Y + step(random)};
            boxes.push_back(TDoubleRect::Spanning(at, next));
            at = next;
        }
        return boxes;
    };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<TDoubleRect> windows;
    for (const TDoubleRect& box : lineBoxes(600))
        windows.push_back(box.Grown(2));
    windows.insert(windows.begin() + 101, TDoubleRect{std::nan(""), 0, 1, 1});
    windows.insert(windows.begin() + 202, TDoubleRect{-kInfinity, -kInfinity, kInfinity, kInfinity});
    windows.insert(windows.begin() + 303, TDoubleRect::Empty());
    // A run up through the middle, across the box below that reaches beyond the plane there.
    for (double y = -1000; y < 1000; y += 10)
        windows.push_back({0.2, y, 0.8, y + 10});

    std::vector<TDoubleRect> proper = lineBoxes(3000);
    std::vector<TDoubleRect> withFarOff = proper;
    // A box that reaches beyond the plane is left out of the boxes of the tree above it.
    withFarOff.push_back({-kInfinity, 0, kInfinity, 1});
    withFarOff.push_back({0, -1e300, 1, 1e300});
    for (const std::vector<TDoubleRect>* boxes : {&proper, &withFarOff}) {
        const BoxIndex index(*boxes);
        // Positions, then slots: each window's answer is what the search of it alone gives.
        for (const bool slots : {false, true}) {
            size_t next = 0;
            const auto compare = [&](size_t w, std::span<const int> found) {
                ASSERT_EQ(w, next++);
                std::vector<int> alone;
                const auto keep = [&](int answer) { alone.push_back(answer); };
                slots ? index.QuerySlots(windows[w], keep) : index.Query(windows[w], keep);
                EXPECT_EQ(std::vector(found.begin(), found.end()), alone)
                    << "window " << w << " slots " << slots;
            };
            slots ? index.QuerySlotsEach(windows, compare) : index.QueryEach(windows, compare);
            EXPECT_EQ(next, windows.size());
        }
    }
}

TEST(BoxIndex, OfTheBoxesNearSomeWindowsAnswersForThemAsOfAll)
{
    // The segments of many random lines, some of them twice, flat, reaching beyond the plane or undefined;
    // windows about the steps of a few of them, and runs of windows within those.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<TDoubleRect> boxes = SegmentBoxesOfRandomLines(13, 1000, 4000, 40, 90);
    boxes.push_back({-kInfinity, 0, kInfinity, 1});
    boxes.push_back({std::nan(""), 0, 1, 1});
    boxes.push_back({5, 5, 4, 4});
    std::vector<TDoubleRect> windows;
    for (size_t i = 0; i < boxes.size(); i += 3) {
        // About one line in ten.
        if ((i / 41) % 10 == 0)
            windows.push_back(boxes[i].Grown(i % 2 == 0 ? 0.5 : 0));
    }
    std::vector<TDoubleRect> within;
    for (const TDoubleRect& window : windows)
        within.push_back({window.MinX, window.MinY, window.Center().X, window.Center().Y});

    const BoxIndex all(boxes);
    const BoxIndex near(boxes, windows);
    const auto answers = [](const BoxIndex& index, std::span<const TDoubleRect> asked) {
        std::vector<std::vector<int>> found(asked.size());
        index.QueryEach(asked, [&](size_t w, std::span<const int> positions) {
            found[w].assign(positions.begin(), positions.end());
        });
        return found;
    };
    for (const std::vector<TDoubleRect>* asked : {&windows, &within})
        EXPECT_EQ(answers(near, *asked), answers(all, *asked));
    // It holds only some of the boxes, those that the windows meet among them.
    std::vector<int> held;
    near.Query({-kInfinity, -kInfinity, kInfinity, kInfinity}, [&](int position) { held.push_back(position); });
    EXPECT_LT(held.size(), boxes.size() / 4);

    // A window that is no proper box could meet any box, and so all are held.
    windows.push_back({3, 3, 2, 2});
    EXPECT_EQ(answers(BoxIndex(boxes, windows), windows), answers(all, windows));
}

TEST(BoxIndex, PairsTheBoxesNearEachOtherAsQueriesOfEachWould)
{
    // The segments of random lines, some twice, flat or touching others only at the margin; then the same
    // with a box reaching beyond the plane, which the tree's boxes leave out.
    std::vector<TDoubleRect> boxes = SegmentBoxesOfRandomLines(17, 500, 3000, 30, 80);
    for (size_t i = 0; i < 3000; i += 50)
        boxes.push_back({boxes[i].MaxX + 0.5, boxes[i].MinY, boxes[i].MaxX + 2, boxes[i].MinY + 1});
    constexpr double kMargin = 0.5;
    for (const bool farBox : {false, true}) {
        if (farBox)
            boxes.push_back({-std::numeric_limits<double>::infinity(), 0, 0, 1});
        const BoxIndex index(boxes);
        std::vector<std::pair<int, int>> paired;
        index.ForEachNearPair(kMargin, [&](int slot, int other) {
            paired.emplace_back(index.PositionAt(slot), index.PositionAt(other));
        });
        std::vector<std::pair<int, int>> queried;
        for (int position = 0; position < int(boxes.size()); ++position) {
            index.Query(boxes[position].Grown(kMargin), [&](int other) {
                if (other > position)
                    queried.emplace_back(position, other);
            });
        }
        std::ranges::sort(paired);
        std::ranges::sort(queried);
        // Each pair once.
        EXPECT_EQ(paired, queried) << farBox;
        EXPECT_GT(queried.size(), boxes.size());

        // Both ways round: each slot with every other that the search of its grown box finds.
        std::vector<std::pair<int, int>> bothWays;
        index.ForEachNearSlot(kMargin, [&](int slot, int other) { bothWays.emplace_back(slot, other); });
        std::vector<std::pair<int, int>> searched;
        for (int slot = 0; slot < index.Count(); ++slot) {
            index.QuerySlots(index.BoxAt(slot).Grown(kMargin), [&](int other) {
                if (other != slot)
                    searched.emplace_back(slot, other);
            });
        }
        std::ranges::sort(bothWays);
        std::ranges::sort(searched);
        EXPECT_EQ(bothWays, searched) << farBox;
    }

    // The right box meets the left one grown by 0.1, where the right one grown by as much stops short of the
    // left one by the rounding of its edge: the search of the left box finds the right one, not the other
    // way round.
    const double edge = 15.971024806307355;
    const std::vector<TDoubleRect> touching{{15, 0, edge, 1}, {edge + 0.1, 0, 17, 1}, {15, 2, 17, 3}};
    ASSERT_GT((edge + 0.1) - 0.1, edge);
    const BoxIndex index(touching);
    std::vector<std::pair<int, int>> bothWays;
    index.ForEachNearSlot(0.1, [&](int slot, int other) {
        bothWays.emplace_back(index.PositionAt(slot), index.PositionAt(other));
    });
    EXPECT_EQ(bothWays, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(PointGrid, KeepsPointsFarOffAndUndefinedOnesApart)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    PointGrid grid(0.01, 8);
    const std::vector<TDoubleCoord> points{{0, 0},         {1e30, -1e30},
                                           {kInfinity, 0}, {-kInfinity, kInfinity},
                                           {0.005, 0},     {-625000.25, -1150000.75}};
    for (const TDoubleCoord& point : points)
        grid.Add(point);

    for (int number = 0; number < int(points.size()); ++number) {
        if (std::isfinite(points[number].X) && std::isfinite(points[number].Y)) {
            EXPECT_EQ(grid.FindOrAdd(points[number]), number);
        }
    }
    EXPECT_EQ(grid.Nearest({0.004, 0}, 0.01, [](int) { return true; }), 4);
    EXPECT_EQ(grid.Nearest({0.004, 0}, 0.01, [](int number) { return number != 4; }), 0);
    EXPECT_EQ(grid.Nearest({-625000.25, -1150000.76}, 0.02, [](int) { return true; }), 5);

    // Infinite and undefined coordinates go to the edges of the grid, where searches near them still end.
    EXPECT_EQ(grid.Nearest({kInfinity, 0}, 1, [](int) { return true; }), PointGrid::kNone);
    EXPECT_EQ(grid.FindOrAdd({std::nan(""), 1}), int(points.size()));
    EXPECT_EQ(grid.Nearest({-1e300, 1}, 0.01, [](int) { return true; }), PointGrid::kNone);
    EXPECT_EQ(grid.Nearest({0, 0}, 0.01, [](int) { return true; }), 0);

    // Of points added at one place, the earliest is the one found.
    const int twin = grid.Add(points[4]);
    EXPECT_EQ(grid.FindOrAdd(points[4]), 4);
    EXPECT_EQ(grid.Nearest(points[4], 0, [](int) { return true; }), 4);
    EXPECT_EQ(grid.Nearest(points[4], 0, [](int number) { return number != 4; }), twin);
}

} // namespace
} // namespace kib::test
