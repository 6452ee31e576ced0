/*
 * Runs the care plan and government order reports on plans made in temporary folders and checks
 * the workbooks they write. A test fills a plan, runs a report method by name or calls
 * WriteGovernmentOrder, then reads the result back from the plan's "vypocty" folder.
 * ScriptedPrompt collects the messages, so a test can tell a quiet run from one that reported
 * something. The data are chosen so that the rows, bands, ages and page lengths expected can be
 * worked out by hand. Rows and columns of the sheets count from 0.
 */
#include "app/reports/excel/excel_service.h"
#include "app/reports/government_order/government_order.h"
#include "app/reports/government_order/parcel_table.h"
#include "app/reports/register.h"
#include "platform/core/paths.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/table_schema.h"
#include "platform/workbook/workbook_files.h"
#include "tests/support/freexl_reader.h"
#include "tests/support/libreoffice.h"
#include "report_program.h"
#include "tests/support/test_unit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace kib {
namespace {

using namespace test;

/// A storey with nothing planned: no cleaning, thinning, felling or afforestation.
void PlanNothing(TEtaz& storey)
{
    for (const char* property : {"PRO_P", "TV_P", "TO_P"})
        storey.SetPropertyStringByName(property, "0");
    storey.SetPropertyStringByName("TO_ZPUSOB", "0");
    storey.SetPropertyStringByName("ZAL_DRUH", "0");
    // Setting the kind of afforestation to "0" leaves its rows in place, so they are freed as
    // well.
    storey.ZalesneniMN()->FreeAll();
}

/// Unit 417 "Březina" with compartments 1 to `count`; in compartment 1 the first group has a second storey,
/// and in the last compartment nothing is planned.
void FillReportPlan(const QString& folder, int count)
{
    // The changes to the unit come before ulozSe, which stores them; the compartments follow in
    // the same transaction, and Commit comes last.
    const Owned<TLesniCelek> unit = UnitOn(folder);
    unit->LHC()->FRId = 1;
    unit->LHC()->FLHC_KOD = 417;
    unit->LHC()->FLHC_NAZ = "Březina";
    PlanTables& plan = unit->LOvr98vd()->WritablePlan();
    Transaction transaction(*plan.GetDatabase());
    unit->ulozSe();
    for (int number = 1; number <= count; ++number) {
        Owned<TOddeleni> compartment = FilledCompartment(number);
        if (number == 1) {
            // Of a broadleaved set, so that the conservation rule keeps it.
            for (TEtaz* storey : compartment->Storeys())
                storey->SetPropertyStringByName("HS", "455");
            // The new storey has one species while the storey that is there already has two; the
            // care plan lays the two cases out differently.
            TPorostniSkupina* group = compartment->Groups().front();
            TEtaz* second = AddFilled(group->EtazMN(), "ETAZ", "2");
            AddFilled(second->DrevinaMN(), "DR_ZKR", "BO");
        }
        // Comes after the second storey is added: with a count of 1 the one compartment is both
        // first and last, and its new storey must lose its plans too.
        if (number == count)
            for (TEtaz* storey : compartment->Storeys())
                PlanNothing(*storey);
        plan.UlozOddeleni(*compartment, TVcetneBarev::VcetneBarvy1);
    }
    transaction.Commit();
}

// Reads the file anew at each call, so a test that runs two reports into one file sees the later
// one.
std::unique_ptr<Workbook> Output(const EmptyPlan& plan, const QString& name)
{
    return ReadWorkbook(plan.Folder() + "/vypocty/" + name + ".xls");
}

// A unit of its own for each run, freed at the end, so nothing loaded by one report is left for
// the next.
void RunReport(const QString& folder, const QString& method, std::initializer_list<Value> arguments = {})
{
    const Owned<TLesniCelek> unit = UnitOn(folder);
    unit->CallMethodByName(method, arguments);
}

/// The rows of column `column` (from 0) that hold the text.
std::vector<int> RowsWith(const Worksheet& sheet, int column, const QString& text)
{
    // The whole text must match, so "1Aa1" would not find "1Aa10". Callers check the size, which
    // also shows a group written twice.
    std::vector<int> rows;
    for (int row = 0; row < sheet.RowCount(); ++row)
        if (sheet.Text(row, column) == text)
            rows.push_back(row);
    return rows;
}

bool AnyCellEndsWith(const Worksheet& sheet, int column, const QString& end)
{
    // The text must be longer than the ending: "12 m3" counts, a cell with nothing but "m3" does
    // not.
    for (int row = 0; row < sheet.RowCount(); ++row)
        if (sheet.Text(row, column).endsWith(end) && sheet.Text(row, column).size() > end.size())
            return true;
    return false;
}

// The program folder comes first, because the plan and the reports work with the program folder
// that it sets up. The plan is in Paradox form; a SQLite plan gets a message instead of a
// workbook.
class CarePlan : public testing::Test {
protected:
    const ReportProgramFolder program;
    const EmptyPlan plan{PlanForm::Paradox};
    ScriptedPrompt prompt;
};

TEST_F(CarePlan, FourLayoutsWriteTheirWorkbooksBesideTheScratchCopy)
{
    // Nine compartments give enough rows for more than one page, which the checks of the page
    // breaks need.
    FillReportPlan(plan.Folder(), 9);
    for (const char* method : {"VystupDoExceluProPlanPeceProbirkyTezbyZalesneni",
                               "VystupDoExceluProPlanPeceDleVyhl", "VystupDoExceluProPlanPeceDleVyhl11"})
        RunReport(plan.Folder(), method);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
    // "zzz" is the scratch copy; it must be a readable workbook too.
    for (const char* name : {"zzz", "PlanPece", "PlanPeceVyhl", "PlanPeceVyh11"})
        ASSERT_NO_THROW(ReadWithFreeXL(plan.Folder() + "/vypocty/" + name + ".xls")) << name;

    // Thinnings, fellings and afforestation: a row for each storey and species, pages of 31 rows.
    {
        const auto book = Output(plan, "PlanPece");
        const Worksheet& sheet = book->Sheet(0);
        EXPECT_EQ(sheet.Name(), "List1");
        EXPECT_EQ(sheet.Text(0, 1), "Porostní skupina") << "the page header is the first row";
        ASSERT_FALSE(sheet.PageBreaks().empty());
        // A break is the index of the row that begins a page. The first page may have one row more
        // than the others, so its break may lie at 32, and later breaks at most 31 rows apart.
        int previous = 0;
        for (const int pageBreak : sheet.PageBreaks()) {
            EXPECT_EQ(sheet.Text(pageBreak, 1), "Porostní skupina")
                << "a copy of the header begins each page";
            EXPECT_LE(pageBreak - previous, 31 + (previous == 0 ? 1 : 0));
            // The line belongs to the last row before the break, hence pageBreak - 1.
            EXPECT_EQ(sheet.Owner().Formats()[sheet.FormatAt(pageBreak - 1, 1)].borders.bottom,
                      BorderStyle::Medium)
                << "the old page ends with a line";
            previous = pageBreak;
        }
        EXPECT_TRUE(AnyCellEndsWith(sheet, 12, "m3"));
        // The group with two storeys (the storage orders them 2, 10): the group row, the row of storey 2 with
        // its one species, then storey 10 with a row for each of its two species.
        const std::vector<int> groupRows = RowsWith(sheet, 1, "1Aa10");
        ASSERT_EQ(groupRows.size(), 1u);
        // A storey with one species has it on its own row, g + 1. The storey with two has a row
        // for itself, g + 2, and then g + 3 and g + 4 for the species, so the next group follows
        // at g + 5.
        const int g = groupRows[0];
        EXPECT_TRUE(sheet.Text(g + 1, 1).startsWith("Etáž "));
        EXPECT_EQ(sheet.Text(g + 1, 7), "BO");
        EXPECT_TRUE(sheet.Text(g + 2, 1).startsWith("Etáž "));
        EXPECT_EQ(sheet.Text(g + 3, 7), "SM");
        EXPECT_EQ(sheet.Number(g + 3, 8), 50) << "shares are numbers";
        EXPECT_EQ(sheet.Text(g + 4, 7), "BK");
        EXPECT_EQ(sheet.Text(g + 5, 1), "1Aa11");
        EXPECT_EQ(sheet.Number(g + 1, 3), 2.5) << "areas are numbers";
        EXPECT_EQ(sheet.Text(g + 1, 11), "2") << "the thinning's urgency comes first";
    }
    // The decree layouts: one block a storey, J and L merged over its species.
    for (const char* name : {"PlanPeceVyhl", "PlanPeceVyh11"}) {
        const auto book = Output(plan, name);
        const Worksheet& sheet = book->Sheet(0);
        // A group of compartment 2, since the first group of compartment 1 has a second storey and
        // would take more rows.
        const std::vector<int> groupRows = RowsWith(sheet, 1, "2Aa10");
        ASSERT_EQ(groupRows.size(), 1u) << name;
        const int g = groupRows[0];
        EXPECT_EQ(sheet.Text(g, 5), "SM") << "the first species stays on the group's row";
        EXPECT_EQ(sheet.Text(g + 1, 5), "BK");
        // Columns J and L counted from 0. The storey has two species, so the merged cells run over
        // rows g and g + 1.
        for (const int column : {9, 11})
            EXPECT_NE(std::ranges::find(sheet.Merges(), CellRange{g, column, g + 1, column}),
                      sheet.Merges().end())
                << name << " column " << column;
        // Comes from the last compartment, where nothing is planned.
        EXPECT_FALSE(RowsWith(sheet, 9, "Bez zásahu.").empty()) << name;
        // The column differs between the layouts. Wrapping the literal in QString makes this a
        // comparison of the text and not of pointers.
        EXPECT_NE(sheet.Text(g, name == QString("PlanPeceVyhl") ? 10 : 11), "") << "the urgency column";
    }
    // Non-forest land, other land and other areas have rows of their own in the 2011 layout only.
    EXPECT_FALSE(RowsWith(Output(plan, "PlanPeceVyh11")->Sheet(0), 12, "skládka").empty());
    EXPECT_TRUE(RowsWith(Output(plan, "PlanPeceVyhl")->Sheet(0), 12, "skládka").empty());
}

TEST_F(CarePlan, TwoLayoutsShareTheirOutput)
{
    // Two compartments are the fewest that leave compartment 1 with its plans, because the last
    // one has them removed.
    FillReportPlan(plan.Folder(), 2);
    RunReport(plan.Folder(), "VystupDoExceluProPlanPeceProbirkyTezbyZalesneni");
    EXPECT_TRUE(AnyCellEndsWith(Output(plan, "PlanPece")->Sheet(0), 12, "m3"));
    RunReport(plan.Folder(), "VystupDoExceluProPlanPeceJenProbirky");
    const auto thinnings = Output(plan, "PlanPece");
    // Both methods write PlanPece.xls. The volumes of the first run are gone, so the second has
    // replaced the file and not added to it.
    EXPECT_FALSE(AnyCellEndsWith(thinnings->Sheet(0), 12, "m3"));
    EXPECT_TRUE(AnyCellEndsWith(thinnings->Sheet(0), 12, "8%"));
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(CarePlan, ABadTemplateIsToldOnceAndTheLastOutputStays)
{
    FillReportPlan(plan.Folder(), 1);
    RunReport(plan.Folder(), "VystupDoExceluProPlanPeceProbirkyTezbyZalesneni");
    // Kept as bytes, so that even a rewrite with the same cells would show if it changed the file.
    const QByteArray before = ReadBytes(plan.Folder() + "/vypocty/PlanPece.xls");
    // An empty array stands for a template that is missing, the other for one that exists but
    // cannot be read as a workbook.
    for (const QByteArray& content : {QByteArray(), QByteArray("no workbook")}) {
        QFile::remove(program.Template("PlanPece2"));
        if (!content.isEmpty()) {
            // Closed at the end of this block, so the content is on disk before the report opens
            // the template.
            QFile file(program.Template("PlanPece2"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The messages add up over both rounds, so the check is for exactly one more than before.
        const qsizetype told = prompt.Texts().size();
        RunReport(plan.Folder(), "VystupDoExceluProPlanPeceProbirkyTezbyZalesneni");
        ASSERT_EQ(prompt.Texts().size(), told + 1) << prompt.Texts().join('\n').toStdString();
        EXPECT_TRUE(prompt.Texts().back().contains("PlanPece2.xlt")) << prompt.Texts().back().toStdString();
        EXPECT_EQ(ReadBytes(plan.Folder() + "/vypocty/PlanPece.xls"), before);
    }
}

TEST(CarePlanSources, ASqlitePlanGetsAMessageAndNoOutput)
{
    // Not in the fixture, whose plan is a Paradox one. The program folder is again set up before
    // the plan.
    const ReportProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    FillPlan(plan.Folder(), {1});
    ScriptedPrompt prompt;
    RunReport(plan.Folder(), "VystupDoExceluProPlanPeceDleVyhl");
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("SQLite"));
    // Even the output folder must not appear, so the refusal comes before anything is written.
    EXPECT_FALSE(QDir(plan.Folder() + "/vypocty").exists());
}

/// An opening script that runs during a statistics run opens another plan and frees it; the names of the codes of
/// the plan being walked are still found.
TEST(CodeTablesOfTwoPlans, APlanOpenedAndFreedDuringAWalkLeavesTheOthersCodeTables)
{
    const ReportProgramFolder program;
    const EmptyPlan walked{PlanForm::Sqlite}, opened{PlanForm::Sqlite};
    FillPlan(walked.Folder(), {1});
    FillPlan(opened.Folder(), {1});
    const Owned<TLesniCelek> unit = UnitOn(walked.Folder());
    unit->nactiPrvniOddeleni();
    unit->LoadCodeBooks(false);
    // The storey belongs to the unit, which must stay alive until the last check.
    TEtaz& storey = *unit->LHC()->Oddeleni()->Storeys().front();
    const QString name = storey.GetPropertyStringByName("HS_nazev");
    // Makes sure that the name to be compared does not start with this mark; otherwise the check
    // at the end could hold between two marked values.
    EXPECT_FALSE(name.startsWith("*zz1*")) << name.toStdString();
    {
        // The block frees the second unit before the name is looked up again, which is the moment
        // that the test is about.
        const Owned<TLesniCelek> other = UnitOn(opened.Folder());
        other->nactiPrvniOddeleni();
        other->LoadCodeBooks(false);
    }
    EXPECT_EQ(storey.GetPropertyStringByName("HS_nazev"), name);
}

/// The parcel table P0333.dbf: compartment, sub-compartment, stand, group, parcel and subdivision.
QString WriteParcels(const TempFolder& folder, std::initializer_list<std::array<const char*, 6>> rows,
                     const FieldDef& compartment = TextColumn("ODDELENI", 5))
{
    // The first column is a parameter, so a test can make the compartment a number or a text; the
    // values are given as text in both cases.
    Database::DBase(folder.Path())
        ->CreateTable(
            {.name = "P0333.dbf",
             .columns = {compartment, TextColumn("DILEC", 2), TextColumn("POROST", 2),
                         TextColumn("SKUPINA", 4), TextColumn("PARCIS", 8), TextColumn("PARPOD", 4)}});
    Dataset table(folder.Path("P0333.dbf"));
    table.Open();
    for (const auto& row : rows) {
        table.Append();
        // Counts along with the column names below, so their order must be that of the six texts
        // in a row.
        int i = 0;
        for (const char* column : {"ODDELENI", "DILEC", "POROST", "SKUPINA", "PARCIS", "PARPOD"})
            table[column].SetString(row[i++]);
        table.Post();
    }
    // Closed before the path is returned, so the reader opens a finished table.
    table.Close();
    return folder.Path("P0333.dbf");
}

/// The species of a storey and their shares.
using Shares = std::vector<std::pair<const char*, int>>;

/// Compartments 3 and 4 of young storeys of management set 215, whose basic MZD is 30 % of broadleaves:
/// each stand group's species put it into one band of the government order, or into none.
void AddMzdCompartments(const QString& folder)
{
    // Broadleaves less the basic 30 % give the percentage on the sheets: 40 - 30 = 10, 50 - 30 =
    // 20, 60 - 30 = 30 and 75 - 30 = 45 for bands 1 to 4. The last set has 30 - 30 = 0 and belongs
    // to no band.
    const Shares band1 = {{"BK", 40}, {"SM", 60}}, band2 = {{"BK", 30}, {"DB", 20}, {"SM", 50}},
                 band3 = {{"BK", 30}, {"DB", 30}, {"SM", 40}}, band4 = {{"BK", 40}, {"DB", 35}, {"SM", 25}},
                 below = {{"BK", 30}, {"SM", 70}};
    // Groups A 10, A 11, B 10, B 11 of each compartment: the shares and the age.
    const std::map<int, std::vector<std::pair<Shares, const char*>>> groups = {
        {3, {{band1, "15"}, {band2, "15"}, {band3, "15"}, {band4, "15"}}},
        // Below the first band; too old once the plan's 10 years are added; bands 1 and 4 again.
        {4, {{below, "15"}, {band1, "25"}, {band1, "15"}, {band4, "15"}}},
    };
    // The unit's own data are not stored here, so the plan must have been filled before; 3 and 4
    // follow the two compartments that the caller has made.
    const Owned<TLesniCelek> unit = UnitOn(folder);
    PlanTables& plan = unit->LOvr98vd()->WritablePlan();
    Transaction transaction(*plan.GetDatabase());
    for (const auto& [number, values] : groups) {
        Owned<TOddeleni> compartment = FilledCompartment(number);
        const std::vector<TEtaz*> storeys = compartment->Storeys();
        // The values go to the storeys by position, so the compartment must have one storey in
        // each of its four groups, in the order named above.
        for (size_t i = 0; i < storeys.size(); ++i) {
            TEtaz& storey = *storeys[i];
            storey.SetPropertyStringByName("HS", "215");
            // With the 10 years of the plan 15 becomes 25 and still counts as young, while 25
            // becomes 35 and is left out.
            storey.SetPropertyStringByName("VEK", values[i].second);
            // The species that the compartment came with would add to the shares, so they go
            // first.
            storey.DrevinaMN()->FreeAll();
            for (const auto& [species, share] : values[i].first)
                AddFilled(storey.DrevinaMN(), "DR_ZKR", species)->SetPropertyIntByName("ZAST", share);
        }
        plan.UlozOddeleni(*compartment, TVcetneBarev::VcetneBarvy1);
    }
    transaction.Commit();
}

/// The stand groups of an MZD sheet with their percentage over the basic MZD and that MZD, one row a storey.
QStringList MzdRows(const EmptyPlan& plan, const QString& name)
{
    const auto book = Output(plan, name);
    const Worksheet& sheet = book->Sheet(0);
    QStringList rows;
    // The data begin at row 4, and the first row without a positive compartment number ends them.
    // A row reads like "3Aa 10: 10 over 30", with the percentage from column 13 and the basic MZD
    // from column 16.
    for (int row = 4; row < sheet.RowCount() && sheet.Number(row, 0) > 0; ++row)
        rows << QString("%1%2%3 %4: %5 over %6")
                    .arg(sheet.Number(row, 0))
                    .arg(sheet.Text(row, 1).trimmed(), sheet.Text(row, 2).trimmed(),
                         sheet.Text(row, 3).trimmed())
                    .arg(sheet.Number(row, 13))
                    .arg(sheet.Number(row, 16));
    return rows;
}

TEST_F(CarePlan, TheGovernmentOrderWritesSixWorkbooksWithParcels)
{
    FillReportPlan(plan.Folder(), 2);
    AddMzdCompartments(plan.Folder());
    const TempFolder tables;
    // Out of order and with 100/1 twice, so that the sheet must sort the parcels and drop the
    // repeat. The last row belongs to another compartment and must not show up in the first group.
    const QString parcels = WriteParcels(tables, {{"1", "A", "a", "10", "200", "0"},
                                                  {"1", "A", "a", "10", "100", "1"},
                                                  {"1", "A", "a", "10", "100", "1"},
                                                  {"1", "A", "a", "10", "100", "2"},
                                                  {"2", "B", "a", "11", "7", "3"}});
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    // The path of the parcel table comes from a function that the report calls; the number is the
    // years added to the ages.
    WriteGovernmentOrder(*unit, 10, [&] { return parcels; });
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
    for (const char* name :
         {"Zachov_HS", "MZD_Dubovit1", "MZD_Dubovit2", "MZD_Dubovit3", "MZD_Dubovit4", "MZD_DubovitVse"})
        ASSERT_NO_THROW(ReadWithFreeXL(plan.Folder() + "/vypocty/" + QString(name) + ".xls")) << name;

    const auto book = Output(plan, "Zachov_HS");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Text(1, 5), "Březina") << "the cell named LHC_NAZ__2";
    // The first group of compartment 1: two storeys, three distinct parcels, four rows.
    EXPECT_EQ(sheet.Number(4, 0), 1);
    // The first parcel shares the row of the first storey, and the other two get rows 5 and 6,
    // which moves the second storey down to row 7.
    EXPECT_EQ(sheet.Text(4, 6), "100/1");
    EXPECT_EQ(sheet.Text(5, 6), "100/2");
    EXPECT_EQ(sheet.Text(6, 6), "200/0");
    EXPECT_EQ(sheet.Text(5, 7), "") << "parcel rows hold only the parcel";
    EXPECT_NE(sheet.Text(7, 7), "");
    EXPECT_EQ(sheet.Text(7, 6), "") << "the second storey has no parcel";
    // 95 is the age stored in the plan, 105 the age on the sheet.
    EXPECT_EQ(sheet.Number(4, 10), 95 + 10) << "the plan's age is added";
    // The part after the dash is taken from the cell itself, so the check fixes the number in
    // front and the separator, but not the name.
    EXPECT_EQ(sheet.Text(4, 5), "654321 - " + sheet.Text(4, 5).section(" - ", 1));

    // Each band its stand groups of young storeys, the last sheet all four one after the other.
    EXPECT_EQ(MzdRows(plan, "MZD_Dubovit1"), QStringList({"3Aa 10: 10 over 30", "4Ba 10: 10 over 30"}));
    EXPECT_EQ(MzdRows(plan, "MZD_Dubovit2"), QStringList({"3Aa 11: 20 over 30"}));
    EXPECT_EQ(MzdRows(plan, "MZD_Dubovit3"), QStringList({"3Ba 10: 30 over 30"}));
    EXPECT_EQ(MzdRows(plan, "MZD_Dubovit4"), QStringList({"3Ba 11: 45 over 30", "4Ba 11: 45 over 30"}));
    // The order is by band and not by compartment: 4Ba 10 of band 1 stands before 3Aa 11 of band
    // 2. Groups 4Aa 10, with nothing over the basic MZD, and 4Aa 11, too old, are on no sheet.
    EXPECT_EQ(MzdRows(plan, "MZD_DubovitVse"),
              QStringList({"3Aa 10: 10 over 30", "4Ba 10: 10 over 30", "3Aa 11: 20 over 30",
                           "3Ba 10: 30 over 30", "3Ba 11: 45 over 30", "4Ba 11: 45 over 30"}));
    const auto band = Output(plan, "MZD_Dubovit1");
    // The age is in column 9 here, one to the left of its place in Zachov_HS.
    EXPECT_EQ(band->Sheet(0).Number(4, 9), 15 + 10) << "the plan's age is added";
}

TEST_F(CarePlan, CompartmentsWithZeroDecimalsKeepTheirParcelsAndOthersAreTold)
{
    const TempFolder tables;
    const QString numeric =
        WriteParcels(tables, {{"1", "A", "a", "10", "100", "1"}, {"", "A", "a", "10", "300", "3"}},
                     {.name = "ODDELENI", .type = FieldType::Float, .size = 5, .precision = 2});
    // With two decimals in the column the compartment is stored as 1.00 and must still be found as
    // 1.
    EXPECT_EQ(ParcelTable(numeric).Of(1, "A", "a", "10"), std::vector<Parcel>({{"100", "1"}}));
    // Rows are counted from 1, and one with an empty compartment counts as unread.
    EXPECT_EQ(ParcelTable(numeric).UnreadRows(), std::vector<int>({2}));

    const TempFolder texts;
    // The first three are all the whole number 12, whether with a point, a comma or spaces. 12.5
    // is not whole and "12a" is no number, so rows 4 and 5 are unread.
    const QString written = WriteParcels(texts, {{"12.00", "A", "a", "10", "100", "1"},
                                                 {" 12 ", "A", "a", "10", "200", "2"},
                                                 {"12,0", "A", "a", "10", "300", "3"},
                                                 {"12.5", "A", "a", "10", "400", "4"},
                                                 {"12a", "A", "a", "10", "500", "5"}});
    const ParcelTable table(written);
    EXPECT_EQ(table.Of(12, "A", "a", "10"), std::vector<Parcel>({{"100", "1"}, {"200", "2"}, {"300", "3"}}));
    EXPECT_EQ(table.UnreadRows(), std::vector<int>({4, 5}));

    FillReportPlan(plan.Folder(), 1);
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    // The plan has compartment 1 alone, so none of these parcels finds a group; the unread rows
    // are reported all the same.
    WriteGovernmentOrder(*unit, 0, [&] { return written; });
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_THAT(prompt.Texts()[0].toStdString(),
                testing::HasSubstr(": řádky 4, 5 nemají v ODDELENI celé číslo"));
    // The message does not stop the run: the workbook with all the bands is still written.
    EXPECT_TRUE(QFile::exists(plan.Folder() + "/vypocty/MZD_DubovitVse.xls"));
}

TEST_F(CarePlan, AFileThatIsNoParcelTableIsToldOnce)
{
    FillReportPlan(plan.Folder(), 1);
    const TempFolder tables;
    // The name is right but the content is not, so the failure comes when the table is read and
    // not from a missing file.
    const QString wrong = tables.Write("P0333.dbf", "not a table");
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    WriteGovernmentOrder(*unit, 0, [&] { return wrong; });
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("P0333.dbf"));
    // Six workbooks are made from one table, yet there is one message, and the report goes on
    // without parcels.
    EXPECT_TRUE(QFile::exists(plan.Folder() + "/vypocty/MZD_DubovitVse.xls"));
}

/// A plan from elsewhere: in compartment 1 a group of area 0 with a negative age and shares of 150 and 0, a
/// storey without species and without an age, a group without storeys, and one whose codes no table holds
/// and whose shares sum to 0; compartment 2 without stands; compartment 3 as it should be; compartments 4 to
/// 11 with groups that have no storeys, more than a page of them.
void FillDamagedPlan(const QString& folder)
{
    FillPlan(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, [](TOddeleni& compartment) {
        const int number = compartment.FODD;
        if (number == 1) {
            // Four groups in the order A 10, A 11, B 10, B 11; each gets a different kind of
            // damage.
            const std::vector<TPorostniSkupina*> groups = compartment.Groups();
            groups[0]->FPlocha = 0;
            groups[0]->FVymera = 0;
            TEtaz& negative = *groups[0]->Storeys().front();
            negative.SetPropertyStringByName("VEK", "-5");
            // One share above 100 and one of 0, so a weighted mean has to divide by the sum of the
            // shares, 150.
            negative.Rows()[0]->SetPropertyIntByName("ZAST", 150);
            negative.Rows()[1]->SetPropertyIntByName("ZAST", 0);
            TEtaz& bare = *groups[1]->Storeys().front();
            bare.DrevinaMN()->FreeAll();
            bare.ZalesneniMN()->FreeAll();
            bare.SetPropertyStringByName("VEK", "");
            groups[2]->EtazMN()->FreeAll();
            groups[3]->SetPropertyStringByName("LT", "9Z9");
            TEtaz& unknown = *groups[3]->Storeys().front();
            unknown.SetPropertyStringByName("HS", "999");
            for (TDrevina* row : unknown.Rows()) {
                row->SetPropertyStringByName("DR_ZKR", "QQ");
                // With both shares at 0 their sum is 0, which a weighted mean would divide by.
                row->SetPropertyIntByName("ZAST", 0);
            }
        }
        if (number == 2)
            compartment.DilecMN()->FreeAll();
        // Eight compartments of four groups give 32 rows, one more than the 31 of a page in the
        // first two layouts.
        if (number > 3)
            for (TPorostniSkupina* group : compartment.Groups())
                group->EtazMN()->FreeAll();
    });
}

/// The cells of a sheet that show a division by zero or an overflow.
QStringList BrokenNumbers(const Worksheet& sheet)
{
    QStringList broken;
    for (int row = 0; row < sheet.RowCount(); ++row)
        for (int column = 0; column < sheet.ColumnCount(); ++column) {
            // Null for a position that holds no cell, so it is checked before the kind is read.
            const Cell* cell = sheet.CellAt(row, column);
            if (!cell)
                continue;
            const QString text = sheet.Text(row, column).toLower();
            // Number cells are tested by value, and the text of any cell for "inf" and "nan",
            // which a number turned into text would show. A label containing those letters would
            // be listed too.
            if ((cell->kind == CellKind::Number && !std::isfinite(sheet.Number(row, column))) ||
                text.contains("inf") || text.contains("nan"))
                broken << QString("%1:%2 %3").arg(row).arg(column).arg(text);
        }
    return broken;
}

TEST_F(CarePlan, DamagedPlansGiveEveryGroupItsRowsAndNoBrokenNumbers)
{
    FillDamagedPlan(plan.Folder());
    const std::pair<const char*, const char*> layouts[] = {
        {"VystupDoExceluProPlanPeceProbirkyTezbyZalesneni", "PlanPece"},
        {"VystupDoExceluProPlanPeceJenProbirky", "PlanPece"},
        {"VystupDoExceluProPlanPeceDleVyhl", "PlanPeceVyhl"},
        {"VystupDoExceluProPlanPeceDleVyhl11", "PlanPeceVyh11"}};
    // The first two layouts write the same file, so each output has to be read before the next
    // report runs.
    for (const auto& [method, output] : layouts) {
        SCOPED_TRACE(method);
        RunReport(plan.Folder(), method);
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
        const auto book = Output(plan, output);
        const Worksheet& sheet = book->Sheet(0);
        EXPECT_EQ(BrokenNumbers(sheet), QStringList());
        // Compartment 2 has no stands. The groups here include 1Ba10, which has no storeys, and
        // 1Ba11 with unknown codes; each must still appear once.
        for (const char* group : {"1Aa10", "1Aa11", "1Ba10", "1Ba11", "3Aa10", "3Aa11", "3Ba10", "3Ba11"})
            EXPECT_EQ(RowsWith(sheet, 1, group).size(), 1u) << group;
        // The shorter prefix matches both decree layouts, "PlanPeceVyhl" and "PlanPeceVyh11",
        // whose pages hold 45 rows.
        const int limit = QString(output).startsWith("PlanPeceVyh") ? 45 : 31;
        int previous = 0;
        for (const int pageBreak : sheet.PageBreaks()) {
            EXPECT_LE(pageBreak - previous, limit + (previous == 0 ? 1 : 0)) << "the page before row " << pageBreak;
            previous = pageBreak;
        }
        // No break follows the last page, so it is measured up to the end of the sheet.
        EXPECT_LE(sheet.RowCount() - previous, limit + (previous == 0 ? 1 : 0)) << "the last page";
        // A storey's mean height is weighted by the shares it has, 150 and 0, and none is taller than 28 m.
        if (limit == 45) {
            const std::vector<int> heavy = RowsWith(sheet, 1, "1Aa10");
            ASSERT_FALSE(heavy.empty());
            // (150 * 28) / 150 = 28; a division by 100 would give 42.
            EXPECT_EQ(sheet.Number(heavy[0], 7), 28) << "the mean height of spruce of 28 m";
        }
    }
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    // An empty path means that there is no parcel table.
    WriteGovernmentOrder(*unit, 10, [] { return QString(); });
    for (const char* name :
         {"Zachov_HS", "MZD_Dubovit1", "MZD_Dubovit2", "MZD_Dubovit3", "MZD_Dubovit4", "MZD_DubovitVse"}) {
        const auto book = Output(plan, name);
        ASSERT_TRUE(book) << name;
        EXPECT_EQ(BrokenNumbers(book->Sheet(0)), QStringList()) << name;
    }
}

/// What LibreOffice makes of a workbook keeps its cells, merges, page breaks and names.
void ExpectSameInLibreOffice(const QString& file, const TempFolder& scratch)
{
    const auto ours = ReadWorkbook(file);
    // Read back through the same reader as our file, so a difference comes from what LibreOffice
    // understood and not from two ways of reading.
    const auto theirs = ReadWorkbook(ConvertToXlsx(file, scratch));
    const Worksheet& a = ours->Sheet(0);
    const Worksheet& b = theirs->Sheet(0);
    EXPECT_EQ(b.Name(), "List1");
    for (int row = 0; row < a.RowCount(); ++row)
        for (int column = 0; column < a.ColumnCount(); ++column) {
            const Cell* cell = a.CellAt(row, column);
            // Cells without content are skipped, since the converted file need not keep them.
            if (!cell || cell->kind == CellKind::Empty)
                continue;
            // ASSERT leaves this function at the first difference, so one shift does not report
            // every cell after it.
            ASSERT_EQ(b.Text(row, column), a.Text(row, column))
                << file.toStdString() << " " << row << ":" << column;
        }
    // The two files may list the merges in different orders, so copies are sorted. Merged ranges
    // do not overlap, so the top left corner is enough to order them.
    auto merges = a.Merges(), converted = b.Merges();
    const auto order = [](const CellRange& x, const CellRange& y) {
        return std::tie(x.firstRow, x.firstColumn) < std::tie(y.firstRow, y.firstColumn);
    };
    std::ranges::sort(merges, order);
    std::ranges::sort(converted, order);
    EXPECT_EQ(converted, merges);
    EXPECT_EQ(b.PageBreaks(), a.PageBreaks());
    EXPECT_EQ(b.Page(), a.Page());
    EXPECT_TRUE(a.Page().landscape);
    for (const DefinedName& name : ours->Names()) {
        // Names without a sheet of their own are not compared.
        if (name.sheet < 0)
            continue;
        const DefinedName* found = theirs->FindName(name.name);
        ASSERT_NE(found, nullptr) << name.name.toStdString();
        EXPECT_EQ(found->range, name.range) << name.name.toStdString();
    }
}

TEST_F(CarePlan, LibreOfficeReadsTheReportsAsWritten)
{
    // A machine without LibreOffice skips the test instead of failing it.
    if (LibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    FillReportPlan(plan.Folder(), 9);
    RunReport(plan.Folder(), "VystupDoExceluProPlanPeceDleVyhl");
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    WriteGovernmentOrder(*unit, 0, [] { return QString(); });
    const TempFolder scratch;
    ExpectSameInLibreOffice(plan.Folder() + "/vypocty/PlanPeceVyhl.xls", scratch);
    ExpectSameInLibreOffice(plan.Folder() + "/vypocty/Zachov_HS.xls", scratch);
    // Nine compartments must have given page breaks, or the comparison of the breaks above would
    // have matched two empty lists.
    EXPECT_FALSE(ReadWorkbook(plan.Folder() + "/vypocty/PlanPeceVyhl.xls")->Sheet(0).PageBreaks().empty());
}

} // namespace
} // namespace kib
