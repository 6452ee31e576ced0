/*
 * Starts the application up, publishes its properties and commands to scripts, and carries out the
 * parts of the main tool that concern options, scripts, imports and autosave. DoIt builds on the
 * base class, which calls back into PrepareStart and RunStartScripts here, and then posts
 * tm_Intro, whose handler opens the project. Options and the script interpreter are created when
 * first asked for. Project work is passed on to projects_, and status texts go to the main window.
 * Autosave depends on shared state: a hold flag, a note that a save came due during the hold, and
 * whether a command is running.
 */
#include "app/shell/main_tool/main_tool.h"

#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_form.h"
#include "app/shell/main_tool/published_setting.h"
#include "kernel/class_registry.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/widgets/look.h"
#include "script/command_line.h"

namespace kib {

namespace {

constexpr int kLastAction = 4;

// The bool that the script writes is not looked at, so writing false starts the transfer as well.
// The tool is looked up under its class name and created only when it is not there yet, so a
// second run reuses the first one's tool.
void ShowFieldDataTransfer(TMainTool& tool, bool)
{
    const QString className = "TSolvikaTransfer";
    if (!GetZarnoClass(className)) {
        ShowNotAvailable("Přenos terénních dat");
        return;
    }
    auto* transfer = As<TTool>(tool.GetTools()->FindElementName(className));
    if (!transfer)
        transfer = tool.CreateTool(className, className);
    // Set on each run, not just at creation, because a reused tool would otherwise keep the
    // project directory of its previous run.
    transfer->SetPropertyStringByName("ProjectDirectory", tool.GetOptions()->GetProjectDirectory());
    transfer->DoIt();
}

} // namespace

KIB_PUBLISH(TMainTool, "T_Main")
{
    p.Property("Options", &Self::GetOptions, &Self::SetOptions).NotStored();
    p.Property("CommandLine", &Self::GetCommandLine, &Self::SetCommandLine).NotStored();
    p.Command("ExecuteScript", &Self::ExecuteScript);
    p.Command("ExecuteScriptFolder", &Self::ExecuteScriptFolder);
    p.Computed("ScriptSender", &Self::GetScriptSender);
    p.Computed("Params", &Self::GetParams);
    p.Computed("Editor", &Self::GetEditor);
    p.Property("Text", &Self::GetText, &Self::SetText).NotStored();

    p.Property("Project", &Self::GetProject, [](Self& tool, TZARNOLHCProject* project) {
         tool.projects_.SetProject(project);
     }).NotStored();
    p.Property(
         "ProjectChanged", [](Self& tool) { return tool.projects_.Changed(); }, &Self::SetProjectChanged)
        .NotStored();
    p.Computed("ProjectLocked", [](Self& tool) { return tool.projects_.Locked(); });
    p.Computed("ProjectLockID", [](Self& tool) { return tool.projects_.LockId(); });
    p.Method("MayImport", [](Self& tool) { return tool.projects_.MayImport(); });
    p.Command("ProjectFromFile",
              [](Self& tool, const QString& file) { tool.projects_.LoadProjectFromFile(file); });
    p.Command("SaveProject", [](Self& tool, bool) { tool.projects_.Save(); });
    // Unlike SaveProject, which acts on whatever is written, this one reloads on true and ignores
    // false.
    p.Command("ReloadProjectDATA", [](Self& tool, bool reload) {
        if (reload)
            tool.projects_.LoadDataAgain();
    });
    p.Property("NoAutoSave", &Self::GetNoAutoSave, &Self::SetNoAutoSave).NotStored();
    p.Command("TimeToAutoSave", [](Self& tool, bool) { tool.TimeToAutoSave(); });

    p.Command("Dark", [](Self&, bool dark) { SetDarkLook(dark); });
    p.Property(
         "MenuBarWidth", [](Self& tool) { return tool.MainForm() ? tool.MainForm()->GetMenuBarWidth() : 0; },
         [](Self& tool, int width) {
             if (tool.MainForm())
                 tool.MainForm()->SetMenuBarWidth(width);
         })
        .NotStored();
    PublishSetting(p, "BinRasAsBitmap", BinRas_Bitmap);
    p.Command("SolvikaTransfer", ShowFieldDataTransfer);
    // Values above kLastAction are cut down to it: a script that writes 7 reads back 4.
    p.Property(
        "ActualAction", [](Self& tool) { return tool.FActualAction; },
        [](Self& tool, int action) { tool.FActualAction = std::min(action, kLastAction); });
    PublishIgnored(p);
}

/// Properties that older scripts still use: they read as nothing and ignore what is written.
void TMainTool::PublishIgnored(Publisher<TMainTool>& p)
{
    // The type of the first argument fixes the type of the whole group, so 0 publishes integers,
    // false booleans and QString() texts. A name must stand in the group of the type that scripts
    // expect.
    const auto publish = [&p]<class Value>(Value nothing, std::initializer_list<const char*> names) {
        for (const char* name : names)
            p.Property(
                 name, [nothing](TMainTool&) { return nothing; }, [](TMainTool&, Value) {})
                .NotStored();
    };
    publish(
        0, {"MinProgress", "MaxProgress", "Progress", "ImageHeight", "ImageWidth", "ActualActionImageIndex"});
    publish(false, {"ProgressVisible", "ActualActionVisible", "ShowActionCaptions"});
    publish(QString(), {"NewImage", "ActualActionScript", "ActualActionCaption", "ActualActionHint"});
}

// The base DoIt must run before the lines that use MainForm(), since it creates the window. The
// project is not opened here but by on_tm_Intro, once the posted tm_Intro arrives; that handler
// does nothing if a start script has ended the program.
void TMainTool::DoIt()
{
    GetOptions()->FDataDirectory = ProgramFolder();
    TOldMainTool::DoIt();
    ProcessMessages();
    projects_.SetCaptionPrefix(MainForm()->windowTitle() + "- " + UserName() + " " + ComputerName() + " - ");
    PostMsg(tm_Intro, this);
    SetText("Inicializace O.K.");
    SetUpAutoSave();
    MainForm()->ScriptFolder = ScriptDirectory();
    // A start script that has ended the program has also ended the log.
    if (!Terminated())
        projects_.Log().LogStart();
}

// Callers use the result without a null check, so this must keep creating the options whenever the
// field is empty.
TOptions* TMainTool::GetOptions()
{
    if (!FOptions)
        FOptions = AddNamed<TOptions>("Options");
    return FOptions;
}

void TMainTool::SetOptions(TOptions* options)
{
    if (FOptions != options)
        ExchangeFieldElement(FOptions, options);
}

// Options that cannot be read must not stop the start: an Error becomes a line of the protocol and
// the start goes on. Other exception types pass through.
void TMainTool::PrepareStart()
{
    try {
        LoadOptions();
    } catch (const Error& error) {
        PostProtocolLine(error.Text());
    }
}

void TMainTool::LoadOptions()
{
    if (const QString rootIni = ProgramFolder() + "Root.ini"; FileExists(rootIni))
        RootDirectory = IniFile(rootIni).ReadString("OPTIONS", "RootDirectory");
    TOldMainTool::LoadOptions();
}

QString TMainTool::ScriptDirectory()
{
    return CheckBackSlash(GetAbsolutePath(GetOptions()->FScriptDirectory));
}

// Works on a copy, as replace() changes its string in place. With the script directory "Scripts",
// "$script/Hooks" becomes "Scripts/Hooks" and is then made absolute.
QString TMainTool::ScriptPath(const QString& name)
{
    return GetAbsolutePath(
        QString(name).replace("$SCRIPT", GetOptions()->FScriptDirectory, Qt::CaseInsensitive));
}

void TMainTool::ExecuteScript(const QString& name)
{
    // Lets callers pass an option as it stands: an empty start, import or export script simply
    // runs nothing.
    if (name.isEmpty())
        return;
    RunScriptFile(ScriptPath(name));
    ProcessMessages();
}

void TMainTool::ExecuteScriptFolder(const QString& folder)
{
    const QString path = ScriptPath(folder);
    for (const QString& script : ListFiles(path, "*.ryn"))
        ExecuteScript(JoinPath(path, script));
}

// A script given as an argument takes the place of the start script from the options.
// ArgumentWithExtension returns an empty text for a file that does not exist, so a mistyped name
// falls back to the option. The two registry scripts follow in either case, in this order, and a
// missing one is reported without stopping the loop.
void TMainTool::RunStartScripts()
{
    SetText("Kontrola Parametrů");
    const QString given = ArgumentWithExtension(".RYN");
    ExecuteScript(given.isEmpty() ? GetOptions()->FStartScript : given);

    SetText("Inicializace registru ZARNO");
    for (const char* name : {"SysReg.Ryn", "Model.Ryn"}) {
        const QString script = ScriptDirectory() + name;
        if (FileExists(script))
            ExecuteScript(script);
        else
            ShowMessage("Nelze nalézt soubor " + script);
    }
}

TCommandLine* TMainTool::GetCommandLine()
{
    // The field becomes empty again when tm_EndOfDDEScript arrives, so the next caller gets a new
    // interpreter.
    if (!FCommandLine) {
        const auto interpreter = New<TCommandLine>();
        interpreter->SetName("Hlavní interpret jazyka RYN");
        SetCommandLine(interpreter.Get());
    }
    return FCommandLine;
}

void TMainTool::SetCommandLine(TCommandLine* interpreter)
{
    if (FCommandLine != interpreter)
        ExchangeFieldTool(FCommandLine, interpreter);
}

TStringListElement* TMainTool::GetParams()
{
    return projects_.ModelFiles().Model().NamedPart<TStringListElement>("PARAMS");
}

void TMainTool::SetProjectChanged(bool changed)
{
    if (TZARNOLHCProject* project = GetProject())
        project->SetModified(changed);
}

// A project "Bridge" with the data directory "D:/Data" gives "D:/Data/Bridge_DATAEX". Without a
// project the result is empty, which callers must allow for.
QString TMainTool::GetProjectDataDirectoryEx() const
{
    const TZARNOLHCProject* project = GetProject();
    return project ? JoinPath(project->FDataDirectory, project->GetName() + "_DATAEX") : QString();
}

void TMainTool::ImportData()
{
    if (!projects_.MayImport())
        return;
    SetProgressText("Probíhá import externích dat ...");
    ProcessMessages();
    ExecuteScript(GetOptions()->FImportScript);
    // Asked for only after the script has run, because a script can replace the project through
    // the published "Project" property.
    if (TZARNOLHCProject* project = GetProject()) {
        project->SetModified(true);
        project->FLastChangesExported = true;
    }
}

void TMainTool::SetUpAutoSave()
{
    const TOptions& options = *GetOptions();
    // In minutes. 30,000 minutes are 1,800,000,000 ms, which still fits a 32-bit int (at most
    // 2,147,483,647); 40,000 minutes would not.
    constexpr int kLongestInterval = 30'000;
    if (options.FAutoSave && options.FAutoSaveInterval > 0)
        MainForm()->AutoSaveTimer.start(
            std::chrono::minutes(std::min(options.FAutoSaveInterval, kLongestInterval)));
    else
        MainForm()->AutoSaveTimer.stop();
}

void TMainTool::TimeToAutoSave()
{
    // Noted before the early return, so that SetNoAutoSave can catch up later. A tick during a
    // hold with a changed project sets the note; a tick outside a hold, or with nothing changed,
    // clears it.
    FAutoSaveNeeded = projects_.Changed() && FNoAutoSave;
    if (FNoAutoSave || projects_.Busy())
        return;
    if (CommandRun::Running()) {
        // Posted rather than saved at once: the command's end, which calls this, is no place for a save that may
        // fail.
        CommandRun::WhenEnded([tool = Ref<TMainTool>(this)] {
            if (tool)
                tool->PostMsg(tm_AutoSaveTime, tool.Get());
        });
        return;
    }
    projects_.AutoSave();
}

// The hold is a flag and not a count: one call with false ends it, however many calls with true
// came before. The flag must change first, as TimeToAutoSave returns without saving while it is
// set.
void TMainTool::SetNoAutoSave(bool hold)
{
    FNoAutoSave = hold;
    if (!hold && FAutoSaveNeeded)
        TimeToAutoSave();
}

QString TMainTool::GetText() const
{
    return MainForm() ? MainForm()->GetStatusText() : QString();
}

// Without a main window the text is dropped, so this may be called before the window exists.
void TMainTool::SetText(const QString& text)
{
    if (MainForm())
        MainForm()->SetStatusText(text);
}

void TMainTool::ShowStatusMessage(const QString& text)
{
    if (MainForm())
        MainForm()->ShowStatusMessage(text);
}

} // namespace kib
