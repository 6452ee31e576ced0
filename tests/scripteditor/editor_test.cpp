/*
 * Exercises the script editor's window with real files in a temporary folder: a test writes bytes,
 * opens them as a page, changes the text, saves, and reads the file back. Questions and file names
 * are answered through `prompt`, whose answers have to be queued before the call that asks, in the
 * order in which they are needed; its Texts() then tells what was asked. The tests of runs use
 * timers that fire while a script is running, because the run lets messages through.
 */
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "platform/widgets/modal.h"
#include "script/dialect/compiler.h"
#include "scripteditor/editor/editor_form.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/window_support.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace kib::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

// `form` is declared after `folder`, so it is destroyed first, while its files are still there. A
// new form already has a page, which is why some tests use Page() without opening anything.
class Editor : public testing::Test, public ScriptFixture {
protected:
    TRYNDocument& Page() { return *form.ActiveDocument(); }
    // Makes the file's folder first, so a name may contain a subfolder, and overwrites a file left
    // from an earlier call.
    TRYNDocument& Open(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(ExtractFileDir(folder.Path(name)));
        WriteFileSafely(folder.Path(name), bytes);
        return form.OpenDocument(folder.Path(name), nullptr);
    }
    // Captions are compared without their '&' marks; text() returns a copy, so the action keeps
    // its own. FAIL leaves only this helper, and the calling test goes on.
    void Trigger(const QString& caption)
    {
        for (QAction* action : form.actions()) {
            if (action->text().remove('&') == caption)
                return action->trigger();
        }
        FAIL() << caption.toStdString();
    }
    std::vector<TRYNDocument*> Pages() const
    {
        const auto* tabs = form.findChild<QTabWidget*>();
        std::vector<TRYNDocument*> pages;
        // The cast is unchecked and relies on the tabs holding nothing but documents.
        for (int i = 0; i < tabs->count(); ++i)
            pages.push_back(static_cast<TRYNDocument*>(tabs->widget(i)));
        return pages;
    }
    QString Results() { return form.findChild<QPlainTextEdit*>()->toPlainText(); }

    TempFolder folder;
    TRynEditor_Form form{world};
};

TEST_F(Editor, SavingKeepsEncodingAndLineEnds)
{
    // The only byte beyond ASCII comes after 20000 letters, so the encoding cannot be told from
    // the beginning of the file. E8 followed by a carriage return is not valid UTF-8, which leaves
    // ANSI 1250.
    const QByteArray lateAccent = QByteArray(20000, 'a') + "\xE8\r\n";
    // The files mix kinds of line ends, leave the last line without one, or contain the separator
    // U+2028, and all of that must come back byte for byte. The UTF-16 text is given its length of
    // 6, since its zero bytes would otherwise cut it short.
    const std::pair<QByteArray, const char*> files[] = {{"\xEF\xBB\xBF\xC4\x8D\r\nb\nc", "UTF-8 BOM"},
                                                        {"\xC4\x8D\rb\r", "UTF-8"},
                                                        {"a\xE2\x80\xA8z", "UTF-8"},
                                                        {QByteArray("\xFF\xFEx\0\n\0", 6), "UTF-16 LE"},
                                                        {lateAccent, "ANSI 1250"},
                                                        // Code page 1250 added to a UTF-8 script.
                                                        {"\xEF\xBB\xBF\xC4\x8D\r\n\xE8\r\n", "ANSI 1250"}};
    for (const auto& [bytes, encoding] : files) {
        TRYNDocument& document = Open("a.ryn", bytes);
        EXPECT_THAT(LabelTexts(form), Contains(encoding));
        ASSERT_TRUE(form.SaveDocument(document, false));
        EXPECT_EQ(ReadFile(folder.Path("a.ryn")), bytes) << encoding;
        // The backup holds what the file contained before the save, here the same bytes.
        EXPECT_EQ(ReadFile(folder.Path("a.ryn.bak")), bytes);
        // The next round opens the same path; with this page still open it would get this page
        // instead of the new bytes.
        form.CloseDocument(document);
    }
    // With the last file closed, the form shows a new script that has only its encoding header.
    EXPECT_EQ(Page().Text(), "// Encoding: UTF-8 BOM\r\n");
}

