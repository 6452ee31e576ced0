#include "app/geomtools/areas/layer_reconstruction.h"
#include "app/geomtools/checks/approach_checks.h"
#include "app/geomtools/checks/consistency_checks.h"
#include "app/geomtools/checks/error_layer.h"
#include "app/geomtools/checks/geometry_checks.h"
#include "app/geomtools/checks/kind_check.h"
#include "app/geomtools/checks/overlay_checks.h"
#include "app/geomtools/checks/parcel_duplication.h"
#include "app/geomtools/checks/property_checks.h"
#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/register.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/register.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/kinds.h"
#include "kernel/message_codes.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/values/list_elements.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/break_by_click.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_support.h"
#include "tests/support/test_symbols.h"
#include "tests/support/test_world.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace kib::test {
namespace {

/// Fails at the place it is told.
class PlaceCheck : public TCheckSpaceEntity {
public:
    bool CheckInput() override
    {
        FX = failAt.X;
        FY = failAt.Y;
        AddErrorElement();
        return false;
    }
    int GetCheckErrorCode() override { return 5001; }
    QString GetErrorMsg() override { return "here"; }

    TDoubleCoord failAt;
};

struct Checks : ::testing::Test {
    Owned<PlaceCheck> NewCheck(bool recording = true)
    {
        Owned<PlaceCheck> check = New<PlaceCheck>();
        check->SetName("PLACE");
        check->FErrorCode = 77;
        check->FCreateErrorElements = recording;
        check->SetInput(layer->Get(0));
        return check;
    }

    Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {5, 0}, {5, 5}}});
};

TEST_F(Checks, AnErrorIsRecordedOncePerCheckAndPlace)
{
    const auto quiet = NewCheck(false);
    quiet->DoIt();
    EXPECT_EQ(quiet->FError, 5001);
    EXPECT_FALSE(quiet->GetHasErrors());

    const auto check = NewCheck();
    check->DoIt();
    check->DoIt();
    ASSERT_EQ(check->GetErrors()->Count(), 1);
    const auto* error = As<TErrorGeometryElement>(check->GetErrors()->Get(0));
    EXPECT_EQ(error->GetGeometry(), LineAt(*layer, 0));
    EXPECT_EQ(error->GetName(), "here");
    EXPECT_EQ(error->FErrorCode, 77);
    EXPECT_EQ(check->GetOutput(), check->GetErrors());
    EXPECT_EQ(check->GetErrors()->GetName(), "PLACE");

    check->failAt = {5, 0};
    check->DoIt();
    EXPECT_EQ(check->GetErrors()->Count(), 2);
    EXPECT_EQ(As<TErrorGeometryElement>(check->GetErrors()->Get(1))->FErrX, 5);
    EXPECT_EQ(check->PositionText(), "[5,0]");

    const auto other = NewCheck();
    other->DoIt();
    EXPECT_EQ(other->GetErrors()->Count(), 1) << "each check looks only into its own errors";
}

TEST_F(Checks, TheProtocolTellsEachErrorAtItsPlace)
{
    // A map in local coordinates: errors on its axes lie where they lie, not at the line's reference point,
    // which only an error without a place of its own is told at.
    TestWorld world;
    const auto check = NewCheck();
    for (const TDoubleCoord at : {TDoubleCoord{0, 5}, TDoubleCoord{5, 0}, TDoubleCoord{5, 5}}) {
        check->failAt = at;
        check->DoIt();
    }
    const Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    const Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
    board->FLayer = shown.Get();
    EXPECT_EQ(board->PublishErrors(check.Get()), 3);
    world.Codes();
    QStringList protocol;
    for (const TestWorld::Received& message : world.received) {
        if (message.code == tm_AddToProtocol)
            protocol << message.text;
    }
    EXPECT_EQ(protocol.join("\n").toStdString(), "PLACE: here [0,5]\nPLACE: here [5,0]\nPLACE: here [5,5]\n"
                                                  "PLACE: chyb 3");
}

TEST_F(Checks, AKnownErrorIsSkippedNotRecordedAgain)
{
    const auto first = NewCheck();
    first->DoIt();
    const Owned<TOwnerEntity> known = New<TOwnerEntity>();
    known->AddElement(first->GetErrors()->Get(0));

    const auto check = NewCheck();
    check->FKnownErrors = known.Get();
    check->DoIt();
    EXPECT_FALSE(check->GetHasErrors());
    ASSERT_TRUE(check->GetHasSkippedErrors());
    EXPECT_EQ(check->GetSkippedErrors()->Elements(), known->Elements());
    EXPECT_EQ(check->GetSkippedErrors()->GetName(), "SKIP-PLACE");
    EXPECT_EQ(check->FError, 5001);
}

/// The task's check that the groups have an area, run over the layer twice, as a rerun does.
Owned<TCheckAndCreateErrorElements> CheckedGroups(TEntity& groups, TEntity& known)
{
    Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
    run->FKnownErrors = &known;
    auto* areas = static_cast<TCheckPropsTool*>(run->AddTool(New<TCheckPropsTool>().Release()));
    areas->SetName("GROUPS");
    areas->FErrorCode = 1000;
    areas->FTestCondition = "Area > 0";
    areas->FMsgProp = "Name, Area";
    run->SetInput(&groups);
    run->DoIt();
    run->DoIt();
    return run;
}

