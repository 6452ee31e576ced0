/*
 * Checks how the stock of a species row is worked out from whichever value was entered, and how
 * shares, thinnings, fellings, plantings and scenarios follow from it. The tests build storeys and
 * rows from property strings through the fixture, run a computation or write a property that sets
 * one off, and read the results back as fields or as one joined string. Questions to the user go
 * to the scripted prompt, so answers must be queued before the call that asks, and the number of
 * texts shows how often it asked.
 */
#include "app/codelists/mensuration/volumes.h"
#include "app/codelists/tables/code_tables.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/stock/increments.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/stock/scenarios.h"
#include "app/forest/stock/site_indices.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/forest/stock/storey_stock.h"
#include "stand_fixture.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

using Stock = StandFixture;

// The trailing space matters: tests append further pairs to this string, and Set splits it at
// spaces.
const QString kSpruce = "DR_ZKR=SM VYSKA=28 TLOUSTKA=32 ";

TEST_F(Stock, EveryMethodOfEntryKeepsItsValueAndDerivesTheOthers)
{
    // Height comes before diameter here, while ObjemStromuDleRovnic below takes the diameter
    // first.
    const YieldValues yield = TabulkoveHodnotyDreviny("SM", 28, 32);
    const double table = std::round(yield.stock);
    const double tableBasalArea = VycetniZakladnaZTabulek("SM", 28, 32);
    // The storey has 2 ha and stocking 8, so a share of 50 % gives table * 0.8 * 0.5 per hectare,
    // a total of 500 gives 250, and 400 stems give 400 tree volumes over 2 ha.
    const struct {
        const char* cell;
        int value;
        double perHectare;
    } cases[] = {
        {"ZAST", 50, table * 0.8 * 0.5},
        {"DR_ZAS_HA", 300, 300},
        {"DR_ZAS_CEL", 500, 250},
        {"POCET_KMENU", 400, 400 * ObjemStromuDleRovnic("SM", 32, 28) / 2},
        {"VYCETNI_ZAKLADNA", 20, 20 / tableBasalArea * table},
    };
    TEtaz& storey = AddStorey("VEK=90 ZAKM=8 ETAZ_PS=2");
    for (const auto& [cell, value, perHectare] : cases) {
        SCOPED_TRACE(cell);
        // The mark on the cell tells the computation which value was entered and has to be kept.
        TDrevina& row = Mark(AddRow(storey, kSpruce + QString("%1=%2").arg(cell).arg(value)), cell);
        const ScopedValue underBark(ZasobyBezKury, true);
        vypoctiZasoby(row);

        EXPECT_EQ(row.FZAS_TAB_HA2, table);
        EXPECT_NEAR(row.FDR_ZAS_HA2, perHectare, 0.75);
        EXPECT_NEAR(row.FDR_ZAS_CEL2, perHectare * 2, 1);
        EXPECT_NEAR(row.FVYCETNI_ZAKLADNA, perHectare / table * tableBasalArea, 0.6);
        // The value 400 occurs in the stem case alone. There the count must survive as entered; in
        // the other cases it is the total divided by the volume of one tree.
        EXPECT_EQ(row.FPOCET_KMENU, value == 400 ? 400 : std::round(row.FDR_ZAS_CEL2 / yield.treeVolume));
        EXPECT_TRUE(row.BylEditovan());

        // A second run finds the values already in place, so it must not flag the row as edited
        // again.
        row.SetBylEditovan(false);
        vypoctiZasoby(row);
        EXPECT_FALSE(row.BylEditovan());
    }
}

TEST_F(Stock, TheNewerMethodTakesThePowerFormula)
{
    // With 1 ha, share 100 and stocking 10 nothing scales the result, so the total is the bare
    // formula.
    TDrevina& row = AddRow(AddStorey("ZAKM=10 ETAZ_PS=1"), kSpruce + "ZAST=100");
    vypoctiZasobyPonovu(row);
    EXPECT_EQ(row.FDR_ZAS_CEL2, std::round(MocninnyVzorecSkupiny(0, 32, 28)));
}

