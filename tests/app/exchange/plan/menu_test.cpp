#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "plan_fixture.h"
#include "tests/support/running_shell.h"

namespace kib::test {
namespace {

class PlanMenu : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        project = shell.WriteProject("Les");
        shell.Start({project});
    }

    /// Runs the entry of a menu, and gives it the file that it asks for.
    void Choose(const QString& entry, const QString& file)
    {
        shell.prompt.QueueText(file);
        shell.tool->ExecuteScript("KIB\\" + entry + "\\10_Plan.ryn");
        shell.Settle();
    }

    int AreaCount() { return shell.Script("World.ObjectModel.DATA.Layers.ARE_DET.Count").toInt(); }

    RunningShell shell;
    QString project;
    const QString planFile = shell.folder.Path("plan.xml");
};

TEST_F(PlanMenu, ImportReplacesThePlanUnlessTheFileIsBad)
{
    WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    EXPECT_EQ(shell.prompt.Texts().last(), "Import plánu");

    const QJsonObject totals = WriteMadeUpPlan(planFile, 1);
    const int areas = totals["stand_groups"].toInt() + totals["glades"].toInt();
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import", planFile);
    EXPECT_EQ(AreaCount(), areas);

    Choose("Import", "");
    EXPECT_EQ(shell.prompt.Texts().last(), "Import plánu");

    for (const QByteArray& bad : {ReadBytes(planFile).left(9000), QByteArray("<html/>")}) {
        const qsizetype said = shell.prompt.Texts().size();
        shell.prompt.QueueAnswer(Answer::Yes);
        Choose("Import", shell.folder.Write("bad.xml", bad));
        EXPECT_EQ(shell.prompt.Texts().size(), said + 3) << "the file, the question and one message";
        EXPECT_EQ(AreaCount(), areas);
    }
}

} // namespace
} // namespace kib::test
