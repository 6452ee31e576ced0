/*
 * Runs dialogs, message boxes, menus and input fields with nobody at the screen and checks what
 * they answer and show. A ModalOperator in scope plays the user: it is handed each dialog that
 * RunModal has opened, presses buttons or keys in it, and stands down when its scope ends. A
 * WindowPrompt or ScriptedPrompt is constructed but not passed on; while it lives, questions,
 * messages and file choosers go through it. What depends on an open window is therefore looked at
 * inside the operator, and the answer after the run.
 */
#include "platform/core/paths.h"
#include "platform/core/pump.h"
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/data_controls.h"
#include "platform/widgets/gauge_form.h"
#include "platform/widgets/input_form.h"
#include "platform/widgets/look.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"
#include "platform/widgets/window_prompt.h"
#include "tests/support/test_support.h"
#include "tests/support/window_support.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QWindow>

namespace kib::test {
namespace {

// No ModalOperator exists here, so nobody could ever press a button; the run has to end by itself,
// as a refusal, instead of waiting forever.
TEST(RunModal, CancelsWhenNobodyAttends)
{
    TFdotazZad dialog;
    EXPECT_EQ(RunModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.odpoved);
}

// The same dialog object runs twice, and the first run leaves odpoved true. Closing the second run
// without a button must not hand that old consent to the caller.
TEST(RunModal, ForgetsTheAnswerOfAnEarlierRun)
{
    TFdotazZad dialog;
    {
        // This operator lives only inside the braces, so that it is gone before the next one takes
        // over the second run.
        const ModalOperator user([](QDialog& shown) { Press(shown, "Aplikuj"); });
        EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
        EXPECT_TRUE(dialog.odpoved);
    }
    const ModalOperator user([](QDialog& shown) { shown.close(); });
    EXPECT_EQ(RunModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.odpoved);
}

// The dialog takes the flag only when a visible window has it: a hidden one with the same flag,
// the first turn of the loop, must leave the dialog an ordinary window. Nobody attends, so each
// run returns at once and the flags are read afterwards.
TEST(RunModal, RisesAboveWindowsThatStayOnTop)
{
    QWidget floating(nullptr, Qt::WindowStaysOnTopHint);
    for (const bool shown : {false, true}) {
        floating.setVisible(shown);
        QDialog dialog;
        RunModal(dialog);
        EXPECT_EQ(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint), shown);
    }
}

/// Such as the protocol window, which the lines waiting in the queue bring up after a box has opened.
TEST(RunModal, RisesAboveAWindowThatStaysOnTopAndAppearsWhileItIsOpen)
{
    for (const bool floating : {false, true}) {
        QWidget later(nullptr, floating ? Qt::WindowStaysOnTopHint : Qt::WindowFlags());
        QDialog dialog;
        Qt::WindowFlags dialogFlags;
        Qt::WindowFlags screenFlags;
        // The later window has to appear while the dialog is open, so it is shown from inside the
        // operator. ProcessMessages lets the dialog react to it before the flags are copied.
        const ModalOperator user([&](QDialog& shown) {
            later.show();
            ProcessMessages();
            dialogFlags = shown.windowFlags();
            // The flags of the native window are compared as well as the widget's: the widget can
            // carry a flag that the window on the screen has not taken over, and only the latter
            // decides what lies on top.
            screenFlags = shown.windowHandle()->flags();
        });
        RunModal(dialog);
        EXPECT_EQ(dialogFlags.testFlag(Qt::WindowStaysOnTopHint), floating);
        EXPECT_EQ(screenFlags.testFlag(Qt::WindowStaysOnTopHint), floating);
    }
}

// What an end of the program would lose: the dialogs whose values differ from what they showed, among them
// what an open cell holds and a value put back as it was shown.
TEST(RunModal, NamesTheOpenDialogsWhoseValuesChanged)
{
    QDialog outer;
    outer.setWindowTitle("Vnější");
    auto* name = new QLineEdit("Lhota", &outer);
    auto* keep = new QCheckBox("Celé KU", &outer);
    auto* cells = new QTableWidget(1, 1, &outer);
    cells->setItem(0, 0, new QTableWidgetItem("u potoka"));
    QDialog inner;
    inner.setWindowTitle("Vnitřní");
    auto* count = new QSpinBox(&inner);
    std::vector<QStringList> seen;
    // One operator serves both dialogs, because running the inner one from inside the outer one's
    // turn calls it again. The address of the dialog tells the two turns apart.
    const ModalOperator user([&](QDialog& shown) {
        if (&shown == &inner) {
            seen.push_back(ChangedOpenDialogs());
            count->setValue(3);
            seen.push_back(ChangedOpenDialogs());
            return;
        }
        seen.push_back(ChangedOpenDialogs());
        name->setText("Ves");
        seen.push_back(ChangedOpenDialogs());
        // Undoing the first change while making another shows that one differing value is enough
        // to name the dialog.
        name->setText("Lhota");
        keep->setChecked(true);
        seen.push_back(ChangedOpenDialogs());
        keep->setChecked(false);
        // Opens the cell's editor, whose text is not yet in the table's item. An editor that is
        // open but unchanged counts as no change; one that holds other text does.
        cells->editItem(cells->item(0, 0));
        auto* editor = qobject_cast<QLineEdit*>(cells->indexWidget(cells->model()->index(0, 0)));
        ASSERT_TRUE(editor);
        seen.push_back(ChangedOpenDialogs());
        editor->setText("u cesty");
        seen.push_back(ChangedOpenDialogs());
        editor->setText("u potoka");
        // The outer dialog is back at its first values, so the inner run starts from an empty list
        // and then names the inner dialog alone.
        RunModal(inner);
        seen.push_back(ChangedOpenDialogs());
    });
    RunModal(outer);
    // In order: untouched, name changed, box ticked, editor just open, editor changed, then inner
    // untouched, inner changed, and the outer again after the inner has closed. The last entry is
    // empty, as a closed dialog no longer counts though its spin box still holds 3.
    const std::vector<QStringList> wanted{{}, {"Vnější"}, {"Vnější"}, {}, {"Vnější"}, {}, {"Vnitřní"}, {}};
    EXPECT_EQ(seen, wanted);
    EXPECT_EQ(ChangedOpenDialogs(), QStringList());
}

// An empty caption stands for a box left without a press. With Cancel among the buttons the answer
// is then Cancel; the series has no Cancel, and although Ask is given Cancel here too, the answer
// is No, which is a button that the box does have.
TEST(WindowPrompt, AnswersWithThePressedButtonOrTheSafeOne)
{
    const std::vector plain{Answer::Yes, Answer::No, Answer::Cancel};
    const std::vector series{Answer::Yes, Answer::No, Answer::YesToAll, Answer::NoToAll};
    const std::tuple<std::vector<Answer>, QString, Answer> cases[] = {
        {plain, "Ano", Answer::Yes},  {plain, "Ne", Answer::No},
        {plain, "", Answer::Cancel},  {series, "Ano všem", Answer::YesToAll},
        {series, "Ano", Answer::Yes}, {series, "Ne všem", Answer::NoToAll},
        {series, "", Answer::No}};
    const WindowPrompt prompt;
    for (const auto& [buttons, caption, expected] : cases) {
        const ModalOperator user([&](QDialog& shown) {
            // The label must hold the characters of the tag as they were passed, since texts of
            // the program may contain angle brackets.
            EXPECT_THAT(LabelTexts(shown), testing::Contains("Smazat <b>?"));
            if (!caption.isEmpty())
                Press(shown, caption);
        });
        EXPECT_EQ(Ask("Smazat <b>?", buttons, Answer::Cancel), expected) << caption.toStdString();
    }
}

TEST(WindowPrompt, CopiesTheBoxByCtrlC)
{
    const WindowPrompt prompt;
    // Emptied first, so that a text left by another test cannot pass for the copy.
    QApplication::clipboard()->clear();
    const ModalOperator user([](QDialog& shown) {
        QTest::keyClick(&shown, Qt::Key_C, Qt::ControlModifier);
        Press(shown, "Ne");
    });
    Ask({.text = "Smazat skupinu?\nNelze vrátit.", .buttons = {Answer::Yes, Answer::No}, .title = "Mazání"});
    const QString rule(27, '-');
    // The expected layout is title, text and captions between rules of 27 dashes, the captions
    // parted by three spaces. The empty last item makes the joined text end with a line break.
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QStringList({rule, "Mazání", rule, "Smazat skupinu?\nNelze vrátit.", rule, "Ano   Ne", rule, ""})
            .join('\n'));
}