TEST_F(Editor, LettersTypedIntoAPlainScriptAreSavedAsTheInterpreterReadsThem)
{
    TRYNDocument& script = Open("a.ryn", "x = \"1\"\r\n");
    EXPECT_THAT(LabelTexts(form), Contains("ANSI 1250"));
    // The page was plain ASCII until now, and these letters exist in code page 1250. Reading the
    // file back with ReadText compares the decoded text, not the bytes.
    script.append("InformUser(\"žluťoučký\")\r\n");
    ASSERT_TRUE(form.SaveDocument(script, false));
    EXPECT_EQ(ReadText(folder.Path("a.ryn")).toStdString(), "x = \"1\"\r\nInformUser(\"žluťoučký\")\r\n");

    // Other files are no scripts: their readers take UTF-8.
    TRYNDocument& data = Open("a.json", "{}\n");
    EXPECT_THAT(LabelTexts(form), Contains("UTF-8"));
    data.append("\"č\"");
    ASSERT_TRUE(form.SaveDocument(data, false));
    EXPECT_EQ(ReadFile(folder.Path("a.json")), "{}\n\"\xC4\x8D\"");
}

TEST_F(Editor, ASaveOverWhatAnotherProgramWroteAsksFirst)
{
    TRYNDocument& document = Open("a.ryn", "a\r\n");
    const QString path = folder.Path("a.ryn");
    // Changes the file behind the editor's back, after the page was opened.
    WriteFileSafely(path, "theirs\r\n");
    document.append("b");
    prompt.QueueAnswer(Answer::No);
    ASSERT_FALSE(form.SaveDocument(document, false));
    EXPECT_THAT(prompt.Texts().last().toStdString(), HasSubstr("mezitím změnil jiný program"));
    EXPECT_EQ(ReadFile(path), "theirs\r\n");
    // After a refusal the page still counts as modified, so its text can be saved later, as the
    // next step does.
    EXPECT_TRUE(document.Modified());

    prompt.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(form.SaveDocument(document, false));
    EXPECT_EQ(ReadFile(path), "a\r\nb");
    // The backup is taken from the file as it was found, so the other program's text is not lost.
    EXPECT_EQ(ReadFile(path + ".bak"), "theirs\r\n");
    // Its own save is nobody else's change.
    document.append("c");
    // Texts() keeps the earlier questions too, so the count is compared before and after.
    const qsizetype asked = prompt.Texts().size();
    EXPECT_TRUE(form.SaveDocument(document, false));
    EXPECT_EQ(prompt.Texts().size(), asked);
}

TEST_F(Editor, ASaveAsOntoAnOpenFileLeavesItOnePage)
{
    TRYNDocument& theirs = Open("a.ryn", "a\r\n");
    const QString path = theirs.FileName();
    theirs.append("unsaved");
    TRYNDocument& mine = form.NewDocument(nullptr);
    mine.append("mine");
    // Counts the tabs anew at each call; `path` was copied earlier, because the page it came from
    // is closed in the second half.
    const auto pagesOf = [&] { return std::ranges::count(Pages(), path, &TRYNDocument::FileName); };

    // Refused: both stay as they were.
    prompt.QueueText(path);
    // The path answers the question for a file name, and the No answers the one about the other
    // tab.
    prompt.QueueAnswer(Answer::No);
    EXPECT_FALSE(form.SaveDocument(mine, true));
    EXPECT_THAT(prompt.Texts().last().toStdString(), HasSubstr("je otevřen i na záložce"));
    EXPECT_EQ(ReadFile(path), "a\r\n");
    EXPECT_EQ(pagesOf(), 1);

    // Agreed, and the other page's change not saved when it closes: the file and the one page are this text.
    prompt.QueueText(path);
    prompt.QueueAnswer(Answer::Yes);
    prompt.QueueAnswer(Answer::No);
    EXPECT_TRUE(form.SaveDocument(mine, true));
    EXPECT_EQ(pagesOf(), 1);
    // A new page starts with the header, so the typed text follows it in the file.
    EXPECT_EQ(ReadText(path), "// Encoding: UTF-8 BOM\r\nmine");
    EXPECT_EQ(form.FindDocument(path), &mine);
}

TEST_F(Editor, ASaveThatAClosingAsksForClosesNoOtherPage)
{
    TRYNDocument& theirs = Open("a.ryn", "a\r\n");
    form.NewDocument(nullptr).append("mine");
    form.show();
    // The closing walks the pages: the new one is saved under the name that the other page holds.
    prompt.QueueAnswer(Answer::Yes);
    prompt.QueueText(theirs.FileName());
    prompt.QueueAnswer(Answer::Yes);
    // Unlike in the test before, a Yes does not get the other page closed: the save is refused,
    // the window stays, and the file keeps its text.
    EXPECT_FALSE(form.close());
    EXPECT_THAT(prompt.Texts().last().toStdString(), HasSubstr("Zavřete ji a uložte znovu"));
    EXPECT_EQ(Pages().size(), 2U);
    EXPECT_EQ(ReadFile(theirs.FileName()), "a\r\n");
}

