/*
 * Exercises the query row, one object that offers values from several levels of a plan under flat
 * names. Reads and writes follow the current element of each level, so the tests steer them with
 * SetAktualniPrvek or through the element added last. Covered are stored and derived values, names
 * that act when written or run, changes under a condition, and the catalogue of columns.
 */
#include "app/forest/evidence/evidence.h"
#include "app/queries/row/column_catalogue.h"
#include "platform/core/date_time.h"
#include "row_fixture.h"

namespace kib::test {
namespace {

using QueryRow = RowFixture;

// Yields the properties that TLHCPrezCele adds to those of TObecnyLesniPrvek. Cutting by count is
// right only while the inherited ones come first in the list.
auto Vocabulary()
{
    return TLHCPrezCele::StaticClass().Properties().subspan(
        TObecnyLesniPrvek::StaticClass().Properties().size());
}

TEST_F(QueryRow, EveryNameWorksOnAFilledPlanAndOnAnEmptyOne)
{
    // A fixed count, so adding or removing a name has to be matched here.
    EXPECT_EQ(Vocabulary().size(), 754u);
    AddRow(AddStorey("VEK=80 ZAKM=9 ETAZ_PS=2"), "DR_ZKR=SM ZAST=100 VYSKA=26 TLOUSTKA=30");
    const Owned<TLHC> empty = New<TLHC>();
    for (TLHC* plan : {unit.Get(), empty.Get()}) {
        row->LHCpc = plan;
        for (const PropertyInfo* property : Vocabulary()) {
            SCOPED_TRACE(property->name.toStdString());
            // None is reserved for names that cannot be read; a readable name has to give some
            // value even on the empty plan.
            const Value value = property->Get(*row);
            EXPECT_EQ(value.IsNone(), !property->IsReadable());
            EXPECT_FALSE(property->IsStored(*row));
            // The switches would outlive the test, and BarvaTV takes back only the colours of one digit.
            if (!property->name.startsWith("Nastav") && property->name != u"BarvaTV")
                property->Set(*row, value);
        }
    }
    // Joining the messages makes a failure print their text and not just a count.
    EXPECT_EQ(prompt.Texts().filter("Error").join(u'\n').toStdString(), "");
}

TEST_F(QueryRow, ReadsAndWritesTheCurrentPath)
{
    TEtaz& storey = AddStorey("VEK=80");
    TDrevina& spruce = AddRow(storey, "DR_ZKR=SM ZAST=60");
    AddRow(storey, "DR_ZKR=BK ZAST=40");
    // With no current row chosen, the path leads to the last one, BK with 40, and not to the
    // first.
    storey.DrevinaMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(Read("oddeleni DILEC POROST LT VEK DREVINA ZAST PSK_CELEOZNACENI"), "1 A a 5K1 80 BK 40 1A8");

    storey.DrevinaMN()->SetAktualniPrvek(&spruce);
    unit->NastavNebylEditovanVytvorRekurz();
    // The storey already holds 80, so writing it again must not mark the storey; the row goes from
    // 60 to 55 and is marked.
    Set(*row, "ZAST=55 VEK=80");
    EXPECT_EQ(spruce.FZAST, 55);
    EXPECT_TRUE(spruce.BylEditovan());
    EXPECT_FALSE(storey.BylEditovan());
}

TEST_F(QueryRow, OnlySomeNamesCreateAnAbsentLevel)
{
    EXPECT_EQ(Read("DR_ZKR Jehlicnaty ZAST ZAL_P_st_BAR"), "    True 0 -1");
    // Values for absent levels are dropped without creating them, which is why VEK reads 0 below
    // and not 5.
    Set(*row, "VEK=5 ZAST=5 SCHU_KODJP=3 LVS_BZL=4");
    EXPECT_TRUE(group->Storeys().empty());
    EXPECT_TRUE(stand->NonStandAreas().empty());

    EXPECT_EQ(Read("VEK"), "0");
    Set(*row, "PO_KODJP=7");
    EXPECT_EQ(group->Storeys().size(), 1u);
    EXPECT_EQ(stand->JinyPozemekMN()->At(0)->FPO_KOD, 7);
}

TEST_F(QueryRow, DerivesValuesOfTheStandAndTheUnit)
{
    Set(*stand, "MAJ_DRUH=4 MAJ_KOD=12");
    // The number after the slash does not count as a status of its own, so ExistujeZVL_ST_7 stays
    // False.
    stand->ZvlStMN()->SetNovaZvlStVcetnePrekryvu("5/07");
    EXPECT_EQ(Read("JmePrijm_C PSC_C ExistujeZVL_ST_5 ExistujeZVL_ST_7 ZkrUznDr UbytekKurovce3"),
              " 0 True False nil 0");

    // The entry carries the stand's 4 and 12, so name and postcode now resolve. MAJ_NAZ2 starts
    // after 255 characters and holds just the y, which leaves nothing for MAJ_NAZ3.
    Set(*books->majetkyMN()->AddNew(),
        "MAJ_DRUH_C=4 MAJ_KOD_C=12 JmePrijm_C=Novak PSC_C=60200 MAJ_NAZ_C=" + QString(255, u'x') + "y");
    EXPECT_EQ(Read("JmePrijm_C PSC_C MAJ_NAZ2 MAJ_NAZ3"), "Novak 60200 y ");
}

TEST_F(QueryRow, BalancesTheBarkBeetleOfThisYear)
{
    TRadekLHEvidenceMN& evidence = *unit->Add<TRadekLHEvidenceMN>();
    const QString find = "Vykon=700 Mesic=3 Den=1 Mnozstvi=%1 Rok=%2";
    Set(*evidence.AddNew(), find.arg(100).arg(YearOf(Today()) - 1));
    Set(*evidence.AddNew(), find.arg(7).arg(YearOf(Today())));
    // Last year's 100 is the opening balance. This year's 7 counts as growth in month 3 but not in
    // month 2, and the balance of month 12 is 100 + 7.
    EXPECT_EQ(Read("KonStavKurovce0 PrirustekKurovce2 PrirustekKurovce3 KonStavKurovce12"), "100 0 7 107");
}

TEST_F(QueryRow, SumsUpTheSpeciesOfAStorey)
{
    TEtaz& storey = AddStorey("ETAZ=8");
    TDrevina& first = AddRow(storey, "ZAST=60 GEN_KLAS=B");
    Set(*first.PoskozeniMN()->AddNew(), "POSKOZ_D=26 POSKOZ_R=50");
    TDrevina& second = AddRow(storey, "ZAST=40 GEN_KLAS=S");
    Set(*second.PoskozeniMN()->AddNew(), "POSKOZ_D=17 POSKOZ_R=10");
    Set(*second.PoskozeniMN()->AddNew(), "POSKOZ_D=26 POSKOZ_R=30");

    // Damage is weighted by share: 60 * 50 % + 40 * 30 % = 42 for type 26, and type 17 adds 40 *
    // 10 % = 4. POSKOZ_R26 reads the current row alone, here the second, hence 30. POSKOZ_RZaEtaz
    // depends on the current row too: 0 now, 42 once the first row is current.
    EXPECT_EQ(Read("GEN_KLASZaEtaz POSKOZ_R26ZaEtaz POSKOZ_R26_17ZaEtaz POSKOZ_R26 POSKOZ_RZaEtaz"),
              "S 42 46 30 0");
    storey.DrevinaMN()->SetAktualniPrvek(&first);
    EXPECT_EQ(Read("POSKOZ_RZaEtaz"), "42");
    EXPECT_TRUE(Read("OddDilPorPskEtMinus").starts_with("---1Aa 8"));
}

TEST_F(QueryRow, ChecksTheCurrentStorey)
{
    TEtaz& storey = AddStorey("VEK=5 M_Z_ZASOBY=2");
    // The blanks round the 0 must not make OznEtazevPoradku fail.
    storey.FETAZ = " 0 ";
    EXPECT_EQ(Read("HolinaAVek0vPoradku Vek0aZakmvPoradku JeToHolina OznEtazevPoradku DR_ZKRvPoradku "
                   "CisTER_TYPvPoradku"),
              "False False False True True False");

    Mark(AddRow(storey, "DR_ZKR=SM"), "DR_ZAS_HA");
    TDrevina& second = Mark(AddRow(storey, "DR_ZKR=SM"), "DR_ZAS_HA");
    const QString names =
        "KonfliktBarevVZasobach SediBarvaZasob_a_M_Z_ZASOBY PredchZadZasob ZAST_BAR PosledniDrevina";
    EXPECT_EQ(Read(names), "False True 1 0 True");
    Mark(second, "ZAST");
    storey.FM_Z_ZASOBY = 4;
    EXPECT_EQ(Read(names), "True False 1 5 True");
    // Nothing precedes the first row, so PredchZadZasob falls from 1 to 0.
    Run("NastavNaPrvniDrevinu");
    EXPECT_EQ(Read("PosledniDrevina PredchZadZasob"), "False 0");
    Run("NastavNaDalsiDrevinu");
    EXPECT_EQ(Read("PosledniDrevina"), "True");
    Run("OzviSeNaStejnouDR_ZKR");
    EXPECT_EQ(LastText(), "Etáž obsahuje dvakrát dřevinu \"SM\".");
}

TEST_F(QueryRow, ChangesTheLeavesWhereAConditionHolds)
{
    TEtaz& old = AddStorey("VEK=90");
    TDrevina& spruce = AddRow(old, "DR_ZKR=SM ZAST=70");
    TDrevina& beech = AddRow(old, "DR_ZKR=BK ZAST=30");
    TEtaz& young = AddStorey("VEK=10");
    TPorostniSkupina& bare = *stand->PorostniSkupinaMN()->AddNew("1");

    // A blank condition holds everywhere, even for the group without storeys.
    row->ZmenHodnotyPodlePodminek(" ", "TER_TYP", "14");
    EXPECT_EQ(group->FTER_TYP + bare.FTER_TYP, "1414");
    row->ZmenHodnotyPodlePodminek("ZAST > 50", "VYSKA", "31");
    EXPECT_EQ(spruce.FVYSKA, 31);
    EXPECT_EQ(beech.FVYSKA, 0);
    // Writing True to this name runs it as an action, and only on the storey that meets the
    // condition.
    row->ZmenHodnotyPodlePodminek("VEK = 10", "DoplnEtaz_PS", "True");
    EXPECT_EQ(young.FETAZ_PS, 2);
    EXPECT_EQ(old.FETAZ_PS, 0);
}

TEST_F(QueryRow, TheCatalogueListsItsColumns)
{
    const Owned<TKolonkaDotazuMN> catalogue = New<TKolonkaDotazuMN>();
    catalogue->NovyDotaz();
    // The second call must not list the columns again, or the counts below would double.
    catalogue->NovyDotaz();
    std::map<QString, int> kinds;
    for (const TKolonkaDotazu* column : catalogue->Items())
        ++kinds[column->GetTypeKind_nazev()];
    EXPECT_EQ(kinds,
              (std::map<QString, int>{{"String", 190}, {"Integer", 131}, {"Float", 27}, {"Enumeration", 2}}));

    TKolonkaDotazu& column = *catalogue->At(1);
    EXPECT_EQ(Get(column, "Kolonka Objekt Exportovat DelkaFtString"), "ODDELENI Oddeleni ANO 4");
    // Neither text is accepted as written: x turns ANO into NE, and the lower-case string ends as
    // Integer.
    EXPECT_EQ(Get(Set(column, "Exportovat=x TypeKind_nazev=string"), "Exportovat TypeKind_nazev"),
              "NE Integer");
}

} // namespace
} // namespace kib::test
