/*
 * Fills the set of recognised stands of a unit, narrows it by region and species, and checks the
 * workbooks that are written from it. The selections, the export and the dialog command are called
 * by name on the unit, as commands of the program would be, and share the one set behind
 * "UznanePorostyMN": a selection removes rows from it, and an export writes the rows that are
 * left. Tests that need known rows put them there with Fill; the last one lets the command gather
 * them from the plan tables.
 */
#include "app/reports/statistics/statistics_set.h"
#include "platform/workbook/workbook_files.h"
#include "platform/widgets/modal.h"
#include "report_program.h"
#include "statistics_plan.h"
#include "tests/support/freexl_reader.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

// The number belongs to the record and is not its position, so it shows which rows a selection has
// kept.
struct Record {
    int number;
    int region;
    const char* species;
};

/// Records numbered as a run numbers them, in regions 64 and 32.
const std::vector<Record> kRecords = {{1, 64, "SM"}, {2, 64, "BK"}, {3, 32, "sm "}, {4, 64, " s m"}, {5, 32, "DB"}};

// The order of the members matters: the program folder is set up before the plan, and the unit,
// declared last, is freed before both.
class RecognisedStands : public testing::Test {
protected:
    RecognisedStands()
    {
        // Two stands, of ages 80 and 95, which the command in the last test reads from the plan;
        // the other tests use their own records.
        FillStatisticsPlan(plan.Folder(), {{{"1", 2.5, {{"VEK", "80"}}}}, {{{"3", 1.25, {{"VEK", "95"}}}}}});
        unit = UnitOn(plan.Folder());
    }

    TStatistickaMnozina& Set()
    {
        // The casts are not checked at run time, so the property must exist and hold a set of this
        // type.
        return *static_cast<TStatistickaMnozina*>(
            static_cast<TElement*>(unit->Class().FindPublicProperty(QString("UznanePorostyMN"))->Get(*unit).ToObject()));
    }

    // Adds to what the set holds already; a caller that wants these records alone frees the set
    // first.
    void Fill(const std::vector<Record>& records)
    {
        for (const Record& record : records) {
            TStatistickyRadek* row = Set().NovyRadek();
            row->Set("poradoveCisloPorostu", record.number);
            row->Set("Kraj", record.region);
            row->Set("Drevina", QString(record.species));
            row->Set("Oddeleni", 7);
            row->Set("Dilec", QString("A"));
            // Three decimals, so that the rounding to 1.26 in the forms can be seen.
            row->Set("PlochaSkupiny", 1.256);
            row->Set("oblastProvenience", QString("16"));
        }
    }

    std::vector<int> Numbers()
    {
        // In the order of the set, so a comparison with the result also checks that a selection
        // keeps the order.
        std::vector<int> numbers;
        for (TStatistickyRadek* row : Set().Radky())
            numbers.push_back(row->Int("poradoveCisloPorostu"));
        return numbers;
    }

    QString Output(const QString& name) const { return plan.Folder() + "/vypocty/" + name + ".xls"; }
    std::unique_ptr<Workbook> Read(const QString& name) const { return ReadMadeWorkbook(Output(name)); }

    const ReportProgramFolder program;
    const EmptyPlan plan{PlanForm::Paradox};
    ScriptedPrompt prompt;
    Owned<TLesniCelek> unit;
};

TEST_F(RecognisedStands, SelectionsKeepOneRegionAndOneSpeciesInAnyCaseAndSpacing)
{
    struct Case {
        int region;
        const char* species;
        std::vector<int> kept;
    };
    // Region 0 and a species that is blank or "*" select everything. "S M" in region 64 keeps 1
    // and 4, since " s m" is equal once spaces and case are ignored; "bk" in region 32 keeps
    // nothing, as the only BK is in region 64.
    const Case cases[] = {
        {0, "", {1, 2, 3, 4, 5}},   {0, "   ", {1, 2, 3, 4, 5}}, {0, " * ", {1, 2, 3, 4, 5}},
        {64, "*", {1, 2, 4}},       {0, "sm", {1, 3, 4}},        {64, "S M", {1, 4}},
        {32, "bk", {}},
    };
    for (const Case& c : cases) {
        // The selections of the case before have removed rows, so the set is built anew.
        Set().FreeAll();
        Fill(kRecords);
        // The order of the two does not matter for the records.
        unit->CallMethodByName("VyberDrevinuZUznPor", {Value(QString(c.species))});
        unit->CallMethodByName("VyberKrajZUznPor", {Value(c.region)});
        EXPECT_EQ(Numbers(), c.kept) << c.region << " " << c.species;
        // The set remembers the region chosen, 0 included; the forms show it later.
        EXPECT_EQ(Set().GetPropertyIntByName("Kraj"), c.region);
    }
}

