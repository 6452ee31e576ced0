#include "geo/layers/layer_condition.h"
#include "geo/layers/model_script.h"
#include "geo/layers/register.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <map>

namespace kib {
namespace {

using test::RunGdal;
using test::TempFolder;

/// Three areas, one with a hole and one in two pieces, and two lines.
const char* kAreas = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KOD": 1, "NAZ": "smrk", "TYP": 5},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,0],[100,100],[0,100],[0,0]],
                                                  [[40,40],[60,40],[60,60],[40,60],[40,40]]]}},
 {"type": "Feature", "properties": {"KOD": 2, "NAZ": "buk", "TYP": 6},
  "geometry": {"type": "MultiPolygon", "coordinates": [[[[200,0],[300,0],[300,100],[200,0]]],
                                                       [[[400,0],[500,0],[500,100],[400,0]]]]}},
 {"type": "Feature", "properties": {"KOD": 12, "NAZ": "dub'", "TYP": 5},
  "geometry": {"type": "Polygon", "coordinates": [[[1000,1000],[1100,1000],[1100,1100],[1000,1000]]]}}]})";

const char* kLines = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"DRUH": "10592"},
  "geometry": {"type": "LineString", "coordinates": [[0,0],[10,10],[20,0]]}},
 {"type": "Feature", "properties": {"DRUH": "x"},
  "geometry": {"type": "LineString", "coordinates": [[0,5],[10,5]]}}]})";

class ModelScripts : public testing::Test {
protected:
    ModelScripts()
    {
        RegisterDruvel();
        RunGdal("ogr2ogr",
                {"-f", "ESRI Shapefile", folder.Path("plochy.shp"), folder.Write("a.geojson", kAreas)});
        RunGdal("ogr2ogr",
                {"-f", "GPKG", "-nln", "plochy", folder.Path("data.gpkg"), folder.Path("a.geojson")});
        RunGdal("ogr2ogr",
                {"-f", "ESRI Shapefile", folder.Path("linie.shp"), folder.Write("l.geojson", kLines)});
    }

    Owned<TModelScript> Script(const QStringList& items)
    {
        Owned<TStringListElement> model = New<TStringListElement>();
        for (const QString& item : items)
            model->AddString(item);
        Owned<TModelScriptCreator> creator = New<TModelScriptCreator>();
        creator->SetInput(model);
        creator->FDirectory = folder.Path();
        creator->DoIt();
        return OwnedAs<TModelScript>(creator->TakeOutput());
    }

    Owned<TRectEntity> Read(TModelScript& script, bool filter = false)
    {
        Owned<TModelByScriptCreator> reader = New<TModelByScriptCreator>();
        reader->SetInput(&script);
        reader->SetCompatibility30(true);
        if (filter) {
            reader->SetRect(-10, -10, 150, 150);
            reader->FUseRectFilter = true;
        }
        reader->DoIt();
        return OwnedAs<TRectEntity>(reader->TakeOutput());
    }

    /// What reading the items into an empty entity tells, or "taken" where they come in; a refusal must add
    /// nothing.
    QString Refusal(const QStringList& items)
    {
        Owned<TModelScript> script = Script(items);
        Owned<TRectEntity> data = New<TRectEntity>();
        Owned<TModelByScriptCreator> reader = New<TModelByScriptCreator>();
        reader->SetInput(script);
        reader->SetOutput(data);
        try {
            reader->DoIt();
        } catch (const Error& error) {
            EXPECT_TRUE(data->NoElements()) << items.join(' ').toStdString();
            return error.Text();
        }
        return "taken";
    }

    static bool Told(const QString& text, const QString& words) { return text.contains(words); }

    static std::vector<TPropertyGeometryElement*> Elements(const TEntity& data, int part)
    {
        return static_cast<TEntity*>(static_cast<TEntity*>(data.Get(part))->Get(0))
            ->ElementsOf<TPropertyGeometryElement>();
    }

    const TempFolder folder;
};

