/*
 * Drives a running shell through commands, scripts, menu actions and synthetic input events, and
 * checks what the user would meet: prompts, protocol text, windows, status texts and stored
 * options. Most cases write their ini options, scripts and projects into the test folder first,
 * then call Start(), act, and look at the result. Much of the work travels as posted messages, so
 * Settle() stands between an action and the checks that depend on it. A dialog is answered by a
 * ModalOperator and a question by a queued answer, and both have to be in place before the action
 * that asks. Restarts are played by starting again on the same folder, so what survives must have
 * come from its files.
 */
#include "app/shell/forms/form_tool.h"
#include "app/shell/main_tool/minimized_windows.h"
#include "app/shell/plug_ins/plug_ins.h"
#include "app/shell/progress/progress_monitor.h"
#include "app/shell/protocol/text_devices.h"
#include "app/shell/protocol/text_form.h"
#include "kernel/model_file/loader.h"
#include "kernel/reflection/publisher.h"
#include "script/command_line.h"
#include "platform/dataset/database.h"
#include "platform/widgets/modal.h"
#include "tables/table_element.h"
#include "tests/support/listening_command.h"
#include "tests/support/running_shell.h"
#include "tests/support/window_support.h"

#include <QAction>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusTipEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gmock/gmock.h>

#include <malloc.h>

#include <optional>

namespace kib::test {
namespace {

/// A command that never looks at its break: it calls `midway`, lets the window's input in, and runs on to its
/// end.
class TDeafCommand : public TTool {
    KIB_CLASS(TDeafCommand, TTool)

public:
    void DoIt() override
    {
        // An empty std::function throws when it is called, so a test sets midway before a script
        // reaches DoIt().
        midway();
        LetMessagesRun(true);
        // Set as the last step: true proves that the command ran to its end and was not cut off by
        // the break.
        ran = true;
    }

    // Static, because the script creates the command by its class name and the test never holds
    // the object. Both values outlive a test, so a test sets them anew before its run.
    static inline std::function<void()> midway;
    static inline bool ran = false;
};

} // namespace

KIB_PUBLISH(TDeafCommand, "tests") {}
KIB_PUBLISH(TListeningCommand, "tests") {}

namespace {

class MainToolTest : public RunningShell, public testing::Test {
protected:
    void Quit()
    {
        // Quitting asks for confirmation, so the answer must be waiting before the command runs;
        // without it the program goes on.
        prompt.QueueAnswer(Answer::Yes);
        Command(tm_QuitTask);
    }

