// Repairs of what the checks find, and the drawing of the errors.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/checks/kind_check.h"
#include "app/geomtools/repairs/error_display.h"
#include "app/geomtools/repairs/short_line.h"
#include "app/geomtools/repairs/simple_repairs.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/kinds.h"
#include "geo/network/node.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

// The tool keeps both ends of a line and drops an inner vertex that lies within the tolerance of a
// kept one. With 0.1, the vertex at 0.05 goes because it is 0.05 from the start, and (5, 0) goes
// because it is 0.05 from the end. Ends closer than the tolerance stay as they are, so a line
// never shrinks to one point.
TEST(CloseVertices, TheInnerOnesGoAndTheEndsStay)
{
    const ScriptedPrompt prompt;
    const Owned<TPolyLineCollection> layer = LineLayer(
        {{{0, 0}, {0.05, 0}, {5, 0}, {5, 0.05}}, {{0, 0}, {0.02, 0}, {0.04, 0}}, {{0, 0}, {0.01, 0}}});
    const Owned<TSolveCriticalLinePointDistances> repair = New<TSolveCriticalLinePointDistances>();
    repair->FTolerance = 0.1;
    repair->FShowMessages = true;
    for (TElement* element : layer->Elements()) {
        repair->SetInput(GeometryOf(element));
        repair->DoIt();
    }
    // One message comes from three runs, so a line that could be thinned is repaired silently.
    EXPECT_EQ(PathsOf(*layer), (std::vector<Path>{{{0, 0}, {5, 0.05}}, {{0, 0}, {0.04, 0}}, {{0, 0}, {0.01, 0}}}));
    EXPECT_EQ(prompt.Texts(), QStringList{"Nelze opravit ... Krátká linie !"});
}

// Two errors refer to two lines, one of length 0 and one of 0.001. The short but real line is
// refused with a message and keeps its error.
TEST(ZeroLine, OnlyALineWithoutLengthIsFreed)
{
    const ScriptedPrompt prompt;
    const Owned<TPolyLineCollection> layer = LineLayer({{{1, 1}, {1, 1}}, {{0, 0}, {0.001, 0}}});
    const Owned<TErrorElementCollection> errors = New<TErrorElementCollection>();
    for (TElement* element : layer->Elements()) {
        auto* error = errors->Add<TErrorGeometryElement>();
        error->SetGeometry(GeometryOf(element));
    }
    const Owned<TSolveZeroLine> repair = New<TSolveZeroLine>();
    repair->FShowMessages = repair->FKillErrorElements = true;
    for (TElement* error : errors->Elements()) {
        repair->SetInput(error);
        repair->DoIt();
    }
    EXPECT_EQ(layer->Count(), 2) << "the elements stay";
    // The layer element outlives its geometry: the count stays 2 while the first element is left
    // empty.
    EXPECT_TRUE(As<TGeometryElement>(layer->Get(0))->GetNoGeometry());
    EXPECT_EQ(errors->Count(), 1) << "no error is left reading a freed line";
    EXPECT_EQ(prompt.Texts(), QStringList{"Rušit je možné jen linie s nulovou délkou a podobnými úchylkami!"});
}

// The check reports a line whose colour and symbol differ from those of its kind. The repair then
// looks for a kind with exactly that pair and rewrites FDruh when a single one fits.
TEST(KindFromColourAndSymbol, FixesWhatOneKindExplains)
{
    const Owned<TPolyLineCollection> layer = New<TPolyLineCollection>();
    const auto add = [&](int druh, int barva, int znacka) {
        auto* element = layer->Add<TKavonLineElement>();
        // Count already includes the element just added, so the first line ends at (1, 1) and the
        // second at (1, 2), and neither has zero length.
        element->SetGeometry(NewPolyLine(Path{{0, 0}, {1, double(layer->Count())}}).Release());
        element->FDruh = quint16(druh);
        element->FBarva = quint16(barva);
        element->FZnacka = quint16(znacka);
        return element;
    };
    // Kind 5 asks for colour 3 and symbol 8. This line carries 4 and 9, the pair of kind 6 alone,
    // while the next one carries 2 and 2, which kinds 7 and 8 share.
    auto* plain = add(5, 4, 9);
    auto* ambiguous = add(5, 2, 2);
    const Owned<TKavonDruhCollection> kinds = New<TKavonDruhCollection>();
    kinds->AddDruh("cesta", 5, 3, 8);
    kinds->AddDruh("potok", 6, 4, 9);
    kinds->AddDruh("hranice", 7, 2, 2);
    kinds->AddDruh("mez", 8, 2, 2);

    const Owned<TCheck_Druhy> check = New<TCheck_Druhy>();
    check->FLayer = layer.Get();
    check->FDruhy = kinds.Get();
    check->FCreateErrorElements = true;
    check->DoIt();
    ASSERT_EQ(check->GetErrors()->Count(), 2);

    const Owned<TSolveDruhBarvaZnacka> repair = New<TSolveDruhBarvaZnacka>();
    // The repair works on the check's own error collection, so the fixed error disappears from
    // there too.
    repair->SetInput(check->GetErrors());
    repair->FLayer = layer.Get();
    repair->FDruhy = kinds.Get();
    repair->DoIt();
    EXPECT_EQ(plain->FDruh, 6);
    EXPECT_EQ(ambiguous->FDruh, 5);
    EXPECT_EQ(repair->FFixed, 1);
    EXPECT_EQ(repair->FNotFixed, 1) << "two kinds look alike";
    EXPECT_EQ(check->GetErrors()->Count(), 1);
    check->DoIt();
    // The ambiguous error was still in the collection before this run; a count of 1 shows that a
    // rerun replaces the old errors and does not add to them.
    EXPECT_EQ(check->GetErrors()->Count(), 1) << "a rerun finds only the ambiguous one";
}

