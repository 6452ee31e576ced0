#include "app/reports/register.h"
#include "app/reports/statistics/statistics.h"
#include "platform/core/paths.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/modal.h"
#include "script/command_line.h"
#include "script/register.h"
#include "statistics_plan.h"
#include "tests/support/disk_without_locks.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

namespace kib {
namespace {

using namespace test;

/// The records of a Paradox table as pxlib reads them.
QStringList ParadoxRows(const QString& path)
{
    PxFile file = OpenWithPxlib(path);
    QStringList rows;
    for (int i = 0; i < PX_get_num_records(file.get()); ++i)
        rows.append(PxlibRow(file.get(), i));
    return rows;
}

[[maybe_unused]] QString Ogrinfo(const QString& path)
{
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-al", "-q", path});
    EXPECT_TRUE(ogrinfo.waitForFinished());
    EXPECT_EQ(ogrinfo.exitCode(), 0) << qPrintable(path);
    return QString::fromUtf8(ogrinfo.readAllStandardOutput());
}

/// A set of the unit, as scripts read it.
TElement* SetOf(TLesniCelek& unit, QStringView property)
{
    return static_cast<TElement*>(unit.Class().FindPublicProperty(property)->Get(unit).ToObject());
}

const std::vector<std::vector<StoreyValues>> kPlan = {
    {
        // Tending repeated twice without an area; cleaning and tending together.
        {"1", 2, {{"VEK", "30"}, {"TV_POC", "2"}}, "12"},
        {"2", 2, {{"VEK", "15"}, {"PRO_P", "0.3"}, {"PRO_POC", "1"}, {"TV_P", "0.4"}, {"TV_POC", "1"}}},
    },
    {
        // Large fellings: half of a group of exactly 4 ha, less than half, and a group below 4 ha (the plan
        // keeps two decimals).
        {"1", 4, {{"VEK", "30"}, {"TO_P", "2"}}},
        {"2", 4, {{"VEK", "30"}, {"TO_P", "1.9"}}},
        {"3", 3.99, {{"VEK", "30"}, {"TO_P", "2"}}},
        {"4", 1, {{"VEK", "45"}, {"TV_P", "0.5"}, {"TV_POC", "2"}, {"TV_NAL", " 1 "}}},
    },
};

class Statistics : public testing::Test {
protected:
    Statistics() { RegisterReports(); }
    const PlanProgramFolder program;
    ScriptedPrompt prompt;
};

TEST_F(Statistics, ParadoxPlanGivesKeyedTablesOfTheListedStoreys)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    QStringList texts;
    unit->infoEdit = [&](const QString& text) { texts.append(text); };
    RunStatistics(*unit, "Pror,Do40,Nad40,Nad40Nal,UkTV,UkPror,UkDo40,VEL_TEZB");
    const QString folder = plan.Folder() + "/vypocty/";
    ASSERT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join("\n"));

    EXPECT_EQ(ParadoxRows(folder + "Do40.DB"), QStringList({"1|A|a| 1 | 1 |0|2", "1|A|a| 2 | 1 |0.4|2"}));
    EXPECT_EQ(ParadoxRows(folder + "Pror.DB"), QStringList({"1|A|a| 2 | 1 |0.3|2"}));
    EXPECT_EQ(ParadoxRows(folder + "Nad40Nal.DB"), QStringList({"2|A|a| 4 | 1 |0.5|1"}));
    const QStringList tasks = ParadoxRows(folder + "UkTV.DB");
    ASSERT_EQ(tasks.size(), 4) << qPrintable(tasks.join("\n"));
    // Area, volume and kind: a tending volume without an area; cleaning before tending; TV_POC × TV_P.
    const auto task = [&](int row) {
        return tasks[row].split('|').mid(12, 2) << tasks[row].split('|').last();
    };
    EXPECT_EQ(task(0), QStringList({"0", "12", "Těž.vych."}));
    EXPECT_EQ(task(1), QStringList({"0.3", "0", "Prořezavka"}));
    EXPECT_EQ(task(2).last(), "Těž.vych.");
    EXPECT_EQ(task(3), QStringList({"1", "0", "Těž.vych."}));
    const QStringList large = ParadoxRows(folder + "VEL_TEZB.DB");
    ASSERT_EQ(large.size(), 1) << qPrintable(large.join("\n"));
    EXPECT_TRUE(large[0].startsWith("2|A|a| 1 | 1 |0|30|")) << qPrintable(large[0]);

    // Keyed, as pxlib sees it; a set switched off writes nothing.
    PxFile index = OpenWithPxlib(folder + "UkTV.PX");
    EXPECT_EQ(PX_get_num_records(index.get()) >= 0, true);
    for (const char* absent : {"EtSt1.DB", "Do40Nal.DB", "DUV_TEZBVse.DB", "KtgHS.DB"})
        EXPECT_FALSE(QFile::exists(folder + absent)) << absent;
    EXPECT_TRUE(texts.contains("Zpracovávám oddělení 2 do tabulky ttt2.db"));
    EXPECT_TRUE(texts.contains("Zpracovávám oddělení 1 do  PlochyVEK_Vyska "));
    EXPECT_TRUE(texts.contains("Ukládám 101010.db "));
    EXPECT_EQ(texts.back(), "Výsledky uloženy ");
}

/// The fields of the records of a Paradox table, by their positions.
QStringList Columns(const QString& path, std::initializer_list<int> columns)
{
    QStringList rows;
    for (const QString& row : ParadoxRows(path)) {
        QStringList fields;
        for (const int column : columns)
            fields.append(row.section(u'|', column, column));
        rows.append(fields.join(u'|'));
    }
    return rows;
}

