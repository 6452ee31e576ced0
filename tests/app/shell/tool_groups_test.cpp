/*
 * Builds small windows, task forms and shortcut lists from published properties and tool models,
 * then presses their buttons or posts keys and compares the outcome. ToolGroups registers the
 * shell's classes and supplies the helpers; TasksDuringACommand adds a window with two sets of
 * tasks. Actions are triggered as a click would do it, and the messages are dispatched before
 * results are read, since part of the work travels as messages. TMidwayCommand calls back into the
 * test halfway through its own run, which lets a test change the active task under a running
 * command.
 */
#include "app/shell/register.h"
#include "app/shell/tool_groups/extended_form_tool.h"
#include "app/shell/tool_groups/shortcut_scripts.h"
#include "app/shell/tool_groups/task_form.h"
#include "kernel/class_registry.h"
#include "kernel/models/element_model.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/pump.h"
#include "tests/support/test_world.h"

#include <QLabel>
#include <QMenu>

#include <gmock/gmock.h>

namespace kib::test {
namespace {

using testing::ElementsAre;

// A control tool with a plain label as its control. It declares the caption and font traits but
// not colour, so a colour written to it has to be ignored.
class PanelTool : public TControlTool {
protected:
    void CreateControl() override { SetControl(new QLabel); }
    ControlTraits Traits() const override { return {.caption = true, .font = true}; }
};

class ToolGroups : public TestWorld, public testing::Test {
protected:
    ToolGroups() { RegisterShell(); }

    static TToolModel& AddModel(TToolModel& parent, const QString& name, const QString& className)
    {
        TToolModel& model = *parent.NewToolName(name);
        model.FElementClassName = className;
        model.FAlias = name;
        return model;
    }

    // Writes the properties in the order given, and a name may occur more than once. Both matter:
    // NewGroupName adds a group at each write, and ActualScript belongs to the shortcut named just
    // before it.
    static void Set(TElement& tool, std::initializer_list<std::pair<const char*, const char*>> properties)
    {
        for (const auto& [name, value] : properties)
            tool.SetPropertyStringByName(name, value);
    }

