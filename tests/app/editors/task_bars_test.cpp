/*
 * Checks the windows and signs that editors put before the user: titles, enabled buttons, cursor
 * pictures, dialog sizes and messages. Each test opens the editing window, brings a tool into the
 * state in question and reads the dialog from within an operator while it is still open. On
 * teardown, names that could not be resolved fail the test, whatever it was about.
 */
#include "app/editors/lines/layer_line_editor.h"
#include "app/editors/stands/stand_dialog.h"
#include "app/shell/protocol/text_devices.h"
#include "app/shell/protocol/text_form.h"
#include "editing_window.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/made_up_plan.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// What a user sees of the editors' own dialogs and questions.
struct TaskBars : testing::Test, EditingWindow {
    TaskBars() { Open(); }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    /// Imports a plan of one compartment and picks the area editor over its first stand group's middle.
    TDoubleCoord AtAGroupOfAPlan(const QString& editor)
    {
        // The plan has to be imported and shown before the tool is used, as the tool is picked at
        // a point of the first group.
        ImportMadeUpPlan(*FindZarnoEntity(world, "World.ObjectModel.DATA"), 1);
        const TDoubleCoord middle = As<Tgis_PorostniSkupina>(Layer("ARE_DET").Get(0))->GetDoubleRect().Center();
        ShowAll();
        Use("AREAS", editor, middle);
        return middle;
    }
};

/// A prompt with somebody in front of it, so that questions come as the program's own dialogs.
struct AttendedPrompt : ScriptedPrompt {
    bool IsAttended() const override { return true; }
};

// Dragging the end of the line makes it a changed one, so Escape asks what to do with it.
// Answering "Ne" must still leave the line in its layer.
TEST_F(TaskBars, TheLineQuestionIsTitledWithTheToolsCaption)
{
    const Ref<TKavonLineElement> border = &AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    Work("LINES", "EDITBORDER");
    Click(At(50, 0));
    Drag(At(100, 0), At(100, 40));

    // Made after the drag and alive during Escape, so the question comes as a real dialog whose
    // title can be read.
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

TEST_F(TaskBars, TheLineDialogOffersTheNextLineOnlyForAnUnchangedOne)
{
    AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
    // Right-clicks to open the dialog and reads the button before closing it. "Pokračovat" goes on
    // with the same line, so the caller can change it and ask again.
    const auto nextIsOffered = [&](TDoubleCoord click) {
        bool offered = false;
        const ModalOperator user([&](QDialog& dialog) {
            offered = Button(dialog, "Další").isEnabled();
            Press(dialog, "Pokračovat");
        });
        Click(click, Qt::RightButton);
        return offered;
    };

    Work("LINES", "EDITBORDER");
    Click(At(50, 0));
    EXPECT_TRUE(nextIsOffered(At(50, 0)));
    Drag(At(100, 0), At(100, 40));
    EXPECT_FALSE(nextIsOffered(At(50, 0)));

    // The changed line brings up a question on Escape, so the answer is queued beforehand. A line
    // still being drawn is checked next, and it is not offered a following one either.
    prompt.QueueAnswer(Answer::No);
    Key(Qt::Key_Escape);
    Choose("DRAWBORDER");
    Click(At(0, 50));
    Click(At(0, 120));
    EXPECT_FALSE(nextIsOffered(At(0, 120)));
}

TEST_F(TaskBars, TheLineEditorsCursorTellsWhatAClickWouldDo)
{
    // The line has a vertex in the middle at 0, so a vertex and a segment can be compared on the
    // same line.
    AddLine("LIN_DET", {At(-100, 0), At(0, 0), At(100, 0)});
    Work("LINES", "EDITBORDER");
    const auto cursorAt = [&](TDoubleCoord point) {
        MouseMove(point);
        return Image().cursor().pixmap().toImage();
    };

    // The first point is 1 off the line and counts as on it, the second is 40 off and does not.
    // Once a click has picked the line, vertex and segment have different cursors.
    const QImage overLine = cursorAt(At(50, 1));
    const QImage beside = cursorAt(At(50, 40));
    EXPECT_NE(overLine, beside);
    EXPECT_FALSE(overLine.isNull());

    Click(At(50, 1));
    const QImage overVertex = cursorAt(At(0, 0));
    const QImage overSegment = cursorAt(At(50, 0));
    EXPECT_NE(overVertex, overSegment);
    EXPECT_NE(overVertex, beside);
    Key(Qt::Key_Escape);
}

TEST_F(TaskBars, TheSheetUnderAClickShowsACrossAndNoWordAboutCursors)
{
    Work("PRINT", "SHEETATCLICK");
    Settle();
    // The protocol window opens with its first line.
    const QString protocol = tool->GetProtocol() ? tool->GetProtocol()->Form()->Text() : QString();
    EXPECT_FALSE(protocol.contains("has no cursors")) << qPrintable(protocol);
    // The default arrow has no picture of its own.
    EXPECT_FALSE(Image().cursor().pixmap().isNull());
}

TEST_F(TaskBars, TheHatchDialogFitsTheFieldsThatItShows)
{
    const TDoubleCoord middle = AtAGroupOfAPlan("HATCHES");

    // Both sizes are read while the dialog is open and compared after it has closed, so a mismatch
    // cannot leave it standing.
    QSize shown, needed;
    const ModalOperator user([&](QDialog& dialog) {
        shown = dialog.size();
        needed = dialog.sizeHint();
        Press(dialog, "Storno");
    });
    Click(middle);
    EXPECT_EQ(shown, needed);
}

TEST_F(TaskBars, TheUserColouringOfTheStandDialogSaysThatItIsNotSetUp)
{
    const TDoubleCoord middle = AtAGroupOfAPlan("GROUPS");

    Answering("Storno", [&] {
        const ModalOperator user([&](QDialog& dialog) {
            Press(dialog, "...");
            Press(dialog, "Storno");
        });
        Click(middle);
    });
    // Stops the test if no text was recorded, as back() must not be called on an empty list.
    ASSERT_FALSE(prompt.Texts().isEmpty());
    EXPECT_TRUE(prompt.Texts().back().startsWith("Vlastní obarvení porostních skupin zatím není nastaveno"))
        << prompt.Texts().back().toStdString();
}

} // namespace
} // namespace kib::test
