#include "app/gis/register.h"
#include "app/mapview/interprets/default_script.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/register_content.h"
#include "app/mapview/viewer/form_tool_manager.h"
#include "app/mapview/window/map_image.h"
#include "draw/interpret/interpret_script.h"
#include "kernel/message.h"
#include "kernel/technology.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/widgets/modal.h"
#include "script/register.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kib {
namespace {

using namespace test;

class ViewerTest : public testing::Test, public TestWorld {
protected:
    ViewerTest()
    {
        RegisterScript();
        RegisterGis();
        RegisterMapContent();
        area->SetByDoubleRect({1000, 1000, 2000, 1500});
        viewer = NewViewer();
    }

    /// A viewer of the area, drawn.
    Owned<TFormToolManager> NewViewer()
    {
        Owned<TFormToolManager> made = New<TFormToolManager>();
        const auto creator = New<TUniversalKavonScriptCreator>();
        creator->DoIt();
        made->SetInterpretScript(As<TInterpretScript>(creator->TakeOutput().Release()));
        made->Form()->resize(400, 300);
        made->SetInput(area);
        made->DoIt();
        DispatchMessages();
        return made;
    }

    void Key(int key)
    {
        viewer->PostKeyEvent(tm_Keydown, viewer, key, {});
        DispatchMessages();
    }

    double Scale() const { return viewer->GetProjection()->GetScale(); }

