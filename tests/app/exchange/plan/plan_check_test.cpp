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
#include "platform/core/code_page.h"
#include "script/command_line.h"
#include "platform/dataset/sqlite.h"
#include "tests/support/break_by_click.h"
#include "tests/support/break_when_offered.h"
#include "tests/support/running_shell.h"

namespace kib::test {
namespace {

/// A change of the made-up plan's text: its first `from` becomes `to`.
struct Edit {
    // Plain text, not a pattern. It must occur in the plan as the edits before it have left it, or
    // Import stops with a failed assertion.
    QString from;
    QString to;
};

// Import builds a project whose map and tables come from one made-up plan, so a comparison of the
// two should find no difference until a test changes one side. Prepared and Check then run the
// comparison against any folder, not only the project's own.
class PlanCheck : public testing::Test {
protected:
    /// Imports the made-up plan, changed by the edits, into the map and the tables of a new project.
    void Import(bool paradox, const std::vector<Edit>& edits = {})
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        shell.Start({shell.WriteProject("Les")});
        // The Paradox tables are set up in the plan folder before the script runs, for the import
        // to find them there. Without them the plan goes into LHP.s3db, which a test below edits
        // directly.
        if (paradox) {
            ForceDirectories(planFolder);
            ZalozZdrojParadox(planFolder);
        }
        WriteMadeUpPlan(planFile, 2);
        if (!edits.empty()) {
            // The file is in Windows-1250. It is decoded for the edits and encoded again
            // afterwards, so that Czech letters, such as the "č" in one of the edits, come
            // through.
            QString text = FromWindows1250(ReadBytes(planFile));
            for (const Edit& edit : edits) {
                // Only the first occurrence is changed, and each edit works on the result of the
                // one before. A fatal assertion is possible here because Import returns nothing,
                // as GoogleTest requires.
                const qsizetype at = text.indexOf(edit.from);
                ASSERT_GE(at, 0) << edit.from.toStdString();
                text.replace(at, edit.from.size(), edit.to);
            }
            // The same path as planFile, so the edited text replaces the plan that the prompt
            // names next.
            shell.folder.Write("plan.xml", ToWindows1250(text));
        }
        shell.prompt.QueueText(planFile);
        shell.tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
        shell.Settle();
    }

    TEntity& Data() const { return *As<TEntity>(FindZarnoEntity(shell.world, "World.ObjectModel.DATA")); }
    // The layer that the check gets as FDETLayer. Tests that free or rename a group here change
    // the map's side of the comparison and leave the tables alone.
    TEntity& Groups() const
    {
        return *As<TEntity>(FindZarnoEntity(shell.world, "World.ObjectModel.DATA.Layers.ARE_DET"));
    }

    // Sets up a check without running it, for tests that run one check several times or attach a
    // break before DoIt. It points at the model and the layer of the running shell, so the plan
    // must have been imported before.
    Owned<TCHeck_VOQ_KIB> Prepared(const QString& folder, bool protocol = false) const
    {
        Owned<TCHeck_VOQ_KIB> check = New<TCHeck_VOQ_KIB>();
        check->FForestModel = Data().FindElementClass<Tgis_ForestModel>();
        check->FDETLayer = &Groups();
        check->FVOQDirectory = folder;
        check->F_Plocha = true;
        check->F_Tolerance = 0.01;
        check->FProtocol = protocol;
        return check;
    }

    Owned<TCHeck_VOQ_KIB> Check(const QString& folder, bool protocol = false) const
    {
        Owned<TCHeck_VOQ_KIB> check = Prepared(folder, protocol);
        check->DoIt();
        return check;
    }

    // Turns a result list into plain names, so that a failed expectation prints what was found and
    // not just a number.
    static QStringList Names(const TEntity* list)
    {
        QStringList names;
        for (const TElement* element : list->ElementsView())
            names << element->GetName();
        return names;
    }

