/*
 * Checks that lines meeting end to end are merged into one, and that they stay apart where a merge
 * would lose or distort something. The tests of the fixture fill its layer, and Join runs the
 * joiner on it and returns the paths that are left, since the layer is changed in place. Elements
 * refer to a line geometry that other layers and areas can share, and several tests turn on that
 * sharing. The last test joins bare lines, which carry no attributes.
 */
#include "app/geomtools/network/kavon_joining.h"
#include "app/geomtools/network/simple_joining.h"
#include "geo/kavon/elements.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

// The tests fill this by position: {2} changes only druh, and {1, 0, 7} sets the symbol 7.
struct Attributes {
    int druh = 1;
    int presnost = 0;
    int symbol = 0;
};

// Takes an existing line, so that elements in two layers can share one geometry, as a border
// common to both does.
TKavonLineElement* AddKavonLine(TEntity& layer, TPolyLineElement& line, Attributes attributes = {})
{
    auto* element = layer.Add<TKavonLineElement>();
    element->SetGeometry(&line);
    // The fields are narrower than int: FPresnost holds up to 255 and the other two up to 65535,
    // and a larger number would wrap round.
    element->FDruh = quint16(attributes.druh);
    element->FPresnost = quint8(attributes.presnost);
    element->FExtraZnacka = quint16(attributes.symbol);
    return element;
}

TKavonLineElement* AddKavonLine(TEntity& layer, const Path& points, Attributes attributes = {})
{
    return AddKavonLine(layer, *NewPolyLine(points), attributes);
}

struct KavonJoining : ::testing::Test {
    // Can be called again in one test: a refused join leaves the lines as they were, so the next
    // call tries them under the changed conditions.
    std::vector<Path> Join()
    {
        joiner->SetInput(layer);
        joiner->DoIt();
        return PathsOf(*layer);
    }

    Owned<TPolyLineCollection> layer = New<TPolyLineCollection>();
    Owned<TJoinKavonLines> joiner = New<TJoinKavonLines>();
};