TEST_F(Stock, TheMethodComesFromTheStandThenTheMarksThenTheStoredText)
{
    // The row has no marks yet, so the stored ZPZADZAS decides: 2 reads as the total, 6 as
    // unknown. Once cells are marked, the stem count wins over both the stored 6 and the marked
    // value per hectare.
    TDrevina& row = AddRow(AddStorey("ETAZ_PS=0,5"), kSpruce + "DR_ZAS_CEL=120 ZPZADZAS=2");
    EXPECT_EQ(Get(row, "ZpZadZasT"), "dleVsCel");
    EXPECT_EQ(Get(Set(row, "ZPZADZAS=6"), "ZpZadZasT"), "dleNevim");
    EXPECT_EQ(Get(Mark(row, "DR_ZAS_HA POCET_KMENU"), "ZpZadZasT"), "DleKmenu");
    // The copy still stores 6, so marks change the derived text and not the stored code. The blank
    // at the end is the separator before an empty ZpZadTV.
    EXPECT_EQ(Get(*CopyOf(row), "ZPZADZAS ZpZadTV"), "6 ");

    // The setting on the stand outranks the marks: the total of 120 is kept and 120 / 0.5 ha gives
    // 240 per hectare.
    Set(*stand, "Vyb_Les=A");
    vypoctiZasoby(row);
    EXPECT_EQ(Get(row, "DR_ZAS_HA DR_ZAS_CEL"), "240 120");
}

TEST_F(Stock, WithoutAnAreaNothingIsDividedByIt)
{
    // With an area of 0 the value per hectare cannot be derived from the total. It stays at 7,
    // while spreading 90 over the single row still replaces the total of 100.
    TEtaz& storey = AddStorey("ETAZ_PS=0");
    TDrevina& row = AddRow(storey, kSpruce + "ZAST=100 ZPZADZAS=2 DR_ZAS_CEL=100 DR_ZAS_HA=7");
    vypoctiZasoby(storey);
    Set(storey, "Etaz_ZAS_CELKRozpocit=90");
    EXPECT_EQ(Get(row, "DR_ZAS_HA DR_ZAS_CEL"), "7 90");

    // Merely reading this property raises the message. The size is asserted because the next check
    // indexes the list.
    EXPECT_EQ(Get(row, "KontrolniDR_ZAS_HADleETAZ_PS"), "0");
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].endsWith("Chybný zp.zad.zas.-Počítám DR_ZAS_HA z tabulek."));
}

TEST_F(Stock, ARowOutsideAStoreyCanBeRead)
{
    // The row has no owner, so properties that look to the storey for stocking or area must cope
    // without one and give 0.
    const Owned<TDrevina> row = New<TDrevina>();
    EXPECT_EQ(Get(Set(*row, kSpruce), "ZAKM_DRV RedukovanaPlocha SpocteneDR_TV CPPSkut"), "0 0 0 0");
}

