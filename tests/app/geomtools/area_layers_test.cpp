/*
 * Draws small layers of lines and areas whose sizes can be worked out by hand and runs the area
 * tools on them: union, islands, pseudo borders, layer integration, areas from lines, ring sorting
 * and layer reconstruction. A tool gets its inputs through fields, properties or SetInput, then
 * DoIt runs, and the result is read from its output and its FError. Areas built from lines share
 * borders with their neighbours, while plain squares only carry coordinates, and several tests
 * depend on that difference. Refused runs are checked as closely as successful ones, down to the
 * message and to sources left as they were.
 */
#include "app/geomtools/areas/area_layer_tools.h"
#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/areas/geometry_union.h"
#include "app/geomtools/areas/hole_assignment.h"
#include "app/geomtools/areas/layer_reconstruction.h"
#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/register.h"
#include "kernel/message_codes.h"
#include "kernel/values/list_elements.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_world.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

// An area that knows only its own coordinates and no border lines, which is what makes the union
// below refuse a pair of them.
Owned<TAreaElement> PlainSquare(double x, double y, double side)
{
    Owned<TAreaElement> area = New<TAreaElement>();
    area->SetCoords(Square(x, y, side));
    area->CalculateLabelProps();
    return area;
}

/// The areas that the lines enclose, each shared with its neighbours.
Owned<TEntity> AreasOf(const std::vector<Path>& lines, Owned<TPolyLineCollection>& layer)
{
    // The layer goes back through the second parameter, so the caller can hold the lines as long
    // as the areas made from them.
    layer = LineLayer(lines);
    return BuildAreasOfLines(*layer, true);
}

// The result still belongs to the collection searched.
TAreaElement* AreaAt(const TEntity& areas, TDoubleCoord point)
{
    return FirstAreaAt(&areas, point);
}

/// Two rooms of 10 by 10 side by side, and a third one over the right one.
struct Rooms : ::testing::Test {
    Rooms() { RegisterGeomTools(); }

    // Must stay declared before areas, whose initialiser fills it. In the other order lines would
    // be initialised afterwards and lose the layer. It also means that the areas are destroyed
    // before their lines.
    Owned<TPolyLineCollection> lines;
    Owned<TEntity> areas = AreasOf(
        {{{0, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 10}, {0, 10}, {0, 0}}, {{10, 0}, {10, 10}, {20, 10}}},
        lines);
    // Each point lies in the middle of its room, away from the borders. The three pointers are
    // borrowed from areas.
    TAreaElement* left = AreaAt(*areas, {5, 5});
    TAreaElement* right = AreaAt(*areas, {15, 5});
    TAreaElement* upper = AreaAt(*areas, {15, 15});
};

