#include "app/editors/dialogs/point_dialog.h"
#include "app/editors/points/point_editor.h"
#include "editing_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <numbers>
#include <set>

namespace kib::test {
namespace {

struct PointEditor : testing::Test, EditingWindow {
    PointEditor()
    {
        Open();
        Work("POINTS", "EDITPOINT");
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    std::vector<TKavonPointElement*> Points() const { return Layer("PNT_SLU").ElementsOf<TKavonPointElement>(); }
    static TDoubleCoord PlaceOf(const TKavonPointElement* point) { return point->GetGeometry()->GetRefPoint(); }

    /// Places a point with the first kind on offer.
    TKavonPointElement* Place(TDoubleCoord at)
    {
        Answering("OK", [&] { Click(at); });
        return Points().empty() ? nullptr : Points().back();
    }
};

TEST_F(PointEditor, APointIsPlacedDraggedAndFiledSilentlyWithShift)
{
    auto* point = Place(At(10, 10));
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(point->FDruh, 1003);
    EXPECT_EQ(point->FZnacka, 1003);
    EXPECT_EQ(point->FBarva, 13);
    EXPECT_EQ(PlaceOf(point), At(10, 10));
    EXPECT_FALSE(point->GetUUID().isEmpty());

    // No dialog is shown: one would wait for an answer that no one gives.
    Drag(At(10, 10), At(60, -20), Qt::ShiftModifier);
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(Points().front(), point);
    EXPECT_EQ(PlaceOf(point), At(60, -20));
    EXPECT_TRUE(IsFreeOfLitter());
}

/// The colours around the point, but the paper's.
std::set<QRgb> InkAround(const QImage& picture, QPoint centre)
{
    std::set<QRgb> colours;
    for (int y = centre.y() - 20; y <= centre.y() + 20; ++y)
        for (int x = centre.x() - 20; x <= centre.x() + 20; ++x)
            colours.insert(picture.pixel(x, y) | 0xFF000000);
    colours.erase(qRgb(255, 255, 255));
    return colours;
}

// The point under edit shows with its symbol in its colour, as its interpret draws it, and not as the
// editor's marker; drawn a second time it is gone.
TEST_F(PointEditor, ThePointUnderEditIsDrawnThroughTheInterpretOfItsClass)
{
    auto& editor = Tool<TPointEditor>("EDITPOINT");
    EXPECT_EQ(editor.GetPropertyStringByName("InterpretName"), "TKavonPointInterpret");
    const auto drawnWhileEdited = [&](TDoubleCoord at) {
        MouseMove(at);
        MouseDown(at);
        Settle();
        const QImage picture = Picture();
        Answering("OK", [&] { MouseUp(at); });
        Settle();
        return std::pair{InkAround(picture, Pixel(at)), InkAround(Picture(), Pixel(at))};
    };
    const auto [underEdit, filed] = drawnWhileEdited(At(0, 0));
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_FALSE(filed.empty());
    EXPECT_EQ(underEdit, filed);
    editor.XORDraw();
    editor.XORDraw();
    EXPECT_TRUE(IsFreeOfLitter());

    for (const char* notAnInterpret : {"TPointEditor", "TNeniTakovaTrida", ""}) {
        editor.SetPropertyByName("InterpretName", QString(notAnInterpret));
        EXPECT_EQ(editor.GetInterpret(), nullptr) << notAnInterpret;
        EXPECT_EQ(editor.GetPropertyStringByName("InterpretName"), "");
    }
    const auto [marker, filedToo] = drawnWhileEdited(At(60, 0));
    EXPECT_NE(marker, filedToo);
}

TEST_F(PointEditor, StornoAfterADragPutsThePointBackWithItsOldKindDateAndAuthor)
{
    auto* point = Place(At(0, 0));
    const TDateTime kept = point->GetTimeStamp() - 30;
    point->SetTimeStamp(kept);
    point->SetUID("KOLEGA");
    const ModalOperator user([&](QDialog& dialog) {
        // Another kind shows on the point at once, while the dialog is open.
        auto* kinds = dialog.findChild<QComboBox*>();
        QTest::keyClick(kinds, Qt::Key_Down);
        EXPECT_EQ(point->FDruh, 1004);
        Press(dialog, "Storno");
    });
    Drag(At(0, 0), At(40, 30));
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(PlaceOf(point), At(0, 0));
    EXPECT_EQ(point->FDruh, 1003);
    EXPECT_EQ(point->FZnacka, 1003);
    EXPECT_EQ(point->GetTimeStamp(), kept);
    EXPECT_EQ(point->GetUID(), "KOLEGA");
    EXPECT_TRUE(IsFreeOfLitter());
}

// A value typed into a property cell is the point's however the cell is left: by Tab to the next cell, by
// Enter, or by the key of OK, Alt+O, which ends the dialog with the cell still open.
TEST_F(PointEditor, ValuesTypedIntoPropertyCellsAreTakenByTabEnterAndTheOKKey)
{
    As<TKavonPointDialog>(Tool<TPointEditor>("EDITPOINT").GetDialog())->FDynamicProps = "POZNAMKA, STAV, DREVINA";
    bool closed = false;
    const ModalOperator user([&](QDialog& dialog) {
        auto* cells = dialog.findChild<QTableWidget*>();
        ASSERT_TRUE(cells && cells->isVisibleTo(&dialog));
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        cells->setCurrentCell(0, 0);
        cells->editItem(cells->currentItem());
        const auto typeInto = [&](int row, const QString& text, Qt::Key key, Qt::KeyboardModifier modifier) {
            if (cells->currentRow() != row) {
                cells->setCurrentCell(row, 0);
                cells->editItem(cells->currentItem());
            }
            auto* editor = qobject_cast<QLineEdit*>(cells->indexWidget(cells->currentIndex()));
            ASSERT_TRUE(editor) << "the cell of row " << row << " is open";
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, key, modifier);
        };
        typeInto(0, "u potoka", Qt::Key_Tab, Qt::NoModifier);
        typeInto(1, "sucho", Qt::Key_Return, Qt::NoModifier);
        ProcessMessages();
        ASSERT_TRUE(dialog.isVisible()) << "Enter ends the cell, not the dialog";
        // The OK key presses the button with the focus left in the cell, as this click does.
        typeInto(2, "buk", Qt::Key_End, Qt::NoModifier);
        Press(dialog, "OK");
        closed = !dialog.isVisible();
    });
    Click(At(10, 10));
    EXPECT_TRUE(closed) << "OK ends the dialog";
    ASSERT_EQ(Points().size(), 1u);
    TKavonPointElement* point = Points().front();
    EXPECT_EQ(point->GetPropertyStringByName("POZNAMKA"), "u potoka");
    EXPECT_EQ(point->GetPropertyStringByName("STAV"), "sucho");
    EXPECT_EQ(point->GetPropertyStringByName("DREVINA"), "buk");
}

TEST_F(PointEditor, UhelTurnsThePointTowardsTheNextClick)
{
    auto* point = Place(At(0, 0));
    auto& editor = Tool<TPointEditor>("EDITPOINT");
    EXPECT_EQ(editor.UnsavedWork(), QStringList());
    Answering("Úhel", [&] { Click(At(0, 0)); });
    MouseMove(At(50, 0));
    Click(At(0, 50), Qt::RightButton);
    EXPECT_EQ(point->GetGeometry()->GetAngle(), 0);
    // An end now, without a save, would lose the turn.
    EXPECT_EQ(editor.UnsavedWork(), QStringList("změny bodu nástroje Bod"));
    MouseMove(At(50, 0));
    Answering("OK", [&] { Click(At(50, 0)); });
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_NEAR(point->GetGeometry()->GetAngle(), -std::numbers::pi / 2, 0.05);
    EXPECT_EQ(PlaceOf(point), At(0, 0));
    EXPECT_EQ(editor.UnsavedWork(), QStringList());
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(PointEditor, ZrusitBodDeletesAndAKindWithATurnAsksForIt)
{
    Place(At(0, 0));
    Answering("Zrušit bod", [&] { Click(At(0, 0)); });
    EXPECT_TRUE(Points().empty());

    // A kind that may be turned goes into turning as soon as the button is released.
    auto& dialog = *As<TKavonPointDialog>(Tool<TPointEditor>("EDITPOINT").GetDialog());
    dialog.SetDruhyListAngle("1003");
    Click(At(20, 20));
    EXPECT_EQ(Tool<TPointEditor>("EDITPOINT").FEditorStatus, gesSetup);
    MouseMove(At(20, 70));
    Answering("OK", [&] { Click(At(20, 70)); });
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_NEAR(Points().front()->GetGeometry()->GetAngle(), 0, 0.05);
}

// The hand need not move between dropping a point and clicking it again: the click takes the point where it lies,
// and places no new one where the drag began.
TEST_F(PointEditor, AClickWhereADragEndedTakesTheDraggedPoint)
{
    auto* point = Place(At(0, 0));
    Drag(At(0, 0), At(40, 30), Qt::ShiftModifier);
    ASSERT_EQ(PlaceOf(point), At(40, 30));
    Answering("Storno", [&] {
        MouseDown(At(40, 30));
        MouseUp(At(40, 30));
    });
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(PlaceOf(point), At(40, 30));
    Answering("Zrušit bod", [&] {
        MouseDown(At(40, 30));
        MouseUp(At(40, 30));
    });
    EXPECT_TRUE(Points().empty());
    EXPECT_TRUE(IsFreeOfLitter());
}

// A drag that ends without a drop leaves the point where it was, in its layer; the next click takes it or
// places a new one, and frees nothing.
TEST_F(PointEditor, ADragEndedWithoutADropPutsThePointBack)
{
    auto* point = Place(At(0, 0));
    const TDateTime kept = point->GetTimeStamp() - 30;
    point->SetTimeStamp(kept);
    const Ref<TKavonPointElement> alive = point;
    MouseMove(At(0, 0));
    MouseDown(At(0, 0));
    for (const TDoubleCoord at : {At(0, 0), At(20, 15), At(40, 30)})
        MouseMove(at);
    ReleaseElsewhere(At(40, 30));
    ASSERT_TRUE(alive);
    ASSERT_TRUE(Layer("PNT_SLU").Contains(point));
    EXPECT_EQ(PlaceOf(point), At(0, 0));
    EXPECT_EQ(point->GetTimeStamp(), kept);
    EXPECT_FALSE(Tool<TPointEditor>("EDITPOINT").Has(st_HighActivity));

    Answering("OK", [&] { Click(At(60, 60)); });
    ASSERT_TRUE(alive);
    EXPECT_EQ(Points().size(), 2u);
    EXPECT_TRUE(IsFreeOfLitter());
}

// A point that a script takes out of the layer while the editor is active is no longer taken by a click, which
// places a new one there instead.
TEST_F(PointEditor, APointTakenOutOfTheLayerIsNotPicked)
{
    Place(At(0, 0))->SetName("BOD");
    Script(R"(World.ObjectModel.DATA.Layers.PNT_SLU.ElementToRemove = World.ObjectModel.DATA.Layers.PNT_SLU.BOD)");
    ASSERT_TRUE(Points().empty());
    Answering("OK", [&] { Click(At(0, 0)); });
    EXPECT_EQ(Points().size(), 1u);
    EXPECT_NE(Points().front()->GetName(), "BOD");
}

// A point picked for turning is out of its layer until the next click: a save meanwhile files it as it
// stands, and so does a save while a new point of a kind with a turn is being turned.
TEST_F(PointEditor, SavingFilesAPointThatIsBeingTurned)
{
    auto* point = Place(At(0, 0));
    Answering("Úhel", [&] { Click(At(0, 0)); });
    MouseMove(At(50, 0));
    ASSERT_FALSE(Layer("PNT_SLU").Contains(point));
    Command(tm_Save);
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_EQ(Points().front(), point);
    EXPECT_EQ(PlaceOf(point), At(0, 0));
    EXPECT_EQ(Tool<TPointEditor>("EDITPOINT").FEditorStatus, gesSelect);

    As<TKavonPointDialog>(Tool<TPointEditor>("EDITPOINT").GetDialog())->SetDruhyListAngle("1003");
    Click(At(20, 20));
    ASSERT_EQ(Tool<TPointEditor>("EDITPOINT").FEditorStatus, gesSetup);
    Command(tm_Save);
    ASSERT_EQ(Points().size(), 2u);
    EXPECT_EQ(PlaceOf(Points().back()), At(20, 20));
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(PointEditor, WithoutItsLayerTheEditorCanBeLeft)
{
    // Another editor of the task, which the point editor does not run over: it is left, and chosen again anew.
    Choose("HARVESTPOINT");
    Tool<TPointEditor>("EDITPOINT").FLevelName = "$L.NOT_THERE";
    Choose("EDITPOINT");
    Click(At(0, 0));
    Choose("PAN");
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "PAN");
    EXPECT_TRUE(Points().empty());
    unresolvedNames.removeIf([](const QString& name) { return name.contains("NOT_THERE"); });
}

} // namespace
} // namespace kib::test

namespace kib::test {
namespace {

struct HarvestPoints : PointEditor {
    HarvestPoints() { Choose("HARVESTPOINT"); }

