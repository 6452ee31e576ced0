#pragma once

#include "app/mapview/themes/thematic_maps.h"

#include <QTreeWidget>

#include <functional>

namespace kib {

/// The list "Mapy:" of the children of a collection. The selected one is bold.
class MapListView : public QTreeWidget {
public:
    MapListView();

    /// Selects the actual map.
    void Fill(TThematicMaps& maps);
    TEntity* SelectedMap() const;

    std::function<void()> OnSelect;

private:
    std::vector<Ref<TElement>> maps_;
};

/// Lets the user choose a colour, starting from this one. Nothing if they cancel.
std::optional<TColor> ChooseColor(QWidget* parent, TColor color);

} // namespace kib