// The line is 4 characters repeated 1,000,000 times. The label may show less than 25,000
// characters, yet both the place of the error at the start and its reason at the end must be among
// them.
TEST(WindowPrompt, ShowsTheStartAndTheEndOfAHugeTextAndCopiesItWhole)
{
    // A script's error that tells its line of 4 MB.
    const QString line = QString("1 + ").repeated(1000000);
    const QString text = "Soubor a.ryn, řádek.č.2:\r\n\"" + line + "\"\r\r\nChyba: Výraz je příliš složitý";
    const WindowPrompt prompt;
    QApplication::clipboard()->clear();
    const ModalOperator user([&](QDialog& shown) {
        const QStringList labels = LabelTexts(shown);
        const auto told = std::ranges::find_if(labels, [](const QString& label) { return label.startsWith("Soubor"); });
        // Stops the operator before the iterator is used, in case no label starts with the text.
        ASSERT_NE(told, labels.end());
        EXPECT_LT(told->size(), 25000);
        EXPECT_TRUE(told->startsWith("Soubor a.ryn, řádek.č.2:\r\n\"1 + 1 + "));
        EXPECT_TRUE(told->endsWith("\"\r\r\nChyba: Výraz je příliš složitý"));
        QTest::keyClick(&shown, Qt::Key_C, Qt::ControlModifier);
        Press(shown, "OK");
    });
    ShowMessage(text);
    // The clipboard is compared with the original text, not with the label, so the copy must come
    // from what was passed in and keep its mixed line ends.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(text));
}

