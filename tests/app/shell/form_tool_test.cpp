/*
 * Checks the form tools, dialogs, the text window and the file device within a test world whose
 * messages wait in a queue. A test acts on a tool, lets the queue run and then reads what the
 * handlers recorded or which messages arrived. Modal dialogs block their caller, so a
 * ModalOperator is set up beforehand to press the buttons. The file tests compare the very bytes
 * on the disk.
 */
#include "app/gis/project/project.h"
#include "app/shell/dialogs/confirm_dialog.h"
#include "app/shell/dialogs/project_dialog.h"
#include "app/shell/forms/zarno_form.h"
#include "app/shell/protocol/text_devices.h"
#include "app/shell/protocol/text_form.h"
#include "kernel/global_settings.h"
#include "kernel/models/system_register.h"
#include "kernel/values/list_elements.h"
#include "platform/core/scoped_value.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"
#include "platform/widgets/window_prompt.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace kib::test {
namespace {

class Forms : public TestWorld, public testing::Test {
protected:
    // Runs the queue, then takes all received messages out and gives the texts of those with this
    // code. Messages with other codes are dropped too, so a test cannot ask for a second code
    // afterwards.
    QStringList Posted(int code)
    {
        DispatchMessages();
        QStringList texts;
        for (const Received& message : std::exchange(received, {})) {
            if (message.code == code)
                texts << message.text;
        }
        return texts;
    }
};

// Notes each event that reaches it as a short text, so that a test can compare kind, value and
// order in one list.
class RecordingTool : public TInterfaceTool {
public:
    void On_tm_Cursor(TZarnoCursorEvent& event, bool&) override { seen << QString::number(event.Cursor); }
    void On_tm_Keydown(TZarnoKeyEvent& event, bool&) override { seen << QString("key %1").arg(event.Key); }
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool&) override { seen << QString("up %1").arg(event.X); }
    void On_tm_Review(TZarnoMessage& message, bool&) override
    {
        seen << "review " + message.FData->GetName();
    }

    QStringList seen;
};

TEST_F(Forms, EventsReachTheirHandlersThroughTheQueue)
{
    const auto tool = New<RecordingTool>();
    tool->PostKeyEvent(tm_Keydown, tool, VirtualKey(Qt::Key_F5), ssCtrl);
    tool->PostMouseEvent(tm_MouseUp, tool, TMouseButton::mbLeft, {}, 7, 8, true);
    // This carries no mouse data, and the handler for the mouse is not called for it: the list
    // below has one "up" only.
    tool->PostMsg(tm_MouseUp, tool);
    EXPECT_EQ(tool->seen, QStringList());
    DispatchMessages();
    // 116 is the Windows key code of F5, which the handlers get in place of Qt's own.
    EXPECT_EQ(tool->seen, QStringList({"key 116", "up 7"}));
}

TEST_F(Forms, ActivationSendsTheFirstCursorToTheOwners)
{
    world->GetSysReg()->GetCursors()->AddNameString("WAIT", "wait.cur");
    world->GetSysReg()->GetCursors()->AddNameString("PEN", "pen.cur");
    const auto owner = New<RecordingTool>();
    auto* tool = owner->GetTools()->AddNamed<TInterfaceTool>("Pero");
    // With no cursor of its own the tool tells the protocol so and sends cursor 0 to its owner,
    // the first "0" in the list below.
    tool->On_Activate();
    EXPECT_EQ(Posted(tm_AddToProtocol), QStringList("a tool Pero has no cursors !"));

    tool->NewCursorname("PEN");
    tool->NewCursorname("unknown");
    tool->On_Activate();
    EXPECT_EQ(tool->GetCursor(), 2);
    // The tool has two cursor names, so index 5 is out of range: the index becomes -1 and the
    // owner is sent cursor 0.
    tool->SetCursorIndex(5);
    DispatchMessages();
    EXPECT_EQ(owner->seen, QStringList({"0", "2", "0"}));
    EXPECT_EQ(tool->GetCursorIndex(), -1);
}

TEST_F(Forms, ANewInterpretTakesOverAndIsBrokenOnlyWhenBusy)
{
    const auto tool = New<RecordingTool>();
    tool->SetInput(world);
    const auto first = New<TInterpret>(), second = New<TInterpret>();
    tool->SetInterpret(first);
    tool->SetInterpret(second);
    // The tool destroys the interpret that it replaces, which empties this handle; the new one
    // takes over the input.
    EXPECT_FALSE(first.Get());
    EXPECT_EQ(second->GetInput(), world.Get());

    const Ref<TElement> data = New<TOwnerElement>().Release();
    auto request = New<TZarnoMessage>(tm_BreakAndReview, nullptr, tool, data);
    // The message then owns its data and destroys it after delivery. `data` does not own the
    // element and turns null, which the check below relies on.
    request->FKillData = true;
    Post(std::move(request));
    DispatchMessages();
    EXPECT_FALSE(data);
    // A busy interpret is only marked for the break, and no review follows: the list still holds
    // the single one from the idle run.
    second->Set(st_BUSY, true);
    tool->SendMsg(tm_BreakAndReview, tool);
    DispatchMessages();
    EXPECT_TRUE(second->Has(st_BREAK_AND_DOIT));
    EXPECT_EQ(tool->seen, QStringList("review TOwnerElement"));
}

