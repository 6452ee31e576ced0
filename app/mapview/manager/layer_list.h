#pragma once

#include "app/mapview/manager/map_list.h"
#include "app/shell/forms/form_tool.h"

namespace kib {

/// The layers of a map, to tick, colour and drag into another order.
class LayerListView : public QTreeWidget {
public:
    LayerListView();

    void ShowMap(TEntity* map);
    /// Puts the layer of one row before that of another, or last if there is no such row.
    void MoveRow(int from, int before);

    /// The map looks different now.
    std::function<void()> OnChange;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TElement* ChildOf(QTreeWidgetItem* item) const;
    void Describe(QTreeWidgetItem& item);
    void TakeTick(QTreeWidgetItem& item);

    Ref<TEntity> map_;
    std::vector<Ref<TElement>> children_;
};

class TTematicMap_Editor_Form : public TZARNOForm {
public:
    TTematicMap_Editor_Form();

    MapListView* MapList;
    LayerListView* ListLayers;
    /// A place for the controls that scripts add.
    QWidget* Panel_Props;
};

/// A window with the layers of the input's maps that stays open while the user works.
class TThematicMaps_Editor : public TFormTool {
    KIB_CLASS(TThematicMaps_Editor, TFormTool)
public:
    TTematicMap_Editor_Form* Form() const { return static_cast<TTematicMap_Editor_Form*>(aForm()); }
    void SetInput(TElement* input) override;

    /// Runs after each change that shows on the map.
    QString FOnReviewScript;

protected:
    void CreateForm() override;
};

} // namespace kib
