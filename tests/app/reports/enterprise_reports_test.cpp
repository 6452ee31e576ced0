#include "app/codelists/mensuration/site_index.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_set.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/workbook/workbook_files.h"
#include "report_program.h"
#include "statistics_plan.h"
#include "tests/support/freexl_reader.h"

#include <gtest/gtest.h>

#include <tuple>

namespace kib {
namespace {

using namespace test;

/// Cleaning in compartment 1, thinnings up to 40 years there (one repeated without an area), and an urgent
/// thinning over 40 years in compartment 2.
const std::vector<std::vector<StoreyValues>> kTendedPlan = {
    {
        {"1", 2, {{"VEK", "30"}, {"TV_POC", "2"}}, "12"},
        {"2", 2, {{"VEK", "15"}, {"PRO_P", "0.3"}, {"PRO_POC", "1"}, {"TV_P", "0.4"}, {"TV_POC", "1"}}},
    },
    {
        {"4", 1, {{"VEK", "45"}, {"TV_P", "0.5"}, {"TV_POC", "2"}, {"TV_NAL", " 1 "}}},
    },
};

class EnterpriseReports : public testing::Test {
protected:
    /// The plan's tables, computed in the unit; the workbooks are made in the same unit, as the statistics
    /// script does.
    void Compute(const QString& tables, const std::vector<std::vector<StoreyValues>>& compartments = kTendedPlan)
    {
        FillStatisticsPlan(plan.Folder(), compartments);
        unit = UnitOn(plan.Folder());
        RunStatistics(*unit, tables);
    }
    void MakeWorkbooks() { unit->CallMethodByName("VystupDoExceluProSestavyKZL"); }
    QString Output(const QString& name) const { return plan.Folder() + "/vypocty/" + name; }
    std::unique_ptr<Workbook> Read(const QString& name) const { return ReadMadeWorkbook(Output(name)); }

