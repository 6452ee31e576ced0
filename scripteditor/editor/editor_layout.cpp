/*
 * Builds the controls of the editor window and keeps them in step with the active page. The
 * commands in menus and toolbars are actions made by Command, which hands them the page that is in
 * front when they fire, so one action can sit in several menus. Refresh derives tab captions,
 * status panels, enabled states and the lamp from the documents and running_, and has to run after
 * each change of these. The menus for a tab and for the encoding are built anew for each use and
 * tied to one page.
 */
#include "kernel/technology.h"
#include "kernel/values/type_elements.h"
#include "platform/core/paths.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/look.h"
#include "script/dialect/program.h"
#include "scripteditor/editor/editor_form.h"
#include "scripteditor/user_action.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace kib {

namespace {

using ActionGroups = std::initializer_list<QList<QAction*>>;

/// With separators between the groups.
void AddGroups(QWidget& menuOrBar, ActionGroups groups)
{
    for (const QList<QAction*>& group : groups) {
        auto* separator = new QAction(&menuOrBar);
        separator->setSeparator(true);
        // Tested before the group is added, so there is a separator between groups but none at the
        // top: three groups in an empty menu get two. An unused separator still belongs to
        // menuOrBar and is freed with it.
        if (!menuOrBar.actions().isEmpty())
            menuOrBar.addAction(separator);
        menuOrBar.addActions(group);
    }
}

QMenu* PopupMenu(QWidget& parent)
{
    auto* menu = new QMenu(&parent);
    // popup() returns while the menu is still open, so the menu cannot live on the caller's stack
    // and frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

QLabel* AddPanel(QStatusBar& bar, int width, Qt::Alignment alignment)
{
    QLabel* panel = PlainLabel();
    panel->setWordWrap(false);
    panel->setMinimumWidth(width);
    panel->setAlignment(alignment | Qt::AlignVCenter);
    bar.addWidget(panel);
    return panel;
}

QString TabHint(const QString& fileName)
{
    // A path below the program folder loses that prefix, in whatever letter case it is written;
    // other paths are shown whole.
    return fileName.startsWith(ProgramFolder(), Qt::CaseInsensitive) ? fileName.mid(ProgramFolder().size())
                                                                     : fileName;
}

QString RootText(const TRYNDocument& document, const TWorld* world)
{
    const TElement* root = document.RootElement;
    // An element that has expired must not look like one that was never set. EvalRYN refuses to
    // run against the first, which leaves the panel empty, and runs the second against the world.
    if (!document.IsScript() || document.RootElement.Expired())
        return {};
    return !root || root == world ? "WORLD" : root->GetName() + ':' + root->ClassName();
}

} // namespace

QAction* TRynEditor_Form::Command(const QString& caption, const QString& icon, const QKeySequence& key,
                                  std::function<void(TRYNDocument&)> execute)
{
    auto* action = new QAction(icon.isEmpty() ? QIcon() : Icon(icon), caption, this);
    action->setShortcut(key);
    // The page is looked up when the action fires, not when it is made, so the action follows the
    // user from tab to tab.
    connect(action, &QAction::triggered, this,
            [this, execute] { RunUserAction([&] { execute(*ActiveDocument()); }); });
    // Ties the action to the window itself, so that its shortcut does not depend on the menus or
    // bars that it is put into.
    addAction(action);
    return action;
}

void TRynEditor_Form::CreatePanes()
{
    Pages = new QTabWidget;
    Pages->setMovable(true);
    Pages->setDocumentMode(true);
    // After a page is closed its left neighbour comes to the front, and that is the page which
    // CloseDocument then activates.
    Pages->tabBar()->setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
    Pages->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Pages->tabBar(), &QWidget::customContextMenuRequested, this, &TRynEditor_Form::ShowTabMenu);
    // A click on a tab does not go through Activate, so the panels and commands would otherwise
    // keep showing the previous page.
    connect(Pages, &QTabWidget::currentChanged, this, &TRynEditor_Form::Refresh);

