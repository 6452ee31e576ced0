/*
 * Checks operations on whole stands: inserting one and moving the letters, checking storey
 * designations, printing protection, looking up names, stamping owners and classing groups by a
 * guideline. The fixture keeps plain pointers into one unit, which owns the elements, so they hold
 * as long as nothing is freed. Names and guidelines come from the code books hung on that unit,
 * and one test adds a Paradox table to show which source goes first.
 */
#include "app/codelists/books/code_books.h"
#include "app/codelists/tables/code_tables.h"
#include "app/forest/register.h"
#include "app/forest/stands/designation_tools.h"
#include "app/forest/stands/owner_transformation.h"
#include "app/forest/stands/park_rule.h"
#include "app/forest/stands/stand_protection.h"
#include "app/forest/stands/storey_checks.h"
#include "app/forest/tree/all.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

/// The stand 12Aa in a unit with empty code books.
class StandOperations : public testing::Test {
protected:
    StandOperations()
    {
        RegisterForest();
        books = unit->AddNamed<TCiselZarno>("CiselZarno");
        unit->Current<TOddeleni>(TLHC::Pick::Vzdy)->SetODD(12);
        unit->Current<TDilec>(TLHC::Pick::Vzdy)->SetDIL("A");
        stands = unit->Current<TDilec>(TLHC::Pick::Vzdy)->PorostMN();
        stand = AddStand("a");
    }

    TPorost* AddStand(const QString& letter)
    {
        TPorost* added = stands->AddNew();
        added->SetPOR(letter);
        return added;
    }

    // The group and its one storey share the designation, so tests can look for the storey by the
    // group's name.
    TPorostniSkupina* AddGroup(const QString& designation, int age = 0)
    {
        TPorostniSkupina* group = stand->PorostniSkupinaMN()->AddNew();
        group->SetPSK(designation);
        TEtaz* storey = group->EtazMN()->AddNew();
        storey->SetETAZ(designation);
        storey->FVEK = age;
        return group;
    }

    test::TestWorld world;
    Owned<TLHC> unit = New<TLHC>();
    TCiselZarno* books;
    TPorostMN* stands;
    TPorost* stand;
};

TEST_F(StandOperations, AnInsertedStandMovesTheLettersOn)
{
    TPorost* before = AddStand("g");
    TPorost* last = AddStand("h");
    // The dash stands for a stand without a letter yet. It is added last and has to be moved ahead
    // of g.
    TPorost* inserted = AddStand("-");
    EXPECT_EQ(PrvniVolneOznPorostu(*stands), "b");
    world.prompt.QueueAnswer(Answer::Yes);
    VsunPorMinusZaPorostPosunOznaceni(*stands, before);

    EXPECT_EQ(stands->Items(), (std::vector{stand, inserted, before, last}));
    // The inserted stand takes g, the old g becomes h, and the old h becomes j, since i is
    // skipped.
    EXPECT_EQ(stands->ZaSebouStr("POR", ""), "aghj");
    // Looking up h must find the stand that now bears it, not the one that did before.
    EXPECT_EQ(stands->prvekDleJmena("h"), before);
    EXPECT_EQ(stands->GetAktualniPrvek(), inserted);
    EXPECT_TRUE(last->BylEditovan());
}

TEST_F(StandOperations, ATemplateGroupListsOthersInItsNote)
{
    TPorostniSkupina* group = AddGroup("3");
    // The search for 2B ignores case, and blanks inside the heading do not hinder it. A list
    // without the closing semicolon or with the wrong heading counts as malformed, but 12b must
    // not pass for 2b.
    const std::tuple<const char*, bool, bool> notes[] = {{"Také:: 1a, 2b ;", true, false},
                                                         {"ta ké::2b;", true, true},
                                                         {"take::2b", false, true},
                                                         {"take::12b; 2b", false, false}};
    for (const auto& [note, listed, malformed] : notes) {
        group->FPSK_TEXT = note;
        const TemplateMatch found = VzorovaPSK(*stands, "2B");
        EXPECT_EQ(found.element, listed ? group : nullptr) << note;
        EXPECT_EQ(found.malformed, malformed) << note;
    }
    // One message for each of the two malformed notes.
    EXPECT_EQ(world.prompt.Texts().size(), 2);
}

