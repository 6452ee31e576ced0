/*
 * Tests the tablet tool on a map window, from its button settings to points digitized into a line
 * editor. The fixture writes a configuration that names the pseudo-terminal, opens the map and
 * gives the tool that file; Action_Run() then opens the tablet. Report() sends one position over
 * the wire and waits for a counter that the test's own wrapper around TabletAction() raises, so
 * the wrapper has to be installed first. The main test depends on its order: identical points fill
 * a transformation table, the table is applied, the pen adds a vertex, and a second tool reads the
 * table back.
 */
#include "app/capture/register.h"
#include "app/capture/tablet/tablet_manager.h"
#include "app/editors/lines/poly_editor.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"
#include "platform/widgets/modal.h"
#include "pty_pair.h"
#include "tests/support/map_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// Presses the dialog's button of that caption.
void Press(QDialog& dialog, const QString& caption)
{
    // The caption must match to the character, ampersand included, as in "&Nová". Without a match
    // the test is marked as failed but runs on.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == caption)
            return button->click();
    ADD_FAILURE() << "no button " << caption.toStdString();
}

TEST(TabletManager, ButtonActionsAndDelays)
{
    RegisterCapture();
    Owned<TTabletManagerFrame> tool = New<TTabletManagerFrame>();
    // Four digits stay as given. The short "12" is filled up from "1234", and in "9x1 " each
    // character that is no digit becomes 0.
    for (const auto& [text, expected] : {std::pair{"4321", "4321"}, std::pair{"12", "1234"}, std::pair{"9x1 ", "9010"}})
    {
        tool->SetBActionsString(text);
        EXPECT_EQ(tool->GetBActionsString(), expected) << text;
    }
    tool->SetBActionsString("4321");
    EXPECT_EQ(TTabletManagerFrame::ActionName(tool->ButtonAction(1)), "Ukončení linie");
    EXPECT_EQ(tool->ButtonAction(5), 0);
}

/// The map editor with the tablet on its bar; a tablet unit is a metre of the map.
struct TabletOnMap : testing::Test, MapWindow {
    // Shifts a small offset to the part of the map that the constructor looks at: At(30, 20) is
    // -639970, -1129980.
    static TDoubleCoord At(double x, double y) { return {-640000 + x, -1130000 + y}; }

    // The folder comes from a base class, so it exists before `wire` puts its links there.
    TabletOnMap() : wire(folder.Path())
    {
        QDir().mkpath(folder.Path("program"));
        RegisterCapture();
        Open();
        ShowAll();
        Choose("LINES");
        WaitForResize();
        LookAt(At(0, 0));
        // The seventh line is the template of a word: five digits of X, five of Y, one for the
        // button. Report() has to write just that shape.
        WriteLines(folder.Path("t.tot"), {"'" + wire.Port() + "'", "9600", "'N'", "8", "1", "''", "'XXXXX,YYYYY,B'", "''"});
        Tool().FConfigFile = folder.Path("t.tot");
        // Lower than the tool accepts: after Action_Run() the digitizing test finds 50.
        Tool().FCharDelayTime = 10;
    }
    /// "TrTable.ott" lives in the program's folder; the test's own stands in for it while this lives.
    struct OwnProgramFolder {
        explicit OwnProgramFolder(const QString& folder) : kept(ProgramFolder()) { SetProgramFolder(folder); }
        ~OwnProgramFolder() { SetProgramFolder(kept); }
        QString kept;
    };
    // The object is built straight in the caller's variable, without a copy, so the former folder
    // is put back once, when that variable goes.
    OwnProgramFolder TableFolder() const { return OwnProgramFolder(folder.Path("program")); }

    TTabletManagerFrame& Tool() const { return MapWindow::Tool<TTabletManagerFrame>("Tablet"); }
    // Pads to the template's five digits: Report(130, 220, 1) sends "00130,00220,1". Without the
    // counting handler `reports` does not move and the wait fails after 3 seconds.
    void Report(int x, int y, int button)
    {
        const int before = reports;
        wire.Write(QString("%1,%2,%3\r\n").arg(x, 5, 10, QChar('0')).arg(y, 5, 10, QChar('0')).arg(button).toLatin1());
        EXPECT_TRUE(QTest::qWaitFor([&] { return reports > before; }, 3000)) << x << "," << y;
        Settle();
    }

    PtyPair wire;
    int reports = 0;
};