    RMemo = new QPlainTextEdit;
    RMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    RMemo->setPlaceholderText("Výsledek");
    variables_ = new QTreeWidget;
    variables_->setHeaderLabels({"Proměnná", "Hodnota"});
    variables_->setRootIsDecorated(false);

    auto* results = new QSplitter(Qt::Vertical);
    results->addWidget(RMemo);
    results->addWidget(variables_);
    auto* panes = new QSplitter;
    panes->addWidget(Pages);
    panes->addWidget(results);
    // Extra width goes to the pages, while the results keep theirs. The sizes 670 and 230 add up
    // to the 900 that the constructor gives the window.
    panes->setStretchFactor(0, 1);
    panes->setSizes({670, 230});
    setCentralWidget(panes);

    caretPanel_ = AddPanel(*statusBar(), 100, Qt::AlignHCenter);
    modifiedPanel_ = AddPanel(*statusBar(), 150, Qt::AlignHCenter);
    encodingPanel_ = AddPanel(*statusBar(), 170, Qt::AlignLeft);
    rootPanel_ = AddPanel(*statusBar(), 300, Qt::AlignLeft);
}

void TRynEditor_Form::CreateMenus()
{
    using Page = TRYNDocument;
    const auto key = [](const char* text) { return QKeySequence(text); };

    QAction* create = Command("Nový soubor", "new", {}, [this](Page& p) { NewDocument(p.RootElement); });
    QAction* open =
        Command("&Otevřít", "open", key("Ctrl+O"), [this](Page& p) { OpenChosenFile(p.RootElement); });
    save_ = Command("&Uložit", "save", key("Ctrl+S"), [this](Page& p) { SaveDocument(p, false); });
    QAction* saveAs = Command("Uložit jako...", "save-as", {}, [this](Page& p) { SaveDocument(p, true); });
    QAction* closePage = Command("Zavřít ", "close", {}, [this](Page& p) { CloseDocument(p); });
    // Command takes a single key, so the two are set afterwards.
    closePage->setShortcuts({key("Ctrl+W"), key("Alt+X")});
    QAction* codePage = Command("Kódová stránka", "code-page", {}, [this](Page& p) { ShowEncodingMenu(p); });
    run_ = Command("Spustit RYN", "run", key("F9"), [this](Page&) { EvalRYN(); });
    break_ = Command("Přerušit", "abort", key("Ctrl+F2"), [this](Page&) {
        // A script can free its own interpreter, so there may be none left to break.
        if (FCmd)
            FCmd->SetBreak(true);
        // A compiled program that the script runs heeds no script's break. While the editor takes input, a
        // program runs only on this thread, inside the script or one that the script waits for.
        if (running_)
            TRynProgram::TerminateAll();
    });
    // Refresh enables the link commands only while the caret is on a link, so the path is not
    // empty when they fire from a menu.
    linkInPage_ =
        Command("Otevřít odkaz v nové záložce", {}, {}, [this](Page& p) { OpenLinkInPage(p.LinkAtCaret()); });
    linkInWindow_ =
        Command("Otevřít odkaz v novém okně", {}, {}, [this](Page& p) { OpenLinkInWindow(p.LinkAtCaret()); });
    QAction* quit = Command("Zavřít editor", "exit", {}, [this](Page&) { close(); });
    AddGroups(*menuBar()->addMenu("&Soubor"),
              {{open, save_, saveAs, closePage}, {codePage}, {run_, break_, linkInPage_}, {quit}});

    QAction* cut = Command("Cu&t", "cut", key("Ctrl+X"), &Page::cut);
    QAction* copy = Command("&Copy", "copy", key("Ctrl+C"), &Page::copy);
    QAction* paste = Command("&Paste", "paste", key("Ctrl+V"), &Page::paste);
    QAction* undo = Command("&Undo", "undo", key("Ctrl+Z"), &Page::undo);
    QAction* redo = Command("&Redo", {}, key("Ctrl+Shift+Z"), &Page::redo);
    QAction* controlChars = Command("C&ontrol Chars", {}, key("Ctrl+K"), [](Page& p) {
        p.setEolVisibility(!p.eolVisibility());
        // Reads the state that the line before has just set, so white space follows the line ends
        // and one key shows or hides both.
        p.setWhitespaceVisibility(p.eolVisibility() ? Page::WsVisible : Page::WsInvisible);
    });
    AddGroups(*menuBar()->addMenu("Edit"), {{cut, copy, paste}, {undo, redo}, {controlChars}});

    menuBar()->addMenu("Hledání")->addActions(
        {Command("&Hledat..", "find", key("Ctrl+F"), [this](Page& p) { search_.Start(p, false); }),
         Command("Hledat další ...", {}, key("F3"), [this](Page& p) { search_.Repeat(p); }),
         Command("Nahradit", {}, key("Ctrl+R"), [this](Page& p) { search_.Start(p, true); })});
    CreateOptionsMenu();
    menuBar()->addMenu("Help")->addAction(Command("Nápověda k RYN", "help", {}, [this](Page&) {
        if (RealWorld && RealWorld->GetMainTool())
            RealWorld->GetMainTool()->SetPropertyStringByName("ExecuteScript",
                                                              R"(KIB\Etc\Help\Help_RYN.ryn)");
    }));

    // One menu serves all pages. Its commands act on the active page, which is the one clicked, as
    // only the page in front can receive the click.
    documentMenu_ = new QMenu(this);
    AddGroups(*documentMenu_, {{closePage, save_, saveAs},
                               {copy, cut, paste, undo},
                               {codePage},
                               {run_},
                               {linkInPage_, linkInWindow_}});
    AddGroups(*addToolBar("Soubor"), {{create, open, save_, saveAs}, {copy, cut, paste, undo}});
}

