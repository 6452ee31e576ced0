/*
 * Drives the import of older plans from its menu script inside a running shell and judges the
 * outcome from outside, by counting rows of the project's SQLite plan with the sqlite3 program. A
 * test writes or fills a folder of source data, queues the answers to the prompts, runs the script
 * and then looks at the counts, the texts told and the reported failure. The sources come in three
 * forms: record files of a unit, FST tables of the standard and a Paradox table set. Tests of a
 * refused or broken import first bring in and save a good plan of three compartments, so that
 * there is something to be left as it was.
 */
#include "app/exchange/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "platform/core/run_status.h"
#include "tests/support/break_when_offered.h"
#include "tests/support/older_plan_files.h"
#include "tests/support/running_shell.h"
#include "tests/support/test_plan.h"
#include "tests/support/test_unit.h"

#include <QProcess>

namespace kib::test {
namespace {

/// Import dat > Starší plán, with a folder of each kind of older plan.
class OlderPlanMenu : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        // Start takes the path that WriteProject returns, so the project is written first. The
        // path is kept because a test starts the shell a second time with it.
        project = shell.WriteProject("Les");
        shell.Start({project});
    }

    void Import(const QString& anyFile)
    {
        // The path and the Yes are queued before the script runs, so that its prompts find them
        // waiting. One file stands for its whole folder: the first test names 405162.01V, and
        // compartment 9 of 405162.05V arrives too.
        shell.prompt.QueueText(anyFile);
        shell.prompt.QueueAnswer(Answer::Yes);
        shell.tool->ExecuteScript("KIB\\Import\\11_OlderPlan.ryn");
        shell.Settle();
    }

