#include "draw/raster/geo_raster.h"
#include "draw/raster/register.h"
#include "platform/core/process.h"
#include "platform/core/text_file.h"
#include "platform/raster/raster_file.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtEndian>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kib {
namespace {

class GeoRasters : public testing::Test {
protected:
    GeoRasters() { RegisterRaster(); }

    Owned<TGis_GeoRaster> Opened(const QString& name)
    {
        Owned<TGis_GeoRaster> raster = New<TGis_GeoRaster>();
        raster->SetFileName(folder.Path(name));
        return raster;
    }

    /// A PNG picture of one colour with its world file.
    Owned<TGis_GeoRaster> Placed(const QString& name, QSize size, Qt::GlobalColor color, const QByteArray& world)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(color);
        picture.save(folder.Path(name + ".png"));
        folder.Write(name + ".pgw", world);
        return Opened(name + ".png");
    }

    /// A view of 100 by 100 units, blue where the raster leaves it.
    static Owned<test::TestDevice> DrawnOnBlue(TGis_GeoRaster& raster)
    {
        Owned<test::TestDevice> device = New<test::TestDevice>();
        device->GetHandle()->Fill({0, 0, 100, 100}, clBlue);
        const auto interpret = New<TGis_GeoRasterInterpret>();
        interpret->Reset(device);
        interpret->Process(&raster);
        return device;
    }

    test::TestWorld world;
    const test::TempFolder folder;
};

TEST_F(GeoRasters, AWorldFilePlacesAPictureWhereGdalDoes)
{
    const auto raster = Placed("photo", {200, 100}, Qt::transparent, "0.5\n0\n0\n-0,5\n1000\n2000\n");
    ASSERT_EQ(raster->FError, 0);
    EXPECT_EQ(raster->FgrType, grPng);
    EXPECT_EQ(raster->GetDoubleRect(), (TDoubleRect{999.75, 1950.25, 1099.75, 2000.25}));

    const RasterFile gdal(folder.Path("photo.png"));
    ASSERT_TRUE(gdal.Info().georeference);
    EXPECT_EQ(gdal.Info().georeference->originX, raster->GetMinX());
    EXPECT_EQ(gdal.Info().georeference->originY, raster->GetMaxY());
}

TEST_F(GeoRasters, WorldFilesOfOtherProgramsPlaceThePictureAsGdalDoes)
{
    // Line ends, a byte-order mark, blank lines, more lines and numbers in exponent form, as other programs
    // write, and the file that Notepad saves as "Unicode" or "Unicode big endian".
    const QByteArray worlds[] = {
        "0.5\r\n0\r\n0\r\n-0.5\r\n1000\r\n2000\r\n",
        "\xEF\xBB\xBF"
        "0.5\n0\n0\n-0.5\n1000\n2000\n",
        "0.5\n\n0\n \t\n0\n-0.5\n\n1000\n2000\n\n",
        "0.5\n0\n0\n-0.5\n1000\n2000\n# made elsewhere\n",
        "5.0000000000E-01\n0.0E+00\n-0.0\n-5e-1\n1.0e+03\n2E3",
        "0.5\n1e-9\n-1e-9\n-0.5\n1000\n2000\n",
        EncodeText(u"0.5\r\n0\r\n0\r\n-0.5\r\n1000\r\n2000\r\n", TextEncoding::Utf16LE),
        EncodeText(u"0.5\r\n0\r\n0\r\n-0.5\r\n1000\r\n2000\r\n", TextEncoding::Utf16BE),
    };
    for (const QByteArray& world : worlds) {
        const auto raster = Placed("photo", {200, 100}, Qt::transparent, world);
        EXPECT_EQ(raster->FError, 0) << world.toHex().toStdString();
        EXPECT_EQ(raster->GetDoubleRect(), (TDoubleRect{999.75, 1950.25, 1099.75, 2000.25}))
            << world.toHex().toStdString();
        // GDAL reads no world file that begins with a byte-order mark: the raster file reads such a one itself.
        const RasterFile gdal(folder.Path("photo.png"));
        ASSERT_TRUE(gdal.Info().georeference) << world.toHex().toStdString();
        EXPECT_NEAR(gdal.Info().georeference->originX, raster->GetMinX(), 1e-6) << world.toHex().toStdString();
        EXPECT_NEAR(gdal.Info().georeference->originY, raster->GetMaxY(), 1e-6) << world.toHex().toStdString();
        EXPECT_DOUBLE_EQ(gdal.Info().georeference->stepX, 0.5) << world.toHex().toStdString();
        EXPECT_DOUBLE_EQ(gdal.Info().georeference->stepY, -0.5) << world.toHex().toStdString();
    }

    // A picture turned by its world file is refused: drawn upright, it would lie elsewhere with no word.
    for (const char* world : {"0.5\n0.01\n0\n-0.5\n1000\n2000\n", "0.5\n0\n-0.01\n-0.5\n1000\n2000\n"}) {
        const auto raster = Placed("turned", {200, 100}, Qt::transparent, world);
        EXPECT_EQ(raster->FError, TGis_GeoRaster::kTurnedWorldFile) << world;
        EXPECT_FALSE(raster->FGeoRaster) << world;
    }
    // A corner or pixel that puts the picture nowhere: a view of the whole map would show nothing.
    for (const char* world : {"0.5\n0\n0\n-0.5\n1e300\n2000\n", "1e300\n0\n0\n-0.5\n1000\n2000\n",
                              "0.5\n0\n0\n-1e120\n1000\n2000\n"}) {
        const auto raster = Placed("far", {200, 100}, Qt::transparent, world);
        EXPECT_EQ(raster->FError, TGis_GeoRaster::kFarWorldFile) << world;
        EXPECT_FALSE(raster->FGeoRaster) << world;
    }
}

