#include "app/exchange/register.h"
#include "app/geomtools/register.h"
#include "app/mapview/manager/map_manager.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/made_up_plan.h"
#include "platform/widgets/modal.h"
#include "tests/support/map_window.h"
#include "tests/support/running_shell.h"
#include "tests/support/test_support.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// Three square contours around the origin, falling by ten metres outwards, as "vrs.shp"; their heights are
/// in VYSKA, and JINA holds a text.
QString WriteContours(const ProgramCopy& folder)
{
    QJsonArray features;
    for (int ring = 1; ring <= 3; ++ring) {
        const double r = 50.0 * ring;
        const QJsonArray square{QJsonArray{-r, -r}, QJsonArray{r, -r}, QJsonArray{r, r}, QJsonArray{-r, r}, QJsonArray{-r, -r}};
        features.append(QJsonObject{{"type", "Feature"},
                                    {"properties", QJsonObject{{"VYSKA", 500 - 10 * ring}, {"JINA", "x"}}},
                                    {"geometry", QJsonObject{{"type", "LineString"}, {"coordinates", square}}}});
    }
    const QString source = folder.Write(
        "vrs.geojson", QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}}).toJson());
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", folder.Path("vrs.shp"), source});
    return folder.Path("vrs.shp");
}

/// The entries of "Import vrstev" in the running program.
class LayerImport : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        RegisterGeomTools();
        shell.Start({shell.WriteProject("Les")});
    }

    /// Runs the entry with the file and the answers that it asks for.
    void Choose(const QString& entry, const QStringList& texts)
    {
        for (const QString& text : texts)
            shell.prompt.QueueText(text);
        shell.tool->ExecuteScript("KIB\\ImportLayers\\" + entry);
        shell.Settle();
    }

    QString Data(const QString& path) { return shell.Script("World.ObjectModel.DATA." + path); }

    /// The stand groups of the project and their hectares, as the model counts them.
    std::pair<int, double> Groups()
    {
        const QString count = Data("Layers.ARE_DET.Count");
        const QString hectares = shell.Script("World.ObjectModel.DATA.Layers.ARE_DET.SumProperty(\"Plocha\", \"-4\")");
        return {count.toInt(), QString(hectares).replace(',', '.').toDouble()};
    }

    RunningShell shell;
    const QString presets = "LHC=LHC,ODD=ODD,DIL=DIL,POR=POR,PSK=PSK";
};

TEST_F(LayerImport, AShapefileOfStandGroupsGivesWhatTheirPlanGives)
{
    const QJsonObject totals = WriteMadeUpPlan(shell.folder.Path("plan.xml"), 2, 2, shell.folder.Path("plan.geojson"));
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("psk.shp"), shell.folder.Path("plan.geojson")});

    // The plan through "Import dat" first, for comparison.
    shell.prompt.QueueText(shell.folder.Path("plan.xml"));
    shell.tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
    shell.Settle();
    const auto [planGroups, planHectares] = Groups();
    const QString planLabels = Data("Layers.TXT_PSK.Count");
    ASSERT_EQ(planGroups, totals["stand_groups"].toInt() + totals["glades"].toInt());

    shell.prompt.QueueAnswer(Answer::Yes);
    // The groups are read anew: the plan's own know nothing of the layer's attributes.
    shell.Script("World.ObjectModel.DATA.Layers.ARE_DET.FreeAll()");
    Choose("10_Forest.ryn", {shell.folder.Path("psk.shp"), presets});
    EXPECT_TRUE(shell.prompt.Texts().filter("nelze").isEmpty()) << shell.prompt.Texts().join('|').toStdString();
    const auto [groups, hectares] = Groups();
    EXPECT_EQ(groups, planGroups);
    EXPECT_NEAR(hectares, planHectares, 0.001);
    EXPECT_EQ(Data("LHC.Count"), "1");
    EXPECT_EQ(Data("Layers.TXT_PSK.Count"), planLabels);
    EXPECT_NE(Data("Layers.LIN_DET.Count"), "0");

    shell.tool->Projects().Save();
    shell.Start({shell.folder.Path("Projekty/Les.ZPR")});
    const auto [reopened, reopenedHectares] = Groups();
    EXPECT_EQ(reopened, planGroups);
    EXPECT_NEAR(reopenedHectares, planHectares, 0.001);
}

TEST_F(LayerImport, ALayerWithoutTheNamedAttributesLeavesTheProjectAlone)
{
    WriteMadeUpPlan(shell.folder.Path("plan.xml"), 1, 2, shell.folder.Path("plan.geojson"));
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("psk.shp"), shell.folder.Path("plan.geojson")});
    Choose("10_Forest.ryn", {shell.folder.Path("psk.shp"), presets});
    const auto before = Groups();
    ASSERT_GT(before.first, 0) << shell.prompt.Texts().join("|").toStdString();

    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("10_Forest.ryn", {shell.folder.Path("psk.shp"), "LHC=LHC,ODD=ODDELENI,DIL=DIL,POR=POR,PSK=PSK"});
    EXPECT_TRUE(shell.prompt.Texts().last().contains("ODDELENI")) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(Groups(), before);
}

