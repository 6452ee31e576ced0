/*
 * Checks how the program opens, upgrades, edits and empties plans kept as Paradox tables in a
 * folder. GoogleTest builds the fixture anew for every test, so each starts from its own empty
 * plan and may drop columns or damage files freely. Most tests change the stored files first and
 * only then make a unit on the folder, since making the unit or loading through it is what sets
 * off the repair under test. Results are then read from the tables through a newly requested
 * database, and from the texts that the prompt collected.
 */
#include "app/storage/modules/paradox_module.h"
#include "app/storage/modules/paradox_upgrades.h"
#include "app/storage/modules/table_form.h"
#include "app/storage/modules/voq97_module.h"
#include "platform/widgets/modal.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

#include <QLineEdit>
#include <QTableWidget>

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ParadoxModules : public testing::Test, public TestWorld {
protected:
    bool HasColumn(const QString& table, const QString& column) const
    {
        // IndexOf gives a negative number for an absent column, so index 0, the first column,
        // still counts as present.
        return plan.Open()->Schema(table).IndexOf(column) >= 0;
    }

    int RowsOf(const QString& name) const
    {
        Dataset table(plan.Open(), name);
        table.Open();
        return table.RecordCount();
    }

    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Paradox};
};

TEST_F(ParadoxModules, AnOlderLayoutIsUpgradedOnceAndKeepsItsRows)
{
    FillPlan(plan.Folder(), {7});
    // Columns that the plan must regain merely by being read. VEK_br, dropped below, stays out of
    // this list because it returns only with a save.
    const std::pair<const char*, const char*> later[] = {
        {"PS", "CISLO_TEL"}, {"PS", "PocCasti"},       {"ETAZ", "KVAL_HS"},  {"ETAZ", "STR_VRS"},
        {"LHC", "KU_DATUM"}, {"DREVINA", "GEN_PUVOD"}, {"OST_POZ", "PO_KOD"}};
    {
        // The block ends before the unit is made, so this handle and the dataset on it are
        // released by then.
        const DatabasePtr old = plan.Open();
        for (const auto& [table, column] : later)
            old->DropColumn(table, column);
        old->DropColumn("ETAZ", "VEK_br");
        old->DropColumn("BEZLESI", "BZL_VYUZ");
        // The column comes back 40 wide, so the check for 70 further down proves that an existing
        // column is widened, not just that a missing one is added.
        old->AddColumns("BEZLESI", {TextColumn("BZL_VYUZ", 40)});
        old->DeleteTable("ZvlSt");
        Dataset storeys(old, "ETAZ");
        storeys.Open();
        storeys.Edit();
        // With STR_VRS dropped, the storey holds "2a" only here. The first group must later give
        // that same text as its STR_VRS.
        storeys["EKOL_HOD"].SetString("2a");
        storeys.Post();
    }
    plan.root.Write("PHS/phs.ini", "[ObecneParametry]\nVerzeProNarodniPark=ANO\n");

    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    unit->nactiPrvniOddeleni();
    TOddeleni* compartment = unit->LHC()->Oddeleni();
    EXPECT_EQ(compartment->Rows().size(), 8u);
    EXPECT_EQ(compartment->Groups()[0]->GetPropertyStringByName("STR_VRS"), "2a");
    for (const auto& [table, column] : later)
        EXPECT_TRUE(HasColumn(table, column)) << column;
    const TableSchema land = plan.Open()->Schema("BEZLESI");
    EXPECT_EQ(land.columns[land.IndexOf("BZL_VYUZ")].size, 70);
    EXPECT_FALSE(NeedsUpgrade(*plan.Open(), unit->LOvr98()->GetEdition()));

    // Loading has left VEK_br out; the save of the compartment on the next line adds it.
    EXPECT_FALSE(HasColumn("ETAZ", "VEK_br"));
    EXPECT_TRUE(unit->UlozZnovuOddeleni(compartment));
    EXPECT_TRUE(HasColumn("ETAZ", "VEK_br"));
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_F(ParadoxModules, ANewPlanHasEveryColumnThatAnUpgradeAdds)
{
    const QByteArray before = ReadBytes(plan.Folder() + "/PS.DB");
    EXPECT_FALSE(NeedsUpgrade(*plan.Open(), kAllEditions));
    UpgradePlanForWriting(*plan.Open(), kAllEditions);
    for (const auto& [name, additions] : NamedUpgrades())
        AddPlanColumns(*plan.Open(), additions);
    // Compared byte for byte, so even a rewrite of the table that changed no column would fail if
    // it altered the file.
    EXPECT_TRUE(ReadBytes(plan.Folder() + "/PS.DB") == before);
}

TEST_F(ParadoxModules, OnlyMissingDecreeTablesAreCreated)
{
    DeleteFileChecked(plan.root.Path("PHS/ORGUR1.DB"));
    DeleteFileChecked(plan.root.Path("PHS/PorNP.DB"));
    // A file that exists but cannot be read as a table. It must be reported and left as it is,
    // unlike the two deleted ones, which are made anew.
    const QString damaged = plan.root.Write("PHS/ORGUR2.DB", "damaged");
    // Has to be in place before the unit is made, because the form for the missing code table
    // opens during that call.
    const ModalOperator user([](QDialog& dialog) {
        QTableWidget* grid = static_cast<TTabulkaForm&>(dialog).DBGrid1;
        grid->setItem(0, 0, new QTableWidgetItem("4"));
        grid->setItem(0, 1, new QTableWidgetItem("Správa"));
        dialog.close();
    });
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    EXPECT_EQ((*unit->LOvr98()->Table(CodeTable::TB_OrgUr1))["POPIS"].AsString(), "Správa");
    EXPECT_EQ(unit->LOvr98()->Table(CodeTable::TB_PorNP)->FieldCount(), 9);
    EXPECT_EQ(ReadBytes(damaged), "damaged");
    EXPECT_THAT(prompt.Texts(), ElementsAre("Nelze otevřít tabulku ORGUR2"));
}

TEST_F(ParadoxModules, ACodeTypedIntoACellStillOpenGoesIntoItsTable)
{
    DeleteFileChecked(plan.root.Path("PHS/ORGUR1.DB"));
    const ModalOperator user([](QDialog& dialog) {
        QTableWidget* grid = static_cast<TTabulkaForm&>(dialog).DBGrid1;
        grid->setItem(0, 0, new QTableWidgetItem("4"));
        // editItem needs an item to work on, so the cell gets an empty one first.
        grid->setItem(0, 1, new QTableWidgetItem);
        grid->setCurrentCell(0, 1);
        grid->editItem(grid->item(0, 1));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        ASSERT_TRUE(editor);
        // The text is now in the line editor alone and not yet in the cell's item. Closing the
        // form must still carry it into POPIS.
        editor->setText("Správa");
        dialog.close();
    });
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    EXPECT_EQ((*unit->LOvr98()->Table(CodeTable::TB_OrgUr1))["POPIS"].AsString(), "Správa");
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_F(ParadoxModules, TheRenameTestMovesNothing)
{
    const QString bystander = plan.root.Write("aa/file", "x");
    // The unit is a temporary that lives until the end of this statement, long enough for the
    // call.
    UnitOn(plan.Folder())->LOvr98()->testujPrejmAdresare("Přejmenovat");
    EXPECT_THAT(prompt.Texts(), ElementsAre("Přejmenovat \"" + plan.Folder() + "\" se dá."));
    EXPECT_TRUE(FileExists(bystander) && FileExists(plan.Folder() + "/LHC.DB"));
}

TEST_F(ParadoxModules, AVoq97SetIsUpgradedNavigatedAddedToAndDeleted)
{
    FillPlan(plan.Folder(), {7, 12});
    // Both columns are missing when the unit opens the plan, yet only Vyuziti leads to a message
    // to the user.
    plan.Open()->DropColumn("LHC", "LHC_PN_PRO");
    plan.Open()->DropColumn("BEZLESI", "Vyuziti");
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    ASSERT_EQ(unit->GetTypDatLHP(), TTypDatLHP::voq97);
    TOvr& set = *unit->LOvr();
    EXPECT_THAT(prompt.Texts(),
                ElementsAre("V tabulce bezlesí vyplňte kolonku Vyuziti. Použijte program Opravy."));

    // The request is deliberately untidy: the x inside the number is skipped and ":=" is taken
    // like "=". Compartment 12, part B and group 11 then join to "12B11" in the check.
    set.DdeClientItem1Change(R"(Oddeleni="1x2" dilec="B" porost:="a" skupina="11")");
    EXPECT_EQ(set.TB_ODD["ODD"].AsString() + set.TB_DL["DIL"].AsString() +
                  set.TB_SK["PSK"].AsString().trimmed(),
              "12B11");
    set.PridejRadek(set.TB_SK);
    EXPECT_TRUE(set.TB_SK.Editing());
    EXPECT_GT(set.TB_SK["ID"].AsInteger(), 8);
    // The new group hangs on the stand selected at that moment: its VAZBA holds that stand's ID.
    EXPECT_EQ(set.TB_SK["VAZBA"].AsInteger(), set.TB_Porost["ID"].AsInteger());

    set.NastavPorost(7, "A", "a");
    set.SmazOddeleni();
    // Five group rows outlive the deletion, so it did not empty the table as SmazVse does next.
    EXPECT_EQ(RowsOf("PS"), 5);
    set.SmazVse();
    for (const char* table :
         {"ODDELENI", "PS", "DREVINA", "POSKOZ", "NAVRH", "BEZLESI", "PREKRYV", "PS_POZN"})
        EXPECT_EQ(RowsOf(table), 0) << table;
}

} // namespace
} // namespace kib::test
