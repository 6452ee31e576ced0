// The checks of single elements and of layers, against hand-made cases and, where they answer a plain
// geometric question, against GEOS.

#include "app/geomtools/checks/approach_checks.h"
#include "app/geomtools/checks/consistency_checks.h"
#include "app/geomtools/checks/geometry_checks.h"
#include "app/geomtools/checks/overlay_checks.h"
#include "app/geomtools/checks/property_checks.h"
#include "geo/kavon/elements.h"
#include "geos_oracle.h"
#include "kernel/values/list_elements.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_symbols.h"

#include <gmock/gmock.h>

#include <numbers>

namespace kib::test {
namespace {

// Lists the names in the order the check recorded them. GetErrors is asked only once GetHasErrors
// has said yes, so a check without errors gives an empty list.
QStringList ErrorNames(TCheckTool& check)
{
    QStringList names;
    if (check.GetHasErrors()) {
        for (const TElement* error : check.GetErrors()->ElementsView())
            names << error->GetName();
    }
    return names;
}

// Gives the recorded places in the same order as ErrorNames, so the two lists can be read side by
// side. It expects each error to be a TErrorGeometryElement, the type that carries FErrX and
// FErrY.
std::vector<TDoubleCoord> ErrorPlaces(TCheckTool& check)
{
    std::vector<TDoubleCoord> places;
    if (check.GetHasErrors()) {
        for (const TElement* error : check.GetErrors()->ElementsView())
            places.push_back({As<TErrorGeometryElement>(error)->FErrX, As<TErrorGeometryElement>(error)->FErrY});
    }
    return places;
}

/// A drawing text of the layer, declaring the code page by its byte.
TKavonTextElement* AddText(TTextCollection& layer, const QString& text, quint8 declared)
{
    auto* element = layer.Add<TKavonTextElement>();
    auto* shape = New<TTextElement>().Release();
    shape->SetText(text);
    element->SetGeometry(shape);
    element->SetCodePage(declared);
    return element;
}

// Makes a check that keeps an error element for what it finds, which the tests read back through
// ErrorNames and ErrorPlaces. The code 42 shows up in FError for the code page and approach
// checks, while others report numbers of their own, such as 5001 for an angle or 1000 for a
// property.
template <class Check>
Owned<Check> Recording(const QString& name = "CHECK")
{
    Owned<Check> check = New<Check>();
    check->SetName(name);
    check->FErrorCode = 42;
    check->FCreateErrorElements = true;
    return check;
}

TEST(SingleValueCheck, HoldsTheValueAgainstTheRange)
{
    const Owned<TCheckPolyDistance> check = New<TCheckPolyDistance>();
    check->FMinValue = 1;
    check->FMaxValue = 2;
    // Sets the value and the sense of the range together, so each expectation below stands alone
    // and does not depend on the one before it.
    const auto state = [&](double value, bool outside) {
        check->FValue = value;
        check->FOutSide = outside;
        return check->ValueState();
    };
    // Without FOutSide the range 1 to 2 is the good one, bounds included: 0 is a pass, 1 is too
    // small and 2 is too large.
    EXPECT_EQ(state(1, false), 0);
    EXPECT_EQ(state(2, false), 0);
    EXPECT_EQ(state(0.5, false), 1);
    EXPECT_EQ(state(3, false), 2);
    // With FOutSide the range is the forbidden one, again with its bounds: 1, 1.5 and 2 all give
    // 3, and values on either side of it pass.
    EXPECT_EQ(state(1, true), 3);
    EXPECT_EQ(state(1.5, true), 3);
    EXPECT_EQ(state(2, true), 3);
    EXPECT_EQ(state(0.5, true), 0);
    EXPECT_EQ(state(3, true), 0);
}

TEST(CheckTechnology, RunsItsChecksOnEveryShapeOfTheLayer)
{
    const Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
    run->FComment = "Krátké segmenty";
    const Owned<TEntity> plain = New<TOwnerEntity>();
    plain->Add<TOwnerEntity>();
    // Release hands the check over to the run, and the plain pointer kept here is for setting it
    // up and reading its results. It may be used as long as the run lives.
    auto* check = static_cast<TCheckPolyDistance*>(run->AddTool(New<TCheckPolyDistance>().Release()));
    check->SetName("SHORT");
    check->FMinValue = 0.5;
    check->FMaxValue = 1000;
    run->SetInput(plain);
    run->DoIt();
    auto* result = As<TEntity>(run->GetOutput());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetName(), "Krátké segmenty");
    // The entity has one child, but that child carries no geometry. The result is still made and
    // named after FComment, with nothing in it.
    EXPECT_TRUE(result->NoElements()) << "no shape, no check";

    // The first line has segments of 0.2, 4.8 and 0.1, of which two are under the minimum of 0.5.
    // The second line, 9 long, passes.
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {0.2, 0}, {5, 0}, {5, 0.1}}, {{0, 9}, {9, 9}}});
    run->SetInput(layer);
    run->DoIt();
    // The second DoIt on the same input must leave one entry in the result and two errors in the
    // check, not double them.
    run->DoIt();
    result = As<TEntity>(run->GetOutput());
    ASSERT_EQ(result->Count(), 1);
    EXPECT_EQ(result->Get(0), check->GetErrors());
    // The test does not set FFullCheck; the run turns it on. Without it a check may stop at the
    // first fault of a shape, as the angle test further down shows.
    EXPECT_TRUE(check->FFullCheck) << "every short segment is found";
    EXPECT_EQ(ErrorNames(*check), (QStringList{"0,2", "0,1"})) << "a rerun adds nothing";
    // A short segment is marked at its starting vertex: 0.2 at (0, 0) and 0.1 at (5, 0).
    EXPECT_EQ(ErrorPlaces(*check), (std::vector<TDoubleCoord>{{0, 0}, {5, 0}}));
}

TEST(PropertyFilter, TellsListedValues)
{
    const Owned<TKavonLineElement> element = New<TKavonLineElement>();
    const Owned<TIntegerPropertyFilter> filter = New<TIntegerPropertyFilter>();
    // Changes the element's kind and runs the filter anew, since FResult is worked out in DoIt and
    // does not follow the element by itself.
    const auto answer = [&](int kind) {
        element->FDruh = quint16(kind);
        filter->SetInput(element);
        filter->DoIt();
        return filter->FResult;
    };
    filter->FExclude = true;
    EXPECT_TRUE(answer(3)) << "without a property name the answer is Exclude";
    filter->FExclude = false;
    filter->FPropertyName = "Druh";
    // Entries that are not numbers are dropped and blanks are removed, so "1, 2,x,3" reads back as
    // "1,2,3".
    filter->SetPropertyStringByName("ValuesString", "1, 2,x,3");
    EXPECT_EQ(filter->GetValuesString(), "1,2,3");
    // Setting NextValue appends to the list instead of replacing it, which lets a script build the
    // list one value at a time.
    filter->SetPropertyIntByName("NextValue", 4);
    EXPECT_EQ(filter->GetPropertyStringByName("ValuesString"), "1,2,3,4");
    // The answer is whether the value is listed, turned round by FExclude: 3 is listed and gives
    // true, then false once FExclude is set, and 7 does the opposite.
    EXPECT_TRUE(answer(3));
    EXPECT_FALSE(answer(7));
    filter->FExclude = true;
    EXPECT_FALSE(answer(3));
    EXPECT_TRUE(answer(7));
}

