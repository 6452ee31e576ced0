#include "app/codelists/central/central_connection.h"
#include "app/codelists/central/central_units.h"
#include "app/codelists/central/server_watch.h"
#include "app/forest/tree/all.h"
#include "app/storage/unit/central_source.h"
#include "app/storage/unit/central_selection_window.h"
#include "app/storage/unit/central_window.h"
#include "app/storage/unit/central_dialogs.h"
#include "kernel/global_settings.h"
#include "platform/core/paths.h"
#include "platform/core/pump.h"
#include "platform/core/scoped_value.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"

#include "tests/support/central_database.h"
#include "tests/support/czech_locale.h"
#include "tests/support/test_unit.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kib::test {
namespace {

using testing::ElementsAre;

class CentralReader : public testing::Test {
protected:
    void SetUp() override
    {
        KIB_NEEDS_CENTRAL_SERVER();
        central.emplace();
        former =
            InstallLoginPrompt([this](const Login&) -> std::optional<Login> { return central->TestLogin(); });
    }
    void TearDown() override
    {
        if (central)
            InstallLoginPrompt(former);
    }

    /// A stand with one group, storey and species below it; the group's children carry the group's
    /// designation as stored.
    void Stand(const QString& unitVariant, int number, int identity, const QString& letter,
               const QString& group, const QString& species, int stock)
    {
        const std::map<QString, QString> stand = {{"LHC_KOD", "417"},
                                                  {"LHC_KOD_ID", unitVariant},
                                                  {"ODD", QString::number(number)},
                                                  {"ODD_ID", QString::number(identity)},
                                                  {"DIL", letter},
                                                  {"POR", "1"}};
        const auto with = [&](std::map<QString, QString> more) {
            more.insert(stand.begin(), stand.end());
            return more;
        };
        central->Insert("POROST", with({{"MAJ_KOD", "12"},
                                        {"OLH", "77"},
                                        {"OR_UR1_KOD", "5"},
                                        {"OR_UR2_KOD", "5"},
                                        {"OR_UR3_KOD", "7"},
                                        {"POR_TEXT", "Pod skálou"}}));
        central->Insert("POROST_SKUP", with({{"PSK", group}, {"PSK_P", "2.5"}, {"PSK_TEXT", "břeh"}}));
        central->Insert("ETAZ", with({{"PSK", group}, {"ETAZ", group}, {"VEK", "45"}, {"ETAZ_PP", "2.5"}}));
        central->Insert("DREVINA", with({{"PSK", group},
                                         {"ETAZ", group},
                                         {"DR_ZKR", species},
                                         {"DR_ZAS_CEL", QString::number(stock)},
                                         {"OBJ_SOUSI", "5"}}));
        central->Insert("SKODY", with({{"PSK", group},
                                       {"ETAZ", group},
                                       {"DR_ZKR", species},
                                       {"POSKOZ_D", "2"},
                                       {"POSKOZ_R", "30"}}));
        central->Insert(
            "DREV_ZALES",
            with({{"PSK", group}, {"ETAZ", group}, {"ZAL_DR", "BK"}, {"ZAL_DRUH", "1"}, {"ZAL_P", "0.4"}}));
        central->Insert("PREKRYV", with({{"KATEGORIE", "32a"}}));
        central->Insert("BEZLESI", with({{"BZL", "1"}, {"BZL_ID", "1"}, {"BZL_P", "0.5"}}));
        central->Insert("JINE_POZ", with({{"JP", "5"}, {"JP_ID", "1"}, {"MAJ_KOD", "12"}, {"JP_P", "1.25"}}));
    }

    void FillUnits()
    {
        central->Sql(
            "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) VALUES "
            "(417, 0, 'Březina', '2010-01-01', '2019-12-31', 200, 500), "
            "(417, 1, 'Březina II', '2020-01-01', '2029-12-31', 0, 0)");
        // Stored out of order; compartment 7 twice, the second by another identity.
        Stand("0", 9, 1, "a", "3", "DB", 100);
        Stand("0", 7, 1, "b", "1", "BK", 200);
        Stand("0", 7, 1, "a", "1", "SM", 300);
        Stand("0", 7, 2, "a", "2", "JD", 50);
        Stand("1", 7, 1, "c", "1", "SM", 1000);
    }

    const PlanProgramFolder program;
    ScriptedPrompt prompt;
    std::optional<CentralDatabase> central;
    LoginPrompt former;
};

int StockOf(TOddeleni& compartment)
{
    int stock = 0;
    for (TDrevina* row : compartment.Rows())
        stock += row->GetPropertyIntByName("DR_ZAS_CEL");
    return stock;
}

TEST_F(CentralReader, LoadsTheChosenUnitDownToDamage)
{
    FillUnits();
    const Owned<TLesniCelek> unit = UnitOn("ALIAS", true);
    EXPECT_EQ(unit->GetTypDatLHP(), TTypDatLHP::OraIDC);
    QStringList status;
    unit->infoEdit = [&](const QString& text) { status << text; };
    unit->nactiPrvniOddeleni();
    // A load of thousands of compartments shows its progress row by row.
    for (const QString text :
         {"před načtením porostu ", "načten porost Porost: ", "načteny polozky porostu Porost: ",
          "Před načtením porostní skupiny ", "načtena porostní skupina Porost: ", "pred načtením etáže ",
          "načtena etáž ", "Před načtením kategorie ", "načtena kategorie ", "Před načtením bezlesi ",
          "načteno bezlesí ", "Před načtením jiných pozemků ", "načten jiný pozemek "})
        EXPECT_TRUE(std::ranges::any_of(status, [&](const QString& shown) { return shown.startsWith(text); }))
            << text.toStdString() << " in " << status.join('|').toStdString();
    // Unattended, the list of units stands on the first one.
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 417);
    EXPECT_EQ(unit->LHC()->FLHC_KOD_ID, 0);
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, "Březina");
    EXPECT_EQ(unit->LHC()->FLHP_DO, "31.12.2019");
    EXPECT_EQ(unit->LHC()->FETAT_TO, 200);
    EXPECT_EQ(unit->LHC()->FETAT_TV, 300);

    std::vector<std::pair<int, int>> walked;
    for (;;) {
        TOddeleni& compartment = *unit->LHC()->Oddeleni();
        walked.emplace_back(compartment.FODD, StockOf(compartment));
        if (unit->KonecOddeleni())
            break;
        unit->nactiOddeleni(false);
    }
    // Each identity of a number is a compartment of its own; the sibling unit's rows stay out.
    EXPECT_THAT(walked, ElementsAre(std::pair(7, 500), std::pair(7, 50), std::pair(9, 100)));

    const Owned<TOddeleni> seven = unit->OddeleniDleCislaBezTransformace(7);
    ASSERT_TRUE(seven.Get());
    EXPECT_EQ(seven->GetPropertyIntByName("ODD_ID"), 1);
    ASSERT_EQ(seven->Stands().size(), 2u);
    TPorost& stand = *seven->Stands().front();
    EXPECT_EQ(stand.FPOR_TEXT, "Pod skálou");
    EXPECT_EQ(stand.GetPropertyStringByName("OLH_98"), "77");
    // The model keeps two levels of one number apart.
    ASSERT_EQ(stand.Org_UrovenMN()->Count(), 3);
    EXPECT_EQ(stand.Org_UrovenMN()->At(1)->FORG_UROVEN, 5);
    EXPECT_EQ(stand.Org_UrovenMN()->At(2)->FORG_UROVEN, 7);
    EXPECT_EQ(stand.Kategorie1MN()->Count(), 1);
    EXPECT_EQ(stand.BezlesiMN()->Count(), 1);
    EXPECT_EQ(stand.JinyPozemekMN()->Count(), 1);
    ASSERT_EQ(stand.Groups().size(), 1u);
    TPorostniSkupina& group = *stand.Groups().front();
    EXPECT_DOUBLE_EQ(group.GetPropertyFloatByName("PSK_P"), 2.5);
    // The group's children are found by its designation as stored, whatever its setter made of it.
    ASSERT_EQ(group.EtazMN()->Count(), 1);
    TEtaz& storey = *group.EtazMN()->At(0);
    EXPECT_EQ(storey.GetPropertyStringByName("ZAL_DRUH"), "1");
    EXPECT_EQ(storey.ZalesneniMN()->Count(), 1);
    ASSERT_EQ(storey.DrevinaMN()->Count(), 1);
    TDrevina& species = *storey.DrevinaMN()->At(0);
    EXPECT_EQ(species.GetPropertyIntByName("PROC_SOUS"), 5);
    ASSERT_EQ(species.PoskozeniMN()->Count(), 1);
    EXPECT_EQ(species.PoskozeniMN()->At(0)->GetPropertyIntByName("POSKOZ_R"), 30);
    EXPECT_FALSE(unit->OddeleniDleCislaBezTransformace(8).Get());
    EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
}

TEST_F(CentralReader, ALoadTakesTheUnitAsItStoodWhileAnotherPlannerReplacesIt)
{
    FillUnits();
    const Owned<TLesniCelek> unit = UnitOn("ALIAS", true);
    // Once the first stand is read, another planner deletes the unit's species and its compartment 9 and
    // changes its groups, and commits.
    bool replaced = false;
    unit->infoEdit = [&](const QString& text) {
        if (text.startsWith("načten porost ") && !std::exchange(replaced, true))
            central->Sql("DELETE FROM DREVINA WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0;"
                         "DELETE FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9;"
                         "UPDATE POROST_SKUP SET PSK_P = 9 WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0");
    };
    unit->nactiPrvniOddeleni();
    std::vector<std::pair<int, int>> walked;
    for (;;) {
        TOddeleni& compartment = *unit->LHC()->Oddeleni();
        walked.emplace_back(compartment.FODD, StockOf(compartment));
        for (TPorost* stand : compartment.Stands())
            for (TPorostniSkupina* group : stand->Groups())
                EXPECT_DOUBLE_EQ(group->GetPropertyFloatByName("PSK_P"), 2.5);
        if (unit->KonecOddeleni())
            break;
        unit->nactiOddeleni(false);
    }
    EXPECT_TRUE(replaced);
    EXPECT_THAT(walked, ElementsAre(std::pair(7, 500), std::pair(7, 50), std::pair(9, 100)));
}

TEST_F(CentralReader, ABadValueIsToldByTableAndColumnAndTheRestRead)
{
    FillUnits();
    central->Sql("ALTER TABLE ETAZ ALTER COLUMN VEK TYPE VARCHAR(10); UPDATE ETAZ SET VEK = 'x5';"
                 "ALTER TABLE DREVINA DROP COLUMN OBJ_SOUSI");
    const Owned<TLesniCelek> unit = UnitOn("ALIAS", true);
    const Owned<TOddeleni> nine = unit->OddeleniDleCislaBezTransformace(9);
    ASSERT_TRUE(nine.Get());
    EXPECT_EQ(StockOf(*nine), 100);
    const QString told = prompt.Texts().join('|');
    EXPECT_TRUE(told.contains("V tabulce ETAZ má sloupec VEK hodnotu \"x5\"")) << told.toStdString();
    EXPECT_TRUE(told.contains("V tabulce DREVINA chybí sloupec OBJ_SOUSI.")) << told.toStdString();
}

TEST_F(CentralReader, ACompartmentKeyThatIsNoWholeNumberIsToldOnceAndItsCompartmentLeftOut)
{
    // The shipped tables on a server that keeps a text in a number column as it was given, and without the
    // keys' NOT NULL, as a colleague's may be: such a compartment has no number to be read by, nor one that
    // the plan could keep.
    const auto lax = Database::Sqlite(CentralDatabase::LaxFile(), SqliteMode::Create);
    QStringList schema = CentralSchemaSql().remove(" NOT NULL").split('\n');
    schema.removeIf([](const QString& line) { return line.startsWith("--"); });
    for (const QString& statement : schema.join('\n').split(';'))
        if (!statement.trimmed().isEmpty())
            lax->Query(statement);
    lax->Query("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (417, 0, 'Březina')");
    lax->Query(
        "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES (417, 0, 7, 1, 'a', '1'), "
        "(417, 0, '9x', 1, 'a', '1'), (417, 0, 7, '2a', 'b', '1'), (417, 0, 0, 0, 'c', '1'), "
        "(417, 0, NULL, 1, 'd', '1')");
    lax->Query("INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P) VALUES "
               "(417, 0, 7, 1, 'a', '1', '1', 2.5), (417, 0, 0, 0, 'c', '1', '1', 1)");
    InstallLoginPrompt([](const Login&) -> std::optional<Login> { return CentralDatabase::LaxLogin(); });
    const Owned<TLesniCelek> unit = UnitOn("ALIAS", true);
    // Compartment 0 is the one stored under that number, not one of the texts.
    EXPECT_THAT(WalkedNumbers(*unit), ElementsAre(0, 7));
    const Owned<TOddeleni> zero = unit->OddeleniDleCislaBezTransformace(0);
    ASSERT_TRUE(zero.Get());
    EXPECT_EQ(zero->Stands().size(), 1u);
    EXPECT_EQ(zero->SubCompartments().front()->GetPropertyStringByName("DIL"), "c");
    // In the server's order: a key without a value first, then numbers before texts.
    EXPECT_THAT(
        prompt.Texts(),
        ElementsAre("V tabulce POROST je sloupec ODD prázdný. Porosty s touto hodnotou nebudou načteny.",
                    "V tabulce POROST má sloupec ODD_ID hodnotu \"2a\", která není celé číslo. Porosty "
                    "s touto hodnotou nebudou načteny.",
                    "V tabulce POROST má sloupec ODD hodnotu \"9x\", která není celé číslo. Porosty s "
                    "touto hodnotou nebudou načteny."));
}

TEST_F(CentralReader, AThinningLimitBeyondTheRangeOfNumbersIsToldAndLeftAtNought)
{
    // The thinning limit is the total less the regeneration limit: each fits the server's integers, their
    // difference does not.
    FillUnits();
    central->Sql("UPDATE LHC SET ETAT_TC = -2147483648 WHERE LHC_KOD_ID = 0");
    const Owned<TLesniCelek> unit = UnitOn("ALIAS", true);
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->LHC()->FETAT_TO, 200);
    EXPECT_EQ(unit->LHC()->FETAT_TV, 0);
    EXPECT_THAT(prompt.Texts(), ElementsAre("V tabulce LHC nelze od ETAT_TC -2147483648 odečíst ETAT_TO 200."));
}

TEST_F(CentralReader, OnACzechMachineTheServersNumbersKeepTheirDecimalPoint)
{
    // The driver formats and reads numbers with the C library, which would give it the decimal comma.
    const CzechLocale czech;
    if (!czech.Missing().isEmpty())
        GTEST_SKIP() << czech.Missing().toStdString();
    CentralConnection connection;
    connection.Connect(central->TestLogin());
    const CentralRows read =
        connection.Query("SELECT CAST(12.5 AS DOUBLE PRECISION) AS D, CAST(0.25 AS NUMERIC(5, 2)) AS N, "
                         "CAST(1.75 AS REAL) AS R, CAST(? AS DOUBLE PRECISION) * 2 AS P",
                         {"2.75"}, {CentralKind::Real});
    EXPECT_THAT(read.rows.at(0), ElementsAre("12.5", "0.25", "1.75", "5.5"));
}

TEST_F(CentralReader, AMissingSourceIsToldAndTheLoginEnds)
{
    InstallLoginPrompt([](const Login& offered) -> std::optional<Login> {
        Login login = offered;
        login.alias = "NoSuchSource";
        return login;
    });
    EXPECT_FALSE(ConnectCentralDatabase(*std::make_unique<CentralConnection>()));
    EXPECT_TRUE(prompt.Texts().contains("Databázi nelze připojit. Zkuste to znovu."));
    // Cancelled, the unit is not opened.
    InstallLoginPrompt([](const Login&) -> std::optional<Login> { return std::nullopt; });
    EXPECT_ANY_THROW(UnitOn("ALIAS", true)->nactiPrvniOddeleni());
    EXPECT_TRUE(prompt.Texts().contains("Databáze LHC nebude otevřena."));
    // The enterprise database's cancel ends its load as quietly, after the one message.
    EXPECT_THROW(UnitOn("KZL-Oracle", true)->nactiPrvniOddeleni(), Abandoned);
    EXPECT_EQ(prompt.Texts().count("Databáze podniku nebude otevřena."), 1);
}

/// Ends the test process when what it watches still waits after 20 s: the waits tested here waited for good
/// before, and the test ends itself rather than wait with them, after `lastly`.
class Watchdog {
public:
    explicit Watchdog(const char* what, std::function<void()> lastly = {})
        : thread_([this, what, lastly = std::move(lastly)] {
              for (int tenth = 0; tenth < 200 && !done_; ++tenth)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!done_) {
                  std::fprintf(stderr, "%s still waits after 20 s\n", what);
                  if (lastly)
                      lastly();
                  std::_Exit(1);
              }
          })
    {
        clock_.start();
    }
    /// How long it watched.
    qint64 Stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
        return clock_.elapsed();
    }
    ~Watchdog() { Stop(); }

private:
    std::atomic<bool> done_ = false;
    QElapsedTimer clock_;
    std::thread thread_;
};