TEST_F(Stock, TheIncrementsTogetherAreThoseOneByOne)
{
    // Declared before the database, so the folder outlives the connection to the file in it.
    const TempFolder folder;
    const DatabasePtr database = Database::Sqlite(folder.Path("codes.s3db"), SqliteMode::Create);
    database->CreateTable({"RustTab",
                           {TextColumn("DR_ZKR", 3), IntegerColumn("BONITA"), IntegerColumn("VEK"),
                            IntegerColumn("VEK_PRED"), IntegerColumn("BEZNPRIR"), IntegerColumn("Z_HR_H"),
                            IntegerColumn("CELKPROD")}});
    TMujTFDQueryTTable growth(database, "RustTab");
    growth.Open();
    growth.Append();
    for (const auto& [column, value] : {std::pair{"DR_ZKR", "SM"}, {"BONITA", "28"}, {"VEK", "90"},
                                        {"VEK_PRED", "110"}, {"BEZNPRIR", "9"}, {"Z_HR_H", "700"},
                                        {"CELKPROD", "1200"}})
        growth[column].SetString(value);
    growth.Post();
    const ScopedValue kind(AktualniTypDatLHP, TTypDatLHP::voq98);
    const auto holder = New<tciselnik_TB>();
    holder->SetTable(CodeTable::TB_RustTab, &growth);
    SetCurrentParadoxHolder(holder.Get());

    Set(*group, "PSK_P=3");
    TEtaz& storey = AddStorey("VEK=90 ZAKM=10 ETAZ_PP=10 OBMYTI=110");
    for (const char* cells : {"DR_ZAS_CEL=500", "DR_ZAS_CEL=0"}) {
        SCOPED_TRACE(cells);
        TDrevina& row = Set(AddRow(storey, kSpruce + "BON_A=28 ZAST=100"), cells);
        const ReducedAreaIncrements together = IncrementsOnReducedArea(row);
        const std::string oneByOne = Get(row, "BeznyPrirSkut CPPSkut PMPSkut");
        // All three figures are compared as one text, so a difference in any of them shows both
        // sets.
        EXPECT_EQ(std::to_string(together.current) + ' ' + std::to_string(together.totalMean) + ' ' +
                      std::to_string(together.meanAtRotation),
                  oneByOne);
        // A stock of 0 makes the current increment 0, and the other row must not have 0 there. The
        // two means do not both vanish in either case.
        EXPECT_EQ(oneByOne.starts_with("0 "), QString(cells) == "DR_ZAS_CEL=0");
        EXPECT_FALSE(oneByOne.ends_with(" 0 0"));
    }
}

TEST_F(Stock, EditingTwinsMarkOnlyAChange)
{
    // Under bark 500 shows as 500 / 1.1 = 455. Writing 455 back through the editing twin is
    // therefore no change, while 100 is stored as 100 * 1.1 = 110 and marks the row.
    TDrevina& row = AddRow(AddStorey(""), kSpruce + "DR_ZAS_HA=500");
    row.SetBylEditovan(false);
    const ScopedValue underBark(ZasobyBezKury, true);
    EXPECT_FALSE(Set(row, "DR_ZAS_HAed=455").BylEditovan());
    EXPECT_TRUE(Set(row, "DR_ZAS_HAed=100").BylEditovan());
    EXPECT_EQ(row.FDR_ZAS_HA2, 110);

    unit->VypoctiVsechnyTabulkoveZasoby();
    EXPECT_EQ(row.FZAS_TAB_HA2, std::round(TabulkoveHodnotyDreviny("SM", 28, 32).stock));
}

TEST_F(Stock, YoungStoreysTakeTheMeanSiteIndexOfTheOldOnes)
{
    // The spruce mean is weighted by area: (24 * 2 + 30 * 1) / 3 = 26. The storey of 30 years must
    // stay out, since its 9 ha would pull the mean above 33.
    AddRow(AddStorey("VEK=90 ZAKM=10 ETAZ_PP=2"), "DR_ZKR=SM ZAST=100 BON_A=24");
    AddRow(AddStorey("VEK=50 ZAKM=10 ETAZ_PP=1"), "DR_ZKR=SM ZAST=100 BON_A=30");
    AddRow(AddStorey("VEK=30 ZAKM=10 ETAZ_PP=9"), "DR_ZKR=SM ZAST=100 BON_A=36");
    TDrevina& unrated = AddRow(AddStorey("VEK=100"), "DR_ZKR=BO VYSKA=22");
    TEtaz& young = AddStorey("VEK=5");
    AddRow(young, "DR_ZKR=SM BON_A=20");
    AddRow(young, "DR_ZKR=BK");
    doplnBonityumladsich(*group->OwnerOddeleni());
    // The young spruce loses its own 20 to the mean. The beech has no older row to average and
    // still gets 28.
    EXPECT_EQ(young.DrevinaMN()->ZaSebouStr("BON_A", " "), "26 28");
    EXPECT_EQ(unrated.FBON_A, 22);
}

