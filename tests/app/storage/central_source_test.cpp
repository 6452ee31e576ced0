#include "app/codelists/central/central_connection.h"
#include "app/codelists/central/central_units.h"
#include "app/forest/tree/all.h"
#include "app/storage/unit/central_source.h"
#include "app/storage/unit/central_window.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"

#include "tests/support/central_database.h"
#include "tests/support/test_unit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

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
    unit->nactiPrvniOddeleni();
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
    EXPECT_EQ(log.filter("Nelze provést 'INSERT INTO DREVINA VALUES (").size(), 1);
    EXPECT_NE(status.last(), "Hotovo - zkopírováno LHC");
    // Without its LHC row nothing of the unit is copied.
    second.Sql("ALTER TABLE LHC ADD CHECK (LHC_KOD < 600)");
    EXPECT_ANY_THROW(CopyUnit(plan, "417", "0", target, {"700", "0", ""}, progress));
    EXPECT_EQ(second.Sql("SELECT COUNT(*) FROM POROST WHERE LHC_KOD = 700"), "0");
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

TEST_F(CentralUnits, TheUnitListCopiesRenumbersAndDeletesTheUnitItStandsOn)
{
    const CentralDatabase second(true);
    std::vector<std::pair<QString, QString>> codes = {{"417", "1"}, {" 417 ", "x"}, {"500", "3"}};
    bool secondLogin = false;
    InstallLoginPrompt([&](const Login&) -> std::optional<Login> {
        return std::exchange(secondLogin, false) ? second.TestLogin() : central->TestLogin();
    });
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
    EXPECT_EQ(central->Sql("SELECT LHC_KOD, LHC_KOD_ID FROM LHC"), "417|1");
    EXPECT_EQ(window.GU_LHC->rowCount(), 1);
    InstallLoginPrompt(former);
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

} // namespace
} // namespace kib::test
