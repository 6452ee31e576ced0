/*
 * Runs the raster and picture exports into a temporary folder and reads the results back, both
 * when they succeed and when they must fail. The fixture's map holds one block, x 20 to 40 and y
 * 30 to 50, which Filler paints black, so the expected pixels follow from that rectangle. TRasTest
 * and TExportToBitmap report through FError and messages, while the tests of TKavRaster_Device
 * draw images straight onto the device and end with Close. The failure flag outlives a single
 * export, so tests clear it around their checks.
 */
#include "draw/geometry/rect_elements.h"
#include "draw/raster/raster_device.h"
#include "draw/raster/register.h"
#include "draw/raster/view_export.h"
#include "kernel/message.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/core/scripted_prompt.h"
#include "platform/core/safe_file.h"
#include "platform/raster/raster_file.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QDir>

#include <functional>

#include <gmock/gmock.h>

namespace kib {
namespace {

/// Fills the rectangle of each element in black.
class Filler : public TInterpret {
public:
    bool QGoInside(TElement*) override { return false; }
    void Process(TElement* element) override
    {
        GetDevice()->SetBrush({clBlack});
        GetDevice()->FillRect(As<TRectEntity>(element)->GetDoubleRect());
    }
};

class Exports : public testing::Test {
protected:
    Exports()
    {
        RegisterRaster();
        auto script = New<TInterpretScript>();
        const auto filler = New<Filler>();
        script->SetNewClassAndInterpret(TText::StaticClass(), filler);
        universal->SetScript(script.Release());
        universal->SetDevice(window);
        universal->SetInput(map);
        map->AddNamed<TText>("block")->SetByDoubleRect({20, 30, 40, 50});
    }

    QStringList WorkFiles() const { return QDir(folder.Path("")).entryList({"WORK_TIF_*"}); }

    /// A device for a one-bit raster of 10 × 2 pixels of the model's metres, ready for drawing.
    Owned<TKavRaster_Device> OneBitDevice(const QString& name) const
    {
        auto device = New<TKavRaster_Device>();
        device->FRAS_FileName = folder.Path(name);
        // The 2 goes to FRAS_dX and the 10 to FRAS_dY, although the raster is 10 pixels wide and 2
        // high, as FModelView has it.
        device->FRAS_dX = 2;
        device->FRAS_dY = 10;
        device->SetRAS_PixelSizeX(1);
        device->SetRAS_PixelSizeY(1);
        device->FRAS_TYP = 0;
        device->FModelView = {0, 0, 10, 2};
        device->Reset();
        return device;
    }

