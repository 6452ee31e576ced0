/*
 * Imports parcels from DGN drawings and checks the areas, lines, unit code and messages that
 * result. The drawings are mostly written as GeoJSON and converted by ogr2ogr, with the Level
 * property deciding which elements the import reads as boundaries, parcel numbers or unit codes.
 * Each run fills the fixture's model and collections, sets FError and reports through the prompt.
 * Because these objects live for a whole test, a test that imports repeatedly has to tell one
 * run's results from those of the run before.
 */
#include "app/exchange/cadastre/dgn_parcels.h"
#include "app/gis/cadastre/parcel_model.h"
#include "cad/cad_fixture.h"
#include "cadastre/one_square.h"

namespace kib::test {
namespace {

class DgnParcels : public CadTest {
protected:
    /// A reader of the file into the fixture's model and layers.
    Owned<TCreateParcelModelFromDGN> Reader(const QString& file)
    {
        // The tool gets plain pointers to the fixture's objects, which outlive it. Levels are left
        // to the caller, as they differ between tests.
        Owned<TCreateParcelModelFromDGN> tool = New<TCreateParcelModelFromDGN>();
        tool->SetParcelModel(model.Get());
        tool->FARE_PAR = areas.Get();
        tool->FLIN_PAR = lines.Get();
        tool->FFileName = file;
        return tool;
    }

    // Shared by all imports within one test; GoogleTest builds a new fixture, and so empty
    // collections, for each test.
    Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
};

TEST_F(DgnParcels, ParcelsComeFromLinesOfOneLevelAndTextsOfAnother)
{
    // GDAL writes the design file: a square of 10 m on level 5, its number on level 7 and the code of the
    // cadastral unit on level 9.
    const QString source = folder.Write("source.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Level": 5}, "geometry": {"type": "LineString",
            "coordinates": [[100, 100], [100, 110], [110, 110], [110, 100], [100, 100]]}},
        {"type": "Feature", "properties": {"Level": 7, "Text": "15/2"}, "geometry": {"type": "Point",
            "coordinates": [105, 105]}},
        {"type": "Feature", "properties": {"Level": 7, "Text": "3"}, "geometry": {"type": "Point",
            "coordinates": [500, 500]}},
        {"type": "Feature", "properties": {"Level": 9, "Text": "600001"}, "geometry": {"type": "Point",
            "coordinates": [300, 300]}}]})");
    const QString drawing = folder.Path("parcely.dgn");
    RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", drawing, source});

    // These levels match the source above: the ring is on 5, the numbers on 7 and the unit code on
    // 9.
    const Owned<TCreateParcelModelFromDGN> tool = Reader(drawing);
    tool->FParcelyLevels = "5";
    tool->FTextParcelyLevel = "7";
    tool->FTextKatastrLevel = "9";
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0) << prompt.Texts().join('\n').toStdString();
    EXPECT_TRUE(tool->FTrafoRequired);  // positive coordinates are those of a sheet system
    // The closed ring is one polyline, so it counts once despite its four sides.
    EXPECT_EQ(lines->Count(), 1);
    EXPECT_EQ(tool->FTXErr, 1);
    // The number that lies in no area made no parcel, and the protocol says so.
    EXPECT_TRUE(prompt.ProtocolLines().contains("Katastr " + drawing +
                                                ": čísel parcel mimo plochy 1; parcely z nich nevznikly."));
    // The code's point (300, 300) lies outside the square too, yet it is read and isn't counted in
    // FTXErr, which covers only the number at (500, 500).
    EXPECT_EQ(tool->FKU_KOD, 600001);
    ASSERT_EQ(areas->Count(), 1);
    auto* part = As<Tgis_ParcelaCast>(areas->Get(0));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetParcela()->GetName(), u"15/2");
    // The sides run from 100 to 110 both ways, so the area is 10 * 10 = 100.
    EXPECT_NEAR(part->GetPlocha(), 100, 1e-6);
    EXPECT_EQ(part->GetKU_KOD(), 600001);
}

