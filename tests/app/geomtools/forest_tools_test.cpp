#include "app/geomtools/models/area_balancing.h"
#include "app/geomtools/models/division_borders.h"
#include "app/geomtools/models/model_repair.h"
#include "app/geomtools/models/unit_geometry.h"
#include "app/geomtools/register.h"
#include "app/gis/forest/forest_model.h"
#include "app/scripttools/register.h"
#include "geo/kavon/elements.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_forest.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

class ForestTools : public testing::Test {
protected:
    ForestTools() { RegisterGeomTools(); }

    /// A stand group of stand "a" of compartment 1 from the rectangle.
    Tgis_PorostniSkupina* Group(const QString& name, double x, double width, double height = 100)
    {
        Tgis_PorostniSkupina* group = forest->CreateSkupina(1, 1, 1, "A", "a", name);
        Owned<TPolyLineAreaElement> area = RingArea({{x, 0}, {x + width, 0}, {x + width, height}, {x, height}, {x, 0}});
        area->CalculateLabelProps();
        group->AddGeometry(area);
        return group;
    }

    /// Gives the stand "a" a shape over all its groups, with the recorded area in hectares.
    Tgis_Porost* Stand(double hectares, double width, double height = 100)
    {
        Tgis_Porost* stand = forest->CreatePorost(1, 1, 1, "A", "a");
        Owned<TPolyLineAreaElement> area = RingArea({{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}});
        area->CalculateLabelProps();
        area->SetFixedArea(hectares);
        area->SetFixedAreaIndex(3);
        stand->SetGeometry(area);
        return stand;
    }

    static std::vector<double> Shares(Tgis_Porost& stand)
    {
        std::vector<double> shares;
        for (Tgis_PorostniSkupina* group : stand.ItemsOf<Tgis_PorostniSkupina>())
            shares.push_back(ShapeFixedArea(*group));
        return shares;
    }

    const ScriptedPrompt prompt;
    Owned<Tgis_ForestModel> forest = New<Tgis_ForestModel>();
};

TEST_F(ForestTools, BalancingSharesTheStandsAreaExactlyAndListsWhatIsOff)
{
    for (int i = 0; i < 3; ++i)
        Group(QString::number(i + 1), i * 100, 100);
    Tgis_Porost* stand = Stand(1.0, 300);
    Owned<TVyrovnani_ZAK_DET> balance = New<TVyrovnani_ZAK_DET>();
    balance->SetInput(forest);
    balance->DoIt();
    EXPECT_EQ(Shares(*stand), (std::vector<double>{0.34, 0.33, 0.33}));
    // The drawn 3 ha are far from the recorded 1 ha.
    EXPECT_EQ(balance->GetOE()->Count(), 1);
    EXPECT_EQ(GeometryOf<TAreaElement>(stand->ItemsOf<Tgis_PorostniSkupina>()[0])->GetFixedAreaIndex(), 3);
    // The three parts changed; balanced again, by the whole stand or by its parts, none does.
    EXPECT_EQ(balance->FChanged, 3);
    for (const bool byGeometry : {false, true}) {
        balance->FByGeometry = byGeometry;
        balance->DoIt();
        EXPECT_EQ(balance->FChanged, 0) << byGeometry;
    }
    GeometryOf<TAreaElement>(stand->ItemsOf<Tgis_PorostniSkupina>()[2])->SetFixedAreaIndex(1);
    balance->DoIt();
    EXPECT_EQ(balance->FChanged, 1) << "a quality index put right";

    // Ten parts of growing size: the remainder goes to the six largest only, and the sum is exact.
    forest->FreeAll();
    for (int i = 0; i < 10; ++i)
        Group(QString::number(i + 1), i * 100, 100, 100 + i);
    stand = Stand(10.43, 1000, 104.5);
    balance = New<TVyrovnani_ZAK_DET>();
    balance->SetInput(forest);
    balance->DoIt();
    double sum = 0;
    for (double share : Shares(*stand))
        sum += share;
    EXPECT_NEAR(sum, 10.43, 1e-9);
    EXPECT_TRUE(balance->GetOE()->NoElements());
}

