#include "app/exchange/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/storage/unit/central_dialogs.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/widgets/modal.h"
#include "tests/support/central_database.h"
#include "tests/support/running_shell.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

namespace kib::test {
namespace {

/// The number of rows of a table in the plan of the project Les of that program folder.
QString PlanCount(const ProgramCopy& folder, const QString& table)
{
    const QStringList plans = QDir(folder.Path("Projekty/Les_DATAEX/LHP")).entryList({"*.s3db"});
    if (plans.isEmpty())
        return "no plan";
    QProcess sqlite;
    sqlite.start("sqlite3",
                 {folder.Path("Projekty/Les_DATAEX/LHP/" + plans.first()), "select count(*) from " + table});
    sqlite.waitForFinished();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

QString PlanCount(RunningShell& shell, const QString& table)
{
    return PlanCount(shell.folder, table);
}

/// Unit 417 "Březina": compartments 7 and 9, three groups, two species.
void FillBrezina(const CentralDatabase& central)
{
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
}

/// What the data settings of the program folder offer as the login: the test server's.
void OfferLogin(const ProgramCopy& folder, const CentralDatabase& central)
{
    IniFile settings(folder.Path("qvk.ini"));
    settings.WriteString("LHP", "UserName", central.TestLogin().userName);
    settings.WriteString("LHP", "Alias", central.TestLogin().alias);
}

/// The plan's counts of compartments, groups and species.
QStringList PlanCounts(RunningShell& shell)
{
    return {PlanCount(shell, "oddeleni"), PlanCount(shell, "ps"), PlanCount(shell, "drevina")};
}

/// Goes to the unit of that row in "Seznam LHC" and presses OK, or Storno.
void ChooseInUnitList(QDialog& dialog, int row, bool confirmed)
{
    ASSERT_EQ(dialog.windowTitle(), "Seznam LHC");
    dialog.findChild<QTableWidget*>()->selectRow(row);
    dialog.findChild<QDialogButtonBox*>()
        ->button(confirmed ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
}

/// Import dat > Centrální databáze in the real program, unattended: "ok" takes the login that the data
/// settings offer, and the unit list stands on its first unit.
TEST(CentralDatabaseMenu, AUnitOfTheDatabaseFillsTheProjectsPlan)
{
    KIB_NEEDS_CENTRAL_SERVER();
    const CentralDatabase central;
    FillBrezina(central);
    const ProgramCopy program;
    const QString project = program.WriteProject("Les");
    OfferLogin(program, central);
    qputenv("KIB_ANSWERS", "no,yes,ok");
    const ProgramCopy::Outcome outcome =
        program.RunInProject(project, R"(INCLUDE("KIB\Import\12_CentralDatabase.ryn"))");
    qunsetenv("KIB_ANSWERS");

    EXPECT_EQ(outcome.status, 0) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains("Počet oddělení načtených do plánu projektu: 2"))
        << outcome.output.toStdString();
    EXPECT_FALSE(outcome.output.contains("nebude otevřena")) << outcome.output.toStdString();
    EXPECT_EQ(PlanCount(program, "oddeleni"), "2");
    EXPECT_EQ(PlanCount(program, "ps"), "3");
    EXPECT_EQ(PlanCount(program, "drevina"), "2");
}

/// A shell whose project holds the plan of unit 417, loaded from the test server and saved.
class CentralLoad : public testing::Test {
protected:
    void SetUp() override
    {
        KIB_NEEDS_CENTRAL_SERVER();
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        central.emplace();
        FillBrezina(*central);
        OfferLogin(shell.folder, *central);
        shell.Start({project});
        Load(Answer::Ok, 0);
        ASSERT_EQ(PlanCounts(shell), QStringList({"2", "3", "2"}));
        shell.tool->Projects().Save();
        said = shell.prompt.Texts().size();
        ASSERT_FALSE(FailureReported());
    }

    /// Import dat > Centrální databáze with that answer to the login, and OK or Storno on that row of the
    /// unit list.
    void Load(Answer login, int row, bool confirmed = true)
    {
        shell.prompt.QueueAnswer(Answer::Yes);
        shell.prompt.QueueAnswer(login);
        const ModalOperator user([&](QDialog& dialog) { ChooseInUnitList(dialog, row, confirmed); });
        shell.tool->ExecuteScript("KIB\\Import\\12_CentralDatabase.ryn");
        shell.Settle();
    }

    /// What was said since the plan of unit 417 was saved.
    QStringList Said() const { return shell.prompt.Texts().mid(said); }

    /// An import that failed has said so last, and left the plan of unit 417.
    void ExpectImportUndone()
    {
        EXPECT_EQ(PlanCounts(shell), QStringList({"2", "3", "2"}));
        EXPECT_EQ(Said().last(),
                  "Import plánu nebyl dokončen. Tabulky plánu jsou vráceny do stavu před importem.");
        EXPECT_TRUE(Said().filter("Počet oddělení").isEmpty()) << Said().join('|').toStdString();
        // Nothing was imported: an unattended run that asked for the import ends as failed.
        EXPECT_TRUE(FailureReported());
    }

    RunningShell shell;
    const QString project = shell.WriteProject("Les");
    std::optional<CentralDatabase> central;
    qsizetype said = 0;
};

TEST_F(CentralLoad, StornoInTheUnitListOrACancelledLoginLeavesThePlanWithoutAnotherWord)
{
    central->Sql(
        "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (418, 0, 'Doubrava');"
        "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES (418, 0, 1, 1, 'a', '1')");
    struct Case {
        const char* what;
        Answer login;
        QStringList after; ///< What is said after the login's question.
    };
    for (const Case& when : {Case{"Storno in Seznam LHC", Answer::Ok, {}},
                             Case{"a cancelled login", Answer::Cancel, {"Databáze LHC nebude otevřena."}}}) {
        said = shell.prompt.Texts().size();
        // Unit 418 would change the plan.
        Load(when.login, 1, false);
        EXPECT_EQ(PlanCounts(shell), QStringList({"2", "3", "2"})) << when.what;
        ASSERT_GE(Said().size(), 2) << when.what;
        EXPECT_TRUE(Said().at(1).contains("USER NAME : kib")) << Said().at(1).toStdString();
        EXPECT_EQ(Said().mid(2), when.after) << when.what << ": " << Said().join('|').toStdString();
        // The user's own choice is no failure of the run.
        EXPECT_FALSE(FailureReported()) << when.what;
    }
}

TEST_F(CentralLoad, AConnectionThatDiesMidLoadLeavesTheOldPlan)
{
    // Unit 418 of thirty compartments, whose server ends the connection while compartment 20 is read, as a
    // server stopped mid-load does (57P01).
    QString rows;
    for (int number = 1; number <= 30; ++number)
        rows += QString("%1(418, 0, %2, 1, 'a', '1')").arg(rows.isEmpty() ? "" : ", ").arg(number);
    central->Sql(
        "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (418, 0, 'Doubrava');"
        "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES " +
        rows +
        ";"
        "ALTER TABLE DREVINA RENAME TO DREVINA_ROWS;"
        "CREATE VIEW DREVINA AS SELECT * FROM DREVINA_ROWS WHERE CASE WHEN LHC_KOD = 418 AND ODD >= 20 "
        "THEN pg_terminate_backend(pg_backend_pid()) ELSE TRUE END;"
        "INSERT INTO DREVINA_ROWS (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR) "
        "SELECT 418, 0, ODD, 1, 'a', '1', '1', '1', 'SM' FROM POROST WHERE LHC_KOD = 418");
    Load(Answer::Ok, 1);

    ExpectImportUndone();
    EXPECT_EQ(Said().filter("57P01").size(), 1) << Said().join('|').toStdString();
    EXPECT_TRUE(Said().filter("řádek.č.").isEmpty()) << Said().join('|').toStdString();
    // The protocol lists the compartments written before the failure, and then says that they are not kept.
    const QStringList protocol = shell.prompt.ProtocolLines();
    ASSERT_FALSE(protocol.filter(" uloženo: ").isEmpty()) << protocol.join('|').toStdString();
    EXPECT_EQ(protocol.last(),
              "Import plánu nebyl dokončen: oddělení, která protokol výše uvádí jako uložená, uložena nejsou.");
    EXPECT_FALSE(FileExists(shell.folder.Path("Projekty/Les.ZRI"))) << "no journal is left";

    shell.Start({project});
    EXPECT_EQ(PlanCounts(shell), QStringList({"2", "3", "2"}));
}

TEST_F(CentralLoad, ACompartmentNumberUnderTwoIdentitiesStopsTheImportAndLeavesTheOldPlan)
{
    // Compartment 5 of unit 418 twice, told apart by ODD_ID: the plan, which finds compartments by number,
    // would load the second into the first and leave its stand out.
    central->Sql(
        "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (418, 0, 'Doubrava');"
        "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES "
        "(418, 0, 4, 1, 'a', '1'), (418, 0, 5, 1, 'a', '1'), (418, 0, 5, 2, 'b', '1');"
        "INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P) VALUES "
        "(418, 0, 5, 1, 'a', '1', '1', 2), (418, 0, 5, 2, 'b', '1', '1', 3)");
    Load(Answer::Ok, 1);

    ExpectImportUndone();
    EXPECT_TRUE(Said().contains("Oddělení 5 je ve zdroji vícekrát. Plán může mít každé číslo oddělení jen "
                                "jednou."))
        << Said().join('|').toStdString();
    EXPECT_TRUE(shell.prompt.ProtocolLines().contains("Oddělení 5 neuloženo: číslo je ve zdroji podruhé."));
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
