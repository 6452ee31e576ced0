/*
 * Checks how scans are found, placed and drawn, together with the INI tool and the two-layer
 * sketch. Most tests write small GeoTIFF files with known corners into a temporary folder, open
 * them through a raster element or the folder loader, and compare the rectangle and the error
 * code. The drawing tests pass the element to an interpreter that was Reset on a test device, then
 * read single pixels whose place follows from the corners. The georeferencing tests leave files
 * with the ending .kib-new behind and expect the next opening to put them in place.
 */
#include "app/gis/rasters/doodle_map.h"
#include "app/gis/rasters/gdal_geo_raster.h"
#include "app/gis/rasters/gdal_raster_interpret.h"
#include "app/gis/rasters/register.h"
#include "app/gis/rasters/ini_file_tool.h"
#include "app/gis/rasters/load_rasters.h"

#include "draw/raster/geo_raster.h"
#include "draw/raster/raster.h"
#include "draw/raster/raster_collection.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_rasters.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

namespace kib {
namespace {

/// Has a definition wherever its folder exists.
class TestTiles : public TOwnerElement {
    KIB_CLASS(TestTiles, TOwnerElement)

    QString folder_;
    int error_ = 0;
};

// Published under this name, the class can be driven by the names of its members: MapDir, then
// ReadDefinition, then Error.
KIB_PUBLISH_AS(TestTiles, "TGis_ZarnoTilesLayer", "")
{
    p.Field("MapDir", &Self::folder_);
    // Leaves 1 in Error where the folder is missing and 0 where it exists; the argument is
    // ignored.
    p.Command("ReadDefinition", [](Self& self, bool) { self.error_ = !DirectoryExists(self.folder_); });
    p.Field("Error", &Self::error_);
}

class GisRasters : public testing::Test {
protected:
    // A QImage made from a size has undefined pixels until it is filled.
    GisRasters() { picture.fill(Qt::green); }