TEST_F(ForestTools, BalancingListsStandsWithoutShapesOrGroups)
{
    Group("1", 0, 100);
    forest->CreateSkupina(1, 1, 1, "A", "a", "2");
    Tgis_Porost* stand = Stand(1.0, 100);
    forest->CreatePorost(1, 1, 1, "A", "b");
    Owned<TVyrovnani_ZAK_DET> balance = New<TVyrovnani_ZAK_DET>();
    balance->SetInput(forest);
    balance->DoIt();
    EXPECT_EQ(balance->GetOE()->Count(), 2);
    EXPECT_DOUBLE_EQ(Shares(*stand)[0], 1.0);
    // Both stands were walked, also the one without groups; a run over an empty model walks none.
    EXPECT_EQ(balance->FStands, 2);
    forest->FreeAll();
    balance->DoIt();
    EXPECT_EQ(balance->FStands, 0);
}

// A stand without a recorded area, or without a shape to carry one, has nothing to share out: its groups keep
// the areas and indices they have, whichever way it is balanced, and the stand is listed and counted.
TEST_F(ForestTools, BalancingLeavesTheGroupsOfAStandWithoutARecordedAreaAsTheyAre)
{
    const struct {
        bool shaped;
        bool byGeometry;
        bool fillByDrawn;
    } cases[] = {{true, false, false},  {true, false, true},  {true, true, false},
                 {false, false, false}, {false, false, true}, {false, true, false}};
    for (const auto& [shaped, byGeometry, fillByDrawn] : cases) {
        SCOPED_TRACE(testing::Message()
                     << "shaped " << shaped << ", by geometry " << byGeometry << ", filled " << fillByDrawn);
        forest->FreeAll();
        for (int i = 0; i < 2; ++i) {
            auto* part = GeometryOf<TAreaElement>(Group(QString::number(i + 1), i * 100, 100));
            part->SetFixedArea(i == 0 ? 0.4 : 0.6);
            part->SetFixedAreaIndex(2);
        }
        Tgis_Porost* stand = shaped ? Stand(0, 200) : forest->CreatePorost(1, 1, 1, "A", "a");
        Owned<TVyrovnani_ZAK_DET> balance = New<TVyrovnani_ZAK_DET>();
        balance->SetInput(forest);
        balance->FByGeometry = byGeometry;
        balance->FFillVymeraByPlocha = fillByDrawn;
        balance->DoIt();
        EXPECT_EQ(Shares(*stand), (std::vector<double>{0.4, 0.6}));
        for (Tgis_PorostniSkupina* group : stand->ItemsOf<Tgis_PorostniSkupina>())
            EXPECT_EQ(GeometryOf<TAreaElement>(group)->GetFixedAreaIndex(), 2);
        EXPECT_EQ(balance->FChanged, 0);
        EXPECT_EQ(balance->FUnrecorded, 1);
        EXPECT_EQ(balance->GetOE()->Count(), 1);
    }
}

TEST_F(ForestTools, MishMashNormalisesNamesAndMergesDuplicates)
{
    forest->CreatePorost(1, 1, 1, "B", "12");
    forest->CreatePorost(1, 1, 1, "b ", "a");
    Owned<TSolveForestModelMishMash> solve = New<TSolveForestModelMishMash>();
    solve->SetForestModel(forest);
    solve->FSilentMode = true;
    solve->DoIt();
    EXPECT_EQ(solve->FError, 1);
    Tgis_Oddeleni* compartment = forest->CreateOddeleniCislo(1);
    ASSERT_EQ(compartment->ItemsOf().size(), 1u);
    EXPECT_EQ(compartment->ItemsOf()[0]->GetName(), "B");
    // Stand 12 became a; it comes first, so in this pass the stand a moved in after it stays beside it.
    const auto stands = static_cast<Tgis_Dilec*>(compartment->ItemsOf()[0])->ItemsOf();
    ASSERT_EQ(stands.size(), 2u);
    EXPECT_EQ(stands[0]->GetName(), "a");
    EXPECT_EQ(stands[1]->GetName(), "a");
    EXPECT_EQ(solve->FChanged, 3) << "two names put right, one sub-compartment merged";

    // The next pass merges the two stands a; a model so made sound changes no more, and says so.
    solve->DoIt();
    EXPECT_EQ(solve->FChanged, 1);
    solve->DoIt();
    EXPECT_EQ(solve->FChanged, 0);
    EXPECT_EQ(static_cast<Tgis_Dilec*>(compartment->ItemsOf()[0])->ItemsOf().size(), 1u);

    // A group with its shape counts as a change once, where it joins the layer of groups.
    Owned<TAreaCollection> groups = New<TAreaCollection>();
    Group("1", 0, 100);
    solve->FDETAreas = groups.Get();
    solve->DoIt();
    EXPECT_EQ(groups->Count(), 1);
    EXPECT_EQ(solve->FChanged, 1);
    solve->DoIt();
    EXPECT_EQ(solve->FChanged, 0);
}

