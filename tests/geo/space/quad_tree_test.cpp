#include "geo/space/quad_tree_tools.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

#include <limits>
#include <random>

namespace kib::test {
namespace {

// Also for a tree that keeps its entries' rectangles: what is freed leaves it, what moves and is added again is
// found where it went.
class QuadTreeKeeping : public testing::TestWithParam<bool> {};

/// Rectangles of all sizes, some of them points, scattered over two kilometres, and 40 points in one place.
struct ScatteredLayer {
    explicit ScatteredLayer(bool keepsRectangles)
    {
        for (int i = 0; i < 1500; ++i)
            layer->Add<TRectEntity>()->SetByDoubleRect(i < 40 ? TDoubleRect{5, 5, 5, 5} : RandomRect());
        tree->SetKeepsRectangles(keepsRectangles);
        tree->AddEntriesOf(*layer);
    }

    TDoubleRect RandomRect()
    {
        std::uniform_real_distribution<double> place(-1000, 1000);
        const TDoubleCoord corner{place(random) - 640000, place(random) - 1130000};
        const double size = random() % 4 == 0 ? 0 : std::exp(place(random) / 130);
        return TDoubleRect::Spanning(corner, corner + TDoubleCoord{size, size / 3});
    }

    /// Whether the tree finds what a scan of the layer finds.
    bool FindsAsAScan(const TDoubleRect& window) const
    {
        std::vector<TRectEntity*> expected = layer->ElementsOf<TRectEntity>();
        std::erase_if(expected, [&](TRectEntity* entry) { return !entry->GetDoubleRect().Overlaps(window); });
        std::vector<TRectEntity*> found = tree->Find(window);
        std::ranges::sort(expected);
        std::ranges::sort(found);
        return found == expected;
    }

    std::mt19937 random{1};
    const Owned<TOwnerEntity> layer = New<TOwnerEntity>();
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
};

TEST_P(QuadTreeKeeping, FindsWhatAScanFinds)
{
    ScatteredLayer scattered(GetParam());
    const auto& layer = scattered.layer;
    const auto& tree = scattered.tree;
    const auto randomRect = [&] { return scattered.RandomRect(); };
    const auto expectScan = [&](const TDoubleRect& window) { return scattered.FindsAsAScan(window); };

    for (int i = 0; i < 100; ++i) {
        const TDoubleRect window = i == 0 ? TDoubleRect{0, 0, 5, 5} : randomRect().Grown(30);
        auto* moved = As<TRectEntity>(layer->Get(1000 + i));
        ASSERT_TRUE(expectScan(moved->GetDoubleRect()));
        layer->Get(40 + i)->Free();
        ASSERT_TRUE(expectScan(window));
        moved->SetByDoubleRect(randomRect());
        tree->Add(moved);
        ASSERT_TRUE(expectScan(window));
        ASSERT_TRUE(expectScan(moved->GetDoubleRect()));
    }
}

// A tree searched many times without a change lays its cells out for searching; the answers stay the same,
// in the same order, and follow what is added and freed afterwards.
TEST_P(QuadTreeKeeping, ManySearchesFindTheSameInTheSameOrder)
{
    ScatteredLayer scattered(GetParam());
    std::vector<TDoubleRect> windows;
    for (int i = 0; i < 100; ++i)
        windows.push_back(scattered.RandomRect().Grown(i % 3 * 20));
    std::vector<std::vector<TRectEntity*>> before;
    for (int i = 0; i < 20; ++i)
        before.push_back(scattered.tree->Find(windows[i]));
    // A list that one caller keeps for all its searches holds the answer of the last one alone.
    std::vector<TRectEntity*> kept;
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < windows.size(); ++i) {
            ASSERT_TRUE(scattered.FindsAsAScan(windows[i])) << round << " " << i;
            scattered.tree->Find(windows[i], kept);
            ASSERT_EQ(kept, scattered.tree->Find(windows[i])) << round << " " << i;
            if (round == 0 && i < before.size()) {
                ASSERT_EQ(scattered.tree->Find(windows[i]), before[i]);
            }
        }
        auto* moved = As<TRectEntity>(scattered.layer->Get(1000 + round));
        moved->SetByDoubleRect(windows[round].Grown(100));
        scattered.tree->Add(moved);
        scattered.layer->Get(500 + round)->Free();
    }
}