TEST_F(ModelScripts, ReadShapefilesAndGeoPackagesWithEveryAttribute)
{
    for (const char* item : {"plochy.shp;GROUP=TYP", "data.gpkg;LAYER=plochy;GROUP=TYP"}) {
        Owned<TModelScript> script = Script({item, "linie.shp"});
        const Owned<TRectEntity> data = Read(*script);
        ASSERT_EQ(data->Count(), 2) << item;
        EXPECT_TRUE(Is<TAreaCollection>(static_cast<TEntity*>(data->Get(0))->Get(0)));
        EXPECT_TRUE(Is<TPolyLineCollection>(static_cast<TEntity*>(data->Get(1))->Get(0)));

        const auto areas = Elements(*data, 0);
        ASSERT_EQ(areas.size(), 3u);
        EXPECT_EQ(areas[0]->GetGroup(), 5);
        EXPECT_EQ(areas[1]->GetGroup(), 6);
        EXPECT_EQ(areas[0]->GetPropertyByName("NAZ").ToText(), "smrk");
        EXPECT_EQ(areas[2]->GetPropertyByName("KOD").ToText(), "12");
        // The hole is left out, and the two pieces add up.
        EXPECT_DOUBLE_EQ(ShapeArea(*areas[0]), 10000 - 400);
        EXPECT_DOUBLE_EQ(ShapeArea(*areas[1]), 2 * 5000);
        EXPECT_EQ(Elements(*data, 1).size(), 2u);
        EXPECT_EQ(Elements(*data, 1)[1]->GetPropertyByName("DRUH").ToText(), "x");
    }
}

TEST_F(ModelScripts, ConditionsAndTheRectangleChooseRecords)
{
    const struct {
        QString condition;
        QStringList kody;
    } cases[] = {
        {"@CONDITION=((KOD=1)AND(NAZ='smrk'))OR((KOD=2)AND(NAZ='buk'))", {"1", "2"}},
        {"@CONDITION=(KOD=012)", {"12"}},
        {"@CONDITION=(NAZ='buk') or (TYP=5)", {"1", "2", "12"}},
        {"@CONDITION=(NAZ='jedle')", {}},
    };
    for (const auto& [condition, kody] : cases) {
        Owned<TModelScript> script = Script({"plochy.shp", condition});
        const Owned<TRectEntity> data = Read(*script);
        QStringList read;
        if (data->Count() > 0) {
            for (TPropertyGeometryElement* area : Elements(*data, 0))
                read << area->GetPropertyByName("KOD").ToText();
        }
        EXPECT_EQ(read, kody) << condition.toStdString();
    }
    Owned<TModelScript> script = Script({"plochy.shp"});
    EXPECT_EQ(Elements(*Read(*script, true), 0).size(), 1u);
}

TEST_F(ModelScripts, WildcardsAndSheetParametersMakeLayers)
{
    Owned<TModelScript> script = New<TModelScript>();
    script->AddLayerOrParameter("ARE_DET", "*.SHP");
    script->AddLayerOrParameter("@CONDITION", "(KOD=1)");
    script->AddLayerOrParameter("Barva", "12");
    script->FillWildNames(folder.Path());
    const auto layers = script->Layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->FFileName, "linie.shp");
    EXPECT_EQ(layers[1]->FFileName, "plochy.shp");
    EXPECT_EQ(layers[1]->FKind, "ARE");
    EXPECT_EQ(layers[1]->FCondition, "(KOD=1)");
    EXPECT_EQ(As<TStringElement>(script->FindElementName("Barva"))->FValue, "12");

    // An index names the files in place of the folder.
    Owned<TModelScript> indexed = New<TModelScript>();
    indexed->AddLayerItem("p*.shp;KIND=ARE");
    Owned<TStringListElement> index = New<TStringListElement>();
    index->AddString("plochy.shp");
    index->AddString("jine.dbf");
    indexed->FillWildNames(folder.Path(), index);
    ASSERT_EQ(indexed->Layers().size(), 1u);
    EXPECT_EQ(indexed->Layers()[0]->GetLayerText(), "plochy.shp;KIND=ARE");
}

