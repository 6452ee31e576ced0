/*
 * Shows the thematic maps of the input in a list, beside the editors for the layers of the
 * selected one. DoIt fills the list, a selection makes ShowLayers build the rows, and a drop of
 * one row on another goes through MoveLayer, which reorders the map and builds the rows anew. The
 * redraw button passes through CanAccept to SetReView, which only posts a message.
 */
#include "app/mapview/manager/maps_dialog.h"

#include "app/mapview/manager/layer_editors.h"
#include "app/shell/forms/widget_properties.h"
#include "kernel/reflection/publisher.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace kib {

TThematicMapsEditor_Form::TThematicMapsEditor_Form() : MapList(new MapListView), LayerPanel(new QScrollArea)
{
    SetWidgetValue(this, "BorderStyle", "bsSizeToolWin");
    b_OK->setText("&Přezobrazit");
    b_Storno->setText("&Zavřít");
    LayerPanel->setWidgetResizable(true);

    auto* splitter = new QSplitter;
    splitter->addWidget(MapList);
    splitter->addWidget(LayerPanel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 690});
    (new QVBoxLayout(Client))->addWidget(splitter);
    resize(900, 600);
    MapList->OnSelect = [this] { ShowLayers(); };
}

bool TThematicMapsEditor_Form::CanAccept()
{
    if (GetTool())
        GetTool()->SetPropertyBooleanByName("ReView", true);
    return false;
}

void TThematicMapsEditor_Form::ShowLayers()
{
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    if (const TEntity* map = MapList->SelectedMap()) {
        setWindowTitle(map->GetName() + " " + AddCaption);
        for (int index = 0; index < map->Count(); ++index) {
            // A layer without an editor gets no row, but the object names still count by the
            // layer's place in the map, so they can skip numbers.
            if (TThematicLayerEditor_Frame* editor = NewLayerEditor(map->Get(index))) {
                editor->setObjectName("ThematicLayer_" + QString::number(index));
                editor->OnDrop = [this](TEntity* layer, TEntity* target) { MoveLayer(layer, target); };
                layout->addWidget(editor);
            }
        }
    }
    layout->addStretch();
    // One of the former rows may be in the middle of its drag.
    if (QWidget* former = LayerPanel->takeWidget())
        former->deleteLater();
    // setWidget deletes at once a widget that the panel still holds, hence the takeWidget before
    // it.
    LayerPanel->setWidget(rows);
}

/// The layer takes the target's place, so that it can reach both ends of the map.
void TThematicMapsEditor_Form::MoveLayer(TEntity* layer, TEntity* target)
{
    auto* map = As<TThematicMap>(MapList->SelectedMap());
    if (!map)
        return;
    const int position = map->IndexOf(target);
    // The second argument is the layer that will follow the moved one. With A, B, C, D, dropping A
    // on C (0 < 2) passes D and gives B, C, A, D; dropping D on B passes B itself. Past the last
    // layer, value() yields an empty element.
    map->MoveLayer(layer, map->Elements().value(map->IndexOf(layer) < position ? position + 1 : position));
    const int scrolled = LayerPanel->verticalScrollBar()->value();
    ShowLayers();
    LayerPanel->verticalScrollBar()->setValue(scrolled);
}

KIB_PUBLISH(TThematicMapsEditor, "t_ThematicMapsEditor")
{
    p.Field("PostTool", &Self::FPostTool).NotStored();
    p.Command("ReView", &Self::SetReView);
    p.Field("DirectPost", &Self::FDirectPost);
    p.Field("AddCaption", &Self::FAddCaption);
}

void TThematicMapsEditor::CreateForm()
{
    SetForm(new TThematicMapsEditor_Form);
    BindFormEvents();
}

void TThematicMapsEditor::DoIt()
{
    auto* form = static_cast<TThematicMapsEditor_Form*>(aForm());
    if (auto* maps = As<TThematicMaps>(GetInput()); maps && form) {
        // Set before Fill, so that a selection made while filling already finds the new caption.
        form->AddCaption = FAddCaption;
        form->MapList->Fill(*maps);
    }
    Inherited::DoIt();
}

void TThematicMapsEditor::SetReView(bool review)
{
    if (!review || !FPostTool)
        return;
    if (FDirectPost)
        PostMsg(tm_ReView, FPostTool);
    else
        FPostTool->PostMsgToOwners(tm_ReView);
}

} // namespace kib
