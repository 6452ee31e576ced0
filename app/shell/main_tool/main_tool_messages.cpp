#include "app/shell/main_tool/main_tool.h"

#include "app/shell/interaction/events.h"
#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_form.h"
#include "app/shell/main_tool/options_dialog.h"
#include "platform/core/collation.h"
#include "platform/core/end_requests.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/run_status.h"
#include "platform/core/scoped_value.h"
#include "platform/widgets/modal.h"
#include "tables/table_element.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

namespace kib {

namespace {

/// The commands that must not begin in the middle of opening or saving a project, nor of a command of a task.
constexpr int kProjectCommands[] = {tm_QuitTask, tm_NewProject,   tm_Open,   tm_Save,  tm_SaveAs,
                                    tm_Archive,  tm_SetUpProject, tm_Import, tm_Export};

bool IsScriptOrIniFile(const QString& argument)
{
    const QString extension = ExtractFileExt(argument);
    return SameText(extension, u".RYN") || SameText(extension, u".INI");
}

/// The settings of this run are lost where they cannot be written as it ends: that is told, and an unattended
/// run ends as failed.
void SaveOptionsAtEnd(TOldMainTool& tool)
{
    try {
        tool.SaveOptions();
    } catch (const FileError& error) {
        ReportUnwritten();
        ShowWarning(error.Text());
    }
}

} // namespace

void TMainTool::HandleMessage(TZarnoMessage& message, bool& handled)
{
    handled = DeferWhileBusy(message.FMessage);
    if (handled)
        return;
    try {
        TOldMainTool::HandleMessage(message, handled);
        if (!handled)
            Dispatch(message, handled);
    } catch (const std::exception& failure) {
        ReportFailure();
        ShowError(ErrorText(failure));
    }
    PostDeferred();
}

bool TMainTool::DeferWhileBusy(int code)
{
    if (LongJob::Running() && std::ranges::count(kProjectCommands, code) > 0) {
        ShowMessage("Probíhá výpočet; s projektem lze pracovat, až skončí.");
        return true;
    }
    if (!(projects_.Busy() || CommandRun::Running()) || std::ranges::count(kProjectCommands, code) == 0)
        return false;
    deferred_.push_back(code);
    if (CommandRun::Running()) {
        CommandRun::WhenEnded([tool = Ref<TMainTool>(this)] {
            if (tool)
                tool->PostDeferred();
        });
    }
    return true;
}

void TMainTool::PostDeferred()
{
    if (projects_.Busy() || CommandRun::Running())
        return;
    for (const int code : std::exchange(deferred_, {}))
        PostMsg(code, this);
}

void TMainTool::PassDropToEditor(TZarnoMessage& message, bool& handled)
{
    TTool* editor = GetEditor();
    auto* group = As<TTechnology>(editor);
    if (!group)
        return editor ? editor->HandleMessage(message, handled) : void();
    // The editor's technology keeps the messages it is given to itself: its map window offers the file to its
    // active tool, such as the manager of rasters.
    handled = false;
    for (const Ref<TTool>& tool : group->ToolList()) {
        if (tool)
            tool->HandleMessage(message, handled);
        if (handled)
            return;
    }
}

bool TMainTool::TakesDroppedFiles()
{
    if (Inherited::TakesDroppedFiles())
        return true;
    TTool* editor = GetEditor();
    auto* group = As<TTechnology>(editor);
    if (!group)
        return editor && editor->TakesDroppedFiles();
    return std::ranges::any_of(group->ToolList(), [](const Ref<TTool>& tool) {
        return tool && tool->TakesDroppedFiles();
    });
}

void TMainTool::Dispatch(TZarnoMessage& message, bool& handled)
{
    handled = true;
    switch (message.FMessage) {
    case tm_EndOfDDEScript:
        ScriptReading = false;
        return SetCommandLine(nullptr);
    case tm_ModelChanged:
        return On_tm_ModelChanged(message.FData);
    case tm_AutoSaveTime:
        return TimeToAutoSave();
    case tm_ShowText:
        return SetText(message.GetText());
    case tm_DropFile:
        return PassDropToEditor(message, handled);
    case tm_NewProject:
        return projects_.NewProject();
    case tm_Open:
        return On_tm_OpenProject();
    case tm_Save:
        return projects_.Save();
    case tm_SaveAs:
        return void(projects_.SaveAs());
    case tm_Archive:
        return projects_.Archive();
    case tm_SetOptions:
        return on_tm_SetOptions();
    case tm_SetUpProject:
        return projects_.SetUpProject();
    case tm_Run:
        return on_tm_Run(message);
    case tm_Intro:
        return on_tm_Intro();
    case tm_Import:
        return On_tm_Import();
    case tm_Export:
        return On_tm_Export();
    case tm_SwitchEditor:
        return editorSwitch_.Toggle();
    case tm_ProjectManager:
        return RunScriptAsCommand(*this, R"(KIB\Project.RYN)");
    default:
        handled = false;
        return RunMainCommand(*this, message);
    }
}

void TMainTool::on_tm_Help()
{
    if (!GetOptions()->FHelpScript.isEmpty())
        RunScriptAsCommand(*this, GetOptions()->FHelpScript);
}

void TMainTool::on_tm_Run(TZarnoMessage& message)
{
    // A script changes the data without drawing it, unless it asks the map window to. One that the planner starts
    // from the main window's menus (Ctrl+X among them) as a command of its own leaves the map showing what it
    // did; the scripts of the editor's tools and dialogs belong to them, which draw what they change.
    const bool planners = message.FSender == this && !CommandRun::Running();
    {
        const ScopedValue sender(FScriptSender, message.FSender);
        const CommandRun command;
        ExecuteScript(message.GetText());
    }
    if (planners)
        editorSwitch_.RedrawMap();
}

void TMainTool::on_tm_Intro()
{
    if (Terminated())
        return;
    // The editor comes up also when the project cannot be opened.
    try {
        const auto project = std::ranges::find_if_not(Arguments(), IsScriptOrIniFile);
        if (project != Arguments().end())
            projects_.LoadProjectFromFile(*project);
        else if (!GetOptions()->FDontViewProjectIntroDialog)
            projects_.ViewProjectIntroDialog();
        else if (GetOptions()->FAutoOpenLastProject)
            projects_.OpenLastProject();
    } catch (const Error& error) {
        ReportFailure();
        ShowError(error.Text());
    }
    editorSwitch_.Restore();
}

void TMainTool::On_tm_OpenProject()
{
    projects_.OpenProject();
    editorSwitch_.Restore();
}

void TMainTool::on_tm_SetOptions()
{
    QTimer& timer = MainForm()->AutoSaveTimer;
    const bool wasRunning = timer.isActive();
    timer.stop();
    TF_Options dialog(*GetOptions(), MainForm());
    if (RunModal(dialog) == QDialog::Accepted) {
        dialog.StoreTo(*GetOptions());
        SetUpAutoSave();
    } else if (wasRunning) {
        timer.start();
    }
}

void TMainTool::On_tm_Import()
{
    if (!GetProject()) {
        ShowMessage("Člověče, nemáte tady žádný projekt, něco si vytvořte nebo otevřete!");
        return;
    }
    SetNoAutoSave(true);
    ImportData();
    SetNoAutoSave(false);
}

void TMainTool::On_tm_Export()
{
    SetNoAutoSave(true);
    {
        const CommandRun command;
        ExecuteScript(GetOptions()->FExportScript);
    }
    SetNoAutoSave(false);
}

void TMainTool::On_tm_ModelChanged(TElement* data)
{
    if (!data) {
        SetProjectChanged(true);
    } else if (auto* entity = As<TEntity>(data)) {
        if (auto* project = entity->FindElementClass<TZARNOLHCProject>())
            project->SetModified(true);
    }
}

void TMainTool::on_tm_QuitTask()
{
    if (quitting_ || Terminated() || !IsPossibleToQuit())
        return;
    const ScopedValue quitting(quitting_, true);
    SaveOptionsAtEnd(*this);
    if (projects_.CheckProjectForSave() && ConfirmQuit())
        Abandon();
}

bool TMainTool::EndAtRequest(int signal)
{
    if (InsideOperation())
        return false;
    EndUnasked("signálem " + SignalName(signal));
    return true;
}

bool TMainTool::ReadyToEndSession(const std::function<bool()>& mayAsk)
{
    if (Terminated())
        return true;
    if (InsideOperation())
        return false;
    // The planner answers the window first, and a command or a script runs to its end, which cannot come while
    // the session waits for this answer. Where the session may ask, its logout is cancelled outright.
    if (quitting_ || QApplication::activeModalWidget() || CommandRun::Running()) {
        mayAsk();
        return false;
    }
    if (!mayAsk())
        return !projects_.Changed() && UnsavedWork().isEmpty();
    const ScopedValue quitting(quitting_, true);
    try {
        if (!IsPossibleToQuit())
            return false;
        SaveOptionsAtEnd(*this);
        return projects_.CheckProjectForSave();
    } catch (const std::exception& error) {
        // A save that failed: the session goes on with the work that it could not keep.
        ReportException(error);
        return false;
    }
}

bool TMainTool::EndWithSession()
{
    if (Terminated())
        return true;
    if (InsideOperation() || CommandRun::Running())
        return false;
    EndUnasked("správcem relace");
    Terminate();
    return true;
}

void TMainTool::EndUnasked(const QString& how, bool afterExit)
{
    QStringList lost = UnsavedWork();
    for (const QString& title : ChangedOpenDialogs())
        lost << "hodnoty okna " + title;
    if (afterExit)
        lost << TDBTableElement::TablesLeftUnwritten();
    if (projects_.Changed())
        lost.prepend("změny projektu " + projects_.Project()->GetName());
    QString told = "KIB ukončen " + how;
    if (!lost.isEmpty())
        told += ", ztraceny jsou neuložené " + lost.join(" a ");
    told += ".\n";
    if (!afterExit) {
        for (const QString& unwritten : TDBTableElement::CloseTablesLeftOpen())
            told += unwritten + "\n";
    }
    std::fputs(told.toUtf8().constData(), stderr);
    std::fflush(nullptr);
    projects_.LetGo();
    projects_.Log().LogEnd(true);
}

void TMainTool::Abandon()
{
    if (Terminated())
        return;
    for (const QString& unwritten : TDBTableElement::CloseTablesLeftOpen()) {
        ReportFailure();
        ShowError(unwritten);
    }
    projects_.LetGo();
    projects_.Log().LogEnd();
    Terminate();
    ProcessMessages();
}

} // namespace kib