TEST_F(ForestTools, ExchangingAClassReplacesTheElementInEveryLayer)
{
    Tgis_PorostniSkupina* group = Group("1", 0, 100);
    Owned<TAreaCollection> one = New<TAreaCollection>();
    Owned<TAreaCollection> two = New<TAreaCollection>();
    one->AddElement(New<TPropertyGeometryElement>().Release());
    one->AddElement(group);
    two->AddElement(group);
    Owned<TExchangeElementClass> exchange = New<TExchangeElementClass>();
    exchange->SetSrcClassName("TAreaCollection");
    exchange->SetDstClassName("TPolyLineCollection");
    exchange->SetInput(group);
    exchange->DoIt();
    EXPECT_EQ(exchange->FResult, "S");
    exchange->SetSrcClassName("TPropertyGeometryElement");
    exchange->SetDstClassName("TGeometryElement");
    exchange->DoIt();
    EXPECT_EQ(exchange->FResult, "D");
    ASSERT_EQ(one->Count(), 2);
    EXPECT_EQ(one->Get(1), two->Get(0));
    EXPECT_EQ(one->Get(1)->ClassName(), "TGeometryElement");
}

TEST_F(ForestTools, StandGroupsByTheirLeadingNumber)
{
    const std::pair<const char*, int> cases[] = {{"  12a", 12}, {"a12", 0}, {"7/2", 7}, {"", 0}};
    for (const auto& [designation, number] : cases)
        EXPECT_EQ(TSelectPorostniSkupinaNumber::LeadingNumber(designation), number) << designation;
    Owned<TAreaCollection> layer = New<TAreaCollection>();
    for (const char* name : {"1", "9", "10", " 5b", "a1"})
        layer->AddElement(Group(name, 0, 10));
    Owned<TSelectPorostniSkupinaNumber> select = New<TSelectPorostniSkupinaNumber>();
    select->SetInput(layer);
    select->SetPropertyNumber(0, 1);
    select->SetPropertyNumber(1, 9);
    select->DoIt();
    const Owned<TElement> chosen = select->TakeOutput();
    EXPECT_EQ(As<TEntity>(chosen.Get())->Count(), 3);
}

/// A plan of one compartment as Import dat makes it.
struct PlanStands : ::testing::Test, ScriptFixture {
    PlanStands()
    {
        RegisterGeomTools();
        // The tasks' scripts show what they list in the model browser.
        RegisterScriptTools();
        ImportMadeUpPlan(*data, 2);
        // The task's scripts include others from the program folder.
        SetProgramFolder(ProgramPath());
    }
    ~PlanStands() { SetProgramFolder({}); }
    TEntity& Layer(const QString& name) const
    {
        return *As<TEntity>(As<TEntity>(data->FindElementName("Layers"))->FindElementName(name));
    }
    void RunFile(const QString& path)
    {
        QFile script(SourcePath("runtime/files/kib/" + path));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << path.toStdString();
        ScriptFixture::Run(QString::fromUtf8(script.readAll()));
    }
    TEntity* data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
};

