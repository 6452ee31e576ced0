// Bulk operations on a stored plan: what they change has to reach the tables, and what they filter must not.

#include "tests/support/plan_description.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_unit.h"

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Runs each test once on a Paradox plan and once on an SQLite one. The plan starts empty, so a
// test fills it with the compartments it needs.
class BulkOperations : public testing::TestWithParam<PlanForm>, public ScriptFixture {
protected:
    // Opens the plan anew and loads its first compartment. Called after a save, it shows what the
    // tables hold, not what an earlier unit still has in memory.
    Owned<TLesniCelek> Opened()
    {
        Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->nactiPrvniOddeleni();
        return unit;
    }

    /// Makes the call on every compartment of the plan, as a planner's script does, and saves it.
    void RunOnPlan(const QString& call)
    {
        // The call is pasted in behind the compartment, arguments included. The end of the plan is
        // asked for after the save and before the next load, so the last compartment is treated
        // too. The loop tests at its foot, so the plan needs at least one compartment.
        ScriptFixture::Run(QString(R"(unit: TElement = Create(TLesniCelek)
unit.NajdiTypDatLHP("False", "%1", "False", "False", "True", "False")
unit.nactiPrvniOddeleni()
more: BOOLEAN = "True"
WHILE more
  unit.LHC.Oddeleni.%2
  unit.UlozZnovuOddeleni(unit.LHC.Oddeleni.VAR, "0")
  last: BOOLEAN = unit.KonecOddeleni()
  more = {NOT last}
  unit.nactiOddeleni("False")
END)")
                               .arg(plan.Folder(), call));
        // A script that prompts or meets an unknown name fails here, instead of showing up later
        // as tables that did not change.
        EXPECT_THAT(prompt.Texts(), IsEmpty());
        EXPECT_THAT(unresolvedNames, IsEmpty());
    }

