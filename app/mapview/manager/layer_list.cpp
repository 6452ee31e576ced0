/*
 * Shows the layers of the map selected in the window and applies ticks, colours and moves to them
 * directly. Row n of the list stands for children_[n], and handlers reach a layer through that
 * index, so rows and children_ are refilled together. After a change the row is described anew
 * from the layer, and OnChange passes through the form to the tool's Review command, which runs
 * the review script. Selecting another map refills the list.
 */
#include "app/mapview/manager/layer_list.h"

#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"
#include "platform/widgets/look.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QVBoxLayout>

namespace kib {
namespace {

constexpr int kNameColumn = 0;
constexpr int kColorColumn = 1;
constexpr int kIconSide = 20;

// AsText outranks the name. Otherwise the first three letters decide, in either case: "Lin_1"
// gives LIN and thus layer-lines, and an unlisted prefix gives map.
QString IconNameOf(TElement& child)
{
    static const QHash<QString, QString> kByPrefix = {
        {"LIN", "layer-lines"},  {"SEL", "layer-lines"}, {"FOU", "layer-lines"}, {"ARE", "layer-areas"},
        {"PNT", "layer-points"}, {"TXT", "layer-texts"}, {"RAS", "layer-raster"}};
    if (child.GetPropertyBooleanByName("AsText"))
        return "layer-labels";
    return kByPrefix.value(child.GetName().left(3).toUpper(), "map");
}

/// Large for a colour that is in use, a dot otherwise.
QPixmap ColorSquare(const TThematicLayer& layer)
{
    QPixmap square(kIconSide, kIconSide);
    square.fill(Qt::transparent);
    // On a side of 20, an inset of 2 leaves a square of 16 and an inset of 7 one of 6.
    const int inset = layer.GetUseColor() ? 2 : 7;
    // The temporary painter ends with this statement, before the pixmap is returned.
    QPainter(&square).fillRect(square.rect().adjusted(inset, inset, -inset, -inset),
                               ToQColor(layer.GetColor()));
    return square;
}

} // namespace

LayerListView::LayerListView()
{
    setHeaderLabels({"Vrstva", "B"});
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(kColorColumn, QHeaderView::ResizeToContents);
    setRootIsDecorated(false);
    setIconSize({kIconSide, kIconSide});
    setDragDropMode(InternalMove);

    // This signal comes for any change to an item, not only for ticks, so code that alters items
    // blocks it.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { TakeTick(*item); });
    // The bold font marks the current row, so both the row left and the row entered need
    // describing.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                for (QTreeWidgetItem* item : {current, previous}) {
                    if (item)
                        Describe(*item);
                }
            });
}

void LayerListView::ShowMap(TEntity* map)
{
    // Blocked signals keep TakeTick and Describe from running while rows and children_ do not
    // match yet.
    const QSignalBlocker filling(this);
    clear();
    map_ = map;
    children_.clear();
    for (TElement* child : map ? map->Elements() : TSuperList()) {
        // The child is stored before its row is described, because Describe looks it up by row
        // number. A null map leaves the list empty.
        children_.emplace_back(child);
        auto* item = new QTreeWidgetItem(this, {child->GetName()});
        // A row that takes no drops lets layers be dropped between rows but not nested in them.
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        item->setToolTip(kNameColumn, child->GetPropertyStringByName("Comment"));
        Describe(*item);
    }
}

TElement* LayerListView::ChildOf(QTreeWidgetItem* item) const
{
    // A null item has index -1 and gives null, so callers may pass the result of topLevelItem
    // unchecked.
    const int row = indexOfTopLevelItem(item);
    return row >= 0 ? children_[row].Get() : nullptr;
}

/// A layer whose data are missing is red, and one whose data are empty grey.
void LayerListView::Describe(QTreeWidgetItem& item)
{
    auto* child = As<TEntity>(ChildOf(&item));
    if (!child)
        return;
    // The setters below would otherwise raise itemChanged and lead back here through TakeTick.
    const QSignalBlocker describing(this);
    const TElement* data = child->Get(0);
    const bool on = !child->GetPropertyBooleanByName("SwitchedOff");
    // The icon is dimmed if the layer is off or has nothing to draw, while the text colour depends
    // on the data alone. A switched-off layer with data thus has a dim icon and normal text.
    const bool shows = on && data && !data->NoElements();
    item.setCheckState(kNameColumn, on ? Qt::Checked : Qt::Unchecked);
    item.setIcon(kNameColumn,
                 Icon(IconNameOf(*child)).pixmap(kIconSide, shows ? QIcon::Normal : QIcon::Disabled));
    item.setForeground(kNameColumn, !data                ? QColor(Qt::red)
                                    : data->NoElements() ? QColor(170, 170, 170)
                                                         : palette().text());
    QFont nameFont = font();
    nameFont.setBold(&item == currentItem());
    item.setFont(kNameColumn, nameFont);
    if (const auto* layer = As<TThematicLayer>(child))
        item.setIcon(kColorColumn, ColorSquare(*layer));
}

