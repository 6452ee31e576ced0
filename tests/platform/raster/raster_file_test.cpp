#include "platform/raster/raster_file.h"
#include "platform/raster/vector_file.h"

#include "platform/core/error.h"
#include "platform/core/safe_file.h"
#include "platform/core/scripted_prompt.h"
#include "platform/raster/raster_writer.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/test_rasters.h"
#include "tests/support/test_support.h"

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A picture of the map saved with its world file lands where it was drawn, to the last bit of a coordinate in
// S-JTSK, for whoever reads the pair; a round value stays as short as it always was.
TEST(RasterFile, AWorldFileWrittenForAPictureReadsBackAsItsPlace)
{
    const test::TempFolder folder;
    folder.Write("mapa.png", test::PngBytes(4, 2));
    const Georeference places[] = {
        {-700000.123456789, -1100000.987654321, 0.0003, -0.0003},
        {-745123.4, -1043210.7, 1.0 / 3, -1.0 / 3},
        {-612345.6789, -1198765.4321, 0.000137, -0.000211},
    };
    for (const Georeference& place : places) {
        WriteFileSafely(folder.Path("mapa.pgw"), WorldFileText(place));
        const RasterFile file(folder.Path("mapa.png"));
        ASSERT_TRUE(file.Info().georeference);
        const Georeference& read = *file.Info().georeference;
        EXPECT_DOUBLE_EQ(read.originX, place.originX);
        EXPECT_DOUBLE_EQ(read.originY, place.originY);
        EXPECT_EQ(read.stepX, place.stepX);
        EXPECT_EQ(read.stepY, place.stepY);
    }
    EXPECT_EQ(WorldFileText({10, 90, 1, -1}), "1\r\n0\r\n0\r\n-1\r\n10.5\r\n89.5\r\n");
    EXPECT_EQ(WorldFileText({-700000, -1100000, 0.25, -0.25}),
              "0.25\r\n0\r\n0\r\n-0.25\r\n-699999.875\r\n-1100000.125\r\n");
}

TEST(RasterFile, RefusesWhatIsNoRasterOnDisk)
{
    const test::TempFolder folder;
    EXPECT_THROW(RasterFile(folder.Write("a.tif", "no picture")), FileError);
    EXPECT_THROW(RasterFile("/vsicurl/http://localhost/a.tif"), FileError);
    EXPECT_THROW(RasterFile(folder.Path()), FileError);
}

// The planner is told which file and why in Czech, from the system's error or a look at the file; GDAL's own
// English words go to the protocol after it.
TEST(RasterFile, AFileThatCannotBeOpenedIsToldByNameAndWhy)
{
    const test::TempFolder folder;
    const QString closed = folder.Write("zamceny.tif", "II*");
    chmod(QFile::encodeName(closed).constData(), 0);
    // Root would read the file all the same.
    const test::ReadingAsAUser user;
    const int probe = open(QFile::encodeName(closed).constData(), O_RDONLY | O_CLOEXEC);
    const bool rootReads = probe >= 0;
    if (probe >= 0)
        close(probe);
    QByteArray header("II*\0\x08\0\0\0", 8);
    header += QByteArray(200, '\xff');
    const struct {
        QString path;
        const char* reason;
        bool gdalWords;
    } cases[] = {
        {folder.Path("chybi.tif"), "Soubor nebo složka neexistuje", false},
        {closed, "Přístup odepřen", true},
        {folder.Write("prazdny.tif", ""), "Soubor je prázdný", true},
        {folder.Write("text.tif", "no picture at all\n"), "Soubor není rastr v žádném formátu, který program zná", true},
        {folder.Write("hlavicka.tif", header), "Rastr je poškozen, nebo ho tento program neumí přečíst", true},
    };
    for (const auto& refused : cases) {
        if (refused.path == closed && rootReads)
            continue;
        const ScriptedPrompt prompt;
        try {
            RasterFile file(refused.path);
            ADD_FAILURE() << qPrintable(refused.path) << " opens";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Text(), QString("GDALOpen(ReadOnly) selhal: rastr %1 nelze otevřít: %2")
                                        .arg(refused.path, QString::fromUtf8(refused.reason)));
            const QStringList lines = prompt.ProtocolLines();
            ASSERT_EQ(lines.size(), refused.gdalWords ? 1 : 0) << qPrintable(lines.join('\n'));
            for (const QString& line : lines)
                EXPECT_TRUE(line.startsWith(error.Text() + ". Knihovna GDAL hlásí: ") &&
                            line.size() > error.Text().size() + 25)
                    << qPrintable(line);
        }
    }
    if (rootReads)
        GTEST_LOG_(INFO) << "not checked, as root reads any file: a file without the right to read it";
}