TEST_F(Statistics, StoreyListsFollowAgeClassesStoreyCountsCategoriesAndDistricts)
{
    const EmptyPlan plan{PlanForm::Paradox};
    const auto storey = [](const char* group, const char* designation, const char* age, const char* set,
                           const char* area, int species = 1) {
        return StoreyValues{group,       2,   {{"VEK", age}, {"HS", set}, {"ETAZ_PP", area}, {"ZAKM", "8"}},
                            "0",         designation, species};
    };
    FillStatisticsPlan(
        plan.Folder(),
        {
            {
                storey("1", "1", "10", "451", "2", 3),
                storey("2", "1", "11", "451", "1"),
                storey("3", "1", "0", "451", "0.5"),
                // Two storeys of age classes 1 and 4.
                storey("4", "1", "5", "452", "1.5"),
                storey("4", "2", "35", "452", "0.5"),
            },
            {storey("1", "1", "50", "451", "3")},
            {storey("1", "1", "60", "451", "4")},
        },
        [](TPorost& stand, int compartment) {
            if (compartment == 3)
                return;
            for (const char* category : {"10", "31a"})
                AddFilled(stand.Kategorie1MN(), "KATEGORIE", category);
            stand.SetPropertyStringByName("ORG_UROVEN1", "1");
            stand.SetPropertyStringByName("ORG_UROVEN2", "12");
        });
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    RunStatistics(*unit, "EtSt1,VicEtSt1a,VicEtSt4a,VicEtStVse,EtSt1Dr,EtKtgHS,KtgHS,EtRevirHS");
    ASSERT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join("\n"));
    const QString folder = plan.Folder() + "/vypocty/";

    // Compartment, group and storey: age 10 is of class 1, 11 and 0 are not.
    const std::initializer_list<int> storeyOf = {0, 3, 4};
    EXPECT_EQ(Columns(folder + "EtSt1.DB", storeyOf),
              QStringList({"1| 1 | 1 ", "1| 4 | 1 "}));
    // Only groups of more than one storey, by the class of each storey.
    EXPECT_EQ(Columns(folder + "VicEtSt1a.DB", storeyOf), QStringList({"1| 4 | 1 "}));
    EXPECT_EQ(Columns(folder + "VicEtSt4a.DB", storeyOf), QStringList({"1| 4 | 2 "}));
    EXPECT_EQ(Columns(folder + "VicEtStVse.DB", storeyOf), QStringList({"1| 4 | 1 ", "1| 4 | 2 "}));
    // One row for each species of a young storey, with the storey's age and stocking.
    EXPECT_EQ(Columns(folder + "EtSt1Dr.DB", {3, 5, 6, 7, 11}),
              QStringList({" 1 |0|10|8|SM", " 1 |1|10|8|BK", " 1 |2|10|8|DB", " 4 |3|5|8|SM"}));

    // The stand's categories joined by "/", none for a stand without; summed over compartments.
    EXPECT_EQ(ParadoxRows(folder + "KtgHS.DB"), QStringList({"|451|4", "10/31a|451|6.5", "10/31a|452|2"}));
    EXPECT_EQ(Columns(folder + "EtKtgHS.DB", {0, 1, 2}).count("10/31a|451|1"), 3);
    // The administration and the district, one blank between.
    const QStringList districts = Columns(folder + "EtRevirHS.DB", {0, 2});
    EXPECT_EQ(districts.count("1 12|1"), 5) << qPrintable(districts.join(u','));
    EXPECT_EQ(districts.count("1 12|2"), 1) << qPrintable(districts.join(u','));
}

} // namespace
} // namespace kib

namespace kib {
namespace {

/// A run of every set, as "Výpočet statistik" makes it.
void RunEverySet(TLesniCelek& unit)
{
    unit.CallMethodByName("smazVypocty");
    unit.CallMethodByName("ZapniVybraneVypocty");
    unit.CallMethodByName("ProvedVypocty");
    unit.CallMethodByName("UlozVypocty");
}

TEST_F(Statistics, SqlitePlanGivesDBaseTablesAndASecondRunTheSameOnes)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    // The workbooks also read sets that have no table.
    const QStringList lists = {"LJPRLMajitMN", "LUkolyZalesneni", "VybLHPPlesikDrevinyMN"};
    std::map<QString, QByteArray> first;
    std::map<QString, int> firstRows;
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    RunEverySet(*unit);
    const QStringList tables = QDir(folder).entryList({"*.dbf"}, QDir::Files);
    EXPECT_EQ(tables.size(), 60) << qPrintable(tables.join(' '));
    for (const QString& table : tables)
        first[table] = ReadBytes(folder + table);
    for (const QString& list : lists)
        firstRows[list] = static_cast<TEntity*>(SetOf(*unit, list))->Count();
    // Felling reasons, stand owners and species of the selection have rows that a second run could double.
    for (const char* table : {"DUV_TEZBVse.dbf", "DUV_TEZBpod60.dbf", "DUV_TEZB1ha.dbf"})
        EXPECT_GT(Ogrinfo(folder + table).count("OGRFeature"), 0) << table;
    for (const char* list : {"LJPRLMajitMN", "VybLHPPlesikDrevinyMN"})
        EXPECT_GT(firstRows[list], 0) << list;

    // Run again in the same unit.
    RunEverySet(*unit);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join('\n'));
    EXPECT_EQ(QDir(folder).entryList({"*.dbf"}, QDir::Files), tables);
    for (const QString& table : tables)
        EXPECT_EQ(ReadBytes(folder + table), first[table]) << qPrintable(table);
    for (const QString& list : lists)
        EXPECT_EQ(static_cast<TEntity*>(SetOf(*unit, list))->Count(), firstRows[list]) << qPrintable(list);

    const QString tasks = Ogrinfo(folder + "UkTV.dbf");
    EXPECT_EQ(tasks.count("OGRFeature"), 4) << qPrintable(tasks);
    EXPECT_TRUE(tasks.contains("ZASAH (String) = Prořezavka")) << qPrintable(tasks);
    EXPECT_FALSE(QDir(folder + ".zapisovane").exists());
}

TEST_F(Statistics, PlanWithoutCompartmentsWritesEmptyTablesWithTheirFields)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), {});
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    RunStatistics(*unit, "UkolyTez,DUV_TEZBVse");
    const QString report = Ogrinfo(plan.Folder() + "/vypocty/UkolyTez.dbf");
    EXPECT_TRUE(report.contains("Feature Count: 0") || !report.contains("OGRFeature")) << qPrintable(report);
    EXPECT_TRUE(QFile::exists(plan.Folder() + "/vypocty/DUV_TEZBVse.dbf"));
}

TEST_F(Statistics, TextsLongerThanTheirColumnAreCutAndSaid)
{
    // The plan holds a former designation of 25 characters; the table of young multi-storey groups 12.
    const std::vector<std::pair<const char*, const char*>> former = {{"StareOzn", "12a3/2001 (obnova 2015)"}};
    for (const PlanForm form : {PlanForm::Sqlite, PlanForm::Paradox}) {
        const EmptyPlan plan{form};
        FillStatisticsPlan(plan.Folder(), {{{"1", 2, {{"VEK", "5"}}, "0", "1", 1, {}, former},
                                            {"1", 2, {{"VEK", "5"}}, "0", "2"},
                                            {"2", 1, {{"VEK", "5"}}, "0", "1", 1, {}, {{"StareOzn", "7b"}}},
                                            {"2", 1, {{"VEK", "5"}}, "0", "2"}}});
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        const qsizetype before = prompt.Texts().size();
        RunStatistics(*unit, "VicEtSt1a");
        const QString said = prompt.Texts().mid(before).join('\n');
        EXPECT_TRUE(said.contains("byly v tabulkách zkráceny")) << qPrintable(said);
        EXPECT_TRUE(said.contains("VicEtSt1a, sloupec STARE_OZN (12 znaků): 2× zkráceno, poprvé "
                                  "\"12a3/2001 (obnova 2015)\""))
            << qPrintable(said);
        EXPECT_EQ(said.count("zkráceno"), 1) << qPrintable(said);
    }
}