TEST_F(DgnParcels, ASheetDrawingIsMovedIntoTheModelOrRefusedWhole)
{
    // Writes the square with its number, plus any extra features, and returns the path of the
    // converted drawing. The extra text lands between two array items, so it must be empty or end
    // with a comma to keep the JSON valid. A different name for each call keeps the files apart.
    const auto drawingOf = [&](const QString& name, const QString& extra) {
        const QString source = folder.Write(name + ".geojson", QString(R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Level": 5}, "geometry": {"type": "LineString",
                "coordinates": [[100, 100], [100, 110], [110, 110], [110, 100], [100, 100]]}},%1
            {"type": "Feature", "properties": {"Level": 7, "Text": "15"}, "geometry": {"type": "Point",
                "coordinates": [105, 105]}}]})").arg(extra).toUtf8());
        const QString drawing = folder.Path(name + ".dgn");
        RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", drawing, source});
        return drawing;
    };
    const Owned<TMaps_SK> sheets = OneSquare();
    // Runs one import with the sheet system set and returns the error code with the flag for a
    // finished transformation, so that both are compared at once.
    const auto import = [&](const QString& drawing) {
        const Owned<TCreateParcelModelFromDGN> tool = New<TCreateParcelModelFromDGN>();
        tool->SetParcelModel(model.Get());
        tool->FARE_PAR = areas.Get();
        tool->FLIN_PAR = lines.Get();
        tool->FFileName = drawing;
        tool->FParcelyLevels = "5";
        tool->FTextParcelyLevel = "7";
        tool->FCoordinateSystem = 2;
        tool->FGusterberg = sheets.Get();
        tool->DoIt();
        return std::pair{tool->FError, tool->FTrafoFinished};
    };

    // Checks the premise first: the parcel's centre falls on the one sheet, so a failure below
    // comes from the import and not from the setup.
    ASSERT_NE(sheets->GetMapByXY_SK(105, 105), nullptr);
    EXPECT_EQ(import(drawingOf("inside", "")), std::pair(0, true)) << prompt.Texts().join('\n').toStdString();
    ASSERT_EQ(areas->Count(), 1);
    const TDoubleRect moved = As<TRectEntity>(areas->Get(0))->GetDoubleRect();
    // Near the south-west corner, which moves by its 3 m; the square keeps its size.
    EXPECT_NEAR(moved.MinX, 100 - 600000, 3.5);
    // The expected edge is 110 - 1100000 = -1099890; the tolerance of 3.5 leaves room for the 3 m
    // by which the corners are displaced.
    EXPECT_NEAR(moved.MaxY, 110 - 1100000, 3.5);
    // The slight turn and distortion of the sheet change the area of 100 a little, hence a wider
    // tolerance than for an unmoved drawing.
    EXPECT_NEAR(As<Tgis_ParcelaCast>(areas->Get(0))->GetPlocha(), 100, 0.5);

    // A line that leaves the square, west into another quadrant: nothing is built from the half-moved drawing.
    model->FreeAll();
    // With everything emptied here, the zero counts at the end show that the second import added
    // nothing.
    areas->FreeAll();
    lines->FreeAll();
    // The line starts inside the sheet at (110, 110) and ends outside it at x = -50. The square
    // itself still fits, but must not be imported alone.
    const QString beyond = drawingOf("beyond", R"(
            {"type": "Feature", "properties": {"Level": 5}, "geometry": {"type": "LineString",
                "coordinates": [[110, 110], [-50, 110]]}},)");
    EXPECT_EQ(import(beyond), std::pair(1, false));

    EXPECT_EQ(prompt.Texts().last(), u"Kresba leží mimo listy zvolené soustavy, transformaci nelze dokončit, operace končí");
    EXPECT_EQ(areas->Count(), 0);
    EXPECT_EQ(model->Count(), 0);
}

TEST_F(DgnParcels, AFileThatGivesNoParcelIsRefusedOnce)
{
    // Lines and texts on levels that the import does not read, a file of another kind and an empty one: each
    // would leave the project without parcels.
    const QString source = folder.Write("source.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Level": 3}, "geometry": {"type": "LineString",
            "coordinates": [[100, 100], [100, 110], [110, 110], [110, 100], [100, 100]]}},
        {"type": "Feature", "properties": {"Level": 4, "Text": "15"}, "geometry": {"type": "Point",
            "coordinates": [105, 105]}}]})");
    const QString drawing = folder.Path("jine.dgn");
    RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", drawing, source});
    // Pairs each file with the one message it must give. The text file has 40 lines of 15 bytes,
    // 600 in all, and is refused for its kind, while the empty one is refused for its length.
    const struct {
        QString path, told;
    } cases[] = {
        {drawing, "Soubor " + drawing + " neobsahuje žádnou parcelu, operace končí"},
        {folder.Write("text.dgn", QByteArray("&V 600001 0 0\r\n").repeated(40)), "Soubor \"" + folder.Path("text.dgn") + "\" není výkres DGN."},
        {folder.Write("prazdny.dgn", ""), "Soubor \"" + folder.Path("prazdny.dgn") + "\" je příliš krátký na výkres DGN."},
    };
    for (const auto& [path, told] : cases) {
        // The prompt keeps the messages of earlier cases, so only those from this position on
        // belong to the current run. Comparing them with a list of one also catches a refusal that
        // is reported twice.
        const qsizetype before = prompt.Texts().size();
        const Owned<TCreateParcelModelFromDGN> tool = Reader(path);
        // The drawing has its elements on levels 3 and 4, so levels 1 and 2 match nothing in it.
        tool->FParcelyLevels = "1";
        tool->FTextParcelyLevel = "2";
        tool->DoIt();
        EXPECT_EQ(tool->FError, 1) << path.toStdString();
        EXPECT_EQ(prompt.Texts().mid(before), QStringList{told});
        EXPECT_EQ(areas->Count(), 0);
    }
}

TEST_F(DgnParcels, AMissingFileStops)
{
    // No levels are set, since the import has to stop at the missing file.
    const Owned<TCreateParcelModelFromDGN> tool = Reader(folder.Path("none.dgn"));
    tool->DoIt();
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(prompt.Texts().last(), "Soubor " + folder.Path("none.dgn") + " neexistuje, operace končí");
}

} // namespace
} // namespace kib::test
