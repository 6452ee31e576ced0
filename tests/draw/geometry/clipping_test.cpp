/*
 * Checks integer clipping of segments, polylines and polygons against one window from 0 to 100.
 * Results are compared point by point, so the order of the returned points is fixed here too.
 */
#include "draw/geometry/clipping.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

using Points = std::vector<TPoint>;
constexpr TRect kWindow{0, 0, 100, 100};

TEST(Clipping, Segments)
{
    EXPECT_EQ(ClipLine(kWindow, {-50, 50}, {50, 50}), (PixelSegment{{0, 50}, {50, 50}}));
    // The cut end comes first here, so the direction of the input is not kept.
    EXPECT_EQ(ClipLine(kWindow, {50, 50}, {50, 150}), (PixelSegment{{50, 100}, {50, 50}}));
    // The span, 2^32 - 1, does not fit an int.
    EXPECT_EQ(ClipLine(kWindow, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}), (PixelSegment{{100, 100}, {0, 0}}));
    // The line x + y = -40 passes the corner outside, although its bounding box overlaps the
    // window.
    EXPECT_FALSE(ClipLine(kWindow, {-50, 10}, {10, -50}));
    EXPECT_EQ(RelRegionLine(kWindow, {0, 0}, {100, 100}), LineRegion::Inside);
    EXPECT_EQ(RelRegionLine(kWindow, {5, 5}, {150, 5}), LineRegion::MayCross);
    EXPECT_EQ(RelRegionLine(kWindow, {150, 10}, {200, 90}), LineRegion::Outside);
}

TEST(Clipping, APolylineThatLeavesAndReturnsFallsIntoRuns)
{
    const Points line{{10, 10}, {50, 10}, {150, 10}, {150, 60}, {50, 60}};
    EXPECT_EQ(ClipPolyline(kWindow, line),
              (std::vector<Points>{{{10, 10}, {50, 10}, {100, 10}}, {{100, 60}, {50, 60}}}));
}

TEST(Clipping, Polygons)
{
    const TOrezavacPloch clipper(kWindow);
    // A ring wholly inside comes back as given, still open; a cut ring comes back closed, with its
    // first point repeated.
    const struct {
        Points ring, clipped;
    } cases[] = {
        {{}, {}},
        {{{1, 1}, {5, 1}, {5, 5}}, {{1, 1}, {5, 1}, {5, 5}}},
        {{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}},
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}},
        {{{10, 90}, {30, 90}, {10, 110}}, {{10, 101}, {10, 90}, {30, 90}, {20, 101}, {10, 101}}},
        {{{-30, -5}, {-10, 5}, {-20, 500}}, {}},
        {{{INT_MIN, 10}, {INT_MAX, 10}, {INT_MAX, 20}, {INT_MIN, 20}},
         {{0, 10}, {100, 10}, {100, 20}, {0, 20}, {0, 10}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipper.Orezavej(c.ring), c.clipped);
}

} // namespace
} // namespace kib