TEST(ShapelessErrors, AGroupThatLostItsShapeIsListedCountedAcceptedAndLeftByTheRepair)
{
    // Two groups of a map from elsewhere with one and the same polygon: when the areas are built again from the
    // borders, the second loses its shape to the first. A group that never had one is just as much at fault.
    RegisterGeomTools();
    TestWorld world;
    const Owned<TPolyLineCollection> lines =
        LineLayer({{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, {{10, 0}, {10, 10}}});
    const Owned<TAreaCollection> groups = New<TAreaCollection>();
    for (const auto& [name, x] : {std::pair{"left", 2}, {"twin", 2}, {"right", 12}}) {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(Square(x, 2, 6));
        area->CalculateLabelProps();
        AddShape(*groups, *area.Release())->SetName(name);
    }
    groups->Add<TPropertyGeometryElement>()->SetName("ghost");
    const Owned<TAreaLayerReconstruction> rebuild = New<TAreaLayerReconstruction>();
    rebuild->FLines = lines.Get();
    rebuild->SetInput(groups);
    rebuild->DoIt();
    ASSERT_TRUE(As<TGeometryElement>(groups->Get(1))->GetNoGeometry());

    const Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    const Owned<TErrorElementCollection> known = New<TErrorElementCollection>();
    const Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
    board->FLayer = shown.Get();
    board->FKnownErrors = known.Get();
    board->FLines = lines.Get();
    board->FTolerance = 0.5;
    board->FShortCode = 5010;
    board->FApproachCode = 7000;
    board->FKindCode = 3300;
    const auto check = [&] {
        const Owned<TCheckAndCreateErrorElements> run = CheckedGroups(*groups, *known);
        world.received.clear();
        board->PublishErrors(run.Get());
        world.Codes();
        QStringList protocol;
        for (const TestWorld::Received& message : world.received) {
            if (message.code == tm_AddToProtocol)
                protocol << message.text;
        }
        return protocol.join("\n").toStdString();
    };

    EXPECT_EQ(check(), "GROUPS: : twin * 0 (bez tvaru)\nGROUPS: : ghost * 0 (bez tvaru)\nGROUPS: chyb 2");
    EXPECT_EQ(board->FFound, 2);
    EXPECT_FALSE(shown->GetDoubleRect().IsValid()) << "errors without shapes give the layer no extent";
    EXPECT_EQ(board->RepairAll(), 0);
    EXPECT_EQ(shown->Count(), 2) << "nothing repairs a group without a shape";
    EXPECT_EQ(board->Accept(), 2);
    EXPECT_EQ(check(), "GROUPS: chyb 0, přijatých 2");
}

/// A board that shows errors in a list of its own, with a list of accepted ones.
struct ErrorBoard {
    ErrorBoard()
    {
        board->FLayer = shown.Get();
        board->FKnownErrors = known.Get();
    }
    Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    Owned<TErrorElementCollection> known = New<TErrorElementCollection>();
    Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
};

/// What the check's run and then the board that publishes it write in the protocol; a click breaks the run
/// off at its first pump when `broken`, and whoever gave the break is told when the check has heard it.
struct Told {
    QStringList run;
    QStringList board;
    bool heard = false;
};

Told PublishedRun(TTool& check, TErrorLayerTool& board, TestWorld& world, bool broken)
{
    const auto lines = [&world] {
        world.Codes();
        QStringList told;
        for (const TestWorld::Received& message : std::exchange(world.received, {})) {
            if (message.code == tm_AddToProtocol)
                told.append(message.text);
        }
        return told;
    };
    lines();
    bool heard = false;
    const Owned<TElement> giver = New<TElement>();
    if (broken) {
        const BreakByClick click(check);
        TTool::WhenBreakHeard(*giver, {Ref<TTool>(&check)}, [&heard] { heard = true; });
        check.DoIt();
    } else {
        check.DoIt();
    }
    Told told{lines(), {}, heard};
    board.PublishErrors(&check);
    told.board = lines();
    return told;
}

/// A check broken off finds nothing: the error list keeps what the last whole run found, and says why.
TEST(CheckBreaks, ARunThatTheUserBreaksOffLeavesTheErrorListAndSaysSo)
{
    RegisterGeomTools();
    TestWorld world;
    const Owned<TAreaCollection> groups = New<TAreaCollection>();
    for (int i = 0; i < 300; ++i) {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(Square(10 * i, 0, 5));
        area->CalculateLabelProps();
        AddShape(*groups, *area.Release())->SetName(QString::number(i));
    }
    const ErrorBoard errors;
    const auto& [shown, known, board] = errors;
    const auto run = [&](bool broken) {
        const Owned<TCheckAndCreateErrorElements> checks = New<TCheckAndCreateErrorElements>();
        checks->FKnownErrors = known.Get();
        auto* areas = static_cast<TCheckPropsTool*>(checks->AddTool(New<TCheckPropsTool>().Release()));
        areas->SetName("GROUPS");
        areas->FErrorCode = 1000;
        areas->FTestCondition = "Area > 100";
        areas->FMsgProp = "Name, Area";
        checks->SetInput(groups.Get());
        EXPECT_TRUE(checks->HeedsBreak());
        return PublishedRun(*checks, *board, world, broken);
    };
    EXPECT_EQ(run(false).board.last(), "GROUPS: chyb 300");
    EXPECT_EQ(shown->Count(), 300);
    // The script that runs the check stops with the break before it publishes: the check tells it itself,
    // once.
    const Told broken = run(true);
    EXPECT_TRUE(broken.heard);
    EXPECT_EQ(broken.run.join('\n'), "GROUPS: nezkontrolováno, kontrola byla přerušena");
    EXPECT_EQ(broken.board.join('\n'), "");
    EXPECT_EQ(shown->Count(), 300);
    EXPECT_EQ(board->FNotChecked, "kontrola byla přerušena");
}

/// The checks that walk a whole layer themselves, broken off at their first pump: as a broken run of single
/// elements, each counts as not checked and the error list keeps what the last whole run found.
TEST(CheckBreaks, ALayerCheckThatTheUserBreaksOffLeavesTheErrorListAndSaysSo)
{
    RegisterGeomTools();
    TestWorld world;
    std::vector<Path> nearMisses;
    // Rings of borders closed and a hair short of closing, and pairs of borders leaving a node at 0.03 rad.
    std::vector<Path> rings;
    std::vector<Path> openRings;
    std::vector<Path> sharpNodes;
    const Owned<TAreaCollection> groups = New<TAreaCollection>();
    for (int i = 0; i < 3000; ++i) {
        nearMisses.push_back({{10.0 * i, 0}, {10.0 * i + 5, 0}});
        nearMisses.push_back({{10.0 * i + 2, 0.05}, {10.0 * i + 2, 4}});
        rings.push_back(Square(20 * i, 100, 10));
        openRings.push_back(Square(20 * i, 200, 10));
        sharpNodes.push_back({{10.0 * i, 300}, {10.0 * i + 10, 300}});
        sharpNodes.push_back({{10.0 * i, 300}, {10.0 * i + 10, 300.3}});
        for (const double shift : {0.0, 1.0}) {
            Owned<TAreaElement> area = New<TAreaElement>();
            area->SetCoords(Square(10 * i + shift, 0, 5));
            area->CalculateLabelProps();
            AddShape(*groups, *area.Release())->SetName(QString::number(i));
        }
    }
    const Owned<TPolyLineCollection> lines = LineLayer(nearMisses);
    const Owned<TPolyLineCollection> closed = LineLayer(rings);
    const Owned<TPolyLineCollection> open = LineLayer(openRings);
    const Owned<TPolyLineCollection> sharp = LineLayer(sharpNodes);
    const Owned<TPolyLineCollection> astray = LineLayer({{{0, -50}, {5, -50}}});
    const Owned<TAreaCollection> none = New<TAreaCollection>();
    const Owned<TAreaCollection> openGroups = New<TAreaCollection>();
    for (int i = 0; i < open->Count(); ++i) {
        TPolyLineElement* ring = LineAt(*open, i);
        Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
        area->SetBorders(std::vector<OrientedLine>{{ring, true}});
        area->CalculateLabelProps();
        AddShape(*openGroups, *area.Release());
        ring->SetY(ring->VertexCount() - 1, 200.5);
    }
    // Borders of a kind that the table of kinds lacks.
    const Owned<TPolyLineCollection> unknownKinds = LineLayer({});
    for (const Path& ring : rings) {
        auto* element = unknownKinds->Add<TKavonLineElement>();
        const Owned<TPolyLineElement> line = NewPolyLine(ring);
        element->SetGeometry(line);
        element->FDruh = 9;
    }
    const Owned<TKavonDruhCollection> kinds = New<TKavonDruhCollection>();
    // Half loops of precision 5, which opens and closes no pair.
    const Owned<TPointCollection> halfLoops = New<TPointCollection>();
    for (int i = 0; i < 3000; ++i) {
        auto* element = AddSymbol(*halfLoops, {10.0 * i, 400});
        element->SetGroup(3);
        element->FPresnost = 5;
    }
    const auto made = [](auto check) { return Owned<TCheckTool>(check.Release()); };
    const struct {
        const char* name;
        std::function<Owned<TCheckTool>()> make;
    } checks[] = {
        {"Přiblížení hranic",
         [&] {
             Owned<TCheck_LIN_Approaching> check = New<TCheck_LIN_Approaching>();
             check->FLines = lines.Get();
             check->FTolerance = 0.5;
             return Owned<TCheckTool>(check.Release());
         }},
        {"Překryvy ploch",
         [&] {
             Owned<TCheck_ARE_Overlay> check = New<TCheck_ARE_Overlay>();
             check->FAreas = groups.Get();
             return Owned<TCheckTool>(check.Release());
         }},
        {"Hranice mimo plochy",
         [&] {
             Owned<TCheck_LIN_ARE> check = New<TCheck_LIN_ARE>();
             check->FLines = closed.Get();
             check->FAreas = none.Get();
             return made(std::move(check));
         }},
        {"Chybějící plochy",
         [&] {
             Owned<TCHeckAreaExists> check = New<TCHeckAreaExists>();
             check->FLines = closed.Get();
             check->FAreas = none.Get();
             return made(std::move(check));
         }},
        {"Chybějící plochy proti jiné vrstvě",
         [&] {
             Owned<TCHeckAreaExists> check = New<TCHeckAreaExists>();
             check->FRefCompareOnly = true;
             check->FRefAreas = groups.Get();
             check->FAreas = none.Get();
             return made(std::move(check));
         }},
        {"Hranice bez linie",
         [&] {
             Owned<TCheck_ARE_LIN_LostLines> check = New<TCheck_ARE_LIN_LostLines>();
             check->FLines = astray.Get();
             check->FAreas = openGroups.Get();
             return made(std::move(check));
         }},
        {"Neuzavřené plochy",
         [&] {
             Owned<TCheck_ARE_LIN_OpenShape> check = New<TCheck_ARE_LIN_OpenShape>();
             check->FAreas = openGroups.Get();
             return made(std::move(check));
         }},
        {"Ostré úhly v uzlech",
         [&] {
             Owned<TCheck_LIN_NodeAngles> check = New<TCheck_LIN_NodeAngles>();
             check->FLines = sharp.Get();
             return made(std::move(check));
         }},
        {"Hranice s barvou nebo značkou jiného druhu",
         [&] {
             Owned<TCheck_Druhy> check = New<TCheck_Druhy>();
             check->FLayer = unknownKinds.Get();
             check->FDruhy = kinds.Get();
             return made(std::move(check));
         }},
        {"Páry polovičních slouček",
         [&] {
             Owned<TCheck_PULSLU_Pairs> check = New<TCheck_PULSLU_Pairs>();
             check->FPoints = halfLoops.Get();
             check->FPulsluGroup = 3;
             return made(std::move(check));
         }},
    };
    for (const auto& [name, make] : checks) {
        SCOPED_TRACE(name);
        const ErrorBoard errors;
        const auto& [shown, known, board] = errors;
        const auto run = [&](bool broken) {
            const Owned<TCheckTool> check = make();
            check->SetName(name);
            check->FErrorCode = 7000;
            check->FCreateErrorElements = check->FFullCheck = true;
            check->FKnownErrors = known.Get();
            EXPECT_TRUE(check->HeedsBreak());
            const Told told = PublishedRun(*check, *board, world, broken);
            EXPECT_FALSE(check->BreakWork()) << "the break is over once heard";
            return told;
        };
        const QString whole = run(false).board.last();
        const int found = shown->Count();
        EXPECT_GE(found, 3000);
        EXPECT_EQ(whole.toStdString(), (name + QString(": chyb %1").arg(found)).toStdString());
        const Told broken = run(true);
        EXPECT_TRUE(broken.heard) << "the stop is told to whoever gave the break";
        EXPECT_EQ(broken.run.join('\n').toStdString(),
                  name + std::string(": nezkontrolováno, kontrola byla přerušena"));
        EXPECT_EQ(broken.board.join('\n').toStdString(), "");
        EXPECT_EQ(shown->Count(), found);
    }
}

TEST(ShapelessErrors, GroupsWithoutAShapeOfOneTextAreEachAnErrorOfTheirOwn)
{
    // Groups are named within their stands: the group 14 of two stands has one text in the error list.
    RegisterGeomTools();
    TestWorld world;
    const Owned<TAreaCollection> groups = New<TAreaCollection>();
    const auto ghost = [&] { groups->Add<TPropertyGeometryElement>()->SetName("14"); };
    ghost();
    ghost();
    const Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    const Owned<TErrorElementCollection> known = New<TErrorElementCollection>();
    const Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
    board->FLayer = shown.Get();
    board->FKnownErrors = known.Get();
    const auto check = [&] {
        const Owned<TCheckAndCreateErrorElements> run = CheckedGroups(*groups, *known);
        board->PublishErrors(run.Get());
        return std::pair{board->FFound, board->FSkipped};
    };

    EXPECT_EQ(check(), std::pair(2, 0)) << "two groups, each once, also in a rerun";
    EXPECT_EQ(shown->Count(), 2);
    EXPECT_EQ(board->Accept(), 2);
    EXPECT_EQ(check(), std::pair(0, 2));
    ghost();
    EXPECT_EQ(check(), std::pair(1, 2)) << "a new group of the same text is no accepted error";
    groups->FreeElement(groups->Get(0));
    EXPECT_EQ(check(), std::pair(1, 1)) << "the error accepted of a group deleted is not that of another";
}

TEST(ShapelessErrors, AnAcceptedErrorStaysThatOfItsGroupOnceTheProjectIsOpenedAgain)
{
    // The map and its accepted errors are saved in one file, and opened again from it.
    RegisterGeomTools();
    TestWorld world;
    const TempFolder folder;
    Owned<TOwnerEntity> data = New<TOwnerEntity>();
    const auto groupsOf = [](TEntity& root) { return As<TAreaCollection>(root.FindElementName("ARE_DET")); };
    const auto knownOf = [](TEntity& root) { return As<TErrorElementCollection>(root.FindElementName("ERR_KNOWN")); };
    data->AddNamed<TAreaCollection>("ARE_DET")->Add<TPropertyGeometryElement>()->SetName("14");
    data->AddNamed<TErrorElementCollection>("ERR_KNOWN");
    const Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    const Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
    board->FLayer = shown.Get();
    const auto check = [&] {
        board->FKnownErrors = knownOf(*data);
        const Owned<TCheckAndCreateErrorElements> run = CheckedGroups(*groupsOf(*data), *knownOf(*data));
        board->PublishErrors(run.Get());
        return std::pair{board->FFound, board->FSkipped};
    };
    const auto reopen = [&] {
        board->Clear();
        SaveModel(*data, folder.Path("data.zrn"));
        data = OwnedAs<TOwnerEntity>(LoadModel(folder.Path("data.zrn")));
        ASSERT_TRUE(data && groupsOf(*data) && knownOf(*data));
    };

    ASSERT_EQ(check(), std::pair(1, 0));
    EXPECT_EQ(board->Accept(), 1);
    // A group of the same text in another stand, listed before the accepted one.
    TAreaCollection& groups = *groupsOf(*data);
    groups.Add<TPropertyGeometryElement>()->SetName("14");
    groups.ExchangeElementsIndex(0, 1);
    EXPECT_EQ(check(), std::pair(1, 1));
    reopen();
    EXPECT_EQ(check(), std::pair(1, 1));
    ASSERT_EQ(shown->Count(), 1);
    EXPECT_EQ(As<TErrorGeometryElement>(shown->Get(0))->GetElement(), groupsOf(*data)->Get(0))
        << "the new group's error is the one listed, not the accepted group's";

    // The accepted group deleted: its error is no other group's, also once opened again.
    groupsOf(*data)->FreeElement(groupsOf(*data)->Get(1));
    EXPECT_EQ(check(), std::pair(1, 0));
    reopen();
    EXPECT_EQ(check(), std::pair(1, 0));
}

/// Borders of a map, each a line element of kind 1, checked for approaches as the task checks them.
struct ApproachRepairs : ::testing::Test {
    using Place = std::pair<double, double>;

    explicit ApproachRepairs()
    {
        board->FLayer = shown.Get();
        board->FLines = lines.Get();
        board->FTolerance = 0.5;
        board->FApproachCode = 7000;
    }

    void Add(const Path& vertices)
    {
        auto* element = lines->Add<TKavonLineElement>();
        element->SetGeometry(NewPolyLine(vertices).Release());
        element->FDruh = 1;
        lines->UpdateRect(element);
    }

    /// The places of the approaches that a check of the borders finds now (within 0.5 m or the tolerance given),
    /// published into the error layer.
    std::vector<Place> Check(double tolerance = 0.5)
    {
        const Owned<TCheck_LIN_Approaching> check = New<TCheck_LIN_Approaching>();
        check->SetName("NEAR");
        check->FErrorCode = 7000;
        check->FCreateErrorElements = true;
        check->FLines = lines.Get();
        check->FTolerance = tolerance;
        check->FSkipSamePoints = true;
        check->DoIt();
        board->PublishErrors(check.Get());
        return Listed();
    }

    /// Publishes the segments shorter than 0.5 m (or outside the range given) that the check of the task finds
    /// now, and answers how many.
    int CheckShortSegments(double shortest = 0.5, double longest = 1e6)
    {
        const Owned<TCheckPolyDistance> check = New<TCheckPolyDistance>();
        check->SetName("SHORT");
        check->FErrorCode = 5010;
        check->FCreateErrorElements = true;
        check->FFullCheck = true;
        check->FMinValue = shortest;
        check->FMaxValue = longest;
        lines->ForEach([&](TElement& line) {
            check->SetInput(&line);
            check->DoIt();
        });
        return board->PublishErrors(check.Get());
    }

    /// Publishes the borders drawn otherwise than their kinds that the check of the task finds now, and answers
    /// how many; the board repairs kinds by the same.
    int CheckKinds(TKavonDruhCollection& kinds)
    {
        const Owned<TCheck_Druhy> check = New<TCheck_Druhy>();
        check->FLayer = lines.Get();
        check->FDruhy = &kinds;
        check->FErrorCode = 3300;
        check->FCreateErrorElements = true;
        check->DoIt();
        board->FKinds = &kinds;
        board->FKindCode = 3300;
        return board->PublishErrors(check.Get());
    }

    /// The places of the errors in the layer, to the millimetre.
    std::vector<Place> Listed() const
    {
        std::vector<Place> places;
        for (const TErrorGeometryElement* error : shown->ElementsOf<TErrorGeometryElement>())
            places.emplace_back(std::round(error->FErrX * 1000) / 1000, std::round(error->FErrY * 1000) / 1000);
        return places;
    }

    TestWorld world;
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
};

TEST_F(ApproachRepairs, ARepairedApproachKeepsListedANearOneWhoseOtherBorderItDidNotSnap)
{
    // Short ends 0.45 m short of Body, where Fork leaves it; Tip ends 0.3 m beside Fork 0.45 m further on, and
    // 0.54 m from the end of Short, beyond the tolerance.
    Add({{10, 0.45}, {20, 3.45}});
    Add({{0, 0}, {20, 0}});
    Add({{10, 0.45}, {4, 8.45}});
    Add({{9.97, 0.99}, {17.97, 6.99}});
    const Place besideFork{9.73, 0.81};
    const Place tip{9.97, 0.99};
    ASSERT_EQ(Check(), (std::vector<Place>{{10, 0.45}, {10, 0}, {10, 0.45}, besideFork, tip}));
    EXPECT_TRUE(board->RepairError(shown->Get(0)));
    EXPECT_EQ(Listed(), (std::vector<Place>{besideFork, tip}))
        << "the approach of Fork and Tip stays listed, the three errors where Short met Body go";
    EXPECT_EQ(Check(), (std::vector<Place>{besideFork, tip})) << "what the list keeps is what the check finds";
}

TEST_F(ApproachRepairs, AShortSegmentMendedByAnEditSinceTheCheckIsGoneNotRepaired)
{
    // Kept keeps its short segment; the second vertex of Moved, and the end of the short border Stretched, are
    // moved in place after the check, as the border editor moves them.
    Add({{0, 100}, {0.3, 100}, {20, 100}});
    Add({{0, 0}, {0.3, 0}, {20, 0}});
    Add({{0, 50}, {0.3, 50}});
    board->FShortCode = 5010;
    ASSERT_EQ(CheckShortSegments(), 3);
    LineAt(*lines, 1)->SetCoords(Path{{0, 0}, {5.3, 0}, {20, 0}});
    LineAt(*lines, 2)->SetCoords(Path{{0, 50}, {10, 50}});

    EXPECT_EQ(board->RepairAll(), 1) << "Kept alone is repaired";
    EXPECT_EQ(shown->FGone, 2);
    EXPECT_EQ(PathsOf(*lines), (std::vector<Path>{{{0, 100}, {20, 100}}, {{0, 0}, {5.3, 0}, {20, 0}},
                                                  {{0, 50}, {10, 50}}}))
        << "the borders edited stay as they were edited";
}

TEST_F(ApproachRepairs, ShortSegmentsOfAPlannersOwnRangeAreRepairedByItAndTheRestStayListed)
{
    // A check of the planner's own, of segments from 1 m to 100 m, against the board's 0.5 m: a segment of 0.8 m,
    // one of 0.3 m beside one of 0.7 m, a segment of 150 m, and a border of 0.6 m of two vertices.
    Add({{0, 0}, {0.8, 0}, {20, 0}});
    Add({{0, 50}, {0.3, 50}, {1, 50}, {20, 50}});
    Add({{0, 100}, {150, 100}});
    Add({{0, 200}, {20, 200}});
    Add({{20, 200}, {20.6, 200}});
    Add({{20.6, 200}, {20.6, 220}});
    board->FShortCode = 5010;
    ASSERT_EQ(CheckShortSegments(1, 100), 5);

    EXPECT_EQ(board->RepairAll(), 4) << "the errors of the planner's range that a repair mends";
    EXPECT_EQ(shown->FGone, 0) << "no border changed since the check";
    EXPECT_EQ(Listed(), (std::vector<Place>{{0, 100}})) << "no repair shortens a segment of 150 m";
    EXPECT_EQ(PathsOf(*lines)[0], (Path{{0, 0}, {20, 0}}));
    EXPECT_EQ(PathsOf(*lines)[1], (Path{{0, 50}, {1, 50}, {20, 50}})) << "a segment of 1 m is in the range";
    EXPECT_EQ(PathsOf(*lines)[2], (Path{{0, 100}, {150, 100}}));
    EXPECT_EQ(CheckShortSegments(1, 100), 1) << "what the board lists is what the check finds again";
}

TEST_F(ApproachRepairs, ABorderWithoutLengthGoesWholeWithNoBorderLeftWithoutAShape)
{
    // Zero, a border of two vertices at one place at the end of Next.
    Add({{0, 0}, {0, 0}});
    Add({{0, 0}, {20, 0}});
    board->FShortCode = 5010;
    ASSERT_EQ(CheckShortSegments(), 1);

    EXPECT_EQ(board->RepairAll(), 1);
    EXPECT_EQ(PathsOf(*lines), (std::vector<Path>{{{0, 0}, {20, 0}}})) << "Next alone stays";
    const Owned<TCheck_LIN_Approaching> check = New<TCheck_LIN_Approaching>();
    check->FLines = lines.Get();
    check->FTolerance = 0.5;
    check->DoIt();
    EXPECT_EQ(check->FUnlooked, 0) << "the check looks at every border the repair left";
}

TEST_F(ApproachRepairs, ApproachesOfAPlannersOwnToleranceAreSnappedByIt)
{
    // A check of the planner's within 1 m, against the board's 0.5 m: a border that ends 0.8 m short of another.
    Add({{0, 0}, {20, 0}});
    Add({{10, 0.8}, {10, 10}});
    ASSERT_EQ(Check(1).size(), 2u);

    EXPECT_EQ(board->RepairAll(), 2) << "the approach is snapped by the tolerance that found it";
    EXPECT_EQ(shown->FGone, 0) << "no border changed since the check";
    EXPECT_EQ(Listed(), std::vector<Place>{});
    EXPECT_EQ(Check(1), std::vector<Place>{}) << "what the board repaired the check finds no more";
}

TEST_F(ApproachRepairs, AShortSegmentOfABorderDeletedWhileAnAreaKeepsItsLineIsGoneNotRepaired)
{
    // The line of the first border also bounds an area, as a border between stand groups does until they are
    // built again; the second is kept.
    Add({{0, 0}, {0.3, 0}, {20, 0}, {20, 20}});
    Add({{0, 100}, {0.3, 100}, {20, 100}});
    const Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
    area->AddBorder(LineAt(*lines, 0));
    board->FShortCode = 5010;
    ASSERT_EQ(CheckShortSegments(), 2);
    lines->FreeElement(lines->Get(0));
    EXPECT_EQ(shown->Count(), 1) << "the error of the deleted border goes with it";
    EXPECT_EQ(shown->FGone, 1);

    EXPECT_EQ(board->RepairAll(), 1) << "the kept border alone is repaired";
    EXPECT_EQ(area->GetLine(0)->Coords(), (Path{{0, 0}, {0.3, 0}, {20, 0}, {20, 20}})) << "the area keeps the deleted line";
}

TEST_F(ApproachRepairs, WithoutAToleranceNeitherShortSegmentsNorApproachesAreRepairedOrDropped)
{
    // Two borders that cross, and one with a segment of 0.3 m; the check of short segments as the task runs it.
    Add({{0, 0}, {20, 0}});
    Add({{10, -10}, {10, 10}});
    Add({{0, 100}, {0.3, 100}, {20, 100}});
    ASSERT_EQ(Check().size(), 2u);
    board->FShortCode = 5010;
    ASSERT_EQ(CheckShortSegments(), 1);
    const std::vector<Path> drawn = PathsOf(*lines);
    // A script that sets no tolerance, or one below nought, leaves the board none to judge by.
    for (const double tolerance : {0.0, -0.5}) {
        SCOPED_TRACE(tolerance);
        board->FTolerance = tolerance;
        EXPECT_FALSE(board->RepairError(shown->Get(0)));
        EXPECT_EQ(board->RepairAll(), 0);
        EXPECT_EQ(shown->Count(), 3) << "every error stays listed";
        EXPECT_EQ(shown->FGone, 0) << "none is told as gone";
        EXPECT_EQ(PathsOf(*lines), drawn) << "no border is changed";
    }
}

TEST_F(ApproachRepairs, AnApproachMendedByAnEditSinceTheCheckIsGoneNotRepaired)
{
    // Four borders end 0.3 m short of others; after the check the end of the first is moved away from its
    // neighbour, that of the second onto its neighbour's vertex, and that of the third 0.1 m nearer, as the
    // border editor moves them. The third and the fourth still approach their neighbours, and are repaired.
    Add({{0, 0}, {20, 0}});
    Add({{10, 0.3}, {10, 10}});
    Add({{0, 100}, {10, 100}, {20, 100}});
    Add({{10, 100.3}, {10, 110}});
    Add({{0, 200}, {20, 200}});
    Add({{10, 200.3}, {10, 210}});
    Add({{0, 300}, {20, 300}});
    Add({{10, 300.3}, {10, 310}});
    ASSERT_EQ(Check().size(), 8u) << "each approach is told on both borders";
    LineAt(*lines, 1)->SetCoords(Path{{10, 2}, {10, 10}});
    LineAt(*lines, 3)->SetCoords(Path{{10, 100}, {10, 110}});
    LineAt(*lines, 5)->SetCoords(Path{{10, 200.2}, {10, 210}});

    const int repaired = board->RepairAll();
    EXPECT_EQ(std::pair(repaired, shown->FGone), std::pair(4, 4))
        << "the errors of the borders mended by the edits go as gone, the others are repaired";
    EXPECT_EQ(shown->Count(), 0);
    const std::vector<Path> drawn = PathsOf(*lines);
    EXPECT_EQ(drawn[1], (Path{{10, 2}, {10, 10}})) << "the border moved away stays as it was edited";
    EXPECT_EQ(drawn[3], (Path{{10, 100}, {10, 110}}));
    EXPECT_EQ(Check(), std::vector<Place>()) << "the check run again finds nothing";
}

TEST_F(ApproachRepairs, TheRepairOfAShortSegmentKeepsTheOtherErrorsOfItsBorder)
{
    // Two borders of kind 1 drawn as streams: the first with a segment of 0.3 m, the second without length. The
    // first also has an error accepted before.
    const Owned<TKavonDruhCollection> kinds = New<TKavonDruhCollection>();
    kinds->AddDruh("hranice", 1, 0, 0);
    kinds->AddDruh("potok", 13000, 8, 13000);
    Add({{0, 0}, {0.3, 0}, {20, 0}});
    Add({{0, 50}, {0, 50}});
    const auto border = [&](int index) { return As<TKavonLineElement>(lines->Get(index)); };
    for (const int index : {0, 1}) {
        border(index)->FBarva = 8;
        border(index)->FZnacka = 13000;
    }
    const Owned<TErrorElementCollection> known = New<TErrorElementCollection>();
    auto* accepted = known->Add<TErrorGeometryElement>();
    accepted->FErrorCode = 5000;
    accepted->SetGeometry(LineAt(*lines, 0));
    board->FShortCode = 5010;
    ASSERT_EQ(CheckShortSegments(), 2);
    ASSERT_EQ(CheckKinds(*kinds), 2);

    EXPECT_EQ(std::pair(board->RepairAll(), shown->FGone), std::pair(3, 1))
        << "the short segment, the border without length and the kind of the first are repaired; the kind of "
           "the second went with it";
    EXPECT_EQ(border(0)->FDruh, 13000) << "the kind of the border whose short segment was repaired is repaired too";
    EXPECT_EQ(LineAt(*lines, 0)->Coords(), (Path{{0, 0}, {20, 0}}));
    ASSERT_EQ(known->Count(), 1) << "the accepted error stays accepted";
    EXPECT_EQ(accepted->GetGeometry(), LineAt(*lines, 0));
}

TEST_F(ApproachRepairs, AKindMendedByAnEditSinceTheCheckIsGoneNotRepaired)
{
    // Three borders of kind 1 drawn as streams; after the check the first is given the kind of a stream and the
    // second the colour and symbol of kind 1, as the border editor's dialog gives them. The third is repaired.
    const Owned<TKavonDruhCollection> kinds = New<TKavonDruhCollection>();
    kinds->AddDruh("hranice", 1, 0, 0);
    kinds->AddDruh("potok", 13000, 8, 13000);
    for (const double y : {0.0, 50.0, 100.0}) {
        Add({{0, y}, {20, y}});
        auto* border = As<TKavonLineElement>(lines->Get(lines->Count() - 1));
        border->FBarva = 8;
        border->FZnacka = 13000;
    }
    ASSERT_EQ(CheckKinds(*kinds), 3);
    const auto border = [&](int index) { return As<TKavonLineElement>(lines->Get(index)); };
    border(0)->FDruh = 13000;
    border(1)->FBarva = 0;
    border(1)->FZnacka = 0;

    EXPECT_EQ(board->RepairAll(), 1) << "the third border alone is repaired";
    EXPECT_EQ(shown->FGone, 2);
    EXPECT_EQ(shown->Count(), 0);
    EXPECT_EQ(border(2)->FDruh, 13000);
    EXPECT_EQ(std::tuple(border(1)->FDruh, border(1)->FBarva, border(1)->FZnacka), std::tuple(1, 0, 0))
        << "the border edited stays as it was edited";
}

TEST_F(ApproachRepairs, AnApproachToALineThatIsNoBorderElementIsSnappedAsTheCheckFindsIt)
{
    // A line of the layer held by a plain element, as a script or a file from elsewhere may leave it, ends
    // 0.3 m short of a border; a border ends 0.3 m short of another such line, which the snap cuts.
    Add({{0, 0}, {20, 0}});
    const auto addPlain = [&](const Path& vertices) {
        auto* element = lines->Add<TPropertyGeometryElement>();
        element->SetGeometry(NewPolyLine(vertices).Release());
        lines->UpdateRect(element);
    };
    addPlain({{10, 0.3}, {10, 10}});
    addPlain({{0, 100}, {20, 100}});
    Add({{10, 100.3}, {10, 110}});
    ASSERT_EQ(Check().size(), 4u);

    EXPECT_TRUE(board->RepairError(shown->Get(0)));
    EXPECT_EQ(Check().size(), 2u) << "the picked approach is snapped, the other stays";
    EXPECT_EQ(std::pair(board->RepairAll(), shown->FGone), std::pair(2, 0));
    EXPECT_EQ(Check(), std::vector<Place>()) << "what the board counts as repaired the check finds no more";
    EXPECT_EQ(lines->ElementsOf<TKavonLineElement>().size(), 3u) << "the border cut where the line met it";
    std::vector<Path> plain;
    for (const TElement* element : lines->ElementsView()) {
        if (!Is<TKavonLineElement>(element))
            plain.push_back(As<TPolyLineElement>(As<TGeometryElement>(element)->GetGeometry())->Coords());
    }
    std::ranges::sort(plain, {}, [](const Path& path) { return std::pair(path.front().X, path.front().Y); });
    EXPECT_EQ(plain, (std::vector<Path>{{{0, 100}, {10, 100}}, {{10, 0}, {10, 10}}, {{10, 100}, {20, 100}}}))
        << "the plain lines snapped and cut as borders are, each piece held by an element of its own";
}

TEST_F(ApproachRepairs, TheRepairOfTheDamagedRingsOfAPlanFromElsewhereCountsWhatTheChecksThenFindNoMore)
{
    // Each group's ring a border of its own, as a plan of the older format brings them: Left and Right share the
    // stretch x = 10, which Strip runs along too; Left's ring ends a hair from where it starts, Strip and Top have
    // a vertex twice, and Right a vertex 0.2 m off the stretch.
    Add({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1e-7}});
    Add({{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10.2, 5}, {10, 0}});
    Add({{10, 0}, {10, 10}, {10, 10}, {12, 10}, {12, 0}, {10, 0}});
    Add({{0, 10}, {0, 10}, {0, 20}, {10, 20}, {10, 10}, {0, 10}});
    board->FShortCode = 5010;
    ASSERT_EQ(CheckShortSegments(), 2);
    ASSERT_EQ(Check().size(), 6u) << "four approaches besides the two repeated vertices";

    EXPECT_EQ(std::pair(board->RepairAll(), shown->FGone), std::pair(6, 0));
    EXPECT_EQ(shown->Count(), 0);
    EXPECT_EQ(CheckShortSegments(), 0);
    EXPECT_EQ(Check(), std::vector<Place>()) << "what the board counts as repaired the checks find no more";
}