TEST_F(KavonJoining, AttributesAndDirectionsDecide)
{
    struct Case {
        const char* name;
        Attributes first;
        Attributes second;
        /// The second line runs away from the joint, or towards it.
        bool secondStartsThere;
        // Given to the joiner as property 7. In the cases below, p lets lines of accuracy 3 and 4
        // join, and D keeps lines that meet head on apart.
        const char* switches;
        bool joined;
    };
    // The two lines always meet at (5, 0). Only one element outlives a join, so with a symbol on
    // each, one symbol would be lost.
    const Case cases[] = {
        {"alike", {}, {}, true, "", true},
        {"another kind", {}, {2}, true, "", false},
        {"another accuracy", {1, 3}, {1, 4}, true, "", false},
        {"another accuracy, ignored", {1, 3}, {1, 4}, true, "p", true},
        {"a symbol on each", {1, 0, 5}, {1, 0, 6}, true, "P", false},
        {"running on, in one direction", {}, {}, true, "d", true},
        {"meeting head on, in one direction", {}, {}, false, "D", false},
        {"meeting head on", {}, {}, false, "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->FreeAll();
        // A new joiner for each case, so that the switches of the case before cannot carry over.
        joiner = New<TJoinKavonLines>();
        joiner->SetPropertyNumber(7, QString(c.switches));
        AddKavonLine(*layer, {{0, 0}, {5, 0}}, c.first);
        AddKavonLine(*layer, c.secondStartsThere ? Path{{5, 0}, {10, 1}} : Path{{10, 1}, {5, 0}}, c.second);
        const std::vector<Path> joined = Join();
        ASSERT_EQ(joined.size(), c.joined ? 1 : 2);
        if (c.joined) {
            // Either direction will do, since the case does not fix which line gives the joined
            // one its direction.
            EXPECT_THAT(joined[0],
                        ::testing::AnyOf(Path{{0, 0}, {5, 0}, {10, 1}}, Path{{10, 1}, {5, 0}, {0, 0}}));
        }
    }
}

// The first two lines both start at (10, 0), so one has to be turned round. The three pieces have
// 2 + 2 + 3 points and share two joints, which leaves five. The ring begins and ends at (40, 0)
// and must not be taken for a joint with itself.
TEST_F(KavonJoining, AChainBecomesOneLineAndARingStaysClosed)
{
    AddKavonLine(*layer, {{10, 0}, {20, 0}});
    AddKavonLine(*layer, {{10, 0}, {0, 0}});
    AddKavonLine(*layer, {{20, 0}, {25, 5}, {30, 0}});
    AddKavonLine(*layer, {{40, 0}, {40, 10}, {50, 10}, {40, 0}});
    EXPECT_THAT(Join(), ::testing::UnorderedElementsAre(Path{{0, 0}, {10, 0}, {20, 0}, {25, 5}, {30, 0}},
                                                        Path{{40, 0}, {40, 10}, {50, 10}, {40, 0}}));
    EXPECT_EQ(joiner->GetLines()->Count(), 2);
}

TEST_F(KavonJoining, TheLineWithASymbolSurvives)
{
    AddKavonLine(*layer, {{0, 0}, {5, 0}});
    TKavonLineElement* marked = AddKavonLine(*layer, {{5, 0}, {9, 0}}, {1, 0, 7});
    // Read before the join, which changes this geometry. The line then begins at (0, 0), yet its
    // reference point must stay where it was.
    const TDoubleCoord anchor = marked->GetGeometry()->GetRefPoint();
    Join();
    // Compares the elements themselves: the marked one must be left although it was added second.
    ASSERT_EQ(layer->Elements(), TSuperList{marked});
    EXPECT_EQ(LineAt(*layer, 0)->Coords(), (Path{{0, 0}, {5, 0}, {9, 0}}));
    EXPECT_EQ(marked->GetGeometry()->GetRefPoint(), anchor);
}

TEST_F(KavonJoining, EveryLayerAndAreaOfOneLineMustHaveThePartner)
{
    TKavonLineElement* first = AddKavonLine(*layer, {{0, 0}, {5, 0}});
    TKavonLineElement* second = AddKavonLine(*layer, {{5, 0}, {10, 0}});
    auto* line = As<TPolyLineElement>(first->GetGeometry());
    const Owned<TPolyLineCollection> compartments = New<TPolyLineCollection>();
    // Shares the geometry of the first line, so lengthening that line would lengthen the
    // compartment border too.
    AddKavonLine(*compartments, *line);
    EXPECT_EQ(Join().size(), 2) << "the compartment border would be stretched";

    // Both lines now have a partner in the compartments, but the partners differ in druh, which is
    // enough to refuse the join.
    AddKavonLine(*compartments, *As<TPolyLineElement>(second->GetGeometry()), {2});
    EXPECT_EQ(Join().size(), 2) << "the compartment borders differ";
    // Index 1 is the border with druh 2 added just before; one like the first takes its place, so
    // that only the area can still stand in the way.
    compartments->FreeElementIndex(1);
    AddKavonLine(*compartments, *As<TPolyLineElement>(second->GetGeometry()));
    const Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
    area->AddBorder(line);
    EXPECT_EQ(Join().size(), 2) << "only one of them bounds the area";

    area->AddBorder(As<TPolyLineElement>(second->GetGeometry()));
    // Closes the two lines into a triangle with base 10 and height 5, hence the area of 25 below,
    // which must be the same after two of its three borders have become one.
    const Owned<TPolyLineElement> roof = NewPolyLine(Path{{10, 0}, {5, 5}, {0, 0}});
    area->AddBorder(roof);
    EXPECT_EQ(Join(), (std::vector<Path>{{{0, 0}, {5, 0}, {10, 0}}}));
    EXPECT_EQ(PathsOf(*compartments), PathsOf(*layer));
    // Both layers must still share one line object, not merely hold equal copies.
    EXPECT_EQ(LineAt(*compartments, 0), LineAt(*layer, 0));
    EXPECT_NEAR(area->GetArea(), 25, 1e-9);
}

TEST_F(KavonJoining, ALayerThatHoldsOnlyOneOfTheLinesKeepsItAsItIs)
{
    // Whichever line the node names first: its compartment border would be stretched over the other
    // line, or, when the other line carries a symbol and survives, be freed with the absorbed line.
    const Path pieces[] = {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}};
    for (const int bordered : {0, 1}) {
        for (const bool otherMarked : {false, true}) {
            SCOPED_TRACE(testing::Message() << "compartment border on line " << bordered
                                            << (otherMarked ? ", a symbol on the other" : ""));
            layer->FreeAll();
            joiner = New<TJoinKavonLines>();
            const Owned<TPolyLineCollection> compartments = New<TPolyLineCollection>();
            for (const int i : {0, 1}) {
                TKavonLineElement* element =
                    AddKavonLine(*layer, pieces[i], {1, 0, otherMarked && i != bordered ? 7 : 0});
                if (i == bordered)
                    AddKavonLine(*compartments, *As<TPolyLineElement>(element->GetGeometry()));
            }
            EXPECT_EQ(Join().size(), 2);
            // A stretched border would show three points here, and a freed one would leave the
            // list empty.
            EXPECT_EQ(PathsOf(*compartments), std::vector<Path>{pieces[bordered]});
        }
    }
}

