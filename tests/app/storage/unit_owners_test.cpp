/*
 * Checks how owner records of a forest unit are gathered from the stands of a plan, read back for
 * one owner, corrected by a list of orders, grouped, and completed from dBase tables. An owner is
 * told by kind and code together, so the same code under two kinds means two owners. Where stored
 * owners matter, Fill writes them into an empty Sqlite plan and Opened loads the plan into a new
 * unit, so the code under test works from the database and not from the objects that filled it.
 * Tests that need owner records call NactiSeznamMajitelu on that unit first. Dialogs are answered
 * by a ModalOperator in scope, and messages to the user are read back from prompt.Texts().
 */
#include "app/codelists/books/code_books.h"
#include "app/codelists/books/holdings.h"
#include "app/codelists/books/owners.h"
#include "app/forest/stands/owner_walkers.h"
#include "app/forest/tree/all.h"
#include "app/storage/sources/catalogue_item.h"
#include "app/storage/sources/source_dialog.h"
#include "app/storage/unit/unit_owners.h"
#include "platform/dataset/database.h"
#include "platform/widgets/modal.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <QDialog>
#include <QListWidget>

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The owner Fill gives to the first stand of a subcompartment. Code alone does not tell owners
// apart: {"A", 3, "12"} and {"B", 1, "12"} name two of them.
struct StandOwner {
    const char* subCompartment;
    int kind;
    const char* code;
};

class UnitOwners : public testing::Test, public TestWorld {
protected:
    /// Compartments 1 and 2 of FilledCompartment, each stand with the owner given.
    void Fill(const std::map<int, std::vector<StandOwner>>& owners)
    {
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->LHC()->FRId = 1;
        unit->LHC()->FLHC_KOD = 417;
        PlanTables& tables = unit->LOvr98vd()->WritablePlan();
        // The unit and its compartments are written in one transaction, which has to be committed
        // at the end for the plan to hold them.
        Transaction transaction(*tables.GetDatabase());
        unit->ulozSe();
        for (const auto& [number, stands] : owners) {
            Owned<TOddeleni> compartment = FilledCompartment(number);
            for (const StandOwner& owner : stands) {
                // The result is used unchecked, so each name given must be a subcompartment that
                // FilledCompartment makes, with at least one stand.
                TPorost* stand = compartment->DilecJmenem(owner.subCompartment)->Stands()[0];
                stand->FMAJ_DRUH = owner.kind;
                stand->FMAJ_KOD = owner.code;
            }
            // Stored once all its stands have their owners: a change to the compartment after this
            // line would not reach the plan.
            tables.UlozOddeleni(*compartment, TVcetneBarev::BezBarvy1);
        }
        transaction.Commit();
    }

    Owned<TLesniCelek> Opened()
    {
        Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->nactiPrvniOddeleni();
        return unit;
    }

    // Each owner as kind-code:number of stand records, in list order. The code is shown as stored,
    // spaces included, so code " 12" of kind 3 with two stands gives "3- 12:2".
    static QStringList OwnersOf(TLesniCelek& unit)
    {
        QStringList listed;
        for (Tmajetky* owner : unit.CiselZarno()->majetkyMN()->Items())
            listed << owner->FMAJ_DRUH + "-" + owner->FMAJ_KOD + ":" +
                          QString::number(owner->MajPoPorostechMN()->Count());
        return listed;
    }

    /// The stand's own areas, fellings and stock, as a freshly loaded compartment has them.
    double StockOf(TLesniCelek& unit, int number, const char* subCompartment)
    {
        const Owned<TOddeleni> compartment = unit.OddeleniDleCislaBezTransformace(number);
        return compartment->DilecJmenem(subCompartment)->Stands()[0]->GetPropertyFloatByName("ZasobaCelkem");
    }

    struct Land {
        double forest = 0;
        double other = 0;
    };

    /// The plan's areas of the stand: its stand groups and unstocked land are forest land, its other land
    /// is the rest.
    Land LandOf(TLesniCelek& unit, int number, const char* subCompartment)
    {
        // Read from the plan apart from the owner list, so that the totals kept there are compared
        // with an independent sum. The compartment owns the stand and must stay in scope while its
        // parts are walked.
        const Owned<TOddeleni> compartment = unit.OddeleniDleCislaBezTransformace(number);
        TPorost& stand = *compartment->DilecJmenem(subCompartment)->Stands()[0];
        Land land;
        for (TPorostniSkupina* group : stand.Groups())
            land.forest += group->GetPropertyFloatByName("Plocha");
        for (TBezlesi* unstocked : stand.BezlesiMN()->Items())
            land.forest += unstocked->GetPropertyFloatByName("Plocha");
        for (TJinyPozemek* other : stand.JinyPozemekMN()->Items())
            land.other += other->GetPropertyFloatByName("Plocha");
        return land;
    }