    // Declared before the plan, so the program folder exists before the plan is made and goes away
    // after it.
    const PlanProgramFolder program;
    const EmptyPlan plan{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Forms, BulkOperations, testing::Values(PlanForm::Paradox, PlanForm::Sqlite));

TEST_P(BulkOperations, AnAgedPlanReopensOlderTallerAndThicker)
{
    FillPlan(plan.Folder(), {1, 2, 3});
    RunOnPlan(R"(PostarsiDyn("10"))");

    const auto isAged = [](TOddeleni& compartment) {
        // The storeys start at 95 years, and the call adds 10.
        for (TEtaz* storey : compartment.Storeys())
            EXPECT_EQ(storey->FVEK, 105);
        for (TDrevina* row : compartment.Rows()) {
            // From 28 m and 32 cm at 95 years, the curves lead spruce to 30.1 m and beech to 30.8 m.
            const bool spruce = row->GetDR_ZKR() == u"SM";
            EXPECT_EQ(row->FVYSKA, spruce ? 30 : 31);
            EXPECT_EQ(row->FTLOUSTKA, spruce ? 34 : 35);
        }
        // The count of rows is part of the answer, so a compartment that lost rows in the save is
        // not counted as aged.
        return compartment.Rows().size() == 8;
    };
    EXPECT_EQ(Opened()->CountInPlan(isAged), 3);
}

TEST_P(BulkOperations, AFilterThinsTheMemoryButNotThePlan)
{
    FillPlan(plan.Folder(), {1});
    {
        const Owned<TLesniCelek> unit = Opened();
        TOddeleni& compartment = *unit->LHC()->Oddeleni();
        // Only the second stand gets the level "2" that the filter keeps, so the first has to go
        // from memory.
        compartment.Stands()[1]->SetPropertyStringByName("ORG_UROVEN1", "2");
        compartment.CallMethodByName("SmazJineORG_UROVne", {QString("2"), QString("*"), QString("*")});
        ASSERT_EQ(compartment.Stands().size(), 1U);
        EXPECT_EQ(compartment.Stands()[0]->OwnerDilec()->FDIL, "B");
        // Marked as edited so that the save has a reason to write the thinned compartment;
        // otherwise the test would prove little.
        compartment.NastavBylEditovan();
        EXPECT_TRUE(unit->UlozZnovuOddeleni(&compartment));
    }
    // All eight rows are back, so the stand filtered out of memory was not deleted from the tables
    // by the save.
    EXPECT_EQ(Opened()->LHC()->Oddeleni()->Rows().size(), 8U);
}

TEST_P(BulkOperations, StandsMovedToSubCompartmentsOfTheirOwnKeepTheirData)
{
    FillPlan(plan.Folder(), {1});
    {
        const Owned<TLesniCelek> unit = Opened();
        TOddeleni& compartment = *unit->LHC()->Oddeleni();
        compartment.PresunDoSmazDilec(compartment.SubCompartments()[0]);
        // The list is asked for again after the move, so index 0 is now a sub-compartment that
        // stayed. It receives a second stand, "c", which has no groups.
        AddFilled(compartment.SubCompartments()[0]->PorostMN(), "POR", "c");
        compartment.NastavBylEditovan();
        ASSERT_TRUE(unit->UlozZnovuOddeleni(&compartment));
    }
    RunOnPlan("vytvorDilceDlePorostu()");

    const Owned<TLesniCelek> unit = Opened();
    QStringList stands;
    for (TPorost* stand : unit->LHC()->Oddeleni()->Stands())
        stands << stand->OwnerDilec()->FDIL + stand->FPOR + QString::number(stand->Groups().size());
    // Each text joins sub-compartment, stand and number of groups. The old stand keeps its two
    // groups in "A", the new one gets "C", and both sub-compartments are named after their stand's
    // letter.
    EXPECT_THAT(stands, ElementsAre("Aa2", "Cc0"));
}

TEST_P(BulkOperations, AScriptsWriteByNameReachesTheTables)
{
    FillPlan(plan.Folder(), {7});
    {
        const Owned<TLesniCelek> unit = Opened();
        TEtaz* storey = unit->LHC()->Oddeleni()->Storeys()[0];
        TDrevina* row = unit->LHC()->Oddeleni()->Rows()[0];
        // The value the row already has, written back below to show that an equal value does not
        // mark the row as edited.
        const QString same = row->GetPropertyStringByName("DR_ZAS");
        // The handles let the script work on the very objects held here, so their edited flags can
        // be checked afterwards. The result is that of the last line, the save.
        const QString saved = ScriptFixture::Run(QString(R"(U: TElement = "%1"
E: TElement = "%2"
D: TElement = "%3"
E.VEK = "77"
D.DR_ZAS = "%4"
U.UlozZnovuOddeleni(U.LHC.Oddeleni.VAR, "0"))")
                                      .arg(HandleOf(unit.Get()))
                                      .arg(HandleOf(storey))
                                      .arg(HandleOf(row))
                                      .arg(same));
        EXPECT_EQ(saved, "True");
        EXPECT_TRUE(storey->BylEditovan());
        // The same value again is no change.
        EXPECT_FALSE(row->BylEditovan());
        EXPECT_THAT(prompt.Texts(), IsEmpty());
    }
    EXPECT_EQ(Opened()->LHC()->Oddeleni()->Storeys()[0]->FVEK, 77);
}

TEST_P(BulkOperations, AStoredIncrementOutlivesSavesWithoutAGrowthTable)
{
    FillPlan(plan.Folder(), {7});
    // The first round stores the increment; the second changes another value of the same row and
    // saves again, which must not wipe out the 12.
    for (const int round : {1, 2}) {
        const Owned<TLesniCelek> unit = Opened();
        TDrevina* row = unit->LHC()->Oddeleni()->Rows()[0];
        if (round == 1)
            row->FDR_CBP = 12;
        else
            row->SetPropertyStringByName("DR_ZAS_HA", QString::number(row->GetDR_ZAS_HA() + 5));
        // The first round writes the field directly, past the setter by name, so the row is marked
        // by hand for the save to take it.
        row->SetBylEditovan(true);
        ASSERT_TRUE(unit->UlozZnovuOddeleni(unit->LHC()->Oddeleni()));
    }
    EXPECT_EQ(Opened()->LHC()->Oddeleni()->Rows()[0]->FDR_CBP, 12);
    // The protocol may mention the increments once at most, however many saves were made.
    EXPECT_LE(prompt.ProtocolLines().filter("CBP dřevin").size(), 1);
}

TEST_P(BulkOperations, ScriptsLearnWhetherASearchFoundTheOnlyOneAndWhetherANoteWasMalformed)
{
    FillPlan(plan.Folder(), {7});
    const Owned<TLesniCelek> unit = Opened();
    TPorostMN* stands = unit->LHC()->Oddeleni()->SubCompartments()[0]->PorostMN();
    stands->Items()[0]->Groups()[1]->FPSK_TEXT = "take::10";
    // The scripts run on the stands themselves, so the searches need no object in front. Variables
    // outlive a run: "only" and "found" are declared in the first one and used in the later ones.
    const auto run = [&](const QString& lines) { return ScriptFixture::Run(lines, stands); };
    // The number is found although it is written with spaces, and as the only match it sets the
    // flag to true.
    EXPECT_EQ(run(R"(only:BOOLEAN = "False"
found:TElement = HledanaPSK(" 1 0", only.VAR)
only)"), "true");
    EXPECT_EQ(run(R"(found = HledanaEtaz("10", only.VAR)
only)"), "true");
    EXPECT_EQ(run(R"(wrong:BOOLEAN = "False"
found = VzorovaPSK("10", only.VAR, wrong.VAR)
wrong)"), "true");
    // Of the searches so far, just one prompted, in keeping with the single malformed note.
    EXPECT_EQ(prompt.Texts().size(), 1);
    // Gives a second group the number 10, so the same search now has two matches and the flag
    // turns false.
    stands->Items()[0]->Groups()[1]->FPSK = "10";
    EXPECT_EQ(run(R"(found = HledanaPSK("10", only.VAR)
only)"), "false");
}

/// One operation of each family on compartment 7, saved and read again: the values that then differ, by name
/// ("VEK=105"), with any value for a bare name. Filters leave the tables as they were.
TEST_P(BulkOperations, EachFamilyChangesOnDiskWhatItShouldAndNothingElse)
{
    const struct {
        const char* call;
        // Expected changes separated by spaces. "VEK=105" fixes the value, "TO_NAL=" means it
        // became empty, a bare name accepts whatever was stored, and an empty text means that
        // nothing may change.
        const char* changes;
        /// Where the Paradox form differs: it keeps the entry code of a felling in the colour of its volume,
        /// and the program has no Paradox code tables of its own.
        const char* inParadox = nullptr;
    } cases[] = {
        {R"(PostarsiDyn("10"))", "VEK=105 DR_ZAS_CEL DR_ZAS_HA ZAS_TAB_HA TLOUSTKA VYSKA"},
        {"prepoctiDR_ZAS_CEL()", "DR_ZAS_CEL=526"},
        {"SmazTezbyObnovniKomplet()", "TO_P=0 TO_NAL= TO_DUVOD= TO_ZPUSOB= DR_TO=0",
         "TO_P=0 TO_NAL= TO_DUVOD= TO_ZPUSOB= DR_TO=0 ZpZadTO="},
        {"SmazKubikyVProbirkachVcetnePtObl()", ""},
        {"DoplnImisToval1()", "IMISE=1"},
        {"DoplnImisOrlHor()", "IMISE=0"},
        {"DoplnMZDDleHS()", "MZDs=35", ""},
        {"DoplnPodleZjistZasob()", "ZPZADZAS=2"},
        {"opravLesniOblastDleOddeleni()", "LES_OBL=10"},
        {"UpravORG_UROVEN3NaJednoMisto()", "ORG_UROVEN3=3"},
        {"DoplnPLTzLT()", "PLT=4S-"},
        {"VynulujOchrprir()", "EVL_KOD= NPP_KOD= NPR_KOD= PO_KOD=0 CHKO_KOD=0 CHKO_Z_KOD=0 NP_KOD=0 NP_Z_KOD=0 "
                              "NP_Z_KOD_2020=0 PP_KOD=0 PR_KOD=0 SCHU_KOD=0"},
        {R"(NahrazeniTextu("Poznámka", "Text"))", "PSK_TEXT=Text"},
        {"smazCisloTel()", "CISLO_TEL_Lom="},
        {R"(SmazPodleDruhehoZnakuVPsk("0"))", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // A plan of its own for each case, so the changes of one operation do not show up in the
        // next.
        const EmptyPlan fresh{GetParam()};
        FillPlan(fresh.Folder(), {7});
        // Describes the stored compartment as a set of lines, so the order of the rows plays no
        // part in the comparison.
        const auto stored = [&] {
            const Owned<TLesniCelek> unit = UnitOn(fresh.Folder());
            unit->nactiPrvniOddeleni();
            QStringList lines;
            Describe(*unit->LHC()->Oddeleni(), {}, lines);
            return QSet<QString>(lines.begin(), lines.end());
        };
        const QSet<QString> before = stored();
        ScriptFixture::Run(QString(R"(unit: TElement = Create(TLesniCelek)
unit.NajdiTypDatLHP("False", "%1", "False", "False", "True", "False")
unit.nactiPrvniOddeleni()
unit.LHC.Oddeleni.%2
unit.UlozZnovuOddeleni(unit.LHC.Oddeleni.VAR, "0")
unit.Free())")
                               .arg(fresh.Folder(), c.call));

        QMap<QString, QSet<QString>> changed;
        // Keeps the lines that are new after the call, that is, the new side of each difference.
        for (const QString& line : stored() - before) {
            // Drops the part before the first tab, then splits at the first "=": a line ending in
            // "VEK=105" adds "105" under "VEK". Rows with different new values gather in one set.
            const QString item = line.section(u'\t', 1);
            changed[item.section(u'=', 0, 0)].insert(item.section(u'=', 1));
        }
        QMap<QString, QSet<QString>> expected;
        // A null inParadox means that both forms agree, while an empty one expects no change in
        // Paradox, as for DoplnMZDDleHS.
        const char* changes = GetParam() == PlanForm::Paradox && c.inParadox ? c.inParadox : c.changes;
        for (const QString& item : QString(changes).split(u' ', Qt::SkipEmptyParts)) {
            const QString name = item.section(u'=', 0, 0);
            // A bare name takes over the values found. If it did not change, it gets an empty set
            // under a key that the other map lacks, so the case still fails.
            expected[name] = item.contains(u'=') ? QSet<QString>{item.section(u'=', 1)} : changed.value(name);
        }
        // Whole maps are compared, so a name that changed without being listed fails as well; the
        // message prints the names found.
        EXPECT_EQ(changed, expected) << QStringList(changed.keys()).join(' ').toStdString();
    }
    EXPECT_THAT(prompt.Texts(), IsEmpty());
    EXPECT_THAT(unresolvedNames, IsEmpty());
}

} // namespace
} // namespace kib::test
