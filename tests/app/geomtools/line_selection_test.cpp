// Selecting lines by the areas and layers they belong to, thinning them, and their point symbols.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/lines/line_selection.h"
#include "app/geomtools/register.h"
#include "geo/kavon/elements.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

TEST(GeneralizeLines, KeepsTheEndsAndWhatStraysBeyondTheTolerance)
{
    RegisterGeomTools();
    struct Case {
        Path line;
        double tolerance;
        Path expected;
    };
    // The points between the ends are measured from the chord. In the right-angled line the corner
    // (4, 0) lies 4/√2, about 2.83, from the chord to (4, 4), so it stays; (2, 0) and (4, 2) then
    // lie on the two halves and go. With tolerance -1 a point just 0.01 off is kept, so the sign
    // is not simply dropped: a tolerance of 1 would remove it.
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0.1, {{0, 0}, {4, 0}}},
        {{{0, 0}, {1, 0.1}, {2, 0}}, 0.1, {{0, 0}, {2, 0}}}, // exactly at the tolerance: it goes
        {{{0, 0}, {1, 0.2}, {2, 0}}, 0.1, {{0, 0}, {1, 0.2}, {2, 0}}},
        {{{0, 0}, {5, 5}}, 1, {{0, 0}, {5, 5}}},
        {{{0, 0}, {1, 0.0005}, {2, 0}}, 0, {{0, 0}, {2, 0}}}, // 0 counts as a millimetre
        {{{0, 0}, {1, 0.01}, {2, 0}}, -1, {{0, 0}, {1, 0.01}, {2, 0}}},
        {{{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}}, 0.1, {{0, 0}, {4, 0}, {4, 4}}},
        // A far point beyond the end of the chord still counts by its distance from the line.
        {{{0, 0}, {3, 0.05}, {2, 0}}, 0.1, {{0, 0}, {2, 0}}},
    };
    for (const Case& test : cases) {
        const Owned<TPolyLineCollection> layer = LineLayer({test.line});
        const Owned<TGeneralizeLines> tool = New<TGeneralizeLines>();
        tool->FTolerance = test.tolerance;
        tool->SetInput(layer);
        tool->DoIt();
        // The result is read from the input layer, since the tool changes the line in place.
        EXPECT_EQ(PathsOf(*layer).front(), test.expected) << "tolerance " << test.tolerance;
    }
}

/// Two areas side by side, each an element of the layer, with their border lines as line elements.
struct TwoAreas : ::testing::Test {
    TwoAreas()
    {
        RegisterGeomTools();
        // The middle line is given once although it borders both squares; each outer line closes a
        // square only together with it. The tests count on this order, with the shared border at
        // index 1.
        for (const Path& points : std::vector<Path>{{{10, 0}, {0, 0}, {0, 10}, {10, 10}},
                                                    {{10, 0}, {10, 10}},
                                                    {{10, 0}, {20, 0}, {20, 10}, {10, 10}}}) {
            const auto shape = NewPolyLine(points);
            lines->Add<TKavonLineElement>()->SetGeometry(shape);
        }
        built = BuildAreasOfLines(*lines);
        for (TAreaElement* area : built->ElementsOf<TAreaElement>())
            AddShape(*areas, *area);
    }
    // Members are destroyed in reverse order, so `areas` goes first and the lines that the areas
    // were built from go last.
    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<TEntity> built;
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
};

TEST_F(TwoAreas, OuterBordersAreThoseOfOneArea)
{
    ASSERT_EQ(areas->Count(), 2);
    const Owned<TSelectAreasBorders> tool = New<TSelectAreasBorders>();
    tool->FLines = lines.Get();
    tool->FAreas = areas.Get();
    tool->DoIt();
    EXPECT_EQ(tool->GetResultLines()->Count(), lines->Count()) << "every line borders an area";

    // The results are emptied between the runs, so that the exact comparison below sees the second
    // run alone.
    tool->GetResultLines()->Clear();
    tool->FOuter = true;
    tool->DoIt();
    EXPECT_EQ(tool->GetResultLines()->Elements(), (TSuperList{lines->Get(0), lines->Get(2)}))
        << "the shared border is inner";

    const ScriptedPrompt prompt;
    // Without a layer of areas the run ends in one message, which opens with the tool's comment
    // and a colon.
    tool->FAreas = nullptr;
    tool->FComment = "Hranice";
    tool->DoIt();
    EXPECT_EQ(prompt.Texts(), QStringList{"Hranice: Vrstva ploch není nastavena nebo je prázdná!"});
}

