/*
 * Checks the protocol window's title, the file name it proposes and the file it saves. Messages go
 * in through the protocol object, and the save button asks the scripted prompt for a path, which a
 * test queues beforehand. The saved bytes are then read back from a temporary folder.
 */
#include "platform/core/code_page.h"
#include "platform/core/scripted_prompt.h"
#include "platform/widgets/modal.h"
#include "protocol/protocol_window.h"
#include "tests/support/test_support.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

TEST(ProtocolWindow, IsNamedAndProposesAFileOfEightCharacters)
{
    const ScriptedPrompt prompt;
    const Owned<TProtocol> protocol = New<TProtocol>();
    EXPECT_EQ(protocol->Form().windowTitle(), "F_protclForm");
    protocol->Name("Kontrola dat 2");
    EXPECT_EQ(protocol->Form().windowTitle(), "PROTOKOL (Kontrola dat 2)");
    EXPECT_EQ(protocol->Form().FileName, "Kontrola.PCL");
    protocol->Name("Kontrol a");
    // The name is cut to eight characters, here "Kontrol" and the space after it, which is kept. A
    // shorter name such as "Test" is not padded.
    EXPECT_EQ(protocol->Form().FileName, "Kontrol .PCL");
    protocol->Name("Test");
    EXPECT_EQ(protocol->Form().FileName, "Test.PCL");
}

TEST(ProtocolWindow, SavesItsLinesInWindows1250)
{
    const TempFolder folder;
    ScriptedPrompt prompt;
    const Owned<TProtocol> protocol = New<TProtocol>();
    protocol->Name("Kontrola dat 2");
    protocol->AddMessage("Řádek 1: chyba");
    protocol->AddMessage("konec");
    EXPECT_EQ(prompt.ProtocolLines(), QStringList({"Řádek 1: chyba", "konec"}));

    // Cancelling writes nothing.
    protocol->Form().btSaveClick();
    // With no answer queued the prompt acts as cancelled, but it has noted the proposed path.
    EXPECT_EQ(prompt.LastInitialPath(), "Kontrola.PCL");
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());

    const QString file = folder.Path("Kontrola.PCL");
    prompt.QueueText(file);
    {
        // Works the dialog while ShowModal blocks: the click saves to the queued path, and reject
        // then closes the dialog so that the call returns.
        const ModalOperator user([](QDialog& dialog) {
            dialog.findChild<QPushButton*>()->click();
            dialog.reject();
        });
        protocol->ShowModal();
    }
    // Each line ends in CR LF, the last one too.
    EXPECT_EQ(ReadBytes(file), ToWindows1250(u"Řádek 1: chyba\r\nkonec\r\n"));

    // A failed save keeps the old file and says so.
    prompt.QueueText(folder.Path("missing/folder/x.PCL"));
    protocol->Form().btSaveClick();
    EXPECT_FALSE(QFile::exists(folder.Path("missing/folder/x.PCL")));
    EXPECT_TRUE(prompt.Texts().last().contains("x.PCL"));

    // An empty protocol makes an empty file.
    const Owned<TProtocol> empty = New<TProtocol>();
    prompt.QueueText(folder.Path("empty.PCL"));
    empty->Form().btSaveClick();
    EXPECT_EQ(ReadBytes(folder.Path("empty.PCL")), QByteArray());
}

} // namespace
} // namespace kib::test