    // GoogleTest makes a new fixture for each test, so each starts with its own empty plan. The
    // program folder is declared first, hence set up before the plan and torn down after it.
    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    // Four stands, three owners: 3-12 has 1Aa and 2Aa, 3-7 has 1Ba, 1-12 has 2Ba. The expected
    // counts below rest on this, above all on 3-12 spanning both compartments and sharing its code
    // with 1-12.
    const std::map<int, std::vector<StandOwner>> owners_ = {
        {1, {{"A", 3, "12"}, {"B", 3, "7"}}},
        {2, {{"A", 3, "12"}, {"B", 1, "12"}}},
    };
};

TEST_F(UnitOwners, TheOwnerListHasOneRecordPerOwnerWithItsStandsAndSummedTotals)
{
    Fill(owners_);
    const Owned<TLesniCelek> unit = Opened();
    TmajetkyMN& before = *unit->CiselZarno()->majetkyMN();
    // The same owner entered twice beforehand, with different managers and a space in the code.
    // The run has to merge the two into one record, which keeps the code " 12" and gets a text for
    // several managers in place of "11" or "22".
    for (const char* manager : {"11", "22"}) {
        Tmajetky* listed = before.AddNew();
        listed->FMAJ_DRUH = "3";
        listed->FMAJ_KOD = " 12";
        listed->FODB_SPR = manager;
    }

    NactiSeznamMajitelu(*unit);
    QStringList listed = OwnersOf(*unit);
    listed.sort();
    EXPECT_THAT(listed, ElementsAre("1-12:1", "3- 12:2", "3-7:1"));
    Tmajetky& owner = *unit->CiselZarno()->majetkyMN()->NajdiMAJ_DRUH_MAJ_KOD("3", "12");
    EXPECT_EQ(owner.FODB_SPR, "Více OLH");
    // Sorted as plain text, "12" would come before "7"; code 7 in first place pins an order that
    // differs from that.
    EXPECT_EQ(unit->CiselZarno()->majetkyMN()->At(0)->FMAJ_KOD, "7");
    const double stock = StockOf(*unit, 1, "A") + StockOf(*unit, 2, "A");
    EXPECT_GT(stock, 0);
    // The sum is rounded, not each stand: stocks of 10.4 and 10.4 make 21, where rounding first
    // would make 20.
    EXPECT_EQ(owner.FZAS_CEL, qRound(stock));
    // Its forest and other land are those of its two stands in the plan.
    const Land first = LandOf(*unit, 1, "A"), second = LandOf(*unit, 2, "A");
    // Without areas above zero the comparisons below would also hold for totals that were never
    // filled.
    EXPECT_GT(first.forest, 0);
    EXPECT_GT(first.other, 0);
    EXPECT_NEAR(owner.FLesniPoz, first.forest + second.forest, 1e-9);
    EXPECT_NEAR(owner.FJinePoz, first.other + second.other, 1e-9);

    // A second run finds every stand counted already.
    NactiSeznamMajitelu(*unit);
    // Still three owners with the same totals: a run that added to the earlier sums would double
    // them. The record is looked up again rather than reached through the reference taken before
    // this run.
    EXPECT_EQ(OwnersOf(*unit).size(), 3);
    EXPECT_NEAR(unit->CiselZarno()->majetkyMN()->NajdiMAJ_DRUH_MAJ_KOD("3", "12")->FLesniPoz,
                first.forest + second.forest, 1e-9);
    EXPECT_EQ(unit->CiselZarno()->majetkyMN()->NajdiMAJ_DRUH_MAJ_KOD("3", "12")->FZAS_CEL, qRound(stock));
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_F(UnitOwners, OneOwnerBringsExactlyItsPartsOfEachCompartmentOnce)
{
    Fill(owners_);
    const Owned<TLesniCelek> unit = Opened();
    NactiSeznamMajitelu(*unit);
    Tmajetky* record = unit->CiselZarno()->majetkyMN()->NajdiMAJ_DRUH_MAJ_KOD("3", "12");
    ASSERT_NE(record, nullptr);
    // A third record of the owner in compartment 2 must not read it twice.
    TMajPoPorostech* again = record->MajPoPorostechMN()->AddNew("again");
    again->FODD = 2;
    again->FMAJ_DRUH = 3;
    again->FMAJ_KOD = "12";

    const Owned<TStringListElement> memo = New<TStringListElement>();
    NactiJednohoMajiteleOr(*unit, record, true, memo);
    TMajitel* owner = unit->LHC()->Majitel();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->FMAJ_KOD, "12");
    // The loaded owner refers to the very record it was loaded from, not to a copy.
    EXPECT_EQ(owner->FMajetky.Get(), record);
    QStringList held;
    for (TOddeleni* compartment : owner->OddeleniMN()->Items()) {
        for (TPorost* stand : compartment->Stands())
            held << stand->CeleOznaceni() + " " + QString::number(stand->Groups().size());
    }
    // One stand from each compartment: 1Ba and 2Ba belong to others and are left out, while 1Aa
    // comes with both its stand groups.
    EXPECT_EQ(held.size(), 2);
    EXPECT_TRUE(held[0].contains("1Aa") && held[0].endsWith(" 2")) << held.join('|').toStdString();
    EXPECT_TRUE(held[1].contains("2Aa")) << held.join('|').toStdString();
    // The memo gets one such line for each compartment read, so two lines for three records show
    // that compartment 2 was read once.
    EXPECT_EQ(memo->CreateStringList().filter("nact ").size(), 2);

    // A null record ends in a message, and a null memo is accepted with it.
    NactiJednohoMajiteleOr(*unit, nullptr, true, nullptr);
    EXPECT_THAT(prompt.Texts(), ElementsAre("Pozor nulové majetky"));
}

