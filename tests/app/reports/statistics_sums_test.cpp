/*
 * Builds one small forest compartment in memory for a test, adds it to the statistics sets of a
 * management unit and checks the rows that come out. A test first creates sub-compartments,
 * stands, groups and storeys, then has a set take up the compartment, and may run the set's
 * follow-up steps by their script names. The sets belong to the unit and read the compartment
 * through a pointer, so whatever a test builds must be in place before the adding. Names that come
 * from code lists are served by a temporary Paradox table made current for the test.
 */
#include "app/codelists/books/management_sets.h"
#include "app/codelists/mensuration/sites.h"
#include "app/codelists/tables/code_tables.h"
#include "app/reports/register.h"
#include "app/reports/statistics/statistics_set.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/workbook/workbook_files.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/test_unit.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace kib {
namespace {

using namespace test;

/// A code table of the Paradox code lists with its rows: the key field "Kod" and text fields.
class CodeTableFixture {
public:
    // The table is created on disk, filled through the same table class that the holder takes, and
    // the holder is then made the current one for code lookups. Make the fixture before adding the
    // compartment and keep it in scope while names are read. Every row needs at least as many
    // texts as there are fields, since they are matched by position.
    CodeTableFixture(CodeTable which, const QStringList& fields, const std::vector<QStringList>& rows)
    {
        std::vector<FieldDef> columns;
        for (const QString& field : fields)
            columns.push_back(TextColumn(field, 80));
        const auto database = Database::Paradox(folder_.Path());
        database->CreateTable({"Codes", columns});
        table_ = std::make_unique<TMujTFDQueryTTable>(database, "Codes");
        table_->Open();
        for (const QStringList& row : rows) {
            table_->Append();
            for (int i = 0; i < fields.size(); ++i)
                (*table_)[fields[i]].SetString(row[i]);
            table_->Post();
        }
        // The holder is handed a bare pointer; the table stays owned by table_ in this fixture.
        holder_->SetTable(which, table_.get());
        SetCurrentParadoxHolder(holder_.Get());
    }

private:
    // Members are destroyed in reverse order, so the holder goes first, then the table it points
    // to, and the folder with the table's files last.
    const TempFolder folder_;
    std::unique_ptr<TMujTFDQueryTTable> table_;
    const Owned<tciselnik_TB> holder_ = New<tciselnik_TB>();
};

/// A new element of the collection with only its designation.
template <class T>
T* AddPlain(TypedSet<T>* set, const char* property, const QString& designation)
{
    T* element = set->AddNew(designation);
    // The designation is also written through the named property, because the property that holds
    // it differs by level: DIL, POR, PSK, ETAZ or DR_ZKR.
    element->SetPropertyStringByName(property, designation);
    element->VlastnostiMNCreate();
    return element;
}

class StatisticsSums : public testing::Test {
protected:
    // The reports are registered before a test looks up a set by its property name. Compartment
    // number 12 returns in expected texts such as "Celé odd.12" and in the key of the
    // organisational units.
    StatisticsSums()
    {
        RegisterReports();
        compartment->SetODD(12);
    }

    /// The set, switched on and given the compartment.
    TStatistickaMnozina& Set(const char* property)
    {
        // Neither the lookup nor the cast is checked, so the name must be that of a public
        // property of the unit holding a statistics set.
        auto* set = static_cast<TStatistickaMnozina*>(
            unit->Class().FindPublicProperty(QString(property))->Get(*unit).ToObject());
        set->FProvadetVypocet = true;
        // The set gets a bare pointer; the compartment remains owned by the test fixture.
        set->inputOddeleni = compartment.Get();
        return *set;
    }
    TStatistickaMnozina& Added(const char* property)
    {
        // Adds the compartment as it stands at this moment. Groups built later are not in the
        // rows, and a test that wants a fresh result calls smazVypocty before adding again.
        TStatistickaMnozina& set = Set(property);
        set.PripoctiOddeleni();
        return set;
    }