TEST_F(ModelScripts, BadInputIsNamedAndAddsNothing)
{
    static constexpr char broken[] = "\x00\x00\x27\x0a garbage";
    folder.Write("poskozene.shp", QByteArray(broken, sizeof broken - 1));
    QFile::copy(folder.Path("plochy.dbf"), folder.Path("poskozene.dbf"));
    const struct {
        QStringList items;
        QString named;
    } cases[] = {
        {{"chybi.shp"}, "chybi.shp"},
        {{"poskozene.shp"}, "poskozene.shp"},
        {{"a.geojson;LAYER=jina"}, "jina"},
        {{"plochy.shp;GROUP=VEK"}, "VEK"},
        {{"linie.shp;GROUP=DRUH"}, "DRUH"},
        {{"plochy.shp", "@CONDITION=(ZKR=1)"}, "ZKR"},
        {{"plochy.shp", "linie.shp;GROUP=DRUH"}, "DRUH"},
    };
    for (const auto& [items, named] : cases)
        EXPECT_PRED2(Told, Refusal(items), named);
    for (const char* wrong : {"plochy.shp;BARVA=1", "plochy.shp;KIND=XYZ", ";GROUP=TYP"})
        EXPECT_THROW(Script({wrong}), Error) << wrong;
    for (const char* wrong : {"@CONDITION=(NAZ='a)", "@CONDITION=(KOD=1", "@CONDITION=KOD"})
        EXPECT_THROW(Script({"plochy.shp", wrong}), Error) << wrong;
}

/// Two squares of 100 m in map coordinates, the second 50 km off.
const char* kPlaced = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KOD": 1},
  "geometry": {"type": "Polygon", "coordinates": [[[-740000,-1050000],[-739900,-1050000],[-739900,-1049900],
                                                   [-740000,-1049900],[-740000,-1050000]]]}},
 {"type": "Feature", "properties": {"KOD": 2},
  "geometry": {"type": "Polygon", "coordinates": [[[-690000,-1050000],[-689900,-1050000],[-689900,-1049900],
                                                   [-690000,-1049900],[-690000,-1050000]]]}}]})";

TEST_F(ModelScripts, SJtskInAnyFormLandsInPlaceAndOtherSystemsAreRefused)
{
    const QString placed = folder.Write("placed.geojson", kPlaced);
    const auto inSystem = [&](const QString& name, const QString& system) {
        RunGdal("ogr2ogr",
                {"-f", "ESRI Shapefile", "-s_srs", "EPSG:5514", "-t_srs", system, folder.Path(name), placed});
        return name;
    };
    // The map's own system, the positive Křovák grid with its axes swapped, and the one counted from Ferro.
    for (const QString system : {"EPSG:5514", "EPSG:5513", "EPSG:2065"}) {
        const QString name = inSystem("jtsk" + system.mid(5) + ".shp", system);
        Owned<TModelScript> read = Script({name});
        const Owned<TRectEntity> data = Read(*read);
        const auto areas = Elements(*data, 0);
        ASSERT_EQ(areas.size(), 2u) << name.toStdString();
        const TDoubleRect rect = areas[0]->GetDoubleRect();
        EXPECT_NEAR(rect.MinX, -740000, 0.001) << name.toStdString();
        EXPECT_NEAR(rect.MinY, -1050000, 0.001) << name.toStdString();
        EXPECT_NEAR(rect.MaxX, -739900, 0.001) << name.toStdString();
        EXPECT_NEAR(rect.MaxY, -1049900, 0.001) << name.toStdString();

        // The rectangle that chooses records is one of the map's.
        Owned<TModelByScriptCreator> reader = New<TModelByScriptCreator>();
        Owned<TModelScript> script = Script({name});
        reader->SetInput(script);
        reader->SetRect(-700000, -1060000, -680000, -1040000);
        reader->FUseRectFilter = true;
        reader->DoIt();
        const Owned<TRectEntity> output = OwnedAs<TRectEntity>(reader->TakeOutput());
        ASSERT_EQ(output->Count(), 1) << name.toStdString() << ": the rectangle chooses no record";
        const auto chosen = Elements(*output, 0);
        ASSERT_EQ(chosen.size(), 1u) << name.toStdString();
        EXPECT_EQ(chosen[0]->GetPropertyByName("KOD").ToText(), "2") << name.toStdString();
    }
    // The same numbers with no system named, as a shapefile without its .prj or a GeoJSON has them, would lie
    // mirrored far off: told, with the way to bring them in.
    for (const QString name : {"jtsk5513.shp", "jtsk2065.shp"})
        QFile::remove(folder.Path(name).replace(".shp", ".prj"));
    RunGdal("ogr2ogr", {"-f", "GeoJSON", folder.Path("kladne.geojson"), folder.Path("jtsk5513.shp")});
    for (const QString name : {"jtsk5513.shp", "jtsk2065.shp", "kladne.geojson"})
        EXPECT_PRED2(Told, Refusal({name}), name + " neudává souřadnicový systém a jeho souřadnice jsou kladné");
    // UTM, GPS degrees and the Gauss-Krüger grid of S-42 would land hundreds of kilometres off, or far away.
    for (const QString system : {"EPSG:32633", "EPSG:4326", "EPSG:28403"}) {
        const QString name = inSystem("jiny" + system.mid(5) + ".shp", system);
        EXPECT_PRED2(Told, Refusal({name}), name + " je v jiném souřadnicovém systému (");
    }
}

