/*
 * Tests the planning proposals: the choice of a management set from species shares and decree
 * rules, the ameliorating share, thinnings, cleanings and their cancelling. Planning fills small
 * code books and installs CursorRow, through which rule conditions read the current storey and
 * species row. Reading HSdleBeraWinNas on a storey runs the choice: rules are matched to the
 * species, the shares vote, and the winning row gives the code. SetBallot is also tested alone,
 * without a stand.
 */
#include "app/codelists/books/code_books.h"
#include "app/codelists/books/conditions.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/planning/proposals.h"
#include "app/forest/planning/set_ballot.h"
#include "stand_fixture.h"

namespace kib::test {
namespace {

/// A query row that knows only the unit's current storey and species row.
class CursorRow : public TElement {
public:
    explicit CursorRow(TElement* unit) : storeys_(As<TLHC>(unit)->prvniPrvekTypu<TEtazMN>()) {}

    bool HasPropertyByName(const QString& name) override { return Level(name).HasPropertyByName(name); }
    Value GetPropertyByName(const QString& name) override { return Level(name).GetPropertyByName(name); }

private:
    TElement& Level(const QString& name) const
    {
        // Both levels need a current element, since the pointers are used without a test for null.
        // The storey is asked first, so it answers for a name that both levels know.
        TEtaz& storey = *storeys_->GetAktualniPrvek();
        if (storey.HasPropertyByName(name))
            return storey;
        return *storey.DrevinaMN()->GetAktualniPrvek();
    }

    TEtazMN* storeys_;
};

/// A decree with two sites and the sets for spruce (row 1), beech (2) and protected stands (3).
class Planning : public StandFixture {
protected:
    Planning()
    {
        books = unit->Add<TCiselZarno>();
        books->SetName("CiselZarno");
        Set(*books->LesTypPhsMN()->AddNew(), "SlLesTyp0=3S SlLesTyp1=5K");
        // CisRad1 answers to CisRadku in the rules below: a rule names a row, and the row gives
        // the code. Spruce thus ends at 531 by rule 1 and beech at 536 by rule 2.
        Set(*books->HospSoubPhsMN()->AddNew(), "CisRad1=1 SlHospSoub0=451 SlHospSoub1=531");
        Set(*books->HospSoubPhsMN()->AddNew(), "CisRad1=2 SlHospSoub0=456 SlHospSoub1=536");
        Set(*books->HospSoubPhsMN()->AddNew(), "CisRad1=3 SlHospSoub0=7521");
        AddRule("CisRadku=1 Ktg_ZvlSt=10 KtgPhs=10 ZkrDrev=SM DrevPodpur=MD");
        AddRule("CisRadku=2 Ktg_ZvlSt=10 KtgPhs=10 ZkrDrev=BK,JD");
        stand->Kategorie1MN()->SetNovaKategorieVcetnePrekryvu("10");
    }
    // The factory would outlast the test, and later ones would build their query rows through
    // CursorRow, so the previous one is put back.
    ~Planning() override { SetQueryRowFactory(previousFactory); }

    TDrKtgPhs& AddRule(const QString& properties) { return Set(*books->DrKtgPhsMN()->AddNew(), properties); }

    /// From a list such as "SM60 BK40".
    TEtaz& StoreyOf(const QString& species)
    {
        TEtaz& storey = AddStorey("VEK=50 ETAZ_PS=2");
        for (const QString& item : species.split(u' '))
            AddRow(storey,
                   "DR_ZKR=" + item.left(2) + " ZAST=" + item.mid(2) + " DR_ZAS_HA=100 DR_ZAS_CEL=200");
        return storey;
    }
    std::string SetOf(const QString& species) { return Get(StoreyOf(species), "HSdleBeraWinNas"); }

