#include "app/editors/texts/annotation_editor.h"
#include "platform/core/numbers.h"
#include "sample_project.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct LabelEditing : SampleProject {
    std::vector<TGeometryTextAnnotation*> Labels() const
    {
        return Layer("TXT_PSK").ElementsOf<TGeometryTextAnnotation>();
    }
    /// The label of the group's area.
    TGeometryTextAnnotation& LabelOf(Tgis_PorostniSkupina& of) const
    {
        for (TGeometryTextAnnotation* label : Labels()) {
            for (TGeometry* part : label->ElementsOf<TGeometry>())
                if (part == of.GetGeometry())
                    return *label;
        }
        throw Error("No label of " + of.GetName());
    }
    /// The group's area goes over to the label, whose own label is freed.
    void JoinTo(TGeometryTextAnnotation& label, Tgis_PorostniSkupina& of) const
    {
        TGeometryTextAnnotation& former = LabelOf(of);
        label.AddElement(of.GetGeometry());
        former.FNoAnchor = true;
        former.RemoveElement(of.GetGeometry());
        kib::Free(&former);
    }
    TAnnotationAbscissa* LeaderOf(TGeometryTextAnnotation& label) const
    {
        return label.LeaderLineOf(label.FindElementClass<TGeometry>());
    }

    Tgis_PorostniSkupina& group = Group("5", "14");
    const TDoubleCoord middle = group.GetDoubleRect().Center();
};

