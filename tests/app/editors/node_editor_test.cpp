/*
 * Plays mouse and key events to the node and line-dividing tools in an editing window and compares
 * the geometry that results. Both areas hold the one border `middle`, so an edit of it has to show
 * in west and east alike. A picture taken before an edit tells whether the tool's drawing came and
 * went, and the teardown demands that no name stayed unresolved.
 */
#include "editing_window.h"
#include "geo/space/area_element.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// Two areas side by side, with a border between them that runs north through the middle of the view.
struct NodeEditor : testing::Test, EditingWindow {
    NodeEditor()
    {
        Open();
        middle = Border({At(0, -60), At(0, 0), At(0, 60)});
        west->AddBorder(middle);
        west->AddBorder(Border({At(0, 60), At(-80, 60), At(-80, -60), At(0, -60)}));
        // False takes the border against its own direction: it runs north for west, while east
        // needs it from 60 down to -60 to close its ring.
        east->AddBorder(middle, false);
        east->AddBorder(Border({At(0, -60), At(80, -60), At(80, 60), At(0, 60)}));
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    TPolyLineElement* Border(const Path& points) const
    {
        return GeometryOf<TPolyLineElement>(&AddLine("LIN_DET", points));
    }

    Ref<TPolyLineElement> middle;
    Owned<TPolyLineAreaElement> west = New<TPolyLineAreaElement>();
    Owned<TPolyLineAreaElement> east = New<TPolyLineAreaElement>();
};

TEST_F(NodeEditor, AJunctionTakesItsNeighboursAlongAndSnaps)
{
    AddLine("LIN_PAR", {At(20, 90), At(20, 120)});
    Work("NODES", "MOVENODE");
    Click(At(1, 61));
    MouseMove(At(10, 70));
    EXPECT_TRUE(IsFreeOfLitter());
    Click(At(22, 88));

    for (const TAreaElement* area : {west.Get(), east.Get()}) {
        EXPECT_EQ(std::ranges::count(area->Coords(), At(20, 90)), 1);
        EXPECT_EQ(std::ranges::count(area->Coords(), At(0, 60)), 0);
        EXPECT_EQ(area->GetMaxY(), At(20, 90).Y);
    }
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(NodeEditor, AFrameDraggedUpwardsSelectsAndTheSelectionSurvivesAnInsertion)
{
    Work("NODES", "MOVENODE");
    const QImage untouched = Picture();
    Drag(At(20, -10), At(-20, 80));
    EXPECT_NE(Picture(), untouched);
    // The frame holds the nodes at 0 and 60 but not the one at -60. The new vertex at -30 becomes
    // index 1 and pushes the selected ones to 2 and 3.
    Click(At(1, -30), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(middle->VertexCount(), 4);
    EXPECT_TRUE(IsFreeOfLitter());

    Click(At(0, 0));
    Click(At(30, 0));
    for (const auto& [index, x] : {std::pair{0, 0}, {1, 0}, {2, 30}, {3, 30}})
        EXPECT_NEAR(middle->GetX(index), At(x, 0).X, 1) << index;

    Click(At(0, -30), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(middle->VertexCount(), 3);
}

TEST_F(NodeEditor, EscapeDropsAMove)
{
    Work("NODES", "MOVENODE");
    const QImage untouched = Picture();
    Click(At(0, 0));
    MouseMove(At(30, 10));
    EXPECT_NE(Picture(), untouched);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Picture(), untouched);
    EXPECT_EQ(middle->GetCoord(1), At(0, 0));
}

TEST_F(NodeEditor, ADividedBorderStillBoundsBothAreas)
{
    Work("NODES", "DIVIDELINE");
    const QImage untouched = Picture();
    Click(At(0, 30));
    EXPECT_NE(Picture(), untouched);
    Click(At(0, 30), Qt::RightButton);
    EXPECT_EQ(Picture(), untouched);
    EXPECT_EQ(Layer("LIN_DET").Count(), 3);

    Click(At(0, 30));
    Click(At(10, 5));
    EXPECT_EQ(Layer("LIN_DET").Count(), 4);
    // The second click lands near the node at 0, so the border is cut there; `middle` keeps the
    // northern half, and a fourth line takes the rest.
    EXPECT_EQ(middle->Coords(), (Path{At(0, 0), At(0, 60)}));
    EXPECT_EQ(east->Count(), 3);
    EXPECT_DOUBLE_EQ(east->GetArea(), 80 * 120);
    EXPECT_TRUE(IsFreeOfLitter());
}

} // namespace
} // namespace kib::test