    QStringList Posted(int code)
    {
        // Posted messages reach the received list only once they are dispatched, so this has to
        // come before the loop.
        DispatchMessages();
        QStringList texts;
        for (const Received& message : received) {
            if (message.code == code)
                texts << message.text;
        }
        return texts;
    }
};

TEST_F(ToolGroups, NestedControlsAreAlignedAndAnchored)
{
    const auto form = New<TFormTool>();
    // The form gets its size before it has children, so the anchors below measure their margins
    // from a width of 400.
    Set(*form, {{"Width", "400"}, {"Height", "300"}});
    const auto add = [](TTechnology& parent,
                        std::initializer_list<std::pair<const char*, const char*>> properties) {
        const auto panel = New<PanelTool>();
        // The panel joins its parent before Align and the anchors are written, as these are worked
        // out against the parent. The parent also keeps the tool once the local handle ends, which
        // is why a plain pointer can be returned.
        parent.AddTool(panel);
        Set(*panel, properties);
        return panel.Get();
    };
    // The client panel is added before the top one, so it first fills the whole form and has to
    // give up 30 pixels when the other is aligned.
    PanelTool* client = add(*form, {{"Align", "alClient"}});
    PanelTool* top = add(*form, {{"Height", "30"}, {"Align", "alTop"}});
    // The right margin is 400 - 10 - 380 = 10. With the left edge held as well, a client 500 wide
    // stretches the field to 500 - 10 - 10 = 480.
    PanelTool* field =
        add(*client,
            {{"Left", "10"}, {"Top", "10"}, {"Width", "380"}, {"Height", "20"}, {"AnchorRight", "True"}});
    // Here the right margin is 400 - 300 - 90 = 10. Without the left anchor the button keeps its
    // width and moves, to 500 - 10 - 90 = 400.
    PanelTool* button =
        add(*client, {{"Left", "300"}, {"Width", "90"}, {"AnchorRight", "True"}, {"AnchorLeft", "False"}});
    form->SetVisible(true);
    form->aForm()->resize(500, 300);
    ProcessMessages();

    EXPECT_EQ(client->Control()->geometry(), QRect(0, 30, 500, 270));
    EXPECT_EQ(field->Control()->geometry(), QRect(10, 10, 480, 20));
    EXPECT_EQ(button->Control()->x(), 400);
    // A hidden panel takes no part in the alignment, so the client moves up into its 30 pixels.
    Set(*top, {{"Visible", "False"}});
    EXPECT_EQ(client->Control()->y(), 0);
}

TEST_F(ToolGroups, AControlHasOnlyThePropertiesOfItsKind)
{
    const auto panel = New<PanelTool>();
    const auto bare = New<TControlTool>();
    for (TTool* tool : std::initializer_list<TTool*>{panel, bare})
        Set(*tool, {{"Caption", "Les"}, {"Font_Size", "15"}, {"Color", "255"}});

    EXPECT_EQ(panel->GetPropertyStringByName("@Caption"), "Les");
    EXPECT_EQ(panel->GetPropertyIntByName("Font_Size"), 15);
    EXPECT_EQ(panel->GetColor(), 0);
    // An empty caption followed by a font size of 0 reads "0", so one comparison shows that the
    // bare control took neither value.
    EXPECT_EQ(bare->GetCaption() + bare->GetPropertyStringByName("Font_Size"), "0");
}

TEST_F(ToolGroups, ATaskFormHandsItsTasksToTheWindow)
{
    const auto window = New<TExtendedFormTool>();
    // The third name differs from the first only in case and is refused, so group names are
    // compared without regard to case.
    Set(*window, {{"NewGroupName", "TASKS"}, {"NewGroupName", "TASKTOOLS"}, {"NewGroupName", "Tasks"}});
    EXPECT_THAT(Posted(tm_AddToProtocol), ElementsAre("Group named Tasks already exists !"));

    const auto model = New<TToolModel>();
    model->FElementClassName = "TTaskForm";
    // "Les" is dynamic and has two tasks, while "Nic" has none; the presses below switch between a
    // full menu and an empty one.
    TToolModel& forest = AddModel(*model, "Les", "TTechnology");
    forest.FDynamicTool = true;
    AddModel(forest, "Linie", "TTechnology");
    AddModel(forest, "Plochy", "TTechnology");
    AddModel(*model, "Nic", "TTechnology");
    ActionBar& buttons = As<TTaskForm>(window->CreateToolByModel(model))->Bar();

    const auto pressAndList = [&](const char* action) {
        buttons.FindActionName(action)->trigger();
        DispatchMessages();
        QStringList captions;
        for (const QAction* item : window->ExtForm()->Tasks->actions())
            captions << item->text();
        return captions;
    };
    // The action is found although its name is written in lower case. The menu lists the tasks in
    // the reverse of their order in the model.
    EXPECT_THAT(pressAndList("action_les"), ElementsAre("Plochy", "Linie"));
    // The reference does not keep the task alive: it turns null when the task is freed, and the
    // checks below rely on that.
    const Ref<TTool> task = window->GetTasks()->GetTool(0);
    // A second press of the chosen button must keep the existing tasks, not build them anew, and
    // must leave the button checked.
    pressAndList("Action_Les");
    EXPECT_TRUE(task && buttons.Actual->isChecked());
    EXPECT_THAT(pressAndList("Action_Nic"), ElementsAre());
    EXPECT_FALSE(task);
}

/// A command of a task that lets window messages run in the middle of its work, where another task may be
/// chosen; it notes which task its end works in, and whether it is still there.
class TMidwayCommand : public TTool {
    KIB_CLASS(TMidwayCommand, TTool)

public:
    void DoIt() override
    {
        // Messages that run during the command may free it. This reference then turns null, and
        // the end of the method reads only it, locals and statics.
        const Ref<TTool> self = this;
        // The window is looked up before the callback, because afterwards the command may no
        // longer have it among its owners.
        auto* window = FindClassInOwners<TExtendedFormTool>();
        midway();
        LetMessagesRun(true);
        const TTool* task = window->GetActiveTask();
        // Gives "in Les" while that task is active, "in -" when no task is, and "freed" if the
        // command did not survive.
        ended = self ? "in " + (task ? task->GetName() : "-") : QString("freed");
    }