TEST(PropertyChecks, FailElementsByConditionAndByValue)
{
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}});
    auto* first = As<TPropertyGeometryElement>(layer->Get(0));
    first->SetGroup(1);

    const auto byCondition = Recording<TCheckPropsTool>();
    // The condition states what must hold, so an element for which it is false fails. Group 1
    // fails here, and Group 2 passes below.
    byCondition->FTestCondition = "Group = 2";
    byCondition->FMsgProp = "Group, B";
    byCondition->SetInput(first);
    byCondition->DoIt();
    EXPECT_EQ(byCondition->FError, 1000);
    // The message properties are joined by an asterisk: Group gives its value 1, and B, which
    // yields no value, gives a question mark.
    EXPECT_EQ(ErrorNames(*byCondition), QStringList{": 1 * ?"});
    first->SetGroup(2);
    byCondition->DoIt();
    // The second run puts FError back to 0, so the number tells of the last DoIt and not of
    // earlier ones.
    EXPECT_EQ(byCondition->FError, 0);

    const auto byValue = Recording<TCheckPropsByFilter>();
    byValue->SetPropertyStringByName("PropertyName", "Group");
    byValue->SetPropertyStringByName("ValuesString", "0");
    // Pairs of element index and group. The first element is checked twice, with 5 and later with
    // 0, so the last DoIt of the loop is one that passes.
    const std::pair<int, int> groups[] = {{0, 5}, {1, 2}, {2, 5}, {0, 0}};
    for (const auto& [index, group] : groups) {
        As<TGeometryElement>(layer->Get(index))->SetGroup(group);
        byValue->SetInput(layer->Get(index));
        byValue->DoIt();
    }
    // FError speaks for the last element alone, which had the allowed group 0, although three
    // errors were recorded on the way.
    EXPECT_EQ(byValue->FError, 0);
    // The result message gathers the distinct wrong values in rising order, 5, 2, 5 becoming
    // "2,5", while the error elements keep each failure in the order it came.
    EXPECT_EQ(byValue->GetResultMsg(), "2,5");
    EXPECT_EQ(ErrorNames(*byValue), (QStringList{"5", "2", "5"}));
}

TEST(PropertyChecks, ABrokenConditionFailsAndIsReportedOnce)
{
    const ScriptedPrompt prompt;
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}});
    // The first condition cannot be parsed, and the second can but divides by zero when worked
    // out. Both must end in the same way.
    for (const QString& condition : {QString("A = ("), QString("1 / 0 = 1")}) {
        // A new check for each condition, so the single message expected for each cannot come from
        // what an earlier check remembered.
        const auto check = Recording<TCheckPropsTool>();
        check->FTestCondition = condition;
        for (TElement* element : layer->Elements()) {
            check->SetInput(element);
            check->DoIt();
            EXPECT_EQ(check->FError, 1000) << condition.toStdString();
        }
        // FError is still 1000 for each element, so a caller sees that nothing passed, yet no
        // error element is made that would put the blame on the map.
        EXPECT_FALSE(check->GetHasErrors()) << "the elements are not at fault";
    }
    EXPECT_EQ(prompt.Texts(), (QStringList{"Condition processing Error\r\nA = (",
                                           "Condition processing Error\r\n1 / 0 = 1"}));
}

/// One check given a broken condition again, as a script that checks, mends its condition and checks again, or
/// that runs the same check over a layer twice: the user hears of the broken condition each run and of each text.
TEST(PropertyChecks, ABrokenConditionIsToldAtEachRunAndOfEachText)
{
    const ScriptedPrompt prompt;
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}});
    const Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
    auto* check = static_cast<TCheckPropsTool*>(run->AddTool(Recording<TCheckPropsTool>().Release()));
    check->FTestCondition = "A = (";
    run->SetInput(layer);
    run->DoIt();
    run->DoIt();
    // Two runs over two elements would give four texts if each element spoke. One text for each
    // run means that the run, and not the element, starts the telling anew.
    EXPECT_EQ(prompt.Texts(), (QStringList(2, "Condition processing Error\r\nA = ("))) << "told at each run";

    const auto byScript = Recording<TCheckPropsTool>();
    // The same text is given twice in a row at the end. Assigning an equal condition does not
    // count as a new one, so it adds no third message.
    for (const QString& condition : {QString("A = ("), QString("1 / 0 = 1"), QString("1 / 0 = 1")}) {
        byScript->FTestCondition = condition;
        for (TElement* element : layer->Elements()) {
            byScript->SetInput(element);
            byScript->DoIt();
        }
    }
    // The first two texts belong to the runs above and are skipped.
    EXPECT_EQ(prompt.Texts().mid(2), (QStringList{"Condition processing Error\r\nA = (",
                                                  "Condition processing Error\r\n1 / 0 = 1"}))
        << "once for each text that a script gives";
}

TEST(CodePageChecks, ReportTheCodePagesThatATextFits)
{
    const Owned<TTextCollection> layer = New<TTextCollection>();
    const auto addText = [&](const QString& text, quint8 declared) { return AddText(*layer, text, declared); };
    const auto check = Recording<TCheckTextCodePage>();
    // The page wanted is set by hand here, so the text is held against 852 and not against the
    // page it declares.
    check->FCodePage = 852;
    check->SetInput(addText("Žluťoučký kůň", 1));
    check->DoIt();
    EXPECT_EQ(check->FError, 42);
    EXPECT_EQ(check->GetErrorMsg(), "Má být [852] je [1250]");
    // With FRealCPOnly the message names just the page that the text fits and drops the one that
    // was wanted.
    check->FRealCPOnly = true;
    check->DoIt();
    EXPECT_EQ(check->GetErrorMsg(), "cp [1250]");

    const auto automatic = Recording<TCheckTextCodePage>();
    // AutoCodePage makes the check take its page from the declaration of each text. Declaration 2
    // turns into page 1 here.
    automatic->SetPropertyBooleanByName("AutoCodePage", true);
    automatic->SetInput(addText("plain", 2));
    automatic->DoIt();
    EXPECT_EQ(automatic->FCodePage, 1);
    EXPECT_FALSE(automatic->FMultiCp);
    automatic->SetInput(addText("plain", 3));
    automatic->DoIt();
    // The second text declares 3 after the first declared 2. The same check, kept across both
    // inputs, notices that the declarations differ.
    EXPECT_TRUE(automatic->FMultiCp);
}

/// A check of texts run over a layer again tells of the code pages that the texts declare now: with AutoCodePage
/// each text is held against its own declaration, and mixed declarations are those of the run.
TEST(CodePageChecks, ARunAgainTellsOfTheCodePagesDeclaredNow)
{
    const Owned<TTextCollection> texts = New<TTextCollection>();
    TKavonTextElement* first = AddText(*texts, "Žluťoučký", 3);
    AddText(*texts, "kůň", 3);
    const Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
    auto* check = static_cast<TCheckTextCodePage*>(run->AddTool(Recording<TCheckTextCodePage>().Release()));
    check->SetPropertyBooleanByName("AutoCodePage", true);
    // Setting the input and running go together, since FMultiCp and the errors are both expected
    // to start afresh with each run over the layer.
    const auto runOnce = [&] {
        run->SetInput(texts);
        run->DoIt();
        return std::pair{check->FMultiCp, ErrorNames(*check)};
    };
    EXPECT_EQ(runOnce(), (std::pair{false, QStringList{}})) << "Windows-1250 texts declared so";
    first->SetCodePage(1);
    // Declaration 1 stands for page 852 and 3 for page 1250. The first text now claims 852
    // although its letters fit 1250, and the second text still declares 3, so the run is mixed as
    // well.
    EXPECT_EQ(runOnce(), (std::pair{true, QStringList{"Má být [852] je [1250]"}}));
    // The planner declares the text right.
    first->SetCodePage(3);
    EXPECT_EQ(runOnce(), (std::pair{false, QStringList{}})) << "what a new check tells";
    EXPECT_EQ(check->FCodePage, 1250) << "that of the last text";
    // The last text of a run is not held against the first of the next.
    const Owned<TTextCollection> others = New<TTextCollection>();
    AddText(*others, "", 1);
    run->SetInput(others);
    run->DoIt();
    EXPECT_FALSE(check->FMultiCp);
}