void LayerListView::TakeTick(QTreeWidgetItem& item)
{
    auto* layer = As<TThematicLayer>(ChildOf(&item));
    const bool off = item.checkState(kNameColumn) == Qt::Unchecked;
    // exchange stores the new state and returns the old one, so an item change that did not flip
    // the tick is not reported. For a child that is not a layer nothing is stored, and Describe
    // puts the tick back.
    const bool changed = layer && std::exchange(layer->FSwitchedOff, off) != off;
    Describe(item);
    if (changed)
        OnChange();
}

void LayerListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex cell = indexAt(event->position().toPoint());
    // Outside the rows the index is -1, the layer null, and the event goes to the base class,
    // which also handles the ticks. The Ref is tested again below because the colour dialog runs
    // messages meanwhile.
    const Ref<TThematicLayer> layer = As<TThematicLayer>(ChildOf(topLevelItem(cell.row())));
    if (!layer || cell.column() != kColorColumn)
        return QTreeWidget::mouseReleaseEvent(event);

    // The right button chooses a colour; any other turns its use on or off.
    if (event->button() != Qt::RightButton)
        layer->SetUseColor(!layer->GetUseColor());
    else if (const auto color = ChooseColor(this, layer->GetColor()); color && layer)
        layer->SetColor(*color);
    if (QTreeWidgetItem* item = topLevelItem(cell.row()))
        Describe(*item);
    // Recolouring a layer that is switched off does not change the map, so it is not reported.
    if (layer && !layer->FSwitchedOff)
        OnChange();
}

void LayerListView::dropEvent(QDropEvent* event)
{
    // The rows are filled anew, so the view must not remove the dragged one.
    event->setDropAction(Qt::IgnoreAction);
    // The base handler is not called, so autoscrolling and the dragging state are ended here.
    stopAutoScroll();
    setState(NoState);
    if (event->source() == this)
        MoveRow(currentIndex().row(), indexAt(event->position().toPoint()).row());
}

void LayerListView::MoveRow(int from, int before)
{
    auto* map = As<TThematicMap>(map_.Get());
    TElement* layer = ChildOf(topLevelItem(from));
    if (!map || !layer)
        return;
    // Both children are looked up before ShowMap, which clears the rows that the two numbers refer
    // to.
    map->MoveLayer(layer, ChildOf(topLevelItem(before)));
    ShowMap(map);
    // Rows follow the order of the map's elements, so the layer's index there is its new row.
    // Selecting it also makes it bold.
    setCurrentItem(topLevelItem(map->IndexOf(layer)));
    OnChange();
}

TTematicMap_Editor_Form::TTematicMap_Editor_Form()
    : MapList(new MapListView), ListLayers(new LayerListView), Panel_Props(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MapList, 1);
    layout->addWidget(ListLayers, 4);
    layout->addWidget(Panel_Props);
    resize(350, 560);

    // Without a selected map the title stays and the layer list is emptied.
    MapList->OnSelect = [this] {
        TEntity* map = MapList->SelectedMap();
        if (map)
            setWindowTitle(map->GetName());
        ListLayers->ShowMap(map);
    };
    // LayerListView calls OnChange without testing it, so it must be set before the list is used.
    ListLayers->OnChange = [this] {
        if (GetTool())
            GetTool()->SetPropertyBooleanByName("Review", true);
    };
}

KIB_PUBLISH(TThematicMaps_Editor, "t_ThematicMapsEditor")
{
    p.Command("MapListVisible", [](Self& self, bool visible) {
        if (self.Form())
            self.Form()->MapList->setVisible(visible);
    });
    p.Command("PropertyListVisible", [](Self& self, bool visible) {
        if (self.Form())
            self.Form()->Panel_Props->setVisible(visible);
    });
    p.Field("OnReviewScript", &Self::FOnReviewScript);
    // Acts as a trigger: writing true runs the script, writing false does nothing.
    p.Command("Review", [](Self& self, bool review) {
        if (review)
            self.RunEventScript(self.FOnReviewScript);
    });
}

void TThematicMaps_Editor::CreateForm()
{
    SetForm(new TTematicMap_Editor_Form);
    BindFormEvents();
}

void TThematicMaps_Editor::SetInput(TElement* input)
{
    Inherited::SetInput(input);
    // The form has to exist for the list to be filled, and an input of another class leaves the
    // list as it was. Fill selects the actual map, which in turn shows its layers.
    if (auto* maps = As<TThematicMaps>(input); maps && Form())
        Form()->MapList->Fill(*maps);
}

} // namespace kib