    const ReportProgramFolder program;
    const EmptyPlan plan{PlanForm::Paradox};
    ScriptedPrompt prompt;
    Owned<TLesniCelek> unit;
};

TEST_F(EnterpriseReports, TendingListsWriteTheirStoreysAboveATotalLineAndOnlyComputedSetsGiveWorkbooks)
{
    Compute("Pror,Do40,Nad40Nal");
    MakeWorkbooks();
    ASSERT_EQ(prompt.Texts().size(), 1) << qPrintable(prompt.Texts().join('\n'));
    EXPECT_TRUE(prompt.Texts().back().contains("Pror.xls, Do40.xls, Nad40Nal.xls")) << qPrintable(prompt.Texts().back());
    EXPECT_TRUE(QFile::exists(Output("zzz.xls")));
    for (const char* absent : {"ProrNal.xls", "Do40Nal.xls", "Nad40.xls", "OchrPrSum.xls"})
        EXPECT_FALSE(QFile::exists(Output(absent))) << absent;

    // From "Zacatek" (row 6, column 2): the storeys, a line with the border, the total; the group area is
    // summed per storey.
    const auto book = Read("Do40.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Number(5, 1), 1);
    EXPECT_EQ(sheet.Text(5, 2), "A");
    EXPECT_EQ(sheet.Text(5, 4), " 1 ");
    EXPECT_EQ(sheet.Number(5, 6), 0);
    EXPECT_DOUBLE_EQ(sheet.Number(6, 6), 0.4);
    EXPECT_DOUBLE_EQ(sheet.Number(6, 7), 2);
    EXPECT_EQ(sheet.Text(7, 0), "");
    EXPECT_EQ(sheet.Text(8, 0), "Celkem :");
    EXPECT_DOUBLE_EQ(sheet.Number(8, 6), 0.4);
    EXPECT_DOUBLE_EQ(sheet.Number(8, 7), 4);
}

TEST_F(EnterpriseReports, AnEmptyListHasOnlyItsTotalLine)
{
    Compute("Pror", {{{"1", 2, {{"VEK", "30"}}}}});
    MakeWorkbooks();
    const auto book = Read("Pror.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Text(5, 1), "");
    EXPECT_EQ(sheet.Text(6, 0), "Celkem :");
    EXPECT_EQ(sheet.Number(6, 6), 0);
    EXPECT_EQ(sheet.Number(6, 7), 0);
    EXPECT_EQ(sheet.RowCount(), 7);
}

TEST_F(EnterpriseReports, AMissingTemplateAndAFailedSaveAreToldAndTheOtherWorkbooksAreMade)
{
    QFile::remove(program.Template("Pror"));
    Compute("Pror,Do40,Nad40Nal");
    QDir().mkpath(Output("Do40.xls")); // a folder where the workbook should go: it cannot be saved
    ClearReportedFailure();
    MakeWorkbooks();
    // The workbook left unwritten ends an unattended run as failed, after the others are made.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    const QStringList& texts = prompt.Texts();
    ASSERT_EQ(texts.size(), 3) << qPrintable(texts.join('\n'));
    EXPECT_TRUE(texts[0].contains("Pror.xlt")) << qPrintable(texts[0]);
    EXPECT_TRUE(texts[1].startsWith("Nepodařilo se uložení do souboru ")) << qPrintable(texts[1]);
    EXPECT_TRUE(texts[1].contains("Do40.xls")) << qPrintable(texts[1]);
    EXPECT_TRUE(texts[2].endsWith(":\nNad40Nal.xls")) << qPrintable(texts[2]);
    EXPECT_FALSE(QFile::exists(Output("Pror.xls")));
    Read("Nad40Nal.xls");
}

/// The areas of the nature-protection set, as the run would have summed them.
void AddProtected(TElement& set, const QString& kind, int code, const QString& name, const QString& zone,
                  double stocked, double nonStocked = 0, double other = 0)
{
    auto* row = static_cast<TStatistickyRadek*>(
        set.CallMethodByName("najdiNeboVytvorPrvekOchr", {Value(kind), Value(code), Value(name), Value(zone)})
            .ToObject());
    row->Set("porPuda", stocked);
    row->Set("Bzl_Pl", nonStocked);
    row->Set("Jine_Pl", other);
}

TEST_F(EnterpriseReports, ProtectionSummarySumsEachLandscapeAreaOfTwoAndGivesSharesOfTheUnit)
{
    Compute("Pror");
    auto* set = static_cast<TElement*>(unit->Class().FindPublicProperty(u"PlochyOchrPrirMN")->Get(*unit).ToObject());
    set->SetPropertyBooleanByName("ProvadetVypocet", true);
    set->SetPropertyFloatByName("plochaLHC", 1000);
    AddProtected(*set, "CHKO", 2, "CHKO-Pálava", "1", 3);
    AddProtected(*set, "CHKO", 1, "CHKO-Křivoklátsko", "2", 5);
    AddProtected(*set, "CHKO", 1, "CHKO-Křivoklátsko", "1", 10, 1.34, 1);
    AddProtected(*set, "PR", 7, "Vrch", "", 2);
    MakeWorkbooks();
    const auto book = Read("OchrPrSum.xls");
    const Worksheet& sheet = book->Sheet(0);
    const std::vector<std::pair<QString, QString>> lines = {
        {"", "Chráněné krajinné oblasti (CHKO)"},
        {"1", "Křivoklátsko  1 zóna"},
        {"1", "Křivoklátsko  2 zóna"},
        {"", "Celkem CHKO Křivoklátsko:"},
        {"2", "Pálava  1 zóna"},
        {"", "Celkem CHKO Pálava:"},
        {"", "Celkem  za CHKO:"},
        {"", "Přírodní rezervace (PR)"},
        {"7", "Vrch"},
        {"", "Celkem  za PR:"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(sheet.Text(4 + int(i), 0), lines[i].first) << i;
        EXPECT_EQ(sheet.Text(4 + int(i), 1), lines[i].second) << i;
    }
    EXPECT_EQ(sheet.RowCount(), 14);
    // 12.34 ha of 1000 ha.
    EXPECT_DOUBLE_EQ(sheet.Number(5, 5), 12.34);
    EXPECT_DOUBLE_EQ(sheet.Number(5, 7), 1.23);
    EXPECT_DOUBLE_EQ(sheet.Number(7, 2), 15);
    EXPECT_DOUBLE_EQ(sheet.Number(10, 5), 20.34);
    EXPECT_DOUBLE_EQ(sheet.Number(10, 7), 2.03);
}

/// A set of the unit, switched on as a run would have left it, with only rows of the given values.
TStatistickaMnozina& FilledSet(TLesniCelek& unit, const char* property,
                               const std::vector<std::vector<std::pair<const char*, QVariant>>>& rows)
{
    auto* set = static_cast<TStatistickaMnozina*>(
        static_cast<TElement*>(unit.Class().FindPublicProperty(QString(property))->Get(unit).ToObject()));
    set->FProvadetVypocet = true;
    set->FreeAll();
    for (const auto& values : rows) {
        TStatistickyRadek* row = set->NovyRadek();
        for (const auto& [field, value] : values)
            row->Set(field, value);
    }
    return *set;
}

TEST_F(EnterpriseReports, StockMethodsAndOrganisationLevelsHaveTheirSubtotals)
{
    Compute("Pror");
    FilledSet(*unit, "LZpusobZjZasobMN",
              {{{"NM_Z_ZASOBY", 2}, {"NOdd", 1}, {"NPSK_P", 3.0}, {"NM_VYCETNI_ZAKLADNA", 1.0}},
               {{"NM_Z_ZASOBY", 1}, {"NOdd", 2}, {"NPSK_P", 1.5}},
               {{"NM_Z_ZASOBY", 1}, {"NOdd", 1}, {"NPSK_P", 2.0}}});
    // Administration 1 with districts (1, 1) of two compartments and (2, 0); administration 3.
    FilledSet(*unit, "OddeleniPoOrgUrovnichMN",
              {{{"NORG_UROVEN1", 3}, {"NORG_UROVEN2A", 1}, {"NORG_UROVEN3", 0}, {"NOdd", 9}, {"NPlCelk", 4.0}},
               {{"NORG_UROVEN1", 1}, {"NORG_UROVEN2A", 2}, {"NORG_UROVEN3", 0}, {"NOdd", 5}, {"NPlCelk", 2.0}},
               {{"NORG_UROVEN1", 1}, {"NORG_UROVEN2A", 1}, {"NORG_UROVEN3", 1}, {"NOdd", 2}, {"NPlCelk", 1.0}},
               {{"NORG_UROVEN1", 1}, {"NORG_UROVEN2A", 1}, {"NORG_UROVEN3", 1}, {"NOdd", 1}, {"NPlCelk", 0.5}}});
    MakeWorkbooks();

    // From row 6, column 2: method 1's two storeys in order, its subtotal, a blank line, method 2.
    const auto methods = Read("ZpZZasob.xls");
    const Worksheet& stock = methods->Sheet(0);
    const std::vector<std::pair<QString, QString>> stockLines = {
        {"", "1"}, {"", "1"}, {"Součet za způsob zj.zás. 1", ""}, {"", ""}, {"", "2"}, {"Součet za způsob zj.zás. 2", ""}};
    for (std::size_t i = 0; i < stockLines.size(); ++i) {
        EXPECT_EQ(stock.Text(5 + int(i), 0), stockLines[i].first) << i;
        EXPECT_EQ(stock.Text(5 + int(i), 1), stockLines[i].second) << i;
    }
    EXPECT_EQ(stock.Number(5, 2), 1);
    EXPECT_EQ(stock.Number(6, 2), 2);
    EXPECT_DOUBLE_EQ(stock.Number(7, 7), 3.5);
    EXPECT_DOUBLE_EQ(stock.Number(10, 9), 1);

    // Line 0 stays empty; then each compartment, each district and administration, and the unit.
    const auto levels = Read("OddOrgUr.xls");
    const Worksheet& org = levels->Sheet(0);
    const std::vector<std::tuple<QString, QString, QString, double>> orgLines = {
        {"", "", "", 0},          {"", "1", "1", 0.5},       {"", "1", "2", 1},    {"Za revír:", "1", "", 1.5},
        {"", "1", "5", 2},        {"Za revír:", "1", "", 2}, {"Za správu:", "1", "", 3.5},
        {"", "3", "9", 4},        {"Za revír:", "3", "", 4}, {"Za správu:", "3", "", 4}, {"Za LHC:", "", "", 7.5}};
    for (std::size_t i = 0; i < orgLines.size(); ++i) {
        const auto& [title, administration, compartment, total] = orgLines[i];
        EXPECT_EQ(org.Text(5 + int(i), 0), title) << i;
        EXPECT_EQ(org.Text(5 + int(i), 1), administration) << i;
        EXPECT_EQ(org.Text(5 + int(i), 4), compartment) << i;
        EXPECT_DOUBLE_EQ(org.Number(5 + int(i), 11), total) << i;
    }
    EXPECT_EQ(org.Text(10, 2), "2"); // the second district
    EXPECT_EQ(org.Text(11, 2), "");  // an administration line has no district
}

TEST_F(EnterpriseReports, FellingReasonsAreMadeOnlyWithTheirTemplateAndNameTheSetsLeftOut)
{
    Compute("Pror");
    FilledSet(*unit, "LDuvodyTezbyVsechnyMN", {{{"NOdd", 4}, {"NVEK", 80}, {"NDuvTxt", "kůrovec"}}});
    FilledSet(*unit, "LDuvodyTezbypod60letMN", {});
    QFile::remove(program.Template("DUV_TEZBpod60"));
    MakeWorkbooks();
    ASSERT_EQ(prompt.Texts().size(), 1) << qPrintable(prompt.Texts().join('\n'));
    EXPECT_FALSE(QFile::exists(Output("DUV_TEZBpod60.xls")));
    const auto book = Read("DUV_TEZBVse.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Text(5, 0), "4");
    EXPECT_EQ(sheet.Text(5, 5), "80");
    EXPECT_EQ(sheet.Text(6, 1), "Důvod:kůrovec");
    EXPECT_EQ(sheet.Text(3, 0), "Neuvedené HS: ");
}

TEST_F(EnterpriseReports, ProtectedGroupsCloseEachUnitZoneAndAreaAndLeaveNoPatternRows)
{
    Compute("Pror");
    auto& set = FilledSet(*unit, "SkupinyOchrPrirMN", {});
    // One CHKO of two zones in one unit, and a special status without "-" in its name over two units.
    const auto add = [&](const QString& kind, int code, const QString& name, const QString& zone, const QString& level,
                         int compartment, double stocked) {
        auto* row = static_cast<TStatistickyRadek*>(
            set.CallMethodByName("najdiNeboVytvorPrvekOchr", {Value(kind), Value(code), Value(name), Value(zone),
                                                              Value(level), Value("1"), Value("1"), Value(compartment),
                                                              Value("Správa " + level), Value("*"), Value("*")})
                .ToObject());
        row->Set("porPuda", row->Real("porPuda") + stocked);
        row->Set("ZkrDilPorPSK", "A");
    };
    add("CHKO", 1, "CHKO-Beskydy", "2", "1", 3, 2);
    add("CHKO", 1, "CHKO-Beskydy", "1", "1", 1, 1);
    add("CHKO", 1, "CHKO-Beskydy", "1", "1", 2, 4);
    add("ZvlSt", 5, "Pramen", "0", "2", 7, 0.5);
    add("ZvlSt", 5, "Pramen", "0", "1", 6, 0.25);
    MakeWorkbooks();
    const auto book = Read("SkOchrPrir.xls");
    const Worksheet& sheet = book->Sheet(0);
    const std::vector<std::tuple<QString, QString, QString, double>> lines = {
        {"", "Chráněné krajinné oblasti (CHKO) ", "", 0},
        {"Beskydy  1 zóna", "", "", 0},
        {"", "Správa 1", "1", 1},
        {"", "", "2", 4},
        {"Celkem Správa 1", "", "", 5},
        {"Celkem Beskydy  1 zóna", "", "", 5},
        {"Beskydy  2 zóna", "", "", 0},
        {"", "Správa 1", "3", 2},
        {"Celkem Správa 1", "", "", 2},
        {"Celkem Beskydy  2 zóna", "", "", 2},
        {"Celkem za CHKO Beskydy", "", "", 7},
        {"Celkem CHKO za LHC: ", "", "", 7},
        {"", "Zvláštní statuty", "", 0},
        {"Pramen", "", "", 0},
        {"", "Správa 1", "6", 0.25},
        {"Celkem Správa 1", "", "", 0.25},
        {"", "Správa 2", "7", 0.5},
        {"Celkem Správa 2", "", "", 0.5},
        {"Celkem za zvl.st. Pramen", "", "", 0.75},
        {"Celkem zvl.st. za LHC: ", "", "", 0.75},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& [first, second, compartment, total] = lines[i];
        EXPECT_EQ(sheet.Text(5 + int(i), 0), first) << i;
        EXPECT_EQ(sheet.Text(5 + int(i), 1), second) << i;
        EXPECT_EQ(sheet.Text(5 + int(i), 2), compartment) << i;
        EXPECT_DOUBLE_EQ(sheet.Number(5 + int(i), 7), total) << i;
    }
    EXPECT_EQ(sheet.RowCount(), 5 + int(lines.size()));
    EXPECT_TRUE(sheet.Text(1, 0).startsWith("LHC: "));
}

TEST_F(EnterpriseReports, CategorySumsSortTheStoreysThatTheStoreyListThenFollows)
{
    Compute("Pror");
    const auto storey = [](const char* category, const char* managementSet, int compartment, double area) {
        return std::vector<std::pair<const char*, QVariant>>{
            {"NKtg", category}, {"NHS", managementSet}, {"NOdd", compartment}, {"NEtaz_PP1", area}};
    };
    auto& set = FilledSet(*unit, "LEtazeDleKtgHSMN",
                          {storey("10", "45", 1, 1), storey("21", "45", 2, 2), storey("10", "45", 3, 0.5),
                           storey("10", "01", 4, 0)});
    set.FProvadetVypocet = false;
    set.FProvadetVypocetSum = set.FProvadetVypocetEt = true;
    MakeWorkbooks();

    // Zacatek is A1: the lines begin at row 8, numbered from 0; a zero sum is written.
    const auto sums = Read("SoubPoKtg.xls");
    const Worksheet& sum = sums->Sheet(0);
    const std::vector<std::tuple<QString, QString, QString, double>> sumLines = {
        {"0", "10", "01", 0}, {"1", "10", "45", 1.5}, {"2", "21", "45", 2}};
    for (std::size_t i = 0; i < sumLines.size(); ++i) {
        const auto& [number, category, managementSet, area] = sumLines[i];
        EXPECT_EQ(sum.Text(7 + int(i), 0), number) << i;
        EXPECT_EQ(sum.Text(7 + int(i), 1), "Za kategorii") << i;
        EXPECT_EQ(sum.Text(7 + int(i), 2), category) << i;
        EXPECT_EQ(sum.Text(7 + int(i), 4), managementSet) << i;
        EXPECT_DOUBLE_EQ(sum.Number(7 + int(i), 6), area) << i;
    }
    EXPECT_EQ(sum.Text(7, 6), "0");
    EXPECT_EQ(sum.Text(10, 0), "");

    // Zacatek is B5: each storey once, in the sorted order, and a total line after each group.
    const auto list = Read("EtKtgHS.xls");
    const Worksheet& storeys = list->Sheet(0);
    const std::vector<std::pair<QString, QString>> listLines = {
        {"", "4"}, {"Za kategorii:", ""}, {"", "1"}, {"", "3"}, {"Za kategorii:", ""}, {"", "2"}, {"Za kategorii:", ""}};
    for (std::size_t i = 0; i < listLines.size(); ++i) {
        EXPECT_EQ(storeys.Text(5 + int(i), 1), listLines[i].first) << i;
        EXPECT_EQ(storeys.Text(5 + int(i), 5), listLines[i].second) << i;
    }
    EXPECT_EQ(storeys.Text(9, 4), "45");
    EXPECT_DOUBLE_EQ(storeys.Number(9, 10), 1.5);
}

TEST_F(EnterpriseReports, TaskSheetsBreakAfterFiveStoreysAndCloseEachDistrict)
{
    Compute("Pror");
    std::vector<std::vector<std::pair<const char*, QVariant>>> storeys;
    for (int compartment = 1; compartment <= 6; ++compartment)
        storeys.push_back({{"NSprava", 1}, {"NRevir", 4}, {"NOdd", compartment}, {"NDil", "A"}, {"NPor", "1"},
                           {"NEtaz", "1"}, {"NPlochaTezby", 0.5}, {"NObjemTezby", 10}});
    FilledSet(*unit, "LUkolyProrez", storeys);
    FilledSet(*unit, "LUkolyTezby", {});
    unit->LHC()->FLHP_OD = "1.1.2021";
    unit->ulozSe();
    MakeWorkbooks();

    const auto book = Read("ukPror.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Number(2, 2), 1);
    EXPECT_EQ(sheet.Number(2, 5), 4);
    EXPECT_EQ(sheet.Number(5, 9), 2021);
    EXPECT_EQ(sheet.Number(5, 18), 2030);
    // From row 7: five storeys of three rows, two empty rows, the page line; then the header of the next page.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sheet.Text(6 + 3 * i, 0), QString("%1 A 1 1").arg(i + 1)) << i;
    EXPECT_EQ(sheet.Text(21, 0), "");
    EXPECT_DOUBLE_EQ(sheet.Number(23, 5), 2.5);
    EXPECT_EQ(sheet.PageBreaks(), std::vector<int>{24});
    EXPECT_EQ(sheet.Text(26, 0), "Správa:");
    EXPECT_EQ(sheet.Number(26, 5), 4);
    EXPECT_EQ(sheet.Text(30, 0), "6 A 1 1");
    const std::vector<std::pair<QString, double>> totals = {
        {"", 0.5}, {"celkem za revír : ", 3}, {"celkem za správu : ", 3}, {"celkem za celé LHC : ", 3}};
    for (std::size_t i = 0; i < totals.size(); ++i) {
        EXPECT_EQ(sheet.Text(33 + int(i), 0), totals[i].first) << i;
        EXPECT_DOUBLE_EQ(sheet.Number(33 + int(i), 5), totals[i].second) << i;
        EXPECT_EQ(sheet.Number(33 + int(i), 6), totals[i].second * 20) << i;
    }
    EXPECT_EQ(sheet.RowCount(), 37);

    // An empty set: the header, the years and the four total lines of nothing.
    const auto empty = Read("ukolyTez.xls");
    EXPECT_EQ(empty->Sheet(0).Text(2, 2), "");
    EXPECT_EQ(empty->Sheet(0).Text(9, 0), "celkem za celé LHC : ");
    EXPECT_EQ(empty->Sheet(0).RowCount(), 10);
}

TEST_F(EnterpriseReports, TaskSheetYearsGoOnFromTheStartOfThePlanAsAPlanFromElsewhereGivesIt)
{
    // A start in the last year that a whole number holds, an ISO date, and none at all.
    const std::pair<const char*, std::optional<double>> starts[] = {
        {"1.1.2147483647", 2147483647.0}, {"2026", 2026},     {"2026-01-01", 2026},
        {"2026-01-01T00:00:00Z", 2026},   {"", std::nullopt}, {"nevím", std::nullopt}};
    Compute("Pror");
    FilledSet(*unit, "LUkolyProrez", {});
    for (const auto& [start, year] : starts) {
        SCOPED_TRACE(start);
        unit->LHC()->FLHP_OD = start;
        unit->ulozSe();
        MakeWorkbooks();
        const auto workbook = Read("ukPror.xls");
        const Worksheet& sheet = workbook->Sheet(0);
        for (int i = 0; i < 10; ++i) {
            if (year)
                EXPECT_EQ(sheet.Number(5, 9 + i), *year + i) << i;
            else
                EXPECT_EQ(sheet.Text(5, 9 + i), "") << i;
        }
    }
}

TEST_F(EnterpriseReports, VolumeTotalsBeyondTheRangeOfWholeNumbersAddUpWithoutOverflow)
{
    // A damaged plan's storeys and species, each of the last whole number of cubic metres.
    constexpr int kMost = 2147483647;
    Compute("Pror");
    std::vector<std::vector<std::pair<const char*, QVariant>>> storeys;
    for (int compartment = 1; compartment <= 2; ++compartment)
        storeys.push_back({{"NSprava", 1},
                           {"NRevir", 4},
                           {"NOdd", compartment},
                           {"NDil", "A"},
                           {"NPor", "1"},
                           {"NEtaz", "1"},
                           {"NPlochaTezby", 0.5},
                           {"NObjemTezby", kMost}});
    FilledSet(*unit, "LUkolyProrez", storeys);
    FilledSet(*unit, "KubikySousiMN",
              {{{"FdrevinaKub", "SM"}, {"Kub1", kMost}}, {{"FdrevinaKub", "BO"}, {"Kub1", kMost}}});
    MakeWorkbooks();

    // The task sheet's total lines of the page, the district, the administration and the unit.
    const auto tasks = Read("ukPror.xls");
    for (int row = 12; row <= 15; ++row)
        EXPECT_EQ(tasks->Sheet(0).Number(row, 6), 2.0 * kMost) << row;
    // The dead trees' total row of the first age class and of all.
    const auto volumes = Read("KubSouse.xls");
    const Worksheet& kub = volumes->Sheet(0);
    ASSERT_EQ(kub.Text(8, 1), "celkem");
    EXPECT_EQ(kub.Number(8, 2), 2.0 * kMost);
    EXPECT_EQ(kub.Number(8, 19), 2.0 * kMost);
}

TEST_F(EnterpriseReports, StandCategoriesCloseEachCategoryAsWrittenAndTheUnit)
{
    Compute("Pror");
    FilledSet(*unit, "PorostyPoKategoriichMN", {});
    auto& lands = FilledSet(*unit, "PorostyPoKategoriichBzlJpMN",
                            {{{"NKategorie", "a"}, {"NOdd", 2}, {"NPlochaPorostni", 1.0}, {"NPrekryvPUPFL", 0.5}},
                             {{"NKategorie", "A"}, {"NOdd", 1}, {"NPlochaPorostni", 2.0}, {"NPlochaBZL", 0.25}}});
    MakeWorkbooks();
    // An empty list keeps the template with its header filled.
    EXPECT_EQ(Read("porPoKtg.xls")->Sheet(0).RowCount(), 5);

    // From "kk" (A6): a line, its category's line, the next, its line, and the unit's.
    const auto book = Read("porPoKtgBzlJp.xls");
    const Worksheet& sheet = book->Sheet(0);
    const std::vector<std::pair<QString, double>> lines = {
        {"A", 2}, {"Celkem za kategorii:A", 2}, {"a", 1}, {"Celkem za kategorii:a", 1}, {"Celkem za LHC:", 3}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(sheet.Text(5 + int(i), 0), lines[i].first) << i;
        EXPECT_DOUBLE_EQ(sheet.Number(5 + int(i), 4), lines[i].second) << i;
    }
    EXPECT_DOUBLE_EQ(sheet.Number(9, 5), 0.25);
    EXPECT_DOUBLE_EQ(sheet.Number(9, 12), 0.5);
    EXPECT_EQ(sheet.Text(9, 8), "");
    EXPECT_DOUBLE_EQ(lands.GetPropertyFloatByName("sumPlochaPorostni"), 3);
    EXPECT_DOUBLE_EQ(lands.GetPropertyFloatByName("katPlochaPorostni"), 0);
}

TEST_F(EnterpriseReports, AForestTypeGroupClosesWithItsManagementSet)
{
    Compute("Pror");
    // Group 3A spans management sets 01 and 03: each set has its own group line.
    FilledSet(*unit, "PlochyLesnichTypu1MN",
              {{{"nCHS", "03"}, {"nLT", "3A1"}, {"nPlocha", 2.0}},
               {{"nCHS", "01"}, {"nLT", "3A2"}, {"nPlocha", 1.0}},
               {{"nCHS", "01"}, {"nLT", "3A1"}, {"nPlocha", 1.0}},
               {{"nCHS", "01"}, {"nLT", "0X1"}, {"nPlocha", 0.0}}});
    MakeWorkbooks();
    const auto book = Read("HS_LT.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Number(3, 1), 4);
    // From row 5 now: 01-0X1 of no area, 01-3A1, 01-3A2 closing 01-3A and 01, then 03-3A1 closing both.
    const std::vector<std::tuple<QString, QString, QString, double, double>> lines = {
        {"01-0X1", "01-0X", "", 0, 0}, {"01-3A1", "", "", 0, 0}, {"01-3A2", "01-3A", "01", 2, 2}, {"03-3A1", "03-3A", "03", 2, 2}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& [type, group, code, groupArea, setArea] = lines[i];
        EXPECT_EQ(sheet.Text(4 + int(i), 0), type) << i;
        EXPECT_EQ(sheet.Text(4 + int(i), 3), group) << i;
        EXPECT_EQ(sheet.Text(4 + int(i), 6), code) << i;
        EXPECT_DOUBLE_EQ(sheet.Number(4 + int(i), 4), groupArea) << i;
        EXPECT_DOUBLE_EQ(sheet.Number(4 + int(i), 7), setArea) << i;
    }
    // A zero area leaves its cells empty; a share is of the total.
    EXPECT_EQ(sheet.Text(4, 1), "");
    EXPECT_DOUBLE_EQ(sheet.Number(7, 2), 50);
    EXPECT_DOUBLE_EQ(sheet.Number(3, 2), 100);
}

TEST_F(EnterpriseReports, AForestTypeSheetOfNoAreaGivesItsTotalsNoShare)
{
    Compute("Pror");
    // Stand groups whose areas all round to 0.00: the totals of the types, groups and sets are nothing, and
    // so are their shares, not 100 %.
    FilledSet(*unit, "PlochyLesnichTypu1MN",
              {{{"nCHS", "01"}, {"nLT", "3A1"}, {"nPlocha", 0.0}},
               {{"nCHS", "03"}, {"nLT", "3A1"}, {"nPlocha", 0.0}}});
    MakeWorkbooks();
    const auto book = Read("HS_LT.xls");
    const Worksheet& sheet = book->Sheet(0);
    for (int column : {1, 2, 4, 5, 7, 8}) {
        const Cell* cell = sheet.CellAt(3, column);
        EXPECT_TRUE(!cell || cell->IsEmpty()) << "column " << column << ": " << sheet.Number(3, column);
    }
}

TEST_F(EnterpriseReports, EachDangerZoneHasItsWorkbookAndAnEighthPeeledSpeciesOpensASecondBlock)
{
    Compute("Pror");
    FilledSet(*unit, "PlochyDR_ImiseMN",
              {{{"nDR_ZKR", "SM"}, {"nPAS_OHR", " a "}, {"nPlocha1", 2.0}, {"nZasoba1", 300}},
               {{"nDR_ZKR", "BO"}, {"nPAS_OHR", "A"}, {"nPlocha0", 5.0}},
               {{"nDR_ZKR", "BK"}, {"nPAS_OHR", "X"}, {"nPlocha1", 1.0}},
               {{"nDR_ZKR", "DB"}, {"nPAS_OHR", ""}, {"nPlocha4b", 1.0}}});
    std::vector<std::vector<std::pair<const char*, QVariant>>> peeled;
    for (const char* species : {"SM", "BO", "MD", "JD", "BK", "DB", "JS", "KL"})
        peeled.push_back({{"nDR_ZKR", species}, {"Plocha3", 1.5}, {"Zasoba3", 20}});
    FilledSet(*unit, "PlochyDR_LoupaniMN", peeled);
    MakeWorkbooks();

    for (const char* absent : {"PlDrImiseB.xls", "PlDrImiseC.xls", "PlDrImiseD.xls", "PlDrImiseX.xls"})
        EXPECT_FALSE(QFile::exists(Output(absent))) << absent;
    // The beech of zone X is in no sheet, and that is said before the workbooks made.
    const QStringList& told = prompt.Texts();
    ASSERT_GE(told.size(), 2) << qPrintable(told.join('\n'));
    EXPECT_EQ(told[told.size() - 2], "Pásma ohrožení, která nejsou A až D ani nevyplněná, nemají sešit PlDrImise; "
                                     "jejich dřeviny nejsou v žádném: X (řádků dřevin: 1)");
    EXPECT_TRUE(told.back().startsWith("Sestavy pro státní podnik ve složce")) << qPrintable(told.back());
    const auto zoneA = Read("PlDrImiseA.xls");
    // A species with areas only in zone 0 is left out.
    EXPECT_EQ(zoneA->Sheet(0).Text(2, 0), "Pásmo ohrožení: A");
    EXPECT_EQ(zoneA->Sheet(0).Text(6, 0), "SM");
    EXPECT_DOUBLE_EQ(zoneA->Sheet(0).Number(6, 3), 2);
    EXPECT_EQ(zoneA->Sheet(0).Number(6, 4), 300);
    EXPECT_EQ(zoneA->Sheet(0).Text(7, 0), "");
    const auto noZone = Read("PlDrImise.xls");
    EXPECT_EQ(noZone->Sheet(0).Text(2, 0), "Pásmo ohrožení nevyplněno");
    EXPECT_DOUBLE_EQ(noZone->Sheet(0).Number(6, 13), 1);

    // Blocks from row 4, 27 rows apart: the species in row 5, the third age class in row 9.
    const auto book = Read("Loupani.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Text(4, 1), "SM");
    EXPECT_EQ(sheet.Text(4, 13), "JS");
    EXPECT_EQ(sheet.Text(8, 0), "3.");
    EXPECT_DOUBLE_EQ(sheet.Number(8, 13), 1.5);
    EXPECT_EQ(sheet.Text(4 + 27, 1), "KL");
    EXPECT_EQ(sheet.Text(4 + 27, 3), "");
    EXPECT_EQ(sheet.Number(8 + 27, 2), 20);
    EXPECT_EQ(sheet.Text(3 + 27, 0), "Věkový stupeň");
}

TEST_F(EnterpriseReports, AgeAndHeightHoldBothSheetsAndTheScratchCopiesKeepTheSiteIndices)
{
    Compute("Pror");
    // 1000 ha is nearly all of the area, the largest share class; 0.01 ha the smallest.
    FilledSet(*unit, "PlochyVEK_VyskaMN",
              {{{"nVEK", 100}, {"nVyska", 30}, {"nRedPlocha", 1000.0}},
               {{"nVEK", 50}, {"nVyska", 20}, {"nRedPlocha", 0.01}}});
    MakeWorkbooks();

    const auto book = Read("VekVyska.xls");
    ASSERT_EQ(book->SheetCount(), 2);
    const Worksheet& heights = book->Sheet(0);
    EXPECT_EQ(heights.Number(1, 0), 100);
    EXPECT_EQ(heights.Number(1, 11), 30);
    EXPECT_EQ(heights.Number(2, 0), 50);
    EXPECT_EQ(heights.Number(2, 1), 20);
    // The ages follow at once, 10 to 140, with the curves; the median only from 30 and where spruce grows.
    EXPECT_EQ(heights.Number(3, 0), 10);
    EXPECT_EQ(heights.Number(3 + 130, 0), 140);
    EXPECT_EQ(heights.Text(3 + 131, 0), "");
    EXPECT_DOUBLE_EQ(heights.Number(3 + 90, 14), VyskaDleVekuABonity(100, 24));
    EXPECT_EQ(heights.Text(3 + 19, 18), "");
    EXPECT_EQ(heights.Text(3 + 20, 18), "");
    EXPECT_EQ(heights.Number(3 + 40, 18), 20);
    EXPECT_EQ(heights.Number(3 + 90, 18), 30);

    // Age 100 is the tenth age class (row 10); its areas by site index add up to the 1000 ha.
    for (const auto& copy : {Read("VekVyska.xls"), Read("zzz1.xls")}) {
        const Worksheet* siteIndices = copy->SheetByName("Zast.bonit ve věk. stupních");
        ASSERT_TRUE(siteIndices);
        EXPECT_EQ(siteIndices->Text(0, 0), "Věk.stupeň");
        EXPECT_EQ(siteIndices->Text(0, 15), "bon 44");
        EXPECT_EQ(siteIndices->Text(9, 0), "10. st.");
        double sum = 0;
        for (int column = 1; column <= 15; ++column)
            sum += siteIndices->Number(9, column);
        EXPECT_DOUBLE_EQ(sum, 1000);
    }
    EXPECT_EQ(Read("zzz1.xls")->Sheet(0).Text(1, 0), "");
}

TEST_F(EnterpriseReports, AreaSummariesShowSharesOfNormalityManagersAndVolumeTotals)
{
    Compute("Pror");
    FilledSet(*unit, "PlochyVEK_STMN",
              {{{"nVEK_ST", 1}, {"PodilKNormalite", 100.0}}, {{"nVEK_ST", 2}, {"PodilKNormalite", 99.5}}});
    FilledSet(*unit, "PlochyOLHMN", {{{"OLH_LIC", "Novák"}, {"PlochaPUPFL", 3.0}}, {{"OLH_LIC", "Dvořák"}, {"PlochaPUPFL", 1.0}}});
    FilledSet(*unit, "PlochyVychZasahMN", {});
    FilledSet(*unit, "KubikySousiMN", {{{"FdrevinaKub", "SM"}, {"Kub1", 5}, {"Kub17", 10}},
                                       {{"FdrevinaKub", "BO"}, {"Kub1", 20}}});
    MakeWorkbooks();

    const auto ages = Read("plVek.xls");
    EXPECT_EQ(ages->Sheet(0).Text(4, 0), "1.");
    EXPECT_EQ(ages->Sheet(0).Text(4, 3), "--");
    EXPECT_DOUBLE_EQ(ages->Sheet(0).Number(5, 3), 9950);

    // From row 5 after the pattern rows go: the managers, their shares adding up to 1, and the total.
    const auto managers = Read("SumOLH.xls");
    const Worksheet& olh = managers->Sheet(0);
    EXPECT_EQ(olh.Text(4, 0), "Novák");
    EXPECT_DOUBLE_EQ(olh.Number(4, 9) + olh.Number(5, 9), 1);
    EXPECT_DOUBLE_EQ(olh.Number(6, 6), 4);
    EXPECT_EQ(olh.Text(6, 0), "Celkem");

    // No interventions: zeros in both rows of every column.
    const auto tending = Read("PlVychZAs.xls");
    for (int column = 1; column <= 4; ++column)
        for (int row : {4, 5})
            EXPECT_EQ(tending->Sheet(0).Text(row, column), "0") << row << " " << column;

    // Largest total first; the total row is the sum of the columns, and its own total of theirs.
    const auto volumes = Read("KubSouse.xls");
    const Worksheet& kub = volumes->Sheet(0);
    EXPECT_EQ(kub.Text(6, 1), "BO");
    EXPECT_EQ(kub.Text(7, 1), "SM");
    EXPECT_EQ(kub.Text(8, 1), "celkem");
    EXPECT_EQ(kub.Number(8, 2), 25);
    EXPECT_EQ(kub.Number(8, 18), 10);
    EXPECT_EQ(kub.Number(8, 19), 35);
}

TEST_F(EnterpriseReports, FirstAgeClassSpeciesSharesAddUpToAHundredAndIncrementsSumRoundedValues)
{
    Compute("Pror");
    // One storey of three species on 3 ha of reduced area, and a species beyond the fixed list.
    FilledSet(*unit, "LEtazStup1DrevMN",
              {{{"tisknoutVse", true}, {"NOdd", 1}, {"NEtaz_PS1", 3.0}, {"NPSK_P", 3.0}, {"StDrev", "SM"}, {"StZast", 33}},
               {{"NEtaz_PS1", 3.0}, {"StDrev", "BK"}, {"StZast", 33}},
               {{"NEtaz_PS1", 3.0}, {"StDrev", "XY"}, {"StZast", 34}}});
    FilledSet(*unit, "PrirustyPoHS_ZvlSt_KtgMN",
              {{{"NKtg", "10"}, {"NZvlSt", "0"}, {"NHS", "01"}, {"NCBP", 2.5}, {"NPrPlo", 1.0}},
               {{"NKtg", "10"}, {"NZvlSt", "0"}, {"NHS", "03"}, {"NCBP", 3.5}, {"NPrPlo", 0.0}}});
    MakeWorkbooks();

    const auto book = Read("EtSt1Dr.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Text(2, 4), "První věkový stupeň dle dřevin");
    EXPECT_EQ(sheet.Text(5, 1), "1");
    EXPECT_EQ(sheet.Text(6, 1), "");
    EXPECT_EQ(sheet.Text(7, 10), "XY");
    EXPECT_EQ(sheet.Text(8, 1), "Celkem : ");
    EXPECT_EQ(sheet.Text(10, 7), "Celkem po dřevinách: ");
    // SM and BK come in the fixed order, XY after them; their shares add up to 100.
    EXPECT_EQ(sheet.Text(11, 10), "SM ");
    EXPECT_EQ(sheet.Text(12, 10), "BK ");
    EXPECT_EQ(sheet.Text(13, 10), "XY");
    EXPECT_DOUBLE_EQ(sheet.Number(11, 12) + sheet.Number(12, 12) + sheet.Number(13, 12), 100);
    EXPECT_EQ(sheet.RowCount(), 14);

    // 2.5 and 3.5 round to 2 and 4: the group shows 6; a row of no area has no ratio.
    const auto increments = Read("Prirusty.xls");
    const Worksheet& inc = increments->Sheet(0);
    EXPECT_EQ(inc.Number(4, 4), 2);
    EXPECT_EQ(inc.Number(5, 4), 4);
    EXPECT_EQ(inc.Text(4, 9), "2,50");
    EXPECT_EQ(inc.Text(5, 9), "");
    EXPECT_EQ(inc.Text(6, 1), "celkem za kategorii: 10");
    EXPECT_EQ(inc.Number(6, 4), 6);
    EXPECT_EQ(inc.Text(7, 1), "celkem za LHC: ");
    EXPECT_EQ(inc.Text(7, 9), "6,00");
}

TEST_F(EnterpriseReports, SelectionListsLeaveZeroInterventionsEmptyAndTellTheSpeciesCount)
{
    Compute("Pror");
    FilledSet(*unit, "VybLHPPlesikMN", {{{"nOddeleni", 3}, {"nTV_P", 0.0}, {"nTO_P", 0.0}, {"nMZD", "25"}}});
    FilledSet(*unit, "VybLHPPlesikDrevinyMN", {});
    MakeWorkbooks();
    ASSERT_EQ(prompt.Texts().size(), 2) << qPrintable(prompt.Texts().join('\n'));
    EXPECT_EQ(prompt.Texts().front(), "VybLHPPlesikDrevinyMN.count=0");
    const auto book = Read("VybLHPPle.xls");
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Number(4, 0), 3);
    EXPECT_EQ(sheet.Text(4, 21), "0");
    EXPECT_EQ(sheet.Text(4, 25), "");
    EXPECT_EQ(sheet.Text(4, 32), "25");
    EXPECT_EQ(Read("VybLHPPleDreviny.xls")->Sheet(0).RowCount(), 3);
}

TEST_F(EnterpriseReports, EverySetComputedGivesEveryWorkbookThatEveryReaderOpens)
{
    FillStatisticsPlan(plan.Folder(), kTendedPlan);
    unit = UnitOn(plan.Folder());
    unit->CallMethodByName("smazVypocty");
    for (const char* fixed : {"PlochyVychZasahMN", "PlochyAPocetJPRLMN"})
        static_cast<TElement*>(unit->Class().FindPublicProperty(QString(fixed))->Get(*unit).ToObject())
            ->CallMethodByName("Inicializace");
    unit->CallMethodByName("ZapniVybraneVypocty");
    unit->CallMethodByName("ProvedVypocty");
    unit->CallMethodByName("UlozVypocty");
    const qsizetype before = prompt.Texts().size();
    MakeWorkbooks();
    // The species count, and the list of what was made. The wrong forest types are no part of the run; the
    // plan's one danger zone is C.
    ASSERT_EQ(prompt.Texts().size(), before + 2) << qPrintable(prompt.Texts().join('\n'));
    const QStringList made = prompt.Texts().back().section(":\n", 1).split(", ");
    for (const char* name :
         {"porPoKtg", "porPoKtgBzlJp", "SkOchrPrir", "OchrPrSum", "SoubPoKtg", "EtKtgHS", "SoubPoRevirech", "HS_LT",
          "CIL_HS_LT", "OddOrgUr", "Pror", "ProrNal", "Do40", "Do40Nal", "Nad40", "Nad40Nal", "VEL_TEZB",
          "DUV_TEZBVse", "DUV_TEZBpod60", "DUV_TEZB1ha", "MytZakm6", "Hol_vxyz", "ZpZZasob", "EtSt1Dr", "EtSt1",
          "VicEtSt1a", "VicEtSt2a", "VicEtSt3a", "VicEtSt4a", "VicEtStVse", "DrevHmot", "JPRLMajit",
          "Prirusty", "SKubTezDr", "ukTV", "ukolyTez", "ukTVdo40", "ukTVnad40", "ukPror", "PLO", "ZALES", "LVS",
          "Trof", "LT_LT", "CilHSzLT", "CilHSzHS", "CilHSDrev", "VekVyska", "plVek", "KubVekDR", "KubSouse", "PocJPRL",
          "plZAL_DR", "PlVychZAs", "SkBzlJpOst", "KatParKod", "SumOLH", "Loupani", "VybLHPPle",
          "VybLHPPleDreviny", "OrpFenKl", "PlDrImiseC"}) {
        ASSERT_TRUE(made.contains(QString(name) + ".xls")) << name << " of " << qPrintable(made.join(' '));
        Read(QString(name) + ".xls");
    }
    EXPECT_FALSE(made.contains("ChybneLT.xls"));
    // Both stands of the plan in the owners' list, below "zacatek" (row 4).
    const auto owners = Read("JPRLMajit.xls");
    EXPECT_EQ(owners->Sheet(0).Number(4, 0), 1);
    EXPECT_EQ(owners->Sheet(0).Number(5, 0), 2);
    EXPECT_EQ(owners->Sheet(0).Text(6, 0), "");
    Read("zzz.xls");
    Read("zzz1.xls");
    // Nothing reads a saved workbook again: of the set's workbooks only the last one made stays open, and
    // current; the age and height sheet keeps its scratch copies.
    QStringList open;
    for (const auto& workbook : ExcelAplikace()->Workbooks)
        open << QFileInfo(workbook->Source()).fileName();
    EXPECT_EQ(open, QStringList({"VekVyska.xltx", "VekVyska.xltx", "OrpFenKl.xlt"}));
    EXPECT_EQ(QFileInfo(CurrentWorkbook().Source()).fileName(), "OrpFenKl.xlt");
}

} // namespace
} // namespace kib
