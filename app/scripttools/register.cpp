#include "app/scripttools/register.h"

#include "app/scripttools/tool_library.h"
#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_tool.h"
#include "draw/device/register.h"
#include "kernel/message.h"
#include "scripteditor/editor/editor_form.h"
#include "scripteditor/register.h"

namespace kib {

namespace {

void ShowScriptEditor(TMainTool& tool, TZarnoMessage& message)
{
    if (message.FData)
        TRynEditor_Form::ShowElementEditor(message.FData, tool.GetRealWorld());
    else if (!message.FData.Expired())
        TRynEditor_Form::ShowMainEditor(tool.GetRealWorld());
}

} // namespace

void RegisterScriptTools()
{
    RegisterExplorer();
    RegisterDevice();
    RegisterMainCommand(tm_ScriptEditor, ShowScriptEditor);
    scripttools::RegisterNumberTools();
    scripttools::RegisterTextTools();
    scripttools::RegisterDeviceTools();
    scripttools::RegisterTreeTools();
    scripttools::RegisterAggregateTools();
    scripttools::RegisterFileTools();
    scripttools::RegisterFolderTools();
    scripttools::RegisterDesktopTools();
    scripttools::RegisterNetworkTools();
}

} // namespace kib
