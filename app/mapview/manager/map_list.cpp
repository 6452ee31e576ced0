/*
 * Lists maps, reports the selected one through OnSelect, and offers the colour dialog that the
 * layer list and the layer rows share. Rows and maps_ have the same order, so a row number finds
 * its map.
 */
#include "app/mapview/manager/map_list.h"

#include "platform/canvas/canvas.h"
#include "platform/widgets/modal.h"

#include <QColorDialog>

namespace kib {

MapListView::MapListView()
{
    setHeaderLabels({"Mapy:"});
    setRootIsDecorated(false);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                QFont bold = font();
                bold.setBold(true);
                if (previous)
                    previous->setFont(0, font());
                if (current)
                    current->setFont(0, bold);
                // Called after the fonts are set, and also when the selection becomes empty;
                // SelectedMap then gives null.
                if (OnSelect)
                    OnSelect();
            });
}

void MapListView::Fill(TThematicMaps& maps)
{
    clear();
    // maps_ is filled before a row is selected, since OnSelect may ask for SelectedMap at once.
    maps_.assign(maps.ElementsView().begin(), maps.ElementsView().end());
    for (const TElement* map : maps.ElementsView())
        addTopLevelItem(new QTreeWidgetItem({map->GetName()}));
    setCurrentItem(topLevelItem(maps.IndexOf(maps.GetActualMap())));
}

TEntity* MapListView::SelectedMap() const
{
    const int row = indexOfTopLevelItem(currentItem());
    return row >= 0 ? As<TEntity>(maps_[row].Get()) : nullptr;
}

std::optional<TColor> ChooseColor(QWidget* parent, TColor color)
{
    QColorDialog dialog(ToQColor(color), parent);
    // The colour is taken from the dialog only on acceptance.
    return RunModal(dialog) == QDialog::Accepted ? std::optional(FromQColor(dialog.currentColor()))
                                                 : std::nullopt;
}

} // namespace kib