void TRynEditor_Form::CreateOptionsMenu()
{
    using Page = TRYNDocument;
    QMenu* menu = menuBar()->addMenu("Options");
    const auto addOption = [&](const QString& caption, auto get, auto set) {
        // Sets the opposite of what the page has, and does not look at the tick of the action,
        // which may still show another page's state.
        QAction* option = Command(caption, {}, {}, [=](Page& p) { (p.*set)(!(p.*get)()); });
        option->setCheckable(true);
        menu->addAction(option);
        // These settings belong to each page, so the ticks are read from the active one whenever
        // the menu opens.
        connect(menu, &QMenu::aboutToShow, option,
                [=, this] { option->setChecked((ActiveDocument()->*get)()); });
    };
    addOption("&Auto indent mode", &Page::autoIndent, &Page::setAutoIndent);
    addOption("Use tab cha&racters", &Page::indentationsUseTabs, &Page::setIndentationsUseTabs);
}

void TRynEditor_Form::CreateRunBar()
{
    diode = new QLabel;
    diode->setFixedSize(12, 12);
    b_Run = new QPushButton(run_->icon(), run_->text());
    // A click on the button leaves the keyboard focus in the text.
    b_Run->setFocusPolicy(Qt::NoFocus);
    // Goes through the action, so that the button and F9 take the same path.
    connect(b_Run, &QPushButton::clicked, run_, &QAction::trigger);
    cb_Vycet = new QCheckBox("Výčet");

    QToolBar* bar = addToolBar("Spuštění");
    bar->layout()->setSpacing(6);
    bar->addWidget(diode);
    bar->addWidget(b_Run);
    bar->addAction(break_);
    bar->addWidget(cb_Vycet);
}

