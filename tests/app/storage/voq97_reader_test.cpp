/*
 * Reads older Paradox plans through a forest unit and holds the result against SQLite plans with
 * the same compartments. Walk loads one compartment after another and TotalsOf reduces each to
 * plain strings and sums, which stay valid when the next one is loaded and can be compared whole.
 * Other tests change the Paradox tables before opening the unit, to see how repeated designations
 * are read, or save each compartment into a SQLite plan and count the rows with tools that do not
 * go through the unit.
 */
#include "app/forest/tree/all.h"
#include "app/storage/modules/voq97_module.h"
#include "app/storage/unit/voq97_reader.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

#include <QProcess>
#include <QRegularExpression>

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// What a walk of a plan gives, compartment by compartment.
struct Totals {
    QStringList stands, groups, storeys, species, damage, nonStocked;
    int otherLand = 0;
    double groupArea = 0, stock = 0, storeyArea = 0;
    QString note;

    // Compares the sums exactly, with no tolerance, so two walks must add up the same values in
    // the same order.
    bool operator==(const Totals&) const = default;
};

// GoogleTest calls this when a comparison fails. It shows groups, species, area and stock, so
// totals that differ elsewhere, such as in damage, print alike.
void PrintTo(const Totals& totals, std::ostream* out)
{
    *out << (totals.groups.join(",") + " " + totals.species.join(",")).toStdString() << " area "
         << totals.groupArea << " stock " << totals.stock;
}

// Goes down two paths: the stands give land and groups, while the storeys come from the
// compartment's own list and lead to species and their damage. Values taken as property text make
// their formatting part of the comparison.
Totals TotalsOf(TOddeleni& compartment)
{
    Totals totals;
    for (TPorost* stand : compartment.Stands()) {
        totals.stands << stand->CeleOznaceni();
        totals.note += stand->FPOR_TEXT;
        totals.otherLand += stand->JinyPozemekMN()->Count();
        for (TBezlesi* land : stand->BezlesiMN()->Items())
            totals.nonStocked << land->GetPropertyStringByName("BZL") + "=" +
                                     land->GetPropertyStringByName("Plocha");
        for (TPorostniSkupina* group : stand->Groups()) {
            totals.groups << group->GetPropertyStringByName("CeleOznaceni") + " " + group->FLT;
            totals.groupArea += group->GetPropertyFloatByName("PSK_P");
        }
    }
    for (TEtaz* storey : compartment.Storeys()) {
        totals.storeys << storey->GetPropertyStringByName("ETAZ") + " TV " +
                              storey->GetPropertyStringByName("TV_P") + " PRO " +
                              storey->GetPropertyStringByName("PRO_POC");
        totals.storeyArea += storey->FETAZ_PP;
        for (TDrevina* species : storey->DrevinaMN()->Items()) {
            totals.species << species->GetPropertyStringByName("DR_ZKR") + " TV " +
                                  species->GetPropertyStringByName("DR_TV") + " TO " +
                                  species->GetPropertyStringByName("DR_TO");
            totals.stock += species->GetPropertyFloatByName("DR_ZAS_CEL");
            for (TPoskozeni* damage : species->PoskozeniMN()->Items())
                totals.damage << damage->GetPropertyStringByName("POSKOZ_D");
        }
    }
    return totals;
}

// Needs a plan with at least one compartment, as the first is used before the end is tested. The
// map is keyed by number, so the order in which a plan was filled does not matter.
std::map<int, Totals> Walk(TLesniCelek& unit)
{
    std::map<int, Totals> walked;
    unit.nactiPrvniOddeleni();
    for (;;) {
        TOddeleni* compartment = unit.LHC()->Oddeleni();
        walked[compartment->FODD] = TotalsOf(*compartment);
        // Asked after the tally, so that the last compartment is counted before the loop ends.
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni(false);
    }
    return walked;
}

class Voq97Reader : public testing::Test, public TestWorld {
protected:
    void MakeOlderSet(std::initializer_list<int> numbers) { FillOlderPlan(voq97.Folder(), numbers); }

    // Edits a table directly in the Paradox folder. Call it before OpenOlderSet, so that the unit
    // reads the changed rows.
    void Change(const QString& table, const std::function<void(Dataset&)>& change)
    {
        Dataset rows(voq97.Open(), table);
        rows.Open();
        change(rows);
    }

    Owned<TLesniCelek> OpenOlderSet()
    {
        Owned<TLesniCelek> unit = UnitOn(voq97.Folder(), true);
        // EXPECT rather than ASSERT, because ASSERT works only in a function that returns void.
        EXPECT_EQ(unit->GetTypDatLHP(), TTypDatLHP::voq97);
        return unit;
    }

    const PlanProgramFolder program;
    const EmptyPlan voq97{PlanForm::Paradox};
};