// Builds areas from the lines and sums them without the holes, which come back as areas of their
// own. The areas are temporary and are freed on return, so the function can be called before and
// after a repair.
double TotalArea(TRectEntity& lines)
{
    const Owned<TEntity> areas = BuildAreasOfLines(lines);
    double total = 0;
    for (TElement* area : areas->Elements()) {
        if (!As<TAreaElement>(area)->FIsHole)
            total += As<TAreaElement>(area)->GetArea();
    }
    return total;
}

// A line test that refuses whatever it is given, for driving the repair into the case where no
// node may move.
class RejectAll : public TBooleanTool {
public:
    void DoIt() override { FResult = false; }
};

/// Two squares one above the other; their common border runs through a short line between two free ends.
struct ShortLine : ::testing::Test {
    void SetUp() override
    {
        // The horizontal border at y = 0 is split into 0 to 10, 10 to 10.3 and 10.3 to 20. The
        // last two lines close a 20 by 10 rectangle above it and another below it, 400 in total.
        lines = LineLayer({{{0, 0}, {10, 0}},
                           {{10, 0}, {10.3, 0}},
                           {{10.3, 0}, {20, 0}},
                           {{0, 0}, {0, 10}, {20, 10}, {20, 0}},
                           {{0, 0}, {0, -10}, {20, -10}, {20, 0}}});
        shortLine = LineAt(*lines, 1);
        repair = New<TSolveShortLine>();
        repair->FLines = lines.Get();
        repair->SetInput(shortLine);
    }

    // Declared before the repair, which holds a plain pointer to it, so the repair is destroyed
    // first.
    Owned<TPolyLineCollection> lines;
    // A Ref becomes empty when its line is freed, which lets the tests ask whether the line still
    // exists.
    Ref<TPolyLineElement> shortLine;
    Owned<TSolveShortLine> repair;
};

// A dry run first picks the nodes, then the same tool does the work. The node names tell the
// choice: "2" is the node that moves, and in these tests the other names belong to nodes that
// stay.
TEST_F(ShortLine, TheNeighboursJoinAndTheAreasKeepTheirTotal)
{
    const double before = TotalArea(*lines);
    EXPECT_DOUBLE_EQ(before, 400);
    const Owned<TErrorElementCollection> errors = New<TErrorElementCollection>();
    // This error points at the short line, so it has to go when the line is freed.
    errors->Add<TErrorGeometryElement>()->SetGeometry(shortLine);

    repair->FTest = true;
    repair->DoIt();
    EXPECT_EQ(repair->FNode1->GetName(), "2") << "equal angles: the first node moves";
    EXPECT_EQ(repair->FNode2->GetName(), "1");
    EXPECT_TRUE(shortLine) << "a dry run changes nothing";

    repair->FTest = false;
    repair->DoIt();
    EXPECT_FALSE(shortLine);
    EXPECT_FALSE(repair->FNode1) << "the node that moved is gone, and nothing points to it";
    EXPECT_TRUE(errors->NoElements()) << "no error is left reading the freed line";
    ASSERT_EQ(lines->Count(), 4) << "its element went with it";
    // The node at (10, 0) moved to (10.3, 0), so the first line grew by 0.3 and the third kept its
    // start. The border stays on y = 0, which is why the total is still 400.
    EXPECT_EQ(LineAt(*lines, 0)->Coords(), (Path{{0, 0}, {10.3, 0}})) << "the neighbour reaches the node that stayed";
    EXPECT_EQ(LineAt(*lines, 1)->Coords(), (Path{{10.3, 0}, {20, 0}}));
    EXPECT_DOUBLE_EQ(TotalArea(*lines), before);
}