TEST_F(LabelEditing, ALabelDraggedOutOfItsAreaGrowsALeaderToItsBoxAndLosesItWhenMovedBack)
{
    Use("TEXTS", "EDITLABEL", middle);
    TGeometryTextAnnotation& label = LabelOf(group);
    ASSERT_EQ(LeaderOf(label), nullptr);
    const TDoubleCoord at = Exact(label.GetDoubleRect().Center());
    const TDoubleCoord out{at.X, at.Y + 3 * group.GetDoubleRect().Height()};
    const TDoubleCoord start = label.GetRefPoint();

    // A quick hand: the first move with the button down is already far from the label.
    MouseMove(at);
    MouseDown(at);
    MouseMove(out);
    MouseUp(out);
    EXPECT_TRUE(IsFreeOfLitter());
    TAnnotationAbscissa* leader = LeaderOf(label);
    ASSERT_NE(leader, nullptr);
    const TDoubleRect box = label.GetDoubleRect();
    const TDoubleCoord end = leader->End();
    // It stops on the edge of the box round the text: 5 out to the left and below, 2 to the right and above.
    const bool onEdge = std::abs(end.Y - (box.MinY - 5)) < 1e-6 || std::abs(end.Y - (box.MaxY + 2)) < 1e-6 ||
                        std::abs(end.X - (box.MinX - 5)) < 1e-6 || std::abs(end.X - (box.MaxX + 2)) < 1e-6;
    EXPECT_TRUE(onEdge) << end.X << " " << end.Y;
    EXPECT_TRUE(group.GetGeometry()->IsHitByXY(leader->FX1, leader->FY1, 0));

    Drag(Exact(label.GetDoubleRect().Center()), at);
    EXPECT_EQ(LeaderOf(label), nullptr);
    EXPECT_NEAR(label.GetRefPoint().X, start.X, 1);
    EXPECT_NEAR(label.GetRefPoint().Y, start.Y, 1);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LabelEditing, CtrlAltShowsTheOtherTextAndCtrlHidesTheLabel)
{
    Use("TEXTS", "EDITLABEL", middle);
    TGeometryTextAnnotation& label = LabelOf(group);
    const TDoubleCoord at = Exact(label.GetDoubleRect().Center());
    Click(at, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(label.FAltText);
    Click(Exact(label.GetDoubleRect().Center()), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(label.FVisible);
    Click(Exact(label.GetDoubleRect().Center()), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(label.FStyle, 8);
}

TEST_F(LabelEditing, DetachingOneOfTwoGeometriesMakesASecondLabel)
{
    Use("TEXTS", "EDITLABEL", middle);
    TGeometryTextAnnotation& label = LabelOf(group);
    Tgis_PorostniSkupina& other = Group("5", "13");
    JoinTo(label, other);
    const size_t before = Labels().size();

    const TDoubleCoord at = Exact(label.GetDoubleRect().Center());
    Answering("Odpojit (geom)", [&] { Click(at, Qt::RightButton); });
    const TDoubleCoord inOther = Exact(other.GetDoubleRect().Center());
    MouseMove(inOther);
    Click(inOther);
    ASSERT_EQ(Labels().size(), before + 1);
    TGeometryTextAnnotation& second = LabelOf(other);
    EXPECT_NE(&second, &label);
    EXPECT_EQ(label.GetClassCount(TGeometry::StaticClass()), 1);
    EXPECT_EQ(second.FStyle, label.FStyle);
    EXPECT_NEAR(second.GetRefX(), other.GetGeometry()->GetRefPoint().X, 1e-6);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LabelEditing, JoiningByTextTakesTheAreaOfAnotherGroupOfTheSameText)
{
    Choose("TEXTS");
    auto& editor = Tool<TGeometryTextAnnotationEditor>("EDITLABEL");
    editor.FByText = true;
    editor.FByTextLevelName = "$L.ARE_DET";
    Use("TEXTS", "EDITLABEL", middle);
    TGeometryTextAnnotation& label = LabelOf(group);
    Tgis_PorostniSkupina& namesake = Group("6", "14");
    Tgis_PorostniSkupina& other = Group("5", "13");

    Answering("Připojit (geom)", [&] { Click(Exact(label.GetDoubleRect().Center()), Qt::RightButton); });
    // A group of another text is not taken.
    Click(Exact(other.GetDoubleRect().Center()));
    EXPECT_EQ(label.GetClassCount(TGeometry::StaticClass()), 1);

    Answering("Připojit (geom)", [&] { Click(Exact(label.GetDoubleRect().Center()), Qt::RightButton); });
    LookAt(namesake.GetDoubleRect().Center());
    const TDoubleCoord inside = Exact(namesake.GetDoubleRect().Center());
    MouseMove(inside);
    Click(inside);
    EXPECT_EQ(label.GetClassCount(TGeometry::StaticClass()), 2);
    EXPECT_TRUE(label.Contains(namesake.GetGeometry()));
}

TEST_F(LabelEditing, TheDialogRefusesToDetachTheLastGeometryAndDeletesOnlyCopies)
{
    Use("TEXTS", "EDITLABEL", middle);
    TGeometryTextAnnotation& label = LabelOf(group);
    const TDoubleCoord at = Exact(label.GetDoubleRect().Center());
    Answering("Odpojit (geom)", [&] { Click(at, Qt::RightButton); });
    EXPECT_TRUE(prompt.Texts().contains("Není co odpojit, zbyla jen jedna plocha!!!"));

    const size_t before = Labels().size();
    bool deletable = true;
    const ModalOperator copying([&](QDialog& dialog) {
        deletable = Button(dialog, "Zrušit text").isEnabled();
        Press(dialog, "Vytvořit kopii");
    });
    Click(at, Qt::RightButton);
    EXPECT_FALSE(deletable);
    ASSERT_EQ(Labels().size(), before + 1);
    TGeometryTextAnnotation* copy = Labels().back();
    EXPECT_NEAR(copy->GetRefX(), label.GetRefX() + 10, 1e-6);
    EXPECT_NEAR(copy->GetRefY(), label.GetRefY() + 10, 1e-6);

    // The copy labels the same geometry, so it may go.
    const ModalOperator deleting([&](QDialog& dialog) {
        deletable = Button(dialog, "Zrušit text").isEnabled();
        Press(dialog, "Zrušit text");
    });
    Click(Exact(copy->GetDoubleRect().Center()), Qt::RightButton);
    EXPECT_TRUE(deletable);
    EXPECT_EQ(Labels().size(), before);
    EXPECT_TRUE(IsFreeOfLitter());
}

// A label turned by "Úhel" follows the pointer until the next release; a save or another tool on the way files
// it as the release of the left button would: at its new angle, with the box of that angle, the project changed.
TEST_F(LabelEditing, ALabelBeingTurnedIsFiledWholeByASaveAndByAnotherTool)
{
    Use("TEXTS", "EDITLABEL", middle);
    TGeometryTextAnnotation& label = LabelOf(group);
    auto& editor = Tool<TGeometryTextAnnotationEditor>("EDITLABEL");
    const auto turn = [&] {
        const TDoubleRect before = label.GetDoubleRect();
        ASSERT_GT(before.Width(), before.Height());
        Answering("Úhel", [&] { Click(Exact(before.Center()), Qt::RightButton); });
        ASSERT_EQ(editor.FEditorStatus, gesEdit);
        const TDoubleCoord from = label.GetRefPoint();
        MouseMove(Exact({from.X, from.Y + 3 * before.Width()}));
        ASSERT_NEAR(label.FAngle, M_PI / 2, 0.1);
        EXPECT_EQ(editor.UnsavedWork(), QStringList("změny popisu nástroje " + editor.Caption()));
    };
    const auto filedUpright = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_NE(editor.FEditorStatus, gesEdit);
        EXPECT_NEAR(label.FAngle, M_PI / 2, 0.1);
        // Upright, the box is taller than it is wide.
        const TDoubleRect box = label.GetDoubleRect();
        EXPECT_GT(box.Height(), box.Width());
        EXPECT_TRUE(editor.UnsavedWork().isEmpty());
        // The editor picks it at its top, which the box of the unturned label does not reach.
        if (editor.FLevelQT) {
            const TDoubleCoord top{box.Center().X, box.MaxY - 1};
            EXPECT_EQ(std::ranges::count(editor.FLevelQT->Find(TDoubleRect::Spanning(top, top)), &label), 1);
        }
    };

    turn();
    Command(tm_Save);
    filedUpright("saved");
    EXPECT_FALSE(tool->GetProject()->GetModified());
    EXPECT_TRUE(IsFreeOfLitter());

    label.FAngle = 0;
    editor.CHeckRectangle(label);
    tool->SetProjectChanged(false);
    turn();
    Choose("EDITTEXT");
    filedUpright("another tool");
    EXPECT_TRUE(tool->GetProject()->GetModified());
}

// A label joined to the label beside it by "Připojit (text)", or parted from it by "Odpojit (text)", is a change of the project's labels:
// the close must offer to save it.
TEST_F(LabelEditing, JoiningALabelToItsPartnerMarksTheProject)
{
    Use("TEXTS", "EDITLABEL", middle);
    auto& editor = Tool<TGeometryTextAnnotationEditor>("EDITLABEL");
    editor.SetPropertyBooleanByName("Link", true);
    editor.SetPropertyStringByName("LinkLevelName", "$L.TXT_PSK");
    editor.On_Activate();
    TGeometryTextAnnotation& label = LabelOf(group);
    Answering("Vytvořit kopii", [&] { Click(Exact(label.GetDoubleRect().Center()), Qt::RightButton); });
    TGeometryTextAnnotation* copy = Labels().back();
    ASSERT_NE(copy, &label);

    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked);
        tool->SetProjectChanged(false);
        Answering(linked ? "Připojit (text)" : "Odpojit (text)",
                  [&] { Click(Exact(label.GetDoubleRect().Center()), Qt::RightButton); });
        EXPECT_EQ(copy->Contains(&label), linked);
        EXPECT_TRUE(tool->GetProject()->GetModified());
    }

}

