/*
 * Posts rows into linked plan tables and checks what the editing rules fill in, round or refuse.
 * The fixture hangs species and four views of the table NAVRH on one storey, and damage on
 * species, so a detail row belongs to the record its master stands on. The tests read results back
 * from the datasets, and refusals from the scripted prompt that collects the messages.
 */
#include "app/storage/rows/editing_rules.h"

#include "app/storage/schema/plan_schema.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

using testing::ElementsAre;

/// The linked tables of an empty plan, standing on one storey of 40 years.
class EditingRules : public testing::Test {
protected:
    EditingRules()
    {
        CreatePlanTables(*database);
        for (Dataset* view : {&species, &cleaning, &thinning, &regeneration, &afforestation})
            view->SetMaster(&storeys, "ID");
        damage.SetMaster(&species, "ID");
        // The datasets are told apart by position alone and share one type, so a swapped pair
        // would compile and get the wrong rules.
        AttachEditingRules({compartments, subCompartments, stands, groups, storeys, species, cleaning,
                            thinning, regeneration, afforestation, damage, counters},
                           ParadoxSet::Voq97);
        for (Dataset* table : {&compartments, &subCompartments, &stands, &groups, &storeys, &species,
                               &cleaning, &thinning, &regeneration, &afforestation, &damage, &counters})
            table->Open();
        // The storey is posted before the species, which needs a master record to hang on.
        Add(storeys, {{"ID", 1}, {"ETAZ", "4"}, {"VEK", 40}});
        Add(species, {{"ID", 1}, {"DR_ZKR", "SM"}});
    }

    static void Add(Dataset& table, const std::map<QString, FieldValue>& values)
    {
        table.Insert();
        // The map yields its columns sorted by name, not as listed: DR_ZKR is set before ID.
        for (const auto& [column, value] : values)
            table[column].SetValue(value);
        table.Post();
    }

    ScriptedPrompt prompt;
    TempFolder folder;
    const DatabasePtr database = Database::Paradox(folder.Path());
    const QString byKind = "Vazba;N_Druh_vykonu;ID";
    Dataset compartments{database, "ODDELENI"}, subCompartments{database, "DILEC"},
        stands{database, "POROST"}, groups{database, "PS"}, storeys{database, "ETAZ"},
        species{database, "DREVINA", "VAZBA"}, cleaning{database, "NAVRH", byKind},
        thinning{database, "NAVRH", byKind}, regeneration{database, "NAVRH", byKind},
        afforestation{database, "NAVRH", byKind}, damage{database, "POSKOZ", "VAZBA"},
        counters{database, "ID"};
};

TEST_F(EditingRules, AGroupGetsADesignationAndAreasInEvenHundredths)
{
    Add(groups, {{"PSK_P", 1.125}, {"PSK_V", 1.375}});
    EXPECT_EQ(groups["PSK"].AsString(), "vv");
    // 112.5 and 137.5 hundredths both lie halfway and go to the even neighbour, 112 and 138.
    EXPECT_EQ(groups["PSK_P"].AsFloat(), 1.12);
    EXPECT_EQ(groups["PSK_V"].AsFloat(), 1.38);
}

TEST_F(EditingRules, ThinningHasOneRowForEachSpecies)
{
    Add(thinning, {});
    EXPECT_EQ(thinning["N_Nalehavost"].AsString(), "1");
    thinning.Insert();
    thinning.Cancel();
    EXPECT_THAT(prompt.Texts(), ElementsAre("Nelze přidávat, chybí další dřevina."));

    // Posting a second species brings its thinning row with it: the count goes from 1 to 2 without
    // an insert into thinning.
    Add(species, {{"ID", 2}, {"DR_ZKR", "BK"}});
    thinning.Last();
    EXPECT_EQ(thinning.RecordCount(), 2);
    EXPECT_EQ(thinning["N_Zkratka_Dreviny"].AsString(), "BK");
    EXPECT_EQ(thinning["ID"].AsInteger(), 2);
    // NAVRH holds two thinning rows by now, but this view of the same table shows neither.
    EXPECT_TRUE(regeneration.IsEmpty());
}

TEST_F(EditingRules, RefusesWrongAfforestationAndRepeatedDamage)
{
    Add(afforestation, {{"N_Druh_Vykonu", 3}, {"N_Zkratka_Dreviny", "XYZ"}});
    Add(afforestation, {{"N_Druh_Vykonu", 6}, {"N_Zkratka_Dreviny", "SM"}});
    Add(afforestation, {{"N_Druh_Vykonu", 3}, {"N_Zkratka_Dreviny", "SM"}, {"N_Procento", 50}});
    EXPECT_EQ(afforestation.RecordCount(), 1);
    EXPECT_EQ(afforestation["ZpZadTV"].AsString(), "1");

    Add(damage, {{"Druh_poskozeni", 2}});
    Add(damage, {{"Druh_poskozeni", 2}});
    EXPECT_EQ(damage.RecordCount(), 1);
    ASSERT_EQ(prompt.Texts().size(), 2);
    EXPECT_EQ(prompt.Texts()[0], "Chybně zales.dřevina  4 \"XYZ\"");
}

} // namespace
} // namespace kib::test
