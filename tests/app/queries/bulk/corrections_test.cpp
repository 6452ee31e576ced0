/*
 * Checks the bulk operations that correct or filter a whole forest unit. Run calls them by name on
 * the unit's compartment, and the tests then compare values, edited marks, deletion lists or the
 * number of elements left. Repairs are expected to mark what they change and to record what they
 * delete, while filters drop elements without such a record. Numbers in the text lists use a
 * decimal comma.
 */
#include "../../forest/computations/stand_fixture.h"
#include "app/codelists/books/code_books.h"
#include "app/codelists/books/local_codes.h"
#include "app/forest/base/text_helpers.h"
#include "app/queries/register.h"
#include "kernel/reflection/value_traits.h"

namespace kib::test {
namespace {

class BulkCorrections : public StandFixture {
protected:
    BulkCorrections()
    {
        // Run looks operations up by name, so they are registered before a test body starts.
        RegisterQueries();
        // As if the levels had been loaded, so that what is deleted has a row to remove.
        stand->FPuvodni_oznaceni = group->FPuvodni_oznaceni = "1";
    }

    // Clears the edited marks first, so that BylEditovan afterwards tells what the operation did
    // and not what the setup did. The name is resolved at run time, so a misspelling shows only
    // when the test runs.
    Value Run(const QString& operation, std::initializer_list<Value> arguments = {})
    {
        unit->NastavNebylEditovanVytvorRekurz();
        return unit->Oddeleni()->CallMethodByName(operation, arguments);
    }
};

TEST_F(BulkCorrections, ChangeAStoreyAndItsRowAndMarkOnlyWhatChanged)
{
    // The first case divides the total stock by the storey area, 100 / 0,5 = 200; with an area of
    // 0 nothing may change. OpravTezbyCele raises a felled area just short of the storey, 1,98 of
    // 2, to the full 2 and takes the whole stock of 70 as DR_TO, but leaves 1,9 alone.
    const struct {
        const char *operation, *storey, *row, *storeyAfter, *rowAfter;
    } cases[] = {
        {"prepoctiDR_ZAS_HA", "ETAZ_PS=0,5", "DR_ZAS_CEL=100", "", "DR_ZAS_HA=200"},
        {"prepoctiDR_ZAS_HA", "ETAZ_PS=0", "DR_ZAS_CEL=100", "", ""},
        {"prepoctiDR_ZAS_CEL", "ETAZ_PS=2,0004", "DR_ZAS_HA=100", "", ""},
        {"prepoctiPodil_EtAEtaz_PS", "ETAZ_PS=1,6", "", "PODIL_ET=80", ""},
        {"prepoctiPodil_ET_parcPl_ZakmNaPS_ET", "ETAZ_PS=1 ZAKM=6", "DR_ZAS_HA=5", "ZAKM=10", "DR_ZAS_HA=0"},
        {"prepoctiPodil_ET_parcPl_ZakmNaPS_ET", "ETAZ_PS=1 ZAKM=6", "DR_ZAS_CEL=9", "ZAKM=12", "DR_ZAS_HA=9"},
        {"UberZasobyvZone2C", "", "DR_ZKR=BK DR_ZAS_HA=15", "", "DR_ZAS_HA=5"},
        {"OpravTezbyCele", "ETAZ_PS=2 TV_P=1,995 TO_P=1,98", "DR_ZAS_CEL=70", "TV_P=2 TO_P=2", "DR_TO=70"},
        {"OpravTezbyCele", "ETAZ_PS=2 TV_P=1,98 TO_P=1,9", "DR_ZAS_CEL=70", "", ""},
        {"OpravTezbyDrBile", "TO_P=0,5", "DR_ZAS_HA=300 DR_ZAS_CEL=140 DR_TO=120", "", "DR_TO=140"},
        {"OpravDuvodTez0Ml60LetNa4a6", "VEK=45 POC_OBNOVY=101 TO_P=1", "", "TO_DUVOD=4", ""},
        {"UpravPOC_OBNOVYna1", "POC_OBNOVY=100", "", "POC_OBNOVY=101", ""},
        {"OpravTarnu", "", "DR_ZKR=BOR", "", "DR_ZKR=BO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + ' ' + c.storey);
        TEtaz& storey = AddStorey(c.storey);
        TDrevina& row = AddRow(storey, c.row);
        Run(c.operation);
        // An empty list demands that the element was not marked as edited at all; otherwise it
        // must be marked and hold each listed value.
        const auto expect = [](TObecnyLesniPrvek& element, const QString& changes) {
            EXPECT_EQ(element.BylEditovan(), !changes.isEmpty());
            for (const QString& change : changes.split(u' ', Qt::SkipEmptyParts))
                EXPECT_EQ(Get(element, change.section(u'=', 0, 0)), change.section(u'=', 1).toStdString());
        };
        expect(storey, c.storeyAfter);
        expect(row, c.rowAfter);
        // Removes the storey so that the next case starts from the same stand.
        storey.Free();
    }
}

TEST_F(BulkCorrections, CutAFractionOfTheStockInTheProtectionZone)
{
    stand->FZONACE = "zpb";
    // Ages 61 and 60 lie on either side of the limit. A fifth of 400 is 80: the older row gets it
    // as DR_TO and loses its DR_TV of 7, the younger one gets it as DR_TV, with 20 percent and 200
    // * 0.2 = 40 per hectare.
    TDrevina& old = AddRow(AddStorey("VEK=61 ETAZ_PS=2"), "DR_ZKR=SM DR_ZAS_CEL=400 DR_TV=7");
    TDrevina& young = AddRow(AddStorey("VEK=60 ETAZ_PS=2"), "DR_ZKR=SM DR_ZAS_CEL=400 DR_ZAS_HA=200");
    Run("EtatDleKoefDoTezbyObnovni", {0.2});
    EXPECT_EQ(Get(old, "DR_TO DR_TV"), "80 0");
    EXPECT_EQ(Get(young, "DR_TO DR_TV N_ProcentoTV N_ObjemHaTV"), "0 80 20 40");

    group->FTO_P_P0135 = 1.234;
    group->FProc_P0135 = 50;
    Run("VlozPlochyZasahu_P0135");
    // 50 percent of 1.234 is 0.617, which is stored rounded to two decimals.
    EXPECT_DOUBLE_EQ(old.OwnerEtaz()->FTO_P, 0.62);
}

TEST_F(BulkCorrections, RepairsDeleteFromThePlanAndFiltersDoNot)
{
    // The 8 stands between parts of territory 7, so merging must also find equals that are not
    // neighbours. The three areas add up in the first part, and the two absorbed parts go to the
    // deletion list.
    for (const int territory : {7, 7, 8, 7}) {
        TBezlesi* part = stand->BezlesiMN()->AddNew();
        part->FPuvodni_oznaceni = "101";
        part->FKU_KOD1 = territory;
        part->FVymera = 1;
    }
    Run("SectiBezlesiaJP");
    EXPECT_EQ(Run("pocetBeslesiaJP"), Value(2));
    EXPECT_EQ(stand->BezlesiMN()->At(0)->FVymera, 3);
    EXPECT_EQ(stand->SmazanyBezlesiMN()->Items().size(), 2u);

    // Filtering shrinks the stand to one part, yet the deletion lists stay as the repair left
    // them.
    Run("smazJineKatastry", {8});
    EXPECT_EQ(stand->Parts().size(), 1u);
    EXPECT_EQ(stand->SmazanyBezlesiMN()->Items().size(), 2u);
    EXPECT_TRUE(stand->SmazanyPorostniSkupinaMN()->Items().empty());
    EXPECT_THROW(Run("smazJineKAT_PAR_KOD", {QString("x")}), Error);

    Run("smazJinePSK_TEXTy", {QString("ZAL")});
    Run("smazPrazdnePorostyaDilce");
    EXPECT_TRUE(unit->Oddeleni()->SubCompartments().empty());
}

TEST_F(BulkCorrections, FilterGroupsByTheSecondCharacterOfTheirDesignation)
{
    // Blanks are ignored on both sides: "1 a" counts as 1a and " 0 " as 0. A designation of one
    // character, such as 8 or " 2", has no second one to compare and is kept. Both * and an empty
    // text keep everything, while 10 is too long to equal a single character.
    const struct {
        const char* wanted;
        const char* kept;
    } cases[] = {
        {"1", "8 11 2"}, {"a", "8 2 1a"}, {" 0 ", "8 10 2"}, {"*", "8 10 11 2 1a"}, {"", "8 10 11 2 1a"}, {"10", "8 2"},
    };
    group->FPSK = "8";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        for (const char* designation : {"10", "11", " 2", "1 a"})
            stand->PorostniSkupinaMN()->AddNew(designation)->FPSK = designation;
        Run("SmazPodleDruhehoZnakuVPsk", {QString(c.wanted)});
        QStringList kept;
        for (TPorostniSkupina* each : stand->Groups())
            kept << BezMezer(each->FPSK);
        EXPECT_EQ(kept.join(' ').toStdString(), c.kept);
        for (TPorostniSkupina* each : stand->Groups())
            if (each != group)
                each->Free();
    }
}

TEST_F(BulkCorrections, FilterStandsByCategoryAndByTheAreaOfTheirOwner)
{
    const auto stands = [&] { return unit->Oddeleni()->Stands().size(); };
    stand->FMAJ_KOD = "5";
    stand->Kategorie1MN()->SetNovaKategorieVcetnePrekryvu("10/32");
    // Starts empty and is handed to the area filters, so DoplnPlochyMajitelu has to run before
    // them.
    const auto owners = New<TKodPlochaMN>();
    Run("DoplnPlochyMajitelu", {ToValue(owners.Get())});
    Run("smazDlePlochyMajitelu", {QString("Pod3ha"), ToValue(owners.Get())});
    Run("smazJineKategoriebezPrekryvu", {QString("10"), false});
    Run("smazDleMAJ_KOD", {QString("*")});
    EXPECT_EQ(stands(), 1u);
    // The stand passed Pod3ha above, so the opposite choice must remove it.
    Run("smazDlePlochyMajitelu", {QString("Nad3ha"), ToValue(owners.Get())});
    EXPECT_EQ(stands(), 0u);
}

TEST_F(BulkCorrections, CollectEachPairOfSetAndForestTypeOnceInOrder)
{
    TMZDHospSoubMN& rules = *unit->AddNamed<TCiselZarno>("CiselZarno")->MZDHospSoubMN();
    // 451 is entered twice but collected once, and 45 comes out before it although it was entered
    // later.
    for (const char* set : {"HS=451", "HS=45", "HS=451", "HS=531"})
        AddStorey(set);
    Run("VyberMzdHsLTADoplndoMZDHospSoubMN");
    EXPECT_EQ(rules.ZaSebouStr("CISLO_HS", " ").toStdString(), "45 451 531");
}

TEST_F(BulkCorrections, AnUnknownOwnerLeavesTheManager)
{
    stand->FOLH_98 = "12";
    // A lookup that finds no owner must leave the value in place instead of blanking it.
    Run("DoplnOlH_DleTb_Majetky");
    EXPECT_EQ(stand->FOLH_98.toStdString(), "12");
}

} // namespace
} // namespace kib::test
