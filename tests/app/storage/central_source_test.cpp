#include "app/codelists/central/central_connection.h"
#include "app/forest/tree/all.h"
#include "app/storage/unit/central_source.h"
#include "tests/support/central_database.h"
#include "tests/support/test_unit.h"

namespace kib::test {
namespace {

using testing::ElementsAre;

class CentralReader : public testing::Test {
protected:
    void SetUp() override
    {
        KIB_NEEDS_CENTRAL_SERVER();
        central.emplace();
        former = InstallLoginPrompt([this](const Login&) -> std::optional<Login> { return central->TestLogin(); });
    }
    void TearDown() override
    {
        if (central)
            InstallLoginPrompt(former);
    }

    /// A stand with one group, storey and species below it; the group's children carry the group's
    /// designation as stored.
    void Stand(const QString& unitVariant, int number, int identity, const QString& letter, const QString& group,
               const QString& species, int stock)
    {
        const std::map<QString, QString> stand = {{"LHC_KOD", "417"}, {"LHC_KOD_ID", unitVariant},
                                                  {"ODD", QString::number(number)},
                                                  {"ODD_ID", QString::number(identity)}, {"DIL", letter},
                                                  {"POR", "1"}};
        const auto with = [&](std::map<QString, QString> more) {
            more.insert(stand.begin(), stand.end());
            return more;
        };
        central->Insert("POROST", with({{"MAJ_KOD", "12"}, {"OLH", "77"}, {"OR_UR1_KOD", "5"},
                                        {"OR_UR2_KOD", "5"}, {"OR_UR3_KOD", "7"}, {"POR_TEXT", "Pod skálou"}}));
        central->Insert("POROST_SKUP", with({{"PSK", group}, {"PSK_P", "2.5"}, {"PSK_TEXT", "břeh"}}));
        central->Insert("ETAZ", with({{"PSK", group}, {"ETAZ", group}, {"VEK", "45"}, {"ETAZ_PP", "2.5"}}));
        central->Insert("DREVINA", with({{"PSK", group}, {"ETAZ", group}, {"DR_ZKR", species},
                                         {"DR_ZAS_CEL", QString::number(stock)}, {"OBJ_SOUSI", "5"}}));
        central->Insert("SKODY", with({{"PSK", group}, {"ETAZ", group}, {"DR_ZKR", species},
                                       {"POSKOZ_D", "2"}, {"POSKOZ_R", "30"}}));
        central->Insert("DREV_ZALES", with({{"PSK", group}, {"ETAZ", group}, {"ZAL_DR", "BK"},
                                            {"ZAL_DRUH", "1"}, {"ZAL_P", "0.4"}}));
        central->Insert("PREKRYV", with({{"KATEGORIE", "32a"}}));
        central->Insert("BEZLESI", with({{"BZL", "1"}, {"BZL_ID", "1"}, {"BZL_P", "0.5"}}));
        central->Insert("JINE_POZ", with({{"JP", "5"}, {"JP_ID", "1"}, {"MAJ_KOD", "12"}, {"JP_P", "1.25"}}));
    }

    void FillUnits()
    {
        central->Sql("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) VALUES "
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
