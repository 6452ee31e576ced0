#pragma once

#include "app/shell/main_tool/main_form.h"
#include "app/shell/main_tool/main_tool.h"
#include "app/shell/register.h"
#include "draw/symbol/settings.h"
#include "kernel/class_registry.h"
#include "kernel/global_settings.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/pump.h"
#include "platform/core/scripted_prompt.h"
#include "script/command_line.h"
#include "tests/support/program_copy.h"

#include <QCoreApplication>

namespace kib::test {

/// The main tool with its world and window, in the test's own process and on a ProgramCopy. Register the
/// classes of higher folders, set the options, then Start. Questions go to `prompt`; other dialogs are
/// answered by a ModalOperator.
class RunningShell {
public:
    RunningShell()
    {
        RegisterShell();
        QCoreApplication::setApplicationName("KIB");
        SetProgramFolder(folder.Path());
        RootDirectory.clear();
        ClearReportedFailure();
        SetOption("EditorOn", "False");
        SetOption("DontViewProjectIntroDialog", "True");
    }
    ~RunningShell()
    {
        Stop();
        SetProgramFolder({});
        // The folders of the copy, which is gone after this, must not be where later tests look for files.
        RootDirectory.clear();
        PathOfLibraries.clear();
    }

    void SetOption(const QString& name, const QString& value) const
    {
        IniFile(folder.Path("KIB.INI")).WriteString("Options", name, value);
    }

    /// Runs start-up and the intro. A program that is still running is dropped first, as by a crash.
    void Start(const QStringList& arguments = {})
    {
        Stop();
        // A test of the shell alone has no classes for the standard maps and their layers.
        if (!GetZarnoClass("TThematicMaps")) {
            QDir(folder.Path("kib/Maps")).removeRecursively();
            QFile::remove(folder.Path("kib/Model/30_Layers.ryn"));
        }
        if (!GetZarnoClass("TFileIsNewer"))
            QFile::remove(folder.Path("kib/AfterLoad/10_PlanColours.ryn"));
        if (!GetZarnoClass("TGraphicEditor")) {
            for (const QString script :
                 {"Model/40_Kinds", "Editor/25_Finder", "Editor/30_Lines", "Editor/40_Nodes",
                  "Editor/50_Areas", "Editor/60_Select", "Editor/70_Measure"})
                QFile::remove(folder.Path("kib/" + script + ".ryn"));
        }
        if (!GetZarnoClass("TGPSManagerFrame"))
            QFile::remove(folder.Path("kib/Editor/85_Field.ryn"));
        const auto created = New<TMainTool>();
        world = created->CreateWorld();
        tool = created.Get();
        scope_.emplace(world);
        tool->SetArguments(arguments);
        tool->DoIt();
        Settle();
    }

    void Stop()
    {
        Settle();
        scope_.reset();
        world = nullptr;
        Settle();
    }

    /// Posts a command to the main tool and lets it finish.
    void Command(int code)
    {
        tool->PostMsg(code);
        Settle();
    }

    /// Runs script lines and answers the value of the last.
    QString Script(const QString& lines)
    {
        const auto interpreter = New<TCommandLine>();
        interpreter->SetLines(lines.split('\n'));
        interpreter->DoIt();
        Settle();
        return interpreter->GetResultLine();
    }

    QString WriteProject(const QString& name) const { return folder.WriteProject(name); }

    /// Lets everything that is pending happen, as the message loop would.
    static void Settle()
    {
        DispatchMessages();
        ProcessMessages();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const ProgramCopy folder;
    ScriptedPrompt prompt;
    Owned<TWorld> world;
    Ref<TMainTool> tool;

private:
    std::optional<TWorldScope> scope_;
};

} // namespace kib::test