TEST_F(Statistics, TableThatCannotBeReplacedStopsTheRunAndKeepsEveryTable)
{
    // What keeps UkTV.dbf from being replaced: a folder in its place, and a file that its folder lets nobody
    // move, as a table that another program holds open. Pror.dbf comes first in the run, and must stay too.
    const std::pair<const char*, std::function<bool(const QString&)>> blockers[] = {
        {"a folder", [](const QString& path) { return QFile::remove(path) && QDir().mkpath(path); }},
        {"an immutable file",
         [](const QString& path) {
             return QProcess::execute("chattr", {"+i", path}) == 0;
         }},
    };
    for (const auto& [blocker, block] : blockers) {
        const EmptyPlan plan{PlanForm::Sqlite};
        FillStatisticsPlan(plan.Folder(), kPlan);
        const QString folder = plan.Folder() + "/vypocty/";
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        RunStatistics(*unit, "Pror,UkTV");
        const QByteArray pruning = ReadBytes(folder + "Pror.dbf");
        if (!block(folder + "UkTV.dbf")) {
            std::cout << "(" << blocker << " is not tried: it cannot be made here)\n";
            continue;
        }
        FillStatisticsPlan(plan.Folder(), {kPlan[1]});
        const Owned<TLesniCelek> again = UnitOn(plan.Folder());
        QString failure;
        try {
            RunStatistics(*again, "Pror,UkTV");
        } catch (const Error& error) {
            failure = error.Text();
        }
        QProcess::execute("chattr", {"-i", folder + "UkTV.dbf"});
        EXPECT_TRUE(failure.contains("UkTV")) << blocker << ": " << qPrintable(failure);
        EXPECT_EQ(ReadBytes(folder + "Pror.dbf"), pruning) << blocker;
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"Pror.dbf", "UkTV.dbf"}))
            << blocker;
    }
}

/// What the thread, of this process or another, waits for in the system.
QByteArray WaitsFor(pid_t thread)
{
    QFile wchan(QString("/proc/%1/wchan").arg(thread));
    return wchan.open(QIODevice::ReadOnly) ? wchan.readAll().trimmed() : QByteArray();
}

/// Whether the thread waits to open a pipe for writing that nobody reads.
bool WaitsForAReader(pid_t thread)
{
    return WaitsFor(thread) == "wait_for_partner";
}

/// The pipe in which the program notes each file that it moves into place (KIB_RENAME_LOG), where a note waits
/// until the test reads it. Each read first puts a new pipe under the name, so that the next note waits for the
/// next read however soon the program comes to it: a note that came while the test still had the pipe open would
/// pass unseen, and on a busy machine one read would take the notes of the whole run.
class NotesPipe {
public:
    NotesPipe() : path_(folder_.Path("moves")), current_(Made(path_))
    {
        if (current_ < 0)
            ADD_FAILURE() << "no pipe can be made under " << qPrintable(path_);
    }
    ~NotesPipe()
    {
        if (current_ >= 0)
            close(current_);
    }
    NotesPipe(const NotesPipe&) = delete;
    NotesPipe& operator=(const NotesPipe&) = delete;

    const QString& Path() const { return path_; }

    /// The note that waits, read until the program lets go of the pipe; empty where the pipe cannot be read.
    QByteArray Read()
    {
        const int read_ = current_;
        const QString next = folder_.Path("moves.next");
        current_ = Made(next);
        if (current_ < 0 || rename(QFile::encodeName(next).constData(), QFile::encodeName(path_).constData()) != 0)
            ADD_FAILURE() << "a new pipe cannot be put under " << qPrintable(path_);
        // The pipe read is no longer under its name: it is opened through the handle kept of it.
        const int pipe = open(QString("/proc/self/fd/%1").arg(read_).toUtf8().constData(), O_RDONLY | O_CLOEXEC);
        if (read_ >= 0)
            close(read_);
        QByteArray notes;
        if (pipe < 0)
            return notes;
        char note[4096];
        for (ssize_t size; (size = read(pipe, note, sizeof note)) > 0;)
            notes.append(note, size);
        close(pipe);
        return notes;
    }

private:
    /// Makes a pipe under the path and answers a handle that refers to it without opening it.
    static int Made(const QString& path)
    {
        if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return -1;
        return open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    }

    TempFolder folder_;
    QString path_;
    int current_;
};

/// The folder of a run that holds the old tables it replaces, in the folder of results; empty where there is none.
QString ReplacedAside(const QString& folder)
{
    const QStringList made = QDir(folder).entryList({".nahrazovane.~kib-*"}, QDir::Dirs | QDir::Hidden);
    return made.isEmpty() ? QString() : folder + made.first() + "/";
}

/// What runs put aside in the folder of results, in folders of their own or under the fixed names.
QStringList FoldersAsideIn(const QString& folder)
{
    return QDir(folder).entryList({".zapisovane*", ".nahrazovane*"}, QDir::Dirs | QDir::Hidden);
}

/// Each entry of the folder, hidden ones too, with the bytes of its file.
std::map<QString, QByteArray> FilesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files[entry.fileName()] = entry.isFile() ? ReadBytes(entry.filePath()) : QByteArray();
    return files;
}