TEST_F(ShortLine, ALineThatTheTestRejectsHoldsItsNode)
{
    const ScriptedPrompt prompt;
    // One base line starts at either end of the short line. With the rejecting test tool, neither
    // node can move, both are named "3" and the line stays.
    const Owned<TPolyLineCollection> base = LineLayer({{{10, 0}, {10, -3}}, {{10.3, 0}, {10.3, 3}}});
    repair->FBaseLines = base.Get();
    repair->SetLineTestTool(New<RejectAll>().Release());
    repair->DoIt();
    EXPECT_EQ(repair->FNode1->GetName(), "3");
    EXPECT_EQ(repair->FNode2->GetName(), "3");
    EXPECT_EQ(prompt.Texts(), QStringList{"Nelze řešit automaticky!"});
    EXPECT_TRUE(shortLine);
}

// The three runs share one tool, so the flags set in one step carry over to the next until they
// are changed.
TEST_F(ShortLine, ABaseLineHoldsItsNodeUnlessBaseLinesMayMove)
{
    const ScriptedPrompt prompt;
    // The base line touches just the node at (10, 0), which leaves the one at (10.3, 0) as the
    // node to move.
    const Owned<TPolyLineCollection> base = LineLayer({{{10, 0}, {10, -3}}});
    repair->FBaseLines = base.Get();
    repair->FTest = true;
    repair->DoIt();
    EXPECT_EQ(repair->FNode1->GetName(), "0");
    EXPECT_EQ(repair->FNode2->GetName(), "2") << "the free end moves";

    // The swap asks the held node to move. The tool answers with a message and sets FTest back to
    // true itself, although the run was started as a real one.
    repair->FSwap = true;
    repair->FTest = false;
    repair->DoIt();
    EXPECT_EQ(prompt.Texts(), QStringList{"Nelze změnit pohyblivý uzel!"});
    EXPECT_TRUE(repair->FTest) << "an impossible swap is only a dry run";
    EXPECT_TRUE(shortLine);

    repair->FSwap = false;
    repair->FTest = true;
    // With this flag the first node is no longer held, and its name changes from "0" to "1". The
    // choice then falls to the number of base lines, one against none, so the second node moves as
    // before.
    repair->FBaseAdmin = true;
    repair->DoIt();
    EXPECT_EQ(repair->FNode1->GetName(), "1");
    EXPECT_EQ(repair->FNode2->GetName(), "2") << "with fewer base lines the end node still moves";
}

TEST(ErrorDisplay, ALineIsDrawnWithSquaresAndTheErrorPlaceInRed)
{
    const Owned<TestDevice> device = New<TestDevice>();
    const Owned<TPolyLineElement> line = NewPolyLine(Path{{10, 10}, {50, 50}, {90, 10}});
    const Owned<TErrorGeometryElement> error = New<TErrorGeometryElement>();
    error->SetGeometry(line);
    error->FErrX = 50;
    error->FErrY = 10;
    const Owned<TErrorGeometryElementInterpret> interpret = New<TErrorGeometryElementInterpret>();
    interpret->FColor = clBlack;
    interpret->Reset(device);
    interpret->SetInput(error);
    interpret->DoIt();
    EXPECT_EQ(interpret->FColor, clGray) << "black draws grey";
    // The device counts rows from the top, so the map point (30, 30), on the first segment from
    // (10, 10) to (50, 50), is read at row 70.
    EXPECT_EQ(device->At(30, 100 - 30), clGray) << "the line";
    const int reds = int(std::ranges::count(device->colors, clRed));
    EXPECT_EQ(reds, 4 + 4) << "the position square and the dotted box";
    const int greys = int(std::ranges::count(device->colors, clGray));
    // Each stroke leaves one colour: three vertices with four sides and two segments make 14.
    EXPECT_EQ(greys, 3 * 4 + 2) << "a square at each vertex and the two segments";

    // On an axis of a map in local coordinates the place is marked too; an error without a place is not.
    for (const auto& [x, y, marked] : {std::tuple{0.0, 10.0, true}, {50.0, 0.0, true}, {0.0, 0.0, false}}) {
        // The device keeps adding colours, so the counts of the earlier drawing must go first.
        device->colors.clear();
        error->FErrX = x;
        error->FErrY = y;
        interpret->SetInput(error);
        interpret->DoIt();
        EXPECT_EQ(std::ranges::count(device->colors, clRed), marked ? 4 + 4 : 4) << x << " " << y;
    }
}

} // namespace
} // namespace kib::test