TEST_F(Forms, PropertiesActOnTheFormWhileThereIsOne)
{
    const auto tool = New<TFormTool>();
    // Each row writes one property and reads another, so that the effect is seen by a second way:
    // the tool's name and the form's, marked with "@", reach the same value, and case does not
    // matter. The rows build on each other: bsNone is followed by a look at Visible because Qt
    // hides a window whose flags change.
    const std::tuple<QString, QString, QString, QString> cases[] = {
        {"Caption", "Mapa", "@caption", "Mapa"},           {"@Left", "31", "Left", "31"},
        {"Width", "320", "@ClientWidth", "320"},           {"@Color", "clRed", "Color", "255"},
        {"StayOnTop", "True", "@PopupMode", "pmExplicit"}, {"@Visible", "true", "Visible", "True"},
        {"@BorderStyle", "bsNone", "Visible", "True"},     {"@Unknown", "1", "@Unknown", ""}};
    for (const auto& [written, value, read, expected] : cases) {
        tool->SetPropertyStringByName(written, value);
        EXPECT_EQ(tool->GetPropertyStringByName(read), expected) << written.toStdString();
    }
    EXPECT_TRUE(tool->aForm()->windowFlags().testFlag(Qt::FramelessWindowHint));

    // The test destroys the form behind the tool's back. Reading must then give plain defaults, 0,
    // False and empty texts, and not touch the form that has gone.
    delete tool->aForm();
    EXPECT_EQ(tool->GetPropertyStringByName("Left") + tool->GetPropertyStringByName("Visible") +
                  tool->GetCaption() + tool->GetPropertyStringByName("@Caption"),
              "0False");
}

TEST_F(Forms, EventsRunScripts)
{
    const auto tool = New<TFormTool>();
    // "Create" is set twice, yet its script may run just once, as the list of runs below shows.
    for (const QString event : {"Create", "Create", "Show", "Close", "DropFile"})
        tool->SetPropertyStringByName("On" + event + "Script", event);
    tool->SetPropertyBooleanByName("AcceptDropFiles", true);
    tool->SendMsg(tm_Show, tool);
    // Escape closes a plain Qt dialog; this form has to stay open.
    QTest::keyClick(tool->aForm(), Qt::Key_Escape);
    EXPECT_TRUE(tool->GetVisible());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/a"), QUrl::fromLocalFile("/b")});
    QDragEnterEvent enter({}, Qt::CopyAction, &files, {}, {});
    QDropEvent drop({}, Qt::CopyAction, &files, {}, {});
    // A drop follows an enter, as it does when a user drags files over the window.
    QApplication::sendEvent(tool->aForm(), &enter);
    QApplication::sendEvent(tool->aForm(), &drop);
    // The files are handled through messages, so these have to run before the form is closed. Two
    // files make two runs of the script, and FDropFileName keeps the last.
    LetMessagesRun(true);
    tool->aForm()->close();
    EXPECT_EQ(Posted(tm_Run), QStringList({"Create", "Show", "DropFile", "DropFile", "Close"}));
    EXPECT_EQ(tool->FDropFileName, "/b");
}

TEST_F(Forms, DroppedFilesAreTakenAsCopies)
{
    // A file manager removes a file that the program says it has moved, as it proposes within one disk.
    const auto tool = New<TFormTool>();
    tool->SetPropertyBooleanByName("AcceptDropFiles", true);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/mapy/a.tif")});
    QDragEnterEvent enter({}, Qt::CopyAction | Qt::MoveAction, &files, {}, {});
    QDropEvent drop({}, Qt::CopyAction | Qt::MoveAction, &files, {}, {});
    // Sets the action that a file manager would propose; the form has to change it to a copy in
    // its answer.
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(tool->aForm(), &enter);
    QApplication::sendEvent(tool->aForm(), &drop);
    LetMessagesRun(true);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the form takes the file as moved";
    EXPECT_EQ(tool->FDropFileName, "/mapy/a.tif");

    // Offered to be moved only, it is not taken.
    tool->FDropFileName.clear();
    QDragEnterEvent enterMoveOnly({}, Qt::MoveAction, &files, {}, {});
    QDropEvent moveOnly({}, Qt::MoveAction, &files, {}, {});
    QApplication::sendEvent(tool->aForm(), &enterMoveOnly);
    QApplication::sendEvent(tool->aForm(), &moveOnly);
    LetMessagesRun(true);
    // Either refusing the drop or answering with another action will do; what must not happen is
    // an accepted move.
    EXPECT_FALSE(moveOnly.isAccepted() && moveOnly.dropAction() == Qt::MoveAction);
    EXPECT_EQ(tool->FDropFileName, "");
}