TEST(CodePageChecks, ALetterThatTheCodePagesLackFailsEveryCodePage)
{
    // Windows-1250 has no Cyrillic nor arrows: written in it, they would be lost. Czech letters pass.
    const Owned<TTextCollection> texts = New<TTextCollection>();
    auto* text = texts->Add<TKavonTextElement>();
    auto* shape = New<TTextElement>().Release();
    text->SetGeometry(shape);
    text->SetCodePage(3);
    const Owned<TAreaCollection> groups = New<TAreaCollection>();
    // A group with an area as its shape, so that one value can be tried both as the text of a
    // drawing element and as the name of a group.
    TGeometryElement* group = AddShape(*groups, *New<TAreaElement>().Release());
    for (const int codePage : {0, 1, 852, 1250}) {
        std::vector<std::pair<QString, bool>> cases = {{"Ёлка", false}, {"1a → 2b", false}, {"plain", true}};
        // The letters of the Cyrillic word and the arrow must fail under each of the four pages,
        // and plain letters must pass under each.
        if (codePage == 1250)
            cases.emplace_back("1žluťa", true);
        for (const auto& [value, passes] : cases) {
            shape->SetText(value);
            group->SetName(value);
            // Each value gets a check of its own, so FError cannot carry over from the value
            // before.
            const auto textCheck = Recording<TCheckTextCodePage>();
            textCheck->FCodePage = codePage;
            textCheck->SetInput(text);
            textCheck->DoIt();
            EXPECT_EQ(textCheck->FError == 0, passes) << codePage << " " << value.toStdString();
            const auto nameCheck = Recording<TCheckGeometryElementCodePage>();
            nameCheck->FCodePage = codePage;
            nameCheck->FPropertyName = "Name";
            // The name is what is tested here, and the group's area must not enter into it, so the
            // check is told to leave the geometry out.
            nameCheck->FIgnoreGeometry = true;
            nameCheck->SetInput(group);
            nameCheck->DoIt();
            EXPECT_EQ(nameCheck->FError == 0, passes) << codePage << " " << value.toStdString();
            // No page can be named as the one the value fits, so the message shows the value
            // itself after the colon.
            if (codePage == 1250 && value == "Ёлка") {
                EXPECT_EQ(nameCheck->GetErrorMsg(), "Má být [1250] je : Ёлка");
            }
        }
    }
    const auto unset = Recording<TCheckTextCodePage>();
    // The shape still holds the last value of the loop, a text with Czech letters. A page of -1
    // switches the test off rather than failing it.
    unset->FCodePage = -1;
    unset->SetInput(text);
    unset->DoIt();
    EXPECT_EQ(unset->FError, 0) << "a code page not set passes every text";
}

TEST(GeometryChecks, FindSharpTurnsAndShortSegmentsAtTheirVertex)
{
    // The first line runs to and fro between x = 0 and x = 10, rising by 0.5 each time, so its
    // three inner vertices all have angles of about 0.05 to 0.1 radians. The second has no inner
    // vertex.
    const Owned<TPolyLineCollection> layer =
        LineLayer({{{0, 0}, {10, 0}, {0, 0.5}, {10, 1}, {0, 1.5}}, {{0, 0}, {1, 0}}});
    const auto angles = Recording<TCheckPolyAngle>();
    angles->FMinValue = 0.5;
    // Angles are in radians. A maximum of 3.2 lies just above pi, so a straight run passes and the
    // minimum of 0.5 alone decides.
    angles->FMaxValue = 3.2;
    angles->SetInput(layer->Get(0));
    angles->DoIt();
    EXPECT_EQ(angles->FError, 5001);
    // Without FFullCheck the test of a line ends at its first sharp turn.
    EXPECT_EQ(ErrorPlaces(*angles), (std::vector<TDoubleCoord>{{10, 0}}));
    angles->FFullCheck = true;
    angles->DoIt();
    // The rerun lists (10, 0) once, so the error of the first run is not kept beside the new ones.
    EXPECT_EQ(ErrorPlaces(*angles), (std::vector<TDoubleCoord>{{10, 0}, {0, 0.5}, {10, 1}}));
    angles->SetInput(layer->Get(1));
    angles->DoIt();
    EXPECT_EQ(angles->FError, 0) << "a line of two vertices has no angle";

    // A ring is tested at every vertex, from its second one round to its first, wherever its sharp corner is.
    const std::vector<Path> triangles = {
        {{0, 0}, {10, 0}, {0, 0.1}}, {{10, 0}, {0, 0.1}, {0, 0}}, {{0, 0.1}, {0, 0}, {10, 0}}};
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Path& ring = triangles[i];
        const Owned<TAreaCollection> areas = New<TAreaCollection>();
        Owned<TAreaElement> triangle = New<TAreaElement>();
        // The ring is given without repeating its first vertex, so the angles at the first and
        // last vertices exist only if the check goes round the end.
        triangle->SetCoords(ring);
        AddShape(*areas, *triangle.Release());
        for (const bool all : {false, true}) {
            const auto check = Recording<TCheckPolyAngle>();
            check->FMinValue = 0.5;
            // With right angles too wide as well, every vertex fails, in the order of the test.
            check->FMaxValue = all ? 1 : 3.2;
            check->FFullCheck = all;
            check->SetInput(areas->Get(0));
            check->DoIt();
            // In the full check the order is second, third, first vertex, whichever corner the
            // ring begins with. In the short one the sharp corner is found at any position.
            const std::vector<TDoubleCoord> places =
                all ? std::vector<TDoubleCoord>{ring[1], ring[2], ring[0]}
                    : std::vector<TDoubleCoord>{{10, 0}};
            EXPECT_EQ(ErrorPlaces(*check), places) << "triangle " << i;
            if (!all) {
                EXPECT_EQ(check->FError, 5001) << "triangle " << i;
            }
        }
    }

    const auto lengths = Recording<TCheckPolyDistance>();
    lengths->FMinValue = 1;
    lengths->FMaxValue = 100;
    // The line from (0, 0) to (1, 0) is exactly 1 long, the same as FMinValue, and the lower bound
    // belongs to the range.
    lengths->SetInput(layer->Get(1));
    lengths->DoIt();
    EXPECT_EQ(lengths->FError, 0) << "exactly MinValue passes";
    // Segments of 5 and 0.5. The second is too short and is marked at (5, 0), where it begins.
    const Owned<TPolyLineCollection> shortOne = LineLayer({{{0, 0}, {5, 0}, {5.5, 0}}});
    lengths->SetInput(shortOne->Get(0));
    lengths->DoIt();
    EXPECT_EQ(lengths->FError, 5011);
    EXPECT_EQ(ErrorPlaces(*lengths), (std::vector<TDoubleCoord>{{5, 0}}));
    EXPECT_EQ(ErrorNames(*lengths), QStringList{"0,5"});
    // The message uses a decimal comma for the value and also a comma between the two coordinates.
    EXPECT_EQ(lengths->GetErrorMsg(), "Hodnota: 0,5 sour:[5,0]");
}

TEST(GeometryChecks, AReferencePointOutsideItsAreaFailsAsGeosSays)
{
    Geos geos;
    // A plain square, a bracket open to the left, and a smaller square. The references lie inside
    // the first, in the bay of the second, and on the edge of the third.
    const std::vector<Path> rings = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 9}, {9, 9}, {9, 1}, {0, 1}},
        {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
    };
    const std::vector<TDoubleCoord> references = {{5, 5}, {5, 5}, {0, 2}};
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    // One check serves all the areas: FError and FState tell of the latest input, while the error
    // elements add up over the loop.
    const auto check = Recording<TCheckAreaPointInside>();
    for (size_t i = 0; i < rings.size(); ++i) {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(rings[i]);
        area->PlaceRefPoint(references[i]);
        TPropertyGeometryElement* element = AddShape(*layer, *area.Release());
        check->SetInput(element);
        check->DoIt();
        // GEOS does not count a point on the boundary as contained, so (0, 2) on the left edge has
        // to fail in the check too.
        const bool inside = geos.Contains(geos.Polygon(rings[i]), geos.Point(references[i]));
        EXPECT_EQ(check->FError == 0, inside) << i;
        EXPECT_EQ(check->FState, inside ? 0 : 1);
    }
    // The last area was the one with its reference on the edge, and its number is what remains in
    // FError.
    EXPECT_EQ(check->FError, 6001);
    EXPECT_EQ(ErrorNames(*check), (QStringList{" X: 5 Y: 5", " X: 0 Y: 2"}));
}