// A tree laid out for searching notices an entry freed or removed without anything added.
TEST_P(QuadTreeKeeping, ALaidOutTreeLosesWhatIsFreedOrRemoved)
{
    ScatteredLayer scattered(GetParam());
    const TDoubleRect window = TDoubleRect{4, 4, 6, 6};
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(scattered.tree->Find(window).size(), 40u);
    scattered.layer->Get(0)->Free();
    EXPECT_TRUE(scattered.FindsAsAScan(window));
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(scattered.tree->Find(window).size(), 39u);
    auto* removed = As<TRectEntity>(scattered.layer->Get(0));
    scattered.tree->Remove(removed);
    const std::vector<TRectEntity*> found = scattered.tree->Find(window);
    EXPECT_EQ(found.size(), 38u);
    EXPECT_EQ(std::ranges::count(found, removed), 0);
}

TEST_P(QuadTreeKeeping, FindsAnEntryMovedWithinItsLeafAndAddedAgain)
{
    const Owned<TOwnerEntity> layer = New<TOwnerEntity>();
    auto* entry = layer->Add<TRectEntity>();
    entry->SetByDoubleRect({0, 0, 1, 1});
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetKeepsRectangles(GetParam());
    tree->Add(entry);
    ASSERT_THAT(tree->Find({0.1, 0.1, 0.2, 0.2}), testing::ElementsAre(entry));

    entry->SetByDoubleRect({0.5, 0.5, 1.5, 1.5});
    tree->Add(entry);
    EXPECT_THAT(tree->Find({1.2, 1.2, 1.3, 1.3}), testing::ElementsAre(entry));
    EXPECT_THAT(tree->Find({0.1, 0.1, 0.2, 0.2}), testing::IsEmpty());
}

// A laid-out tree that keeps its entries' rectangles reads a window that lies within one square of a grid
// over them from that square's list alone: points on the corners and middles of entries, small windows, and
// points beyond everything find what the tree found before it was laid out, in the same order, also where
// rectangles moved after their entries were added.
TEST_P(QuadTreeKeeping, SmallWindowsFindWhatTheyFoundBeforeTheTreeWasLaidOut)
{
    const auto scatteredAndMoved = [&] {
        auto scattered = std::make_unique<ScatteredLayer>(GetParam());
        for (int i = 200; i < 260; ++i)
            As<TRectEntity>(scattered->layer->Get(i))->SetByDoubleRect(scattered->RandomRect());
        return scattered;
    };
    std::vector<TDoubleRect> windows{{5, 5, 5, 5}, {-1e7, -1e7, -1e7, -1e7}, {1e7, 1e7, 1e7 + 1, 1e7 + 1}};
    {
        const auto source = scatteredAndMoved();
        for (int i = 0; i < 300; ++i) {
            const TDoubleRect rect = As<TRectEntity>(source->layer->Get(i * 5))->GetDoubleRect();
            const TDoubleCoord corners[] = {{rect.MinX, rect.MinY}, {rect.MaxX, rect.MaxY}, rect.Center()};
            windows.push_back(
                TDoubleRect::Spanning(corners[i % 3], corners[i % 3]).Grown(i % 4 == 0 ? 0.5 : 0));
        }
    }
    const auto places = [](const ScatteredLayer& scattered, const TDoubleRect& window) {
        std::vector<int> found;
        for (const TRectEntity* entry : scattered.tree->Find(window))
            found.push_back(scattered.layer->IndexOf(entry));
        return found;
    };
    // A tree is laid out after some thirty searches: each one of these finds them before.
    std::vector<std::vector<int>> before;
    for (size_t first = 0; first < windows.size(); first += 30) {
        const auto fresh = scatteredAndMoved();
        for (size_t i = first; i < std::min(first + 30, windows.size()); ++i)
            before.push_back(places(*fresh, windows[i]));
    }
    const auto laid = scatteredAndMoved();
    for (int i = 0; i < 40; ++i)
        laid->tree->Find(laid->RandomRect());
    for (size_t i = 0; i < windows.size(); ++i)
        ASSERT_EQ(places(*laid, windows[i]), before[i]) << i;
    EXPECT_GT(std::ranges::count_if(before, [](const std::vector<int>& found) { return found.size() > 1; }),
              10);
}

INSTANTIATE_TEST_SUITE_P(QuadTree, QuadTreeKeeping, testing::Bool());

