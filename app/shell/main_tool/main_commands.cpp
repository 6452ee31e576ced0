/*
 * Connects message codes with the functions that carry them out, through one table for the whole
 * program. RunMainCommand looks there first and otherwise consults a list of subjects, for which
 * it tells the user that the command is not available. The model browser and the property editor
 * are created by class name, so an unregistered class ends in the same notice.
 */
#include "app/shell/main_tool/main_commands.h"

#include "app/shell/main_tool/main_tool.h"
#include "draw/device/palette_form.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/properties.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// "Save" and "Load" of the model browser's menu, which nothing handles yet.
constexpr int tm_SaveElement = 26, tm_LoadElement = 27;

const QHash<int, QString> kOutsideSubjects = {{tm_AddView, "Pohled na mapu"},
                                              {tm_ScriptEditor, "Editor jazyka RYN"},
                                              {tm_ImportBlock, "Import bloků"},
                                              {tm_SaveElement, "Uložení elementu do souboru"},
                                              {tm_LoadElement, "Načtení elementu ze souboru"}};

QHash<int, MainCommand>& Commands()
{
    // Being local, the table is built on first use, so even a registration made while other static
    // objects are being initialized finds it ready.
    static QHash<int, MainCommand> commands;
    return commands;
}

/// A new tool among those of the main tool, with the message's data as its input.
TTool* AddToolFor(TMainTool& tool, const TZarnoMessage& message, const QString& className,
                  const QString& subject)
{
    // On null the user has already been told, so callers simply stop.
    if (!GetZarnoClass(className)) {
        ShowNotAvailable(subject);
        return nullptr;
    }
    TTool* added = tool.CreateTool(className, subject);
    added->SetInput(message.FData);
    return added;
}

void Explore(TMainTool& tool, TZarnoMessage& message)
{
    TTool* explorer = AddToolFor(tool, message, "TExplorer", "Prohlížeč modelu");
    if (!explorer)
        return;
    if (message.FMessage == tm_ExploreOwners) {
        explorer->SetPropertyBooleanByName("ShowOwners", true);
        explorer->SetPropertyStringByName("Caption", "Model vlastníků");
    } else {
        SetObjectPropByName(explorer, "RealWorld", tool.GetRealWorld());
    }
    explorer->DoIt();
}

void EditElement(TMainTool& tool, TZarnoMessage& message)
{
    if (TTool* editor = AddToolFor(tool, message, "TObjectPropertyEditor", "Editor vlastností"))
        editor->DoIt();
}

void ExploreMapSheets(TMainTool& tool, TZarnoMessage&)
{
    const auto* sheetsClass = GetZarnoClass("TMapSheets");
    TEntity& model = tool.Projects().ModelFiles().Model();
    // Goes through tm_Explore again, with the sheets as the message's data; if the class is not
    // registered, the data is null.
    tool.PostMsg(tm_Explore, &tool, sheetsClass ? model.FindElementClass(*sheetsClass) : nullptr);
}

} // namespace

void RegisterMainCommand(int code, MainCommand command)
{
    // A later registration of the same code replaces the earlier one.
    Commands().insert(code, std::move(command));
}

void RunMainCommand(TMainTool& tool, TZarnoMessage& message)
{
    const int code = message.FMessage;
    // An unknown code yields an empty function, which tests as false. The copy keeps the function
    // alive even if the command registers its own code anew while running.
    if (const MainCommand command = Commands().value(code))
        command(tool, message);
    else if (kOutsideSubjects.contains(code))
        ShowNotAvailable(kOutsideSubjects[code]);
}

void RegisterStandardCommands()
{
    RegisterMainCommand(tm_Explore, Explore);
    RegisterMainCommand(tm_ExploreOwners, Explore);
    RegisterMainCommand(tm_EditElement, EditElement);
    RegisterMainCommand(tm_MapSheets, ExploreMapSheets);
    RegisterMainCommand(tm_Palette, [](TMainTool&, TZarnoMessage&) { NastavBarvicky(); });
}

void RunScriptAsCommand(TTool& tool, const QString& script)
{
    // The tool may be gone by the time the running command ends, so it is held by a Ref and tested
    // then.
    CommandRun::WhenEnded([tool = Ref<TTool>(&tool), script] {
        if (tool)
            tool->PostTextMsg(tm_Run, script, tool.Get());
    });
}

void ShowNotAvailable(const QString& subject)
{
    ShowMessage(subject + ": v této verzi programu není k dispozici.");
}

} // namespace kib