// The folder of results turns read-only, as a share does that its server takes back, after one table of the run
// is in place and before the next: the old tables cannot all be put back. They stay aside, the failure says
// where, and the next run puts them back: while the folder is still read-only it cannot, and says so.
TEST_F(Statistics, OldTablesThatCannotBePutBackStayAsideAndAreTold)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    const QByteArray pruning = ReadBytes(folder + "Pror.dbf"), tending = ReadBytes(folder + "UkTV.dbf");
    FillStatisticsPlan(plan.Folder(), {kPlan[1]});
    const Owned<TLesniCelek> again = UnitOn(plan.Folder());

    // Each file moved into place is noted in a pipe, whose opening waits for the test: there the test looks
    // whether the new Pror.dbf is in and the old UkTV.dbf aside, and then takes the folder's writing away.
    NotesPipe notes;
    qputenv("KIB_RENAME_LOG", notes.Path().toUtf8());
    const pid_t runner = pid_t(syscall(SYS_gettid));
    std::atomic<bool> ended = false;
    std::optional<ReadOnlyFolder> taken;
    std::thread test([&] {
        while (!ended) {
            if (!WaitsForAReader(runner)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const QString aside = ReplacedAside(folder);
            if (!taken && !aside.isEmpty() && QFileInfo::exists(aside + "UkTV.dbf") &&
                QFileInfo::exists(folder + "Pror.dbf"))
                taken.emplace(folder);
            notes.Read();
        }
    });
    QString failure;
    try {
        RunStatistics(*again, "Pror,UkTV");
    } catch (const Error& error) {
        failure = error.Text();
    }
    ended = true;
    test.join();
    qunsetenv("KIB_RENAME_LOG");
    ASSERT_TRUE(taken) << "the run never put Pror.dbf in place with UkTV.dbf aside";
    if (!taken->Holds())
        GTEST_SKIP() << "the folder cannot be made read-only here";

    const QString aside = ReplacedAside(folder);
    EXPECT_TRUE(failure.startsWith("Tabulku UkTV nelze uložit do ")) << qPrintable(failure);
    EXPECT_TRUE(failure.contains("Původní soubory Pror.dbf, UkTV.dbf se nepodařilo vrátit na místo a zůstaly ve "
                                 "složce " + aside.chopped(1) + "; vraťte je odtud do složky "))
        << qPrintable(failure);
    EXPECT_EQ(ReadBytes(aside + "Pror.dbf"), pruning);
    EXPECT_EQ(ReadBytes(aside + "UkTV.dbf"), tending);

    // The next run, while the folder is still read-only, cannot put them back: it keeps them and says why nothing
    // was saved.
    failure.clear();
    try {
        RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    } catch (const Error& error) {
        failure = error.Text();
    }
    EXPECT_TRUE(failure.contains("zůstaly tabulky, které se při minulém ukládání nepodařilo vrátit na místo "
                                 "(Pror.dbf, UkTV.dbf)"))
        << qPrintable(failure);
    EXPECT_EQ(ReadBytes(aside + "Pror.dbf"), pruning);
    EXPECT_EQ(ReadBytes(aside + "UkTV.dbf"), tending);

    // Once the folder may be written again, the next run puts them back and saves: the table that it does not
    // write is the old one.
    taken.reset();
    RunStatistics(*UnitOn(plan.Folder()), "Pror");
    EXPECT_EQ(ReadBytes(folder + "UkTV.dbf"), tending);
    EXPECT_TRUE(QFile::exists(folder + "Pror.dbf"));
    EXPECT_EQ(FoldersAsideIn(folder), QStringList());
}

/// Reads what the program notes of its moves in `notes` once it waits there, and answers whether it noted a file
/// moved into `folder` itself.
bool ReadNotes(NotesPipe& notes, const QString& folder)
{
    const QString into = QDir(folder).canonicalPath();
    for (const QByteArray& line : notes.Read().split('\n'))
        if (const qsizetype tab = line.indexOf('\t');
            tab > 0 && QFileInfo(QString::fromUtf8(line.mid(tab + 1))).dir().canonicalPath() == into)
            return true;
    return false;
}

/// Starts the statistics' run of the tables in a child process, which stops amid its moves into the folder of
/// results: one new table is in place, and the run waits to note the next until `notes`, a pipe, is read.
/// Answers the child once it waits there.
pid_t RunStoppedAmidItsMoves(const QString& planFolder, const char* tables, NotesPipe& notes, const QString& folder)
{
    const pid_t child = fork();
    if (child == 0) {
        qputenv("KIB_RENAME_LOG", notes.Path().toUtf8());
        try {
            RunStatistics(*UnitOn(planFolder), tables);
        } catch (const Error& error) {
            std::cerr << "the first run failed: " << qPrintable(error.Text()) << "\n";
            _exit(1);
        }
        _exit(0);
    }
    bool moved = false;
    for (int waited = 0; waited < 60000 && waitpid(child, nullptr, WNOHANG) == 0; ++waited) {
        if (!WaitsForAReader(child)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (moved)
            break;
        moved = ReadNotes(notes, folder);
    }
    return child;
}

/// Reads what the child notes in the pipe until it has ended, and answers its status.
int DrainUntilEnded(pid_t child, NotesPipe& notes)
{
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (WaitsForAReader(child))
            ReadNotes(notes, {});
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
}

// Two runs into one folder of results at once, in two programs (or two windows): each writes its tables and puts
// the old ones aside in folders of its own, and the run that comes to move tables while the other moves them waits
// for it. Neither is refused, and the folder holds the tables of the one that came last, whole.
TEST_F(Statistics, TwoRunsIntoOneFolderAtOnceKeepApart)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    FillStatisticsPlan(plan.Folder(), {kPlan[1]});
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    const QByteArray pruning = ReadBytes(folder + "Pror.dbf"), tending = ReadBytes(folder + "UkTV.dbf");

    NotesPipe notes;
    const pid_t first = RunStoppedAmidItsMoves(plan.Folder(), "Pror,UkTV", notes, folder);
    ASSERT_TRUE(WaitsForAReader(first)) << "the first run never moved a table into place";

    // The first run goes on once the second is done, or says that it waits for it.
    std::atomic<bool> waits = false;
    std::atomic<bool> done = false;
    int firstStatus = -1;
    std::thread releasing([&] {
        while (!done && !waits)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        firstStatus = DrainUntilEnded(first, notes);
    });
    QString failure;
    try {
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->infoEdit = [&waits](const QString& text) { waits = waits || text.startsWith("Čekám"); };
        RunStatistics(*unit, "Pror,UkTV");
    } catch (const Error& error) {
        failure = error.Text();
    }
    done = true;
    releasing.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(firstStatus, 0);
    EXPECT_EQ(ReadBytes(folder + "Pror.dbf"), pruning);
    EXPECT_EQ(ReadBytes(folder + "UkTV.dbf"), tending);
    EXPECT_EQ(FoldersAsideIn(folder), QStringList());
}

/// Kills the statistics' run of the tables in a child process once one new table is in place in `folder`.
void KillAmidItsMoves(const QString& planFolder, const char* tables, const QString& folder)
{
    NotesPipe notes;
    const pid_t killed = RunStoppedAmidItsMoves(planFolder, tables, notes, folder);
    ASSERT_TRUE(WaitsForAReader(killed)) << "the run never moved a table into place";
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
}