/// Borders and groups that a check cannot look at, beside two borders that meet at a node and a group that it can:
/// without a shape, of one vertex, with a vertex at no finite place. Each check that measures shapes finds
/// nothing of them, and its board tells how many it could not look at beside the count of errors, which says
/// nothing of them.
TEST(UnlookedShapes, AChecksCountTellsTheElementsItCouldNotLookAt)
{
    RegisterGeomTools();
    TestWorld world;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kFar = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::optional<Path> shape;
    } cases[] = {
        {"without a shape", std::nullopt},
        {"of one vertex", Path{{50, 50}}},
        {"with a vertex of no number", Path{{50, 50}, {kNaN, 60}, {55, 60}}},
        {"with a vertex at infinity", Path{{50, 50}, {55, kFar}, {55, 60}}},
    };
    const auto plant = [](TRectEntity& layer, const std::optional<Path>& shape, bool area) {
        if (!shape) {
            layer.Add<TPropertyGeometryElement>();
            return;
        }
        if (!area) {
            AddShape(layer, *NewPolyLine(*shape));
            return;
        }
        Owned<TAreaElement> group = New<TAreaElement>();
        Path ring = *shape;
        ring.push_back(ring.front());
        group->SetCoords(ring);
        AddShape(layer, *group.Release());
    };
    // Borders along others, found border by border by a check that its script runs as Souběžné hranice does: how
    // many, and how many it could not look at.
    const auto along = [](const TEntity& lines) {
        const Owned<TCheckPolyLineOverlay> check = New<TCheckPolyLineOverlay>();
        check->FTolerance = 0.1;
        int found = 0;
        lines.ForEach([&](TElement& border) {
            check->SetInput(&border);
            check->DoIt();
            found += check->FError > 0;
        });
        return std::pair{found, check->FUnlooked};
    };
    const std::pair soundAlong = along(*LineLayer({{{0, 0}, {5, 0}, {5, 5}}, {{0, 0}, {0, -5}}}));
    for (const auto& [what, shape] : cases) {
        SCOPED_TRACE(what);
        const Owned<TPolyLineCollection> lines = LineLayer({{{0, 0}, {5, 0}, {5, 5}}, {{0, 0}, {0, -5}}});
        plant(*lines, shape, false);
        const Owned<TAreaCollection> groups = New<TAreaCollection>();
        Owned<TAreaElement> sound = New<TAreaElement>();
        sound->SetCoords(Square(0, 0, 5));
        sound->CalculateLabelProps();
        AddShape(*groups, *sound.Release());
        plant(*groups, shape, true);
        const ErrorBoard errors;
        const auto told = [&](TTool& check) {
            return PublishedRun(check, *errors.board, world, false).board.last().toStdString();
        };
        const auto eachElement = [&](TCheckTool* check, const char* name, TEntity& layer) {
            const Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
            check->SetName(name);
            run->AddTool(check);
            run->SetInput(&layer);
            return told(*run);
        };
        const QString unlooked = ": chyb 0, nezkontrolováno prvků bez platného tvaru: 1";
        auto* distance = New<TCheckPolyDistance>().Release();
        distance->FErrorCode = 5010;
        distance->FMinValue = 0.5;
        distance->FMaxValue = 1e308;
        EXPECT_EQ(eachElement(distance, "SHORT", *lines), ("SHORT" + unlooked).toStdString());
        auto* angle = New<TCheckPolyAngle>().Release();
        angle->FErrorCode = 5000;
        angle->FMinValue = 0.1;
        angle->FMaxValue = 4;
        EXPECT_EQ(eachElement(angle, "BENDS", *lines), ("BENDS" + unlooked).toStdString());
        auto* inside = New<TCheckAreaPointInside>().Release();
        inside->FErrorCode = 6000;
        // A group of one vertex is a place, which no label point lies in: that is a fault found.
        const bool place = shape && shape->size() == 1;
        EXPECT_EQ(eachElement(inside, "LABELS", *groups),
                  (place ? "LABELS: chyb 1" : "LABELS" + unlooked).toStdString());
        const Owned<TCheck_LIN_Approaching> near = New<TCheck_LIN_Approaching>();
        near->SetName("NEAR");
        near->FErrorCode = 7000;
        near->FLines = lines.Get();
        near->FTolerance = 0.5;
        near->FCreateErrorElements = near->FFullCheck = true;
        const Owned<TCheck_LIN_NodeAngles> nodes = New<TCheck_LIN_NodeAngles>();
        nodes->SetName("NODES");
        nodes->FErrorCode = 7100;
        nodes->FLines = lines.Get();
        nodes->FMinValue = 0.1;
        nodes->FCreateErrorElements = nodes->FFullCheck = true;
        // A line of one vertex is a place that another border may come close to: those two look at it.
        const QString layerTold = place ? ": chyb 0" : unlooked;
        EXPECT_EQ(told(*near), ("NEAR" + layerTold).toStdString());
        EXPECT_EQ(told(*nodes), ("NODES" + layerTold).toStdString());
        EXPECT_EQ(errors.shown->Count(), place ? 1 : 0);
        EXPECT_EQ(along(*lines), std::pair(soundAlong.first, 1));
    }
}

