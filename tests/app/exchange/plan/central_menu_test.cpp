#include "app/exchange/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/storage/unit/central_dialogs.h"
#include "platform/widgets/modal.h"
#include "tests/support/central_database.h"
#include "tests/support/running_shell.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace kib::test {
namespace {

/// The number of rows of a table in the project's plan.
QString PlanCount(RunningShell& shell, const QString& table)
{
    const QStringList plans = QDir(shell.folder.Path("Projekty/Les_DATAEX/LHP")).entryList({"*.s3db"});
    if (plans.isEmpty())
        return "no plan";
    QProcess sqlite;
    sqlite.start("sqlite3",
                 {shell.folder.Path("Projekty/Les_DATAEX/LHP/" + plans.first()), "select count(*) from " + table});
    sqlite.waitForFinished();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

/// Import dat > Centrální databáze, logged in to the test server.
TEST(CentralDatabaseMenu, AUnitOfTheDatabaseFillsTheProjectsPlan)
{
    KIB_NEEDS_CENTRAL_SERVER();
    RegisterExchange();
    RegisterMapView();
    RegisterScriptTools();
    RunningShell shell;
    const QString project = shell.WriteProject("Les");
    shell.Start({project});
    const CentralDatabase central;
    central.Sql(
        "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, ETAT_TO, ETAT_TC) VALUES (417, 0, 'Březina', 1, 2);"
        "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES "
        "(417, 0, 7, 1, 'a', '1'), (417, 0, 9, 1, 'a', '1');"
        "INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P) VALUES "
        "(417, 0, 7, 1, 'a', '1', '1', 2.5), (417, 0, 9, 1, 'a', '1', '1', 1), "
        "(417, 0, 9, 1, 'a', '1', '2', 1);"
        "INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) VALUES "
        "(417, 0, 7, 1, 'a', '1', '1', '1');"
        "INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, DR_ZAS_CEL) "
        "VALUES (417, 0, 7, 1, 'a', '1', '1', '1', 'SM', 300), (417, 0, 7, 1, 'a', '1', '1', '1', 'BK', 9)");
    const LoginPrompt former =
        InstallLoginPrompt([&](const Login&) { return std::optional(central.TestLogin()); });
    shell.prompt.QueueAnswer(Answer::Yes);
    shell.tool->ExecuteScript("KIB\\Import\\12_CentralDatabase.ryn");
    shell.Settle();
    InstallLoginPrompt(former);

    const auto count = [&](const QString& table) { return PlanCount(shell, table); };
    EXPECT_EQ(count("oddeleni"), "2");
    EXPECT_EQ(count("ps"), "3");
    EXPECT_EQ(count("drevina"), "2");
    EXPECT_TRUE(shell.prompt.Texts().contains("Počet oddělení načtených do plánu projektu: 2"))
        << shell.prompt.Texts().join('|').toStdString();
}

/// Import dat > Databáze podniku: the enterprise's tables, as far as the reader reads them, on the test server.
TEST(CentralDatabaseMenu, AUnitOfTheEnterpriseDatabaseFillsTheProjectsPlan)
{
    KIB_NEEDS_CENTRAL_SERVER();
    RegisterExchange();
    RegisterMapView();
    RegisterScriptTools();
    RunningShell shell;
    const QString project = shell.WriteProject("Les");
    shell.Start({project});
    const CentralDatabase enterprise;
    const QString stand = "LHC_ID INTEGER, ODD INTEGER, DIL VARCHAR(1), POR VARCHAR(1), MAJ_KOD INTEGER";
    const QString storey = stand + ", PSK VARCHAR(10), ETAZ VARCHAR(3)";
    enterprise.Sql("CREATE TABLE T_LHC (LHC_KOD INTEGER, LHC_ID INTEGER, LHC_NAZ VARCHAR(40));"
                   "CREATE TABLE T_ODD (LHC_ID INTEGER, ODD INTEGER);"
                   "CREATE TABLE T_DIL (LHC_ID INTEGER, ODD INTEGER, DIL VARCHAR(1));"
                   "CREATE TABLE T_POR (" + stand + ", POR_TEXT VARCHAR(40));"
                   "CREATE TABLE T_PSK (" + stand + ", PSK VARCHAR(10), PSK_P DOUBLE PRECISION);"
                   "CREATE TABLE T_ZVS (" + stand + ");"
                   "CREATE TABLE T_KATEG (" + stand + ", KATEGORIE VARCHAR(5));"
                   "CREATE TABLE T_BZL (" + stand + ", BZL VARCHAR(5));"
                   "CREATE TABLE T_JP (" + stand + ", JP VARCHAR(5));"
                   "CREATE TABLE T_ETAZ (" + storey + ", VEK INTEGER);"
                   "CREATE TABLE T_DREVIN (" + storey + ", DR_ZKR VARCHAR(3), PROC_SOUS INTEGER, DR_ZAS_CEL INTEGER);"
                   "CREATE TABLE T_ZAL_DR (" + storey + ", ZAL_DR VARCHAR(3));"
                   "CREATE TABLE T_POSKOZ (" + storey + ", DR_ZKR VARCHAR(3), PROC_SOUS INTEGER, POSKOZ_D VARCHAR(3));"
                   "INSERT INTO T_LHC VALUES (5, 88, 'Podnik');"
                   "INSERT INTO T_ODD VALUES (88, 3), (88, 4), (89, 5);"
                   "INSERT INTO T_DIL VALUES (88, 3, 'a'), (88, 4, 'b');"
                   "INSERT INTO T_POR VALUES (88, 3, 'a', '1', 2, 'první'), (88, 4, 'b', '2', 2, 'druhý');"
                   "INSERT INTO T_PSK VALUES (88, 3, 'a', '1', 2, '1', 2.5), (88, 4, 'b', '2', 2, '1', 1.5),"
                   "(88, 4, 'b', '2', 2, '2', 1);"
                   "INSERT INTO T_ETAZ VALUES (88, 3, 'a', '1', 2, '1', '1', 45);"
                   "INSERT INTO T_DREVIN VALUES (88, 3, 'a', '1', 2, '1', '1', 'SM', 100, 300),"
                   "(88, 3, 'a', '1', 2, '1', '1', 'BK', 0, 9)");
    const LoginPrompt former =
        InstallLoginPrompt([&](const Login&) { return std::optional(enterprise.TestLogin()); });
    const ModalOperator user([](QDialog& dialog) {
        if (auto* codes = dynamic_cast<TFVybLHCID*>(&dialog)) {
            codes->ELHC_KOD->setText("5");
            codes->ELHC_KOD_ID->setText("88");
            codes->ButOK->click();
        }
    });
    shell.prompt.QueueAnswer(Answer::Yes);
    shell.tool->ExecuteScript("KIB\\Import\\13_EnterpriseDatabase.ryn");
    shell.Settle();
    InstallLoginPrompt(former);

    EXPECT_EQ(PlanCount(shell, "oddeleni"), "2");
    EXPECT_EQ(PlanCount(shell, "ps"), "3");
    EXPECT_EQ(PlanCount(shell, "drevina"), "2");
    EXPECT_TRUE(shell.prompt.Texts().contains("Počet oddělení načtených do plánu projektu: 2"))
        << shell.prompt.Texts().join('|').toStdString();
}

} // namespace
} // namespace kib::test