TEST_F(KavonJoining, AJointWithAReferenceLineIsRefusedUnlessAllowed)
{
    AddKavonLine(*layer, {{0, 0}, {5, 0}});
    const Owned<TPolyLineCollection> reference = New<TPolyLineCollection>();
    AddKavonLine(*reference, {{5, 0}, {10, 0}});
    // The joiner is given a plain pointer, so the reference layer has to outlive both runs.
    joiner->FRefLines = reference.Get();
    EXPECT_EQ(Join().size(), 1);
    EXPECT_EQ(PathsOf(*reference).size(), 1);
    joiner->FJoinRefLines = true;
    EXPECT_EQ(Join(), (std::vector<Path>{{{0, 0}, {5, 0}}})) << "the reference line has no element here";
}

// Two lines meet at (10, 0) and at (20, 0), so the chain runs on through them. At (30, 0) three
// lines meet and it stops, which leaves four of the six lines.
TEST(SimpleJoining, AChainOfBareLinesBecomesOneAndARingStaysClosed)
{
    const Owned<TPolyLineString> lines = New<TPolyLineString>();
    const std::vector<Path> paths = {{{10, 0}, {20, 0}},          {{10, 0}, {0, 0}},
                                     {{20, 0}, {25, 5}, {30, 0}}, {{30, 0}, {30, -5}},
                                     {{30, 0}, {35, 0}},          {{40, 0}, {40, 10}, {50, 10}, {40, 0}}};
    for (const Path& path : paths)
        lines->Adopt(NewPolyLine(path));
    lines->Update();
    const Owned<TJoinSimpleLines> joiner = New<TJoinSimpleLines>();
    joiner->SetInput(lines);
    joiner->DoIt();
    std::vector<Path> joined;
    for (const TPolyLineElement* line : lines->ElementsOf<TPolyLineElement>())
        joined.push_back(line->Coords());
    EXPECT_THAT(joined, ::testing::UnorderedElementsAre(
                            ::testing::AnyOf(Path{{0, 0}, {10, 0}, {20, 0}, {25, 5}, {30, 0}},
                                             Path{{30, 0}, {25, 5}, {20, 0}, {10, 0}, {0, 0}}),
                            Path{{30, 0}, {30, -5}}, Path{{30, 0}, {35, 0}},
                            Path{{40, 0}, {40, 10}, {50, 10}, {40, 0}}));
}

} // namespace
} // namespace kib::test
