// The task Rastry in the map window of the sample project.

#include "sample_project.h"
#include "tests/support/test_rasters.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

using RastersTask = SampleProject;

TEST_F(RastersTask, ARasterThatOpensStaysAndOneThatDoesNotIsTold)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString tif = WriteGeoTiff(folder.Path("orto.tif"), picture, {-600000, -1100000, -599980, -1100020});
    Choose("RASTERS");
    prompt.QueueText(tif);
    Choose("GDALRASTER");
    EXPECT_EQ(Script("ObjectModel.DATA.Layers.GEO.Count"), "1");
    EXPECT_THAT(prompt.Texts().join('\n').toStdString(), testing::Not(testing::HasSubstr("nelze")));

    prompt.QueueText(folder.Path("missing.tif"));
    Choose("GDALRASTER");
    EXPECT_EQ(Script("ObjectModel.DATA.Layers.GEO.Count"), "1");
    EXPECT_EQ(prompt.Texts().last(),
              "Rastr " + folder.Path("missing.tif") + " nelze otevřít (chyba 1: soubor neexistuje)");

    // A file that GDAL does not read is told once, as it is opened, and kept nowhere.
    const qsizetype said = prompt.Texts().size();
    prompt.QueueText(folder.Write("poskozeny.tif", QByteArray("no raster at all\n").repeated(40)));
    Choose("GDALRASTER");
    EXPECT_EQ(Script("ObjectModel.DATA.Layers.GEO.Count"), "1");
    // The file's question, then the one reason.
    const QStringList told = prompt.Texts().mid(said);
    ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
    EXPECT_THAT(told.last().toStdString(), testing::HasSubstr("poskozeny.tif"));

    // So is a picture whose world file places it nowhere.
    picture.save(folder.Path("sken.png"));
    folder.Write("sken.pgw", "pixel\nnone\nnone\npixel\nwest\nnorth\n");
    prompt.QueueText(folder.Path("sken.png"));
    Choose("GEORASTER");
    EXPECT_EQ(Script("ObjectModel.DATA.Layers.GEO.Count"), "1");
    EXPECT_THAT(prompt.Texts().last().toStdString(), testing::HasSubstr("chyba 5"));
}

// A picture that "Georastr" refuses is told with the one reason of its error, not with those of the others.
TEST_F(RastersTask, ARefusedPictureIsToldTheReasonOfItsError)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    struct Case {
        QString name;
        QByteArray world;
        QString told;
    };
    const Case cases[] = {
        {"chybi.png", {}, "chyba 1 (soubor neexistuje)"},
        {"sken.jpg", {}, "chyba 2 (přípona není .png ani .tif)"},
        {"bez.png", {}, "chyba 3 (chybí soubor .pgw nebo .tfw)"},
        {"kratky.png", "1\n0\n0\n", "chyba 4 (soubor .pgw nebo .tfw má méně než 6 řádků)"},
        {"slova.png", "pixel\n0\n0\npixel\nwest\nnorth\n",
         "chyba 5 (soubor .pgw nebo .tfw neudává velikost pixelu a roh číslem)"},
        {"natoceny.png", "1\n0.5\n0.5\n-1\n-600000\n-1100000\n",
         "chyba 6 (soubor .pgw nebo .tfw obrázek natáčí a mapa jej natočený nekreslí)"},
        {"daleko.png", "1\n0\n0\n-1\n1e300\n-1100000\n",
         "chyba 7 (soubor .pgw nebo .tfw obrázek neklade na žádné místo mapy)"},
    };
    Choose("RASTERS");
    for (const Case& c : cases) {
        const QString path = folder.Path(c.name);
        if (c.name != "chybi.png")
            picture.save(path, "PNG");
        if (!c.world.isEmpty())
            folder.Write(ChangeFileExt(c.name, ".pgw"), c.world);
        prompt.QueueText(path);
        Choose("GEORASTER");
        EXPECT_EQ(prompt.Texts().last(), "Georastr " + path + ": " + c.told);
    }
    EXPECT_EQ(Script("ObjectModel.DATA.Layers.GEO.Count"), "0");
}