TEST_F(Stock, ThinningIsDerivedFromItsMarkedValue)
{
    // The three entered values contradict each other on purpose, so the results show which one was
    // taken as the source.
    TEtaz& storey = AddStorey("ETAZ_PS=2 TV_P=1");
    const QString entered = "DR_ZAS_HA=200 N_ProcentoTV=10 N_ObjemHaTV=30 DR_TV=80";
    TDrevina& byPercent = AddRow(storey, entered);
    TDrevina& perHectare = Mark(AddRow(storey, entered), "N_ObjemHaTV");
    TDrevina& inTotal = Mark(AddRow(storey, entered), "N_ProcentoTV DR_TV");
    // Writing the area sets off the derivation. With 200 per hectare on 2 ha, 10 % gives 20 and 40
    // in total; 30 per hectare gives 15 % and 60; a total of 80 gives 40 per hectare and 20 %,
    // even with the percentage marked too.
    Set(storey, "TV_P_VOQ=2");

    const QString values = "ZpZadTV N_ProcentoTV N_ObjemHaTV DR_TV";
    EXPECT_EQ(Get(byPercent, values), "1 10 20 40");
    EXPECT_EQ(Get(perHectare, values), "2 15 30 60");
    EXPECT_EQ(Get(inTotal, values), "3 20 40 80");
}

TEST_F(Stock, ASpeciesShareAtTheEndOfTheRangeOfWholeNumbersThinsAsNoShareDoes)
{
    // A damaged plan's share of -2,147,483,648 leaves the others more than all, as a share of nothing does.
    TEtaz& storey = AddStorey("VEK=40 ZAKM=10");
    for (const char* species : {"SM", "BO", "MD", "BK", "DB", "JS", "BR", "OL", "JD"}) {
        TDrevina& row = AddRow(storey, QString("DR_ZKR=") + species + " BON_A=28");
        // The share is written straight into the field. The result for 0 is the yardstick, because
        // 100 minus INT_MIN does not fit into an int.
        row.FZAST = 0;
        const int none = SpocteneN_ProcentoTV(row);
        row.FZAST = INT_MIN;
        EXPECT_EQ(SpocteneN_ProcentoTV(row), none) << species;
    }
}

TEST_F(Stock, MeasuredStocksGiveStockingAndShares)
{
    // The rows fill 300 / 400 and 100 / 400 of their table stock, together 1.0, so stocking 5
    // becomes 10. The total is 400 * 2 ha = 800, and the first row's part of the stocking is 7.5,
    // rounded to 8.
    TEtaz& storey = AddStorey("ETAZ_PS=2 ZAKM=5");
    TDrevina& first = AddRow(storey, "ZPZADZAS=1 ZAS_TAB_HA=400 DR_ZAS_HA=300");
    TDrevina& second = AddRow(storey, "ZPZADZAS=1 ZAS_TAB_HA=400 DR_ZAS_HA=100");
    upravZasobyZakmZastDleetaz_PS(storey);
    EXPECT_EQ(Get(storey, "ZAKM PocitaneZakmeneniInt Etaz_ZAS_CELK"), "10 10 800");
    EXPECT_EQ(Get(first, "ZAST ZAKM_DRV"), "75 8");
    EXPECT_EQ(Get(second, "ZAST ZastoupenizRedukPl"), "25 25");
}

TEST_F(Stock, InAMixedStoreyTheRowEnteredByShareTakesTheCorrection)
{
    TEtaz& storey = AddStorey("ETAZ_PS=1 ZAKM=10 M_Z_ZASOBY=4");
    TDrevina& byShare = AddRow(storey, kSpruce + "ZPZADZAS=0 ZAST=50");
    // This fills the table stock of the spruce row, which the last check needs; the beech row
    // brings its own.
    vypoctiZasoby(byShare);
    TDrevina& measured = AddRow(storey, "DR_ZKR=BK ZPZADZAS=2 ZAST=50 ZAS_TAB_HA=400 DR_ZAS_CEL=600");
    upravZasobyZakmZastDleetaz_PS(storey);
    EXPECT_EQ(measured.FZAST, 75);
    EXPECT_EQ(byShare.FZAST, 25);
    // A share of 25 % on 1 ha leaves a quarter of the table stock.
    EXPECT_NEAR(byShare.FDR_ZAS_CEL2, byShare.FZAS_TAB_HA2 / 4.0, 0.5);
}

