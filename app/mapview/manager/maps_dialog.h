#pragma once

#include "app/mapview/manager/map_list.h"
#include "app/shell/dialogs/zarno_dialog.h"

class QScrollArea;

namespace kib {

class TThematicMapsEditor_Form : public TZarnoDialog_Form {
public:
    TThematicMapsEditor_Form();

    MapListView* MapList;
    QScrollArea* LayerPanel;
    /// Follows the map's name in the caption.
    QString AddCaption;

protected:
    /// "Přezobrazit" has the map drawn again, and leaves the dialog open.
    bool CanAccept() override;

private:
    void ShowLayers();
    void MoveLayer(TEntity* layer, TEntity* target);
};

/// The dialog in which the layers of the input's maps are set up.
class TThematicMapsEditor : public TZarnoDialog {
    KIB_CLASS(TThematicMapsEditor, TZarnoDialog)
public:
    void DoIt() override;
    void SetReView(bool review);

    /// The tool whose owners redraw the map; with DirectPost it does so itself.
    Ref<TTool> FPostTool;
    bool FDirectPost = false;
    QString FAddCaption;

protected:
    void CreateForm() override;
};

} // namespace kib
