/*
 * Draws raster files that the tests write themselves and checks the pixels, messages and error
 * state that result. A file name is set on the raster, a fresh TRasterInterpret draws it on a test
 * device, and the queued messages are then dispatched so that world.received can be read. The
 * raster outlives its interpreter, so an open file and FError carry over from one draw to the
 * next. Two further tests cover the grey conversion and the lookup of collections, and need no
 * device.
 */
#include "draw/raster/raster_interpret.h"

#include "draw/raster/raster_collection.h"
#include "draw/raster/raster_tones.h"
#include "kernel/message.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_rasters.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

#include <algorithm>

namespace kib {
namespace {

class Rasters : public testing::Test {
protected:
    // Works on the fixture's raster unless drawn names another. Messages are dispatched last, so
    // that they have arrived when the caller looks at them.
    void Draw(TDevice* device, bool printing = false, TRaster* drawn = nullptr)
    {
        const auto interpret = New<TRasterInterpret>();
        interpret->FPrinting = printing;
        interpret->Reset(device);
        interpret->SetInput(drawn ? drawn : raster.Get());
        interpret->DoIt();
        DispatchMessages();
    }

    // Members are destroyed in reverse order, so the raster is released before the temporary
    // folder and the world.
    test::TestWorld world;
    const test::TempFolder folder;
    const Owned<TRaster> raster = New<TRaster>();
};

TEST_F(Rasters, AOneBitScanIsTransparentInkAndIsClosedOutOfView)
{
    QImage scan(2, 1, QImage::Format_Mono);
    scan.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    scan.setPixel(0, 0, 0);
    scan.setPixel(1, 0, 1);
    // The scan spans 20 to 60 across and 40 to 60 up, so a pixel covers 20 units. On a device 100
    // high that is columns 20 to 59 and rows 40 to 59, with black on the left.
    raster->SetFileName(test::WriteGeoTiff(folder.Path("scan.tif"), scan, {20, 60, 60, 40}));
    raster->FColor = clRed;
    const auto device = New<test::TestDevice>();

    for (const bool invert : {false, true}) {
        raster->FInvert = invert;
        device->GetHandle()->Fill({0, 0, 100, 100}, clBlue);
        Draw(device);
        // The black pixel takes FColor and the white one lets the blue below show; FInvert swaps
        // the two.
        EXPECT_EQ(device->At(20, 40), invert ? clBlue : clRed);
        EXPECT_EQ(device->At(59, 59), invert ? clRed : clBlue);
        EXPECT_EQ(device->At(19, 40), clBlue);
        EXPECT_EQ(device->At(59, 60), clBlue);
    }
    EXPECT_TRUE(raster->GetActive());
    // Moves the view far from the raster, so the next draw has nothing of it to show and closes
    // it.
    device->GetProjection()->SetCenterX(500);
    Draw(device);
    EXPECT_FALSE(raster->GetActive());
}

TEST_F(Rasters, EveryRowOfEveryBandLandsInItsPlace)
{
    constexpr int kRows = 1001;
    QImage photo(1, kRows, QImage::Format_RGB32);
    // Red holds the low byte of the row number and green the rest, so no two rows share a colour:
    // row 1000 is (232, 3, 0).
    for (int y = 0; y < kRows; ++y)
        photo.setPixel(0, y, qRgb(y % 256, y / 256, 0));
    raster->SetFileName(test::WriteGeoTiff(folder.Path("photo.tif"), photo, {-50, 1052, 3000, 1052 - kRows}));
    const auto device = New<test::TestDevice>(2800, 1100);
    Draw(device);

    EXPECT_EQ(world.received.front().text, "photo.tif Počet dlaždic 2");
    // A top edge at 1052 on a device 1100 high puts row 0 at 1100 - 1052 = 48. The last row lands
    // at 1048, and 1049 is background again.
    for (int y = 0; y < kRows; ++y)
        ASSERT_EQ(device->At(2799, 48 + y), RgbColor(y % 256, y / 256, 0)) << y;
    EXPECT_EQ(device->At(0, 48 + kRows), clWhite);
}

TEST_F(Rasters, AnErrorIsReportedAndStaysUntilItIsCleared)
{
    raster->SetName("A");
    raster->SetFileName(folder.Path("a.bmp"));
    Draw(New<test::TestDevice>().Get());
    EXPECT_EQ(world.received.at(0).text, "RasterA : File not exists");

    folder.Write("a.bmp", "no picture");
    raster->FError = 0;
    raster->SetActive(true);
    EXPECT_EQ(raster->GetErrorText(), "File open error");

    QImage(2000, 10, QImage::Format_RGB32).save(folder.Path("a.bmp"));
    raster->SetActive(true);
    // The file is a good picture by now, but FError from the last attempt still blocks the
    // opening.
    EXPECT_FALSE(raster->GetActive());
    raster->FError = 0;
    raster->SetActive(true);
    EXPECT_EQ(raster->GetWidth(), 2000);
    // 2000 pixels at 200 per inch are 10 inches, or 0.254 m. Before a resolution is set, the width
    // is the pixel count.
    raster->SetHorizDPI(200);
    EXPECT_NEAR(raster->GetWidth(), 0.254, 1e-12);
}

/// The map is drawn again and again, and an error stays until it is cleared: it is told on the screen once for
/// each attempt, a missing file once until it is found, and in every print, which would otherwise pass as whole.
TEST_F(Rasters, AnErrorIsToldOnceOnTheScreenAndInEachPrint)
{
    raster->SetName("A");
    raster->SetFileName(folder.Path("a.bmp"));
    const auto times = [&](const QString& text) {
        return std::count_if(world.received.begin(), world.received.end(),
                             [&](const auto& message) { return message.text == "RasterA : " + text; });
    };
    const auto print = [&] { Draw(New<test::TestDevice>().Get(), true); };
    for (int draw = 0; draw < 3; ++draw)
        Draw(New<test::TestDevice>().Get());
    EXPECT_EQ(times("File not exists"), 1);
    print();
    print();
    // One message from the three screen draws, plus one from each of the two prints.
    EXPECT_EQ(times("File not exists"), 3);

    // Cleared and tried again: a file that cannot be opened is a new failure, told once.
    folder.Write("a.bmp", "no picture");
    raster->FError = 0;
    for (int draw = 0; draw < 2; ++draw)
        Draw(New<test::TestDevice>().Get());
    EXPECT_EQ(times("File open error"), 1);
    // And gone again, once cleared: told anew.
    ASSERT_TRUE(QFile::remove(folder.Path("a.bmp")));
    raster->FError = 0;
    Draw(New<test::TestDevice>().Get());
    Draw(New<test::TestDevice>().Get());
    EXPECT_EQ(times("File not exists"), 4);

    // A missing file that the project's opening told already is not told again on the screen.
    const Owned<TRaster> told = New<TRaster>();
    told->SetName("A");
    told->SetFileName(folder.Path("b.bmp"));
    told->MissingTold();
    Draw(New<test::TestDevice>().Get(), false, told);
    // The draw still records the error and holds back just the message. This raster is named A as
    // well, so times would count one.
    EXPECT_EQ(told->FError, TRaster::kFileMissing);
    EXPECT_EQ(times("File not exists"), 4);
}

/// An open raster is read from the file that it opened, and tells that file's size after it has been removed.
TEST_F(Rasters, AnOpenRasterKeepsTheSizeOfTheFileThatItOpened)
{
    QImage(20, 10, QImage::Format_RGB32).save(folder.Path("a.bmp"));
    const qint64 size = QFileInfo(folder.Path("a.bmp")).size();
    raster->SetFileName(folder.Path("a.bmp"));
    raster->SetActive(true);
    ASSERT_TRUE(raster->GetActive());
    EXPECT_EQ(raster->GetFileSize(), size);
    ASSERT_TRUE(QFile::remove(folder.Path("a.bmp")));
    EXPECT_EQ(raster->GetFileSize(), size);
    raster->SetActive(false);
    EXPECT_EQ(raster->GetFileSize(), 0);
}

TEST(RasterTones, GammaComesBeforeTheWeights)
{
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(qRgb(64, 255, 0));
    EXPECT_EQ(qRed(AsGray(picture, 1).pixel(0, 0)), 196);
    // Weights of 0.2126 for red and 0.7152 for green give 13.6 + 182.4 = 196 at gamma 1. Gamma 2
    // first lifts 64 to about 128, which gives 27.2 + 182.4 = 210; applied after the weights it
    // would give 224.
    EXPECT_EQ(qRed(AsGray(picture, 2).pixel(0, 0)), 210);
}

TEST(RasterRepository, FindsACollectionByFolderAndFilter)
{
    const auto repository = New<TRasterRepository>();
    repository->Add<TRasterCollection>()->SetDirectoryAndFilter("C:\\mapy\\plan");
    auto* scans = repository->Add<TRasterCollection>();
    scans->SetDirectoryAndFilter("C:\\mapy\\*.tif");
    EXPECT_EQ(scans->GetDirectoryAndFilter(), "C:\\mapy\\*.TIF");
    EXPECT_EQ(repository->GetCollectionByDirectoryAndFilter("c:\\MAPY", "tif"), scans);
    // The first collection has no extension in its filter and answers to *.*, but it does not
    // stand in for an extension that no collection has, as *.bmp shows.
    EXPECT_EQ(repository->GetCollectionByDirectoryAndFilter("C:\\mapy\\*.*"), repository->Get(0));
    EXPECT_EQ(repository->GetCollectionByDirectoryAndFilter("C:\\mapy\\*.bmp"), nullptr);
}

} // namespace
} // namespace kib
