/*
 * Builds small forest trees in memory and checks how their levels behave from compartment through
 * sub-compartment, stand, group and storey down to the species row. The fixture prepares one
 * stand, and the tests hang groups and rows under it, often writing an F field directly to store a
 * raw value and then reading it back through a getter or a property name. Elements belong to the
 * collections that made them, so the raw pointers used here are valid only while the tree above
 * them stands. Messages to the user are collected by the test world, and several tests compare
 * them exactly.
 */
#include "app/forest/base/bark_switch.h"
#include "app/forest/register.h"
#include "app/forest/tree/all.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

namespace kib {
namespace {

using Pick = TLHC::Pick;
using testing::ElementsAre;

// The member initialisers at the end of the struct run before the constructor body, so unit, stand
// and compartment exist when it starts. Every test therefore begins with compartment 12,
// sub-compartment A and stand a, and without any group.
struct ForestTree : testing::Test, test::TestWorld {
    ForestTree()
    {
        RegisterForest();
        compartment->SetODD(12);
        stand->OwnerDilec()->SetDIL("A");
        stand->SetPOR("a");
    }

    // Gives the group and its single storey the same designation, so Storeys()[0] may be used on
    // the result at once. The area goes straight into its field, while designation and forest type
    // pass through their setters. The stand's collection keeps the group, so callers must not
    // delete the returned pointer.
    TPorostniSkupina* AddGroup(const char* designation, double area, const char* forestType = "")
    {
        TPorostniSkupina* group = stand->PorostniSkupinaMN()->AddNew();
        group->SetPSK(designation);
        group->FPlocha = area;
        group->SetLT(forestType);
        group->EtazMN()->AddNew()->SetETAZ(designation);
        return group;
    }

    /// A row whose stored values all differ from what its properties show.
    TDrevina* AddDeadSpruce()
    {
        TDrevina* row = AddGroup("9", 1.234, "5K1")->Storeys()[0]->DrevinaMN()->AddNew();
        row->SetDR_ZKR("sm");
        // A share of 100 makes all trees of the row dead. The species then shows as SOJ, while the
        // field keeps the code SM that was set a line earlier.
        row->FPROC_SOUS = 100;
        row->FDR_ZAS_HA2 = 500;
        // The property collection is created before a colour is set in the row.
        row->VlastnostiMNCreate();
        row->SetBarva("ZAST", clAqua);
        row->OwnerEtaz()->FVEK = 85;
        row->OwnerEtaz()->FMZD = -1;
        stand->Groups()[0]->SetOCHR_PRIR("EVL:1/2; PR:5; ");
        stand->SetOrgLevel(1, "5");
        stand->KTG_Pridej("21a");
        return row;
    }

    // Works on a copied or loaded compartment as well as on the original, since it takes nothing
    // from the fixture. It looks at fields for what is stored and at getters for values that have
    // no plain field here.
    static void ExpectDeadSpruce(TOddeleni& found)
    {
        // Guards the [0] accesses below. A failed ASSERT leaves only this helper, so the calling
        // test goes on after it.
        ASSERT_EQ(found.Rows().size(), 1);
        TDrevina& row = *found.Rows()[0];
        const TEtaz& storey = *row.OwnerEtaz();
        TPorostniSkupina& group = *found.Groups()[0];
        EXPECT_EQ(row.CeleOznaceni(), "Porost: ODD 12Aa Skup:  9  Etáž:  9  Drev: SOJ");
        // The code set as "sm" is stored in capitals and filled with a blank to three characters.
        // The volume must still be the 500 that was stored, whatever the bark switch makes the
        // property show.
        EXPECT_EQ(std::tuple(row.FDR_ZKR, row.FDR_ZAS_HA2, row.FGEN_KLAS), std::tuple("SM ", 500, ""));
        EXPECT_EQ(row.GetBarva("ZAST"), clAqua);
        EXPECT_EQ(std::tuple(storey.FM_TEZ_PROC, storey.FMZD), std::tuple(-1, -1));
        EXPECT_EQ(std::tuple(group.FPlocha, group.FSLT), std::tuple(1.234, ""));
        EXPECT_EQ(group.GetOCHR_PRIR(), "EVL:1/2; PR:5; ");
        // One collection of this class under the group means that neither copying nor loading has
        // put a second one beside the first.
        EXPECT_EQ(group.GetClassCount(TNasobny_LongIntMN::StaticClass()), 1);
        // Levels count from 0: setting level 1 to 5 gives "0$5", where the level that was not set
        // reads as 0.
        EXPECT_EQ(found.Stands()[0]->GetPropertyStringByName("ORG_UROVEN"), "0$5");
        // The category was added as "21a", and its letter a comes back as the digit 1.
        EXPECT_EQ(found.Stands()[0]->CisHlKATEG(), "211");
        // Making the copy or reading the file must not count as an edit.
        EXPECT_FALSE(group.BylEditovan());
    }

