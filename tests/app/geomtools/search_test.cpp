/*
 * Checks how a place on the map becomes a snapped point or a picked shape, and how lines are
 * collected from nested layers. The snapping tests share one tool that borrows two quadtrees and a
 * grid; a helper sets the cursor, runs the tool and returns status and place as one value to
 * compare. The picking tests run a new tool per query on a layer whose shapes overlap on purpose,
 * so that order and kind decide the result. The extractor test keeps one tool and changes its
 * limits step by step, so its steps depend on their order.
 */
#include "app/geomtools/register.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/geomtools/search/pick_up.h"
#include "app/geomtools/search/snapping.h"
#include "draw/geometry/wcs_world.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

class Snapping : public ::testing::Test {
protected:
    Snapping()
    {
        lineTree->AddEntriesOf(*lines);
        auto* point = New<TPointElement>().Release();
        // The point lies 0.75 beyond the line end at (25, 5), so both are within the snap distance
        // of a cursor on that end.
        point->SetXY(25.75, 5);
        pointTree->Add(point);
        grid->FdX = grid->FdY = 100;

        // The tool gets plain pointers to the grid and the trees, which stay with the fixture.
        tool->FGrid = grid.Get();
        tool->FFrameQT = lineTree.Get();
        tool->FSnapQT_PNT = pointTree.Get();
        tool->FSnapToGrid = tool->FSnapToPoint = tool->FSnapToLine = true;
        tool->FSnapToLinePoint = tool->FSnapToLineBody = true;
        tool->FSnapDistance = 1;
    }

    /// Status and place.
    using Snap = std::tuple<int, double, double>;
    static constexpr Snap kNoSnap{snapNone, 0, 0};

    // Without a snap the place is reported as 0, 0, so a coordinate left from an earlier call
    // cannot upset the comparison with kNoSnap.
    Snap SnapAt(double x, double y)
    {
        tool->FX = x;
        tool->FY = y;
        tool->DoIt();
        return tool->FSnapped ? Snap{tool->FSnapStatus, tool->FSnapX, tool->FSnapY}
                              : Snap{tool->FSnapStatus, 0, 0};
    }

    // Members are destroyed in reverse order: the tool goes first, then the grid and the trees it
    // points to, and the lines last.
    Owned<TPolyLineCollection> lines = LineLayer({{{5, 5}, {15, 5}, {25, 5}}, {{15, 6}, {15, 20}}});
    Owned<TRectEntityQTree> lineTree = New<TRectEntityQTree>();
    Owned<TRectEntityQTree> pointTree = New<TRectEntityQTree>();
    Owned<TSpaceGrid> grid = New<TSpaceGrid>();
    Owned<TPointLineSnapTool> tool = New<TPointLineSnapTool>();
};

// Nodes lie 100 apart and the limit is 1. The cursor (-399.4, -300.5) is about 0.78 from (-400,
// -300) and snaps, while (-402.3, -307.8) is more than 8 away and does not. Rounding has to work
// below zero too.
TEST_F(Snapping, TakesTheNearestGridNodeOnEitherSideOfZero)
{
    EXPECT_EQ(SnapAt(400.4, 300.4), Snap(snapGrid, 400, 300));
    EXPECT_EQ(SnapAt(-399.4, -300.5), Snap(snapGrid, -400, -300));
    EXPECT_EQ(SnapAt(-402.3, -307.8), kNoSnap);
    // A spacing of zero switches the grid off instead of being used as a divisor; with the old
    // spacing (400, 0) would be a node.
    grid->FdY = 0;
    EXPECT_EQ(SnapAt(400, 0), kNoSnap);
}

