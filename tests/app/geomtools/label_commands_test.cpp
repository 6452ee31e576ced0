#include "running_program.h"
#include "tests/support/made_up_plan.h"

namespace kib::test {
namespace {

/// The label commands of the map editor in the running program, on an imported plan and its labels.
class LabelCommands : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        WriteMadeUpPlan(shell.folder.Path("plan.xml"), 1);
        shell.prompt.QueueText(shell.folder.Path("plan.xml"));
        Choose("Import\\10_Plan.ryn");
    }

    void Choose(const QString& entry)
    {
        shell.tool->ExecuteScript("KIB\\" + entry);
        shell.Settle();
    }

    int Count(const QString& layer)
    {
        return shell.Script("World.ObjectModel.DATA.Layers." + layer + ".Count").toInt();
    }
};

TEST_F(LabelCommands, LabelsFromTextsKeepTheLabelsUntilThereAreTextsToMakeNewOnesOf)
{
    const int labels = Count("TXT_PSK");
    ASSERT_GT(labels, 0);

    // A plan as imported has no free texts.
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(Count("TXT_PSK"), labels);
    EXPECT_TRUE(shell.prompt.Texts().filter("popisy skupin zůstaly beze změny").size() == 1)
        << shell.prompt.Texts().join('|').toStdString();

    // Texts of another kind make no labels either.
    shell.Script("World.ObjectModel.DATA.Layers.FindOrCreateElement(\"TTextCollection\", \"TXT_POPISY\")");
    shell.Script(
        "t:TElement = World.ObjectModel.DATA.Layers.TXT_POPISY.CreateElement(TKavonTextElement, Jiny)\n"
        "t.Druh = \"7\"");
    ASSERT_EQ(Count("TXT_POPISY"), 1);
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(Count("TXT_PSK"), labels);

    // The labels written as texts come back, one for each group.
    Choose("Etc\\Editor\\LabelsToTexts.ryn");
    ASSERT_GT(Count("TXT_POPISY"), 0);
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(Count("TXT_PSK"), labels);
    EXPECT_EQ(shell.prompt.Texts().filter("No Texts").size(), 0);

    // Texts without a layer of leader lines, as an older drawing may bring them, give the labels all the same, and
    // no empty layer of lines.
    shell.Script("l:TElement = World.ObjectModel.DATA.Layers.FINDELEMENTBYNAME(LIN_POPISY)\n"
                 "IF l <> NIL THEN\n  l.Free()\nEND");
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(Count("TXT_PSK"), labels);
    EXPECT_FALSE(shell.Script("s:STRING = ','\nFOR l IN World.ObjectModel.DATA.Layers\n  s = {s + l.Name + ','}\nEND\ns")
                     .contains(",LIN_POPISY,"));
}

/// "Popisy z textů" on a map without stand groups, their layer gone or emptied, keeps the labels and makes no layer
/// of groups: it tells the planner why, under its title.
TEST_F(LabelCommands, LabelsFromTextsOnAMapWithoutStandGroupsKeepTheLabelsAndMakeNoLayer)
{
    const int labels = Count("TXT_PSK");
    ASSERT_GT(labels, 0);
    Choose("Etc\\Editor\\LabelsToTexts.ryn");
    ASSERT_GT(Count("TXT_POPISY"), 0);
    const auto layerNames = [this] {
        return shell.Script("s:STRING = ','\nFOR l IN World.ObjectModel.DATA.Layers\n  s = {s + l.Name + ','}\nEND\ns");
    };
    struct Case {
        const char* script;
        const char* told;
    };
    const Case cases[] = {
        {"World.ObjectModel.DATA.Layers.ARE_DET.FreeAll()",
         "Popisy z textů: mapa nemá žádné porostní skupiny; popisy skupin zůstaly beze změny."},
        {"World.ObjectModel.DATA.Layers.ARE_DET.Free()", "Popisy z textů: chybí vrstva ARE_DET; nic se nezměnilo."},
    };
    for (const Case& each : cases) {
        shell.Script(each.script);
        const QString before = layerNames();
        Choose("Etc\\Editor\\TextsToLabels.ryn");
        EXPECT_EQ(shell.prompt.Texts().last().toStdString(), each.told) << each.script;
        EXPECT_EQ(Count("TXT_PSK"), labels) << each.script;
        EXPECT_EQ(layerNames(), before) << each.script;
    }
    EXPECT_FALSE(layerNames().contains(",ARE_DET,"));
}