/// A group bounded by one ring of borders, which each check of borders and groups passes, and a border or a group
/// without a shape planted in the layer that a check walks: its count of errors says nothing of that element, and
/// its board tells it beside the count.
TEST(UnlookedShapes, AChecksOfBordersAndGroupsTellTheElementsWithoutAShape)
{
    RegisterGeomTools();
    TestWorld world;
    const auto map = [](bool shapelessBorder, bool shapelessGroup) {
        auto lines = LineLayer({Square(0, 0, 5)});
        Owned<TAreaCollection> groups = New<TAreaCollection>();
        Owned<TPolyLineAreaElement> group = New<TPolyLineAreaElement>();
        group->SetBorders(std::vector<OrientedLine>{{LineAt(*lines, 0), true}});
        group->CalculateLabelProps();
        AddShape(*groups, *group.Release());
        if (shapelessBorder)
            lines->Add<TPropertyGeometryElement>();
        if (shapelessGroup)
            groups->Add<TPropertyGeometryElement>();
        return std::pair{std::move(lines), std::move(groups)};
    };
    // The groups as another layer has them, against which those of the map are compared.
    const auto other = map(false, false);
    // A check given the borders and the groups.
    const auto ofBordersAndGroups = []<class Check>(std::type_identity<Check>) {
        return [](TEntity& lines, TEntity& groups) {
            Owned<Check> check = New<Check>();
            check->FLines = &lines;
            check->FAreas = &groups;
            return Owned<TCheckTool>(check.Release());
        };
    };
    const struct {
        const char* name;
        // Which layer the element without a shape is planted in.
        bool border;
        std::function<Owned<TCheckTool>(TEntity& lines, TEntity& groups)> make;
    } checks[] = {
        {"Hranice mimo plochy", true, ofBordersAndGroups(std::type_identity<TCheck_LIN_ARE>())},
        {"Chybějící plochy", true, ofBordersAndGroups(std::type_identity<TCHeckAreaExists>())},
        {"Chybějící plochy proti jiné vrstvě", false,
         [&](TEntity&, TEntity& groups) {
             Owned<TCHeckAreaExists> check = New<TCHeckAreaExists>();
             check->FRefCompareOnly = true;
             check->FRefAreas = other.second.Get();
             check->FAreas = &groups;
             return Owned<TCheckTool>(check.Release());
         }},
        {"Hranice bez linie", false, ofBordersAndGroups(std::type_identity<TCheck_ARE_LIN_LostLines>())},
        {"Hranice uvnitř plochy", false, ofBordersAndGroups(std::type_identity<TCheck_ARE_LIN_SameAre>())},
        {"Hranice více než dvou ploch", false, ofBordersAndGroups(std::type_identity<TCheck_ARE_LIN_TooManyAres>())},
        {"Neuzavřené plochy", false,
         [](TEntity&, TEntity& groups) {
             Owned<TCheck_ARE_LIN_OpenShape> check = New<TCheck_ARE_LIN_OpenShape>();
             check->FAreas = &groups;
             return Owned<TCheckTool>(check.Release());
         }},
        {"Překryvy ploch", false,
         [](TEntity&, TEntity& groups) {
             Owned<TCheck_ARE_Overlay> check = New<TCheck_ARE_Overlay>();
             check->FAreas = &groups;
             return Owned<TCheckTool>(check.Release());
         }},
    };
    for (const auto& [name, border, make] : checks) {
        SCOPED_TRACE(name);
        const auto told = [&](bool planted) {
            auto [lines, groups] = map(planted && border, planted && !border);
            const ErrorBoard errors;
            const Owned<TCheckTool> check = make(*lines, *groups);
            check->SetName(name);
            check->FErrorCode = 7200;
            check->FCreateErrorElements = check->FFullCheck = true;
            check->FKnownErrors = errors.known.Get();
            // A second run counts anew.
            check->DoIt();
            return PublishedRun(*check, *errors.board, world, false).board.join('\n').toStdString();
        };
        EXPECT_EQ(told(false), name + std::string(": chyb 0"));
        EXPECT_EQ(told(true), name + std::string(": chyb 0, nezkontrolováno prvků bez platného tvaru: 1"));
    }
}