    // Declared first because both paths below are built from its folder when the fixture is
    // constructed.
    RunningShell shell;
    const QString planFile = shell.folder.Path("plan.xml");
    const QString planFolder = shell.folder.Path("Projekty/Les_DATAEX/LHP");
};

// The parameter chooses the storage: true for Paradox, false for SQLite. Each test therefore runs
// once on each, on a plan without edits.
class MapAgainstPlan : public PlanCheck, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { Import(GetParam()); }
};

TEST_P(MapAgainstPlan, FindsEveryGroupAndNamesTheOneThatIsGone)
{
    // Noted before the check, which opens a plan of its own. The plan in use, the folder searched
    // last and the kind of plan must be the same afterwards.
    const QString planInUse = DataSettings::Read(DataSettings::Key::PlanFolder);
    const QString searchedLast = DataSettings::Read(DataSettings::Key::SearchFolder);
    const TTypDatLHP kindInUse = AktualniTypDatLHP;
    // Keeps a consistency of 100 from being that of an empty map, and makes sure that Get(5) below
    // has a group to return.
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
    // Both folders are copied side by side, so that PHS lies next to LHP as it does in the
    // project.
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
    // The names are read before Free, after which the group must not be touched.
    const QString name = gone->GetName();
    const QString stand = gone->Get_Porost()->GetName();
    gone->Free();
    const auto again = Check(planFolder);
    // An assertion, since the next line takes element 0 of the list.
    ASSERT_EQ(Names(again->GetMissingInMap()).size(), 1);
    const QString said = Names(again->GetMissingInMap())[0];
    // The group is picked by its position alone, so either kind of entry is accepted. What follows
    // must be exact: the stand's name, a blank and the group's name at the end.
    EXPECT_TRUE(said.startsWith("PSK ") || said.startsWith("BZL ")) << said.toStdString();
    EXPECT_TRUE(said.endsWith(" " + stand + " " + name)) << said.toStdString();
    EXPECT_LT(again->FConsistency, 100);
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::PlanFolder), planInUse);
}

/// A check that a script makes once and runs again tells what a new check would: after a group has gone from the
/// map, and after a run that could compare nothing, which leaves no consistency of the run before.
TEST_P(MapAgainstPlan, ARunAgainTellsWhatANewCheckTells)
{
    const auto check = Prepared(planFolder);
    check->DoIt();
    // A second run with nothing changed: anything carried over from the first would show in the
    // consistency or the lists.
    check->DoIt();
    EXPECT_EQ(check->FConsistency, 100);
    EXPECT_EQ(Names(check->GetMissingInMap()), QStringList());
    Groups().Get(5)->Free();
    check->DoIt();
    // A new check on the same map is the measure, so no names or percentages have to be written
    // down here.
    const auto fresh = Check(planFolder);
    EXPECT_EQ(Names(check->GetMissingInMap()), Names(fresh->GetMissingInMap()));
    EXPECT_EQ(check->FConsistency, fresh->FConsistency);
    EXPECT_LT(check->FConsistency, 100);
    // With no such folder there is nothing to compare. The output must be gone and the consistency
    // 0, not the value below 100 from the run before.
    check->FVOQDirectory = shell.folder.Path("nowhere");
    check->DoIt();
    EXPECT_FALSE(check->GetOutput()) << "the comparison of the run before";
    EXPECT_EQ(check->FConsistency, 0);
}

TEST_P(MapAgainstPlan, AGroupDrawnElsewhereWithALeadingZeroIsThePlansGroup)
{
    // Other programs write group 14 as "014": the plan itself takes that for 14.
    TElement* group = nullptr;
    Groups().ForEach<Tgis_PorostniSkupina>([&](Tgis_PorostniSkupina& each) {
        // ForEach goes on to the end, so the test of group keeps the first match when several
        // stands have a group 14.
        if (!group && each.GetName() == "14")
            group = &each;
    });
    ASSERT_TRUE(group);
    group->SetName("014");
    const auto check = Check(planFolder);
    EXPECT_EQ(Names(check->GetMissingInMap()), QStringList());
    EXPECT_EQ(Names(check->GetMissingInPlan()), QStringList());
    EXPECT_EQ(check->FConsistency, 100);
}