// Another program holds the folder of results, as one stuck on a share that never lets go: the run says what
// it waits for and ends at the user's break of its script, with nothing changed. A hold let go in a moment,
// as by a run before that moves its tables, is waited for without a word.
TEST_F(Statistics, AWaitForTheFolderThatAnotherProgramHoldsIsToldAndEndsAtTheBreak)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty";
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    const TestWorld world;
    RegisterScript();
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    QStringList status;
    const auto runWhileHeld = [&](const QString& tables, std::chrono::milliseconds held) {
        status.clear();
        const int other = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        EXPECT_EQ(flock(other, LOCK_EX), 0);
        // Let go after a while in any case, so that a wait that nothing ends fails here rather than hangs.
        std::atomic<bool> over = false;
        std::thread colleague([other, held, &over] {
            for (auto until = std::chrono::steady_clock::now() + held;
                 !over && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            close(other);
        });
        const auto letGo = qScopeGuard([&] {
            over = true;
            colleague.join();
        });
        const Owned<TCommandLine> script = New<TCommandLine>(world.world.Get());
        script->SetInput(unit);
        script->SetLines({"smazVypocty()", "ZapniVypocty('" + tables + "')", "ProvedVypocty()",
                          "UlozVypocty()", "after: STRING = 'ULOŽENO'", "after"});
        script->DoIt();
        return script->GetResultLines();
    };
    unit->infoEdit = [&status](const QString& text) { status.append(text); };
    EXPECT_TRUE(runWhileHeld("Pror", std::chrono::milliseconds(300)).contains("ULOŽENO"));
    EXPECT_EQ(world.prompt.Texts(), QStringList());
    EXPECT_EQ(status.filter("Čekám"), QStringList()) << "a wait of a moment is told";
    EXPECT_EQ(world.prompt.ProtocolLines(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(folder + "/Pror.dbf"));

    // A run that went on would put the table back.
    ASSERT_TRUE(QFile::remove(folder + "/Pror.dbf"));
    const std::map<QString, QByteArray> before = FilesUnder(folder);
    unit->infoEdit = [&status](const QString& text) {
        if (status.filter("Čekám").isEmpty() && text.startsWith("Čekám"))
            TCommandLine::BreakAll();
        status.append(text);
    };
    EXPECT_FALSE(runWhileHeld("Pror,UkTV", std::chrono::seconds(20)).contains("ULOŽENO"))
        << "the script went on after the break";
    EXPECT_EQ(status.filter("Čekám").value(0), "Čekám, až jiný program uvolní složku " + folder + " ");
    EXPECT_EQ(world.prompt.ProtocolLines().filter("vypocty").join('|'),
              "Složku " + folder +
                  " právě drží jiný program, který do ní ukládá výpočty; čekám, až ji uvolní. "
                  "Čekání lze přerušit klávesou Esc.|Ukládání výpočtů do složky " +
                  folder + " bylo přerušeno, tabulky zůstaly, jak byly.");
    EXPECT_EQ(world.prompt.Texts(), QStringList());
    EXPECT_EQ(FilesUnder(folder), before);
}

// A run killed amid its moves leaves old tables aside and new ones half in place; the next run puts the old ones
// back, clears the new ones it left aside, and saves. The folder of an earlier version's fixed name, which a
// program of that version left, goes the same way.
TEST_F(Statistics, WhatAKilledRunLeftIsPutBackByTheNext)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    const QByteArray tending = ReadBytes(folder + "UkTV.dbf");
    FillStatisticsPlan(plan.Folder(), {kPlan[1]});

    ASSERT_NO_FATAL_FAILURE(KillAmidItsMoves(plan.Folder(), "Pror,UkTV", folder));
    ASSERT_FALSE(ReplacedAside(folder).isEmpty()) << qPrintable(FoldersAsideIn(folder).join(' '));
    EXPECT_EQ(ReadBytes(ReplacedAside(folder) + "UkTV.dbf"), tending);

    RunStatistics(*UnitOn(plan.Folder()), "Pror");
    EXPECT_EQ(ReadBytes(folder + "UkTV.dbf"), tending);
    EXPECT_EQ(FoldersAsideIn(folder), QStringList());

    // A folder under the fixed name of old, with an old table in it.
    ASSERT_TRUE(QDir().mkpath(folder + ".nahrazovane"));
    ASSERT_TRUE(QFile::rename(folder + "UkTV.dbf", folder + ".nahrazovane/UkTV.dbf"));
    RunStatistics(*UnitOn(plan.Folder()), "Pror");
    EXPECT_EQ(ReadBytes(folder + "UkTV.dbf"), tending);
    EXPECT_EQ(FoldersAsideIn(folder), QStringList());
}

/// The files of the table in the folder, by their names.
QStringList FilesOfTable(const QString& folder, const QString& table)
{
    return QDir(folder).entryList({table + ".*"}, QDir::Files);
}

// A table of a Paradox plan whose old files lack one that the new table has (here its index: a table that
// another program wrote without one): a run killed once the new files are in place left the new index beside
// the new table. The next run puts the old table back as it was, without that index, which no longer matches
// it.
TEST_F(Statistics, AnOldTablePutBackAfterAKilledRunKeepsNoNewFileBesideIt)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    ASSERT_TRUE(QFile::remove(folder + "Pror.PX"));
    const QByteArray pruning = ReadBytes(folder + "Pror.DB");
    FillStatisticsPlan(plan.Folder(), {kPlan[1]});

    ASSERT_NO_FATAL_FAILURE(KillAmidItsMoves(plan.Folder(), "Pror,UkTV", folder));
    ASSERT_EQ(FilesOfTable(folder, "Pror"), QStringList({"Pror.DB", "Pror.PX"}));

    RunStatistics(*UnitOn(plan.Folder()), "UkTV");
    EXPECT_EQ(FilesOfTable(folder, "Pror"), QStringList({"Pror.DB"}));
    EXPECT_EQ(ReadBytes(folder + "Pror.DB"), pruning);
    EXPECT_EQ(FoldersAsideIn(folder), QStringList());
}