    test::TestWorld world;
    const test::TempFolder folder;
    const Owned<test::TestDevice> window = New<test::TestDevice>();
    const Owned<TUniversalInterpret> universal = New<TUniversalInterpret>();
    const Owned<TOwnerEntity> map = New<TOwnerEntity>();
};

TEST_F(Exports, ARasterOfARectangleCoversExactlyIt)
{
    // Someone's own file of the name that a work raster might once have had.
    folder.Write("WORK_TIF_.TIF", "mine");
    const auto frame = New<TText>();
    frame->SetByDoubleRect({10, 20, 70, 60}); // wider than high
    // Type 0 gives one bit per pixel with CCITTFAX4, type 5 a colour raster with LZW. The size
    // follows from the frame: 60 by 40 units at 0.5 make 120 by 80 pixels.
    for (const int type : {0, 5}) {
        const auto tool = New<TRasTest>();
        tool->SetInterpret(universal);
        tool->SetInput(frame);
        tool->FByModel = true;
        tool->FExactSize = true;
        tool->FPixelSizeH = tool->FPixelSizeV = 0.5;
        tool->FRastyp = type;
        tool->FCompress = type == 0 ? 3 : 4;
        tool->FFileName = folder.Path(type == 0 ? "bw.tif" : "colour.cit");
        tool->DoIt();
        ASSERT_EQ(tool->FError, 0) << type;
        EXPECT_EQ(tool->FMaxBlack, 239);
        // The export borrows the shared interpret; it must leave it with the window's device and
        // not printing, or the next drawing would go astray.
        EXPECT_EQ(universal->GetDevice(), window.Get());
        EXPECT_FALSE(universal->FPrinting);

        const RasterFile file(tool->FFileName);
        const RasterInfo& info = file.Info();
        EXPECT_EQ(info.size, QSize(120, 80));
        ASSERT_TRUE(info.georeference);
        EXPECT_DOUBLE_EQ(info.georeference->originX, 10);
        // The origin is the upper left corner, hence the largest y, and stepY is negative because
        // rows run downwards.
        EXPECT_DOUBLE_EQ(info.georeference->originY, 60);
        EXPECT_DOUBLE_EQ(info.georeference->stepX, 0.5);
        EXPECT_DOUBLE_EQ(info.georeference->stepY, -0.5);
        EXPECT_EQ(info.bandBits, type == 0 ? 1 : 0);
        EXPECT_EQ(info.compression, type == 0 ? "CCITTFAX4" : "LZW");

        // The block (20..40, 30..50) is black, the rest white.
        const QImage picture = file.ReadImage(QRectF(0, 0, 120, 80), {120, 80});
        // Turns model units into a pixel: (20.25, 49.75) gives 20.5 both ways and so pixel (20,
        // 20), the block's upper left one, while x 19.75 falls in column 19, just outside.
        const auto at = [&](double x, double y) {
            return qGray(picture.pixel(int((x - 10) * 2), int((60 - y) * 2)));
        };
        EXPECT_EQ(at(30, 40), 0) << type;
        EXPECT_EQ(at(20.25, 49.75), 0) << type;
        EXPECT_EQ(at(19.75, 40), 255) << type;
        EXPECT_EQ(at(41, 40), 255) << type;
        EXPECT_EQ(at(65, 25), 255) << type;
    }
    // The TIFF gets a world file beside it, the .cit none.
    EXPECT_TRUE(FileExists(folder.Path("bw.tfw")));
    EXPECT_FALSE(FileExists(folder.Path("colour.tfw")));
    EXPECT_EQ(WorkFiles(), QStringList{"WORK_TIF_.TIF"});
    EXPECT_EQ(ReadFile(folder.Path("WORK_TIF_.TIF")), "mine");
}

// A scan shared read-only, or its world file, is never replaced; a pair written anew keeps the old one's rights.
TEST_F(Exports, AScanIsWrittenOnlyOverAPairThatMayBeReplacedAndKeepsItsRights)
{
    const auto writeScan = [&] {
        const auto device = OneBitDevice("scan.tif");
        QImage black(10, 2, QImage::Format_RGB32);
        black.fill(Qt::black);
        device->DrawDevice(0, 0, black);
        device->Close();
    };
    // The folder is open to all: only the files' own rights may keep them.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::Permissions(0x7777)));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const QString readOnlyFile : {"scan.tif", "scan.tfw"}) {
        SCOPED_TRACE(readOnlyFile.toStdString());
        for (const QString name : {"scan.tif", "scan.tfw"})
            folder.Write(name, "old " + name.toUtf8());
        QFile::setPermissions(folder.Path(readOnlyFile), readOnly);
        EXPECT_EQ(test::InChildBoundByAccessRights(writeScan), 0) << test::kNotRefused;
        for (const QString name : {"scan.tif", "scan.tfw"})
            EXPECT_EQ(ReadFile(folder.Path(name)), "old " + name.toUtf8()) << name.toStdString();
        // Exactly the pair is left, so the refused attempt has cleared away its work files too.
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"scan.tfw", "scan.tif"}));
        // Writable again, so that the next round and the successful writing after the loop can
        // replace the file.
        QFile::setPermissions(folder.Path(readOnlyFile), readOnly | QFile::WriteOwner);
    }

    // The two files get different rights, so a mix-up of the pair would show.
    const QFile::Permissions scanRights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    const QFile::Permissions worldRights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
    QFile::setPermissions(folder.Path("scan.tif"), scanRights);
    QFile::setPermissions(folder.Path("scan.tfw"), worldRights);
    writeScan();
    EXPECT_NE(ReadFile(folder.Path("scan.tif")), "old scan.tif");
    EXPECT_NE(ReadFile(folder.Path("scan.tfw")), "old scan.tfw");
    // QFile reports the rights of the current user besides those of the owner. The mask drops that
    // digit and leaves owner, group and others, here 0x6040 for the scan and 0x6004 for its world
    // file.
    EXPECT_EQ(QFile::permissions(folder.Path("scan.tif")).toInt() & 0x7077, scanRights.toInt());
    EXPECT_EQ(QFile::permissions(folder.Path("scan.tfw")).toInt() & 0x7077, worldRights.toInt());
}

