#include "app/codelists/central/central_lookups.h"

#include "platform/core/scripted_prompt.h"
#include "platform/dataset/database.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace kib {
namespace {

TEST(CentralDatabase, IsEnteredAfterAFailedLoginAndAnswersNames)
{
    const test::TempFolder folder;
    const auto central = Database::Sqlite(folder.Path("central.s3db"), SqliteMode::Create);
    central->Query("CREATE TABLE C_MAJ (LHC_ID, MAJ_KOD, MAJ_DRUH, MAJ_NAZ)");
    central->Query("INSERT INTO C_MAJ VALUES ('1', '5', '2', 'Cizí'), ('7', '5', '2', ?)",
                   {QString(600, u'ř')});
    // The driver manager loads and unloads unixODBC's ini library, which never frees what it has read; while
    // that library stays loaded, what it holds is not lost.
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    const QString sources = "[Test]\nDriver=SQLite3\nDatabase=" + folder.Path("central.s3db") + '\n';
    qputenv("ODBCINI", folder.Write("odbc.ini", sources.toUtf8()).toUtf8());

    const ScriptedPrompt prompt;
    const auto lookups = New<TFOraKZL>();
    // Without a login window the prompt is asked whether to take the offered login; its safe answer declines.
    EXPECT_FALSE(TFOraKZL::ConnectDatabaseNaAno(lookups->KZL_Database));
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts().front().startsWith("Vyběr database LHP :"));
    EXPECT_THROW(lookups->KU_nazev("1"), CentralDatabaseError);

    // No password is built in: without one in the data settings, none is offered. The one typed is told nowhere.
    std::vector<Login> offers;
    const LoginPrompt former = InstallLoginPrompt([&](Login login) -> std::optional<Login> {
        offers.push_back(login);
        login.alias = offers.size() == 1 ? "Unknown" : "Test";
        login.password = "Heslo-7431";
        return offers.size() <= 2 ? std::optional(login) : std::nullopt;
    });
    const bool connected = TFOraKZL::ConnectDatabaseNaAno(lookups->KZL_Database);
    InstallLoginPrompt(former);
    ASSERT_TRUE(connected);
    EXPECT_EQ(offers.front().password, "");
    EXPECT_EQ(prompt.Texts().value(2), "Databázi nelze připojit. Zkuste to znovu.");
    EXPECT_FALSE(prompt.Texts().join(' ').contains("Heslo-7431"));

    lookups->FLHC_ID = "7";
    EXPECT_EQ(lookups->MAJ_NAZ("5", "2"), QString(600, u'ř'));
    EXPECT_EQ(lookups->MAJ_NAZ("x' OR ''='", "2"), "-x' OR ''='-");
    EXPECT_THROW(lookups->OLH_NAZEV("1"), CentralDatabaseError);
}

} // namespace
} // namespace kib
