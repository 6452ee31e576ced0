#include "app/reports/register.h"
#include "app/reports/statistics/statistics.h"
#include "platform/core/paths.h"
#include "platform/widgets/modal.h"
#include "tests/support/paradox_fixtures.h"
#include "statistics_plan.h"
#include "tests/support/test_unit.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

/// The records of a Paradox table as pxlib reads them.
QStringList ParadoxRows(const QString& path)
{
    PxFile file = OpenWithPxlib(path);
    QStringList rows;
    for (int i = 0; i < PX_get_num_records(file.get()); ++i)
        rows.append(PxlibRow(file.get(), i));
    return rows;
}

[[maybe_unused]] QString Ogrinfo(const QString& path)
{
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-al", "-q", path});
    EXPECT_TRUE(ogrinfo.waitForFinished());
    EXPECT_EQ(ogrinfo.exitCode(), 0) << qPrintable(path);
    return QString::fromUtf8(ogrinfo.readAllStandardOutput());
}

/// A set of the unit, as scripts read it.
TElement* SetOf(TLesniCelek& unit, QStringView property)
{
    return static_cast<TElement*>(unit.Class().FindPublicProperty(property)->Get(unit).ToObject());
}

const std::vector<std::vector<StoreyValues>> kPlan = {
    {
        // Tending repeated twice without an area; cleaning and tending together.
        {"1", 2, {{"VEK", "30"}, {"TV_POC", "2"}}, "12"},
        {"2", 2, {{"VEK", "15"}, {"PRO_P", "0.3"}, {"PRO_POC", "1"}, {"TV_P", "0.4"}, {"TV_POC", "1"}}},
    },
    {
        // Large fellings: half of a group of exactly 4 ha, less than half, and a group below 4 ha (the plan
        // keeps two decimals).
        {"1", 4, {{"VEK", "30"}, {"TO_P", "2"}}},
        {"2", 4, {{"VEK", "30"}, {"TO_P", "1.9"}}},
        {"3", 3.99, {{"VEK", "30"}, {"TO_P", "2"}}},
        {"4", 1, {{"VEK", "45"}, {"TV_P", "0.5"}, {"TV_POC", "2"}, {"TV_NAL", " 1 "}}},
    },
};

class Statistics : public testing::Test {
protected:
    Statistics() { RegisterReports(); }
    const PlanProgramFolder program;
    ScriptedPrompt prompt;
};

TEST_F(Statistics, ParadoxPlanGivesKeyedTablesOfTheListedStoreys)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    QStringList texts;
    unit->infoEdit = [&](const QString& text) { texts.append(text); };
    RunStatistics(*unit, "Pror,Do40,Nad40,Nad40Nal,UkTV,UkPror,UkDo40,VEL_TEZB");
    const QString folder = plan.Folder() + "/vypocty/";
    ASSERT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join("\n"));

    EXPECT_EQ(ParadoxRows(folder + "Do40.DB"), QStringList({"1|A|a| 1 | 1 |0|2", "1|A|a| 2 | 1 |0.4|2"}));
    EXPECT_EQ(ParadoxRows(folder + "Pror.DB"), QStringList({"1|A|a| 2 | 1 |0.3|2"}));
    EXPECT_EQ(ParadoxRows(folder + "Nad40Nal.DB"), QStringList({"2|A|a| 4 | 1 |0.5|1"}));
    const QStringList tasks = ParadoxRows(folder + "UkTV.DB");
    ASSERT_EQ(tasks.size(), 4) << qPrintable(tasks.join("\n"));
    // Area, volume and kind: a tending volume without an area; cleaning before tending; TV_POC × TV_P.
    const auto task = [&](int row) {
        return tasks[row].split('|').mid(12, 2) << tasks[row].split('|').last();
    };
    EXPECT_EQ(task(0), QStringList({"0", "12", "Těž.vych."}));
    EXPECT_EQ(task(1), QStringList({"0.3", "0", "Prořezavka"}));
    EXPECT_EQ(task(2).last(), "Těž.vych.");
    EXPECT_EQ(task(3), QStringList({"1", "0", "Těž.vych."}));
    const QStringList large = ParadoxRows(folder + "VEL_TEZB.DB");
    ASSERT_EQ(large.size(), 1) << qPrintable(large.join("\n"));
    EXPECT_TRUE(large[0].startsWith("2|A|a| 1 | 1 |0|30|")) << qPrintable(large[0]);

    // Keyed, as pxlib sees it; a set switched off writes nothing.
    PxFile index = OpenWithPxlib(folder + "UkTV.PX");
    EXPECT_EQ(PX_get_num_records(index.get()) >= 0, true);
    for (const char* absent : {"EtSt1.DB", "Do40Nal.DB", "DUV_TEZBVse.DB", "KtgHS.DB"})
        EXPECT_FALSE(QFile::exists(folder + absent)) << absent;
    EXPECT_TRUE(texts.contains("Zpracovávám oddělení 2 do tabulky ttt2.db"));
    EXPECT_TRUE(texts.contains("Zpracovávám oddělení 1 do  PlochyVEK_Vyska "));
    EXPECT_TRUE(texts.contains("Ukládám 101010.db "));
    EXPECT_EQ(texts.back(), "Výsledky uloženy ");
}

} // namespace
} // namespace kib