TEST(GeometryChecks, PointsTooCloseToPointsAndToLines)
{
    const Owned<TPointCollection> points = New<TPointCollection>();
    const auto addPoint = [&](TDoubleCoord at) { return AddSymbol(*points, at); };
    // The check remembers the points it has been given and holds each new one against them, so the
    // order of the inputs decides which point of a pair is at fault.
    const auto near = Recording<TCheckPointPointDistance>();
    near->FTolerance = 1;
    std::vector<int> errors;
    // The second point is exactly 1 from the first and passes. The third is 0.5 from the second
    // and fails.
    for (const TDoubleCoord at : {TDoubleCoord{0, 0}, {1, 0}, {1.5, 0}}) {
        near->SetInput(addPoint(at));
        near->DoIt();
        errors.push_back(near->FError);
    }
    EXPECT_EQ(errors, (std::vector<int>{0, 0, 6021})) << "at exactly the tolerance they pass";
    // The last point is already among those remembered, and its distance to itself is 0. A point
    // must therefore be given once in a run.
    near->DoIt();
    EXPECT_EQ(near->FError, 6021) << "a point checked again meets itself";

    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    // A line along y = 0.5. The first point, (0, 0), is 0.5 away from it, within the tolerance of
    // 0.6, and the point at (5, 5) is 4.5 away.
    lines->Add<TKavonLineElement>()->SetGeometry(NewPolyLine(Path{{0, 0.5}, {10, 0.5}}).Release());
    const auto onLines = Recording<TCheckPointLineDistance>();
    onLines->FTolerance = 0.6;
    onLines->FLines = lines.Get();
    // The name and the values work as a filter: only points whose Druh is 7 are tested. No point
    // has that kind yet, so the first run passes without building the tree of lines.
    onLines->SetPropertyStringByName("PropertyName", "Druh");
    onLines->SetPropertyStringByName("ValuesString", "7");
    auto* far = addPoint({5, 5});
    onLines->SetInput(points->Get(0));
    onLines->DoIt();
    EXPECT_EQ(onLines->FError, 0);
    EXPECT_FALSE(onLines->GetQTree()) << "a point that the filter leaves out needs no lines";
    // From here on the filter lets all the points through, and the same input as before now fails.
    for (TElement* element : points->Elements())
        As<TKavonPointElement>(element)->FDruh = 7;
    onLines->DoIt();
    EXPECT_EQ(onLines->FError, 6021) << "too close to a line";
    onLines->SetInput(far);
    onLines->DoIt();
    EXPECT_EQ(onLines->FError, 0);
    // FInTolerance turns the question round: a point has to lie within the tolerance of some line,
    // and the one at (5, 5) does not.
    onLines->FInTolerance = true;
    onLines->DoIt();
    EXPECT_EQ(onLines->FError, 6021) << "on no line";
}

TEST(GeometryChecks, ALineRunningAlongAnEarlierOneFails)
{
    // The third line lies wholly on the first, and the second is on the same straight but 10 away
    // from the end of the first.
    const Owned<TPolyLineCollection> layer =
        LineLayer({{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}, {{2, 0}, {8, 0}}});
    const auto check = Recording<TCheckPolyLineOverlay>();
    check->FTolerance = 0.1;
    // The results are kept by position, because each line is compared with those given before it.
    // The first passes although the third lies on it, as the fault belongs to the later line.
    std::vector<int> errors;
    for (TElement* element : layer->Elements()) {
        check->SetInput(element);
        check->DoIt();
        errors.push_back(check->FError);
    }
    EXPECT_EQ(errors[0], 0) << "the first line has nothing to meet";
    EXPECT_EQ(errors[1], 0);
    // Any number above 5020 means an overlay. The test does not fix which one.
    EXPECT_GT(errors[2], 5020);
    EXPECT_FALSE(check->GetHasErrors()) << "this check records no error elements";
}

// Only a stretch drawn along an earlier border is told: borders that cross, meet, or pass near each other are not.
TEST(GeometryChecks, OnlyALineAlongAnEarlierOneIsToldAsOneAlongIt)
{
    // Each later line is tried against one drawn from (0, 0) to (10, 0) through a vertex at (6,
    // 0). The tolerance is 0.1, so 0.05 beside it still counts as along it and 0.15 does not.
    const struct {
        const char* what;
        Path later;
        bool told;
    } cases[] = {
        {"wholly along it", {{2, 0}, {8, 0}}, true},
        {"partly along it", {{5, 0}, {15, 0}}, true},
        {"along it within the tolerance", {{2, 0.05}, {8, 0.05}}, true},
        {"across it", {{5, -5}, {5, 5}}, false},
        {"across it at a vertex", {{4, -4}, {6, 4}}, false},
        {"ending on it", {{5, 0}, {5, 5}}, false},
        {"meeting its end", {{10, 0}, {15, 5}}, false},
        {"beside it, just past the tolerance", {{2, 0.15}, {8, 0.15}}, false},
    };
    for (const auto& c : cases) {
        const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {6, 0}, {10, 0}}, c.later});
        const auto check = Recording<TCheckPolyLineOverlay>();
        check->FTolerance = 0.1;
        std::vector<int> errors;
        for (TElement* element : layer->Elements()) {
            check->SetInput(element);
            check->DoIt();
            errors.push_back(check->FError);
        }
        EXPECT_EQ(errors[0], 0) << c.what;
        // The comparison of the number with 5020 has to equal the expected answer, so a wrong
        // warning and a missed overlay both fail.
        EXPECT_EQ(errors[1] > 5020, c.told) << c.what << ": " << errors[1];
    }
}

// Runs the approach check on a layer made from paths. The layer belongs to the fixture because the
// check is given a plain pointer to it, and a test may set up further checks on the same layer.
// Each Run replaces the layer, so a check from an earlier Run must not be run again.
struct Approaching : ::testing::Test {
    Owned<TCheck_LIN_Approaching> Run(const std::vector<Path>& lines, double tolerance)
    {
        layer = LineLayer(lines);
        Owned<TCheck_LIN_Approaching> check = Recording<TCheck_LIN_Approaching>();
        check->FLines = layer.Get();
        check->FTolerance = tolerance;
        check->FFullCheck = full;
        check->DoIt();
        return check;
    }

    Owned<TPolyLineCollection> layer;
    // To be set before Run, which copies it into FFullCheck ahead of DoIt.
    bool full = false;
};

TEST_F(Approaching, AnEndShortOfALineIsReportedWithItsDistance)
{
    // The second line stops 0.05 above the first. The approach is told twice, once for each line
    // walked: LB at (5, 0), on the first line, and BL at (5, 0.05), the end of the second.
    const auto check = Run({{{0, 0}, {10, 0}}, {{5, 0.05}, {5, 8}}}, 0.1);
    EXPECT_EQ(ErrorNames(*check), (QStringList{"LB 0,05", "BL 0,05"}));
    EXPECT_EQ(ErrorPlaces(*check), (std::vector<TDoubleCoord>{{5, 0}, {5, 0.05}}));
    EXPECT_EQ(check->FError, 42);
    // The check clears or replaces its errors when it is run again, so the count stays at 2.
    check->DoIt();
    EXPECT_EQ(check->GetErrors()->Count(), 2) << "a rerun adds nothing";
}

TEST_F(Approaching, EachErrorMarksTheLineWalkedAndTheLastLineIsTheInputAfterwards)
{
    // Lines that meet nothing come before, between and after the two that approach each other.
    const auto check = Run({{{100, 100}, {110, 100}},
                            {{0, 0}, {10, 0}},
                            {{50, 50}, {60, 50}},
                            {{5, 0.05}, {5, 8}},
                            {{200, 0}, {210, 0}}},
                           0.1);
    ASSERT_EQ(ErrorNames(*check), (QStringList{"LB 0,05", "BL 0,05"}));
    // Gives the shape that an error points to, to be compared by identity with the lines of the
    // layer.
    const auto marked = [&](int error) {
        return As<TErrorGeometryElement>(check->GetErrors()->Get(error))->GetGeometry();
    };
    // The LB error belongs to the line that is met between its vertices, and the BL error to the
    // one whose end falls short.
    EXPECT_EQ(marked(0), LineAt(*layer, 1));
    EXPECT_EQ(marked(1), LineAt(*layer, 3));
    // The check moves its own input through the layer. It stays on the last line, although that
    // line has no error.
    EXPECT_EQ(check->GetInput(), layer->Get(4));
}