/// A line or a group without a shape in the layer that a check looks up rather than walks: the streams that loops
/// are held against, the reference borders that borders are compared with, and the groups that a line inside one
/// fails in. The check can hold nothing against it, and its board tells it beside the count; an element that the
/// walked layer holds too is told once.
TEST(UnlookedShapes, ALookedUpLineOrGroupWithoutAShapeIsToldBesideTheCount)
{
    RegisterGeomTools();
    TestWorld world;
    // Borders 10 m apart, a symbol on no stream, and a group away from the borders.
    const auto borders = [] { return LineLayer({{{0, 0}, {10, 0}}, {{0, 10}, {10, 10}}}); };
    const auto groups = [] {
        Owned<TAreaCollection> layer = New<TAreaCollection>();
        Owned<TAreaElement> group = New<TAreaElement>();
        group->SetCoords(Square(100, 100, 5));
        AddShape(*layer, *group.Release());
        return layer;
    };
    const auto streams = [] {
        Owned<TPolyLineCollection> layer = New<TPolyLineCollection>();
        layer->Add<TKavonLineElement>()->SetGeometry(NewPolyLine(Path{{0, 0}, {100, 0}}).Release());
        return layer;
    };
    // Runs the check, named, as the task Kontroly runs it, and gives what its board tells.
    const auto told = [&](TTool& check, const char* name, int code) {
        check.SetName(name);
        if (auto* one = As<TCheckTool>(&check)) {
            one->FErrorCode = code;
            one->FCreateErrorElements = one->FFullCheck = true;
        }
        const ErrorBoard errors;
        return PublishedRun(check, *errors.board, world, false).board.join('\n').toStdString();
    };
    const auto approaching = [&](TEntity& lines, TEntity& reference, const char* name) {
        const Owned<TCheck_LIN_Approaching> check = New<TCheck_LIN_Approaching>();
        check->FLines = &lines;
        check->FRefLines = &reference;
        check->FTwoLayers = true;
        check->FTolerance = 0.5;
        return told(*check, name, 7000);
    };
    const struct {
        const char* name;
        // Runs the check, with an element without a shape planted in the layer that it looks up when `planted`.
        std::function<std::string(const char* name, bool planted)> run;
    } checks[] = {
        {"Slučky na liniích",
         [&](const char* name, bool planted) {
             const Owned<TPolyLineCollection> lines = streams();
             if (planted)
                 lines->Add<TKavonLineElement>();
             const Owned<TPointCollection> symbols = New<TPointCollection>();
             Owned<TPointElement> at = New<TPointElement>();
             at->SetXY(50, 50);
             symbols->Add<TKavonPointElement>()->SetGeometry(at.Release());
             auto* loops = New<TCheckPointLineDistance>().Release();
             loops->SetName(name);
             loops->FErrorCode = 6030;
             loops->FTolerance = 1;
             loops->FLines = lines.Get();
             const Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
             run->AddTool(loops);
             run->SetInput(symbols.Get());
             return told(*run, name, 0);
         }},
        {"Přiblížení ke srovnávacím hranicím",
         [&](const char* name, bool planted) {
             const Owned<TPolyLineCollection> lines = borders();
             const Owned<TPolyLineCollection> reference = LineLayer({{{0, 5}, {10, 5}}});
             if (planted)
                 reference->Add<TPropertyGeometryElement>();
             return approaching(*lines, *reference, name);
         }},
        {"Přiblížení k hranicím téže vrstvy",
         [&](const char* name, bool planted) {
             const Owned<TPolyLineCollection> lines = borders();
             if (planted)
                 lines->Add<TPropertyGeometryElement>();
             return approaching(*lines, *lines, name);
         }},
        {"Hranice uvnitř ploch",
         [&](const char* name, bool planted) {
             const Owned<TPolyLineCollection> lines = borders();
             const Owned<TAreaCollection> areas = groups();
             if (planted)
                 areas->Add<TPropertyGeometryElement>();
             const Owned<TCheck_LIN_ARE> check = New<TCheck_LIN_ARE>();
             check->FLines = lines.Get();
             check->FAreas = areas.Get();
             check->FInside = true;
             return told(*check, name, 7200);
         }},
    };
    for (const auto& [name, run] : checks) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run(name, false), name + std::string(": chyb 0"));
        EXPECT_EQ(run(name, true), name + std::string(": chyb 0, nezkontrolováno prvků bez platného tvaru: 1"));
    }
}

/// A layer without elements, as a project whose drawing did not come in has it: beside its count, each check tells
/// that the layer was empty, and the protocol tells it before the count, which says nothing of the map.
TEST(EmptyLayers, ACheckOfAnEmptyLayerTellsThatTheLayerWasEmpty)
{
    RegisterGeomTools();
    TestWorld world;
    const auto lines = LineLayer({Square(0, 0, 5)});
    const Owned<TAreaCollection> noGroups = New<TAreaCollection>();
    const Owned<TPolyLineCollection> noLines = New<TPolyLineCollection>();
    noLines->SetName("LIN_DET");
    const Owned<TPointCollection> noSymbols = New<TPointCollection>();
    const Owned<TKavonDruhCollection> kinds = New<TKavonDruhCollection>();
    const auto approaching = [](TEntity* borders, TEntity* reference) {
        Owned<TCheck_LIN_Approaching> check = New<TCheck_LIN_Approaching>();
        check->FLines = borders;
        check->FRefLines = reference;
        check->FTwoLayers = reference;
        check->FTolerance = 0.5;
        return Owned<TTool>(check.Release());
    };
    // A check given the empty layer of groups.
    const auto ofNoGroups = [&]<class Check>(std::type_identity<Check>) {
        return [&] {
            Owned<Check> check = New<Check>();
            check->FAreas = noGroups.Get();
            return Owned<TTool>(check.Release());
        };
    };
    const struct {
        const char* name;
        const char* why;
        std::function<Owned<TTool>()> make;
    } checks[] = {
        {"Krátké úseky hranic", "vrstva LIN_DET je prázdná",
         [&] {
             auto* distance = New<TCheckPolyDistance>().Release();
             distance->SetName("Krátké úseky hranic");
             distance->FMinValue = 0.5;
             distance->FMaxValue = 1e308;
             Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
             run->AddTool(distance);
             run->SetInput(noLines.Get());
             return Owned<TTool>(run.Release());
         }},
        {"Hranice bez linie", "vrstva ARE_DET je prázdná",
         [&] {
             Owned<TCheck_ARE_LIN_LostLines> check = New<TCheck_ARE_LIN_LostLines>();
             check->FLines = lines.Get();
             check->FAreas = noGroups.Get();
             return Owned<TTool>(check.Release());
         }},
        {"Neuzavřené plochy", "vrstva ARE_DET je prázdná", ofNoGroups(std::type_identity<TCheck_ARE_LIN_OpenShape>())},
        {"Překryvy ploch", "vrstva ARE_DET je prázdná", ofNoGroups(std::type_identity<TCheck_ARE_Overlay>())},
        {"Páry polovičních slouček", "vrstva PNT_SLU je prázdná",
         [&] {
             Owned<TCheck_PULSLU_Pairs> check = New<TCheck_PULSLU_Pairs>();
             check->FPoints = noSymbols.Get();
             return Owned<TTool>(check.Release());
         }},
        // These three say it in a box of their own too, which the board's count does not replace.
        {"Přiblížení hranic", "vrstva LIN_DET je prázdná", [&] { return approaching(noLines.Get(), nullptr); }},
        {"Přiblížení hranic ke srovnávacím", "vrstva srovnávacích hranic je prázdná",
         [&] { return approaching(lines.Get(), noLines.Get()); }},
        {"Ostré úhly v uzlech", "vrstva LIN_DET je prázdná",
         [&] {
             Owned<TCheck_LIN_NodeAngles> check = New<TCheck_LIN_NodeAngles>();
             check->FLines = noLines.Get();
             return Owned<TTool>(check.Release());
         }},
        {"Hranice s barvou nebo značkou jiného druhu", "vrstva LIN_DET je prázdná",
         [&] {
             Owned<TCheck_Druhy> check = New<TCheck_Druhy>();
             check->FLayer = noLines.Get();
             check->FDruhy = kinds.Get();
             return Owned<TTool>(check.Release());
         }},
    };
    for (const auto& [name, why, make] : checks) {
        SCOPED_TRACE(name);
        const ErrorBoard errors;
        const Owned<TTool> check = make();
        check->SetName(name);
        if (auto* one = As<TCheckTool>(check.Get()))
            one->FCreateErrorElements = one->FFullCheck = true;
        EXPECT_EQ(PublishedRun(*check, *errors.board, world, false).board.join('\n').toStdString(),
                  name + std::string(": ") + why + "\n" + name + ": chyb 0");
        EXPECT_EQ(errors.board->FEmpty.toStdString(), why);
        EXPECT_EQ(errors.board->FNotChecked, "");
    }
    // Once the layer has elements, the run tells no more that it was empty.
    const Owned<TCheck_ARE_LIN_OpenShape> check = New<TCheck_ARE_LIN_OpenShape>();
    check->FAreas = noGroups.Get();
    check->DoIt();
    Owned<TAreaElement> group = New<TAreaElement>();
    group->SetCoords(Square(0, 0, 5));
    AddShape(*noGroups, *group.Release());
    check->DoIt();
    EXPECT_EQ(check->FEmpty, "");
}

/// Symbols and texts of the drawing without a shape, among those that a check of single elements passes: its
/// board tells them beside the count.
TEST(UnlookedShapes, SymbolsAndTextsWithoutAShapeAreToldBesideTheCount)
{
    RegisterGeomTools();
    TestWorld world;
    const Owned<TPolyLineCollection> streams = New<TPolyLineCollection>();
    streams->Add<TKavonLineElement>()->SetGeometry(NewPolyLine(Path{{0, 0}, {100, 0}}).Release());
    const Owned<TPointCollection> symbols = New<TPointCollection>();
    Owned<TPointElement> at = New<TPointElement>();
    at->SetXY(50, 50);
    symbols->Add<TKavonPointElement>()->SetGeometry(at.Release());
    symbols->Add<TKavonPointElement>();
    const Owned<TTextCollection> texts = New<TTextCollection>();
    Owned<TTextElement> text = New<TTextElement>();
    text->SetText("Les");
    auto* written = texts->Add<TKavonTextElement>();
    written->SetGeometry(text.Release());
    written->SetCodePage(3);
    texts->Add<TKavonTextElement>();
    const auto told = [&](TCheckTool* check, const char* name, TEntity& layer) {
        const ErrorBoard errors;
        const Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
        check->SetName(name);
        run->AddTool(check);
        run->SetInput(&layer);
        return PublishedRun(*run, *errors.board, world, false).board.join('\n').toStdString();
    };
    auto* loops = New<TCheckPointLineDistance>().Release();
    loops->FErrorCode = 6030;
    loops->FTolerance = 1;
    loops->FLines = streams.Get();
    EXPECT_EQ(told(loops, "LOOPS", *symbols), "LOOPS: chyb 0, nezkontrolováno prvků bez platného tvaru: 1");
    auto* codes = New<TCheckTextCodePage>().Release();
    codes->FErrorCode = 1200;
    codes->FCodePage = 1250;
    EXPECT_EQ(told(codes, "CODES", *texts), "CODES: chyb 0, nezkontrolováno prvků bez platného tvaru: 1");
}