    std::vector<TKavonPointElement*> HarvestPointsOf() const
    {
        return Layer("PNT_TEZ").ElementsOf<TKavonPointElement>();
    }
};

TEST_F(HarvestPoints, TheUrgencyGivesThePointItsColour)
{
    const ModalOperator user([&](QDialog& dialog) {
        auto* urgency = dialog.findChild<QSpinBox*>();
        ASSERT_EQ(urgency->maximum(), 4);
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(urgency, Qt::Key_Up);
        Press(dialog, "OK");
    });
    Click(At(30, 30));
    ASSERT_EQ(HarvestPointsOf().size(), 1u);
    TKavonPointElement* point = HarvestPointsOf().front();
    EXPECT_EQ(point->GetPropertyIntByName("NALEHAVOST"), 3);
    EXPECT_EQ(point->FBarva, 12);
    EXPECT_EQ(point->FDruh, 1016);
    EXPECT_EQ(point->FZnacka, 1016);
    EXPECT_TRUE(Points().empty());
}

TEST_F(HarvestPoints, StornoWritesNothingAndUrgencyBeyondTheColoursIsColourZero)
{
    auto& dialog = *As<TSimplePointDialog>(Tool<TPointEditor>("HARVESTPOINT").GetDialog());
    Answering("OK", [&] { Click(At(0, 0)); });
    TKavonPointElement* point = HarvestPointsOf().front();
    EXPECT_EQ(point->FBarva, 7);

    const ModalOperator user([&](QDialog& form) {
        QTest::keyClick(form.findChild<QSpinBox*>(), Qt::Key_Up);
        Press(form, "Storno");
    });
    Drag(At(0, 0), At(20, 0));
    EXPECT_EQ(point->GetPropertyIntByName("NALEHAVOST"), 0);
    EXPECT_EQ(point->GetGeometry()->GetRefPoint(), At(0, 0));

    dialog.FValue_ = 1;
    dialog.SetPropertyStringByName("ColorList", "3, x, 5");
    EXPECT_EQ(dialog.GetColor(), 5);
    dialog.FValue_ = 2;
    EXPECT_EQ(dialog.GetColor(), 0);
}

TEST_F(HarvestPoints, WithoutAnElementClassNoPointIsMade)
{
    auto& dialog = *As<TSimplePointDialog>(Tool<TPointEditor>("HARVESTPOINT").GetDialog());
    dialog.SetElementClassName("TNoSuchPoint");
    Click(At(0, 0));
    EXPECT_TRUE(HarvestPointsOf().empty());
    EXPECT_TRUE(IsFreeOfLitter());
}

} // namespace
} // namespace kib::test