TEST_F(Voq97Reader, WalksTheSameForestAsTheSqlitePlanAndBindsItsCodeTables)
{
    MakeOlderSet({12, 7});
    const EmptyPlan lite{PlanForm::Sqlite};
    FillPlan(lite.Folder(), {7, 12});

    const Owned<TLesniCelek> unit = OpenOlderSet();
    std::map<int, Totals> older = Walk(*unit);
    EXPECT_EQ(unit->FJakBylNacten, "Voq97-Paradox");
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 417);
    EXPECT_EQ(unit->LHC()->FPUVOD_DAT, "VOQ 97");
    EXPECT_EQ(unit->Ciselnik_TB()->Table(CodeTable::TB_HS), unit->LOvr()->Table(CodeTable::TB_HS));
    // The equality above would also hold for two null tables.
    ASSERT_NE(unit->LOvr()->Table(CodeTable::TB_HS), nullptr);
    std::map<int, Totals> newer = Walk(*UnitOn(lite.Folder(), true));

    // Settled first, because the subscripts below would quietly add empty totals for a missing
    // compartment.
    ASSERT_EQ(older.size(), 2u);
    // The older set keeps other land by compartment, so all of it comes to the first stand.
    EXPECT_EQ(older[7].otherLand, 2);
    EXPECT_EQ(newer[7].otherLand, 2);
    // Taking over the newer counts leaves other land out of the comparison of whole totals.
    for (auto& [number, totals] : older)
        totals.otherLand = newer[number].otherLand;
    EXPECT_EQ(older, newer);
    EXPECT_GT(older[7].stock, 0);
    EXPECT_EQ(older[7].groups.size(), 4);
    EXPECT_THAT(prompt.Texts(), IsEmpty());

    // Loading by number, given as text, must agree with what the walk found.
    const Owned<TOddeleni> twelve = NactiOddeleniDleCisla_db("12", *unit->LOvr());
    ASSERT_TRUE(twelve);
    EXPECT_EQ(TotalsOf(*twelve).stock, older[12].stock);
    EXPECT_EQ(TotalsOf(*twelve).species, older[12].species);
    // No compartment 8 was filled in, so the result holds nothing.
    EXPECT_FALSE(NactiOddeleniDleCisla_db("8", *unit->LOvr()).Get());
}

TEST_F(Voq97Reader, TellsOfRepeatedLevelsAndReadsTheRest)
{
    MakeOlderSet({7});
    // The second storey of group 10 of stand A/a takes the designation of the first.
    Change("ETAZ", [](Dataset& storeys) {
        storeys.First();
        // The link is copied along with the designation, so that the two rows agree in both.
        const int group = storeys["VAZBA"].AsInteger();
        const QString designation = storeys["ETAZ"].AsString();
        storeys.Next();
        storeys.Edit();
        storeys["ETAZ"].SetString(designation);
        storeys["VAZBA"].SetInteger(group);
        storeys.Post();
    });
    Change("POROST", [](Dataset& stands) {
        for (stands.First(); !stands.Eof(); stands.Next()) {
            stands.Edit();
            // Both levels of each stand get the number 4. They raise no message: the single text
            // expected below is about the storey.
            stands["ORG_UROVEN1"].SetInteger(4);
            stands["ORG_UROVEN2"].SetInteger(4);
            stands.Post();
        }
    });
    Change("LHC", [](Dataset& header) {
        header.First();
        header.Edit();
        header["Puv_Dat"].SetString("OPRAVA");
        header.Post();
    });

    const Owned<TLesniCelek> unit = OpenOlderSet();
    unit->nactiPrvniOddeleni();
    TOddeleni& compartment = *unit->LHC()->Oddeleni();
    EXPECT_EQ(unit->LHC()->FPUVOD_DAT, "OPRAVA");
    for (TPorost* stand : compartment.Stands()) {
        // The model keeps two levels of one number apart, so nothing is lost.
        ASSERT_EQ(stand->Org_UrovenMN()->Count(), 2);
        EXPECT_EQ(stand->Org_UrovenMN()->At(1)->FORG_UROVEN, 4);
        EXPECT_EQ(stand->Groups().size(), 2u);
        EXPECT_EQ(stand->BezlesiMN()->Count(), 1);
    }
    // The repeated storey is left out with its species; the rest of its group is read.
    EXPECT_EQ(compartment.Storeys().size(), 3u);
    EXPECT_EQ(TotalsOf(compartment).species.size(), 6);
    const QStringList texts = prompt.Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(
        texts.filter(QRegularExpression("Skup: 1[01]\\s* vyskytuje se duplicitní označení etáže \\d+.$"))
            .size(),
        1)
        << texts.join('|').toStdString();
}

TEST_F(Voq97Reader, EachCompartmentSavedWholeIntoASqlitePlanCountsAsTheSource)
{
    MakeOlderSet({7, 12, 30});
    const EmptyPlan target{PlanForm::Sqlite};
    {
        // The block ends before other programs open the files. Locals are destroyed in reverse
        // order, so the transaction goes before the project whose database it works on.
        const Owned<TLesniCelek> source = OpenOlderSet();
        const Owned<TLesniCelek> project = UnitOn(target.Folder());
        PlanTables& plan = project->LOvr98vd()->WritablePlan();
        Transaction transaction(*plan.GetDatabase());
        source->CountInPlan([&](TOddeleni& compartment) {
            plan.UlozOddeleni(compartment, TVcetneBarev::BezBarvy1);
            return 1;
        });
        transaction.Commit();
    }
    // Asks the sqlite3 command, which has to be installed, so that the count does not rest on the
    // code under test. If it cannot start, the wait reports a failure and the empty output counts
    // as 0.
    const auto count = [&](const char* table) {
        QProcess sqlite;
        sqlite.start("sqlite3", {target.Folder() + "/LHP.s3db", QString("select count(*) from ") + table});
        EXPECT_TRUE(sqlite.waitForFinished());
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().toInt();
    };
    // Each name serves both as a SQLite table and as a Paradox file.
    for (const char* table : {"ODDELENI", "PS", "ETAZ", "DREVINA"}) {
        const PxFile source = OpenWithPxlib(voq97.Folder() + "/" + table + ".DB");
        EXPECT_EQ(count(table), PX_get_num_records(source.get())) << table;
    }
    // A fixed number, so that two equally empty sets cannot pass.
    EXPECT_EQ(count("ODDELENI"), 3);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

} // namespace
} // namespace kib::test