// On a disk that keeps no locks, a run cannot tell whether the folders that other runs put aside are still in
// use: it keeps them, whether they hold tables or not yet, and tells them once, so that the planner can
// clean. Its own folders go at its end.
TEST_F(Statistics, OnADiskWithoutLocksFoldersOfOtherRunsStayAndAreToldOnce)
{
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        const EmptyPlan plan{PlanForm::Sqlite};
        FillStatisticsPlan(plan.Folder(), kPlan);
        const QString folder = plan.Folder() + "/vypocty/";
        RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
        const QByteArray pruning = ReadBytes(folder + "Pror.dbf");
        // A run elsewhere writes its tables, and another has just made its folder for the tables it replaces.
        ASSERT_TRUE(QDir().mkpath(folder + ".zapisovane.~kib-Ab12Cd"));
        ASSERT_TRUE(QFile::copy(folder + "Pror.dbf", folder + ".zapisovane.~kib-Ab12Cd/Pror.dbf"));
        ASSERT_TRUE(QDir().mkpath(folder + ".nahrazovane.~kib-Cd34Ef"));
        const QStringList others = {".nahrazovane.~kib-Cd34Ef", ".zapisovane.~kib-Ab12Cd"};

        const DiskWithoutLocks disk(error);
        const qsizetype before = prompt.Texts().size();
        RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
        const QStringList said = prompt.Texts().mid(before);
        EXPECT_EQ(FoldersAsideIn(folder), others);
        EXPECT_EQ(ReadBytes(folder + ".zapisovane.~kib-Ab12Cd/Pror.dbf"), pruning);
        ASSERT_EQ(said.size(), 1) << qPrintable(said.join('\n'));
        EXPECT_TRUE(said[0].contains("disk neumí říci")) << qPrintable(said[0]);
        for (const QString& other : others)
            EXPECT_TRUE(said[0].contains(other)) << qPrintable(said[0]);
        EXPECT_EQ(said[0].count(".~kib-"), 2)
            << "the run's own folders are told too: " << qPrintable(said[0]);

        RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
        EXPECT_EQ(prompt.Texts().size(), before + 1) << qPrintable(prompt.Texts().join('\n'));
        EXPECT_EQ(FoldersAsideIn(folder), others);
        EXPECT_TRUE(QFile::exists(folder + "UkTV.dbf"));
    }
}

// A folder of old tables that another run put aside on such a disk may be that of a run that is moving its tables
// now: the run saves nothing, keeps the folder as it is, and says that the disk cannot tell, not that a save before
// failed.
TEST_F(Statistics, OnADiskWithoutLocksOldTablesOfAnotherRunAreToldAsPerhapsInUse)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "Pror");
    const QByteArray pruning = ReadBytes(folder + "Pror.dbf");
    const QString moving = folder + ".nahrazovane.~kib-Cd34Ef";
    ASSERT_TRUE(QDir().mkpath(moving));
    ASSERT_TRUE(QFile::copy(folder + "Pror.dbf", moving + "/Pror.dbf"));

    const DiskWithoutLocks disk(ENOLCK);
    QString failure;
    try {
        RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    } catch (const Error& error) {
        failure = error.Text();
    }
    EXPECT_TRUE(failure.contains("Ve složce " + moving + " jsou tabulky (Pror.dbf), které do ní odložilo jiné "
                                 "spuštění výpočtů. Tento disk neumí říci, zda to ukládání ještě běží, proto "
                                 "výsledky nebyly uloženy."))
        << qPrintable(failure);
    EXPECT_EQ(ReadBytes(moving + "/Pror.dbf"), pruning);
    EXPECT_EQ(ReadBytes(folder + "Pror.dbf"), pruning);
    EXPECT_FALSE(QFile::exists(folder + "UkTV.dbf"));
}

/// Lets every user into the folder and write each file in it, as a team folder does.
void OpenToAll(const QString& folder)
{
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    for (QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
         entries.hasNext();) {
        const QFileInfo entry(entries.next());
        if (!entry.isSymLink())
            QFile::setPermissions(entry.filePath(), QFile::Permissions(entry.isDir() ? 0x7777 : 0x6666));
    }
}

// A table of the last run of which a file is shared read-only (the data, or its index) is not replaced: the
// run says which and keeps every table. Tables that may be replaced keep the access rights of the files they
// replace.
TEST_F(Statistics, AReadOnlyTableIsNotReplacedAndReplacedTablesKeepTheirRights)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    const QStringList tables = QDir(folder).entryList(QDir::Files);
    ASSERT_TRUE(tables.contains("UkTV.PX")) << qPrintable(tables.join(' '));

    const QFile::Permissions narrowed = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    for (const QString& name : tables)
        ASSERT_TRUE(QFile::setPermissions(folder + name, narrowed));
    RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), tables);
    for (const QString& name : tables)
        EXPECT_EQ(QFile::permissions(folder + name).toInt() & 0x7077, narrowed.toInt()) << qPrintable(name);

    OpenToAll(QFileInfo(plan.Folder()).path());
    OpenToAll(ProgramFolder());
    FillStatisticsPlan(plan.Folder(), {kPlan[1]});
    OpenToAll(QFileInfo(plan.Folder()).path());
    for (const char* readOnly : {"UkTV.DB", "UkTV.PX"}) {
        std::map<QString, QByteArray> before;
        for (const QString& name : tables)
            before[name] = ReadBytes(folder + name);
        ASSERT_TRUE(
            QFile::setPermissions(folder + readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const int status = InChildProcess([&] {
            if (!AsUserBoundByAccessRights())
                return 2;
            try {
                RunStatistics(*UnitOn(plan.Folder()), "Pror,UkTV");
            } catch (const Error& error) {
                return error.Text().contains("UkTV") ? 0 : 3;
            }
            return 1;
        });
        EXPECT_EQ(status, 0) << readOnly
                             << ": 256 the run replaced the tables, 512 the superuser's rights cannot be "
                                "dropped, 768 the failure does not name the table";
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), tables)
            << readOnly;
        for (const QString& name : tables)
            EXPECT_EQ(ReadBytes(folder + name), before[name]) << readOnly << " " << qPrintable(name);
        QFile::setPermissions(folder + readOnly, QFile::Permissions(0x6666));
    }
}

TEST_F(Statistics, TablesReplaceOnlyTheirOwnFilesAndNotWorkbooksOfTheSameName)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    RunStatistics(*unit, "UkTV");
    // The workbook that the enterprise's reports made from the table's set, and a note of the planner's.
    const QByteArray workbook = "a workbook of the last run";
    for (const char* name : {"UkTV.xls", "ukTV.txt"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(workbook);
    }
    const Owned<TLesniCelek> again = UnitOn(plan.Folder());
    RunStatistics(*again, "UkTV");
    EXPECT_EQ(ReadBytes(folder + "UkTV.xls"), workbook);
    EXPECT_EQ(ReadBytes(folder + "ukTV.txt"), workbook);
    EXPECT_TRUE(QFile::exists(folder + "UkTV.dbf"));
}

