/*
 * Exercises the code books held by one `TCiselZarno`: saving and loading, lookups that fall back
 * to a wider match, rules derived from a loaded table, and owners with their stands. The fixture
 * gives each test fresh books, a temporary folder and a world whose prompt collects messages, so a
 * refusal is checked through its text. Books are filled with AddNew and then asked for an answer.
 * The loaded MZD table and the query row factory live outside the books, so whoever sets them has
 * to put them back. Parsing of stand designations needs no books and runs without the fixture.
 */
#include "app/codelists/books/code_books.h"

#include "app/codelists/books/conditions.h"
#include "app/codelists/books/stand_designation.h"
#include "app/codelists/mensuration/minimum_shares.h"
#include "app/codelists/register.h"
#include "kernel/class_registry.h"
#include "platform/dataset/dataset.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

class CodeBooks : public testing::Test {
protected:
    CodeBooks() { RegisterCodeLists(); }
    // The loaded MZD table is shared beyond this object; left filled, it would change the answers
    // that later tests in the same process get.
    ~CodeBooks() override { SetLoadedMzdTable({}); }

    // Writes each rule as set, forest type, species and share, in book order, so an expected list
    // also checks the order.
    QStringList MzdRules()
    {
        QStringList rules;
        for (const TMZDHospSoub* rule : books->MZDHospSoubMN()->Items())
            rules << QStringList{rule->FCISLO_HS, rule->FLT_SLT, rule->FDR_ZKR, QString::number(rule->FMZD)}
                         .join(' ');
        return rules;
    }

    // The stands share department 12 and part A, so stand "b" is addressed as "12Ab".
    Tmajetky* AddOwner(const QString& code, const QStringList& stands)
    {
        Tmajetky* owner = books->majetkyMN()->AddNew();
        owner->FMAJ_KOD = code;
        for (const QString& stand : stands) {
            TMajPoPorostech* record = owner->MajPoPorostechMN()->AddNew();
            record->FODD = 12;
            record->FDIL = "A";
            record->FPOR = stand;
        }
        return owner;
    }

    test::TestWorld world;
    test::TempFolder folder;
    Owned<TCiselZarno> books = New<TCiselZarno>();
};

// Two saves write separate file sets into one folder. Loading decides file by file: the later
// save's file is used where it exists, otherwise that of `ulozSeDoZrnuCIS2015`.
TEST_F(CodeBooks, PresentDecreeFilesWinOneByOneAndMissingOnesLeaveEmptyBooks)
{
    books->cisHsMN()->AddNew()->FCISLO_HS = "old";
    books->DrKtgPhsMN()->AddNew()->FZkrDrev = "SM";
    books->DrKtgPhsMN()->FKTGaZvlStDohromady = false;
    ASSERT_TRUE(books->ulozSeDoZrnuCIS2015(folder.Path()));
    books->cisHsMN()->At(0)->FCISLO_HS = "new";
    books->DrKtgPhsMN()->At(0)->FZkrDrev = "BK";
    ASSERT_TRUE(books->ulozSeDoZrnuCIS(folder.Path()));
    // Without DrKtgPhs19.Zrn the older "SM" must come back instead of "BK"; with both LTPhs files
    // gone, no source remains for that book.
    for (const char* file : {"DrKtgPhs19.Zrn", "LTPhs19.Zrn", "LTPhs.Zrn"})
        ASSERT_TRUE(QFile::remove(folder.Path(file)));
    // This leftover entry shows that a book without a file is emptied by loading, not left as it
    // was.
    books->LesTypPhsMN()->AddNew();

    books->nactiSeZZrnu(folder.Path(), true);
    EXPECT_EQ(books->cisHsMN()->ZaSebouStr("CISLO_HS", ","), "new");
    EXPECT_EQ(books->DrKtgPhsMN()->ZaSebouStr("ZkrDrev", ","), "SM");
    EXPECT_FALSE(books->DrKtgPhsMN()->FKTGaZvlStDohromady);
    EXPECT_TRUE(books->LesTypPhsMN()->NoElements());
    EXPECT_EQ(books->Count(), 5);
    EXPECT_EQ(world.prompt.Texts().size(), 1);
}