TEST_F(Forms, DialogsTellTheirButtonsApart)
{
    const WindowPrompt windows;
    // The empty caption stands for closing the window by its frame, which has to count as
    // "Storno", not as "Ne".
    const std::pair<QString, int> cases[] = {{"Ano", 1}, {"Storno", 2}, {"Ne", 3}, {"", 2}};
    for (const auto& [caption, result] : cases) {
        const ModalOperator user(
            [&](QDialog& form) { caption.isEmpty() ? void(form.close()) : Press(form, caption); });
        EXPECT_EQ(AskDialog("?", "Opravdu?"), result);
    }
    // The planner's windows have Czech titles, not the names of their classes.
    QStringList titles;
    {
        const ModalOperator user([&](QDialog& form) { titles << form.windowTitle(); form.close(); });
        AskYesNo("Opravdu?");
        AnoNeOtazka("Opravdu?");
    }
    titles << TZARNOForm().windowTitle() << TStdtxtForm().windowTitle();
    EXPECT_EQ(titles, QStringList({"Potvrzení", "Potvrzení", "KIB", "KIB"}));

    // A question copies itself by Ctrl+C, as a message box does.
    QApplication::clipboard()->clear();
    {
        const ModalOperator user([](QDialog& form) {
            QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
            Press(form, "Ne");
        });
        AskDialog("Projekt: Les", "Uložit?\nJinak se změny ztratí.");
    }
    // The copied text has the title, the question and the buttons between rules of 27 dashes; the
    // empty last item ends it with a line break.
    const QString rule(27, '-');
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringList({rule, "Projekt: Les", rule, "Uložit?\nJinak se změny ztratí.", rule, "Ano   Ne   Storno",
                           rule, ""})
                  .join('\n'));

    const auto dialog = New<TZarnoDialog>();
    // No window is shown, so no operator is needed: DoIt gives OK at once and still runs the
    // script that follows a dialog.
    dialog->FDontShowForm = true;
    dialog->FAfterDoItScript = "after";
    dialog->DoIt();
    EXPECT_EQ(dialog->FResult, mrOk);
    EXPECT_EQ(Posted(tm_Run), QStringList("after"));
}

TEST_F(Forms, ProjectDialogProposesANameAndLetsExportFollowImport)
{
    const TempFolder folder;
    // Both names are taken, whatever the case of their letters, so the first free proposal is the
    // one with 2.
    folder.Write("Nový projekt.ZPR", "");
    folder.Write("nový projekt1.zpr", "");
    const ModalOperator user([](QDialog& form) {
        // An export field follows its import field until it gets a text of its own. "own" differs
        // from "a", so the later "b" leaves it alone. "P" differs from "p" in case only and still
        // counts as following, so "q" is carried over: together "ownq".
        const std::pair<const char*, const char*> typed[] = {
            {"ed_ExternalData", "a"}, {"ed_ExportData", "own"}, {"ed_ExternalData", "b"},
            {"ed_ParcelData", "p"},   {"ed_ExportParcel", "P"}, {"ed_ParcelData", "q"}};
        for (const auto& [field, text] : typed)
            form.findChild<QLineEdit*>(field)->setText(text);
        Press(form, "OK");
    });
    const auto dialog = New<TLHCProjectDialog>();
    dialog->FProjectDirectory = folder.Path();
    dialog->DoIt();
    // TakeOutput hands the project over to the test, which then owns it.
    const auto project = OwnedAs<TZARNOLHCProject>(dialog->TakeOutput());
    EXPECT_EQ(project->GetName(), "Nový projekt2");
    EXPECT_EQ(project->FExportDataDirectory + project->FExportParcelDirectory, "ownq");
}

