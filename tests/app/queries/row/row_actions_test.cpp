/*
 * Runs the actions of the query row that normalise, fill in and propose values for the current
 * storey, its rows and its plantings. The helpers build storeys and the rule books that the
 * proposals consult; a test then runs actions by name and reads the result through the row or from
 * the elements. Colours set by Mark stand for entered values, which several actions must keep or
 * ask about. PhsSwitches changes how some actions work, so it is set before Run.
 */
#include "row_fixture.h"

namespace kib::test {
namespace {

class RowActions : public RowFixture {
protected:
    void AddThinningRule(const QString& species, const QString& condition, int percent)
    {
        // One percentage fills the whole array, so the outcome does not depend on which entry an
        // action picks.
        TProbirkaPhs& rule = *books->ProbirkaPhsMN()->AddNew();
        rule.FDrevina = species;
        rule.FPodminka = condition;
        rule.FProcTV.fill(percent);
    }

    void AddSpecialCondition(const QString& condition, const QString& properties)
    {
        // Blanks separate the items of a property list, so a condition, which may contain blanks,
        // goes straight into its field.
        Set(*books->SpecPodHSPhsMN()->AddNew(), properties).FPodminHS = condition;
    }

    /// A storey aged 50, from a list such as "SM60 BK40".
    TEtaz& StoreyOf(const QString& species)
    {
        // An item is a two-letter code followed by the share: SM60 gives DR_ZKR=SM and ZAST=60. An
        // empty list leaves a storey without rows. The new storey becomes the current one, which
        // callers rely on when they Run and Read next.
        TEtaz& storey = Mark(AddStorey("VEK=50 ETAZ_PS=2 HS=451"));
        for (const QString& item : species.split(u' ', Qt::SkipEmptyParts))
            Mark(AddRow(storey,
                        "DR_ZKR=" + item.left(2) + " ZAST=" + item.mid(2) + " DR_ZAS_HA=100 DR_ZAS_CEL=200"));
        return storey;
    }

