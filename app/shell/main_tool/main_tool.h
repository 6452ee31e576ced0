#pragma once

#include "app/shell/main_tool/editor_switch.h"
#include "app/shell/main_tool/old_main_tool.h"
#include "app/shell/project/project_session.h"

#include <functional>

namespace kib {

class TCommandLine;
class TStringListElement;

/// The world's main tool, and the scripts' handle on the application. It starts the program up, runs
/// scripts, and turns the commands of the main window into work on the project and the map editor.
class TMainTool : public TOldMainTool {
    KIB_CLASS(TMainTool, TOldMainTool)

public:
    void DoIt() override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    /// Also when the running map editor takes them.
    bool TakesDroppedFiles() override;
    /// Ends the program without a question and without saving the project.
    void Abandon();
    /// What the program does when it is told from outside to end (a shutdown, a closed terminal): it asks
    /// nothing and saves nothing, but ends as EndUnasked says. False while an operation is at work, which
    /// may be writing its files: the request is to come again. The caller then ends the process.
    bool EndAtRequest(int signal);
    /// For an end that nobody can be asked about, `how` it came: writes the rows that scripts posted into tables
    /// left open, says on standard error whether changes of the project or of other work (the script editor's
    /// documents, a line under edit) are lost and which tables could not be written, closes the project's block
    /// in the day's log and unlocks the project. An end from exit(), as when the window system goes away, comes
    /// after the program's later statics are gone, which a table's write uses: there `afterExit` tells the rows
    /// among what is lost, and writes none.
    void EndUnasked(const QString& how, bool afterExit = false);
    /// At the end of the desktop's session (a logout), before the session manager ends the program: the
    /// questions of a close, where `mayAsk` lets the program ask, but not whether to end, which the logout
    /// itself has answered. False keeps the session: Storno, a save that failed, and, unasked, work that
    /// would be lost. False too while the close asks its own questions, a window waits for its answer, an
    /// operation is at work or a command or a script runs.
    bool ReadyToEndSession(const std::function<bool()>& mayAsk);
    /// The session manager's end of the program, after the session's questions or without them: as
    /// EndAtRequest, and the program's event loop ends. False also while a command or a script runs: the
    /// request is to come again after its end.
    bool EndWithSession();

    TOptions* GetOptions() override;
    void SetOptions(TOptions* options);
    void LoadOptions() override;

    // Scripts.

    /// Runs a script file to its end in a fresh interpreter. "$SCRIPT" in the name is the script folder.
    void ExecuteScript(const QString& name);
    /// Runs every "*.ryn" of a folder in the order of their names, so that a hook is extended by adding a
    /// file. A missing folder has none.
    void ExecuteScriptFolder(const QString& folder);
    /// Absolute, with a trailing separator.
    QString ScriptDirectory();
    /// Who posted the message whose script is running.
    TElement* GetScriptSender() const { return FScriptSender; }
    TCommandLine* GetCommandLine();
    void SetCommandLine(TCommandLine* interpreter);
    TStringListElement* GetParams();

    // The project and the map editor.

    ProjectSession& Projects() { return projects_; }
    TZARNOLHCProject* GetProject() const { return projects_.Project(); }
    void SetProjectChanged(bool changed);
    QString GetProjectDataDirectoryEx() const override;
    /// Runs the import script and marks the project as changed, with nothing left to export. Nothing for a
    /// project that may not take an import (ProjectSession::MayImport).
    void ImportData();

    MapEditorSwitch& EditorSwitch() { return editorSwitch_; }
    TTool* GetEditor() { return editorSwitch_.Editor(); }

    /// Restarts the timer by the options.
    void SetUpAutoSave();
    void TimeToAutoSave();
    bool GetNoAutoSave() const { return FNoAutoSave; }
    /// An autosave that came due while held back happens when the hold ends.
    void SetNoAutoSave(bool hold);

    /// The status line.
    QString GetText() const;
    void SetText(const QString& text);
    /// A text that stays in the status line for a few seconds, whatever hints the pointer meets.
    void ShowStatusMessage(const QString& text);

    bool ScriptReading = false;
    bool SelectDone = false;

protected:
    void PrepareStart() override;
    void RunStartScripts() override;
    void on_tm_Help() override;
    void on_tm_QuitTask() override;

private:
    static void PublishIgnored(Publisher<TMainTool>& p);
    QString ScriptPath(const QString& name);
    void Dispatch(TZarnoMessage& message, bool& handled);
    /// A file dropped on the main window goes to the running map editor.
    void PassDropToEditor(TZarnoMessage& message, bool& handled);
    bool DeferWhileBusy(int code);
    void PostDeferred();

    void on_tm_Intro();
    void on_tm_Run(TZarnoMessage& message);
    void on_tm_SetOptions();
    void On_tm_OpenProject();
    void On_tm_Import();
    void On_tm_Export();
    void On_tm_ModelChanged(TElement* data);

    ProjectSession projects_{*this};
    MapEditorSwitch editorSwitch_{*this};
    Ref<TOptions> FOptions;
    Ref<TCommandLine> FCommandLine;
    Ref<TElement> FScriptSender;
    bool FNoAutoSave = false;
    bool FAutoSaveNeeded = false;
    int FActualAction = 0;
    bool quitting_ = false;
    std::vector<int> deferred_;
};

} // namespace kib