TEST_F(Approaching, LinesJoinedAtANodeAreFine)
{
    // The lines share the node (10, 0) exactly, which is how borders ought to join, and by default
    // that is no approach.
    EXPECT_FALSE(Run({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, 0.1)->GetHasErrors());
    const auto strict = Recording<TCheck_LIN_Approaching>();
    strict->FLines = layer.Get();
    strict->FTolerance = 0.1;
    // With both flags on, even a proper join is told, as BB with distance 0. The layer is still
    // that of the Run above.
    strict->FEnds = strict->FENdsNeighborhood = true;
    strict->DoIt();
    EXPECT_EQ(ErrorNames(*strict), (QStringList{"BB 0", "BB 0"})) << "once on each line";

    // The vertex (10.05, 0.05) is about 0.07 from the node, under the tolerance of 0.1, but it
    // comes right after the node on its own line and so is not an error.
    EXPECT_FALSE(Run({{{0, 0}, {10, 0}}, {{10, 0}, {10.05, 0.05}, {10, 10}}}, 0.1)->GetHasErrors())
        << "a vertex near the node is its neighbourhood";

    const Owned<TPolyLineCollection> shared = LineLayer({{{0, 0}, {5, 0}, {10, 0}}});
    // The same shape is put under a second element, so the layer has two elements and one line.
    // The check has to tell lines apart by shape and not by element.
    AddShape(*shared, *LineAt(*shared, 0));
    const auto once = Recording<TCheck_LIN_Approaching>();
    once->FLines = shared.Get();
    once->FTolerance = 0.1;
    once->DoIt();
    EXPECT_FALSE(once->GetHasErrors()) << "a line that two elements carry does not meet itself";

    // Against a layer that carries a line twice, a line that ends short of it meets it once.
    const Owned<TPolyLineCollection> twice = LineLayer({{{0, 0}, {10, 0}}});
    AddShape(*twice, *LineAt(*twice, 0));
    const Owned<TPolyLineCollection> shortOf = LineLayer({{{5, 0.05}, {5, 8}}});
    const auto meeting = Recording<TCheck_LIN_Approaching>();
    meeting->FLines = shortOf.Get();
    meeting->FRefLines = twice.Get();
    // With two layers the lines of FLines are walked against those of FRefLines. That gives the
    // one side of the approach, BL, where a single layer would give LB as well.
    meeting->FTwoLayers = true;
    meeting->FTolerance = 0.1;
    meeting->FFullCheck = true;
    meeting->DoIt();
    EXPECT_EQ(ErrorNames(*meeting), QStringList{"BL 0,05"});
}

TEST_F(Approaching, RingsOfNeighboursShareTheirVerticesAndOnlyTheRealApproachIsLeft)
{
    // Two groups' rings, as an import draws them: the border between them lies in both, and one has a
    // doubled vertex on it. A third line ends 0.25 short of the right ring.
    const std::vector<Path> lines = {
        {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
        {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 5}, {10, 5}, {10, 0}},
        {{20.25, 5}, {30, 5}},
    };
    // The full check is needed to count every place, and it must be set before Run reads it.
    full = true;
    const QStringList all = ErrorNames(*Run(lines, 0.5));
    // The shared places are (10, 0), (10, 5) and (10, 10), each told on both rings, which makes 6.
    // The doubled vertex at (10, 5) adds nothing, and the real approach brings the total to 8.
    EXPECT_EQ(all.count("BB 0"), 6) << "each of the three shared places, on both rings";
    EXPECT_EQ(all.size(), 8) << all.join(" | ").toStdString();

    const auto skipping = Recording<TCheck_LIN_Approaching>();
    skipping->FLines = layer.Get();
    skipping->FTolerance = 0.5;
    skipping->FFullCheck = true;
    // Vertices that fall on each other exactly are left out, so the six BB errors go and the pair
    // with the distance of 0.25 remains.
    skipping->FSkipSamePoints = true;
    skipping->DoIt();
    EXPECT_EQ(ErrorNames(*skipping), (QStringList{"LB 0,25", "BL 0,25"}));
    // The third line begins at (20.25, 5), and the nearest place on the right ring is (20, 5), in
    // the middle of a side.
    EXPECT_EQ(ErrorPlaces(*skipping), (std::vector<TDoubleCoord>{{20, 5}, {20.25, 5}}));
}

TEST_F(Approaching, AVertexAtTheToleranceBeyondEachSideOfTheOtherLineIsFound)
{
    // Each first line ends 0.5 beyond one side of the second line's box, at one of its ends, and leaves
    // away from it.
    const std::vector<Path> besides = {
        {{-0.5, 0}, {-0.5, -8}}, {{10.5, 4}, {18, 4}}, {{10, 4.5}, {10, 12}}, {{0, -0.5}, {0, -8}}};
    for (const Path& beside : besides) {
        const auto check = Run({beside, {{0, 0}, {10, 4}}}, 0.5);
        // Only the BB error is asked for, since the same end may also be reported against the
        // inside of the line.
        EXPECT_TRUE(ErrorNames(*check).contains("BB 0,5"))
            << beside.front().X << " " << beside.front().Y << ": "
            << ErrorNames(*check).join(" | ").toStdString();
    }
    // At 0.51 the end is past the tolerance of 0.5, which shows that the search is widened by the
    // tolerance and no further.
    EXPECT_FALSE(Run({{{-0.51, 0}, {-0.51, -8}}, {{0, 0}, {10, 4}}}, 0.5)->GetHasErrors());
}

TEST_F(Approaching, LinesOfOneVertexOrWithoutLengthAreNoApproach)
{
    // One line of a single vertex, one whose first segment has no length, one that is nothing but
    // such a segment, and a normal line far away.
    const auto check = Run({{{5, 5}}, {{0, 0}, {0, 0}, {3, 0}}, {{1, 1}, {1, 1}}, {{100, 100}, {110, 100}}}, 0.1);
    EXPECT_FALSE(check->GetHasErrors()) << ErrorNames(*check).join(" | ").toStdString();

    const auto angles = Recording<TCheckPolyAngle>();
    angles->FMinValue = 0.5;
    angles->FMaxValue = 4;
    // The line whose first two vertices coincide: at its middle vertex one of the two segments has
    // no direction.
    angles->SetInput(layer->Get(1));
    angles->DoIt();
    EXPECT_EQ(angles->FError, 5001) << "a zero-length segment has no angle, which is below any range";
}

TEST_F(Approaching, CrossingsAreThoseOfGeos)
{
    Geos geos;
    // The first two lines cross at (5, 5) and (15, 5), the third crosses them at (3, 3) and (3,
    // 5), and the fourth meets none. That makes 4 crossings and 8 errors, one for each line
    // walked.
    const std::vector<Path> lines = {{{0, 0}, {10, 10}, {20, 0}},
                                     {{0, 5}, {20, 5}},
                                     {{3, -5}, {3, 20}},
                                     {{30, 30}, {40, 40}}};
    full = true;
    const auto check = Run(lines, 0.01);
    std::vector<TDoubleCoord> crossings;
    QStringList names = ErrorNames(*check);
    const std::vector<TDoubleCoord> places = ErrorPlaces(*check);
    for (int i = 0; i < names.size(); ++i) {
        // LL is the name of a plain crossing. It carries no distance, and with a tolerance of 0.01
        // nothing else is expected.
        EXPECT_EQ(names[i], "LL");
        crossings.push_back(places[size_t(i)]);
    }
    std::vector<TDoubleCoord> expected;
    // Pairs are taken in both orders, because the check tells each crossing on both of its lines.
    for (size_t a = 0; a < lines.size(); ++a) {
        for (size_t b = 0; b < lines.size(); ++b) {
            if (a != b) {
                for (TDoubleCoord at : geos.Crossings(geos.Line(lines[a]), geos.Line(lines[b])))
                    expected.push_back(at);
            }
        }
    }
    // Sorts by X and then by Y, since GEOS and the check list the places in different orders.
    const auto sorted = [](std::vector<TDoubleCoord> places) {
        std::ranges::sort(places, [](TDoubleCoord a, TDoubleCoord b) { return std::pair(a.X, a.Y) < std::pair(b.X, b.Y); });
        return places;
    };
    // The counts must agree before the loop, which reads both lists by the same index.
    ASSERT_EQ(crossings.size(), expected.size());
    const std::vector<TDoubleCoord> ours = sorted(crossings);
    const std::vector<TDoubleCoord> theirs = sorted(expected);
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_NEAR(ours[i].X, theirs[i].X, 1e-9);
        EXPECT_NEAR(ours[i].Y, theirs[i].Y, 1e-9);
    }
}

TEST(NodeAngles, ASharpNodeGivesAnErrorOnEachLine)
{
    // Two pairs of lines, one meeting at 3 degrees, about 0.052 radians, and one at 10 degrees,
    // about 0.175. The limit of 0.1 lies between them.
    const double sharp = 3 * std::numbers::pi / 180;
    const double wide = 10 * std::numbers::pi / 180;
    const Owned<TPolyLineCollection> layer =
        LineLayer({{{0, 0}, {10, 0}}, {{0, 0}, {10 * std::cos(sharp), 10 * std::sin(sharp)}},
                   {{50, 0}, {60, 0}}, {{50, 0}, {50 + 10 * std::cos(wide), 10 * std::sin(wide)}}});
    const auto check = Recording<TCheck_LIN_NodeAngles>();
    check->FLines = layer.Get();
    check->DoIt();
    // The test sets no minimum, so 0.1 is the value that the check itself brings.
    EXPECT_DOUBLE_EQ(check->FMinValue, 0.1);
    // The first pair gives one error on each of its lines, both at the node (0, 0). The pair at x
    // = 50 gives none.
    ASSERT_EQ(check->GetErrors()->Count(), 2);
    for (TElement* error : check->GetErrors()->Elements())
        EXPECT_EQ(As<TErrorGeometryElement>(error)->FErrX, 0);
    // Both errors have the same place, so what tells them apart is the line that each one marks.
    EXPECT_NE(As<TErrorGeometryElement>(check->GetErrors()->Get(0))->GetGeometry(),
              As<TErrorGeometryElement>(check->GetErrors()->Get(1))->GetGeometry());
}