TEST_F(LayerImport, AParcelLayerGivesParcelsPartsAndSums)
{
    const QString source = shell.folder.Write("par.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "SKUPINA": 1, "PARCELA": "57/4", "DRUH": 3, "VYMERA": 100},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,0],[100,100],[0,100],[0,0]]]}},
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "SKUPINA": 1, "PARCELA": "57/4", "DRUH": 3, "VYMERA": 50},
  "geometry": {"type": "Polygon", "coordinates": [[[200,0],[300,0],[300,100],[200,100],[200,0]]]}},
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "SKUPINA": 2, "PARCELA": "S12/5b", "DRUH": 6, "VYMERA": 10},
  "geometry": {"type": "Polygon", "coordinates": [[[400,0],[500,0],[500,100],[400,100],[400,0]]]}}]})");
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("par.shp"), source});
    shell.prompt.QueueAnswer(Answer::No);
    Choose("20_Parcels.ryn", {shell.folder.Path("par.shp"),
                              "KATUZE=KATUZE_KOD,SKUPINA=SKUPINA,PARCELA=PARCELA,DRUH=DRUH,VYMERA=VYMERA"});
    EXPECT_EQ(Data("Layers.ARE_PAR.Count"), "3");
    EXPECT_EQ(Data("PARCELY.Count"), "1");
    // The parts keep their own areas; the unit tests show how the parcels sum them.
    EXPECT_EQ(Data("Layers.ARE_PAR.SumProperty(\"Vymera\", \"0\")"), "160");
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.MapName"), u"Katastrální mapa");
}

TEST_F(LayerImport, TheFilterEntryReadsTheRecordsOfTheGrid)
{
    WriteMadeUpPlan(shell.folder.Path("plan.xml"), 1, 2, shell.folder.Path("plan.geojson"));
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("psk.shp"), shell.folder.Path("plan.geojson")});
    const ModalOperator user([](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>("SG");
        grid->setItem(1, 0, new QTableWidgetItem("A"));
        grid->setItem(1, 1, new QTableWidgetItem("a"));
        dialog.accept();
    });
    Choose("30_Filter.ryn", {shell.folder.Path("psk.shp"), "DIL,POR"});
    // Sub-compartment A, stand a: one row of the compartment's groups.
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.Layers.FindOrCreateElement(\"TRectEntity\", \"Filtr psk.shp\").Count"), "1");
}

TEST_F(LayerImport, ForestTypesAndDistrictsFromAreasAlone)
{
    const QString source = shell.folder.Write("lt.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"LT": "3K", "REVIR": "Horní"},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,0],[100,100],[0,100],[0,0]]]}},
 {"type": "Feature", "properties": {"LT": "4B", "REVIR": "Horní"},
  "geometry": {"type": "Polygon", "coordinates": [[[100,0],[200,0],[200,100],[100,100],[100,0]]]}}]})");
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", "-lco", "ENCODING=CP1250", shell.folder.Path("lt.shp"), source});
    Choose("16_Thematic.ryn", {shell.folder.Path("lt.shp"), "LT", "LT=PLT"});
    EXPECT_EQ(shell.prompt.Texts().last(), u"Ploch ve vrstvě: 2");
    Choose("16_Thematic.ryn", {shell.folder.Path("lt.shp"), "REV", "REV=REVIR"});
    EXPECT_EQ(shell.prompt.Texts().last(), u"Ploch ve vrstvě: 1");
}

TEST_F(LayerImport, ContoursGiveTheTerrainAndItsMap)
{
    WriteContours(shell.folder);

    // Without heights in the attribute named, nothing changes.
    Choose("40_Contours.ryn", {shell.folder.Path("vrs.shp"), "JINA"});
    EXPECT_TRUE(shell.prompt.Texts().last().contains("JINA")) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(Data("Layers.LIN_VRS.Count"), "0");

    Choose("40_Contours.ryn", {shell.folder.Path("vrs.shp"), "VYSKA"});
    EXPECT_EQ(Data("Layers.LIN_VRS.Count"), "3");
    EXPECT_NE(Data("Layers.ARE_TERRAIN.Count"), "0");
    EXPECT_TRUE(shell.prompt.Texts().last().startsWith(u"Model terénu: trojúhelníků ")) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.MapName"), u"Terén");
}