TEST(QuadTree, ListingOrderIsThatOfATreeOfTheSameEntries)
{
    // The scattered rectangles grow the tree from a point far off and split it down to its least cells; some
    // come twice, and move in between, and one has no rectangle.
    ScatteredLayer scattered(false);
    std::vector<TRectEntity*> entries = scattered.layer->ElementsOf<TRectEntity>();
    entries.push_back(scattered.layer->Add<TRectEntity>());
    for (int i = 0; i < 50; ++i)
        entries.push_back(entries[size_t(i * 29)]);
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    for (TRectEntity* entry : entries)
        tree->Add(entry);
    std::vector<TRectEntity*> listed;
    for (const TQTreeLeaf* leaf : tree->ElementsOf<TQTreeLeaf>())
        std::ranges::copy(leaf->ElementsOf<TRectEntity>(), std::back_inserter(listed));
    ASSERT_EQ(listed.size(), entries.size() - 50);
    EXPECT_GT(tree->Count(), 50) << "many leaves";
    EXPECT_EQ(TQTree::ListingOrder(entries), listed);
}

TEST(QuadTree, SearchOrderIsThatOfASearchOfEverythingInATreeOfTheSameEntries)
{
    // As above; of the two without a rectangle, the one of no numbers meets no window.
    ScatteredLayer scattered(false);
    std::vector<TRectEntity*> entries = scattered.layer->ElementsOf<TRectEntity>();
    entries.push_back(scattered.layer->Add<TRectEntity>());
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    entries.push_back(scattered.layer->Add<TRectEntity>());
    entries.back()->SetByDoubleRect({kNaN, kNaN, kNaN, kNaN});
    std::vector<TDoubleRect> rects;
    std::vector<int> added;
    for (TRectEntity* entry : entries) {
        added.push_back(int(rects.size()));
        rects.push_back(entry->GetDoubleRect());
    }
    for (int i = 0; i < 50; ++i)
        added.push_back(i * 29);
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    for (const int entry : added)
        tree->Add(entries[size_t(entry)]);

    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<int> found;
    for (TRectEntity* entry : tree->Find({-kInfinity, -kInfinity, kInfinity, kInfinity}))
        found.push_back(int(std::ranges::find(entries, entry) - entries.begin()));
    ASSERT_EQ(found.size(), entries.size() - 1);
    const std::vector<int> searched = TQTree::SearchOrder(added, rects);
    EXPECT_EQ(searched, found);
    // The leaves of a search come in another order than that in which they were made.
    std::vector<TRectEntity*> listed;
    for (const int entry : searched)
        listed.push_back(entries[size_t(entry)]);
    EXPECT_NE(listed, TQTree::ListingOrder(entries));
}

TEST(QuadTree, WalkerTakesAMarginAndPassesOverFreedEntries)
{
    const auto layer = LineLayer({{{0, 0}, {1, 0}}, {{0, 2}, {1, 2}}, {{0, 3}, {1, 3}}, {{0, 9}, {1, 9}}});
    const Owned<TAddEntityToQTree> filler = New<TAddEntityToQTree>();
    filler->SetInput(layer);
    filler->DoIt();
    const Owned<TQTree> tree = OwnedAs<TQTree>(filler->TakeOutput());

    const Owned<TQTreeWalker> walker = New<TQTreeWalker>();
    EXPECT_EQ(walker->GetFirstElementForRectangle(tree, 0, 1, 1, 1, 0), nullptr);
    EXPECT_EQ(walker->GetFirstElementForRectangle(tree, 0, 1, 1, 1, 2), layer->Get(0));
    layer->Get(1)->Free();
    EXPECT_EQ(walker->GetNextElement(), layer->Get(1));
    EXPECT_EQ(walker->GetNextElement(), nullptr);
}

TEST(QuadTree, FinderTestsShapesAndPrefersTheNearer)
{
    const auto layer = LineLayer({{{0, 0}, {10, 10}}, {{0, 2}, {10, 12}}});
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->AddEntriesOf(*layer);
    const Owned<TFindRectEntityInQTreeByXY> finder = New<TFindRectEntityInQTreeByXY>();
    finder->SetInput(tree);
    finder->SetTolerance(2);
    const auto findAt = [&](double x, double y) {
        finder->FX = x;
        finder->FY = y;
        finder->DoIt();
        return finder->GetOutput();
    };
    EXPECT_EQ(findAt(5, 6.8), layer->Get(1));
    EXPECT_EQ(findAt(5, 5.2), layer->Get(0));
    EXPECT_EQ(findAt(9, 2), nullptr);
}

} // namespace
} // namespace kib::test