TEST_F(UnitOwners, RowsOfAnOwnerBringItsCompartmentsAndTellOfOnesThePlanLacks)
{
    Fill(owners_);
    const Owned<TLesniCelek> unit = Opened();
    const TempFolder folder;
    Database::DBase(folder.Path())
        ->CreateTable(
            {"sepmaj", {IntegerColumn("MAJ_DRUH"), TextColumn("MAJ_KOD", 10), IntegerColumn("ODD")}});
    Dataset rows(folder.Path("sepmaj.dbf"));
    rows.Open();
    // Compartment 9 is not in the plan. It stands between two that are, so the test also shows
    // that loading goes on after the one it cannot find.
    for (const int compartment : {1, 9, 2}) {
        rows.Insert();
        rows["MAJ_DRUH"].SetInteger(3);
        rows["MAJ_KOD"].SetString("12");
        rows["ODD"].SetInteger(compartment);
        rows.Post();
    }
    NactiMajitele(*unit, rows);
    TMajitel* owner = unit->LHC()->Majitel();
    ASSERT_NE(owner, nullptr);
    // The name is made up of kind 3 and code 12 filled up with zeros to five digits.
    EXPECT_EQ(owner->GetName(), "MAJ 300012");
    ASSERT_EQ(owner->OddeleniMN()->Count(), 2);
    // Each compartment has lost its stand in B, which belongs to another owner.
    for (TOddeleni* compartment : owner->OddeleniMN()->Items())
        EXPECT_EQ(compartment->Stands().size(), 1u) << compartment->FODD;
    EXPECT_THAT(prompt.Texts(),
                ElementsAre("Nemohu načíst oddělení \"9\". Po dokončení výpočtu stiskni tlačítko "
                            "\"Obnov seznam majitelů\" a zopakuj výpočet."));
}

TEST_F(UnitOwners, KeepingOneOwnerComparesCodesWithoutSpaces)
{
    Owned<TOddeleni> compartment = FilledCompartment(5);
    // The owner is set on the parts of each stand, in the transf fields, since those decide what
    // is kept. This test works in memory and needs no plan.
    for (TPorost* stand : compartment->Stands()) {
        for (TLesniPlosnyPrvek* part : stand->Parts()) {
            part->FMAJ_DRUHtransf = 3;
            part->FMAJ_KODtransf = stand->OwnerDilec()->FDIL == "A" ? " 1 2" : "13";
        }
    }
    // With all spaces dropped, the inner one too, " 1 2" and "12 " are both 12, while "13" stays
    // different.
    PonechJenMajitele(3, "12 ", *compartment);
    // Subcompartment B goes as a whole once none of its parts is left.
    ASSERT_EQ(compartment->SubCompartments().size(), 1u);
    EXPECT_EQ(compartment->SubCompartments()[0]->FDIL, "A");
    EXPECT_EQ(compartment->Groups().size(), 2u);
}

