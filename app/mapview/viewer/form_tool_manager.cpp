/*
 * Runs the map viewer: a window that turns menus, buttons and resizing into posted messages, and a
 * tool manager that answers them by changing the projection, redrawing, printing or switching
 * tools. Apart from the redraw message, the active tool sees a message first and the manager acts
 * if it was not handled. Drawing lets other messages run, so a redraw or quit that arrives
 * meanwhile is noted and served when the interpret reports that it is done. Window and manager can
 * each outlast the other for a while, so both test for the other before use.
 */
#include "app/mapview/viewer/form_tool_manager.h"

#include "app/mapview/interprets/default_script.h"
#include "app/mapview/printing/printing.h"
#include "app/mapview/window/map_image.h"
#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_tool.h"
#include "draw/device/bitmap_device.h"
#include "draw/interpret/interpret_script.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/world.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/print_server.h"
#include "platform/canvas/printer.h"
#include "platform/core/collation.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/run_status.h"
#include "platform/core/safe_file.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/modal.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kib {
namespace {

// These multiply the number after "1 :". From 10000, a step down gives 15000 and shows more of the
// model, a step up gives 7500 and shows less.
constexpr double kWheelDown = 1.5;
constexpr double kWheelUp = 0.75;
constexpr int kViewerCursor = 16;
constexpr char kCheckTransparency[] = "$SCRIPT\\FormTool_CheckTransparency.ryn";
/// What the simple menu hides.
const char* const kAdvancedItems[] = {"Soubor1", "Struktura1", "ObjektyzExploreru", "Tools", "Storno2", "Model1"};

// The object name is the key by which Action and the simple menu find an item, so it has to stay
// the same when the text changes. The menu is the context of the connection, which therefore ends
// with it.
QAction* AddItem(QMenu* menu, const char* name, const QString& text, std::function<void()> onClick)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, menu, std::move(onClick));
    return action;
}

} // namespace

// The window.

TStandardImageForm::TStandardImageForm()
    : Image(new MapImage), b_QuickView(new QToolButton), btn_Link(new QToolButton), l_x(new QLabel),
      l_y(new QLabel), l_M(new QLabel), MainMenu(KeyKeepingMenuBar()), Tools(nullptr),
      PopupMenu1(new QMenu(this))
{
    setWindowTitle("Zobrazovač");
    setWindowFlag(Qt::Window);
    resize(800, 600);
    Image->setObjectName("Image");
    l_x->setObjectName("l_x");
    l_y->setObjectName("l_y");
    l_M->setObjectName("l_M");
    b_QuickView->setObjectName("b_QuickView");
    b_QuickView->setCheckable(true);
    b_QuickView->setText("Q");
    b_QuickView->setToolTip("Rychlé, informativní zobrazení");
    btn_Link->setObjectName("btn_Link");
    btn_Link->setText("Link");
    btn_Link->setAcceptDrops(true);

    auto* toolBar = new QHBoxLayout;
    toolBar->addWidget(b_QuickView);
    toolBar->addWidget(btn_Link);
    toolBar->addStretch();
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel("x:"));
    status->addWidget(l_x);
    status->addWidget(new QLabel("y:"));
    status->addWidget(l_y);
    status->addWidget(new QLabel("M 1 :"));
    status->addWidget(l_M);
    status->addStretch();
    auto* panel2 = new QWidget;
    panel2->setObjectName("Panel2");
    auto* imageLayout = new QVBoxLayout(panel2);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->addWidget(Image);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addLayout(toolBar);
    layout->addWidget(panel2, 1);
    layout->addLayout(status);

    QMenu* file = MainMenu->addMenu("&Soubor");
    file->menuAction()->setObjectName("Soubor1");
    AddItem(file, "Otevt1", "&Otevřít", [this] { Post(tm_OpenImage); });
    AddItem(file, "Uloitpodnzvem1", "&Uložit pod názvem", [this] { Post(tm_SaveImageAs); });
    QMenu* print = MainMenu->addMenu("&Tisk");
    AddItem(print, "Tiskni", "&Tiskni", [this] { Post(tm_PrintView); });
    AddItem(print, "Nastaveni", "&Nastavení", [this] { ChoosePrinter(); });
    // The item has no handler. Its check mark is the stored state that GetTile reads when printing
    // starts.
    QAction* tile = print->addAction("Tisknout jako bitmapu");
    tile->setObjectName("Tile");
    tile->setCheckable(true);
    QMenu* view = MainMenu->addMenu("&Zobrazení");
    AddItem(view, "Prezobraz", "&Přezobraz", [this] { BreakThenPost(tm_ReView); });
    AddItem(view, "Mtko1", "&Měřítko", [this] { BreakThenPost(tm_NewScale); });
    AddItem(view, "Vevevezu1", "&Vše ve výřezu", [this] { BreakThenPost(tm_ShowAll); });
    // Zooming goes out as a key press, so the active tool gets the first chance to handle it, just
    // as with the real key.
    AddItem(view, "Zvten1", "Zvětšení      F5", [this] { SendKey(vk::F5); });
    AddItem(view, "ZmenenF61", "Zmenšení    F6", [this] { SendKey(vk::F6); });
    // This posts the tool itself as the element to explore, whereas the Model item posts the
    // tool's input.
    AddItem(view, "Struktura1", "&Struktura", [this] {
        if (TTool* tool = Tool())
            tool->PostMsg(tm_Explore, WorldOfOrScoped(tool).GetMainTool(), tool);
    });
    // Choosing the item opens the window to dropped elements; dragEnterEvent and dropEvent then
    // decide what is taken.
    QAction* fromExplorer = AddItem(view, "ObjektyzExploreru", "Objekty z Exploreru", [this] {
        Image->setAcceptDrops(true);
        setAcceptDrops(true);
    });
    fromExplorer->setCheckable(true);
    Tools = MainMenu->addMenu("&Nástroje");
    Tools->menuAction()->setObjectName("Tools");
    QAction* model = MainMenu->addAction("&Model");
    model->setObjectName("Model1");
    connect(model, &QAction::triggered, this, [this] {
        if (TTool* tool = Tool())
            tool->PostMsg(tm_Explore, WorldOfOrScoped(tool).GetMainTool(), tool->GetInput());
    });
    QAction* cancel = MainMenu->addAction("&Storno");
    cancel->setObjectName("Storno2");
    connect(cancel, &QAction::triggered, this, [this] { SendKey(vk::Escape); });

    AddItem(PopupMenu1, "Pezobraz1", "Přezobraz", [this] { BreakThenPost(tm_ReView); });
    AddItem(PopupMenu1, "meritko", "Měřítko", [this] { BreakThenPost(tm_NewScale); });
    AddItem(PopupMenu1, "All", "Vše ve výřezu", [this] { BreakThenPost(tm_ShowAll); });
    // The break is posted and processed before the menu appears, so a running drawing is told to
    // stop first.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        Post(tm_BreakInterpret);
        ProcessMessages();
    });
    // The click flips the button at once, and the message flips FQuickView. SetQuickView then sets
    // the button from the field, so the field has the last word.
    connect(b_QuickView, &QToolButton::clicked, this, [this] { Post(tm_QuickView); });
    Image->OnResize = [this] { ImageResized(); };
}

