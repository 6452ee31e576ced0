#include "app/gis/project/project.h"
#include "app/gis/register.h"
#include "kernel/model_file/saver.h"
#include "platform/core/file_version.h"
#include "platform/core/ini_file.h"
#include "tests/support/program_copy.h"

namespace kib::test {
namespace {

TEST(Program, RunsAScriptAndKeepsItsOptions)
{
    const ProgramCopy folder;
    const auto first = folder.RunScript(R"(MainTool.Options.Profil = "Křivoklát")");
    EXPECT_EQ(first.status, 0) << first.output.toStdString();

    const auto second = folder.RunScript("MainTool.Options.EndScript = MainTool.Options.Profil");
    EXPECT_EQ(second.status, 0) << second.output.toStdString();
    const IniFile ini(folder.Path("KIB.INI"));
    EXPECT_EQ(ini.ReadString("Options", "EndScript"), "Křivoklát");
    EXPECT_EQ(ini.ReadString("Options", "EditorOn"), "True");
    EXPECT_TRUE(ini.ValueExists("MainForm", "Width"));
}

TEST(Program, EndsWithOneAfterAScriptError)
{
    const auto outcome = ProgramCopy().RunScript("Nothing.Here = \"1\"");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.output.toStdString(), testing::HasSubstr("Nemohu nalézt element Nothing"));
}

TEST(Program, SavesAProjectThatTheNextRunReads)
{
    const ProgramCopy folder;
    RegisterGis();
    const auto project = New<TZARNOLHCProject>();
    project->SetName("Les");
    const QString file = folder.Path("Projekty/Les.ZPR");
    SaveModel(*project, file);

    const auto saving =
        folder.RunInProject(file, R"(ObjectModel.DATA.Layers.CreateElement(TOwnerEntity, Cesty)
                                                     save:TZarnoMessage = Create(TZarnoMessage)
                                                     save.PostIt = "100")");
    EXPECT_EQ(saving.status, 0) << saving.output.toStdString();
    EXPECT_FALSE(QFile::exists(folder.Path("Projekty/Les.lck")));
    const auto reading = folder.RunInProject(file, "ObjectModel.DATA.Layers.Cesty.Name");
    EXPECT_EQ(reading.status, 0) << reading.output.toStdString();
}

TEST(Program, CarriesItsVersionData)
{
    EXPECT_EQ(TFileVersion(ProgramPath("KIB")).ProductName(), "KIB");
}

} // namespace
} // namespace kib::test