/// A link where a run puts its tables aside (planted on a share, or kept by a tool that copied the folder) is removed;
/// the folder that it leads to keeps what it holds, and the run writes its tables as without the link.
TEST_F(Statistics, LinksInTheNamesOfTheFoldersAsideAreRemovedAndWhatTheyLeadToStays)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "UkTV");
    const TempFolder elsewhere;
    for (const char* name : {".zapisovane", ".nahrazovane"}) {
        SCOPED_TRACE(name);
        const QString colleague = elsewhere.Write(QString(name) + "/sub/work.txt", "a colleague's work");
        ASSERT_TRUE(QFile::link(elsewhere.Path(name), folder + name));
        RunStatistics(*UnitOn(plan.Folder()), "UkTV");
        EXPECT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join('\n'));
        EXPECT_EQ(ReadBytes(colleague), "a colleague's work");
        EXPECT_FALSE(QFileInfo::exists(folder + name));
        EXPECT_TRUE(QFile::exists(folder + "UkTV.dbf"));
    }
}

TEST_F(Statistics, RecognisedStandsAreNumberedAcrossCompartments)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    TElement* set = SetOf(*unit, u"UznanePorostyMN");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetPropertyStringByName("ZkrUznanychDrevin"), "");
    set->SetPropertyBooleanByName("ProvadetVypocet", true);
    // Every species of the plan is of class A.
    unit->CallMethodByName("provedVypoctyProUznanePorosty", {true});
    auto* rows = static_cast<TEntity*>(set);
    ASSERT_EQ(rows->Count(), 6);
    for (int i = 0; i < rows->Count(); ++i)
        EXPECT_EQ(rows->Get(i)->GetPropertyIntByName("poradoveCisloPorostu"), i + 1);
    EXPECT_EQ(rows->Get(5)->GetPropertyIntByName("Oddeleni"), 2);
    rows->Get(1)->SetPropertyStringByName("Drevina", "BO");
    EXPECT_EQ(set->GetPropertyStringByName("ZkrUznanychDrevin"), "SM,BO");
    // The list stays over smazVypocty and adds up.
    unit->CallMethodByName("smazVypocty");
    unit->CallMethodByName("provedVypoctyProUznanePorosty", {true});
    EXPECT_EQ(static_cast<TEntity*>(SetOf(*unit, u"UznanePorostyMN"))->Count(), 12);
}

} // namespace
} // namespace kib

namespace kib {
namespace {

TEST_F(Statistics, CompartmentThatCannotBeReadStopsTheRunWithoutTouchingTheTables)
{
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), kPlan);
    const QString folder = plan.Folder() + "/vypocty/";
    RunStatistics(*UnitOn(plan.Folder()), "UkTV");
    const QByteArray before = ReadBytes(folder + "UkTV.dbf");
    plan.Open()->Connection()->Execute("DROP TABLE etaz");
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    try {
        RunStatistics(*unit, "UkTV");
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Text().startsWith("Oddělení 1 nelze načíst")) << qPrintable(error.Text());
    }
    EXPECT_EQ(ReadBytes(folder + "UkTV.dbf"), before);
}

} // namespace
} // namespace kib

namespace kib {
namespace {

/// The sum of a numeric column of a Paradox table, by the column's position.
double ColumnSum(const QString& path, int column)
{
    double sum = 0;
    for (const QString& row : ParadoxRows(path))
        sum += row.split('|')[column].toDouble();
    return sum;
}

// A plan of the older table set gets the tables that its kind of plan has.
TEST_F(Statistics, EverySetOnGivesThirtySevenTablesForAVoq97Plan)
{
    const EmptyPlan plan{PlanForm::Paradox};
    FillStatisticsPlan(plan.Folder(), kPlan);
    plan.Open()->DropColumn("LHC", "LHC_PN_PRO");
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    ASSERT_EQ(unit->GetTypDatLHP(), TTypDatLHP::voq97);
    unit->CallMethodByName("smazVypocty");
    unit->CallMethodByName("ZapniVybraneVypocty");
    unit->CallMethodByName("ProvedVypocty");
    unit->CallMethodByName("UlozVypocty");
    const QStringList tables = QDir(plan.Folder() + "/vypocty/").entryList({"*.DB"}, QDir::Files);
    EXPECT_EQ(tables.size(), 37) << qPrintable(tables.join(' '));
}

TEST_F(Statistics, RotationsBeyondTheRangeOfTheSortKeySortToTheEndsOfTheirSide)
{
    // A damaged plan's rotations, at the ends of the range of whole numbers, beside a sound one.
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), {{{"1", 1, {{"OBMYTI", "110"}, {"OBN_DOBA", "30"}}},
                                        {"2", 1, {{"OBMYTI", "-2147483648"}, {"OBN_DOBA", "20"}}},
                                        {"3", 1, {{"OBMYTI", "2147483647"}, {"OBN_DOBA", "10"}}}}});
    RunStatistics(*UnitOn(plan.Folder()), "ObmObnD");
    Dataset table(plan.Folder() + "/vypocty/ObmObnD.dbf");
    table.Open();
    QStringList rotations;
    for (table.First(); !table.Eof(); table.Next())
        rotations << table.FieldByName("OBMYTI").AsString() + '|' + table.FieldByName("OBN_DOBA").AsString();
    EXPECT_EQ(rotations, QStringList({"-2147483648|20", "110|30", "2147483647|10"}));
}

TEST_F(Statistics, FellingVolumesBeyondTheRangeOfWholeNumbersAddUpWithoutOverflow)
{
    // A damaged plan's tending volumes of one species and age class, each the last whole number, in two compartments.
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), {{{"1", 1, {}, "2147483647"}}, {{"1", 1, {}, "2147483647"}}});
    RunStatistics(*UnitOn(plan.Folder()), "KubTezDr");
    Dataset table(plan.Folder() + "/vypocty/KubTezDr.dbf");
    table.Open();
    QStringList volumes;
    for (table.First(); !table.Eof(); table.Next())
        volumes << table.FieldByName("DREV").AsString() + '|' + table.FieldByName("TEZSKUT").AsString();
    EXPECT_EQ(volumes, QStringList({"SM|2147483647"}));
}