    TempFolder folder;
    Owned<TRectEntity> area = New<TRectEntity>();
    Owned<TFormToolManager> viewer;
};

TEST_F(ViewerTest, KeysAndTheScaleDialogChangeTheScaleOnce)
{
    ASSERT_EQ(viewer->GetActiveTool()->GetName(), "Prohlížeč");
    viewer->PostMsg(tm_ShowAll, viewer);
    DispatchMessages();
    const double fitted = Scale();
    ASSERT_GT(fitted, 0);
    Key(vk::F5);
    EXPECT_DOUBLE_EQ(Scale(), fitted / 2) << "the viewer tool and the window must not both halve it";
    Key(vk::F6);
    EXPECT_DOUBLE_EQ(Scale(), fitted);
    EXPECT_EQ(viewer->Form()->l_M->text(), TFormToolManager::ScaleText(fitted));
    EXPECT_EQ(TFormToolManager::ScaleText(2.5), "2.5");
    EXPECT_EQ(TFormToolManager::ScaleText(1234.6), "1235");

    for (const auto& [text, expected] : {std::pair{"2500", 2500.0}, {"Zobraz vše", fitted}, {"x", fitted}}) {
        const ModalOperator user([&](QDialog& dialog) {
            dialog.findChild<QComboBox*>("Combo")->setCurrentText(text);
            dialog.accept();
        });
        viewer->PostMsg(tm_NewScale, viewer);
        DispatchMessages();
        EXPECT_DOUBLE_EQ(Scale(), expected) << text;
    }
}

TEST_F(ViewerTest, AClickCentresAndABandZooms)
{
    const auto click = [&](QPoint from, QPoint to) {
        // One at a time, as the mouse gives them: pressing lets waiting messages run.
        viewer->PostMouseEvent(tm_MouseDown, viewer, TMouseButton::mbLeft, {}, from.x(), from.y(), true);
        DispatchMessages();
        viewer->PostMouseEvent(tm_MouseMove, viewer, TMouseButton::mbLeft, {}, to.x(), to.y(), true);
        DispatchMessages();
        viewer->PostMouseEvent(tm_MouseUp, viewer, TMouseButton::mbLeft, {}, to.x(), to.y(), true);
        DispatchMessages();
    };
    const double fitted = Scale();
    const TDoubleCoord target = viewer->GetProjection()->GetModelPoint(10, 10);
    click({10, 10}, {11, 11});
    EXPECT_DOUBLE_EQ(Scale(), fitted) << "a band of 2 by 2 pixels only centres";
    EXPECT_NEAR(viewer->GetProjection()->GetCenterX(), target.X, fitted / 1000);
    click({10, 10}, {60, 60});
    EXPECT_LT(Scale(), fitted / 2);
}

TEST_F(ViewerTest, MenusFollowTheirSettings)
{
    viewer->SetPropertyBooleanByName("SimpleMenu", true);
    EXPECT_FALSE(viewer->Form()->Action("Soubor1")->isVisible());
    EXPECT_TRUE(viewer->Form()->Action("Tiskni")->isVisible());
    viewer->SetPropertyBooleanByName("Tile", true);
    EXPECT_TRUE(viewer->Form()->Action("Tile")->isChecked());
    viewer->SetPropertyStringByName("SaveToFile", folder.Path("no/such/folder/x.bmp"));
    ASSERT_FALSE(prompt.Texts().isEmpty());
    EXPECT_TRUE(prompt.Texts().last().endsWith("nejde uložit bitmapa"));
}

TEST_F(ViewerTest, ABitmapThatTheDiskCannotTakeIsToldAndTheOldFileStays)
{
    // A small picture fits in the file's buffer and reaches the disk only as the file closes; a large one
    // fails on its way.
    for (const char* name : {"view.png", "view.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = folder.Write(name, "the picture saved before");
        const qsizetype told = prompt.Texts().size();
        ClearReportedFailure();
        {
            const FullDisk full;
            viewer->SetPropertyStringByName("SaveToFile", path);
        }
        ASSERT_EQ(prompt.Texts().size(), told + 1) << "the save was said to be done";
        EXPECT_EQ(prompt.Texts().last(), "Do souboru " + path + " nejde uložit bitmapa");
        EXPECT_EQ(ReadBytes(path), "the picture saved before");
        // An unattended run ends as failed; its script goes on.
        EXPECT_TRUE(FailureReported());
        EXPECT_FALSE(FailureEndsRun());
        ClearReportedFailure();
        const QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(std::ranges::all_of(left, [](const QString& file) { return file.startsWith("view."); }))
            << left.join(", ").toStdString();

        viewer->SetPropertyStringByName("SaveToFile", path);
        EXPECT_EQ(prompt.Texts().size(), told + 1) << prompt.Texts().join(u'|').toStdString();
        EXPECT_FALSE(QImage(path).isNull());
        EXPECT_FALSE(FailureReported());
    }
}

TEST_F(ViewerTest, AViewerClosedBeforeARedrawOrAResizeIsFreedByTheirMessages)
{
    for (const int waiting : {int(tm_ReView), int(tm_Resize)}) {
        // The viewer belongs to a technology, as the program's do, which frees it as its task ends.
        const Owned<TTechnology> technology = New<TTechnology>();
        Owned<TFormToolManager> made = NewViewer();
        technology->GetTools()->AddElement(made);
        const Ref<TFormToolManager> held = made.Get();
        std::ignore = made.Release();
        // The window closed with the message waiting: the end of its task comes after it, in the messages that
        // it lets run.
        held->PostMsg(tm_QuitTask, held.Get());
        held->PostMsg(waiting, held.Get());
        DispatchMessages();
        EXPECT_FALSE(held) << waiting;
    }
}

TEST_F(ViewerTest, ADesktopPrintsSilentlyToAFileAndTheViewerCloses)
{
    const Owned<TDesktop> desktop = New<TDesktop>();
    desktop->SetByDoubleRect({0, 0, 0.5, 0.4});
    auto* text = desktop->Add<TText>();
    text->SetText("Lesni hospodarsky plan");
    text->SetByDoubleRect({0.05, 0.3, 0.05, 0.31});
    viewer->SetInput(desktop);
    viewer->SetPropertyStringByName("PrintToFileName", folder.Path("view.pdf"));
    viewer->SetPropertyBooleanByName("SilentMode", true);
    viewer->SetPropertyBooleanByName("PrintIt", true);
    QProcess info;
    info.start("pdfinfo", {folder.Path("view.pdf")});
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+6")));
}

// A viewer that closes after printing asks, each time it has drawn, whether a job runs. That must not make the
// printer, which asks the print server for its printers: one that takes connections and does not answer would
// hold the program for minutes before its print is refused. The printer is made only once in a process, so the
// test runs in a process of its own.
TEST_F(ViewerTest, AViewerThatClosesAfterPrintingWaitsForNoSilentPrintServer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTcpServer mute;
            mute.listen(QHostAddress::LocalHost);
            const QString address = QString("127.0.0.1:%1").arg(mute.serverPort());
            qputenv("CUPS_SERVER", address.toUtf8());
            cupsSetServer(nullptr);
            QElapsedTimer clock;
            clock.start();
            viewer->SetPropertyBooleanByName("CloseAfterPrinting", true);
            viewer->DoIt();
            DispatchMessages();
            const qint64 seconds = clock.elapsed() / 1000;
            const QString told = prompt.Texts().join('|');
            std::fprintf(stderr, "waited %lld s, told: %s\n", static_cast<long long>(seconds), qPrintable(told));
            const bool refused = told == QString("Problémy s přípravou tisku: Tiskový server %1 neodpovídá").arg(address);
            std::_Exit(seconds < 20 && refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace kib