TEST_F(Snapping, RanksPointsOverVerticesOverBodies)
{
    // The cursor is exactly on a line vertex, yet the point 0.75 away wins, because rank comes
    // before distance. A point snap gives no line as output.
    EXPECT_EQ(SnapAt(25, 5), Snap(snapPoint, 25.75, 5));
    EXPECT_EQ(tool->GetOutput(), nullptr);

    // The vertex is exactly 1 away, so the limit itself still counts, and it beats the line body
    // directly under the cursor.
    EXPECT_EQ(SnapAt(6, 5), Snap(snapLinePoint, 5, 5));
    EXPECT_TRUE(tool->FWasEnd);
    // (15, 5) and (15, 6) are both 0.5 away. The winner is an inner vertex of the first line, so
    // FWasEnd is false.
    EXPECT_EQ(SnapAt(15, 5.5), Snap(snapLinePoint, 15, 5)) << "the first of two equally near";
    EXPECT_FALSE(tool->FWasEnd);

    EXPECT_EQ(SnapAt(20, 5.5), Snap(snapLineBody, 20, 5));
    EXPECT_EQ(tool->GetOutput(), LineAt(*lines, 0));
    // The index names the segment, here the second one, from (15, 5) to (25, 5). It returns to -1
    // when nothing is found.
    EXPECT_EQ(tool->FSnapIndex, 1);
    EXPECT_EQ(SnapAt(20, 7), kNoSnap);
    EXPECT_EQ(tool->FSnapIndex, -1);
}

TEST_F(Snapping, ObeysItsRestrictions)
{
    // The end (15, 20) is about 0.71 away and would win as a vertex. With ends barred, the body of
    // the same line takes over at (15, 19.5).
    tool->FNotEnds = true;
    EXPECT_EQ(SnapAt(15.5, 19.5), Snap(snapLineBody, 15, 19.5));
    tool->FTabuElement = LineAt(*lines, 1);
    EXPECT_EQ(SnapAt(15.5, 19.5), kNoSnap);

    // The lines move from the frame tree to the other one. They are not considered there until
    // FNoFrame is set.
    tool->FSnapQT = std::exchange(tool->FFrameQT, nullptr);
    EXPECT_EQ(SnapAt(20, 5.5), kNoSnap);
    tool->FNoFrame = true;
    EXPECT_EQ(SnapAt(20, 5.5), Snap(snapLineBody, 20, 5));

    tool = nullptr;
    EXPECT_TRUE(LineAt(*lines, 0)) << "the candidates were only borrowed";
}

TEST_F(Snapping, AimsInADirection)
{
    tool->FSnapInAngle = true;
    tool->FAngleTolerance = 1.5;
    tool->FAngle = 1.5;
    // (15, 5) is nearer, but it lies at about -0.46 radians from the cursor, 1.96 off the aim of
    // 1.5 and beyond the tolerance. (15, 6) lies at about 1.29 and is accepted.
    EXPECT_EQ(SnapAt(14.75, 5.125), Snap(snapLinePoint, 15, 6));

    // Aimed 45 degrees down from (20, 5.5), the ray meets the line at (20.5, 5). That place is
    // taken, not the nearest one at (20, 5).
    tool->FAngle = -std::atan(1);
    const auto [status, x, y] = SnapAt(20, 5.5);
    EXPECT_EQ(status, snapLineBody);
    EXPECT_NEAR(Distance({x, y}, {20.5, 5}), 0, 1e-9);
}

/// A layer of: an area with a hole, an area of two parts of which one overlaps the first, a line and a point.
class MixedLayer : public ::testing::Test {
protected:
    // The order of adding matters, since picking takes the first match. The point (6, 6) lies in
    // the holed area, in the second area, on the line and on the point element.
    MixedLayer()
    {
        holed->AddHole(RingArea(Square(1, 1, 2)).Get());
        AddShape(*layer, *holed);
        AddShape(*layer, *RingArea(Square(5, 5, 10)))->AddGeometry(farPart);
        AddShape(*layer, *line);
        point->SetXY(6, 6);
        AddShape(*layer, *point);
    }

    template <class Tool>
    Owned<Tool> PickAt(double x, double y)
    {
        Owned<Tool> tool = New<Tool>();
        tool->SetInput(layer);
        tool->FX = x;
        tool->FY = y;
        tool->FTolerance = 0.1;
        tool->DoIt();
        return tool;
    }

    Owned<TGeometryElementCollection> layer = New<TGeometryElementCollection>();
    Owned<TPolyLineAreaElement> holed = RingArea(Square(0, 0, 10));
    Owned<TPolyLineAreaElement> farPart = RingArea(Square(30, 0, 10));
    Owned<TPolyLineElement> line = NewPolyLine(Path{{0, 6}, {20, 6}});
    Owned<TPointElement> point = New<TPointElement>();
};

