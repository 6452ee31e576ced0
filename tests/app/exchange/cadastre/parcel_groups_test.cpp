#include "app/geomtools/parcels/area_balancing.h"
#include "app/geomtools/parcels/connection_checks.h"
#include "app/geomtools/parcels/group_geometry.h"
#include "app/geomtools/parcels/group_survey.h"
#include "app/geomtools/parcels/groups_from_parcels.h"
#include "app/geomtools/parcels/model_join.h"
#include "app/geomtools/parcels/model_upgrade.h"
#include "app/geomtools/parcels/model_walk.h"
#include "app/geomtools/parcels/parcel_search.h"
#include "app/geomtools/parcels/result_lists.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/forest/stands.h"
#include "cadastre/parcel_grid.h"
#include "geo/space/properties.h"
#include "kernel/text/string_utils.h"
#include "tests/support/break_by_click.h"

#include <map>

namespace kib::test {
namespace {

/// The names of a unit's groups with their comments, in list order.
std::vector<std::pair<int, QString>> GroupsAndComments(const Tgis_Katastr& unit)
{
    std::vector<std::pair<int, QString>> groups;
    for (Tgis_SkupinaParcel* group : GroupsOf(unit))
        groups.emplace_back(group->GetCislo(), group->GetComment());
    return groups;
}

/// The count of every list of a tool's output, by name.
std::map<QString, int> ListCounts(TEntity& output)
{
    std::map<QString, int> counts;
    for (auto* list : output.ElementsOf<TEntity>())
        counts[list->GetName()] = list->Count();
    return counts;
}

class ParcelGroups : public ParcelGridTest {
protected:
    /// Corners 1 and 12 belong to owner B, the building in 7 to C, the rest to nobody.
    void PlantOwners()
    {
        Part("1001").SetMajitel(owners->CreateMajitelCislo("21"));
        Part("1013").SetMajitel(owners->CreateMajitelCislo("21"));
        Part("1007").SetMajitel(owners->CreateMajitelCislo("31"));
    }

    /// The groups as they are, drawn from the parcel lines.
    void DrawGroups()
    {
        const Owned<TCreateSKPGeometry> drawing = New<TCreateSKPGeometry>();
        drawing->FLIN_PAR = lines.Get();
        drawing->FARE_SKP = groupAreas.Get();
        drawing->FLIN_SKP = groupLines.Get();
        drawing->FParcelModel = model.Get();
        drawing->DoIt();
    }

    Owned<TCreateSKPfromPAR> Builder()
    {
        Owned<TCreateSKPfromPAR> tool = New<TCreateSKPfromPAR>();
        tool->FComment = "Skupiny";
        tool->FParcelModel = model.Get();
        tool->FARE_PAR = areas.Get();
        tool->FLIN_PAR = lines.Get();
        tool->FARE_SKP = groupAreas.Get();
        tool->FLIN_SKP = groupLines.Get();
        tool->FSKPColor = 14;
        tool->FSimpleKatparMode = true;
        return tool;
    }

    Owned<Tgis_Majitele> owners = New<Tgis_Majitele>();
    Owned<TGeometryElementCollection> groupAreas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> groupLines = New<TPolyLineCollection>();
};

TEST_F(ParcelGroups, BuilderGroupsByOwnerSplitsPiecesAndSendsIslandsToGroupZero)
{
    PlantOwners();
    // The building is 100 m² drawn, but its record says 30 m²: an island below the 50 m² of the search.
    Part("1007").FVymera = 0.0030;
    const Owned<TCreateSKPfromPAR> tool = Builder();
    tool->FSimpleKatparMode = false;  // without districts: a warning, and every key begins "nl"
    tool->FSolveParZar = true;
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0);
    EXPECT_EQ(prompt.Texts().first(), u"Nebyly nalezeny žádné referenční plochy (Revíry)\r\n"
                                      u"skupiny budou tvořeny pouze na zákl. KATPAR_KOD a Katastru");
    EXPECT_EQ(prompt.Texts().last(), u"Operace se podařila ...");

