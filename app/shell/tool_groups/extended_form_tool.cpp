/*
 * Routes a window's messages and tracks which tool of which group is active. AddTool recognises
 * the tools that have a role and stores them; the other methods work through these references and
 * cope when one is null. A message goes to the monitors, then to the active tool, then to the base
 * class, and only if none of them took it to the window's own handlers. Choosing a tool or a task
 * is itself a posted message on that path. The methods that add or remove tasks and their tools
 * end by mirroring both groups into the form's menus.
 */
#include "app/shell/tool_groups/extended_form_tool.h"

#include "app/shell/interaction/frame_tool.h"
#include "platform/core/collation.h"

#include <QMenu>

#include <algorithm>

namespace kib {

namespace {

/// The menu lists the group's actions from the last to the first, and is hidden when there are none.
void Mirror(TExtendedToolGroup* group, QMenu& menu)
{
    // clear() deletes only actions that the menu owns; the group's belong to its bar and survive.
    menu.clear();
    if (group) {
        // Each action goes in before the first one there: A, B, C end up as C, B, A. That matches
        // the buttons, which NewestFirst puts in the same order.
        for (QAction* action : group->Bar().Actions())
            menu.insertAction(menu.actions().value(0), action);
    }
    menu.menuAction()->setVisible(!menu.isEmpty());
}

/// A tool that fails must not keep the event from the others.
void OfferTo(TTool& tool, TZarnoMessage& message, bool& handled)
{
    try {
        // Each tool gets a fresh flag, so none can undo an earlier tool's claim, and one that
        // throws leaves `handled` as it was.
        bool taken = false;
        tool.HandleMessage(message, taken);
        handled |= taken;
    } catch (const std::exception&) {
    }
}

} // namespace

KIB_PUBLISH(TExtendedFormTool, "t_ExtendedFormTool")
{
    p.Command("ToolToSelect", &Self::SetToolToSelect);
    p.Property("Text", &Self::GetText, &Self::SetText);
    p.Property("Text1", &Self::GetText1, &Self::SetText1);
    p.Property("Groups", &Self::GetTools, &Self::SetTools).NotStored();
    p.Command("NewGroupName", &Self::NewGroupName);
    p.Computed("Menu", &Self::FMenu);
    p.Computed("Tasks", &Self::FTasks);
    p.Computed("TaskTools", &Self::FTaskTools);
    p.Computed("Monitors", &Self::FMonitors);
    p.Computed("FrameSelectors", &Self::FFrameSelectors);
    // Without a form it reads as false and ignores writes.
    p.Property(
        "AutoDock", [](Self& tool) { return tool.ExtForm() && tool.ExtForm()->GetAutoDock(); },
        [](Self& tool, bool autoDock) {
            if (tool.ExtForm())
                tool.ExtForm()->SetAutoDock(autoDock);
        });

    p.Computed("ActiveGroup", &Self::GetActiveGroup).Public();
    p.Computed("ActiveTask", &Self::GetActiveTask).Public();
    p.Computed("ActiveFrameSelector", &Self::GetActiveFrameSelector).Public();
    p.Command("TaskToSelect", &Self::SetTaskToSelect).Public();
}

void TExtendedFormTool::Create()
{
    FActiveToolIndex = -1;
    Inherited::Create();
}

void TExtendedFormTool::CreateForm()
{
    SetForm(new TExtendedZARNO_Form);
}

TTool* TExtendedFormTool::AddTool(TTool* tool)
{
    TTool* added = Inherited::AddTool(tool);
    const auto named = [tool](QStringView name) { return SameText(tool->GetName(), name); };
    if (auto* group = As<TExtendedToolGroup>(tool)) {
        group->SetexForm(ExtForm());
        // The type is tested before the names, so a menu group becomes FMenu whatever it is
        // called. A later tool with the same role replaces the earlier one in that role.
        if (auto* menu = As<TMenuGroup>(group))
            FMenu = menu;
        else if (named(u"TASKS"))
            FTasks = group;
        else if (named(u"TASKTOOLS"))
            FTaskTools = group;
        // In the order of their menus.
        group->Bar().NewestFirst = group == FTasks || group == FTaskTools;
    } else if (auto* technology = As<TTechnology>(tool)) {
        if (named(u"FRAMESELECTORS"))
            FFrameSelectors = technology;
        else if (named(u"MONITORS"))
            FMonitors = technology;
    }
    return added;
}

void TExtendedFormTool::NewGroupName(const QString& name)
{
    // A name that is already taken is reported and the existing tool stays as it is.
    if (GetToolByName(name)) {
        PostProtocolLine("Group named " + name + " already exists !");
        return;
    }
    const auto group = New<TExtendedToolGroup>();
    // The name must be set before AddTool, which finds the group's role by it.
    group->SetName(name);
    AddTool(group);
}

void TExtendedFormTool::CreateDynamicPart()
{
    Inherited::CreateDynamicPart();
    // Comes after the base's part, so that the menus show the actions that exist by then.
    MirrorTasks();
}

TExtendedToolGroup* TExtendedFormTool::GetActiveGroup()
{
    // For the base class the active tool is a group; the tool that the user works with is one
    // level down, in GetActiveTool.
    return As<TExtendedToolGroup>(Inherited::GetActiveTool());
}

TTool* TExtendedFormTool::GetActiveTask() const
{
    return FTasks ? FTasks->GetActiveTool() : nullptr;
}

TFrameSelector* TExtendedFormTool::GetActiveFrameSelector() const
{
    // Also null when the active tool there is of another type.
    return FFrameSelectors ? As<TFrameSelector>(FFrameSelectors->GetActiveTool()) : nullptr;
}

TTool* TExtendedFormTool::GetActiveTool()
{
    TExtendedToolGroup* group = GetActiveGroup();
    return group ? group->GetActiveTool() : nullptr;
}

void TExtendedFormTool::SetActiveTool(TTool* tool)
{
    // A tool outside this window's groups is reported and the selection stays. Null goes to the
    // base alone, so no group's own active tool is touched.
    TExtendedToolGroup* group = tool ? GroupOf(*tool) : nullptr;
    if (tool && !group) {
        PostProtocolLine("Tool " + tool->GetName() + " is not component of " + GetName());
        return;
    }
    Inherited::SetActiveTool(group);
    if (group)
        group->SetActiveTool(tool);
}

void TExtendedFormTool::SetToolToSelect(TTool* tool)
{
    // The message takes the usual path through HandleMessage, so a monitor or the active tool that
    // claims it keeps on_tm_ToolSelected from running.
    PostMsg(tm_ToolSelected, this, tool);
    LetMessagesRun(true);
}

void TExtendedFormTool::SetTaskToSelect(TTool* task)
{
    PostMsg(tm_TaskSelected, this, task);
    LetMessagesRun(true);
}

void TExtendedFormTool::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // Handling a message may destroy this window. `alive` then turns null, and no member may be
    // touched after that.
    const Ref<Self> alive = this;
    handled = false;
    OfferToTools(message, handled);
    if (!handled && alive)
        Inherited::HandleMessage(message, handled);
    if (handled || !alive)
        return;