// OK in the label's dialog marks the project only where a box was changed: the close must not ask to save a label
// looked at, and must ask for one hidden, laid flat or with its leader line switched.
TEST_F(LabelEditing, TheDialogsOkMarksTheProjectOnlyForAChange)
{
    Use("TEXTS", "EDITLABEL", middle);
    TGeometryTextAnnotation& label = LabelOf(group);
    label.FAngle = 0.5;
    Tool<TGeometryTextAnnotationEditor>("EDITLABEL").CHeckRectangle(label);
    const struct {
        const char* box;  // unticked or ticked before OK, none for OK alone
        bool marks;
    } cases[] = {{nullptr, false}, {"0", true}, {"Viditelný", true}, {"Fous", true}};
    const bool noFous = label.FNoFous;
    for (const auto& [box, marks] : cases) {
        SCOPED_TRACE(box ? box : "OK alone");
        tool->SetProjectChanged(false);
        const ModalOperator user([&](QDialog& dialog) {
            if (box)
                Press(dialog, box);
            Press(dialog, "OK");
        });
        Click(Exact(label.GetDoubleRect().Center()), Qt::RightButton);
        Settle();
        EXPECT_EQ(tool->GetProject()->GetModified(), marks);
    }
    EXPECT_FALSE(label.FVisible);
    EXPECT_EQ(label.FAngle, 0);
    EXPECT_NE(label.FNoFous, noFous);
}