TEST(KindCheck, FindsElementsThatLookOtherThanTheirKind)
{
    const ScriptedPrompt prompt;
    const Owned<TCheck_Druhy> check = New<TCheck_Druhy>();
    // Without a layer or the kinds it checks nothing, and the board tells so in place of a count.
    check->DoIt();
    EXPECT_EQ(check->FNotChecked, "chybí vrstva LIN_DET");
    const Owned<TPolyLineCollection> layer = LineLayer({});
    const auto add = [&](int druh, int barva, int znacka) {
        auto* element = layer->Add<TKavonLineElement>();
        const Owned<TPolyLineElement> line = NewPolyLine(Path{{0, 0}, {1, double(layer->Count())}});
        element->SetGeometry(line);
        element->FDruh = quint16(druh);
        element->FBarva = quint16(barva);
        element->FZnacka = quint16(znacka);
    };
    add(5, 3, 7);
    add(5, 3, 8);
    add(9, 1, 2);
    check->FLayer = layer.Get();
    check->DoIt();
    EXPECT_EQ(check->FNotChecked, "nejsou druhy (Druhy)");
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();

    const Owned<TKavonDruhCollection> kinds = New<TKavonDruhCollection>();
    kinds->AddDruh("cesta", 5, 3, 8);
    check->FDruhy = kinds.Get();
    check->FErrorCode = 3300;
    check->FCreateErrorElements = true;
    check->DoIt();
    EXPECT_TRUE(check->FNotChecked.isEmpty());
    EXPECT_EQ(check->FError, 3300);
    EXPECT_EQ(check->FBarvaPropertyName, "Barva");
    QStringList names;
    for (const TElement* error : check->GetErrors()->ElementsView())
        names << error->GetName();
    EXPECT_EQ(names, (QStringList{"D:5,B:3(3),Z:7(8)", "Druh?-D:9,B:1,Z:2"}));
    EXPECT_EQ(As<TErrorGeometryElement>(check->GetErrors()->Get(1))->GetGeometry(), LineAt(*layer, 2));

    layer->FreeElementIndex(2);
    layer->FreeElementIndex(0);
    check->DoIt();
    EXPECT_EQ(check->FError, 0);
}

TEST(LineTests, TellALineByItsLayerAndItsAccuracy)
{
    const Owned<TPolyLineCollection> parcels = New<TPolyLineCollection>();
    parcels->SetName("LIN_PAR");
    auto* element = parcels->Add<TKavonLineElement>();
    const Owned<TPolyLineElement> line = NewPolyLine(Path{{0, 0}, {1, 1}});
    element->SetGeometry(line);
    element->FPresnost = 5;
    const auto passes = [&](TBooleanTool& test) {
        test.SetInput(line);
        test.DoIt();
        return test.FResult;
    };

    const Owned<TPresnostTestTool> accuracy = New<TPresnostTestTool>();
    accuracy->FLayerName = "LIN_PAR";
    accuracy->SetPropertyByName("Values", QString("3, x"));
    EXPECT_TRUE(passes(*accuracy));
    accuracy->SetPropertyByName("Values", QString(" 05 "));
    EXPECT_FALSE(passes(*accuracy)) << "the codes add up";
    EXPECT_EQ(accuracy->GetVals()->GetName(), "Values");
    EXPECT_EQ(accuracy->GetVals()->Count(), 2);
    accuracy->FLayerName = "LIN_DET";
    EXPECT_TRUE(passes(*accuracy));

    const Owned<TPolyLineISFromLayerTool> origin = New<TPolyLineISFromLayerTool>();
    EXPECT_TRUE(passes(*origin));
    origin->SetPropertyByName("Layers", QString("LIN_DET, LIN_PAR"));
    EXPECT_FALSE(passes(*origin));
    EXPECT_EQ(origin->GetLNames()->Count(), 2);
    origin->SetPropertyByName("Layers", QString("LIN_DET"));
    EXPECT_TRUE(passes(*origin)) << "the names are those of the last text";
}

/// Borders of a square group at x, and the group bounded by them where `groups` are given.
void SquareOfBorders(TRectEntity& lines, TRectEntity* groups, double x)
{
    TPropertyGeometryElement* border = AddShape(lines, *NewPolyLine(Square(x, 0, 10)));
    if (!groups)
        return;
    Owned<TPolyLineAreaElement> group = New<TPolyLineAreaElement>();
    group->SetBorders(std::vector<OrientedLine>{{As<TPolyLineElement>(border->GetGeometry()), true}});
    group->CalculateLabelProps();
    AddShape(*groups, *group.Release());
}

/// A map with a fault, the check of it as its command makes it, and a change of the map that a rerun must see.
struct Scene {
    std::vector<Owned<TElement>> map;
    Owned<TTool> run;
    TCheckTool* check = nullptr;
    std::function<void()> change;
    /// Of a check of the whole map: a fault mended where it lies, its element keeping its shape, as a colour set
    /// right or a vertex moved.
    std::function<void()> mend;

    template <class T>
    T* Keep(Owned<T> element)
    {
        T* kept = element.Get();
        map.emplace_back(element.Release());
        return kept;
    }
    template <class Check>
    Check* Make(int code)
    {
        Owned<Check> made = New<Check>();
        check = made.Get();
        check->FErrorCode = code;
        check->FCreateErrorElements = check->FFullCheck = true;
        run = Owned<TTool>(made.Release());
        return static_cast<Check*>(check);
    }
    /// A check of single elements, run over the layer.
    template <class Check>
    Check* MakeEach(int code, TEntity& layer)
    {
        auto* made = New<Check>().Release();
        made->FErrorCode = code;
        Owned<TCheckAndCreateErrorElements> each = New<TCheckAndCreateErrorElements>();
        each->AddTool(made);
        each->SetInput(&layer);
        run = Owned<TTool>(each.Release());
        check = made;
        return made;
    }
};

