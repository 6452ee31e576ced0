/*
 * Checks how lines are snapped, cut and shared so that no stretch is drawn twice, and how nodes
 * hold the lines that meet in them. The tests go from bare paths through SnapAndSplit to line
 * elements changed in place by Join, and then take that in-place result as the reference for
 * AddJoinedCopies. The last ones compare a single line with a tree of lines and walk the branches
 * round a node. Most expectations compare coordinates exactly and in order, so a change in the
 * order or direction of the resulting lines fails them as surely as a wrong position.
 */
#include "geo/network/finders.h"
#include "geo/network/join_lines.h"
#include "geo/network/node.h"
#include "geo/network/node_tree.h"
#include "geo/network/plane/snap_and_split.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace kib::test {
namespace {

using ::testing::ElementsAre;

void Join(TEntity& lines, TEntity* fixedLines = nullptr)
{
    const Owned<TJoinLines> joiner = New<TJoinLines>();
    joiner->SetInput(&lines);
    joiner->SetFixedLines(fixedLines);
    joiner->DoIt();
    // The output is not looked at, but it has to be freed here.
    Free(joiner->GetOutput());
}

// The expected edges follow the order of the input lines and, within a line, its direction. A
// stretch that two lines share appears once, and fixed lines cut others without appearing among
// the edges themselves.
TEST(SnapAndSplit, Cases)
{
    struct Case {
        const char* name;
        std::vector<LooseLine> lines;
        SnapRules rules;
        std::vector<Path> edges;
    };
    const LooseLine base{{{0, 0}, {8, 0}}};
    const LooseLine fixedBase{base.points, true};
    const LooseLine crossing{{{2, -1}, {2, 1}}};
    // The bend is 0.25 above the base line, within a distance of 0.5. Against a fixed base it
    // moves down to (4, 0) and the line is cut there; with onlyEnds it stays, because it is not an
    // end of the line.
    const LooseLine nearBend{{{3, 4}, {4, 0.25}, {5, 4}}};
    // The steps are about 0.22 long, shorter than the distance of 0.5 used with them, yet the line
    // has to come back with all its vertices.
    const Path fine = {{0, 0}, {0.2, 0.1}, {0.4, 0}, {0.6, 0.1}, {0.8, 0}};
    // In the first case the end at 0.005 is within 0.01 of the base, so it moves to (4, 0) and the
    // base is cut there; at 0.02 both lines stay as they are. A distance of 0 still cuts at
    // crossings and merges exact overlaps. Without the self test, lines are cut only by fixed
    // ones, not by each other.
    const Case cases[] = {
        {"undershoot",
         {base, {{{4, 5}, {4, 0.005}}}},
         {0.01},
         {{{0, 0}, {4, 0}}, {{4, 0}, {8, 0}}, {{4, 5}, {4, 0}}}},
        {"short overshoot",
         {base, {{{4, 5}, {4, -0.005}}}},
         {0.01},
         {{{0, 0}, {4, 0}}, {{4, 0}, {8, 0}}, {{4, 5}, {4, 0}}}},
        {"wide gap", {base, {{{4, 5}, {4, 0.02}}}}, {0.01}, {base.points, {{4, 5}, {4, 0.02}}}},
        {"crossing",
         {base, crossing},
         {0},
         {{{0, 0}, {2, 0}}, {{2, 0}, {8, 0}}, {{2, -1}, {2, 0}}, {{2, 0}, {2, 1}}}},
        {"doubled backwards", {base, {{{8, 0.004}, {0, 0.004}}}}, {0.01}, {base.points}},
        {"overlap",
         {base, {{{4, 0}, {12, 0}}}},
         {0},
         {{{0, 0}, {4, 0}}, {{4, 0}, {8, 0}}, {{8, 0}, {12, 0}}}},
        {"nearly closed",
         {{{{0, 0}, {4, 0}, {4, 4}, {0, 0.005}}}},
         {0.01},
         {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}}},
        {"speck", {{{{0, 0}, {0.005, 0}}}}, {0.01}, {}},
        // The free end moves onto the step before the last, and the two steps, which share an end, then
        // run along each other.
        {"turning back", {{{{0, 0}, {8, 0}, {4, 0.005}}}}, {0.01}, {{{0, 0}, {4, 0}}, {{4, 0}, {8, 0}}}},
        {"finely drawn", {{fine}}, {0.5}, {fine}},
        {"fixed does not bend", {fixedBase, nearBend}, {0.5}, {{{3, 4}, {4, 0}}, {{4, 0}, {5, 4}}}},
        {"only ends", {base, nearBend}, {.distance = 0.5, .onlyEnds = true}, {base.points, nearBend.points}},
        {"no self test",
         {base, crossing},
         {.distance = 0.5, .selfTest = false},
         {base.points, crossing.points}},
        {"no self test, fixed",
         {fixedBase, crossing},
         {.distance = 0.5, .selfTest = false},
         {{{2, -1}, {2, 0}}, {{2, 0}, {2, 1}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapAndSplit(c.lines, c.rules).edges, c.edges) << c.name;
}

TEST(SnapAndSplit, CrossingsWithinTheDistanceMeetWhereTheFirstSegmentCrossesAnother)
{
    // Two lines cross a base line and each other within the snap distance; the lines far off make enough
    // segments for the first round to pair them up through an index, small or large.
    for (const int farOff : {0, 20}) {
        // The second line crosses the base at x = 2 and the third at x = 2.004, while those two
        // cross each other at (2.002, 0.002). All three points are within 0.01 of each other and
        // have to become one vertex.
        std::vector<LooseLine> lines{{{{0, 0}, {8, 0}}}, {{{1, -1}, {3, 1}}}, {{{3.004, -1}, {1.004, 1}}}};
        for (int i = 0; i < farOff; ++i)
            lines.push_back({{{100.0 + 3 * i, 50}, {101.0 + 3 * i, 51}}});
        std::vector<TDoubleCoord> meeting;
        for (const Path& edge : SnapAndSplit(lines, {0.01}).edges) {
            for (const TDoubleCoord end : {edge.front(), edge.back()}) {
                // The radius of 0.1 is far wider than the snap distance, so ends that failed to
                // merge are collected too and show up in the count of equal ones below. Three
                // lines cut in two give six ends.
                if (Distance(end, {2, 0}) < 0.1)
                    meeting.push_back(end);
            }
        }
        // The base line's segment comes first, so the vertex lies where it crosses one of the others, not
        // where those two cross.
        ASSERT_EQ(meeting.size(), 6u) << farOff;
        EXPECT_EQ(meeting.front().Y, 0) << farOff;
        EXPECT_EQ(std::ranges::count(meeting, meeting.front()), 6) << farOff;
    }
}

/// Whether any segment is there twice, or meets another anywhere but at a common end.
bool IsTangled(const std::vector<Path>& edges)
{
    std::vector<std::pair<TDoubleCoord, TDoubleCoord>> segments;
    for (const Path& edge : edges) {
        for (size_t i = 1; i < edge.size(); ++i)
            segments.emplace_back(edge[i - 1], edge[i]);
    }
    // Each pair is looked at both ways round, because touches only tests the ends of segment k
    // against segment i.
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto [a, b] = segments[i];
        for (size_t k = 0; k < segments.size(); ++k) {
            const auto [c, d] = segments[k];
            // Two common ends mean the same segment, in either direction; one is an ordinary
            // vertex.
            const int commonEnds = (a == c) + (a == d) + (b == c) + (b == d);
            // Finds an end that lies on the inside of segment i. This also catches segments that
            // overlap along one line, which the test for crossings misses because their areas are
            // zero.
            const auto touches = [&](TDoubleCoord p) {
                return p != a && p != b && Distance(p, NearestOnSegment(p, a, b)) < 1e-8;
            };
            // Each segment must have the ends of the other on opposite sides, which makes both
            // products negative. The small margin keeps rounding near a common end from counting
            // as a crossing.
            const bool crosses = TwiceTriangleArea(a, b, c) * TwiceTriangleArea(a, b, d) < -1e-12 &&
                                 TwiceTriangleArea(c, d, a) * TwiceTriangleArea(c, d, b) < -1e-12;
            if (i != k && (commonEnds == 2 || touches(c) || touches(d) || crosses))
                return true;
        }
    }
    return false;
}

TEST(SnapAndSplit, UntanglesLinesThatNearlyCoincide)
{
    // The fixed seed makes the generator give the same numbers in each run, so a failure can be
    // repeated.
    std::mt19937 random(2);
    for (const double distance : {0.0, 0.01, 3.0}) {
        // Without jitter the points fall on a grid of 5 by 5, so many lines coincide exactly; with
        // 0.02 they nearly coincide, and with 5.0 they lie loosely.
        for (const double jitter : {0.0, 0.02, 5.0}) {
            std::uniform_real_distribution<double> shift(-jitter, jitter);
            std::vector<LooseLine> lines(10);
            for (LooseLine& line : lines) {
                for (int i = 0; i < 3; ++i) {
                    // The offsets take the coordinates far from the origin, where neighbouring
                    // doubles are some 1e-10 apart, so computed crossings are rounded much more
                    // coarsely than near zero.
                    line.points.push_back({random() % 5 * 10.1 + shift(random) - 640000,
                                           random() % 5 * 7.3 + shift(random) - 1130000});
                }
            }
            EXPECT_FALSE(IsTangled(SnapAndSplit(lines, {distance}).edges)) << distance << ' ' << jitter;
        }
    }
}

TEST(JoinLines, SharesDoubledStretchesAndKeepsElementsRight)
{
    // The second line runs backwards over the stretch 4..10 of the first, the third is only 0.001
    // long and the fourth lies apart.
    const auto layer =
        LineLayer({{{0, 0}, {10, 0}}, {{10, 0}, {4, 0}}, {{50, 0}, {50, 0.001}}, {{0, 9}, {9, 9}}});
    As<TGeometryElement>(layer->Get(0))->SetGroup(12);
    // This reference does not keep the line alive: it turns null once joining has dropped the
    // line, which is checked below.
    const Ref<TPolyLineElement> speck = LineAt(*layer, 2);
    TPolyLineElement* apart = LineAt(*layer, 3);
    apart->PlaceRefPoint({0.9, 9});
    Join(*layer);

    // The first element is cut to 0..4, and a new one at the end of the layer takes the stretch
    // 4..10. It shares the line of element 1 and has the group 12 of the element it was cut from.
    // The speck's element keeps its place but loses its geometry, so the indices of the others do
    // not shift.
    ASSERT_EQ(layer->Count(), 5);
    EXPECT_EQ(LineAt(*layer, 0)->Coords(), (Path{{0, 0}, {4, 0}}));
    EXPECT_EQ(LineAt(*layer, 1)->Coords(), (Path{{10, 0}, {4, 0}}));
    EXPECT_EQ(LineAt(*layer, 4), LineAt(*layer, 1));
    EXPECT_EQ(As<TGeometryElement>(layer->Get(4))->GetGroup(), 12);
    EXPECT_TRUE(As<TGeometryElement>(layer->Get(2))->GetNoGeometry());
    EXPECT_FALSE(speck);
    EXPECT_EQ(LineAt(*layer, 3), apart);
    EXPECT_NEAR(apart->GetRefX(), 0.9, 1e-9);
}

TEST(JoinLines, TurnsTheRingsOfNeighboursIntoOneBorder)
{
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    const Owned<TPolyLineAreaElement> west = RingArea(Square(0, 0, 10));
    // The gap of 0.004 between the neighbours is small enough to be closed into a common border.
    const Owned<TPolyLineAreaElement> east = RingArea(Square(10.004, 0, 10));
    const Owned<TPolyLineAreaElement> island = RingArea(Square(2, 2, 2));
    west->AddHole(RingArea(Square(2, 2, 2)).Get());
    for (TAreaElement* area : {west.Get(), east.Get(), island.Get()})
        AddShape(*layer, *area);
    Join(*layer);

    // Whichever side moves, the two cover 20.004 · 10 = 200.04 together, less the hole of 2 · 2 =
    // 4. That makes the sum independent of where the common border ends up.
    EXPECT_NEAR(west->GetArea() + east->GetArea(), 196.04, 1e-9);
    EXPECT_FALSE(west->IsIsolatedFrom(east));
    // The hole's ring and the island's ring were made separately and are now the same line object.
    EXPECT_EQ(west->Holes()[0]->Get(0), island->Get(0));
    EXPECT_EQ(west->VertexCount(), 4);
    EXPECT_EQ(east->VertexCount(), 4);
}

TEST(JoinLines, LeavesFixedLinesAloneAndMendsBareLists)
{
    const std::vector<Path> fixedPaths = {{{0, 0}, {8, 0}}};
    const auto fixedLines = LineLayer(fixedPaths);
    const Owned<TRectEntity> bare = New<TRectEntity>();
    // The fixed line cuts this one at (2, 0), and its upper half is then the second line drawn the
    // other way. A bare list has no elements that could share a line, so the doubled half stays in
    // it just once, as the second line.
    bare->Adopt(NewPolyLine(Path{{2, -1}, {2, 1}}));
    bare->Adopt(NewPolyLine(Path{{2, 1}, {2, 0}}));
    Join(*bare, fixedLines);

    EXPECT_EQ(PathsOf(*fixedLines), fixedPaths);
    EXPECT_THAT(PathsOf(*bare), ElementsAre(Path{{2, -1}, {2, 0}}, Path{{2, 1}, {2, 0}}));
}

/// Everything of a line that joining can change, to compare lines made in different ways.
struct LineState {
    Path points;
    TDoubleRect rect;
    TDoubleCoord label;
    double angle;
    int gIndex;

    explicit LineState(const TPolyLineElement& line)
        : points(line.Coords()), rect(line.GetDoubleRect()), label(line.GetRefPoint()),
          angle(line.GetAngle()), gIndex(line.GetGIndex())
    {
    }
    // Compares the doubles without tolerance, so both ways of joining must arrive at exactly the
    // same values.
    bool operator==(const LineState&) const = default;
};

using LineLists = std::vector<std::vector<TPolyLineElement*>>;

/// The joined copies, which must be what copies in lists of their own leave when they are joined in place:
/// the lists one after the other, each line once.
Owned<TPolyLineString> ExpectJoinedAsInPlace(const LineLists& lists)
{
    const Owned<TRectEntity> holder = New<TRectEntity>();
    for (const std::vector<TPolyLineElement*>& list : lists) {
        auto* copies = holder->Add<TPolyLineString>();
        // A source listed twice is copied twice, so the joiner sees two separate lines that
        // coincide.
        for (TPolyLineElement* source : list)
            copies->Adopt(CopyWithVertices(*source));
    }
    Join(*holder);
    std::vector<TPolyLineElement*> expected;
    for (TEntity* copies : holder->ElementsOf<TPolyLineString>()) {
        for (TPolyLineElement* copy : copies->ElementsOf<TPolyLineElement>()) {
            // After joining, one line can stand in several lists or more than once in the same
            // one; only its first place counts.
            if (std::ranges::find(expected, copy) == expected.end())
                expected.push_back(copy);
        }
    }

    Owned<TPolyLineString> made = New<TPolyLineString>();
    // The distance has to match the one the joiner uses by default in Join, or the two results
    // differ.
    AddJoinedCopies(lists, {0.01}, *made);
    const std::vector<TPolyLineElement*> madeLines = made->ElementsOf<TPolyLineElement>();
    // Expectations rather than assertions, since googletest's fatal assertions need a function
    // that returns nothing. The loop below therefore stops at the shorter list.
    EXPECT_EQ(madeLines.size(), expected.size());
    for (size_t i = 0; i < std::min(madeLines.size(), expected.size()); ++i)
        EXPECT_TRUE(LineState(*madeLines[i]) == LineState(*expected[i])) << "line " << i;
    return made;
}

// The angle follows from the index, 2.25 for index 9 for example, so a line that took its values
// from the wrong source shows it in both. Without a mark the reference point stays where the new
// line has it.
Owned<TPolyLineElement> MarkedLine(const Path& points, int gIndex, std::optional<TDoubleCoord> mark = {})
{
    Owned<TPolyLineElement> made = NewPolyLine(points);
    made->SetGIndex(gIndex);
    made->SetAngle(0.25 * gIndex);
    if (mark)
        made->PlaceRefPoint(*mark);
    return made;
}

TEST(JoinedCopies, AreWhatJoiningCopiesInListsOfTheirOwnLeaves)
{
    const Owned<TOwnerEntity> sources = New<TOwnerEntity>();
    // The sources own the lines and the lists only point to them, so the sources have to outlive
    // the lists.
    const auto add = [&](const Path& points, int gIndex, std::optional<TDoubleCoord> mark = {}) {
        return As<TPolyLineElement>(sources->Adopt(MarkedLine(points, gIndex, mark)));
    };
    TPolyLineElement* twice = add({{0, 0}, {10, 0}}, 1);
    const LineLists lists = {
        {
            twice,
            add({{10, 0}, {4, 0}}, 2),
            add({{0, 9}, {9, 9}}, 3, TDoubleCoord{0.9, 9}),
            add({{50, 0}, {50, 0.001}}, 4),
            add({{0, 20}, {10, 20}}, 5, TDoubleCoord{7, 20}),
            add({{15, 0}, {35, 0}}, 6),
            twice,
            // A line that stays whole is a part of one before it, in the same list and in the other.
            add({{0, 50}, {10, 50}}, 12),
            add({{0, 60}, {10, 60}}, 13),
            add({{4, 50}, {10, 50}}, 14),
            add({{0, 70}, {10, 70}}, 15),
            add({{0, 80}, {10, 80}}, 16),
        },
        {
            add({{5, -5}, {5, 5}}, 7),
            add({{3, 15}, {3, 25}}, 8),
            add({{20, 0.004}, {30, 0}}, 9),
            add({{0, 30}, {5, 30}}, 10),
            add({{10, 0}, {4, 0.003}}, 11),
            add({{4, 70}, {10, 70}}, 17),
        },
    };
    const Owned<TPolyLineString> made = ExpectJoinedAsInPlace(lists);

    const std::vector<TPolyLineElement*> madeLines = made->ElementsOf<TPolyLineElement>();
    EXPECT_GT(madeLines.size(), lists[0].size() + lists[1].size()) << "the lines are cut";
    // Finds a line by its exact points in their direction and gives null when there is none, which
    // is why each use is preceded by an assertion.
    const auto madeAlong = [&](const Path& points) {
        const auto found = std::ranges::find(madeLines, points, &TPolyLineElement::Coords);
        return found == madeLines.end() ? nullptr : *found;
    };
    ASSERT_TRUE(madeAlong({{0, 9}, {9, 9}}));
    EXPECT_EQ(madeAlong({{0, 9}, {9, 9}})->GetRefPoint(), (TDoubleCoord{0.9, 9})) << "a line left alone";
    // The upright line at x = 3 cuts the line from 0 to 10 in two, and the mark at x = 7 belongs
    // to the part from 3 to 10.
    ASSERT_TRUE(madeAlong({{3, 20}, {10, 20}}));
    EXPECT_NEAR(madeAlong({{3, 20}, {10, 20}})->GetRefX(), 7, 1e-9) << "a mark on the stretch that stays";
    ASSERT_TRUE(madeAlong({{20, 0}, {30, 0}}));
    EXPECT_EQ(madeAlong({{20, 0}, {30, 0}})->GetGIndex(), 9) << "a line of the second list that stays whole";
}

TEST(JoinedCopies, AreWhatJoiningCopiesLeavesForLinesAtRandom)
{
    // Around the origin, where a rectangle's far corner does not always come back exactly from its width.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(-10, 10);
    for (int round = 0; round < 20; ++round) {
        const Owned<TOwnerEntity> sources = New<TOwnerEntity>();
        LineLists lists(2);
        for (int i = 0; i < 12; ++i) {
            Path points;
            for (int j = 0; j < 3; ++j)
                points.push_back({place(random), place(random)});
            // Lines go to the two lists in turn, six to each, so lines cross both within a list
            // and between lists.
            lists[size_t(i % 2)].push_back(As<TPolyLineElement>(sources->Adopt(MarkedLine(points, i))));
        }
        // Names the round in failures reported from inside the helper.
        SCOPED_TRACE(round);
        const Owned<TPolyLineString> made = ExpectJoinedAsInPlace(lists);
    }
}

TEST(JoinedCopies, RefuseCoordinatesThatAreNotFiniteBeforeMakingAny)
{
    const Owned<TOwnerEntity> sources = New<TOwnerEntity>();
    auto* fine = As<TPolyLineElement>(sources->Adopt(NewPolyLine(Path{{0, 0}, {1, 0}})));
    auto* broken = As<TPolyLineElement>(sources->Adopt(NewPolyLine(Path{{0, 1}, {1, 1}})));
    // The broken line stands in the second list, after a good one. That nothing was added for the
    // good one either shows that all coordinates are checked before the first copy is made.
    broken->SetX(1, std::nan(""));
    const Owned<TPolyLineString> made = New<TPolyLineString>();
    EXPECT_THROW(AddJoinedCopies(LineLists{{fine}, {broken}}, {0.01}, *made),
                 std::exception);
    EXPECT_TRUE(made->NoElements());
}

TEST(LinComparator, TellsHowALineStandsToOthers)
{
    const auto layer = LineLayer({{{0, 0}, {10, 0}}});
    const Owned<TQTreeTopLin> tree = New<TQTreeTopLin>();
    tree->AddEntriesOf(*layer);
    // Puts the comparator's result into a word. An empty result is tested first, because
    // GetLine(0) needs a line to return; a first line other than the input means an existing line
    // took its place, and only then does the change flag tell a cut line from an untouched one.
    const auto verdictOn = [&](const Path& points) -> std::string {
        const Owned<TPolyLineElement> line = NewPolyLine(points);
        const Owned<TLinComparator> comparator = New<TLinComparator>();
        comparator->SetInput(line);
        comparator->FQTree = tree.Get();
        comparator->FTolerance = 0.01;
        comparator->FCrossings = true;
        comparator->DoIt();
        const auto result = OwnedAs<TLinesAbscEntity>(comparator->TakeOutput());
        if (result->NoElements())
            return "vanishes";
        return result->GetLine(0) != line ? "covered" : result->IsChanged() ? "changed" : "clean";
    };
    // The line only touches the end of the one in the tree, so nothing is cut. The next ones
    // overlap it from 5 to 10, cross it at 5, lie on it backwards within the tolerance, and are
    // shorter than the tolerance.
    EXPECT_EQ(verdictOn({{10, 0}, {10, 5}}), "clean");
    EXPECT_EQ(verdictOn({{5, 0}, {15, 0}}), "changed");
    EXPECT_EQ(verdictOn({{5, -1}, {5, 1}}), "changed");
    EXPECT_EQ(verdictOn({{10, 0.002}, {0, 0}}), "covered");
    EXPECT_EQ(verdictOn({{5, 5}, {5, 5.001}}), "vanishes");
}

TEST(Nodes, PutTheirRectangleAndReferencePointWhereTheyAreWhenAsked)
{
    const Owned<TNode> node = New<TNode>();
    node->SetPosition({3, 4});
    // The rectangle reaches one unit to each side of the position, so it has to follow each move
    // just as the reference point does.
    EXPECT_EQ(node->GetDoubleRect(), (TDoubleRect{2, 3, 4, 5}));
    EXPECT_EQ(node->GetRefPoint(), (TDoubleCoord{3, 4}));
    // Moved after they were placed, and again before they are asked for.
    node->SetX(10);
    EXPECT_EQ(node->GetDoubleRect(), (TDoubleRect{9, 3, 11, 5}));
    node->SetY(-1);
    node->SetX(0);
    EXPECT_EQ(node->GetRefPoint(), (TDoubleCoord{0, -1}));
    EXPECT_EQ(node->GetDoubleRect(), (TDoubleRect{-1, -2, 1, 0}));
}

TEST(Nodes, HoldBranchesInAngularOrderAndLeadToTheFarEnd)
{
    // The lines leave the origin downwards, to the right, to the left and upwards. The second one
    // ends there instead of starting, and the last one repeats its first point, so its direction
    // has to come from a later step.
    const auto layer =
        LineLayer({{{0, 0}, {0, -5}}, {{5, 0}, {0, 0}}, {{0, 0}, {-5, 0}}, {{0, 0}, {0, 0}, {0, 5}}});
    Owned<TQTreeTopLin> tree = BuildNodeTree(*New<TTool>(), layer);
    // Passing false asks for the end of the line, which is at the origin; the branch then leads to
    // the other end at x = 5.
    const LineEnd start = GiveNodeBranchForLine(LineAt(*layer, 1), false);
    ASSERT_TRUE(start.node);
    EXPECT_EQ(start.branch->GiveLineSecondNodeBranch().node->GetX(), 5);

    std::vector<int> clockwise;
    const TNodeBranch* branch = start.branch;
    for (int i = 0; i < start.node->GetBranchCount(); ++i) {
        branch = start.node->GetNextBranchRight(branch);
        clockwise.push_back(layer->IndexOf(branch->FLine->GetOwnerEntity(0)));
    }
    EXPECT_THAT(clockwise, ElementsAre(0, 2, 3, 1));

    // Once the tree is gone, the layer's element has to be the line's only owner, so the nodes
    // must leave no ownership behind.
    tree = nullptr;
    EXPECT_EQ(LineAt(*layer, 1)->GetOwnersCount(), 1);
}

TEST(Nodes, SeeALineLeaveItsEndsAtTheAngleOfItsFirstStepThatHasALength)
{
    constexpr double kPi = 3.141592653589793;
    struct Case {
        Path points;
        double atStart;
        double atEnd;
    };
    // Angles are counted from the x axis and run up to a full turn instead of going negative. The
    // first line leaves its start upwards at π / 2 and, seen from its end, goes down at 3π / 2,
    // past the doubled points. A line without any length gives 0 at both ends.
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {0, 5}, {0, 5}}, kPi / 2, 3 * kPi / 2},
        {{{0, 0}, {-1, 0}, {-1, -1}}, kPi, kPi / 2},
        {{{2, 2}, {2, 2}}, 0, 0},
    };
    for (const Case& c : cases) {
        const Owned<TPolyLineElement> line = NewPolyLine(c.points);
        for (const bool atStart : {true, false}) {
            const double expected = atStart ? c.atStart : c.atEnd;
            EXPECT_DOUBLE_EQ(LeavingAngle(c.points, atStart), expected) << c.points.size() << atStart;
            // The overload for bare points and the one for line elements have to agree exactly,
            // not just closely.
            EXPECT_EQ(LeavingAngle(c.points, atStart), LeavingAngle(line.Get(), atStart));
        }
    }
}

} // namespace
} // namespace kib::test