    TPorost* Stand(const char* sub, const char* designation)
    {
        // An existing sub-compartment is used again, so Stand("A", "a") and Stand("A", "b") become
        // two stands of one "A". The stand itself is new at each call, even with a designation
        // already used.
        TDilec* found = compartment->DilecJmenem(sub);
        if (!found)
            found = AddPlain(compartment->DilecMN(), "DIL", sub);
        return AddPlain(found->PorostMN(), "POR", designation);
    }
    TPorostniSkupina* Group(TPorost* stand, const char* designation, double area)
    {
        TPorostniSkupina* group = AddPlain(stand->PorostniSkupinaMN(), "PSK", designation);
        group->SetPropertyFloatByName("Plocha", area);
        return group;
    }
    TEtaz* Storey(TPorostniSkupina* group, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // The count is read before the storey is added, so the first storey of a group is "1" and
        // the next "2".
        TEtaz* storey = AddPlain(group->EtazMN(), "ETAZ", QString::number(group->EtazMN()->Count() + 1));
        for (const auto& [property, value] : values)
            storey->SetPropertyStringByName(property, value);
        return storey;
    }

    // The order matters: the program folder, the prompt and the kind of plan data are set up
    // before the unit and the compartment are created, and outlive them.
    const PlanProgramFolder program;
    ScriptedPrompt prompt;
    const ScopedValue<TTypDatLHP> kind{AktualniTypDatLHP, TTypDatLHP::voq98};
    const Owned<TLesniCelek> unit = New<TLesniCelek>();
    const Owned<TOddeleni> compartment = New<TOddeleni>();
};

// Age 400 lies beyond the 30 classes, so its area of 4 is expected in row 30. Folding then leaves
// 17 rows, the last one holding classes 17 to 30 together.
TEST_F(StatisticsSums, AgeClassesFoldFrom18AndSpreadTheNormalAreaOnce)
{
    TPorostniSkupina* group = Group(Stand("A", "a"), "1", 4);
    Storey(group, {{"VEK", "400"}, {"ETAZ_PP", "4"}, {"OBMYTI", "200"}, {"OBN_DOBA", "40"}});
    Storey(group, {{"VEK", "0"}, {"ETAZ_PP", "1"}, {"OBMYTI", "200"}, {"OBN_DOBA", "40"}});
    TStatistickaMnozina& ages = Added("PlochyVEK_STMN");
    TStatistickaMnozina& rotations = Added("PlochyObmytObnDobaMN");
    EXPECT_EQ(ages.Count(), 30);
    EXPECT_DOUBLE_EQ(ages.NajdiRadek("30")->Real("nPlocha1"), 4);
    // Both storeys count for the rotation, the one aged 0 not by age class.
    EXPECT_DOUBLE_EQ(rotations.NajdiRadek("200_40")->Real("nPlocha"), 5);
    std::vector<double> shares;
    // Each class is represented by its middle age: class 1 by 5 years, class 30 by 295.
    for (int k = 1; k <= 30; ++k)
        shares.push_back(NormalitaObnovy(10 * k - 5, 200, 40));
    const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
    // A second save runs the step again: it must leave the folded set as it is.
    for (int run = 0; run < 2; ++run) {
        rotations.CallMethodByName("DoplnNormalituDoPlochyVEK_ST", {static_cast<TElement*>(&ages)});
        ASSERT_EQ(ages.Count(), 17);
        // The normal area spreads the whole rotation area, 4 + 1 = 5, in proportion to the shares,
        // so the storey aged 0 counts here although it has no age class.
        EXPECT_NEAR(ages.NajdiRadek("1")->Real("NormalniPlocha"), shares[0] / sum * 5, 1e-9);
        // Index 16 is class 17, the row into which the older classes are folded.
        const double older = std::accumulate(shares.begin() + 16, shares.end(), 0.0) / sum * 5;
        ASSERT_GT(older, 0.0001);
        TStatistickyRadek& last = *ages.NajdiRadek("17");
        EXPECT_NEAR(last.Real("NormalniPlocha"), older, 1e-9);
        EXPECT_DOUBLE_EQ(last.Real("nPlocha1"), 4);
        EXPECT_NEAR(last.Real("PodilKNormalite"), 4 / older, 1e-9);
        // Row 1 has a normal area but no actual one, so its ratio is 0.
        EXPECT_EQ(ages.NajdiRadek("1")->Real("PodilKNormalite"), 0);
    }
}

// Set 43 has an area of 10, split 30, 30, 15, 15, 5 and 5 percent among six species. Set 5 has an
// area of 2 and no species in the default table, and its row key is padded to "05".
TEST_F(StatisticsSums, TargetSetsSplitIntoTheirTargetSpeciesByTheirTable)
{
    const TempFolder phs;
    Group(Stand("A", "a"), "1", 10)->SetPropertyIntByName("CIL_HS", 43);
    Group(Stand("A", "b"), "1", 2)->SetPropertyIntByName("CIL_HS", 5);
    TStatistickaMnozina& split = Added("PlochyCilHSDrevMN");
    split.CallMethodByName("dopocitejDreviny", {phs.Path()});
    // Species are numbered from 1 to MaxDrev. Collecting them in a map keeps the check independent
    // of their order.
    const auto species = [](TElement* row) {
        std::map<QString, double> areas;
        for (int i = 1; i <= row->GetPropertyIntByName("MaxDrev"); ++i)
            areas[row->CallMethodByName("Drevina", {i}).ToText()] =
                row->CallMethodByName("PlochaDreviny", {i}).ToFloat();
        return areas;
    };
    const std::map<QString, double> expected = {{"BO", 3},   {"DB", 1.5}, {"SM", 3},
                                                {"LP", 0.5}, {"BK", 1.5}, {"JD", 0.5}};
    EXPECT_EQ(species(split.NajdiRadek("43")), expected);
    EXPECT_EQ(split.NajdiRadek("43")->Text("nNazevCilHS"), NazevCilovehoHS(43));
    // The target set without species in the table gets none; the total row comes last.
    EXPECT_EQ(split.NajdiRadek("05")->GetPropertyIntByName("MaxDrev"), 0);
    TElement* total = split.Get(split.Count() - 1);
    EXPECT_EQ(total->GetPropertyStringByName("nCilHS"), "Celkem");
    EXPECT_EQ(species(total), expected);
    // The share is of the area that has species: 3 of 10 is 30 percent, while 3 of the full 12
    // would be 25.
    EXPECT_NEAR(total->CallMethodByName("PodilDreviny", {1}).ToFloat(), 30, 1e-9);

    // Written once, with the default shares; then read as the user leaves it.
    const QString file = phs.Path() + "/cilHSDrev.DB";
    PxFile table = OpenWithPxlib(file);
    EXPECT_EQ(PX_get_num_records(table.get()), 53);
    // The pxlib handle is released before the same file is opened for editing.
    table.reset();
    {
        Dataset edited(Database::Paradox(phs.Path()), "cilHSDrev");
        edited.Open();
        for (edited.First(); !edited.Eof(); edited.Next())
            if (edited["CilHS"].AsString() == "43" && edited["DREV"].AsString() == "SM") {
                edited.Edit();
                // 12.5 percent rounds to the even 12, which gives 10 * 12 / 100 = 1.2 below.
                edited["Procento"].SetFloat(12.5);
                edited.Post();
            }
        // Halves go to even; a set may take more species than the old hundred.
        for (int i = 0; i < 120; ++i) {
            edited.Insert();
            edited["CilHS"].SetString("5");
            edited["DREV"].SetString(QString::number(i));
            // 12.6 rounds to 13 and gives 2 * 13 / 100 = 0.26; 0.5 rounds to 0, yet those species
            // still count in MaxDrev.
            edited["Procento"].SetFloat(i == 0 ? 12.6 : 0.5);
            edited.Post();
        }
        edited.Close();
    }
    // Without clearing, the second adding would come on top of the first; the 1.2 expected for
    // spruce is 12 percent of 10, not of 20.
    unit->CallMethodByName("smazVypocty");
    TStatistickaMnozina& again = Added("PlochyCilHSDrevMN");
    again.CallMethodByName("dopocitejDreviny", {phs.Path()});
    EXPECT_DOUBLE_EQ(species(again.NajdiRadek("43"))["SM"], 1.2);
    TElement* many = again.NajdiRadek("05");
    ASSERT_EQ(many->GetPropertyIntByName("MaxDrev"), 120);
    EXPECT_DOUBLE_EQ(many->CallMethodByName("PlochaDreviny", {1}).ToFloat(), 2 * 13 / 100.0);
    EXPECT_DOUBLE_EQ(many->CallMethodByName("PlochaDreviny", {2}).ToFloat(), 0);
}

// Radek returns the row of a key and makes it when there is none; NajdiRadek only looks and gives
// null. Case is ignored, also for accented letters, but accents count: "Zdar 7" does not find
// "Žďár 7".
TEST_F(StatisticsSums, RowsAreFoundByTheirKeyInAnyCaseAlsoWithAccentsAndMadeAgainOnceFreed)
{
    TStatistickaMnozina& set = Set("PlochyOLHMN");
    TStatistickyRadek* plain = set.Radek("KRAJ A 12");
    TStatistickyRadek* accented = set.Radek("Žďár 7");
    EXPECT_EQ(set.Radek("kraj a 12"), plain);
    EXPECT_EQ(set.NajdiRadek("Kraj A 12"), plain);
    EXPECT_EQ(set.Radek("žĎÁR 7"), accented);
    EXPECT_EQ(set.NajdiRadek("ŽĎÁR 7"), accented);
    EXPECT_EQ(set.NajdiRadek("Zdar 7"), nullptr);
    EXPECT_EQ(set.Count(), 2);
    // Freeing a row must take it out of the set and out of the key lookup, or the next search
    // would return a dangling pointer. The pointer accented is dead from here on.
    accented->Free();
    TStatistickyRadek* again = set.Radek("žďár 7");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(set.NajdiRadek("ŽĎÁR 7"), again);
    EXPECT_EQ(set.Count(), 2);
}

// Codes "7" and "07" are different managers, so they must not be compared as numbers. Row keys are
// the code padded with spaces on the left to five characters.
TEST_F(StatisticsSums, ManagersAreKeyedByTheirCodeAsWritten)
{
    const CodeTableFixture managers(CodeTable::TB_OLH, {"Kod", "OLH", "POPIS"},
                                    {{"7", "Lesy obce", "obecní"}, {"07", "Lesy kraje", "krajské"}});
    for (const char* code : {"7", "07", "7"}) {
        TPorost* stand = Stand("A", code);
        stand->SetPropertyStringByName("OLH_98", code);
        stand->SetPropertyStringByName("OLH_LIC", QString("licence ") + code);
        Group(stand, "1", 1);
    }
    TStatistickaMnozina& set = Added("PlochyOLHMN");
    ASSERT_EQ(set.Count(), 2);
    TStatistickyRadek& seven = *set.NajdiRadek("    7");
    TStatistickyRadek& zeroSeven = *set.NajdiRadek("   07");
    EXPECT_EQ(seven.Text("OLH"), "Lesy obce");
    EXPECT_EQ(zeroSeven.Text("POPIS"), "krajské");
    // Two of the three stands have code "7", hence twice the area; the next check keeps the
    // comparison from passing with both at zero.
    EXPECT_DOUBLE_EQ(seven.Real("PorostniPuda"), 2 * zeroSeven.Real("PorostniPuda"));
    EXPECT_GT(zeroSeven.Real("PorostniPuda"), 0);
}

// Both groups of area 2 lie in EVL 12, EVL 13 and zone 2 of CHKO 5. A group counts in full in each
// of its areas, so all three rows show 4 and their sum exceeds the area of the stand.
TEST_F(StatisticsSums, ProtectedAreasAddAGroupToEachOfItsAreasAndNameTheCoveredParts)
{
    const CodeTableFixture areas(CodeTable::TB_CHKO, {"Kod", "POPIS"}, {{"5", "Křivoklátsko - CHKO"}});
    TPorost* stand = Stand("A", "a");
    stand->SetPropertyStringByName("ORG_UROVEN1", "3");
    for (const char* designation : {"1a", "1b"}) {
        TPorostniSkupina* group = Group(stand, designation, 2);
        group->SetPropertyIntByName("CHKO_KOD", 5);
        group->SetPropertyIntByName("CHKO_Z_KOD", 2);
        group->SetCodes(MultiCode::EVL, "12/13", u'/');
    }
    TStatistickaMnozina& whole = Added("SkupinyOchrPrirMN");
    TStatistickaMnozina& sums = Added("PlochyOchrPrirMN");
    ASSERT_EQ(whole.Count(), 3);
    ASSERT_EQ(sums.Count(), 3);
    for (TStatistickaMnozina* set : {&whole, &sums}) {
        std::map<QString, double> byArea;
        for (TStatistickyRadek* row : set->Radky())
            byArea[row->Text("OchrPrir") + row->Text("SpecOchr") + "/" + row->Text("Zona")] =
                row->Real("porPuda");
        EXPECT_EQ(byArea, (std::map<QString, double>{{"EVL12/0", 4}, {"EVL13/0", 4}, {"CHKO5/2", 4}}));
    }
    EXPECT_EQ(sums.Radky().back()->Text("OchrJmeno"), "Křivoklátsko - CHKO");
    // All groups of the compartment are covered at this point, so the text names the whole
    // compartment instead of listing parts.
    for (TStatistickyRadek* row : whole.Radky())
        EXPECT_EQ(row->Text("ZkrDilPorPSK"), "Celé odd.12");
    EXPECT_EQ(whole.Radky().front()->Text("OrgUR1Och"), "3");
    {
        // A selection by kind, written any way, shares the rows and leaves them when it goes.
        Owned<TElement> selection(
            As<TElement>(sums.CallMethodByName("vyberPodleOchrPrir", {" chko"}).ToObject()));
        ASSERT_EQ(static_cast<TEntity&>(*selection).Count(), 1);
        EXPECT_EQ(static_cast<TEntity&>(*selection).Get(0), sums.NajdiRadek("CHKO|5|2"));
    }
    EXPECT_EQ(sums.Count(), 3);
    // Scripts find the rows of the compartment just added, and make new ones.
    TElement* chko = nullptr;
    for (TStatistickyRadek* row : whole.Radky())
        if (row->Text("OchrPrir") == "CHKO")
            chko = row;
    // Asks for area 5, zone "2" and compartment 12. With kind CHKO this is the row already there;
    // with PR there is none, so one is made and the count goes from 3 to 4.
    const auto find = [&](const char* kind) {
        return As<TElement>(whole
                                .CallMethodByName("najdiNeboVytvorPrvekOchr",
                                                  {QString(kind), 5, QString("x"), QString("2"), QString("3"),
                                                   QString(), QString(), 12, QString(), QString(), QString()})
                                .ToObject());
    };
    EXPECT_EQ(find("CHKO"), chko);
    EXPECT_NE(find("PR"), nullptr);
    EXPECT_EQ(whole.Count(), 4);

    // Part of a stand, and a sub-compartment without parts, which covers nothing.
    unit->CallMethodByName("smazVypocty");
    // The uncovered group "2" makes the cover partial, so the covered groups are listed after
    // their sub-compartment and stand.
    Group(stand, "2", 1);
    Stand("B", "a");
    TStatistickaMnozina& part = Added("SkupinyOchrPrirMN");
    EXPECT_EQ(part.Radky().front()->Text("ZkrDilPorPSK"), "Aa(1a,1b)");
}

// Levels " 1" and "1" mean the same unit, so their two stands of area 1 share a row with 2. In the
// key, unit 2 stands in front and compartment 12 at the end, filled up with zeros.
TEST_F(StatisticsSums, StandsOfOneOrganisationalUnitShareARowPerCompartment)
{
    for (const char* level : {" 1", "1", "2"}) {
        TPorost* stand = Stand("A", level);
        stand->SetPropertyStringByName("ORG_UROVEN1", level);
        Group(stand, "1", 1);
    }
    TStatistickaMnozina& set = Added("OddeleniPoOrgUrovnichMN");
    ASSERT_EQ(set.Count(), 2);
    EXPECT_DOUBLE_EQ(set.Radky().front()->Real("NPorostniPuda"), 2);
    EXPECT_EQ(set.Radky().back()->GetPropertyStringByName("ORG1ORG2ODD"), "0002000000000012");
}

// The letter in second place decides the series: 3K1 and 3N2 both go to "Kysela", 1.5 + 1.5 = 3.
TEST_F(StatisticsSums, ForestTypesCountByTrophicSeriesAndOthersAreLeftOutWithALine)
{
    TPorost* stand = Stand("A", "a");
    for (const auto& [designation, type] :
         {std::pair{"1", "3K1"}, {"2", "3N2"}, {"3", "3E1"}, {"4", "3"}, {"5", ""}}) {
        TPorostniSkupina* group = Group(stand, designation, 1.5);
        group->SetPropertyStringByName("LT", type);
    }
    TStatistickaMnozina& set = Set("PlochyTrofickychRadMN");
    // Prepares the rows of all eight series before the compartment is added, so series without
    // area are present too.
    set.CallMethodByName("inicializace");
    set.PripoctiOddeleni();
    ASSERT_EQ(set.Count(), 8);
    EXPECT_DOUBLE_EQ(set.NajdiRadek("Kysela")->Real("nPlocha"), 3);
    EXPECT_EQ(set.Radky().front()->Text("nTrofickaRada"), "Extrémní řada  (X,Z,Y)");
    // Each group that no series takes is named, also one whose type is too short to have one, or empty.
    ASSERT_EQ(set.protokol.size(), 3) << qPrintable(set.protokol.join('\n'));
    EXPECT_TRUE(set.protokol[0].contains("lesní typ 3E1 nepatří")) << qPrintable(set.protokol[0]);
    EXPECT_TRUE(set.protokol[1].contains("lesní typ 3 nepatří")) << qPrintable(set.protokol[1]);
    EXPECT_TRUE(set.protokol[2].contains("lesní typ (žádný) nepatří")) << qPrintable(set.protokol[2]);
}

/// Spruce rows of the age-height set: age, height and reduced area.
void AddHeights(TStatistickaMnozina& set, std::initializer_list<std::tuple<int, int, double>> rows)
{
    for (const auto& [age, height, area] : rows) {
        // The key is age and height in three digits each, such as "100_020". Values are set, not
        // added, so a repeated pair replaces the earlier area.
        TStatistickyRadek& row = *set.Radek(QString::number(age).rightJustified(3, '0') + "_" +
                                            QString::number(height).rightJustified(3, '0'));
        row.Set("nVEK", age);
        row.Set("nVyska", height);
        row.Set("nRedPlocha", area);
    }
}

// Of the three storeys only age 20 with height 2 is kept: 19 years is too young and height 1 too
// low.
TEST_F(StatisticsSums, SpruceHeightsGiveMedianSharesAndMatrixAlsoBeyondTheTables)
{
    TPorostniSkupina* group = Group(Stand("A", "a"), "1", 2);
    for (const auto& [age, height] : {std::pair{"19", "10"}, {"20", "1"}, {"20", "2"}}) {
        TEtaz* storey = Storey(group, {{"VEK", age}, {"ETAZ_PP", "1"}, {"ETAZ_PS", "50"}});
        TDrevina* species = AddPlain(storey->DrevinaMN(), "DR_ZKR", "SM");
        species->SetPropertyStringByName("ZAST", "100");
        species->SetPropertyStringByName("VYSKA", height);
    }
    TStatistickaMnozina& set = Added("PlochyVEK_VyskaMN");
    ASSERT_EQ(set.Count(), 1);
    EXPECT_TRUE(set.NajdiRadek("020_002"));

    set.SmazVsechnyPrvkyVMnozine();
    // Around age 100 the areas by height are 2 at 20 m and 1 each at 22 and 24 m, so half is
    // reached at 20. The row aged 94 must stay out, as its area of 5 would pull the median to 30.
    AddHeights(set, {{100, 20, 2}, {95, 22, 1}, {105, 24, 1}, {94, 30, 5}});
    EXPECT_EQ(set.CallMethodByName("VyskaMedianu", {100}).ToInteger(), 20);
    EXPECT_EQ(set.CallMethodByName("VyskaMedianu", {300}).ToInteger(), -1);
    // Heights above 50 m count in the top bucket; decades from 185 years in the last.
    AddHeights(set, {{200, 60, 10}, {190, 58, 1}});
    EXPECT_EQ(set.CallMethodByName("VyskaMedianu", {197}).ToInteger(), 50);
    set.CallMethodByName("doplnProcRedPlochy");
    // The rows now add up to 20, of which this one has 2, so 10 percent.
    EXPECT_NEAR(set.NajdiRadek("100_020")->Real("nProcRedPlochy"), 10, 1e-9);
    EXPECT_EQ(set.NajdiRadek("100_020")->Int("StRedPlochy"), 1);
    double lastDecade = 0;
    // Summed over the site classes, the last decade must hold both old rows, 10 + 1 = 11, even
    // though their heights lie beyond the tables.
    for (int siteClass = 1; siteClass <= 15; ++siteClass)
        lastDecade += set.CallMethodByName("ZastoupBonit", {17, siteClass}).ToFloat();
    EXPECT_DOUBLE_EQ(lastDecade, 11);
    // Nothing at all: shares of nothing are nothing.
    set.SmazVsechnyPrvkyVMnozine();
    // The total area is 0 here, so the share must come out as 0 and not as the result of a
    // division by zero.
    AddHeights(set, {{40, 10, 0}});
    set.CallMethodByName("doplnProcRedPlochy");
    EXPECT_EQ(set.NajdiRadek("040_010")->Real("nProcRedPlochy"), 0);
}

// Age, height and area are read from columns 2, 7 and 8. The two rows for 100 years and 24 m add
// up to 2, with a decimal comma in one and a point in the other.
TEST_F(StatisticsSums, GrowthTableWorkbookReplacesTheAgeHeightRows)
{
    Workbook book;
    Worksheet& sheet = book.AddSheet("TABULKA0");
    const std::vector<QStringList> rows = {
        {"vek", "vyska", "plocha"}, {"100", "24", "1,5"}, {"100", "24", "0.5"}, {"19", "24", "9"},
        {"60", "1", "9"},           {"", "30", "9"},      {"70", "30", "9"}};
    for (int r = 0; r < int(rows.size()); ++r)
        for (const auto& [column, value] : {std::pair{2, rows[r][0]}, {7, rows[r][1]}, {8, rows[r][2]}})
            if (!value.isEmpty())
                sheet.SetText(r, column, value);
    const QString path = JoinPath(ProgramFolder(), "rust.xls");
    WriteWorkbook(book, path);
    TStatistickaMnozina& set = Set("PlochyVEK_VyskaMN");
    // This earlier row must be gone after the import, which is why a single row is expected at the
    // end.
    AddHeights(set, {{40, 10, 3}});
    // With no workbook named in the settings yet, the import raises an error; the entry written
    // next gives a bare file name, which is looked up in the program folder.
    EXPECT_THROW(set.CallMethodByName("PripoctiZXLXodZULMY"), Error);
    IniFile(JoinPath(ProgramFolder(), "KIB.INI")).WriteString("Vypocty", "RustovaTabulka", "rust.xls");
    EXPECT_EQ(GrowthTableWorkbook(), path);
    set.CallMethodByName("PripoctiZXLXodZULMY");
    // The rows up to the first without an age; the young, the low and the unread left out.
    ASSERT_EQ(set.Count(), 1) << qPrintable(prompt.Texts().join('\n'));
    EXPECT_DOUBLE_EQ(set.NajdiRadek("100_024")->Real("nRedPlocha"), 2);
}

} // namespace
} // namespace kib
