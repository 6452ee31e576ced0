/*
 * Brings the script tools into the program by one call, RegisterScriptTools, which passes through
 * the registering functions of the neighbouring modules and then those of the tool library. On the
 * way it ties two commands of the main tool to handlers, one for the script editor and one for a
 * test window. Opening the editor also puts a TScriptEditors among the main tool's tools, and
 * through it the documents open in the editor have their say before the program ends.
 */
#include "app/scripttools/register.h"

#include "app/exchange/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/tool_library.h"
#include "app/scripttools/windows/test_form.h"
#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_tool.h"
#include "kernel/message.h"
#include "scripteditor/editor/editor_form.h"
#include "scripteditor/register.h"
#include "tables/register.h"

namespace kib {

namespace {

/// Stands for the script editors among the main tool's tools, which are asked before the program ends.
class TScriptEditors : public TTool {
    KIB_CLASS(TScriptEditors, TTool)

public:
    bool IsPossibleToQuit() override { return TRynEditor_Form::ConfirmQuit(); }
    // Gives one entry for all changed scripts together, not one for each: with documents A and B
    // changed the list holds the single text "skripty A, B". With nothing changed the list is
    // empty.
    QStringList UnsavedWork() override
    {
        const QStringList changed = TRynEditor_Form::ChangedDocuments();
        return changed.isEmpty() ? QStringList() : QStringList("skripty " + changed.join(", "));
    }
};

KIB_PUBLISH(TScriptEditors, "f_cmdlnex") {}

void ShowScriptEditor(TMainTool& tool, TZarnoMessage& message)
{
    // Called for its effect, as the result is dropped: without this part among the tools, nothing
    // here would ask about unsaved scripts at the end.
    tool.GetTools()->NamedPart<TScriptEditors>("Editor jazyka RYN");
    // FData has three states: a living element opens in its own editor, a message sent without one
    // opens the main editor, and an element that has gone in the meantime opens nothing.
    if (message.FData)
        TRynEditor_Form::ShowElementEditor(message.FData, tool.GetRealWorld());
    else if (!message.FData.Expired())
        TRynEditor_Form::ShowMainEditor(tool.GetRealWorld());
}

} // namespace

void RegisterScriptTools()
{
    RegisterExplorer();
    RegisterMesk();
    RegisterMapView();
    RegisterExchange();
    RegisterMainCommand(tm_ScriptEditor, ShowScriptEditor);
    RegisterMainCommand(tm_TestForm, [](TMainTool&, TZarnoMessage&) { (new TForm1)->show(); });
    scripttools::RegisterNumberTools();
    scripttools::RegisterTextTools();
    scripttools::RegisterDeviceTools();
    scripttools::RegisterTreeTools();
    scripttools::RegisterAggregateTools();
    scripttools::RegisterFileTools();
    scripttools::RegisterFolderTools();
    scripttools::RegisterDesktopTools();
    scripttools::RegisterNetworkTools();
    scripttools::RegisterGeometryTools();
    scripttools::RegisterTableTools();
    scripttools::RegisterBasicControls();
    scripttools::RegisterContainerControls();
    scripttools::RegisterListControls();
    scripttools::RegisterSelectionDialogs();
    scripttools::RegisterPropertyEditor();
    scripttools::RegisterGeometryList();
}

} // namespace kib