    test::TestWorld world;
    const test::TempFolder folder;
    // With the corners used below, 200 by 100 pixels cover 100 by 50 units, so a pixel is 0.5
    // units wide.
    QImage picture{200, 100, QImage::Format_RGB32};
};

TEST_F(GisRasters, TheLoaderCollectsTheGeoreferencedFilesOfAFolder)
{
    test::WriteGeoTiff(folder.Path("a.tif"), picture, {-602000, -1100000, -601900, -1100050});
    // The copy has the bytes of a georeferenced scan, so it can only be passed over for its
    // extension.
    QFile::copy(folder.Path("a.tif"), folder.Path("not listed.png"));
    test::WriteGeoTiff(folder.Path("b.TIF"), picture, {-601900, -1100000, -601800, -1100050});
    picture.save(folder.Path("plain.bmp"));
    folder.Write("unknown format.ras", "abc");
    // The first georeferencing of a scan, ended before it moved the scan into place.
    test::WriteGeoTiff(folder.Path("c.tif.kib-new"), picture, {-601800, -1100000, -601700, -1100050});

    const auto repository = New<TRasterRepository>();
    const auto loader = New<TLoadRasters>();
    loader->SetInput(repository);
    loader->FDirectory = folder.Path("*.*");
    loader->FColor = clRed;
    loader->DoIt();

    const auto* collection = repository->FindElementClass<TRasterCollection>();
    // The three are a.tif, b.TIF and c.tif, the last one only after its waiting file was moved
    // into place. The bitmap has no georeferencing and the .ras file is no picture.
    ASSERT_EQ(collection->Count(), 3);
    // The union runs from the left edge of a.tif to the right edge of c.tif. WriteGeoTiff takes
    // the upper left and lower right corners, while TDoubleRect holds the minima first, so the two
    // y values change places.
    EXPECT_EQ(collection->GetDoubleRect(), (TDoubleRect{-602000, -1100050, -601700, -1100000}));
    EXPECT_TRUE(QFile::exists(folder.Path("c.tif")) && !QFile::exists(folder.Path("c.tif.kib-new")));
    EXPECT_EQ(As<TRaster>(collection->Get(0))->FColor, clRed);
    EXPECT_FALSE(As<TRaster>(collection->Get(0))->GetActive());
    EXPECT_EQ(world.Codes().back(), tm_EndProgress);

    loader->FDirectory = folder.Path("missing");
    loader->DoIt();
    EXPECT_EQ(loader->FError, 1);
    EXPECT_EQ(loader->GetOutput(), nullptr);
}

TEST_F(GisRasters, AGdalRasterLiesWhereGdalSaysAndForgetsAnOldError)
{
    const auto raster = New<TGDAL_GeoRaster>();
    raster->SetFileName(folder.Path("a.tif"));
    raster->SetActive(true);
    // The file does not exist yet. The second activation must clear this error, not only load the
    // scan.
    EXPECT_EQ(raster->FError, 1);

    test::WriteGeoTiff(folder.Path("a.tif"), picture, {1000, 2000, 1100, 1950});
    raster->SetActive(true);
    EXPECT_EQ(raster->FError, 0);
    EXPECT_EQ(raster->GetDoubleRect(), (TDoubleRect{1000, 1950, 1100, 2000}));
    // The upper left values are the centre of the first pixel, half a pixel inside the corner:
    // 1000 + 0.25 and 2000 - 0.25.
    EXPECT_EQ(raster->FUpperLeftX, 1000.25);
    EXPECT_EQ(raster->FUpperLeftY, 1999.75);
    EXPECT_EQ(raster->GetPropertyStringByName("BandDataType"), "GDT_Byte");

    QFile::remove(folder.Path("a.tif"));
    // Closing must release the dataset even though the file is already gone.
    raster->SetActive(false);
    EXPECT_EQ(raster->GetGDS(), nullptr);
}

TEST_F(GisRasters, EveryOpeningOfAScanFinishesWhatAnEndedGeoreferencingLeft)
{
    // What a georeferencing ended between its steps leaves, opened by each element that opens a scan: each finds
    // the new scan and its world file in place, and so places the scan where both say, as the others do.
    const QByteArray world = "0.5\n0\n0\n-0.5\n3000.25\n4999.75\n";
    // The world file gives the centre of the first pixel, 3000.25 and 4999.75, and a step of 0.5.
    // Half a step back lies the corner 3000, 5000, and 200 by 100 pixels reach to 3100 and 4950.
    const TDoubleRect placed{3000, 4950, 3100, 5000};
    const std::pair<const char*, std::function<TDoubleRect(const QString&)>> openers[] = {
        {"a scan of the rasters' task",
         [](const QString& path) {
             const auto raster = New<TRaster>();
             raster->SetFileName(path);
             raster->SetActive(true);
             EXPECT_EQ(raster->FError, 0);
             return raster->GetDoubleRect();
         }},
        {"a GDAL raster",
         [](const QString& path) {
             const auto raster = New<TGDAL_GeoRaster>();
             raster->SetFileName(path);
             raster->SetActive(true);
             EXPECT_EQ(raster->FError, 0);
             return raster->GetDoubleRect();
         }},
        {"a picture with its world file",
         [](const QString& path) {
             const auto raster = New<TGis_GeoRaster>();
             // Here the name alone opens and places the picture; there is no SetActive as in the
             // other two.
             raster->SetFileName(path);
             EXPECT_EQ(raster->FError, 0);
             return raster->GetDoubleRect();
         }},
    };
    for (const auto& [opener, open] : openers) {
        // The two states are those between the steps: both files still waiting, or the world file
        // already in place beside the old scan. The world file is therefore the one that moves
        // first.
        for (const bool first : {false, true}) {
            SCOPED_TRACE(std::string(opener) + (first ? ", the first georeferencing, both waiting"
                                                      : ", the world file moved and the scan waiting"));
            // Each opener and state gets its own folder, since an opening changes the files it
            // finds.
            const QString at = folder.Path(QString("%1%2/").arg(opener).arg(first));
            QDir().mkpath(at);
            test::WriteGeoTiff(at + "scan.tif.kib-new", picture, {3000, 5000, 3100, 4950});
            // Read before the opening, because afterwards no file of this name may be left to
            // compare with.
            const QByteArray scan = test::ReadBytes(at + "scan.tif.kib-new");
            if (first) {
                // Write takes a path relative to the folder, so the folder's own path and the
                // slash after it are cut off.
                folder.Write(at.mid(folder.Path().size() + 1) + "scan.tfw.kib-new", world);
            } else {
                // The old scan lies elsewhere, at 1000, 2000, so a raster that still opened it
                // would differ in its bytes from the new one.
                test::WriteGeoTiff(at + "scan.tif", picture, {1000, 2000, 1100, 1950});
                folder.Write(at.mid(folder.Path().size() + 1) + "scan.tfw", world);
            }
            const TDoubleRect opened = open(at + "scan.tif");
            EXPECT_TRUE(opened == placed) << "placed at " << opened.MinX << ", " << opened.MinY << " to "
                                          << opened.MaxX << ", " << opened.MaxY;
            // A missing file reads as a text of its own, so it cannot be taken for an empty one.
            const auto bytes = [&](const char* name) {
                QFile file(at + name);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
            };
            EXPECT_TRUE(bytes("scan.tif") == scan) << "scan.tif is not the new scan";
            EXPECT_EQ(bytes("scan.tfw"), world);
            const QStringList waiting = QDir(at).entryList({"*.kib-new*"}, QDir::Files);
            EXPECT_TRUE(waiting.isEmpty()) << "left waiting: " << qPrintable(waiting.join(", "));
        }
    }
}

TEST_F(GisRasters, OnlyAWholeListCreatesAnIniFile)
{
    const auto tool = New<TIniFileTool>();
    tool->SetFileName(folder.Path("a.ini"));
    tool->FSection = "Map";
    tool->FIdent = "Scale";
    tool->FDefaultValue = "5000";
    tool->SetValue("1");
    // Even the default 5000 is not given while there is no file; SetValue alone neither creates
    // one nor reports a value.
    EXPECT_EQ(tool->GetValue(), "");
    EXPECT_EQ(tool->GetIdents(), nullptr);

    const auto entries = New<TStringListElement>();
    entries->AddNameString("Name", "a=b");
    tool->SetValues(entries);
    // The file now exists with its section but without Scale, so the default applies.
    EXPECT_EQ(tool->GetValue(), "5000");
    tool->SetValue("2880");
    // Only the first equals sign parts name and value, so Name keeps the value a=b.
    EXPECT_EQ(Owned(tool->GetIdents())->GetNameIsValueString(), "Name=a=b,Scale=2880");
    // The list of values holds the bare text a=b, which the lookup by name reads as a with the
    // value b.
    EXPECT_EQ(Owned(tool->GetValues())->GetStringByName("a"), "b");
}

TEST_F(GisRasters, ASketchIsReadyOnceBothLayersAre)
{
    RegisterZarnoClass(TestTiles::StaticClass());
    const auto sketch = New<TDoodleMap>();
    // The directory is set again on every call, so that folders written since the last call are
    // noticed.
    const auto errorAfterReading = [&] {
        sketch->SetMapDirectory(folder.Path("sketch"));
        EXPECT_EQ(sketch->FError, sketch->FExists ? 0 : 1);
        sketch->SetReadDefinition(true);
        EXPECT_EQ(sketch->FIsReady, sketch->FError == 0);
        return sketch->FError;
    };
    EXPECT_NE(errorAfterReading(), 0);
    folder.Write("sketch/b/tiles", "");
    // Only the folder of layer b exists, and the missing p gives 2. The sketch may be ready only
    // when the error is 0.
    EXPECT_EQ(errorAfterReading(), 2);
    folder.Write("sketch/p/tiles", "");
    EXPECT_EQ(errorAfterReading(), 0);
}

TEST_F(GisRasters, AOneBitGdalRasterIsInkOverTheMap)
{
    RegisterGisRasters();
    QImage scan(4, 2, QImage::Format_Mono);
    scan.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    scan.fill(0);
    // The only pixel with value 1. The scan's 4 by 2 pixels cover x 80 to 120 and y 40 to 60, so
    // each is 10 units wide, and this one lies at x 90 to 100 and, counted down the page, y 40 to
    // 50.
    scan.setPixel(1, 0, 1);
    const auto raster = New<TGDAL_GeoRaster>();
    raster->SetFileName(test::WriteGeoTiff(folder.Path("ink.tif"), scan, {80, 60, 120, 40})); // half in view
    const auto device = New<test::TestDevice>();
    const auto interpret = New<TGDAL_GeoRasterInterpret>();
    for (const bool useColor : {false, true}) {
        device->GetHandle()->Fill({0, 0, 100, 100}, clBlue);
        interpret->FUseColor = useColor;
        interpret->FColor = clRed;
        interpret->Reset(device);
        interpret->Process(raster);
        // Value 1 is white in the colour table above but is drawn black, or in FColor when
        // FUseColor is set. FColor is set in both rounds and must not count in the first.
        EXPECT_EQ(device->At(95, 45), useColor ? clRed : clBlack);
        EXPECT_EQ(device->At(85, 45), clBlue); // pixel 0 is 0
        EXPECT_EQ(device->At(95, 55), clBlue);
        EXPECT_EQ(device->At(79, 45), clBlue);
    }
}

/// An open raster is read from the file that it opened, also once that file is removed; one that is not open and
/// whose file is gone is named in the protocol, in every print.
TEST_F(GisRasters, AGdalRasterWhoseFileIsGoneIsToldWhereItIsNotDrawn)
{
    RegisterGisRasters();
    const auto opened = New<TGDAL_GeoRaster>();
    opened->SetFileName(test::WriteGeoTiff(folder.Path("open.tif"), picture, {0, 100, 100, 0}));
    const auto closed = New<TGDAL_GeoRaster>();
    closed->SetFileName(test::WriteGeoTiff(folder.Path("closed.tif"), picture, {0, 100, 100, 0}));
    // Opened and closed again, so the raster has been read once but holds no file when its scan is
    // removed.
    closed->SetActive(true);
    closed->SetActive(false);
    opened->SetActive(true);
    ASSERT_TRUE(QFile::remove(folder.Path("open.tif")) && QFile::remove(folder.Path("closed.tif")));

    const auto device = New<test::TestDevice>();
    const auto interpret = New<TGDAL_GeoRasterInterpret>();
    interpret->FPrinting = true;
    for (int print = 0; print < 2; ++print) {
        device->GetHandle()->Fill({0, 0, 100, 100}, clBlue);
        // Each Reset begins a new print, in which the missing file has to be named again; two
        // rounds give the two lines counted below.
        interpret->Reset(device);
        interpret->Process(opened);
        EXPECT_EQ(device->At(50, 50), ColorFromArgb(qRgb(0, 255, 0)));
        interpret->Process(closed);
    }
    EXPECT_EQ(world.prompt.ProtocolLines().count("Soubor rastru " + folder.Path("closed.tif") +
                                                 " neexistuje, mapa se kreslí bez něj."),
              2);
    EXPECT_TRUE(world.prompt.ProtocolLines().filter("open.tif").isEmpty());
}

TEST_F(GisRasters, AGdalRasterIsDrawnInItsOwnColours)
{
    // Made elsewhere: a palette, 16 bits, grey with transparency, a fourth band that is no transparency.
    RegisterGisRasters();
    const QRgb above = qRgb(200, 100, 50), below = qRgb(20, 60, 220);
    QImage scan(4, 2, QImage::Format_Indexed8);
    scan.setColorTable({above, below});
    scan.fill(0);
    // Row 0 keeps the colour above and row 1 gets below. Stretched over 100 by 100 pixels, the
    // rows meet at 50, and the samples at 25 and 75 lie in the middle of each.
    for (int x = 0; x < 4; ++x)
        scan.setPixel(x, 1, 1);
    const QImage rgb = scan.convertToFormat(QImage::Format_RGB32);
    QImage grey(4, 2, QImage::Format_Grayscale8);
    grey.fill(200);
    for (int x = 0; x < 4; ++x)
        grey.setPixel(x, 1, qRgb(20, 20, 20));
    QImage rgba = scan.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 4; ++x)
        rgba.setPixel(x, 1, qRgba(20, 20, 20, 0));
    // The options turn the picture into the kind to be tested. With 12 bits, 200 is stored as
    // about 3212 of 4095; measured against 65535 it would come out almost black. With transparency
    // the lower half lets the blue ground through. The fourth of four bands repeats the first, and
    // its 20 in the lower half must not count as transparency.
    const struct {
        const char* kind;
        QImage picture;
        QStringList options;
        QRgb upper, lower;
    } cases[] = {
        {"palette", scan, {}, above, below},
        {"16 bits", rgb, {"-ot", "UInt16", "-scale", "0", "255", "0", "65535"}, above, below},
        {"12 bits of grey",
         grey,
         {"-ot", "UInt16", "-scale", "0", "255", "0", "4095", "-co", "NBITS=12"},
         qRgb(200, 200, 200),
         qRgb(20, 20, 20)},
        {"grey and transparency",
         rgba,
         {"-b", "1", "-b", "4", "-co", "ALPHA=YES"},
         qRgb(200, 200, 200),
         ColorToArgb(clBlue)},
        {"four bands", rgb, {"-b", "1", "-b", "2", "-b", "3", "-b", "1"}, above, below},
    };
    const auto device = New<test::TestDevice>();
    const auto interpret = New<TGDAL_GeoRasterInterpret>();
    interpret->Reset(device);
    // In this loop picture is the image of the case and hides the green one of the fixture.
    for (const auto& [kind, picture, options, upper, lower] : cases) {
        const auto raster = New<TGDAL_GeoRaster>();
        raster->SetFileName(
            test::WriteGeoTiff(folder.Path(QString(kind) + ".tif"), picture, {0, 100, 100, 0}, options));
        device->GetHandle()->Fill({0, 0, 100, 100}, clBlue);
        interpret->Process(raster);
        EXPECT_EQ(device->At(50, 25), ColorFromArgb(upper)) << kind << ": the upper half";
        EXPECT_EQ(device->At(50, 75), ColorFromArgb(lower)) << kind << ": the lower half";
    }
}

TEST_F(GisRasters, ASketchWithItsBrushHiddenDrawsOnlyItsPen)
{
    RegisterGisRasters();
    // Layer b gets a level stroke in row 5 and p an upright one in column 5. Each picture pixel
    // covers 10 device pixels, so row and column 5 lie at 50 to 59.
    for (const char* layer : {"b", "p"}) {
        folder.Write(QString("sketch/%1/tiles.txt").arg(layer), "Matrix=z;0;0;100;100;0;0;1;1\n");
        QImage picture(10, 10, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int i = 0; i < 10; ++i)
            picture.setPixelColor(layer == QString("b") ? i : 5, layer == QString("b") ? 5 : i, Qt::black);
        picture.save(folder.Path(QString("sketch/%1/z_0-0.png").arg(layer)));
    }
    const auto sketch = New<TDoodleMap>();
    sketch->SetMapDirectory(folder.Path("sketch"));
    sketch->FVisible = true;
    const auto device = New<test::TestDevice>();
    const auto interpret = New<TDoodleMapInterpret>();
    for (const bool brush : {true, false}) {
        sketch->FVisible_Brush = brush;
        device->GetHandle()->Fill({0, 0, 100, 100}, clWhite);
        interpret->Reset(device);
        interpret->Process(sketch);
        // The test never calls SetReadDefinition, so the drawing itself has to have made the
        // sketch ready.
        EXPECT_TRUE(sketch->FIsReady);
        EXPECT_EQ(device->At(55, 5), clBlack); // the pen's upright stroke
        // The brush's level stroke, at half strength.
        EXPECT_NEAR(RedOf(device->At(5, 55)), brush ? 127 : 255, 1) << brush;
    }
}

} // namespace
} // namespace kib