TEST_F(MixedLayer, PickUpTakesTheFirstShapeOfItsKind)
{
    // Both areas contain (6, 6); the holed one was added first. At (2, 2) the cursor is in its
    // hole, which does not count as area.
    EXPECT_EQ(PickAt<TPickUpAreaElement>(6, 6)->GetOutput(), holed.Get());
    EXPECT_EQ(PickAt<TPickUpPolyLineElement>(6, 6)->GetOutput(), line.Get());
    EXPECT_EQ(PickAt<TPickUpPointElement>(6, 6)->GetOutput(), point.Get());
    EXPECT_FALSE(PickAt<TPickUpAreaElement>(2, 2)->FFound);
    EXPECT_FALSE(PickAt<TPickUpPolyLineElement>(4, 0)->FFound) << "a border";

    const auto part = PickAt<TPickUpAreaElement>(35, 5);
    EXPECT_EQ(part->GetOutput(), farPart.Get());
    EXPECT_TRUE(part->FMulti);
    // The output is the part that was hit, and FMultiElement leads to the whole geometry it
    // belongs to.
    EXPECT_EQ(part->FMultiElement.Get(), GeometryOf(layer->Get(1)));

    RegisterGeomTools();
    const auto element = PickAt<TPickUpGeometryElement>(35, 5);
    EXPECT_EQ(element->GetOutput(), layer->Get(1));
    // The layer's elements are of derived classes, so the name of their base class matches none of
    // them.
    element->SetElementClassName("TGeometryElement");
    element->DoIt();
    EXPECT_FALSE(element->FFound) << "only the very class counts";
}

TEST_F(MixedLayer, ExtractorCollectsBordersHolesFirst)
{
    // The same line is now in the layer twice, which makes six lines: hole, outer border, two
    // parts and the line twice. Without duplicates five remain.
    AddShape(*layer, *line);
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    const auto extract = [&] {
        extractor->SetInput(layer);
        extractor->DoIt();
        return extractor->TakeLines();
    };
    // Listing the lines without an output gives the same lines in the same order, shared ones as often.
    const Owned<TEntity> all = extract();
    EXPECT_EQ(all->Count(), 6);
    EXPECT_EQ(extractor->ListLines(), all->ElementsOf<TPolyLineElement>());
    EXPECT_EQ(LinesToCopy(layer), all->ElementsOf<TPolyLineElement>());
    extractor->FNoDuplicates = true;
    const Owned<TEntity> shared = extract();
    EXPECT_THAT(PathsOf(*shared), ::testing::ElementsAre(Square(1, 1, 2), Square(0, 0, 10), Square(5, 5, 10),
                                                         Square(30, 0, 10), line->Coords()));
    EXPECT_EQ(shared->Get(4), line.Get());
    EXPECT_EQ(extractor->ListLines(), shared->ElementsOf<TPolyLineElement>());
    // Not below the shapes: neither the borders of the areas nor their holes.
    extractor->FMaxLevel = 3;
    const Owned<TEntity> shallow = extract();
    EXPECT_EQ(PathsOf(*shallow), std::vector<Path>{line->Coords()});
    EXPECT_EQ(extractor->ListLines(), shallow->ElementsOf<TPolyLineElement>());
    // Zero lifts the level limit again, so the copies below are compared with the full list.
    extractor->FMaxLevel = 0;

    extractor->FCopyLines = true;
    const Owned<TEntity> copies = extract();
    EXPECT_EQ(PathsOf(*copies), PathsOf(*shared));
    EXPECT_NE(copies->Get(4), line.Get());

    // At level 4 the hole, the border of the first area and the line are reached.
    extractor->FMaxLevel = 4;
    EXPECT_EQ(extract()->Count(), 3) << "the parts of the multi-area lie deeper";
    extractor->FMaxLevel = 1;
    // Placed directly in the layer, without an element around it, the line is reached even at
    // level 1.
    layer->AddElement(line);
    EXPECT_EQ(extract()->Count(), 1);
}

} // namespace
} // namespace kib::test