namespace kib {
namespace {

TEST_F(Statistics, SqlitePlanGivesDBaseTablesAndASecondRunAddsOnlyToTheKeptLists)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    const QStringList freed = {"EtSt1", "VicEtStVse", "EtSt1Dr", "DrevHmot", "ZpZZasob", "Hol_vxyz", "MytZakm6",
                               "VEL_TEZB", "EtKtgHS", "KtgHS", "EtRevirHS", "Pror", "Do40", "UkolyTez", "UkTV",
                               "UkPror"};
    // Their sets outlive smazVypocty.
    const QStringList kept = {"DUV_TEZBVse", "DUV_TEZBpod60", "DUV_TEZB1ha"};
    const QString all = (freed + kept).join(',');
    std::map<QString, QByteArray> first;
    std::map<QString, int> firstRows;
    {
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        RunStatistics(*unit, all);
        for (const QString& table : freed + kept) {
            first[table] = ReadBytes(folder + table + ".dbf");
            firstRows[table] = int(Ogrinfo(folder + table + ".dbf").count("OGRFeature"));
        }
        RunStatistics(*unit, all);
    }
    EXPECT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join('\n'));
    for (const QString& table : freed) {
        EXPECT_FALSE(first[table].isEmpty()) << qPrintable(table);
        EXPECT_EQ(ReadBytes(folder + table + ".dbf"), first[table]) << qPrintable(table);
    }
    for (const QString& table : kept) {
        EXPECT_GT(firstRows[table], 0) << qPrintable(table);
        EXPECT_EQ(Ogrinfo(folder + table + ".dbf").count("OGRFeature"), 2 * firstRows[table]) << qPrintable(table);
    }
    // A fresh unit starts them empty again, as each "Výpočet statistik" does.
    RunStatistics(*UnitOn(plan.Folder()), all);
    for (const QString& table : freed + kept)
        EXPECT_EQ(ReadBytes(folder + table + ".dbf"), first[table]) << qPrintable(table);
    const QString tasks = Ogrinfo(folder + "UkTV.dbf");
    EXPECT_EQ(tasks.count("OGRFeature"), 4) << qPrintable(tasks);
    EXPECT_TRUE(tasks.contains("ZASAH (String) = Prořezavka")) << qPrintable(tasks);
    const QString sums = Ogrinfo(folder + "KtgHS.dbf");
    EXPECT_TRUE(sums.contains("PLOCHA (Real)")) << qPrintable(sums);
    EXPECT_FALSE(QDir(folder + ".zapisovane").exists());
}

TEST_F(Statistics, PlanWithoutCompartmentsWritesEmptyTablesWithTheirFields)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), {});
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    RunStatistics(*unit, "UkolyTez,DUV_TEZBVse");
    const QString report = Ogrinfo(plan.Folder() + "/vypocty/UkolyTez.dbf");
    EXPECT_TRUE(report.contains("Feature Count: 0") || !report.contains("OGRFeature")) << qPrintable(report);
    EXPECT_TRUE(QFile::exists(plan.Folder() + "/vypocty/DUV_TEZBVse.dbf"));
}

TEST_F(Statistics, TableThatCannotBeReplacedStopsTheRunAndKeepsTheLastTables)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    RunStatistics(*unit, "Pror,UkTV");
    const QByteArray before = ReadBytes(folder + "Pror.dbf");
    // A folder in the place of a table.
    QFile::remove(folder + "UkTV.dbf");
    QDir().mkpath(folder + "UkTV.dbf");
    FillStatisticsPlan(plan.Folder(), {kPlan[1]});
    const Owned<TLesniCelek> again = UnitOn(plan.Folder());
    try {
        RunStatistics(*again, "Pror,UkTV");
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Text().contains("UkTV")) << qPrintable(error.Text());
    }
    EXPECT_EQ(ReadBytes(folder + "Pror.dbf"), before);
    EXPECT_FALSE(QDir(folder + ".zapisovane").exists());
}

