#include "app/geomtools/search/spatial_relations.h"
#include "editing_window.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct Selectors : testing::Test, EditingWindow {
    Selectors() { Open(); }
    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    QSet<TElement*> Selected() const
    {
        const TSuperList list = As<TEntity>(FindZarnoEntity(world, "World.WorkPlace.Selection"))->Elements();
        return {list.begin(), list.end()};
    }
};

TEST_F(Selectors, ClicksAndFramesChangeTheSelection)
{
    TElement* low = &AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    TElement* high = &AddLine("LIN_DET", {At(-100, 40), At(100, 40)});
    // Its rectangle meets the frame, but the line does not.
    AddLine("LIN_DET", {At(-100, 80), At(120, 80), At(120, -60)});
    Work("SELECTION", "SELECTBORDERS");
    const QImage untouched = Picture();

    Click(At(0, 2));
    EXPECT_EQ(Selected(), QSet{low});
    EXPECT_NE(Picture(), untouched);
    EXPECT_TRUE(IsFreeOfLitter());
    Drag(At(20, -20), At(-20, 60), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QSet{high});
    Drag(At(-20, 60), At(20, -20));
    EXPECT_EQ(Selected(), (QSet{low, high}));
    Drag(At(-20, 60), At(20, 20), Qt::ControlModifier);
    EXPECT_EQ(Selected(), QSet{low});
    Click(At(0, 20));
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_EQ(Picture(), untouched);
}

Owned<TAreaElement> Box(double minX, double minY, double maxX, double maxY)
{
    auto area = New<TAreaElement>();
    area->SetCoords(Path{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}});
    area->CalculateLabelProps();
    return area;
}

TEST(SpatialRelations, AreasMustOverlapButLinesMayTouch)
{
    const auto tool = New<TSpatialAnalysisTool>();
    const auto square = Box(0, 0, 10, 10);
    EXPECT_TRUE(tool->Relate(square, Box(4, 4, 6, 6).Get()));
    EXPECT_TRUE(tool->Relate(square, Box(1, -50, 2, 20).Get()));
    EXPECT_FALSE(tool->Relate(square, Box(10, 0, 20, 10).Get()));

    const auto along = NewPolyLine(Path{{2, 0}, {8, 0}});
    EXPECT_TRUE(tool->Relate(square, along) && tool->FInside);
    EXPECT_TRUE(tool->Relate(NewPolyLine(Path{{-50, 5}, {20, 5}}).Get(), square) && !tool->FInside);

    const auto near = NewPolyLine(Path{{5, 1}, {5, 9}});
    EXPECT_FALSE(tool->Relate(along, near));
    tool->FTolerance = 1;
    EXPECT_TRUE(tool->Relate(along, near));
}

TEST_F(Selectors, FiltersKeepWhatMeetsAnAreaOrARectangle)
{
    TElement* crossing = &AddLine("LIN_DET", {{-50, 5}, {20, 5}});
    TElement* inside = &AddLine("LIN_DET", {{2, 2}, {4, 2}});
    AddLine("LIN_DET", {{30, 30}, {40, 40}});
    Layer("ARE_PAR").Add<TGeometryElement>()->SetGeometry(Box(0, 0, 10, 10).Get());
    const auto resultOf = [this](TSpatialFilter& filter) {
        filter.SetInput(&Layer("LIN_DET"));
        filter.DoIt();
        return As<TEntity>(filter.TakeOutput().Get())->Elements();
    };

    const auto byAreas = New<TSelectGeometryElementsByAreas>();
    byAreas->FAreas = &Layer("ARE_PAR");
    EXPECT_EQ(resultOf(*byAreas), (TSuperList{crossing, inside}));
    byAreas->FStrictlyInside = true;
    EXPECT_EQ(resultOf(*byAreas), TSuperList{inside});

    const auto byRect = New<TSelectGeometryElementsByRect>();
    byRect->FRectElement = Layer("ARE_PAR").Get(0);
    EXPECT_EQ(resultOf(*byRect), (TSuperList{crossing, inside}));
}

} // namespace
} // namespace kib::test