// A vertex drawn twice where a border leaves its node makes no angle there: the border's direction is that of
// its first vertex apart from the node.
TEST(NodeAngles, AVertexDrawnTwiceAtTheNodeIsNoSharpAngle)
{
    const double sharp = 3 * std::numbers::pi / 180;
    // The first three cases have angles of 90 or 180 degrees once the repeated vertex is passed
    // over. The last has 3 degrees behind the repeated vertices, so a check that merely ignored
    // such lines would fail it.
    const struct {
        const char* what;
        Path first, second;
        int told;
    } cases[] = {
        {"the first vertex twice", {{0, 0}, {0, 0}, {10, 0}}, {{0, 0}, {0, 10}}, 0},
        {"the last vertex twice", {{10, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 10}}, 0},
        {"both borders' first vertices twice", {{0, 0}, {0, 0}, {10, 0}}, {{0, 0}, {0, 0}, {-10, 0}}, 0},
        {"a sharp angle behind a vertex twice",
         {{0, 0}, {0, 0}, {10, 0}},
         {{0, 0}, {0, 0}, {10 * std::cos(sharp), 10 * std::sin(sharp)}},
         2},
    };
    for (const auto& c : cases) {
        const Owned<TPolyLineCollection> layer = LineLayer({c.first, c.second});
        const auto check = Recording<TCheck_LIN_NodeAngles>();
        check->FLines = layer.Get();
        check->DoIt();
        EXPECT_EQ(check->GetErrors()->Count(), c.told) << c.what;
        for (TElement* error : check->GetErrors()->Elements())
            EXPECT_NEAR(As<TErrorGeometryElement>(error)->GetName().replace(',', '.').toDouble(), sharp, 1e-9)
                << c.what;
    }
}

/// Two squares side by side, their borders four lines, and one line astray in the middle of the left one.
struct Borders : ::testing::Test {
    void SetUp() override
    {
        // The left square is one closed line. The right one is open and is closed by the third
        // line, which runs along x = 10 on top of the left square's side.
        lines = LineLayer({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                           {{10, 0}, {20, 0}, {20, 10}, {10, 10}},
                           {{10, 0}, {10, 10}},
                           {{3, 3}, {6, 6}}});
        areas = New<TAreaCollection>();
        // Builds an area from lines, each with the direction in which the ring runs through it,
        // and puts it in the layer. The areas refer to the lines themselves, so tests can ask
        // which line is a border of what.
        const auto ring = [&](std::vector<OrientedLine> borders) {
            Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
            area->SetBorders(borders);
            area->CalculateLabelProps();
            AddShape(*areas, *area.Release());
        };
        TPolyLineElement* left = LineAt(*lines, 0);
        TPolyLineElement* right = LineAt(*lines, 1);
        TPolyLineElement* middle = LineAt(*lines, 2);
        ring({{left, true}});
        // The right line goes from (10, 0) round to (10, 10), and the middle one, drawn upwards,
        // is taken backwards to come back to (10, 0).
        ring({{right, true}, {middle, false}});
    }

    // Declared before the areas, so it is destroyed after them, as members go in reverse order.
    Owned<TPolyLineCollection> lines;
    Owned<TAreaCollection> areas;
};

TEST_F(Borders, ALineInsideAnAreaIsNoBorder)
{
    // By default the check is silent about a line that lies within an area, so the stray line
    // passes here.
    const auto outside = Recording<TCheck_LIN_ARE>();
    outside->FLines = lines.Get();
    outside->FAreas = areas.Get();
    outside->DoIt();
    EXPECT_FALSE(outside->GetHasErrors());

    const auto inside = Recording<TCheck_LIN_ARE>();
    inside->FLines = lines.Get();
    inside->FAreas = areas.Get();
    // With FInside the question becomes which lines lie inside an area without bounding it. The
    // three borders pass and the stray line alone is marked.
    inside->FInside = true;
    inside->DoIt();
    ASSERT_EQ(inside->GetErrors()->Count(), 1);
    EXPECT_EQ(As<TErrorGeometryElement>(inside->GetErrors()->Get(0))->GetGeometry(), LineAt(*lines, 3));
}

TEST_F(Borders, AnAreaMissingFromTheLayerIsReported)
{
    const ScriptedPrompt prompt;
    // No lines are set, and the check must say so in FNotChecked rather than ask the user or
    // pretend that it found errors.
    const auto check = Recording<TCHeckAreaExists>();
    check->DoIt();
    // Without its lines it checks nothing, which the board tells in place of a count.
    EXPECT_EQ(check->FNotChecked, "chybí vrstva LIN_DET");
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
    EXPECT_FALSE(check->GetHasErrors());

    // Takes the stray line away, leaving the three borders.
    lines->FreeElementIndex(3);
    check->FLines = lines.Get();
    const Owned<TAreaCollection> some = New<TAreaCollection>();
    // The left area is in the layer and the right one is not, so the areas built from the lines
    // have one that finds no counterpart.
    some->AddElement(areas->Get(0));
    check->FAreas = some.Get();
    check->DoIt();
    ASSERT_EQ(check->GetErrors()->Count(), 1);
    // The missing area runs from x = 10 to x = 20, and its reference point lies in the middle, at
    // 15. The name begins with its size, 100.
    EXPECT_EQ(As<TErrorGeometryElement>(check->GetErrors()->Get(0))->GetGeometry()->GetRefPoint().X, 15);
    EXPECT_THAT(ErrorNames(*check)[0].toStdString(), ::testing::StartsWith(" Are: 100"));
}

TEST_F(Borders, AnAcceptedMissingAreaIsNotReportedAgain)
{
    // The areas are built from the lines at each run, as the task's command makes a new check each time.
    lines->FreeElementIndex(3);
    // An empty layer of areas: both squares are then missing, which gives one error to accept and
    // one to leave.
    const Owned<TAreaCollection> none = New<TAreaCollection>();
    // Makes a new check each time, so whatever is skipped is known from the list passed in and not
    // from an earlier run.
    const auto run = [&](TEntity* known) {
        auto check = Recording<TCHeckAreaExists>();
        check->FLines = lines.Get();
        check->FAreas = none.Get();
        check->FKnownErrors = known;
        check->DoIt();
        return check;
    };
    const auto first = run(nullptr);
    ASSERT_EQ(first->GetErrors()->Count(), 2);
    const Owned<TOwnerEntity> known = New<TOwnerEntity>();
    // The second error is accepted by adding the error element itself to the list of known ones.
    auto* accepted = As<TErrorGeometryElement>(first->GetErrors()->Get(1));
    known->AddElement(accepted);

    const auto again = run(known.Get());
    // The areas are new objects at each run, so the accepted error has to be recognised by what it
    // says and not by the identity of its shape.
    ASSERT_EQ(again->GetErrors()->Count(), 1) << "only the area that was not accepted";
    const auto placeOf = [](TCheckTool& check) {
        return As<TErrorGeometryElement>(check.GetErrors()->Get(0))->GetGeometry()->GetRefPoint().X;
    };
    // The error that is left is the first one, which was not accepted, at the same place as
    // before.
    EXPECT_EQ(placeOf(*again), placeOf(*first));
    ASSERT_TRUE(again->GetHasSkippedErrors());
    // The skipped errors are the very elements of the known list, not new ones made for this run.
    EXPECT_EQ(again->GetSkippedErrors()->Elements(), known->Elements());

    // The checks in this test carry the code 42. Once the accepted error has another code it no
    // longer covers theirs, and both areas are told again.
    accepted->FErrorCode = 43;
    EXPECT_EQ(run(known.Get())->GetErrors()->Count(), 2) << "an accepted error of another check";
}

