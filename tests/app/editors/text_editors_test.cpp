#include "app/editors/texts/simple_text_editor.h"
#include "editing_window.h"
#include "geo/space/collections.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <numbers>

namespace kib::test {
namespace {

struct SimpleTextEditor : testing::Test, EditingWindow {
    SimpleTextEditor()
    {
        Open();
        Work("TEXTS", "EDITTEXT");
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    std::vector<TKavonTextElement*> Texts() const { return Layer("TXT_TXT").ElementsOf<TKavonTextElement>(); }
    static TDoubleCoord StartOf(TKavonTextElement* text) { return text->GetStartPoint()->GetCoord(); }

    /// Writes a text at the place, in the style that is one step down the list from the first.
    TKavonTextElement* Write(TDoubleCoord at, const QString& wording)
    {
        const ModalOperator user([&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>();
            EXPECT_EQ(edit->text(), "Nový text");
            EXPECT_FALSE(Button(dialog, "Zrušit text").isEnabled());
            EXPECT_FALSE(Button(dialog, "Vytvořit kopii").isEnabled());
            EXPECT_FALSE(Button(dialog, "Otočit").isEnabled());
            QTest::keyClicks(edit, wording);
            auto* styles = dialog.findChild<QComboBox*>();
            QTest::keyClick(styles, Qt::Key_Home);
            QTest::keyClick(styles, Qt::Key_Down);
            Press(dialog, "OK");
        });
        Click(at);
        return Texts().empty() ? nullptr : Texts().back();
    }
};

TEST_F(SimpleTextEditor, ANewTextTakesItsLookFromTheStyle)
{
    auto* text = Write(At(-50, 0), "Studanka");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(text->GetText(), "Studanka");
    EXPECT_EQ(text->FDruh, 2);
    EXPECT_EQ(StartOf(text), At(-50, 0));
    EXPECT_EQ(text->FSmer, 0);
    EXPECT_GT(text->FVyska, 0);
    EXPECT_GT(text->GetDoubleRect().Width(), 10);
    EXPECT_TRUE(IsFreeOfLitter());
}

// A text written before any style is chosen has the first one, and a height to be seen by.
TEST_F(SimpleTextEditor, ANewTextBeforeAnyStyleIsChosenHasTheFirst)
{
    Answering("OK", [&] { Click(At(-50, 0)); });
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts().front()->FDruh, 1);
    EXPECT_GT(Texts().front()->FVyska, 0);
    EXPECT_GT(Texts().front()->GetDoubleRect().Width(), 10);
}

TEST_F(SimpleTextEditor, ATextIsRestyledCopiedMovedTurnedAndDeleted)
{
    auto* text = Write(At(-50, 0), "Studanka");
    const TDoubleCoord inside = text->GetDoubleRect().Center();

    // A right click opens the dialog of the text under the pointer.
    const ModalOperator restyle([&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), "Studanka");
        QTest::keyClick(dialog.findChild<QComboBox*>(), Qt::Key_Down);
        Press(dialog, "OK");
    });
    Click(inside, Qt::RightButton);
    EXPECT_EQ(text->FDruh, 3);

    Answering("Vytvořit kopii", [&] { Click(inside, Qt::RightButton); });
    ASSERT_EQ(Texts().size(), 2u);
    TKavonTextElement* copy = Texts().back();
    EXPECT_EQ(StartOf(copy), (StartOf(text) + TDoubleCoord{10, 10}));
    EXPECT_EQ(copy->GetText(), "Studanka");
    EXPECT_EQ(copy->FDruh, 3);

    Drag(inside, (inside + TDoubleCoord{0, -60}));
    EXPECT_EQ(StartOf(text), At(-50, -60));
    EXPECT_TRUE(IsFreeOfLitter());

    // Shift turns it towards the pointer until the next release.
    const TDoubleCoord moved = text->GetDoubleRect().Center();
    Click(moved, Qt::LeftButton, Qt::ShiftModifier);
    MouseMove(At(-50, 40));
    Click(At(-50, 40));
    EXPECT_NEAR(text->FSmer, std::numbers::pi / 2, 0.05);
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_TRUE(IsFreeOfLitter());

    Answering("Zrušit text", [&] { Click(copy->GetDoubleRect().Center(), Qt::RightButton); });
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts().front(), text);
    EXPECT_TRUE(IsFreeOfLitter());
}

// OK in a text's dialog marks the project only where the wording or the style changed.
TEST_F(SimpleTextEditor, OkMarksTheProjectOnlyForAChange)
{
    auto* text = Write(At(-50, 0), "Studanka");
    const struct {
        const char* typed;  // after the wording, none for OK alone
        bool restyled;
        bool marks;
    } cases[] = {{nullptr, false, false}, {nullptr, true, true}, {"x", false, true}};
    for (const auto& [typed, restyled, marks] : cases) {
        SCOPED_TRACE(testing::Message() << (typed ? typed : "") << restyled);
        tool->SetProjectChanged(false);
        const ModalOperator user([&](QDialog& dialog) {
            if (auto* edit = dialog.findChild<QLineEdit*>(); typed)
                edit->setText(edit->text() + typed);
            if (restyled)
                QTest::keyClick(dialog.findChild<QComboBox*>(), Qt::Key_Down);
            Press(dialog, "OK");
        });
        Click(text->GetDoubleRect().Center(), Qt::RightButton);
        Settle();
        EXPECT_EQ(tool->GetProject()->GetModified(), marks);
        EXPECT_TRUE(IsFreeOfLitter());
    }
    EXPECT_EQ(text->GetText(), "Studankax");
    EXPECT_EQ(text->FDruh, 3);
}

