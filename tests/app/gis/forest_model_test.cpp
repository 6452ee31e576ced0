/*
 * Exercises the tree of forest units through the cursors that the forest model keeps on the
 * current unit of each level. Create calls find or make a unit and move the cursors, so calls such
 * as GetActualPorost depend on what was created or found last. The checks read properties as text,
 * and a group also answers with values of its stand, its surveyor and its linked parcels.
 */
#include "app/gis/forest/surveyors.h"
#include "gis_fixture.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "tests/support/new_process.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

using ForestModel = GisTest;

TEST_F(ForestModel, CursorsFindOrCreateAndClearThoseBelow)
{
    // Setting a cursor by its property only looks a unit up: there is no unit 5 yet, so it reads
    // -1, and CreateLSCislo has no parent to work under.
    forest->SetPropertyLongIntByName("LHC_Cislo", 5);
    EXPECT_EQ(Read(forest, "LHC_Cislo"), "-1");
    EXPECT_EQ(forest->CreateLSCislo(1), nullptr);

    Tgis_PorostniSkupina* group = forest->CreateSkupina(5, 1, 12, "b", "a", "2a");
    EXPECT_EQ(Read(group, "LHC LS_Kod Oddeleni Dilec Porost Skupina"), "5|1|12|b|a|2a");
    forest->CreateSkupina(5, 2, 40, "A", "a", "1");
    // Names are compared without regard to case, so B, A, 2A finds the group made as b, a, 2a, and
    // the compartments are still just 12 and 40.
    EXPECT_EQ(forest->CreateSkupina(5, 1, 12, "B", "A", "2A"), group);
    EXPECT_EQ(forest->GetOddCount(), 2);

    EXPECT_EQ(forest->GetOddeleniCislo(40), nullptr) << "only the current district is searched";
    // The failed lookup has cleared the compartment and what is below it, but not the district.
    EXPECT_EQ(Read(forest, "LS_Cislo Oddeleni_Cislo Skupina_Name"), "1|-1|");
    // With no current district the search reaches the other one too, and finding 40 makes its
    // district 2 current.
    forest->SetActualLS(nullptr);
    forest->GetOddeleniCislo(40)->SetName("41");
    EXPECT_EQ(Read(forest, "LS_Cislo Oddeleni_Cislo"), "2|41");
    EXPECT_EQ(forest->GetOddeleniCislo(40), nullptr);
    EXPECT_NE(forest->GetOddeleniCislo(41), nullptr);
}

TEST_F(ForestModel, CursorsLetGoOfDeletedUnits)
{
    auto* surveyor = data->Add<Tgis_Taxator>();
    Tgis_Porost* stand = forest->CreatePorost(5, 1, 12, "A", "a");
    stand->Set_Taxator(surveyor);
    forest->GetActualDilec()->GetItems()->FreeElement(stand);
    // Addresses can be compared because the old stand is still in memory; the address of a freed
    // one could be used again for the new.
    EXPECT_NE(forest->CreatePorostName("a"), stand) << "the surveyor still holds the old one";

    forest->GetActualPorost()->Set_Taxator(surveyor);
    forest->GetActualOddeleni()->Free();
    EXPECT_EQ(Read(forest, "LS_Cislo Oddeleni_Cislo Dilec_Name Porost_Name"), "1|-1||");
    EXPECT_EQ(Read(forest->CreatePorost(5, 1, 12, "A", "a"), "Oddeleni Dilec"), "12|A");
}