// The filter string is pairs of caption and mask. A mask already written in a caption is replaced
// by the real one, so "Projekty (*.ZPR)" with "*.zpr" gives "Projekty (*.zpr)", and the semicolon
// between two masks becomes a blank.
TEST(WindowPrompt, OffersTheFileAndAddsTheExtension)
{
    const TempFolder folder;
    const WindowPrompt prompt;
    const ModalOperator user([](QDialog& shown) {
        EXPECT_EQ(static_cast<QFileDialog&>(shown).nameFilters(),
                  QStringList({"Projekty (*.zpr)", "Rastry (*.tif *.bmp)"}));
        shown.accept();
    });
    // The extension is added in the case in which it was passed, "ZPR", and not in that of the
    // filter's mask.
    EXPECT_EQ(ChooseFileToSave("", "Projekty (*.ZPR)|*.zpr|Rastry|*.tif;*.bmp", folder.Path("Les"), "ZPR"),
              folder.Path("Les.ZPR"));
}

/// A name typed whole, as a planner types it, that holds double quotes is the one file chosen, in the folder
/// typed or shown, and not what stands between its quotes.
TEST(WindowPrompt, ATypedNameWithQuotesIsOneName)
{
    const TempFolder folder;
    folder.Write("Les \"Jedle\".ZPR", "");
    folder.Write("Mapy/x", "");
    const WindowPrompt prompt;
    // Makes an operator that types a name and presses Return. The name is captured by value,
    // because the argument is often a temporary that is gone when the dialog opens. If Return
    // leaves the dialog open, it is rejected, so that a refused name ends the run instead of
    // hanging it.
    const auto typing = [](const QString& typed) {
        return [typed](QDialog& shown) {
            QLineEdit* edit = shown.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
            if (shown.isVisible())
                shown.reject();
        };
    };
    {
        // A bare name lands in the folder of the suggested file and still gets its extension,
        // after the closing quote.
        const ModalOperator user(typing("Plán \"Jedle\""));
        EXPECT_EQ(ChooseFileToSave("", "Projekty|*.zpr", folder.Path("Les"), "ZPR"),
                  folder.Path("Plán \"Jedle\".ZPR"));
    }
    {
        // A full path wins over the folder shown. With two quoted pieces in it, the name could be
        // taken for a list of two files, a and b.
        const ModalOperator user(typing(folder.Path("Mapy/\"a\" \"b\".ZPR")));
        EXPECT_EQ(ChooseFileToSave("", "Projekty|*.zpr", folder.Path("Les"), "ZPR"),
                  folder.Path("Mapy/\"a\" \"b\".ZPR"));
    }
    {
        const ModalOperator user(typing("Les \"Jedle\".ZPR"));
        EXPECT_EQ(ChooseFileToOpen("", "Projekty|*.zpr", folder.Path("Les")), folder.Path("Les \"Jedle\".ZPR"));
    }
    {
        folder.Write("Mapy/Les \"B\"/x", "");
        const ModalOperator user(typing("Les \"B\""));
        EXPECT_EQ(ChooseFolder("", folder.Path("Mapy")), folder.Path("Mapy/Les \"B\""));
    }
    {
        // One that is not there is not opened.
        const ModalOperator user(typing("Bor \"Jedle\".ZPR"));
        EXPECT_EQ(ChooseFileToOpen("", "Projekty|*.zpr", folder.Path("Les")), std::nullopt);
    }
}

