#include "app/shell/tool_groups/actions.h"

#include "kernel/text/path_utils.h"
#include "script/command_line.h"

namespace kib {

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
        RunScriptFile(GetAbsolutePath(FScript));
}

void TToolAction::Execute()
{
    TZarnoAction::Execute();
    if (FDirectExecute && FTool)
        FTool->DoIt();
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
