#pragma once

#include "app/mapview/themes/thematic_maps.h"
#include "app/shell/forms/zarno_frame.h"

class QComboBox;
class QMenu;
class QToolButton;

namespace kib {

class TMapManager_Frame : public TZarno_Frame {
public:
    TMapManager_Frame();

    QComboBox* Combo;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Writes true to that property of the tool.
    void Command(const QString& property);
    void RunScript(const QString& script, bool thenSettings);
};

/// Chooses the map that its window shows, and opens the settings of the maps.
class TMapManagerFrame : public TZarnoFrame {
    KIB_CLASS(TMapManagerFrame, TZarnoFrame)
public:
    TMapManager_Frame* MMFrame() const { return static_cast<TMapManager_Frame*>(aFrame()); }

    /// Lists the maps, and has the window show the actual one.
    void SetMaps(TThematicMaps* maps);
    /// True makes the chosen map the actual one.
    void SetMapChange(bool change);
    /// True runs the dialog of the settings.
    void SetSetting(bool open);

protected:
    void CreateFrame() override;

private:
    void ShowMap(TThematicMap& map);
    TThematicMap* ChosenMap() const;

    Ref<TThematicMaps> FMaps;
};

} // namespace kib