TEST_F(GeoRasters, BadFilesGiveTheirErrors)
{
    QImage(4, 4, QImage::Format_RGB32).save(folder.Path("a.png"));
    folder.Write("b.tiff", "II");
    folder.Write("c.tif", "II");
    folder.Write("c.tfw", "1\n0\n0\n-1\n5\n");
    // World files that place the picture nowhere: words, no pixel size, a corner that is no number.
    for (const char* name : {"d", "e", "f"})
        QImage(4, 4, QImage::Format_RGB32).save(folder.Path(QString(name) + ".png"));
    folder.Write("d.pgw", "pixel\nnone\nnone\npixel\nwest\nnorth\n");
    folder.Write("e.pgw", "0\n0\n0\n-1\n5\n6\n");
    folder.Write("f.pgw", "1\n0\n0\n-1\n5\nsever\n");
    const std::pair<const char*, int> cases[] = {{"missing.png", 1}, {"b.tiff", 2}, {"a.png", 3},
                                                 {"c.tif", 4},       {"d.png", 5},  {"e.png", 5},
                                                 {"f.png", 5}};
    for (const auto& [name, error] : cases) {
        const auto raster = Opened(name);
        EXPECT_EQ(raster->FError, error) << name;
        EXPECT_FALSE(raster->FGeoRaster) << name;
    }
}

/// A picture whose header cannot be read has no size, and the planner is told of it when it is named: placed by
/// its world file it would cover nothing and never be drawn.
TEST_F(GeoRasters, APictureWhoseHeaderCannotBeReadIsToldAndHasNoSize)
{
    folder.Write("torn.png", QByteArray("\x89PNG\r\n", 6));
    folder.Write("torn.pgw", "1\n0\n0\n-1\n10.5\n89.5\n");
    folder.Write("torn.tif", "MM\0\x2a\0\0\xff\xff");
    folder.Write("torn.tfw", "1\n0\n0\n-1\n10.5\n89.5\n");
    for (const char* name : {"torn.png", "torn.tif"}) {
        const auto raster = Opened(name);
        EXPECT_EQ(raster->FPixelWidth, 0) << name;
        EXPECT_EQ(raster->FPixelHeight, 0) << name;
        ASSERT_FALSE(world.prompt.ProtocolLines().isEmpty()) << name << " is not told";
        EXPECT_TRUE(world.prompt.ProtocolLines().last().endsWith(QString(name) + " nelze načíst"))
            << world.prompt.ProtocolLines().last().toStdString();
    }
}