TFormToolManager* TStandardImageForm::Tool() const
{
    return As<TFormToolManager>(GetTool());
}

// The image has to follow the form's tool, for it reports to it directly. Null detaches both,
// which FreeTheForm relies on.
void TStandardImageForm::SetTool(TTool* tool)
{
    TZARNOForm::SetTool(tool);
    Image->SetTool(As<TInterfaceTool>(tool));
}

QAction* TStandardImageForm::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TStandardImageForm::Post(int code) const
{
    if (TTool* tool = GetTool())
        tool->PostMsg(code, tool);
}

// The break has to be processed before the command is posted. If both were merely queued, the
// command could still meet the drawing that it is meant to replace.
void TStandardImageForm::BreakThenPost(int code) const
{
    Post(tm_BreakInterpret);
    ProcessMessages();
    Post(code);
}

void TStandardImageForm::SendKey(int key) const
{
    if (auto* tool = As<TInterfaceTool>(GetTool()))
        tool->PostKeyEvent(tm_Keydown, tool, key, {});
}

bool TStandardImageForm::FormKeyDown(int key, TShiftState shift)
{
    return PostKeyDown(GetTool(), key, shift);
}

// Sizes that ImageResized held back while the border was dragged are reported here, once.
void TStandardImageForm::EndSizeMove()
{
    TZARNOForm::EndSizeMove();
    ImageResized();
}

// The bitmap follows every step of a resize, but the tool hears of it only when the dragging is
// over.
void TStandardImageForm::ImageResized()
{
    Image->FitBitmap();
    TTool* tool = GetTool();
    if (GetSizeMove() || !tool)
        return;
    // The exchange stores the new size and compares the old one with it. Going from 800 x 600 to
    // 900 x 600 posts one message, and a second call at 900 x 600 posts none.
    if (std::exchange(reportedSize_, Image->size()) != Image->size())
        tool->PostMsg(tm_Resize, tool);
}

void TStandardImageForm::ChoosePrinter()
{
    // A text from the print server check is shown in place of the dialog, and the printer stays as
    // it was.
    if (const std::optional<QString> silence = PrintServerSilence())
        return ShowMessage(*silence);
    QPageSetupDialog dialog(&SetupDialogPrinter(), this);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    // The chosen printer must be in force before PrinterChanged is written, because that runs the
    // user's script at once.
    SetPrinterByPrinters();
    if (TTool* tool = GetTool())
        tool->SetPropertyBooleanByName("PrinterChanged", true);
}