TEST_F(Rooms, AUnionTellsWhyItMadeNothing)
{
    const Owned<TAreaElement> plain = PlainSquare(30, 0, 5);
    const Owned<TAreaElement> otherPlain = PlainSquare(40, 0, 5);
    struct Case {
        const char* name;
        TGeometry* first;
        TGeometry* second;
        int error;
    };
    // Left and right share the side at x = 10, while left and upper meet only in the point (10,
    // 10). Joining left with itself cancels every side, so no ring remains.
    const Case cases[] = {
        {"a shared border", left, right, geNone},
        {"a corner only", left, upper, geNoCommonBorder},
        {"a missing area", left, nullptr, geMissing},
        {"plain areas", plain, otherPlain, geNotAvailable},
        {"different classes", left, plain, geDifferentClasses},
        {"a line", LineAt(*lines, 0), left, geUnsupported},
        {"every border shared: nothing left to bound it", left, left, geNoResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Owned<TGeometryUnion> tool = New<TGeometryUnion>();
        // Both inputs are passed as handles through numbered properties, and the missing area
        // arrives that way as a null pointer.
        tool->SetPropertyNumber(1, HandleOf(c.first));
        tool->SetPropertyNumber(2, HandleOf(c.second));
        tool->DoIt();
        EXPECT_EQ(tool->FError, c.error);
        const auto* joined = As<TAreaElement>(tool->GetOutput());
        // There is an output exactly when no error is reported, so a refused pair must not leave a
        // half-made area.
        EXPECT_EQ(joined != nullptr, c.error == geNone);
        if (joined) {
            // Two rooms of 100 each. The point (5, 5) of the left room must lie inside the joined
            // area too.
            EXPECT_NEAR(joined->GetArea(), 200, 1e-9);
            EXPECT_TRUE(joined->XYIsInside(5, 5));
        }
    }
    // Difference and intersection are given the very pair that the union can join, so their
    // refusal does not come from the input.
    for (const Owned<TGeometryTool>& tool : {Owned<TGeometryTool>(New<TGeometryDifference>()),
                                             Owned<TGeometryTool>(New<TGeometryIntersection>())}) {
        tool->FGeometry1 = left;
        tool->FGeometry2 = right;
        tool->DoIt();
        EXPECT_EQ(tool->FError, geNotAvailable);
        EXPECT_EQ(tool->NumberToPropertyName(0), "");
    }
}

TEST_F(Rooms, IslandsAreTheBlocksOfAreasOfTheClass)
{
    // The left and the upper room belong to stands, here text collections; they touch at a corner only, so
    // they are two islands.
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    const Owned<TOwnerEntity> stands = New<TOwnerEntity>();
    // Each room gets a collection of its own in stands and goes into the layer as well. The right
    // room is only in the layer, so it belongs to no stand yet and forms no island.
    for (TAreaElement* area : {left, upper})
        AddShape(*stands->Add<TTextCollection>(), *area);
    AddShape(*layer, *left);
    AddShape(*layer, *upper);
    AddShape(*layer, *right);

    const Owned<TCreateIslandAreas> tool = New<TCreateIslandAreas>();
    tool->SetPropertyByName("RefAreaClassName", QString("TTextCollection"));
    tool->SetInput(layer);
    tool->DoIt();
    const auto* islands = As<TEntity>(tool->GetOutput());
    ASSERT_TRUE(islands);
    ASSERT_EQ(islands->Count(), 2);
    // The islands are named by their number, counted from 1.
    EXPECT_EQ(islands->Get(0)->GetName(), "1");
    EXPECT_EQ(islands->Get(1)->GetName(), "2");
    std::vector<double> sizes;
    for (const TAreaElement* island : islands->ElementsOf<TAreaElement>())
        sizes.push_back(island->GetArea());
    EXPECT_THAT(sizes, ::testing::Each(::testing::DoubleNear(100, 1e-9)));
    EXPECT_TRUE(tool->TestLine(nullptr));

    // With the right room in a stand too, the three become one island.
    AddShape(*stands->Add<TTextCollection>(), *right);
    // The same tool runs again on the unchanged layer and must notice the new stand. The right
    // room shares a side with both others and so links them: 3 times 100 in one island. The output
    // is fetched anew, not taken from the earlier pointer.
    tool->DoIt();
    ASSERT_EQ(As<TEntity>(tool->GetOutput())->Count(), 1);
    EXPECT_NEAR(As<TAreaElement>(As<TEntity>(tool->GetOutput())->Get(0))->GetArea(), 300, 1e-9);
}

TEST_F(Rooms, APseudoBorderHasOneReferenceElementOnBothSides)
{
    // The lower rooms are two parts of one stand, the upper room is another stand.
    const Owned<TOwnerEntity> stands = New<TOwnerEntity>();
    // One collection holds both lower rooms, so the side between them has the same element to its
    // left and right. The side between right and upper separates two stands and is a true border.
    auto* lower = stands->Add<TTextCollection>();
    AddShape(*lower, *left);
    AddShape(*lower, *right);
    AddShape(*stands->Add<TTextCollection>(), *upper);

    const Owned<TFindAreaPseudoBorders> tool = New<TFindAreaPseudoBorders>();
    tool->FRefAreasLayer = stands.Get();
    tool->SetPropertyByName("RefAreaClassName", QString("TTextCollection"));
    tool->SetInput(lines);
    tool->DoIt();
    // Takes the result over from the tool, so this test owns it from here on.
    const Owned<TEntity> found = OwnedAs<TEntity>(tool->TakeOutput());
    ASSERT_TRUE(found);
    // Either direction is accepted, since only the place of the line matters.
    EXPECT_THAT(PathsOf(*found),
                ::testing::ElementsAre(::testing::AnyOf(Path{{10, 0}, {10, 10}}, Path{{10, 10}, {10, 0}})));
}

TEST(LayerIntegration, AreasTakeTheElementOfTheSecondLayerFirst)
{
    RegisterGeomTools();
    Owned<TPolyLineCollection> wideLines;
    Owned<TPolyLineCollection> narrowLines;
    // The wide square covers 400 and the narrow one 100, which lies wholly inside it, in the lower
    // right quarter.
    const Owned<TEntity> wide = AreasOf({Square(0, 0, 20)}, wideLines);
    const Owned<TEntity> narrow = AreasOf({Square(10, 0, 10)}, narrowLines);
    const Owned<TAreaCollection> first = New<TAreaCollection>();
    const Owned<TAreaCollection> second = New<TAreaCollection>();
    AddShape(*first, *As<TAreaElement>(wide->Get(0)))->SetUID("wide");
    AddShape(*second, *As<TAreaElement>(narrow->Get(0)))->SetUID("narrow");

    const Owned<TIntegrateAreaLayers> tool = New<TIntegrateAreaLayers>();
    const ScriptedPrompt prompt;
    tool->FAreas1 = first.Get();
    // Run without the second layer, which gives the first of the two messages expected below.
    tool->DoIt();
    tool->FAreas2 = second.Get();
    // Lines for one layer only are refused as well, which gives the second message.
    tool->FLines1 = wideLines.Get();
    tool->DoIt();
    EXPECT_EQ(prompt.Texts(), (QStringList{"Area layers integration Areas2 chybí nebo je prázdná!",
                                           "Area layers integration Lines chybí nebo je prázdná!"}));
    // With no lines for either layer the tool goes on, and it records this in FNoLines.
    tool->FLines1 = nullptr;
    tool->DoIt();
    EXPECT_TRUE(tool->FNoLines);

    std::map<QString, double> sizes;
    // Sums by UID, so it does not matter into how many areas a layer's part is cut. The narrow
    // layer keeps its 100, and the wide one is left with 400 - 100 = 300.
    for (TGeometryElement* made : As<TEntity>(tool->GetOutput())->ElementsOf<TGeometryElement>())
        sizes[made->GetUID()] += GeometryOf<TAreaElement>(made)->GetArea();
    EXPECT_EQ(sizes, (std::map<QString, double>{{"narrow", 100}, {"wide", 300}}));
    EXPECT_EQ(GeometryOf<TAreaElement>(first->Get(0))->GetArea(), 400) << "the sources stay";
    // The lines passed in for the refused run must not have been cut or moved.
    EXPECT_EQ(PathsOf(*wideLines), std::vector<Path>{Square(0, 0, 20)});
}

TEST(AreasFromLinesAndPoints, EachAreaWithAPointGetsOneElement)
{
    RegisterGeomTools();
    // The third line closes the gap between the two squares, so there are three areas: x from 0 to
    // 10, 10 to 20 and 20 to 30.
    const auto lines =
        LineLayer({Square(0, 0, 10), Square(20, 0, 10), {{10, 0}, {20, 0}, {20, 10}, {10, 10}}});
    const Owned<TPointCollection> points = New<TPointCollection>();
    // Points a and b both fall into the first area and c into the last; the middle one gets none.
    for (const auto& [x, user] :
         std::initializer_list<std::pair<double, QString>>{{3, "a"}, {5, "b"}, {25, "c"}}) {
        const Owned<TPointElement> point = New<TPointElement>();
        point->SetXY(x, 5);
        AddShape(*points, *point)->SetUID(user);
    }
    const Owned<TCreateAreasFromLinesAndPoints> tool = New<TCreateAreasFromLinesAndPoints>();
    const auto run = [&] {
        tool->DoIt();
        return tool->FError;
    };
    // The inputs are supplied one at a time, and the error number tells which is still unfit: 1
    // without lines, 2 without points, 3 with a class that cannot be used for the areas.
    EXPECT_EQ(run(), 1);
    tool->SetInput(lines);
    EXPECT_EQ(run(), 2);
    tool->FPointsEntity = points.Get();
    tool->FAreaClassName = "TPointCollection";
    EXPECT_EQ(run(), 3);
    tool->FAreaClassName = "TPropertyGeometryElement";
    // Without this pair of names the UID of a point would have no stated way to the element made
    // for it.
    tool->GetTransferModel()->AddNameString("UID", "UID");
    tool->FNoLines = true;
    EXPECT_EQ(run(), 0);

    const auto* made = As<TEntity>(tool->GetOutput());
    // Three areas but only two elements, as the area without a point is left out. The first area
    // takes its UID from a, the earlier of its two points.
    ASSERT_EQ(made->Count(), 2);
    EXPECT_EQ(As<TGeometryElement>(made->Get(0))->GetUID(), "a");
    EXPECT_EQ(As<TGeometryElement>(made->Get(1))->GetUID(), "c");
    const auto* area = GeometryOf<TAreaElement>(made->Get(0));
    EXPECT_EQ(area->ClassName(), "TAreaElement") << "shares no border";
    // The reference point is that of the point a and not a computed centre.
    EXPECT_EQ(area->GetRefPoint(), (TDoubleCoord{3, 5}));
    EXPECT_EQ(tool->FCommentAreas, "Areas");
}

TEST(AreasFromLines, AnIslandDrawnTwiceIsOneHole)
{
    RegisterGeomTools();
    // A glade inside a stand group, its border once of the group's lines and once of its own.
    const Path island = {{5, 5}, {9, 5}, {9, 9}, {5, 9}, {5, 5}};
    // The border drawn twice must give one hole with and without cleaning the lines first.
    for (const bool clean : {false, true}) {
        const Owned<TPolyLineCollection> lines =
            LineLayer({{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}, island, island});
        const Owned<TEntity> areas = BuildAreasOfLines(*lines, clean);
        TAreaElement* group = AreaAt(*areas, {2, 2});
        ASSERT_TRUE(group) << clean;
        EXPECT_EQ(group->Holes().size(), 1u) << clean;
        // The outer square is 20 by 20 and the island 4 by 4. Counting the hole twice would give
        // 368.
        EXPECT_DOUBLE_EQ(group->GetArea(), 400 - 16) << clean;
        TAreaElement* glade = AreaAt(*areas, {7, 7});
        ASSERT_TRUE(glade) << clean;
        EXPECT_DOUBLE_EQ(glade->GetArea(), 16) << clean;
    }
}

TEST(AreasFromLines, WithoutNodesTheSameAreasComeInTheSameOrder)
{
    RegisterGeomTools();
    // Three by two squares of 10, each side a line of its own, some drawn from their other end; an inner
    // side drawn twice; a chain that leads nowhere; a loop and a triangle outside that touch the grid in
    // one node each; and an island in the first square.
    std::vector<Path> paths;
    // Three columns with three horizontal sides each make nine lines; the vertical loop below adds
    // eight.
    for (int x = 0; x < 30; x += 10) {
        for (int y = 0; y <= 20; y += 10)
            paths.push_back({{double(x), double(y)}, {double(x + 10), double(y)}});
    }
    for (int x = 0; x <= 30; x += 10) {
        for (int y = 0; y < 20; y += 10) {
            Path side = {{double(x), double(y)}, {double(x), double(y + 10)}};
            // Turns some of the vertical sides round, for instance those starting at (0, 0) and
            // (10, 10), so the result cannot depend on all lines running the same way.
            if ((x + y) % 20 == 0)
                std::ranges::reverse(side);
            paths.push_back(side);
        }
    }
    // Repeats the side between the first two squares of the lower row.
    paths.push_back({{10, 0}, {10, 10}});
    // This line and the next form the chain that leads nowhere. It leaves the grid at (30, 10) and
    // encloses nothing.
    paths.push_back({{30, 10}, {40, 10}, {40, 15}});
    paths.push_back({{40, 15}, {45, 20}});
    // The loop meets the grid only at (0, 20), and the triangle on the next line only at (20, 20).
    paths.push_back({{0, 20}, {-5, 30}, {-10, 20}, {0, 20}});
    paths.push_back({{20, 20}, {25, 25}, {15, 25}, {20, 20}});
    paths.push_back(Square(3, 3, 3));
    const Owned<TPolyLineCollection> lines = LineLayer(paths);

    // Writes each area as text with its hole flag, the points of all its rings in order and its
    // label point. Equal lists therefore mean equal areas in equal order, starting at the same
    // points.
    const auto describe = [](const TEntity& areas) {
        std::vector<std::string> described;
        for (auto* area : areas.ElementsOf<TAreaElement>()) {
            std::string text = area->FIsHole ? "hole" : "area";
            for (const Path& ring : area->Rings()) {
                for (const TDoubleCoord point : ring)
                    text += " " + std::to_string(point.X) + "," + std::to_string(point.Y);
                text += " |";
            }
            const TDoubleCoord label = area->GetRefPoint();
            text += " at " + std::to_string(label.X) + "," + std::to_string(label.Y);
            described.push_back(text);
        }
        return described;
    };
    // Built without asking for cleaning, while the tool below goes by way of its node tree, whose
    // presence is checked so that the two ways really differ.
    const Owned<TEntity> lean = BuildAreasOfLines(*lines);
    ASSERT_TRUE(lean);
    const Owned<TAreasFromClearLines> withNodes = New<TAreasFromClearLines>();
    withNodes->SetInput(lines.Get());
    withNodes->DoIt();
    ASSERT_TRUE(withNodes->GetQTree());
    const Owned<TElement> full = withNodes->TakeOutput();
    const std::vector<std::string> expected = describe(*As<TEntity>(full.Get()));
    // A failure here means that the expectation itself is wrong, whatever the lean way gives.
    EXPECT_EQ(expected.size(), 9u) << "six squares, the loop, the triangle and the island";
    EXPECT_EQ(describe(*lean), expected);
    // The shorter length keeps the index valid when the counts differ, because the EXPECT above
    // does not end the test.
    for (int i = 0; i < std::min(lean->Count(), As<TEntity>(full.Get())->Count()); ++i) {
        // Beyond equal coordinates, the areas must refer to equal borders.
        EXPECT_EQ(As<TPolyLineAreaElement>(lean->Get(i))->Borders(),
                  As<TPolyLineAreaElement>(As<TEntity>(full.Get())->Get(i))->Borders())
            << i;
    }
}

TEST(AreasFromLines, RingsAreSortedBySizeAndEqualOnesKeepTheirOrder)
{
    RegisterGeomTools();
    // Sides 3, 1, 2 and 1 again; the last ring runs clockwise, and its size is what counts.
    Path clockwise = Square(10, 0, 1);
    // Reversing the ring turns the sign of its area. Sorted by the signed value, it would be
    // smaller than every other ring.
    std::ranges::reverse(clockwise);
    const Owned<TAreaString> rings = New<TAreaString>();
    std::vector<TElement*> made;
    for (const Path& ring : {Square(0, 0, 3), Square(5, 0, 1), Square(7, 0, 2), clockwise})
        made.push_back(rings->Adopt(RingArea(ring)));
    for (const bool down : {false, true}) {
        const Owned<TSortAreasByAbsWholeArea> sort = New<TSortAreasByAbsWholeArea>();
        sort->FDown = down;
        sort->SetInput(rings.Get());
        // The input collection itself is rearranged, so the order is read from rings and not from
        // an output.
        sort->DoIt();
        const std::vector<TElement*> order(rings->ElementsView().begin(), rings->ElementsView().end());
        // The sizes are 9, 1, 4 and 1. The two rings of size 1 stay in their order of entry both
        // ways, so sorting down is not simply sorting up reversed.
        const std::vector<TElement*> expected = down ? std::vector{made[0], made[2], made[1], made[3]}
                                                     : std::vector{made[1], made[3], made[2], made[0]};
        EXPECT_EQ(order, expected) << down;
    }
}

TEST(LayerReconstruction, TellsOfPartsThatFoundNoAreaOrLostTheirsToAnother)
{
    RegisterGeomTools();
    TestWorld world;
    // The middle line divides the rectangle of 20 by 10 into two halves of 100 each.
    const auto lines = LineLayer({{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, {{10, 0}, {10, 10}}});
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    auto* both = layer->Add<TPropertyGeometryElement>();
    both->SetName("both");
    // The first two squares lie in the left half and the third in the right half. As the left half
    // can go to one part only, the second square finds it taken.
    const Owned<TAreaElement> parts[] = {PlainSquare(2, 2, 2), PlainSquare(6, 6, 2), PlainSquare(12, 2, 6)};
    both->AddGeometry(parts[0]);
    both->AddGeometry(parts[1]);
    auto* right = layer->Add<TPropertyGeometryElement>();
    right->SetGeometry(parts[2]);
    auto* outside = layer->Add<TPropertyGeometryElement>();
    outside->SetName("outside");
    // Lies beyond x = 20, outside everything the lines enclose.
    const Owned<TAreaElement> away = PlainSquare(30, 0, 5);
    outside->SetGeometry(away);
    const Owned<TOwnerEntity> lost = New<TOwnerEntity>();

    const Owned<TAreaLayerReconstruction> tool = New<TAreaLayerReconstruction>();
    tool->FLines = lines.Get();
    // Receives what could not be placed: the second part of "both" and the area of "outside",
    // hence the count of 2 below.
    tool->FLostEntity = lost.Get();
    tool->SetInput(layer);
    tool->DoIt();
    world.Codes();
    QStringList protocol;
    // Only messages for the protocol are compared; others that the tool may send are passed over.
    for (const TestWorld::Received& message : world.received) {
        if (message.code == tm_AddToProtocol)
            protocol << message.text;
    }
    EXPECT_EQ(protocol, (QStringList{"Plocha splynula s jinou: both", "NewArea lost: outside"}));
    EXPECT_EQ(lost->Count(), 2);
    // An element that found no area keeps the geometry it had and does not end up empty.
    EXPECT_EQ(outside->GetGeometry(), away.Get());
    // The small squares only served to find their place: each element now has a whole half of the
    // rectangle, made of border lines.
    EXPECT_EQ(GeometryOf<TPolyLineAreaElement>(both)->GetArea(), 100);
    EXPECT_EQ(GeometryOf<TPolyLineAreaElement>(right)->GetArea(), 100);
    // The centre of the first square, from (2, 2) to (4, 4), lives on as the reference point of
    // the new area.
    EXPECT_EQ(both->GetGeometry()->GetRefPoint(), (TDoubleCoord{3, 3}));
}

TEST(LayerReconstruction, ALayerWithAnElementThatCanTakeNoAreaIsLeftWhole)
{
    RegisterGeomTools();
    TestWorld world;
    // The border between the halves is there twice, which the cleaning would take out.
    const auto lines = LineLayer({{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, {{10, 0}, {10, 10}}, {{10, 0}, {10, 10}}});
    // Remembers the line elements themselves, so a line replaced by an equal copy would be noticed
    // too.
    const std::vector<TElement*> before(lines->ElementsView().begin(), lines->ElementsView().end());
    const Path strayPoints = {{12, 2}, {14, 4}};
    const Owned<TPolyLineElement> stray = NewPolyLine(strayPoints);
    struct Case {
        const char* what;
        bool geometryElement;
        QString told;
    };
    // Both kinds of unfit element end with the same error number, so the message is what tells
    // them apart.
    for (const Case& c : {Case{"a line", true, "Vrstva ploch neobsahuje plochy jako geometrii, končíme..."},
                          Case{"no geometry element", false, "Vrstva ploch neobsahuje Geometry elementy, končíme..."}}) {
        const Owned<TAreaCollection> layer = New<TAreaCollection>();
        const Owned<TAreaElement> left = PlainSquare(2, 2, 2);
        // The sound element comes first on purpose of the check: a tool that replaced areas as it
        // went along would already have changed it on reaching the unfit one.
        auto* first = layer->Add<TPropertyGeometryElement>();
        first->SetGeometry(left);
        if (c.geometryElement)
            layer->Add<TPropertyGeometryElement>()->SetGeometry(stray);
        else
            layer->Add<TOwnerEntity>();
        const Owned<TAreaLayerReconstruction> tool = New<TAreaLayerReconstruction>();
        tool->FLines = lines.Get();
        tool->SetInput(layer);
        tool->DoIt();
        EXPECT_EQ(tool->FError, 3) << c.what;
        // The prompt is shared by both passes, so only its latest text belongs to this case.
        EXPECT_EQ(world.prompt.Texts().last(), c.told) << c.what;
        // Neither the area before it nor the lines were touched.
        ASSERT_NE(left.Get(), nullptr) << c.what;
        // The check above keeps this comparison meaningful, since two null pointers would be equal
        // as well.
        EXPECT_EQ(first->GetGeometry(), left.Get()) << c.what;
        EXPECT_EQ(std::vector<TElement*>(lines->ElementsView().begin(), lines->ElementsView().end()), before)
            << c.what;
    }
}

} // namespace
} // namespace kib::test