TEST_F(SimpleTextEditor, AQuickDragWhoseFirstHeldMoveIsFarAwayMovesTheText)
{
    auto* text = Write(At(-50, 0), "Studanka");
    const TDoubleCoord inside = text->GetDoubleRect().Center();
    // The window system has merged the whole drag into one move with the button down.
    MouseMove(inside);
    MouseDown(inside);
    MouseMove(inside + TDoubleCoord{0, -60});
    MouseUp(inside + TDoubleCoord{0, -60});
    EXPECT_EQ(StartOf(text), At(-50, -60));
    EXPECT_TRUE(IsFreeOfLitter());
}

// A text being turned is out of its layer until the next release: a save meanwhile files it as it stands.
TEST_F(SimpleTextEditor, SavingFilesATextThatIsBeingTurned)
{
    auto* text = Write(At(-50, 0), "Studanka");
    Click(text->GetDoubleRect().Center(), Qt::LeftButton, Qt::ShiftModifier);
    MouseMove(At(-50, 40));
    ASSERT_FALSE(Layer("TXT_TXT").Contains(text));
    // An end without a save would lose the turn, and is told so.
    auto& editor = Tool<TSimpleTextEditor>("EDITTEXT");
    EXPECT_EQ(editor.UnsavedWork(), QStringList("změny textu nástroje Text"));
    Command(tm_Save);
    EXPECT_EQ(editor.UnsavedWork(), QStringList());
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts().front(), text);
    EXPECT_EQ(StartOf(text), At(-50, 0));
    EXPECT_EQ(Tool<TSimpleTextEditor>("EDITTEXT").FEditorStatus, gesSelect);
    EXPECT_TRUE(IsFreeOfLitter());
}

// Without its layer the editor has nowhere to write a text, and offers none.
TEST_F(SimpleTextEditor, WithoutItsLayerNoTextIsOffered)
{
    // Another editor of the task, which the text editor does not run over: it is left, and chosen again anew.
    Choose("EDITLABEL");
    Tool<TSimpleTextEditor>("EDITTEXT").FLevelName = "$L.NOT_THERE";
    Choose("EDITTEXT");
    QStringList offered;
    const ModalOperator user([&](QDialog& dialog) {
        offered << dialog.findChild<QLineEdit*>()->text();
        Press(dialog, "OK");
    });
    Click(At(0, 0));
    Click(At(0, 0), Qt::RightButton);
    EXPECT_EQ(offered, QStringList());
    Choose("EDITLABEL");
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "EDITLABEL");
    // The missing layer, and that of the labels, which the drawing has not.
    unresolvedNames.removeIf(
        [](const QString& name) { return name.contains("NOT_THERE") || name.contains("TXT_PSK"); });
}

TEST_F(SimpleTextEditor, StornoWritesNoText)
{
    Answering("Storno", [&] { Click(At(0, 0)); });
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(IsFreeOfLitter());
}

/// A text editor that also edits the texts of further projects beside this one.
struct AuxiliaryTexts : testing::Test, EditingWindow {
    AuxiliaryTexts()
    {
        folder.WriteScript("kib/Editor/99_Test.ryn", R"(INCLUDE("KIB\Etc\Editor\Build.ryn")
task:TElement = AddTask("AUX", "A", "A", "map")
tool:TElement = task.AddButton("EDITAUX", "TSimpleTextEditor", "E", "E", "text-edit")
tool.Properties.LevelName = "$L.TXT_TXT"
tool.Properties.PixelTolerance = "3"
tool.Properties.AuxProjectsName = "ObjectModel.NEIGHBOURS"
tool.Properties.AuxLevelName = "TXT_JINE")");
        Open();
        auto* project = world->GetObjectModel()->AddNamed<TOwnerEntity>("NEIGHBOURS")->AddNamed<TOwnerEntity>("Soused");
        level = project->AddNamed<TTextCollection>("TXT_JINE");
        text = level->Add<TKavonTextElement>();
        const auto shape = New<TTextElement>();
        shape->SetText("Cizi");
        text->SetGeometry(shape);
        text->SetStartPoint(At(0, 0));
        text->FDruh = 2;
        text->FAtributy = OkT | T30;
        Work("AUX", "EDITAUX");
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    Ref<TTextCollection> level;
    Ref<TKavonTextElement> text;
};

TEST_F(AuxiliaryTexts, ATextOfAnotherProjectGoesBackToItsOwnLayer)
{
    const TDoubleCoord inside = text->GetDoubleRect().Center();
    ASSERT_GT(text->GetDoubleRect().Width(), 1);
    Drag(inside, (inside + TDoubleCoord{30, 0}));
    ASSERT_TRUE(text);
    EXPECT_TRUE(level->Contains(text));
    EXPECT_EQ(Layer("TXT_TXT").Count(), 0);
    EXPECT_EQ(text->GetStartPoint()->GetCoord(), At(30, 0));
    EXPECT_TRUE(IsFreeOfLitter());
}

} // namespace
} // namespace kib::test