// The first request is refused: it marks the form as closable and asks the tool to quit, and the
// tool then frees the window itself, after a running drawing if need be. A further request finds
// the mark and is let through.
bool TStandardImageForm::CloseQuery()
{
    if (GetIsPossibleToClose())
        return true;
    SetIsPossibleToClose(true);
    Post(tm_QuitTask);
    return false;
}

// The drop adds the element to the tool's input, so a drag is welcome only if that input is an
// entity that can take it.
void TStandardImageForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (Is<TRectEntity>(GetTool() ? GetTool()->GetInput() : nullptr))
        event->acceptProposedAction();
}

void TStandardImageForm::dropEvent(QDropEvent* event)
{
    // Only the model browser's tree carries elements.
    auto* tree = qobject_cast<QTreeView*>(event->source());
    auto* envelope = As<TRectEntity>(GetTool() ? GetTool()->GetInput() : nullptr);
    if (!tree || !envelope)
        return;
    // The tree keeps an element's handle as a number under the user role. A handle that leads to
    // no element ends the drop without a change.
    auto* element = ElementOfHandle(tree->currentIndex().data(Qt::UserRole).toLongLong());
    if (!element)
        return;
    envelope->AddAndUpdateRect(element);
    GetTool()->PostMsg(tm_BreakAndReview, GetTool(), element);
}

Tf_SetScale::Tf_SetScale() : Combo(new QComboBox)
{
    setWindowTitle("Nastavení měřítka");
    setObjectName("f_SetScale");
    Combo->setObjectName("Combo");
    Combo->setEditable(true);
    Combo->addItems({"100", "1000", "2500", "5000", "10000", "100000", "1000000", "Zobraz vše"});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Combo);
    layout->addLayout(AcceptRejectRow(*this, "OK", "b_OK", "b_Cancel"));
}

void Tf_SetScale::keyPressEvent(QKeyEvent* event)
{
    // The help topic is the prefix plus the name of the focused widget, or the bare prefix if none
    // has the focus. The key is not passed on to the dialog.
    if (VirtualKey(*event) == vk::F1) {
        const QWidget* focused = focusWidget();
        Post(New<TZarnoTextMessage>(tm_Help, nullptr, nullptr,
                                    "Tf_SetScale_" + (focused ? focused->objectName() : QString())));
        return;
    }
    QDialog::keyPressEvent(event);
}

// The tool.

KIB_PUBLISH(TFormToolManager, "T_Viewer")
{
    p.Command("NextTool", &Self::SetNextTool);
    p.Computed("Form", [](Self& viewer) { return viewer.FForm ? viewer.FForm->objectName() : QString(); })
        .Public();
    PublishViewCommands(p);
    // Publishes one measure of the window. Without a window it reads as 0 and writes are dropped.
    // Each writer passes the current value of the other measure along, so setting Left keeps Top.
    const auto geometry = [&](const char* name, int (QWidget::*read)() const, auto write) {
        p.Property(
            name, [read](Self& viewer) { return viewer.FForm ? (viewer.FForm->*read)() : 0; },
            [write](Self& viewer, int value) {
                if (viewer.FForm)
                    write(*viewer.FForm, value);
            });
    };
    geometry("Left", &QWidget::x, [](QWidget& form, int left) { form.move(left, form.y()); });
    geometry("Top", &QWidget::y, [](QWidget& form, int top) { form.move(form.x(), top); });
    geometry("Width", &QWidget::width, [](QWidget& form, int width) { form.resize(width, form.height()); });
    geometry("Height", &QWidget::height, [](QWidget& form, int height) { form.resize(form.width(), height); });
    p.Property("Caption", &Self::GetCaption, &Self::SetCaption).NotStored();
    p.Command("FreeForm", &Self::SetFreeForm);
    p.Command("LoadFromFile", &Self::SetLoadFromFile);
    p.Command("SaveToFile", &Self::SetSaveToFile);
    p.Property("QuickView", &Self::GetQuickView, &Self::SetQuickView).NotStored();
    p.Field("PrintToFileName", &Self::FPrintToFileName).NotStored();
    p.Field("CloseAfterPrinting", &Self::FCloseAfterPrinting).NotStored();
    // Calls the print handler directly instead of posting, so printing starts within the script's
    // own call.
    p.Command("PrintIt", [](Self& viewer, bool) {
        TZarnoMessage message(tm_PrintView, &viewer, &viewer);
        bool handled = false;
        viewer.on_tm_Print(message, handled);
    });
    p.Field("SilentMode", &Self::FSilentMode).NotStored();
    p.Property("Tile", &Self::GetTile, &Self::SetTile).NotStored();
    p.Field("OnPrinterChangedScript", &Self::FOnPrinterChangedScript).NotStored();
    p.Command("PrinterChanged", &Self::SetPrinterChanged);
    p.Command("SimpleMenu", &Self::SetSimpleMenu);
    p.Property("Visible", &Self::GetVisible, &Self::SetVisible).NotStored().Public();
}