TEST_F(ModelScripts, AVertexThatIsNoPlaceIsRefusedWithItsRecord)
{
    // GeoJSON states WGS 84 for every file; map coordinates in it are taken as they are (as in every fixture
    // above), and so is a point that may be a degree, as long as it is a place.
    folder.Write("daleko.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KOD": 1}, "geometry": {"type": "Point", "coordinates": [10, 5]}},
 {"type": "Feature", "properties": {"KOD": 2}, "geometry": {"type": "Point", "coordinates": [1e300, 5]}}]})");
    // A shapefile's point whose X is not a number: the first vertex lies 12 bytes into the first record.
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", folder.Path("nan.shp"),
                        folder.Write("nan.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KOD": 1}, "geometry": {"type": "Point", "coordinates": [-740000, -1050000]}}]})")});
    QFile shapes(folder.Path("nan.shp"));
    ASSERT_TRUE(shapes.open(QIODevice::ReadWrite));
    const double notANumber = std::nan("");
    shapes.seek(100 + 12);
    shapes.write(reinterpret_cast<const char*>(&notANumber), sizeof notANumber);
    shapes.close();

    for (const auto& [name, told] :
         {std::pair<QString, QString>{"daleko.geojson", "záznam 2: souřadnice 1e+300, 5"},
          {"nan.shp", "záznam 1: souřadnice nan, -1.05e+06"}})
        EXPECT_PRED2(Told, Refusal({name}), name + ", " + told + " nejsou místem na mapě");
}