TEST_F(UnitOwners, TheTransformationListIsKeptCleanedAndRepairsTheStandRecords)
{
    Fill(owners_);
    const Owned<TLesniCelek> unit = Opened();
    const TempFolder auxiliary;
    const Owned<TpolozkaSeznamuCelku> entry = New<TpolozkaSeznamuCelku>();
    entry->FAdresarPomDat_SC = auxiliary.Path();
    unit->FPolozkaSeznamuCelkuOdkudPochazi = entry.Get();
    NactiSeznamMajitelu(*unit);

    TTransforDleMajiteleMN& orders = *unit->TransforDleMajiteleMN();
    EXPECT_EQ(orders.Count(), 0);
    // Each order is for stand "a" of the subcompartment, so two orders with equal compartment and
    // sub compete for one stand.
    const auto order = [&](int compartment, const char* sub, int kind, const char* code, TTypZmeny change) {
        TTransforDleMajitele* added = orders.AddNew();
        added->FODD = compartment;
        added->FDIL = sub;
        added->FPOR = "a";
        added->FMAJ_DRUH = kind;
        added->FMAJ_KOD = code;
        added->FZmena = change;
    };
    // Of two orders for 1Aa the one naming its present owner stays.
    order(1, "A", 3, "12", TTypZmeny::bylNoveZaveden);
    order(1, "A", 1, "12", TTypZmeny::bylNoveZaveden);
    // This order names 3-12 although 1Ba now belongs to 3-7. It is the sole order for its stand
    // and stays, so four orders leave three.
    order(1, "B", 3, "12", TTypZmeny::bylNoveZaveden);
    order(2, "B", 1, "12", TTypZmeny::BudeSmazan1);
    UlozTransforDleMajitele(*unit);
    NactiTransforDleMajitele(*unit);
    QStringList kept;
    for (TTransforDleMajitele* left : unit->TransforDleMajiteleMN()->Items())
        kept << left->celeOzn();
    ASSERT_EQ(kept.size(), 3) << kept.join('|').toStdString();
    EXPECT_TRUE(kept[0].startsWith("M_DR:3M_KD:12 por:\"1Aa\"")) << kept[0].toStdString();
    EXPECT_TRUE(kept[1].startsWith("M_DR:3M_KD:12 por:\"1Ba\"")) << kept[1].toStdString();
    EXPECT_TRUE(kept[2].startsWith("M_DR:1M_KD:12 por:\"2Ba\"")) << kept[2].toStdString();

    Owned<TmajetkyMN> affected;
    EXPECT_TRUE(opravPorMajitelePodlePorTransformace(*unit, affected, nullptr));
    // 1Aa and 1Ba go to the first owner of code 12 that the list finds; 2Ba leaves owner 1-12.
    // Both stands of compartment 1 now belong to an owner of code 12 under the repair's names.
    QStringList repaired;
    for (Tmajetky* owner : unit->CiselZarno()->majetkyMN()->Items()) {
        // Owners are listed by code without kind, so 3-12 and 1-12 look alike here. Names with OPR
        // are the records the repair made.
        for (const TMajPoPorostech* record : owner->MajPoPorostechMN()->Items())
            repaired << owner->FMAJ_KOD + ":" + record->GetName();
    }
    repaired.sort();
    EXPECT_EQ(repaired.join('|'), "12:MajPoPor 2-A-a|12:MajPoPor 2-B-a|12:MajPoPor OPR 1,A,a.|"
                                  "12:MajPoPor OPR 1,B,a.");
    // Owner 3-7 has lost its one stand, yet its record remains in the list with a count of zero.
    EXPECT_EQ(unit->CiselZarno()->majetkyMN()->NajdiMAJ_DRUH_MAJ_KOD("3", "7")->MajPoPorostechMN()->Count(),
              0);
    EXPECT_GE(affected->Count(), 2);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_F(UnitOwners, TheUnitIsGroupedByOwnerKindAndTerritory)
{
    Fill(owners_);
    const Owned<TLesniCelek> unit = Opened();
    TEntity* grouping = KatastryPodleMajitelu(*unit);
    ASSERT_NE(grouping, nullptr);
    QStringList codes;
    for (TElement* group : grouping->Elements())
        codes << group->GetName();
    codes.sort();
    EXPECT_THAT(codes, ElementsAre("12", "7", "___"));
    // Code is the outer level and kind the one below it: code 12 is one group that holds kinds 1
    // and 3.
    auto* twelve = As<TEntity>(grouping->FindElementName("12"));
    QStringList kinds;
    for (TElement* kind : twelve->Elements())
        kinds << kind->GetName();
    kinds.sort();
    EXPECT_THAT(kinds, ElementsAre("1", "3"));
    // A second call gives back the same object instead of building another grouping.
    EXPECT_EQ(KatastryPodleMajitelu(*unit), grouping);
}

TEST_F(UnitOwners, TheTableOfReturnsIsAttachedByItsOwnerColumnOrNotAtAll)
{
    FillPlan(plan.Folder(), {1});
    const Owned<TLesniCelek> unit = Opened();
    // Nobody picks a table: no link.
    VytvorPristupKMajiteli(*unit);
    EXPECT_EQ(PripojeniMajitele(*unit), nullptr);

    const TempFolder returns;
    Database::DBase(returns.Path())
        ->CreateTable({"navrat", {TextColumn("VLAST", 10), TextColumn("VSECI", 40)}});
    // Appended, so that the settings already in the file stay. The text starts with a line break
    // to keep its first section heading on a line of its own, and the file is closed before it is
    // read so that everything is written out.
    QFile settings(plan.root.Path("PHS/phs.ini"));
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(
        "\r\n[Pripojeni_Navratu]\r\nindex:1=VLAST\r\n[Pripojeni_CiselnikuMajitele]\r\nVLAST=MAJ_KOD\r\n");
    settings.close();
    const ModalOperator user([&](QDialog& dialog) {
        static_cast<TS_VyhlSoub1&>(dialog).SetFolder(returns.Path());
        Press(dialog, "Vybrat");
    });
    VytvorPristupKMajiteli(*unit);
    TPripojeniMajitele* connection = PripojeniMajitele(*unit);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->Navraty->Active());
    ASSERT_NE(connection->PredpisPripojeniKolonekCiselnikuMajitele, nullptr);
    // VLAST=MAJ_KOD in the second section ties the table's column to the owner's code; the
    // connection lists the owner's side of that pair.
    EXPECT_THAT(
        connection->PredpisPripojeniKolonekCiselnikuMajitele->GetStringListElement()->CreateStringList(),
        ElementsAre("MAJ_KOD"));
}

