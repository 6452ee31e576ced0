#include "platform/raster/raster_file.h"

#include "platform/core/error.h"
#include "tests/support/test_rasters.h"
#include "tests/support/test_support.h"

namespace kib {
namespace {

TEST(RasterFile, DescribesAFileAndReadsAWindowAtTheSizeWanted)
{
    const test::TempFolder folder;
    QImage picture(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(x, y, 200));
    }
    const RasterFile file(test::WriteGeoTiff(folder.Path("žlutý.tif"), picture, {1000, 2000, 1020, 1990}));

    EXPECT_EQ(file.Info().size, QSize(40, 20));
    EXPECT_EQ(file.Info().bandCount, 3);
    EXPECT_EQ(file.Info().dataType, GDT_Byte);
    ASSERT_TRUE(file.Info().georeference);
    EXPECT_EQ(file.Info().georeference->originY, 2000);
    EXPECT_EQ(file.Info().georeference->stepY, -0.5);

    // Half of pixel 10 and half of pixel 11, enlarged ten times.
    const QImage enlarged = file.ReadImage({10.5, 5, 1, 1}, {10, 10});
    EXPECT_EQ(enlarged.pixel(4, 0), qRgb(10, 5, 200));
    EXPECT_EQ(enlarged.pixel(5, 9), qRgb(11, 5, 200));
    EXPECT_TRUE(file.ReadRGBAByDataset({0, 0, 4, 4}, {4, 4}).isNull());
    EXPECT_THROW(file.ReadImage({50, 0, 4, 4}, {4, 4}), FileError);
}

TEST(RasterFile, RefusesWhatIsNoRasterOnDisk)
{
    const test::TempFolder folder;
    EXPECT_THROW(RasterFile(folder.Write("a.tif", "no picture")), FileError);
    EXPECT_THROW(RasterFile("/vsicurl/http://localhost/a.tif"), FileError);
}

} // namespace
} // namespace kib
