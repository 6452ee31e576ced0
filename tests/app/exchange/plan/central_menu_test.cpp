#include "app/exchange/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "tests/support/central_database.h"
#include "tests/support/running_shell.h"

#include <QProcess>

namespace kib::test {
namespace {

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

    const QStringList plans = QDir(shell.folder.Path("Projekty/Les_DATAEX/LHP")).entryList({"*.s3db"});
    ASSERT_FALSE(plans.isEmpty());
    const auto count = [&](const QString& table) {
        QProcess sqlite;
        sqlite.start("sqlite3", {shell.folder.Path("Projekty/Les_DATAEX/LHP/" + plans.first()),
                                 "select count(*) from " + table});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(count("oddeleni"), "2");
    EXPECT_EQ(count("ps"), "3");
    EXPECT_EQ(count("drevina"), "2");
    EXPECT_TRUE(shell.prompt.Texts().contains("Počet oddělení načtených do plánu projektu: 2"))
        << shell.prompt.Texts().join('|').toStdString();
}

} // namespace
} // namespace kib::test