    /// Started with a map editor whose one tool is its window "GW", which it answers.
    TFormTool* StartWithEditor()
    {
        SetOption("EditorOn", "True");
        SetOption("EditorDataScript", "");
        folder.WriteScript("kib/EditorStart.RYN", "");
        // WriteScript hands back the path of the script, which becomes the option. The script
        // makes EDITOR the active element, and the lines after it work on that element: they give
        // it the class TTechnology and add the tool GW, whose class is set through LastTool.
        SetOption("EditorScript", folder.WriteScript("editor.ryn", R"(
            SystemRegister.CreateElement(TToolModel, EDITOR)
            ActiveElement = SystemRegister.EDITOR
            ElementClassName = "TTechnology"
            NewToolName = "GW"
            LastTool.ElementClassName = "TFormTool")"));
        Start();
        // Gives null when no editor was built or it has another class, and also when GW is missing
        // or is no TFormTool. Callers therefore assert the result before they use it.
        auto* editor = As<TTechnology>(tool->GetEditor());
        return editor ? As<TFormTool>(editor->GetToolByName("GW")) : nullptr;
    }
};

TEST_F(MainToolTest, StartsSilentlyAndTakesNoScriptOrIniFileForAProject)
{
    // A full copy of the working ini file with one line more, so that the run differs from a usual
    // one just by Profil. The added line belongs to the section that the copied file ends with.
    const QString ini = folder.Write("other.ini", ReadBytes(folder.Path("KIB.INI")) + "Profil=other\r\n");
    // The script copies Profil into EndScript. The value "other" can arrive there only if the ini
    // file was taken in before the script ran, although it stands second among the arguments.
    Start({folder.WriteScript("start.ryn", "MainTool.Options.EndScript = MainTool.Options.Profil"), ini});
    EXPECT_EQ(prompt.Texts() + prompt.ProtocolLines(), QStringList());
    EXPECT_EQ(tool->OptionPropString("EndScript"), "other");
    EXPECT_EQ(tool->GetText(), "Inicializace O.K.");
    EXPECT_FALSE(tool->MainForm()->Action("a_SaveProject").isEnabled());
}

TEST_F(MainToolTest, RootIniMovesTheRootFolder)
{
    folder.Write("Root.ini", "[OPTIONS]\nRootDirectory=" + folder.Path("root").toUtf8());
    // The project directory is relative here, so the expected root/plany shows that it is resolved
    // against the moved root and not against the folder where Root.ini lies.
    folder.Write("root/KIB.INI", "[Options]\nProjectDirectory=plany\nDontViewProjectIntroDialog=True");
    Start();
    EXPECT_EQ(tool->GetOptions()->GetProjectDirectory(), folder.Path("root/plany"));
    // The model is missing on purpose: the complaint names the path that was searched, which shows
    // that the model too is looked for under the new root.
    EXPECT_THAT(prompt.Texts(), testing::Contains("Nelze nalézt soubor " + folder.Path("root/Model.Ryn")));
}

TEST_F(MainToolTest, ClosingTheWindowOnlyAsks)
{
    Start();
    // No answer is queued for the question, and the window has to stay open and the program
    // running.
    tool->MainForm()->close();
    Settle();
    EXPECT_EQ(prompt.Texts(), QStringList("Opravdu ukončit aplikaci ?"));
    EXPECT_TRUE(tool->MainForm()->isVisible());
    EXPECT_FALSE(tool->Terminated());
}

TEST_F(MainToolTest, OptionsAndTheWindowSizeSurviveARestart)
{
    SetOption("DontViewProjectIntroDialog", "False");
    Start();
    Script("ApplicMainForm.Width = {700}\nApplicMainForm.Height = {500}");
    {
        // The first press turns DontViewProjectIntroDialog from the False set above to True, and
        // the second turns automatic saving off. The operator must exist before the command, which
        // opens the dialog.
        const ModalOperator user([](QDialog& dialog) {
            Press(dialog, "Otevírat poslední projekt");
            Press(dialog, "Automatické ukládání projektu");
            Press(dialog, "OK");
        });
        Command(tm_SetOptions);
    }
    // The option takes effect at once: the timer has stopped before the program ends or starts
    // again.
    EXPECT_FALSE(tool->MainForm()->AutoSaveTimer.isActive());
    Quit();
    Start();
    EXPECT_TRUE(tool->OptionBooleanProp("DontViewProjectIntroDialog"));
    EXPECT_EQ(IniFile(folder.Path("KIB.INI")).ReadString("Options", "AutoSave"), "False");
    EXPECT_EQ(tool->MainForm()->size(), QSize(700, 500));
}

TEST_F(MainToolTest, AnotherProgramsOptionsSurviveThisOnesEnd)
{
    Start();
    // Another program on the same ini file ends first and saves an option that it changed.
    SetOption("AutoSave", "False");
    {
        const ModalOperator user([](QDialog& dialog) {
            Press(dialog, "Otevírat poslední projekt");
            Press(dialog, "OK");
        });
        Command(tm_SetOptions);
    }
    Quit();
    // The two values come from different writers: AutoSave from the other program,
    // AutoOpenLastProject from this one's dialog. If the end wrote back every option as it was
    // read at the start, the other program's False would be lost.
    const IniFile ini(folder.Path("KIB.INI"));
    EXPECT_EQ(ini.ReadString("Options", "AutoSave").toStdString(), "False");
    EXPECT_EQ(ini.ReadString("Options", "AutoOpenLastProject").toStdString(), "True");
}

/// Rows that a script left in an open table and that the program's end cannot write are told, and an unattended
/// run ends as failed, not as if all were kept.
TEST_F(MainToolTest, ATableThatTheEndCannotWriteIsAFailure)
{
    Start();
    // The table alone cannot be written: the settings and the day's log that the end writes can, so that the
    // failure is the table's.
    TempFolder tables;
    Database::DBase(tables.Path())->CreateTable({.name = "plots", .columns = {TextColumn("KIND", 9)}});
    const auto table = New<TDBTableElement>();
    table->SetFileName(tables.Path("plots.dbf"));
    table->SetActive(true);
    // The commands are given by name, as a script gives them. The table stays active afterwards,
    // so its row is still there for the program's end to deal with.
    for (const char* command : {"Append", "StoreFields", "Post"})
        table->SetPropertyStringByName(command, "True");
    {
        // The folder is closed to writing after the table was created and opened in it, so that
        // the failure falls on the write at the end and not on the preparation.
        const ReadOnlyFolder readOnly(tables.Path());
        if (!readOnly.Holds())
            GTEST_SKIP() << "this machine lets the test write into a read-only folder";
        Quit();
    }
    EXPECT_TRUE(tool->Terminated());
    // Filtered, because the texts also hold the question about quitting. The count of one means
    // that the user is told of the table once, not at several steps of the end.
    EXPECT_EQ(prompt.Texts().filter("Tabulku " + tables.Path("plots.dbf") + " nelze zapsat").size(), 1)
        << qPrintable(prompt.Texts().join('|'));
    EXPECT_TRUE(FailureReported());
}

TEST_F(MainToolTest, TheIntroOpensTheLastProject)
{
    SetOption("DontViewProjectIntroDialog", "False");
    SetOption("ProjectFile", WriteProject("Les"));
    // Stands before Start(), because the intro dialog opens while the program is starting.
    const ModalOperator user([](QDialog& dialog) {
        Press(dialog, "Otevřít poslední projekt:");
        Press(dialog, "Automaticky otevírat poslední projekt");
        Press(dialog, "OK");
    });
    Start();
    EXPECT_EQ(Script("MainTool.Project.Name"), "Les");
    EXPECT_TRUE(tool->GetOptions()->FDontViewProjectIntroDialog);
}

TEST_F(MainToolTest, ANestedScriptGivesTheSenderBack)
{
    folder.WriteScript("Skripty/inner.ryn", "MainTool.Params.inner = MainTool.ScriptSender.Name");
    // The inner script runs on behalf of the form, so it notes "Okno". The last line of the outer
    // script follows it and must see the outer script's own sender again, "Work place"; a sender
    // left over from the inner run would give "Okno" twice.
    folder.WriteScript("Skripty/outer.ryn", R"(form:TFormTool = Create(TFormTool, Okno)
                                               form.OnCreateScript = "$script\inner.ryn"
                                               form.Free()
                                               MainTool.Params.outer = MainTool.ScriptSender.Name)");
    Start();
    // The name is written in capitals and with a backslash, while the file is Skripty/outer.ryn:
    // the path has to be resolved without regard to either.
    world->GetWorkPlace()->PostTextMsg(tm_Run, R"($SCRIPT\OUTER.RYN)");
    Settle();
    EXPECT_EQ(Script("MainTool.Params.inner"), "Okno");
    EXPECT_EQ(Script("MainTool.Params.outer"), "Work place");
    EXPECT_FALSE(tool->GetScriptSender());
}

TEST_F(MainToolTest, AFolderOfScriptsIsAMenu)
{
    folder.WriteScript("menu/a.ryn", "// První");
    folder.WriteScript("menu/b.ryn", "// Druhý\nMainTool.Text = \"b\"");
    Start();
    const ModalOperator user([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        // The list shows the text of each script's first comment line, not its file name. If
        // "Druhý" is not listed, value(0) is null, nothing is selected and the check of the text
        // below fails.
        list->setCurrentItem(list->findItems("Druhý", Qt::MatchExactly).value(0));
        Press(dialog, "OK");
    });
    // The second call names a folder that was never written. It gives a message that starts with
    // the title passed to it, here "Tisk".
    Script("ChooseScript(\"menu\", \"Volba\")\nChooseScript(\"none\", \"Tisk\")");
    EXPECT_EQ(tool->GetText(), "b");
    EXPECT_EQ(prompt.Texts(), QStringList("Tisk: v této verzi programu není k dispozici."));
}

TEST_F(MainToolTest, ScriptsTellTheUserTextsWithCommasAndColons)
{
    Start();
    // Both texts hold a comma and a colon inside their quotes. Splitting at the comma would cut
    // them short, and taking "Kontrola:" for a parameter name would lose the start of the second.
    // With ToProtocol the text goes to the protocol, so the prompt hears of the first one alone.
    Script(R"(InformUser(Text: "Hotovo: 3 chyby, 2 varování")
              InformUser('Kontrola: bez chyb, konec', ToProtocol: "True"))");
    Settle();
    EXPECT_EQ(prompt.Texts(), QStringList("Hotovo: 3 chyby, 2 varování"));
    EXPECT_EQ(tool->GetProtocol()->Form()->Text(), "Kontrola: bez chyb, konec\n");
}

TEST_F(MainToolTest, TheModelBrowsersSaveAndLoadSayThatTheyAreNotThere)
{
    Start();
    for (const int code : {26, 27})
        tool->PostMsg(code, tool);
    Settle();
    EXPECT_EQ(prompt.Texts(), (QStringList{"Uložení elementu do souboru: v této verzi programu není k dispozici.",
                                           "Načtení elementu ze souboru: v této verzi programu není k dispozici."}));
}

TEST_F(MainToolTest, TheEditorIsBuiltDockedAndStored)
{
    const TFormTool* window = StartWithEditor();
    ASSERT_TRUE(window);
    // window() gives the top-level widget, so equality with the main form means that the editor's
    // window is docked in it and does not float by itself.
    EXPECT_EQ(window->aForm()->window(), tool->MainForm());
    EXPECT_TRUE(window->aForm()->isVisible());

    Command(tm_Intro);
    EXPECT_TRUE(tool->MainForm()->Action("a_GraphicEditor").isChecked());
    Quit();
    // With its script gone, the editor of the next start can come only from what the program
    // stored when it quit.
    QFile::remove(folder.Path("editor.ryn"));
    Start();
    EXPECT_TRUE(tool->GetEditor());
    Command(tm_SwitchEditor);
    EXPECT_FALSE(tool->GetEditor() || tool->GetOptions()->FEditorOn);
}

TEST_F(MainToolTest, FilesDroppedOnTheMainWindowReachTheEditorsMapWindow)
{
    auto* window = const_cast<TFormTool*>(StartWithEditor());
    ASSERT_TRUE(window);

    // As a file manager gives the name: percent-encoded.
    const QString path = folder.Write("Lés a %23 #1.tif", "");
    QMimeData files;
    // The URL writes the name's own % as %25 and its # as %23. One decoding gives the path back; a
    // second would turn the literal %23 of the name into #.
    files.setUrls({QUrl::fromLocalFile(path)});
    // Gives true if either event is accepted, so a false result means that both the entry and the
    // drop were refused. The events are made anew for each call, because their accepted state
    // stays with them.
    const auto dropped = [&] {
        QDragEnterEvent enter({}, Qt::CopyAction, &files, {}, {});
        QDropEvent drop({}, Qt::CopyAction, &files, {}, {});
        QApplication::sendEvent(tool->MainForm(), &enter);
        QApplication::sendEvent(tool->MainForm(), &drop);
        Settle();
        return enter.isAccepted() || drop.isAccepted();
    };
    // No tool of the map takes files: the drag is refused, so that the file manager does not hear of a copy.
    EXPECT_FALSE(dropped()) << "the main window takes a file that no tool takes";
    EXPECT_EQ(window->FDropFileName, "");

    // Having a script for dropped files is what makes the window take them; an empty script is
    // enough.
    window->SetPropertyStringByName("OnDropFileScript", folder.Write("dropped.ryn", ""));
    EXPECT_TRUE(dropped()) << "the main window refuses a file that the map window takes";
    EXPECT_EQ(window->FDropFileName, path) << "the map window was given no file of the drop";
}

TEST_F(MainToolTest, PlugInsAreListedAndLoaded)
{
    Start();
    // Adding asks for a file, so the path is queued first, and the operator is in place before the
    // action opens the dialog.
    const auto add = [this](const QString& path) {
        prompt.QueueText(path);
        const ModalOperator user([](QDialog& dialog) { Press(dialog, "Přidat"); });
        tool->MainForm()->Action("a_PlugIns").trigger();
    };
    add(folder.Write("broken.so", "text"));
    add(KIB_SAMPLE_PLUG_IN);
    EXPECT_EQ(Script("Greeting()"), "Lesu zdar");
    // Read while the program still runs: adding a plug-in stores the list at once and does not
    // wait for the end.
    EXPECT_EQ(As<TEntity>(LoadModel(folder.Path("Plugin.ZRN")).Get())->Get(1)->GetName(), "Ukázkový modul");

    // The file that could not be loaded was kept in the list all the same. That is why the next
    // start looks for it and reports it as not found.
    QFile::remove(folder.Path("broken.so"));
    Start();
    EXPECT_EQ(prompt.ProtocolLines().last(), "Plug-In file: " + folder.Path("broken.so") + " not found!");
}

TEST_F(MainToolTest, APlugInThatCannotBeLoadedIsToldAndStopsNothing)
{
    const QByteArray whole = ReadBytes(KIB_SAMPLE_PLUG_IN);
    // The first half of a good library: it begins like a whole one, and its length alone gives it
    // away.
    const QString cut = folder.Write("cut.so", whole.first(whole.size() / 2));
    EXPECT_FALSE(LoadPlugIn(cut));
    EXPECT_FALSE(LoadPlugIn(KIB_THROWING_PLUG_IN));
    EXPECT_EQ(
        prompt.ProtocolLines(),
        QStringList({"Plug-In file: " + cut + " nelze zavést: soubor je zkrácený",
                     "Plug-In file: " KIB_THROWING_PLUG_IN " nelze zavést: RegisterPlugIn skončil chybou"}));
    // A good plug-in still loads after the two failures, so neither left the loader in a state
    // that stops the next.
    EXPECT_TRUE(LoadPlugIn(KIB_SAMPLE_PLUG_IN));
}

TEST_F(MainToolTest, EachProcessHasAPanelUntilItEnds)
{
    Start();
    // A script looks at its break after each line; a plain tool never does.
    const auto first = New<TCommandLine>();
    auto second = New<TTool>();
    // The first process has the range 0 to 10, so its value 4 shows on a gauge. The second has the
    // empty range 0 to 0, in which no share of the work can be shown, and its gauge is hidden.
    first->StartProgress("První", 0, 10);
    second->StartProgress("Druhý", 0, 0);
    first->SetProgress(4);
    second->SetProgressText("pracuji");
    Settle();
    // The reference does not keep the monitor alive: it turns null once the last process has
    // ended, which is checked further down.
    const Ref<TProgressMonitor> monitor = tool->GetProgressMonitor();
    EXPECT_TRUE(monitor->Form().isVisible());
    EXPECT_EQ(monitor->Form().windowTitle(), "Průběh");
    // The labels come in pairs of title and text, so index 3 is the text of the second process. A
    // process that has set no text shows "...".
    EXPECT_EQ(LabelTexts(monitor->Form()), QStringList({"První", "...", "Druhý", "pracuji"}));
    const auto gauges = monitor->Form().findChildren<QProgressBar*>();
    EXPECT_EQ(gauges[0]->value(), 4);
    EXPECT_TRUE(gauges[1]->isHidden());
    const auto breaks = monitor->Form().findChildren<QPushButton*>("b_Break");
    EXPECT_TRUE(breaks[0]->isVisible());
    EXPECT_TRUE(breaks[1]->isHidden()) << "work that never looks at its break offers none";
    // Called directly, because the panel hides its button. The break must change nothing here: not
    // the second tool, not its text, and not the first process.
    monitor->GetProcessMonitor(second)->Abort();
    EXPECT_FALSE(second->BreakWork());
    EXPECT_EQ(LabelTexts(monitor->Form())[3], "pracuji");
    EXPECT_FALSE(first->BreakWork());
    breaks[0]->click();
    EXPECT_TRUE(first->BreakWork());

    // Dropping the last reference ends the tool without EndProgress(), and its panel has to go as
    // well.
    second = nullptr;
    Settle();
    EXPECT_EQ(LabelTexts(monitor->Form()), QStringList({"První", "Přerušuji ..."}));
    first->EndProgress();
    Settle();
    EXPECT_FALSE(monitor);

    std::vector<int> codes;
    // With a handler of its own set, the tool passes the progress events to it and opens no
    // monitor, which is why NoTools() holds while the third process runs.
    tool->On_Progress_Event = [&](const ProgressEvent& event) { codes.push_back(event.code); };
    first->StartProgress("Třetí", 0, 1);
    EXPECT_TRUE(tool->NoTools());
    first->EndProgress();
    EXPECT_EQ(codes, std::vector<int>({tm_StartProgress, tm_EndProgress}));
}

TEST_F(MainToolTest, AProcessThatEndsWhileItsPanelAppearsLeavesNoWindow)
{
    Start();
    // The end comes while the panel's window is still appearing. Freed memory is overwritten, so that a use of
    // the monitor's window after its end cannot pass unseen.
    mallopt(M_PERTURB, 0xa5);
    const auto work = New<TTool>();
    // Queued before the start, so that the end is already waiting when the appearing panel first
    // lets events run.
    QTimer::singleShot(0, [&work] { work->EndProgress(); });
    work->StartProgress("Krátká", 0, 0);
    Settle();
    // The setting holds for the whole process, so it is switched off again before other tests run.
    mallopt(M_PERTURB, 0);
    EXPECT_FALSE(tool->GetProgressMonitor()->Form().isVisible());
}

TEST_F(MainToolTest, AClosedProtocolStartsAfresh)
{
    Start();
    PostProtocolLine("jedna");
    PostProtocolLine("dvě");
    Settle();
    TStdtxtForm* form = tool->GetProtocol()->Form();
    EXPECT_EQ(form->Text(), "jedna\ndvě\n");
    const QMenuBar& menus = tool->MainForm()->MenuBar();
    // Both heights are in screen coordinates: the protocol window has to open below the menu bar
    // and not cover it.
    EXPECT_GE(form->frameGeometry().top(), menus.mapToGlobal(QPoint(0, menus.height())).y());
    tool->GetProtocol()->Reset();
    // After Reset() the window refuses to close; after Close() it accepts. The form is asked for
    // afresh below, because the new line comes after the old window has closed.
    EXPECT_FALSE(form->close());
    tool->GetProtocol()->Close();
    EXPECT_TRUE(form->close());
    PostProtocolLine("tři");
    Settle();
    EXPECT_EQ(tool->GetProtocol()->Form()->Text(), "tři\n");
}

// The pointer meets hint after hint on its way from the menu: the message that the project was saved stays.
TEST_F(MainToolTest, TheSavedMessageOutlastsTheHintsUntilItsTimeOrTheUsersNextWork)
{
    Start({WriteProject("Les")});
    TMainForm& form = *tool->MainForm();
    // Sends the event that Qt itself sends when the pointer passes over a menu item. An empty text
    // is the hint being taken away.
    const auto hint = [&](const QString& text) {
        QStatusTipEvent tip(text);
        QCoreApplication::sendEvent(&form.MenuBar(), &tip);
    };
    form.Action("a_SaveProject").trigger();
    Settle();
    hint({});
    hint("Posun mapy tažením myši");
    // The last hint before the press. It is held back behind the message and not dropped, so it is
    // the one that appears when the message goes.
    Script("World.ApplicHint = \"Nápověda skriptu\"");
    EXPECT_EQ(tool->GetText(), "Projekt Les byl uložen.");

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&form.MenuBar(), &press);
    EXPECT_EQ(tool->GetText(), "Nápověda skriptu") << "the last hint comes back";