TEST_F(PlanStands, StandsGetTheAreasOfTheirGroupsFromTheBorders)
{
    RunFile("Etc/Editor/RebuildAreas.ryn");
    auto* forest = As<Tgis_ForestModel>(data->FindElementName("LHC"));
    Owned<TAreaCollection> stands = New<TAreaCollection>();
    Owned<TPolyLineCollection> borders = New<TPolyLineCollection>();
    Owned<TCreateLHCGeometry> tool = New<TCreateLHCGeometry>();
    tool->FLIN_DET = &Layer("LIN_DET");
    tool->FARE_Unit = stands.Get();
    tool->FLIN_Unit = borders.Get();
    tool->FForestModel = forest;
    tool->FUnitClassName = "Tgis_Porost";
    tool->FWithoutFinishPrompt = true;

    // An unknown detail class stops before anything is taken away.
    tool->FFrameClassName = "Tgis_Nic";
    tool->DoIt();
    EXPECT_TRUE(prompt.Texts().last().contains("Tgis_Nic"));
    EXPECT_TRUE(stands->NoElements());

    tool->FFrameClassName.clear();
    tool->DoIt();
    ASSERT_EQ(stands->Count(), 8);
    for (TElement* element : stands->ElementsView()) {
        auto* stand = As<Tgis_Porost>(element);
        double groups = 0;
        for (Tgis_PorostniSkupina* group : stand->ItemsOf<Tgis_PorostniSkupina>())
            groups += ShapeArea(*group);
        EXPECT_NEAR(ShapeArea(*stand), groups, 1e-3) << stand->GetName().toStdString();
    }
    EXPECT_FALSE(borders->NoElements());

    // The division's borders from the stands' lines, once.
    Owned<TPolyLineCollection> division = New<TPolyLineCollection>();
    Owned<TCreateHRK> hrk = New<TCreateHRK>();
    hrk->FLines_Source = borders.Get();
    hrk->FLines_HRK = division.Get();
    hrk->SetReferenceClassName("Tgis_Porost");
    hrk->FTolerance = 0.5;
    hrk->DoIt();
    EXPECT_EQ(hrk->FAdded, division->Count());
    QMap<int, int> kinds;
    for (TKavonLineElement* line : division->ElementsOf<TKavonLineElement>())
        ++kinds[line->FDruh];
    EXPECT_EQ(kinds.keys(), (QList<int>{0, 10592, 10602}));
    const int count = division->Count();
    Owned<TCreateHRK> again = New<TCreateHRK>();
    again->FLines_Source = borders.Get();
    again->FLines_HRK = division.Get();
    again->SetReferenceClassName("Tgis_Porost");
    again->FTolerance = 0.5;
    again->DoIt();
    EXPECT_EQ(division->Count(), count);
    EXPECT_EQ(again->FAdded, 0);
}

TEST_F(PlanStands, TheTaskDrawsStandsAndTheirDivisionAndBalancesTheGroups)
{
    RunFile("Etc/Editor/RebuildAreas.ryn");
    RunFile("Etc/Editor/Models/StandsFromBorders.ryn");
    EXPECT_EQ(prompt.Texts().last(), u"Operace se podařila (patrně)...") << prompt.Texts().join('|').toStdString();
    EXPECT_EQ(Layer("ARE_ZAK").Count(), 8);
    RunFile("Etc/Editor/Models/DivisionBorders.ryn");
    QMap<int, int> kinds;
    for (TKavonLineElement* line : Layer("LIN_HRK").ElementsOf<TKavonLineElement>())
        ++kinds[line->FDruh];
    EXPECT_EQ(kinds.keys(), (QList<int>{0, 10592, 10602}));
    const int borders = Layer("LIN_HRK").Count();
    RunFile("Etc/Editor/Models/DivisionBorders.ryn");
    EXPECT_EQ(Layer("LIN_HRK").Count(), borders);

    // The stands have no recorded areas of their own yet: each is listed and told, and the groups keep
    // theirs.
    const auto recorded = [&] {
        std::vector<double> areas;
        for (TElement* group : Layer("ARE_DET").Elements())
            if (auto* geometry = As<TGeometryElement>(group))
                areas.push_back(ShapeFixedArea(*geometry));
        return areas;
    };
    for (TElement* group : Layer("ARE_DET").Elements())
        if (auto* area = GeometryOf<TAreaElement>(group))
            area->SetFixedArea(0.5);
    const std::vector<double> before = recorded();
    RunFile("Etc/Editor/Models/Balance.ryn");
    EXPECT_EQ(prompt.Texts().filter(u"Porostů mimo toleranci, bez skupin nebo bez výměry: 8").size(), 1)
        << prompt.Texts().join('|').toStdString();
    EXPECT_EQ(
        prompt.Texts()
            .filter(u"Vyrovnání výměr: porostů bez zapsané výměry, jejichž skupiny zůstaly beze změny: 8")
            .size(),
        1);
    EXPECT_EQ(recorded(), before);

    // The made-up plan's group names are age classes, such as 3 or 12/2: groups of class 1 are zone 1.
    RunFile("Etc/Editor/Models/VegetationZone.ryn");
    EXPECT_TRUE(prompt.Texts().last().startsWith(u"Plochy 1. vegetačního stupně: ")) << prompt.Texts().last().toStdString();
    EXPECT_NE(prompt.Texts().last(), u"Plochy 1. vegetačního stupně: 0");

    // With the borders under the name of the groups' layer, as a drawing from elsewhere may have them, or without
    // the layer, there are no codes to read: the zone's areas stay, and the link of the groups to the stands, which
    // would pass over every line and tell it done, says so too. (The scripts here share one run, in which the
    // functions of a file that both include are told as defined twice: only the last text is theirs.)
    const int zone = Layer("ARE_1VS").Count();
    const QString swap = "l:TElement = World.ObjectModel.DATA.Layers.VAR\nr:TElement = l.ARE_DET\nr.Name = \"X\"\n"
                         "r = l.LIN_DET\nr.Name = \"ARE_DET\"\nr = l.X\nr.Name = \"LIN_DET\"";
    ScriptFixture::Run(swap);
    for (const auto& [script, told] :
         {std::pair{"VegetationZone.ryn",
                    "Mapa nemá žádné porostní skupiny; plochy 1. vegetačního stupně se nezměnily."},
          std::pair{"Connection.ryn", "Mapa nemá žádné porostní skupiny; není co propojit."}}) {
        RunFile(QString("Etc/Editor/Models/") + script);
        EXPECT_EQ(prompt.Texts().last().toStdString(), told) << script;
    }
    EXPECT_EQ(Layer("ARE_1VS").Count(), zone);
    ScriptFixture::Run("l:TElement = World.ObjectModel.DATA.Layers.VAR\nl.ElementToFree = l.ARE_DET.VAR");
    RunFile("Etc/Editor/Models/VegetationZone.ryn");
    EXPECT_EQ(prompt.Texts().last(), u"1. vegetační stupeň: chybí vrstva ARE_DET; nic se nezměnilo.");
}

} // namespace
} // namespace kib::test