/// A picture whose file goes while the map shows it is drawn no more, and named in the protocol: on the screen once
/// until its file is back, in every print.
TEST_F(GeoRasters, APictureWhoseFileIsGoneIsToldByNameOnceOnTheScreenAndInEachPrint)
{
    const auto raster = Placed("scan", {40, 20}, Qt::red, "1\n0\n0\n-1\n10.5\n89.5\n");
    const QByteArray picture = test::ReadBytes(folder.Path("scan.png"));
    ASSERT_EQ(DrawnOnBlue(*raster)->At(20, 20), clRed);
    ASSERT_TRUE(QFile::remove(folder.Path("scan.png")));
    const QString told = "Soubor rastru " + folder.Path("scan.png") + " neexistuje, mapa se kreslí bez něj.";
    const auto times = [&] { return world.prompt.ProtocolLines().count(told); };
    for (int draw = 0; draw < 2; ++draw)
        EXPECT_EQ(DrawnOnBlue(*raster)->At(20, 20), clBlue);
    EXPECT_EQ(times(), 1);

    Owned<test::TestDevice> device = New<test::TestDevice>();
    const auto interpret = New<TGis_GeoRasterInterpret>();
    interpret->FPrinting = true;
    interpret->Reset(device);
    for (int print = 0; print < 2; ++print)
        interpret->Process(raster);
    EXPECT_EQ(times(), 3);

    // Back, it is drawn; gone again, it is told again.
    folder.Write("scan.png", picture);
    EXPECT_EQ(DrawnOnBlue(*raster)->At(20, 20), clRed);
    ASSERT_TRUE(QFile::remove(folder.Path("scan.png")));
    EXPECT_EQ(DrawnOnBlue(*raster)->At(20, 20), clBlue);
    EXPECT_EQ(times(), 4);
}

/// A picture named by a pipe is no picture: read, it would hold the program up until something wrote into the
/// pipe. Neither its opening nor its drawing reads it, also once a project places it by what it stored.
TEST_F(GeoRasters, APictureNamedByAPipeIsNeverRead)
{
    const auto raster = Placed("scan", {40, 20}, Qt::red, "1\n0\n0\n-1\n10.5\n89.5\n");
    ASSERT_EQ(raster->FPixelWidth, 40);
    const QByteArray picture = test::ReadBytes(folder.Path("scan.png"));
    ASSERT_TRUE(QFile::remove(folder.Path("scan.png")));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("scan.png")).constData(), 0600), 0);
    // Something at the other end of the pipe, which writes the picture into it: a reading that is not refused
    // ends, and finds the picture.
    const auto fed = [&](const auto& step) {
        std::thread writer([&] {
            const int end = open(QFile::encodeName(folder.Path("scan.png")).constData(), O_RDWR);
            EXPECT_EQ(write(end, picture.constData(), picture.size()), picture.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            close(end);
        });
        const auto join = qScopeGuard([&] { writer.join(); });
        step();
    };
    fed([&] {
        const auto device = DrawnOnBlue(*raster);
        EXPECT_EQ(device->At(20, 20), clBlue) << "the picture was read from the pipe";
        ASSERT_FALSE(world.prompt.ProtocolLines().isEmpty());
        EXPECT_TRUE(world.prompt.ProtocolLines().last().contains("scan.png nelze načíst"))
            << world.prompt.ProtocolLines().last().toStdString();
    });
    fed([&] { EXPECT_LT(Opened("scan.png")->FPixelWidth, 1) << "the header was read from the pipe"; });
}

