/*
 * Pins the numeric rules of the plane geometry helpers: rounding, angles, segments, point-in-ring
 * tests, covering extents and circumscribed rectangles. Many results are compared exactly and
 * others within a tolerance, so a rearranged formula can fail here by round-off alone. The inside
 * tests have two layers: a hand-made ring with known answers, then random rings where InsideTest
 * has to agree with BodLeziNaUsecce and Nearest2PointsRight together.
 */
#include "draw/geometry/angles.h"
#include "draw/geometry/inside_tests.h"
#include "draw/geometry/normal_extent.h"
#include "draw/geometry/real48.h"
#include "draw/geometry/segments.h"
#include "draw/geometry/surveying.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <random>

namespace kib {
namespace {

TEST(Real48, RoundingIsLimited)
{
    // Values too large are held at a limit: 20000 gives 16300, and -3e9, which a 32-bit integer
    // cannot hold, gives -2'000'000'000.
    EXPECT_EQ(MyRoundI(20000), 16300);
    EXPECT_EQ(MyRoundL(-3e9), -2'000'000'000);
    // A half goes to the even neighbour.
    EXPECT_EQ(MyRoundL(2.5), 2);
    // Gives the power of ten at or below the value, 100 for 345 and 0.01 for 0.05; 0 has none and
    // stays 0.
    EXPECT_EQ(DecTrunc(345), 100);
    EXPECT_NEAR(DecTrunc(0.05), 0.01, 1e-13);
    EXPECT_EQ(DecTrunc(0), 0);
}

TEST(Angles, DirectionsOfTheAxes)
{
    const struct {
        // The first angle runs counter-clockwise from the X axis, the second clockwise from the Y
        // axis. On its own starting axis the first reads a full turn and the second 0; a zero
        // vector gives a full turn in both.
        double x, y, mathematical, azimuth;
    } cases[] = {{1, 0, kTwoPi, kPi / 2}, {0, 1, kPi / 2, 0},     {-1, 0, kPi, 1.5 * kPi},
                 {0, -1, 1.5 * kPi, kPi}, {0, 0, kTwoPi, kTwoPi}, {1, -1, 1.75 * kPi, 0.75 * kPi}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ATan2M(c.x, c.y), c.mathematical) << c.x << ' ' << c.y;
        EXPECT_DOUBLE_EQ(ATan2G(c.x, c.y), c.azimuth) << c.x << ' ' << c.y;
    }
    // The range differs from the functions above: right and down is negative, while straight down
    // is 1.5 pi and not -pi / 2.
    EXPECT_DOUBLE_EQ(XYToPolar({0, 0}, {1, -1}).Angle, -kPi / 4);
    EXPECT_DOUBLE_EQ(XYToPolar({0, 0}, {0, -2}).Angle, 1.5 * kPi);
}

TEST(Angles, FoldAndConvert)
{
    EXPECT_DOUBLE_EQ(Angle22PI(-kPi / 2), 1.5 * kPi);
    // A full turn is left as it is and not folded to 0.
    EXPECT_EQ(Angle22PI(kTwoPi), kTwoPi);
    EXPECT_NEAR(DejRadZeStupnu(-90), 1.5 * kPi, 1e-11);
    // A zero of either sign folds to plus zero, as the normalising does.
    for (const double zero : {0.0, -0.0}) {
        // Compared by bits, because == holds 0.0 and -0.0 to be equal.
        EXPECT_EQ(std::bit_cast<quint64>(NormUhel(zero)), 0u);
        EXPECT_EQ(std::bit_cast<quint64>(DejRadZeStupnu(zero)), 0u);
    }
    EXPECT_NEAR(DejGrady(kPi / 2), 100, 1e-9);
    const auto split = VratStuMinSek(DejRadZeStuMinSek(90, 30, 15));
    EXPECT_EQ(std::tuple(split.Degrees, split.Minutes, split.Seconds), std::tuple(90, 30, 15));
    // The vertex is the middle argument: seen from the origin, (1, 0) and (-2, 2) are 135 degrees
    // apart. A side of no length gives 0.
    EXPECT_NEAR(Uhel2Usecek({1, 0}, {0, 0}, {-2, 2}), 0.75 * kPi, 1e-11);
    EXPECT_EQ(Uhel2Usecek({0, 0}, {0, 0}, {1, 1}), 0);
    EXPECT_EQ(VratPosunutyBod({1, 2}, 1, -5), (TDoubleCoord{1, 2}));
    // The first argument is the centre of the turn.
    EXPECT_TRUE(InTolerance(GetRotatedCrd({1, 1}, {2, 1}, kPi / 2), {1, 2}, 1e-12));
}

TEST(Segments, Crossings)
{
    // At this distance from the origin products of whole coordinates would swallow small
    // differences, yet the crossing has to come out exactly.
    const TDoubleCoord far{-700'000, -1'100'000};
    const auto cross =
        PrusecikUsecek(far, far + TDoubleCoord{2, 2}, far + TDoubleCoord{0, 2}, far + TDoubleCoord{2, 0});
    EXPECT_EQ(cross.Point, (far + TDoubleCoord{1, 1}));
    EXPECT_TRUE(cross.OnFirst && cross.OnSecond);
    const auto beyond = PrusecikUsecek({0, 0}, {1, 1}, {3, 0}, {2, 1});
    // The lines y = x and x + y = 3 meet past the ends of both segments; the point is still given,
    // and the flags tell that it is on neither.
    EXPECT_EQ(beyond.Point, (TDoubleCoord{1.5, 1.5}));
    EXPECT_FALSE(beyond.OnFirst || beyond.OnSecond || beyond.Parallel);
    EXPECT_TRUE(PrusecikUsecek({0, 0}, {1, 0}, {0, 1}, {1, 1}).Parallel);
    EXPECT_TRUE(PrusecikUsecek({0, 0}, {1, 1}, {0, 1}, {1, 2}).Parallel);
    EXPECT_TRUE(ProtnutyUsecky({0, 0}, {2, 0}, {1, -1}, {1, 1}));
}

TEST(Segments, PointsNearASegment)
{
    // The limit for lying on the segment falls between these two offsets, 1e-10 and 1e-6.
    EXPECT_TRUE(BodLeziNaUsecce({1, 1.0000000001}, {0, 0}, {2, 2}));
    EXPECT_FALSE(BodLeziNaUsecce({1, 1.000001}, {0, 0}, {2, 2}));
    EXPECT_EQ(DejPatuKolmice({0, 0}, {2, 2}, {2, 0}), (TDoubleCoord{1, 1}));
    const auto relation = DejVztahyBod_Usecka({5, 5}, {0, 0}, {2, 0});
    EXPECT_FALSE(relation.OnSegment);
    // Measured to the line through the segment, whose foot (5, 0) is past the end; the end itself
    // is about 5.83 away.
    EXPECT_EQ(relation.Dist, 5);
    EXPECT_EQ(GiveAbscPointByLength({0, 0}, {10, 0}, 3, 2), (TDoubleCoord{4, 0}));
    EXPECT_EQ(GiveAbscPointByLength({0, 0}, {10, 0}, 20), (TDoubleCoord{10, 0}));
    // The straight distance counts, about 0.99, although neither coordinate differs by more than
    // 0.7.
    EXPECT_FALSE(InTolerance({0, 0}, {0.7, 0.7}, 0.8));
    EXPECT_TRUE(BodVpravoOdOrientPrimky({0, 0}, {1, 0}, {0.5, -1}));
    EXPECT_FALSE(BodVpravoOdOrientPrimky({0, 0}, {1, 0}, {-0.5, 0}));
}

TEST(InsideTests, VerticesOnTheRayDoNotMislead)
{
    // A square with a notch from above whose flat bottom lies at Y = 5.
    std::vector<TDoubleCoord> ring{{4, 5},  {6, 5}, {6, 10}, {10, 10}, {10, 5},
                                   {10, 0}, {0, 0}, {0, 10}, {4, 10}};
    for (size_t start = 0; start < ring.size(); ++start) {
        // The ray to the right runs along the bottom of the notch and through the vertex (10, 5),
        // and neither may upset the count of crossings.
        EXPECT_TRUE(InsideTest(ring, {2, 5})) << start;
        for (const TDoubleCoord outside : {TDoubleCoord{-5, 5}, {-5, 0}, {5, 5}, {5, 7}, {15, 5}})
            EXPECT_FALSE(InsideTest(ring, outside)) << start << ": " << outside.X << ' ' << outside.Y;
        const auto right = Nearest2PointsRight(ring, {2, 7});
        // At Y = 7 the edges to the right lie at 4, 6 and 10: the two nearest are returned with
        // the number of all.
        EXPECT_EQ(std::tuple(right.First, right.Second, right.Count), std::tuple(4, 6, 3));
        // Starts the same ring one vertex later, so the answers may not depend on where the list
        // begins.
        std::ranges::rotate(ring, ring.begin() + 1);
    }
    const auto around = Nearest2PointsLeftRight(ring, {7, 7});
    EXPECT_EQ(std::tuple(around.Left, around.Right, around.Count), std::tuple(6, 10, 4));

    // The corners go row by row, not around the sheet. A point on a corner is inside here, unlike
    // in InsideTest.
    const TCorns sheet{{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
    EXPECT_TRUE(InsideCorns({0, 0}, sheet));
    EXPECT_FALSE(InsideCorns({2, 0.5}, sheet));
}

TEST(InsideTests, APointOnAnEdgeIsOutsideAndOthersGoByTheCrossingsToTheirRight)
{
    // Rings on a coarse lattice, so that points meet edges, vertices and the rays through vertices, with
    // points a rounding away from the edges and far from the origin.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> lattice(0, 8);
    std::uniform_int_distribution<int> nudge(0, 4);
    // Near 1e6 neighbouring doubles are about 1.2e-10 apart, so the smallest nudge is a single
    // step there.
    constexpr std::array kNudges = {0.0, 1e-10, -1e-10, 5e-5, 0.3};
    for (const double origin : {0.0, 1e6}) {
        for (int round = 0; round < 200; ++round) {
            std::vector<TDoubleCoord> ring;
            for (int vertex = 0, count = 3 + round % 6; vertex < count; ++vertex)
                ring.push_back({origin + lattice(random), origin + lattice(random)});
            for (int sample = 0; sample < 40; ++sample) {
                const TDoubleCoord point{origin + lattice(random) / 2.0 + kNudges[size_t(nudge(random))],
                                         origin + lattice(random) / 2.0 + kNudges[size_t(nudge(random))]};
                bool onEdge = false;
                // The edge that ends at vertex i; for 0 it comes from the last vertex and closes
                // the ring.
                for (size_t i = 0; i < ring.size(); ++i)
                    onEdge = onEdge || BodLeziNaUsecce(point, ring[(i + ring.size() - 1) % ring.size()], ring[i]);
                const bool expected = !onEdge && Nearest2PointsRight(ring, point).Count % 2 == 1;
                EXPECT_EQ(InsideTest(ring, point), expected) << point.X << ' ' << point.Y;
            }
        }
    }
    // A ring without area contains nothing, be it two vertices or three on one line.
    EXPECT_FALSE(InsideTest(std::vector<TDoubleCoord>{{0, 0}, {4, 0}}, {1, 0}));
    EXPECT_FALSE(InsideTest(std::vector<TDoubleCoord>{{0, 1}, {4, 1}, {2, 1}}, {1, 1}));
}

TEST(NormalExtents, CoverTheInterval)
{
    const NormalSquare square = VratNormCtverec({0.5, 0.5}, {3.5, 2.5});
    EXPECT_EQ(std::tuple(square.StartX, square.StartY, square.Size), std::tuple(0, 0, 8));
    EXPECT_EQ(VratNormRozsireni2D({0, 8}, 1, 7), (NormalExtent{0, 8}));
    // A size of 8 from -8 would end at 0, short of 7; a size of 32 covers -8 to 24.
    EXPECT_EQ(VratNormRozsireni2D({0, 8}, -3, 7), (NormalExtent{-8, 32}));
    EXPECT_GT(VratNormRozsireni2D({}, 5, 5).Size, 0);
}

TEST(Surveying, CircumscribedRectangle)
{
    TObdelnik rect;
    IniOpObdelnik(rect);
    AktualizaceOpObdelnika(1, 2, rect);
    EXPECT_TRUE(BodovyObdelnik(rect));
    // The X of 1e19 is passed over while its Y counts, so the right edge comes from the next
    // point, 4, and the upper one from here, 6.
    AktualizaceOpObdelnika(1e19, 6, rect);
    AktualizaceOpObdelnika(4, 3, rect);
    // The corner with the greatest values stands first.
    EXPECT_EQ(rect, (TObdelnik{{4, 6}, {1, 2}}));
    EXPECT_TRUE(BodVObdelniku({4.5, 2}, rect, 0.5));
    // The first rectangle keeps a distance of 1 from the sides of the second, less than the 1.5
    // asked for.
    EXPECT_FALSE(ObdelnikUvnitrObdelniku(rect, {{5, 7}, {0, 1}}, 1.5));
    EXPECT_TRUE(RealneIdentickeBody({1e8, 1e8}, {1e8 + 0.5, 1e8}));
    EXPECT_FALSE(RealneIdentickeBody({-1, -1}, {-1, -1}));
}

} // namespace
} // namespace kib