// The order matters. SetNextTool hands the device to the tool and adds an item to the form's menu,
// so both must exist by then. SetDevice needs the local handle, so KeepAlive, which moves it away,
// comes after.
void TFormToolManager::Create()
{
    Inherited::Create();
    FForm = new TStandardImageForm;
    FForm->SetTool(this);
    auto device = New<TImageCanvasDevice>();
    device->GetPage()->SetColor(clWhite);
    FForm->Image->Attach(*device);
    SetDevice(device);
    KeepAlive(std::move(device));
    SetInterpret(New<TUniversalInterpret>().Release());
    SetNextTool(New<TViewer>().Release());
}

void TFormToolManager::Destroy()
{
    // A running drawing is told to break before the window and then the base are taken down.
    if (IsDrawing())
        GetInterpret()->SetBreak(true);
    FreeTheForm();
    Inherited::Destroy();
}

void TFormToolManager::FreeTheForm()
{
    if (FForm) {
        // The tool is detached first, so that events raised while the form is being deleted find
        // no tool to post to. FForm is not cleared here: the tests elsewhere rely on it reading as
        // null once the form is gone.
        FForm->SetTool(nullptr);
        delete FForm.data();
    }
}

void TFormToolManager::SetNextTool(TInteractiveTool* tool)
{
    if (!tool)
        return;
    // The tool gets its device and manager before it is added and made active.
    tool->SetDevice(GetDevice());
    tool->SetManager(this);
    AddTool(tool);
    if (FForm) {
        QAction* item = FForm->Tools->addAction(tool->GetName());
        // The class name identifies the item from here on: the check marks and the removal of
        // items go by it, so two tools of one class cannot be told apart in the menu.
        item->setObjectName(tool->ClassName());
        item->setCheckable(true);
        // The menu item may still be there when the tool has been freed, so the handler keeps a
        // reference that it can test.
        const Ref<TInteractiveTool> selected = tool;
        QObject::connect(item, &QAction::triggered, FForm, [selected] {
            if (selected)
                selected->Select();
        });
    }
    SetActiveTool(tool);
    CheckToolItems();
}

// Sets every mark anew, which also undoes the flip that Qt makes when a checkable item is clicked.
void TFormToolManager::CheckToolItems()
{
    if (!FForm)
        return;
    TTool* active = GetActiveTool();
    for (QAction* item : FForm->Tools->actions())
        item->setChecked(active && SameText(item->objectName(), active->ClassName()));
}

void TFormToolManager::RemoveTool(TTool* tool)
{
    // The item goes first, while the tool can still be asked for its class name. Deleting a null
    // result is harmless.
    if (FForm && tool)
        delete FForm->Tools->findChild<QAction*>(tool->ClassName());
    Inherited::RemoveTool(tool);
}

void TFormToolManager::FreeTool(TTool* tool)
{
    if (FForm && tool) {
        // The list of actions is a copy, so items can be deleted inside the loop.
        for (QAction* item : FForm->Tools->actions()) {
            if (item->objectName() == tool->ClassName())
                delete item;
        }
    }
    Inherited::FreeTool(tool);
}

// Posts the selection rather than switching here, so that the usual handler deactivates the old
// tool and prepares the new one. Without a match nothing is posted.
void TFormToolManager::SelectFirstTool(const std::function<bool(TTool&)>& matches)
{
    for (int i = 0; i < ToolsCount(); ++i) {
        if (TTool* tool = GetTool(i); tool && matches(*tool))
            return tool->PostMsgToOwners(tm_ToolSelected, tool);
    }
}

void TFormToolManager::SetInput(TElement* input)
{
    // The active tool must get the same envelope as the manager. The other tools receive it when
    // they are selected.
    const Owned<TRectEntity> envelope = Envelop(input);
    Inherited::SetInput(envelope);
    if (TTool* active = GetActiveTool())
        active->SetInput(envelope);
    // The script is posted and the queue run at once, so it is dealt with before the caller goes
    // on, usually to DoIt.
    PostTextMsg(tm_Run, kCheckTransparency);
    ProcessMessages();
}

// The window is shown first, because that fits the bitmap and sets up the page which the posted
// redraw uses.
void TFormToolManager::DoIt()
{
    SetVisible(true);
    PostMsg(tm_ReView, this);
}

bool TFormToolManager::GetVisible() const
{
    return FForm && FForm->isVisible();
}

