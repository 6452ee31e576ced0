#pragma once

#include "kernel/tool.h"

namespace kib {

class TFormTool;
class TMainTool;
class TToolModel;

/// Switches the map editor on and off. The editor is a tree of tools built from the system register's tool
/// model "EDITOR"; its tool "GW" is the map window, which fills the main window.
class MapEditorSwitch {
public:
    explicit MapEditorSwitch(TMainTool& tool) : tool_(tool) {}

    /// The running editor.
    TTool* Editor() const;
    TToolModel* EditorModel() const;

    void Toggle();
    /// Starts the editor if the options want it and it is not running yet.
    void Restore();
    /// Lets a running editor take up the current project's data.
    void SetEditorData() const;
    /// Writes the editor's tool model and the places of its floating bars; a model that the editor script is
    /// still building is not written.
    void SaveEditorState() const;
    /// Has the running editor's map window draw the map again.
    void RedrawMap() const;

private:
    void SwitchOn();
    void SwitchOff();
    bool ProvideEditorModel();
    TFormTool* MapWindow() const;
    void DockMapWindow() const;
    void NoteState(bool on) const;

    TMainTool& tool_;
    /// An editor that has been told to quit may take a while to go.
    Ref<TTool> leaving_;
    bool starting_ = false;
    /// While the editor script builds the tool model: a save check that its pauses let in (a quit, say) must
    /// not write the half-built model over the stored one, which the next start would take for whole.
    bool buildingModel_ = false;
};

} // namespace kib