    // Static, because the window creates the command from its class name and the test has no
    // object to hand the callback to.
    static inline std::function<void()> midway;
    static inline QString ended;
};

} // namespace

KIB_PUBLISH(TMidwayCommand, "tests") {}

namespace {

/// A window whose task form offers two sets of tasks: "Prace", with the task "Les" of the command "Prikaz" and
/// the task "Plochy", and "Jine", with the task "Vody".
class TasksDuringACommand : public ToolGroups {
protected:
    TasksDuringACommand()
    {
        // The command's class has to be registered before the model that names it is turned into
        // tools.
        RegisterZarnoClasses<TMidwayCommand>();
        Set(*window, {{"NewGroupName", "TASKS"}, {"NewGroupName", "TASKTOOLS"}});
        const auto model = New<TToolModel>();
        model->FElementClassName = "TTaskForm";
        TToolModel& work = AddModel(*model, "Prace", "TTechnology");
        work.FDynamicTool = true;
        TToolModel& forest = AddModel(work, "Les", "TTechnology");
        forest.FDynamicTool = true;
        AddModel(forest, "Prikaz", "TMidwayCommand");
        AddModel(work, "Plochy", "TTechnology");
        TToolModel& other = AddModel(*model, "Jine", "TTechnology");
        other.FDynamicTool = true;
        AddModel(other, "Vody", "TTechnology");
        form = As<TTaskForm>(window->CreateToolByModel(model));
        form->Bar().FindActionName("Action_Prace")->trigger();
        DispatchMessages();
    }

    static void Choose(TExtendedToolGroup& group, const char* name)
    {
        QAction* action = group.Bar().FindActionByTool(group.GetToolByName(name));
        // The assertion leaves only this function, so a caller goes on after a failed choice.
        ASSERT_TRUE(action) << name;
        action->trigger();
    }

    QString TaskName() const { return window->GetActiveTask() ? window->GetActiveTask()->GetName() : "-"; }

    /// Chooses the task "Les" and runs its command, which calls `midway` in the middle of its work.
    void RunCommandOfLes(std::function<void()> midway)
    {
        Choose(*window->GetTasks(), "Les");
        // The task's own tools, "Prikaz" among them, have to be in place before the command can be
        // chosen from them.
        DispatchMessages();
        ASSERT_EQ(TaskName(), "Les");
        // Cleared so that a command that never ran leaves an empty text, not the result of the run
        // before.
        TMidwayCommand::ended.clear();
        TMidwayCommand::midway = std::move(midway);
        Choose(*window->GetTaskTools(), "Prikaz");
        DispatchMessages();
    }

