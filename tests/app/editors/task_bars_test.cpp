#include "app/editors/lines/layer_line_editor.h"
#include "editing_window.h"
#include "platform/core/scripted_prompt.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// What a user sees of the editors' own dialogs and questions.
struct TaskBars : testing::Test, EditingWindow {
    TaskBars() { Open(); }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }
};

/// A prompt with somebody in front of it, so that questions come as the program's own dialogs.
struct AttendedPrompt : ScriptedPrompt {
    bool IsAttended() const override { return true; }
};

TEST_F(TaskBars, TheLineQuestionIsTitledWithTheToolsCaption)
{
    const Ref<TKavonLineElement> border = &AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    Work("LINES", "EDITBORDER");
    Click(At(50, 0));
    Drag(At(100, 0), At(100, 40));

    const AttendedPrompt attended;
    QString title;
    const ModalOperator user([&](QDialog& dialog) {
        title = dialog.windowTitle();
        Press(dialog, "Ne");
    });
    Key(Qt::Key_Escape);
    EXPECT_EQ(title, "Upravit hranici");
    EXPECT_TRUE(Layer("LIN_DET").Contains(border));
}

} // namespace
} // namespace kib::test
