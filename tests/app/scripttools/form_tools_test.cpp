/*
 * Forms, controls, editors and dialogs of the script language are driven from two sides here:
 * scripts set and read their properties, while the test acts on the Qt widgets behind them as a
 * user would. The FormTools fixture supplies a form F and an element Trees with three entries, and
 * Control adds a control that scripts then know as "c". Scripts that a control starts arrive as
 * messages, so they can be read only after the messages have been dispatched. The later tests work
 * in a running shell or an open map window instead of the fixture.
 */
#include "app/scripttools/windows/test_form.h"
#include "app/shell/forms/control_tool.h"
#include "app/shell/forms/form_tool.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/properties.h"
#include "kernel/world.h"
#include "platform/widgets/modal.h"
#include "scripteditor/browser/element_list.h"
#include "scripteditor/browser/element_tree.h"
#include "scripteditor/editor/editor_form.h"
#include "tests/support/map_window.h"
#include "tests/support/running_shell.h"
#include "tests/support/test_shapes.h"
#include "tests/support/window_support.h"
#include "tool_fixture.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace kib::test {
namespace {

class FormTools : public testing::Test, public ToolFixture {
protected:
    using ToolFixture::Run;

    // The initialiser of trees has run before this body, so the entries can be added here. Tests
    // rely on their order, Oak 0, Fir 1 and Ash 2, and on Fir being the one whose value is "True".
    FormTools()
    {
        for (const char* name : {"Oak", "Fir", "Ash"})
            trees->AddNamed<TStringEntity>(name)->FValue = QString(name) == "Fir" ? "True" : "False";
        Run("CREATEELEMENT(FormTool, F)");
    }
    /// Puts a control on the form, and into the variable "c".
    template <class View = QWidget>
    View& Control(const QString& kind)
    {
        // The kind serves both as the class and as the name of the control, and that name is how
        // the next line finds it again.
        Run(QString("c: TElement\nc = CREATE(%1, %1)\nF.ToolToAdd = c").arg(kind));
        // The cast is not checked, so View must be the class that the control's widget really has.
        return *static_cast<View*>(As<TControlTool>(Form().GetToolByName(kind))->Control());
    }
    TFormTool& Form() { return *world->GetWorkPlace()->FindElementClass<TFormTool>(); }
    QString PostedScripts()
    {
        // Messages still waiting are delivered first. The received ones are then taken out, so
        // that a second call returns just what came after the first.
        DispatchMessages();
        QStringList scripts;
        for (const Received& message : std::exchange(received, {}))
            scripts << message.text;
        return scripts.join(' ');
    }

