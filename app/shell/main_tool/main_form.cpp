/*
 * Builds the main window: a menu bar, a status line and a central stack of pages where a docked
 * form covers the background picture. The menu items post message codes to the form's tool, start
 * scripts or do small jobs in place, and Action finds them by object name for other code. Hints,
 * texts of the program and timed messages share one label, and MainFrame decides which of them
 * shows. The window's place is read at the end of construction and written on destruction.
 */
#include "app/shell/main_tool/main_form.h"

#include "app/shell/forms/with_widget.h"
#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/minimized_windows.h"
#include "app/shell/plug_ins/plug_in_dialog.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/color.h"
#include "platform/core/error.h"
#include "platform/core/file_version.h"
#include "platform/core/ini_file.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/look.h"
#include "platform/widgets/modal.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

namespace kib {

/// Holds the menu bar and the status line, which shows the hints of the commands.
///
/// A message of the program covers the hints for a while: the pointer passes over one hint after another, and
/// the user would never read it. It goes when its time is up, or when the user clicks or types, and the last
/// hint comes back. The status bar's own timed messages do not serve: the map editor's panels, which share the
/// line, would take the room of the hidden hint and leave the message none.
class MainFrame : public QMainWindow {
public:
    explicit MainFrame(QLabel* status) : status_(status)
    {
        // A QMainWindow is a top-level window by default; this one is a plain child that fills
        // TMainForm's layout.
        setWindowFlags(Qt::Widget);
        setMenuBar(KeyKeepingMenuBar());
        // As plain text, angle brackets in a message appear as written and are not taken for
        // markup.
        status->setTextFormat(Qt::PlainText);
        // With the width ignored, a long text is cut off; otherwise it would raise the minimum
        // width of the whole window.
        status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        statusBar()->addWidget(status, 1);
        messageTime_.setSingleShot(true);
        messageTime_.callOnTimeout(this, [this] { EndMessage(); });
    }

    // A new message during an old one restarts the time. Installing the filter again does not
    // double it, as Qt keeps one entry per filter object. It watches the whole application, so it
    // is installed only while a message shows.
    void ShowMessage(const QString& text, std::chrono::milliseconds shown)
    {
        status_->setText(text);
        messageTime_.start(shown);
        qApp->installEventFilter(this);
    }

    /// A text of the program replaces a message at once.
    void ShowText(const QString& text)
    {
        // Not EndMessage, which would first put the old hint back. The text is also kept as the
        // hint, so it returns after a later message.
        StopMessage();
        hint_ = text;
        status_->setText(text);
    }

    // During a message the hint is only remembered. If hint A shows, a message covers it and hint
    // B arrives, the line goes from the message straight to B.
    void ShowHint(const QString& hint)
    {
        hint_ = hint;
        if (!messageTime_.isActive())
            status_->setText(hint);
    }

protected:
    bool event(QEvent* event) override
    {
        // The base class would pass the tip to the status bar's own showMessage, which hides the
        // widgets in the line. An empty tip, sent when the pointer leaves an item, clears the hint
        // in the same way.
        if (event->type() != QEvent::StatusTip)
            return QMainWindow::event(event);
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is only observed and then passed on, so the click or key that ends a message
        // still does its usual work.
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress)
            EndMessage();
        return QMainWindow::eventFilter(watched, event);
    }

private:
    // Leaves the text as it is; the caller decides what shows next.
    void StopMessage()
    {
        messageTime_.stop();
        qApp->removeEventFilter(this);
    }

    void EndMessage()
    {
        StopMessage();
        status_->setText(hint_);
    }

    // Shared with TMainForm, which reads the shown text from it; the status bar becomes its Qt
    // parent and deletes it.
    QLabel* status_;
    // While it runs, a message is showing; ShowHint relies on that.
    QTimer messageTime_;
    /// What shows once a message has gone.
    QString hint_;
};