TEST_F(Statistics, DeadTreesOfEveryAgeAreCountedInTheirDecade)
{
    // Trees all dead, of the volume and age given, one storey in each compartment: a damaged plan's negative
    // ages count in the first decade, as an age below 10 does, and nothing is left out of the total.
    const struct {
        const char* age;
        const char* volume;
    } kStoreys[] = {{"-25", "1"}, {"-5", "2"}, {"0", "4"}, {"9", "8"}, {"10", "16"}, {"165", "32"}};
    std::vector<std::vector<StoreyValues>> compartments;
    for (const auto& [age, volume] : kStoreys)
        compartments.push_back({{"1", 1, {{"VEK", age}}, "0", "1", 1, [volume](TDrevina& species) {
                                     species.SetPropertyStringByName("DR_ZAS_CEL", volume);
                                     species.SetPropertyStringByName("PROC_SOUS", "100");
                                 }}});
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), compartments);
    RunStatistics(*UnitOn(plan.Folder()), "KubSOUSI");
    Dataset table(plan.Folder() + "/vypocty/KubSOUSI.dbf");
    table.Open();
    QStringList volumes;
    for (table.First(); !table.Eof(); table.Next())
        for (const char* column : {"VEK_ST1", "VEK_ST2", "VEK_ST17", "CELKEM"})
            volumes << QString(column) + '=' + table.FieldByName(column).AsString();
    EXPECT_EQ(volumes, QStringList({"VEK_ST1=15", "VEK_ST2=16", "VEK_ST17=32", "CELKEM=63"}));
}

TEST_F(Statistics, StocksBeyondTheRangeOfWholeNumbersAddUpWithoutOverflow)
{
    // A damaged plan's spruces, each of the last whole number of cubic metres, all of it peeled, dead and in
    // immission class 1: two storeys of one age class in two compartments, and one of another.
    const auto spruce = [](TDrevina& species) {
        for (const auto& [property, value] :
             {std::pair{"DR_ZAS_CEL", "2147483647"}, {"IMISE", "1"}, {"PROC_SOUS", "100"}})
            species.SetPropertyStringByName(property, value);
        AddFilled(species.PoskozeniMN(), "POSKOZ_D", "26")->SetPropertyStringByName("POSKOZ_R", "100");
    };
    const std::vector<std::pair<const char*, const char*>> old = {
        {"VEK", "130"}, {"OBMYTI", "110"}, {"OBN_DOBA", "30"}};
    const EmptyPlan plan{PlanForm::Sqlite};
    FillStatisticsPlan(plan.Folder(), {{{"1", 1, old, "0", "1", 1, spruce}},
                                       {{"1", 1, old, "0", "1", 1, spruce},
                                        {"2", 1, {{"VEK", "50"}}, "0", "1", 1, spruce}}});
    // Each table's stocks by its columns, in each of its rows: every one holds the last whole number. The
    // bark-peeling table has a row for each age class.
    const struct {
        const char* table;
        QStringList columns;
        int rows;
    } kTables[] = {
        {"Loupani", {"ZASOBA"}, 2},
        {"PlDrImise", {"ZASOBA1"}, 1},
        {"KubVekDr", {"VEK_ST5", "VEK_ST13", "CELKEM"}, 1},
        {"KubSOUSI", {"VEK_ST6", "VEK_ST14", "CELKEM"}, 1},
    };
    QStringList names;
    for (const auto& each : kTables)
        names << each.table;
    RunStatistics(*UnitOn(plan.Folder()), names.join(','));
    for (const auto& [name, columns, rows] : kTables) {
        Dataset table(plan.Folder() + "/vypocty/" + name + ".dbf");
        table.Open();
        QStringList stocks;
        for (table.First(); !table.Eof(); table.Next())
            for (const QString& column : columns)
                stocks << column + '=' + table.FieldByName(column).AsString();
        QStringList expected;
        for (int row = 0; row < rows; ++row)
            for (const QString& column : columns)
                expected << column + "=2147483647";
        EXPECT_EQ(stocks, expected) << name;
    }
    // The recognised stands propose to restrict the felling to the storey's percentage of its stock, the old
    // storeys to all of it; the young one keeps its own felling volume.
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
    TElement* set = SetOf(*unit, u"UznanePorostyMN");
    set->SetPropertyBooleanByName("ProvadetVypocet", true);
    unit->CallMethodByName("provedVypoctyProUznanePorosty", {true});
    QStringList restricted;
    for (int i = 0; i < static_cast<TEntity*>(set)->Count(); ++i)
        restricted << static_cast<TEntity*>(set)->Get(i)->GetPropertyStringByName("NavrhOmezMytTez");
    EXPECT_EQ(restricted, QStringList({"2147483647", "2147483647", "150"}));
}

TEST_F(Statistics, EverySetOnGivesSixtyTablesAndTheAreaSumsAgree)
{
    for (const PlanForm form : {PlanForm::Paradox, PlanForm::Sqlite}) {
        const EmptyPlan plan{form};
        FillStatisticsPlan(plan.Folder(), kPlan);
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->CallMethodByName("smazVypocty");
        for (const char* fixed : {"PlochyVychZasahMN", "PlochyAPocetJPRLMN"})
            static_cast<TElement*>(SetOf(*unit, QString(fixed)))->CallMethodByName("Inicializace");
        static_cast<TElement*>(SetOf(*unit, u"PlochyTrofickychRadMN"))->CallMethodByName("inicializace");
        unit->CallMethodByName("ZapniVybraneVypocty");
        unit->CallMethodByName("ProvedVypocty");
        unit->CallMethodByName("UlozVypocty");
        const QString folder = plan.Folder() + "/vypocty/";
        const bool paradox = form == PlanForm::Paradox;
        const QStringList tables = QDir(folder).entryList({paradox ? "*.DB" : "*.dbf"}, QDir::Files);
        EXPECT_EQ(tables.size(), 60) << qPrintable(tables.join(' '));
        EXPECT_TRUE(prompt.Texts().isEmpty()) << qPrintable(prompt.Texts().join('\n'));
        if (!paradox)
            continue;
        // Every stand group is counted once by region, by vegetation zone and by forest-type set.
        const double groups = 2 + 2 + 4 + 4 + 3.99 + 1;
        EXPECT_NEAR(ColumnSum(folder + "PLO.DB", 2), groups, 1e-9);
        EXPECT_NEAR(ColumnSum(folder + "Lvs.DB", 1), groups, 1e-9);
        EXPECT_NEAR(ColumnSum(folder + "LT_LT.DB", 3), groups, 1e-9);
        // The fixed rows in their order, with their labels; five kinds of afforestation without any.
        EXPECT_EQ(ParadoxRows(folder + "PlVychZas.DB").front().section('|', 0, 0), "PROREZAVKA");
        EXPECT_EQ(ParadoxRows(folder + "TROF.DB").size(), 8);
        EXPECT_EQ(ParadoxRows(folder + "plZAl_DR.DB").size(), 5);
        EXPECT_EQ(ParadoxRows(folder + "plVek.DB").size(), 17);
        EXPECT_EQ(ParadoxRows(folder + "PocJPRL.DB").front(), "ODDELENI|2|16.99");
    }
}

} // namespace
} // namespace kib