    // Owner B's corners lie apart: the second is a group of its own, numbered by the count of groups.
    const std::vector<std::pair<int, QString>> expected{
        {1, "nlv21"}, {2, "nlv0"}, {3, "nlv31"}, {0, ""}, {5, "nlv21+"}};
    EXPECT_EQ(GroupsAndComments(Unit()), expected);
    Tgis_SkupinaParcel* zero = Unit().GetSkupinaParcelCislo(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(Part("1007").GetSkupinaParcel(), zero);
    EXPECT_FALSE(Part("1007").FParZar);
    EXPECT_TRUE(zero->GetNoGeometry());
    EXPECT_FALSE(groupAreas->Contains(zero));  // made by the island step, so not drawn

    Tgis_SkupinaParcel* one = Unit().GetSkupinaParcelCislo(1);
    Tgis_SkupinaParcel* five = Unit().GetSkupinaParcelCislo(5);
    ASSERT_TRUE(one && five);
    EXPECT_NE(Part("1001").GetSkupinaParcel(), Part("1013").GetSkupinaParcel());
    EXPECT_TRUE(Part("1001").GetSkupinaParcel() == one || Part("1001").GetSkupinaParcel() == five);
    EXPECT_NEAR(one->GetPlocha() + five->GetPlocha(), Part("1001").GetPlocha() + Part("1013").GetPlocha(), 0.01);
    // The rest of the grid, with a hole where the building was.
    Tgis_SkupinaParcel* rest = Unit().GetSkupinaParcelCislo(2);
    double restArea = 0;
    for (auto* part : areas->ElementsOf<Tgis_ParcelaCast>()) {
        if (part->GetSkupinaParcel() == rest)
            restArea += part->GetPlocha();
    }
    EXPECT_NEAR(rest->GetPlocha(), restArea, 0.01);
    // The edge, the inner sides of both corners and the building's ring, each a line shared with LIN_PAR.
    EXPECT_EQ(groupLines->Count(), 14 + 4 + 1);
    for (auto* line : groupLines->ElementsOf<TKavonLineElement>())
        EXPECT_GE(line->GetGeometry()->GetOwnersCount(), 3);

    // Without a line layer the groups are made but not drawn; a missing model is named.
    tool->FLIN_PAR = nullptr;
    tool->FParcelModel = nullptr;
    tool->DoIt();
    EXPECT_EQ(tool->FError, 4);
    EXPECT_EQ(prompt.Texts().last(), u"Skupiny\r\nPovinný parametr Model parcel chybí");
}

TEST_F(ParcelGroups, BuilderKeysNumbersAndRefusals)
{
    PlantOwners();
    const Owned<TCreateSKPfromPAR> tool = Builder();
    // With districts, the key begins with the district under the part, or "l-1" outside them all.
    const Owned<TGeometryElementCollection> districts = New<TGeometryElementCollection>();
    auto* district = districts->Add<TGeometryElement>();
    district->SetGeometry(As<TPolyLineAreaElement>(Part("1002").GetGeometry())->CreateAreaElement().Release());
    district->SetName("R7");
    tool->FFrameAreas = districts.Get();
    tool->FSimpleKatparMode = false;
    tool->PrepareQTree();
    EXPECT_EQ(tool->KeyOf(Part("1002")), "lR7v0");
    EXPECT_EQ(tool->KeyOf(Part("1001")), "l-1v21");
    tool->FSimpleKatparMode = true;
    tool->PrepareQTree();
    tool->FUseKATPAR_KOD = true;
    tool->FUsePUPFL = true;
    tool->FUsePUPFLc = true;  // wins over PUPFL
    Part("1002").FKATPAR_KOD = 13;
    Part("1002").FPUPFLc = true;
    EXPECT_EQ(tool->KeyOf(Part("1002")), "nl131v0");
    EXPECT_EQ(tool->KeyOf(Part("1003")), "nl02v0");
    tool->FUseKATPAR_KOD = false;
    tool->FUsePUPFLc = false;
    tool->FUsePUPFL = false;
    tool->FByPropertyList = "PARCIS, KATPAR_KOD";
    tool->FNumberByProperty = "PARCIS";
    // A unit whose parcel has no part gets an empty list of groups all the same.
    Tgis_Katastr* bare = model->CreateKatastrCislo(7);
    model->CreateParcelaCislo(1, 0, 0);
    tool->DoIt();
    ASSERT_NE(bare->GetSkupinyParcel(), nullptr);
    EXPECT_TRUE(GroupsOf(*bare).empty());
    // Numbered by their first part's parcel number; so two may share one.
    EXPECT_EQ(Part("1002").GetSkupinaParcel()->GetCislo(), 2);
    EXPECT_EQ(Part("1002").GetSkupinaParcel()->GetComment(), "nl213v0");
    // A name is taken whatever its case; one that the parts don't publish is read from the part's record.
    Part("1002").GetPropertiesAnyway()->SetPropertyByName("LES", "L7");
    tool->FByPropertyList = "parcis,les";
    tool->FNumberByProperty.clear();
    tool->DoIt();
    EXPECT_EQ(Part("1002").GetSkupinaParcel()->GetComment(), "nl2L7v0");
    EXPECT_EQ(Part("1003").GetSkupinaParcel()->GetComment(), "nl3v0");

    // A layer that holds something else, and one part without a unit.
    const Owned<TGeometryElementCollection> mixed = New<TGeometryElementCollection>();
    mixed->Add<TKavonLineElement>();
    tool->FARE_PAR = mixed.Get();
    tool->DoIt();
    EXPECT_EQ(prompt.Texts().last(),
              u"Skupiny\r\núdajná vrstva parcel neobsahuje parcely(resp.části parcel), ale objekty typu "
              u"TKavonLineElement");
    const Owned<Tgis_ParcelaCast> loose = New<Tgis_ParcelaCast>();
    areas->AddElement(loose.Get());
    tool->FARE_PAR = areas.Get();
    tool->DoIt();
    EXPECT_TRUE(prompt.Texts().contains(QString("Skupiny\r\n1 z %1 parcel nemá přiřazen katastr!").arg(areas->Count())));
    EXPECT_EQ(prompt.Texts().last(), u"Operace se podařila ...");
}

TEST_F(ParcelGroups, BuilderRefusesBeforeItChangesAnything)
{
    const Owned<TCreateSKPfromPAR> tool = Builder();
    tool->DoIt();
    ASSERT_EQ(prompt.Texts().last(), u"Operace se podařila ...");
    const int groups = groupAreas->Count();
    const int borders = groupLines->Count();
    ASSERT_GT(groups, 0);
    ASSERT_GT(borders, 0);
    Part("1003").FParZar = false;  // the planner's own: out of the plan
    tool->FResetParZar = true;

    // A model without units, a part layer that holds something else and a border layer that is no layer of the
    // map: each refusal is said, tells the script that nothing changed, and the groups, their borders and the
    // marks of the parts are as they were.
    const Owned<Tgis_ParcelModel> bare = New<Tgis_ParcelModel>();
    const Owned<TGeometryElementCollection> mixed = New<TGeometryElementCollection>();
    mixed->AddElement(&Part("1003"));
    mixed->Add<TKavonLineElement>();
    const Owned<TOwnerEntity> foreign = New<TOwnerEntity>();
    foreign->AddElement(groupLines->Get(0));
    struct Refusal {
        Tgis_ParcelModel* model;
        TEntity* parts;
        TEntity* borders;
        QString told;
    };
    const std::vector<Refusal> refusals{
        {bare.Get(), areas.Get(), groupLines.Get(),
         "Skupiny\r\nModel parcel není modelem parcel nebo neobsahuje žádné katastry!"},
        {model.Get(), mixed.Get(), groupLines.Get(),
         "Skupiny\r\núdajná vrstva parcel neobsahuje parcely(resp.části parcel), ale objekty typu TKavonLineElement"},
        {model.Get(), areas.Get(), foreign.Get(),
         "Skupiny\r\nvrstva LIN_SKP není vrstvou mapy, ale objektem typu TOwnerEntity; hranice skupin do ní nelze "
         "nakreslit - operace končí!"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.told.toStdString());
        tool->FParcelModel = refusal.model;
        tool->FARE_PAR = refusal.parts;
        tool->FLIN_SKP = refusal.borders;
        tool->DoIt();
        EXPECT_EQ(prompt.Texts().last(), refusal.told);
        EXPECT_EQ(tool->FError, kGroupsUnchanged);
        EXPECT_EQ(groupAreas->Count(), groups);
        EXPECT_EQ(groupLines->Count(), borders);
        EXPECT_EQ(foreign->Count(), 1);
        EXPECT_FALSE(Part("1003").FParZar);
        EXPECT_FALSE(Part("1003").GetSkupinaParcel()->GetNoGeometry());
    }
    mixed->RemoveElement(&Part("1003"));
    tool->FLIN_SKP = groupLines.Get();

    // Called on its own, the rebuild refuses before it empties the layers too.
    tool->FParcelModel = bare.Get();
    EXPECT_FALSE(tool->ResetSkupinyParcel());
    EXPECT_EQ(groupAreas->Count(), groups);
    EXPECT_EQ(groupLines->Count(), borders);
}

TEST_F(ParcelGroups, CheckListsExactlyThePlantedErrors)
{
    PlantOwners();
    const Owned<TCreateSKPfromPAR> builder = Builder();
    builder->FSimpleKatparMode = false;
    builder->FSolveParZar = true;
    Part("1007").FVymera = 0.0030;
    builder->DoIt();
    // Groups 1 (nlv21), 2 (the rest), 3 (emptied by the island), 0 and 5 (the second corner): a gap.
    for (Tgis_SkupinaParcel* group : GroupsOf(Unit())) {
        group->FKVAL_P = 1;
        double recorded = 0;
        for (Tgis_Parcela* parcel : WholeParcelsOf(*group))
            recorded += parcel->FVymera;
        for (Tgis_ParcelaCast* part : SinglePartsOf(*group))
            recorded += part->FVymera;
        group->FVymera = recorded;
    }
    ASSERT_EQ(GroupsOf(Unit()).size(), 5u);
    const Owned<Tgis_PorostniSkupina> standGroup = New<Tgis_PorostniSkupina>();
    Unit().GetSkupinaParcelCislo(2)->AddSkupina(standGroup.Get());
    Unit().GetSkupinaParcelCislo(5)->AddSkupina(standGroup.Get());
    Unit().GetSkupinaParcelCislo(0)->AddSkupina(standGroup.Get());  // group 0 with a stand: an error
    Unit().GetSkupinaParcelCislo(2)->FVymera += 0.01;              // its parcels do not add up to it
    Unit().GetSkupinaParcelCislo(5)->FVymera = 0;                  // zero, without KVAL_P 4
    model->CreateKatastrCislo(2);                                  // an empty unit
    model->SetActualKatastr(&Unit());
    model->SetActualSkupinaParcel(nullptr);
    model->CreateParcelaCislo(99, 0, 0);                           // a part in no group
    areas->AddElement(model->CreateParCast());

    const Owned<TKontrola_SKP> check = New<TKontrola_SKP>();
    check->SetInput(model.Get());
    check->FARE_PAR = areas.Get();
    check->DoIt();
    std::map<QString, int> expected;
    for (int i = 0; i < TKontrola_SKP::kErrorCount; ++i)
        expected[check->ErrorList(static_cast<TKontrola_SKP::Error>(i))->GetName()] = 0;
    expected["Prázdné KU!"] = 1;
    expected["MultiPAR SUM!"] = 1;  // the building, whose part records 30 m² of its 100
    expected["Číslování SKP!"] = 1;
    expected["PAR bez SKP!"] = 1;
    expected["Prázdná SKP!"] = 1;   // group 3
    expected["SKP nemá DET!"] = 1;  // group 1
    expected["SKP:PAR SUM!"] = 1;
    expected["SKP Chybná KVAL_P!"] = 1;
    expected["SKP0 má DET!"] = 1;
    EXPECT_EQ(ListCounts(*check->GetOE()), expected);
    EXPECT_EQ(check->FNotChecked, "");
    const auto* sums = check->ErrorList(TKontrola_SKP::Error::SKP_PARCheckSum);
    EXPECT_TRUE(sums->Get(0)->GetName().startsWith("2 V:")) << sums->Get(0)->GetName().toStdString();

    // A foreign layer renames the list of parts without a unit; the units and groups are still checked.
    const Owned<TKontrola_SKP> again = New<TKontrola_SKP>();
    const Owned<TPolyLineCollection> wrong = New<TPolyLineCollection>();
    wrong->SetName("ARE_PAR");
    wrong->Add<TKavonLineElement>();
    again->SetInput(model.Get());
    again->FARE_PAR = wrong.Get();
    again->DoIt();
    EXPECT_EQ(again->ErrorList(TKontrola_SKP::Error::PARNoKU)->GetName(),
              u"ARE_PAR neobsahuje parcely, ale TKavonLineElement !");
    EXPECT_EQ(again->ErrorList(TKontrola_SKP::Error::EmptyKU)->Count(), 1);
    // ... and the check says that it has not looked at the parts, so that its count is not taken for the whole.
    EXPECT_EQ(again->FNotChecked, u"vrstva ARE_PAR neobsahuje jen části parcel, ale i TKavonLineElement");

    // The protocol tells every list, and the map selects what they hold.
    const Owned<TShowResultLists> report = New<TShowResultLists>();
    const Owned<TQuickEntity> selection = New<TQuickEntity>();
    report->SetInput(check->GetOE());
    report->FTitle = "Kontrola";
    report->FSelection = selection.Get();
    report->DoIt();
    EXPECT_EQ(report->FFound, 9);
    EXPECT_EQ(selection->Count(), 9 - 1 + 1);  // the two sum entries hold one group; the building's entry its part

    // A tool that made no lists, such as one whose layer is missing, leaves the map without the findings above.
    report->SetInput(nullptr);
    report->DoIt();
    EXPECT_EQ(report->FFound, 0);
    EXPECT_TRUE(selection->NoElements());
}

TEST_F(ParcelGroups, NumberingCheckAndSurvey)
{
    const std::vector<std::pair<std::vector<int>, bool>> cases{
        {{0, 1, 2}, true}, {{1, 2, 3}, true}, {{2, 3}, false}, {{0, 2}, false}, {{1, 1}, false}};
    for (const auto& [numbers, gapless] : cases) {
        const Owned<Tgis_ParcelModel> numbered = New<Tgis_ParcelModel>();
        numbered->CreateKatastrCislo(1);
        for (int number : numbers) {
            Tgis_SkupinaParcel* group = numbered->GetActualKatastr()->CreateSkupinaParcelComment("x" + QString::number(number) + QString::number(GroupsOf(*numbered->GetActualKatastr()).size()));
            group->SetCislo(number);
        }
        numbered->CreateParcelaCislo(1, 0, 0);
        const Owned<TKontrola_SKP> check = New<TKontrola_SKP>();
        check->SetInput(numbered.Get());
        check->DoIt();
        EXPECT_EQ(check->ErrorList(TKontrola_SKP::Error::KUNumbering)->Count(), gapless ? 0 : 1);
    }

    // The survey's tolerance for 1 ha is 300 m², for the whole grid of 12 ha over 1 200 m².
    Tgis_SkupinaParcel& group = *Unit().GetSkupinaParcelCislo(1);
    DrawGroups();
    const double tolerance = [&] {
        const double v = Simple_RoundTo(group.GetPlocha_ha(), -4) * 10000;
        return (2.5 * std::sqrt(v) + 0.005 * v) / 10000;
    }();
    const Owned<TFindSKPInParcelModel> survey = New<TFindSKPInParcelModel>();
    survey->SetInput(model.Get());
    survey->FByDeviation = true;
    survey->FByMultiParcela = true;
    survey->FByZeroParcela = true;
    group.FKVAL_P = 1;
    group.FVymera = group.GetPlocha_ha() + tolerance + 0.002;
    survey->DoIt();
    EXPECT_EQ(survey->GetSKPDeviation()->Count(), 1);
    EXPECT_EQ(survey->GetSKPZero()->GetName(), u"Multi Parcela");
    const Owned<TFindSKPInParcelModel> close = New<TFindSKPInParcelModel>();
    close->SetInput(model.Get());
    close->FByDeviation = true;
    group.FVymera = group.GetPlocha_ha() + tolerance - 0.002;
    close->DoIt();
    EXPECT_EQ(close->GetSKPDeviation()->Count(), 0);
    // Recomputed from its parcels, the group is within the tolerance.
    close->FReset_KVALP_Vymera = true;
    close->DoIt();
    EXPECT_EQ(group.FKVAL_P, 1);
    EXPECT_NEAR(group.FVymera, [&] {
        double sum = 0;
        for (Tgis_Parcela* parcel : WholeParcelsOf(group))
            sum += parcel->FVymera;
        return sum;
    }(), 1e-9);
}

/// The searches over the whole parcel model or layer, broken off at their first pump, stop there, say so in
/// the protocol and find nothing; one that resets the groups' areas runs to its end.
TEST_F(ParcelGroups, SearchesBrokenOffFindNothingAndSaySo)
{
    Tgis_SkupinaParcel& group = *Unit().GetSkupinaParcelCislo(1);
    DrawGroups();
    group.FKVAL_P = 1;
    group.FVymera = group.GetPlocha_ha() + 1;
    const auto survey = [&](bool reset) {
        Owned<TFindSKPInParcelModel> tool = New<TFindSKPInParcelModel>();
        tool->FComment = "Průzkum skupin parcel";
        tool->SetInput(model.Get());
        tool->FByDeviation = true;
        tool->FReset_KVALP_Vymera = reset;
        return tool;
    };
    const auto accuracy = [&] {
        Owned<TFindAreasWithLinePresnost> tool = New<TFindAreasWithLinePresnost>();
        tool->FComment = "Parcely podle přesnosti hranic";
        tool->FAreas = areas.Get();
        tool->FLines = lines.Get();
        tool->FPresnost = lines->ElementsOf<TKavonLineElement>().front()->FPresnost;
        return tool;
    };
    const auto found = [](TTool& tool) {
        auto* survey = As<TFindSKPInParcelModel>(&tool);
        return survey ? survey->GetSKPDeviation()->Count()
                      : As<TFindAreasWithLinePresnost>(&tool)->GetOE()->Count();
    };
    const struct {
        const char* name;
        std::function<Owned<TTool>()> make;
    } searches[] = {
        {"Průzkum skupin parcel", [&] { return Owned<TTool>(survey(false).Release()); }},
        {"Parcely podle přesnosti hranic", [&] { return Owned<TTool>(accuracy().Release()); }},
    };
    for (const auto& [name, make] : searches) {
        SCOPED_TRACE(name);
        const Owned<TTool> whole = make();
        whole->DoIt();
        EXPECT_GT(found(*whole), 0);
        const Owned<TTool> broken = make();
        ASSERT_TRUE(broken->HeedsBreak());
        {
            const BreakByClick click(*broken);
            broken->DoIt();
        }
        EXPECT_EQ(broken->FError, 1);
        EXPECT_EQ(found(*broken), 0);
        EXPECT_FALSE(broken->BreakWork());
        EXPECT_EQ(prompt.ProtocolLines().last(), name + QString(": přerušeno, výběr zůstal, jak byl."));
    }

    const double doubtful = group.FVymera;
    const Owned<TFindSKPInParcelModel> resetting = survey(true);
    EXPECT_FALSE(resetting->HeedsBreak());
    {
        const BreakByClick click(*resetting);
        resetting->DoIt();
    }
    EXPECT_EQ(resetting->FError, 0);
    EXPECT_NE(group.FVymera, doubtful) << "every group's area is reset";
}

/// Stand groups over parcels of the grid: each a plain copy of a parcel's area.
class Balancing : public ParcelGroups {
protected:
    void SetUp() override
    {
        ParcelGroups::SetUp();
        model->SetActualKatastr(&Unit());
        stand = New<Tgis_Porost>();
        otherStand = New<Tgis_Porost>();
    }