TEST_F(StandOperations, StoreyDesignationsAreCheckedAcrossGroups)
{
    AddGroup("1");
    AddGroup("1a", 80);
    TEtaz* younger = AddGroup("1b", 60)->Storeys().front();
    // Storeys of number 1 are counted: one without a letter, two with one.
    EXPECT_EQ(PocetEtaziBezIndexu(*stand, " 1a"), 1);
    EXPECT_EQ(PocetEtaziSIndexem(*stand, " 1a"), 2);
    // 1b is 60 years old and so younger than 80, with the higher letter. No lower letter has a
    // younger storey.
    EXPECT_EQ(ObsahujeMladsiEtazSVyssimIndexem(*stand, " 1a", 80), younger->CeleOznaceni());
    EXPECT_FALSE(ObsahujeMladsiEtazSNizsimIndexem(*stand, " 1a", 80));
    EXPECT_TRUE(ObsahujeOJednoMensiEtaz(*stand, " 2 "));
    EXPECT_FALSE(ObsahujeOJednoMensiEtaz(*stand, " 3a"));
    // The storey 1a itself is there, so a single bearer is no duplicate; it takes the second one
    // set below.
    EXPECT_FALSE(ObsahujeShodnouEtaz(*stand, " 1a"));

    younger->FETAZ = " 1a";
    EXPECT_TRUE(ObsahujeShodnouEtaz(*stand, " 1a"));
    // Within the stand the search still returns a storey, the one in the later group, but across
    // the stands it reports that the match is not unique.
    EXPECT_EQ(HledanaEtazvPorostu(*stand, "1 a").element, younger);
    EXPECT_FALSE(HledanaEtaz(*stands, "1a").unique);
    EXPECT_EQ(world.prompt.Texts(), QStringList());
}

TEST_F(StandOperations, TheStandPrintsWhatIsCommonAndTheGroupsTheRest)
{
    TPorostniSkupina* first = AddGroup("1");
    TPorostniSkupina* second = AddGroup("2");
    // Lower case and stray blanks are accepted: the code is read as CHKO 3 and the Roman zone as
    // 2.
    stand->SetPropertyStringByName("OCHR_KOD_KAT", "chko 3");
    stand->SetPropertyStringByName("CHKO_Z_RIMSKY", " ii ");
    first->SetCodes(MultiCode::EVL, "5/8", u'/');

    const ProtectionPrint common = ProtectionPrintOf(*stand, false);
    EXPECT_EQ(common.largeAreas,
              "Chráněná krajinná oblast: " + first->GetPropertyStringByName("CHKO_Nazev") + "  2.zóna @$&");
    EXPECT_EQ(common.natura, "");
    // What the stand prints as common is not repeated at the group, whose two rows are its own
    // codes 5 and 8.
    EXPECT_EQ(ProtectionPrintOf(*first, false).largeAreas, "");
    EXPECT_EQ(ProtectionPrintOf(*first, false).rows, 2);
    EXPECT_EQ(ProtectionPrintOf(*second, false).rows, 0);

    // The new land has no protection, so nothing is common to the whole stand any more and its
    // print is empty. With the flag set, the area still counts as one row.
    stand->BezlesiMN()->AddNew();
    EXPECT_EQ(GetCHKO_Z_POR(*stand), 9);
    EXPECT_EQ(ProtectionPrintOf(*stand, false).rows, 0);
    EXPECT_EQ(ProtectionPrintOf(*stand, true).rows, 1);

    stand->ZvlStMN()->SetNovaZvlStVcetnePrekryvu("12/14/57/99");
    SmazZruseneStatutyOchPrir(*stand);
    // Of the four codes 12 and 57 are removed, while the order of the rest is kept.
    EXPECT_EQ(stand->ZvlStMN()->ZvlStVcetnePrekryvu(), "14/99");
}