TEST_F(RastersTask, TheMapIsDrawnOverANewRasterAtOnce)
{
    // An opaque raster over the whole view: the first drawing after it came must still show the map.
    const TDoubleRect view = Projection().GetModelView();
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0));
    const QString tif = WriteGeoTiff(folder.Path("cely.tif"), picture, {view.MinX, view.MaxY, view.MaxX, view.MinY});
    Choose("RASTERS");
    prompt.QueueText(tif);
    Choose("GDALRASTER");
    WaitForResize();
    const QImage shown = Picture();
    int raster = 0;
    int map = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            ++(shown.pixelColor(x, y) == QColor(0, 255, 0) ? raster : map);
    EXPECT_GT(raster, 0);
    EXPECT_GT(map, (raster + map) / 10);
}

TEST_F(RastersTask, AnExportOfTheViewIsToldOnlyWhenItFails)
{
    Choose("RASTERS");
    for (const QString command : {"EXPORTPICTURE", "EXPORTRASTER"}) {
        const QString name = command == "EXPORTPICTURE" ? "mapa.png" : "mapa.tif";
        const qsizetype said = prompt.Texts().size();
        prompt.QueueText(folder.Path(name));
        Choose(command);
        EXPECT_TRUE(FileExists(folder.Path(name))) << command.toStdString();
        EXPECT_EQ(prompt.Texts().size(), said + 1) << prompt.Texts().join('\n').toStdString();

        // Nothing is saved into a folder that does not exist, and the planner reads why.
        const QString missing = folder.Path("missing/" + name);
        prompt.QueueText(missing);
        Choose(command);
        EXPECT_EQ(prompt.Texts().last(), (command == "EXPORTPICTURE" ? "Obrázek " : "Rastr ") + missing +
                                             " se nepodařilo uložit (chyba 2: soubor nelze zapsat)");
    }
}

// The view saved over a raster that the map shows would replace the raster by a picture of itself: refused,
// and the raster and its world file stay byte for byte.
TEST_F(RastersTask, AViewIsNotSavedOverARasterOfTheMap)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString tif = WriteGeoTiff(folder.Path("orto.tif"), picture, {-600000, -1100000, -599980, -1100020});
    picture.save(folder.Path("sken.png"));
    folder.Write("sken.pgw", "1\n0\n0\n-1\n-600000\n-1100000\n");
    Choose("RASTERS");
    prompt.QueueText(tif);
    Choose("GDALRASTER");
    prompt.QueueText(folder.Path("sken.png"));
    Choose("GEORASTER");
    ASSERT_EQ(Script("ObjectModel.DATA.Layers.GEO.Count"), "2");

    for (const auto& [command, raster] : {std::pair{"EXPORTRASTER", tif}, {"EXPORTPICTURE", folder.Path("sken.png")}}) {
        const QByteArray before = ReadBytes(raster);
        prompt.QueueText(raster);
        Choose(command);
        EXPECT_EQ(prompt.Texts().last(),
                  "Soubor " + raster + " je rastr zobrazený v mapě; výřez mapy se do něj neukládá.")
            << command;
        EXPECT_TRUE(ReadBytes(raster) == before) << command << ": the raster is written over";
    }
    EXPECT_FALSE(FileExists(folder.Path("orto.tfw")));
    EXPECT_EQ(ReadBytes(folder.Path("sken.pgw")).toStdString(), "1\n0\n0\n-1\n-600000\n-1100000\n");
}

// Without the layer of scans the manager has no scan to show nor a place for a folder's scans, and offers
// neither: its clicks open no dialog, and another tool can be chosen.
TEST_F(RastersTask, WithoutItsLayerTheManagerOffersNothing)
{
    Free(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers.RAS"));
    Choose("RASTERS");
    Choose("MANIPULATOR");
    const TDoubleCoord middle = Projection().GetModelView().Center();
    const QStringList asked = DialogsOf("Storno", [&] {
        Click(middle);
        Click(middle, Qt::RightButton);
    });
    EXPECT_EQ(asked, QStringList());
    Choose("PAN");
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "PAN");
    unresolvedNames.removeIf([](const QString& name) { return name.contains("RAS"); });
}

} // namespace
} // namespace kib::test
