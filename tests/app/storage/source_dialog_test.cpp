#include "app/storage/sources/new_plans.h"
#include "app/storage/sources/source_dialog.h"
#include "app/storage/sources/source_list.h"
#include "app/storage/unit/plan_detection.h"
#include "platform/core/safe_file.h"
#include "platform/widgets/input_form.h"
#include "platform/widgets/modal.h"
#include "tests/support/test_support.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <QPushButton>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

namespace kib::test {
namespace {

class SourceDialog : public testing::Test, public TestWorld {
protected:
    const PlanProgramFolder program;
};

/// The plan folder "zdroj" of the root as a planner or a script may name it: with backslashes and in capitals.
QString AsOnWindows(const TempFolder& root)
{
    return QString(root.Path()).replace(u'/', u'\\') + "\\ZDROJ";
}

TEST_F(SourceDialog, MakesANewPlanInEitherFormWhichThenOpens)
{
    for (const TTypDatLHP kind : {TTypDatLHP::DBlite, TTypDatLHP::voq98}) {
        const TempFolder root;
        prompt.QueueAnswer(kind == TTypDatLHP::DBlite ? Answer::Yes : Answer::No);
        const ModalOperator user([&](QDialog& dialog) {
            if (auto* name = dynamic_cast<TFdotazZad*>(&dialog))
                return name->OKBtn->click();
            if (dialog.windowTitle() == "Obecné hledání") {
                static_cast<TS_VyhlSoub1&>(dialog).SetFolder(root.Path());
                Press(dialog, "Vytvoř nový adresář");
            }
            Press(dialog, "Vybrat");
        });
        const Owned<TLesniCelek> unit = New<TLesniCelek>();
        unit->NajdiTypDatLHP(true, {}, false, false, false, false);
        ASSERT_EQ(unit->GetTypDatLHP(), kind);
        EXPECT_EQ(unit->FAdresarObecnychDatLHP, root.Path("zdroj"));

        FillPlan(root.Path("zdroj"), {3});
        unit->nactiPrvniOddeleni();
        unit->LoadCodeBooks(false);
        EXPECT_EQ(unit->LHC()->Oddeleni()->FODD, 3);
        EXPECT_NE(TZdrojeMN::LoadList()->PrvekPodleHodnotyProperty("ZDROJ_ADR", root.Path("zdroj")), nullptr);
    }
    EXPECT_THAT(prompt.Texts(), testing::SizeIs(2));
    EXPECT_EQ(VyhledejAdresarDB(false, {}, {}, TUkazstGrmZdr::ukazZdroje), kNothingChosen);
}

TEST_F(SourceDialog, AnExistingPlanIsReplacedOnlyWhenTheUserSaysSo)
{
    for (const PlanForm form : {PlanForm::Paradox, PlanForm::Sqlite}) {
        const auto create = form == PlanForm::Paradox ? ZalozZdrojParadox : ZalozZdrojSQLite;
        const EmptyPlan plan(form);
        FillPlan(plan.Folder(), {3});
        EXPECT_FALSE(create(plan.Folder()));
        EXPECT_FALSE(UnitOn(plan.Folder())->KonecOddeleni());

        prompt.QueueAnswer(Answer::Yes);
        EXPECT_TRUE(create(plan.Folder()));
        EXPECT_TRUE(UnitOn(plan.Folder())->KonecOddeleni());
        EXPECT_THROW(create(plan.root.Write("a file", "")), FileError);
    }
}

/// Whether a new Paradox plan in the folder, made where no file may have more than 3,000 bytes, fails as a
/// full disk does.
bool NewParadoxPlanFailsOnASmallDisk(const QString& folder)
{
    const int status = InChildProcess([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{3000, 3000};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            ZalozZdrojParadox(folder);
        } catch (const FileError&) {
            return 0;
        }
        return 1;
    });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A new Paradox plan is a table to a file. A folder that holds some of them is taken for a plan that never
/// opens, and the next new plan there asks to overwrite them: a disk that fills while they are laid leaves
/// none.
TEST_F(SourceDialog, AParadoxPlanThatTheDiskCannotTakeWholeLeavesNoTablesAndIsLaidWholeNextTime)
{
    const TempFolder root;
    KopirujSouboryAdresare(ProgramFolder() + "PRAZDDATA/PHS", root.Path("PHS"));
    const QString folder = root.Path("zdroj");
    // PS.DB, the largest table of the empty plan, comes after OST_POZ.DB, by which a folder is told to hold a
    // plan.
    ASSERT_TRUE(NewParadoxPlanFailsOnASmallDisk(folder));
    EXPECT_EQ(PlanDataKindName(DetectPlan(folder).kind), "NeniLHP");
    EXPECT_THAT(QDir(folder).entryList(QDir::Files), testing::IsEmpty());

    ASSERT_TRUE(ZalozZdrojParadox(folder));
    FillPlan(folder, {3});
    EXPECT_EQ(WalkedNumbers(*UnitOn(folder)), std::vector<int>{3});
    EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
}

/// A new plan's decree folder is laid once, where there is none: a disk that fills while its files are copied,
/// or a program that ends then, leaves no folder with some of them, which every later plan would take for the
/// whole. What a program that ended left aside goes the next time.
TEST_F(SourceDialog, ADecreeFolderThatTheDiskCannotTakeWholeIsNotThereAndIsLaidWholeNextTime)
{
    const TempFolder root;
    // An empty decree database whose last file is more than the disk takes.
    ForceDirectories(root.Path("program/PRAZDDATA"));
    QFile::link(ProgramPath("PRAZDDATA/ZDROJ"), root.Path("program/PRAZDDATA/ZDROJ"));
    root.Write("program/PRAZDDATA/PHS/A.DB", QByteArray(1000, 'a'));
    root.Write("program/PRAZDDATA/PHS/B.DB", QByteArray(1000, 'b'));
    root.Write("program/PRAZDDATA/PHS/C.DB", QByteArray(5000, 'c'));
    SetProgramFolder(root.Path("program"));
    const QString decree = root.Path("PHS");
    const QString left = MakeFolderAside(decree);
    root.Write(QDir(root.Path()).relativeFilePath(left) + "/A.DB", "left");
    const QString folder = root.Path("zdroj");
    ASSERT_TRUE(NewParadoxPlanFailsOnASmallDisk(folder));
    EXPECT_FALSE(DirectoryExists(decree));

    ASSERT_TRUE(ZalozZdrojParadox(folder));
    EXPECT_EQ(QDir(decree).entryList(QDir::Files, QDir::Name), (QStringList{"A.DB", "B.DB", "C.DB"}));
    EXPECT_EQ(ReadFile(JoinPath(decree, "C.DB")), QByteArray(5000, 'c'));
    EXPECT_THAT(FoldersAside(decree), testing::IsEmpty());
}

/// A program that ended while it put the tables of a plan in place left some of them in place, the others
/// aside with their journal: the folder is looked at as that commit makes it, not as a folder without a plan.
TEST_F(SourceDialog, AFolderWhosePlanWasLeftHalfInPlaceIsToldAsThePlanWhole)
{
    const EmptyPlan whole(PlanForm::Paradox);
    FillPlan(whole.Folder(), {3, 4});
    const QStringList tables = QDir(whole.Folder()).entryList(QDir::Files, QDir::Name);
    for (const bool asOnWindows : {false, true}) {
        SCOPED_TRACE(asOnWindows ? "named as on Windows" : "named as it stands");
        const TempFolder root;
        KopirujSouboryAdresare(whole.root.Path("PHS"), root.Path("PHS"));
        const QString folder = root.Path("zdroj");
        ForceDirectories(folder);
        for (const QString& name : tables)
            CopyFileChecked(JoinPath(whole.Folder(), name), JoinPath(folder, name + ".commit"));
        root.Write("zdroj/commit.journal", tables.join(u'\n').toUtf8());
        // As the renames in the journal's order leave them before the table by which a folder is told to hold a
        // plan.
        for (const QString& name : tables.mid(0, tables.indexOf("OST_POZ.DB")))
            RenameFileChecked(JoinPath(folder, name + ".commit"), JoinPath(folder, name));

        EXPECT_EQ(PlanDataKindName(DetectPlan(asOnWindows ? AsOnWindows(root) : folder).kind), "Voq98");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), tables);
        EXPECT_EQ(WalkedNumbers(*UnitOn(folder)), (std::vector<int>{3, 4}));
    }
}