    form.ShowStatusMessage("Krátce", std::chrono::milliseconds(10));
    hint("Další");
    EXPECT_EQ(tool->GetText(), "Krátce");
    // The loop ends as soon as the text changes. The limit of 5000 ms is reached only when the
    // message of 10 ms never gives way.
    QElapsedTimer waited;
    waited.start();
    while (tool->GetText() == "Krátce" && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(tool->GetText(), "Další");

    // A text of the program replaces a message at once.
    form.ShowStatusMessage("Zpráva");
    tool->SetText("Hotovo");
    EXPECT_EQ(tool->GetText(), "Hotovo");
}

/// A script that never ends, started as a menu or hook script would be, and stopped by `press` from inside
/// its run. A break that did not arrive is given after some seconds, so that the test ends.
TEST_F(MainToolTest, OneBreakStopsEveryRunningScript)
{
    const struct {
        const char* where;
        std::function<void(MainToolTest&)> press;
    } breaks[] = {
        {"protocol window",
         [](MainToolTest& test) {
             const auto actions = test.tool->GetProtocol()->Form()->findChildren<QAction*>();
             for (QAction* action : actions) {
                 if (action->text() == "Přerušit")
                     action->trigger();
             }
         }},
        {"progress window",
         [](MainToolTest& test) {
             test.tool->GetProgressMonitor()->Form().findChild<QPushButton*>("b_Break")->click();
         }},
    };
    Start();
    // The loop has no end of its own, and outer.ryn waits in its CALL. One break must therefore
    // stop the inner script and the caller too, or Settle() would not come back.
    folder.WriteScript("endless.ryn", "n: INTEGER\nWHILE TRUE\n  n = {n + 1}\nEND");
    folder.WriteScript("outer.ryn", "CALL(endless.ryn)");
    for (const auto& [where, press] : breaks) {
        SCOPED_TRACE(where);
        // Work with a panel of its own next to the script, so that the progress window is there to
        // be pressed.
        const auto reporter = New<TCommandLine>();
        reporter->StartProgress("Práce", 0, 0);
        PostProtocolLine("začátek");
        Settle();
        bool pressed = false;
        bool forced = false;
        // The timers end with the pass.
        const QObject pass;
        QTimer::singleShot(300, &pass, [&] {
            pressed = true;
            press(*this);
        });
        // A pass that goes well ends long before this timer fires, and forced stays false. It
        // becomes true when BreakAll() still finds a script to stop.
        QTimer::singleShot(8000, &pass, [&] { forced = TCommandLine::BreakAll(); });
        tool->PostTextMsg(tm_Run, folder.Path("outer.ryn"), tool);
        Settle();
        EXPECT_TRUE(pressed) << prompt.Texts().join("\n").toStdString();
        EXPECT_FALSE(forced) << "the break did not reach the script";
        // The reporter's own break is demanded only where the progress window was pressed; for the
        // protocol window either result passes.
        EXPECT_TRUE(reporter->BreakWork() || std::string(where) != "progress window");
        // The line number is left open, because the break can arrive at any line of the loop.
        EXPECT_THAT(tool->GetProtocol()->Form()->Text().toStdString(),
                    testing::HasSubstr("endless.ryn přerušen uživatelem na řádku č."));
        reporter->EndProgress();
        Settle();
    }
}

/// "Přerušit" of the protocol window while a script runs a command that does not look at its break: the
/// protocol tells of the break once the script has stopped after the command, not while the command runs on.
TEST_F(MainToolTest, TheProtocolTellsOfABreakOnlyOnceTheWorkHasStopped)
{
    const QString told = "***** Přerušeno uživatelem !!!!!! *****";
    // The script creates the command by its class name, so the class has to be registered before
    // the script runs.
    RegisterZarnoClasses<TDeafCommand>();
    Start();
    folder.WriteScript("deaf.ryn", "c:TElement = Create(TDeafCommand, Deaf)\nc.DoIt()\nc.Free()\nn:INTEGER = 1");
    PostProtocolLine("začátek");
    Settle();
    const auto protocol = [this] { return tool->GetProtocol()->Form()->Text(); };
    QString whileRunning;
    TDeafCommand::ran = false;
    TDeafCommand::midway = [&] {
        for (QAction* action : tool->GetProtocol()->Form()->findChildren<QAction*>()) {
            if (action->text() == "Přerušit")
                action->trigger();
        }
        // Lets posted protocol lines arrive before the text is taken. Without it the notice could
        // be absent merely because it was still on its way.
        LetMessagesRun(true);
        whileRunning = protocol();
    };
    tool->PostTextMsg(tm_Run, folder.Path("deaf.ryn"), tool);
    Settle();
    ASSERT_TRUE(TDeafCommand::ran);
    EXPECT_FALSE(whileRunning.contains(told)) << whileRunning.toStdString();
    const QString after = protocol();
    const qsizetype stopped = after.indexOf("deaf.ryn přerušen uživatelem na řádku č.2");
    ASSERT_GE(stopped, 0) << after.toStdString();
    EXPECT_EQ(after.count(told), 1) << after.toStdString();
    // The notice about the user's break has to come before the line that tells where the script
    // stopped.
    EXPECT_LT(after.indexOf(told), stopped) << after.toStdString();

    // A break that nothing hears tells of no stop, also not at a later break that another gives.
    for (QAction* action : tool->GetProtocol()->Form()->findChildren<QAction*>()) {
        if (action->text() == "Přerušit")
            action->trigger();
    }
    Settle();
    EXPECT_EQ(protocol().count(told), 1) << protocol().toStdString();
}

/// "Přerušit" of the protocol window reaches the work on a panel of "Průběh" as the panel's own does, also with
/// no script around it: the work stops at its next look, and the window tells of the stop once, when it has come,
/// however often the button is pressed. A break given after the work has ended leaves its next run whole.
TEST_F(MainToolTest, TheProtocolsBreakReachesTheWorkOnAPanel)
{
    const QString told = "***** Přerušeno uživatelem !!!!!! *****";
    Start();
    PostProtocolLine("začátek");
    Settle();
    const auto protocol = [this] { return tool->GetProtocol()->Form()->Text(); };
    const auto pressPrerusit = [this] { tool->GetProtocol()->Form()->AbortAction()->trigger(); };
    const auto work = New<TListeningCommand>();
    QString whileRunning;
    // Pressed twice within one step of the work, while the notice may appear once and not before
    // the work has stopped.
    TListeningCommand::midway = [&] {
        pressPrerusit();
        pressPrerusit();
        whileRunning = protocol();
    };
    work->DoIt();
    TListeningCommand::midway = nullptr;
    Settle();
    // A whole run makes 10 steps, as the run below shows; this one ends after the step in which
    // the break came.
    EXPECT_EQ(work->steps, 1) << "it stops at its next look";
    EXPECT_EQ(work->FError, 1);
    EXPECT_FALSE(whileRunning.contains(told)) << whileRunning.toStdString();
    const QString after = protocol();
    EXPECT_EQ(after.count(told), 1) << after.toStdString();
    EXPECT_LT(after.indexOf(told), after.indexOf("Naslouchání přerušeno.")) << after.toStdString();

    pressPrerusit();
    Settle();
    // Cleared by hand, so that the 0 checked after the next run shows that the early press did not
    // break it.
    work->FError = 0;
    work->DoIt();
    Settle();
    EXPECT_EQ(work->steps, 10);
    EXPECT_EQ(work->FError, 0);
    EXPECT_EQ(protocol().count(told), 1) << protocol().toStdString();

    // Work that lets only the progress window take input: a click on the button reaches it all the same.
    work->lettingNoInputIn = true;
    TListeningCommand::midway = [&] {
        TStdtxtForm* form = tool->GetProtocol()->Form();
        QWidget* button = nullptr;
        // An action has no place on the screen; the click needs the tool button that a toolbar
        // made for it.
        for (auto* bar : form->findChildren<QToolBar*>()) {
            if (QWidget* found = bar->widgetForAction(form->AbortAction()))
                button = found;
        }
        ASSERT_TRUE(button);
        // The event is given to the window and not to the button, so the button's centre is turned
        // into the window's coordinates.
        const QPointF at = QPointF(form->mapFromGlobal(button->mapToGlobal(button->rect().center())));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            // Posted to the native window, so that it takes the way of a real click and meets the
            // same filtering of input. Sending it to the button would pass that by. The event
            // queue takes over the new event and deletes it.
            QCoreApplication::postEvent(form->windowHandle(),
                                        new QMouseEvent(type, at, form->mapToGlobal(at), Qt::LeftButton, held,
                                                        Qt::NoModifier));
        }
        // Sleeping runs no events, so the click is still in the queue when the work takes its next
        // look.
        QThread::msleep(60);
    };
    work->DoIt();
    TListeningCommand::midway = nullptr;
    Settle();
    EXPECT_EQ(work->steps, 1) << "the click reaches work that lets no other input in";
    // One notice is from the first broken run and one from this; the whole run between them added
    // none.
    EXPECT_EQ(protocol().count(told), 2) << protocol().toStdString();

    // So does Esc in the main window.
    TListeningCommand::midway = [&] {
        // A widget has no native window until one is created for it, and the key event must have a
        // receiver.
        ASSERT_TRUE(tool->MainForm()->windowHandle());
        QCoreApplication::postEvent(tool->MainForm()->windowHandle(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QThread::msleep(60);
    };
    work->DoIt();
    TListeningCommand::midway = nullptr;
    Settle();
    EXPECT_EQ(work->steps, 1) << "Esc reaches work that lets no other input in";
}

TEST(MinimizedWindows, FillRowsUpwardsUntilTheTop)
{
    // The places are 8 apart and 8 from the edges: 8 and 8 + 100 + 8 = 116 across, and 70 - 20 - 8
    // = 42, then 42 - 28 = 14 upwards. A third column would start at 224, beyond the width, and a
    // third row at -14, above the top, so 4 places come back for the 9 asked for.
    EXPECT_EQ(MinimizedWindowPlaces({0, 0, 224, 70}, {100, 20}, 9),
              std::vector<QPoint>({{8, 42}, {116, 42}, {8, 14}, {116, 14}}));
}

} // namespace
} // namespace kib::test