// Loading from a folder without files empties the notes first, so the text found afterwards can
// come from the saved file alone.
TEST_F(CodeBooks, ReportNotesComeBackEachInItsOwnSet)
{
    const auto notes = New<TPoznNmdDto>();
    notes->VybDTO_MN()->AddNew()->FVybTxt = "příliš řídké";
    ASSERT_TRUE(notes->ulozSeDoZrnu1(folder.Path()));
    notes->nactiSeZZrnu1(folder.Path("elsewhere"));
    EXPECT_TRUE(notes->VybDTO_MN()->NoElements());
    notes->nactiSeZZrnu1(folder.Path());
    EXPECT_EQ(notes->VybDTO_MN()->ZaSebouStr("VybTxt", ""), "příliš řídké");
    EXPECT_TRUE(notes->VybNMD_MN()->NoElements());
}

// The rows R1, R2, R1 give two types, because a repeated pair of Typ_Dokum and Kod is skipped. A
// missing table ends in one message, not an exception.
TEST_F(CodeBooks, DecisionTypesAreReadOnceEach)
{
    Database::Paradox(folder.Path())
        ->CreateTable({.name = "Typy", .columns = {TextColumn("Typ_Dokum", 3), TextColumn("Kod", 3)}});
    Dataset table(folder.Path("Typy.db"));
    table.Open();
    for (const char* code : {"1", "2", "1"}) {
        table.Append();
        table["Typ_Dokum"].SetString("R");
        table["Kod"].SetString(code);
        table.Post();
    }
    table.Close();
    books->zTabulkyTypRozhodnutiMN(folder.Path("Typy.db"));
    EXPECT_EQ(books->TypRozhodnutiMN()->ZaSebouStr("JedinecnyTyp", ","), "R1,R2");
    books->zTabulkyTypRozhodnutiMN(folder.Path("Neni.db"));
    EXPECT_EQ(world.prompt.Texts().filter("Problémy v tabulce").size(), 1);
}

// An exact type wins, whatever its case: "5k1" is column 3. Otherwise the digit goes before the
// letter: "5K2e" finds "5KE" in column 2, "5K2" finds "5K" in column 1, and "7G1" finds nothing,
// hence -1.
TEST_F(CodeBooks, TheMatrixFallsBackToWiderForestTypesAndToTheLeft)
{
    books->LesTypPhsMN()->AddNew()->FSlLesTyp = {"3S", "5K", "5KE", "5K1", "10Z"};
    const std::pair<const char*, int> columns[] = {
        {"5k1", 3}, {"5K2e", 2}, {"5K2", 1}, {"10Z3", 4}, {"7G1", -1}};
    for (const auto& [type, column] : columns)
        EXPECT_EQ(books->LesTypPhsMN()->CisloSloupeckuDleLT(type), column) << type;

    THospSoubPhs* row = books->HospSoubPhsMN()->AddNew();
    row->SetPropertyStringByName("SlHospSoub3", "25");
    // A blank counts as an empty cell, so the search from column 5 passes it and goes left to "25"
    // in column 3.
    row->SetPropertyStringByName("SlHospSoub5", " ");
    EXPECT_EQ(row->nejblizsiLevyHS(5), "25");
    EXPECT_EQ(row->nejblizsiLevyHS(2), "");
    EXPECT_EQ(row->nejblizsiLevyHS(-1), "");
}

// The setters tidy their input: enclosing backslashes are cut off, and " v" becomes "V". A refused
// value such as "1/2" for POphs is reported and leaves the former "V" in place.
TEST_F(CodeBooks, ProtectionConditionsAreChecked)
{
    TDrKtgPhs* rule = books->DrKtgPhsMN()->AddNew();
    rule->SetPropertyStringByName("EVLphs", "\\1/2\\");
    rule->SetPropertyStringByName("POphs", " v");
    rule->SetPropertyStringByName("POphs", "1/2");
    EXPECT_EQ(rule->FEVLphs, "1/2");
    EXPECT_EQ(rule->FPOphs, "V");
    EXPECT_EQ(world.prompt.Texts(), QStringList{"PO může být jen číslo nebo písmeno \"V\"."});
}

