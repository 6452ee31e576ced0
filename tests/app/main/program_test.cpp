#include "platform/core/code_page.h"
#include "platform/core/file_version.h"
#include "platform/core/ini_file.h"
#include "platform/core/text_file.h"
#include "tests/support/program_copy.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <tuple>

namespace kib::test {
namespace {

TEST(Program, RunsAScriptAndKeepsItsOptionsButNotItsOffscreenWindowPlace)
{
    const ProgramCopy folder;
    {
        IniFile user(folder.Path("KIB.INI"));
        user.WriteInteger("MainForm", "Left", 40);
        user.WriteInteger("MainForm", "Width", 1500);
    }
    const auto first = folder.RunScript(R"(MainTool.Options.Profil = "Křivoklát")");
    EXPECT_EQ(first.status, 0) << first.output.toStdString();

    const auto second = folder.RunScript("MainTool.Options.EndScript = MainTool.Options.Profil");
    EXPECT_EQ(second.status, 0) << second.output.toStdString();
    const IniFile ini(folder.Path("KIB.INI"));
    EXPECT_EQ(ini.ReadString("Options", "EndScript"), "Křivoklát");
    EXPECT_EQ(ini.ReadString("Options", "EditorOn"), "True");
    // The window place is the user's, as the last run in a window left it.
    EXPECT_EQ(ini.ReadInteger("MainForm", "Left", 0), 40);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Width", 0), 1500);
    EXPECT_FALSE(ini.ValueExists("MainForm", "Height"));
}

/// Accented texts keep their letters in braces and in Cat() whichever of the two encodings a script has;
/// UTF-8 without a byte-order mark is read as Windows-1250.
TEST(Program, ReadsAScriptInEitherEncoding)
{
    const ProgramCopy folder;
    const QString script = "InformUser({'Výkres ' + 'č.'})\nInformUser(Cat('Výkres', \" Řáď\"))\nClose()\n";
    const auto shown = [&](const QByteArray& bytes) {
        const auto outcome = folder.Run({folder.Write("accents.ryn", bytes)});
        EXPECT_EQ(outcome.status, 0) << outcome.output.toStdString();
        return outcome.output.split('\n').filter("kres");
    };
    const QStringList right = {"Výkres č.", "Výkres Řáď"};
    EXPECT_EQ(shown(EncodeText(script, TextEncoding::Windows1250)), right);
    EXPECT_EQ(shown(EncodeText(script, TextEncoding::Utf8)), right);
    EXPECT_EQ(shown(script.toUtf8()).value(0), FromWindows1250(QString("Výkres č.").toUtf8()));
}

TEST(Program, EndsWithOneAfterAScriptError)
{
    const auto outcome = ProgramCopy().RunScript("Nothing.Here = \"1\"");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.output.toStdString(), testing::HasSubstr("Nemohu nalézt element Nothing"));
    EXPECT_EQ(ProgramCopy().Run({"missing.ryn"}).status, 1);
}

/// The program has no options but --help, which prints the command line's usage even where no display
/// is there; any other option is told on standard error with that usage, also without a display, and
/// nothing runs. Qt's own options work; one that lacks its value is told as Qt leaves it. A path or a found
/// file is no option.
TEST(Program, TellsItsUsageAndRefusesAnOptionItLacks)
{
    const ProgramCopy folder;
    const auto run = [&](const QStringList& arguments, bool display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_LIBRARY_PATH", ProgramPath());
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (display)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        else
            environment.remove("QT_QPA_PLATFORM");
        environment.insert("KIB_UNATTENDED", "1");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ProgramPath("KIB"), arguments);
        const bool ended = program.waitForFinished(120'000) && program.exitStatus() == QProcess::NormalExit;
        return std::tuple(ended ? program.exitCode() : -1,
                          QString::fromLocal8Bit(program.readAllStandardOutput()),
                          QString::fromLocal8Bit(program.readAllStandardError()));
    };
    const auto [helped, usage, helpErrors] = run({"--help"}, false);
    EXPECT_EQ(helped, 0) << helpErrors.toStdString();
    EXPECT_TRUE(usage.startsWith("Použití: KIB [PROJEKT] [SKRIPT.RYN] [NASTAVENÍ.INI]\n"))
        << usage.toStdString();
    EXPECT_THAT(usage.toStdString(), testing::HasSubstr("--help"));
    EXPECT_EQ(helpErrors, "");

    const QString script = folder.WriteScript("told.ryn", "InformUser(\"ran\")\nClose()\n");
    // Also told where there is no display, past Qt's own options and their values.
    const std::tuple<QStringList, QString, bool> refused[] = {
        {{"--verbose", script}, "--verbose", true},
        {{"-x", script}, "-x", true},
        {{"--hlep", script}, "--hlep", true},
        {{"--verbose", script}, "--verbose", false},
        {{"-style", "fusion", "--reverse", "-platform", "xcb", "-x", script}, "-x", false},
        // Qt leaves an option that needs a value where none follows it.
        {{script, "-style"}, "-style", false},
    };
    for (const auto& [arguments, option, display] : refused) {
        const auto [status, output, errors] = run(arguments, display);
        EXPECT_EQ(status, 2) << arguments.join(' ').toStdString() << ": " << errors.toStdString();
        const QString told = "KIB: neznámá volba " + option + "\nPoužití: KIB ";
        EXPECT_THAT(errors.toStdString(), testing::HasSubstr(told.toStdString()));
        // What the script would tell goes to standard error, as every message does.
        EXPECT_FALSE((output + errors).contains("ran")) << errors.toStdString();
    }
    const auto ran = folder.Run({"-platform", "offscreen", script});
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    EXPECT_THAT(ran.output.toStdString(), testing::HasSubstr("ran"));
    // A script named like an option is found as any script is: in the program's folder, and in another case.
    folder.WriteScript("-told.ryn", "InformUser(\"ran\")\nClose()\n");
    for (const QString named : {"-told.ryn", "-TOLD.ryn"}) {
        const auto found = folder.Run({named});
        EXPECT_EQ(found.status, 0) << named.toStdString() << ": " << found.output.toStdString();
        EXPECT_THAT(found.output.toStdString(), testing::HasSubstr("ran")) << named.toStdString();
    }
    // A path is no option: one that is missing is told as a missing file is.
    for (const QString missing : {"-stare/Les.ZPR", "-Les.zpr", "-jiny.RYN"}) {
        const auto told = folder.Run({missing});
        EXPECT_EQ(told.status, 1) << missing.toStdString() << ": " << told.output.toStdString();
        EXPECT_THAT(told.output.toStdString(),
                    testing::HasSubstr(("Nelze nalézt soubor " + missing).toStdString()));
        EXPECT_FALSE(told.output.contains("neznámá volba")) << told.output.toStdString();
    }
    // A project named "--help" that the program finds is opened as any first argument is.
    ASSERT_TRUE(QFile::copy(folder.WriteProject("Les"), folder.Path("--help")));
    const auto opened = folder.RunInProject("--help", "InformUser(\"opened\")");
    EXPECT_EQ(opened.status, 0) << opened.output.toStdString();
    EXPECT_THAT(opened.output.toStdString(), testing::HasSubstr("opened"));
    EXPECT_FALSE(opened.output.contains("Použití")) << opened.output.toStdString();
}

TEST(Program, SavesAProjectThatTheNextRunReads)
{
    const ProgramCopy folder;
    const QString file = folder.WriteProject("Les");
    const auto saving =
        folder.RunInProject(file, R"(ObjectModel.DATA.Layers.CreateElement(TOwnerEntity, Cesty)
                                                     save:TZarnoMessage = Create(TZarnoMessage)
                                                     save.PostIt = "100")");
    EXPECT_EQ(saving.status, 0) << saving.output.toStdString();
    EXPECT_FALSE(QFile::exists(folder.Path("Projekty/Les.lck")));
    const auto reading = folder.RunInProject(file, "ObjectModel.DATA.Layers.Cesty.Name");
    EXPECT_EQ(reading.status, 0) << reading.output.toStdString();
}

/// The hook scripts run at opening take a project as a script or an older program left it: without layers,
/// forest map or maps, and with a folder for the plan's tables that is newer than the map and holds none.
TEST(Program, OpensAProjectThatLacksLayersForestMapMapsAndPlanTables)
{
    const ProgramCopy folder;
    const QString file = folder.WriteProject("Les");
    const auto saving = folder.RunInProject(file, R"(ObjectModel.DATA.Layers.Free()
                                                     ObjectModel.DATA.LHC.Free()
                                                     save:TZarnoMessage = Create(TZarnoMessage)
                                                     save.PostIt = "100")");
    ASSERT_EQ(saving.status, 0) << saving.output.toStdString();
    ASSERT_TRUE(QFile::remove(folder.Path("Projekty/Les.ZMP")));
    ASSERT_TRUE(QDir().mkpath(folder.Path("Projekty/Les_DATAEX/LHP")));
    const auto opening = folder.RunInProject(file, "InformUser(\"otevřen\")");
    EXPECT_EQ(opening.status, 0) << opening.output.toStdString();
    EXPECT_TRUE(opening.output.contains("otevřen")) << opening.output.toStdString();
    EXPECT_FALSE(opening.output.contains("Chyba")) << opening.output.toStdString();
}

/// A misspelt property in a script is silent, except that an unattended run names it.
TEST(Program, ShippedScriptsUseOnlyNamesThatExist)
{
    const ProgramCopy folder;
    const QString file = folder.WriteProject("Les");
    QString lines = "editor:TZarnoMessage = Create(TZarnoMessage)\neditor.SendIt = \"117\"\n";
    for (const char* script : {"SaveRE.ryn", "Project_Before_Save.ryn", "UpgradeVersion.ryn", "Import.ryn",
                               "Export.ryn", "Project.RYN", "Etc/Div/Deleni_Projektu.ryn",
                               "Etc/Help/Help.ryn", "Etc/Help/Help_RYN.ryn", "Etc/Verze/Verze_Info.ryn",
                               "Etc/Program/Run.ryn"})
        lines += QString("MainTool.ExecuteScript = \"KIB/%1\"\n").arg(script);

    const auto outcome = folder.RunInProject(file, lines + "MainTool.Misspelt = \"1\"");
    EXPECT_EQ(outcome.status, 0) << outcome.output.toStdString();
    EXPECT_THAT(
        outcome.output.split('\n').filter("Neznámé jméno"),
        testing::ElementsAre(testing::Truly([](const QString& line) { return line.contains("Misspelt"); })));
}

/// Planners learn from the example scripts, so their comments are Czech, as the rest of the program.
TEST(Program, ExampleScriptsAreCommentedInCzech)
{
    static const QRegularExpression english(R"(\b(the|and|of|is|are|each|when|with|which)\b)",
                                            QRegularExpression::CaseInsensitiveOption);
    const QDir scripts(ProgramPath("Skripty"));
    const QStringList files = scripts.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        for (const QString& line : ReadLines(scripts.filePath(name))) {
            const qsizetype comment = line.indexOf("//");
            if (comment >= 0) {
                EXPECT_FALSE(line.mid(comment).contains(english)) << name.toStdString() << ": " << line.toStdString();
            }
        }
    }
}

TEST(Program, CarriesItsVersionData)
{
    EXPECT_EQ(TFileVersion(ProgramPath("KIB")).ProductName(), "KIB");
}

} // namespace
} // namespace kib::test