    // Joins the property over the rows in the order they were added, so "15 0" means 15 for the
    // first row and 0 for the second.
    static std::string Column(TEtaz& storey, const QString& property)
    {
        return storey.DrevinaMN()->ZaSebouStr(property, " ").toStdString();
    }
};

TEST_F(RowActions, NormaliseAndFillIn)
{
    // All cases share one row and nothing is reset between them, so their order matters: DoplnSLT
    // replaces 1A by 4S, taken from the LT of 4S2 that the case before it left.
    const struct {
        QString given, action, name;
        std::string expected;
    } cases[] = {
        {"DIL=b", "UpravDIL", "DIL", "B"},
        {"POR=Cx", "UpravPOR", "POR", "c"},
        {"DAN=", "UpravDAN", "DAN", ""},
        {"LT=4s2", "UpravLT", "LT", "4S2"},
        {"SLT=1A", "DoplnSLT", "SLT", "4S"},
        {"TER_TYP=14", "DoplnTerenniSkupinu", "Terenni_skupina", "B"},
        {"TER_TYP=41", "DoplnTerenniSkupinu", "Terenni_skupina", ""},
        {"PSK=12b", "DoplnEtazZPSK", "ETAZ", "12b"},
        {"M_Z_ZASOBY=2", "M_Z_ZASOBYVypln4", "M_Z_ZASOBY", "2"},
        {"HS=999", "VypoctiHOSP_ZP", "HOSP_ZP", "1"},
        {"VEK=41", "NavrhniTVJenPlochu", "TV_NAL", "0"},
    };
    for (const auto& [given, action, name, expected] : cases) {
        Set(*row, given);
        Run(action);
        EXPECT_EQ(Read(name), expected) << action.toStdString();
    }
}

TEST_F(RowActions, ADuplicateTakesTheNextFreeLetterOrADash)
{
    TDilecMN& letters = *unit->Oddeleni()->DilecMN();
    // Adds one more element with the given letter and returns the letter it ends up with.
    const auto renamed = [&](const QString& letter) {
        letters.AddNew()->FDIL = letter;
        Run("DuplicitaDIL");
        return Read("DIL");
    };
    EXPECT_EQ(renamed("B"), "B");
    // The plan already has an A and B was added above, so C is the first free letter.
    EXPECT_EQ(renamed("A"), "C");
    EXPECT_EQ(LastText(), "Dilec \"A\" existuje. Přejmenuji stávající dílec na \"C\"");
    // One blank letter is allowed; the second counts as a duplicate and takes D.
    EXPECT_EQ(renamed(""), "");
    EXPECT_EQ(renamed(""), "D");
    for (char16_t letter = u'E'; letter <= u'Z'; ++letter)
        renamed(QChar(letter));
    // This one leads into the alphabet, and never back to itself.
    renamed("@");
    // A to Z are all taken by now, so the repeated sign has no letter to move to and gets the
    // dash.
    EXPECT_EQ(renamed("@"), "-");
}

TEST_F(RowActions, ANewAfforestationTakesWhatIsLeft)
{
    Run("PridejZalesneni");
    EXPECT_EQ(LastText(), "Napřed přidej etáž");

    TEtaz& storey = AddStorey("");
    AddPlanting(storey, "ZAL_DR=BK ZAL_DR_P=90");
    Run("PridejZalesneni");
    // The first run added the missing 100 - 90 = 10 percent. With 100 reached, this one adds
    // nothing, and the count stays at two.
    Run("PridejZalesneni");
    ASSERT_EQ(storey.Afforestations().size(), 2u);
    EXPECT_EQ(storey.Afforestations()[1]->GetBarva("ZAL_DR_P"), clAqua);
    // Without an area to afforest the share stays.
    Run("DopoctiZAL_DR_P");
    EXPECT_EQ(Read("ZAL_DR_P"), "10");
}

TEST_F(RowActions, APlanWithoutLinkTablesKeepsItsCategoriesAndStatuses)
{
    Set(*row, "KategorieVcetnePrekryvu=21a/32b ZVL_ST_Pridej=5");
    Run("DoplnKategorii");
    Run("DoplnZvlSt");
    EXPECT_EQ(Read("KategorieVcetnePrekryvu ExistujeZVL_ST_5"), "21a/32b True");
}

TEST_F(RowActions, ABlankStatusSurvivesTheRebuild)
{
    // With this switch off, the rebuild drops status 5, while the blank entry has to stay and
    // remain current.
    PhsSwitches.DoplnovatKtgZvlOchrZeSamostTabulek = false;
    stand->ZvlStMN()->SetNovaZvlStVcetnePrekryvu("5");
    const Ref<TZvlSt> blank = stand->ZvlStMN()->AddNew();
    Run("DoplnZvlSt");
    // The Ref is tested before use because the rebuild could have removed its element.
    ASSERT_TRUE(blank);
    EXPECT_EQ(stand->ZvlStMN()->GetAktualniPrvek(), blank.Get());
    EXPECT_EQ(Read("ExistujeZVL_ST_5"), "False");
}

TEST_F(RowActions, DeriveFromWhatWasEntered)
{
    TEtaz& storey = Set(StoreyOf("SM50 BK50"), "TV_P=2,5 PODIL_ET=35");
    TDrevina& spruce = Mark(Set(*storey.Rows()[0], "N_ObjemHaTV=40"), "N_ObjemHaTV DR_TV");
    Run("DopoctiDRTV_Proc");
    // 40 per hectare on the thinned area of 2,5 gives 100, not the 80 that the storey area of 2
    // would give. Against a stock of 100 per hectare, 40 is also 40 percent.
    EXPECT_EQ(Column(storey, "DR_TV"), "100 0");
    EXPECT_EQ(spruce.FN_ProcentoTV, 40);
    EXPECT_EQ(spruce.GetBarva("DR_TV"), clInfoBk);

    // A share of a group without area cannot be computed, so the entered 35 must survive.
    group->FPlocha = 0;
    Mark(storey, "ETAZ_PS PODIL_ET");
    Run("DoplnPODIL_ETdleETAZ_PS");
    EXPECT_EQ(storey.FPODIL_ET, 35);
    // 35 percent of 2.47 is 0.8645, stored as 0,86.
    group->FPlocha = 2.47;
    Run("DoplnEtaz_PSDlePODIL_ET");
    EXPECT_EQ(Read("ETAZ_PS ETAZ_PS_BAR"), "0,86 2");
}

TEST_F(RowActions, AskBeforeReplacingWhatWasEntered)
{
    TEtaz& storey = Mark(Set(StoreyOf("SM100"), "MZDs=77 TV_P=1"), "MZDs HS");
    Mark(Set(*storey.Rows()[0], "VYSKA=22 BON_A=10"), "BON_A");
    AddSpecialCondition("VEK = 50", "UrciHS=531");
    const auto runAll = [&](Answer answer) {
        for (const char* action :
             {"DoplnMZD", "ZeptejSeAVypoctiVsechnyBonAvEtazi", "VypoctiHospSoub", "ZeptejZrusZasahy"}) {
            // The answer is queued first because the action asks while it runs.
            prompt.QueueAnswer(answer);
            Run(action);
        }
    };
    // No has to come first, since Yes overwrites the entered values that this pass must find
    // unchanged.
    runAll(Answer::No);
    EXPECT_EQ(Read("MZDs MZDs_BAR BON_A BON_A_BAR HS TV_P"), "77 5 10 5 451 1");
    runAll(Answer::Yes);
    // BON_A is left out here and compared with its computed value below. The 531 comes from the
    // special condition, which the age of 50 meets.
    EXPECT_EQ(Read("MZDs MZDs_BAR BON_A_BAR HS TV_P"), " 1 1 531 0");
    EXPECT_EQ(storey.Rows()[0]->FBON_A, storey.Rows()[0]->BON_AVypoctena());
    EXPECT_EQ(storey.GetBarva("HS"), clYellow);
}

TEST_F(RowActions, AThinningRuleChangesOnlyTheSpeciesThatMeetItsCondition)
{
    TEtaz& storey = StoreyOf("SM60 BK40");
    AddThinningRule("SM,BK", "(VEK > 40) and (ZAST > 50)", 15);
    AddThinningRule("SM,BK", "VEK > 60", 30);
    Run("NavrhniTVPuv");
    // At age 50 only the first rule can hold, and its share limit admits SM with 60 but not BK
    // with 40. From a stock of 200, 15 percent makes a DR_TV of 30.
    EXPECT_EQ(Column(storey, "N_ProcentoTV"), "15 0");
    EXPECT_EQ(Column(storey, "DR_TV"), "30 0");
    storey.FVEK = 70;
    Run("NavrhniTVPuv");
    // At 70 both rules hold for SM, and the result is 30, neither 15 nor their sum.
    EXPECT_EQ(Column(storey, "N_ProcentoTV"), "30 30");
}

TEST_F(RowActions, EachProposalAdjustsAdmixturesInItsOwnWay)
{
    // Both " vzdy " and an empty condition make a rule that applies without restriction.
    AddThinningRule("SM", " vzdy ", 14);
    AddThinningRule("BR", "", 60);
    const struct {
        const char* action;
        bool spare;
        const char* expected;
    } cases[] = {{"NavrhniTVPuv", false, "14 60"},
                 {"NavrhniTVPuv", true, "4 100"},
                 {"NavrhniJenKubikyTVTabul", false, "14 100"},
                 {"NavrhniKubikyTVTabulVynechModre", false, "4 100"}};
    for (const auto& [action, spare, expected] : cases) {
        TEtaz& storey = StoreyOf("SM10 BR10");
        PhsSwitches.ZasetrovatHodnotnePrimesy = spare;
        Run(action);
        EXPECT_EQ(Column(storey, "N_ProcentoTV"), expected) << action;
    }
    Mark(Set(*StoreyOf("SM10").Rows()[0], "N_ProcentoTV=7"), "N_ProcentoTV");
    Run("NavrhniKubikyTVTabulVynechModre");
    // The entered 7 percent is kept instead of the rule's 14, and DR_TV follows from it: 7 percent
    // of 200 is 14.
    EXPECT_EQ(Read("N_ProcentoTV DR_TV"), "7 14");
}

TEST_F(RowActions, AFellingIsProposedWithItsAfforestation)
{
    Set(StoreyOf("SM100"), "ETAZ_PS=1");
    Run("NavrhniTO");
    Run("NavrhniZalesneni");
    // DR_TO is the hectare stock of 100 times the felled area of 1, not the total stock of 200.
    EXPECT_EQ(Read("TO_P DR_TO ZAL_DRUH ZAL_P ZAL_DR_P"), "1 100 3 1 100");
    // Without a group area the new proposal must leave the earlier DR_TO as it was.
    group->FPlocha = 0;
    Run("NavrhniTO");
    EXPECT_EQ(Read("DR_TO"), "100");
}

TEST_F(RowActions, SpecialConditionsDecideTheManagementSetByShares)
{
    AddSpecialCondition("Jehlicnaty", "MinZastoupHS=70 UrciHS=111");
    AddSpecialCondition("not Jehlicnaty", "MinZastoupHS=70 UrciHS=222");
    const auto setOf = [&](const QString& species) {
        StoreyOf(species);
        Run("VypoctiHospSoub");
        return Read("HS");
    };
    EXPECT_EQ(setOf("SM80 BK20"), "111");
    // Neither side reaches 70 here: SM has 45, BK and DB together 55, and the set of the larger
    // side comes out.
    EXPECT_EQ(setOf("SM45 BK35 DB20"), "222");

    AddSpecialCondition("VEK > (", "UrciHS=333");
    // SM100 would otherwise get 111, but the condition that cannot be parsed leaves the storey
    // with its own 451.
    EXPECT_EQ(setOf("SM100"), "451");
    // Without rows the storey gets 111 in spite of the broken condition.
    EXPECT_EQ(setOf(""), "111");
    EXPECT_EQ(LastText(), "chyba v podmínce VEK > (");
}

TEST_F(RowActions, TheManagementSetGivesRotationAndFellingKind)
{
    Set(*books->cisHsMN()->AddNew(), "CISLO_HS=451 OBMYTI=110 OBN_DOBA=30 ODVOZ_TEZ=I");
    PhsSwitches.ODVOZ_TEZzHS = true;
    StoreyOf("");
    Run("VypoctiObmytiObnDobu");
    EXPECT_EQ(Read("OBMYTI OBN_DOBA POC_OBNOVY ODVOZ_TEZ"), "110 30 91 I");
    // ODVOZ_TEZ follows the management set on reading, with no action run in between: the entry
    // for 451 gave I, and set 1 gives D.
    Set(*row, "HS=1");
    EXPECT_EQ(Read("ODVOZ_TEZ"), "D");
}

} // namespace
} // namespace kib::test