// The boundary ages belong to the step that starts there: 4 still gives "o", while 5 gives "p1".
// An unknown set number is answered with a text, not with an empty string.
TEST_F(CodeBooks, InterventionsAndThinningsFollowTheAge)
{
    TCisHs* set = books->cisHsMN()->AddNew();
    set->FCISLO_HS = "451";
    set->FOBMYTI = 100;
    set->FOBN_DOBA = 20;
    set->FPOC_PROR = 5;
    set->FPOC_PROB = 25;
    set->FPOC_MYTKLID = 70;
    const std::pair<int, const char*> due[] = {{4, "o"}, {5, "p1"}, {25, "v10"}, {70, "o"}, {100, "t67"}};
    for (const auto& [age, code] : due)
        EXPECT_EQ(books->zasahDlePHS("451", age), code) << age;
    EXPECT_EQ(books->zasahDlePHS("452", 50), "neni soubor");

    TProbirkaPhs* thinning = books->ProbirkaPhsMN()->AddNew();
    thinning->FProcTV = {10, 20, 40};
    // `back()` is the last slot of a longer row, not the 40: age 17 still interpolates towards 40,
    // and age 140 ends at this 3.
    thinning->FProcTV.back() = 3;
    EXPECT_EQ(thinning->ProcTVPodleVeku(1), 10);
    // Both methods interpolate between 20 and 40 but place age 17 differently: two fifths of the
    // way gives 28, one fifth gives 24.
    EXPECT_EQ(thinning->ProcTVPodleVeku(17), 28);
    EXPECT_EQ(thinning->ProcTVPodleVekuPostaru(17), 24);
    EXPECT_EQ(thinning->ProcTVPodleVeku(140), 3);
}

// Covers three ways to fill the rule book from the same loaded table, with the book emptied
// between them so that each list shows one method's work.
TEST_F(CodeBooks, MzdRulesAreDerivedSplitAndExpanded)
{
    SetLoadedMzdTable(
        {{45, "3S,4B1,", "", 25, ",BK,JD,"}, {45, "3S,4B1,", "BK", 60, ",DB,"}, {55, "5S,", "", 30, ",JD,"}});
    books->cisHsMN()->AddNew()->FCISLO_HS = "441";
    books->DoplnMZDHospSoubPuv1();
    // Two forest types times the two species of the first row make four rules, each with that
    // row's share of 25.
    EXPECT_EQ(MzdRules(), (QStringList{"441 3S BK 25", "441 3S JD 25", "441 4B1 BK 25", "441 4B1 JD 25"}));

    books->MZDHospSoubMN()->FreeAll();
    books->cisHsMN()->At(0)->FCISLO_HS = "66";
    books->DoplnMZDHospSoub1();
    EXPECT_EQ(MzdRules(), (QStringList{"66 3S DB 25", "66 4B1 DB 25", "66 5S JD 30"}));

    books->MZDHospSoubMN()->FreeAll();
    TMZDHospSoub* rule = books->MZDHospSoubMN()->AddNew();
    rule->FCISLO_HS = "66";
    rule->FLT_SLT = "3S7$9Z1$5S";
    // The forest types joined by "$" have to be split before the rules are expanded. "3S7" ends as
    // 3S, "9Z1" matches no loaded row and disappears, and "5S" takes JD 30.
    books->MZDHospSoubMN()->TransformujSe();
    books->RozvinMZDHospSoub1();
    EXPECT_EQ(MzdRules(), (QStringList{"66 3S DB 60", "66 5S JD 30"}));
}