TEST_F(Borders, BordersOfTheAreasAgreeWithTheLines)
{
    const ScriptedPrompt prompt;
    // A layer without the middle line, which the right area still has as a border. That line is
    // what the check reports as lost.
    const Owned<TPolyLineCollection> fewer = New<TPolyLineCollection>();
    fewer->AddElement(lines->Get(0));
    fewer->AddElement(lines->Get(1));
    const auto lost = Recording<TCheck_ARE_LIN_LostLines>();
    lost->FLines = fewer.Get();
    lost->FAreas = areas.Get();
    lost->DoIt();
    ASSERT_EQ(lost->GetErrors()->Count(), 1);
    EXPECT_EQ(As<TErrorGeometryElement>(lost->GetErrors()->Get(0))->GetGeometry(), LineAt(*lines, 2));

    const auto same = Recording<TCheck_ARE_LIN_SameAre>();
    same->FLines = lines.Get();
    same->FAreas = areas.Get();
    // No line here has one and the same area on both of its sides, so nothing is told.
    same->DoIt();
    EXPECT_FALSE(same->GetHasErrors());

    const auto many = Recording<TCheck_ARE_LIN_TooManyAres>();
    many->FLines = lines.Get();
    many->FAreas = areas.Get();
    many->DoIt();
    EXPECT_FALSE(many->GetHasErrors()) << "two areas may share a border";
    // The right area already uses the middle line, and two more areas built on it make three. A
    // line has two sides, so a third area is one too many.
    for (int more = 0; more < 2; ++more) {
        Owned<TPolyLineAreaElement> another = New<TPolyLineAreaElement>();
        another->SetBorders(std::vector<OrientedLine>{{LineAt(*lines, 2), true}});
        AddShape(*areas, *another.Release());
    }
    many->DoIt();
    // One error for the line, however many areas it has in excess.
    ASSERT_EQ(many->GetErrors()->Count(), 1);
    EXPECT_EQ(As<TErrorGeometryElement>(many->GetErrors()->Get(0))->GetGeometry(), LineAt(*lines, 2));
}

TEST(BordersOfParts, ABorderBetweenTwoPartsOfOneGroupHasItOnBothSides)
{
    // A stand group of two parts side by side, as a plan from elsewhere brings a group drawn in two polygons,
    // and a group of its own beside them.
    const Owned<TPolyLineCollection> lines = LineLayer({{{10, 0}, {0, 0}, {0, 10}, {10, 10}},
                                                        {{10, 10}, {20, 10}, {20, 0}, {10, 0}},
                                                        {{10, 0}, {10, 10}},
                                                        {{20, 10}, {30, 10}, {30, 0}, {20, 0}, {20, 10}}});
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
    // Makes a part without putting it in the layer, because two of the three go into a multi-area
    // and the third stands by itself.
    const auto part = [&](std::vector<OrientedLine> borders) {
        Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
        area->SetBorders(borders);
        area->CalculateLabelProps();
        return area;
    };
    Owned<TMultiAreaElement> group = New<TMultiAreaElement>();
    // The first part takes the middle line backwards and the second takes it forwards, so it
    // closes both rings and has the group on each side.
    group->AddElement(part({{LineAt(*lines, 0), true}, {LineAt(*lines, 2), false}}).Release());
    group->AddElement(part({{LineAt(*lines, 1), true}, {LineAt(*lines, 2), true}}).Release());
    group->CalculateLabelProps();
    // The parts enter the layer as one element. The check has to look at the group and not at its
    // parts to see that both sides are the same.
    AddShape(*areas, *group.Release());
    AddShape(*areas, *part({{LineAt(*lines, 3), true}}).Release());

    const auto same = Recording<TCheck_ARE_LIN_SameAre>();
    same->FLines = lines.Get();
    same->FAreas = areas.Get();
    same->DoIt();
    // GetHasErrors is asked first, so a check that found nothing shows as a count of 0.
    ASSERT_EQ(same->GetHasErrors() ? same->GetErrors()->Count() : 0, 1) << "the border between the parts alone";
    EXPECT_EQ(As<TErrorGeometryElement>(same->GetErrors()->Get(0))->GetGeometry(), LineAt(*lines, 2));

    const auto many = Recording<TCheck_ARE_LIN_TooManyAres>();
    many->FLines = lines.Get();
    many->FAreas = areas.Get();
    many->DoIt();
    // The middle line is used twice, once by each part, which is within the limit even though both
    // uses belong to one group.
    EXPECT_FALSE(many->GetHasErrors()) << "each border has two sides";
}

TEST_F(Borders, AGapInARingIsFoundAtItsEnd)
{
    // Vertex 3 is the last one of the right line. It moves from (10, 10) to (10.001, 10), while
    // the middle line still begins at (10, 10), so the ring has a gap of 0.001.
    LineAt(*lines, 1)->SetX(3, 10.001);
    const auto check = Recording<TCheck_ARE_LIN_OpenShape>();
    check->FAreas = areas.Get();
    check->DoIt();
    // The gap is marked at the end of the line that falls short, not at the start of the next.
    EXPECT_EQ(ErrorPlaces(*check), (std::vector<TDoubleCoord>{{10.001, 10}}));
}

TEST_F(Borders, AGapInTheRingOfAHoleIsFoundAtItsEnd)
{
    // A glade of one line closed on itself, inside the left area; its first vertex is then moved away.
    Owned<TPolyLineElement> glade = New<TPolyLineElement>();
    glade->SetCoords(Path{{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}});
    // The plain pointer is taken before Release empties the owner. It is needed for the border of
    // the hole and later for moving a vertex.
    TPolyLineElement* gladeLine = glade.Get();
    AddShape(*lines, *glade.Release());
    Owned<TPolyLineAreaElement> hole = New<TPolyLineAreaElement>();
    hole->SetBorders(std::vector<OrientedLine>{{gladeLine, true}});
    auto* holder = As<TAreaElement>(As<TGeometryElement>(areas->Get(0))->GetGeometry());
    holder->AddHole(hole.Release());
    // A first run with the ring still closed shows that a hole as such raises no error.
    const auto closed = Recording<TCheck_ARE_LIN_OpenShape>();
    closed->FAreas = areas.Get();
    closed->DoIt();
    EXPECT_FALSE(closed->GetHasErrors()) << "a closed glade";

    gladeLine->SetX(0, 2.001);
    const auto check = Recording<TCheck_ARE_LIN_OpenShape>();
    check->FAreas = areas.Get();
    check->DoIt();
    // Vertex 0 moved to x = 2.001, and the line still ends at (2, 2), which is where the error is
    // placed.
    EXPECT_EQ(ErrorPlaces(*check), (std::vector<TDoubleCoord>{{2, 2}})) << "the glade's ring no longer closes";
}

TEST(AreaOverlay, OverlapsAreThoseThatGeosFinds)
{
    Geos geos;
    // A1 overlaps A0 in a square of 5 by 5, A3 only touches A2 along x = 30, and A4 lies wholly in
    // A2.
    const std::vector<Path> rings = {Square(0, 0, 10), Square(5, 5, 10), Square(20, 0, 10),
                                     Square(30, 0, 10), Square(21, 1, 3)};
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    for (size_t i = 0; i < rings.size(); ++i) {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(rings[i]);
        area->CalculateLabelProps();
        AddShape(*layer, *area.Release())->SetName(QString("A%1").arg(i));
    }
    const auto check = Recording<TCheck_ARE_Overlay>();
    check->FAreas = layer.Get();
    // With FRelations the shapes themselves are compared, and so the answer can be held against
    // the shared area that GEOS works out.
    check->FRelations = true;
    check->DoIt();
    QStringList expected;
    // Each pair is taken once, and the later area of the two is the one named. Touching along an
    // edge shares no area and is not counted.
    for (size_t a = 0; a < rings.size(); ++a) {
        for (size_t b = a + 1; b < rings.size(); ++b) {
            if (geos.SharedArea(geos.Polygon(rings[a]), geos.Polygon(rings[b])) > 0)
                expected << QString("A%1  rel externí překryv!").arg(b);
        }
    }
    EXPECT_EQ(ErrorNames(*check), expected);

    const auto byPoints = Recording<TCheck_ARE_Overlay>();
    byPoints->FAreas = layer.Get();
    byPoints->DoIt();
    EXPECT_EQ(ErrorNames(*byPoints), (QStringList{"A1  úplný externí překryv!", "A4  úplný externí překryv!"}))
        << "an area whose reference point, on a corner here, is covered";
    const auto down = Recording<TCheck_ARE_Overlay>();
    down->FAreas = layer.Get();
    // FDown names the earlier area of a pair: A0 in place of A1. For A2 and A4 it remains A4,
    // because that one lies wholly inside the other.
    down->FDown = true;
    down->DoIt();
    EXPECT_EQ(ErrorNames(*down), (QStringList{"A4  úplný externí překryv!", "A0  úplný externí překryv!"}))
        << "the other area of a pair, unless one lies wholly in the other";
}

