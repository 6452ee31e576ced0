/*
 * Works stand groups through the real editing window on an imported plan: tools are chosen, points
 * clicked and dialogs filled in, and the ground is measured afterwards. The common rule is that
 * the total area of the layer stays the same whatever is divided, merged or moved. Two tests save,
 * stop and open again to see that the stored plan keeps it too. After reopening they look only at
 * totals, counts and coordinates, as the group held by the fixture belongs to the earlier session.
 */
#include "app/editors/stands/stand_dialog.h"
#include "editing_window.h"
#include "tests/support/made_up_plan.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kib::test {
namespace {

using Form = TLHCPDIalog_Form;

/// An imported plan, with the first of its groups in the middle of the view.
struct StandEditing : testing::Test, EditingWindow {
    // The window must be open before the plan is imported into its world. The whole plan is then
    // brought into view, so the points that tests click lie inside the picture.
    StandEditing()
    {
        Open();
        ImportMadeUpPlan(*FindZarnoEntity(world, "World.ObjectModel.DATA"), 1);
        group = As<Tgis_PorostniSkupina>(Layer("ARE_DET").Get(0));
        middle = group->GetDoubleRect().Center();
        ShowAll();
    }

    /// In hectares.
    double TotalArea() const
    {
        return SumOverChildren<Tgis_ForestUnit>(&Layer("ARE_DET"), &Tgis_ForestUnit::GetPlocha);
    }

    /// Clicks into an area, and fills its dialog in with the path of a unit and the name of a group.
    void Describe(TDoubleCoord point, const Tgis_ForestUnit* stand, const QString& name)
    {
        // The operator waits for the dialog that the click opens. The path is shown first and the
        // group's name set last, as the name must not be overwritten by that of the path.
        const ModalOperator user([&](QDialog& dialog) {
            auto& form = static_cast<Form&>(dialog);
            form.ShowPath(stand);
            form.Levels[Form::kSkupina]->setEditText(name);
            Press(dialog, "OK");
        });
        Click(point);
    }