TEST_F(Exports, AFailedRasterExportSaysSoAndKeepsTheOldFile)
{
    folder.Write("old.tif", "old");
    const auto tool = New<TRasTest>();
    tool->SetInterpret(universal);
    tool->FPixelSizeH = tool->FPixelSizeV = 1;
    tool->FRastyp = 5;
    tool->FCompress = 3; // CCITT cannot hold colour
    tool->FFileName = folder.Path("old.tif");
    tool->DoIt();
    EXPECT_NE(tool->FError, 0);
    EXPECT_EQ(ReadFile(folder.Path("old.tif")), "old");
    EXPECT_TRUE(WorkFiles().isEmpty());
    DispatchMessages();
    EXPECT_TRUE(std::ranges::any_of(world.received, [](const auto& m) { return m.text.startsWith("Err BMP: "); }));

    // A folder that is gone takes no work raster: the file is what failed, not the drawing.
    tool->FCompress = 4;
    // The compression is now one that holds colour, so the missing folder is the one thing left to
    // fail.
    tool->FFileName = folder.Path("gone/map.tif");
    ClearReportedFailure();
    tool->DoIt();
    EXPECT_EQ(tool->FError, TViewExport::kFileFailed);
    // The script tells the refusal and goes on; an unattended run ends as failed.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();
    EXPECT_FALSE(DirectoryExists(folder.Path("gone")));
}

// The planner is told why in Czech; GDAL's and libtiff's own English words go to the protocol after it.
TEST_F(Exports, ARasterThatCannotBeWrittenSaysWhyInCzech)
{
    QImage black(10, 2, QImage::Format_RGB32);
    black.fill(Qt::black);
    // Gives the text of the FileError that write throws, or "written" if it throws nothing; an
    // exception of another kind is not caught here. The prompt is made afresh for each call, so
    // its protocol must hold a single line, the error's text followed by GDAL's words.
    const auto failure = [&](const std::function<void()>& write) {
        const ScriptedPrompt prompt;
        try {
            write();
        } catch (const FileError& error) {
            for (const QString& line : prompt.ProtocolLines())
                EXPECT_TRUE(line.startsWith(error.Text() + ". Knihovna GDAL hlásí: ")) << qPrintable(line);
            EXPECT_EQ(prompt.ProtocolLines().size(), 1) << qPrintable(error.Text());
            return error.Text();
        }
        return QString("written");
    };

    folder.Write("blocked", "a file, where the raster's folder should be");
    const QString underAFile = failure([&] { (void)OneBitDevice("blocked/scan.tif"); });
    EXPECT_EQ(underAFile, "Rastr " + folder.Path("blocked/scan.tif") + " nelze vytvořit: Část cesty není složka");

    const auto device = OneBitDevice("scan.tif");
    device->DrawDevice(0, 0, black);
    const QString tooLarge = failure([&] {
        // The limit is set after the drawing and lifted at the end of this block, so it bears on
        // Close alone.
        const test::FullDisk limit(100);
        device->Close();
    });
    EXPECT_TRUE(tooLarge.startsWith("Rastr " + folder.Path("scan.tif") + " nelze zapsat") &&
                tooLarge.endsWith(": Soubor je pro souborový systém příliš velký"))
        << qPrintable(tooLarge);
    EXPECT_FALSE(FileExists(folder.Path("scan.tif")));
    EXPECT_TRUE(WorkFiles().isEmpty());

    ASSERT_TRUE(QDir().mkpath(folder.Path("shared")));
    // The device is made while the folder can still be written, so that it is Close that meets the
    // refusal.
    const auto shared = OneBitDevice("shared/scan.tif");
    const test::ReadOnlyFolder readOnly(folder.Path("shared"));
    if (!readOnly.Holds())
        GTEST_SKIP() << "this machine lets the test write into a read-only folder";
    shared->DrawDevice(0, 0, black);
    const QString refused = failure([&] { shared->Close(); });
    EXPECT_TRUE(refused.endsWith(": Přístup odepřen")) << qPrintable(refused);
}

// A script that runs before the map window exists hands over no interpret.
TEST_F(Exports, WithoutAnInterpretBothExportsFailAndSaySo)
{
    const auto raster = New<TRasTest>();
    raster->FFileName = folder.Path("map.tif");
    const auto picture = New<TExportToBitmap>();
    picture->FFileName = folder.Path("map.png");
    picture->FBMFormat = "png";
    picture->FBMWidth = picture->FBMHeight = 10;
    // Neither tool has been given an interpret. Messages are cleared before each run, so the one
    // found below comes from the tool at hand, and it must name both its file and what it lacks.
    for (TViewExport* tool : {static_cast<TViewExport*>(raster.Get()), static_cast<TViewExport*>(picture.Get())}) {
        world.received.clear();
        tool->DoIt();
        EXPECT_EQ(tool->FError, TViewExport::kNoInterpret) << tool->ClassName().toStdString();
        EXPECT_FALSE(FileExists(tool->FFileName));
        DispatchMessages();
        EXPECT_TRUE(std::ranges::any_of(world.received, [&](const auto& m) {
            return m.text.startsWith("Err BMP: " + tool->FFileName) && m.text.contains("interpret");
        })) << tool->ClassName().toStdString();
    }
    EXPECT_TRUE(WorkFiles().isEmpty());
}

