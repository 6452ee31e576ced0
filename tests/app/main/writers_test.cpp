// The writers of files beside the plan, in the real program on the sample project: each writes its files
// when it can, and on a full disk or in a folder that cannot be written it says so and leaves every file of
// the project as it was.

#include "tests/support/program_copy.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QRegularExpression>

#include <gmock/gmock.h>

#include <csignal>

namespace kib::test {
namespace {

struct Writer {
    const char* name;
    const char* lines;
    /// Whether the plan is to be kept in Paradox tables rather than in SQLite.
    bool paradox = false;
};

const Writer kWriters[] = {
    {"shapefile export", R"ryn(
writer:TElement = Create(TExportSHPFile, Writer)
writer.FileName = GetAbsoluteFilePath("Projekty/ARE_DET.shp")
writer.Layer = World.ObjectModel.DATA.Layers.ARE_DET
writer.PropertiesAsFields = "True"
writer.DoIt()
writer.Free()
)ryn"},
    {"block export", R"ryn(
block:STRING = GetAbsoluteFilePath("Projekty/BLOK")
layers:TElement = World.ObjectModel.DATA.Layers.VAR
areas:TElement = Create(TExportLHCLinesAndAreas, Areas)
areas.BlockName = block
areas.AreasEntity = layers.ARE_DET
areas.LinesEntity = layers.LIN_DET
areas.DBFromSource = "True"
areas.AreaInHa = "True"
areas.DoIt()
areas.Free()
texts:TElement = Create(TExportLHCTexts, Texts)
texts.BlockName = block
texts.CodePageStr = "1250"
texts.Input = layers.ARE_DET
texts.DoIt()
texts.Free()
)ryn"},
    // The results go into tables of the decree folder, the summaries into workbooks.
    {"statistics with their result tables and workbooks", R"ryn(
INCLUDE("KIB\Plan\Unit.ryn")
unit.smazVypocty()
unit.PlochyVychZasahMN.Inicializace()
unit.PlochyAPocetJPRLMN.Inicializace()
unit.PlochyTrofickychRadMN.inicializace()
unit.ZapniVybraneVypocty()
unit.ProvedVypocty()
unit.UlozVypocty()
unit.VystupDoExceluProSestavyKZL()
unit.Free()
)ryn"},
    {"care plan workbook", R"ryn(
INCLUDE("KIB\Plan\Unit.ryn")
unit.VystupDoExceluProPlanPeceProbirkyTezbyZalesneni()
unit.Free()
)ryn", true},
};

enum class Obstacle { None, FullDisk, ReadOnlyFolder };

/// What a user is told when something cannot be written.
const QRegularExpression kComplaint("nelze|chyb|místa|jen ke čtení", QRegularExpression::CaseInsensitiveOption);

constexpr uid_t kNobody = 65534;

/// Every file below the folder with its content, but the lock that an opening writes.
QMap<QString, QByteArray> Files(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!path.endsWith(".lck"))
            files[QDir(folder).relativeFilePath(path)] = ReadBytes(path);
    }
    return files;
}

/// Adds or takes away the permission on the folder and all below it.
void SetPermissions(const QString& folder, QFile::Permissions add, QFile::Permissions remove)
{
    QStringList paths = {folder};
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        paths << it.next();
    for (const QString& path : paths)
        QFile::setPermissions(path, (QFile::permissions(path) | add) & ~remove);
}

QStringList Complaints(const QString& output)
{
    return output.split('\n').filter(kComplaint);
}

/// The sample project, made once for the suite with its plan in SQLite, and once in the empty Paradox tables
/// of the program folder.
struct Writers : testing::TestWithParam<Writer> {
    static void SetUpTestSuite()
    {
        sqlite = new ProgramCopy;
        sqlite->MakeSample();
        paradox = new ProgramCopy;
        for (const auto& [from, to] : {std::pair("PRAZDDATA/ZDROJ", "LHP"), std::pair("PRAZDDATA/PHS", "PHS")}) {
            for (QDirIterator it(ProgramPath(from), QDir::Files); it.hasNext();) {
                const QString table = it.next();
                paradox->Write("Projekty/Ukazka_DATAEX/" + QString(to) + "/" + QFileInfo(table).fileName(),
                               ReadBytes(table));
            }
        }
        paradox->MakeSample();
    }
    static void TearDownTestSuite()
    {
        delete sqlite;
        delete paradox;
    }
    static inline ProgramCopy* sqlite = nullptr;
    static inline ProgramCopy* paradox = nullptr;

    ProgramCopy folder;

    Writers()
    {
        const ProgramCopy* made = GetParam().paradox ? paradox : sqlite;
        for (QDirIterator it(made->Path("Projekty"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            folder.Write(QDir(made->Path()).relativeFilePath(path), ReadBytes(path));
        }
    }

    /// The writer's lines in the copy of the sample, with the obstacle; answers what the program said, and
    /// whether the project's files stayed as they were.
    std::pair<QString, bool> Run(Obstacle obstacle) const
    {
        const QString projects = folder.Path("Projekty");
        const auto before = Files(projects);
        std::function<void()> inChild;
        if (obstacle == Obstacle::FullDisk) {
            inChild = [] {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit;
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 1024; // room for the lock, not for any output
                setrlimit(RLIMIT_FSIZE, &limit);
            };
        } else if (obstacle == Obstacle::ReadOnlyFolder) {
            SetPermissions(folder.Path(), QFile::ReadOther | QFile::WriteOther | QFile::ExeOther, {});
            SetPermissions(projects, {}, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
            // Permissions do not bind the superuser, so the program runs as nobody then.
            inChild = [] {
                if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
                    _exit(127);
            };
        }
        const auto outcome = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"), GetParam().lines, inChild);
        SetPermissions(projects, QFile::WriteOwner, {});
        // A script that meets an error ends the program with 1.
        EXPECT_NE(outcome.status, -1) << "the program crashed or hung:\n" << outcome.output.toStdString();
        return {outcome.output, Files(projects) == before};
    }
};

TEST_P(Writers, WriteWhenTheyCanAndOtherwiseSaySoAndKeepTheOldFiles)
{
    const auto [said, unchanged] = Run(Obstacle::None);
    EXPECT_FALSE(unchanged) << "nothing written:\n" << said.toStdString();
    EXPECT_FALSE(said.contains("Chyba")) << said.toStdString();
    // What the work says anyway, such as a growth table that the plan lacks, is no complaint. The obstacles
    // come over the files that it has written, which must stay whole.
    const QStringList usual = Complaints(said);
    for (const Obstacle obstacle : {Obstacle::FullDisk, Obstacle::ReadOnlyFolder}) {
        SCOPED_TRACE(obstacle == Obstacle::FullDisk ? "full disk" : "read-only folder");
        const auto [complaint, kept] = Run(obstacle);
        QStringList complaints = Complaints(complaint);
        complaints.removeIf([&](const QString& line) { return usual.contains(line); });
        EXPECT_THAT(complaints, testing::Not(testing::IsEmpty())) << complaint.toStdString();
        EXPECT_TRUE(kept) << complaint.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Each, Writers, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& info) {
                             QString name = info.param.name;
                             return name.replace(QRegularExpression("[^a-z]+"), "_").toStdString();
                         });

} // namespace
} // namespace kib::test