    Tgis_PorostniSkupina* StandGroupOver(const QString& part, Tgis_Porost& owner)
    {
        auto* area = As<TPolyLineAreaElement>(Part(part).GetGeometry());
        auto* standGroup = det->Add<Tgis_PorostniSkupina>();
        standGroup->SetGeometry(area->CreateAreaElement().Release());
        standGroup->Set_Porost(&owner);
        return standGroup;
    }

    void Group(int number, std::initializer_list<const char*> parts, double recorded)
    {
        Tgis_SkupinaParcel* group = Unit().CreateSkupinaParcelCislo(number);
        for (const char* part : parts)
            Part(part).SetSkupinaParcel(group);
        group->FVymera = recorded;
        group->FKVAL_P = 1;
    }

    double Fixed(const Tgis_PorostniSkupina& standGroup) const
    {
        return As<TAreaElement>(standGroup.GetGeometry())->GetFixedArea();
    }

    Owned<TGeometryElementCollection> det = New<TGeometryElementCollection>();
    Owned<Tgis_Porost> stand;
    Owned<Tgis_Porost> otherStand;
};

TEST_F(Balancing, FixedAreasAddUpToEachGroupsRecord)
{
    Group(10, {"1002", "1003", "1006"}, 1.00);
    Group(11, {"1010", "1011"}, 1.99);
    Group(12, {"1012", "1013"}, 2.00);  // covered in part
    DrawGroups();
    // Collected in the stand's order: the middle one first, so it takes the residue.
    Tgis_PorostniSkupina* second = StandGroupOver("1003", *stand);
    Tgis_PorostniSkupina* first = StandGroupOver("1002", *stand);
    Tgis_PorostniSkupina* third = StandGroupOver("1006", *stand);
    det->ExchangeElementsIndex(0, 1);
    Tgis_PorostniSkupina* a = StandGroupOver("1010", *otherStand);
    Tgis_PorostniSkupina* b = StandGroupOver("1011", *otherStand);
    Tgis_PorostniSkupina* partial = StandGroupOver("1012", *otherStand);
    // One that lies on no group.
    auto* outside = det->Add<Tgis_PorostniSkupina>();
    Owned<TAreaElement> far = New<TAreaElement>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
        far->AddXY(x, y);
    outside->SetGeometry(far.Release());

    const Owned<TCheckForestParcelDetailConnection> connect = New<TCheckForestParcelDetailConnection>();
    connect->FDetLayer = det.Get();
    connect->FParcelModel = model.Get();
    connect->DoIt();
    EXPECT_EQ(connect->FError, 1);
    EXPECT_EQ(prompt.Texts().last(), u"Hotovo, 7 ploch aktualizováno, 1 skupin parcel nenalezeno, 0por.sk ve více SKP");
    EXPECT_EQ(first->GetSkupinaParcel(), Unit().GetSkupinaParcelCislo(10));
    EXPECT_EQ(partial->GetSkupinaParcel(), Unit().GetSkupinaParcelCislo(12));
    EXPECT_EQ(ListCounts(*As<TEntity>(connect->GetOutput())),
              (std::map<QString, int>{{"Pod částí skupiny chybí parcela", 1}, {"Skupina ve více SKP", 0}}));
    // Run again by a script, it tells the same; without its layer it connects nothing and lists nothing.
    connect->DoIt();
    EXPECT_EQ(connect->FError, 1);
    EXPECT_EQ(ListCounts(*As<TEntity>(connect->GetOutput())),
              (std::map<QString, int>{{"Pod částí skupiny chybí parcela", 1}, {"Skupina ve více SKP", 0}}));
    connect->FDetLayer = nullptr;
    connect->DoIt();
    EXPECT_EQ(connect->FError, 0);
    EXPECT_FALSE(connect->GetOutput()) << "the lists of the run before";

    Unit().GetSkupinaParcelCislo(1)->FVymera = 4.0;  // the reader's group of the rest, with no stand on it
    const Owned<TVyrovnani_SKP_DET> balance = New<TVyrovnani_SKP_DET>();
    balance->SetInput(model.Get());
    balance->DoIt();
    EXPECT_DOUBLE_EQ(Fixed(*first), 0.33);
    EXPECT_DOUBLE_EQ(Fixed(*second), 0.34);
    EXPECT_DOUBLE_EQ(Fixed(*third), 0.33);
    EXPECT_NEAR(Fixed(*first) + Fixed(*second) + Fixed(*third), 1.00, 1e-12);
    EXPECT_NEAR(Fixed(*a) + Fixed(*b), 1.99, 1e-12);
    // Group 12 is covered in part, by parcel 11's 10 000 m² of its 10 000 + the arc's: that share only.
    const double drawn = Unit().GetSkupinaParcelCislo(12)->GetPlocha();
    EXPECT_NEAR(Fixed(*partial), Simple_RoundTo(Simple_RoundTo(10000 * 2.00 / drawn, -4), -2), 1e-12);
    EXPECT_EQ(balance->GetSKPPart()->Count(), 1);
    EXPECT_EQ(balance->GetSKPNoDet()->Count(), 1);
    EXPECT_EQ(As<TAreaElement>(first->GetGeometry())->GetFixedAreaIndex(), 1);
}

TEST_F(Balancing, StandGroupsOfSeveralPiecesAreLinkedByTheirPiecesAndOldLinksGo)
{
    Group(10, {"1002"}, 1.0);
    Group(11, {"1003"}, 1.0);
    Group(12, {"1010"}, 1.0);
    DrawGroups();
    Tgis_SkupinaParcel* a = Unit().GetSkupinaParcelCislo(10);
    Tgis_SkupinaParcel* b = Unit().GetSkupinaParcelCislo(11);
    Tgis_SkupinaParcel* old = Unit().GetSkupinaParcelCislo(12);
    // Pieces over the parts named, and far from the grid for each null.
    const auto standGroupOver = [&](std::initializer_list<const char*> parts, Tgis_Porost* owner = nullptr) {
        std::vector<TAreaElement*> pieces;
        double far = 0;
        for (const char* part : parts) {
            if (part) {
                pieces.push_back(As<TPolyLineAreaElement>(Part(part).GetGeometry())->CreateAreaElement().Release());
                continue;
            }
            auto* piece = New<TAreaElement>().Release();
            for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
                piece->AddXY(far + x, y);
            far += 100;
            pieces.push_back(piece);
        }
        auto* standGroup = det->Add<Tgis_PorostniSkupina>();
        if (pieces.size() == 1) {
            standGroup->SetGeometry(pieces.front());
        } else {
            auto* multi = New<TMultiAreaElement>().Release();
            for (TAreaElement* piece : pieces)
                multi->AddElement(piece);
            standGroup->SetGeometry(multi);
        }
        // An old link of its own, to a group that it does not lie on, as after the parcels changed under it.
        old->AddSkupina(standGroup);
        standGroup->Set_Porost(owner);
        return standGroup;
    };
    const struct {
        Tgis_PorostniSkupina* standGroup;
        Tgis_SkupinaParcel* linked;
    } cases[] = {
        {standGroupOver({nullptr, nullptr}), nullptr},  // no piece on a group: unlinked, as a single area is
        {standGroupOver({nullptr, "1002"}), a},         // a piece on none first: linked by the next
        {standGroupOver({"1002", "1003"}), a},          // over two groups: the first one's
        {standGroupOver({nullptr}), nullptr},
        // A stand of the old group, none of whose groups lies on it any more: unlinked, its group on none reads
        // none through it.
        {standGroupOver({nullptr}, stand.Get()), nullptr},
        {standGroupOver({"1003"}, stand.Get()), b},
        // A stand whose first group links it: its other one, on none, reads the stand's group.
        {standGroupOver({"1002"}, otherStand.Get()), a},
        {standGroupOver({nullptr}, otherStand.Get()), a},
    };
    old->AddPorost(stand.Get());
    const Owned<TCheckForestParcelDetailConnection> connect = New<TCheckForestParcelDetailConnection>();
    connect->FDetLayer = det.Get();
    connect->FParcelModel = model.Get();
    connect->FSilentMode = true;
    const qsizetype told = prompt.Texts().size();
    connect->DoIt();
    for (int i = 0; i < std::ssize(cases); ++i)
        EXPECT_EQ(cases[i].standGroup->GetSkupinaParcel(), cases[i].linked) << "stand group " << i;
    EXPECT_TRUE(old->GetNoSkupiny());
    EXPECT_TRUE(old->GetNoPorosty());
    EXPECT_EQ(stand->GetSkupinaParcel(), nullptr);
    EXPECT_EQ(otherStand->GetSkupinaParcel(), a);
    // Each piece on none is counted, each stand group over several once.
    EXPECT_EQ(connect->FError, 6 + 1);
    EXPECT_EQ(prompt.Texts().size(), told);
}

TEST_F(Balancing, AnAreaLayerAndTheStandsAreBalancedAndLinkedToo)
{
    Group(10, {"1002", "1003"}, 2.00);
    DrawGroups();
    StandGroupOver("1002", *stand);
    StandGroupOver("1003", *stand);
    auto* outside = det->Add<Tgis_PorostniSkupina>();
    Owned<TAreaElement> far = New<TAreaElement>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
        far->AddXY(x, y);
    outside->SetGeometry(far.Release());

    const Owned<TVyrovnani_SKP_ARES> balance = New<TVyrovnani_SKP_ARES>();
    balance->SetInput(model.Get());
    balance->FAres = det.Get();
    balance->DoIt();
    double fixed = 0;
    for (int i = 0; i < 2; ++i)
        fixed += As<TAreaElement>(As<TGeometryElement>(det->Get(i))->GetGeometry())->GetFixedArea();
    EXPECT_NEAR(fixed, 2.00, 1e-12);
    EXPECT_EQ(balance->GetSKPNotSolvedAres()->Count(), 1);  // the one on no group
    EXPECT_EQ(balance->GetSKPPostError()->Count(), 0);
    EXPECT_EQ(balance->GetSKPNoARES()->Count(), 1);  // the reader's group 1 lies under no area of the layer

    // Stands are linked as their groups are; the count is told always.
    const Owned<TGeometryElementCollection> stands = New<TGeometryElementCollection>();
    stand->SetGeometry(As<TPolyLineAreaElement>(Part("1006").GetGeometry())->CreateAreaElement().Release());
    stands->AddElement(stand.Get());
    const Owned<TCHeckForestParcelZAKConnection> connect = New<TCHeckForestParcelZAKConnection>();
    connect->FZAKLayer = stands.Get();
    connect->FParcelModel = model.Get();
    connect->FSilentMode = true;
    connect->DoIt();
    EXPECT_EQ(prompt.Texts().last(), u"Hotovo, 1 ploch aktualizováno, 0 skupin parcel nenalezeno, 0por. ve více SKP");
    EXPECT_EQ(stand->GetSkupinaParcel(), Unit().GetSkupinaParcelCislo(1));
    stands->Clear();
}

TEST_F(Balancing, LinkingTheStandsChangesWhatNoneOfTheirGroupsReads)
{
    Group(10, {"1002"}, 1.0);
    Group(11, {"1003"}, 1.0);
    DrawGroups();
    Tgis_SkupinaParcel* a = Unit().GetSkupinaParcelCislo(10);
    Tgis_SkupinaParcel* b = Unit().GetSkupinaParcelCislo(11);
    Tgis_PorostniSkupina* onA = StandGroupOver("1002", *stand);
    Tgis_PorostniSkupina* onB = StandGroupOver("1003", *stand);
    const Owned<TCheckForestParcelDetailConnection> groups = New<TCheckForestParcelDetailConnection>();
    groups->FDetLayer = det.Get();
    groups->FParcelModel = model.Get();
    groups->FSilentMode = true;
    groups->DoIt();
    ASSERT_EQ(stand->GetSkupinaParcel(), a);

    // The stand drawn over B, and then over none.
    const Owned<TGeometryElementCollection> stands = New<TGeometryElementCollection>();
    stands->AddElement(stand.Get());
    const Owned<TCHeckForestParcelZAKConnection> connect = New<TCHeckForestParcelZAKConnection>();
    connect->FZAKLayer = stands.Get();
    connect->FParcelModel = model.Get();
    const std::pair<const char*, Tgis_SkupinaParcel*> drawings[] = {{"1003", b}, {"", nullptr}};
    for (const auto& [part, linked] : drawings) {
        Owned<TAreaElement> drawing = New<TAreaElement>();
        if (*part) {
            drawing = As<TPolyLineAreaElement>(Part(part).GetGeometry())->CreateAreaElement();
        } else {
            for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
                drawing->AddXY(x, y);
        }
        stand->SetGeometry(drawing.Release());
        connect->DoIt();
        EXPECT_EQ(stand->GetSkupinaParcel(), linked) << part;
        EXPECT_EQ(onA->GetSkupinaParcel(), a) << part;
        EXPECT_EQ(onB->GetSkupinaParcel(), b) << part;
        EXPECT_TRUE(stand->FMultiKatastr);
    }
    stands->Clear();
}

TEST_F(Balancing, NoDrawnAreaIsPlochaZeroNotADivisionByZero)
{
    Group(10, {"1002"}, 1.00);
    DrawGroups();
    Tgis_PorostniSkupina* flat = det->Add<Tgis_PorostniSkupina>();
    Owned<TAreaElement> line = New<TAreaElement>();
    const TDoubleCoord at = Part("1002").GetRefPoint();
    for (double step : {0.0, 1.0, 2.0})
        line->AddXY(at.X + step, at.Y);
    flat->SetGeometry(line.Release());
    Unit().GetSkupinaParcelCislo(10)->AddSkupina(flat);
    const Owned<TVyrovnani_SKP_DET> balance = New<TVyrovnani_SKP_DET>();
    balance->SetInput(model.Get());
    balance->DoIt();
    EXPECT_EQ(balance->GetSKPZeroArea()->Count(), 1);
    EXPECT_FALSE(std::isnan(Fixed(*flat)));
}

TEST_F(ParcelGroups, JoiningTwiceAddsNoParts)
{
    const Owned<Tgis_ParcelModel> target = New<Tgis_ParcelModel>();
    Unit().GetSkupinaParcelCislo(1)->SetCislo(3);
    const Owned<TJoinParcelModel> join = New<TJoinParcelModel>();
    join->SetParcelModel(target.Get());
    join->FParcelModel1 = model.Get();
    join->FSKPOnly = true;
    const auto partCount = [](const Tgis_ParcelModel& m) {
        int count = 0;
        for (auto* unit : m.ElementsOf<Tgis_Katastr>()) {
            for (auto* parcel : ParcelsOf(*unit))
                count += static_cast<int>(parcel->Parts().size());
        }
        return count;
    };
    join->DoIt();
    join->DoIt();
    EXPECT_EQ(partCount(*target), partCount(*model));
    Tgis_Katastr* unit = target->GetKatastrCislo(600001);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->FNazev, Unit().FNazev);
    ASSERT_NE(unit->GetSkupinaParcelCislo(-3), nullptr);
    EXPECT_EQ(unit->GetParcelaCislo(2, 0, 0)->Parts().front()->GetGeometry(), Part("1002").GetGeometry());