TEST_F(StandOperations, NamesComeFromTheCodeBooksBeforeTheTables)
{
    const test::TempFolder folder;
    const auto database = Database::Paradox(folder.Path());
    database->CreateTable(
        {"Majetky", {TextColumn("MAJ_KOD", 5), TextColumn("MAJ_NAZ", 20), IntegerColumn("MAJ_DRUH")}});
    TMujTFDQueryTTable owners(database, "Majetky");
    owners.Open();
    owners.Append();
    owners["MAJ_KOD"].SetString("7");
    owners["MAJ_NAZ"].SetString("Obec");
    owners["MAJ_DRUH"].SetInteger(4);
    owners.Post();
    const ScopedValue kind(AktualniTypDatLHP, TTypDatLHP::voq98);
    const auto holder = New<tciselnik_TB>();
    holder->SetTable(CodeTable::TB_Majetky, &owners);
    SetCurrentParadoxHolder(holder.Get());

    stand->FMAJ_KOD = "7";
    EXPECT_EQ(stand->GetPropertyStringByName("MAJ_NAZ"), "Obec");
    EXPECT_EQ(stand->CallMethodByName("GetMAJ_DRUHdleTab").ToText(), "4");
    // The first name goes into the code book and from then on hides the table's Obec. The second
    // write must not replace it.
    stand->SetPropertyStringByName("MAJ_NAZ_xml", "Město");
    stand->SetPropertyStringByName("MAJ_NAZ_xml", "Jiný");
    // The new land has no owner of its own and takes the stand's.
    EXPECT_EQ(stand->BezlesiMN()->AddNew()->GetPropertyStringByName("MAJ_NAZ"), "Město");

    stand->SetPropertyStringByName("OLH_XML", "12");
    EXPECT_EQ(stand->GetPropertyStringByName("OLH_XML"), "12");
    EXPECT_EQ(books->OLHMN()->ZaSebouStr("KOD", ","), "12");

    TOrgUr* district = books->OrgUr1MN()->AddNew();
    district->FKod = "3";
    district->FPopis = "Sever";
    // Level 0 is the first level, so its name appears under ORG_UROVEN1, while the second stays
    // empty.
    stand->SetOrgLevel(0, "3");
    EXPECT_EQ(stand->GetPropertyStringByName("ORG_UROVEN1_nazev"), "Sever");
    EXPECT_EQ(stand->GetPropertyStringByName("ORG_UROVEN2_nazev"), "");
}

TEST_F(StandOperations, OwnersAreStampedOnTheGroupsOfListedStands)
{
    const TPorostniSkupina* group = AddGroup("1");
    const auto orders = New<TTransforDleMajiteleMN>();
    // One order for another compartment, one that fits, and one for a stand that is not there.
    // Only the last is reported.
    for (const auto& [compartment, letter] : {std::pair{11, "a"}, {12, "a"}, {12, "x"}}) {
        TTransforDleMajitele* order = orders->AddNew();
        order->FODD = compartment;
        order->FDIL = "A";
        order->FPOR = letter;
        order->FMAJ_KOD = QString::number(compartment) + letter;
    }
    const ScopedValue on(TransformovatDleMajitele, true);
    TransformujMajiteleOddeleni(unit->Oddeleni(), orders.Get());
    EXPECT_EQ(group->FMAJ_KODtransf, "12a");
    EXPECT_EQ(world.prompt.Texts().filter("chybí porost \"x\"").size(), 1);
    // The orders are not used up; the size is asserted because the next step changes the second
    // one in place.
    ASSERT_EQ(orders->Count(), 3);

    // With B the second order names a part that compartment 12 lacks, which sets the error flag.
    orders->At(1)->FDIL = "B";
    TransformujMajiteleOddeleni(unit->Oddeleni(), orders.Get());
    EXPECT_TRUE(unit->Oddeleni()->FchybaVTransformaci);
}

TEST_F(StandOperations, AParkClassesAGroupByItsGuideline)
{
    TPorostniSkupina* group = AddGroup("1");
    group->FCIL_HS = 5;
    group->FLT = "5K1";
    // Without a guideline the digit is 0.
    EXPECT_EQ(PrvniMistoPSKDleTovalRSH(*group), "0");

    TTovalRSH* guideline = books->TovalRSHMN()->AddNew();
    // The guideline fits since its 5 equals the group's FCIL_HS and its 5K begins the group's 5K1.
    guideline->FTVL = 5;
    guideline->FSLT_LT[3] = "5K";
    guideline->FHL_DR[0] = "BK";
    guideline->FZAST_DR[0] = 80;
    guideline->FV_DR[0] = "JD";
    TEtaz* storey = group->Storeys().front();
    TDrevina* beech = storey->DrevinaMN()->AddNew();
    beech->SetDR_ZKR("BK");
    TDrevina* fir = storey->DrevinaMN()->AddNew();
    fir->SetDR_ZKR("JD");
    // The rows have neither area nor share yet, so the lowest class comes out.
    EXPECT_EQ(PrvniMistoPSKDleTovalRSH(*group), "3") << "without any area";

    storey->FETAZ_PS = 2;
    group->FTxtNepis = "pozn";
    // The shares are measured against the 80 of the guideline: 60 is three quarters and gives 1,
    // 40 is exactly half and still gives 2, and 39 falls to 3.
    for (const auto& [share, digit] : {std::pair{60, "1"}, {40, "2"}, {39, "3"}}) {
        beech->FZAST = share;
        fir->FZAST = 100 - share;
        PrvniMistoPSKDleTovalDoPozn(*group);
        // The loop writes into the same note three times, so the old mark has to be replaced, not
        // put in front of again, and the user's text kept.
        EXPECT_EQ(group->FTxtNepis, QString("ZnakPSKDleToval=%1;pozn").arg(digit));
    }
}

} // namespace
} // namespace kib
