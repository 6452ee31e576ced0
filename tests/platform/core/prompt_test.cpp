/*
 * Checks what takes the user's place in questions and file dialogs: a list of given answers, or a
 * script that is current while its object lives. The last test checks which queued work each way
 * of pumping events runs.
 */
#include "platform/core/pump.h"
#include "platform/core/scripted_prompt.h"
#include "platform/core/unattended_prompt.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

namespace kib {
namespace {

TEST(UnattendedPrompt, TakesGivenAnswersThenSafeOnesAndWritesOneLineEach)
{
    const test::TempFolder folder;
    std::FILE* output = std::fopen(qPrintable(folder.Path("log")), "w");
    UnattendedPrompt prompt("YES, retry, file:/tmp/Kopie.ZPR", output);
    const Question save = {"Uložit?", {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel};

    EXPECT_EQ(prompt.Ask(save), Answer::Yes);
    // Retry is not among the answers offered, so this falls back on Cancel. The next question
    // meets only the file entry, which it must leave alone.
    EXPECT_EQ(prompt.Ask(save), Answer::Cancel);
    EXPECT_EQ(prompt.Ask(save), Answer::Cancel);
    prompt.Show(MessageKind::Error, "a\r\nb", {});
    // The question before the file dialog leaves the dialog's answer to it.
    EXPECT_EQ(prompt.ChoosePath({.title = "Uložit"}), "/tmp/Kopie.ZPR");
    EXPECT_FALSE(prompt.ChoosePath({.title = "Soubor"}));
    // Closing flushes the buffered lines, which are read back from the file next.
    std::fclose(output);

    EXPECT_EQ(test::ReadBytes(folder.Path("log")),
              "Uložit? [yes]\nUložit? [cancel]\nUložit? [cancel]\na b\nUložit [/tmp/Kopie.ZPR]\n"
              "Soubor [cancel]\n");
}

TEST(ScriptedPrompt, IsCurrentWhileItLives)
{
    ScriptedPrompt outer;
    {
        // One answer is queued, so the second question finds none and counts as refused. Once
        // inner is gone, outer answers again.
        const ScriptedPrompt inner{Answer::Yes};
        EXPECT_TRUE(Confirm("1"));
        EXPECT_FALSE(Confirm("2"));
    }
    outer.QueueText("a.zpr");
    EXPECT_EQ(ChooseFileToOpen("3", {}), "a.zpr");
    EXPECT_THAT(outer.Texts(), testing::ElementsAre("3"));
}

TEST(Pump, PostedWorkWaitsWhileOnlyPaintingRuns)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    // The queued call waits in the event loop, and this pump must leave it there.
    PumpWithoutInput();
    EXPECT_FALSE(ran);
    Pump();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace kib