// Only the date without leading zeros and the Czech word for a folder are fixed here: 5 December
// 2024, 07:04 has to read "5.12.2024 7:04".
TEST(WindowPrompt, ListsFilesWithCzechTimesOfChange)
{
    const TempFolder folder;
    folder.Write("Les.ZPR", "");
    folder.Write("Mapy/x", "");
    QFile file(folder.Path("Les.ZPR"));
    ASSERT_TRUE(file.open(QFile::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 12, 5), QTime(7, 4)), QFileDevice::FileModificationTime));
    file.close();
    const WindowPrompt prompt;
    QString shown;
    const ModalOperator user([&](QDialog& dialog) {
        const QAbstractItemModel* files = dialog.findChild<QTreeView*>("treeView")->model();
        // Finds a row by the name in column 0 and gives an invalid index while it is missing. The
        // root is asked for again at each call, since the listing is still being filled.
        const auto cell = [&](const QString& name, int column) {
            const QModelIndex root = dialog.findChild<QTreeView*>("treeView")->rootIndex();
            for (int i = 0; i < files->rowCount(root); ++i)
                if (files->index(i, 0, root).data().toString() == name)
                    return files->index(i, column, root);
            return QModelIndex();
        };
        // The file model lists a folder in the background, so the cells may come some time after
        // the dialog does. Column 3 is the time of change and column 2 the type.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cell("Les.ZPR", 3).isValid() && cell("Mapy", 2).isValid(); }));
        shown = cell("Les.ZPR", 3).data().toString() + " " + cell("Mapy", 2).data().toString();
        dialog.reject();
    });
    ChooseFileToOpen("", "Projekty|*.zpr", folder.Path("Les.ZPR"));
    EXPECT_EQ(shown, "5.12.2024 7:04 Složka");
}

// Both fields are set to true before the run, so the test fails if the form merely leaves them as
// they were. The key goes to whatever has the focus at opening, which must therefore be the
// refusing button.
TEST(QuestionForm, EnterAnswersNo)
{
    TdotazF1 form;
    const ModalOperator user([](QDialog& shown) {
        QTest::keyClick(shown.focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(shown.isVisible());
    });
    form.odpoved = form.vsem = true;
    RunModal(form);
    EXPECT_FALSE(form.odpoved || form.vsem);
}

// The override cursor belongs to the whole application, so a form that forgot to take it back
// would leave every window waiting. Both ways out are tried: close, and destruction while the form
// is shown for the second time.
TEST(GaugeForm, KeepsTheWaitingCursorOnlyWhileItShows)
{
    const WindowPrompt prompt;
    {
        TF_gaugeForm form;
        form.show();
        EXPECT_TRUE(QApplication::overrideCursor());
        // With a maximum of 0 there is no range to advance in, and the progress reads back as 0,
        // not 5.
        form.SetMaxValue(0);
        form.SetProgress(5);
        EXPECT_EQ(form.GetProgress(), 0);
        form.close();
        EXPECT_TRUE(form.DoCloseQuery());
        EXPECT_FALSE(QApplication::overrideCursor());
        form.show();
    }
    EXPECT_FALSE(QApplication::overrideCursor());
}

// In a QDialog a push button answers Enter from any field that does not use the key up. The button
// here accepts the dialog, so a press that slipped through would hide it and fail the last check.
// Three presses lead from the first field to the button; none is sent to the button itself.
TEST(EditControls, EnterMovesOnAndPressesNoButton)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* button = new QPushButton;
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    const std::vector<QWidget*> controls{new TKEdit, new TKComboBox, new TKMaskEdit, button};
    for (QWidget* control : controls)
        layout->addWidget(control);
    dialog.show();
    controls[0]->setFocus();
    for (size_t i = 1; i < controls.size(); ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Enter);
        EXPECT_EQ(dialog.focusWidget(), controls[i]);
    }
    EXPECT_TRUE(dialog.isVisible());
}