    TOwnerEntity* trees = world->GetWorkPlace()->AddNamed<TOwnerEntity>("Trees");
};

TEST_F(FormTools, SimpleControlsKeepTheirValues)
{
    // Several rows go beyond a range on purpose: index 5 among two items becomes 1, the last one,
    // and progress 9 of at most 5 becomes 5. In the memo LastText replaces the last line and
    // NextText adds one, so "a", "b" and "c" leave the lines "a" and "c". The combo box gives
    // "OakFalse" as its text, both named properties of the first entry, followed by the name of
    // the element selected.
    const std::pair<const char*, Case> cases[] = {
        {"TZarno_Label", {"c.Caption = \"Smrk ztepilý\"\n{c.Width > 50}", "true"}},
        {"TZarno_RadioButton", {"c.Checked = \"True\"\nc.Checked = \"False\"\nc.Checked", "False"}},
        {"TZarno_CheckBox", {"c.Allignment = \"taLeftJustify\"\nc.Allignment", "taLeftJustify"}},
        {"TZarno_RadioGroup",
         {"c.NextItem = \"a\"\nc.NextItem = \"b\"\nc.ItemIndex = \"5\"\nc.ItemIndex", "1"}},
        {"TZarno_StringGrid", {"c.ARow = \"4\"\nc.AValue = \"x\"\nc.AValue", "x"}},
        {"TZarno_Gauge", {"c.MaxValue = \"5\"\nc.Progress = \"9\"\nc.Progress", "5"}},
        {"TZarno_Memo",
         {"c.LastText = \"a\"\nc.NextText = \"b\"\nc.LastText = \"c\"\nc.SaveToFile = \"@/m.txt\"\n"
          "c.ClearIt = \"True\"\nc.LoadFromFile = \"@/m.txt\"\nc.LastText",
          "c"}},
        {"TZarno_ComboBox",
         {"c.NamePropertiesString = \"Name,Value\"\nc.Input = Trees.VAR\n"
          "Cat(c.Text, c.SelectedElement.Name)",
          "OakFalseOak"}},
        {"TZarno_ListBox",
         {"c.Input = Trees.VAR\nc.SelectedElement = Trees.Ash.VAR\nc.SelectedElements.ELEMENT.Name", "Ash"}}};
    for (const auto& [kind, check] : cases) {
        Control(kind);
        Expect({check});
    }
    // The file was written before the memo was cleared. It has Windows line ends, one after the
    // last line too.
    EXPECT_EQ(ReadBytes(folder.Path("m.txt")), "a\r\nc\r\n");
}

/// A memo's file from elsewhere beyond ScriptReadMB is told, and the memo keeps its text.
TEST_F(FormTools, AMemoReadsAFileOnlyWithinTheLimit)
{
    const ScopedValue megabyte(ScriptReadMB, 1);
    // One byte over the limit of 1048576.
    const QString big = folder.Write("big.txt", QByteArray((1 << 20) + 1, 'a'));
    Control("TZarno_Memo");
    Run("c.LastText = \"kept\"\nc.LoadFromFile = \"" + big + "\"");
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_THAT(prompt.Texts()[0].toStdString(), testing::HasSubstr("je větší než 1 MB, program ho celý nenačte."));
    EXPECT_EQ(Run("c.LastText"), "kept");
}

TEST_F(FormTools, ACheckListChecksByPropertyAndByName)
{
    trees->AddNamed<TNameElement>("Elm");
    Control("TZarno_CheckListBox");
    // The first row checks the entries whose Value reads "True", which is Fir alone. Setting
    // CheckedString replaces that choice instead of adding to it, so Fir is missing from the
    // second answer.
    Expect({{"c.CheckByProperty = \"True\"\nc.CheckPropertyName = \"Value\"\nc.Input = "
             "Trees.VAR\nc.CheckedString",
             "Fir"},
            {"c.CheckedString = \"Oak,Elm\"\nc.CheckedElements.ELEMENT.Name", "Oak\nElm"},
            {"c.CheckAll = \"False\"\nc.CheckedElements.Count", "0"}});
    // Emptying the list of checked elements must not free the elements themselves: the three trees
    // and Elm are still there.
    EXPECT_EQ(trees->Count(), 4);
}

TEST_F(FormTools, AListViewTellsTheScriptOfChecksAndColumnClicks)
{
    auto& list = Control<ElementList>("TZarno_ListView");
    Run(R"(c.Columns.NextColumnName = "Hodnota"
           c.Columns.LastColumn.PropertyName = "Value"
           c.CheckBoxes = "True"
           c.AutoSort = "True"
           c.OnChangeScript = "change"
           c.OnColumnClickScript = "column"
           c.Input = Trees.VAR)");
    EXPECT_EQ(list.Model().Rows().at(1).cells, QStringList({"Fir", "True"}));
    // Ticks the box of Ash, the third row, through the model, as a click would. The header signal
    // below likewise stands for a click on the second column.
    list.Model().setData(list.Model().index(2, 0), Qt::Checked, Qt::CheckStateRole);
    Q_EMIT list.Table().header()->sectionClicked(1);
    EXPECT_EQ(PostedScripts(), "change column");
    Expect({{"Cat(c.ChangedElement.Name, c.CHangedIsChecked, c.ActualColumn.Name, c.SortByIndex)",
             "AshTrueHodnota0"}});
}

TEST_F(FormTools, ATreeViewStopsAtItsStopClasses)
{
    // Gives Fir a child, without which the missing expand sign checked below would prove nothing.
    As<TEntity>(trees->Get(1))->AddNamed<TOwnerElement>("Cone");
    auto& tree = Control<ElementTree>("TZarno_TreeView");
    Run("c.StopClassList = \"TStringEntity\"\nc.OnSelectScript = \"select\"\nc.Input = Trees.VAR");
    tree.topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem* fir = tree.topLevelItem(0)->child(1);
    // Fir is of the stop class, so the tree offers no way to open it although it has a child.
    EXPECT_NE(fir->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    tree.setCurrentItem(fir);
    // Frees Oak, which stands above the selected entry. Fir moves from place 1 to place 0 but must
    // keep the same tree item, and the selection with it.
    trees->FreeElementIndex(0);
    Expect({{"c.Check = \"True\"\nc.SelectedPath", "Trees.Fir"}});
    EXPECT_EQ(tree.topLevelItem(0)->child(0), fir);
    EXPECT_EQ(PostedScripts(), "select select");
}

TEST_F(FormTools, PagesBecomeTabs)
{
    Expect({{"CREATEELEMENT(ZarnoPageForm, P)\nP.NewPageName = \"A\"\nP.NewPageName = \"B\"\n"
             "P.Tools.B.Name = \"C\"\nP.ActivePageIndex = \"1\"\nP.ActivePageIndex",
             "1"}});
    const auto* pages =
        As<TFormTool>(world->GetWorkPlace()->FindElementName("P"))->aForm()->findChild<QTabWidget*>();
    // Renaming the tool changes the text of its tab to "C", while the page widget keeps the object
    // name "Tab1". The two are joined into one comparison.
    EXPECT_EQ(pages->tabText(1) + pages->widget(1)->objectName(), "CTab1");
}

TEST_F(FormTools, AControlGroupShowsItsToolsButNotItself)
{
    Run("CREATEELEMENT(ControlGroup, G)\nG.CREATETOOL(FormTool, A)\nG.Visible = \"True\"");
    DispatchMessages();
    // The group still answers "False" after being set visible, while the form inside it answers
    // "True".
    Expect({{"Cat(G.Visible, G.Tools.A.Visible)", "FalseTrue"}});
}

TEST_F(FormTools, FilesAndFoldersAreChosen)
{
    // A single answer is queued. The first DOIT uses it up, and the second finds none and ends as
    // cancelled: Result turns to "False" and the list of files is emptied, but the file name
    // stays.
    prompt.QueueText("/a.txt");
    EXPECT_EQ(
        Run("d: TElement = CREATE(SelectFileDialog, D)\nd.DOIT()\nCat(d.Result, d.FileName, d.Files.Count)"),
        "True/a.txt1");
    EXPECT_EQ(Run("d.DOIT()\nCat(d.Result, d.FileName, d.Files.Count)"), "False/a.txt0");

    // Has to exist before the script runs, because DOIT does not return until the dialog is
    // closed. The operator makes a new folder from inside the dialog and then confirms.
    const ModalOperator user([](QDialog& dialog) {
        Press(dialog, "Nový adr.");
        dialog.findChild<QLineEdit*>()->setText("new");
        Press(dialog, "Použít");
        Press(dialog, "OK");
    });
    const QString start = QDir::cleanPath(folder.Path());
    // Making the folder does not choose it: the directory returned is still the one that the
    // dialog started from.
    EXPECT_EQ(Run("d.FREE()\nd = CREATE(SelectDirDialog, D)\nd.Directory = \"" + start +
                  "\"\nd.DOIT()\nCat(d.result, d.Directory)"),
              "True" + start);
    EXPECT_TRUE(DirectoryExists(folder.Path("new")));
    Run("d.FREE()");
}

TEST_F(FormTools, ThePropertyEditorChangesAValue)
{
    const Ref<TTool> editor = world->GetMainTool()->CreateTool("TObjectPropertyEditor", "E");
    editor->SetInput(trees->Get(0));
    editor->DoIt();
    auto* form = dynamic_cast<QDialog*>(GetObjectPropByName(editor, "Form"));
    const auto* pages = form->findChild<QTabWidget*>();
    EXPECT_EQ(pages->tabText(0), "TOwnerEntity");
    auto* grid = static_cast<QTableWidget*>(pages->currentWidget());
    ASSERT_EQ(grid->rowCount(), 1);
    // Column 0 holds the name of a property and column 1 its value. Setting the text of a cell
    // emits the same signal as an edit by hand, and the value is written without any further step.
    grid->item(0, 1)->setText("120");
    Expect({{"Trees.Oak.Value", "120"}});

    // Enter or a double click comes back to the editor as message 76, which takes the text of the cell.
    {
        // With the signals of the grid blocked the new text is not written by itself, so 77 can
        // reach the element only through the activation that follows.
        const QSignalBlocker quiet(grid);
        grid->item(0, 1)->setText("77");
    }
    grid->setCurrentCell(0, 1);
    Q_EMIT grid->cellActivated(0, 1);
    DispatchMessages();
    Expect({{"Trees.Oak.Value", "77"}});

    // The edited element goes while its window is still there. Text entered after that must not be
    // written into a freed element, and the reference to the editor has to have become empty.
    trees->FreeAll();
    grid->item(0, 1)->setText("gone");
    EXPECT_FALSE(editor);
}

/// What the project saves is its data: a value that an element of them takes marks the project changed, once for
/// each change, and neither the same value again nor a change of an object outside them does.
TEST_F(FormTools, ThePropertyEditorMarksTheProjectWhereItChangesTheProjectsData)
{
    auto* data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    auto* layer = data->AddNamed<TOwnerEntity>("Layers")->AddNamed<TOwnerEntity>("ARE_DET");
    auto* stand = layer->AddNamed<TStringEntity>("1a");
    // Counts the marks since the start of the test, so each round compares the count before its
    // change with the one after.
    const auto marks = [&] { return std::ranges::count(Codes(), int(tm_ModelChanged)); };
    const struct {
        TElement* subject;
        const char* typed;
        // The order matters, since the second row repeats the value that the first one wrote and
        // must add no mark. The last row changes an entry of Trees, which lies outside the
        // project's data: the value is written, but nothing is marked.
        int marked;
    } cases[] = {{stand, "12", 1}, {stand, "12", 0}, {stand, "13", 1}, {trees->Get(0), "99", 0}};
    for (const auto& [subject, typed, marked] : cases) {
        const Ref<TTool> editor = world->GetMainTool()->CreateTool("TObjectPropertyEditor", "E");
        editor->SetInput(subject);
        editor->DoIt();
        auto* form = dynamic_cast<QDialog*>(GetObjectPropByName(editor, "Form"));
        auto* grid = static_cast<QTableWidget*>(form->findChild<QTabWidget*>()->currentWidget());
        const auto before = marks();
        grid->item(0, 1)->setText(typed);
        EXPECT_EQ(GetPropStringByName(subject, "Value"), typed);
        EXPECT_EQ(marks(), before + marked) << subject->GetName().toStdString() << " " << typed;
        // Closes the editor and lets its messages run, so that the next round opens its own for
        // the next subject.
        form->reject();
        DispatchMessages();
    }
}

/// A reference is never written from the window, so no name stands for the element it refers to: its cell takes
/// no typing, and Enter on it opens a window of the element referred to and marks nothing.
TEST_F(FormTools, ThePropertyEditorOpensAReferenceAndNeverWritesIt)
{
    auto* layer = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA")->AddNamed<TPolyLineCollection>("LIN");
    TPropertyGeometryElement* line = AddShape(*layer, *NewPolyLine(Square(0, 0, 10)));
    const auto marks = [&] { return std::ranges::count(Codes(), int(tm_ModelChanged)); };
    const Ref<TTool> editor = world->GetMainTool()->CreateTool("TObjectPropertyEditor", "E");
    editor->SetInput(line);
    editor->DoIt();
    auto* form = dynamic_cast<QDialog*>(GetObjectPropByName(editor, "Form"));
    auto* pages = form->findChild<QTabWidget*>();
    QTableWidget* grid = nullptr;
    int row = -1;
    // The properties are spread over several pages, so the one with "Geometry" is searched for. A
    // match counts only in column 0, where the names stand, because a value could read the same.
    // The loop stops on the right page, and grid and row then belong together.
    for (int page = 0; page < pages->count() && row < 0; ++page) {
        grid = static_cast<QTableWidget*>(pages->widget(page));
        const auto found = grid->findItems("Geometry", Qt::MatchExactly);
        if (!found.isEmpty() && found.front()->column() == 0) {
            pages->setCurrentIndex(page);
            row = found.front()->row();
        }
    }
    ASSERT_GE(row, 0);
    EXPECT_FALSE(grid->item(row, 1)->flags().testFlag(Qt::ItemIsEditable));

    const auto before = marks();
    // Kept as a pointer, so the later comparison shows that the line still refers to the very same
    // geometry and not to an equal copy.
    const TGeometry* shape = line->GetGeometry();
    const auto shown = [] {
        return std::ranges::count_if(QApplication::topLevelWidgets(),
                                     [](const QWidget* window) { return window->isVisible(); });
    };
    const auto windows = shown();
    // Remembers the windows there before the activation, so that the one it opens can be told from
    // them and closed at the end.
    const QWidgetList there = QApplication::topLevelWidgets();
    grid->setCurrentCell(row, 1);
    Q_EMIT grid->cellActivated(row, 1);
    DispatchMessages();
    EXPECT_EQ(line->GetGeometry(), shape);
    EXPECT_EQ(shown(), windows + 1);
    EXPECT_EQ(marks(), before);
    // The window of the element referred to belongs to nobody but itself, and ends with its closing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* opened = qobject_cast<QDialog*>(window); opened && opened->isVisible() && !there.contains(window))
            opened->reject();
    }
    RunningShell::Settle();
}

TEST(TestForm, WritesItsSheet)
{
    // The expected number is the exact length of the sheet, so a change to the sheet that alters
    // its length has to change it as well.
    EXPECT_EQ(TestSheet().size(), 228016);
}

TEST(ScriptWindows, AClickRunsAScriptThatReadsTheControls)
{
    RegisterScriptTools();
    RunningShell shell;
    // The sender is the control that was clicked, so the script joins the name of the button with
    // the text of the edit field: "B" and "les" give "Bles".
    shell.folder.WriteScript("click.ryn",
                             "MainTool.Text = Cat(MainTool.ScriptSender.Name, WorkPlace.F.Tools.E.Text)");
    shell.Start();
    shell.Script(R"(WorkPlace.CREATEELEMENT(FormTool, F)
        f: TElement = WorkPlace.F.VAR
        f.Width = "300"
        f.ToolToAdd = CREATE(Zarno_Edit, E)
        f.Tools.E.Align = "alTop"
        f.Tools.E.Text = "les"
        f.ToolToAdd = CREATE(Zarno_Button, B)
        f.Tools.B.Caption = "OK"
        f.Tools.B.OnClickScript = "click.ryn"
        f.Visible = "True")");
    // The button is found by its caption. Its script runs by way of messages, which the Settle
    // below lets through before the text is read.
    Press(*shell.world->GetWorkPlace()->FindElementClass<TFormTool>()->aForm(), "OK");
    shell.Settle();
    EXPECT_EQ(shell.tool->GetText(), "Bles");
    // The field was given no width of its own. Aligned to the top, it takes the 300 of the form.
    EXPECT_EQ(shell.Script("WorkPlace.F.Tools.E.Width"), "300");
}

TEST(ScriptWindows, AnUnsavedScriptHoldsTheEndOfTheProgramUp)
{
    RegisterScriptTools();
    RunningShell shell;
    shell.Start();
    shell.Command(tm_ScriptEditor);
    // Takes over the editor that is returned by reference. As it is declared after the shell, it
    // is deleted before the shell ends.
    const std::unique_ptr<TRynEditor_Form> editor(&TRynEditor_Form::ShowMainEditor(shell.world));
    // Changes the document, and this unsaved change is what makes quitting ask a question.
    editor->ActiveDocument()->append("a");
    shell.Command(tm_QuitTask);
    // No answer was queued for the question, so the quitting is given up and the program goes on.
    EXPECT_EQ(shell.prompt.Texts(), QStringList("Dokument \"Nový\" byl zmenen.\r\nChces zmeny ulozit?"));
    EXPECT_FALSE(shell.tool->Terminated());
}

TEST(ScriptWindows, TheGeometryListShowsItsElementInTheMap)
{
    RegisterScriptTools();
    MapWindow map;
    map.Open();
    auto* list = As<TFormTool>(map.tool->CreateTool("TGeometryListForm", "L"));
    SetObjectPropByName(list, "GraphicForm", &map.Window());
    list->SetPropertyStringByName("Text", "chyba");
    // The two lines lie far apart, with centres near 2.5 and at -6950 across, so the position of
    // the map later tells which one it shows.
    list->SetInput(LineLayer({{{0, 0}, {5, 5}}, {{-7000, -9000}, {-6900, -8900}}}).Release());
    list->DoIt();
    auto& rows = *static_cast<ElementList*>(list->aForm()->findChild<QStackedWidget*>());
    // The caption is the number of the element counted from one, followed by the text set above,
    // so the second row reads "2.chyba".
    EXPECT_EQ(rows.Model().Rows().at(1).cells, QStringList("2.chyba"));
    rows.SetCurrentRow(1);
    // Choosing the row moves the map to the middle of the second line, which runs from -7000 to
    // -6900. One unit of rounding is allowed.
    EXPECT_NEAR(map.Projection().GetCenterX(), -6950, 1);
}

} // namespace
} // namespace kib::test