TEST_F(Stock, OnlyADoubtfulCorrectionOfSharesIsAskedAbout)
{
    // 67 + 30 = 97, so the missing 3 go to the largest row without a question.
    TEtaz& storey = AddStorey("");
    TDrevina& largest = AddRow(storey, "DR_ZKR=SM ZAST=67");
    AddRow(storey, "DR_ZKR=BK ZAST=30");
    VypoctiZastoupeni(storey);
    EXPECT_EQ(largest.FZAST, 70);
    EXPECT_TRUE(prompt.Texts().isEmpty());

    // Now the sum is 40. The gap of 60 is asked about, and without a queued answer the share
    // stays.
    largest.FZAST = 10;
    VypoctiZastoupeni(storey);
    EXPECT_EQ(largest.FZAST, 10);
    EXPECT_EQ(prompt.Texts(),
              QStringList{"Součet zastoupení jednotlivých dřevin je roven 40, a měl by být 100\n"
                          "Má se zastoupení přesto změnit?"});

    // 60 + 30 = 90. After a yes the largest row takes the missing 10, and its mark turns from aqua
    // to yellow.
    Mark(Set(largest, "ZAST=60"), "ZAST");
    prompt.QueueAnswer(Answer::Yes);
    VypoctiZastoupeni(storey);
    EXPECT_EQ(largest.FZAST, 70);
    EXPECT_EQ(largest.GetBarva("ZAST"), clYellow);
}

TEST_F(Stock, AStoreyTotalIsSpreadWithTheRemainderInTheLargestRow)
{
    TEtaz& storey = AddStorey("ETAZ_PS=2");
    TDrevina& small = Mark(AddRow(storey, "ZAST=33"), "DR_ZAS_HA");
    TDrevina& large = AddRow(storey, "ZAST=34");
    AddRow(storey, "ZAST=33");
    // 33 % of 10 rounds to 3 in both small rows, so the largest gets 10 - 6 = 4. The small row was
    // marked per hectare, but now counts as entered by total.
    Set(storey, "Etaz_ZAS_CELKRozpocit=10");
    EXPECT_EQ(Get(small, "DR_ZAS_CEL ZpZadZasT"), "3 dleVsCel");
    EXPECT_EQ(Get(large, "DR_ZAS_CEL DR_ZAS_HA"), "4 2");
    // 200 per hectare on 2 ha is 400, of which 34 % is 136, or 68 per hectare.
    Set(storey, "Etaz_ZAS_HARozpocit=200");
    EXPECT_EQ(Get(large, "DR_ZAS_CEL DR_ZAS_HA"), "136 68");
}

TEST_F(Stock, AFellingAreaGivesVolumesFromTheFirstTimeOn)
{
    TEtaz& storey = Mark(AddStorey("ETAZ_PS=2 TBH_P=0,5 ProcentoTBH=20 ZAL_DRUH=3"));
    TDrevina& row = Mark(AddRow(storey, "DR_ZAS_HA=300 DR_ZAS_CEL=601"));
    TDrevina& entered = Mark(AddRow(storey, "DR_ZAS_HA=100 DR_ZAS_CEL=200 DR_TO=17"), "DR_TO");
    // 300 per hectare * 0.5 ha, raised by the 20 %, gives 180.
    Set(storey, "TO_P_VOQ=0,5");
    EXPECT_EQ(row.FDR_TO2, 180);

    AddPlanting(storey, "ZAL_DR=BK ZAL_DR_P=100 ZAL_P=0,25");
    // Felling the full 2 ha takes the row's whole stock of 601, not 300 * 2 = 600 nor that raised
    // by 20 %. The marked 17 is left alone.
    Set(storey, "TO_P_VOQ=2");
    EXPECT_EQ(row.FDR_TO2, 601);
    EXPECT_EQ(entered.FDR_TO2, 17);
    EXPECT_EQ(Get(storey, "ZAL_P ZAL_P_VOQ"), "1 1");
}