TEST_F(UnitOwners, AChosenTableCompletesTheOwnersAsItsIniFileMapsTheColumns)
{
    Fill(owners_);
    const Owned<TLesniCelek> unit = Opened();
    NactiSeznamMajitelu(*unit);
    const TempFolder folder;
    Database::DBase(folder.Path())
        ->CreateTable({"vlastnici",
                       {IntegerColumn("CISLO"), TextColumn("LIST", 10), TextColumn("VLAST", 10),
                        TextColumn("VSECI", 30)}});
    Dataset table(folder.Path("vlastnici.dbf"));
    table.Open();
    // Number 7 matches the code of owner 3-7, and 8 matches no owner in the plan. The second row
    // must therefore pass without a new message.
    for (const auto& [number, sheet, name] :
         {std::tuple{7, "LV 5", "Novák"}, std::tuple{8, "LV 9", "Nikdo"}}) {
        table.Insert();
        table["CISLO"].SetInteger(number);
        table["LIST"].SetString(sheet);
        table["VLAST"].SetString(QString::number(number));
        table["VSECI"].SetString(name);
        table.Post();
    }
    table.Close();
    // The first section tells which column finds the owner, the second which value is taken over:
    // the row with CISLO 7 finds code 7 and brings its LIST, "LV 5".
    folder.Write("mapa.ini", "[Z_tabulky_do_Majetku_indexy]\r\nCISLO=MAJ_KOD_C\r\n"
                             "[Z_tabulky_do_Majetku_Hodnoty]\r\nLIST=LV_C\r\n");
    // Two choosers open one after the other, first for the table, then for the ini file. Each
    // takes the next name, so the order here must follow theirs.
    QStringList files = {"vlastnici.dbf", "mapa.ini"};
    const ModalOperator user([&](QDialog& dialog) {
        auto& chooser = static_cast<TS_VyhlSoub1&>(dialog);
        chooser.SetFolder(folder.Path());
        const auto items = chooser.FileListBox1->findItems(files.takeFirst(), Qt::MatchFixedString);
        // A failed ASSERT returns from this lambda alone, not from the test. Qt::MatchFixedString
        // ignores case, so the file is found in whichever case it is listed.
        ASSERT_EQ(items.size(), 1);
        items.front()->setSelected(true);
        Press(dialog, "Vybrat");
    });
    NactiZTabulky_Navrat(*unit);
    const Tmajetky* seven = unit->CiselZarno()->majetkyMN()->NajdiMAJ_DRUH_MAJ_KOD("3", "7");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->FLV, "LV 5");
    // The ini file does not mention VSECI, so the owner's name is filled in without an entry for
    // it there.
    EXPECT_EQ(seven->FMAJ_NAZ, "Novák");
    EXPECT_THAT(prompt.Texts(), ElementsAre("Načtení do majetků provedeno."));
}

} // namespace
} // namespace kib::test