#include "app/geomtools/models/vegetation_zone.h"
#include "app/mapview/elements/forest_areas.h"
#include "draw/interpret/interpret_tables.h"

namespace kib::test {
namespace {

TEST_F(ForestTools, VegetationZonesByTheNamesOfTheGroups)
{
    Owned<TCreate1VSLayer> zone = New<TCreate1VSLayer>();
    const std::tuple<const char*, bool, bool, int> cases[] = {
        {"1a/2b", true, true, 0}, {"12a", false, false, 0}, {"1C", true, false, 0},
        {"a1", false, false, 0}, {"11b", true, false, 10}, {"5/1/3/4/2", true, true, 0}};
    for (const auto& [name, first, second, base] : cases) {
        zone->FBaseValue = base;
        bool secondFound = false;
        EXPECT_EQ(zone->VS1(name, secondFound), first) << name;
        EXPECT_EQ(secondFound, second) << name;
    }
    zone->FBaseValue = 0;

    Owned<TAreaCollection> det = New<TAreaCollection>();
    det->AddElement(Group("1a/2b", 0, 100));
    det->AddElement(Group("1c", 100, 100));
    det->AddElement(Group("7", 200, 100));
    Owned<TAreaCollection> layer = New<TAreaCollection>();
    zone->FDETLayer = det.Get();
    zone->FLayer = layer.Get();
    zone->DoIt();
    EXPECT_EQ(zone->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("Tab1"));

    auto* tab1 = New<TInterpretTable>().Release();
    tab1->NewItem("Barva >= 0", "5");
    zone->SetTab1(tab1);
    zone->DoIt();
    // The second zone needs Tab2: nothing is built without it.
    EXPECT_EQ(zone->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("Tab2"));
    EXPECT_TRUE(layer->NoElements());

    auto* tab2 = New<TInterpretTable>().Release();
    tab2->NewItem("Barva >= 0", "9");
    zone->SetTab2(tab2);
    zone->DoIt();
    EXPECT_EQ(zone->FError, 0);
    ASSERT_EQ(layer->Count(), 2);
    QList<int> signs;
    for (TSRFPlocha* area : layer->ElementsOf<TSRFPlocha>())
        signs << area->FZnacka;
    std::ranges::sort(signs);
    EXPECT_EQ(signs, (QList<int>{5, 9}));
}

} // namespace
} // namespace kib::test

#include "app/geomtools/models/thematic_repair.h"