TEST_F(CentralReader, AServerThatTakesTheLoginAndSaysNothingIsToldWithinItsTime)
{
    const int before = std::exchange(DatabaseLoginSeconds, 2);
    int asked = 0;
    InstallLoginPrompt([&asked](const Login&) -> std::optional<Login> {
        if (asked++ > 0)
            return std::nullopt;
        return CentralDatabase::SilentLogin();
    });
    Watchdog watchdog("The login to a server that says nothing");
    EXPECT_FALSE(ConnectCentralDatabase(*std::make_unique<CentralConnection>()));
    EXPECT_LT(watchdog.Stop(), 15'000);
    DatabaseLoginSeconds = before;
    EXPECT_TRUE(prompt.Texts().contains("Databázi nelze připojit. Zkuste to znovu."));
    EXPECT_TRUE(prompt.Texts().join('\n').contains("Server databáze CentralSilent neodpověděl do 2 s."))
        << prompt.Texts().join('\n').toStdString();
}

/// Runs the work on a thread that looks names up with a resolver of the test's own: the thread's own mount
/// namespace shows a resolv.conf of the test's in place of the system's, which stays as it is. The resolver
/// takes each question and, without `answerAfter`, never answers, as one whose server is down does; with it,
/// it answers so late, each name with 127.0.0.1 and no IPv6 address. `asked` counts the questions. Why it
/// cannot, or nothing.
std::optional<std::string> WithResolver(const std::function<void()>& work,
                                        std::optional<std::chrono::milliseconds> answerAfter = std::nullopt,
                                        std::atomic<int>* asked = nullptr)
{
    // The resolver listens on port 53 of an address of the loopback that no other test run takes.
    const int resolver = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    bool bound = false;
    for (int attempt = 0; attempt < 20 && !bound; ++attempt) {
        address.sin_addr.s_addr = htonl(0x7f000000u | (1u + std::rand() % 0xfffffdu));
        bound = bind(resolver, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    if (!bound) {
        close(resolver);
        return "no port 53 on the loopback (a resolver needs it, and root)";
    }
    std::atomic<bool> ending = false;
    std::vector<std::thread> answers;
    std::thread listening([&] {
        for (;;) {
            pollfd waiting{resolver, POLLIN, 0};
            if (ending)
                return;
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            unsigned char question[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t got = recvfrom(resolver, question, sizeof(question), 0,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got < 17)
                continue;
            if (asked)
                ++*asked;
            if (!answerAfter)
                continue;
            // The question's name ends with a label of no length; its type and class follow.
            size_t end = 12;
            while (end < size_t(got) && question[end] != 0)
                end += question[end] + 1;
            end += 5;
            if (end > size_t(got))
                continue;
            std::vector<unsigned char> answer(question, question + end);
            const bool forIPv4 = question[end - 4] == 0 && question[end - 3] == 1;
            answer[2] = 0x81, answer[3] = 0x80;
            answer[6] = 0, answer[7] = forIPv4 ? 1 : 0;
            answer[8] = answer[9] = answer[10] = answer[11] = 0;
            if (forIPv4)
                answer.insert(answer.end(), {0xc0, 0x0c, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 1});
            answers.emplace_back([&, answer, from, fromLength] {
                std::this_thread::sleep_for(*answerAfter);
                sendto(resolver, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                       fromLength);
            });
        }
    });
    const TempFolder folder;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    const QString conf = folder.Write("resolv.conf", QByteArray("nameserver ") + text + "\n");
    std::optional<std::string> missing;
    std::thread([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(conf.toUtf8().constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
            missing = "no mount namespace of the test's own";
            return;
        }
        work();
    }).join();
    ending = true;
    listening.join();
    for (std::thread& answering : answers)
        answering.join();
    close(resolver);
    return missing;
}

TEST_F(CentralReader, AServerNameThatTheResolverDoesNotAnswerIsToldWithinTheLoginTime)
{
    const ScopedValue seconds(DatabaseLoginSeconds, 2);
    std::optional<std::string> failure, tnsFailure;
    qint64 took = 0;
    const std::optional<std::string> missing = WithResolver([&] {
        QElapsedTimer clock;
        clock.start();
        try {
            CentralConnection().Connect(CentralDatabase::UnresolvedLogin());
        } catch (const CentralDatabaseError& error) {
            failure = error.Text().toStdString();
        }
        took = clock.elapsed();
        // An Oracle's TNS name is its driver's to resolve (here a driver that is not installed).
        try {
            CentralConnection().Connect(CentralDatabase::TnsNameLogin());
        } catch (const CentralDatabaseError& error) {
            tnsFailure = error.Text().toStdString();
        }
    });
    if (missing)
        GTEST_SKIP() << *missing;
    // The resolver's own patience is ten seconds at least.
    EXPECT_LT(took, 4'000);
    EXPECT_EQ(failure,
              "Adresu serveru databáze CentralUnresolved (central.kib-test.example) se nepodařilo zjistit "
              "do 2 s.");
    ASSERT_TRUE(tnsFailure);
    EXPECT_THAT(*tnsFailure, testing::Not(testing::HasSubstr("Adresu serveru")));
}

// The driver is given the address that the login's own look-up found: a slow resolver is asked once, and the
// login keeps to its time.
TEST_F(CentralReader, AServerNameIsLookedUpOnceForALogin)
{
    const ScopedValue seconds(DatabaseLoginSeconds, 2);
    // A password that a connection string must take in braces, with a brace that closes them.
    const QString password = "a};b}}c{=d";
    // Roles belong to the whole server, which other test programs share.
    const QString role = "kib_named_" + central->Name().section('_', 1);
    central->Sql("CREATE ROLE " + role +
                 " LOGIN PASSWORD 'a};b}}c{=d' IN ROLE kib_password_login; GRANT USAGE ON SCHEMA " +
                 "public TO " + role + "; GRANT ALL ON ALL TABLES IN SCHEMA public TO " + role);
    const auto dropped = qScopeGuard([&] { central->Sql("DROP OWNED BY " + role + "; DROP ROLE " + role); });
    std::atomic<int> asked = 0;
    int oneLookUp = 0;
    qint64 took = 0;
    std::optional<std::string> failure, refusal;
    QString rows;
    const std::optional<std::string> missing = WithResolver(
        [&] {
            // What one look-up of the name asks.
            addrinfo hints{};
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            if (getaddrinfo(CentralDatabase::UnresolvedHost().toUtf8().constData(), nullptr, &hints,
                            &found) == 0)
                freeaddrinfo(found);
            oneLookUp = asked.exchange(0);
            QElapsedTimer clock;
            clock.start();
            try {
                CentralConnection connection;
                connection.Connect(CentralDatabase::NamedLogin(role, password));
                took = clock.elapsed();
                rows = connection.Query("SELECT COUNT(*) FROM MAJETEK").Text(0, "count");
            } catch (const CentralDatabaseError& error) {
                failure = error.Text().toStdString();
            }
            // The password is the server's to check.
            try {
                CentralConnection().Connect(CentralDatabase::NamedLogin(role, "a};b"));
            } catch (const CentralDatabaseError& error) {
                refusal = error.Text().toStdString();
            }
        },
        std::chrono::milliseconds(1200), &asked);
    if (missing)
        GTEST_SKIP() << *missing;
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(rows, "0");
    ASSERT_GT(oneLookUp, 0);
    EXPECT_EQ(asked, 2 * oneLookUp);
    // One look-up and the login: within the login's time.
    EXPECT_LT(took, 2'000);
    ASSERT_TRUE(refusal);
    EXPECT_THAT(*refusal, testing::HasSubstr("password"));
    EXPECT_THAT(*refusal, testing::Not(testing::HasSubstr("a};b")));
}

TEST(CentralLogin, PostgreSqlsDriverIsGivenEachAddressBesideItsNameAfterTheDataSourcesOwnOptions)
{
    const ResolvedHost one{"db.example", {"10.0.0.7"}};
    const ResolvedHost two{"db.example", {"10.0.0.7", "fd00::7"}};
    const struct {
        bool postgres;
        QString own;
        std::vector<ResolvedHost> hosts;
        QString pqopt;
    } cases[] = {
        {true, "", {one}, "host=db.example hostaddr=10.0.0.7"},
        {true, "", {two, {"b.example", {"10.0.0.8"}}},
         "host=db.example,db.example,b.example hostaddr=10.0.0.7,fd00::7,10.0.0.8"},
        {true, "keepalives=1", {one}, "keepalives=1 host=db.example hostaddr=10.0.0.7"},
        // What the data source names itself it keeps; a name that the resolver did not know is the driver's.
        {true, "hostaddr=10.1.1.1", {one}, ""},
        {true, "keepalives=1 host=other", {one}, ""},
        {true, "", {one, {"unknown.example", {}}}, ""},
        {false, "", {one}, ""},
    };
    for (const auto& c : cases) {
        const ServerAddress server{.host = "db.example", .takesAddresses = c.postgres, .driverOptions = c.own};
        EXPECT_EQ(PqoptWithAddresses(server, c.hosts), c.pqopt) << c.own.toStdString();
    }
}

TEST_F(CentralReader, AServerThatAnswersWrongIsToldAndLeavesNothingConnected)
{
    const ScopedValue seconds(DatabaseLoginSeconds, 2);
    struct Case {
        const char* what;
        Login login;
        const char* told;
    };
    for (const Case& wrong :
         {Case{"another protocol", CentralDatabase::OtherProtocolLogin(), "Chyba databáze"},
          Case{"a close at once", CentralDatabase::ClosingLogin(), "Chyba databáze"},
          Case{"silence", CentralDatabase::SilentLogin(),
               "Server databáze CentralSilent neodpověděl do 2 s."}}) {
        SCOPED_TRACE(wrong.what);
        CentralConnection connection;
        Watchdog watchdog(wrong.what);
        EXPECT_THAT([&] { connection.Connect(wrong.login); },
                    testing::ThrowsMessage<CentralDatabaseError>(testing::HasSubstr(wrong.told)));
        EXPECT_LT(watchdog.Stop(), 15'000);
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_THROW(connection.Query("SELECT 1"), CentralDatabaseError);
    }
}

TEST_F(CentralReader, AConnectionThatTheServerEndsIsToldLostAndTheNextWorkLogsInAgain)
{
    CentralConnection connection;
    ASSERT_TRUE(ConnectCentralDatabase(connection));
    connection.Query("INSERT INTO MAJETEK VALUES (900, 0, '12', 'Obec')");
    // As a restart of the server or its administrator ends the session.
    central->Sql("SELECT pg_terminate_backend(" +
                 connection.Query("SELECT pg_backend_pid() AS P").Text(0, "P") + ")");
    EXPECT_THAT([&] { connection.Query("SELECT 1"); },
                testing::ThrowsMessage<CentralConnectionLost>(
                    testing::HasSubstr("Spojení se serverem databáze CentralTest je ztraceno.")));
    EXPECT_FALSE(connection.IsConnected());
    // What was not committed is gone: a commit now is no success.
    EXPECT_THROW(connection.Commit(), CentralDatabaseError);
    EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM MAJETEK WHERE LHC_KOD = 900"), "0");
    ASSERT_TRUE(ConnectCentralDatabase(connection));
    EXPECT_EQ(connection.Query("SELECT COUNT(*) AS N FROM MAJETEK").Text(0, "N"), "0");
}

TEST_F(CentralReader, AStatementThatALockHoldsIsToldWithinItsTimeAndItsTransactionRolledBack)
{
    const int before = std::exchange(DatabaseQuerySeconds, 2);
    CentralConnection holder, waiting;
    holder.Connect(central->TestLogin());
    holder.Query("LOCK TABLE POROST IN ACCESS EXCLUSIVE MODE");
    waiting.Connect(central->TestLogin());
    waiting.Query("INSERT INTO MAJETEK VALUES (900, 0, '12', 'Obec')");
    Watchdog watchdog("A statement that a lock holds");
    EXPECT_THAT([&] { waiting.Query("SELECT COUNT(*) FROM POROST"); },
                testing::ThrowsMessage<CentralDatabaseTimeout>(
                    testing::HasSubstr("Server databáze CentralTest neodpověděl do 2 s.")));
    EXPECT_LT(watchdog.Stop(), 15'000);
    DatabaseQuerySeconds = before;
    // Nothing of the broken transaction is committed by a later commit; the connection goes on.
    waiting.Commit();
    EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM MAJETEK WHERE LHC_KOD = 900"), "0");
    holder.Rollback();
    EXPECT_EQ(waiting.Query("SELECT COUNT(*) AS N FROM POROST").Text(0, "N"), "0");
}

/// The server's process of a connection stopped for the test's time, as a hung server's is.
class StoppedServerProcess {
public:
    explicit StoppedServerProcess(CentralConnection& connection)
        : process_(connection.Query("SELECT pg_backend_pid() AS P").Text(0, "P").toInt())
    {
        kill(process_, SIGSTOP);
    }
    ~StoppedServerProcess() { Resume(); }
    void Resume() const { kill(process_, SIGCONT); }
    StoppedServerProcess(const StoppedServerProcess&) = delete;
    StoppedServerProcess& operator=(const StoppedServerProcess&) = delete;

private:
    pid_t process_;
};

TEST_F(CentralReader, AServerWhoseProcessStopsIsToldWithinItsTimeAndItsWorkIsNotCommitted)
{
    const int before = std::exchange(DatabaseQuerySeconds, 2);
    struct Case {
        const char* what;
        std::function<void(CentralConnection&)> call;
        const char* told;
        bool commits = false;
    };
    for (const Case& stalled :
         {Case{"A statement on a stopped server", [](CentralConnection& c) { c.Query("SELECT COUNT(*) FROM POROST"); },
               "Server databáze CentralTest neodpověděl do 2 s."},
          // The server may still commit what it was sent once it goes on, and the planner is told so.
          Case{"A commit on a stopped server", [](CentralConnection& c) { c.Commit(); },
               "Server databáze CentralTest neodpověděl do 2 s.\nNelze zjistit, zda server změny uložil.", true}}) {
        CentralConnection waiting;
        waiting.Connect(central->TestLogin());
        waiting.Query("INSERT INTO MAJETEK VALUES (900, 0, '12', 'Obec')");
        {
            const StoppedServerProcess stopped(waiting);
            // A test that fails leaves no process of the shared server stopped.
            Watchdog watchdog(stalled.what, [&] { stopped.Resume(); });
            EXPECT_THAT([&] { stalled.call(waiting); },
                        testing::ThrowsMessage<CentralDatabaseTimeout>(testing::HasSubstr(stalled.told)))
                << stalled.what;
            EXPECT_LT(watchdog.Stop(), 15'000) << stalled.what;
            // The lost connection tells each later statement as failed, and ends without waiting.
            EXPECT_THROW(waiting.Query("SELECT 1"), CentralDatabaseError) << stalled.what;
            Watchdog ending("The end of a connection to a stopped server", [&] { stopped.Resume(); });
            waiting.Disconnect();
            EXPECT_LT(ending.Stop(), 10'000);
        }
        if (!stalled.commits) {
            EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM MAJETEK WHERE LHC_KOD = 900"), "0");
        }
    }
    DatabaseQuerySeconds = before;
}

/// Makes the server do `what` (PL/pgSQL statements) at the commit of a transaction that changed `table` by
/// `event`, once for each transaction.
void AtCommit(const CentralDatabase& database, const QString& table, const QString& event, const QString& what)
{
    database.Sql("CREATE OR REPLACE FUNCTION kib_at_commit() RETURNS trigger AS $$ BEGIN "
                 "IF current_setting('kib.done', true) IS DISTINCT FROM txid_current()::text THEN "
                 "PERFORM set_config('kib.done', txid_current()::text, true); " + what + " END IF; "
                 "RETURN NULL; END $$ LANGUAGE plpgsql; DROP TRIGGER IF EXISTS kib_at_commit ON " + table +
                 "; CREATE CONSTRAINT TRIGGER kib_at_commit AFTER " + event + " ON " + table +
                 " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kib_at_commit()");
}
/// A commit that outlasts a `DatabaseQuerySeconds` of 1 and the late answer allowed after it.
const QString kSlowCommit = "PERFORM pg_sleep(8);";
/// A session that the server ends while it commits, as a restart or an administrator does.
const QString kSessionEndedInCommit = "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5);";

TEST_F(CentralReader, ACommitWhoseConnectionEndsBeforeItsAnswerTellsThatNobodyCanKnowWhetherItWasKept)
{
    AtCommit(*central, "MAJETEK", "INSERT", kSessionEndedInCommit);
    CentralConnection connection;
    ASSERT_TRUE(ConnectCentralDatabase(connection));
    connection.Query("INSERT INTO MAJETEK VALUES (900, 0, '12', 'Obec')");
    EXPECT_THAT([&] { connection.Commit(); },
                testing::ThrowsMessage<CentralCommitCutOff>(testing::AllOf(
                    testing::HasSubstr("Spojení se serverem databáze CentralTest je ztraceno."),
                    testing::HasSubstr("Nelze zjistit, zda server změny uložil."))));
    EXPECT_FALSE(connection.IsConnected());
    // A connection found gone by a statement before the commit has sent none: its work is told lost, no more.
    ASSERT_TRUE(ConnectCentralDatabase(connection));
    connection.Query("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID) VALUES (900, 0)");
    central->Sql("SELECT pg_terminate_backend(" + connection.Query("SELECT pg_backend_pid() AS P").Text(0, "P") +
                 ")");
    try {
        connection.Query("SELECT 1");
        ADD_FAILURE() << "the statement went through";
    } catch (const CentralConnectionLost& lost) {
        EXPECT_FALSE(CommitOutcomeUnknown(lost));
    }
    EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM LHC WHERE LHC_KOD = 900"), "0");
}

/// A listener on 127.0.0.1 that the system takes connections for and that never reads them.
class IdleListener {
public:
    IdleListener() : socket_(socket(AF_INET, SOCK_STREAM, 0))
    {
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address_);
        EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address_), length), 0);
        EXPECT_EQ(listen(socket_, 1024), 0);
        EXPECT_EQ(getsockname(socket_, reinterpret_cast<sockaddr*>(&address_), &length), 0);
    }
    ~IdleListener() { close(socket_); }
    IdleListener(const IdleListener&) = delete;
    IdleListener& operator=(const IdleListener&) = delete;

    /// A socket connected to it.
    int Connected() const
    {
        const int connected = socket(AF_INET, SOCK_STREAM, 0);
        ::connect(connected, reinterpret_cast<const sockaddr*>(&address_), sizeof(address_));
        return connected;
    }

private:
    int socket_;
    sockaddr_in address_{};
};

TEST_F(CentralReader, AStoppedServerShutsItsOwnConnectionAndNoSocketOpenedMeanwhile)
{
    const int before = std::exchange(DatabaseQuerySeconds, 1);
    // While the login runs, another thread connects elsewhere, as a web map's requests do.
    const IdleListener elsewhere;
    std::vector<int> others;
    std::mutex othersLock;
    std::atomic<bool> loggingIn = true;
    std::thread opener([&] {
        for (int i = 0; i < 500 && loggingIn; ++i) {
            const int other = elsewhere.Connected();
            const std::lock_guard lock(othersLock);
            others.push_back(other);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    CentralConnection waiting;
    waiting.Connect(central->TestLogin());
    loggingIn = false;
    opener.join();
    {
        const StoppedServerProcess stopped(waiting);
        Watchdog watchdog("A statement on a stopped server", [&] { stopped.Resume(); });
        EXPECT_THROW(waiting.Query("SELECT 1"), CentralDatabaseTimeout);
        EXPECT_LT(watchdog.Stop(), 15'000);
        waiting.Disconnect();
    }
    DatabaseQuerySeconds = before;
    int shut = 0;
    for (const int other : others) {
        char byte = 0;
        // A socket that was shut reads its end at once; an open one has nothing to read.
        if (recv(other, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0 || send(other, "x", 1, MSG_NOSIGNAL) != 1)
            ++shut;
        close(other);
    }
    EXPECT_EQ(shut, 0) << "of " << others.size() << " sockets that another thread opened during the login";
}

/// The state enterprise's database: its tables, as far as the reader reads them, on the test server.
/// The tables of the enterprise's database, empty.
QString EnterpriseTables()
{
    const QString stand = "LHC_ID INTEGER, ODD INTEGER, DIL VARCHAR(1), POR VARCHAR(1), MAJ_KOD INTEGER";
    const QString storey = stand + ", PSK VARCHAR(10), ETAZ VARCHAR(3)";
    return "CREATE TABLE T_LHC (LHC_KOD INTEGER, LHC_ID INTEGER, LHC_NAZ VARCHAR(40));"
        "CREATE TABLE T_ODD (LHC_ID INTEGER, ODD INTEGER);"
        "CREATE TABLE T_DIL (LHC_ID INTEGER, ODD INTEGER, DIL VARCHAR(1));"
        "CREATE TABLE T_POR (" + stand + ", ORG_UR1 VARCHAR(5), ORG_UR2 VARCHAR(5), ORG_UR3 VARCHAR(5), "
        "POR_TEXT VARCHAR(40), OLH VARCHAR(5), HIST_LHC VARCHAR(10));"
        "CREATE TABLE T_PSK (" + stand + ", PSK VARCHAR(10), PSK_P DOUBLE PRECISION, KVAL_P VARCHAR(5), "
        "PSK_TEXT VARCHAR(40));"
        "CREATE TABLE T_ZVS (" + stand + ", ZVL_STATUT VARCHAR(5));"
        "CREATE TABLE T_KATEG (" + stand + ", PORADI INTEGER, KATEGORIE VARCHAR(5), KAT_SPEC VARCHAR(5));"
        "CREATE TABLE T_BZL (" + stand + ", BZL VARCHAR(5), BZL_P DOUBLE PRECISION);"
        "CREATE TABLE T_JP (" + stand + ", JP VARCHAR(5), JP_P DOUBLE PRECISION);"
        "CREATE TABLE T_ETAZ (" + storey + ", VEK INTEGER, OBN_DOBA INTEGER, MZD VARCHAR(10), "
        "ZAL_DRUH VARCHAR(2), ZAL_P DOUBLE PRECISION);"
        "CREATE TABLE T_DREVIN (" + storey + ", DR_ZKR VARCHAR(3), PROC_SOUS INTEGER, DR_ZAS_CEL INTEGER, "
        "BON_R VARCHAR(5));"
        "CREATE TABLE T_ZAL_DR (" + storey + ", ZAL_DR VARCHAR(3), ZAL_DR_P INTEGER);"
        "CREATE TABLE T_POSKOZ (" + storey + ", DR_ZKR VARCHAR(3), PROC_SOUS INTEGER, POSKOZ_D VARCHAR(3), "
        "POSKOZ_R INTEGER);";
}

/// The enterprise's database, whose dialogs the test answers with the unit 5/88.
class EnterpriseReader : public CentralReader {
protected:
    const ModalOperator user{[](QDialog& dialog) {
        if (auto* codes = dynamic_cast<TFVybLHCID*>(&dialog)) {
            codes->ELHC_KOD->setText("5");
            codes->ELHC_KOD_ID->setText("88");
            codes->ButOK->click();
        }
    }};
};

TEST_F(EnterpriseReader, ALoadTakesTheUnitAsItStoodWhileTheEnterpriseChangesIt)
{
    central->Sql(EnterpriseTables() +
                 "INSERT INTO T_LHC VALUES (5, 88, 'Podnik');"
                 "INSERT INTO T_ODD VALUES (88, 3), (88, 4);"
                 "INSERT INTO T_DIL VALUES (88, 3, 'a'), (88, 4, 'b');"
                 "INSERT INTO T_POR (LHC_ID, ODD, DIL, POR, MAJ_KOD, POR_TEXT) VALUES (88, 3, 'a', '1', 2, 'první'), "
                 "(88, 4, 'b', '2', 2, 'druhý')");
    const Owned<TLesniCelek> unit = UnitOn("KZL-Oracle", true);
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->LHC()->Oddeleni()->FODD, 3);
    // Between two compartments the enterprise's own work removes the second one and commits.
    central->Sql("DELETE FROM T_POR WHERE ODD = 4; DELETE FROM T_DIL WHERE ODD = 4; DELETE FROM T_ODD WHERE ODD = 4");
    ASSERT_FALSE(unit->KonecOddeleni());
    unit->nactiOddeleni(false);
    ASSERT_TRUE(unit->LHC()->Oddeleni());
    TOddeleni& compartment = *unit->LHC()->Oddeleni();
    EXPECT_EQ(compartment.FODD, 4);
    ASSERT_EQ(compartment.Stands().size(), 1u);
    EXPECT_EQ(compartment.Stands().front()->FPOR_TEXT, "druhý");
}

TEST_F(CentralReader, TheEnterpriseDatabaseReadsAUnitAndARepeatedDesignationUpdatesOneElement)
{
    central->Sql(
        EnterpriseTables() +
        "INSERT INTO T_LHC VALUES (5, 88, 'Podnik'), (5, 89, 'Jiný');"
        "INSERT INTO T_ODD VALUES (88, 0), (88, 3), (89, 3);"
        "INSERT INTO T_DIL VALUES (88, 3, 'a'), (89, 3, 'a');"
        // One stand of two owners: the second row's values win, and each row reads its own groups.
        "INSERT INTO T_POR VALUES (88, 3, 'a', '1', 1, '5', '5', '7', 'první', '11', 'x12'),"
        "(88, 3, 'a', '1', 2, '5', '5', '7', 'druhý', '12', '13'), (89, 3, 'a', '1', 2, '1', '', '', 'cizí', '', '');"
        "INSERT INTO T_PSK VALUES (88, 3, 'a', '1', 1, '9', 0.5, '1', 'jedna'), (88, 3, 'a', '1', 2, '1', 2.5, "
        "'2', 'dvě');"
        "INSERT INTO T_ZVS VALUES (88, 3, 'a', '1', 2, '3'), (88, 3, 'a', '1', 2, '4');"
        "INSERT INTO T_KATEG VALUES (88, 3, 'a', '1', 2, 1, '32a', 'x2');"
        "INSERT INTO T_BZL VALUES (88, 3, 'a', '1', 2, '1', 0.25);"
        "INSERT INTO T_JP VALUES (88, 3, 'a', '1', 2, '5', 1.25);"
        "INSERT INTO T_ETAZ VALUES (88, 3, 'a', '1', 2, '1', '01', 45, 10, '20', '1', 0.4);"
        // Two rows of one species in one storey update one species row; each brings its own damage.
        "INSERT INTO T_DREVIN VALUES (88, 3, 'a', '1', 2, '1', '01', 'SM', 60, 300, 'a3'),"
        "(88, 3, 'a', '1', 2, '1', '01', 'SM', 40, 200, '4');"
        "INSERT INTO T_ZAL_DR VALUES (88, 3, 'a', '1', 2, '1', '01', 'BK', 30);"
        "INSERT INTO T_POSKOZ VALUES (88, 3, 'a', '1', 2, '1', '01', 'SM', 60, '1', 30),"
        "(88, 3, 'a', '1', 2, '1', '01', 'SM', 40, '2', 10), (88, 3, 'a', '1', 2, '1', '01', 'SM', 99, '3', 5)");
    const ModalOperator user([](QDialog& dialog) {
        if (auto* codes = dynamic_cast<TFVybLHCID*>(&dialog)) {
            codes->ELHC_KOD->setText("5");
            codes->ELHC_KOD_ID->setText("88");
            codes->ButOK->click();
        }
    });
    const Owned<TLesniCelek> unit = UnitOn("KZL-Oracle", true);
    EXPECT_EQ(unit->GetTypDatLHP(), TTypDatLHP::OraKZL);
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, "Podnik");
    EXPECT_EQ(unit->LHC()->FLHC_KOD_ID, 88);
    TOddeleni& compartment = *unit->LHC()->Oddeleni();
    EXPECT_EQ(compartment.FODD, 3);
    ASSERT_EQ(compartment.Stands().size(), 1u);
    TPorost& read = *compartment.Stands().front();
    EXPECT_EQ(read.FPOR_TEXT, "druhý");
    EXPECT_EQ(read.GetPropertyStringByName("OLH_98"), "12");
    EXPECT_EQ(read.GetPropertyIntByName("HIST_LHC"), 13);
    EXPECT_EQ(read.GetPropertyStringByName("ZVL_STATUT"), "3");
    EXPECT_EQ(read.GetPropertyIntByName("KAT_SPEC"), 2);
    EXPECT_EQ(read.Org_UrovenMN()->At(read.Org_UrovenMN()->Count() - 1)->FORG_UROVEN, 7);
    EXPECT_EQ(read.BezlesiMN()->Count(), 1);
    EXPECT_DOUBLE_EQ(read.JinyPozemekMN()->At(0)->GetPropertyFloatByName("JP_P"), 1.25);
    ASSERT_EQ(read.Groups().size(), 2u);
    TPorostniSkupina* group = nullptr;
    for (TPorostniSkupina* each : read.Groups())
        if (each->FPSK_Nactene == "1")
            group = each;
    ASSERT_TRUE(group);
    EXPECT_DOUBLE_EQ(group->GetPropertyFloatByName("PSK_P"), 2.5);
    ASSERT_EQ(group->EtazMN()->Count(), 1);
    TEtaz& layer = *group->EtazMN()->At(0);
    EXPECT_EQ(layer.FETAZ_nactene, "01");
    EXPECT_EQ(layer.GetPropertyIntByName("OBN_DOBA"), 10);
    EXPECT_NE(layer.GetPropertyStringByName("MZDs"), "10");
    EXPECT_EQ(layer.GetPropertyStringByName("ZAL_DRUH"), "1");
    EXPECT_EQ(layer.ZalesneniMN()->Count(), 1);
    ASSERT_EQ(layer.DrevinaMN()->Count(), 1);
    TDrevina& species = *layer.DrevinaMN()->At(0);
    EXPECT_EQ(species.GetPropertyIntByName("DR_ZAS_CEL"), 200);
    EXPECT_EQ(species.FBON_R, 4);
    EXPECT_EQ(species.PoskozeniMN()->Count(), 2);
    // A number that the unit lacks reads as nothing; compartment 0 is no compartment.
    EXPECT_FALSE(unit->OddeleniDleCislaBezTransformace(4).Get());
    // The columns that these tables lack are told by table and column, and the rest is read.
    EXPECT_TRUE(prompt.Texts().contains("V tabulce T_POR chybí sloupec PAS_OHR."));
}

/// The administration of whole units, with a second database to copy into.
class CentralUnits : public CentralReader {
protected:
    void SetUp() override
    {
        CentralReader::SetUp();
        if (IsSkipped())
            return;
        FillUnits();
        central->Sql(
            "INSERT INTO PARC_PL_JP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, JP, JP_ID, MAJ_KOD, "
            "PAR_SKU_KN, PAR_CIS, PAR_POD, PAR_DIL) VALUES (417, 0, 7, 1, 'a', '1', 5, 1, '12', 1, 2, 0, 0);"
            "INSERT INTO MAJETEK VALUES (417, 0, '12', 'Obec')");
        plan.Connect(central->TestLogin());
    }

    /// The rows of the unit in each table, as psql counts them.
    QString Counts(const CentralDatabase& database, const QString& code, const QString& variant) const
    {
        QStringList counts;
        for (const CentralTable& table : CentralTables())
            counts << database.Sql("SELECT COUNT(*) FROM " + table.name + " WHERE LHC_KOD = " + code +
                                   " AND LHC_KOD_ID = " + variant);
        return counts.join(' ');
    }

    CentralConnection plan;
    QStringList log, status;
    CentralProgress progress{[this](const QString& line) { status << line; },
                             [this](const QString& line) { log << line; }};
};

TEST_F(CentralUnits, ACopyFillsTheSecondDatabaseAndRefusesCodesThatItHas)
{
    const CentralDatabase second(true);
    CentralConnection target;
    target.Connect(second.TestLogin());
    const QString before = Counts(*central, "417", "0");
    const CopyCount count = CopyUnit(plan, "417", "0", target, {"500", "3", ""}, progress);
    EXPECT_EQ(count.skipped, 0);
    // Every table but the parcels of other land, row for row; psql sees them committed.
    QStringList expected = before.split(' ');
    expected.last() = "0";
    EXPECT_EQ(Counts(second, "500", "3"), expected.join(' '));
    EXPECT_EQ(second.Sql("SELECT LHC_NAZ, LHP_DO, ETAT_TC FROM LHC"), "Březina|2019-12-31 00:00:00|500");
    EXPECT_EQ(second.Sql("SELECT PSK_P, PSK_TEXT FROM POROST_SKUP WHERE ODD = 9"), "2.5|břeh");
    EXPECT_TRUE(log.contains("V tabulce DREVINA jsem všechno zkopíroval.")) << log.join('|').toStdString();
    EXPECT_EQ(status.last(), "Hotovo - zkopírováno LHC");
    EXPECT_THAT(
        [&] {
            CopyUnit(plan, "417", "1", target, {"500", "3", ""}, progress);
        },
        testing::ThrowsMessage<Error>(testing::HasSubstr(
            "Nelze zkopírovat. LHC_KOD \"500\", LHC_KOD_ID \"3\" již existuje. Zadej znovu.")));
    // A row that the second database refuses is told and left out; the copy is not called whole.
    second.Sql(
        "DELETE FROM LHC; DELETE FROM POROST; DELETE FROM MAJETEK; DELETE FROM BEZLESI; DELETE FROM JINE_POZ;"
        "DELETE FROM PREKRYV; DELETE FROM POROST_SKUP; DELETE FROM ETAZ; DELETE FROM DREV_ZALES;"
        "DELETE FROM SKODY;"
        "DELETE FROM DREVINA; ALTER TABLE DREVINA ADD CHECK (DR_ZAS_CEL < 250)");
    log.clear();
    EXPECT_EQ(CopyUnit(plan, "417", "0", target, {"500", "3", ""}, progress).skipped, 1);
    EXPECT_EQ(second.Sql("SELECT COUNT(*) FROM DREVINA"), "3");
    EXPECT_FALSE(log.contains("V tabulce DREVINA jsem všechno zkopíroval."));
    EXPECT_EQ(log.filter("Nelze provést 'INSERT INTO DREVINA (lhc_kod, lhc_kod_id, odd, ").size(), 1);
    EXPECT_NE(status.last(), "Hotovo - zkopírováno LHC");
    // Without its LHC row nothing of the unit is copied.
    second.Sql("ALTER TABLE LHC ADD CHECK (LHC_KOD < 600)");
    EXPECT_ANY_THROW(CopyUnit(plan, "417", "0", target, {"700", "0", ""}, progress));
    EXPECT_EQ(second.Sql("SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 700"), "0");
}

TEST_F(CentralUnits, ACopyTakesTheUnitAsItStoodAndASecondCopyToTheSameCodesMixesNothingIn)
{
    const CentralDatabase second(true);
    CentralConnection target, otherPlan, otherTarget;
    target.Connect(second.TestLogin());
    otherPlan.Connect(central->TestLogin());
    otherTarget.Connect(second.TestLogin());
    const QString before = Counts(*central, "417", "0");
    // Half way through, another planner copies the sibling unit to the same codes, then deletes the unit that
    // is being copied.
    std::optional<QString> refusal;
    bool deleted = false;
    const CentralProgress meanwhile{[&](const QString& line) {
                                        status << line;
                                        if (line != "Kopíruju tabulku ETAZ" || std::exchange(deleted, true))
                                            return;
                                        try {
                                            CopyUnit(otherPlan, "417", "1", otherTarget, {"500", "3", ""}, {});
                                        } catch (const Error& error) {
                                            refusal = error.Text();
                                        }
                                        DeleteUnit(otherPlan, "417", "0", "Březina", {});
                                    },
                                    [this](const QString& line) { log << line; }};
    EXPECT_EQ(CopyUnit(plan, "417", "0", target, {"500", "3", ""}, meanwhile).skipped, 0);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(refusal.has_value());
    EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0"), "0");
    QStringList expected = before.split(' ');
    expected.last() = "0";
    EXPECT_EQ(Counts(second, "500", "3"), expected.join(' '));
    // None of the sibling's rows: its one species holds a stock of 1000.
    EXPECT_EQ(second.Sql("SELECT SUM(DR_ZAS_CEL) FROM DREVINA"), "650");
    EXPECT_EQ(status.last(), "Hotovo - zkopírováno LHC");
}

TEST_F(CentralUnits, ACopyFromAnOlderSchemaPutsEachValueIntoItsOwnColumn)
{
    // The plan database lacks a column of the species before their total stock, and has a column of the
    // site's own at the end of the stand groups, which the second database holds in another place.
    const CentralDatabase second(true);
    central->Sql("ALTER TABLE DREVINA DROP COLUMN DR_ZAS_HA; ALTER TABLE POROST_SKUP ADD COLUMN PSK_VLASTNI TEXT;"
                 "UPDATE POROST_SKUP SET PSK_VLASTNI = 'vlastní'");
    second.Sql("ALTER TABLE POROST_SKUP DROP COLUMN PSK_TEXT; ALTER TABLE POROST_SKUP ADD COLUMN PSK_VLASTNI "
               "TEXT; ALTER TABLE POROST_SKUP ADD COLUMN PSK_TEXT VARCHAR(200)");
    CentralConnection target;
    target.Connect(second.TestLogin());
    EXPECT_EQ(CopyUnit(plan, "417", "0", target, {"500", "3", ""}, progress).skipped, 0)
        << log.join('|').toStdString();
    EXPECT_EQ(second.Sql("SELECT DR_ZAS_HA, DR_ZAS_CEL, OBJ_SOUSI FROM DREVINA WHERE ODD = 9"), "|100|5");
    EXPECT_EQ(second.Sql("SELECT PSK_TEXT, PSK_VLASTNI FROM POROST_SKUP WHERE ODD = 9"), "břeh|vlastní");
}

TEST_F(CentralUnits, ACopyIntoATableThatALockHoldsEndsWithinItsTimeAndLeavesNoHalfOfIt)
{
    const CentralDatabase second(true);
    CentralConnection target, holder;
    target.Connect(second.TestLogin());
    holder.Connect(second.TestLogin());
    holder.Query("LOCK TABLE DREVINA IN ACCESS EXCLUSIVE MODE");
    const int before = std::exchange(DatabaseQuerySeconds, 2);
    Watchdog watchdog("A copy into a locked table");
    EXPECT_THAT(
        [&] {
            CopyUnit(plan, "417", "0", target, {"500", "3", ""}, progress);
        },
        testing::ThrowsMessage<CentralDatabaseTimeout>(
            testing::HasSubstr("Server databáze CentralSecond neodpověděl do 2 s.")));
    // One wait, not one for each row tried again alone.
    EXPECT_LT(watchdog.Stop(), 15'000);
    DatabaseQuerySeconds = before;
    EXPECT_TRUE(log.filter("Nelze provést 'INSERT INTO DREVINA").isEmpty()) << log.join('|').toStdString();
    EXPECT_NE(status.last(), "Hotovo - zkopírováno LHC");
    holder.Rollback();
    EXPECT_EQ(second.Sql("SELECT COUNT(*) FROM DREVINA"), "0");
}

TEST_F(CentralUnits, ACopyWhoseConnectionTheServerEndsStopsThereAndIsNoSuccess)
{
    const CentralDatabase second(true);
    CentralConnection target;
    target.Connect(second.TestLogin());
    const QString backend = target.Query("SELECT pg_backend_pid() AS P").Text(0, "P");
    // The server ends the target's session once the unit's row is copied, before the first of its tables.
    bool ended = false;
    const CentralProgress ending{[&](const QString& line) {
                                     status << line;
                                     if (line.startsWith("Kopíruju tabulku ") && !std::exchange(ended, true))
                                         second.Sql("SELECT pg_terminate_backend(" + backend + ")");
                                 },
                                 [this](const QString& line) { log << line; }};
    EXPECT_THROW(CopyUnit(plan, "417", "0", target, {"500", "3", ""}, ending), CentralConnectionLost);
    EXPECT_TRUE(log.filter("Nelze provést").isEmpty()) << log.join('|').toStdString();
    EXPECT_NE(status.last(), "Hotovo - zkopírováno LHC");
    EXPECT_FALSE(target.IsConnected());
}

TEST_F(CentralUnits, AValueWithANulCharacterIsRefusedWithItsReasonAndNotStoredCut)
{
    // Rows of another database, whose server keeps a NUL inside a text, which PostgreSQL cannot.
    const CentralRows owners{
        {"LHC_KOD", "LHC_KOD_ID", "MAJ_KOD", "MAJ_NAZ"},
        {{"417", "0", "12", QString("Obec") + QChar(0) + "Lhota"}, {"417", "0", "13", "Les"}}};
    const CentralDatabase second(true);
    CentralConnection target;
    target.Connect(second.TestLogin());
    const CopyCount count =
        CopyRows("MAJETEK", owners, target, {"500", "3", ""}, CopyMode::CommitEvery100, progress);
    EXPECT_EQ(count.copied, 1);
    EXPECT_EQ(count.skipped, 1);
    EXPECT_EQ(second.Sql("SELECT MAJ_KOD || '=' || MAJ_NAZ FROM MAJETEK ORDER BY MAJ_KOD"), "13=Les");
    EXPECT_EQ(
        log.filter("Hodnotu \"Obec…\" nelze uložit: obsahuje znak NUL, který databáze neukládá.").size(), 1)
        << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("V tabulce MAJETEK jsem zkopíroval 1 řádků, 1 se nepodařilo zkopírovat."))
        << log.join('|').toStdString();
    // Nothing is sent of such a value, nor of a statement of the program's own; the connection goes on, and a
    // long text, which comes in pieces, comes whole.
    EXPECT_THROW(target.Query("SELECT ? AS T", {QString("a") + QChar(0)}), CentralValueRefused);
    const QString longText = QString("Žluťoučký kůň ").repeated(100) + "ú";
    EXPECT_EQ(target.Query("SELECT ? AS T", {longText}).Text(0, "T"), longText);
}

TEST_F(CentralUnits, OnACzechMachineACopyKeepsTheDecimalsOfAColumnThatTheProgramDoesNotKnow)
{
    // A column of the site's own goes over as text, which the server reads with its decimal point.
    const CentralDatabase second(true);
    const QString column = "ALTER TABLE POROST_SKUP ADD COLUMN PSK_VLASTNI DOUBLE PRECISION";
    central->Sql(column);
    second.Sql(column);
    central->Sql("UPDATE POROST_SKUP SET PSK_VLASTNI = 1.75");
    const CzechLocale czech;
    if (!czech.Missing().isEmpty())
        GTEST_SKIP() << czech.Missing().toStdString();
    CentralConnection target;
    target.Connect(second.TestLogin());
    EXPECT_EQ(CopyUnit(plan, "417", "0", target, {"500", "3", ""}, progress).skipped, 0)
        << log.join('|').toStdString();
    EXPECT_EQ(second.Sql("SELECT PSK_P, PSK_VLASTNI FROM POROST_SKUP WHERE ODD = 9"), "2.5|1.75");
}

TEST_F(CentralUnits, RenumberingAndDeletingTouchOnlyThatUnitAndAreWholeOrNothing)
{
    const QString sibling = Counts(*central, "417", "1");
    const QString unit = Counts(*central, "417", "0");
    EXPECT_THAT([&] { RenumberUnit(plan, "417", "0", "417", "1", progress); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("Nelze přejmenovat. LHC_KOD \"417\"")));
    RenumberUnit(plan, "417", "0", "600", "0", progress);
    EXPECT_EQ(Counts(*central, "600", "0"), unit);
    EXPECT_EQ(Counts(*central, "417", "0"), "0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(Counts(*central, "417", "1"), sibling);

    // A table that fails half way leaves the unit whole.
    central->Sql("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                 "LANGUAGE plpgsql; CREATE TRIGGER refuse BEFORE DELETE ON POROST FOR EACH ROW EXECUTE "
                 "FUNCTION refuse()");
    EXPECT_ANY_THROW(DeleteUnit(plan, "600", "0", "Březina", progress));
    EXPECT_EQ(Counts(*central, "600", "0"), unit);
    central->Sql("DROP TRIGGER refuse ON POROST");
    DeleteUnit(plan, "600", "0", "Březina", progress);
    EXPECT_EQ(Counts(*central, "600", "0"), "0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(Counts(*central, "417", "1"), sibling);
    EXPECT_EQ(status.last(), "LHC smazáno");
}

/// A colleague's program on a connection and a thread of its own, since what it writes may have to wait for a
/// command of the test's thread.
class Colleague {
public:
    explicit Colleague(const CentralDatabase& central, bool serializable = false) : central_(central)
    {
        connection_.Connect(central.TestLogin());
        connection_.Serializable(serializable);
        // It never gives up waiting first, so that of two that wait on each other the other is refused.
        connection_.Query("SET deadlock_timeout = '60s'");
        pid_ = connection_.Query("SELECT pg_backend_pid()").rows.at(0).at(0);
        connection_.Commit();
    }
    ~Colleague() { Join(); }

    /// Runs the statements in one transaction, and commits it unless told to keep it open; returns once they
    /// are done or one of them waits for a lock.
    void Run(const QStringList& statements, bool commit = true)
    {
        Join();
        done_ = false;
        thread_ = std::thread([this, statements, commit] {
            try {
                for (const QString& sql : statements)
                    connection_.Query(sql);
                if (commit)
                    connection_.Commit();
            } catch (const Error& error) {
                failure = error.Text();
                connection_.Rollback();
            }
            done_ = true;
        });
        while (!done_ && !Waits())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void Commit()
    {
        Join();
        connection_.Commit();
    }
    void Join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool Waits() const { return WaitsForALock(central_, pid_); }
    bool Done() const { return done_; }

    static bool WaitsForALock(const CentralDatabase& central, const QString& pid)
    {
        return central.Sql("SELECT wait_event_type FROM pg_stat_activity WHERE pid = " + pid) == "Lock";
    }

    QString failure;

private:
    const CentralDatabase& central_;
    CentralConnection connection_;
    QString pid_;
    std::atomic<bool> done_ = true;
    std::thread thread_;
};

/// What a colleague's program adds to unit 417/0 in one statement: a species to the storey of group 3 where
/// it finds the storey.
const QString kSpeciesToTheStorey =
    "INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR) SELECT LHC_KOD, "
    "LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, 'JD' FROM ETAZ WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND "
    "ODD = 9 AND PSK = '3'";

TEST_F(CentralReader, AStatementThatFailsOrWaitsTooLongInASavepointTakesBackOnlyWhatCameAfterIt)
{
    central->Sql("CREATE TABLE SAVED (N integer)");
    const int before = std::exchange(DatabaseQuerySeconds, 1);
    const auto restore = qScopeGuard([&] { DatabaseQuerySeconds = before; });
    struct Case {
        const char* name;
        QString failing;
        bool waits;
    };
    for (const Case& c : {Case{"refused", "SELECT 1 / 0", false},
                          Case{"waited", "LOCK TABLE SAVED IN SHARE ROW EXCLUSIVE MODE", true}}) {
        SCOPED_TRACE(c.name);
        central->Sql("DELETE FROM SAVED");
        // The colleague's unfinished change holds the table against the lock.
        Colleague colleague(*central);
        colleague.Run({"INSERT INTO SAVED VALUES (9)"}, false);
        CentralConnection planner;
        planner.Connect(central->TestLogin());
        planner.Query("INSERT INTO SAVED VALUES (1)");
        try {
            planner.InSavepoint("kib_test", [&] {
                planner.Query("INSERT INTO SAVED VALUES (2)");
                planner.Query(c.failing);
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const CentralWorkLost& lost) {
            ADD_FAILURE() << lost.Text().toStdString();
        } catch (const CentralWaitGivenUp&) {
            EXPECT_TRUE(c.waits);
        } catch (const CentralDatabaseError&) {
            EXPECT_FALSE(c.waits);
        }
        // The transaction goes on from where the savepoint stood.
        EXPECT_EQ(planner.Query("SELECT STRING_AGG(N::text, ',' ORDER BY N) FROM SAVED").rows.at(0).at(0), "1");
        planner.InSavepoint("kib_test", [&] { planner.Query("INSERT INTO SAVED VALUES (3)"); });
        planner.Commit();
        colleague.Commit();
        EXPECT_EQ(central->Sql("SELECT STRING_AGG(N::text, ',' ORDER BY N) FROM SAVED"), "1,3,9");
    }
}

/// A wait for a colleague's lock that the planner breaks off at the moment the colleague lets go: the server may
/// grant the lock before the cancel comes or take it back with the statement, and the program must believe what
/// the server did: the hold told as got is held, and one told as broken off is not, with the transaction usable.
/// A server that ends the session while the statement waits is told as a lost connection, whether or not the
/// planner broke the wait off meanwhile.
TEST_F(CentralReader, AHoldWaitedForIsHeldExactlyWhenItIsToldAsGotAndALostServerIsToldAsLost)
{
    central->Sql("CREATE TABLE SAVED (N integer)");
    const ScopedValue seconds(DatabaseQuerySeconds, 10);
    const QString lock = "LOCK TABLE SAVED IN SHARE ROW EXCLUSIVE MODE";
    const auto heldBy = [&](const QString& pid) {
        return central->Sql("SELECT COUNT(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE c.relname "
                            "= 'saved' AND l.mode = 'ShareRowExclusiveLock' AND l.granted AND l.pid = " + pid);
    };
    // A colleague's transaction holds the table, and the planner's session is ready to wait for it.
    struct Sessions {
        CentralConnection colleague;
        CentralConnection planner;
        QString pid;
    };
    const auto begin = [&](Sessions& sessions) {
        sessions.colleague.Connect(central->TestLogin());
        sessions.colleague.Query(lock);
        sessions.planner.Connect(central->TestLogin());
        sessions.pid = sessions.planner.Query("SELECT pg_backend_pid()").rows.at(0).at(0);
    };
    for (int attempt = 0; attempt < 24; ++attempt) {
        SCOPED_TRACE(attempt);
        Sessions sessions;
        begin(sessions);
        auto& [colleague, planner, pid] = sessions;
        // The colleague lets go from just before the cancel is sent to a moment after it.
        std::thread letGo;
        const auto joined = qScopeGuard([&] {
            if (letGo.joinable())
                letGo.join();
        });
        bool told = false;
        try {
            planner.InSavepoint("kib_hold", [&] {
                planner.QueryUntilBroken(lock, [&] {
                    if (!letGo.joinable())
                        letGo = std::thread([&] {
                            std::this_thread::sleep_for(std::chrono::microseconds(100 * attempt));
                            colleague.Commit();
                        });
                    return true;
                });
            });
            told = true;
        } catch (const CentralWaitBroken&) {
        }
        letGo.join();
        ASSERT_TRUE(planner.IsConnected());
        EXPECT_EQ(heldBy(pid), told ? "1" : "0");
        EXPECT_EQ(planner.Query("SELECT COUNT(*) FROM SAVED").rows.at(0).at(0), "0");
        planner.Rollback();
        EXPECT_EQ(heldBy(pid), "0");
    }

    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken off as the server ended it" : "not broken off");
        Sessions sessions;
        begin(sessions);
        auto& [colleague, planner, pid] = sessions;
        bool ended = false;
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(planner.InSavepoint("kib_hold",
                                         [&] {
                                             planner.QueryUntilBroken(lock, [&] {
                                                 if (!std::exchange(ended, true))
                                                     central->Sql("SELECT pg_terminate_backend(" + pid + ")");
                                                 return broken;
                                             });
                                         }),
                     CentralWorkLost);
        EXPECT_LT(clock.elapsed(), 5'000);
        EXPECT_FALSE(planner.IsConnected());
        colleague.Rollback();
    }
}

TEST_F(CentralUnits, AColleagueWhoWritesIntoTheUnitMidwayComesWhollyBeforeOrAfterTheCommand)
{
    struct Case {
        const char* name;
        bool renumber;
        bool serializable;
        QStringList statements;
    };
    const QStringList looksUpAndAdds = {"SELECT LHC_NAZ FROM LHC WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0",
                                        "INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, "
                                        "PSK, ETAZ, DR_ZKR) VALUES (417, 0, 9, 1, "
                                        "'a', '1', '3', '3', 'JD')"};
    const std::vector<Case> cases = {
        {"renumbered, read committed", true, false, {kSpeciesToTheStorey}},
        {"deleted, read committed", false, false, {kSpeciesToTheStorey}},
        {"renumbered, serializable", true, true, looksUpAndAdds},
        {"deleted, serializable", false, true, looksUpAndAdds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CentralTable& table : CentralTables())
            central->Sql("DELETE FROM " + table.name);
        FillUnits();
        Colleague colleague(*central, c.serializable);
        // Between the species and the stands, where the command has changed the one and not the other.
        const QString between = c.renumber ? "Přečíslovávám LHC v tabulce POROST"
                                           : "Mazání řádků LHC 417*Březina v tabulce  POROST ";
        // Reads go on meanwhile, even those that lock the rows that they read.
        std::optional<Colleague> reader;
        QString meanwhile;
        int met = 0;
        const CentralProgress midway{[&](const QString& text) {
                                         if (text != between || met++ > 0)
                                             return;
                                         colleague.Run(c.statements);
                                         reader.emplace(*central);
                                         reader->Run({"SELECT ODD FROM POROST WHERE LHC_KOD = 417 AND "
                                                      "LHC_KOD_ID = 0 FOR SHARE"});
                                         meanwhile = reader->Done() ? "read" : "reader waits";
                                     },
                                     [](const QString&) {}};
        if (c.renumber)
            RenumberUnit(plan, "417", "0", "600", "0", midway);
        else
            DeleteUnit(plan, "417", "0", "Březina", midway);
        colleague.Join();
        EXPECT_EQ(met, 1);
        EXPECT_EQ(meanwhile, "read");
        // The colleague came after the command: it found no storey, or the server refused it.
        EXPECT_EQ(Counts(*central, "417", "0"), "0 0 0 0 0 0 0 0 0 0 0 0 0");
        if (c.serializable) {
            EXPECT_THAT(colleague.failure.toStdString(), testing::HasSubstr("Chyba databáze 40001"));
        } else {
            EXPECT_EQ(colleague.failure, "");
        }
        if (c.renumber) {
            EXPECT_EQ(
                central->Sql("SELECT STRING_AGG(DR_ZKR, ',' ORDER BY DR_ZKR) FROM DREVINA WHERE LHC_KOD = "
                             "600 AND ODD = 9"),
                "DB");
        }
    }
}

TEST_F(CentralUnits, ADeadlockWithAColleagueIsRunAgainAndTheUnitDeletedWhole)
{
    const QString sibling = Counts(*central, "417", "1");
    const QString kib = plan.Query("SELECT pg_backend_pid()").rows.at(0).at(0);
    plan.Commit();
    const auto deadlocks = [&] {
        return central->Sql("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")
            .toInt();
    };
    const int before = deadlocks();
    // The colleague changes the sibling unit: first its LHC row, which the command waits for once it holds
    // the tables before it, then its damage, which the command holds.
    Colleague colleague(*central);
    colleague.Run({"UPDATE LHC SET LHC_NAZ = 'Březina III' WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1"}, false);
    colleague.Join();
    std::thread second([&] {
        QElapsedTimer waited;
        waited.start();
        while (!Colleague::WaitsForALock(*central, kib) && waited.elapsed() < 30'000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        colleague.Run({"UPDATE SKODY SET POSKOZ_R = 31 WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1"}, false);
        colleague.Commit();
    });
    QString refused;
    try {
        DeleteUnit(plan, "417", "0", "Březina", progress);
    } catch (const Error& error) {
        refused = error.Text();
    }
    second.join();
    EXPECT_EQ(refused, "");
    EXPECT_EQ(colleague.failure, "");
    EXPECT_EQ(Counts(*central, "417", "0"), "0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(Counts(*central, "417", "1"), sibling);
    EXPECT_EQ(
        central->Sql("SELECT LHC_NAZ || '/' || POSKOZ_R FROM LHC JOIN SKODY USING (LHC_KOD, LHC_KOD_ID) "
                     "WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1"),
        "Březina III/31");
    EXPECT_EQ(status.value(status.size() - 1), "LHC smazáno");
    // The server counts the deadlock once the command's session reports it.
    QElapsedTimer clock;
    clock.start();
    while (deadlocks() == before && clock.elapsed() < 15'000)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(deadlocks(), before + 1);
}

TEST_F(CentralUnits, ACommandThatTheServerRefusesForAConflictAtEveryRunGivesUpAfterTheThirdWithNothingChanged)
{
    const QString unit = Counts(*central, "417", "0");
    for (const QString refusal : {"serialization_failure", "deadlock_detected"}) {
        SCOPED_TRACE(refusal.toStdString());
        central->Sql("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kolize' "
                     "USING ERRCODE = '" +
                     refusal +
                     "'; END $$ LANGUAGE plpgsql; CREATE TRIGGER refuse BEFORE UPDATE OR DELETE ON POROST FOR "
                     "EACH STATEMENT EXECUTE FUNCTION refuse()");
        for (const bool renumber : {true, false}) {
            int runs = 0;
            const CentralProgress counted{[&](const QString& text) {
                                              if (text.contains("SKODY"))
                                                  ++runs;
                                          },
                                          [](const QString&) {}};
            QString refused;
            try {
                if (renumber)
                    RenumberUnit(plan, "417", "0", "600", "0", counted);
                else
                    DeleteUnit(plan, "417", "0", "Březina", counted);
            } catch (const CentralDatabaseError& error) {
                refused = error.Text();
            }
            EXPECT_EQ(runs, 3);
            EXPECT_THAT(refused.toStdString(),
                        testing::AllOf(testing::HasSubstr(renumber ? "server přečíslování ani na 3 pokusy "
                                                                     "nepřijal; nic nebylo změněno."
                                                                   : "server smazání ani na 3 pokusy nepřijal; "
                                                                     "nic nebylo smazáno."),
                                       testing::HasSubstr(refusal == "deadlock_detected" ? "Chyba databáze 40P01"
                                                                                         : "Chyba databáze 40001")));
            EXPECT_EQ(Counts(*central, "417", "0"), unit);
        }
        central->Sql("DROP TRIGGER refuse ON POROST");
    }
}

TEST_F(CentralUnits, ADatabaseWithoutTableLocksIsRenumberedAndDeletedAsBefore)
{
    // SQLite's, which takes no LOCK TABLE, through its driver.
    const auto lax = Database::Sqlite(CentralDatabase::LaxFile(), SqliteMode::Create);
    QStringList schema = CentralSchemaSql().split('\n');
    schema.removeIf([](const QString& line) { return line.startsWith("--"); });
    for (const QString& statement : schema.join('\n').split(';'))
        if (!statement.trimmed().isEmpty())
            lax->Query(statement);
    lax->Query("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (417, 0, 'Březina')");
    lax->Query("INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES (417, 0, 7, 1, 'a', '1')");
    CentralConnection database;
    database.Connect(CentralDatabase::LaxLogin());
    EXPECT_EQ(database.ServerKind(), "SQLite");
    EXPECT_EQ(plan.ServerKind(), "PostgreSQL");
    RenumberUnit(database, "417", "0", "600", "0", progress);
    EXPECT_EQ(database.Query("SELECT COUNT(*) AS N FROM POROST WHERE LHC_KOD = 600").Text(0, "N"), "1");
    DeleteUnit(database, "600", "0", "Březina", progress);
    EXPECT_EQ(database.Query("SELECT COUNT(*) AS N FROM POROST").Text(0, "N"), "0");
    EXPECT_EQ(status.last(), "LHC smazáno");
}

TEST_F(CentralUnits, TheUnitListCopiesRenumbersAndDeletesTheUnitItStandsOn)
{
    const CentralDatabase second(true);
    std::vector<std::pair<QString, QString>> codes = {{"417", "1"}, {" 417 ", "x"}, {"500", "3"}};
    bool secondLogin = false;
    InstallLoginPrompt([&](const Login&) -> std::optional<Login> {
        return std::exchange(secondLogin, false) ? second.TestLogin() : central->TestLogin();
    });
    QStringList questions;
    const ModalOperator user([&](QDialog& dialog) {
        if (auto* entry = dynamic_cast<TFVybLHCID*>(&dialog)) {
            // A refused entry keeps the dialog open for the next.
            while (!entry->vybrano && !codes.empty()) {
                entry->ELHC_KOD->setText(codes.front().first);
                entry->ELHC_KOD_ID->setText(codes.front().second);
                codes.erase(codes.begin());
                entry->ButOK->click();
            }
        } else if (auto* question = dynamic_cast<TdotazF1*>(&dialog)) {
            questions << question->windowTitle() + ": " + question->Label1->text();
            question->OKBtn->click();
        }
    });
    TFU_DTB_LES window;
    ASSERT_TRUE(window.OtevriLHC());
    EXPECT_EQ(window.GU_LHC->rowCount(), 2);
    ASSERT_EQ(window.Current()->variant, "0");

    // The second database has 417/1 once the first try is in; a bad entry is told and asked again.
    second.Sql("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID) VALUES (417, 1)");
    secondLogin = true;
    window.KopirujLHC();
    EXPECT_TRUE(prompt.Texts().contains(
        "Nelze zkopírovat. LHC_KOD \"417\", LHC_KOD_ID \"1\" již existuje. Zadej znovu."));
    EXPECT_TRUE(prompt.Texts().contains("Zadání není v pořádku."));
    EXPECT_EQ(second.Sql("SELECT COUNT(*) FROM DREVINA WHERE LHC_KOD = 500 AND LHC_KOD_ID = 3"), "4");
    EXPECT_EQ(window.Edit1->text(), "Hotovo - zkopírováno LHC");

    // The copy's codes are not in the plan database: the list stands past them, on the last unit.
    EXPECT_EQ(window.Current()->variant, "1");
    window.GU_LHC->selectRow(0);
    codes = {{"600", "0"}};
    window.PrecislujLHC();
    EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 600"), "4");
    ASSERT_EQ(window.Current()->code, "600");
    window.ZrusLHC();
    EXPECT_EQ(questions, QStringList{"Dotaz na smazání LHC.: LHC_KOD:600 ID:0  Březina"});
    EXPECT_EQ(central->Sql("SELECT LHC_KOD, LHC_KOD_ID FROM LHC"), "417|1");
    EXPECT_EQ(window.GU_LHC->rowCount(), 1);
    InstallLoginPrompt(former);
}

TEST_F(CentralUnits, TheUnitListTellsARenumberingOrDeletionThatTheServerRefusesAsNotDone)
{
    std::vector<std::pair<QString, QString>> codes = {{"600", "0"}};
    const ModalOperator user([&](QDialog& dialog) {
        if (auto* entry = dynamic_cast<TFVybLHCID*>(&dialog)) {
            entry->ELHC_KOD->setText(codes.front().first);
            entry->ELHC_KOD_ID->setText(codes.front().second);
            entry->ButOK->click();
        } else if (auto* question = dynamic_cast<TdotazF1*>(&dialog)) {
            question->OKBtn->click();
        }
    });
    central->Sql("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                 "LANGUAGE plpgsql; CREATE TRIGGER refuse BEFORE DELETE OR UPDATE ON ETAZ FOR EACH ROW EXECUTE "
                 "FUNCTION refuse()");
    const QString unit = Counts(*central, "417", "0");
    TFU_DTB_LES window;
    ASSERT_TRUE(window.OtevriLHC());
    window.PrecislujLHC();
    EXPECT_EQ(window.Edit1->text(), "LHC nebylo přečíslováno.");
    ASSERT_EQ(window.Current()->code, "417");
    window.ZrusLHC();
    EXPECT_EQ(window.Edit1->text(), "LHC nebylo smazáno.");
    EXPECT_EQ(window.Current()->code, "417");
    EXPECT_EQ(Counts(*central, "417", "0"), unit);
    EXPECT_EQ(prompt.Texts().filter("refused").size(), 2) << prompt.Texts().join('|').toStdString();
}

TEST_F(CentralUnits, TheUnitListTellsARenumberingOrDeletionWhoseCommitsOutcomeIsUnknownAsSuch)
{
    const int before = std::exchange(DatabaseQuerySeconds, 1);
    const auto restore = qScopeGuard([&] { DatabaseQuerySeconds = before; });
    const ModalOperator user([&](QDialog& dialog) {
        if (auto* entry = dynamic_cast<TFVybLHCID*>(&dialog)) {
            entry->ELHC_KOD->setText("600");
            entry->ELHC_KOD_ID->setText("0");
            entry->ButOK->click();
        } else if (auto* question = dynamic_cast<TdotazF1*>(&dialog)) {
            question->OKBtn->click();
        }
    });
    // The renumbering's commit outlasts its time and the server goes on with it.
    AtCommit(*central, "LHC", "UPDATE", kSlowCommit);
    {
        TFU_DTB_LES window;
        ASSERT_TRUE(window.OtevriLHC());
        const qsizetype told = prompt.Texts().size();
        Watchdog watchdog("A renumbering whose commit the server does not answer");
        window.PrecislujLHC();
        watchdog.Stop();
        const QString said = prompt.Texts().mid(told).join('\n');
        EXPECT_THAT(said.toStdString(), testing::HasSubstr("Nelze zjistit, zda server změny uložil."));
        EXPECT_EQ(window.Edit1->text(), "Nelze zjistit, zda server přečíslování LHC uložil.");
        EXPECT_TRUE(window.LHP_DATABASE.IsConnected());
    }
    QString kept;
    for (int tenth = 0; tenth < 100 && (kept = central->Sql("SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 600")) != "4";
         ++tenth)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(kept, "4");
    // The deletion's session is ended by the server while it commits.
    AtCommit(*central, "LHC", "DELETE", kSessionEndedInCommit);
    TFU_DTB_LES window;
    ASSERT_TRUE(window.OtevriLHC());
    ASSERT_EQ(window.Current()->code, "417");
    const qsizetype told = prompt.Texts().size();
    window.ZrusLHC();
    const QString said = prompt.Texts().mid(told).join('\n');
    EXPECT_THAT(said.toStdString(), testing::HasSubstr("je ztraceno.\nNelze zjistit, zda server změny uložil."));
    EXPECT_EQ(window.Edit1->text(), "Nelze zjistit, zda server smazání LHC uložil.");
    // The list is read again on a new login, as the database now has it.
    EXPECT_TRUE(window.LHP_DATABASE.IsConnected());
    EXPECT_EQ(window.GU_LHC->rowCount(), 2);
}

TEST_F(CentralUnits, ACopyWhoseCommitIsCutOffMidwayDoesNotLogThatCommitAsMade)
{
    const CentralDatabase second(true);
    CentralConnection target;
    target.Connect(second.TestLogin());
    central->Sql("INSERT INTO MAJETEK SELECT 417, 0, 'm' || n, 'Obec' FROM generate_series(1, 149) AS n");
    AtCommit(second, "MAJETEK", "INSERT", kSessionEndedInCommit);
    EXPECT_THAT([&] { CopyUnit(plan, "417", "0", target, {"500", "3", ""}, progress); },
                testing::ThrowsMessage<CentralCommitCutOff>(
                    testing::HasSubstr("Nelze zjistit, zda server změny uložil.")));
    EXPECT_TRUE(log.contains("V tabulce MAJETEK začínám kopírovat.")) << log.join('|').toStdString();
    EXPECT_EQ(log.filter("proveden commit").size(), 0) << log.join('|').toStdString();
    // What went before the cut is kept: the unit's LHC row.
    EXPECT_EQ(second.Sql("SELECT COUNT(*) FROM LHC WHERE LHC_KOD = 500"), "1");
}

/// A selection window on 417/0, whose dialogs the test answers: the destination's codes, the ODD_ID
/// offered, and at the end of the transaction `keep`.
class CentralSelection : public CentralReader {
protected:
    void SetUp() override
    {
        CentralReader::SetUp();
        if (IsSkipped())
            return;
        FillUnits();
        list.Connect(central->TestLogin());
        window = std::make_unique<TFDtbVyb>();
        window->Nastav("417", "0", "Březina", list);
        ASSERT_TRUE(window->lzePripojit());
        window->show();
    }
    void TearDown() override
    {
        if (window) {
            keep = false;
            window->close();
            window.reset();
        }
        CentralReader::TearDown();
    }

    /// The row of the grid with these leading values.
    int Row(const QStringList& values) const
    {
        for (int row = 0; row < window->DBVyber->rowCount(); ++row) {
            QStringList found;
            for (int column = 0; column < values.size(); ++column)
                found << window->DBVyber->item(row, column)->text();
            if (found == values)
                return row;
        }
        ADD_FAILURE() << values.join(' ').toStdString();
        return -1;
    }
    void Select(const QStringList& values) { window->Vyber(Row(values)); }

    QString Committed(const QString& sql) const { return central->Sql(sql); }
    QString Seen(const QString& sql) { return window->LHP_DATABASE.Query(sql).rows.at(0).at(0); }

    /// The group 9a1 3 deleted and pending, while a colleague edits species of another compartment and has not
    /// ended the change yet.
    /// Deletes the stand group 3 of 9a1, pending.
    void DeleteGroupThree()
    {
        window->ButPSKClick();
        Select({"9", "1", "a", "1", "3"});
        window->ButDeleteClick();
        EXPECT_FALSE(window->LMazano->isHidden());
    }

    std::unique_ptr<Colleague> GroupDeletedWhileAColleagueHoldsTheSpecies()
    {
        DeleteGroupThree();
        auto colleague = std::make_unique<Colleague>(*central);
        colleague->Run({"UPDATE DREVINA SET DR_ZKR = DR_ZKR WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD <> 9"},
                       false);
        EXPECT_TRUE(colleague->Done());
        return colleague;
    }

    CentralConnection list;
    std::unique_ptr<TFDtbVyb> window;
    QString destination = "417", destinationVariant = "1";
    QStringList offered;
    bool keep = false;
    int questions = 0;
    QStringList asked;
    const ModalOperator user{[this](QDialog& dialog) {
        if (auto* codes = dynamic_cast<TFVybLHCID*>(&dialog)) {
            codes->ELHC_KOD->setText(destination);
            codes->ELHC_KOD_ID->setText(destinationVariant);
            codes->ButOK->click();
        } else if (auto* identity = dynamic_cast<TFVyODDID*>(&dialog)) {
            for (int row = 0; row < identity->DBGrid1->rowCount(); ++row)
                offered << identity->DBGrid1->item(row, 0)->text();
            offered << "preset " + identity->EODD_IDNove->text();
            identity->Button1->click();
        } else if (auto* end = dynamic_cast<TFUkonTrans*>(&dialog)) {
            (keep ? end->ButOK : end->ButStorno)->click();
        } else if (auto* question = dynamic_cast<TdotazF1*>(&dialog)) {
            asked << question->Label1->text();
            question->OKBtn->click();
        }
    }};
};

TEST_F(CentralSelection, ACompartmentJoinsTheChosenIdentityAndStaysUncommittedUntilKept)
{
    Stand("1", 9, 7, "y", "1", "BK", 10);
    Stand("1", 9, 3, "x", "1", "BK", 10);
    EXPECT_EQ(window->windowTitle(), "Výběry 417-0 Březina");
    Select({"9", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    // The destination has compartment 9 under 3 and 7: both are offered, 3 first.
    EXPECT_EQ(offered, QStringList({"3", "7", "preset 3"}));
    EXPECT_EQ(window->LLHC_NAZcopy->text(), "Březina II");
    EXPECT_EQ(window->InfoEdit->text(), "Hotovo - Kopírování oddělění proběhlo.");
    const QString nine = "FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1 AND ODD = 9";
    EXPECT_EQ(Seen("SELECT COUNT(*) " + nine + " AND ODD_ID = 3"), "2");
    EXPECT_EQ(Committed("SELECT COUNT(*) " + nine), "2");

    // The check window reads through the window's connection, so it sees the copied stand.
    window->ButDestinLHCClick();
    ASSERT_TRUE(window->FDtbVyb1);
    TFDtbVyb& check = *window->FDtbVyb1;
    EXPECT_EQ(check.windowTitle(), "Kontrola 417-1 Březina II");
    EXPECT_TRUE(check.ButTrans->isHidden());
    check.ButPORClick();
    EXPECT_EQ(check.DBVyber->rowCount(), 4);

    // "NE" takes everything back; the check window goes with the destination.
    window->ZaridUkonceniTransAkce();
    EXPECT_FALSE(window->FDtbVyb1);
    EXPECT_EQ(Seen("SELECT COUNT(*) " + nine), "2");
    EXPECT_EQ(window->LLHC_KODcopy->text(), "");
    EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce byly opět smazány.");

    // Kept, psql sees every level of it under 3.
    Select({"9", "1"});
    window->ButCopyClick();
    keep = true;
    window->ZaridUkonceniTransAkce();
    for (const char* table : {"POROST", "POROST_SKUP", "ETAZ", "DREVINA", "SKODY", "DREV_ZALES", "PREKRYV",
                              "BEZLESI", "JINE_POZ"})
        EXPECT_EQ(Committed(QString("SELECT COUNT(*) FROM ") + table +
                            " WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1 AND ODD = 9 AND ODD_ID = 3 AND DIL = 'a'"),
                  "1")
            << table;
    EXPECT_TRUE(prompt.Texts().contains("Bude provedeno definitvní zapsání změn z poslední transakce. Pokud tomu "
                                        "chces zabránit, musíš ihned násilně přerusit aplikaci."));
}

TEST_F(CentralSelection, ClashingRowsFallBackToMinusOneAndAMoveThenDeletesNothing)
{
    // Into its own unit, as the destination dialog offers: compartment 7 exists there under 1 and 2.
    destination = "417", destinationVariant = "0";
    Select({"7", "1"});
    const std::optional<CopyCount> copied = window->ButCopyClick();
    ASSERT_TRUE(copied);
    EXPECT_EQ(offered, QStringList({"1", "2", "preset 1"}));
    EXPECT_EQ(copied->copied, 0);
    EXPECT_GT(copied->fellBack, 0);
    EXPECT_TRUE(window->RichEdit1->toPlainText().contains("Zkusím to nahrát s ODD_ID=-1"));
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD_ID = -1"), "2");
    // The status tells that the rows did not go in as chosen, as many as went elsewhere or not at all.
    EXPECT_EQ(copied->skipped, 0);
    EXPECT_EQ(window->InfoEdit->text(), "Kopírování oddělění neproběhlo celé: " + QString::number(copied->fellBack) +
                                            " řádků bylo nahráno s ODD_ID=-1 (viz protokol).");

    // The same compartment number asks no more; 7/2's stand clashes under 1 and under -1, so the move keeps it.
    offered.clear();
    window->ButODDClick();
    Select({"7", "2"});
    window->ButMoveClick();
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(window->InfoEdit->text().startsWith("Kopírování oddělění neproběhlo celé: "))
        << window->InfoEdit->text().toStdString();
    EXPECT_TRUE(window->InfoEdit->text().contains(" řádků se nepodařilo zkopírovat"))
        << window->InfoEdit->text().toStdString();
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 7 AND ODD_ID = 2"),
              "1");
    EXPECT_FALSE(prompt.Texts().filter("nebylo nic smazáno").isEmpty());
    EXPECT_TRUE(window->LMazano->isHidden());

    // A second window on the unit is refused while this one is open.
    TFDtbVyb second;
    second.Nastav("417", "0", "Březina", list);
    EXPECT_FALSE(second.lzePripojit());
    EXPECT_TRUE(prompt.Texts().contains("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC."));
}

TEST_F(CentralSelection, AGroupBringsItsMissingStandAndAMoveDeletesWhatWentInWhole)
{
    window->ButPSKClick();
    Select({"9", "1", "a", "1", "3"});
    window->ButMoveClick();
    EXPECT_EQ(window->InfoEdit->text(), "Hotovo - Mazání porostní skupiny proběhlo.");
    const QString there = " WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1 AND ODD = 9";
    for (const auto& [table, count] : std::vector<std::pair<QString, QString>>{{"POROST", "1"},
                                                                             {"POROST_SKUP", "1"},
                                                                             {"ETAZ", "1"},
                                                                             {"DREVINA", "1"},
                                                                             {"SKODY", "1"},
                                                                             {"DREV_ZALES", "1"},
                                                                             {"PREKRYV", "0"},
                                                                             {"BEZLESI", "0"},
                                                                             {"JINE_POZ", "0"}})
        EXPECT_EQ(Seen("SELECT COUNT(*) FROM " + table + there), count) << table.toStdString();
    // The source's group level is gone; its stand keeps its other land, so it is not offered.
    const QString here = " WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9";
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM POROST_SKUP" + here), "0");
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM DREVINA" + here), "0");
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM POROST" + here), "1");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(window->LMazano->isHidden());
    // A stand that exists there is not copied again.
    window->ButPORClick();
    Select({"9", "1", "a", "1"});
    EXPECT_FALSE(window->ButCopyClick());
    EXPECT_TRUE(prompt.Texts().contains("Nelze kopírovat, porost už existuje."));
}

/// What another planner commits while a copy is between its tables: group 3 of stand 9a1 with all below it goes,
/// and a group 4 with its storey comes.
void ReplaceGroupMidway(CentralDatabase& central)
{
    const QString stand = "LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND ODD_ID = 1 AND DIL = 'a' AND POR = '1'";
    QString sql = "BEGIN; ";
    for (const char* table : {"SKODY", "DREVINA", "DREV_ZALES", "ETAZ", "POROST_SKUP"})
        sql += QString("DELETE FROM ") + table + " WHERE " + stand + " AND PSK = '3'; ";
    sql += "INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK) VALUES "
           "(417, 0, 9, 1, 'a', '1', '4'); INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) "
           "VALUES (417, 0, 9, 1, 'a', '1', '4', '4'); COMMIT;";
    central.Sql(sql);
}

TEST_F(CentralSelection, ACopyTakesThePartAsItStoodThoughAColleagueCommitsBetweenItsTables)
{
    // Committed before the copy, a group 5 goes with it, though the window has looked at the unit before.
    central->Sql("INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK) VALUES "
                 "(417, 0, 9, 1, 'a', '1', '5'); INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, "
                 "ETAZ) VALUES (417, 0, 9, 1, 'a', '1', '5', '5');");
    // The planner's own deletion, not committed, is what the copy sees of the non-forest land.
    ASSERT_TRUE(window->VyberLHCdoKterehoBudesKopirovat());
    window->Button1Click();
    Select({"9", "1", "a", "1", "1", "1"});
    window->ButDeleteClick();
    bool replaced = false;
    QObject::connect(window->InfoEdit, &QLineEdit::textChanged, [&](const QString& text) {
        if (text == "otvirám tabulku ETAZ" && !std::exchange(replaced, true))
            ReplaceGroupMidway(*central);
    });
    window->ButODDClick();
    Select({"9", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    ASSERT_TRUE(replaced);
    const auto listed = [&](const QString& columns, const QString& table) {
        const CentralRows rows = window->LHP_DATABASE.Query("SELECT " + columns + " FROM " + table +
                                                            " WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1 AND ODD = 9 "
                                                            "ORDER BY " + columns);
        QStringList found;
        for (const QStringList& row : rows.rows)
            found << row.join('/');
        return found;
    };
    // Every group with its storeys and species as they stood when the copy began, none of the colleague's.
    EXPECT_EQ(listed("PSK", "POROST_SKUP"), QStringList({"3", "5"}));
    EXPECT_EQ(listed("PSK, ETAZ", "ETAZ"), QStringList({"3/3", "5/5"}));
    EXPECT_EQ(listed("PSK, DR_ZKR", "DREVINA"), QStringList({"3/DB"}));
    EXPECT_EQ(listed("PSK", "SKODY"), QStringList({"3"}));
    EXPECT_TRUE(listed("BZL", "BEZLESI").isEmpty());
    EXPECT_EQ(listed("JP", "JINE_POZ"), QStringList({"5"}));
    // The colleague's work is in, the planner's deletion still waits for the end of the transaction.
    EXPECT_EQ(Committed("SELECT STRING_AGG(PSK, ',' ORDER BY PSK) FROM POROST_SKUP WHERE LHC_KOD_ID = 0 AND ODD = 9"),
              "4,5");
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM BEZLESI WHERE LHC_KOD_ID = 0 AND ODD = 9"), "1");
    EXPECT_FALSE(window->LMazano->isHidden());
    EXPECT_EQ(window->InfoEdit->text(), "Hotovo - Kopírování oddělění proběhlo.");
}

TEST_F(CentralSelection, WhileNothingIsPendingTheListAndACopyShowWhatColleaguesHaveCommittedSince)
{
    ASSERT_TRUE(window->VyberLHCdoKterehoBudesKopirovat());
    window->ButODDClick();
    Stand("0", 11, 1, "a", "1", "BK", 10);
    window->obnov();
    EXPECT_GE(Row({"11", "1"}), 0);
    // A group that a colleague adds after the listing goes with the copy.
    central->Sql("INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK) VALUES "
                 "(417, 0, 11, 1, 'a', '1', '6')");
    Select({"11", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    EXPECT_EQ(Seen("SELECT STRING_AGG(PSK, ',' ORDER BY PSK) FROM POROST_SKUP WHERE LHC_KOD_ID = 1 AND ODD = 11"),
              "1,6");
    // Once the copy is pending, the list shows the unit as the copy saw it, the colleague's later stand not yet.
    Stand("0", 12, 1, "a", "1", "BK", 10);
    window->obnov();
    for (int row = 0; row < window->DBVyber->rowCount(); ++row)
        EXPECT_NE(window->DBVyber->item(row, 0)->text(), "12");
}

TEST_F(CentralSelection, ADeletionOfWhatAColleagueChangedSinceThePendingCopyIsRefusedAndTheCopyStays)
{
    Select({"9", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    central->Sql("UPDATE BEZLESI SET BZL_P = 0.75 WHERE LHC_KOD_ID = 0 AND ODD = 9");
    window->Button1Click();
    Select({"9", "1", "a", "1", "1", "1"});
    window->ButDelete->click();
    // The planner is told in Czech what happened and what to do, the server's text after it.
    EXPECT_FALSE(
        prompt.Texts()
            .filter("Kolega mezitím změnil tytéž řádky databáze nebo ty, z nichž tato změna vychází, a "
                    "server ji proto odmítl. Nic z ní nebylo provedeno; změny, které dosud čekají na "
                    "uložení, zůstávají. Ukončete transakci („Ukonči transakci“ ve výběrech) a zkuste "
                    "změnu znovu na současném stavu databáze.\nChyba databáze 40001: ")
            .isEmpty())
        << prompt.Texts().join('\n').toStdString();
    // The copy is still pending, and the colleague's row stays as the colleague left it.
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM POROST WHERE LHC_KOD_ID = 1 AND ODD = 9"), "1");
    EXPECT_EQ(Committed("SELECT BZL_P FROM BEZLESI WHERE LHC_KOD_ID = 0 AND ODD = 9"), "0.75");
    keep = true;
    window->ButTransClick();
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM POROST WHERE LHC_KOD_ID = 1 AND ODD = 9"), "1");
}

TEST_F(CentralSelection, ADeletionInADeadlockWithAColleagueIsToldAndThePendingCopyStays)
{
    Select({"9", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    const QString kib = Seen("SELECT pg_backend_pid()");
    const QString copied = Seen("SELECT ODD_ID FROM POROST WHERE LHC_KOD_ID = 1 AND ODD = 9");
    // The colleague holds the land that the planner deletes next, and then adds the stand that the planner's
    // pending copy holds.
    Colleague colleague(*central);
    colleague.Run({"UPDATE BEZLESI SET BZL_P = 0.75 WHERE LHC_KOD_ID = 0 AND ODD = 9"}, false);
    std::thread second([&] {
        QElapsedTimer waited;
        waited.start();
        while (!Colleague::WaitsForALock(*central, kib) && waited.elapsed() < 30'000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        colleague.Run({"INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES (417, 1, 9, " +
                       copied + ", 'a', '1')"});
    });
    window->Button1Click();
    Select({"9", "1", "a", "1", "1", "1"});
    window->ButDelete->click();
    second.join();
    EXPECT_FALSE(prompt.Texts()
                     .filter("Tato změna a práce kolegy v databázi na sebe navzájem čekaly, a server tuto změnu "
                             "proto odmítl. Nic z ní nebylo provedeno; změny, které dosud čekají na uložení, "
                             "zůstávají.")
                     .filter("Chyba databáze 40P01: ")
                     .isEmpty())
        << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM BEZLESI WHERE LHC_KOD_ID = 0 AND ODD = 9"), "1");
    EXPECT_EQ(Seen("SELECT COUNT(*) FROM POROST WHERE LHC_KOD_ID = 1 AND ODD = 9"), "1");
    // Kept, the copy is committed; the colleague's stand of the same key is refused then.
    keep = true;
    window->ButTransClick();
    colleague.Join();
    EXPECT_THAT(colleague.failure.toStdString(), testing::HasSubstr("23505"));
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM POROST WHERE LHC_KOD_ID = 1 AND ODD = 9"), "1");
    EXPECT_EQ(Committed("SELECT BZL_P FROM BEZLESI WHERE LHC_KOD_ID = 0 AND ODD = 9"), "0.5");
}

TEST_F(CentralSelection, AColleagueWhoAddsUnderAMovedOrDeletedGroupMidwayHasTheCommitRefusedAndNothingLeftBehind)
{
    const QString here = " WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND PSK = '3'";
    const auto species = [&](const QString& variant) {
        return Committed("SELECT STRING_AGG(DR_ZKR, ',' ORDER BY DR_ZKR) FROM DREVINA WHERE LHC_KOD = 417 AND "
                         "LHC_KOD_ID = " + variant + " AND ODD = 9");
    };
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "moved" : "deleted");
        const auto change = [&] {
            window->ButPSKClick();
            Select({"9", "1", "a", "1", "3"});
            if (move)
                window->ButMoveClick();
            else
                window->ButDeleteClick();
        };
        // Between the storeys and the species of the deletion, where the storey is gone for the window and
        // its species not yet, the colleague still sees the storey and adds a species under it, at once.
        Colleague colleague(*central);
        bool added = false;
        const QMetaObject::Connection midway =
            QObject::connect(window->InfoEdit, &QLineEdit::textChanged, [&](const QString& text) {
                if (text != "Mažu DREV_ZALES" || std::exchange(added, true))
                    return;
                colleague.Run({kSpeciesToTheStorey});
                EXPECT_TRUE(colleague.Done());
            });
        change();
        QObject::disconnect(midway);
        ASSERT_TRUE(added);
        colleague.Join();
        EXPECT_EQ(colleague.failure, "");
        EXPECT_EQ(window->InfoEdit->text(), "Hotovo - Mazání porostní skupiny proběhlo.");
        keep = true;
        window->ButTrans->click();
        EXPECT_TRUE(prompt.Texts().contains("Kolega mezitím přidal do databáze řádky pod to, co tato změna "
                                            "odstraňuje (řádky: DREVINA 1). Žádná ze změn transakce nebyla "
                                            "uložena; proveďte je znovu na současném stavu databáze."))
            << prompt.Texts().join('\n').toStdString();
        EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce nebyly uloženy.");
        // Nothing was changed: the group stands with the colleague's species under its storey.
        EXPECT_EQ(Committed("SELECT COUNT(*) FROM ETAZ" + here), "1");
        EXPECT_EQ(species("0"), "DB,JD");
        EXPECT_EQ(species("1"), "");
        // Done again, the change takes the colleague's species with the group.
        change();
        window->ButTrans->click();
        EXPECT_EQ(window->InfoEdit->text(), "provedeno definitvní zapsání změn z poslední transakce.");
        EXPECT_EQ(Committed("SELECT COUNT(*) FROM DREVINA" + here), "0");
        EXPECT_EQ(Committed("SELECT COUNT(*) FROM ETAZ" + here), "0");
        EXPECT_EQ(species("1"), move ? "DB,JD" : "");
        // Put back for the next case.
        for (const CentralTable& table : CentralTables())
            central->Sql("DELETE FROM " + table.name);
        FillUnits();
    }
}

TEST_F(CentralSelection, WhileChangesArePendingColleaguesWriteElsewhereWithoutWaitingAndTheCommitKeepsBoth)
{
    window->ButPSKClick();
    Select({"9", "1", "a", "1", "3"});
    window->ButDeleteClick();
    ASSERT_FALSE(window->LMazano->isHidden());
    // Into another unit, and into another stand of this one: neither waits for the window's transaction.
    Colleague colleague(*central);
    colleague.Run(
        {"INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES (417, 1, 12, 1, 'a', '1')",
         "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES (417, 0, 12, 1, 'a', '1')"});
    const bool waits = !colleague.Done();
    // Had it to wait, the window's transaction lets it go.
    if (waits)
        window->LHP_DATABASE.Rollback();
    colleague.Join();
    ASSERT_FALSE(waits);
    EXPECT_EQ(colleague.failure, "");
    keep = true;
    window->ButTrans->click();
    EXPECT_EQ(window->InfoEdit->text(), "provedeno definitvní zapsání změn z poslední transakce.");
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM POROST_SKUP WHERE LHC_KOD_ID = 0 AND ODD = 9 AND PSK = '3'"), "0");
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM POROST WHERE ODD = 12"), "2");
}

TEST_F(CentralSelection, AHoldThatAColleaguesUnfinishedChangeKeepsPastItsTimeLeavesTheChangesPendingForTheNextAno)
{
    const QString group = " FROM POROST_SKUP WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND PSK = '3'";
    const std::unique_ptr<Colleague> colleague = GroupDeletedWhileAColleagueHoldsTheSpecies();
    const int before = std::exchange(DatabaseQuerySeconds, 1);
    const auto restore = qScopeGuard([&] { DatabaseQuerySeconds = before; });
    QStringList shown;
    const QMetaObject::Connection watch =
        QObject::connect(window->InfoEdit, &QLineEdit::textChanged, [&](const QString& text) { shown << text; });
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(watch); });
    // Closed with "ANO", the window stays, as its changes do; the wait is told in the status line before it
    // begins.
    keep = true;
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_GE(shown.size(), 2);
    EXPECT_THAT(shown.at(shown.size() - 2).toStdString(),
                testing::MatchesRegex("Tabulky LHC \\(.*DREVINA.*\\) právě drží změna kolegy; čekám nejvýše 1 s, až ji "
                                      "ukončí \\(Esc čekání přeruší\\)\\."));
    EXPECT_FALSE(prompt.Texts()
                     .filter("právě drží nedokončená změna kolegy; změny této transakce zůstaly neuložené a "
                             "čekají. Zkuste \"ANO\" znovu, až kolega svou změnu ukončí.")
                     .filter("DREVINA")
                     .isEmpty())
        << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce zatím nebyly uloženy a čekají.");
    // The deletion is still pending in the window's transaction, and offered to be kept.
    EXPECT_FALSE(window->LMazano->isHidden());
    EXPECT_EQ(Seen("SELECT COUNT(*)" + group), "0");
    EXPECT_EQ(Committed("SELECT COUNT(*)" + group), "1");
    // Once the colleague has ended, "ANO" keeps both.
    colleague->Commit();
    shown.clear();
    window->ButTrans->click();
    EXPECT_EQ(window->InfoEdit->text(), "provedeno definitvní zapsání změn z poslední transakce.");
    EXPECT_THAT(shown.join('\n').toStdString(), testing::Not(testing::HasSubstr("čekám")));
    EXPECT_EQ(Committed("SELECT COUNT(*)" + group), "0");
    EXPECT_TRUE(window->LMazano->isHidden());
}

TEST_F(CentralSelection, EscEndsTheWaitOfAnAnoForAColleaguesUnfinishedChangeAndTheChangesStayPending)
{
    const QString group = " FROM POROST_SKUP WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND PSK = '3'";
    const std::unique_ptr<Colleague> colleague = GroupDeletedWhileAColleagueHoldsTheSpecies();
    const int before = std::exchange(DatabaseQuerySeconds, 8);
    SetBreakKey([](const QEvent& event) {
        return event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
    });
    const auto restore = qScopeGuard([&] {
        DatabaseQuerySeconds = before;
        SetBreakKey(nullptr);
    });
    // The planner presses Esc once the wait has begun; the wait lets no timer run.
    auto* esc = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    std::thread planner([target = window.get(), esc] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        QCoreApplication::postEvent(target, esc);
    });
    keep = true;
    QElapsedTimer clock;
    clock.start();
    window->ButTrans->click();
    planner.join();
    EXPECT_LT(clock.elapsed(), 5'000);
    EXPECT_FALSE(prompt.Texts()
                     .filter("Čekání na tabulky LHC (")
                     .filter("bylo přerušeno klávesou Esc; změny této transakce zůstaly neuložené a čekají.")
                     .isEmpty())
        << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce zatím nebyly uloženy a čekají.");
    EXPECT_TRUE(window->Pending());
    EXPECT_EQ(Seen("SELECT COUNT(*)" + group), "0");
    EXPECT_EQ(Committed("SELECT COUNT(*)" + group), "1");
    // Once the colleague has ended, "ANO" keeps the deletion.
    colleague->Commit();
    window->ButTrans->click();
    EXPECT_EQ(window->InfoEdit->text(), "provedeno definitvní zapsání změn z poslední transakce.");
    EXPECT_EQ(Committed("SELECT COUNT(*)" + group), "0");
}

/// Colleagues' programs that write into a table one after another, so that at every moment one of them has a
/// write under way there; the table is never free, though each write is short.
class WriteStream {
public:
    WriteStream(const CentralDatabase& central, const QString& table)
    {
        for (int writer = 0; writer < 2; ++writer) {
            auto& connection = connections_.emplace_back(std::make_unique<CentralConnection>());
            connection->Connect(central.TestLogin());
        }
        for (int writer = 0; writer < 2; ++writer)
            threads_.emplace_back([this, table, writer, &connection = *connections_[size_t(writer)]] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150 * writer));
                try {
                    while (!stop_) {
                        connection.Query("LOCK TABLE " + table + " IN ROW EXCLUSIVE MODE");
                        connection.Query("SELECT pg_sleep(0.3)");
                        connection.Commit();
                        ++writes_;
                    }
                } catch (const Error& error) {
                    const std::lock_guard guard(mutex_);
                    failure_ = error.Text();
                }
            });
        while (writes_ < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~WriteStream() { Stop(); }
    void Stop()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable())
                thread.join();
    }
    QString Failure()
    {
        const std::lock_guard guard(mutex_);
        return failure_;
    }

private:
    std::vector<std::unique_ptr<CentralConnection>> connections_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> writes_ = 0;
    std::mutex mutex_;
    QString failure_;
};

TEST_F(CentralSelection, AnAnoTakesItsTurnAmongAStreamOfColleaguesWritesRatherThanWaitingForAGap)
{
    const QString group = " FROM POROST_SKUP WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND PSK = '3'";
    DeleteGroupThree();
    ASSERT_FALSE(HasFailure());
    const ScopedValue seconds(DatabaseQuerySeconds, 4);
    WriteStream colleagues(*central, "DREVINA");
    keep = true;
    QElapsedTimer clock;
    clock.start();
    window->ButTrans->click();
    const qint64 took = clock.elapsed();
    colleagues.Stop();
    EXPECT_EQ(window->InfoEdit->text(), "provedeno definitvní zapsání změn z poslední transakce.")
        << prompt.Texts().join('\n').toStdString();
    // The hold waits for the write under way, and the next ones wait for the commit.
    EXPECT_LT(took, 3'000);
    EXPECT_EQ(Committed("SELECT COUNT(*)" + group), "0");
    EXPECT_EQ(colleagues.Failure(), "");
}

TEST_F(CentralSelection, TwoPlannersWhoseAnosWaitForEachOthersPendingDeletionsAreToldSoAtOnceAndTheOtherGoesOn)
{
    const QString group = " FROM POROST_SKUP WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND PSK = '3'";
    DeleteGroupThree();
    ASSERT_FALSE(HasFailure());
    // Another planner's window of the same unit has deleted species elsewhere, and its "ANO" waits for the
    // tables that this window's deletion holds.
    Colleague other(*central);
    other.Run({"DELETE FROM DREVINA WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD <> 9",
               "LOCK TABLE POROST_SKUP, PS_V_KU, ETAZ, DREV_ZALES, DREVINA, SKODY IN SHARE ROW EXCLUSIVE MODE"});
    ASSERT_TRUE(other.Waits());
    const ScopedValue seconds(DatabaseQuerySeconds, 8);
    keep = true;
    QElapsedTimer clock;
    clock.start();
    window->ButTrans->click();
    // Neither waits for its time: the server tells this one that the two wait for each other.
    EXPECT_LT(clock.elapsed(), 5'000);
    EXPECT_FALSE(prompt.Texts().filter("na sebe navzájem čekaly").filter("40P01").isEmpty())
        << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce zatím nebyly uloženy a čekají.");
    EXPECT_TRUE(window->Pending());
    EXPECT_EQ(Seen("SELECT COUNT(*)" + group), "0");
    // Taken back here, the other planner's hold is got and its deletion kept, and nothing of this one.
    keep = false;
    window->ButTrans->click();
    other.Join();
    EXPECT_EQ(other.failure, "");
    EXPECT_EQ(Committed("SELECT COUNT(*)" + group), "1");
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM DREVINA WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD <> 9"), "0");
}

TEST_F(CentralSelection, TwoPlannersWhoEachEmptyAStandOnWhatTheyReadBeforeTheOthersCommitAreNotBothKept)
{
    // The planner deletes the forest levels of group 3; the stand keeps its land, so it is not offered.
    window->ButPSKClick();
    Select({"9", "1", "a", "1", "3"});
    window->ButDeleteBezBZLClick();
    EXPECT_TRUE(asked.isEmpty());
    // A colleague's window meanwhile deletes the stand's land, as it still sees the group, and commits.
    const QString stand = " WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND DIL = 'a' AND POR = '1'";
    Committed("BEGIN ISOLATION LEVEL SERIALIZABLE; SELECT COUNT(*) FROM POROST_SKUP" + stand +
              "; DELETE FROM BEZLESI" + stand + "; DELETE FROM JINE_POZ" + stand + "; COMMIT;");
    keep = true;
    window->ButTrans->click();
    // Kept together, the stand would have nothing under it and nobody asked. The planner's commit is refused.
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM POROST_SKUP" + stand), "1");
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM BEZLESI" + stand), "0");
    EXPECT_FALSE(prompt.Texts()
                     .filter("Žádná ze změn transakce nebyla uložena; proveďte je znovu na současném stavu "
                             "databáze.\nChyba databáze 40001: ")
                     .isEmpty())
        << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce nebyly uloženy.");
    EXPECT_TRUE(window->LMazano->isHidden());
    // Done again on the database as it now stands, the stand left empty is offered.
    window->ButPSKClick();
    Select({"9", "1", "a", "1", "3"});
    window->ButDeleteBezBZLClick();
    EXPECT_EQ(asked, QStringList{"Porost  9a1  neobsahuje žádnou POROST_SKUP,BEZLESI ani JINY_POZ."});
}

TEST_F(CentralSelection, DeletingForestLandOffersTheStandsThatAreLeftEmpty)
{
    window->Button1Click();
    Select({"9", "1", "a", "1", "1", "1"});
    window->ButDeleteBezBZLClick();
    EXPECT_TRUE(prompt.Texts().contains("Bezlesí není porostní půda."));
    EXPECT_FALSE(window->LMazano->isHidden());
    window->ButDeleteClick();
    window->Button2Click();
    Select({"9", "1", "a", "1", "5", "1"});
    window->ButDeleteClick();
    // The stand still has its group.
    EXPECT_TRUE(asked.isEmpty());
    window->ButODDClick();
    Select({"9", "1"});
    window->ButDeleteBezBZLClick();
    EXPECT_EQ(asked, QStringList({"Porost  9a1  neobsahuje žádnou POROST_SKUP,BEZLESI ani JINY_POZ."}));
    EXPECT_EQ(window->InfoEdit->text(), "Hotovo - Mazání oddělění proběhlo.");
    keep = true;
    window->ButTransClick();
    for (const char* table : {"POROST", "PREKRYV", "BEZLESI", "JINE_POZ", "POROST_SKUP", "SKODY"})
        EXPECT_EQ(Committed(QString("SELECT COUNT(*) FROM ") + table + " WHERE ODD = 9"), "0") << table;
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM POROST WHERE ODD = 7"), "4");
}

TEST_F(CentralUnits, TheUnitListOpensOneSelectionWindowAUnitAndListsGroupsWithAnApostrophe)
{
    TFU_DTB_LES window;
    ASSERT_TRUE(window.OtevriLHC());
    TFDtbVyb* first = window.LHCVybery();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "Výběry 417-0 Březina");
    EXPECT_EQ(first->DBVyber->rowCount(), 3);
    EXPECT_FALSE(window.LHCVybery());
    first->close();
    TFDtbVyb* again = window.LHCVybery();
    ASSERT_TRUE(again);
    again->close();

    central->Sql("INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_TEXT) VALUES "
                 "(123456, 0, 4, 1, 'b', '2', '1', 'u Novákovy ''cesty'), (123456, 1, 4, 1, 'b', '2', '1', 'a''b'),"
                 "(417, 0, 4, 1, 'b', '2', '2', 'a''b'), (123456, 0, 4, 1, 'b', '2', '3', 'bez'),"
                 "(123456, 0, 4, 1, 'b', '2', '4''', 'x''')");
    window.VybCarka();
    // A designation's own apostrophe is doubled, so that each line goes into a statement as it stands.
    EXPECT_EQ(window.RichEdit1->toPlainText(), "or( LHC_KOD=123456 and ODD=4 and DIL='b' and POR='2' and PSK='1' )\n"
                                               "or( LHC_KOD=123456 and ODD=4 and DIL='b' and POR='2' and PSK='4''' )");
    EXPECT_TRUE(window.GU_LHC->isHidden());
    EXPECT_EQ(window.DBGrid1->model()->rowCount(), 2);
    window.VybCarka();
    EXPECT_FALSE(window.GU_LHC->isHidden());
    EXPECT_TRUE(window.DBGrid1->isHidden());
    window.OprCarka();
    EXPECT_FALSE(window.GU_LHC->isHidden());
}

TEST_F(CentralUnits, TheTablesLinkAsMasterAndDetailEmptyAndMakeTheSpeciesTable)
{
    // A storey without species, and a group whose designation has blanks.
    central->Sql("INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) VALUES "
                 "(417, 0, 9, 1, 'a', '1', '3', '2'), (417, 0, 9, 1, 'a', '1', '4 a', '1 b')");
    TFU_DTB_LES window;
    ASSERT_TRUE(window.OtevriLHC());
    window.NastavVazbyVTabulkach();
    EXPECT_EQ(window.Edit1->text(), "Vazby nastaveny");
    // The first unit's stands, the first stand's group, its storey's species.
    EXPECT_EQ(window.TU_POROST.Rows().rows.size(), 4u);
    EXPECT_EQ(window.TU_DREVINA.Rows().Text(0, "DR_ZKR"), "SM");
    window.PosunTabulku(window.TU_POROST, 3);
    EXPECT_EQ(window.TU_POROST_SKUP.Rows().Text(0, "PSK"), "3");
    // Its first storey has no species; the second has.
    EXPECT_EQ(window.TU_ETAZ.Rows().rows.size(), 2u);
    EXPECT_TRUE(window.TU_DREVINA.Rows().rows.empty());
    window.PosunTabulku(window.TU_ETAZ, 1);
    EXPECT_EQ(window.TU_DREVINA.Rows().Text(0, "DR_ZKR"), "DB");
    EXPECT_EQ(window.TU_PARC_PL_JP.Rows().rows.size(), 0u);
    window.PosunTabulku(window.TU_POROST, 0);
    window.PosunTabulku(window.TU_JINE_POZ, 0);
    EXPECT_EQ(window.TU_PARC_PL_JP.Rows().rows.size(), 1u);

    window.ZrusVazbyVTabulkach();
    EXPECT_EQ(window.TU_POROST.Rows().rows.size(), 5u);

    Dataset species;
    window.TabulkaDrevinychRad1(species);
    QStringList rows;
    for (species.First(); !species.Eof(); species.Next())
        rows << species["ODD"].AsString() + species["DIL"].AsString() + species["PSK"].AsString() + "/" +
                    species["ETAZ"].AsString() + "/" + species["DR_ZKR"].AsString() + "/" + species["ID"].AsString();
    EXPECT_EQ(rows, QStringList({"7a1/1/SM/1", "7a2/2/JD/3", "7b1/1/BK/2", "9a3/2//4", "9a3/3/DB/5", "9a4a/1b//6"}));
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "/TBKoIDC1.DB"));

    window.VyprazdniTabulky();
    EXPECT_EQ(window.Edit1->text(), "Tabulky otevřeny ");
    for (const CentralTable& table : CentralTables())
        EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM " + table.name), table.name == "LHC" ? "2" : "0")
            << table.name.toStdString();
}

TEST_F(CentralUnits, AnEmptyingWhoseCommitIsCutOffMidwayTellsThatNobodyCanKnowWhetherTheTablesWereEmptied)
{
    AtCommit(*central, "MAJETEK", "DELETE", kSessionEndedInCommit);
    TFU_DTB_LES window;
    ASSERT_TRUE(window.OtevriLHC());
    EXPECT_THAT([&] { window.VyprazdniTabulky(); },
                testing::ThrowsMessage<CentralCommitCutOff>(testing::AllOf(
                    testing::HasSubstr("Spojení se serverem databáze CentralTest je ztraceno."),
                    testing::HasSubstr("Nelze zjistit, zda server změny uložil."))));
    EXPECT_EQ(window.Edit1->text(), "Nelze zjistit, zda server vyprázdnění tabulek uložil.");
    // The server ended the session before the commit was made: the tables are full, and the window shows them
    // as they now stand, on a new login.
    EXPECT_EQ(central->Sql("SELECT COUNT(*) FROM POROST"), "5");
    EXPECT_TRUE(window.LHP_DATABASE.IsConnected());
    EXPECT_EQ(window.TU_POROST.Rows().rows.size(), 5u);
    EXPECT_EQ(window.GU_LHC->rowCount(), 2);
}

TEST_F(CentralUnits, TheSpeciesTableTakesTheTablesAsTheyStoodWhileAnotherPlannerAddsAStorey)
{
    TFU_DTB_LES window;
    ASSERT_TRUE(window.OtevriLHC());
    // Between the storeys and the species another planner adds a storey, with its species, ahead of the
    // others.
    bool added = false;
    QObject::connect(window.Edit1, &QLineEdit::textChanged, [&](const QString& text) {
        if (text == "Otvírám tabulku TU_DREVINA" && !std::exchange(added, true))
            central->Sql(
                "BEGIN; INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) VALUES "
                "(417, 0, 7, 1, 'a', '1', '1', '0'); INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, "
                "ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR) VALUES (417, 0, 7, 1, 'a', '1', '1', '0', 'MD'); "
                "COMMIT;");
    });
    Dataset species;
    window.TabulkaDrevinychRad1(species);
    ASSERT_TRUE(added);
    QStringList rows;
    for (species.First(); !species.Eof(); species.Next())
        rows << species["ODD"].AsString() + species["DIL"].AsString() + species["PSK"].AsString() + "/" +
                    species["ETAZ"].AsString() + "/" + species["DR_ZKR"].AsString();
    // Every storey of the unit as it stood keeps its species.
    EXPECT_EQ(rows, QStringList({"7a1/1/SM", "7a2/2/JD", "7b1/1/BK", "9a3/3/DB"}));
}

TEST(CentralSchema, TheShippedScriptMakesTheTablesThatTheProgramReads)
{
    EXPECT_EQ(QString::fromUtf8(ReadBytes(SourcePath("runtime/files/Schema/lhp_central.sql"))),
              CentralSchemaSql());
    // Every child begins with the whole key of its parent.
    for (const CentralTable& table : CentralTables()) {
        if (table.parent.isEmpty())
            continue;
        const QStringList parent = CentralTableNamed(table.parent).KeyNames();
        EXPECT_EQ(table.KeyNames().mid(0, parent.size()), parent) << table.name.toStdString();
    }
}

/// What a statement that failed is told as: a value that holds a question mark or an apostrophe stays one value.
TEST(CentralFailures, AServerRefusalForAColleaguesTransactionIsAConflictByItsStateOrOraclesNumber)
{
    enum class Told { Error, Changed, Deadlock, Held };
    struct Case {
        const char* state;
        long native;
        const char* text;
        Told told;
    };
    // Oracle's drivers report ORA-08177, ORA-00060 and ORA-00054 under a general state; a number of another
    // driver, or an Oracle's of another error, is no conflict. A lock that NOWAIT did not get is told as such
    // outside a commit.
    const std::vector<Case> cases = {
        {"40001", 7, "ERROR: could not serialize access due to concurrent update", Told::Changed},
        {"40P01", 7, "ERROR: deadlock detected", Told::Deadlock},
        {"HY000", 8177, "[Oracle][ODBC][Ora]ORA-08177: can't serialize access for this transaction\n",
         Told::Changed},
        {"S1000", 8177, "[Oracle][ODBC][Ora]ORA-08177: can't serialize access for this transaction\n",
         Told::Changed},
        {"HY000", 60, "[Oracle][ODBC][Ora]ORA-00060: deadlock detected while waiting for resource\n",
         Told::Deadlock},
        {"40001", 60, "[Oracle][ODBC][Ora]ORA-00060: deadlock detected while waiting for resource\n",
         Told::Deadlock},
        {"HY000", 1, "[Oracle][ODBC][Ora]ORA-00001: unique constraint (LHP.PK_LHC) violated\n", Told::Error},
        {"HY000", 60, "[unixODBC][SQLite]no such table: LHC (60)", Told::Error},
        {"HY000", 8177, "ERROR: value too long", Told::Error},
        {"23505", 0, "ERROR: duplicate key value violates unique constraint", Told::Error},
        {"55P03", 7, "ERROR: could not obtain lock on relation \"drevina\"", Told::Held},
        {"HY000", 54, "[Oracle][ODBC][Ora]ORA-00054: resource busy and acquire with NOWAIT specified\n", Told::Held},
        {"HY000", 54, "[unixODBC][SQLite]database is locked (54)", Told::Error},
    };
    for (const Case& c : cases) {
        for (const bool commit : {false, true}) {
            SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.native) + (commit ? " commit" : ""));
            const QString server = QString("Chyba databáze ") + c.state + ": " + c.text;
            try {
                ThrowCentralFailure(c.state, c.native, c.text, commit);
            } catch (const CentralConflict& conflict) {
                EXPECT_FALSE(commit);
                EXPECT_EQ(conflict.Server(), server);
                EXPECT_TRUE(conflict.Text().startsWith(c.told == Told::Deadlock
                                                           ? "Tato změna a práce kolegy v databázi na sebe"
                                                           : "Kolega mezitím změnil tytéž řádky databáze"))
                    << conflict.Text().toStdString();
                EXPECT_TRUE(conflict.Text().endsWith("\n" + server));
                continue;
            } catch (const CentralCommitRefused& refused) {
                EXPECT_TRUE(commit);
                EXPECT_NE(c.told, Told::Error);
                EXPECT_EQ(refused.Server(), server);
                EXPECT_TRUE(refused.Text().contains("Žádná ze změn transakce nebyla uložena"));
                continue;
            } catch (const CentralDatabaseError& error) {
                EXPECT_EQ(dynamic_cast<const CentralTableHeld*>(&error) != nullptr, c.told == Told::Held && !commit);
                EXPECT_TRUE(c.told == Told::Error || c.told == Told::Held);
                EXPECT_EQ(error.Text(), server);
                EXPECT_EQ(dynamic_cast<const CentralWorkLost*>(&error), nullptr);
                continue;
            }
        }
    }
}

TEST(CentralStatements, AreSpelledWithEachValueInItsPlace)
{
    EXPECT_EQ(Spelled("INSERT INTO POROST VALUES (?, ?, ?)", {"1?", "Na Skále's", ""}),
              "INSERT INTO POROST VALUES ('1?', 'Na Skále''s', NULL)");
    EXPECT_EQ(Spelled("DELETE FROM LHC WHERE LHC_KOD = ?", {"?", "2"}), "DELETE FROM LHC WHERE LHC_KOD = '?'");
}

TEST_F(CentralSelection, AnAnoAfterTheServerEndedTheConnectionTellsWhatCanBeKnownOfWhatWasKeptAndTheWindowLogsInAgain)
{
    Stand("1", 9, 7, "y", "1", "BK", 10);
    const QString nine = "SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1 AND ODD = 9";
    const QString group = "SELECT COUNT(*) FROM POROST_SKUP WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD = 9 AND PSK = '3'";
    // A copy, and a deletion, whose commit holds the tables first; each time the server ends the window's
    // session (its restart, an administrator) before "ANO". The copy's commit goes out before the end is
    // found, so nobody can tell what the server did with it; the deletion's hold finds the end before
    // anything is committed.
    struct Change {
        std::function<void()> make;
        const char* said;
        const char* status;
    };
    const std::vector<Change> changes = {
        {[&] {
             Select({"9", "1"});
             ASSERT_TRUE(window->ButCopyClick());
         },
         "je ztraceno.\nNelze zjistit, zda server změny uložil.",
         "Nelze zjistit, zda server změny z poslední transakce uložil."},
        {[&] {
             window->ButPSKClick();
             Select({"9", "1", "a", "1", "3"});
             window->ButDeleteClick();
         },
         "je ztraceno.\nZměny z poslední transakce nebyly uloženy.", "Změny z poslední transakce nebyly uloženy."}};
    for (const Change& change : changes) {
        change.make();
        central->Sql("SELECT pg_terminate_backend(" + Seen("SELECT pg_backend_pid()") + ")");
        keep = true;
        const qsizetype told = prompt.Texts().size();
        window->ButTrans->click();
        const QString said = prompt.Texts().mid(told).join('\n');
        EXPECT_THAT(said.toStdString(), testing::HasSubstr(change.said));
        EXPECT_EQ(window->InfoEdit->text(), change.status);
        EXPECT_TRUE(window->LMazano->isHidden());
        EXPECT_EQ(window->LLHC_KODcopy->text(), "");
        EXPECT_EQ(Committed(nine), "1");
        EXPECT_EQ(Committed(group), "1");
        // The next look at the unit logs in again; nothing is left pending to keep.
        window->ButODDClick();
        EXPECT_GT(window->DBVyber->rowCount(), 0);
        EXPECT_FALSE(window->Pending());
    }
}

TEST_F(CentralSelection, AnAnoWhoseCommitTheServerDoesNotAnswerTellsThatNobodyCanKnowWhetherItWasKept)
{
    Stand("1", 9, 7, "y", "1", "BK", 10);
    const QString nine = "SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1 AND ODD = 9";
    // A copy holds no tables, so its "ANO" sends the commit at once, to a server whose process then stops.
    Select({"9", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    const int before = std::exchange(DatabaseQuerySeconds, 1);
    const auto restore = qScopeGuard([&] { DatabaseQuerySeconds = before; });
    keep = true;
    const qsizetype told = prompt.Texts().size();
    {
        const StoppedServerProcess stopped(window->LHP_DATABASE);
        Watchdog watchdog("An ANO on a stopped server", [&] { stopped.Resume(); });
        window->ButTrans->click();
        watchdog.Stop();
    }
    const QString said = prompt.Texts().mid(told).join('\n');
    EXPECT_THAT(said.toStdString(), testing::HasSubstr("Nelze zjistit, zda server změny uložil."));
    EXPECT_THAT(said.toStdString(), testing::Not(testing::HasSubstr("nebyly uloženy")));
    EXPECT_EQ(window->InfoEdit->text(), "Nelze zjistit, zda server změny z poslední transakce uložil; seznam "
                                        "ukazuje databázi, jak nyní je.");
    EXPECT_FALSE(window->Pending());
    // Going on, the server makes the commit that it was sent.
    QString kept;
    for (int tenth = 0; tenth < 100 && (kept = Committed(nine)) != "2"; ++tenth)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(kept, "2");
    // The list shows it at the window's next look, on a connection of its own.
    window->ButODDClick();
    EXPECT_EQ(Seen(nine), "2");
}

TEST_F(CentralSelection, AnAnoWhoseSessionTheServerEndsWhileItCommitsTellsThatNobodyCanKnowWhetherItWasKept)
{
    Stand("1", 9, 7, "y", "1", "BK", 10);
    AtCommit(*central, "POROST", "INSERT", kSessionEndedInCommit);
    Select({"9", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    keep = true;
    const qsizetype told = prompt.Texts().size();
    window->ButTrans->click();
    const QString said = prompt.Texts().mid(told).join('\n');
    EXPECT_THAT(said.toStdString(), testing::HasSubstr("je ztraceno.\nNelze zjistit, zda server změny uložil."));
    EXPECT_THAT(said.toStdString(), testing::Not(testing::HasSubstr("nebyly uloženy")));
    EXPECT_EQ(window->InfoEdit->text(), "Nelze zjistit, zda server změny z poslední transakce uložil.");
    EXPECT_FALSE(window->Pending());
    // The next look at the unit logs in again.
    window->ButODDClick();
    EXPECT_GT(window->DBVyber->rowCount(), 0);
}

TEST_F(CentralSelection, AConnectionLostUnderTheCheckWindowLeavesNothingPendingInItsOpener)
{
    Stand("1", 9, 7, "y", "1", "BK", 10);
    Select({"9", "1"});
    ASSERT_TRUE(window->ButCopyClick());
    window->ButDestinLHCClick();
    ASSERT_TRUE(window->FDtbVyb1);
    QPointer<TFDtbVyb> check = window->FDtbVyb1.data();
    central->Sql("SELECT pg_terminate_backend(" + Seen("SELECT pg_backend_pid()") + ")");
    check->ButPOR->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(check);
    EXPECT_FALSE(window->Pending());
    EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce nebyly uloženy.");
    // Nothing is left for "ANO" to call written.
    window->ButODDClick();
    EXPECT_FALSE(window->Pending());
}

TEST_F(CentralSelection, AnEndOfTheProgramAsksAboutPendingChangesAndDoesWhatIsAnswered)
{
    Stand("1", 9, 7, "y", "1", "BK", 10);
    const QString nine = "SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 417 AND LHC_KOD_ID = 1 AND ODD = 9";
    EXPECT_TRUE(TFDtbVyb::ConfirmQuit());
    EXPECT_THAT(TFDtbVyb::PendingWork(), testing::IsEmpty());
    const auto copy = [&] {
        Select({"9", "1"});
        ASSERT_TRUE(window->ButCopyClick());
        ASSERT_TRUE(window->Pending());
    };
    copy();
    EXPECT_EQ(TFDtbVyb::PendingWork(), QStringList("změny transakce okna Výběry 417-0 Březina"));
    // Storno: the program goes on, the copy still pending.
    prompt.QueueAnswer(Answer::Cancel);
    EXPECT_FALSE(TFDtbVyb::ConfirmQuit());
    EXPECT_THAT(prompt.Texts().last().toStdString(),
                testing::HasSubstr("Výběry 417-0 Březina: změny z poslední transakce nejsou definitivně zapsány."));
    EXPECT_TRUE(window->Pending());
    EXPECT_EQ(Seen(nine), "2");
    // Ne: taken back.
    prompt.QueueAnswer(Answer::No);
    EXPECT_TRUE(TFDtbVyb::ConfirmQuit());
    EXPECT_FALSE(window->Pending());
    EXPECT_EQ(Seen(nine), "1");
    EXPECT_EQ(window->InfoEdit->text(), "Změny z poslední transakce byly opět smazány.");
    // Ano: kept as "Ukonči transakci" keeps it.
    copy();
    prompt.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(TFDtbVyb::ConfirmQuit());
    EXPECT_EQ(Committed(nine), "2");
    EXPECT_EQ(window->InfoEdit->text(), "provedeno definitvní zapsání změn z poslední transakce.");
    EXPECT_THAT(TFDtbVyb::PendingWork(), testing::IsEmpty());
}

TEST_F(CentralSelection, AnAnoAtTheEndOfTheProgramThatCannotKeepTheChangesKeepsTheProgramAndTheChanges)
{
    window->ButPSKClick();
    Select({"9", "1", "a", "1", "3"});
    window->ButDeleteClick();
    Colleague colleague(*central);
    colleague.Run({"UPDATE DREVINA SET DR_ZKR = DR_ZKR WHERE LHC_KOD = 417 AND LHC_KOD_ID = 0 AND ODD <> 9"}, false);
    ASSERT_TRUE(colleague.Done());
    const int before = std::exchange(DatabaseQuerySeconds, 1);
    const auto restore = qScopeGuard([&] { DatabaseQuerySeconds = before; });
    prompt.QueueAnswer(Answer::Yes);
    EXPECT_FALSE(TFDtbVyb::ConfirmQuit());
    EXPECT_FALSE(prompt.Texts().filter("právě drží nedokončená změna kolegy").isEmpty());
    EXPECT_TRUE(window->Pending());
    EXPECT_EQ(TFDtbVyb::PendingWork(), QStringList("změny transakce okna Výběry 417-0 Březina"));
    colleague.Commit();
}

} // namespace
} // namespace kib::test

