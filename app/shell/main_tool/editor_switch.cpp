/*
 * Starts the map editor from a stored or newly built tool model, docks its map window in the main
 * window and shuts it down again. Toggle chooses the direction by whether Editor finds a running
 * tool. A start first provides the model, then creates the tools, docks the window and last hands
 * over the project's data. Some steps process waiting messages, so other commands can come in
 * midway; starting_, buildingModel_ and leaving_ keep those from acting on a half-finished state.
 */
#include "app/shell/main_tool/editor_switch.h"

#include "app/shell/forms/form_tool.h"
#include "app/shell/main_tool/main_form.h"
#include "app/shell/main_tool/main_tool.h"
#include "app/shell/main_tool/task_bars.h"
#include "draw/interpret/interpret.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/models/element_model.h"
#include "kernel/models/system_register.h"
#include "kernel/text/path_utils.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/scoped_value.h"

#include <QAction>

namespace kib {

namespace {

QString EditorModelFile()
{
    return GetAbsolutePath("KIBEDITOR.ZRN");
}

} // namespace

TTool* MapEditorSwitch::Editor() const
{
    for (auto* tool : tool_.GetTools()->ElementsOf<TTool>()) {
        // Quitting is only posted, so the old editor can still be in the list. Passing over it
        // makes the editor count as off at once, and Toggle can start a new one meanwhile.
        if (tool != leaving_ && SameText(tool->GetName(), u"EDITOR"))
            return tool;
    }
    return nullptr;
}

TToolModel* MapEditorSwitch::EditorModel() const
{
    return As<TToolModel>(tool_.GetRealWorld()->GetSysReg()->FindElementName("EDITOR"));
}

void MapEditorSwitch::RedrawMap() const
{
    if (TFormTool* window = MapWindow(); window && !window->Has(st_IDLE))
        window->PostMsg(tm_ReView, window);
}

TFormTool* MapEditorSwitch::MapWindow() const
{
    auto* editor = As<TTechnology>(Editor());
    return editor ? As<TFormTool>(editor->GetToolByName("GW")) : nullptr;
}

void MapEditorSwitch::Toggle()
{
    // SwitchOn processes messages before it has finished; a second toggle arriving then would
    // begin another start or quit the editor just being set up.
    if (starting_)
        return;
    if (Editor())
        SwitchOff();
    else
        SwitchOn();
}

void MapEditorSwitch::Restore()
{
    // First whatever has been posted to follow the opening of a project.
    ProcessMessages();
    // Tested only after the waiting messages, since one of them may have started the editor or
    // ended the program.
    if (tool_.GetOptions()->FEditorOn && !Editor() && !tool_.Terminated())
        Toggle();
}

void MapEditorSwitch::SwitchOff()
{
    leaving_ = Editor();
    leaving_->UpdateModel();
    tool_.PostMsg(tm_QuitTask, leaving_);
    NoteState(false);
}

void MapEditorSwitch::SwitchOn()
{
    const ScopedValue starting(starting_, true);
    if (!ProvideEditorModel()) {
        ShowMessage("Chyba skriptu pro vytvoření Editoru!");
        return;
    }
    tool_.CreateToolByModel(EditorModel());
    ProcessMessages();
    DockMapWindow();

    if (tool_.GetProject())
        SetEditorData();
    else
        tool_.Projects().ModelFiles().ResetProjection();
    NoteState(true);
    tool_.ExecuteScript(R"(KIB\EditorStart.RYN)");
}

/// From the system register, else from the stored file, else from the editor script.
bool MapEditorSwitch::ProvideEditorModel()
{
    TOptions& options = *tool_.GetOptions();
    // The wish for a new editor holds for one start: it is cleared before any step can fail, and
    // it only bars the stored file.
    const bool wantsNew = std::exchange(options.FNewEditor, false);
    if (!wantsNew && !EditorModel() && FileExists(EditorModelFile())) {
        try {
            tool_.GetRealWorld()->GetSysReg()->Adopt(LoadModel(EditorModelFile()));
        } catch (const Error& error) {
            // A stored model that fails to load costs just a protocol line; the register is still
            // without a model, so the script below builds one.
            PostProtocolLine(EditorModelFile() + ": " + error.Text());
        }
    }
    if (!EditorModel()) {
        const ScopedValue building(buildingModel_, true);
        tool_.ExecuteScript(options.FEditorScript);
    }
    return EditorModel() != nullptr;
}

void MapEditorSwitch::DockMapWindow() const
{
    const Ref<TFormTool> window = MapWindow();
    TZARNOForm* form = window ? window->aForm() : nullptr;
    if (!form)
        return;
    auto* bars = dynamic_cast<TaskBarWindow*>(window.Get());
    if (bars)
        bars->PrepareToDock(tool_.MainForm()->MenuBar(), tool_.MainForm()->StatusBar());
    tool_.MainForm()->Dock(*form);
    if (bars)
        FloatTaskBars(*bars, *form, tool_.GetIniFileName());
    // Messages handled here may close the window, which is why it is tested again before it is
    // shown.
    ProcessMessages();
    if (window)
        window->SetVisible(true);
    ProcessMessages();
}

void MapEditorSwitch::NoteState(bool on) const
{
    tool_.MainForm()->Action("a_GraphicEditor").setChecked(on);
    // Restore reads this option to decide whether the editor is to be started again.
    tool_.GetOptions()->FEditorOn = on;
}

void MapEditorSwitch::SetEditorData() const
{
    if (Editor())
        tool_.ExecuteScript(tool_.GetOptions()->FEditorDataScript);
}

void MapEditorSwitch::SaveEditorState() const
{
    if (TTool* editor = Editor())
        editor->UpdateModel();
    // A program folder that cannot be written must not keep the user from saving the project.
    try {
        if (auto* bars = dynamic_cast<TaskBarWindow*>(MapWindow()))
            SaveTaskBarPlaces(*bars, tool_.GetIniFileName());
        // The model is looked up in the system register, so it is written even when no editor is
        // running.
        TToolModel* model = EditorModel();
        if (model && !buildingModel_)
            SaveModel(*model, EditorModelFile());
    } catch (const FileError& error) {
        ShowWarning(error.Text());
    }
}

} // namespace kib