TEST_F(Editor, AFileSavedFromAnotherWindowIsToldAsSuch)
{
    TRYNDocument& mine = Open("a.ryn", "a\r\n");
    const QString path = mine.FileName();
    // A second window in the same world. Its save changes the file under the first one, but the
    // question names the tab and the window instead of another program.
    TRynEditor_Form other{world};
    TRYNDocument& theirs = other.OpenDocument(path, nullptr);
    theirs.append("theirs");
    ASSERT_TRUE(other.SaveDocument(theirs, false));
    mine.append("mine");
    prompt.QueueAnswer(Answer::No);
    EXPECT_FALSE(form.SaveDocument(mine, false));
    EXPECT_THAT(prompt.Texts().last().toStdString(), HasSubstr("záložka \"a.ryn\" okna \"R.Y.N. - EDITOR\""));
    EXPECT_EQ(ReadFile(path), "a\r\ntheirs");
}

TEST_F(Editor, AFileOpenUnderAnotherSpellingIsTheSamePage)
{
    TRYNDocument& document = Open("real/a.ryn", "a");
    // "link" becomes a symbolic link to the folder "real", so the second spelling reaches the same
    // file by another path. The first differs only in case, the third goes through "..".
    ASSERT_TRUE(QFile::link(folder.Path("real"), folder.Path("link")));
    for (const QString& spelling :
         {folder.Path("real/A.RYN"), folder.Path("link/a.ryn"), folder.Path("real/../real/a.ryn")}) {
        // Compares addresses: the very same document must come back, not another page with the
        // same text.
        EXPECT_EQ(&form.OpenDocument(spelling, nullptr), &document) << spelling.toStdString();
        EXPECT_EQ(&form.OpenOrCreateDocument(spelling, nullptr), &document) << spelling.toStdString();
    }
    EXPECT_EQ(Pages().size(), 1U);
}

TEST_F(Editor, NoCharacterIsLostToWindows1250)
{
    // Code page 1250 has no Ω, so the change of encoding is refused as long as the page contains
    // one.
    Page().append("Ω");
    EXPECT_FALSE(form.ChangeDocumentEncoding(Page(), kAnsi1250));
    Page().setText("// encoding: none\r\n");
    // Now the text fits, and the header line is rewritten to name the new encoding.
    EXPECT_TRUE(form.ChangeDocumentEncoding(Page(), kAnsi1250));
    EXPECT_EQ(Page().Text(), "// Encoding: Windows-1250\r\n");

    // The single byte E8 makes the page ANSI 1250. The Ω cannot be written in it, so the save
    // fails and the file keeps its one byte.
    Open("a.ryn", "\xE8").append("Ω");
    EXPECT_FALSE(form.SaveDocument(Page(), false));
    EXPECT_EQ(ReadFile(folder.Path("a.ryn")), "\xE8");
    EXPECT_THAT(prompt.Texts().last().toStdString(), HasSubstr("se nepodarilo ulozit"));
}

TEST_F(Editor, TheHeaderFollowsTheExtension)
{
    Page().append("a");
    // Only a save that has written its file.
    prompt.QueueText(folder.Path("gone/a.txt"));
    // The folder "gone" does not exist, so nothing can be written, and the header must still be in
    // the page.
    EXPECT_FALSE(form.SaveDocument(Page(), true));
    EXPECT_EQ(Page().Text(), "// Encoding: UTF-8 BOM\r\na");
    prompt.QueueText(folder.Path("a.txt"));
    // Saving as .txt drops the header, and saving the same page as .ryn below puts it back.
    form.SaveDocument(Page(), true);
    EXPECT_EQ(ReadText(folder.Path("a.txt")), "a");
    prompt.QueueText(folder.Path("a.ryn"));
    form.SaveDocument(Page(), true);
    EXPECT_EQ(ReadText(folder.Path("a.ryn")), "// Encoding: UTF-8 BOM\r\na");
}

TEST_F(Editor, ARunShowsResultsAndVariables)
{
    const Owned<TOwnerEntity> root = New<TOwnerEntity>();
    for (const char* name : {"b", "a", "b"})
        root->AddNamed<TOwnerElement>(name);
    // The second line is evaluated for the elements of the root in turn, which gives their names
    // in the order they were added.
    form.NewDocument(root).append("n: INTEGER = \"7\"\nELEMENT.Name");
    Trigger("Spustit RYN");
    EXPECT_EQ(Results(), "b\na\nb");
    EXPECT_EQ(form.findChild<QTreeWidget*>()->topLevelItem(0)->text(1), "7");
    // With this button pressed, the same run gives each name once, in sorted order: b, a, b
    // becomes a, b.
    Press(form, "Výčet");
    Trigger("Spustit RYN");
    EXPECT_EQ(Results(), "a\nb");
}