namespace kib::test {
namespace {

/// A hatched area of a square with its own border line, as an import leaves it.
TSRFPlocha* Hatched(TEntity& layer, double x, int sign)
{
    auto* area = layer.Add<TSRFPlocha>();
    Owned<TPolyLineAreaElement> shape = RingArea(Square(x, 0, 100));
    shape->CalculateLabelProps();
    area->SetGeometry(shape);
    area->FZnacka = sign;
    return area;
}

TEST_F(ForestTools, RepairingAHatchedLayerMergesEqualNeighbours)
{
    Owned<TAreaCollection> layer = New<TAreaCollection>();
    Hatched(*layer, 0, 3);
    Hatched(*layer, 100, 3);
    Hatched(*layer, 200, 4);
    Owned<TRepairSRF> repair = New<TRepairSRF>();
    repair->SetInput(layer);
    repair->FTolerance = 0.01;
    repair->DoIt();
    ASSERT_EQ(layer->Count(), 2);
    QList<int> signs;
    double area = 0;
    for (TSRFPlocha* hatched : layer->ElementsOf<TSRFPlocha>()) {
        signs << hatched->FZnacka;
        area += ShapeArea(*hatched);
    }
    std::ranges::sort(signs);
    EXPECT_EQ(signs, (QList<int>{3, 4}));
    EXPECT_NEAR(area, 30000, 1e-6);
    EXPECT_TRUE(repair->FErr2->NoElements());
}

TEST_F(ForestTools, ARepairThatBuildsNothingKeepsTheLayer)
{
    Owned<TAreaCollection> layer = New<TAreaCollection>();
    Hatched(*layer, 0, 3);
    // An open outline: no area can be built from it.
    auto* open = layer->Add<TSRFPlocha>();
    const Path hook{{500, 0}, {600, 0}, {600, 100}};
    const Path stroke{{0, 0}, {100, 0}};
    open->SetGeometry(NewPolyLine(hook).Get());
    As<TGeometryElement>(layer->Get(0))->SetGeometry(NewPolyLine(stroke).Get());
    Owned<TRepairSRF> repair = New<TRepairSRF>();
    repair->SetInput(layer);
    repair->DoIt();
    EXPECT_EQ(layer->Count(), 2);
    EXPECT_TRUE(prompt.Texts().last().contains("beze změny")) << prompt.Texts().join('|').toStdString();
}

/// "Hranice dělení" before the stands are drawn refuses, and "Spojení hranic" before there are division borders
/// joins none: neither gives the map the empty layers of stands and borders for the next save.
// The link of the groups to the stands that they lie in counts the groups that it put under another stand: none
// where each is under its own already, so that the task does not mark the project changed.
TEST_F(PlanStands, TheLinkOfGroupsToStandsCountsTheGroupsThatItMoved)
{
    RunFile("Etc/Editor/RebuildAreas.ryn");
    RunFile("Etc/Editor/Models/StandsFromBorders.ryn");
    auto* forest = As<Tgis_ForestModel>(data->FindElementName("LHC"));
    const std::vector<Tgis_PorostniSkupina*> groups = Layer("ARE_DET").ElementsOf<Tgis_PorostniSkupina>();
    const auto other = std::ranges::find_if(
        groups, [&](Tgis_PorostniSkupina* group) { return group->Get_Porost() != groups.front()->Get_Porost(); });
    ASSERT_NE(other, groups.end());
    Tgis_Porost* own = groups.front()->Get_Porost();
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        if (moved)
            groups.front()->Set_Porost((*other)->Get_Porost());
        Owned<TCheckForestConnection> tool = New<TCheckForestConnection>();
        tool->FDetLayer = &Layer("ARE_DET");
        tool->FForestModel = forest;
        tool->DoIt();
        EXPECT_EQ(tool->FChanged, moved ? 1 : 0);
        EXPECT_EQ(groups.front()->Get_Porost(), own);
        // Run again by a script without its layer, it checks nothing and lists nothing of the run before.
        ASSERT_TRUE(tool->GetOutput());
        tool->FDetLayer = nullptr;
        tool->DoIt();
        EXPECT_FALSE(tool->GetOutput()) << "the lists of the run before";
    }
}

TEST_F(PlanStands, TheDivisionBordersBeforeTheStandsMakeNoLayers)
{
    auto& layers = *As<TEntity>(data->FindElementName("Layers"));
    const QStringList made = {"ARE_ZAK", "LIN_ZAK", "LIN_HRK"};
    for (const QString& name : made)
        ASSERT_EQ(layers.FindElementName(name), nullptr) << name.toStdString();
    RunFile("Etc/Editor/RebuildAreas.ryn");
    RunFile("Etc/Editor/Models/DivisionBorders.ryn");
    EXPECT_EQ(prompt.Texts().last(), u"Nejprve nakreslete porosty z hranic skupin.");
    RunFile("Etc/Editor/Models/JoinBoundaries.ryn");
    EXPECT_EQ(prompt.Texts().last(), u"Spojení hranic: posunutých konců 0");
    for (const QString& name : made)
        EXPECT_EQ(layers.FindElementName(name), nullptr) << name.toStdString();
    // Nor do the stands drawn from a map without the groups' borders, which is told before anything is made.
    auto* borders = layers.FindElementName("LIN_DET");
    ASSERT_NE(borders, nullptr);
    borders->SetName("X");
    RunFile("Etc/Editor/Models/StandsFromBorders.ryn");
    EXPECT_EQ(prompt.Texts().last(), u"Porosty z hranic: chybí vrstva LIN_DET; nic se nezměnilo.");
    borders->SetName("LIN_DET");
    for (const QString& name : made)
        EXPECT_EQ(layers.FindElementName(name), nullptr) << name.toStdString();

    // Once the stands are drawn, their borders are derived, and the ends joined to them; the layer of the division's
    // borders comes with the division.
    RunFile("Etc/Editor/Models/StandsFromBorders.ryn");
    EXPECT_EQ(layers.FindElementName("LIN_HRK"), nullptr);
    RunFile("Etc/Editor/Models/DivisionBorders.ryn");
    ASSERT_NE(layers.FindElementName("LIN_HRK"), nullptr);
    EXPECT_GT(Layer("LIN_HRK").Count(), 0);
    RunFile("Etc/Editor/Models/JoinBoundaries.ryn");
    EXPECT_TRUE(prompt.Texts().last().startsWith(u"Spojení hranic: posunutých konců ")) << prompt.Texts().last().toStdString();
}

/// A map without the layer of the first vegetation zone gets it with the zone's areas, and not for a run over a map
/// without stand groups, whose empty layer the next save would write.
TEST_F(PlanStands, TheFirstVegetationZoneMakesItsLayerOnlyForItsAreas)
{
    auto& layers = *As<TEntity>(data->FindElementName("Layers"));
    ASSERT_EQ(layers.FindElementName("ARE_1VS"), nullptr);
    RunFile("Etc/Editor/RebuildAreas.ryn");
    RunFile("Etc/Editor/Models/VegetationZone.ryn");
    ASSERT_NE(layers.FindElementName("ARE_1VS"), nullptr);
    const int made = Layer("ARE_1VS").Count();
    EXPECT_GT(made, 0);
    EXPECT_EQ(prompt.Texts().last(), QString("Plochy 1. vegetačního stupně: %1").arg(made));
    EXPECT_TRUE(As<TRectEntity>(&Layer("ARE_1VS"))->GetDoubleRect().IsValid())
        << "the new layer knows where its areas lie";

    Layer("ARE_1VS").Free();
    Layer("ARE_DET").FreeAll();
    RunFile("Etc/Editor/Models/VegetationZone.ryn");
    EXPECT_EQ(prompt.Texts().last(), u"Mapa nemá žádné porostní skupiny; plochy 1. vegetačního stupně se nezměnily.");
    EXPECT_EQ(layers.FindElementName("ARE_1VS"), nullptr);
}

TEST_F(PlanStands, TheRepairOfHatchedAreasTellsOfTheAreasItLosesAndOfTheSmallOnes)
{
    TEntity& layers = *As<TEntity>(data->FindElementName("Layers"));
    auto* hatched = As<TEntity>(layers.FindElementName("ARE_SRF"));
    if (!hatched)
        hatched = layers.AddNamed<TAreaCollection>("ARE_SRF");
    hatched->FreeAll();
    // Far from the plan's groups: a whole area, a small one of 25 m², and one whose outline does not close.
    const double x = -1e6;
    Hatched(*hatched, x, 3);
    auto* small = hatched->Add<TSRFPlocha>();
    Owned<TPolyLineAreaElement> shape = RingArea(Square(x + 300, 0, 5));
    shape->CalculateLabelProps();
    small->SetGeometry(shape);
    small->FZnacka = 4;
    auto* open = hatched->Add<TSRFPlocha>();
    open->SetGeometry(NewPolyLine(Path{{x + 500, 0}, {x + 600, 0}, {x + 600, 100}}).Get());
    open->FZnacka = 5;

    // The menu runs the script with an interpreter of its own each time; what it tells is answered.
    const auto RunAnew = [&] {
        const qsizetype told = prompt.Texts().size();
        QFile script(SourcePath("runtime/files/kib/Etc/Editor/Models/RepairHatched.ryn"));
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        Owned<TCommandLine> interpreter = New<TCommandLine>(world.Get());
        interpreter->SetLines(QString::fromUtf8(script.readAll()).split(u'\n'));
        interpreter->DoIt();
        return prompt.Texts().mid(told).join('|').toStdString();
    };
    RunFile("Etc/Editor/Models/RepairHatched.ryn");
    EXPECT_EQ(prompt.Texts().filter(u"Oprava šrafovaných ploch: ztracených ploch 1, malých ploch 1").size(), 1)
        << prompt.Texts().join('|').toStdString();
    // Each is marked on the map's layer of errors, where the checks put theirs.
    auto* errors = As<TEntity>(layers.FindElementName("ERR"));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->Count(), 2);

