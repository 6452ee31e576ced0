/*
 * Joins a combo box of maps with the tool that switches between them. The controls do not change
 * maps themselves: they write true to MapChange or Setting on the tool, whose setters do the work,
 * or post it a script to run. Choosing a map stores its name in the collection and then sends two
 * messages to the owners, first the new map and then the request to redraw.
 */
#include "app/mapview/manager/map_manager.h"

#include "app/mapview/manager/maps_dialog.h"
#include "app/shell/interaction/events.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/widgets/look.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace kib {

TMapManager_Frame::TMapManager_Frame()
    : Combo(new QComboBox), SpeedButton1(new QToolButton), PopupMenu1(new QMenu(this))
{
    Combo->setToolTip("Výběr mapy pro zobrazení");
    Combo->setMaxVisibleItems(20);
    Combo->setMinimumContentsLength(16);
    Combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Combo->setFocusPolicy(Qt::NoFocus);
    // The combo box would take a double click for itself, so this frame watches its events.
    Combo->installEventFilter(this);
    SpeedButton1->setToolTip("Nastavení map a zobrazení vrstev");
    SpeedButton1->setIcon(Icon("layers"));
    SpeedButton1->setIconSize({20, 20});
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(Combo, 1);
    layout->addWidget(SpeedButton1);

    const auto addScript = [this](const char* caption, const char* script, bool thenSettings) {
        PopupMenu1->addAction(caption, this, [=, this] { RunScript(script, thenSettings); });
    };
    PopupMenu1->addAction("Nastavení vrstev", this, [this] { Command("Setting"); });
    addScript("Vypnout všechny vrstvy", R"(KIB\Maps_Actual_SwitchOff.RYN)", true);
    addScript("Zapnout všechny vrstvy", R"(KIB\Maps_Actual_SwitchOn.RYN)", true);
    addScript("Obnovit mapy", R"(KIB\NewMaps.RYN)", false);
    addScript("Profily map", R"(KIB\Etc\Maps\Profiles\Maps_Profiles.RYN)", false);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopupMenu1->popup(mapToGlobal(at)); });
    // activated comes only from the user's choice, so filling the box in SetMaps does not raise
    // it.
    connect(Combo, &QComboBox::activated, this, [this] { Command("MapChange"); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Command("Setting"); });
}

bool TMapManager_Frame::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return false;
    Command("Setting");
    // True stops the double click from reaching the combo box; other events pass on unchanged.
    return true;
}

void TMapManager_Frame::Command(const QString& property)
{
    if (GetTool())
        GetTool()->SetPropertyBooleanByName(property, true);
}

void TMapManager_Frame::RunScript(const QString& script, bool thenSettings)
{
    // The script runs within LetMessagesRun and may affect the tool, so the Ref is tested again
    // before the settings open. They open after the script, and so show the layers as it left
    // them.
    const Ref<TTool> tool = GetTool();
    if (!tool)
        return;
    tool->PostTextMsg(tm_Run, script);
    LetMessagesRun(true);
    if (tool && thenSettings)
        tool->SetPropertyBooleanByName("Setting", true);
}

KIB_PUBLISH(TMapManagerFrame, "T_MapManagerFrame")
{
    p.Property("Maps", &Self::FMaps, &Self::SetMaps);
    p.Command("MapChange", &Self::SetMapChange);
    p.Command("Setting", &Self::SetSetting);
}

void TMapManagerFrame::CreateFrame()
{
    SetFrame(new TMapManager_Frame);
}

void TMapManagerFrame::SetMaps(TThematicMaps* maps)
{
    // Kept even without a frame, as SetSetting needs it too.
    FMaps = maps;
    if (!MMFrame())
        return;
    QComboBox& combo = *MMFrame()->Combo;
    combo.clear();
    if (!maps)
        return;
    for (const TThematicMap* map : maps->ElementsOf<TThematicMap>())
        combo.addItem(map->GetName());
    // The match ignores case. If the stored name is not listed, the index is -1, ChosenMap gives
    // null and no message is sent.
    combo.setCurrentIndex(combo.findText(maps->FMapName, Qt::MatchFixedString));
    if (TThematicMap* map = ChosenMap())
        ShowMap(*map);
}

TThematicMap* TMapManagerFrame::ChosenMap() const
{
    const bool chosen = FMaps && MMFrame() && MMFrame()->Combo->currentIndex() >= 0;
    // The lookup goes by name, not by index: the box lists only children that are TThematicMap, so
    // its positions may differ from those in the collection.
    return chosen ? FMaps->FindMap(MMFrame()->Combo->currentText()) : nullptr;
}

void TMapManagerFrame::SetMapChange(bool change)
{
    // Choosing the map that is already the actual one sends nothing; false is ignored.
    if (TThematicMap* map = ChosenMap(); change && map && !SameText(map->GetName(), FMaps->FMapName))
        ShowMap(*map);
}

void TMapManagerFrame::ShowMap(TThematicMap& map)
{
    // Handlers of the first message run before the second is posted and may free this tool, so it
    // is tested in between.
    const Ref<Self> alive = this;
    // The name is stored first, so that handlers of the message already find the new map as the
    // actual one.
    FMaps->FMapName = map.GetName();
    PostMsgToOwners(tm_ChangeThematic, &map);
    LetMessagesRun(true);
    if (alive)
        PostMsgToOwners(tm_BreakAndReview);
}

void TMapManagerFrame::SetSetting(bool open)
{
    if (!open)
        return;
    // The editor belongs to this call and is freed on return. Its input and FPostTool must be set
    // before DoIt runs it.
    const Owned<TThematicMapsEditor> editor = New<TThematicMapsEditor>();
    editor->SetInput(FMaps);
    editor->FPostTool = this;
    editor->DoIt();
}

} // namespace kib