TEST_F(GeoRasters, AScanWrittenHalfWithItsWorldFileIsMadeOneStateAtItsOpening)
{
    // What a georeferencing ended between its steps leaves: the files before the opening, and the scan and its
    // world file after it. "old" and "new" are the two states of each; nothing of the work may stay.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> left;
        QByteArray scan, world;
    };
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    // Work files carry the computer that made them: only this computer's ended programs leave work to remove.
    // Another computer's program of the same number may be writing its own; so may one whose name tells none.
    const QString here = QString(ComputerName()).replace(QRegularExpression("[^A-Za-z0-9-]"), "-");
    const QString endedWork = QString("WORK_TIF_%1_%2_1").arg(here.toLower()).arg(ended),
                  ownWork = QString("WORK_TIF_%1_%2_1.TIF").arg(here).arg(getpid()),
                  othersWork = QString("WORK_TIF_%1x_%2_1.TIF").arg(here).arg(ended),
                  unnamedWork = QString("WORK_TIF_%1_1.TIF").arg(ended);
    for (const Case& c : {
             Case{"both whole, none moved", {{"scan.tif.kib-new", "new scan"}, {"scan.tfw.kib-new", "new world"}},
                  "new scan", "new world"},
             Case{"the world file moved", {{"scan.tfw", "new world"}, {"scan.tif.kib-new", "new scan"}},
                  "new scan", "new world"},
             Case{"the scan not yet whole",
                  {{"scan.tfw.kib-new", "new world"}, {endedWork + ".part", "half a scan"}}, "old scan", "old world"},
             Case{"the world file written half", {{"scan.tfw.kib-new.~kib-aB3dE9", "new world"}}, "old scan",
                  "old world"},
             Case{"the work raster", {{endedWork + ".TIF", "work"}, {endedWork + ".TFW", "work"}}, "old scan",
                  "old world"}}) {
        SCOPED_TRACE(c.what);
        // A folder of its own: the work files of a folder go at the first opening in it.
        const QString at = QString(c.what).replace(' ', '_') + "/";
        folder.Write(at + "scan.tif", "old scan");
        folder.Write(at + "scan.tfw", "old world");
        for (const QString& work : {ownWork, othersWork, unnamedWork})
            folder.Write(at + work, "work of a program that may run");
        for (const auto& [name, bytes] : c.left)
            folder.Write(at + name, bytes);
        const auto opened = Opened(at + "scan.tif");
        EXPECT_EQ(test::ReadBytes(folder.Path(at + "scan.tif")), c.scan);
        EXPECT_EQ(test::ReadBytes(folder.Path(at + "scan.tfw")), c.world);
        QStringList files = QDir(folder.Path(at)).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QStringList kept{ownWork, othersWork, unnamedWork, "scan.tfw", "scan.tif"};
        kept.sort();
        EXPECT_EQ(files, kept);
    }
}

TEST_F(GeoRasters, HeadersGiveFullSizesInEitherByteOrder)
{
    // A PNG header chunk with a width beyond 16 bits.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    png += QByteArray(8, 0);
    qToBigEndian<quint32>(70000, png.data() + 16);
    qToBigEndian<quint32>(300, png.data() + 20);
    EXPECT_EQ(PictureHeaderSize(folder.Write("wide.png", png), grPng), QSize(70000, 300));
    // No PNG is wider or higher than 2^31 - 1: such a header is read as none, of 0 × 0, never as a negative size.
    for (const int at : {16, 20}) {
        QByteArray huge = png;
        qToBigEndian<quint32>(0x80000000u, huge.data() + at);
        const QSize size = PictureHeaderSize(folder.Write("huge.png", huge), grPng);
        EXPECT_EQ(size, QSize(0, 0)) << "the byte " << at << " gives " << size.width() << " × " << size.height();
    }

    const auto tiff = [](bool big, quint16 widthType, quint32 width) {
        QByteArray bytes(8 + 2 + 2 * 12, 0);
        auto* p = reinterpret_cast<uchar*>(bytes.data());
        const auto put16 = [&](int at, quint16 v) { big ? qToBigEndian(v, p + at) : qToLittleEndian(v, p + at); };
        const auto put32 = [&](int at, quint32 v) { big ? qToBigEndian(v, p + at) : qToLittleEndian(v, p + at); };
        bytes[0] = bytes[1] = big ? 'M' : 'I';
        put16(2, 42);
        put32(4, 8);
        put16(8, 2);
        put16(10, 256), put16(12, widthType), put32(14, 1);
        widthType == 3 ? put16(18, quint16(width)) : put32(18, width);
        put16(22, 257), put16(24, 3), put32(26, 1), put16(30, 77);
        return bytes;
    };
    EXPECT_EQ(PictureHeaderSize(folder.Write("big.tif", tiff(true, 3, 300)), grTiff), QSize(300, 77));
    EXPECT_EQ(PictureHeaderSize(folder.Write("little.tif", tiff(false, 3, 300)), grTiff), QSize(300, 77));
    EXPECT_EQ(PictureHeaderSize(folder.Write("long.tif", tiff(false, 4, 90000)), grTiff), QSize(90000, 77));
    EXPECT_EQ(PictureHeaderSize(folder.Write("odd.tif", tiff(true, 5, 300)), grTiff), QSize(0, 77));

    // A BigTIFF, as GDAL writes a scan too large for a TIFF, in either byte order.
    QImage picture(300, 77, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const char* order : {"LITTLE", "BIG"}) {
        const QString path = folder.Path(QString(order) + ".tif");
        ASSERT_TRUE(picture.save(path + ".png"));
        ASSERT_EQ(QProcess::execute("gdal_translate", {"-q", "-co", "BIGTIFF=YES", "-co",
                                                       QString("ENDIANNESS=") + order, path + ".png", path}),
                  0);
        const QSize size = PictureHeaderSize(path, grTiff);
        EXPECT_EQ(size, QSize(300, 77)) << order << " gives " << size.width() << " × " << size.height();
    }
}