    /// What the project's plan holds, as sqlite3 counts it.
    QString Count(const QString& table) const
    {
        const QStringList plans = QDir(planFolder).entryList({"*.s3db"});
        // A text of its own keeps a folder without a plan apart from a plan whose table is empty,
        // which gives "0".
        if (plans.isEmpty())
            return "no plan";
        QProcess sqlite;
        // The table's name goes into the query as it is, so a caller can add a condition, as in
        // "oddeleni where ODD = 7". The query is one element of the argument list and no command
        // shell splits it at its blanks. If sqlite3 can't answer, its standard output is empty and
        // matches none of the expected counts.
        sqlite.start("sqlite3", {QDir(planFolder).filePath(plans.first()), "select count(*) from " + table});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    RunningShell shell;
    QString project;
    const TempFolder source;
    // Built from shell.folder, so it must stay declared after shell: members are initialised in
    // the order of their declaration. "Les" in the path is the name SetUp gives the project.
    const QString planFolder = shell.folder.Path("Projekty/Les_DATAEX/LHP");
};

TEST_F(OlderPlanMenu, TheRecordsOfAFolderFillTheProjectsPlan)
{
    // Six records make 2 compartments (7 and 9), 5 groups and 6 species rows. The two records of 7
    // a 1a differ only in the species, so they share one group and give it two rows; a record
    // written without a species still counts as one row.
    source.Write("405162.01V", Records({{7, "a", "1a", "SM"}, {7, "a", "1a", "BK"}, {7, "b", "2b"}}));
    source.Write("405162.05V", Records({{9, "a", "1a"}, {9, "a", "2a", "DB"}, {9, "a", "3a"}}));
    Import(source.Path("405162.01V"));
    EXPECT_EQ(Count("oddeleni"), "2");
    EXPECT_EQ(Count("ps"), "5");
    EXPECT_EQ(Count("drevina"), "6");
    EXPECT_TRUE(shell.prompt.Texts().contains("Počet oddělení načtených do plánu projektu: 2"))
        << shell.prompt.Texts().join('|').toStdString();
    EXPECT_EQ(shell.prompt.ProtocolLines().filter("uloženo").size(), 2);
    EXPECT_FALSE(FailureReported());
}

/// A record of 159 nines: a unit code that names none of the folder's files, and no compartment to take.
TEST_F(OlderPlanMenu, AnImportThatFailsLeavesThePlanAsItWas)
{
    source.Write("405162.01V", Records({{7, "a", "1a", "SM"}, {8, "a", "1a"}, {9, "b", "2b"}}));
    Import(source.Path("405162.01V"));
    ASSERT_EQ(Count("oddeleni"), "3");
    shell.Command(tm_Save);
    // Makes sure that the failure expected further down can only come from the second import.
    ASSERT_FALSE(FailureReported());

    const TempFolder bad;
    bad.Write("405162.01V", QByteArray(159, '9') + "\r\n");
    Import(bad.Path("405162.01V"));
    const QString said = (shell.prompt.Texts() + shell.prompt.ProtocolLines()).join('|');
    // Nothing was imported: an unattended run that asked for the import ends as failed, its script going on.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    // The code with a dot after it has the form of a file name such as 999999.01V, which the
    // folder doesn't hold. The code alone may be told, as the next expectation shows, but next to
    // the name of the file that was really given.
    EXPECT_FALSE(said.contains("999999.")) << said.toStdString();
    EXPECT_TRUE(said.contains("Soubor LHP160 \"" + bad.Path("405162.01V") + "\" začíná větou lesního celku 999999"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("Tabulky plánu jsou vráceny do stavu před importem.")) << said.toStdString();
    EXPECT_EQ(Count("oddeleni"), "3") << said.toStdString();
    EXPECT_EQ(Count("drevina"), "3");

    // Opening the project again shows that the plan is also intact for a new start, not just in
    // the session that took the import back.
    shell.Start({project});
    EXPECT_EQ(Count("oddeleni"), "3");
}

/// A damaged folder is refused whole, told as damaged and not as a count of compartments: a record file cut
/// in the middle of a record, one that holds a record of another unit, and a file of the standard whose last
/// record ends with the file before its last values.
TEST_F(OlderPlanMenu, ADamagedOlderPlanLeavesThePlanAsItWas)
{
    source.Write("405162.01V", Records({{7, "a", "1a", "SM"}, {8, "a", "1a"}, {9, "b", "2b"}}));
    Import(source.Path("405162.01V"));
    ASSERT_EQ(Count("oddeleni"), "3");
    shell.Command(tm_Save);

    // The cut case drops the last 100 bytes and expects to be told of a record of 62, so the last
    // record with its line end takes 162 bytes. The two records before it stay whole and must
    // still not be taken.
    const QByteArray records = Records({{7, "a", "1a", "SM"}, {7, "b", "2b"}, {8, "a", "1a"}});
    QByteArray stranger = Records({{6, "a", "1a"}});
    // The other unit's code is as long as the one it replaces, so the rest of the record keeps its
    // place.
    stranger.replace(stranger.indexOf("405162"), 6, "405163");
    const QStringList pp = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK", "ZAST"};
    // The second row gives four values for eight columns, so the file ends after PSK, and PSK is
    // the field the message has to name.
    const QByteArray standard =
        FstData(pp, {{"1", "a", "1", "1a", "1a", "SM", "40", "60"}, {"2", "a", "1", "3"}});
    // "told" is a part of the text that the case must bring up and "what" labels its expectations.
    // The cases with compartment 0 or -3 also hold a good compartment, 2 or 8, to show that it
    // isn't taken alone.
    const struct {
        const char* what;
        QString file;
        QByteArray data;
        QString told;
    } cases[] = {
        {"cut in a record", "405162.01V", records.left(records.size() - 100),
         "končí uprostřed věty, která má jen 62"},
        {"another unit's record", "405162.01V", records + stranger,
         "obsahuje větu lesního celku 405163 (oddělení 6)"},
        {"a record of the standard cut", "PP.FST", standard,
         "končí uprostřed záznamu oddělení 2, v poli PSK"},
        // Compartment 0 stands for none in the plan, and a plan has no place for a number below it.
        {"compartment 0 of the standard", "PP.FST",
         FstData(pp, {{"0", "a", "1", "1a", "1a", "SM", "40", "100"},
                      {"2", "a", "1", "3", "3", "DB", "30", "100"}}),
         "Oddělení 0 nelze převzít do plánu: číslo oddělení musí být kladné."},
        {"compartment -3 of the standard", "PP.FST",
         FstData(pp, {{"-3", "a", "1", "1a", "1a", "SM", "40", "100"},
                      {"2", "a", "1", "3", "3", "DB", "30", "100"}}),
         "Oddělení -3 nelze převzít do plánu: číslo oddělení musí být kladné."},
        {"compartment 0 of the records", "405162.01V", Records({{0, "a", "1a", "SM"}, {8, "a", "1a"}}),
         "Oddělení 0 nelze převzít do plánu: číslo oddělení musí být kladné."},
    };
    for (const auto& damaged : cases) {
        // A new folder for each case, so that files of one never mix with those of the next.
        const TempFolder folder;
        folder.Write(damaged.file, damaged.data);
        if (damaged.file == "PP.FST") {
            // These two tables get columns but no rows, which leaves the compartments of PP.FST as
            // the only ones in the folder.
            for (const char* name : {"BZL.FST", "JP.FST"})
                folder.Write(name, FstData({"ODD", "DIL", "POR", "BZL"}, {}));
            folder.Write("LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {{"417", "Les"}}));
        }
        // The prompt keeps its texts from the start of the test. Only those after this point
        // belong to the case; the first, successful import also told its number of compartments,
        // which the check for "Počet oddělení" must not see.
        const qsizetype before = shell.prompt.Texts().size();
        // Otherwise a failure reported by one case would satisfy the expectation of the next.
        ClearReportedFailure();
        Import(folder.Path(damaged.file));
        const QString said = shell.prompt.Texts().mid(before).join('|');
        EXPECT_TRUE(said.contains(damaged.told)) << damaged.what << ": " << said.toStdString();
        EXPECT_TRUE(FailureReported()) << damaged.what;
        EXPECT_FALSE(FailureEndsRun()) << damaged.what;
        EXPECT_FALSE(said.contains("Počet oddělení")) << damaged.what << ": " << said.toStdString();
        EXPECT_EQ(Count("oddeleni"), "3") << damaged.what;
        EXPECT_EQ(Count("drevina"), "3") << damaged.what;
    }
}

/// "Přerušit" while the compartments go in: the plan stays as it was, and the user's own break is no failure
/// of the run.
TEST_F(OlderPlanMenu, TheUsersBreakLeavesThePlanAsItWasWithoutAFailure)
{
    source.Write("405162.01V", Records({{7, "a", "1a", "SM"}, {8, "a", "1a"}, {9, "b", "2b"}}));
    Import(source.Path("405162.01V"));
    ASSERT_EQ(Count("oddeleni"), "3");
    shell.Command(tm_Save);

    const TempFolder other;
    other.Write("405162.01V", Records({{4, "a", "1a", "SM"}, {5, "a", "1a"}, {6, "b", "2b"}}));
    const qsizetype before = shell.prompt.Texts().size();
    const BreakWhenOffered user(shell);
    Import(other.Path("405162.01V"));
    // Without this, an import that ended before the break was offered would be judged as if it had
    // been broken off.
    ASSERT_TRUE(user.clicked);
    const QString said = shell.prompt.Texts().mid(before).join('|');
    EXPECT_TRUE(said.contains("Import plánu nebyl dokončen.")) << said.toStdString();
    EXPECT_FALSE(said.contains("Počet oddělení")) << said.toStdString();
    EXPECT_EQ(Count("oddeleni"), "3");
    // Both folders hold three compartments, so the count of 3 alone would also fit a plan that had
    // been replaced. Compartment 7 is only in the first one.
    EXPECT_EQ(Count("oddeleni where ODD = 7"), "1");
    EXPECT_FALSE(FailureReported());
}

/// A project folder from elsewhere may hold its plan, or a table of it, as a link to another place. What the
/// link leads to is not written, neither by an import nor by a save of a compartment.
TEST_F(OlderPlanMenu, APlanThatLeadsOutOfTheProjectIsNotWritten)
{
    source.Write("405162.01V", Records({{7, "a", "1a", "SM"}, {8, "a", "1a"}, {9, "b", "2b"}}));
    Import(source.Path("405162.01V"));
    shell.Command(tm_Save);
    // value(0) gives an empty name when there is no plan file, and the assertion below then ends
    // the test.
    const QString table = QDir(planFolder).entryList({"*.s3db"}).value(0);
    ASSERT_FALSE(table.isEmpty());
    const TempFolder outside;
    // A save that got through would turn compartment 7 into 17 and so change the bytes of the
    // table, which are compared below.
    const QString editPlan = shell.folder.WriteScript("edit.ryn", R"(INCLUDE("KIB\Plan\Folder.ryn")
unit:TElement = Create(TLesniCelek, Plan)
unit.NajdiTypDatLHP("False", planFolder, "False", "False", "True", "False")
unit.nactiSE()
unit.nactiPrvniOddeleni()
compartment:TElement = unit.OddeleniDleCisla1("7")
compartment.ODD = "17"
unit.UlozZnovuOddeleni(compartment)
unit.Free()
)");
    const TempFolder other;
    other.Write("405162.01V", Records({{5, "a", "1a", "SM"}}));

    // The first pass links only the table's file, the second the whole plan folder.
    for (const bool wholeFolder : {false, true}) {
        const QString linked = wholeFolder ? planFolder : JoinPath(planFolder, table);
        const QString moved = outside.Path(wholeFolder ? "LHP" : table);
        // The plan is moved out and a link takes its old place, so the path inside the project
        // still opens but leads outside.
        ASSERT_TRUE(QDir().rename(linked, moved));
        ASSERT_TRUE(QFile::link(moved, linked));
        const QString outsideTable = wholeFolder ? JoinPath(moved, table) : moved;
        const QByteArray before = ReadBytes(outsideTable);

        Import(other.Path("405162.01V"));
        shell.tool->ExecuteScript(editPlan);
        shell.Settle();
        const QString said = (shell.prompt.Texts() + shell.prompt.ProtocolLines()).join('|');
        EXPECT_TRUE(said.contains("je odkaz mimo složku projektu") || said.contains("neleží ve složce projektu"))
            << said.toStdString();
        // Compared inside EXPECT_TRUE, so a difference prints the message and not the bytes of two
        // databases.
        EXPECT_TRUE(ReadBytes(outsideTable) == before) << "written through the link, whole folder: " << wholeFolder;
        // Removes the link and not what it leads to. The path has to be free before the plan is
        // moved back for the next pass.
        QFile::remove(linked);
        ASSERT_TRUE(QDir().rename(moved, linked));
    }
}

TEST_F(OlderPlanMenu, TheFilesOfTheStandardFillTheProjectsPlan)
{
    const QStringList pp = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK", "ZAST"};
    // Compartments 1 and 2 come from here and 4 only from BZL.FST, which makes 3; the row of
    // JP.FST falls into compartment 2, which is already there. The groups stay at 2 and the
    // species rows at 3, so the rows of BZL.FST and JP.FST add to neither.
    source.Write("PP.FST", FstData(pp, {{"1", "a", "1", "1a", "1a", "SM", "40", "60"},
                                        {"1", "a", "1", "1a", "1a", "BK", "40", "40"},
                                        {"2", "a", "1", "3", "3", "DB", "30", "100"}}));
    source.Write("BZL.FST", FstData({"ODD", "DIL", "POR", "BZL", "BZL_P"}, {{"4", "a", "1", "1", "0,5"}}));
    source.Write("JP.FST", FstData({"ODD", "DIL", "POR", "JP", "JP_P"}, {{"2", "b", "1", "5", "1"}}));
    source.Write("LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {{"417", "Les"}}));
    Import(source.Path("PP.FST"));
    EXPECT_EQ(Count("oddeleni"), "3");
    EXPECT_EQ(Count("ps"), "2");
    EXPECT_EQ(Count("drevina"), "3");
    EXPECT_EQ(Count("lhc where LHC_KOD = 417"), "1");
}

TEST_F(OlderPlanMenu, ATableSetOfVoq97FillsTheProjectsPlan)
{
    // A plan of the older table set: the management unit's table lacks a column of the later ones.
    const EmptyPlan voq97{PlanForm::Paradox};
    FillPlan(voq97.Folder(), {3, 5});
    voq97.Open()->DropColumn("LHC", "LHC_PN_PRO");
    const QStringList files = QDir(voq97.Folder()).entryList({"*.DB", "*.db"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    Import(QDir(voq97.Folder()).filePath(files.first()));
    EXPECT_EQ(Count("oddeleni"), "2") << shell.prompt.Texts().join('|').toStdString();
    EXPECT_TRUE(shell.prompt.Texts().contains("Počet oddělení načtených do plánu projektu: 2"))
        << shell.prompt.Texts().join('|').toStdString();
}

TEST_F(OlderPlanMenu, AFolderWithoutAnOlderPlanIsTold)
{
    Import(source.Write("nothing.db", "x"));
    EXPECT_TRUE(std::ranges::any_of(shell.prompt.Texts(),
                                    [](const QString& text) { return text.contains("není starší plán"); }))
        << shell.prompt.Texts().join('|').toStdString();
    // Not even an empty plan file may be left behind by a refused import.
    EXPECT_EQ(Count("oddeleni"), "no plan");
}

} // namespace
} // namespace kib::test