TEST_P(MapAgainstPlan, AFolderWithoutAPlanIsNamedAndChangesNothing)
{
    const QString planInUse = DataSettings::Read(DataSettings::Key::PlanFolder);
    const auto missing = Check(shell.folder.Path("nowhere"));
    const QString empty = shell.folder.Path("empty");
    ForceDirectories(empty);
    const auto none = Check(empty);
    // The two checks tell one text each, so the last two texts are theirs, in the order of the
    // runs.
    EXPECT_EQ(shell.prompt.Texts().mid(shell.prompt.Texts().size() - 2),
              (QStringList{"Adresář \"" + shell.folder.Path("nowhere") + "\" s daty LHP neexistuje",
                           "V adresáři \"\" nejsou data LHP"}));
    EXPECT_FALSE(none->GetOutput());
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::PlanFolder), planInUse);
}

TEST_P(MapAgainstPlan, AMapWithoutAForestUnitHasNothingOfThePlan)
{
    auto& model = *Data().FindElementClass<Tgis_ForestModel>();
    for (Tgis_LHC* unit : model.ElementsOf<Tgis_LHC>())
        unit->Free();
    ASSERT_GT(Groups().Count(), 20) << "the areas stay on the map";

    const auto check = Check(planFolder, true);
    EXPECT_EQ(check->FConsistency, 0);
    // The unit's number is compared, with -1 told for a map that has no unit. This one line is the
    // whole result: the groups of the plan are not listed one by one as missing.
    EXPECT_EQ(Names(check->GetMissingInMap()), QStringList{"! číslo LHC VOQ 123456 KIB -1"});
    EXPECT_TRUE(shell.prompt.ProtocolLines().contains("! číslo LHC VOQ 123456 KIB -1"))
        << shell.prompt.ProtocolLines().join("\n").toStdString();
}

TEST_F(PlanCheck, ACompartmentThatCannotBeReadEndsTheCheckNamingIt)
{
    // A plan from elsewhere whose second compartment holds an area that is no number.
    Import(false);
    // The last row of compartment 2 gets the text; SQLite keeps it even in a numeric column,
    // because it can't be converted. The connection is a temporary that closes at the end of this
    // statement, before the check opens the same file.
    SqliteConnection(planFolder + "/LHP.s3db")
        .Execute("UPDATE ps SET PSK_P0 = 'abc' WHERE rowid = (SELECT max(rowid) FROM ps WHERE ODD = 2)");
    const auto check = Check(planFolder, true);
    EXPECT_EQ(shell.prompt.Texts().last().toStdString(),
              "Data LHP v adresáři \"" + planFolder.toStdString() +
                  "\" nelze načíst: oddělení 2: 'abc' není platná hodnota pole PSK_P0.");
    EXPECT_FALSE(check->GetOutput()) << "no consistency of a plan read in part";
    EXPECT_FALSE(shell.prompt.ProtocolLines().contains("Kontrola VOQ KIB"));
    EXPECT_FALSE(check->FLesniCelek) << "the plan is let go";
}