TEST_F(LabelEditing, ScriptsReadTheEditorsWorkingObjects)
{
    Use("TEXTS", "EDITLABEL", middle);
    // The tools of the chosen task.
    const auto read = [&](const QString& path) {
        return Script("World.MainTool.Editor.Tools.GW.Tools.TASKTOOLS.Tools.EDITLABEL." + path);
    };
    TGeometryTextAnnotation& label = LabelOf(group);
    const TDoubleCoord at = Exact(label.GetDoubleRect().Center());
    Click(at);
    // The styles of the tool model, and what was last drawn: the picked label, in its place.
    EXPECT_EQ(read("StylesList._ClassName"), "TIntegerListElement");
    EXPECT_EQ(read("StylesList.Count"), "1");
    EXPECT_EQ(read("StylesList1.Count"), "1");
    EXPECT_EQ(read("BGIF._ClassName"), "TBGIFont");
    EXPECT_EQ(read("TextInfo._ClassName"), "TBGIText");
    EXPECT_EQ(read("TextInfo.Veta"), label.GetText());
    EXPECT_EQ(read("R.MinX"), FloatToStr(label.GetMinX()));
    EXPECT_EQ(read("R.MaxY"), FloatToStr(label.GetMaxY()));
    EXPECT_EQ(read("Q._ClassName"), "TQuickEntity");
    EXPECT_EQ(read("Q.Count"), "0");

    // Detaching from a label of two geometries: both are candidates, and the one under the pointer is chosen.
    Tgis_PorostniSkupina& other = Group("5", "13");
    JoinTo(label, other);
    Answering("Odpojit (geom)", [&] { Click(Exact(label.GetDoubleRect().Center()), Qt::RightButton); });
    EXPECT_EQ(read("QAdd.Count"), "2");
    MouseMove(Exact(other.GetDoubleRect().Center()));
    EXPECT_EQ(read("AddingElement.Count"), QString::number(other.GetGeometry()->Count()));
    Click(Exact(other.GetDoubleRect().Center()));
    EXPECT_EQ(read("QAdd.Count"), "0");
    EXPECT_EQ(read("AddingElement._ClassName"), "");

    // Shift makes the anchors movable; the one under the pointer is the leader to drag.
    const TDoubleCoord now = Exact(label.GetDoubleRect().Center());
    Drag(now, {now.X, now.Y + 3 * group.GetDoubleRect().Height()});
    TAnnotationAbscissa* leader = LeaderOf(label);
    ASSERT_NE(leader, nullptr);
    Click(Exact(label.GetDoubleRect().Center()), Qt::LeftButton, Qt::ShiftModifier);
    MouseMove(Exact(leader->Start()));
    EXPECT_EQ(read("DragFous.X1"), FloatToStr(leader->FX1));
    EXPECT_TRUE(IsFreeOfLitter());
}

} // namespace
} // namespace kib::test