TEST_F(RecognisedStands, TheOlderDecreesFormsListTheRegionChosenAndShowItInKraj)
{
    // Selecting region 64 from the five leaves 1, 2 and 4, which fill rows 6 to 8.
    Fill(kRecords);
    unit->CallMethodByName("VyberKrajZUznPor", {Value(64)});
    unit->CallMethodByName("VystupDoExceluProUznanePorosty_29_2004sb");
    ASSERT_EQ(prompt.Texts().size(), 1) << qPrintable(prompt.Texts().join('\n'));
    EXPECT_TRUE(prompt.Texts()[0].endsWith(":\nposudek.xls, uznani_identif.xls, uznani_selekt.xls, posudek_kolvar.xls"))
        << qPrintable(prompt.Texts()[0]);

    // From the row below "Zacatek" (row 6, column 2); the numbers keep their gaps; "konec" below the last.
    const auto book = Read("posudek");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Number(3, 3), 64);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sheet.Number(6 + i, 4), (std::array{1, 2, 4})[i]);
    EXPECT_EQ(sheet.Text(6, 1), "SM");
    // The spelling of the record is kept; spaces and case are ignored for the comparison alone.
    EXPECT_EQ(sheet.Text(8, 1), " s m");
    EXPECT_EQ(sheet.Text(6, 6), "16");
    EXPECT_DOUBLE_EQ(sheet.Number(6, 9), 1.26);
    EXPECT_EQ(sheet.Text(9, 1), "");
    ASSERT_NE(book->FindName("konec"), nullptr);
    // First record row 6 plus three records.
    EXPECT_EQ(book->FindName("konec")->range.firstRow, 9);
    // The named cells of the query row are filled too.
    EXPECT_EQ(sheet.Text(1, 3), "417");

    const auto selected = Read("uznani_identif");
    EXPECT_EQ(selected->Sheet(0).Number(3, 3), 64);
    EXPECT_EQ(selected->FindName("Konec")->range.firstRow, 9);
}

TEST_F(RecognisedStands, TheFormsOf2010StartOneColumnLeftOfZacatekAndHaveNoRegion)
{
    // No selection is made, so all five records are listed, in rows 6 to 10.
    Fill(kRecords);
    unit->CallMethodByName("VystupDoExceluProUznanePorosty_44_2010sb");
    const auto book = Read("uznani_identif10");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(book->FindName("kraj"), nullptr);
    EXPECT_EQ(sheet.Text(6, 0), "SM");
    EXPECT_EQ(sheet.Text(6, 1), "16");
    EXPECT_EQ(sheet.Number(6, 6), 7);
    EXPECT_EQ(sheet.Text(10, 0), "DB");
    // In this form the first column holds the record's number, 5 for the last.
    EXPECT_EQ(Read("posudek10")->Sheet(0).Number(10, 0), 5);
}

TEST_F(RecognisedStands, AFailingFormIsToldOnceAndTheOthersAreMadeEvenWithNoRecords)
{
    // Spoils the copy in the test's program folder, not the real template.
    QFile::remove(JoinPath(ProgramFolder(), "sablony/UznPor23.xlt"));
    unit->CallMethodByName("VyberKrajZUznPor", {Value(0)});
    unit->CallMethodByName("VystupDoExceluProUznanePorosty_29_2004sbPlZn2014");
    const QStringList& texts = prompt.Texts();
    // The failure comes first, then one message with the two forms that were made.
    ASSERT_EQ(texts.size(), 2) << qPrintable(texts.join('\n'));
    EXPECT_TRUE(texts[0].startsWith("Formulář UznPor23.xls nebyl vytvořen")) << qPrintable(texts[0]);
    EXPECT_TRUE(texts[0].contains("UznPor23.xlt")) << qPrintable(texts[0]);
    EXPECT_TRUE(texts[1].endsWith(":\nUznPor25.xls, UznPor27b.xls")) << qPrintable(texts[1]);
    EXPECT_FALSE(QFile::exists(Output("UznPor23")));
    const auto book = Read("UznPor27b");
    EXPECT_EQ(book->Sheet(0).Text(3, 3), "0");
    EXPECT_EQ(book->Sheet(0).Text(6, 1), "");
    // Without records the name stays on row 6, where the first record would have been: 6 + 0.
    EXPECT_EQ(book->FindName("konec")->range.firstRow, 6);
}

TEST_F(RecognisedStands, TheCommandListsTheStandsOfTheChosenClassAndWritesTheChosenForms)
{
    // Answers the dialog that the command opens, so it has to exist before the call. The widgets
    // are found by their object names, which the dialog must keep.
    const ModalOperator user([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>("TiskAB")->setChecked(true);
        dialog.findChild<QSpinBox*>("Kraj")->setValue(0);
        dialog.findChild<QLineEdit*>("Drevina")->setText(" sm");
        // The third entry; it leads to "posudek10" and not to "posudek", as the checks below show.
        dialog.findChild<QComboBox*>("Vyhlaska")->setCurrentIndex(2);
        dialog.accept();
    });
    unit->CallMethodByName("UznanePorosty");
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
    const auto book = Read("posudek10");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Text(6, 1), "SM");
    EXPECT_EQ(sheet.Number(6, 3), 1);
    EXPECT_EQ(sheet.Number(7, 3), 2);
    // The age of the second stand from the fixture's plan.
    EXPECT_EQ(sheet.Number(7, 11), 95);
    EXPECT_FALSE(QFile::exists(Output("posudek")));
}

} // namespace
} // namespace kib