    Ref<Tgis_PorostniSkupina> group;
    TDoubleCoord middle;
};

// A border is drawn 20 to the right of the middle, overshooting the group by 15 at both ends so
// that it surely crosses it. Rebuilding leaves the group with the part around its middle, and the
// cut-off part then gets a group of its own.
TEST_F(StandEditing, AGroupIsDividedFiledAndMergedAgainWithoutLosingGround)
{
    const double total = TotalArea();
    const double whole = group->GetPlocha();
    const double recorded = group->GetVymera();
    Use("LINES", "DRAWBORDER", middle);
    const TDoubleRect bounds = group->GetDoubleRect();
    Click({middle.X + 20, bounds.MinY - 15});
    Click({middle.X + 20, bounds.MaxY + 15});
    Key(Qt::Key_Return, Qt::ControlModifier);

    Use("AREAS", "GROUPS", middle);
    Choose("REBUILD");
    EXPECT_FALSE(Tool<TInterfaceTool>("GROUPS").GetActive());
    // The group has lost more than 0.1 hectare, or 1000 square metres, but its recorded area is
    // not recalculated from the drawing.
    EXPECT_LT(group->GetPlocha(), whole - 0.1);
    EXPECT_EQ(group->GetVymera(), recorded);

    Choose("GROUPS");
    // At 35 from the middle the point lies beyond the border at 20, inside the part that was cut
    // off.
    const TDoubleCoord cutOff = middle + TDoubleCoord{35, 0};
    Tgis_Porost* stand = group->Get_Porost();
    Describe(cutOff, stand, "7z");
    const auto* added = As<Tgis_PorostniSkupina>(stand->GetItemName("7z"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(Layer("ARE_DET").Contains(added));
    EXPECT_EQ(added->FVEK_ST, 7);
    // The tolerance of 1e-5 hectare is 0.1 square metre.
    EXPECT_NEAR(TotalArea(), total, 1e-5);

    // Giving the piece the first group's name merges it back. The group "7z" stays as an object
    // but loses its geometry.
    Describe(cutOff, stand, group->GetName());
    EXPECT_TRUE(added->GetNoGeometry());
    EXPECT_NEAR(group->GetPlocha(), whole, 1e-5);

    Command(tm_Save);
    Stop();
    Open();
    EXPECT_NEAR(TotalArea(), total, 1e-5);
    EXPECT_EQ(unresolvedNames, QStringList());
}

TEST_F(StandEditing, AMovedJunctionOfAnImportedPlanLeavesNoGap)
{
    const double total = TotalArea();
    Use("AREAS", "REBUILD", middle);
    // Four groups meet at the corner of the first one that faces the middle of the plan.
    const TDoubleCoord inwards = Layer("ARE_DET").GetDoubleRect().Center();
    // Picks the vertex nearest to the plan's centre. Squared distances are enough for finding the
    // smallest.
    const TDoubleCoord junction =
        std::ranges::min(group->GetGeometry()->Coords(), {},
                         [&](TDoubleCoord point) { return Dot(point - inwards, point - inwards); });
    const double before = group->GetPlocha();
    Use("NODES", "MOVENODE", middle);
    Click(junction);
    // Moves the corner 15 percent of the way towards the group's middle. The group has to shrink
    // while the total holds, so the neighbours must have taken over the ground.
    Click(junction + (middle - junction) * 0.15);
    EXPECT_LT(group->GetPlocha(), before - 0.001);
    EXPECT_NEAR(TotalArea(), total, 1e-5);

    Use("SELECTION", "SELECTGROUPS", middle);
    Click(middle);
    EXPECT_EQ(FindZarnoEntity(world, "World.WorkPlace.Selection")->Elements(), TSuperList{group.Get()});
    EXPECT_TRUE(IsFreeOfLitter());

    Command(tm_Save);
    Stop();
    Open();
    EXPECT_NEAR(TotalArea(), total, 1e-5);
    Use("SELECTION", "SELECTGROUPS", middle);
    Click(middle);
    // The selection is counted here, since the reopened plan has other objects than the pointer
    // compared before saving.
    EXPECT_EQ(FindZarnoEntity(world, "World.WorkPlace.Selection")->Count(), 1);
    EXPECT_EQ(unresolvedNames, QStringList());
}

// The name "9z" is valid and typed along with the bad number. Finding the old name afterwards
// shows that the numbers are checked before the first field is written.
TEST_F(StandEditing, ABadNumberIsRefusedBeforeAnythingIsWritten)
{
    const QString name = group->GetName();
    Use("AREAS", "GROUPS", middle);
    const ModalOperator user([&](QDialog& dialog) {
        auto& form = static_cast<Form&>(dialog);
        form.Levels[Form::kOddeleni]->setEditText("x");
        form.Levels[Form::kSkupina]->setEditText("9z");
        Press(dialog, "OK");
        Press(dialog, "Storno");
    });
    Click(middle);

    EXPECT_EQ(prompt.Texts().last(), "Oddělení musí být celé číslo.");
    EXPECT_EQ(group->GetName(), name);
}

TEST_F(StandEditing, AHatchThatIsNoNumberIsRefusedAndTheDialogStays)
{
    Use("AREAS", "GROUPS", middle);
    bool stayed = false;
    const ModalOperator user([&](QDialog& dialog) {
        static_cast<Form&>(dialog).ed_Srafa->setText("1005x");
        Press(dialog, "OK");
        // Read between the two buttons, because Storno closes the dialog in either case.
        stayed = dialog.isVisible();
        Press(dialog, "Storno");
    });
    Click(middle);

    EXPECT_EQ(prompt.Texts().last(), "Šrafa musí být celé číslo.");
    EXPECT_TRUE(stayed);
}

TEST_F(StandEditing, AHatchedAreaIsMadeInsideAGroupAndShown)
{
    Use("AREAS", "HATCHES", middle);
    const QImage plain = Picture();
    Answering("OK", [&] { Click(middle); });

    const auto* hatched = GeometryOf<TAreaElement>(Layer("ARE_SRF").Get(0));
    ASSERT_TRUE(hatched);
    // The group's area is in hectares and the hatched one in square metres, hence the factor
    // 10000.
    EXPECT_NEAR(hatched->GetArea(), group->GetPlocha() * 10000, 0.1);
    // The window is drawn again before the pictures are compared.
    Window().DoIt();
    Settle();
    EXPECT_NE(Picture(), plain);
}

} // namespace
} // namespace kib::test