void TFormToolManager::SetVisible(bool visible)
{
    if (!FForm)
        return;
    FForm->setVisible(visible);
    if (visible && GetDevice()) {
        // As with a resize, the bitmap gets its size before the page is set up.
        FForm->Image->FitBitmap();
        FForm->Image->setFocus();
        GetDevice()->SetupPage();
    }
}

QString TFormToolManager::GetCaption() const
{
    return FForm ? FForm->windowTitle() : QString();
}

void TFormToolManager::SetCaption(const QString& caption)
{
    if (FForm)
        FForm->setWindowTitle(caption);
}

bool TFormToolManager::GetTile() const
{
    return FForm && FForm->Action("Tile")->isChecked();
}

// The menu item holds the state and the interpret gets a copy in both flags. Without a window the
// interpret is still written, but GetTile reads false.
void TFormToolManager::SetTile(bool tile)
{
    if (FForm)
        FForm->Action("Tile")->setChecked(tile);
    if (TUniversalInterpret* universal = Universal()) {
        universal->FTile = tile;
        universal->FTilePart = tile;
    }
}

void TFormToolManager::SetQuickView(bool quick)
{
    FQuickView = quick;
    if (FForm)
        FForm->b_QuickView->setChecked(quick);
}

void TFormToolManager::SetSimpleMenu(bool simple)
{
    if (!FForm)
        return;
    for (const char* name : kAdvancedItems) {
        if (QAction* item = FForm->Action(name))
            item->setVisible(!simple);
    }
    // The Tools menu is now hidden and offers no way to switch, so the pan-and-zoom tool is
    // selected. The name must equal the one that TViewer's constructor sets.
    if (simple)
        SelectFirstTool([](TTool& tool) { return tool.GetName() == "Prohlížeč"; });
}

// The queue is run here so that the script has had its turn before ChoosePrinter returns.
void TFormToolManager::SetPrinterChanged(bool changed)
{
    if (!changed || FOnPrinterChangedScript.isEmpty())
        return;
    PostTextMsg(tm_Run, FOnPrinterChangedScript);
    ProcessMessages();
}

void TFormToolManager::SetFreeForm(bool free)
{
    if (free)
        FreeTheForm();
}

// An unreadable file, or a device without a bitmap, leaves the picture as it is and shows no
// message.
void TFormToolManager::SetLoadFromFile(const QString& file)
{
    auto* device = As<TBitmapDevice>(GetDevice());
    const QImage image(ResolvePath(file));
    if (!device || !device->GetBitmap() || image.isNull())
        return;
    device->GetBitmap()->Assign(image);
    Repaint();
}

void TFormToolManager::SetSaveToFile(const QString& file)
{
    const QString failure = "Do souboru " + file + " nejde uložit bitmapa";
    auto* device = As<TBitmapDevice>(GetDevice());
    if (!device || !device->GetBitmap())
        return ShowMessage(failure);
    // Written beside the file and renamed, in the format that the name's extension tells: a full disk, which a
    // small picture meets only as its file closes, leaves the picture saved before.
    try {
        SafeFile target(file);
        QImageWriter writer(&target.Device(), QFileInfo(file).suffix().toLatin1());
        // A failed write is turned into an exception, so it shares one handler with errors from
        // opening and committing, and Commit is not reached.
        if (!writer.write(device->GetBitmap()->Image()))
            throw FileError(writer.errorString());
        target.Commit();
    } catch (const Error&) {
        ShowMessage(failure);
        // The script goes on past the picture that it did not get: an unattended run ends as failed.
        ReportUnwritten();
    }
}

// Below 10 the scale keeps up to three decimals: 2.5 becomes 2.500 and is cut back to 2.5, and 3
// becomes 3.000 and then 3. The test for the point ends the cutting once the point itself is gone,
// so 9.9996, printed as 10.000, ends as 10 and not as 1. From 10 up it is rounded to a whole
// number.
QString TFormToolManager::ScaleText(double scale)
{
    if (scale < 10) {
        QString text = QString::number(scale, 'f', 3);
        while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
            text.chop(1);
        return text;
    }
    return QString::number(std::llround(scale));
}

void TFormToolManager::SetScaleText(const QString& text)
{
    if (FForm)
        FForm->l_M->setText(text);
}

// The scale changes at once, but the picture follows only when the posted message is served.
void TFormToolManager::ChangeScaleBy(double factor)
{
    if (TPageProjection* projection = GetProjection()) {
        projection->SetScale(projection->GetScale() * factor);
        PostMsg(tm_BreakAndReview, this);
    }
}

// Shows the existing bitmap again; the model is not drawn anew.
void TFormToolManager::Repaint() const
{
    if (FForm)
        FForm->Image->update();
}