void TRynEditor_Form::ShowTabMenu(QPoint position)
{
    // Beside the tabs tabAt gives -1, for which widget() returns null, and no menu appears.
    auto* document = static_cast<TRYNDocument*>(Pages->widget(Pages->tabBar()->tabAt(position)));
    if (!document)
        return;
    QMenu* menu = PopupMenu(*this);
    // The entries act on the tab that was clicked, which need not be the active one. With the
    // document as the context of the connection, an entry does nothing once its page has been
    // freed.
    menu->addAction(Icon("close"), "Zavřít ", document, [=, this] { CloseDocument(*document); });
    menu->addAction(Icon("save"), "&Uložit", document, [=, this] { SaveDocument(*document, false); });
    menu->addAction(Icon("save-as"), "Uložit jako...", document,
                    [=, this] { SaveDocument(*document, true); });
    menu->popup(Pages->tabBar()->mapToGlobal(position));
}

void TRynEditor_Form::ShowEncodingMenu(TRYNDocument& document)
{
    QMenu* menu = PopupMenu(*this);
    auto* choices = new QActionGroup(menu);
    const auto addChoice = [&](const QString& caption, DocumentEncoding encoding) {
        QAction* choice = menu->addAction(
            caption, &document, [this, &document, encoding] { ChangeDocumentEncoding(document, encoding); });
        choices->addAction(choice)->setCheckable(true);
        // Exactly one choice is ticked: "UTF-8 BOM" if the page has just that encoding, the other
        // one in every other case.
        choice->setChecked((document.Encoding() == kUtf8WithBOM) == (encoding == kUtf8WithBOM));
    };
    addChoice("WIndows - 1250", kAnsi1250);
    addChoice("UTF-8 BOM", kUtf8WithBOM);
    menu->popup(QCursor::pos());
}

void TRynEditor_Form::Refresh()
{
    for (TRYNDocument* document : FDocuments) {
        // The user can drag tabs while FDocuments keeps the order of making, so the two indexes
        // may differ and the tab has to be looked up.
        const int page = Pages->indexOf(document);
        // A tab takes a single ampersand as the mark of a shortcut key; "a&b.ryn" must be passed
        // as "a&&b.ryn" to be shown as it is.
        Pages->setTabText(page, document->Caption().replace('&', "&&"));
        Pages->setTabToolTip(page, TabHint(document->FileName()));
    }
    TRYNDocument& active = *ActiveDocument();
    int line = 0, column = 0;
    active.getCursorPosition(&line, &column);
    // The editor counts from zero, so a caret at the very start shows as 1:1.
    caretPanel_->setText(QString("%1:%2").arg(line + 1).arg(column + 1));
    modifiedPanel_->setText(active.Modified() ? "■" : "-");
    encodingPanel_->setText(EncodingName(active.Encoding()));
    rootPanel_->setText(RootText(active, RealWorld));

    save_->setEnabled(active.Modified());
    run_->setEnabled(active.IsScript() && !running_);
    // The button is a plain widget that does not follow the action's state by itself.
    b_Run->setEnabled(run_->isEnabled());
    break_->setEnabled(running_);
    linkInPage_->setEnabled(!active.LinkAtCaret().isEmpty());
    linkInWindow_->setEnabled(linkInPage_->isEnabled());

    const QString idle = active.IsScript() ? "lime" : "gray";
    const QString lamp = "border-radius: 6px; background: " + (running_ ? "red" : idle);
    // Refresh runs on every move of the caret, and setting a style sheet makes Qt style the widget
    // afresh, so it is set only when the colour changes.
    if (diode->styleSheet() != lamp)
        diode->setStyleSheet(lamp);
}

void TRynEditor_Form::ShowResults()
{
    variables_->clear();
    // Without an interpreter both panes stay empty, as EvalRYN cleared the result before the run.
    if (!FCmd)
        return;
    RMemo->setPlainText(FCmd->GetResultLines().join('\n'));
    // The tree owns the items through their parent and holds the values as text, so it stays valid
    // when the next run frees the variables.
    for (const TTypeElement* variable : FCmd->GetVars()->ElementsOf<TTypeElement>())
        new QTreeWidgetItem(variables_, {variable->GetName(), variable->GetAsString()});
}

} // namespace kib