/// Whether `read` opens the pipe at `path`. Dropped onto the map or named as a layer, a pipe would keep the
/// program waiting for a writer that never comes. A writer of the test's own comes whenever a reader waits,
/// so that a reader that opens the pipe is seen, not hung.
bool OpensThePipe(const QString& path, const std::function<void()>& read)
{
    const QByteArray pipe = QFile::encodeName(path);
    if (mkfifo(pipe.constData(), 0600) != 0)
        throw Error("mkfifo " + path);
    std::atomic<bool> done = false;
    std::atomic<bool> opened = false;
    std::thread writer([&] {
        while (!done) {
            if (const int end = open(pipe.constData(), O_WRONLY | O_NONBLOCK); end >= 0) {
                opened = true;
                close(end);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    read();
    done = true;
    writer.join();
    return opened;
}

TEST(RasterFile, RefusesAPipeWithoutOpeningIt)
{
    const test::TempFolder folder;
    const QString pipe = folder.Path("roura.tif");
    EXPECT_FALSE(OpensThePipe(pipe, [&] { EXPECT_THROW(RasterFile{pipe}, FileError); }))
        << "the pipe was opened, and the program would wait for a writer";
}

/// A layer's file named by a model script or by an import: a pipe or a device is refused before GDAL reads
/// it, and a folder is still read as a set of layers.
TEST(VectorFile, RefusesAPipeOrADeviceWithoutOpeningIt)
{
    const test::TempFolder folder;
    const QString pipe = folder.Path("roura.shp");
    const auto refused = [](const QString& path, const std::function<void()>& read) {
        try {
            read();
            ADD_FAILURE() << path.toStdString() << " is read";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Text(),
                      "Soubor \"" + path +
                          "\" není obyčejný soubor (je to složka, roura nebo zařízení), program z "
                          "něj data nečte.");
        }
    };
    EXPECT_FALSE(OpensThePipe(pipe, [&] {
        refused(pipe, [&] { VectorLayerNames(pipe); });
        refused(pipe, [&] { VectorLayerReader(pipe, QString()); });
    })) << "the pipe was opened, and the program would wait for a writer";
    refused("/dev/zero", [] { VectorLayerNames("/dev/zero"); });
    EXPECT_THROW(VectorLayerNames(folder.Path("chybi.shp")), FileError);
}

TEST(RasterFile, RefusesARasterTurnedAgainstTheAxesAndTellsWhy)
{
    // Turned by the world file of a program elsewhere: drawn upright, it would lie elsewhere than it says.
    const test::TempFolder folder;
    QImage(40, 20, QImage::Format_RGB32).save(folder.Path("sken.png"));
    folder.Write("sken.pgw", "0.5\n0.1\n0.1\n-0.5\n1000\n2000\n");
    try {
        RasterFile file(folder.Path("sken.png"));
        FAIL() << "a turned raster opens as if upright, its corner at " << file.Info().georeference->originX;
    } catch (const FileError& error) {
        EXPECT_TRUE(error.Text().contains(folder.Path("sken.png")) && error.Text().contains("natočený"))
            << error.Text().toStdString();
    }

    // A turn that moves no corner by half a pixel, as rounding leaves it, is upright.
    folder.Write("sken.pgw", "0.5\n1e-9\n-1e-9\n-0.5\n1000\n2000\n");
    const RasterFile upright(folder.Path("sken.png"));
    ASSERT_TRUE(upright.Info().georeference);
    EXPECT_NEAR(upright.Info().georeference->originX, 999.75, 1e-6);
}

TEST(RasterFile, RefusesARasterThatItsGeoreferencePutsOffTheMap)
{
    const test::TempFolder folder;
    QImage(40, 20, QImage::Format_RGB32).save(folder.Path("sken.png"));
    // The map's own system is taken; another, or S-JTSK with its positive coordinates, whose pixels would lie
    // upside down, is refused by name.
    const struct {
        const char* system;
        const char* corners[4];
        bool taken;
    } cases[] = {
        {"EPSG:5514", {"-740000", "-1049900", "-739800", "-1050000"}, true},
        // The map's numbers in a Křovák system that another program writes in a way of its own.
        {"+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 +x_0=0 +y_0=0 "
         "+ellps=bessel +towgs84=570.8,85.7,462.8,4.998,1.587,5.261,3.56 +units=m +no_defs",
         {"-740000", "-1049900", "-739800", "-1050000"},
         true},
        {"EPSG:5513", {"1049900", "740000", "1050000", "739800"}, false},
        {"EPSG:32633", {"462000", "5542000", "462200", "5541900"}, false},
        {"EPSG:4326", {"14.4", "50.1", "14.5", "50.0"}, false},
    };
    for (const auto& [system, corners, taken] : cases) {
        const QString path = folder.Path(QString::number(qHash(QString(system))) + ".tif");
        test::RunGdal("gdal_translate", {"-q", "-a_srs", system, "-a_ullr", corners[0], corners[1],
                                         corners[2], corners[3], folder.Path("sken.png"), path});
        try {
            const RasterFile file(path);
            EXPECT_TRUE(taken) << system << " is taken, its corner at " << file.Info().georeference->originX;
        } catch (const FileError& error) {
            EXPECT_FALSE(taken) << error.Text().toStdString();
            EXPECT_TRUE(error.Text().contains("Rastr " + path + " je v jiném souřadnicovém systému ("))
                << error.Text().toStdString();
        }
    }

    // A corner or pixel that is no place on the map would leave a view of the whole map empty.
    for (const char* world : {"0.5\n0\n0\n-0.5\n1e300\n2000\n", "1e300\n0\n0\n-0.5\n1000\n2000\n",
                              "0.5\n0\n0\n-0.5\n-inf\n2000\n"}) {
        folder.Write("sken.pgw", world);
        try {
            const RasterFile file(folder.Path("sken.png"));
            ADD_FAILURE() << world << " places the raster at " << file.Info().georeference->originX;
        } catch (const FileError& error) {
            EXPECT_TRUE(error.Text().contains("neklade na žádné místo mapy")) << error.Text().toStdString();
        }
    }
}

} // namespace
} // namespace kib