void TFormToolManager::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // A handler may free this viewer, for example by quitting, so the reference is tested after
    // each call before a member is touched.
    const Ref<Self> alive = this;
    if (message.FMessage != tm_ReView) {
        // The manager may be its own active tool; without the second test it would call itself
        // without end.
        if (TTool* active = GetActiveTool(); active && active != this) {
            try {
                active->HandleMessage(message, handled);
            } catch (const std::exception&) {
                // A tool's failure leaves the window working.
            }
        }
        if (!alive || handled)
            return;
    }
    Inherited::HandleMessage(message, handled);
    if (!alive || handled)
        return;
    // Set in advance for the cases below; the default takes it back, so that unknown messages stay
    // open for others.
    handled = true;
    switch (message.FMessage) {
    case tm_ToolSelected:
        return on_tm_ToolSelected(message, handled);
    case tm_EndOfPrint:
        return On_tm_EndOfPrint(message, handled);
    case tm_OpenImage:
    case tm_SaveImageAs:
        return;
    case tm_PrintView:
        return on_tm_Print(message, handled);
    case tm_NewScale:
        return On_tm_NewScale(message, handled);
    case tm_ShowAll:
        return on_tm_ShowAll(message, handled);
    case tm_RePaint:
        return Repaint();
    case tm_QuickView:
        return SetQuickView(!FQuickView);
    default:
        handled = false;
    }
}

void TFormToolManager::on_tm_ToolSelected(TZarnoMessage& message, bool& handled)
{
    auto* tool = As<TInteractiveTool>(message.FData.Get());
    if (!tool)
        return;
    // The old tool is deactivated while it is still the active one. The new one gets the current
    // device and input before On_Activate, since it may have missed changes while it was inactive.
    if (auto* old = As<TInteractiveTool>(GetActiveTool()))
        old->On_DeActivate();
    SetActiveTool(tool);
    tool->SetDevice(GetDevice());
    tool->SetInput(GetInput());
    tool->On_Activate();
    handled = true;
    CheckToolItems();
    if (FForm)
        FForm->Image->SetCursor(tool->GetCursor());
}

void TFormToolManager::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    // The drawing lets messages run, and a viewer whose window was closed before it is freed by them.
    const Ref<Self> alive = this;
    Draw([&] { Inherited::On_tm_Review(message, handled); }, true);
    if (!alive)
        return;
    // Read after the drawing, so the status line shows the scale that is in force when it ends.
    if (TPageProjection* projection = GetProjection())
        SetScaleText(ScaleText(projection->GetScale()));
}

// While a drawing runs the request is only noted, and on_tm_Done serves it. A second drawing
// therefore does not start inside the first.
void TFormToolManager::On_tm_BreakAndReview(TZarnoMessage& message, bool& handled)
{
    if (PostponeWhileDrawing(st_BREAK_AND_DOIT))
        handled = true;
    else
        Inherited::On_tm_BreakAndReview(message, handled);
}

void TFormToolManager::on_tm_Done(TZarnoMessage& message, bool& handled)
{
    handled = true;
    if (!Is<TUniversalInterpret>(message.FSender.Get()))
        return;
    // A noted quit or redraw comes before printing, because the picture just finished is already
    // out of date.
    if (Has(st_DIE) || Has(st_BREAK_AND_DOIT))
        return ServePostponed();
    // The test for a running job keeps a drawing that finishes during printing from starting
    // another print.
    if (FCloseAfterPrinting && !PrintJobRuns())
        PostMsg(tm_PrintView, this);
}

// During a drawing the quit is noted for on_tm_Done. Otherwise the window goes first, then the
// base ends the task.
void TFormToolManager::on_tm_QuitTask()
{
    if (PostponeWhileDrawing(st_DIE) || !IsPossibleToQuit())
        return;
    FreeTheForm();
    Inherited::on_tm_QuitTask();
}

void TFormToolManager::On_tm_Keydown(TZarnoKeyEvent& event, bool& handled)
{
    switch (event.Key) {
    case vk::Escape:
        handled = true;
        return PostMsg(tm_BreakInterpret, this);
    // F5 halves the number after "1 :", from 10000 to 5000, and F6 doubles it to 20000. This
    // serves tools that leave these keys unhandled; the pan-and-zoom tool handles them itself.
    case vk::F5:
        handled = true;
        return ChangeScaleBy(0.5);
    case vk::F6:
        handled = true;
        return ChangeScaleBy(2);
    default:
        break;
    }
}

void TFormToolManager::On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled)
{
    TPageProjection* projection = GetProjection();
    if (!FForm || !projection)
        return;
    handled = true;
    // Pixels become model coordinates with three decimals; trimming takes off the padding to the
    // fixed width.
    const TDoubleCoord point = projection->GetModelPoint(event.X, event.Y);
    FForm->l_x->setText(DoubleToStr(point.X, 12, 3).trimmed());
    FForm->l_y->setText(DoubleToStr(point.Y, 12, 3).trimmed());
}