    // The order of these three members matters, because each of the later two is initialised from
    // unit. Asking for the stand with Vzdy also makes the levels above it, so the compartment
    // exists when it is fetched. Only unit owns anything: stand is a plain pointer, and
    // compartment is a reference that can tell when its element is gone.
    const Owned<TLHC> unit = New<TLHC>();
    TPorost* stand = unit->Current<TPorost>(Pick::Vzdy);
    const Ref<TOddeleni> compartment = unit->Oddeleni();
};

TEST_F(ForestTree, PathIsCreatedOnDemandAndOneCompartmentIsKept)
{
    // KdyzJe only looks, so it yields null as long as there is no row and leaves the tree as it
    // was.
    EXPECT_EQ(unit->Current<TDrevina>(Pick::KdyzJe), nullptr);
    // Reading the property is enough to create the missing group, storey and row, which the count
    // of one row confirms.
    const Value row = unit->Class().FindPublicProperty(u"DrevinaVzdy")->Get(*unit);
    EXPECT_EQ(As<TDrevina>(row.ToObject())->GetName(), "DREV Vzdy");
    EXPECT_EQ(compartment->Rows().size(), 1);

    // A new compartment takes the place of the old one instead of joining it. The stand of the
    // fixture went with the old compartment and must not be used after this.
    unit->OddeleniMN()->SetNovyPrvek("13");
    EXPECT_TRUE(compartment.Expired());
    EXPECT_EQ(unit->OddeleniMN()->Count(), 1);
}

TEST_F(ForestTree, ACompartmentListsEachLevelInTheOrderOfTheLevelsAbove)
{
    // Two groups of two storeys in the first stand, and a second sub-compartment with one stand without
    // groups and one with a group whose storey has no rows, between sub-compartments without stands.
    const auto rowsOf = [](TEtaz* storey, std::initializer_list<const char*> codes) {
        // Adds the rows in the order of the codes given, on which the expected list at the end
        // depends.
        for (const char* code : codes)
            storey->DrevinaMN()->AddNew()->SetDR_ZKR(code);
    };
    TPorostniSkupina* first = AddGroup("1", 1);
    TEtaz* upper = first->Storeys()[0];
    TEtaz* lower = first->EtazMN()->AddNew("2");
    rowsOf(upper, {"SM", "BK"});
    rowsOf(lower, {"JD"});
    TPorostniSkupina* second = AddGroup("2", 1);
    rowsOf(second->Storeys()[0], {"DB"});
    compartment->DilecMN()->AddNew("B");
    TDilec* other = compartment->DilecMN()->AddNew("C");
    TPorost* bare = other->PorostMN()->AddNew("1");
    TPorost* far = other->PorostMN()->AddNew("2");
    TPorostniSkupina* empty = far->PorostniSkupinaMN()->AddNew("1");
    TEtaz* rowless = empty->EtazMN()->AddNew("1");
    compartment->DilecMN()->AddNew("D");

    EXPECT_THAT(compartment->Stands(), ElementsAre(stand, bare, far));
    // The stand without groups adds nothing and leaves no gap, so the group of the last stand
    // follows directly on those of the first.
    EXPECT_THAT(compartment->Groups(), ElementsAre(first, second, empty));
    EXPECT_THAT(compartment->Storeys(), ElementsAre(upper, lower, second->Storeys()[0], rowless));
    std::vector<QString> codes;
    for (const TDrevina* row : compartment->Rows())
        codes.push_back(row->FDR_ZKR);
    // JD stands before DB because both storeys of the first group are finished before the second
    // group begins. The storey without rows contributes nothing.
    EXPECT_THAT(codes, ElementsAre("SM ", "BK ", "JD ", "DB "));
    // What each level gives is what its own lists give, one after the other.
    EXPECT_EQ(compartment->Rows(), Gather(compartment->Storeys(), &TEtaz::Rows));
}

TEST_F(ForestTree, LevelsAreNamedAfterTheirDesignations)
{
    TEtaz* storey = AddGroup("1", 1)->Storeys()[0];
    TDrevina* row = storey->DrevinaMN()->AddNew("bk");
    // Taken before the loop, which renames the row several times. A designation given to AddNew
    // shows in the name as written, "DREV bk", while the setter below brings it into its stored
    // form.
    const QString made = row->GetName();
    // Each designation in turn, and the name that it gives.
    const std::pair<const char*, const char*> species[] = {{"bk", "DREV BK "},
                                                           {"BK ", "DREV BK "},
                                                           {"j d", "DREV JD "},
                                                           {"smrk", "DREV SMRK"},
                                                           {"", "DREV    "}};
    // The setter drops blanks, turns letters into capitals and fills up to three characters: "j d"
    // becomes "JD" and then "JD ". A longer code such as "smrk" is not cut, and an empty one turns
    // into three blanks.
    for (const auto& [code, name] : species) {
        row->SetDR_ZKR(code);
        EXPECT_EQ(row->GetName(), name) << code;
    }
    EXPECT_EQ(made, "DREV bk");

    const QString before = storey->GetName();
    storey->SetETAZ("2a");
    // The number is aligned to two places and the letter has a place of its own: "1" becomes " 1 "
    // and "2a" becomes " 2a".
    EXPECT_EQ(std::pair(before, storey->GetName()), std::pair(QString("ETAZ  1 "), QString("ETAZ  2a")));

    // A stand without any parent must be able to form its name too.
    const Owned<TPorost> alone = New<TPorost>();
    alone->SetPOR("b");
    EXPECT_EQ(alone->GetName(), "POR b");
}

TEST_F(ForestTree, ChangingTheSpeciesTellsWhetherTheCodeShownChanged)
{
    TEtaz* storey = AddGroup("1", 1)->Storeys()[0];
    struct Case {
        const char* stored;
        int deadShare;
        const char* species;
        bool changed;
    };
    // Stored codes with blanks or control characters about them show the same code; a row of dead trees
    // shows only whether they are conifers.
    const Case cases[] = {
        {"", 0, "bk", true},          {"BK ", 0, "b k", false},  {"BK", 0, "bk", false},
        {"\001BK\t", 0, "BK", false}, {"BK ", 0, "JD", true},    {"BK ", 0, "", true},
        {"", 0, "  ", false},         {"SM ", 100, "jd", false}, {"SM ", 100, "bk", true},
    };
    for (const Case& c : cases) {
        // Two rows start from the same stored values. One goes through the setter, with what it
        // shows compared before and after; the other goes through ChangeDR_ZKR, whose answer must
        // agree with that comparison.
        TDrevina* rows[2] = {storey->DrevinaMN()->AddNew(), storey->DrevinaMN()->AddNew()};
        for (TDrevina* row : rows) {
            row->FDR_ZKR = c.stored;
            row->FPROC_SOUS = c.deadShare;
        }
        // Must be read before the setter runs, as the old code cannot be had afterwards. With SM
        // and a dead share of 100, "jd" leaves the shown code alone because both are conifers,
        // while "bk" changes it.
        const QString before = rows[0]->GetDR_ZKR();
        rows[0]->SetDR_ZKR(c.species);
        const bool shownChanged = rows[0]->GetDR_ZKR() != before;
        EXPECT_EQ(rows[1]->ChangeDR_ZKR(c.species), c.changed) << c.stored << " " << c.species;
        EXPECT_EQ(shownChanged, c.changed) << c.stored << " " << c.species;
        // Whatever the answer was, both ways must leave the same stored code and the same name.
        EXPECT_EQ(rows[1]->FDR_ZKR, rows[0]->FDR_ZKR);
        EXPECT_EQ(rows[1]->GetName(), rows[0]->GetName());
    }
}

TEST_F(ForestTree, GroupsAndStoreysAreFoundOrMadeByTheirAlignedDesignation)
{
    // Each designation in turn, through the call and through what it stands for: the element of that name
    // made current, else SetNovyPrvek.
    const char* designations[] = {"1", " 1 ", "1a", "2/1", "2\\1", "1A", "1", "abcd", "ABCD", ""};
    // Runs the same designations through two collections that start empty. They must agree after
    // each step, as an element made by an early designation decides whether a later one is found
    // or made.
    const auto both = [&](TLesniMnozina& called, TLesniMnozina& spelt) {
        for (const char* designation : designations) {
            called.SetNovyNeboAktualniPrvek(designation);
            spelt.SetJmenoAktualnihoPrvku(designation);
            // Null here means that no element has the name just asked for, so one is made.
            if (!spelt.GetAktualniPrvek())
                spelt.SetNovyPrvek(designation);
            ASSERT_EQ(called.Count(), spelt.Count()) << designation;
            ASSERT_TRUE(called.GetAktualniPrvek()) << designation;
            EXPECT_EQ(called.IndexOf(called.GetAktualniPrvek()), spelt.IndexOf(spelt.GetAktualniPrvek()));
            EXPECT_EQ(called.GetAktualniPrvek()->GetName(), spelt.GetAktualniPrvek()->GetName());
            // The remembered former name is compared as well, since it is state that a later call
            // could see.
            EXPECT_EQ(called.FJmenoStarehoPrvku, spelt.FJmenoStarehoPrvku) << designation;
        }
    };
    const auto groups = [] { return New<TPorost>(); };
    const Owned<TPorost> stands[2] = {groups(), groups()};
    both(*stands[0]->PorostniSkupinaMN(), *stands[1]->PorostniSkupinaMN());
    // The ten designations yield five groups here but six storeys below, so the two collections do
    // not treat all spellings alike.
    EXPECT_EQ(stands[0]->PorostniSkupinaMN()->Count(), 5);
    const Owned<TPorostniSkupina> storeys[2] = {New<TPorostniSkupina>(), New<TPorostniSkupina>()};
    both(*storeys[0]->EtazMN(), *storeys[1]->EtazMN());
    EXPECT_EQ(storeys[0]->EtazMN()->Count(), 6);
}

TEST_F(ForestTree, AgesAtTheEndsOfTheRangeOfWholeNumbersHaveTheirAgeClassesWithoutOverflow)
{
    // A damaged plan's ages beside sound ones: the class is (age + 9) div 10.
    const Owned<TEtaz> storey = New<TEtaz>();
    // INT_MAX + 9 is 2147483656, which does not fit an int, and a tenth of it is 214748365.
    // INT_MIN + 9 is -2147483639, which divided towards zero gives -214748363. The small ages show
    // where a class begins: 10 gives 19 div 10 = 1, and 11 gives 20 div 10 = 2.
    for (const auto& [age, ageClass] : {std::pair(0, 0), std::pair(10, 1), std::pair(11, 2),
                                        std::pair(INT_MAX, 214748365), std::pair(INT_MIN, -214748363)}) {
        storey->FVEK = age;
        EXPECT_EQ(storey->VekovyStupen(), ageClass) << age;
    }
}

TEST_F(ForestTree, StoreySumsBeyondTheRangeOfWholeNumbersStayAtItsEnds)
{
    // A damaged plan's two species of a storey, each at an end of the range of whole numbers.
    TEtaz* storey = AddGroup("1", 1)->Storeys()[0];
    TDrevina* rows[2] = {storey->DrevinaMN()->AddNew(), storey->DrevinaMN()->AddNew()};
    // Two rows of INT_MAX add up to 4294967294, so the sum has to be formed in a wider type and
    // then held at INT_MAX; the second pass does the same at the lower end.
    for (const int value : {INT_MAX, INT_MIN}) {
        for (TDrevina* row : rows) {
            for (const char* property : {"DR_ZAS_CEL", "DR_TV", "DR_TO", "ZAST"})
                row->SetPropertyIntByName(property, value);
            // Shares of heights and of dead trees in hundredths: a hundred times the share.
            row->FVYSKA = 100;
            row->FPROC_SOUS = 100;
        }
        for (const char* sum : {"Etaz_ZAS_CELK", "Etaz_TV", "Etaz_TO", "ZastoupeniDrevin", "ZAST_SOUSI_VETAZI"})
            EXPECT_EQ(storey->GetPropertyIntByName(sum), value) << sum << " " << value;
        // The mean height is weighted by the shares, whatever they sum to; shares below 0 give none.
        EXPECT_EQ(storey->GetPropertyIntByName("PrumernaVyskaProPlanPece"), value > 0 ? 100 : 0) << value;
        // The methods are asked directly too, so that the limit does not depend on access by
        // property name.
        EXPECT_EQ(std::tuple(storey->Etaz_ZAS_CELK(), storey->Etaz_TV(), storey->Etaz_TO()),
                  std::tuple(value, value, value));
    }
}

TEST_F(ForestTree, CopyTakesStoredValuesNotWhatTheyShow)
{
    AddDeadSpruce();
    // Switches the global setting on for this test only and puts the old value back at the end of
    // the scope. A copy made through the properties would take over the volume shown under this
    // setting and not the stored 500.
    const ScopedValue underBark(ZasobyBezKury, true);
    ExpectDeadSpruce(*compartment->KopieOddeleni());
}

TEST_F(ForestTree, ModelFileTakesStoredValuesAndDoublesNothing)
{
    AddDeadSpruce();
    const test::TempFolder folder;
    const ScopedValue underBark(ZasobyBezKury, true);
    SaveModel(*unit, folder.Path("first.zrn"));
    const auto loaded = OwnedAs<TLHC>(LoadModel(folder.Path("first.zrn")));
    // Saving what was loaded shows whether loading added anything: an element created twice would
    // make the second file longer than the first. Only the sizes are compared, not the bytes.
    SaveModel(*loaded, folder.Path("second.zrn"));
    ExpectDeadSpruce(*loaded->Current<TOddeleni>(Pick::KdyzJe));
    EXPECT_EQ(test::ReadBytes(folder.Path("first.zrn")).size(),
              test::ReadBytes(folder.Path("second.zrn")).size());
    EXPECT_THAT(prompt.ProtocolLines(), ElementsAre());
}

TEST_F(ForestTree, DeletedElementsAreKeptForTheStorageButNotCounted)
{
    const Ref<TPorostniSkupina> unsaved = AddGroup("1", 5);
    // The stand has no FPuvodni_oznaceni yet, so the group is destroyed at once and the reference
    // expires.
    stand->PresunDoSmazPorostniSkupinu(unsaved);
    EXPECT_TRUE(unsaved.Expired());

    // With this field filled, a deleted group is moved to the collection of deleted ones and stays
    // alive, which is why the plain pointer can still be compared below.
    stand->FPuvodni_oznaceni = "a";
    AddGroup("2", 2);
    TPorostniSkupina* deleted = AddGroup("3", 3);
    deleted->Storeys()[0]->DrevinaMN()->AddNew()->FDR_ZAS_CEL2 = 700;
    stand->BezlesiMN()->AddNew()->FPlocha = 0.5;
    stand->PresunDoSmazPorostniSkupinu(deleted);
    EXPECT_TRUE(stand->MaSmazany());
    EXPECT_EQ(stand->SmazanyPorostniSkupinaMN()->At(0), deleted);
    // Group 2 with an area of 2 and the bare land with 0.5 make 2.5. The deleted group's area of 3
    // is left out, and so is its row's volume of 700 on the next line.
    EXPECT_DOUBLE_EQ(unit->PlochaPUPFL(), 2.5);
    EXPECT_EQ(unit->GetPropertyLongIntByName("ZasobaCelkem"), 0);
}

TEST_F(ForestTree, GroupsMergeAndKeepDistinctDesignations)
{
    TPorostniSkupina* target = AddGroup("1", 1);
    AddGroup("2", 1);
    // The designation 2 is already taken, so the renaming must raise exactly one message.
    AddGroup("7", 1)->SetPSK("2");
    EXPECT_THAT(prompt.Texts(), ElementsAre(testing::Truly(
                                    [](const QString& text) { return text.contains("už existuje"); })));

    // Group 2 is found under the spelling 02, and 5 matches no group and is passed over. The first
    // group named receives the storeys of the others, which leaves two of the three groups.
    SlucSkupinyDilce(*stand->OwnerDilec(), "1/02/5");
    EXPECT_EQ(target->GetName(), "SKUP  2 / 1 ");
    EXPECT_EQ(target->Storeys().size(), 2);
    EXPECT_EQ(stand->Groups().size(), 2);
}

TEST_F(ForestTree, PrevailingSiteIgnoresGroupsWithoutOneAndHasNoLimit)
{
    AddGroup("1", 1, "3K1");
    TPorostniSkupina* blank = AddGroup("2", 0.5);
    AddGroup("3", 0.9, "4B1");
    // A group without a type answers with the one that covers the largest area: 3K1 with 1 against
    // 4B1 with 0.9. Its own 0.5 counts for no type.
    EXPECT_EQ(blank->LT_XML(), "3K1");
    for (int i = 0; i < 150; ++i) {
        TPorostniSkupina* group = stand->PorostniSkupinaMN()->AddNew();
        // Each group gets a code of its own, so the totals need 150 separate entries. The last
        // code, 150, has the largest area, 149, and would be missed if the later codes were
        // dropped.
        group->FCIL_HS = group->FKU_KOD1 = i + 1;
        group->FPlocha = i;
    }
    EXPECT_EQ(compartment->Prevladajici_CIL_HS(), 150);
    // The 150 codes from the loop and one entry more for the three groups above, whose code was
    // not set.
    EXPECT_EQ(stand->PlochyKatastruZeSkupin(), 151);
}

TEST_F(ForestTree, MissingLandIsAddedOnceAndSplitByUse)
{
    stand->FMAJ_KOD = "45";
    for (const char* part : {"101", "101", "502", "903", "4b"})
        compartment->DoplnBezlJinOSTKdyzNeni("B", "c", part);
    TPorost* added = compartment->DilecJmenem("B")->PorostJmenem("c");
    // The second 101 finds the first one again and 4b makes no such area, which leaves 101, 502
    // and 903. The count must hold before the first area is used below.
    ASSERT_EQ(added->pocetSkupBzlJpOst(), 3);
    // The stand made on the way takes over the owner code of the stand that was there before.
    EXPECT_EQ(added->FMAJ_KOD, "45");

    added->NonStandAreas()[0]->FVYUZITI = "NC";
    added->NonStandAreas()[0]->FPlocha = 0.3;
    compartment->FAktualniVPoli = 2;
    EXPECT_DOUBLE_EQ(compartment->PlochaVyuziti(), 0.3);
    EXPECT_THAT(prompt.Texts(), ElementsAre("12Bc JinPoz: 502 je chybné využití "));
}

TEST_F(ForestTree, SharesAndAreasAddUp)
{
    TZalesneniMN& records = *AddGroup("0", 1)->Storeys()[0]->ZalesneniMN();
    for (int i = 0; i < 3; ++i)
        records.AddNew()->FZAL_P = 1;
    // Three equal areas would get 33 percent each; the missing 1 goes to the first record, so that
    // the shares come to 100.
    records.ProcentaZalesneniDlePlochyZalesneni();
    EXPECT_EQ(records.ZaSebouStr("ZAL_DR_P", " "), "34 33 33");
    records.SetPlochaZalesneni(0.5);
    EXPECT_DOUBLE_EQ(records.GetPlochaZalesneni(), 0.5);
    records.AddNew();
    // The new record has no share and gets 1 percent, taken from the record with 34, so the sum
    // stays 100.
    records.Dopln1procentoDoRadkuBezZastoupeni();
    EXPECT_EQ(records.ZaSebouStr("ZAL_DR_P", " "), "33 33 33 1");
}

TEST_F(ForestTree, PropertiesReadAndWriteByName)
{
    TPorostniSkupina* group = AddGroup("2a", 1);
    TEtaz* storey = group->Storeys()[0];
    TDrevina* row = storey->DrevinaMN()->AddNew();
    TPoskozeni* damage = row->PoskozeniMN()->AddNew();
    TOstatni* other = stand->OstatniMN()->AddNew();
    // Each case names the element, the property written, the text, the property read and the text
    // expected. The cases share their elements and run in order, so moving one can break another:
    // writing NPR_KOD_XML leaves only PR:5 of the value that the case before it stored, and
    // PRIDPOZN adds to the text set just above it.
    const std::tuple<TElement*, const char*, const char*, const char*, const char*> cases[] = {
        {unit.Get(), "LHO", " a ", "LHO", "A"},
        {unit.Get(), "LHC_PIL_HA_XML", " 12,36", "LHC_PIL_HA_XML", "12.4"},
        {stand, "ZVL_STATUT3", "23", "ZVL_STATUTLom", "0/0/23"},
        {stand, "ZVL_STATUT_XML", "29$53$6", "ZVL_STATUT_XML", "53$6"},
        {storey, "VEK", "101", "ODVOZ_TEZ", "I"},
        {stand, "VLASTNIK", "200045", "MAJ_KOD", "00045"},
        {stand, "PAS_OHR", "-", "PAS_OHR_XML", "D"},
        {group, "PSK_V_XML", "2,5", "PSK_V_XML", "2.5000"},
        {group, "PSK_P0", "0,00004", "PSK_P0_XML", ""},
        {group, "LT", "8r1", "PorostZeSLT", "B"},
        {group, "OCHR_PRIR", "PR:5; NPR:6; ", "OCHR_PRIR_velvana", "NPR PR "},
        {group, "NPR_KOD_XML", "0", "OCHR_PRIR", "PR:5; "},
        {group, "PSK_TEXT", "pozn NMD:abc DTO:def", "NMD_Text", "abc "},
        {group, "PRIDPOZN", "x", "PSK_TEXT", "pozn  x NMD:abc  DTO:def"},
        {group, "PocetCasti", "3", "PocetCastiSlovne", "3 části."},
        {storey, "TO_NAL_P0135", "2", "TO_NAL_XML", "0"},
        {storey, "TO_NAL_P0135", "3", "TO_NAL_HOSP", "2"},
        {storey, "MZDs", "", "MZDi", "0"},
        {storey, "ETAZ_XML", "11B", "EtazPodleVeku", "11b"},
        {row, "DR_ZKR", "br", "GEN_KLAS", "C"},
        {row, "IMISE", "0 / 1", "IMISE", "0/1"},
        {damage, "POSKOZ_R", "25", "POSKOZ_R_xml", "2"},
        {other, "OP", "905", "Name", "OST 905"},
        {other, "OST_KVAL_Vypocet", "1", "StaraPlocha", "1"},
    };
    for (const auto& [element, written, text, read, expected] : cases) {
        element->SetPropertyStringByName(written, text);
        EXPECT_EQ(element->GetPropertyStringByName(read), expected) << written << " := " << text;
    }
    // None of the conversions may have shown a message.
    EXPECT_THAT(prompt.Texts(), ElementsAre());
}

TEST_F(ForestTree, EveryPropertyOfALoneElementCanBeRead)
{
    for (const ClassInfo* level : RegisteredClasses()) {
        if (!level->InheritsFrom<TLesniPrvek>())
            continue;
        // The element has no parent and no children, so a getter that reaches for its owner or for
        // a first child must cope with finding none.
        const Owned<TElement> element = level->New();
        for (const PropertyInfo* property : level->Properties())
            EXPECT_NO_THROW(property->Get(*element)) << qPrintable(level->Name() + '.' + property->name);
    }
}

} // namespace
} // namespace kib
