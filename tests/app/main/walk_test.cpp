// The whole program walked unattended on the sample project: every shipped script and every command of the main
// window's menus. What names something that does not exist, or ends the program, fails.

#include "kernel/message_codes.h"
#include "app/shell/main_tool/main_commands.h"
#include "tests/support/program_copy.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gmock/gmock.h>

namespace kib::test {
namespace {

constexpr char kMark[] = "walk: ";
constexpr char kEnd[] = "walk: end";

/// What a script reports when it names something that does not exist.
const QRegularExpression kMissing(R"(Neznámé jméno: (\S+)|nenašel třídu|Skriptový soubor .* nenalezen)");
/// What the interpreter reports when a line fails and the script stops or goes on without it.
const QRegularExpression kFailed(R"(, řádek\.č\.\d+:|^Chyba \.\.|^Proměnná |^Cyklus FOR|Chyba Syntaxe)");

/// Scripts that are not run alone, and why.
const QHash<QString, QString> kNotRunAlone = {
    // It runs the scripts of kib/AfterLoad, where each walk starts, and so would start it again.
    {"kib/Project_After_Load.ryn", "it is the hook that every opening of the project runs"},
};

/// Scripts that run on an element or with variables that their caller gives them: a dialog's buttons, a tool
/// that hands over its click, a file that another script includes. Run alone, they read and write those names
/// on the main tool (the element that a script starts at) or look up their caller's variables in the world,
/// and a line that goes on from such a name fails. Only these two misses are theirs; any other unknown name
/// counts.
bool GivenByCaller(const QString& script)
{
    static const QRegularExpression kGiven(
        R"(^(kib/KZL/|kib/Plan/(Write|Read|Unit|Folder|FromSource|Problem)\.ryn|kib/Etc/Tisk/SheetAtClick\.ryn|)"
        R"(kib/Etc/Editor/Checks/CompareWith\.ryn|kib/Etc/Cadastre/((Ask)?Replace|LineKinds|Sheets)\.ryn|)"
        R"(kib/Etc/Compare/ForestAndParcels\.ryn|kib/Etc/Div/ExportDistrict\.ryn|kib/Etc/WMS/WMS_Error\.ryn|)"
        R"(kib/Etc/Rasters/OntoShownRaster\.ryn|Mapper/))");
    return kGiven.match(script).hasMatch();
}

bool MissIsTheCallers(const QString& line)
{
    const auto match = kMissing.match(line);
    const QString name = match.captured(1);
    return name.startsWith("TMainTool.") || name.startsWith("TWCSWorld.");
}

/// The lines of the output that each script said, by the marks that the walk put before it.
QMap<QString, QStringList> SaidByScript(const QString& output)
{
    QMap<QString, QStringList> said;
    QString current;
    for (const QString& line : output.split('\n')) {
        if (line.startsWith(kMark)) {
            current = line.mid(int(std::strlen(kMark)));
            said[current];
        } else if (!current.isEmpty())
            said[current] << line;
    }
    return said;
}

/// The scripts under runtime/files, relative to it, grouped by the folder below kib or the top folder.
QMap<QString, QStringList> ShippedScripts()
{
    const QDir shipped(SourcePath("runtime/files"));
    QMap<QString, QStringList> groups;
    for (QDirIterator files(shipped.path(), {"*.ryn", "*.RYN", "*.Ryn"}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        const QString script = shipped.relativeFilePath(files.next());
        if (kNotRunAlone.contains(script))
            continue;
        const QStringList steps = script.split('/');
        groups[steps[0] == "kib" && steps.size() > 2 ? "kib/" + steps[1] : steps[0]] << script;
    }
    for (QStringList& scripts : groups)
        scripts.sort();
    return groups;
}

struct Walk : SampleSuite {
    /// Runs the lines, each step after its mark, in a program of its own on a fresh copy of the sample.
    ProgramCopy::Outcome Run(const QString& steps) const
    {
        const ProgramCopy folder;
        folder.CopyProjectsOf(*made);
        auto outcome = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"),
                                           steps + QString("InformUser(\"%1\")\n").arg(kEnd));
        EXPECT_NE(outcome.status, -1) << "the program crashed or hung";
        EXPECT_TRUE(outcome.output.contains(kEnd)) << "the walk ended early:\n" << outcome.output.toStdString();
        return outcome;
    }

    static QString Step(const QString& mark, const QString& line)
    {
        return QString("InformUser(\"%1%2\")\n%3\n").arg(kMark, mark, line);
    }
};

// With the graphic editor open, as for the scripts of its menus, keys and buttons: a script that stops with
// an error, and is no caller's, fails too.
TEST_F(Walk, EveryShippedScriptNamesOnlyWhatExistsAndRunsToItsEnd)
{
    const auto groups = ShippedScripts();
    ASSERT_GT(groups.size(), 5);
    for (const auto& [group, scripts] : groups.asKeyValueRange()) {
        SCOPED_TRACE(group.toStdString());
        QString steps = QString("editor:TZarnoMessage = Create(TZarnoMessage)\neditor.SendIt = {%1}\n")
                            .arg(tm_SwitchEditor);
        for (const QString& script : scripts)
            steps += Step(script, QString("MainTool.ExecuteScript = \"%1\"").arg(script));
        const auto outcome = Run(steps);
        const auto said = SaidByScript(outcome.output);
        for (const QString& script : scripts) {
            EXPECT_TRUE(said.contains(script)) << script.toStdString() << " did not run:\n"
                                                << outcome.output.right(3000).toStdString();
            for (const QString& line : said[script]) {
                if (kMissing.match(line).hasMatch() && !(GivenByCaller(script) && MissIsTheCallers(line)))
                    ADD_FAILURE() << script.toStdString() << ": " << line.toStdString();
                else if (kFailed.match(line).hasMatch() && !GivenByCaller(script))
                    ADD_FAILURE() << script.toStdString() << " stopped: " << line.toStdString();
            }
        }
    }
}

/// The commands of the menus that the main tool dispatches by number, and the scripts and main-tool
/// properties that the others run. "Konec aplikace" comes last, and ends the walk's program.
TEST_F(Walk, EveryMenuCommandCanBeInvoked)
{
    const struct {
        const char* caption;
        int code;
    } dispatched[] = {
        {"Nový projekt", tm_NewProject},   {"Otevřít Projekt", tm_Open},
        {"Uložit Projekt", tm_Save},       {"Uložit projekt pod názvem", tm_SaveAs},
        {"Zálohovat projekt pod názvem", tm_Archive},
        {"Grafický editor", tm_SwitchEditor}, {"Editor jazyka RYN", tm_ScriptEditor},
        {"Vlastnosti aplikace", tm_SetOptions}, {"Barevná paleta", tm_Palette},
        {"Import dat", tm_Import},          {"Export dat", tm_Export},
        {"Vlastnosti Projektu", tm_SetUpProject}, {"Další...", tm_ProjectManager},
        {"Nápověda k programu", tm_Help},  {"O aplikaci", tm_About},
        {"tst", tm_TestForm},              {"1", tm_SaveToolModelXml},
        {"2", tm_LoadToolModelXml},
    };
    const struct {
        const char* caption;
        const char* line;
    } scripted[] = {
        {"Import vrstev", R"(MainTool.ExecuteScript = "KIB\ImportLayers.ryn")"},
        {"Dělení projektu", R"(MainTool.ExecuteScript = "KIB\Etc\Div\Deleni_Projektu.ryn")"},
        {"Výpočty a sestavy", R"(MainTool.ExecuteScript = "KIB\Sestavy.ryn")"},
        {"Plány na počítači", R"(MainTool.ExecuteScript = "KIB\Plan\Catalogue.ryn")"},
        {"Majitelé", R"(MainTool.ExecuteScript = "KIB\Plan\Owners.ryn")"},
        {"Přenos dat do mobilu", R"(MainTool.SolvikaTransfer = "True")"},
        {"Centrální databáze LHP", R"(MainTool.ExecuteScript = "KIB\Plan\Central.ryn")"},
        {"Nápověda RYN", R"(MainTool.ExecuteScript = "KIB\Etc\Help\Help_RYN.ryn")"},
        {"Verze", R"(MainTool.ExecuteScript = "KIB\Etc\Verze\Verze_Info.ryn")"},
    };
    // A command may close the project, and with it what the script made: each has a message of its own.
    const QString send = "command:TZarnoMessage = Create(TZarnoMessage)\ncommand.SendIt = {%1}";
    QString steps;
    for (const auto& [caption, code] : dispatched)
        steps += Step(caption, send.arg(code));
    for (const auto& [caption, line] : scripted)
        steps += Step(caption, line);
    const auto outcome = Run(steps + QString("InformUser(\"%1\")\n").arg(kEnd) + send.arg(tm_QuitTask) + "\n");
    const auto said = SaidByScript(outcome.output);
    for (const auto& [caption, code] : dispatched)
        EXPECT_TRUE(said.contains(caption)) << caption;
    for (const auto& [caption, line] : scripted)
        EXPECT_TRUE(said.contains(caption)) << caption;
    for (const auto& [caption, lines] : said.asKeyValueRange()) {
        for (const QString& line : lines)
            EXPECT_FALSE(kMissing.match(line).hasMatch()) << caption.toStdString() << ": " << line.toStdString();
    }
    EXPECT_THAT(outcome.output.toStdString(), testing::HasSubstr("Opravdu ukončit aplikaci"));
}

} // namespace
} // namespace kib::test