TEST_F(GeoRasters, AHalfVisibleRasterIsDrawnOnlyInViewAndKeepsItsTransparency)
{
    // 40 × 20 pixels of one model unit, red with a transparent left half, from x = 80 to 120.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, 0);
    picture.save(folder.Path("half.png"));
    folder.Write("half.pgw", "1\n0\n0\n-1\n80.5\n59.5\n");
    const auto raster = Opened("half.png");
    ASSERT_EQ(raster->FError, 0);

    const auto device = DrawnOnBlue(*raster);
    EXPECT_EQ(device->At(85, 50), clBlue); // transparent
    EXPECT_EQ(device->At(95, 50), clRed);
    EXPECT_EQ(device->At(99, 41), clRed);
    EXPECT_EQ(device->At(95, 39), clBlue); // above it
    EXPECT_EQ(device->At(79, 50), clBlue);
}

TEST_F(GeoRasters, ATiffPictureIsDrawnAlsoWhereThePictureReaderTakesNoTiff)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.Path("source.png")));
    for (const QString& options :
         {QString("-co COMPRESS=LZW"), QString("-co BIGTIFF=YES -ot UInt16 -scale 0 255 0 "
                                               "65535")}) {
        ASSERT_EQ(QProcess::execute("gdal_translate",
                                    QStringList{"-q"} + options.split(' ') +
                                        QStringList{folder.Path("source.png"), folder.Path("scan.tif")}),
                  0);
        folder.Write("scan.tfw", "1\n0\n0\n-1\n10.5\n89.5\n");
        const auto raster = Opened("scan.tif");
        ASSERT_EQ(raster->FError, 0) << options.toStdString();
        const auto device = DrawnOnBlue(*raster);
        EXPECT_EQ(device->At(20, 20), clRed) << options.toStdString();
        EXPECT_EQ(device->At(60, 50), clBlue) << options.toStdString();
    }

    // No larger than the picture reader allows: a scan beyond it is told as not read, and never allocated.
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImageReader::setAllocationLimit(256);
    ASSERT_EQ(QProcess::execute("gdal_create", {"-q", "-outsize", "10000", "10000", "-bands", "3", "-co",
                                                "SPARSE_OK=YES", folder.Path("huge.tif")}),
              0);
    folder.Write("huge.tfw", "1\n0\n0\n-1\n10.5\n89.5\n");
    const auto huge = Opened("huge.tif");
    ASSERT_EQ(huge->FError, 0);
    const auto device = DrawnOnBlue(*huge);
    ASSERT_FALSE(world.prompt.ProtocolLines().isEmpty())
        << "a scan of 10000 × 10000 pixels, beyond what the picture reader allows, is read whole";
    EXPECT_TRUE(world.prompt.ProtocolLines().last().contains("huge.tif nelze načíst"))
        << world.prompt.ProtocolLines().last().toStdString();
    EXPECT_EQ(device->At(20, 20), clBlue);
}

TEST_F(GeoRasters, APixelThatSpansMoreThanTheDeviceCanCountStillCoversTheView)
{
    // A world file whose pixels are two billion metres high: the view lies within the first row of the
    // picture, whose edges lie a billion device pixels above and below it.
    const auto raster = Placed("tall", {40, 20}, Qt::red, "0.5\n0\n0\n-2147483647,5\n10\n90\n");
    ASSERT_EQ(raster->FError, 0);

    const auto device = DrawnOnBlue(*raster);
    // The picture is 20 m wide, from x = 9.75 on.
    for (const QPoint inside : {QPoint(10, 0), QPoint(20, 50), QPoint(29, 99)})
        EXPECT_EQ(device->At(inside.x(), inside.y()), clRed) << "the row that holds the view is drawn";
    EXPECT_EQ(device->At(30, 50), clBlue);
}

} // namespace
} // namespace kib