TEST_F(TabletOnMap, IdenticalPointsThenDigitizing)
{
    ASSERT_TRUE(wire.IsOpen());
    const auto table = TableFolder();
    Tool().Action_Run();
    ASSERT_TRUE(Tool().Tablet()->GetActive());
    EXPECT_EQ(Tool().FCharDelayTime, 50u);
    EXPECT_EQ(Tool().TabletFrame()->Lamp(), QColor(Qt::green));
    EXPECT_TRUE(Tool().TabletFrame()->Tablet_Transformation->isEnabled());
    // Count the reports that reach the tool, then let them go on.
    Tool().Tablet()->SetonTabletAction([this](double x, double y, int button, bool changed) {
        ++reports;
        Tool().TabletAction(x, y, button, changed);
    });

    // Three identical points: a click on the map, then the tablet's button 1 at the same place.
    {
        // The operator has to stand ready before the action, because a modal dialog holds the call
        // until somebody answers it.
        ModalOperator newTable([](QDialog& dialog) { Press(dialog, "&Nová"); });
        Tool().Action_Transform();
    }
    ASSERT_EQ(Tool().FtmfStatus, TTabletManagerFrame::TtmfStatus::tmfsEditTransformation);
    // The tablet's points are the map's shifted by 100 and 200, with no turn or scale, so the
    // differences listed below come out as 0.00.
    for (const auto& [tx, ty] : {std::pair{0, 0}, std::pair{60, 0}, std::pair{0, 60}}) {
        Click(At(tx, ty));
        EXPECT_EQ(Tool().FTrEditStatus, TTabletManagerFrame::TTrEditStatus::tresWaitingForTablet);
        // The point's number, written at the tablet's report, reaches the screen with it.
        const PaintedRegion region(Image());
        Report(100 + tx, 200 + ty, 1);
        EXPECT_TRUE(region.painted.intersects(QRect(Pixel(At(tx, ty)) + QPoint(5, 0), QSize(20, 20))));
        // Lets the button go a little way off, so that button 1 at the next point counts as a
        // change.
        Report(100 + tx, 200 + ty + 5, 0);
    }
    EXPECT_EQ(Tool().Table()->Count(), 3);
    QStringList rows;
    {
        ModalOperator use([&rows](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>();
            for (int i = 0; i < list->count(); ++i)
                rows.append(list->item(i)->text());
            Press(dialog, "&Použít");
        });
        // The right button ends the entry of points and brings up the dialog that lists them.
        Click(At(10, 10), Qt::RightButton);
    }
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith("        1.  dx:+0.00")) << rows[0].toStdString();
    EXPECT_TRUE(QFile::exists(folder.Path("program/TrTable.ott")));

    // Digitizing into the line editor.
    SetProgramFolder(table.kept);
    Choose("DRAWBORDER");
    auto& editor = MapWindow::Tool<TPolyElementEditor>("DRAWBORDER");
    Click(At(-40, 0));
    ASSERT_EQ(editor.GetPolyElement()->VertexCount(), 1);
    // Less the shift of 100 and 200 this is 30, 20 on the map, where the new vertex is expected.
    Report(130, 220, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.GetPolyElement()->VertexCount() == 2; }, 3000));
    EXPECT_NEAR(editor.GetPolyElement()->Coords().back().X, At(30, 20).X, 0.01);
    EXPECT_NEAR(editor.GetPolyElement()->Coords().back().Y, At(30, 20).Y, 0.01);
    {
        // A move of the pen alone reaches the screen too.
        const PaintedRegion region(Image());
        // 150 - 100 and 240 - 200 give At(50, 40), the pixel that has to be painted again.
        Report(150, 240, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return region.painted.contains(Pixel(At(50, 40))); }, 3000));
    }
    Report(130, 222, 0);
    Report(130, 230, 4);
    Settle();
    // Button 4 leaves the editor without a line; a null element and one without vertices both
    // count as that.
    EXPECT_TRUE(!editor.GetPolyElement() || editor.GetPolyElement()->VertexCount() == 0);

    // A new tool reads the same table back.
    Tool().Action_Run();
    // The second Action_Run() closed the port that the first one opened: the action works as a
    // switch.
    EXPECT_FALSE(Tool().Tablet()->GetActive());
    EXPECT_EQ(Tool().TabletFrame()->Lamp(), QColor(Qt::red));
    SetProgramFolder(folder.Path("program"));
    Owned<TTabletManagerFrame> again = New<TTabletManagerFrame>();
    again->ReadTable();
    ASSERT_EQ(again->Table()->Count(), 3);
    // Index 1 is the second pair, whose tablet X was reported as 100 + 60.
    EXPECT_DOUBLE_EQ(again->Table()->GetIDBod(1)->FzX, 160);
}

TEST_F(TabletOnMap, APortThatDoesNotOpenLeavesTheLampRed)
{
    // Differs from the fixture's file only in the device path, so it is the opening that fails.
    WriteLines(folder.Path("bad.tot"), {"'/nonexistent/tty'", "9600", "'N'", "8", "1", "''", "'XXXXX,YYYYY,B'", "''"});
    Tool().FConfigFile = folder.Path("bad.tot");
    const auto table = TableFolder();
    Tool().Action_Run();
    EXPECT_FALSE(Tool().Tablet()->GetActive());
    EXPECT_EQ(Tool().TabletFrame()->Lamp(), QColor(Qt::red));
    EXPECT_FALSE(Tool().TabletFrame()->Tablet_Transformation->isEnabled());

    // The settings dialog: its test says the tablet is not there; an empty file keeps the tolerance.
    Tool().FMoveTolerance = 7;
    QString told;
    ModalOperator settings([&told](QDialog& dialog) {
        // The test button and its label come first, while the dialog still holds the bad file; the
        // fields are changed after that.
        Press(dialog, "Test");
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().contains("Tablet"))
                told = label->text();
        dialog.findChildren<QLineEdit*>()[0]->setText("");
        // This 3 is not taken, because the field before it was emptied: the tolerance stays at 7.
        dialog.findChildren<QLineEdit*>()[1]->setText("3");
        Press(dialog, "OK");
    });
    Tool().Action_Settings();
    EXPECT_EQ(told, "/nonexistent/tty: Tablet evidentně stávkuje");
    EXPECT_EQ(Tool().FMoveTolerance, 7);
    EXPECT_EQ(Tool().FConfigFile, "");
}

} // namespace
} // namespace kib::test