/// A program that ended while it wrote the tables of a new plan aside, before their journal, left them aside in a
/// folder without a plan: the look at the folder takes them away.
TEST_F(SourceDialog, TablesThatANewPlanLeftAsideBeforeItsJournalGoAtTheNextLook)
{
    for (const bool asOnWindows : {false, true}) {
        SCOPED_TRACE(asOnWindows ? "named as on Windows" : "named as it stands");
        const TempFolder root;
        const QString folder = root.Path("zdroj");
        root.Write("zdroj/ODDELENI.DB.commit", "aside");
        root.Write("zdroj/ODDELENI.PX.commit", "aside");
        EXPECT_EQ(PlanDataKindName(DetectPlan(asOnWindows ? AsOnWindows(root) : folder).kind), "NeniLHP");
        EXPECT_THAT(QDir(folder).entryList(QDir::Files), testing::IsEmpty());
    }
}

/// A folder that the planner or a script names with backslashes and in other letters gets the new plan's tables
/// all the same, beside its decree folder.
TEST_F(SourceDialog, ANewParadoxPlanGoesIntoAFolderNamedAsOnWindows)
{
    const TempFolder root;
    ForceDirectories(root.Path("zdroj"));
    ASSERT_TRUE(ZalozZdrojParadox(AsOnWindows(root)));
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"PHS", "zdroj"}));
    EXPECT_EQ(PlanDataKindName(DetectPlan(root.Path("zdroj")).kind), "Voq98");
    FillPlan(root.Path("zdroj"), {3});
    EXPECT_EQ(WalkedNumbers(*UnitOn(root.Path("zdroj"))), std::vector<int>{3});
    EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
}

TEST_F(SourceDialog, TheTenthSourceReplacesTheOneUsedLongestAgo)
{
    const Owned<TZdrojeMN> sources = New<TZdrojeMN>();
    for (const int day : {5, 6, 7, 1, 8, 9, 2, 3, 4, 10, 5})
        sources->EntryOf(QString::number(day)).FMDateTime = day;
    sources->SaveList();
    EXPECT_EQ(TZdrojeMN::LoadList()->ZaSebouStr("ZDROJ_ADR", ","), "5,6,7,10,8,9,2,3,4");
}

} // namespace
} // namespace kib::test