// Owners with the same empty code end up as one entry. Two different managers, A and B, turn its
// manager text into "Více OLH".
TEST_F(CodeBooks, OwnersMergeTheirManagers)
{
    for (const char* manager : {"", "A", "", "B"}) {
        const auto owner = New<Tmajetky>();
        owner->FODB_SPR = manager;
        books->majetkyMN()->kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(owner.Get());
    }
    EXPECT_EQ(books->majetkyMN()->ZaSebouStr("ODB_SPR_C", ","), "Více OLH");
}

// Assigning a list to a manager may add stands or take them from the other manager. A list that
// would drop a stand, or that holds a malformed name, is refused whole.
TEST_F(CodeBooks, StandsMoveBetweenManagersButAreNeverDropped)
{
    Tmajetky* owner = AddOwner("7", {"a", "b", "c"});
    owner->FODB_SPR = "main";
    owner->FOLH2 = "second";
    owner->SetNamePorostuOLH(1, "12Aa 12Ab 12Ax");
    owner->SetNamePorostuOLH(2, "12Ab");
    // Refused because 12Aa is missing from the new list, so manager 1 keeps it and does not gain
    // 12Ac.
    owner->SetNamePorostuOLH(1, "12Ac");
    // The malformed "12a" makes this whole call fail; 12Ac therefore stays unassigned and is
    // answered with the main manager "main".
    owner->SetNamePorostuOLH(1, "12Aa 12Ac 12a");

    EXPECT_EQ(owner->GetNamePorostuOLH(1), " 12Aa");
    EXPECT_EQ(owner->NamePorostu(), " 12Aa 12Ab 12Ac");
    EXPECT_EQ(books->majetkyMN()->OLH_DLE_MAJ("0", "7", "b", "A", 12), "second");
    EXPECT_EQ(books->majetkyMN()->OLH_DLE_MAJ("0", "7", "c", "A", 12), "main");
    const QStringList& told = world.prompt.Texts();
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[0], " Porost \"12Ax\" nepatří majiteli.");
    EXPECT_TRUE(told[1].startsWith("V porostech OLH nelze mazat"));
    EXPECT_TRUE(told[2].startsWith("Chyba při vkládání porostu u OLH1"));
}

// Each faulty text is paired with a fragment of its message. A designation carries either a stand
// letter, as in "12Ab", or a group, as in "12A1a", which comes back padded to " 1a"; "12Ab1" has
// both and is refused.
TEST(StandDesignations, TellTheFirstMistake)
{
    EXPECT_EQ(ParseStandDesignation("12Ab").stand, "b");
    EXPECT_EQ(ParseStandDesignation("12A1a").group, " 1a");
    EXPECT_EQ(ParseStandDesignation("12A1a").mistake, "");
    const std::pair<const char*, const char*> mistakes[] = {
        {"Ab", "císlo oddělení"},  {"12", "obsahovat označení dílce"}, {"12a", "velkým písmenem"},
        {"12A", "musí být jméno"}, {"12Ab1", "buď jedno nebo druhé"},  {"12A123", "uvedeno chybně"}};
    for (const auto& [text, mistake] : mistakes)
        EXPECT_TRUE(ParseStandDesignation(text).mistake.contains(mistake)) << text;
}

// The condition is evaluated over the row that the installed factory builds from the element, here
// a plain copy. With "OBMYTI > 100" a value of 80 fails and 120 holds; a blank condition holds for
// any unit.
TEST_F(CodeBooks, ARuleConditionReadsTheQueryRow)
{
    const auto unit = New<TCisHs>();
    const QueryRowFactory former =
        SetQueryRowFactory([](TElement* source) { return CreateElementCopy(source); });
    for (const int rotation : {80, 120}) {
        unit->FOBMYTI = rotation;
        EXPECT_EQ(RuleConditionHolds("OBMYTI > 100", unit.Get()), rotation > 100);
    }
    EXPECT_TRUE(RuleConditionHolds(" ", unit.Get()));
    // The factory is global, so the former one must return before the next test.
    SetQueryRowFactory(former);
}

} // namespace
} // namespace kib
