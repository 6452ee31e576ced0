// How a window goes from one tool to another, and from one task to another.

#include "app/shell/interaction/frame_tool.h"
#include "app/shell/tool_groups/extended_form_tool.h"
#include "platform/core/prompt.h"

#include <QScopeGuard>

namespace kib {

namespace {

enum class Switch {
    Plain,
    /// The new tool runs over the present one, which stays active beneath it.
    StartFlash,
    /// Back to the tool beneath.
    EndFlash,
    /// Both the flash tool and the one beneath it give way.
    LeaveFlash,
    /// Another flash tool over the same base.
    ReplaceFlash,
};

Switch KindOfSwitch(const TInterfaceTool* from, const TInterfaceTool& to)
{
    if (!from)
        return Switch::Plain;
    if (from->FAllowFlash && to.FCanBeFlash)
        return Switch::StartFlash;
    if (!from->FCanBeFlash || !from->FFlashTool)
        return Switch::Plain;
    if (to.FAllowFlash)
        return &to == from->FFlashTool ? Switch::EndFlash : Switch::LeaveFlash;
    return to.FCanBeFlash ? Switch::ReplaceFlash : Switch::LeaveFlash;
}

void LinkFlash(TInterfaceTool& base, TInterfaceTool& flash)
{
    base.FFlashTool = &flash;
    flash.FFlashTool = &base;
}

/// Deactivates the tool together with the one that it runs over.
void Deactivate(TInterfaceTool& tool)
{
    const Ref<TInterfaceTool> alive = &tool;
    if (TInterfaceTool* base = tool.FCanBeFlash ? std::exchange(tool.FFlashTool, nullptr).Get() : nullptr) {
        base->FFlashTool = nullptr;
        base->On_DeActivate();
    }
    if (alive)
        tool.On_DeActivate();
}

} // namespace

TExtendedToolGroup* TExtendedFormTool::GroupOf(const TTool& tool)
{
    for (auto* group : GetTools()->ElementsOf<TExtendedToolGroup>()) {
        if (group->GetTools()->Contains(&tool))
            return group;
    }
    return nullptr;
}

/// Neither the active tool nor one that it runs over has an edit unfinished.
bool TExtendedFormTool::ActiveToolMayGo()
{
    auto* active = As<TInterfaceTool>(GetActiveTool());
    if (!active)
        return true;
    TInterfaceTool* base = active->FCanBeFlash ? active->FFlashTool.Get() : nullptr;
    return active->IsPossibleToDeactivate() && (!base || base->IsPossibleToDeactivate());
}

/// Only the buttons of the active tool and of the current task are down.
void TExtendedFormTool::ShowSelection()
{
    for (auto* group : GetTools()->ElementsOf<TExtendedToolGroup>()) {
        const TTool* selected = group == FTasks ? GetActiveTask() : GetActiveTool();
        group->Bar().CheckOnly(selected ? group->Bar().FindActionByTool(selected) : nullptr);
    }
}

void TExtendedFormTool::on_tm_ToolSelected(TZarnoMessage& message, bool& handled)
{
    handled = true;
    const Ref<Self> alive = this;
    if (auto* tool = As<TTool>(message.FData.Get())) {
        if (message.FSender != this && GroupOf(*tool) == FTasks && CommandRun::Running())
            ChooseTaskAtCommandsEnd(*tool);
        else
            SelectTool(*tool);
    } else if (!message.FData.Expired() && GetActiveGroup() && ActiveToolMayGo()) {
        ReleaseToolsOf(*GetActiveGroup());
    }
    if (alive)
        ShowSelection();
}

/// The task that the user chooses on its bar, in its menu or by its key while a command runs is chosen again
/// once the command has ended, which thus ends in its own task. A script's own choice, by ToolToSelect or
/// TaskToSelect, is taken at once (see KeepTaskToolsToCommandsEnd).
void TExtendedFormTool::ChooseTaskAtCommandsEnd(TTool& task)
{
    CommandRun::WhenEnded([tasks = FTasks, task = Ref<TTool>(&task)] {
        if (tasks && task)
            tasks->PostMsgToOwners(tm_ToolSelected, task);
    });
}

void TExtendedFormTool::SelectTool(TTool& tool)
{
    TExtendedToolGroup* group = GroupOf(tool);
    if (!group) {
        PostProtocolLine("Tool: " + tool.GetName() + " is not component of " + GetName());
    } else if (group == FTasks) {
        if (&tool != GetActiveTask() && ActiveToolMayGo())
            PostMsg(tm_TaskSelected, this, &tool);
    } else if (auto* interactive = As<TInterfaceTool>(&tool)) {
        if (&tool != GetActiveTool())
            SwitchTo(*interactive, *group);
    } else {
        group->Bar().CheckOnly(group->Bar().FindActionByTool(&tool));
        const CommandRun command;
        tool.DoIt();
    }
}

void TExtendedFormTool::SwitchTo(TInterfaceTool& tool, TExtendedToolGroup& group)
{
    auto* present = As<TInterfaceTool>(GetActiveTool());
    const Switch kind = KindOfSwitch(present, tool);
    const bool leavesAll = kind == Switch::Plain || kind == Switch::LeaveFlash;
    if (leavesAll ? !ActiveToolMayGo() : kind != Switch::StartFlash && !present->IsPossibleToDeactivate())
        return;

    group.Bar().Actual = group.Bar().FindActionByTool(&tool);
    if (const TZarnoAction* action = group.Bar().Actual) {
        const bool flashes = kind == Switch::StartFlash || kind == Switch::ReplaceFlash;
        SetText(action->GetHint() + (flashes ? " > F" : ""));
        SetText1({});
    }

    if (kind == Switch::StartFlash) {
        LinkFlash(*present, tool);
        present->StartFlashTool();
    } else if (present) {
        if (kind == Switch::ReplaceFlash)
            LinkFlash(*present->FFlashTool, tool);
        else if (kind == Switch::EndFlash)
            tool.FFlashTool = nullptr;
        if (!leavesAll)
            present->FFlashTool = nullptr;
        Deactivate(*present);
    }

    SetCursor(crDefault);
    SetActiveTool(&tool);
    if (kind == Switch::EndFlash) {
        SetCursor(tool.GetCursor());
        tool.EndFlashTool();
    } else {
        Activate(tool);
    }
}

void TExtendedFormTool::Activate(TInterfaceTool& tool)
{
    tool.SetDevice(GetDevice());
    tool.SetInput(GetInput());
    if (auto* frameTool = As<TFrameTool>(&tool)) {
        if (TTool* wanted = FFrameSelectors ? FFrameSelectors->GetToolByName(frameTool->FFrameName) : nullptr)
            FFrameSelectors->SetActiveTool(wanted);
        frameTool->FFrameSelector = GetActiveFrameSelector();
    }
    tool.On_Activate();
}

/// No tool of the group stays active, whether on top or beneath a flash tool.
void TExtendedFormTool::ReleaseToolsOf(TExtendedToolGroup& group)
{
    auto* active = As<TInterfaceTool>(GetActiveTool());
    const bool holdsBase = active && group.GetTools()->Contains(active->FFlashTool);
    if (GetActiveGroup() != &group && !holdsBase)
        return;
    SetActiveTool(nullptr);
    if (active)
        Deactivate(*active);
    SetCursor(crDefault);
    SetText({});
    SetText1({});
}

/// A script of a task's command that chooses another task, or one that a key starts in the middle of the
/// command, leaves the task at once, so that the script's next lines see the new one; the tools of the task
/// left, the command's own among them, are freed only once the command has ended.
void TExtendedFormTool::KeepTaskToolsToCommandsEnd()
{
    if (!CommandRun::Running() || !FTaskTools || FTaskTools->NoTools())
        return;
    Owned<TEntity> kept = New<TEntity>();
    for (const Ref<TTool>& tool : FTaskTools->ToolList()) {
        if (tool)
            kept->AddElement(tool);
    }
    CommandRun::WhenEnded([kept = Ref<TEntity>(kept.Release())] { kib::Free(kept); });
}

void TExtendedFormTool::LeaveTask()
{
    KeepTaskToolsToCommandsEnd();
    RemoveTaskTools();
    if (TTool* task = GetActiveTask()) {
        if (task->FDynamicTool)
            task->DestroyDynamicPart();
        FTasks->SetActiveTool(nullptr);
    }
}

void TExtendedFormTool::on_tm_TaskSelected(TZarnoMessage& message, bool& handled)
{
    handled = true;
    if (!FTasks)
        return;
    BeginUpdate();
    const auto finish = qScopeGuard([alive = Ref<Self>(this)] {
        if (alive) {
            alive->ShowSelection();
            alive->EndUpdate();
        }
    });

    LeaveTask();
    const Ref<TTool> task = As<TTool>(message.FData.Get());
    try {
        if (task && !task->Has(st_IDLE))
            task->DoIt();
    } catch (const std::exception&) {
        // The task's tools are of use even if its own start has failed.
    }
    if (!task)
        return;
    if (task->FDynamicTool)
        task->CreateDynamicPart();
    FTasks->Bar().Actual = FTasks->Bar().FindActionByTool(task);
    FTasks->SetActiveTool(task);
    AddTaskTools(task);
}

void TExtendedFormTool::on_tm_ExternalTaskSelected(TZarnoMessage& message, bool& handled)
{
    handled = true;
    // As a task chosen in the middle of a command: the set of tasks is taken at the command's end.
    if (CommandRun::Running()) {
        CommandRun::WhenEnded([window = Ref<Self>(this), tasks = Ref<TTool>(As<TTool>(message.FData.Get()))] {
            if (window)
                window->PostMsg(tm_ExternalTaskSelected, window, tasks);
        });
        return;
    }
    if (!ActiveToolMayGo())
        return;
    BeginUpdate();
    LeaveTask();
    RemoveTasks();
    AddTasks(As<TTool>(message.FData.Get()));
    ShowSelection();
    EndUpdate();
}

} // namespace kib