TEST_F(ForestModel, SumsAreasFitsRectanglesAndSorts)
{
    for (const auto& [compartment, letter, age] :
         {std::tuple(10, "B", 12), {10, "B", 3}, {10, "A", 1}, {9, "A", 2}}) {
        auto* group = forest->CreateSkupina(5, 1, compartment, letter, "a", QString::number(age));
        group->FVEK_ST = age;
        // A square of side 100 is 1 hectare, so the four sum to 4, while the fixed 0.5 shows in
        // Vymera. They start at x = 100 for age 1 and end at 1300 for age 12.
        GiveSquare(*group, age * 100, 0, 100)->SetFixedArea(0.5);
    }
    forest->UpdateAll();
    forest->Sort();

    EXPECT_EQ(Read(forest->GetActualLHC(), "Plocha"), "4");
    EXPECT_EQ(Read(forest->GetActualSkupina(), "Plocha Vymera"), "1|0,5");
    EXPECT_EQ(Read(forest, "MinX MaxX MaxY"), "100|1300|100");
    // The order is by number: as text, 10 would come before 9, and 12 before 3 further down.
    EXPECT_EQ(NamesIn(forest->GetActualLS()->GetItems()), "9 10");
    EXPECT_EQ(NamesIn(forest->GetOddeleniCislo(10)->GetItems()), "A B");
    EXPECT_EQ(NamesIn(forest->CreatePorost(5, 1, 10, "B", "a")->GetItems()), "3 12");
}

TEST_F(ForestModel, CategoriesAreComparedAsWholeEntries)
{
    Tgis_PorostniSkupina* group = forest->CreateSkupina(5, 1, 12, "A", "a", "1");
    // KAT puts its value first, NextKAT appends it, and a value already listed is not doubled. The
    // digit 1 occurs twice in 10,21 but is no entry there, so it is added.
    const struct {
        const char *before, *property, *value, *after;
    } cases[] = {
        {"A,B,C", "KAT", "B", "B,A,C"},   {"A,B,C", "KAT", "C", "C,A,B"}, {"", "KAT", "A", "A"},
        {"10,21", "KAT", "1", "1,10,21"}, {"10", "NextKAT", "1", "10,1"}, {"A,B", "NextKAT", "B", "A,B"},
    };
    for (const auto& c : cases) {
        group->Get_Porost()->FKATS = c.before;
        group->SetPropertyStringByName(c.property, c.value);
        EXPECT_EQ(Read(group, "KATS"), c.after);
    }
    for (const char* statute : {"12", "2", "12"})
        group->SetPropertyStringByName("NextZVL_STATUT", statute);
    EXPECT_EQ(Read(group, "ZVL_STATUT"), "12,2");
}

