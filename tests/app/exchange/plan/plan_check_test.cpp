// The map of an imported plan against the plan's tables, in SQLite and in Paradox.

#include "app/codelists/settings/data_settings.h"
#include "app/exchange/checks/plan_against_map.h"
#include "app/forest/base/plan_data_kind.h"
#include "app/gis/forest/forest_model.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/storage/sources/new_plans.h"
#include "app/storage/unit/forest_unit.h"
#include "plan_fixture.h"
#include "script/command_line.h"
#include "tests/support/running_shell.h"

namespace kib::test {
namespace {

class MapAgainstPlan : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        shell.Start({shell.WriteProject("Les")});
        if (GetParam()) {
            ForceDirectories(planFolder);
            ZalozZdrojParadox(planFolder);
        }
        WriteMadeUpPlan(planFile, 2);
        shell.prompt.QueueText(planFile);
        shell.tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
        shell.Settle();
    }

    TEntity& Data() const { return *As<TEntity>(FindZarnoEntity(shell.world, "World.ObjectModel.DATA")); }
    TEntity& Groups() const
    {
        return *As<TEntity>(FindZarnoEntity(shell.world, "World.ObjectModel.DATA.Layers.ARE_DET"));
    }

    Owned<TCHeck_VOQ_KIB> Check(const QString& folder) const
    {
        Owned<TCHeck_VOQ_KIB> check = New<TCHeck_VOQ_KIB>();
        check->FForestModel = Data().FindElementClass<Tgis_ForestModel>();
        check->FDETLayer = &Groups();
        check->FVOQDirectory = folder;
        check->F_Plocha = true;
        check->F_Tolerance = 0.01;
        check->DoIt();
        return check;
    }

    static QStringList Names(const TEntity* list)
    {
        QStringList names;
        for (const TElement* element : list->ElementsView())
            names << element->GetName();
        return names;
    }

    RunningShell shell;
    const QString planFile = shell.folder.Path("plan.xml");
    const QString planFolder = shell.folder.Path("Projekty/Les_DATAEX/LHP");
};

TEST_P(MapAgainstPlan, FindsEveryGroupAndNamesTheOneThatIsGone)
{
    const QString planInUse = DataSettings::Read(DataSettings::Key::PlanFolder);
    const QString searchedLast = DataSettings::Read(DataSettings::Key::SearchFolder);
    const TTypDatLHP kindInUse = AktualniTypDatLHP;
    ASSERT_GT(Groups().Count(), 20);

    const auto check = Check(planFolder);
    EXPECT_EQ(check->FConsistency, 100);
    EXPECT_EQ(Names(check->GetMissingInMap()), QStringList());
    EXPECT_EQ(Names(check->GetMissingInPlan()), QStringList());
    EXPECT_EQ(Names(check->GetDifferences()), QStringList());
    EXPECT_FALSE(check->FLesniCelek) << "the plan is let go";
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::PlanFolder), planInUse);
    EXPECT_EQ(AktualniTypDatLHP, kindInUse);

    // A copy elsewhere, which opening would note as the plan to work on.
    const QString copy = shell.folder.Path("copy/LHP");
    for (const QString& part : {QString("LHP"), QString("PHS")}) {
        const QString from = shell.folder.Path("Projekty/Les_DATAEX/" + part);
        ForceDirectories(shell.folder.Path("copy/" + part));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + "/" + name, shell.folder.Path("copy/" + part + "/" + name));
    }
    const auto copied = Check(copy);
    EXPECT_EQ(copied->FConsistency, 100) << Names(copied->GetMissingInMap()).join("; ").toStdString();
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::PlanFolder), planInUse);
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::SearchFolder), searchedLast);

    auto* gone = As<Tgis_PorostniSkupina>(Groups().Get(5));
    const QString name = gone->GetName();
    const QString stand = gone->Get_Porost()->GetName();
    gone->Free();
    const auto again = Check(planFolder);
    ASSERT_EQ(Names(again->GetMissingInMap()).size(), 1);
    const QString said = Names(again->GetMissingInMap())[0];
    EXPECT_TRUE(said.startsWith("PSK ") || said.startsWith("BZL ")) << said.toStdString();
    EXPECT_TRUE(said.endsWith(" " + stand + " " + name)) << said.toStdString();
    EXPECT_LT(again->FConsistency, 100);
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::PlanFolder), planInUse);
}

TEST_P(MapAgainstPlan, AFolderWithoutAPlanIsNamedAndChangesNothing)
{
    const QString planInUse = DataSettings::Read(DataSettings::Key::PlanFolder);
    const auto missing = Check(shell.folder.Path("nowhere"));
    const QString empty = shell.folder.Path("empty");
    ForceDirectories(empty);
    const auto none = Check(empty);
    EXPECT_EQ(shell.prompt.Texts().mid(shell.prompt.Texts().size() - 2),
              (QStringList{"Adresář \"" + shell.folder.Path("nowhere") + "\" s daty LHP neexistuje",
                           "V adresáři \"\" nejsou data LHP"}));
    EXPECT_FALSE(none->GetOutput());
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::PlanFolder), planInUse);
}

INSTANTIATE_TEST_SUITE_P(SQLiteAndParadox, MapAgainstPlan, testing::Bool(),
                         [](const auto& info) { return info.param ? "Paradox" : "SQLite"; });

} // namespace
} // namespace kib::test
