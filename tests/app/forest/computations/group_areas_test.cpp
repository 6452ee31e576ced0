/*
 * Tests how a change of the group's area spreads to its storeys and from there to species rows and
 * plantings, and how fellings entered on the group are handed down. A test builds storeys, marks
 * some values as entered, sets a group property and reads the results back. Marked values stand,
 * and what depends on them is recomputed around them.
 */
#include "app/forest/areas/group_areas.h"

#include "stand_fixture.h"

namespace kib::test {
namespace {

using GroupAreas = StandFixture;

TEST_F(GroupAreas, ANewAreaIsCarriedDownToStocksFellingsAndAfforestation)
{
    TEtaz& storey = Mark(AddStorey("VEK=100 ETAZ_PS=2 PODIL_ET=40 PRO_P=0,5 TV_P=1 TO_P=0,8 TBH_P=0,2"));
    TDrevina& row =
        Mark(AddRow(storey, "DR_ZKR=SM ZAS_TAB_HA=500 DR_ZAS_HA=400 N_ProcentoTV=10"), "DR_ZAS_HA");
    TZalesneni& planting = AddPlanting(storey, "ZAL_DR=SM ZAL_DR_P=75 ZAL_P=0,6");
    AddPlanting(storey, "ZAL_DR=BK ZAL_DR_P=25 ZAL_P=0,2");
    Set(*group, "PSK_P_VOQ=3");

    // The area grows from 2 to 3, so the storey's partial areas grow by half. The row's stock per
    // hectare is marked and stays 400, which gives 400 * 3 = 1200 in all, 400 * 1,2 = 480 felled
    // and 10 percent of 400 * 1,5 = 60 thinned.
    EXPECT_EQ(Get(storey, "ETAZ_PS ETAZ_PP PRO_P TV_P TO_P TBH_P ZAL_P_VOQ ZAKM"),
              "3 3 0,75 1,5 1,2 0,3 1,2 8");
    EXPECT_EQ(Get(row, "DR_ZAS_HA DR_ZAS_CEL ZAST DR_TV DR_TO"), "400 1200 100 60 480");
    EXPECT_EQ(Get(planting, "ZAL_P"), "0,9");
    EXPECT_TRUE(planting.BylEditovan());
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(GroupAreas, WhatWasEnteredByHandStays)
{
    TEtaz& entered = Mark(AddStorey("ETAZ_PS=1 PODIL_ET=60"), "ETAZ_PS PODIL_ET");
    TEtaz& other = Mark(AddStorey("ETAZ_PS=0,8 PODIL_ET=40 PRO_P=0,5 TV_P=0,4 TO_P=0,4"), "PRO_P TO_P_VOQ");
    TDrevina& row = Mark(AddRow(other, "DR_ZAS_CEL=300 DR_TO=50 ZpZadTO=3"), "DR_ZAS_CEL DR_TO");
    Set(*group, "PSK_P_VOQ=3");

    // The marked area 1 stays, so its share is corrected to a third of 3 and coloured. The other
    // storey takes 40 percent, 1,2, which is half as much again as 0,8. Its row keeps the total of
    // 300, so the stock per hectare becomes 300 / 1,2 = 250.
    EXPECT_EQ(Get(entered, "ETAZ_PS PODIL_ET"), "1 33");
    EXPECT_EQ(entered.GetBarva("PODIL_ET"), clYellow);
    EXPECT_EQ(Get(other, "ETAZ_PS PRO_P TV_P TO_P"), "1,2 0,5 0,6 0,4");
    EXPECT_EQ(Get(row, "DR_ZAS_CEL DR_ZAS_HA DR_TO ZpZadTO"), "300 250 50 2");
}

TEST_F(GroupAreas, TheUserSettlesAnEnteredFellingAreaOnceOrForAll)
{
    std::vector<TEtaz*> storeys;
    for (int i = 0; i < 3; ++i) {
        storeys.push_back(&Mark(AddStorey("ETAZ_PS=2 TO_P=1"), "TO_P_VOQ"));
        Mark(AddRow(*storeys.back(), "ZpZadTO=3"));
    }
    // No keeps the first storey's felling area and lowers the row's intensity from 3 to 2 instead.
    // YesToAll settles the second and the third, so only two questions appear.
    prompt.QueueAnswer(Answer::No);
    prompt.QueueAnswer(Answer::YesToAll);
    Set(*group, "PSK_P_VOQ=3");

    EXPECT_EQ(prompt.Texts().size(), 2);
    EXPECT_EQ(Get(*storeys[0], "TO_P"), "1");
    EXPECT_EQ(Get(*storeys[0]->Rows()[0], "ZpZadTO"), "2");
    EXPECT_EQ(storeys[0]->Rows()[0]->GetBarva("DR_TO"), clAqua);
    EXPECT_EQ(Get(*storeys[2], "TO_P"), "1,5");
    EXPECT_EQ(storeys[2]->GetBarva("TO_P_VOQ"), clYellow);
}

TEST_F(GroupAreas, ReducedAreasDivideTheGroupByStocking)
{
    TEtaz& clearing = AddStorey("ETAZ_PS=0,5");
    TEtaz& upper = AddStorey("VEK=90 ZAKM=10 ETAZ_PS=1,25");
    TEtaz& lower = AddStorey("VEK=20 ZAKM=6 ETAZ_PS=1,25");
    ETAZ_PPzPSK_PdleKZL(Set(*group, "PSK_P=3"));
    // The clearing keeps its 0,5. The remaining 2,5 is divided by stocking, 10 to 6: 1,5625 and
    // 0,9375, rounded to 1,56 and 0,94.
    EXPECT_EQ(clearing.FETAZ_PP, 0.5);
    EXPECT_EQ(upper.FETAZ_PP, 1.56);
    EXPECT_EQ(lower.FETAZ_PP, 0.94);
    EXPECT_EQ(Get(*group, "PSK_PzEtaz_PP CelZakmZEtazi Zakm_PSK"), "3 16 7");
}

TEST_F(GroupAreas, TheQualityCodeChoosesTheAreaUnlessThatIsMissing)
{
    TEtaz& storey = AddStorey("ETAZ_PS=2");
    EXPECT_EQ(Get(Set(*group, "PSK_P=0,0005 PSK_KVAL_Vypocet=2"), "PSK_P KVAL_P"), "2 2");
    EXPECT_EQ(Get(Set(*group, "PSK_V=2,346 PSK_KVAL_BezVypoctu=1"), "PSK_P"), "2,35");
    EXPECT_EQ(storey.FETAZ_PS, 2.35);
}

TEST_F(GroupAreas, ZeroAreasLeaveValuesUnchanged)
{
    TEtaz& storey = AddStorey("ETAZ_PS=0 PRO_P=0,5 TO_P=1");
    TDrevina& row = AddRow(storey, "ZpZadTO=3 ZPZADZAS=2 DR_ZAS_CEL=100");
    Set(*group, "PSK_P_VOQ=4");
    // No ratio can be formed from an old area of 0, so the storey takes the new area while its
    // cleaning area stays.
    EXPECT_EQ(Get(storey, "ETAZ_PS PRO_P"), "4 0,5");

    prompt.QueueAnswer(Answer::No);
    group->FPlocha = 0;
    upravPodlePSK_P(Set(*group, "StaraPlocha=0"));
    upravPodlePSK_P(*group);
    EXPECT_EQ(prompt.Texts().size(), 1);
    EXPECT_EQ(Get(row, "DR_TO"), "50");
    EXPECT_EQ(Get(*group, "Zakm_PSK"), "0");
}

TEST_F(GroupAreas, TheHatchingChoosesTheAreaOfTheFellingMap)
{
    EXPECT_EQ(Get(Set(*group, "SRAFA=31053 Pl_Zasahu_P0135=1,2 Pripocti_Pl_P0135=0,3"), "TO_P_P0135"), "1,5");
    EXPECT_EQ(Get(Set(*group, "SRAFA=31001 Pripocti_Pl_P0135=1"), "Pl_Zasahu_P0135 TO_P_P0135"), "0 1,5");
}

TEST_F(GroupAreas, AFellingGoesToTheFelledStoreysOrElseToTheOldest)
{
    TEtaz& young = AddStorey("VEK=40");
    TEtaz& old = AddStorey("VEK=110");
    AddPlanting(old, "ZAL_DR=BK ZAL_DR_P=100");
    TDrevina& row = AddRow(old, "DR_ZAS_CEL=1000 ZpZadTO=1");
    // No storey has a felling yet, so the one aged 110 takes it, and its planting follows with the
    // same area.
    Set(*group, "Skup_TO_P=0,9");
    EXPECT_EQ(Get(old, "TO_P ZAL_P"), "0,9 0,9");
    EXPECT_EQ(row.FDR_TO2, 450);
    EXPECT_TRUE(prompt.Texts().isEmpty());

    young.FTO_P = 0.4;
    // Two storeys now have a felling. The 1,1 entered reads back as 2,2, twice the figure, and a
    // message appears.
    EXPECT_EQ(Get(Set(*group, "Skup_TO_P=1,1"), "Skup_TO_P"), "2,2");
    EXPECT_EQ(prompt.Texts().size(), 1);
}

TEST_F(GroupAreas, AThinningNeedsExactlyOneStoreyThatHasOne)
{
    TEtaz& first = AddStorey("TV_P=1 PRO_P=1");
    AddStorey("PRO_P=0,5");
    // One storey has a thinning and takes 1,5. Two have a cleaning, so the 2 is not handed down
    // and the sum stays 1 + 0,5.
    Set(*group, "Skup_TV_P=1,5 Skup_PRO_P=2");
    EXPECT_EQ(Get(*group, "Skup_TV_P Skup_PRO_P Skup_TV_PRO_P"), "1,5 1,5 3");

    first.FTV_P = 0;
    Set(*group, "Skup_TV_P=1");
    const QString start = " Ve skupině " + group->CeleOznaceni();
    EXPECT_EQ(prompt.Texts(), (QStringList{start + " je prořezávka ve více etážích. To neumím načíst.",
                                           start + " neni v Voqu předmýtní těžba. Ale v těžební mapě je."}));
}

} // namespace
} // namespace kib::test
