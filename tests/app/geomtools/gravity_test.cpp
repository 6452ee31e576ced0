// Pulling a line network digitised apart onto a fixed one.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/network/gravity_sync.h"
#include "app/geomtools/register.h"
#include "geos_oracle.h"
#include "tests/support/test_shapes.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kib::test {
namespace {

/// Two squares side by side; the long lines have a vertex halfway.
const std::vector<Path> kFixed = {
    {{0, 0}, {5, 0}, {10, 0}},     {{10, 0}, {15, 0}, {20, 0}}, {{0, 10}, {5, 10}, {10, 10}},
    {{10, 10}, {15, 10}, {20, 10}}, {{0, 0}, {0, 10}},          {{10, 0}, {10, 10}},
    {{20, 0}, {20, 10}},
};

// With a shift of (0.3, 0.1), the end (0, 0) goes to (0.3, 0.1) and the inner vertex (5, 0) to
// (5.38, 0.02). These moves of about 0.32 and 0.38 both stay under the gravity of 0.5 that the
// test uses.
Path Shifted(Path points, TDoubleCoord by, bool reversed)
{
    for (size_t i = 0; i < points.size(); ++i) {
        // Inner vertices stray a little further, as hand-digitised ones do.
        const double wobble = i == 0 || i + 1 == points.size() ? 0 : 0.08;
        points[i] = points[i] + by + TDoubleCoord{wobble, -wobble};
    }
    if (reversed)
        std::ranges::reverse(points);
    return points;
}

// Runs the tool on the given layers, either of which may be null, and returns it so that the
// caller can read the error code and the result lists. The lines are adjusted in place, so their
// new course is read from the layer itself.
Owned<TSynchronizeLinesByGravity> Synchronise(TEntity* fixed, TEntity* lines, double gravity)
{
    Owned<TSynchronizeLinesByGravity> tool = New<TSynchronizeLinesByGravity>();
    tool->FFixedLines = fixed;
    tool->SetInput(lines);
    tool->FGravity = gravity;
    tool->FGIndexSetting = true;
    tool->DoIt();
    return tool;
}

TEST(GravitySync, AShiftedCopyComesToLieOnTheFixedNetwork)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> fixed = LineLayer(kFixed);
    std::vector<Path> copy;
    // Every second line is reversed, so that lines running against their fixed twin are tried too.
    for (size_t i = 0; i < kFixed.size(); ++i)
        copy.push_back(Shifted(kFixed[i], {0.3, 0.1}, i % 2 == 1));
    const Owned<TPolyLineCollection> lines = LineLayer(copy);

    const auto tool = Synchronise(fixed, lines, 0.5);
    EXPECT_EQ(tool->FError, 0);
    EXPECT_EQ(PathsOf(*fixed), kFixed);

    Geos geos;
    std::vector<GEOSGeometry*> fixedLines;
    for (const Path& path : kFixed)
        fixedLines.push_back(geos.Line(path));
    const std::vector<Path> adjusted = PathsOf(*lines);
    ASSERT_EQ(adjusted.size(), copy.size());
    for (size_t i = 0; i < adjusted.size(); ++i) {
        // The smallest distance to any fixed line is taken, so the check does not depend on the
        // order of the lines.
        double nearest = 1e9;
        for (GEOSGeometry* line : fixedLines)
            nearest = std::min(nearest, geos.Hausdorff(geos.Line(adjusted[i]), line));
        // The Hausdorff distance ignores direction, so a flipped line would pass here. The check
        // of the first point catches it: the pull moves that point by about 0.32, a flip by about
        // 10.
        EXPECT_LT(nearest, 1e-9) << "line " << i;
        // Each line keeps its own direction.
        EXPECT_LT(Distance(adjusted[i].front(), copy[i].front()), 0.5) << "line " << i;
    }
    // Every line became identical with its twin, and is marked so.
    EXPECT_EQ(tool->GetSolvedL()->Count(), 2 * int(kFixed.size()));
    EXPECT_GE(LineAt(*lines, 0)->GetGIndex(), 200);

    const Owned<TEntity> areas = BuildAreasOfLines(*lines);
    EXPECT_EQ(areas->Count(), 2);
}

