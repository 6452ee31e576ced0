#pragma once

#include "app/shell/forms/form_tool.h"
#include "app/shell/main_tool/task_bars.h"
#include "app/shell/tool_groups/extended_form.h"
#include "app/shell/tool_groups/tool_group.h"

namespace kib {

class TFrameSelector;

/// A window that hosts interactive tools. They stand in tool groups, and one tool of one group is the active
/// one, which gets the window's events first.
///
/// Four of the window's tools have a role by their names. The group "TASKS" holds the kinds of work, and
/// "TASKTOOLS" the tools of the current one; both are mirrored in menus. The tools of "MONITORS" see every
/// message. "FRAMESELECTORS" holds the selectors that frame tools ask for.
class TExtendedFormTool : public TFormTool, public TaskBarWindow {
    KIB_CLASS(TExtendedFormTool, TFormTool)

public:
    void Create() override;

    TExtendedZARNO_Form* ExtForm() const { return static_cast<TExtendedZARNO_Form*>(aForm()); }
    TExtendedToolGroup* GetTasks() const { return FTasks; }
    TExtendedToolGroup* GetTaskTools() const { return FTaskTools; }
    TTechnology* GetMonitors() const { return FMonitors; }
    TTechnology* GetFrameSelectors() const { return FFrameSelectors; }

    TExtendedToolGroup* GetActiveGroup();
    TTool* GetActiveTask() const;
    TFrameSelector* GetActiveFrameSelector() const;
    TTool* GetActiveTool() override;
    /// Only the bookkeeping: it switches no tool on or off.
    void SetActiveTool(TTool* tool) override;

    /// As a click on its button does, finished before the call returns. Null leaves no tool active.
    void SetToolToSelect(TTool* tool);
    /// Builds the task anew, even the current one. Null leaves no task.
    void SetTaskToSelect(TTool* task);

    // The status texts, for a descendant to show.
    virtual QString GetText() const { return {}; }
    virtual void SetText(const QString& /*text*/) {}
    virtual QString GetText1() const { return {}; }
    virtual void SetText1(const QString& /*text*/) {}

    /// Around the rebuilding of bars and menus.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    TTool* AddTool(TTool* tool) override;
    void CreateDynamicPart() override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    /// Also when a monitor or the active tool, to which a dropped file is offered first, takes it.
    bool TakesDroppedFiles() override;

    QWidget* TasksBar() override;
    QWidget* TaskToolsBar() override;
    void PrepareToDock(QMenuBar& hostMenus, QStatusBar& hostStatus) override;

protected:
    void CreateForm() override;

    virtual void on_tm_ToolSelected(TZarnoMessage& message, bool& handled);
    virtual void on_tm_TaskSelected(TZarnoMessage& message, bool& handled);
    /// The data are a technology whose tools become the tasks.
    virtual void on_tm_ExternalTaskSelected(TZarnoMessage& message, bool& handled);
    virtual void on_tm_ShowText(TZarnoMessage& message, bool& handled);

    virtual void AddTasks(TTool* tasks);
    virtual void RemoveTasks();
    virtual void AddTaskTools(TTool* task);
    virtual void RemoveTaskTools();

private:
    void NewGroupName(const QString& name);
    /// The group of this window that holds the tool.
    TExtendedToolGroup* GroupOf(const TTool& tool);
    void OfferToTools(TZarnoMessage& message, bool& handled);
    void MirrorTasks();

    bool ActiveToolMayGo();
    void SelectTool(TTool& tool);
    void ChooseTaskAtCommandsEnd(TTool& task);
    void SwitchTo(TInterfaceTool& tool, TExtendedToolGroup& group);
    void Activate(TInterfaceTool& tool);
    void ReleaseToolsOf(TExtendedToolGroup& group);
    void KeepTaskToolsToCommandsEnd();
    void LeaveTask();
    void ShowSelection();

    Ref<TMenuGroup> FMenu;
    Ref<TExtendedToolGroup> FTasks;
    Ref<TExtendedToolGroup> FTaskTools;
    Ref<TTechnology> FMonitors;
    Ref<TTechnology> FFrameSelectors;
};

} // namespace kib