void TFormToolManager::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (event.Button != TMouseButton::mbRight || !FForm)
        return;
    handled = true;
    // The event counts from the corner of the image, while the menu wants a place on the screen.
    FForm->PopupMenu1->popup(FForm->Image->mapToGlobal(QPoint(event.X, event.Y)));
}

// Keeps the model point under the pointer in place. With the centre at 100 and the pointer at 140,
// a factor of 1.5 puts the pointer over 160. The centre moves by 140 - 160 to 80, and the pointer,
// now 60 from it, is over 140 again.
void TFormToolManager::ZoomAbout(const TZarnoMouseEvent& event, double factor)
{
    TPageProjection* projection = GetProjection();
    if (!projection)
        return;
    const TDoubleCoord pivot = projection->GetModelPoint(event.X, event.Y);
    projection->SetScale(projection->GetScale() * factor);
    projection->SetCenterPoint(projection->GetCenterPoint() + pivot -
                               projection->GetModelPoint(event.X, event.Y));
    PostMsg(tm_BreakAndReview, this);
}

void TFormToolManager::On_tm_MouseWheelUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    ZoomAbout(event, kWheelUp);
}

void TFormToolManager::On_tm_MouseWheelDown(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    ZoomAbout(event, kWheelDown);
}

// The running drawing is asked to break, and that message is served, before the page is set up for
// the new size. Only then is a redraw posted.
void TFormToolManager::On_tm_Resize(TZarnoMessage&, bool& handled)
{
    handled = true;
    PostMsg(tm_BreakInterpret, this);
    // The messages that run may be those that free a viewer whose window was closed.
    const Ref<Self> alive = this;
    ProcessMessages();
    if (!alive)
        return;
    if (GetDevice())
        GetDevice()->SetupPage();
    PostMsg(tm_BreakAndReview, this);
}

void TFormToolManager::on_tm_ShowAll(TZarnoMessage&, bool& handled)
{
    handled = true;
    ShowAll();
    PostMsg(tm_BreakAndReview, this);
}

void TFormToolManager::On_tm_NewScale(TZarnoMessage&, bool& handled)
{
    TPageProjection* projection = GetProjection();
    if (!projection)
        return;
    Tf_SetScale dialog;
    dialog.Combo->setCurrentText(QString::number(std::llround(projection->GetScale())));
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    const QString text = dialog.Combo->currentText().trimmed();
    // The entry "Zobraz vše" is no number and becomes 0, so it falls through to showing all, as
    // does a typed zero or negative value.
    const double scale = StringIsFloat(text) ? StrToExtended(text) : 0;
    if (scale > 0) {
        projection->SetScale(scale);
        handled = true;
        PostMsg(tm_BreakAndReview, this);
        return;
    }
    ShowAll();
    PostMsg(tm_BreakAndReview, this);
}

// Prints through the viewer's own interpret. The tile setting of the menu is lent to it for the
// run and the earlier value is put back when DoIt returns.
void TFormToolManager::on_tm_Print(TZarnoMessage&, bool& handled)
{
    handled = true;
    TUniversalInterpret* universal = Universal();
    TInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    const bool wanted = GetTile();
    const std::optional<bool> before = universal ? std::optional(universal->FTile) : std::nullopt;
    if (universal && universal->FTile != wanted)
        universal->FTile = wanted;
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    // The title ends in the window's caption, or in the bare file name when printing to a file.
    print->FTitle = AppString + " " + (FPrintToFileName.isEmpty() ? GetCaption() : ExtractFileName(FPrintToFileName));
    print->FFileName = FPrintToFileName;
    print->FSilentMode = FSilentMode;
    print->DoIt();
    if (universal && before)
        universal->FTile = *before;
}

void TFormToolManager::On_tm_EndOfPrint(TZarnoMessage&, bool& handled)
{
    handled = true;
    if (!FCloseAfterPrinting)
        return;
    // The owners are told before quitting, because the viewer may not exist afterwards.
    PostMsgToOwners(tm_EndOfPrint);
    on_tm_QuitTask();
}

// The pan-and-zoom tool.

KIB_PUBLISH(TViewer, "T_Viewer") {}

TViewer::TViewer()
{
    SetName("Prohlížeč");
}

// The band is drawn with the xor pen set at mouse down, so drawing the same rectangle a second
// time erases it. The corners are put in order first, so a drag may go in any direction. Screen
// rows grow downwards, hence the bottom edge is passed first as the lower model coordinate.
void TViewer::DrawBand()
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    const TPageProjection& projection = *device->GetProjection();
    const QRect band = ShiftRect.normalized();
    device->SetBrush({clWhite, TBrushStyle::bsClear});
    device->Rectangle(projection.GetModelX(band.left()), projection.GetModelY(band.bottom()),
                      projection.GetModelX(band.right()), projection.GetModelY(band.top()));
}