    // A second run, as the menu starts it with an interpreter of its own, loses nothing more and finds the
    // small area again; its marks replace the first run's.
    EXPECT_EQ(RunAnew(), "Oprava šrafovaných ploch: ztracených ploch 0, malých ploch 1");
    EXPECT_EQ(errors->Count(), 1);

    // A layer of which no area can be built stays as it was: the repair says so, and tells of no loss.
    hatched->FreeAll();
    hatched->Add<TSRFPlocha>()->SetGeometry(NewPolyLine(Path{{x, 0}, {x + 100, 0}, {x + 100, 100}}).Get());
    EXPECT_EQ(RunAnew(), "Oprava ARE_SRF: z hranic nevznikla žádná plocha, vrstva zůstala beze změny.");
    EXPECT_EQ(hatched->Count(), 1);
    EXPECT_TRUE(errors->NoElements());
    // Run again, it has no marks to take away either, and leaves the project as it was: it does not mark it
    // changed (the test's world, without a project, would tell that as a name in vain).
    unresolvedNames.clear();
    EXPECT_EQ(RunAnew(), "Oprava ARE_SRF: z hranic nevznikla žádná plocha, vrstva zůstala beze změny.");
    EXPECT_EQ(unresolvedNames.filter("PROJECT").join('|').toStdString(), "");