TEST_F(LabelCommands, LabelsFromTextsAskBeforeTheyReplaceLabelsPlacedByHandAndTellTextsOfNoGroup)
{
    const QString question = "Popisy z textů nahradí popisy porostních skupin tohoto projektu. Pokračovat?";
    const auto places = [&] {
        return shell.Script("World.ObjectModel.DATA.Layers.TXT_PSK.SumProperty(\"AbsRefX\", \"-2\")")
            .replace(',', '.')
            .toDouble();
    };
    Choose("Etc\\Editor\\LabelsToTexts.ryn");
    ASSERT_GT(Count("TXT_POPISY"), 0);
    const double made = places();
    // The planner moves the label of one group 25 m east, where it reads better.
    shell.Script("moved:BOOLEAN = \"False\"\n"
                 "FOR label IN World.ObjectModel.DATA.Layers.TXT_PSK\n"
                 "  IF NOT moved THEN\n"
                 "    label.AbsRefX = {label.AbsRefX + 25}\n"
                 "    moved = \"True\"\n"
                 "  END\n"
                 "END");
    ASSERT_NEAR(places(), made + 25, 0.01);
    const int labels = Count("TXT_PSK");

    shell.prompt.QueueAnswer(Answer::No);
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(shell.prompt.Texts().filter(question).size(), 1) << shell.prompt.Texts().join('|').toStdString();
    EXPECT_EQ(Count("TXT_PSK"), labels);
    EXPECT_NEAR(places(), made + 25, 0.01);

    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(shell.prompt.Texts().filter(question).size(), 2);
    EXPECT_EQ(Count("TXT_PSK"), labels);
    EXPECT_NEAR(places(), made, 0.01);

    // A text renamed to a group that the map does not have makes no label, and that is told.
    shell.Script("renamed:BOOLEAN = \"False\"\n"
                 "FOR text IN World.ObjectModel.DATA.Layers.TXT_POPISY\n"
                 "  IF NOT renamed THEN\n"
                 "    IF text.Druh = 4 THEN\n"
                 "      text.Text = \"Nic\"\n"
                 "      renamed = \"True\"\n"
                 "    END\n"
                 "  END\n"
                 "END");
    const QString unplaced = "Popisy z textů: textů bez své porostní skupiny 1; zůstaly jen ve vrstvě TXT_POPISY.";
    EXPECT_EQ(shell.prompt.Texts().filter(unplaced).size(), 0);
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(shell.prompt.Texts().filter(unplaced).size(), 1) << shell.prompt.Texts().join('|').toStdString();
    EXPECT_EQ(Count("TXT_PSK"), labels);

    // A map without labels of groups has nothing to lose: no question.
    shell.Script("World.ObjectModel.DATA.Layers.TXT_PSK.FreeAll()");
    Choose("Etc\\Editor\\TextsToLabels.ryn");
    EXPECT_EQ(shell.prompt.Texts().filter(question).size(), 3);
    EXPECT_EQ(Count("TXT_PSK"), labels);
}

TEST_F(LabelCommands, LabelsToTextsOverNoLabelTellsThatThereWasNothingToWrite)
{
    const QString told = "do textů nebylo co zapsat";
    Choose("Etc\\Editor\\LabelsToTexts.ryn");
    ASSERT_GT(Count("TXT_POPISY"), 0);
    EXPECT_EQ(shell.prompt.Texts().filter(told).size(), 0);

    // A map whose labels are gone: what the last run wrote goes, and nothing comes in its place.
    for (const char* layer : {"TXT_PSK", "TXT_POR", "TXT_DIL", "TXT_ODD"})
        shell.Script(QString("World.ObjectModel.DATA.Layers.%1.FreeAll()").arg(layer));
    Choose("Etc\\Editor\\LabelsToTexts.ryn");
    EXPECT_EQ(Count("TXT_POPISY"), 0);
    EXPECT_EQ(shell.prompt.Texts().filter(told).size(), 1) << shell.prompt.Texts().join('|').toStdString();
}

/// Over a map without labels, and without some of their layers, as a project from elsewhere may be, the command
/// makes no layer for the next save and leaves the project unchanged.
TEST_F(LabelCommands, LabelsToTextsOverNoLabelMakesNoLayer)
{
    const auto has = [&](const char* layer) {
        return shell.Script("s:STRING = ','\nFOR l IN World.ObjectModel.DATA.Layers\n  s = {s + l.Name + ','}\nEND\ns")
            .contains(QString(",%1,").arg(layer));
    };
    ASSERT_TRUE(has("TXT_DIL"));
    for (const char* layer : {"TXT_PSK", "TXT_POR"})
        shell.Script(QString("World.ObjectModel.DATA.Layers.%1.FreeAll()").arg(layer));
    for (const char* layer : {"TXT_DIL", "TXT_ODD"})
        shell.Script(QString("World.ObjectModel.DATA.Layers.%1.Free()").arg(layer));
    ASSERT_FALSE(has("TXT_POPISY"));
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    Choose("Etc\\Editor\\LabelsToTexts.ryn");
    EXPECT_EQ(shell.prompt.Texts().filter("do textů nebylo co zapsat").size(), 1)
        << shell.prompt.Texts().join('|').toStdString();
    for (const char* layer : {"TXT_POPISY", "LIN_POPISY", "TXT_DIL", "TXT_ODD"})
        EXPECT_FALSE(has(layer)) << layer;
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
}

TEST(LabelsToTexts, WithoutAProjectAsksForOne)
{
    RegisterExchange();
    RegisterMapView();
    RegisterScriptTools();
    RegisterGeomTools();
    RunningShell shell;
    shell.Start();
    shell.tool->ExecuteScript("KIB\\Etc\\Editor\\LabelsToTexts.ryn");
    shell.Settle();
    EXPECT_EQ(shell.prompt.Texts().join('|').toStdString(), "Nejprve založte nebo otevřete projekt.");
}

} // namespace
} // namespace kib::test