/// "Mapa proti popisu" from the task's menu, broken off by "Přerušit" of its panel before its first compartment:
/// no consistency, no box, the protocol says that nothing was checked, and the plan is let go.
TEST_F(PlanCheck, AComparisonBrokenOffTellsNoConsistency)
{
    Import(false);
    // The import has told texts of its own, so only those after this point are looked at.
    const qsizetype told = shell.prompt.Texts().size();
    {
        // The block limits the user's click to this one run; the check after it must get through
        // undisturbed.
        const BreakWhenOffered user(shell);
        shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Checks\\MapAgainstPlan.ryn");
        shell.Settle();
        ASSERT_TRUE(user.clicked);
    }
    EXPECT_EQ(shell.prompt.Texts().mid(told), QStringList());
    EXPECT_TRUE(shell.prompt.ProtocolLines().contains("Kontrola VOQ KIB: nezkontrolováno, kontrola byla přerušena"))
        << shell.prompt.ProtocolLines().join("\n").toStdString();
    // contains on a string list compares whole lines. The line about the broken-off check begins
    // with the same words but doesn't match, so this rules out only the heading of a finished
    // check.
    EXPECT_FALSE(shell.prompt.ProtocolLines().contains("Kontrola VOQ KIB"));
    // The next run compares the whole plan.
    const auto check = Check(planFolder);
    EXPECT_EQ(check->FConsistency, 100);
    EXPECT_FALSE(check->FLesniCelek) << "the plan is let go";

    // Run alone, with no script around it, the check tells whoever gave the break that it has stopped.
    const auto alone = Prepared(planFolder, true);
    // Stands for whoever gave the break. The callback is tied to it and to the one check, and must
    // be called exactly once.
    const Owned<TElement> giver = New<TElement>();
    int heard = 0;
    {
        const BreakByClick click(*alone);
        TTool::WhenBreakHeard(*giver, {Ref<TTool>(alone.Get())}, [&heard] { ++heard; });
        alone->DoIt();
    }
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(alone->GetOutput()) << "no consistency of a comparison broken off";
    EXPECT_EQ(shell.prompt.ProtocolLines().last(), "Kontrola VOQ KIB: nezkontrolováno, kontrola byla přerušena");
}

/// A plan from elsewhere, whose map and tables name the same units alike.
struct ForeignPlan {
    const char* name;
    std::vector<Edit> edits;

    // GoogleTest finds this by the argument's type and prints the name in its messages in place of
    // the raw bytes of the struct.
    friend void PrintTo(const ForeignPlan& plan, std::ostream* out) { *out << plan.name; }
};

// Every edit changes the first match only. For example, EmptyCompartment puts a compartment 7 with
// no content behind the first compartment, while SubCompartmentWithoutStands puts an empty "C"
// inside it. The names become parts of test names, so they hold only letters.
const ForeignPlan kForeignPlans[] = {
    {"BlankAfterAGroup", {{R"(PSK="14")", R"(PSK="14 ")"}}},
    {"BlankInsideAGroup", {{R"(PSK="14")", R"(PSK="1 4")"}}},
    {"StandWithoutDesignation", {{R"(POR="a")", R"(POR="")"}}},
    {"EmptyCompartment", {{"</ODD>", R"(</ODD><ODD ODD="7"></ODD>)"}}},
    {"SubCompartmentWithoutStands", {{"</ODD>", R"(<DIL DIL="C"></DIL></ODD>)"}}},
    {"CzechLettersAndLeadingZeros", {{R"(PSK="7")", R"(PSK="07č")"}}},
};

// Has no SetUp of its own, because the import needs the edits of the parameter and is therefore
// called in the test.
class PlanFromElsewhere : public PlanCheck,
                          public testing::WithParamInterface<std::tuple<bool, ForeignPlan>> {};

TEST_P(PlanFromElsewhere, AgreesWithItsOwnMap)
{
    const auto& [paradox, plan] = GetParam();
    Import(paradox, plan.edits);
    const auto check = Check(planFolder);
    EXPECT_EQ(Names(check->GetMissingInMap()), QStringList());
    EXPECT_EQ(Names(check->GetMissingInPlan()), QStringList());
    EXPECT_EQ(Names(check->GetDifferences()), QStringList());
    EXPECT_EQ(check->FConsistency, 100);
}

// Two storages times six plans make 12 tests, with names such as ParadoxBlankAfterAGroup.
INSTANTIATE_TEST_SUITE_P(SQLiteAndParadox, PlanFromElsewhere,
                         testing::Combine(testing::Bool(), testing::ValuesIn(kForeignPlans)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Paradox" : "SQLite") +
                                    std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(SQLiteAndParadox, MapAgainstPlan, testing::Bool(),
                         [](const auto& info) { return info.param ? "Paradox" : "SQLite"; });

} // namespace
} // namespace kib::test