TEST_F(TwoAreas, ALineFindsItsAreaInTheLayerAsAScriptAsksForIt)
{
    // A square ring with a square ring inside it: the outer area has the inner ring as a hole.
    lines->Add<TKavonLineElement>()->SetGeometry(NewPolyLine(Square(100, 0, 30)).Get());
    lines->Add<TKavonLineElement>()->SetGeometry(NewPolyLine(Square(110, 10, 10)).Get());
    built = BuildAreasOfLines(*lines);
    ASSERT_TRUE(built);
    // Finds an area by a point inside it, so that the test does not depend on the order in which
    // the areas are built; null where no area has the point.
    const auto areaAt = [&](double x, double y) -> TAreaElement* {
        for (TAreaElement* area : built->ElementsOf<TAreaElement>())
            if (area->XYIsInside(x, y))
                return area;
        return nullptr;
    };
    TAreaElement* left = areaAt(5, 5);
    TAreaElement* right = areaAt(15, 5);
    TAreaElement* ring = areaAt(105, 5);
    // The outer ring spans 100 to 130 and the inner one 110 to 120, so (105, 5) lies between them
    // and (115, 15) in the hole, where the ring's area must not answer.
    ASSERT_TRUE(left && right && ring && areaAt(115, 15) != ring);
    // Each layer holds one area, so the answer depends on the layer asked as well as on the line.
    const Owned<TAreaCollection> onlyRight = New<TAreaCollection>();
    AddShape(*onlyRight, *right);
    const Owned<TAreaCollection> onlyRing = New<TAreaCollection>();
    AddShape(*onlyRing, *ring);

    ScriptFixture script;
    const auto found = [&](int line, TEntity& layer) {
        // Both elements enter the script as handles written as text, and the closing `found` is
        // what the script answers.
        const QString handle = script.Run(QString("line:TElement = \"%1\"\nlayer:TElement = \"%2\"\n"
                                                  "found:TElement = line.LineFindAreaForLayer(layer)\nfound")
                                              .arg(LineAt(*lines, line)->Handle())
                                              .arg(layer.Handle()));
        // Text that is no number also gives 0 here, the value expected where no area is found, so
        // the prompt is checked as well at the end.
        return handle.toInt();
    };
    struct Case {
        int line;
        TEntity& layer;
        TAreaElement* area;
    };
    const Case cases[] = {
        {0, *onlyRight, nullptr}, // the left border belongs to the left area alone
        {1, *onlyRight, right},   // the shared border: the area of the layer, not the first owner
        {2, *onlyRight, right},
        {4, *onlyRing, ring}, // the inner ring is a hole: its area is the one that has it
        {4, *onlyRight, nullptr},
    };
    for (const Case& test : cases)
        EXPECT_EQ(found(test.line, test.layer), test.area ? test.area->Handle() : 0) << "line " << test.line;
    EXPECT_TRUE(script.prompt.Texts().isEmpty()) << script.prompt.Texts().join('\n').toStdString();
}

TEST(FindLinesForLayerName, SharedWithANamedLayerAndNotWithAnExcludedOne)
{
    RegisterGeomTools();
    const Owned<TOwnerEntity> layers[] = {New<TOwnerEntity>(), New<TOwnerEntity>(), New<TOwnerEntity>()};
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        layers[i]->SetName(names[i]);
    const Owned<TPolyLineCollection> input =
        LineLayer({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}});
    // The layer's element is handed the input line's own polyline; this common geometry is all
    // that ties the layer to the line.
    const auto share = [&](int line, int layer) {
        layers[layer]->Add<TGeometryElement>()->SetGeometry(LineAt(*input, line));
    };
    share(0, 0);
    share(1, 1);
    share(1, 2);
    share(2, 2);
    const Owned<TFindLinesForLayerName> tool = New<TFindLinesForLayerName>();
    tool->SetInput(input);
    tool->FLayerName = "A,B";
    tool->FNotLayerName = "C";
    tool->DoIt();
    // The output lists the input's own element, not a new one with the same shape.
    EXPECT_EQ(As<TEntity>(tool->GetOutput())->Elements(), TSuperList{input->Get(0)});
}

TEST(ExtractSymbolsFromLines, APointForEachLineThatCarriesASymbol)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    for (const int symbol : {0, 1001, 0}) {
        auto* line = lines->Add<TKavonLineElement>();
        const auto shape = NewPolyLine(Path{{0, 0}, {10, 10}});
        line->SetGeometry(shape);
        line->FExtraZnacka = quint16(symbol);
        line->FBarva = 7;
    }
    const Owned<TExtractSymbolsFromLines> tool = New<TExtractSymbolsFromLines>();
    // The group given here becomes the FDruh of the new point, while the symbol and the colour
    // come from the line.
    tool->FGroup = 2000;
    tool->SetInput(lines);
    tool->DoIt();
    const auto* points = As<TEntity>(tool->GetOutput());
    ASSERT_EQ(points->Count(), 1);
    auto* point = As<TKavonPointElement>(points->Get(0));
    EXPECT_EQ(point->FZnacka, 1001);
    EXPECT_EQ(point->FBarva, 7);
    EXPECT_EQ(point->FDruh, 2000);
    // The point sits at the line's reference point and is turned by a quarter turn from the line's
    // angle.
    EXPECT_EQ(point->GetRefPoint(), As<TGeometryElement>(lines->Get(1))->GetRefPoint());
    EXPECT_NEAR(point->GetAngle(), LineAt(*lines, 1)->GetAngle() + M_PI / 2, 1e-12);
}

} // namespace
} // namespace kib::test
