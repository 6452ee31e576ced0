#include "app/editors/loops/loop_mark_editor.h"
#include "editing_window.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct LoopEditor : testing::Test, EditingWindow {
    LoopEditor()
    {
        Open();
        border = &AddLine("LIN_DET", {At(-100, 0), At(0, 0), At(100, 0)});
        Work("LINES", "LOOP");
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    TDoubleCoord MarkOf() const { return border->GetGeometry()->GetRefPoint(); }

    Ref<TKavonLineElement> border;
};

TEST_F(LoopEditor, ALoopMovesTheBorderToTheLoopLayerAndAClickMovesItBack)
{
    MouseMove(At(30, 3));
    Answering("OK", [&] { Click(At(30, 3)); });
    ASSERT_TRUE(Layer("LIN_SLU").Contains(border));
    EXPECT_FALSE(Layer("LIN_DET").Contains(border));
    EXPECT_EQ(border->FExtraZnacka, 1001);
    EXPECT_EQ(border->FLineAttributes, NedrziSe);
    EXPECT_LT(Distance(MarkOf(), At(30, 0)), 1e-6);
    EXPECT_TRUE(IsFreeOfLitter());

    MouseMove(At(-50, 2));
    Click(At(-50, 2));
    ASSERT_TRUE(Layer("LIN_DET").Contains(border));
    EXPECT_FALSE(Layer("LIN_SLU").Contains(border));
    EXPECT_EQ(border->FExtraZnacka, 0);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LoopEditor, PoziceMovesTheMarkAlongTheLineAndStornoDropsIt)
{
    MouseMove(At(30, 3));
    Answering("Pozice sl.", [&] { Click(At(30, 3)); });
    MouseMove(At(-60, -4));
    // Beyond the ends of every segment the mark stays where it was.
    MouseMove(At(-300, 40));
    Answering("Storno", [&] { Click(At(-300, 40)); });
    EXPECT_LT(Distance(MarkOf(), At(-60, 0)), 1e-6);
    EXPECT_TRUE(Layer("LIN_DET").Contains(border));
    EXPECT_EQ(border->FExtraZnacka, 0);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LoopEditor, UncheckingTheMarkHidesItAndAKindNotOnOfferIsRefused)
{
    const ModalOperator user([&](QDialog& dialog) {
        auto* shown = dialog.findChild<QCheckBox*>();
        shown->click();
        EXPECT_FALSE(shown->isChecked());
        EXPECT_EQ(border->FExtraZnacka, 0);
        Press(dialog, "Storno");
    });
    MouseMove(At(30, 3));
    Click(At(30, 3));
    EXPECT_TRUE(Layer("LIN_DET").Contains(border));

    // No dialog opens for a line that cannot take a mark, only the message.
    border->FDruh = 7;
    MouseMove(At(30, 3));
    Click(At(30, 3));
    EXPECT_TRUE(Layer("LIN_DET").Contains(border));
    EXPECT_EQ(border->FExtraZnacka, 0);
    EXPECT_TRUE(prompt.Texts().contains("Slučku lze dát jen na hranici porostní skupiny."));
}

TEST_F(LoopEditor, RepairStornoPutsTheTurnedMarkBack)
{
    Answering("OK", [&] {
        MouseMove(At(30, 3));
        Click(At(30, 3));
    });
    const double angle = border->GetGeometry()->GetAngle();
    Choose("LOOPREPAIR");
    MouseMove(At(30, 1));
    Answering("Úhel slučky", [&] { Click(At(30, 1)); });
    MouseMove(At(60, 40));
    Answering("Storno", [&] { Click(At(60, 40)); });
    EXPECT_TRUE(Layer("LIN_SLU").Contains(border));
    EXPECT_EQ(border->GetGeometry()->GetAngle(), angle);
    EXPECT_LT(Distance(MarkOf(), At(30, 0)), 1e-6);
    EXPECT_EQ(border->FExtraZnacka, 1001);
    EXPECT_TRUE(IsFreeOfLitter());
}

} // namespace
} // namespace kib::test