    // Only the parts of groups tied to the forest: the parcels come, without parts; group 0 stays 0.
    Part("1005").SetSkupinaParcel(Unit().CreateSkupinaParcelCislo(0));
    const Owned<Tgis_PorostniSkupina> standGroup = New<Tgis_PorostniSkupina>();
    Unit().GetSkupinaParcelCislo(0)->AddSkupina(standGroup.Get());
    const Owned<Tgis_ParcelModel> forest = New<Tgis_ParcelModel>();
    join->SetParcelModel(forest.Get());
    join->FForestOnly = true;
    join->DoIt();
    EXPECT_EQ(partCount(*forest), 1);
    EXPECT_NE(forest->GetKatastrCislo(600001)->GetParcelaCislo(2, 0, 0), nullptr);
    EXPECT_NE(forest->GetKatastrCislo(600001)->GetSkupinaParcelCislo(0), nullptr);
    Unit().GetSkupinaParcelCislo(0)->Disconnect();

    // A selection copied into the model it comes from is refused.
    const Owned<TDuplicateParcelModelForSelect> copy = New<TDuplicateParcelModelForSelect>();
    const Owned<TQuickEntity> picked = New<TQuickEntity>();
    picked->AddElement(&Part("1002"));
    copy->SetParcelModel(model.Get());
    copy->FSelect = picked.Get();
    copy->DoIt();
    EXPECT_EQ(prompt.Texts().last(), u"Pokoušíte se duplikovat model parcel do sebe sama!");
    EXPECT_EQ(Unit().GetParcelaCislo(2, 0, 0)->Parts().size(), 1u);
    // Into another, each run adds a part.
    const Owned<Tgis_ParcelModel> other = New<Tgis_ParcelModel>();
    copy->SetParcelModel(other.Get());
    copy->DoIt();
    copy->DoIt();
    EXPECT_EQ(other->GetKatastrCislo(600001)->GetParcelaCislo(2, 0, 0)->Parts().size(), 2u);
    picked->Clear();
}

TEST_F(ParcelGroups, ASavedSelectionJoinedBackKeepsWhatItsPartsCarry)
{
    Tgis_ParcelaCast& part = Part("1002");
    part.FaID = "PC-1002";
    part.FGP = true;
    part.FNEP = true;
    part.FKulturaC = 7;
    part.FZmena = "2026";
    part.FPoznamka = "mez sporná";
    const Owned<TQuickEntity> picked = New<TQuickEntity>();
    picked->AddElement(&part);
    const Owned<Tgis_ParcelModel> saved = New<Tgis_ParcelModel>();
    const Owned<TDuplicateParcelModelForSelect> copy = New<TDuplicateParcelModelForSelect>();
    copy->SetParcelModel(saved.Get());
    copy->FSelect = picked.Get();
    copy->DoIt();
    picked->Clear();

    const Owned<TJoinParcelModel> join = New<TJoinParcelModel>();
    join->SetParcelModel(model.Get());
    join->FParcelModel1 = saved.Get();
    join->DoIt();
    ASSERT_EQ(Unit().GetParcelaCislo(2, 0, 0)->Parts().size(), 1u);
    EXPECT_EQ(part.FaID, u"PC-1002");
    EXPECT_TRUE(part.FGP);
    EXPECT_TRUE(part.FNEP);
    EXPECT_EQ(part.FKulturaC, 7);
    EXPECT_EQ(part.FZmena, u"2026");
    EXPECT_EQ(part.FPoznamka, u"mez sporná");
    EXPECT_EQ(join->FChanged, 0);
}

TEST_F(ParcelGroups, VersionOneModelUpgradesToPartsThenToManagers)
{
    // Version 1: parcels drawn whole. One in three pieces, one in one, one without a unit.
    const Owned<Tgis_ParcelModel> old = New<Tgis_ParcelModel>();
    const Owned<TGeometryElementCollection> layer = New<TGeometryElementCollection>();
    old->CreateKatastrCislo(5);
    old->CreateSkupinaParcelCislo(1);
    Tgis_Parcela* pieces = old->GetActualKatastr()->CreateSkupinaParcelCislo(1)->CreateParcelaCislo(10, 0, 0);
    auto* multi = New<TMultiAreaElement>().Release();
    for (const char* id : {"1002", "1003", "1006"})
        multi->AddElement(As<TPolyLineAreaElement>(Part(id).GetGeometry())->CreateAreaElement().Release());
    pieces->SetGeometry(multi);
    pieces->FVymera = 3.0;
    auto* values = New<TDynamicProperties>().Release();
    values->SetPropertyByName("OLH_ID", Value(QString("77")));
    values->SetPropertyByName("OLH_PR_TIT", Value(QString("LHC Žďár")));
    pieces->SetProperties(values);
    Tgis_Parcela* single = old->GetActualKatastr()->CreateSkupinaParcelCislo(1)->CreateParcelaCislo(11, 0, 0);
    single->SetGeometry(As<TPolyLineAreaElement>(Part("1010").GetGeometry())->CreateAreaElement().Release());
    single->FVymera = 1.0;
    const Owned<Tgis_Parcela> homeless = New<Tgis_Parcela>();
    homeless->SetGeometry(As<TPolyLineAreaElement>(Part("1011").GetGeometry())->CreateAreaElement().Release());
    const Owned<Tgis_Parcela> empty = New<Tgis_Parcela>();
    for (TElement* parcel : std::initializer_list<TElement*>{pieces, single, homeless.Get(), empty.Get()})
        layer->AddElement(parcel);

    const Owned<TUpgradeParcelModel> upgrade = New<TUpgradeParcelModel>();
    upgrade->FParcelModel = old.Get();
    upgrade->FAreas = layer.Get();
    upgrade->DoIt();
    EXPECT_EQ(upgrade->FError, 0);
    EXPECT_TRUE(upgrade->FChanged);
    EXPECT_EQ(old->FVersion, 2);
    EXPECT_EQ(layer->Count(), 5);
    EXPECT_EQ(layer->ElementsOf<Tgis_ParcelaCast>().size(), 5u);
    EXPECT_EQ(pieces->Parts().size(), 3u);
    EXPECT_TRUE(pieces->GetNoGeometry());
    EXPECT_DOUBLE_EQ(pieces->Parts().front()->FVymera, 0);
    EXPECT_DOUBLE_EQ(single->Parts().front()->FVymera, 1.0);
    EXPECT_NEAR(pieces->GetPlocha(), 30000, 0.01);
    ASSERT_NE(old->GetKatastrCislo(0), nullptr);
    EXPECT_EQ(homeless->GetKatastr(), old->GetKatastrCislo(0));
        // The part's own OLH_ID is that of its manager; the loose value lies in its property set.
    EXPECT_EQ(As<TDynamicProperties>(pieces->Parts()[1]->GetProperties())->GetPropertyStringByName("OLH_ID"),
              u"77");

    // Version 2 to 3: the loose manager values become a manager.
    upgrade->DoIt();
    EXPECT_EQ(prompt.Texts().last(), u"Upgrade parcely: Hrubá chyba - není nastavena entita OLHs !!!!");
    EXPECT_EQ(old->FVersion, 2);
    // The refusal changed nothing, and says so for a script not to mark the project changed.
    EXPECT_EQ(upgrade->FError, kUpgradeUnchanged);
    EXPECT_FALSE(upgrade->FChanged);
    const Owned<TGis_OLHs> managers = New<TGis_OLHs>();
    upgrade->FOLHs = managers.Get();
    upgrade->DoIt();
    EXPECT_EQ(upgrade->FError, 0);
    EXPECT_TRUE(upgrade->FChanged);
    EXPECT_EQ(old->FVersion, 3);
    ASSERT_EQ(managers->Count(), 1);
    EXPECT_EQ(pieces->Parts()[2]->GetOLH(), managers->Get(0));
    EXPECT_EQ(As<TGis_OLH>(managers->Get(0))->FOLH_PR_TIT, u"LHC Žďár");
    EXPECT_FALSE(As<TDynamicProperties>(pieces->Parts()[0]->GetProperties())->HasPropertyByName("OLH_ID"));

    // At version 3 nothing is left to do: no failure, and no change.
    upgrade->DoIt();
    EXPECT_EQ(upgrade->FError, 0);
    EXPECT_FALSE(upgrade->FChanged);
    EXPECT_EQ(managers->Count(), 1);
}

TEST_F(ParcelGroups, SearchToolsFindIslandsAccuracyAndPieces)
{
    Part("1007").FVymera = 0.0030;
    // The building, alone in a group of its own, is an island by its record of 30 m².
    Part("1007").SetSkupinaParcel(Unit().CreateSkupinaParcelCislo(2));
    const Owned<TFindParcelyNoParZar> islands = New<TFindParcelyNoParZar>();
    islands->SetInput(areas.Get());
    islands->DoIt();
    EXPECT_EQ(islands->GetOE()->GetName(), u"PARZAR-");
    ASSERT_EQ(islands->GetOE()->Count(), 1);
    EXPECT_EQ(islands->GetOE()->Get(0), &Part("1007"));
    EXPECT_FALSE(Part("1007").FParZar);
    EXPECT_TRUE(Part("1008").FParZar);
    EXPECT_TRUE(islands->IsIslandArea(&Part("1006")));  // inside its group
    EXPECT_FALSE(islands->IsIslandArea(&Part("1002")));  // on the edge of the map
    EXPECT_FALSE(islands->IsIslandArea(&Part("1007")));
    EXPECT_EQ(islands->FError, 0);
    EXPECT_GT(islands->FMoved, 0);
    // Found again by a search that puts no part into the plan before testing it, the island is out of the plan
    // already: nothing moved, and the search, which did its work, is no failure.
    const Owned<TFindParcelyNoParZar> again = New<TFindParcelyNoParZar>();
    again->SetInput(areas.Get());
    again->FTest = true;
    again->DoIt();
    EXPECT_EQ(again->GetOE()->Count(), 1);
    EXPECT_EQ(again->FError, 0);
    EXPECT_EQ(again->FMoved, 0);
    // In the group of 7 it is no island: the walk crosses into 7.
    Part("1007").SetSkupinaParcel(Part("1008").GetSkupinaParcel());
    const Owned<TFindParcelyNoParZar> joined = New<TFindParcelyNoParZar>();
    joined->SetInput(areas.Get());
    joined->DoIt();
    EXPECT_EQ(joined->GetOE()->Count(), 0);
    EXPECT_TRUE(Part("1007").FParZar);
    EXPECT_EQ(joined->FError, 0);
    EXPECT_GT(joined->FMoved, 0);  // 7 taken back into the plan

    // The two parcels on the sides of a line of accuracy 3.
    TKavonLineElement* marked = nullptr;
    for (auto* line : lines->ElementsOf<TKavonLineElement>()) {
        if (line->GetGeometry()->GetOwnersCount() >= 3 && !marked)
            marked = line;
    }
    ASSERT_NE(marked, nullptr);
    marked->FPresnost = 8;
    const Owned<TFindAreasWithLinePresnost> accuracy = New<TFindAreasWithLinePresnost>();
    accuracy->FAreas = areas.Get();
    accuracy->FLines = lines.Get();
    accuracy->FPresnost = 8;
    accuracy->DoIt();
    EXPECT_EQ(accuracy->GetOE()->GetName(), u"ATR_PUV 8");
    EXPECT_EQ(accuracy->GetOE()->Count(), 2);

    // Group 3 of the two corners is drawn in two pieces.
    Tgis_SkupinaParcel* corners = Unit().CreateSkupinaParcelCislo(3);
    Part("1001").SetSkupinaParcel(corners);
    Part("1013").SetSkupinaParcel(corners);
    DrawGroups();
    const Owned<TFindMultiAreas> multi = New<TFindMultiAreas>();
    multi->SetInput(groupAreas.Get());
    multi->DoIt();
    ASSERT_EQ(multi->GetOE()->Count(), 1);
    EXPECT_EQ(multi->GetOE()->Get(0), corners);
    EXPECT_EQ(multi->GetOE()->GetName(), u"Multi-Areas ");
}

} // namespace
} // namespace kib::test