TEST_F(ModelScripts, RecordsWithoutAShapeThatTheLayerTakesAreTold)
{
    // Among two areas: a record without a shape, one with an empty polygon, and a point in a layer of areas.
    // A record that the condition refuses is chosen away, not left out.
    folder.Write("dira.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KOD": 1}, "geometry": {"type": "Polygon",
  "coordinates": [[[0,0],[10,0],[10,10],[0,0]]]}},
 {"type": "Feature", "properties": {"KOD": 2}, "geometry": null},
 {"type": "Feature", "properties": {"KOD": 3}, "geometry": {"type": "Polygon", "coordinates": []}},
 {"type": "Feature", "properties": {"KOD": 4}, "geometry": {"type": "Point", "coordinates": [5, 5]}},
 {"type": "Feature", "properties": {"KOD": 5}, "geometry": null},
 {"type": "Feature", "properties": {"KOD": 6}, "geometry": {"type": "Polygon",
  "coordinates": [[[20,0],[30,0],[30,10],[20,0]]]}}]})");
    const ScriptedPrompt prompt;
    const struct {
        QStringList items;
        int areas;
        QStringList told;
    } cases[] = {
        {{"dira.geojson;KIND=ARE"},
         2,
         {"Vrstva dira souboru " + folder.Path("dira.geojson") +
          ": vynecháno záznamů bez tvaru, který vrstva přijme: 4"}},
        {{"dira.geojson;KIND=ARE", "@CONDITION=(KOD=1)OR(KOD=3)OR(KOD=4)OR(KOD=6)"},
         2,
         {"Vrstva dira souboru " + folder.Path("dira.geojson") +
          ": vynecháno záznamů bez tvaru, který vrstva přijme: 2"}},
        {{"plochy.shp"}, 3, {}},
    };
    for (const auto& [items, areas, told] : cases) {
        const qsizetype before = prompt.ProtocolLines().size();
        const std::string item = items.join(' ').toStdString();
        Owned<TModelScript> script = Script(items);
        const Owned<TRectEntity> data = Read(*script);
        ASSERT_GE(data->Count(), 1) << item;
        EXPECT_EQ(int(Elements(*data, 0).size()), areas) << item;
        EXPECT_EQ(prompt.ProtocolLines().mid(before), told) << item;
    }
}

/// The byte of a dBase header that names its language driver, and with it the code page.
void SetLanguageDriver(const QString& table, char driver)
{
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(29);
    file.write(&driver, 1);
}

TEST_F(ModelScripts, ShapefileTextsArriveInTheCodePageThatTheFileNamesOrInWindows1250)
{
    const char* road = R"({"type": "FeatureCollection", "features": [{"type": "Feature",
 "properties": {"NAZEV": "Lesní cesta č. 5", "ŠÍŘE": "4"},
 "geometry": {"type": "LineString", "coordinates": [[0,0],[10,10]]}}]})";
    folder.Write("cesta.geojson", road);
    // Written by other programs: Windows-1250 saying nothing, saying "Windows" (87) or Eastern European (0xC8)
    // by its language driver, or naming its code page in a .cpg; UTF-8 that says so.
    const struct {
        const char* name;
        const char* encoding;
        const char* cpg; // none when null
        char driver;
    } cases[] = {
        {"mlci", "CP1250", nullptr, 0},
        {"ansi", "CP1250", nullptr, 87},
        {"ldid", "CP1250", nullptr, char(0xC8)},
        {"cpg", "CP1250", "1250", 0},
        {"utf", "UTF-8", "UTF-8", 0},
    };
    for (const auto& [name, encoding, cpg, driver] : cases) {
        const QString shapefile = folder.Path(QString(name) + ".shp");
        RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", "-lco", QString("ENCODING=") + encoding, shapefile,
                            folder.Path("cesta.geojson")});
        QFile::remove(folder.Path(QString(name) + ".cpg"));
        if (cpg)
            folder.Write(QString(name) + ".cpg", cpg);
        SetLanguageDriver(folder.Path(QString(name) + ".dbf"), driver);
        Owned<TModelScript> script = Script({QString(name) + ".shp"});
        const Owned<TRectEntity> data = Read(*script);
        ASSERT_EQ(data->Count(), 1) << name;
        const auto lines = Elements(*data, 0);
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_EQ(lines[0]->GetPropertyByName("NAZEV").ToText(), "Lesní cesta č. 5") << name;
        EXPECT_EQ(lines[0]->GetPropertyByName("ŠÍŘE").ToText(), "4") << name;
    }
    // A file of another code page that says so keeps it: ISO 8859-2 of a .cpg is no Windows-1250 (Š differs).
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", "-lco", "ENCODING=ISO-8859-2", folder.Path("latin2.shp"),
                        folder.Write("s.geojson", R"({"type": "FeatureCollection", "features": [{"type": "Feature",
 "properties": {"NAZEV": "Šumava"}, "geometry": {"type": "Point", "coordinates": [1, 1]}}]})")});
    Owned<TModelScript> script = Script({"latin2.shp"});
    const Owned<TRectEntity> data = Read(*script);
    ASSERT_EQ(data->Count(), 1);
    EXPECT_EQ(Elements(*data, 0)[0]->GetPropertyByName("NAZEV").ToText(), "Šumava");
}