TEST(EditControls, ReadCzechNumbers)
{
    const ScriptedPrompt prompt;
    EXPECT_EQ(TKEdit("12,5").AsFloat(), 12.5);
    EXPECT_EQ(TKEdit("3,14159").AsFloatRound(15, 2), 3.14);
    // Five significant digits turn 1234,56 into 1234,6, and two decimal places then write it as
    // 1234,60.
    EXPECT_EQ(TKEdit("1234,56").AsStringRound(5, 2), "1234,60");
    EXPECT_EQ(TKEdit("").AsStringRound(15, 2), "");
    // The decimal sign is the comma, so a point makes the text no number: the value is 0 and one
    // message is shown. The single message in the list also proves that the empty text above gives
    // none.
    EXPECT_EQ(TKEdit("12.5").AsFloat(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList("Chyba převodu."));
}

TEST(EditControls, DataControlsEditTheCurrentRow)
{
    const ScriptedPrompt prompt;
    const TempFolder folder;
    const DatabasePtr database = Database::Paradox(folder.Path());
    database->CreateTable({.name = "T", .columns = {IntegerColumn("VEK")}});
    Dataset table(database, "T");
    table.Open();
    TKDBEdit edit;
    edit.Bind(table, "VEK");
    for (const char* text : {"85", "x"}) {
        edit.setText(text);
        // Emitted by hand, as the control has no window and no focus to lose. This signal is what
        // carries the text into the field of the table.
        Q_EMIT edit.editingFinished();
        // The second text is no number: the field keeps 85, the control goes back to showing it,
        // and only that attempt leaves a message.
        EXPECT_EQ(table["VEK"].AsInteger(), 85);
        EXPECT_EQ(edit.text(), "85");
    }
    EXPECT_EQ(prompt.Texts().size(), 1);
}

/// A window that counts the keys that reach it, as the map window hands them to its tools.
class KeyCounter : public QWidget {
public:
    int count = 0;

protected:
    // Does not call the base class, so the key counts as handled here. Keys that a child widget
    // ignores are passed by Qt to its parent and are counted too.
    void keyPressEvent(QKeyEvent*) override { ++count; }
};

TEST(OneLineFields, TakeWhatIsPastedAsTypingCouldGiveIt)
{
    // Breaks and tabs between words become one blank, with \r\n counting as one break; those at
    // the end vanish. Control characters vanish without a blank, so the two parts of "Lesní" join,
    // while marks that shape the writing stay.
    const struct {
        QString pasted, taken;
    } cases[] = {
        {"12,5\r\n", "12,5"},                              // a spreadsheet's cell
        {"12,5\t3,1\r\n4\t5\r\n", "12,5 3,1 4 5"},     // a block of cells
        {"Smrk\rBuk\nJedle\u2028Borovice", "Smrk Buk Jedle Borovice"},
        {QString("Les") + QChar(0) + "\x01ní\x7f", "Lesní"},
        {"Le\u0301s \u05E2\u05D1\u200F", "Le\u0301s \u05E2\u05D1\u200F"}, // combining and right to left
        {"\r\n", ""},
    };
    for (const auto& [pasted, taken] : cases)
        EXPECT_EQ(AsOneLine(pasted), taken) << pasted.toStdString();

    // Comes before the field is made, and the field is a plain QLineEdit: the call works on the
    // fields of the application, not on one that is handed to it.
    KeepFieldsOnOneLine();
    QLineEdit field;
    QStringList edits;
    // As a grid's cell takes each edit of its editor, before anyone else.
    QObject::connect(&field, &QLineEdit::textEdited, [&edits](const QString& text) { edits << text; });
    field.show();
    QApplication::clipboard()->setText("2,5\r\n");
    field.paste();
    EXPECT_EQ(field.text(), "2,5") << "the field holds a line end that no key types";
    EXPECT_EQ(field.cursorPosition(), 3);
    ASSERT_FALSE(edits.isEmpty());
    // The listener must end up with the cleaned text too, or a grid would store a value other than
    // the one its editor shows.
    EXPECT_EQ(edits.last(), "2,5");

    // A cell pasted into the middle of a text: its line end goes as well, and becomes no blank in the value.
    const struct {
        QString pasted, taken;
        int cursor;
    } within[] = {{"12,5\r\n", "plocha 12,5 ha", 11}, {"Smrk\nBuk\n", "plocha Smrk Buk ha", 15}};
    for (const auto& [pasted, taken, cursor] : within) {
        // The cursor stands at 7, between the two blanks, and must end right behind the inserted
        // piece: 7 + 4 = 11 for "12,5" and 7 + 8 = 15 for "Smrk Buk".
        field.setText("plocha  ha");
        field.setCursorPosition(7);
        QApplication::clipboard()->setText(pasted);
        field.paste();
        EXPECT_EQ(field.text(), taken) << pasted.toStdString();
        EXPECT_EQ(field.cursorPosition(), cursor) << pasted.toStdString();
    }

    // A megabyte of cells: the field keeps what it can hold, on one line.
    QApplication::clipboard()->setText(QString("1\t2\r\n").repeated(150'000));
    // Selected, so that the paste replaces the old text; otherwise the field would not begin with
    // the pasted cells.
    field.selectAll();
    field.paste();
    EXPECT_TRUE(field.text().startsWith("1 2 1 2 ")) << field.text().left(20).toStdString();
    // AsOneLine finds nothing more to change, so no break or tab has slipped in where the text was
    // cut to fit.
    EXPECT_EQ(field.text(), AsOneLine(field.text()));
}

TEST(KeyKeepingMenuBar, KeysForAnOpenMenuGoNoFurther)
{
    KeyCounter window;
    QMenuBar* bar = KeyKeepingMenuBar();
    (new QVBoxLayout(&window))->setMenuBar(bar);
    QMenu* first = bar->addMenu("&První");
    first->addAction("Jedna");
    QMenu* second = bar->addMenu("&Druhá");
    second->addAction("Dva");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Opens the first menu as the keyboard would and waits until it is on the screen, as a key
    // sent earlier would not meet an open menu.
    const auto open = [&] {
        bar->setActiveAction(first->menuAction());
        return QTest::qWaitFor([&] { return first->isVisible(); });
    };
    // Keys that no menu uses, and an arrow after the bar has changed under the open menu, which makes Qt's
    // bar forget the menu: the program's first task changes the bar so right after the start.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F5, Qt::Key_Right}) {
        ASSERT_TRUE(open());
        if (key == Qt::Key_Right)
            bar->addMenu("Třetí");
        QTest::keyClick(first, key);
        EXPECT_EQ(window.count, 0) << key;
        first->hide();
    }
    // The arrow has opened the next menu all the same.
    EXPECT_TRUE(second->isVisible());
    second->hide();
    // Not in a menu, the keys are the window's.
    window.setFocus();
    // The count of exactly 1 shows both that the counter works and that the zeros above were not
    // due to a window deaf to keys.
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(window.count, 1);
}

TEST(Icons, AllCanBeDrawn)
{
    SetProgramFolder(ProgramPath());
    const QStringList files = ListFiles(ProgramPath("icons"));
    // An empty folder would let the loop below pass without checking a single icon.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files)
        EXPECT_FALSE(Icon(ChangeFileExt(file, {})).pixmap(24).isNull()) << file.toStdString();
}

TEST(Icons, OneIconForEachNameSharesItsCachedPictures)
{
    SetProgramFolder(ProgramPath());
    const QString name = ChangeFileExt(ListFiles(ProgramPath("icons")).value(0), {});
    ASSERT_FALSE(name.isEmpty());
    // Icons loaded separately have different cache keys even if they come from one file; equal
    // keys mean that both calls return the same shared icon.
    EXPECT_EQ(Icon(name).cacheKey(), Icon(name).cacheKey()) << "each call puts its own pictures into the cache";
    EXPECT_TRUE(Icon("no such icon").isNull());
}

} // namespace
} // namespace kib::test
