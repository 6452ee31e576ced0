/*
 * Builds areas out of a layer of lines and holds the result against faces worked out by hand and
 * against those GEOS finds. BuildAreas runs the tool and takes over its output, and ExpectFaces
 * compares areas and hole counts whatever their order. The other tests look at which lines the
 * areas share and at how the line-clearing step answers input it cannot use.
 */
#include "app/geomtools/areas/areas_from_lines.h"
#include "geos_oracle.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

#include <random>

namespace kib::test {
namespace {

using Face = GeosFaces::Face;

Owned<TAreaString> BuildAreas(TEntity& lines, double snapDistance = 0)
{
    const Owned<TCreateAreasFromLinesTool> tool = New<TCreateAreasFromLinesTool>();
    // Tool 0 of the chain clears the lines, so the snap distance has to reach it before DoIt. At 0
    // a gap of 0.005 is still closed while one of 0.02 stays open, as the cases below expect.
    As<TClearLines>(tool->GetTool(0))->SetSnapDistance(snapDistance);
    tool->SetInput(&lines);
    tool->DoIt();
    return OwnedAs<TAreaString>(tool->TakeOutput());
}

void ExpectFaces(const TAreaString& areas, std::vector<Face> expected)
{
    std::vector<Face> built;
    for (const TAreaElement* area : areas.ElementsOf<TAreaElement>()) {
        built.push_back({area->GetArea(), int(area->Holes().size())});
        EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    }
    // Both lists are sorted by area because their orders need not agree. Two faces of equal area
    // but different hole counts could be paired wrongly, so a new case should avoid them.
    std::ranges::sort(built, {}, &Face::area);
    std::ranges::sort(expected, {}, &Face::area);
    ASSERT_EQ(built.size(), expected.size());
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_NEAR(built[i].area, expected[i].area, 1e-4);
        EXPECT_EQ(built[i].holes, expected[i].holes);
    }
}

TEST(AreasFromLines, Cases)
{
    struct Case {
        const char* name;
        std::vector<Path> lines;
        std::vector<Face> faces;
    };
    const Path frame = Square(0, 0, 10);
    // Areas are net of their holes: among the nested islands the frame keeps 100 - 49 = 51 and the
    // square in it 49 - 4 - 1 = 44. Two islands that touch make one hole, and the stalk of an
    // island adds none.
    const Case cases[] = {
        {"overshoots",
         {{{-1, 0}, {5, 0}}, {{4, -1}, {4, 4}}, {{5, 3}, {-1, 3}}, {{0, 4}, {0, -1}}},
         {{12, 0}}},
        {"gap closed", {frame, {{4, 0.005}, {4, 9.995}}}, {{40, 0}, {60, 0}}},
        {"gap too wide", {frame, {{4, 0.02}, {4, 10}}}, {{100, 0}}},
        {"doubled border",
         {frame, {{10, 0}, {15, 0}, {15, 10}, {10, 10}, {10.004, 5}, {10, 0}}},
         {{100.02, 0}, {49.98, 0}}},
        {"nested islands",
         {frame, Square(1, 1, 7), Square(2, 2, 2), Square(5, 5, 1)},
         {{51, 1}, {44, 2}, {4, 0}, {1, 0}}},
        {"island of two", {frame, Square(1, 1, 3), Square(4, 1, 2)}, {{87, 1}, {9, 0}, {4, 0}}},
        {"island on a stalk", {frame, Square(4, 4, 2), {{0, 5}, {4, 5}}}, {{96, 1}, {4, 0}}},
        {"island touching the frame", {frame, {{0, 5}, {2, 4}, {2, 6}, {0, 5}}}, {{98, 1}, {2, 0}}},
        {"figure of eight",
         {{{0, 0}, {6, 3}, {6, -3}, {0, 0}, {-2, 1}, {-2, -1}, {0, 0}}},
         {{18, 0}, {2, 0}}},
        {"nothing closed", {{{0, 0}, {5, 5}}, {{0, 5}, {5, 0}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFaces(*BuildAreas(*LineLayer(c.lines)), c.faces);
    }
}

TEST(AreasFromLines, AreMadeOfTheLayersOwnLinesAndLeaveDanglesInIt)
{
    const auto layer = LineLayer(
        {{{0, 0}, {0, 10}}, {{0, 0}, {-5, 5}, {0, 10}}, {{0, 0}, {9, 5}, {0, 10}}, {{0, 0}, {0, -9}}});
    const Owned<TAreaString> areas = BuildAreas(*layer);
    ASSERT_EQ(areas->Count(), 2);
    ASSERT_EQ(layer->Count(), 4);
    EXPECT_LT(As<TAreaElement>(areas->Get(0))->GetArea(), As<TAreaElement>(areas->Get(1))->GetArea());
    EXPECT_THAT(LineAt(*layer, 0)->Owners(),
                ::testing::UnorderedElementsAre(layer->Get(0), areas->Get(0), areas->Get(1)));
    EXPECT_EQ(LineAt(*layer, 3)->GetOwnersCount(), 1);
}

TEST(AreasFromLines, AgreeWithGeosOnRandomLines)
{
    for (unsigned seed = 0; seed < 25; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> offset(0, 500);
        const auto place = [&] { return TDoubleCoord{offset(random) - 640000, offset(random) - 1130000}; };
        std::vector<Path> lines;
        for (int i = 0; i < 8; ++i) {
            lines.push_back({place(), place(), place(), place()});
            const TDoubleCoord corner = place();
            lines.push_back(Square(corner.X, corner.Y, offset(random) / 15));
        }
        // The first path again, backwards and without its first vertex, puts borders drawn twice
        // into every seed.
        lines.emplace_back(lines[0].rbegin(), lines[0].rend() - 1);

        GeosFaces geos(lines);
        geos.Build();
        ExpectFaces(*BuildAreas(*LineLayer(lines), 1e-6), geos.Faces());
    }
}

TEST(ClearLines, ShowsAFailureAndTakesOnlyRectangleEntities)
{
    const ScriptedPrompt prompt;
    const auto layer = LineLayer({{{0, 0}, {1, 1}}});
    LineAt(*layer, 0)->SetX(1, std::nan(""));
    const Owned<TOwnerEntity> plain = New<TOwnerEntity>();
    const Owned<TClearLines> tool = New<TClearLines>();
    for (TEntity* input : std::initializer_list<TEntity*>{plain, layer}) {
        tool->SetInput(input);
        tool->DoIt();
        EXPECT_EQ(tool->GetOutput(), nullptr);
    }
    // Two runs give one text: the NaN vertex makes the joining fail with a message, while the
    // plain entity yields no output and no message.
    EXPECT_EQ(prompt.Texts(), QStringList{"Chyba při spojování linií"});
}

} // namespace
} // namespace kib::test
