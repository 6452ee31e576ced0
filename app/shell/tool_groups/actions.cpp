#include "app/shell/tool_groups/actions.h"

#include "kernel/text/path_utils.h"
#include "platform/core/prompt.h"
#include "script/command_line.h"

#include <QPointer>

namespace kib {

namespace {

/// Runs the work of a tool bar's button as a command. Chosen in the middle of a command or of a script, it starts
/// after that one's end, posted, since a command's end is no place for work that may fail.
void RunAsCommand(QObject& action, const std::function<void()>& work)
{
    if (CommandRun::Running()) {
        CommandRun::WhenEnded([action = QPointer(&action), work] {
            if (action)
                QMetaObject::invokeMethod(
                    action, [action, work] { RunAsCommand(*action, work); }, Qt::QueuedConnection);
        });
        return;
    }
    const CommandRun command;
    work();
}

} // namespace

TZarnoAction::TZarnoAction(QObject* owner) : QAction(owner)
{
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

void TZarnoAction::Execute()
{
    if (OnExecute)
        OnExecute();
}

void TZarnoAction::SetHint(const QString& hint)
{
    setStatusTip(hint);
    setToolTip(hint);
}

void TScriptAction::Execute()
{
    TZarnoAction::Execute();
    if (!FScript.isEmpty())
        RunAsCommand(*this, [path = GetAbsolutePath(FScript)] { RunScriptFile(path); });
}

void TToolAction::Execute()
{
    TZarnoAction::Execute();
    if (FDirectExecute && FTool) {
        RunAsCommand(*this, [tool = FTool] {
            if (tool)
                tool->DoIt();
        });
    }
}

void TToolAction::SetCLient(bool client)
{
    TZarnoAction::SetCLient(client);
    if (FTool)
        FTool->FClient = client;
}

void TToolAction::SetTool(TTool* tool)
{
    FTool = tool;
    if (tool && objectName() == "TToolAction")
        setObjectName("Action_" + tool->GetName());
}

} // namespace kib