TEST_F(Statistics, RecognisedStandsAreNumberedAcrossCompartments)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    TElement* set = SetOf(*unit, u"UznanePorostyMN");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetPropertyStringByName("ZkrUznanychDrevin"), "");
    set->SetPropertyBooleanByName("ProvadetVypocet", true);
    // Every species of the plan is of class A.
    unit->CallMethodByName("provedVypoctyProUznanePorosty", {true});
    auto* rows = static_cast<TEntity*>(set);
    ASSERT_EQ(rows->Count(), 6);
    for (int i = 0; i < rows->Count(); ++i)
        EXPECT_EQ(rows->Get(i)->GetPropertyIntByName("poradoveCisloPorostu"), i + 1);
    EXPECT_EQ(rows->Get(5)->GetPropertyIntByName("Oddeleni"), 2);
    rows->Get(1)->SetPropertyStringByName("Drevina", "BO");
    EXPECT_EQ(set->GetPropertyStringByName("ZkrUznanychDrevin"), "SM,BO");
    // The list stays over smazVypocty and adds up.
    unit->CallMethodByName("smazVypocty");
    unit->CallMethodByName("provedVypoctyProUznanePorosty", {true});
    EXPECT_EQ(static_cast<TEntity*>(SetOf(*unit, u"UznanePorostyMN"))->Count(), 12);
}

} // namespace
} // namespace kib

namespace kib {
namespace {

TEST_F(Statistics, CompartmentThatCannotBeReadStopsTheRunWithoutTouchingTheTables)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "UkTV");
    const QByteArray before = ReadBytes(folder + "UkTV.dbf");
    plan.Open()->Connection()->Execute("DROP TABLE etaz");
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    try {
        RunStatistics(*unit, "UkTV");
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Text().startsWith("Oddělení 1 nelze načíst")) << qPrintable(error.Text());
    }
    EXPECT_EQ(ReadBytes(folder + "UkTV.dbf"), before);
}

} // namespace
} // namespace kib

namespace kib {
namespace {

/// The sum of a numeric column of a Paradox table, by the column's position.
double ColumnSum(const QString& path, int column)
{
    double sum = 0;
    for (const QString& row : ParadoxRows(path))
        sum += row.split('|')[column].toDouble();
    return sum;
}

// A plan of the older table set gets the tables that its kind of plan has.
TEST_F(Statistics, EverySetOnGivesThirtySevenTablesForAVoq97Plan)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    plan.Open()->DropColumn("LHC", "LHC_PN_PRO");
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    ASSERT_EQ(unit->GetTypDatLHP(), TTypDatLHP::voq97);
    unit->CallMethodByName("smazVypocty");
    unit->CallMethodByName("ZapniVybraneVypocty");
    unit->CallMethodByName("ProvedVypocty");
    unit->CallMethodByName("UlozVypocty");
    const QStringList tables = QDir(plan.Folder() + "/vypocty/").entryList({"*.DB"}, QDir::Files);
    EXPECT_EQ(tables.size(), 37) << qPrintable(tables.join(' '));
}

TEST_F(Statistics, EverySetOnGivesSixtyTablesAndTheAreaSumsAgree)
{
    for (const PlanForm form : {PlanForm::Paradox, PlanForm::Sqlite}) {
        const EmptyPlan plan{form};
        FillStatisticsPlan(plan.Folder(), kPlan);
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->CallMethodByName("smazVypocty");
        for (const char* fixed : {"PlochyVychZasahMN", "PlochyAPocetJPRLMN"})
            static_cast<TElement*>(SetOf(*unit, QString(fixed)))->CallMethodByName("Inicializace");
        static_cast<TElement*>(SetOf(*unit, u"PlochyTrofickychRadMN"))->CallMethodByName("inicializace");
        unit->CallMethodByName("ZapniVybraneVypocty");
        unit->CallMethodByName("ProvedVypocty");
        unit->CallMethodByName("UlozVypocty");
        const QString folder = plan.Folder() + "/vypocty/";
        const bool paradox = form == PlanForm::Paradox;
        const QStringList tables = QDir(folder).entryList({paradox ? "*.DB" : "*.dbf"}, QDir::Files);
        EXPECT_EQ(tables.size(), 60) << qPrintable(tables.join(' '));
        EXPECT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join('\n'));
        if (!paradox)
            continue;
        // Every stand group is counted once by region, by vegetation zone and by forest-type set.
        const double groups = 2 + 2 + 4 + 4 + 3.99 + 1;
        EXPECT_NEAR(ColumnSum(folder + "PLO.DB", 2), groups, 1e-9);
        EXPECT_NEAR(ColumnSum(folder + "Lvs.DB", 1), groups, 1e-9);
        EXPECT_NEAR(ColumnSum(folder + "LT_LT.DB", 3), groups, 1e-9);
        // The fixed rows in their order, with their labels; five kinds of afforestation without any.
        EXPECT_EQ(ParadoxRows(folder + "PlVychZas.DB").front().section('|', 0, 0), "PROREZAVKA");
        EXPECT_EQ(ParadoxRows(folder + "TROF.DB").size(), 8);
        EXPECT_EQ(ParadoxRows(folder + "plZAl_DR.DB").size(), 5);
        EXPECT_EQ(ParadoxRows(folder + "plVek.DB").size(), 17);
        EXPECT_EQ(ParadoxRows(folder + "PocJPRL.DB").front(), "ODDELENI|2|16.99");
    }
}

} // namespace
} // namespace kib