    // Members are initialised after the base class and before the constructor's body, so the shell
    // is already registered here and the body can use the window.
    const Owned<TExtendedFormTool> window = New<TExtendedFormTool>();
    Ref<TTaskForm> form;
};

TEST_F(TasksDuringACommand, AnotherTaskChosenByTheUserIsTakenAtTheCommandsEnd)
{
    // In the menu, on the tasks' bar or by its key.
    RunCommandOfLes([&] {
        Choose(*window->GetTasks(), "Plochy");
        LetMessagesRun(true);
    });
    // The user's choice waits: even with messages running, the command finds its own task still
    // active, and the change follows once it has ended.
    EXPECT_EQ(TMidwayCommand::ended, "in Les");
    EXPECT_EQ(TaskName(), "Plochy");
    EXPECT_FALSE(window->GetTaskTools()->GetToolByName("Prikaz"));

    // Another set of tasks on a button of the task form.
    RunCommandOfLes([&] {
        // Replaces the whole set of tasks while one of them has a command running. Afterwards
        // "Vody" is on offer but no task is active.
        form->Bar().FindActionName("Action_Jine")->trigger();
        LetMessagesRun(true);
    });
    EXPECT_EQ(TMidwayCommand::ended, "in Les");
    EXPECT_EQ(TaskName(), "-");
    EXPECT_TRUE(window->GetTasks()->GetToolByName("Vody"));
    EXPECT_FALSE(window->GetTasks()->GetToolByName("Les"));
}

TEST_F(TasksDuringACommand, AScriptsOwnChoiceIsTakenAtOnceAndTheCommandEndsInItsTool)
{
    using Selection = void (TExtendedFormTool::*)(TTool*);
    // Both ways of selecting from a script have to behave alike, so the same run is made with each
    // through a member pointer.
    for (const Selection select :
         {&TExtendedFormTool::SetTaskToSelect, &TExtendedFormTool::SetToolToSelect}) {
        RunCommandOfLes([&] {
            (window.Get()->*select)(window->GetTasks()->GetToolByName("Plochy"));
            // Checked inside the callback, before the command ends or further messages run: the
            // new task is active at once and the old task's tools have left the group.
            EXPECT_EQ(TaskName(), "Plochy");
            EXPECT_FALSE(window->GetTaskTools()->GetToolByName("Prikaz"));
        });
        // The text is not "freed", so the command outlived its removal from the group and finished
        // in the new task.
        EXPECT_EQ(TMidwayCommand::ended, "in Plochy");
        EXPECT_EQ(TaskName(), "Plochy");
    }
    // The tools of the task left are freed once the command has ended.
    Choose(*window->GetTasks(), "Les");
    DispatchMessages();
    const Ref<TTool> command = window->GetTaskTools()->GetToolByName("Prikaz");
    ASSERT_TRUE(command);
    RunCommandOfLes([&] { window->SetTaskToSelect(window->GetTasks()->GetToolByName("Plochy")); });
    EXPECT_FALSE(command);
}

TEST_F(ToolGroups, AToolOfNoGroupIsReported)
{
    const auto window = New<TExtendedFormTool>();
    const auto stranger = New<TInterfaceTool>();
    window->SetName("GW");
    stranger->SetName("Cizí");
    window->SetToolToSelect(stranger);
    window->SetActiveTool(stranger);
    // The two setters word their reports differently, the first with a colon after "Tool", so the
    // list also shows that each of them reported once.
    EXPECT_THAT(Posted(tm_AddToProtocol),
                ElementsAre("Tool: Cizí is not component of GW", "Tool Cizí is not component of GW"));
}

TEST_F(ToolGroups, AKeyRunsTheFirstScriptBoundToIt)
{
    const auto scripts = New<TZarnoShortCutScripts>();
    // The first entry has no "|" and so no key. The other two share Ctrl+K, with and without
    // spaces round the bar.
    Set(*scripts, {{"NewShortCutScriptName", "bez klávesy"},
                   {"ActualScript", "none.ryn"},
                   {"NewShortCutScriptName", " Ctrl+K | první"},
                   {"ActualScript", "first.ryn"},
                   {"NewShortCutScriptName", "Ctrl+K|druhý"},
                   {"ActualScript", "second.ryn"}});
    // The name is rebuilt from the trimmed key and title, so the spaces written round the bar do
    // not show.
    EXPECT_EQ(scripts->Get(1)->GetName(), "Ctrl+K první");

    // K without Ctrl matches no entry and must run nothing.
    scripts->PostKeyEvent(tm_Keydown, scripts, 'K', {});
    scripts->PostKeyEvent(tm_Keydown, scripts, 'K', ssCtrl);
    EXPECT_THAT(Posted(tm_Run), ElementsAre("first.ryn"));
}

TEST_F(ToolGroups, AKeyOfACharacterRunsItsScriptWhetherTheKeyboardNeedsShiftForItOrNot)
{
    const auto scripts = New<TZarnoShortCutScripts>();
    // In the first entry "+" is the key itself, although in a text such as "Ctrl+K" it joins the
    // parts.
    Set(*scripts, {{"NewShortCutScriptName", "+ | Přiblížit"},
                   {"ActualScript", "in.ryn"},
                   {"NewShortCutScriptName", "- | Oddálit"},
                   {"ActualScript", "out.ryn"},
                   {"NewShortCutScriptName", "K | písmeno"},
                   {"ActualScript", "letter.ryn"}});

    // "+" takes Shift on some keyboards and not on others; the character typed says which key it was.
    scripts->PostKeyEvent(tm_Keydown, scripts, vk::Plus, ssShift);
    scripts->PostKeyEvent(tm_Keydown, scripts, vk::Plus, {});
    scripts->PostKeyEvent(tm_Keydown, scripts, vk::Minus, {});
    // Ctrl and Alt still count, and so does Shift with a letter, which stays the same letter with it.
    scripts->PostKeyEvent(tm_Keydown, scripts, vk::Plus, ssCtrl);
    scripts->PostKeyEvent(tm_Keydown, scripts, vk::Minus, ssAlt | ssShift);
    scripts->PostKeyEvent(tm_Keydown, scripts, 'K', ssShift);
    scripts->PostKeyEvent(tm_Keydown, scripts, 'K', {});
    // Seven keys give four runs: "+" with and without Shift, "-" alone and K alone. Ctrl with "+",
    // Alt and Shift with "-", and Shift with K run nothing.
    EXPECT_THAT(Posted(tm_Run), ElementsAre("in.ryn", "in.ryn", "out.ryn", "letter.ryn"));
}

} // namespace
} // namespace kib::test