    // Over no hatched area, or on a map without their layer, there is nothing to repair, and that is told.
    hatched->FreeAll();
    EXPECT_EQ(RunAnew(), "Oprava šrafovaných ploch: vrstva šrafovaných ploch ARE_SRF je prázdná.");
    hatched->Free();
    EXPECT_EQ(RunAnew(), "Oprava šrafovaných ploch: vrstva šrafovaných ploch ARE_SRF je prázdná.");
    EXPECT_EQ(layers.FindElementName("ARE_SRF"), nullptr);
    // The test's world has no project to mark changed; the script names nothing else in vain.
    const QStringList vain = unresolvedNames.filter(QRegularExpression("^(?!TTechnology\\.PROJECT )"));
    EXPECT_TRUE(vain.isEmpty()) << vain.join('|').toStdString();
}

} // namespace
} // namespace kib::test

#include "app/geomtools/models/boundary_joining.h"

namespace kib::test {
namespace {

TEST_F(ForestTools, BoundaryEndsMeetTheMasterLines)
{
    Owned<TPolyLineCollection> masters = LineLayer({{{0, 0}, {100, 0}}, {{100.5, 1}, {100.5, 100}}});
    Owned<TPolyLineCollection> slaves = LineLayer({{{50, 10}, {50, 0.8}}, {{0, 50}, {0, 0}}});
    Owned<TJoinLHCLines> join = New<TJoinLHCLines>();
    join->FMasterLines = masters.Get();
    join->FSlaveLines = slaves.Get();
    join->FMasterSnapDistance = 2;
    join->FSlaveSnapDistance = 2;
    join->DoIt();
    // The first master's end goes onto the second's start; that start then lies on it already.
    EXPECT_EQ(PathsOf(*masters)[0].back(), (TDoubleCoord{100.5, 1}));
    EXPECT_EQ(PathsOf(*masters)[1].front(), (TDoubleCoord{100.5, 1}));
    EXPECT_EQ(join->FLResult->VertexCount(), 1);
    // The slave's end goes onto the master's body, which now rises towards its end.
    const TDoubleCoord end = PathsOf(*slaves)[0].back();
    EXPECT_NEAR(end.Y, end.X / 100.5, 1e-6);
    EXPECT_NEAR(end.X, 50, 0.01);
    // The end that lies on the master line already is neither moved nor recorded.
    EXPECT_EQ(join->FLSlave->VertexCount(), 1);
    EXPECT_EQ(join->FLSlave->GetCoord(0), (TDoubleCoord{50, 0.8}));
}

} // namespace
} // namespace kib::test