// Dates, times and lists of another program's layers arrive as the program's own texts of them, not as GDAL's;
// numbers, to their last digit, and texts as the file holds them.
TEST_F(ModelScripts, DatesAndListsArriveAsTheProgramWritesThem)
{
    folder.Write("hodnoty.geojson", R"({"type": "FeatureCollection", "features": [{"type": "Feature",
 "properties": {"KOD": 7, "NAZ": "2024/05/01", "ML": 12.5, "PLOCHA": 1234.5678901234567,
                "VZNIK": "2024-05-01", "ZMENA": "2024-05-01T07:04:09", "CAS": "07:04:09",
                "SEZ": [1, 2], "RSEZ": [1.5, 2.25], "TSEZ": ["smrk", "buk"]},
 "geometry": {"type": "Point", "coordinates": [1, 1]}}]})");
    RunGdal("ogr2ogr", {"-f", "GPKG", folder.Path("hodnoty.gpkg"), folder.Path("hodnoty.geojson")});
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", folder.Path("hodnoty.shp"), folder.Path("hodnoty.geojson")});
    const struct {
        const char* file;
        std::map<QString, QString> values;
    } cases[] = {
        // GeoJSON has no dates: its texts stay as they are, though GDAL would take them for dates.
        {"hodnoty.geojson",
         {{"KOD", "7"}, {"NAZ", "2024/05/01"}, {"ML", "12.5"}, {"PLOCHA", "1234.5678901234567"},
          {"VZNIK", "2024-05-01"}, {"ZMENA", "2024-05-01T07:04:09"}, {"CAS", "07:04:09"},
          {"SEZ", "1, 2"}, {"RSEZ", "1.5, 2.25"}, {"TSEZ", "smrk, buk"}}},
        // A GeoPackage keeps no time of day without a date, nor lists: GDAL wrote them there as texts.
        {"hodnoty.gpkg",
         {{"KOD", "7"}, {"ML", "12.5"}, {"PLOCHA", "1234.5678901234567"}, {"VZNIK", "1.5.2024"},
          {"ZMENA", "1.5.2024 7:04:09"}, {"CAS", "07:04:09"}, {"SEZ", "(2:1,2)"}}},
        // A shapefile keeps dates without their time, and its numbers as their field's width writes them.
        {"hodnoty.shp", {{"KOD", "7"}, {"ML", "12.500000000000000"}, {"VZNIK", "1.5.2024"}, {"ZMENA", "1.5.2024"}}},
    };
    for (const auto& [file, values] : cases) {
        Owned<TModelScript> script = Script({file});
        const Owned<TRectEntity> data = Read(*script);
        ASSERT_EQ(data->Count(), 1) << file;
        const auto points = Elements(*data, 0);
        ASSERT_EQ(points.size(), 1u) << file;
        for (const auto& [name, value] : values)
            EXPECT_EQ(points[0]->GetPropertyByName(name).ToText(), value) << file << " " << name.toStdString();
    }
}