TEST(GravitySync, GravityZeroMovesOnlyCoincidentNodes)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> fixed = LineLayer({{{0, 0}, {10, 0}}});
    // The first line starts exactly on a fixed node and has nowhere to move. The second starts 0.2
    // from the other node, which is already too far at gravity 0.
    const std::vector<Path> copy = {{{0, 0}, {4, 3}}, {{10, 0.2}, {14, 3}}};
    const Owned<TPolyLineCollection> lines = LineLayer(copy);
    EXPECT_EQ(Synchronise(fixed, lines, 0)->FError, 0);
    EXPECT_EQ(PathsOf(*lines), copy);
}

TEST(GravitySync, AShortDanglingLineKeepsItsFreeEnd)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> fixed = LineLayer({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}});
    // Both ends lie within 0.5 of the node (10, 0), at about 0.22 and 0.36. Pulling both onto it
    // would leave a line without length.
    const Path stub = {{10.2, 0.1}, {10.3, 0.2}};
    const Owned<TPolyLineCollection> lines = LineLayer({stub});
    EXPECT_EQ(Synchronise(fixed, lines, 0.5)->FError, 0);
    EXPECT_EQ(PathsOf(*lines).front(), stub);
}

TEST(GravitySync, AGraftOntoALongerFixedLineKeepsTheAdjustedDirection)
{
    RegisterGeomTools();
    // The adjusted line ends at the common node; its free end lies beyond the reach of cutting
    // (0.75 of the gravity) but within the gravity of the fixed line's middle vertex.
    const Owned<TPolyLineCollection> fixed = LineLayer({{{20, 0}, {10, 0}, {0, 0}}});
    // The free end is 0.45 from the vertex (10, 0): more than 0.75 * 0.5 = 0.375, less than 0.5.
    const Owned<TPolyLineCollection> lines = LineLayer({{{10, 0.45}, {5, 0.3}, {0.2, 0.1}}});
    const auto tool = Synchronise(fixed, lines, 0.5);
    ASSERT_EQ(tool->GetKomplementaries()->Count(), 1);
    // The line takes over the fixed course between the two vertices, so its own middle point (5,
    // 0.3) is gone, while the fixed line is not cut at (10, 0).
    EXPECT_EQ(PathsOf(*lines).front(), (Path{{10, 0}, {0, 0}}));
    EXPECT_EQ(LineAt(*lines, 0)->GetGIndex(), 10);
    EXPECT_EQ(PathsOf(*fixed).front(), (Path{{20, 0}, {10, 0}, {0, 0}}));
}

// The code names the layer at fault, 1 for the lines to adjust and 2 for the fixed ones, and an
// empty layer counts the same as none.
TEST(GravitySync, MissingLayersAreErrors)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> fixed = LineLayer({{{0, 0}, {10, 0}}});
    const Owned<TPolyLineCollection> empty = New<TPolyLineCollection>();
    EXPECT_EQ(Synchronise(fixed, empty, 1)->FError, 1);
    EXPECT_EQ(Synchronise(fixed, nullptr, 1)->FError, 1);
    const Owned<TPolyLineCollection> lines = LineLayer({{{0, 0}, {10, 0}}});
    EXPECT_EQ(Synchronise(empty, lines, 1)->FError, 2);
    EXPECT_EQ(Synchronise(nullptr, lines, 1)->FError, 2);
}

// Tries one degree on either side of the limit. Only the first line comes near a fixed one: the
// second leaves to the left, a right angle or more from both.
TEST(GravitySync, LinesLeavingANodeUnderThirtyDegreesApartFormABridge)
{
    RegisterGeomTools();
    for (const auto& [degrees, bridges] : {std::pair{29.0, 1}, std::pair{31.0, 0}}) {
        const double angle = degrees * std::numbers::pi / 180;
        const Owned<TPolyLineCollection> fixed = LineLayer({{{0, 0}, {20, 0}}, {{0, 0}, {0, -20}}});
        const Owned<TPolyLineCollection> lines =
            LineLayer({{{0.1, 0.1}, {20 * std::cos(angle), 20 * std::sin(angle)}}, {{0.1, 0.1}, {-20, 0}}});
        const auto tool = Synchronise(fixed, lines, 0.5);
        EXPECT_EQ(tool->GetKomplementaries()->Count(), bridges) << degrees;
        // The start is pulled onto the node in both runs, so the angle decides only about the
        // bridge.
        EXPECT_EQ(PathsOf(*lines).front().front(), (TDoubleCoord{0, 0})) << degrees;
    }
}

} // namespace
} // namespace kib::test