    // Reached only by messages that no tool and not the base has claimed.
    switch (message.FMessage) {
    case tm_ToolSelected:
        return on_tm_ToolSelected(message, handled);
    case tm_TaskSelected:
        return on_tm_TaskSelected(message, handled);
    case tm_ExternalTaskSelected:
        return on_tm_ExternalTaskSelected(message, handled);
    case tm_ShowText:
        return on_tm_ShowText(message, handled);
    }
}

void TExtendedFormTool::OfferToTools(TZarnoMessage& message, bool& handled)
{
    const Ref<Self> alive = this;
    if (FMonitors) {
        // Every monitor is offered the message, even after another has claimed it, and so is the
        // active tool below.
        for (const Ref<TTool>& monitor : FMonitors->ToolList()) {
            if (monitor)
                OfferTo(*monitor, message, handled);
        }
    }
    // `alive` is tested first because GetActiveTool reads members. tm_ReView and tm_Cursor are not
    // offered to the active tool here, though monitors and the base still get them.
    if (alive && GetActiveTool() && message.FMessage != tm_ReView && message.FMessage != tm_Cursor)
        OfferTo(*GetActiveTool(), message, handled);
}

bool TExtendedFormTool::TakesDroppedFiles()
{
    // Asks in the order in which messages are offered: monitors, active tool, base. The first yes
    // settles it.
    if (FMonitors && std::ranges::any_of(FMonitors->ToolList(), [](const Ref<TTool>& monitor) {
            return monitor && monitor->TakesDroppedFiles();
        }))
        return true;
    return (GetActiveTool() && GetActiveTool()->TakesDroppedFiles()) || Inherited::TakesDroppedFiles();
}

void TExtendedFormTool::on_tm_ShowText(TZarnoMessage& message, bool&)
{
    // The message number alone does not prove that there is a text, so the type is checked too.
    if (Is<TZarnoTextMessage>(&message))
        SetText(message.GetText());
}

void TExtendedFormTool::MirrorTasks()
{
    TExtendedZARNO_Form* form = ExtForm();
    if (!form)
        return;
    Mirror(FTasks, *form->Tasks);
    Mirror(FTaskTools, *form->TaskTools);
    // Must follow the mirroring, since it asks whether the menu got any entries. With two task
    // tools and an actual task action captioned "Draw", the menu is titled "Draw"; with no task
    // tools or no actual action it is "-".
    const QAction* task = FTasks && !form->TaskTools->isEmpty() ? FTasks->Bar().Actual.data() : nullptr;
    form->TaskTools->setTitle(task ? task->text() : "-");
}

void TExtendedFormTool::AddTasks(TTool* tasks)
{
    if (FTasks)
        FTasks->AddToolsByModel(tasks);
    // Done even without the group, in which case Mirror empties and hides the menu.
    MirrorTasks();
}

void TExtendedFormTool::RemoveTasks()
{
    if (FTasks)
        FTasks->MakeEmpty();
    MirrorTasks();
}

void TExtendedFormTool::AddTaskTools(TTool* task)
{
    if (FTaskTools)
        FTaskTools->AddToolsByModel(task);
    MirrorTasks();
}

void TExtendedFormTool::RemoveTaskTools()
{
    if (FTaskTools) {
        // Has to come while the group still holds its tools, before MakeEmpty.
        ReleaseToolsOf(*FTaskTools);
        FTaskTools->MakeEmpty();
    }
    MirrorTasks();
}

QWidget* TExtendedFormTool::TasksBar()
{
    return FTasks ? FTasks->Control() : nullptr;
}

QWidget* TExtendedFormTool::TaskToolsBar()
{
    return FTaskTools ? FTaskTools->Control() : nullptr;
}

void TExtendedFormTool::PrepareToDock(QMenuBar& hostMenus, QStatusBar& hostStatus)
{
    if (ExtForm())
        ExtForm()->MergeInto(hostMenus, hostStatus);
}

} // namespace kib