// A press of any button breaks the running drawing, but only the left one starts a band. The
// others stay unhandled and go on to the manager.
void TViewer::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    ProcessMessages();
    PostMsgToOwners(tm_BreakInterpret);
    if (event.Button != TMouseButton::mbLeft || !GetDevice())
        return;
    GetDevice()->SetPen({clGreen, 3, TPenStyle::psSolid, TPenMode::pmXor});
    ShiftRect = QRect(QPoint(event.X, event.Y), QPoint(event.X, event.Y));
    dragging_ = true;
    DrawBand();
    handled = true;
}

// The first call erases the old band and the second draws the new one. The event is left unhandled
// on purpose of the status line: the manager still gets it and shows the coordinates.
void TViewer::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    if (!dragging_ || !event.ActiveDevice)
        return;
    DrawBand();
    ShiftRect.setBottomRight(QPoint(event.X, event.Y));
    DrawBand();
}

void TViewer::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    // The right button is left to the manager, which opens its menu.
    if (event.Button != TMouseButton::mbLeft)
        return;
    handled = true;
    if (!event.ActiveDevice || !dragging_ || !GetDevice())
        return;
    dragging_ = false;
    // Erases the last band. This must happen before ShiftRect changes and while the xor pen is
    // still set; the pen then returns to plain copying.
    DrawBand();
    GetDevice()->SetPen({clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy});
    TPageProjection& projection = *GetDevice()->GetProjection();
    ShiftRect.setBottomRight(QPoint(event.X, event.Y));
    const QRect band = ShiftRect.normalized();
    // A rectangle built from two points counts both end pixels, hence the - 1. Dragging right from
    // 10 to 12 gives a width of 3, so 2, and counts as a click that centres the view. Dragging to
    // 13 gives 3 and fits the view to the band. Either direction is enough.
    if (band.width() - 1 > 2 || band.height() - 1 > 2)
        projection.SetModelView(projection.GetModelRect({band.left(), band.top(), band.right(), band.bottom()}));
    else
        projection.SetCenterPoint(projection.GetModelPoint(event.X, event.Y));
    PostMsgToOwners(tm_BreakAndReview);
}

void TViewer::On_tm_Keydown(TZarnoKeyEvent& event, bool& handled)
{
    TPageProjection* projection = GetDevice() ? GetDevice()->GetProjection() : nullptr;
    switch (event.Key) {
    // Escape stays unhandled here, so the manager gets the key as well.
    case vk::Escape:
        return PostMsg(tm_BreakInterpret, this);
    case vk::F5:
    case vk::F6:
        if (!projection)
            return;
        projection->SetScale(projection->GetScale() * (event.Key == vk::F5 ? 0.5 : 2));
        // The window would change the scale a second time.
        handled = true;
        PostMsgToOwners(tm_BreakAndReview);
        return;
    default:
        return;
    }
}

// The main tool's command.

namespace {

/// What the command to show an element opens: a viewer with the default look, silver behind an element.
TFormToolManager* OpenViewer(TMainTool& tool, TElement* element)
{
    auto* viewer = As<TFormToolManager>(tool.CreateTool("TFormToolManager", "Zobrazovač"));
    if (!viewer)
        return nullptr;
    const auto creator = New<TUniversalKavonScriptCreator>();
    creator->DoIt();
    // The script, the page colour and the input must all be in place before DoIt, which shows the
    // window and posts the first redraw.
    viewer->SetInterpretScript(As<TInterpretScript>(creator->TakeOutput().Release()));
    viewer->GetDevice()->GetPage()->SetColor(element ? clSilver : clWhite);
    viewer->SetInput(element);
    viewer->DoIt();
    return viewer;
}

} // namespace

void RegisterViewerCommand()
{
    RegisterMainCommand(tm_AddView, [](TMainTool& tool, TZarnoMessage& message) { OpenViewer(tool, message.FData); });
    // The commands by which scripts reach the viewer and the list of sheets.
    Publisher<TMainTool>::Extend([](Publisher<TMainTool>& p) {
        // Only posts, so the viewer opens when the main tool serves the message.
        p.Command("AddView", [](TMainTool& tool, TElement* element) { tool.PostMsg(tm_AddView, &tool, element); });
        // Opens the viewer directly, because the print message has to be addressed to it. DoIt has
        // posted the redraw before, so the print request is queued behind it.
        p.Command("PrintElement", [](TMainTool& tool, TElement* element) {
            if (TFormToolManager* viewer = OpenViewer(tool, element))
                viewer->PostMsg(tm_PrintView, viewer);
        });
        p.Command("MapSheets", [](TMainTool& tool, bool) { tool.PostMsg(tm_MapSheets, &tool); });
    });
}

} // namespace kib