TEST_F(Stock, AnAnswerForAllHoldsForItsFellingMethodOnly)
{
    TEtaz& storey = AddStorey("TO_P=1 TO_ZPUSOB=5");
    TDrevina& row = AddRow(storey, "DR_ZAS_CEL=600 DR_TO=1 ZpZadTO=3");
    for (const Answer answer : {Answer::No, Answer::NoToAll, Answer::YesToAll})
        prompt.QueueAnswer(answer);
    // The first No holds for one call, NoToAll silences the third, and YesToAll stays queued for
    // the next method.
    for (int i = 0; i < 3; ++i)
        DR_TOPodlePlochy(storey);
    EXPECT_EQ(prompt.Texts().size(), 2);
    EXPECT_EQ(row.FDR_TO2, 1);

    // The new method asks again and gets YesToAll, which also covers the next call. 600 on the
    // group's 2 ha is 300 per hectare, so 0.5 ha gives 150.
    DR_TOPodlePlochy(Set(storey, "TO_ZPUSOB=6"));
    DR_TOPodlePlochy(Set(storey, "TO_P=0,5"));
    EXPECT_EQ(prompt.Texts().size(), 3);
    EXPECT_EQ(row.FDR_TO2, 150);
}

TEST_F(Stock, AfforestationRecordsAreRepaired)
{
    TEtaz& storey = AddStorey("");
    TZalesneni& large = AddPlanting(storey, "ZAL_DR=SM ZAL_DR_P=60");
    AddPlanting(storey, "ZAL_DR=BK ZAL_DR_P=30");
    // Shares of 60 and 30 % cover 1.2 + 0.6 = 1.8 of the 2 ha.
    EXPECT_EQ(Get(Set(storey, "ZAL_P_VOQ=2"), "ZAL_P ZAL_P_VOQ"), "1,8 2");

    upravProcentoZalesneni(Set(storey, "ZAL_P_VOQ=0"));
    // The missing 10 % go to the larger record.
    EXPECT_EQ(large.FZAL_DR_P, 70);
    Set(storey, "ZAL_P_VOQ=1");
    Set(large, "ZAL_P=0,5");
    upravPlochuZalesneni(storey);
    // 0.7 completes the 1 ha beside the 0.3 of the beech.
    EXPECT_DOUBLE_EQ(large.FZAL_P, 0.7);
}

TEST_F(Stock, ScenariosScaleTheFellingsAndSpareYoungStands)
{
    TEtaz& storey = AddStorey("VEK=100 ZAKM=10 ETAZ_PS=2 TO_P=2");
    TDrevina& row = AddRow(storey, kSpruce + "ZAST=100 BON_A=28 DR_TV=100");
    vypoctiZasoby(storey);
    // The whole stock is set to be felled, so the felling must follow when the stock shrinks.
    const int stock = row.FDR_TO2 = row.FDR_ZAS_CEL2;

    // The scenarios build on one another. This one cuts stock, felling and thinning to nine
    // tenths, so 100 becomes 90.
    UpravZakm(storey);
    EXPECT_NEAR(row.FDR_ZAS_CEL2, stock * 0.9, 0.5);
    EXPECT_EQ(row.FDR_TO2, row.FDR_ZAS_CEL2);
    EXPECT_EQ(row.FDR_TV2, 90);

    // 28 * 0.9 = 25.2, rounded to 25; the site index falls with the height.
    UpravVysky1(storey);
    EXPECT_EQ(row.FVYSKA, 25);
    EXPECT_LT(row.FBON_A, 28);

    // At 70 years the storey is no longer felled, so both area and volume drop to 0.
    UpravVek1(storey);
    EXPECT_EQ(Get(storey, "VEK TO_P Etaz_TO"), "70 0 0");
    EXPECT_LT(row.FVYSKA, 25);
}

} // namespace
} // namespace kib::test