TEST_F(ForestModel, AGroupAnswersForItsStandAndMovesToAnother)
{
    Tgis_PorostniSkupina* group = forest->CreateSkupina(5, 1, 12, "A", "a", "1a.2");
    group->SetPropertyLongIntByName("Oddeleni", 99);
    EXPECT_EQ(Read(group, "POR MultiKatastr PureSkupina Oddeleni VLASTNIK Taxator"), "a|False|1a|12|0|-");

    Tgis_Porost* former = group->Get_Porost();
    group->Set_Porost(forest->CreatePorost(5, 1, 13, "C", "b"));
    EXPECT_EQ(Read(group, "Oddeleni Dilec Porost"), "13|C|b");
    EXPECT_TRUE(former->GetNoItems());
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(ForestModel, AnotherSurveyorBelowSplitsTheAssignment)
{
    auto* first = data->AddNamed<Tgis_Taxator>("  Jan  Novák ");
    auto* second = data->AddNamed<Tgis_Taxator>("Eva Malá");
    std::vector<Tgis_PorostniSkupina*> groups;
    for (const char* letter : {"A", "B", "C"})
        groups.push_back(forest->CreateSkupina(5, 1, 12, letter, "a", "1"));
    Tgis_Oddeleni* compartment = forest->GetActualOddeleni();
    compartment->Set_Taxator(first);
    // The group finds the surveyor set on its compartment, and VoqPro tells the level at which the
    // assignment was made.
    EXPECT_EQ(Read(groups[1], "Taxator VoqPro"), "Jan Novák|ODD");

    // Another surveyor for one part ends the joint assignment: the first now holds A and C singly
    // and the compartment shows a dash. Assigning the compartment again takes everything back.
    groups[1]->Get_Dilec()->Set_Taxator(second);
    EXPECT_EQ(Read(compartment, "Taxator VoqPro"), "-|ODD");
    EXPECT_EQ(Read(groups[1], "Taxator VoqPro"), "Eva Malá|DIL");
    EXPECT_EQ(NamesIn(first), "A C");

    compartment->Set_Taxator(first);
    EXPECT_EQ(NamesIn(first), "12");
    EXPECT_TRUE(second->NoElements());
    first->AddElement(second);
    EXPECT_EQ(first->Count(), 1);
}

TEST_F(ForestModel, TheFirstGroupLinksItsStandAndOthersGetLinksOfTheirOwn)
{
    Tgis_PorostniSkupina* first = forest->CreateSkupina(5, 1, 12, "A", "a", "1");
    Tgis_PorostniSkupina* second = forest->CreateSkupinaName("2");
    cadastre->CreateKatastrCislo(600100);
    Tgis_SkupinaParcel* here = cadastre->CreateSkupinaParcelCislo(1);
    Tgis_SkupinaParcel* there = cadastre->CreateSkupinaParcelCislo(2);

    first->SetSkupinaParcel(here);
    EXPECT_EQ(Read(second, "SK_PARC MultiKatastr"), "1|False");
    // A different parcel gives the second group a link of its own. Returning to the parcel of the
    // stand drops that link, and the stand is listed there once, not twice.
    second->SetSkupinaParcel(there);
    EXPECT_EQ(Read(second, "SK_PARC MultiKatastr"), "2|True");
    EXPECT_EQ(Read(first, "SK_PARC"), "1");
    second->SetSkupinaParcel(here);
    EXPECT_EQ(Read(second, "SK_PARC"), "1");
    EXPECT_FALSE(there->GetForestConnected());
    EXPECT_EQ(here->GetPorosty()->Count(), 1);

    cadastre->Disconnect();
    EXPECT_EQ(Read(second, "SK_PARC KU_KOD Oddeleni"), "0|0|12");
}

TEST_F(ForestModel, AModelFileKeepsLinksOwnersSurveyorsAndAreas)
{
    // The test runs in two processes. The second gets the saved file and makes its checks here;
    // the return keeps it from saving and starting another.
    if (const QString file = FileOfFirstProcess(); !file.isEmpty()) {
        const Owned<TEntity> loaded = OwnedAs<TEntity>(LoadModel(file));
        auto* loadedForest = loaded->FindElementClass<Tgis_ForestModel>();
        const QString names =
            "Plocha Vymera HOS Taxator VoqPro KU_KOD KU_Nazev SK_PARC LV MAJ_DRUH MAJ_KOD OLH_ID";
        // CreateSkupina finds the loaded group, as a new one would lack these values. A side of
        // 150 gives 2,25 hectares, and the owner's code 3120 splits into 3 and 120.
        EXPECT_EQ(Read(loadedForest->CreateSkupina(5, 1, 12, "A", "a", "7"), names),
                  "2,25|2,2|045|Jan Novák|DIL|600100|Lhota|1|31|3|120|L7");
        EXPECT_EQ(Read(loadedForest->GetActualLS()->GetLUs()->GetLu(0), "LU_KOD LU_NAZ"), "3|Hájek");
        return;
    }

    Tgis_PorostniSkupina* group = forest->CreateSkupina(5, 1, 12, "A", "a", "7");
    GiveSquare(*group, 0, 0, 150)->SetFixedArea(2.2);
    group->Get_Porost()->FHOS = "045";
    group->Get_Dilec()->Set_Taxator(data->AddNamed<Tgis_Taxator>("Jan Novák"));
    forest->GetActualLS()->CreateLUName("3")->FLU_NAZ = "Hájek";
    cadastre->CreateKatastrCislo(600100)->FNazev = "Lhota";
    // The calls on the cadastre name no parent, so their order counts: each works below what the
    // earlier ones made current.
    group->SetSkupinaParcel(cadastre->CreateSkupinaParcelComment("obec"));
    cadastre->CreateParcelaCislo(15, 2, -1)->FLV = 31;
    cadastre->CreateParCast()->SetMajitel(owners->CreateMajitelCislo("3120"));
    auto* managers = data->Add<TGis_OLHs>();
    cadastre->GetActualKatastr()->SetOLH(managers->CreateOLH_ID("L7"));

    const TempFolder folder;
    SaveModel(*data, folder.Path("data.zrn"));
    EXPECT_TRUE(PassesInNewProcess(folder.Path("data.zrn")));
}

} // namespace
} // namespace kib::test