TEST_F(ModelScripts, ArcsComeAsLinesAndAreasAndAFileOfSeveralLayersTellsWhichIsRead)
{
    // A GeoPackage of another program: a layer of arcs, curved areas and mixed records, then a layer of roads.
    folder.Write("oblouky.csv", R"csv(WKT,KOD
"CIRCULARSTRING(0 0,10 10,20 0)",1
"COMPOUNDCURVE((0 0,0 10),CIRCULARSTRING(0 10,10 20,20 10))",2
"CURVEPOLYGON(CIRCULARSTRING(0 0,10 10,20 0,10 -10,0 0))",3
"MULTISURFACE(CURVEPOLYGON(CIRCULARSTRING(0 0,10 10,20 0,10 -10,0 0)),((30 0,40 0,40 10,30 0)))",4
"GEOMETRYCOLLECTION EMPTY",5
"GEOMETRYCOLLECTION(POLYGON((50 0,60 0,60 10,50 0)),CIRCULARSTRING(0 0,10 10,20 0))",6
)csv");
    const QString package = folder.Path("oblouky.gpkg");
    RunGdal("ogr2ogr", {"-f", "GPKG", "-nlt", "GEOMETRY", "-oo", "KEEP_GEOM_COLUMNS=NO", package,
                        folder.Path("oblouky.csv")});
    RunGdal("ogr2ogr", {"-f", "GPKG", "-update", "-nln", "cesty", package, folder.Path("l.geojson")});
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", "-nlt", "POLYGON", folder.Path("prazdna.shp"),
                        folder.Write("p.geojson", R"({"type": "FeatureCollection", "features": []})")});
    const QString shapeless =
        "Vrstva oblouky souboru " + package + ": vynecháno záznamů bez tvaru, který vrstva přijme: 1";
    const ScriptedPrompt prompt;
    const struct {
        QString item;
        int parts;
        QStringList told;
    } cases[] = {
        {"oblouky.gpkg", 2, {"Soubor " + package + " obsahuje vrstev: 2; načtena je jen první, oblouky.", shapeless}},
        {"oblouky.gpkg;LAYER=oblouky", 2, {shapeless}},
        {"oblouky.gpkg;LAYER=cesty", 1, {}},
        {"prazdna.shp", 0, {}},
    };
    for (const auto& [item, parts, told] : cases) {
        const qsizetype before = prompt.ProtocolLines().size();
        Owned<TModelScript> script = Script({item});
        const Owned<TRectEntity> data = Read(*script);
        ASSERT_EQ(data->Count(), parts) << item.toStdString();
        EXPECT_EQ(prompt.ProtocolLines().mid(before), told) << item.toStdString();
    }
    Owned<TModelScript> script = Script({"oblouky.gpkg;LAYER=oblouky"});
    const Owned<TRectEntity> data = Read(*script);
    const auto areas = Elements(*data, 0);
    const auto lines = Elements(*data, 1);
    ASSERT_EQ(areas.size(), 3u);
    ASSERT_EQ(lines.size(), 3u);
    // The circle of radius 10 as its many-sided polygon; the two pieces of record 4 make one element.
    EXPECT_NEAR(ShapeArea(*areas[0]), M_PI * 100, 1);
    EXPECT_NEAR(ShapeArea(*areas[1]), M_PI * 100 + 50, 1);
    EXPECT_EQ(areas[2]->GetPropertyByName("KOD").ToText(), "6");
    EXPECT_EQ(lines[1]->GetPropertyByName("KOD").ToText(), "2");
    EXPECT_GT(GeometryOf<TPolyElement>(lines[0])->VertexCount(), 10);
}

TEST_F(ModelScripts, FieldsOfOneNameAreTold)
{
    // Two fields cut to the same ten letters by another program, in two letter cases; a condition and the
    // elements find the first by the name.
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", folder.Path("dvakrat.shp"),
                        folder.Write("d.geojson", R"({"type": "FeatureCollection", "features": [{"type": "Feature",
 "properties": {"POROST_SK1": "1a", "POROST_SK2": "2b"},
 "geometry": {"type": "Point", "coordinates": [1, 1]}}]})")});
    QFile table(folder.Path("dvakrat.dbf"));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    QByteArray header = table.read(32 * 4);
    header.replace("POROST_SK2", "porost_sk1");
    table.seek(0);
    table.write(header);
    table.close();
    const ScriptedPrompt prompt;
    Owned<TModelScript> script = Script({"dvakrat.shp"});
    const Owned<TRectEntity> data = Read(*script);
    ASSERT_EQ(data->Count(), 1);
    EXPECT_EQ(Elements(*data, 0)[0]->GetPropertyByName("POROST_SK1").ToText(), "1a");
    EXPECT_EQ(prompt.ProtocolLines(),
              QStringList{"Vrstva dvakrat souboru " + folder.Path("dvakrat.shp") +
                          " má atribut porost_sk1 vícekrát; podle jména se čte jen první."});
}

} // namespace
} // namespace kib