TEST_F(Editor, ClosingDuringARunBreaksItFirst)
{
    Open("a.ryn", "WHILE TRUE\n\"x\"\nEND");
    form.show();
    // The script never ends by itself, so this runs inside the EvalRYN below. The nested EvalRYN
    // has to return without starting the endless script again, and close() is refused at first.
    QTimer::singleShot(20, &form, [this] {
        form.EvalRYN();
        EXPECT_FALSE(form.close());
    });
    form.EvalRYN();
    // The outer run has returned, so it was broken off, and the closing asked for during it has
    // been carried out.
    EXPECT_TRUE(form.isHidden());

    // The break must not carry over to the next run, which also starts with its results cleared.
    Page().setText("\"again\"");
    form.EvalRYN();
    EXPECT_EQ(Results(), "again");
}

TEST_F(Editor, PrerusitStopsACompiledProgramThatItsScriptRuns)
{
    Open("a.ryn", "WHILE TRUE\n\"x\"\nEND");
    form.show();
    const Owned<TProgramCompiler> compiler = New<TProgramCompiler>();
    // The count is high so that the program is still busy when the inner timer fires.
    compiler->SetSource(
        {"PROGRAM t;", "BEGIN", "  x: INTEGER;", "  WHILE x < 3000000 DO x := x + 1;", "END."});
    compiler->DoIt();
    const Owned<TRynProgram> program = compiler->TakeProgram();
    world->AddElement(program);
    // The script lets messages run between its lines, and the program between its statements: the program
    // runs inside the script's run, as one that a tool of the script starts, and Přerušit comes while it
    // counts.
    QTimer::singleShot(20, &form, [&] {
        QTimer::singleShot(20, &form, [this] { Trigger("Přerušit"); });
        program->Run();
    });
    form.EvalRYN();
    // A program that had counted to its end would have no error; one that was broken off is left
    // with number 17.
    ASSERT_TRUE(program->FLastError);
    EXPECT_EQ(program->FLastError->number, 17);
    program->CleanUp();
}

TEST_F(Editor, ALinkOpensBesideItsSource)
{
    WriteFileSafely(folder.Path("b.ryn"), "b");
    TRYNDocument& source = Open("a.ryn", ("\"č\"\nCALL(" + folder.Path("b.ryn") + ")").toUtf8());
    form.NewDocument(nullptr);
    // Opening a file that is already open brings its page to the front. Lines count from 0 here,
    // so the caret lands in the second line, past the five characters of "CALL(", within the path.
    form.OpenDocument(source.FileName(), nullptr).setCursorPosition(1, 8);
    form.OpenLinkInPage(source.LinkAtCaret());
    EXPECT_EQ(Page().Text(), "b");
    // The tabs were a.ryn and a new page; the linked file goes between them, not to the end.
    EXPECT_EQ(form.findChild<QTabWidget*>()->currentIndex(), 1);
    // Position 1 is inside the quoted "č", which is no link.
    EXPECT_EQ(source.LinkAt(1), "");
}

TEST_F(Editor, FindsAndReplaces)
{
    Open("a.txt", "Čas čas časy čas");
    QString button = "OK";
    // Plays the user in each dialog shown. `button` is captured by reference, so setting it later
    // changes which button is pressed.
    const ModalOperator user([&](QDialog& shown) {
        auto& dialog = static_cast<TSyntaxFindDialog&>(shown);
        dialog.FindTextComboBox->setEditText("čas");
        dialog.NewTextComboBox->setEditText("doba");
        dialog.WholeWordCheckBox->setChecked(true);
        // Replacing all is offered when the dialog was opened for replacing, not for finding.
        EXPECT_EQ(dialog.AllButton->isEnabled(), button != "OK");
        Press(dialog, button);
        // The same text searched for again is not added to the list a second time.
        EXPECT_EQ(dialog.FindTextComboBox->count(), 1);
    });
    Trigger("Hledat..");
    EXPECT_EQ(Page().selectedText(), "Čas");
    Trigger("Hledat další ...");
    EXPECT_EQ(Page().selectedText(), "čas");
    button = "Replace all";
    Trigger("Nahradit");
    // The search ignores case, so "Čas" is replaced too, while "časy" stays because only whole
    // words count.
    EXPECT_EQ(Page().Text(), "doba doba časy doba");
}

TEST_F(Editor, TheFirstRefusalKeepsTheWindowOpen)
{
    Page().append("a");
    form.NewDocument(nullptr).append("b");
    form.show();
    EXPECT_FALSE(form.close());
    // No answer was queued, and the list has one question: after the refusal for the first page,
    // the second, also modified, is not asked about.
    EXPECT_EQ(prompt.Texts(), QStringList("Dokument \"Nový\" byl zmenen.\r\nChces zmeny ulozit?"));
}

} // namespace
} // namespace kib::test
