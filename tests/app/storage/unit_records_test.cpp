/*
 * Checks the decision and evidence records that a forest unit keeps beside its plan. The fixture
 * can tie a unit to a catalogue entry, and that entry's folder is where the records are saved and
 * read again. The accessors RadekRozhodnutiMN and RadekLHEvidenceMN give the same list on a second
 * call for a unit, so a test must drop the unit and build another to see what reached the disk.
 */
#include "app/forest/evidence/evidence.h"
#include "app/storage/sources/catalogue_item.h"
#include "app/storage/unit/decisions.h"
#include "app/storage/unit/unit_records.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

namespace kib::test {
namespace {

using testing::IsEmpty;

class UnitRecords : public testing::Test, public TestWorld {
protected:
    Owned<TLesniCelek> UnitFromEntry()
    {
        FillPlan(plan.Folder(), {7});
        Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->FPolozkaSeznamuCelkuOdkudPochazi = entry.Get();
        return unit;
    }

    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    const TempFolder auxiliary;
    // Declared after auxiliary, since members are initialised in that order and the lambda asks it
    // for a path.
    const Owned<TpolozkaSeznamuCelku> entry = [this] {
        Owned<TpolozkaSeznamuCelku> made = New<TpolozkaSeznamuCelku>();
        made->FAdresarPomDat_SC = auxiliary.Path("417_1.pom");
        return made;
    }();
};

TEST_F(UnitRecords, ADecisionKnowsItsTypeAndTakesTheNumberingOfDocuments)
{
    struct Case {
        const char* kind;
        int type;
        const char* unique;
        const char* converted;
    };
    // An empty kind counts as S, so type 4 gives S4. Conversion turns S4 into P9, S1 into R6 and
    // S7 into O3, while S8 and R4 stay as they are.
    for (const Case& c : {Case{"", 4, "S4", "P9"}, Case{"S", 1, "S1", "R6"}, Case{"S", 7, "S7", "O3"},
                          Case{"S", 8, "S8", "S8"}, Case{"R", 4, "R4", "R4"}}) {
        const Owned<TRadekRozhodnuti> row = New<TRadekRozhodnuti>();
        row->FDruhRozh = c.kind;
        row->FTypRozh = c.type;
        EXPECT_EQ(row->JedinecnyTyp(), c.unique);
        row->kovnertujZRozhodnutiDoDokumentu();
        EXPECT_EQ(row->JedinecnyTyp(), c.converted) << c.unique;
    }
    const Owned<TRadekRozhodnuti> row = New<TRadekRozhodnuti>();
    row->FODD = 7;
    row->FDIL = "A";
    row->FPOR = "1";
    row->FPSK = "2";
    // The number 7 is padded to four places, here with spaces and below with dashes.
    EXPECT_EQ(row->OddDilPorPsk(), "   7A12");
    EXPECT_EQ(row->OddDilPorPskMinus(), "---7A12");
    EXPECT_EQ(row->TypRozh_nazev(), "nil");
}

TEST_F(UnitRecords, DecisionsAreKeptInTheAuxiliaryFolderWithThreeBackups)
{
    {
        // The end of this block destroys the unit, so the one made further down has to take its
        // rows from the files.
        const Owned<TLesniCelek> unit = UnitFromEntry();
        TRadekRozhodnutiMN* decisions = RadekRozhodnutiMN(*unit);
        EXPECT_EQ(decisions->Count(), 0);
        EXPECT_EQ(RadekRozhodnutiMN(*unit), decisions);
        decisions->AddNew("1")->FCisJedn = "12/2024";
        // Five saves are more than the copies kept: the current file and numbers 1 to 3 remain,
        // and number 4 must not appear.
        for (int save = 0; save < 5; ++save)
            UlozRadekRozhodnuti(*unit);
        EXPECT_EQ(decisions->At(0)->TypRozh_nazev(), "*0");
    }
    const QString folder = auxiliary.Path("417_1.pom");
    for (const char* file : {"Rozhodnu.ZRN", "Rozhodnu1.ZRN", "Rozhodnu2.ZRN", "Rozhodnu3.ZRN"})
        EXPECT_TRUE(FileExists(JoinPath(folder, file))) << file;
    EXPECT_FALSE(FileExists(JoinPath(folder, "Rozhodnu4.ZRN")));

    const Owned<TLesniCelek> unit = UnitFromEntry();
    TRadekRozhodnutiMN* read = RadekRozhodnutiMN(*unit);
    ASSERT_EQ(read->Count(), 1);
    EXPECT_EQ(read->At(0)->FCisJedn, "12/2024");
    EXPECT_EQ(read->GetAktualniPrvek(), nullptr);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_F(UnitRecords, TheEvidenceOpensItsTableOfWorksOnceAndOnlyAnEntrySavesIt)
{
    const Owned<TLesniCelek> unit = UnitFromEntry();
    TRadekLHEvidenceMN* evidence = RadekLHEvidenceMN(*unit);
    ASSERT_NE(evidence, nullptr);
    ASSERT_TRUE(evidence->ciselVykonPodVykon);
    EXPECT_TRUE(evidence->ciselVykonPodVykon->Active());
    // Remembered by address, so that a second table opened in its place would show.
    const Dataset* table = evidence->ciselVykonPodVykon.get();
    EXPECT_EQ(RadekLHEvidenceMN(*unit), evidence);
    EXPECT_EQ(evidence->ciselVykonPodVykon.get(), table);
    evidence->AddNew("1");
    UlozRadekLHEvidence(*unit);
    EXPECT_TRUE(FileExists(auxiliary.Path("417_1.pom/LHEvidence.ZRN")));

    // This unit has no entry, so its list starts empty and has no address to save to.
    const Owned<TLesniCelek> alone = UnitOn(plan.Folder());
    TRadekLHEvidenceMN* unsaved = RadekLHEvidenceMN(*alone);
    EXPECT_TRUE(unsaved->FAdresaZrnu.isEmpty());
    EXPECT_EQ(unsaved->Count(), 0);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

} // namespace
} // namespace kib::test
