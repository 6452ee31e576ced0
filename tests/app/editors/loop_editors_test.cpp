/*
 * Drives the loop editors with simulated mouse moves, clicks and dialog answers, and checks what
 * ends up in the layers. Each fixture opens the sample window, adds its border lines and only then
 * starts its tool, so a test begins with the editor waiting for the mouse. The first group follows
 * one border as it moves between LIN_DET and LIN_SLU and its mark changes. The second places and
 * deletes pairs of points in PNT_SLU along two parallel borders.
 */
#include "app/editors/loops/half_loop_editor.h"
#include "app/editors/loops/loop_mark_editor.h"
#include "app/geomtools/checks/overlay_checks.h"
#include "draw/geometry/segments.h"
#include "editing_window.h"
#include "tests/support/test_rasters.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct LoopEditor : testing::Test, EditingWindow {
    LoopEditor()
    {
        Open();
        // The middle vertex splits the border into two segments, so marks at x = 30 and x = -60
        // fall on different ones.
        border = &AddLine("LIN_DET", {At(-100, 0), At(0, 0), At(100, 0)});
        Work("LINES", "LOOP");
    }

    // A test also fails if a name was looked up in vain while it ran, even when its own
    // expectations hold.
    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    // Reads the geometry rather than a layer, so it holds before and after the border changes
    // layers, and also while a mark is only being placed.
    TDoubleCoord MarkOf() const { return border->GetGeometry()->GetRefPoint(); }

    // The reference turns null if the element is freed, so a test can tell a border that was moved
    // from one that was lost.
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
    // The click was 3 beside the line; the mark is its foot on the border, (30, 3) giving (30, 0).
    EXPECT_LT(Distance(MarkOf(), At(30, 0)), 1e-6);
    EXPECT_TRUE(IsFreeOfLitter());

    // This click is 80 along the line from the mark: hitting the border anywhere is enough to take
    // the loop off.
    MouseMove(At(-50, 2));
    Click(At(-50, 2));
    ASSERT_TRUE(Layer("LIN_DET").Contains(border));
    EXPECT_FALSE(Layer("LIN_SLU").Contains(border));
    EXPECT_EQ(border->FExtraZnacka, 0);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(LoopEditor, TheMarkAndTheBorderShowInTheColourOfTheLoopLayer)
{
    // A border has no colour of its own: colour 0, the paper's white, would hide it and its mark.
    ASSERT_EQ(border->FBarva, 0);
    MouseMove(At(30, 3));
    Answering("OK", [&] { Click(At(30, 3)); });
    ASSERT_TRUE(Layer("LIN_SLU").Contains(border));
    const QImage shown = Picture();
    const QColor grey(0x58, 0x58, 0x58);
    int inked = 0;
    const QPoint mark = Pixel(MarkOf());
    for (int y = mark.y() - 12; y <= mark.y() + 12; ++y)
        for (int x = mark.x() - 12; x <= mark.x() + 12; ++x)
            inked += shown.pixelColor(x, y) == grey;
    // Beyond the line's own pixels, the strokes of the glyph.
    EXPECT_GT(inked, 25 + 10);
    // This point is 100 from the mark, so the grey here can come only from the border itself.
    EXPECT_EQ(ColorAt(At(-70, 0)), grey);
}