TEST_F(Exports, OneBitLinesKeepWhatLiesLeftAndCountBlackByTheThreshold)
{
    const auto device = OneBitDevice("lines.tif");
    EXPECT_EQ(device->FRAS_Width, 10);
    // Ten pixels take two bytes, and the second holds just pixels 8 and 9.
    EXPECT_EQ(RasterLineBytes(10, RasterPixels::OneBit), 2);

    QImage black(10, 2, QImage::Format_RGB32);
    black.fill(Qt::black);
    device->DrawDevice(0, 0, black);
    QImage pale(5, 2, QImage::Format_RGB32);
    pale.fill(qRgb(240, 240, 200));
    pale.setPixel(0, 1, qRgb(255, 255, 255));
    device->FMaxBlackForAll = false;
    // One dark component is enough here: the 200 makes a pale pixel black. White has none, so
    // pixel 5 of the second row is skipped and keeps the black from before.
    device->DrawDevice(5, 0, pale);
    device->FMaxBlackForAll = true;
    // Now all three components must be dark, and 240 is not. Pixels 5 to 7 keep their bits,
    // because pixels 0 to 4 share their byte; the strip opens the next byte, which is emptied, so
    // 8 and 9 turn white.
    device->DrawDevice(5, 1, pale.copy(0, 0, 5, 1));
    device->Close();

    const RasterFile file(folder.Path("lines.tif"));
    const QImage picture = file.ReadImage(QRectF(0, 0, 10, 2), {10, 2});
    QString rows[2];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            rows[y] += qGray(picture.pixel(x, y)) ? 'o' : '#';
    EXPECT_EQ(rows[0], "##########");
    // Pale pixels are black by one component, but not by all three. A pixel that is not black leaves its
    // bit, except in a byte that it opens.
    EXPECT_EQ(rows[1], "########oo");
}

TEST_F(Exports, APictureHasATransparentBackground)
{
    const auto tool = New<TExportToBitmap>();
    tool->SetInterpret(universal);
    const auto input = New<TOwnerEntity>(); // no rectangle: the window's view
    tool->SetInput(input);
    tool->FByModel = true;
    tool->FBMFormat = "PNG";
    tool->FBMWidth = 200;
    tool->FBMHeight = 200;
    tool->FFileName = folder.Path("view.png");
    ClearReportedFailure();
    tool->DoIt();
    EXPECT_EQ(tool->FError, 0);
    // The input has no rectangle to take the view from, so the tool falls back on the window's
    // view and switches FByModel off.
    EXPECT_FALSE(tool->FByModel);
    const QImage picture(folder.Path("view.png"));
    ASSERT_EQ(picture.size(), QSize(200, 200));
    // 200 pixels for 100 units make two per unit: pixel (60, 120) is the point (30, 40) inside the
    // block, and (10, 10) is (5, 95), where nothing is drawn.
    EXPECT_EQ(qAlpha(picture.pixel(10, 10)), 0);
    EXPECT_EQ(picture.pixel(60, 120), qRgb(0, 0, 0));

    tool->FBMFormat = "jpg";
    // Beyond the range; the export cuts it to 100 and writes the file all the same.
    tool->FCompressionQuality = 150;
    tool->FFileName = folder.Path("view.jpg");
    tool->DoIt();
    EXPECT_EQ(tool->FCompressionQuality, 100);
    EXPECT_EQ(QImage(folder.Path("view.jpg")).size(), QSize(200, 200));

    // A file that cannot be written leaves the old one.
    ForceDirectories(folder.Path("taken.bmp"));
    tool->FBMFormat = "bmp";
    tool->FFileName = folder.Path("taken.bmp");
    // The two good exports since the last clearing have reported nothing, so the failure seen
    // after DoIt belongs to this export.
    EXPECT_FALSE(FailureReported());
    tool->DoIt();
    EXPECT_EQ(tool->FError, TViewExport::kFileFailed);
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();
    EXPECT_TRUE(DirectoryExists(folder.Path("taken.bmp")));
}

} // namespace
} // namespace kib