namespace {

const QString kSection = "MainForm";

/// The main window as scripts reach it, through the world's ApplicMainForm.
class MainFormObject : public Object {
    KIB_CLASS(MainFormObject, Object)

public:
    explicit MainFormObject(QWidget& form) : form_(form) {}
    QWidget* Widget() const { return &form_; }

private:
    QWidget& form_;
};

KIB_PUBLISH_AS(MainFormObject, "TMainForm", "f_Main")
{
    for (const char* name : {"Caption", "WindowState"})
        PublishWidgetProperty<QString>(p, name);
    for (const char* name : {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight"})
        PublishWidgetProperty<int>(p, name);
    PublishWidgetProperty<bool>(p, "Visible");
}

} // namespace

/// A menu item; one without a caption is a separator.
struct TMainForm::Command {
    // The object name by which Action finds the item; it can stay empty if nobody looks the item
    // up.
    QString name;
    QString caption;
    std::function<void()> run;
    QString icon;
    QString shortcut;
    QString hint;
};

TMainForm::TMainForm(QString iniFileName) : iniFileName_(std::move(iniFileName)), status_(new QLabel)
{
    const TFileVersion version(QApplication::applicationFilePath());
    AppString = version.ProductName();
    setWindowTitle(version.ProductName() + " verze " + version.FileVersion());

    frame_ = new MainFrame(status_);
    auto* background = new QLabel;
    background->setPixmap(Icon("kib").pixmap(128, QIcon::Disabled));
    background->setAlignment(Qt::AlignCenter);
    auto* client = new QWidget;
    (new QStackedLayout(client))->addWidget(background);
    frame_->setCentralWidget(client);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(frame_);

    // The menus need frame_, since AddMenu fills its menu bar and Action searches there.
    AddFileAndViewMenus();
    AddOtherMenus();
    AutoSaveTimer.callOnTimeout(this, Posts(tm_AutoSaveTime));
    forScripts_ = std::make_unique<MainFormObject>(*this);
    Application().FMainForm = forScripts_.get();
    Application().FHintColor = clLime;
    // The callback holds this form, so the destructor has to clear it. The hint colour was set
    // before it was in place, hence the direct call that follows.
    Application().changed = [this] { FollowApplication(); };
    FollowApplication();
    ReadPlace();
}

void TMainForm::FollowApplication()
{
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(ColorToArgb(Application().FHintColor)));
    QToolTip::setPalette(hints);
    // The exchange stores the new hint and returns the old one. Only a real change reaches the
    // status line, so a new hint colour alone does not overwrite a text shown there since.
    if (std::exchange(shownHint_, Application().FHint) != Application().FHint)
        frame_->ShowHint(shownHint_);
}

TMainForm::~TMainForm()
{
    // Done first, so that no change of the application settings can call into a form that is being
    // destroyed.
    Application().changed = nullptr;
    // The docked form belongs to its tool.
    if (docked_)
        docked_->setParent(nullptr);
    WritePlace();
}

void TMainForm::AddMenu(const QString& caption, std::initializer_list<Command> commands)
{
    QMenu* menu = MenuBar().addMenu(caption);
    for (const Command& command : commands) {
        if (command.caption.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        // With the form as context, the connection ends when the form is destroyed.
        QAction* action = menu->addAction(command.caption, this, command.run);
        action->setObjectName(command.name);
        action->setShortcut(command.shortcut);
        // Comes back as a status tip event, which MainFrame turns into a hint.
        action->setStatusTip(command.hint);
        if (!command.icon.isEmpty())
            action->setIcon(Icon(command.icon));
    }
}

void TMainForm::AddFileAndViewMenus()
{
    AddMenu("&Soubor", {{"a_NewProject", "&Nový projekt", Posts(tm_NewProject), "new"},
                        {"a_OpenProject", "&Otevřít Projekt", Posts(tm_Open), "open"},
                        {"a_SaveProject", "&Uložit Projekt", Posts(tm_Save), "save"},
                        {"a_SaveProjectAs", "Uložit &projekt pod názvem", Posts(tm_SaveAs), "save-as"},
                        {"a_ArchiveProjectAs", "&Zálohovat projekt pod názvem", Posts(tm_Archive), "archive"},
                        {},
                        {"a_Exit", "&Konec aplikace", Posts(tm_QuitTask), "exit"}});
    AddMenu("&Zobrazení",
            {{"a_GraphicEditor", "Grafický &editor", Posts(tm_SwitchEditor), "", "",
              "Zobrazení grafického editoru"},
             {},
             {"a_RYN", "Editor jazyka RYN", Posts(tm_ScriptEditor), "script", "Ctrl+E",
              "Zobrazení okna editoru jazyka RYN"},
             {"a_WorldModel", "Struktura světa", [this] { Explore(World()); }, "tree", "Ctrl+W",
              "Zobrazení struktury světa ZARNOu"},
             {"a_ToolModel", "Struktura nástrojů", [this] { Explore(GetTool()); }, "tree", "Ctrl+T",
              "Zobrazení struktury nástrojového modelu"},
             {"a_ObjectModel", "Struktura objektového modelu", [this] { Explore(World()->GetObjectModel()); },
              "tree", "Ctrl+O", "Zobrazení struktury objektového modelu"},
             {},
             {"a_SilentRyn", "RYN v tichém módu", [this] { ChooseAndRunScript(); }, "run", "Ctrl+X",
              "Umožní vybrat skript a pustí jej bez okna editoru"},
             {},
             {"a_StatusBar", "&Stavový řádek",
              [this] { frame_->statusBar()->setVisible(Action("a_StatusBar").isChecked()); }, "", "",
              "Zobrazení stavového řádku"},
             {"", "Minimalizovaná okna", ArrangeMinimizedWindows}});

    for (const char* name : {"a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs", "a_GraphicEditor"})
        Action(name).setEnabled(false);
    // Qt flips the mark on a click, before the posted command has run; MapEditorSwitch then sets
    // it to the real state. That does not start the command again, because setChecked does not
    // emit triggered.
    Action("a_GraphicEditor").setCheckable(true);
    Action("a_StatusBar").setCheckable(true);
    // Matches the bar, which is visible at first. The item's function runs after Qt has flipped
    // the mark, so it reads the new state.
    Action("a_StatusBar").setChecked(true);
}

void TMainForm::AddOtherMenus()
{
    const auto editPlugIns = [this] {
        TPlugInDialog dialog(*World(), this);
        RunModal(dialog);
    };
    AddMenu("&Nastavení", {{"a_Options", "Vlastnosti aplikace", Posts(tm_SetOptions), "options"},
                           {"a_PlugIns", "Rozšiřující moduly (Plug-ins)", editPlugIns, "plug-in"},
                           {"a_ColorPalette", "Barevná paleta", Posts(tm_Palette), "palette"}});
    AddMenu("&Projekt",
            {{"a_DataImport", "Import dat", Posts(tm_Import), "import"},
             {"a_DataExport", "Export dat", Posts(tm_Export), "export"},
             {"a_LayerImport", "Import vrstev", RunsScript(R"(KIB\ImportLayers.ryn)"), "import"},
             {"a_DivideProject", "Dělení projektu", RunsScript(R"(KIB\Etc\Div\Deleni_Projektu.ryn)")},
             {"a_Reports", "Výpočty a sestavy", RunsScript(R"(KIB\Sestavy.ryn)")},
             {"a_PlansOnComputer", "Plány na počítači", RunsScript(R"(KIB\Plan\Catalogue.ryn)")},
             {"a_Owners", "Majitelé", RunsScript(R"(KIB\Plan\Owners.ryn)")},
             {"a_SolvikaTransfer", "Přenos dat do mobilu", WritesMainTool("SolvikaTransfer")},
             {"a_CentralDatabase", "Centrální databáze LHP", RunsScript(R"(KIB\Plan\Central.ryn)")},
             {},
             {"a_ProjectOptions", "Vlastnosti Projektu", Posts(tm_SetUpProject), "properties"},
             {"a_ProjectManager", "Další...", Posts(tm_ProjectManager)}});
    AddMenu("Ná&pověda", {{"a_Help", "Nápověda k programu", Posts(tm_Help), "help", "F1"},
                          {"a_HelpRYN", "Nápověda RYN", RunsScript(R"(KIB\Etc\Help\Help_RYN.ryn)")},
                          {"a_About", "O aplikaci", Posts(tm_About), "about"},
                          {"a_Version", "&Verze", RunsScript(R"(KIB\Etc\Verze\Verze_Info.ryn)")},
                          {"tst", "tst", Posts(tm_TestForm)},
                          {"a_ToolModelToXml", "1", Posts(tm_SaveToolModelXml)},
                          {"a_ToolModelFromXml", "2", Posts(tm_LoadToolModelXml)}});
    // Hidden items stay in their menu and Action still finds them, so they can be made visible
    // again by name.
    for (const char* name : {"tst", "a_ToolModelToXml", "a_ToolModelFromXml"})
        Action(name).setVisible(false);
}

// The tool is looked up when the item is chosen, not when the menus are built, and without a tool
// the choice does nothing. As the code is posted, the work starts from the message queue and not
// inside the menu's handler. The function holds this form and must not outlive it.
std::function<void()> TMainForm::Posts(int code) const
{
    return [this, code] {
        if (TTool* tool = GetTool())
            tool->PostMsg(code, tool);
    };
}

// Like Posts, but the script waits for the end of a command that is still running.
std::function<void()> TMainForm::RunsScript(const QString& script) const
{
    return [this, script] {
        if (TTool* tool = GetTool())
            RunScriptAsCommand(*tool, script);
    };
}

// Writing true to the property is itself the command; no message is sent.
std::function<void()> TMainForm::WritesMainTool(const QString& property) const
{
    return [this, property] {
        if (TTool* tool = GetTool())
            tool->SetPropertyByName(property, Value(true));
    };
}

void TMainForm::Explore(TElement* element) const
{
    if (TTool* tool = GetTool())
        tool->PostMsg(tm_Explore, tool, element);
}

void TMainForm::ChooseAndRunScript() const
{
    // A cancelled dialog gives no file name, and nothing runs.
    if (const auto script =
            ChooseFileToOpen("Vyberte skript pro Spuštění", "Skripty ZARNOu (*.RYN)|*.ryn", ScriptFolder))
        RunsScript (*script)();
}

QAction& TMainForm::Action(const QString& name) const
{
    // The search goes down through the menus, whose children the actions are. An unknown name
    // throws, so callers can use the reference without a test and a misspelt name shows at once.
    auto* action = MenuBar().findChild<QAction*>(name);
    if (!action)
        throw Error("Hlavní okno nemá příkaz " + name);
    return *action;
}

QMenuBar& TMainForm::MenuBar() const
{
    return *frame_->menuBar();
}

QStatusBar& TMainForm::StatusBar() const
{
    return *frame_->statusBar();
}

QString TMainForm::GetStatusText() const
{
    // This is the text on show, which during a timed message is that message and not the hint
    // beneath it.
    return status_->text();
}

void TMainForm::SetStatusText(const QString& text)
{
    frame_->ShowText(text);
}

void TMainForm::ShowStatusMessage(const QString& text, std::chrono::milliseconds shown)
{
    frame_->ShowMessage(text, shown);
}


int TMainForm::GetMenuBarWidth() const
{
    // Gives 0 for a bar of free width, the same value that frees it in SetMenuBarWidth.
    return MenuBar().minimumWidth();
}

void TMainForm::SetMenuBarWidth(int width)
{
    // A positive width fixes the bar: 300 sets both limits to 300. Zero or less gives a minimum of
    // 0 and Qt's largest maximum, so the layout decides again.
    MenuBar().setMinimumWidth(std::max(width, 0));
    MenuBar().setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
}

void TMainForm::Dock(TZARNOForm& form)
{
    docked_ = &form;
    // The Qt::Widget flag turns a form that was a window of its own into a child of the central
    // widget.
    form.setParent(frame_->centralWidget(), Qt::Widget);
    auto* pages = static_cast<QStackedLayout*>(frame_->centralWidget()->layout());
    // The background is page 0, so the form gets a page after it and has to be made current to be
    // seen.
    pages->setCurrentIndex(pages->addWidget(&form));
    SetAcceptDropFiles(true);
}

bool TMainForm::FormKeyDown(int key, TShiftState shift)
{
    // Without a docked form the key counts as not handled.
    return docked_ && docked_->FormKeyDown(key, shift);
}

void TMainForm::StartSizeMove()
{
    // The docked form is only a child of the window being sized, so the start and the end are
    // passed on to it.
    TZARNOForm::StartSizeMove();
    if (docked_)
        docked_->StartSizeMove();
}

void TMainForm::EndSizeMove()
{
    TZARNOForm::EndSizeMove();
    if (docked_)
        docked_->EndSizeMove();
}

bool TMainForm::CloseQuery()
{
    // Until closing is allowed, the window refuses and posts the same quit command as the menu's
    // exit item, which leaves the decision to the tool.
    if (!GetIsPossibleToClose())
        Posts(tm_QuitTask)();
    return GetIsPossibleToClose();
}

void TMainForm::ReadPlace()
{
    // At first it takes most of the screen, whatever size that has.
    QRect place = screen()->availableGeometry();
    // Margins are a 24th of the screen's width or height, doubled at the bottom. A free area of
    // 1920 by 1080 at (0, 0) loses 80 left and right, 45 above and 90 below, which gives a window
    // of 1760 by 945 at (80, 45).
    place -= QMargins(place.width(), place.height(), place.width(), 2 * place.height()) / 24;
    try {
        const IniFile ini(iniFileName_);
        // Each entry has the designed value as its default, so a file that lacks some of them
        // still gives a full rectangle.
        place = {ini.ReadInteger(kSection, "Left", place.x()), ini.ReadInteger(kSection, "Top", place.y()),
                 ini.ReadInteger(kSection, "Width", place.width()),
                 ini.ReadInteger(kSection, "Height", place.height())};
    } catch (const FileError&) {
        // The designed place will do.
    }
    // The size is taken over even if the corner is not: a place 800 wide starting at x = 2000
    // misses a single screen of 1920, and the window is then not moved.
    resize(place.size());
    // The monitor that the window was last on may be gone.
    if (screen()->virtualGeometry().intersects(place))
        move(place.topLeft());
}

void TMainForm::WritePlace() const
{
    // An unattended run has no screen of the user's: its place would move the next window.
    if (UnattendedRequested())
        return;
    // This runs in the destructor, where an escaping exception would end the program, so a file
    // error has to be caught here.
    try {
        IniFile ini(iniFileName_, IniFile::Saving::OnRequest);
        // Qt's x and y include the window frame, as move expects, while width and height leave it
        // out, as resize expects. Mixing the two kinds would shift the window at each start.
        ini.WriteInteger(kSection, "Left", x());
        ini.WriteInteger(kSection, "Top", y());
        ini.WriteInteger(kSection, "Width", width());
        ini.WriteInteger(kSection, "Height", height());
        ini.Save();
    } catch (const FileError&) {
        // Saving the options has already reported an ini file that cannot be written.
    }
}

} // namespace kib