TEST_F(LoopEditor, TheRegionDrawnAgainAfterTheDialogKeepsARasterUnderTheMap)
{
    // A neighbour just beyond the region that the dialog's OK draws again.
    AddLine("LIN_DET", {At(-100, 22), At(100, 22)});
    const TDoubleRect view = Projection().GetModelView();
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    // The picture is stretched over the whole view, so wherever no line is drawn the map shows
    // pure green.
    const QString tif =
        WriteGeoTiff(folder.Path("cely.tif"), picture, {view.MinX, view.MaxY, view.MaxX, view.MinY});
    Script(
        QString(
            R"(raster:TElement = World.ObjectModel.DATA.Layers.GEO.FindOrCreateElement("TGDAL_GeoRaster", "%1")
raster.FileName = "%1"
raster.Active = "True")")
            .arg(tif));
    ShowAll();
    LookAt(At(0, 0));
    ASSERT_EQ(ColorAt(At(-70, 10)), QColor(0, 255, 0));
    const QColor neighbour = ColorAt(At(-70, 22));
    ASSERT_NE(neighbour, QColor(0, 255, 0));

    MouseMove(At(30, 3));
    Answering("OK", [&] { Click(At(30, 3)); });
    // If the raster were painted beyond the region being redrawn, it would cover this line and the
    // pixel would turn green.
    EXPECT_EQ(ColorAt(At(-70, 22)), neighbour);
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
    // Storno gives up the loop but the reference point stays where the move left it: (-60, -4)
    // gave (-60, 0), and (-300, 40) has no foot on either segment.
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
        // Unchecking takes effect at once, while the dialog is still open.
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
    // Taken after OK and before the repair, and compared exactly below: Storno has to bring back
    // the stored angle, not one close to it.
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

namespace kib::test {
namespace {

/// Two edges of a road, ten metres apart.
struct HalfLoops : testing::Test, EditingWindow {
    HalfLoops()
    {
        Open();
        AddLine("LIN_DET", {At(-100, 0), At(100, 0)});
        AddLine("LIN_DET", {At(-100, 10), At(100, 10)});
        Work("LINES", "HALFLOOPS");
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    // The list is read anew on each call and holds plain pointers, so one taken before a deletion
    // must not be used after it.
    std::vector<TKavonPointElement*> Points() const { return Layer("PNT_SLU").ElementsOf<TKavonPointElement>(); }

    // Moves to each spot before clicking there, and passes through a place off both lines in
    // between.
    void PlacePair(TDoubleCoord first, TDoubleCoord away, TDoubleCoord second)
    {
        MouseMove(first);
        Click(first);
        MouseMove(away);
        MouseMove(second);
        Click(second);
    }
};

TEST_F(HalfLoops, APairAcrossARoadFacesAwayFromItAndPassesTheCheck)
{
    PlacePair(At(0, 1), At(0, 40), At(3, 9));
    const auto points = Points();
    ASSERT_EQ(points.size(), 2u);
    // The two points of a pair carry different values, 10 for the first placed and 11 for the
    // second.
    EXPECT_EQ(std::pair(int(points[0]->FPresnost), int(points[1]->FPresnost)), std::pair(10, 11));
    EXPECT_LT(Distance(points[0]->GetGeometry()->GetRefPoint(), At(0, 0)), 1e-6);
    EXPECT_LT(Distance(points[1]->GetGeometry()->GetRefPoint(), At(3, 10)), 1e-6);
    EXPECT_EQ(std::tuple(int(points[0]->FDruh), int(points[0]->FZnacka), int(points[0]->FBarva)),
              std::tuple(1002, 1002, 13));
    EXPECT_TRUE(IsFreeOfLitter());

    const Owned<TCheck_PULSLU_Pairs> check = New<TCheck_PULSLU_Pairs>();
    check->FPoints = &Layer("PNT_SLU");
    // The same number as the FDruh of the points just placed, so the check has this pair to look
    // at.
    check->FPulsluGroup = 1002;
    check->FCreateErrorElements = true;
    check->DoIt();
    EXPECT_FALSE(check->GetHasErrors());
}

TEST_F(HalfLoops, ASecondPointOffTheLinesAndAShortPairAreNotStored)
{
    MouseMove(At(0, 1));
    Click(At(0, 1));
    MouseMove(At(0, 40));
    Click(At(0, 40));
    // The nearest line is 30 away, so the second click is refused; the first point is not in the
    // layer either, as a pair is stored only when complete.
    EXPECT_TRUE(Points().empty());
    // Drops the pair begun at (0, 0). Otherwise the next click, at (20, 1), would complete it with
    // points 20 apart.
    Click(At(0, 40), Qt::RightButton);

    // Both clicks land on the lower line, at (20, 0) and (20.5, 0), only 0.5 apart.
    PlacePair(At(20, 1), At(20, 40), At(20.5, 1));
    EXPECT_TRUE(Points().empty());
    EXPECT_TRUE(prompt.Texts().contains("Příliš malá vzdálenost mezi body, operace stornována cenzurou"));
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(HalfLoops, AClickOnAHalfLoopDeletesItsPairAfterTheQuestion)
{
    PlacePair(At(0, 1), At(0, 40), At(0, 9));
    PlacePair(At(50, 1), At(50, 40), At(50, 9));
    ASSERT_EQ(Points().size(), 4u);
    prompt.QueueAnswer(Answer::No);
    MouseMove(At(0, 10));
    Click(At(0, 10));
    EXPECT_EQ(Points().size(), 4u);
    prompt.QueueAnswer(Answer::Yes);
    MouseMove(At(0, 10));
    Click(At(0, 10));
    ASSERT_EQ(Points().size(), 2u);
    // Clicking the point at (0, 10) removed its partner at (0, 0) too, so the first one left
    // belongs to the other pair.
    EXPECT_LT(Distance(Points()[0]->GetGeometry()->GetRefPoint(), At(50, 0)), 1e-6);
    EXPECT_TRUE(prompt.Texts().contains("Byly nalezeny oba body - Opravdu je chcete zrušit?"));
}

} // namespace
} // namespace kib::test