TEST(AreaOverlay, ALayerWhoseFirstGroupHasNoShapeIsCheckedAllTheSame)
{
    // A map from elsewhere whose first group lost its area when the areas were built again.
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    // An element without geometry at the head of the layer, so a check that judged the layer by
    // its first element would stop here.
    layer->Add<TPropertyGeometryElement>()->SetName("Ghost");
    for (const auto& [name, ring] : {std::pair{"A0", Square(0, 0, 10)}, std::pair{"A1", Square(2, 2, 3)}}) {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(ring);
        area->CalculateLabelProps();
        AddShape(*layer, *area.Release())->SetName(name);
    }
    const auto check = Recording<TCheck_ARE_Overlay>();
    check->FAreas = layer.Get();
    check->DoIt();
    EXPECT_EQ(check->FNotChecked.toStdString(), "");
    // The pair behind it is still compared: A1, from 2 to 5, lies inside A0.
    EXPECT_EQ(ErrorNames(*check), QStringList{"A1  úplný externí překryv!"});
}

TEST(AreaOverlay, PartsOfMultiAreasAreReportedEachOnItsOwn)
{
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    // Plain pointers to the parts in the order of their making, to be compared with what the
    // errors mark: 0 and 1 are those of M0, 2 is A1, 3 and 4 are those of M2, 5 is A3 and 6 is
    // that of M4.
    std::vector<TAreaElement*> parts;
    const auto area = [&](const Path& ring) {
        Owned<TAreaElement> shape = New<TAreaElement>();
        shape->SetCoords(ring);
        shape->CalculateLabelProps();
        parts.push_back(shape.Get());
        return shape;
    };
    // One ring gives a simple area and several give a multi-area, so both kinds stand in the same
    // layer.
    const auto add = [&](const QString& name, std::vector<Path> rings) {
        if (rings.size() == 1) {
            AddShape(*layer, *area(rings.front()).Release())->SetName(name);
            return;
        }
        Owned<TMultiAreaElement> multi = New<TMultiAreaElement>();
        for (const Path& ring : rings)
            multi->AddElement(area(ring).Release());
        multi->CalculateLabelProps();
        AddShape(*layer, *multi.Release())->SetName(name);
    };
    add("M0", {Square(0, 0, 10), Square(2, 2, 3)});
    add("A1", {Square(100, 0, 10)});
    // One part lies in A1, the other far off.
    add("M2", {Square(102, 2, 3), Square(200, 0, 5)});
    add("A3", {Square(300, 0, 10)});
    // A multi-area of a single part, which the add helper would have turned into a simple area. It
    // lies in A3.
    Owned<TMultiAreaElement> single = New<TMultiAreaElement>();
    single->AddElement(area(Square(302, 2, 3)).Release());
    single->CalculateLabelProps();
    AddShape(*layer, *single.Release())->SetName("M4");

    const auto check = Recording<TCheck_ARE_Overlay>();
    check->FAreas = layer.Get();
    check->DoIt();
    // Three kinds of message: parts of one group over each other for M0, some of the parts covered
    // by another group for M2, and the whole group covered for M4.
    EXPECT_EQ(ErrorNames(*check), (QStringList{"M0 interní překryv!", "M2  částečný externí překryv!",
                                               "M4  úplný externí překryv!"}));
    std::vector<TGeometry*> shapes;
    for (const TElement* error : check->GetErrors()->ElementsView())
        shapes.push_back(As<TErrorGeometryElement>(error)->GetGeometry());
    // The errors must point to the part and not to the multi-area around it, so that the place
    // shown is the one at fault.
    EXPECT_EQ(shapes, (std::vector<TGeometry*>{parts[0], parts[3], parts[6]}))
        << "the outer part of M0, the part of M2 in A1, and the one part of M4";

    // An error on one part goes once the map no longer has that part's group, and only that error.
    layer->FreeElement(layer->FindElementName("M2"));
    // The group stays but its multi-area is replaced by a line, so the error on its old part has
    // nothing left to mark. The pointers in parts and shapes do not keep anything alive and should
    // not be read after this.
    As<TGeometryElement>(layer->FindElementName("M0"))->SetGeometry(NewPolyLine(Square(0, 0, 10)).Release());
    EXPECT_EQ(ErrorNames(*check).join(", ").toStdString(), "M4  úplný externí překryv!")
        << "the errors of the group deleted and of the group given another shape";
    // The errors that went are counted, one for M2 and one for M0.
    EXPECT_EQ(check->GetErrors()->FGone, 2);
}

TEST(PointPairs, CodesOpenAndCloseThePairs)
{
    const Owned<TPointCollection> points = New<TPointCollection>();
    // The order of the calls matters, because the check pairs the points as they follow each other
    // in the layer.
    const auto add = [&](int code, TDoubleCoord at, double angle) {
        auto* element = AddSymbol(*points, at, angle);
        element->SetGroup(3);
        element->FPresnost = quint8(code);
    };
    const double up = std::numbers::pi / 2;
    // A pair faces away from each other across the line between its points.
    add(11, {0, 0}, 0);
    add(10, {0, 0}, 0);
    add(5, {0, 0}, 0);
    add(11, {0, -5}, std::numbers::pi);
    // This 10 is followed by another 10, so it is left without a partner. The second one does get
    // its 11, but with angles 0 and 90 degrees they do not face away from each other, and both are
    // told.
    add(10, {10, 0}, 0);
    add(10, {20, 0}, 0);
    add(11, {20, 5}, up);
    const auto check = Recording<TCheck_PULSLU_Pairs>();
    check->FPoints = points.Get();
    // The points to be paired are those of this group, the same that the helper sets on each of
    // them.
    check->FPulsluGroup = 3;
    check->DoIt();
    EXPECT_EQ(ErrorNames(*check), (QStringList{"Lichá: 11", "Presnost: 5", "Lichá: 10", "Uhel: 10", "Uhel: 11"}));
    // Angles that differ by 180 degrees across the line between the points are accepted, and 135
    // degrees is too far from that.
    EXPECT_TRUE(TCheck_PULSLU_Pairs::FaceEachOther(0, std::numbers::pi, {0, 0}, {0, -5}));
    EXPECT_FALSE(TCheck_PULSLU_Pairs::FaceEachOther(0, 3 * std::numbers::pi / 4, {0, 0}, {0, -5}));
}

TEST(PointPairs, TheOuterSidesMustAgreeInTheListedProperties)
{
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
    // Two areas that meet at y = 4.5, N1 above and N2 below, so the points of the pair fall into
    // different ones.
    for (auto [name, bottom, top] : {std::tuple("N1", 4.5, 10.0), {"N2", -1.0, 4.5}}) {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(Path{{-5, bottom}, {5, bottom}, {5, top}, {-5, top}});
        AddShape(*areas, *area.Release())->SetName(name);
    }
    const Owned<TPointCollection> points = New<TPointCollection>();
    const auto add = [&](int code, TDoubleCoord at, double angle) {
        auto* element = AddSymbol(*points, at, angle);
        element->SetGroup(1002);
        element->FPresnost = quint8(code);
    };
    // The pair is properly formed, 10 and 11 with opposite angles, so whatever is told comes from
    // the comparison of the areas.
    add(10, {0, 5}, 0);
    add(11, {0, 4}, std::numbers::pi);
    const auto check = Recording<TCheck_PULSLU_Pairs>();
    check->FPoints = points.Get();
    check->FPulsluGroup = 1002;
    check->FByProperties = true;
    check->FByPropertiesLevel = areas.Get();
    // The properties to compare are read from the area found on each side. The names N1 and N2
    // differ, so both points of the pair are told, each with the comment in front.
    check->FByPropertiesList = "Name";
    check->FByPropertiesComment = "Jiné";
    check->DoIt();
    EXPECT_EQ(ErrorNames(*check), (QStringList{"Jiné 10:N1 :N2 ", "Jiné 11:N2 :N1 "}))
        << "each point shows its own side first";
}

} // namespace
} // namespace kib::test