TEST_F(Forms, TextWindowSavesPlainOrRichText)
{
    const TempFolder folder;
    TStdtxtForm form;
    // Braces and backslashes are control characters in rich text, so they show whether saving and
    // opening escape them properly.
    form.WriteText("{ž");
    form.WriteLnText("\\}");
    form.SetTextColor(Qt::red);
    form.WriteText("chyba");
    for (const char* name : {"a.txt", "a.log"}) {
        // Save asks for a name and gets the queued one. The ending of that name decides the
        // format: .txt is plain text, .log is rich text with its colours.
        prompt.QueueText(folder.Path(name));
        EXPECT_TRUE(form.Save());
    }
    // Plain text is written in windows-1250 with CR LF, and the last line gets its end although
    // none was written to the window.
    EXPECT_EQ(ReadBytes(folder.Path("a.txt")), "{\x9e\\}\r\nchyba\r\n");
    EXPECT_TRUE(ReadBytes(folder.Path("a.log")).contains("\\red255\\green0\\blue0;"));

    form.Clear();
    prompt.QueueText(folder.Path("a.log"));
    form.Open();
    EXPECT_EQ(form.Text(), "{ž\\}\nchyba");
    form.FindText("jinde");
    EXPECT_EQ(prompt.Texts().last(), "Text jinde Nenalezen !");

    // A text from elsewhere beyond ScriptReadMB is told, and the window keeps its text.
    const ScopedValue megabyte(ScriptReadMB, 1);
    // One byte more than 1 MiB, the smallest size past the limit.
    const QString big = folder.Write("big.txt", QByteArray((1 << 20) + 1, 'a'));
    prompt.QueueText(big);
    form.Open();
    EXPECT_EQ(prompt.Texts().last(), "Soubor \"" + big + "\" je větší než 1 MB, program ho celý nenačte.");
    EXPECT_EQ(form.Text(), "{ž\\}\nchyba");
}

TEST_F(Forms, FileDeviceWritesOnlyWhileOpen)
{
    const TempFolder folder;
    const auto device = New<TTextFileDevice>();
    device->SetFileName(folder.Path("a.txt"));
    device->WriteLnText("ž");
    // A new name closes the file before, so its text is on the disk when the next line reads it.
    device->SetFileName(folder.Path("b.txt"));
    EXPECT_EQ(ReadBytes(folder.Path("a.txt")), "\x9e\r\n");
    // After Reset the device has no open file, and a write has to fail loudly, since the text
    // would otherwise be lost without a word.
    device->Reset();
    EXPECT_THROW(device->WriteText("x"), FileError);
}

// A file replaced while the device holds it open, as a list's SaveToFile replaces it, would take the device's
// further text into the copy that has gone: the write is refused with its reason, and the file keeps the list.
TEST_F(Forms, FileDeviceTellsAFileReplacedWhileItWrites)
{
    const TempFolder folder;
    const QString path = folder.Path("a.txt");
    const auto device = New<TTextFileDevice>();
    device->SetFileName(path);
    EXPECT_EQ(device->GetFileName(), path);
    device->WriteLnText("first");
    const auto list = New<TStringListElement>();
    list->FSimple = true;
    list->AddStringList({"list"});
    list->SaveToFile(path);
    try {
        device->WriteLnText("second");
        // Reached only if the write did not throw.
        ADD_FAILURE() << "written into the file that was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Text(), "Soubor " + path + " mezitím nahradil nebo smazal jiný zápis, text do něj psaný "
                                "by se ztratil.");
    }
    // Closing after the refused write must not bring any of the device's text into the list's
    // file.
    device->Close();
    EXPECT_EQ(ReadBytes(path), "list\r\n");

    // Named anew, the file is emptied and written again.
    device->SetFileName(path);
    device->WriteLnText("third");
    device->Close();
    EXPECT_EQ(ReadBytes(path), "third\r\n");
}

TEST_F(Forms, FileDeviceWritesNoPipeFolderDeviceOrLink)
{
    const TempFolder folder;
    const QString pipe = folder.Path("pipe.txt");
    // Opening a pipe for writing waits until somebody reads it, so the device has to look at the
    // kind of file before it opens it.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString kept = folder.Write("kept.txt", "kept");
    const QString link = folder.Path("link.txt");
    ASSERT_TRUE(QFile::link(kept, link));
    const auto device = New<TTextFileDevice>();
    for (const QString& target : {pipe, folder.Path(), QString("/dev/null"), link}) {
        SCOPED_TRACE(target.toStdString());
        // A pipe that nobody reads would hold the program here.
        try {
            device->SetFileName(target);
            ADD_FAILURE() << "written";
        } catch (const FileError& error) {
            EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr("nezapisuje"));
        }
        // A refused target must not stay as the device's name, as if it were open.
        EXPECT_EQ(device->GetFileName(), "");
    }
    // Neither the file behind the link was emptied nor the link replaced by a plain file.
    EXPECT_EQ(ReadBytes(kept), "kept");
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A file that is there is emptied and written.
    device->SetFileName(kept);
    device->WriteText("new");
    device->Close();
    EXPECT_EQ(ReadBytes(kept), "new");
}

} // namespace
} // namespace kib::test