/// A check that a script makes once and runs again, as one that checks, repairs and checks again: each run tells
/// what a new check of the same map would, also once the map has changed between the runs.
TEST(CheckReruns, ACheckRunAgainTellsWhatANewOneTells)
{
    RegisterGeomTools();
    RegisterGis();
    TestWorld world;
    const ScriptedPrompt prompt;
    const auto area = [](TRectEntity& layer, const Path& ring, const QString& name = {}) {
        Owned<TAreaElement> shape = New<TAreaElement>();
        shape->SetCoords(ring);
        shape->CalculateLabelProps();
        TPropertyGeometryElement* element = AddShape(layer, *shape.Release());
        element->SetName(name);
        return element;
    };
    const auto symbol = [](TEntity& layer, TDoubleCoord at, int kind = 0) {
        auto* element = AddSymbol(layer, at);
        element->FDruh = quint16(kind);
        return element;
    };
    const auto stream = [](TEntity& layer, const Path& path) {
        auto* element = layer.Add<TKavonLineElement>();
        if (!path.empty())
            element->SetGeometry(NewPolyLine(path).Release());
        return element;
    };
    const double sharp = 0.05;
    // A border that leaves the node at (x, 0) at a sharp angle to another.
    const auto sharpPair = [sharp](TRectEntity& lines, double x) {
        AddShape(lines, *NewPolyLine(Path{{x, 0}, {x + 10, 0}}));
        AddShape(lines, *NewPolyLine(Path{{x, 0}, {x + 10 * std::cos(sharp), 10 * std::sin(sharp)}}));
    };
    const auto squareOfBorders = &SquareOfBorders;
    // A check of a square of borders round a group and one round none, and of one more round none once changed.
    const auto borderWithoutGroup = [squareOfBorders]<class Check>(std::type_identity<Check>, int code) {
        return [squareOfBorders, code](Scene& scene) {
            auto* lines = scene.Keep(LineLayer({}));
            auto* groups = scene.Keep(New<TAreaCollection>());
            squareOfBorders(*lines, groups, 0);
            squareOfBorders(*lines, nullptr, 50);
            auto* check = scene.Make<Check>(code);
            check->FLines = lines;
            check->FAreas = groups;
            scene.change = [lines, squareOfBorders] { squareOfBorders(*lines, nullptr, 100); };
            // The group drawn round the border that bounded none.
            scene.mend = [lines, groups] {
                Owned<TPolyLineAreaElement> group = New<TPolyLineAreaElement>();
                group->SetBorders(std::vector<OrientedLine>{{LineAt(*lines, 1), true}});
                group->CalculateLabelProps();
                AddShape(*groups, *group.Release());
            };
        };
    };
    // A check of one value of the vertices of a border with a fault, run over the borders, and of one more such
    // border once changed.
    const auto ofOneValue = []<class Check>(std::type_identity<Check>, int code,
                                            std::pair<double, double> range, Path faulty) {
        return [code, range, faulty](Scene& scene) {
            auto* lines = scene.Keep(LineLayer({faulty}));
            auto* check = scene.MakeEach<Check>(code, *lines);
            std::tie(check->FMinValue, check->FMaxValue) = range;
            scene.change = [lines, faulty] {
                Path moved = faulty;
                for (TDoubleCoord& at : moved)
                    at.Y += 20;
                AddShape(*lines, *NewPolyLine(moved));
            };
        };
    };
    const struct {
        const char* name;
        std::function<void(Scene&)> build;
    } checks[] = {
        {"Krátké úseky hranic", ofOneValue(std::type_identity<TCheckPolyDistance>(), 5010, {0.5, 1e308},
                                           {{0, 0}, {0.2, 0}, {10, 0}})},
        {"Ostré lomy hranic",
         ofOneValue(std::type_identity<TCheckPolyAngle>(), 5000, {0.1, 4}, {{0, 0}, {10, 0}, {0, 0.5}})},
        {"Body popisu mimo plochu",
         [area](Scene& scene) {
             auto* groups = scene.Keep(New<TAreaCollection>());
             // A group whose label point was placed in the gap between its arms.
             const auto horseshoe = [groups](double x) {
                 Owned<TAreaElement> shape = New<TAreaElement>();
                 shape->SetCoords(Path{{x, 0}, {x + 10, 0}, {x + 10, 10}, {x + 9, 10}, {x + 9, 1}, {x + 1, 1},
                                       {x + 1, 10}, {x, 10}, {x, 0}});
                 shape->PlaceRefPoint({x + 5, 5});
                 AddShape(*groups, *shape.Release());
             };
             horseshoe(0);
             area(*groups, Square(50, 0, 5));
             scene.MakeEach<TCheckAreaPointInside>(6000, *groups);
             scene.change = [horseshoe] { horseshoe(100); };
         }},
        {"Skupiny mimo podmínku",
         [area](Scene& scene) {
             auto* groups = scene.Keep(New<TAreaCollection>());
             area(*groups, Square(0, 0, 5), "1a");
             area(*groups, Square(20, 0, 20), "2b");
             auto* check = scene.MakeEach<TCheckPropsTool>(1000, *groups);
             check->FTestCondition = "Area > 100";
             check->FMsgProp = "Name, Area";
             scene.change = [groups, area] { area(*groups, Square(100, 0, 3), "3c"); };
         }},
        {"Hranice jiného druhu",
         [](Scene& scene) {
             auto* lines = scene.Keep(LineLayer({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}));
             As<TGeometryElement>(lines->Get(0))->SetGroup(1);
             As<TGeometryElement>(lines->Get(1))->SetGroup(5);
             auto* check = scene.MakeEach<TCheckPropsByFilter>(1100, *lines);
             check->SetPropertyStringByName("PropertyName", "Group");
             check->SetPropertyStringByName("ValuesString", "1");
             scene.change = [lines] { AddShape(*lines, *NewPolyLine(Path{{0, 9}, {10, 9}}))->SetGroup(7); };
         }},
        {"Kódování textů",
         [](Scene& scene) {
             auto* texts = scene.Keep(New<TTextCollection>());
             const auto text = [texts](const QString& written) {
                 Owned<TTextElement> shape = New<TTextElement>();
                 shape->SetText(written);
                 auto* element = texts->Add<TKavonTextElement>();
                 element->SetGeometry(shape.Release());
                 element->SetCodePage(3);
             };
             text("Les");
             text("Ёлка");
             scene.MakeEach<TCheckTextCodePage>(1200, *texts)->FCodePage = 1250;
             scene.change = [text] { text("1a → 2b"); };
         }},
        {"Kódování názvů skupin",
         [area](Scene& scene) {
             auto* groups = scene.Keep(New<TAreaCollection>());
             area(*groups, Square(0, 0, 5), "1a");
             area(*groups, Square(10, 0, 5), "Ёлка");
             auto* check = scene.MakeEach<TCheckGeometryElementCodePage>(1210, *groups);
             check->FCodePage = 1250;
             check->FPropertyName = "Name";
             scene.change = [groups, area] { area(*groups, Square(20, 0, 5), "2 → 3"); };
         }},
        {"Blízké značky",
         [symbol](Scene& scene) {
             auto* symbols = scene.Keep(New<TPointCollection>());
             symbol(*symbols, {0, 0});
             symbol(*symbols, {0.5, 0});
             symbol(*symbols, {20, 0});
             scene.MakeEach<TCheckPointPointDistance>(6020, *symbols)->FTolerance = 1;
             scene.change = [symbols, symbol] { symbol(*symbols, {20.5, 0}); };
         }},
        {"Slučky na liniích",
         [symbol, stream](Scene& scene) {
             auto* streams = scene.Keep(New<TPolyLineCollection>());
             stream(*streams, {{0, 0}, {100, 0}});
             auto* symbols = scene.Keep(New<TPointCollection>());
             symbol(*symbols, {50, 0.2}, 1001);
             symbol(*symbols, {50, 50}, 1001);
             symbol(*symbols, {50, 80}, 1001);
             auto* check = scene.MakeEach<TCheckPointLineDistance>(6030, *symbols);
             check->FTolerance = 0.5;
             check->FLines = streams;
             check->SetPropertyStringByName("PropertyName", "Druh");
             check->SetPropertyStringByName("ValuesString", "1001");
             // A stream drawn under a loop, and one that has lost its shape.
             scene.change = [streams, stream] {
                 stream(*streams, {{0, 50}, {100, 50}});
                 stream(*streams, {});
             };
         }},
        {"Přiblížení hranic",
         [](Scene& scene) {
             auto* lines = scene.Keep(LineLayer({{{0, 0}, {10, 0}}, {{5, 0.2}, {5, 10}}}));
             auto* check = scene.Make<TCheck_LIN_Approaching>(7000);
             check->FLines = lines;
             check->FTolerance = 0.5;
             check->FSkipSamePoints = true;
             scene.change = [lines] { AddShape(*lines, *NewPolyLine(Path{{0, 10.3}, {4, 10.3}})); };
             scene.mend = [lines] { LineAt(*lines, 1)->SetY(0, 5); };
         }},
        {"Ostré úhly v uzlech",
         [sharpPair](Scene& scene) {
             auto* lines = scene.Keep(LineLayer({}));
             sharpPair(*lines, 0);
             auto* check = scene.Make<TCheck_LIN_NodeAngles>(7100);
             check->FLines = lines;
             check->FMinValue = 0.1;
             scene.change = [lines, sharpPair] { sharpPair(*lines, 50); };
             scene.mend = [lines] {
                 LineAt(*lines, 1)->SetX(1, 0);
                 LineAt(*lines, 1)->SetY(1, 10);
             };
         }},
        {"Hranice mimo plochy", borderWithoutGroup(std::type_identity<TCheck_LIN_ARE>(), 7200)},
        {"Chybějící plochy", borderWithoutGroup(std::type_identity<TCHeckAreaExists>(), 7300)},
        {"Hranice bez linie",
         [squareOfBorders](Scene& scene) {
             auto* lines = scene.Keep(LineLayer({}));
             auto* groups = scene.Keep(New<TAreaCollection>());
             squareOfBorders(*lines, groups, 0);
             squareOfBorders(*lines, groups, 50);
             // The groups keep the line of a border whose element is deleted.
             TPolyLineElement* lost = LineAt(*lines, 1);
             lines->FreeElementIndex(1);
             auto* check = scene.Make<TCheck_ARE_LIN_LostLines>(7400);
             check->FLines = lines;
             check->FAreas = groups;
             scene.change = [lines] { lines->FreeElementIndex(0); };
             scene.mend = [lines, lost] { AddShape(*lines, *lost); };
         }},
        {"Hranice uvnitř plochy",
         [squareOfBorders](Scene& scene) {
             auto* lines = scene.Keep(LineLayer({}));
             auto* groups = scene.Keep(New<TAreaCollection>());
             // A group whose one border runs round it and back along itself.
             const auto folded = [lines, groups](double x) {
                 TPropertyGeometryElement* round = AddShape(*lines, *NewPolyLine(Square(x, 0, 10)));
                 TPropertyGeometryElement* spur = AddShape(*lines, *NewPolyLine(Path{{x, 0}, {x + 5, 5}}));
                 const auto line = [](TPropertyGeometryElement* element) {
                     return As<TPolyLineElement>(element->GetGeometry());
                 };
                 Owned<TPolyLineAreaElement> group = New<TPolyLineAreaElement>();
                 group->SetBorders(std::vector<OrientedLine>{
                     {line(round), true}, {line(spur), true}, {line(spur), false}});
                 group->CalculateLabelProps();
                 AddShape(*groups, *group.Release());
             };
             folded(0);
             squareOfBorders(*lines, groups, 50);
             auto* check = scene.Make<TCheck_ARE_LIN_SameAre>(7500);
             check->FLines = lines;
             check->FAreas = groups;
             scene.change = [folded] { folded(100); };
             // The group bounded by its round border alone.
             scene.mend = [lines, groups] {
                 GeometryOf<TPolyLineAreaElement>(groups->Get(0))
                     ->SetBorders(std::vector<OrientedLine>{{LineAt(*lines, 0), true}});
             };
         }},
        {"Hranice více než dvou ploch",
         [](Scene& scene) {
             auto* lines = scene.Keep(LineLayer({}));
             auto* groups = scene.Keep(New<TAreaCollection>());
             const auto thrice = [lines, groups](double x) {
                 TPropertyGeometryElement* border = AddShape(*lines, *NewPolyLine(Square(x, 0, 10)));
                 for (int times = 0; times < 3; ++times) {
                     Owned<TPolyLineAreaElement> group = New<TPolyLineAreaElement>();
                     group->SetBorders(
                         std::vector<OrientedLine>{{As<TPolyLineElement>(border->GetGeometry()), true}});
                     group->CalculateLabelProps();
                     AddShape(*groups, *group.Release());
                 }
             };
             thrice(0);
             auto* check = scene.Make<TCheck_ARE_LIN_TooManyAres>(7600);
             check->FLines = lines;
             check->FAreas = groups;
             scene.change = [thrice] { thrice(100); };
             scene.mend = [groups] { groups->FreeElementIndex(2); };
         }},
        {"Neuzavřené plochy",
         [squareOfBorders](Scene& scene) {
             auto* lines = scene.Keep(LineLayer({}));
             auto* groups = scene.Keep(New<TAreaCollection>());
             squareOfBorders(*lines, groups, 0);
             squareOfBorders(*lines, groups, 50);
             LineAt(*lines, 0)->SetX(0, 0.001);
             scene.Make<TCheck_ARE_LIN_OpenShape>(7700)->FAreas = groups;
             scene.change = [lines] { LineAt(*lines, 1)->SetX(0, 50.001); };
             scene.mend = [lines] { LineAt(*lines, 0)->SetX(0, 0); };
         }},
        {"Překryvy ploch",
         [area](Scene& scene) {
             auto* groups = scene.Keep(New<TAreaCollection>());
             area(*groups, Square(0, 0, 10), "A0");
             area(*groups, Square(2, 2, 3), "A1");
             area(*groups, Square(50, 0, 10), "A2");
             scene.Make<TCheck_ARE_Overlay>(8000)->FAreas = groups;
             scene.change = [groups, area] { area(*groups, Square(52, 2, 3), "A3"); };
             scene.mend = [groups] {
                 auto* moved = GeometryOf<TAreaElement>(groups->Get(1));
                 moved->SetCoords(Square(20, 0, 3));
                 moved->CalculateLabelProps();
                 groups->UpdateRect(groups->Get(1));
             };
         }},
        {"Páry polovičních slouček",
         [symbol](Scene& scene) {
             auto* symbols = scene.Keep(New<TPointCollection>());
             const auto half = [symbols, symbol](int code, TDoubleCoord at) {
                 TKavonPointElement* element = symbol(*symbols, at);
                 element->SetGroup(1002);
                 element->FPresnost = quint8(code);
             };
             half(11, {0, 0});
             half(10, {0, 0});
             half(11, {0, -5});
             auto* check = scene.Make<TCheck_PULSLU_Pairs>(8200);
             check->FPoints = symbols;
             check->FPulsluGroup = 1002;
             scene.change = [half] { half(10, {40, 0}); };
             // The lone half taken out of the group of half loops.
             scene.mend = [symbols] { As<TKavonPointElement>(symbols->Get(2))->SetGroup(0); };
         }},
        {"Hranice s barvou nebo značkou jiného druhu",
         [](Scene& scene) {
             auto* lines = scene.Keep(New<TPolyLineCollection>());
             const auto border = [lines](int colour, double y) {
                 auto* element = lines->Add<TKavonLineElement>();
                 element->SetGeometry(NewPolyLine(Path{{0, y}, {10, y}}).Release());
                 element->FDruh = 5;
                 element->FBarva = quint16(colour);
                 element->FZnacka = 8;
             };
             border(3, 0);
             border(4, 5);
             auto* kinds = scene.Keep(New<TKavonDruhCollection>());
             kinds->AddDruh("cesta", 5, 3, 8);
             auto* check = scene.Make<TCheck_Druhy>(3300);
             check->FLayer = lines;
             check->FDruhy = kinds;
             // The drawing taken away, as a planner who draws the borders anew.
             scene.change = [lines] { lines->FreeAll(); };
             scene.mend = [lines] { As<TKavonLineElement>(lines->Get(1))->FBarva = 3; };
         }},
        {"Parcely ve více skupinách",
         [](Scene& scene) {
             auto* cadastre = scene.Keep(New<Tgis_ParcelModel>());
             cadastre->CreateKatastrCislo(600100);
             Tgis_SkupinaParcel* two = cadastre->CreateSkupinaParcelCislo(2);
             // The parts go to the group made last, unless given another.
             cadastre->CreateSkupinaParcelCislo(1);
             auto* parts = scene.Keep(New<TAreaCollection>());
             const auto parcel = [cadastre, parts](int number, Tgis_SkupinaParcel* second, double x) {
                 cadastre->CreateParcelaCislo(number, 0, -1);
                 for (int piece = 1; piece <= 2; ++piece) {
                     Tgis_ParcelaCast* part = cadastre->CreateParCastDil(piece);
                     if (piece == 2 && second)
                         part->SetSkupinaParcel(second);
                     Owned<TAreaElement> shape = New<TAreaElement>();
                     shape->SetCoords(Square(x + 10 * piece, 0, 5));
                     part->SetGeometry(shape.Release());
                     parts->AddElement(part);
                 }
                 return parts->Get(parts->GetLastIndex());
             };
             // Parcel 15 in both groups; parcel 16 in one, until its second part goes to the other group.
             parcel(15, two, 0);
             auto* moved = As<Tgis_ParcelaCast>(parcel(16, nullptr, 100));
             scene.Make<TCHeckPARDuplication>(8100)->FARE_PAR = parts;
             scene.change = [moved, two] { moved->SetSkupinaParcel(two); };
             scene.mend = [parts] {
                 As<Tgis_ParcelaCast>(parts->Get(1))
                     ->SetSkupinaParcel(As<Tgis_ParcelaCast>(parts->Get(0))->GetSkupinaParcel());
             };
         }},
    };
    // What the check tells once its board has published it: the protocol, a line an error in any order, and the
    // answer that a script reads.
    const auto told = [&world](Scene& scene) {
        const ErrorBoard errors;
        QStringList lines = PublishedRun(*scene.run, *errors.board, world, false).board;
        lines.sort();
        lines << "Error " + QString::number(scene.check->FError) << "ResultMsg " + scene.check->GetResultMsg();
        return lines.join('\n').toStdString();
    };
    for (const auto& [name, build] : checks) {
        SCOPED_TRACE(name);
        const auto make = [&](Scene& scene) {
            build(scene);
            scene.check->SetName(name);
        };
        const auto fresh = [&](std::function<void()> Scene::*alter) {
            Scene scene;
            make(scene);
            if (alter)
                (scene.*alter)();
            return told(scene);
        };
        const std::string once = fresh(nullptr);
        EXPECT_THAT(once, ::testing::Not(::testing::HasSubstr(": chyb 0"))) << "the map has a fault to find";
        Scene scene;
        make(scene);
        told(scene);
        EXPECT_EQ(told(scene), once) << "run again";
        scene.change();
        EXPECT_EQ(told(scene), fresh(&Scene::change)) << "run again once the map has changed";
        if (!scene.mend)
            continue;
        Scene mended;
        make(mended);
        told(mended);
        mended.mend();
        const std::string anew = fresh(&Scene::mend);
        EXPECT_NE(anew, once) << "the mend mends a fault";
        EXPECT_EQ(told(mended), anew) << "run again once a fault is mended in place";
    }
}