    const ScopedValue<DecreeSwitches> switches{PhsSwitches, {}};
    // The initialiser both installs the new factory and keeps the one it replaces.
    const QueryRowFactory previousFactory =
        SetQueryRowFactory([](TElement* lhc) -> Owned<TElement> { return New<CursorRow>(lhc); });
    TCiselZarno* books;
};

TEST_F(Planning, TheSpeciesVoteForTheSetOfTheSiteInBothWays)
{
    for (const bool older : {true, false}) {
        PhsSwitches.PocitatHSdleBeraWinPostaru = older;
        EXPECT_EQ(SetOf("SM60 BK40"), "531");
        // Fir votes with beech, 30 + 30 against 40. In the next mix larch supports spruce through
        // DrevPodpur, 35 + 25 against 40.
        EXPECT_EQ(SetOf("SM40 BK30 JD30"), "536");
        EXPECT_EQ(SetOf("SM35 BK40 MD25"), "531");

        TEtaz& clearing = AddStorey("");
        // A storey without species rows is judged by what is to be planted on it.
        AddPlanting(clearing, "ZAL_DR=BK ZAL_DR_P=100");
        EXPECT_EQ(Get(clearing, "HSdleBeraWinNas"), "536");
    }
}

TEST_F(Planning, ALaterRuleHoldsWhereItsStatusAndItsConditionDo)
{
    AddRule("CisRadku=3 Ktg_ZvlSt=10:5 ZkrDrev=SM").FSpecPodminka = "VEK > 40";
    for (const bool older : {true, false}) {
        PhsSwitches.PocitatHSdleBeraWinPostaru = older;
        // Rule 3 asks for status 5, which "7" lacks and "7/5" has; it then outranks rule 1, though
        // both name SM. Its condition reads the age, 50 from StoreyOf, so at 30 the choice falls
        // back to 531.
        stand->ZvlStMN()->SetNovaZvlStVcetnePrekryvu("7");
        TEtaz& storey = StoreyOf("SM100");
        EXPECT_EQ(Get(storey, "HSdleBeraWinNas"), "531");
        stand->ZvlStMN()->SetNovaZvlStVcetnePrekryvu("7/5");
        EXPECT_EQ(Get(storey, "HSdleBeraWinNas"), "7521");
        EXPECT_EQ(Get(Set(storey, "VEK=30"), "HSdleBeraWinNas"), "531");
    }
}

TEST_F(Planning, AConditionCanReadTheShareOfItsOwnRulesSpecies)
{
    PhsSwitches.PocitatHSdleBeraWinPostaru = false;
    AddRule("CisRadku=3 Ktg_ZvlSt=10 ZkrDrev=SM,BO").FSpecPodminka = "ProcHlavDrKtgPhs > 80";
    // The shares of both species named by the rule are added: 60 + 30 is above 80, while 60 + 10
    // is not and leaves the choice to rule 1.
    EXPECT_EQ(SetOf("SM60 BO30 BK10"), "7521");
    EXPECT_EQ(SetOf("SM60 BO10 BK30"), "531");
}

TEST_F(Planning, SeparateColumnsAskForNatureProtection)
{
    PhsSwitches.PocitatHSdleBeraWinPostaru = false;
    books->DrKtgPhsMN()->FKTGaZvlStDohromady = false;
    AddRule("CisRadku=3 KtgPhs=10 ZkrDrev=SM EVLphs=4/9 CHKOphs=V");
    // EVLphs=4/9 asks for both codes, so 4 alone fails, and 9/4 shows that their order does not
    // matter. The CHKO column must hold as well: with CHKO_KOD=0 the rule drops out again.
    Set(*group, "EVL_KOD=4 CHKO_KOD=2");
    EXPECT_EQ(SetOf("SM100"), "531");
    group->SetCodes(MultiCode::EVL, "9/4", u'/');
    EXPECT_EQ(SetOf("SM100"), "7521");
    Set(*group, "CHKO_KOD=0");
    EXPECT_EQ(SetOf("SM100"), "531");
}

TEST_F(Planning, AFailureIsRecordedOnRequest)
{
    TEtaz& storey = StoreyOf("DB70 SM30");
    // No rule names DB, which has the largest share. The expected text begins with the blank that
    // parts the empty set code from the message.
    EXPECT_EQ(Get(storey, "HSdleBeraWinNas ChybaHSDlePhs"), " HS nebylo možno určit");
    // This text in the field is the request: the next reading replaces it with the detailed
    // reason.
    storey.FChybaHSDlePhs = "ZAPIS CHYBU";
    EXPECT_EQ(Get(storey, "HSdleBeraWinNas ChybaHSDlePhs"),
              " Pro drevinu \"DB\" a kategorii \"10\" jsem v Berawin nenašel odpovídající řádek. ");

    books->HospSoubPhsMN()->SmazVsechnyPrvkyVMnozine();
    EXPECT_EQ(SetOf("SM60 BK40"), "");
    EXPECT_EQ(prompt.Texts(), QStringList{"Chybí údaje v BERAWIN(HospSoubPhsMN)."});
}

TEST_F(Planning, MuchFirCountsAsSpruceWhereTheSettingSaysSo)
{
    PhsSwitches.PocitatHSdleBeraWinPostaru = false;
    PhsSwitches.DleMrazilaABrotlickaUpozadovaniSmrku = true;
    // With a share of 70 fir is counted as spruce, while at 59 it still votes with beech and gives
    // 536.
    EXPECT_EQ(SetOf("JD70 BK30"), "531");
    EXPECT_EQ(SetOf("JD59 BK41"), "536");
}

TEST(SetBallot, StandTypesHoldSpruceBack)
{
    using Votes = std::vector<std::pair<const char*, int>>;
    // A larger share is not enough for 451: its 55 loses to the 45 of 456. A final 9 is read as 1,
    // as 249 turning into 241 shows, so in the third case 30 + 31 stand against 39 and 451 wins.
    const std::pair<Votes, const char*> cases[] = {
        {{{"451", 55}, {"456", 45}}, "456"},
        {{{"451", 55}, {"455", 45}}, "451"},
        {{{"451", 30}, {"459", 31}, {"456", 39}}, "451"},
        {{{"453", 50}, {"456", 50}}, "456"},
        {{{"249a", 55}}, "241a"},
        {{{"249", 100}}, "241"},
    };
    for (const auto& [votes, expected] : cases) {
        SetBallot ballot;
        // With a minimum share of a third, a vote weighs about as much as its share.
        for (const auto& [code, share] : votes)
            ballot.Cast(share, {.code = code, .minimumShare = 33}, {.failure = "none"});
        EXPECT_EQ(ballot.MajorityByStandType().code.toStdString(), expected);
    }
}

TEST(SetBallot, HoldsAnyNumberOfCandidates)
{
    SetBallot ballot;
    // The largest share is cast last, so a ballot that dropped late candidates would give another
    // code.
    for (int share = 1; share <= 30; ++share)
        ballot.Cast(share, {.code = QString::number(share), .minimumShare = 50}, {.failure = "none"});
    EXPECT_EQ(ballot.Majority().code, "30");
}

TEST_F(Planning, AmelioratingSharesFollowTheSiteAndTheBasicSet)
{
    TEtaz& storey = Set(StoreyOf("BK60 SM40"), "HS=216");
    EXPECT_EQ(Get(storey, "MZDzDrevin MZDzeZales CIL_HSzHS"), "60 100 21");
    EXPECT_GT(MZDDleHS(storey), 0);
    EXPECT_EQ(procentoMZDProVladNariz(storey), 10);
    EXPECT_EQ(ZakladniMZDDleCilHS(Set(storey, "HS=11")), MZDDleHS(storey));
}

TEST_F(Planning, TheShareMustBeStatedByThePlansRule)
{
    using enum TZpusobVyplneniPovinnehoMZD;
    Set(*books->cisHsMN()->AddNew(), "CISLO_HS=257 PovTezpod60=N");
    // An empty export means that no share is due, "0" that one is due but was not entered. The
    // normal rule asks for it above the age of 60, not at 60. Under dleDranky2011 the N of set 257
    // lifts the duty, and an area of 0,05 exports a share only if one was entered.
    const struct {
        TZpusobVyplneniPovinnehoMZD rule;
        const char* storey;
        const char* exported;
    } cases[] = {
        {normalne, "VEK=61 MZDs=25", "25"},
        {normalne, "VEK=61 MZDs=", "0"},
        {normalne, "VEK=60 OBMYTI=60 OBN_DOBA=20 MZDs=25", ""},
        {dleCvikly, "VEK=60 OBMYTI=60 OBN_DOBA=20 MZDs=25", "25"},
        {dleDranky2011, "VEK=40 POC_OBNOVY=31 MZDs=25", "25"},
        {dleDranky2011, "VEK=40 POC_OBNOVY=31 MZDs=25 HS=257", ""},
        {dleDranky2011, "ETAZ_PS=0,05 MZDs=", ""},
        {dleDranky2011, "ETAZ_PS=0,05 MZDs=20", "20"},
        {dleDranky2011, "ETAZ_PS=0,1 MZDs=", "0"},
    };
    for (const auto& [rule, storey, exported] : cases) {
        unit->ZpusobVyplneniPovinnehoMZD = rule;
        EXPECT_EQ(Get(AddStorey(storey), "MZD_xml"), exported) << storey;
    }
}

TEST_F(Planning, TheLastThinningRuleThatAppliesDecides)
{
    const auto addRule = [&](const char* species, const char* condition, int percent) {
        TProbirkaPhs& rule = *books->ProbirkaPhsMN()->AddNew();
        rule.FDrevina = species;
        rule.FPodminka = condition;
        rule.FProcTV.fill(percent);
    };
    addRule("SM,BK", "vzdy", 15);
    // SM has 60, so both rules apply and the later one gives 20. BK has 20, fails this condition
    // and keeps the 15 of the first rule as its start.
    addRule("SM,BK", "ZAST > 30", 20);
    addRule("BR", "", 60);
    PhsSwitches.ZasetrovatHodnotnePrimesy = true;
    TEtaz& storey = StoreyOf("SM60 BK20 BR10 DB10");
    const std::vector<TDrevina*> rows = storey.Rows();
    // No rule names DB, so the 3 entered beforehand survives the proposal.
    rows[3]->FN_ProcentoTV = 3;
    navrhniNavrhniTVpuvProEtaz(storey);

    EXPECT_EQ(Get(storey, "TV_P TV_NAL TV_POC"), "2 0 1");
    // 20 percent of the stock of 100 per hectare is 20, and over the storey's area of 2 that makes
    // 40.
    EXPECT_EQ(Get(*rows[0], "N_ProcentoTV N_ObjemHaTV DR_TV"), "20 20 40");
    // With ZasetrovatHodnotnePrimesy on, the 15 for BK comes out as 7 and the 60 for BR as 100.
    EXPECT_EQ(storey.DrevinaMN()->ZaSebouStr("N_ProcentoTV", " "), "20 7 100 3");
    EXPECT_EQ(storey.DrevinaMN()->GetAktualniPrvek(), rows[3]);

    ZrusProbirku(storey);
    EXPECT_EQ(Get(storey, "TV_P TV_POC Etaz_TV EtazN_ObjemHaTV"), "0 0 0 0");
}

TEST_F(Planning, ACleaningIsProposedAtTheAgeOfTheSet)
{
    Set(*books->cisHsMN()->AddNew(), "CISLO_HS=531 OBMYTI=120 OBN_DOBA=30 POC_PROR=10 POC_PROB=30");
    TEtaz& storey = AddStorey("HS=531 VEK=40 ETAZ_PS=2");
    // At 40 the cleaning age of 10 is only noted, as v10. At 15 a cleaning is planned over the
    // storey's whole area of 2.
    navrhniProrezavkuDlePHS1(storey);
    EXPECT_EQ(Get(storey, "zasahDlePHS PRO_P"), "v10 0");
    navrhniProrezavkuDlePHS1(Set(storey, "VEK=15"));
    EXPECT_EQ(Get(storey, "PRO_P PRO_NAL PRO_POC"), "2 1 1");
}

TEST_F(Planning, CancellingTouchesOnlyWhatWasPlanned)
{
    TEtaz& storey = Mark(Set(StoreyOf("SM60 BK40"), "TO_P=1 TO_ZPUSOB=1 ZAL_DRUH=3"), "TO_P_VOQ");
    storey.FPuvodni_oznaceni = "5";
    storey.Rows()[0]->FDR_TO2 = 50;
    AddPlanting(storey, "ZAL_DR=BK ZAL_DR_P=100 ZAL_P=1");
    // As if it had been loaded so.
    storey.NastavNebylEditovanVytvorRekurz();
    // The edited marks were cleared just before, so BylEditovan tells what the cancelling itself
    // changed: row 0 gave up its felling of 50, and row 1 had none to give up.
    ZrusTezbu(storey);
    ZrusZalesneni(storey);

    EXPECT_EQ(Get(storey, "TO_P Etaz_TO ZAL_P_VOQ ZAL_DRUH"), "0 0 0 -");
    EXPECT_EQ(storey.GetBarva("TO_P_VOQ"), clInfoBk);
    EXPECT_TRUE(storey.Rows()[0]->BylEditovan());
    EXPECT_FALSE(storey.Rows()[1]->BylEditovan());
    EXPECT_TRUE(storey.MaSmazany());
}

} // namespace
} // namespace kib::test