TEST_F(LayerImport, DividingByDistrictsWritesAProjectForEachThatOpens)
{
    WriteMadeUpPlan(shell.folder.Path("plan.xml"), 2);
    shell.prompt.QueueText(shell.folder.Path("plan.xml"));
    shell.tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
    shell.Settle();
    const int groups = Data("Layers.ARE_DET.Count").toInt();
    ASSERT_GT(groups, 0);

    // Two districts, west and east of the middle of the groups, and one whose name would leave the folder.
    auto* data = As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"));
    auto* layers = As<TEntity>(data->FindElementName("Layers"));
    auto* det = As<TRectEntity>(layers->FindElementName("ARE_DET"));
    auto* districts = As<TEntity>(layers->FindElementName("ARE_REV"));
    const TDoubleRect all = det->GetDoubleRect();
    const double middle = (all.MinX + all.MaxX) / 2;
    const auto district = [&](const QString& name, double from, double to) {
        auto* area = districts->Add<TPropertyGeometryElement>();
        area->SetName(name);
        Owned<TAreaElement> shape = New<TAreaElement>();
        const Path ring{{from, all.MinY - 1}, {to, all.MinY - 1}, {to, all.MaxY + 1}, {from, all.MaxY + 1}};
        shape->SetCoords(ring);
        area->SetGeometry(shape);
    };
    district("1", all.MinX - 1, middle);
    district("2", middle, all.MaxX + 1);
    district("..", all.MinX - 1, all.MaxX + 1);

    const QString target = shell.folder.Path("Revíry");
    QDir().mkpath(target);
    shell.prompt.QueueText(target);
    shell.tool->ExecuteScript("KIB\\Etc\\Div\\Deleni\\10_Revir.ryn");
    shell.Settle();
    EXPECT_TRUE(shell.prompt.Texts().filter("..").size() >= 1) << shell.prompt.Texts().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(shell.folder.Path("Revir.ZPR")));

    int together = 0;
    for (const char* name : {"1", "2"}) {
        const QString project = target + "/" + QString(name) + "/Revir.ZPR";
        ASSERT_TRUE(QFile::exists(project)) << project.toStdString();
        shell.Start({project});
        const int part = Data("Layers.ARE_DET.Count").toInt();
        EXPECT_GT(part, 0);
        together += part;
    }
    EXPECT_EQ(together, groups);
}

/// The entries of "Import vrstev" with the map window open.
class LayerImportInWindow : public testing::Test, public MapWindow {
protected:
    void SetUp() override
    {
        RegisterExchange();
        RegisterGeomTools();
        Open();
    }

    void ImportContours(const QString& file)
    {
        prompt.QueueText(file);
        prompt.QueueText("VYSKA");
        tool->ExecuteScript("KIB\\ImportLayers\\40_Contours.ryn");
        Settle();
    }

    /// The list of maps at the top left of the window.
    const QComboBox& MapList() const { return *Tool<TMapManagerFrame>("MAPMANAGER").MMFrame()->Combo; }
    QStringList MapsOffered() const
    {
        QStringList names;
        for (int index = 0; index < MapList().count(); ++index)
            names << MapList().itemText(index);
        return names;
    }

    int PixelsOf(QColor color) const
    {
        const QImage picture = Picture().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == color;
        }
        return count;
    }
};

TEST_F(LayerImportInWindow, TheTerrainMapIsOfferedShownAndKeptWithTheProject)
{
    const QString contours = WriteContours(folder);
    const QStringList standard = MapsOffered();
    // The contours' colour, $00406080, and the slope texts in black.
    const QColor contourColor(0x80, 0x60, 0x40);
    const auto expectTerrainShown = [&] {
        EXPECT_EQ(MapsOffered(), standard + QStringList{"Terén"});
        EXPECT_EQ(MapList().currentText(), u"Terén");
        // Close enough for the texts.
        LookAt({0, 0}, 0.25);
        EXPECT_GT(PixelsOf(contourColor), 0);
        EXPECT_GT(PixelsOf(Qt::black), 0);
    };

    ImportContours(contours);
    EXPECT_TRUE(prompt.Texts().last().startsWith(u"Model terénu: trojúhelníků ")) << prompt.Texts().join('|').toStdString();
    expectTerrainShown();
    // Importing again makes the map anew, and the list still offers it once.
    ImportContours(contours);
    expectTerrainShown();

    Command(tm_Save);
    prompt.QueueAnswer(Answer::Yes);
    Command(tm_QuitTask);
    Open();
    expectTerrainShown();
}

TEST_F(LayerImportInWindow, AParcelLayerShowsTheCadastralMap)
{
    const QString source = folder.Write("par.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "SKUPINA": 1, "PARCELA": "57/4", "DRUH": 3, "VYMERA": 100},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,0],[100,100],[0,100],[0,0]]]}}]})");
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", folder.Path("par.shp"), source});
    prompt.QueueAnswer(Answer::No);
    prompt.QueueText(folder.Path("par.shp"));
    prompt.QueueText("KATUZE=KATUZE_KOD,SKUPINA=SKUPINA,PARCELA=PARCELA,DRUH=DRUH,VYMERA=VYMERA");
    tool->ExecuteScript("KIB\\ImportLayers\\20_Parcels.ryn");
    Settle();
    ASSERT_EQ(Layer("ARE_PAR").Count(), 1) << prompt.Texts().join('|').toStdString();
    EXPECT_EQ(MapList().currentText(), u"Katastrální mapa");
    // The window draws the map that the list names.
    EXPECT_EQ(As<TEntity>(Window().GetInput())->Get(0),
              As<TThematicMaps>(world->GetObjectModel()->FindElementName("MAPS"))->GetActualMap());
}

} // namespace
} // namespace kib::test