/// "Chybějící plochy" made once and run again on one board, as a script that checks, accepts and checks again:
/// the accepted error stays accepted, and the layer of errors lists each missing area once.
TEST(CheckReruns, AMissingAreaAcceptedStaysAcceptedThroughARerun)
{
    RegisterGeomTools();
    TestWorld world;
    const auto lines = LineLayer({});
    const Owned<TAreaCollection> groups = New<TAreaCollection>();
    SquareOfBorders(*lines, groups.Get(), 0);
    SquareOfBorders(*lines, nullptr, 50);
    const ErrorBoard errors;
    const auto& [shown, known, board] = errors;
    const Owned<TCHeckAreaExists> check = New<TCHeckAreaExists>();
    check->SetName("Chybějící plochy");
    check->FErrorCode = 7300;
    check->FCreateErrorElements = check->FFullCheck = true;
    check->FLines = lines.Get();
    check->FAreas = groups.Get();
    check->FKnownErrors = known.Get();
    const auto run = [&] { return PublishedRun(*check, *board, world, false).board.join('\n').toStdString(); };

    EXPECT_EQ(run(), "Chybějící plochy:  Are: 100 [55,5]\nChybějící plochy: chyb 1");
    EXPECT_EQ(run(), "Chybějící plochy:  Are: 100 [55,5]\nChybějící plochy: chyb 1") << "run again";
    EXPECT_EQ(shown->Count(), 1);
    EXPECT_EQ(board->Accept(), 1);
    EXPECT_EQ(run(), "Chybějící plochy: chyb 0, přijatých 1");
    EXPECT_EQ(run(), "Chybějící plochy: chyb 0, přijatých 1") << "run again once accepted";
    ASSERT_EQ(known->Count(), 1);
    EXPECT_NE(As<TErrorGeometryElement>(known->Get(0))->GetGeometry(), nullptr) << "the accepted area is kept";
    EXPECT_EQ(shown->Count(), 0);
    // A further area missing is a new error beside the accepted one.
    SquareOfBorders(*lines, nullptr, 100);
    EXPECT_EQ(run(), "Chybějící plochy:  Are: 100 [105,5]\nChybějící plochy: chyb 1, přijatých 1");
    EXPECT_EQ(run(), "Chybějící plochy:  Are: 100 [105,5]\nChybějící plochy: chyb 1, přijatých 1");
    EXPECT_EQ(shown->Count(), 1);
    EXPECT_EQ(known->Count(), 1);
}

/// Two checks of one code, as a planner's checks of groups too small and too large, each finding its own groups:
/// the board that publishes them, in one run or one after the other, shows the errors of both, as many as it
/// counts; the same check run again replaces its own, and a later command's board those of the code.
TEST(CheckReruns, TwoChecksOfOneCodeOnOneBoardKeepEachOthersErrors)
{
    RegisterGeomTools();
    TestWorld world;
    const Owned<TAreaCollection> groups = New<TAreaCollection>();
    for (const double side : {5.0, 10.0, 20.0, 30.0}) {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(Square(100 * side, 0, side));
        area->CalculateLabelProps();
        AddShape(*groups, *area.Release())->SetName(QString::number(side));
    }
    const auto check = [](const QString& title, const QString& condition) {
        Owned<TCheckPropsTool> made = New<TCheckPropsTool>();
        made->SetName(title);
        made->FErrorCode = 1000;
        made->FTestCondition = condition;
        made->FMsgProp = "Name";
        return made;
    };
    const auto small = [&] { return check("SMALL", "Area > 50"); };
    const auto large = [&] { return check("LARGE", "Area < 300"); };
    const auto run = [&](std::vector<Owned<TCheckPropsTool>> checks, TErrorLayerTool& board) {
        const Owned<TCheckAndCreateErrorElements> each = New<TCheckAndCreateErrorElements>();
        for (Owned<TCheckPropsTool>& made : checks)
            each->AddTool(made.Release());
        each->SetInput(groups.Get());
        QStringList told = PublishedRun(*each, board, world, false).board;
        told.sort();
        return told.join('\n').toStdString();
    };
    const auto names = [](const TEntity& shown) {
        QStringList found;
        shown.ForEach([&](TElement& error) { found << error.GetName(); });
        found.sort();
        return found.join(';').toStdString();
    };
    const auto both = [&] {
        std::vector<Owned<TCheckPropsTool>> checks;
        checks.push_back(small());
        checks.push_back(large());
        return checks;
    };
    const auto one = [](Owned<TCheckPropsTool> made) {
        std::vector<Owned<TCheckPropsTool>> checks;
        checks.push_back(std::move(made));
        return checks;
    };
    {
        const ErrorBoard errors;
        EXPECT_EQ(run(both(), *errors.board), "LARGE: : 20 [2010,10]\nLARGE: : 30 [3015,15]\nLARGE: chyb 2\n"
                                              "SMALL: : 5 [502,5,2,5]\nSMALL: chyb 1");
        EXPECT_EQ(errors.board->FFound, 3);
        EXPECT_EQ(names(*errors.shown), ": 20;: 30;: 5") << "one run of both checks";
    }
    const ErrorBoard errors;
    run(one(small()), *errors.board);
    run(one(large()), *errors.board);
    EXPECT_EQ(names(*errors.shown), ": 20;: 30;: 5") << "one after the other";
    run(one(small()), *errors.board);
    run(one(small()), *errors.board);
    EXPECT_EQ(names(*errors.shown), ": 20;: 30;: 5") << "the same check run again";
    const ErrorBoard next;
    next.board->FLayer = errors.shown.Get();
    run(one(small()), *next.board);
    EXPECT_EQ(names(*errors.shown), ": 5") << "a later command";
}

/// Checks of single elements that gather more than errors, made once and run over a layer again after the map has
/// changed: the kinds that it names are those that it found this time.
TEST(CheckReruns, TheKindsThatACheckOfKindsNamesAreThoseOfItsRun)
{
    RegisterGeomTools();
    TestWorld world;
    const Owned<TPolyLineCollection> lines = LineLayer({});
    const auto border = [&](const Path& vertices, int kind) {
        auto* element = lines->Add<TKavonLineElement>();
        element->SetGeometry(NewPolyLine(vertices).Release());
        element->FDruh = quint16(kind);
        lines->UpdateRect(element);
        return element;
    };
    TKavonLineElement* path = border({{0, 0}, {20, 0}}, 12000);
    border({{0, 50}, {20, 50}}, 1);
    const auto overRun = [&](TCheckTool* check) {
        Owned<TCheckAndCreateErrorElements> each = New<TCheckAndCreateErrorElements>();
        each->AddTool(check);
        each->SetInput(lines.Get());
        return each;
    };

    Owned<TCheckPropsByFilter> kinds = New<TCheckPropsByFilter>();
    kinds->FErrorCode = 1100;
    kinds->GetFilter()->FPropertyName = "Druh";
    kinds->GetFilter()->SetValuesString("1");
    TCheckPropsByFilter* kindCheck = kinds.Get();
    const Owned<TCheckAndCreateErrorElements> kindRun = overRun(kinds.Release());
    kindRun->DoIt();
    EXPECT_EQ(kindCheck->GetResultMsg().toStdString(), "12000");
    path->FDruh = 13000;
    kindRun->DoIt();
    EXPECT_EQ(kindCheck->GetResultMsg().toStdString(), "13000") << "the kind set since is no kind of this run";
    path->FDruh = 1;
    kindRun->DoIt();
    EXPECT_EQ(kindCheck->GetResultMsg().toStdString(), "");
    EXPECT_FALSE(kindCheck->GetHasErrors());
}

/// The points that a check of close points holds against: those fed to it one by one over its life, as a script
/// feeds them, and in a run over a layer those of the run. A point checked again meets no copy of itself, and a
/// run again lists no error of the run before that the map has lost.
TEST(CheckReruns, CloseSymbolsAreHeldAgainstThePointsCheckedBefore)
{
    RegisterGeomTools();
    TestWorld world;
    const Owned<TPointCollection> symbols = New<TPointCollection>();
    const auto symbol = [&](TDoubleCoord at) { return AddSymbol(*symbols, at); };
    TKavonPointElement* first = symbol({0, 0});
    TKavonPointElement* near = symbol({0.5, 0});
    TKavonPointElement* far = symbol({20, 0});
    auto* close = New<TCheckPointPointDistance>().Release();
    close->SetName("Blízké značky");
    close->FErrorCode = 6020;
    close->FTolerance = 1;
    close->FCreateErrorElements = true;
    const auto single = [&](TElement* point) {
        close->SetInput(point);
        close->DoIt();
        return close->FError;
    };
    // One by one, each point is held against those before it, whether or not they come from one layer.
    EXPECT_EQ(single(first), 0);
    EXPECT_EQ(single(far), 0);
    EXPECT_EQ(single(near), 6021);
    EXPECT_EQ(single(far), 0) << "a point checked again is not near itself";
    EXPECT_EQ(single(first), 6021) << "but near the point beside it";
    const Owned<TCheckAndCreateErrorElements> run = New<TCheckAndCreateErrorElements>();
    run->AddTool(close);
    run->SetInput(symbols.Get());
    const ErrorBoard errors;
    const auto told = [&] {
        QStringList lines = PublishedRun(*run, *errors.board, world, false).board;
        lines.sort();
        return lines.join('\n').toStdString();
    };
    for (int times = 0; times < 2; ++times) {
        EXPECT_EQ(told(), "Blízké značky: 0,5 [0,5,0]\nBlízké značky: chyb 1");
        EXPECT_EQ(errors.shown->Count(), 1);
    }
    // The planner moves the near point away: the same shape, at another place.
    As<TPointElement>(near->GetGeometry())->SetXY(10, 0);
    EXPECT_EQ(told(), "Blízké značky: chyb 0");
    EXPECT_EQ(errors.shown->Count(), 0);
    EXPECT_EQ(close->GetHasErrors(), false);
    // A script that checks single points after the run holds them against the points of the run.
    EXPECT_EQ(single(far), 0);
    EXPECT_EQ(single(symbol({10.5, 0})), 6021);
}

} // namespace
} // namespace kib::test
