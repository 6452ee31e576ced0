/*
 * Checks the search for nodes in a small line network and the search for sharp bends in polylines.
 * The fixture's finder lives for one whole test and keeps its settings between runs, so a changed
 * field affects the searches after it. The nodes it finds also serve as input to a second tool,
 * which leads back from them to lines.
 */
#include "app/geomtools/network/connections.h"
#include "app/geomtools/network/singularities.h"
#include "draw/device/projection.h"
#include "draw/geometry/angles.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

using ::testing::ElementsAre;

class FixedView : public TProjection {
public:
    TDoubleRect GetModelView() const override { return {0, -1, 15, 1}; }
};

/// Along the X axis: a free end at 0, a joint at 5, a fork at 10, and free ends at 20 and 30.
class LineNetwork : public ::testing::Test {
protected:
    Owned<TEntity> FindNodes()
    {
        finder->SetInput(layer);
        finder->DoIt();
        return OwnedAs<TEntity>(finder->TakeOutput());
    }

    std::vector<double> FindPlaces()
    {
        const Owned<TEntity> nodes = FindNodes();
        std::vector<double> places;
        for (const TNode* node : nodes->ElementsOf<TNode>())
            places.push_back(node->GetX());
        std::ranges::sort(places);
        return places;
    }

    // The bend at (10, 9) is an inner vertex, not a node; if it were one, 10 would turn up twice
    // when all nodes are asked for.
    Owned<TPolyLineCollection> layer =
        LineLayer({{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {{10, 0}, {10, 9}, {30, 0}}});
    Owned<TFindBreakLineConnections> finder = New<TFindBreakLineConnections>();
};

TEST_F(LineNetwork, NodesAreChosenByBranchesAndView)
{
    EXPECT_THAT(FindPlaces(), ElementsAre(0, 20, 30));
    EXPECT_EQ(finder->FConnectionsNumber, 1);
    finder->FConnectionsNumber = 3;
    EXPECT_THAT(FindPlaces(), ElementsAre(10));

    finder->FAllNodes = finder->FByProjection = true;
    EXPECT_THAT(FindPlaces(), ElementsAre(0, 5, 10, 20, 30));
    const Owned<FixedView> view = New<FixedView>();
    finder->FProjection = view.Get();
    // The view spans x from 0 to 15, so 20 and 30 fall outside; the node at 0, right on the edge,
    // is left out too.
    EXPECT_THAT(FindPlaces(), ElementsAre(5, 10));
    EXPECT_EQ(LineAt(*layer, 0)->GetOwnersCount(), 1);
}

TEST_F(LineNetwork, NodesLeadBackToTheElementsOfALayer)
{
    const Owned<TEntity> freeEnds = FindNodes();
    const Owned<TPolyLineCollection> other = New<TPolyLineCollection>();
    AddShape(*other, *LineAt(*layer, 2));
    const Owned<TFindLinesInNodesForEntity> tool = New<TFindLinesInNodesForEntity>();
    tool->SetInput(freeEnds);
    tool->FLinesEntity = other.Get();
    tool->DoIt();
    EXPECT_EQ(OwnedAs<TEntity>(tool->TakeOutput())->Elements(), other->Elements());
}

TEST(Singularities, AreTheSharpBreaksAwayFromTheEnds)
{
    // Vertex 3 turns by about 0.05 rad, too little to count, and vertex 4 by about 1.52, hence the
    // tolerance of 0.1 below. The second line has no inner vertex.
    const auto layer = LineLayer({{{0, 0}, {5, 0}, {5, 5}, {25, 5}, {45, 6}, {45, 30}}, {{0, 0}, {1, 1}}});
    const Owned<TFindSingularities> tool = New<TFindSingularities>();
    tool->DoIt();
    EXPECT_EQ(tool->FError, 1);

    const auto findVertices = [&] {
        tool->SetInput(layer);
        tool->DoIt();
        const Owned<TEntity> found = OwnedAs<TEntity>(tool->TakeOutput());
        std::vector<int> vertices;
        for (const TSingularity* singularity : found->ElementsOf<TSingularity>()) {
            vertices.push_back(singularity->FCoordIndex);
            EXPECT_EQ(singularity->FX, singularity->FLine->GetX(singularity->FCoordIndex));
            EXPECT_NEAR(singularity->FAngle, kPi / 2, 0.1);
        }
        return vertices;
    };
    EXPECT_THAT(findVertices(), ElementsAre(1, 2, 4));
    // Vertex 1, 5 units from the line's start, now drops out, while vertex 4, 24 units from the
    // end, stays.
    tool->FNoBorderPoints = true;
    EXPECT_THAT(findVertices(), ElementsAre(2, 4));
    EXPECT_EQ(tool->FError, 0);
}

} // namespace
} // namespace kib::test
