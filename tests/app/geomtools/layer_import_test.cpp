#include "app/exchange/register.h"
#include "app/geomtools/register.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/gis/forest/stands.h"
#include "app/mapview/manager/map_manager.h"
#include "app/mapview/register.h"
#include "app/reports/excel/excel_service.h"
#include "app/scripttools/register.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/plane/shapes.h"
#include "geo/space/poly_element.h"
#include "geos_oracle.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/widgets/modal.h"
#include "running_program.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/map_window.h"
#include "tests/support/running_shell.h"
#include "tests/support/test_support.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>

#include <ranges>
#include <set>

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
class LayerImport : public RunningProgram {
protected:
    /// Runs the entry with the file and the answers that it asks for.
    void Choose(const QString& entry, const QStringList& texts)
    {
        for (const QString& text : texts)
            shell.prompt.QueueText(text);
        shell.tool->ExecuteScript("KIB\\ImportLayers\\" + entry);
        shell.Settle();
    }

    QString Data(const QString& path) { return shell.Script("World.ObjectModel.DATA." + path); }

    /// A project of a made-up plan of two compartments, with the districts "1" and "2" over them in ARE_REV.
    void StartWithTwoDistricts();

    /// The stand groups of the project and their hectares, as the model counts them.
    std::pair<int, double> Groups()
    {
        const QString count = Data("Layers.ARE_DET.Count");
        const QString hectares = shell.Script("World.ObjectModel.DATA.Layers.ARE_DET.SumProperty(\"Plocha\", \"-4\")");
        return {count.toInt(), QString(hectares).replace(',', '.').toDouble()};
    }

    /// The colours of the stand groups on the map, in order. Non-forest land, which the made-up plan numbers from
    /// 101, has no storeys to take a colour from.
    std::vector<int> Colours()
    {
        auto* layers = As<TEntity>(
            As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
        const auto* groups = As<TEntity>(layers->FindElementName("ARE_DET"));
        std::vector<int> colours;
        for (int i = 0; i < groups->Count(); ++i) {
            if (const auto* group = As<Tgis_PorostniSkupina>(groups->Get(i)); group && group->GetName() != "101")
                colours.push_back(group->FBarva);
        }
        std::ranges::sort(colours);
        return colours;
    }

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
    const QStringList labelLayers{"TXT_PSK", "TXT_POR", "TXT_DIL", "TXT_ODD"};
    QStringList planLabels;
    for (const QString& labels : labelLayers)
        planLabels.append(Data("Layers." + labels + ".Count"));
    const std::vector<int> planColours = Colours();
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
    // Each unit has its label once: those of the units that the layer replaced are gone.
    for (int i = 0; i < labelLayers.size(); ++i)
        EXPECT_EQ(Data("Layers." + labelLayers[i] + ".Count"), planLabels[i]) << labelLayers[i].toStdString();
    EXPECT_NE(Data("Layers.LIN_DET.Count"), "0");
    // The stand map keeps the colours of the ages that the project's plan holds.
    EXPECT_EQ(Colours(), planColours);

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

// The import replaces the areas and borders of the groups too: borders drawn into a project without a plan are
// asked about, and Ne keeps them.
TEST_F(LayerImport, BordersDrawnWithoutAPlanAreReplacedOnlyAfterTheQuestion)
{
    WriteMadeUpPlan(shell.folder.Path("plan.xml"), 1, 2, shell.folder.Path("plan.geojson"));
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("psk.shp"), shell.folder.Path("plan.geojson")});
    shell.Script("ActiveElement = World.ObjectModel.DATA.Layers.LIN_DET\nCreateElement(TKavonLineElement, Drawn)");
    ASSERT_EQ(Data("Layers.LIN_DET.Count").toStdString(), "1");

    shell.prompt.QueueAnswer(Answer::No);
    Choose("10_Forest.ryn", {shell.folder.Path("psk.shp"), presets});
    EXPECT_EQ(shell.prompt.Texts().last().toStdString(), "Import nahradí porostní skupiny tohoto projektu. Pokračovat?");
    EXPECT_EQ(Data("Layers.LIN_DET.Count").toStdString(), "1");
    EXPECT_EQ(Groups().first, 0);

    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("10_Forest.ryn", {shell.folder.Path("psk.shp"), presets});
    EXPECT_GT(Groups().first, 0);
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

/// Owners come in with their parcels only once the whole layer has been read and checked: a layer refused for a
/// later record leaves the owners as they were. The parcel lines and areas that the import puts aside are asked
/// about also where no parcel stands, and Ne keeps them; the owners are found by number and kept, so they are no
/// reason to ask.
TEST_F(LayerImport, AParcelLayerKeepsOwnersAndLinesUntilItIsWhole)
{
    QByteArray layer = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "PARCELA": "57/4", "DRUH": "3", "VLASTNIK": "11"},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,0],[100,100],[0,100],[0,0]]]}},
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "PARCELA": "58", "DRUH": "x", "VLASTNIK": "12"},
  "geometry": {"type": "Polygon", "coordinates": [[[100,0],[200,0],[200,100],[100,100],[100,0]]]}}]})";
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("par.shp"), shell.folder.Write("par.geojson", layer)});
    const QString names = "KATUZE=KATUZE_KOD,PARCELA=PARCELA,DRUH=DRUH,VLASTNIK=VLASTNIK";
    shell.Script("World.ObjectModel.DATA.MAJITELE.CreateMajitelCislo(\"7\")");
    shell.prompt.QueueAnswer(Answer::No);
    Choose("20_Parcels.ryn", {shell.folder.Path("par.shp"), names});
    EXPECT_TRUE(shell.prompt.Texts().last().contains("Data nelze převzít")) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(Data("MAJITELE.Count"), "1");
    EXPECT_EQ(Data("PARCELY.Count"), "0");

    // A line of parcels left without parcels.
    shell.Script("line:TElement = Create(TPolyLineElement, L)\nWorld.ObjectModel.DATA.Layers.LIN_PAR.NextElement = line");
    ASSERT_EQ(Data("Layers.LIN_PAR.Count"), "1");
    const QString question = "Import nahradí parcely tohoto projektu. Pokračovat?";
    // The same layer with the later record mended.
    const QString mended = shell.folder.Write("par2.geojson", layer.replace(R"("DRUH": "x")", R"("DRUH": "4")"));
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("par2.shp"), mended});
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        shell.prompt.QueueAnswer(Answer::No);
        shell.prompt.QueueAnswer(answer);
        const qsizetype before = shell.prompt.Texts().size();
        Choose("20_Parcels.ryn", {shell.folder.Path("par2.shp"), names});
        const QStringList told = shell.prompt.Texts().mid(before);
        EXPECT_TRUE(told.contains(question)) << told.join('|').toStdString();
        const bool replaced = answer == Answer::Yes;
        EXPECT_EQ(Data("Layers.LIN_PAR.Count").toStdString(), replaced ? "0" : "1") << told.join('|').toStdString();
        EXPECT_EQ(Data("PARCELY.Count").toStdString(), replaced ? "1" : "0");
        EXPECT_EQ(Data("MAJITELE.Count").toStdString(), replaced ? "3" : "1");
    }
}

TEST_F(LayerImport, TheFilterEntryReadsTheRecordsOfTheGridAndAsksBeforeItReplacesThem)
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
    // The layer holds what was read, its parts hold the collections of the records.
    const auto records = [&] {
        auto* layers = As<TEntity>(
            As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
        auto* layer = As<TEntity>(layers->FindElementName("Filtr psk.shp"));
        int count = 0;
        for (auto* read : layer ? layer->ElementsOf<TEntity>() : std::vector<TEntity*>{}) {
            for (auto* part : read->ElementsOf<TEntity>()) {
                for (auto* collection : part->ElementsOf<TEntity>())
                    count += collection->Count();
            }
        }
        return count;
    };
    // Sub-compartment A, stand a: one row of the compartment's groups.
    const int read = records();
    EXPECT_GT(read, 0) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "True");

    // The file read again asks before it replaces that layer, which the planner may have worked on since: Ne
    // leaves it, and shows no grid.
    const QString question = "Import nahradí vrstvu Filtr psk.shp tohoto projektu. Pokračovat?";
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    {
        const ModalOperator none([](QDialog& dialog) { ADD_FAILURE() << "a grid after Ne"; dialog.reject(); });
        shell.prompt.QueueAnswer(Answer::No);
        Choose("30_Filter.ryn", {shell.folder.Path("psk.shp")});
        EXPECT_EQ(shell.prompt.Texts().last().toStdString(), question.toStdString());
        EXPECT_EQ(records(), read);
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
    }

    // After Ano, the grid cancelled, and a grid that no record matches, leave that layer as it was; the second
    // says so.
    for (const QString& value : {QString(), QString("Z")}) {
        const ModalOperator again([&](QDialog& dialog) {
            if (value.isEmpty())
                return dialog.reject();
            auto* grid = dialog.findChild<QTableWidget*>("SG");
            grid->setItem(1, 0, new QTableWidgetItem(value));
            grid->setItem(1, 1, new QTableWidgetItem("a"));
            dialog.accept();
        });
        const qsizetype before = shell.prompt.Texts().size();
        shell.prompt.QueueAnswer(Answer::Yes);
        Choose("30_Filter.ryn", {shell.folder.Path("psk.shp"), "DIL,POR"});
        EXPECT_EQ(shell.prompt.Texts().value(before + 1).toStdString(), question.toStdString());
        EXPECT_EQ(records(), read) << value.toStdString();
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False") << value.toStdString();
        const QStringList told = shell.prompt.Texts().mid(before + 3);
        EXPECT_EQ(told.join('|').toStdString(),
                  value.isEmpty() ? "" : ("Podmínce neodpovídá žádný záznam vrstvy " + shell.folder.Path("psk.shp")).toStdString());
    }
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

/// A layer file that cannot be read is told once, with no count of the layer that stands as before; a project that
/// lacked the layers, as one from elsewhere may, is not given them, empty.
TEST_F(LayerImport, ADamagedLayerFileIsToldWithoutACount)
{
    const QString cut = shell.folder.Write("cut.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"ZNACKA": "1"}, "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,)");
    const auto layerNames = [&] {
        return shell.Script("s:STRING = ','\nFOR l IN World.ObjectModel.DATA.Layers\n  s = {s + l.Name + ','}\nEND\ns");
    };
    struct Import {
        QString entry;
        QStringList texts;
        QStringList layers;
    };
    const Import imports[] = {
        {"16_Thematic.ryn", {cut, "SRF", "ZNACKA=Znacka"}, {"ARE_SRF", "PNT_SRF"}},
        {"16_Thematic.ryn", {cut, "REV", "REV=NAZEV"}, {"ARE_REV", "LIN_REV"}},
        {"15_Harvest.ryn", {cut, presets}, {"ARE_TEZ", "PNT_TEZ"}},
    };
    for (const bool lacking : {false, true}) {
        for (const Import& each : imports) {
            if (lacking) {
                for (const QString& layer : each.layers)
                    shell.Script("World.ObjectModel.DATA.Layers." + layer + ".Free()");
            }
            const qsizetype before = shell.prompt.Texts().size();
            Choose(each.entry, each.texts);
            // What the entry asks comes before what it tells.
            const QStringList told = shell.prompt.Texts().mid(before);
            EXPECT_TRUE(told.last().contains("nelze přečíst jako vrstvu")) << each.entry.toStdString() << ": "
                                                                           << told.join('|').toStdString();
            EXPECT_TRUE(told.filter("ve vrstvě").isEmpty())
                << each.entry.toStdString() << ": " << told.join('|').toStdString();
            for (const QString& layer : each.layers)
                EXPECT_EQ(layerNames().contains("," + layer + ","), !lacking) << layer.toStdString();
        }
    }

    // A shapefile cut in half still lists its records, but their shapes are gone: no parcel of it comes in, by
    // either entry that reads parcels or a filtered layer.
    const QString source = shell.folder.Write("par.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "PARCELA": "57/4", "ODD": 1},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,0],[100,100],[0,100],[0,0]]]}},
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "PARCELA": "58", "ODD": 1},
  "geometry": {"type": "Polygon", "coordinates": [[[100,0],[200,0],[200,100],[100,100],[100,0]]]}}]})");
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("par.shp"), source});
    QFile shapes(shell.folder.Path("par.shp"));
    ASSERT_TRUE(shapes.open(QIODevice::ReadWrite));
    ASSERT_TRUE(shapes.resize(shapes.size() / 2));
    shapes.close();
    const qsizetype before = shell.prompt.Texts().size();
    Choose("20_Parcels.ryn", {shell.folder.Path("par.shp"), "KATUZE=KATUZE_KOD,PARCELA=PARCELA"});
    EXPECT_EQ(Data("PARCELY.Count"), "0");
    EXPECT_TRUE(shell.prompt.Texts().last().contains("je poškozený")) << shell.prompt.Texts().mid(before).join('|').toStdString();
    const ModalOperator user([](QDialog& dialog) {
        dialog.findChild<QTableWidget*>("SG")->setItem(1, 0, new QTableWidgetItem("1"));
        dialog.accept();
    });
    Choose("30_Filter.ryn", {shell.folder.Path("par.shp"), "ODD"});
    EXPECT_TRUE(shell.prompt.Texts().last().contains("je poškozený")) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.Layers.FindOrCreateElement(\"TRectEntity\", \"Filtr par.shp\").Count"), "0");
}

/// Forest types read from a layer file go into ARE_LT, and "Soupis typologie" lists the stand groups by them:
/// a group across the border of two types counts in each with its own share.
TEST_F(LayerImport, TheTypologyListRunsOnForestTypesReadFromALayer)
{
    WriteMadeUpPlan(shell.folder.Path("plan.xml"), 1);
    shell.prompt.QueueText(shell.folder.Path("plan.xml"));
    shell.tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
    shell.Settle();
    auto* layers = As<TEntity>(
        As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
    auto* groups = As<TRectEntity>(layers->FindElementName("ARE_DET"));
    const TDoubleRect all = groups->GetDoubleRect();
    const double middle = (all.MinX + all.MaxX) / 2;

    // West of the middle the type 1A1, east of it 2B1; each read with its set and management set.
    QJsonArray features;
    const Path west{{all.MinX - 1, all.MinY - 1},
                    {middle, all.MinY - 1},
                    {middle, all.MaxY + 1},
                    {all.MinX - 1, all.MaxY + 1}};
    const Path east{{middle, all.MinY - 1},
                    {all.MaxX + 1, all.MinY - 1},
                    {all.MaxX + 1, all.MaxY + 1},
                    {middle, all.MaxY + 1}};
    for (const auto& [ring, type] : {std::pair(west, "1A"), std::pair(east, "2B")}) {
        QJsonArray coordinates;
        for (const TDoubleCoord point : ClosedRing(ring))
            coordinates.append(QJsonArray{point.X, point.Y});
        features.append(QJsonObject{
            {"type", "Feature"},
            {"properties",
             QJsonObject{{"LT", QString(type) + "1"}, {"SLT", type}, {"CHS", 1}, {"PCHS", "a"}}},
            {"geometry", QJsonObject{{"type", "Polygon"}, {"coordinates", QJsonArray{coordinates}}}}});
    }
    shell.folder.Write(
        "lt.geojson",
        QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}}).toJson());
    RunGdal("ogr2ogr",
            {"-f", "ESRI Shapefile", shell.folder.Path("lt.shp"), shell.folder.Path("lt.geojson")});
    Choose("16_Thematic.ryn", {shell.folder.Path("lt.shp"), "LT", "LT=LT,SLT=SLT,CHS=CHS,PCHS=PCHS"});
    ASSERT_EQ(shell.prompt.Texts().last(), u"Ploch ve vrstvě: 2");

    // What GEOS finds of the groups on each side.
    Geos geos;
    double westArea = 0;
    double ground = 0;
    for (TElement* group : groups->ElementsView()) {
        ground += GeometryOf<TAreaElement>(group)->GetArea();
        for (TAreaElement* part : GeometryOf<TAreaElement>(group)->Parts()) {
            const std::vector<Path> rings = part->Rings();
            for (size_t i = 0; i < rings.size(); ++i)
                westArea += (i == 0 ? 1 : -1) * geos.SharedArea(geos.Polygon(rings[i]), geos.Polygon(west));
        }
    }
    ASSERT_GT(westArea, 1000);
    ASSERT_GT(ground - westArea, 1000);

    shell.tool->ExecuteScript("KIB\\Sestavy\\6_SoupisTypologie.ryn");
    shell.Settle();
    ASSERT_EQ(shell.prompt.Texts().last(), "Hotovo") << shell.prompt.Texts().join('|').toStdString();
    const Worksheet& sheet = ExcelAplikace()->Workbooks.back()->Book().Sheet(0);
    // The SLT table, then after an empty row the LT one.
    EXPECT_EQ(sheet.Text(2, 0), "1A");
    EXPECT_EQ(sheet.Text(2, 1), "1");
    EXPECT_EQ(sheet.Text(2, 2), "a");
    EXPECT_EQ(sheet.Text(3, 0), "2B");
    EXPECT_EQ(sheet.Text(4, 0), "SUMA");
    EXPECT_NEAR(sheet.Number(2, 3), westArea / 10000, 0.001);
    EXPECT_NEAR(sheet.Number(3, 3), (ground - westArea) / 10000, 0.001);
    EXPECT_NEAR(sheet.Number(4, 1), ground / 10000, 0.001);
    EXPECT_EQ(sheet.Text(6, 0), "LT");
    EXPECT_EQ(sheet.Text(7, 0), "1A1");
    EXPECT_EQ(sheet.Text(8, 0), "2B1");
    zavriVsechnySesity();

    // A planner's machine without a spreadsheet program: the saved workbook is told as not opened.
    struct AttendedPrompt : ScriptedPrompt {
        bool IsAttended() const override { return true; }
    } planner;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", shell.folder.Path("bez programů").toUtf8());
    shell.tool->ExecuteScript("KIB\\Sestavy\\6_SoupisTypologie.ryn");
    shell.Settle();
    qputenv("PATH", path);
    EXPECT_TRUE(planner.Texts().filter("Nelze spustit tabulkový procesor pro soubor ").size() == 1 &&
                planner.Texts().last() == "Hotovo")
        << planner.Texts().join('|').toStdString();
    zavriVsechnySesity();

    // A disk that cannot take the workbook: the failure is told, the list is not said to be done, and an
    // unattended run ends as failed.
    const qsizetype before = planner.Texts().size();
    ClearReportedFailure();
    {
        const FullDisk full;
        shell.tool->ExecuteScript("KIB\\Sestavy\\6_SoupisTypologie.ryn");
        shell.Settle();
    }
    const QStringList told = planner.Texts().mid(before);
    EXPECT_TRUE(told.size() == 1 && told[0].startsWith("Nepodařilo se uložení do souboru "))
        << told.join('|').toStdString();
    EXPECT_TRUE(FailureReported());
    ClearReportedFailure();
    zavriVsechnySesity();
}

TEST_F(LayerImport, ContoursGiveTheTerrainAndItsMap)
{
    WriteContours(shell.folder);

    // Without heights in the attribute named, nothing changes: a project without the layers of contours and
    // terrain, as one from elsewhere may be, is not given them empty.
    auto* layers = As<TEntity>(
        As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
    for (const char* name : {"LIN_VRS", "ARE_TERRAIN"})
        Free(layers->FindElementName(name));
    Choose("40_Contours.ryn", {shell.folder.Path("vrs.shp"), "JINA"});
    EXPECT_TRUE(shell.prompt.Texts().last().contains("JINA")) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(layers->FindElementName("LIN_VRS"), nullptr);
    EXPECT_EQ(layers->FindElementName("ARE_TERRAIN"), nullptr);

    Choose("40_Contours.ryn", {shell.folder.Path("vrs.shp"), "VYSKA"});
    EXPECT_EQ(Data("Layers.LIN_VRS.Count"), "3");
    EXPECT_NE(Data("Layers.ARE_TERRAIN.Count"), "0");
    EXPECT_TRUE(shell.prompt.Texts().last().startsWith(u"Model terénu: trojúhelníků ")) << shell.prompt.Texts().last().toStdString();
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.MapName"), u"Terén");
}

/// The borders of a layer of lines, or of the areas of a layer, each as its vertices from the lower end.
std::set<QString> Borders(TElement* layer)
{
    const Owned<TOwnerEntity> holder = New<TOwnerEntity>();
    auto* lines = holder->Add<TOwnerEntity>();
    ExtractLines(layer, *lines, false);
    std::set<QString> borders;
    for (TPolyLineElement* line : lines->ElementsOf<TPolyLineElement>()) {
        Path points = line->Coords();
        if (std::ranges::lexicographical_compare(
                points | std::views::reverse, points,
                [](TDoubleCoord a, TDoubleCoord b) { return std::pair(a.X, a.Y) < std::pair(b.X, b.Y); }))
            std::ranges::reverse(points);
        QStringList text;
        for (const TDoubleCoord point : points)
            text << QString::number(point.X, 'f', 2) + " " + QString::number(point.Y, 'f', 2);
        borders.insert(text.join(','));
    }
    return borders;
}

/// What one set of borders has that the other lacks, for a failure message.
std::string Unlike(const std::set<QString>& one, const std::set<QString>& other)
{
    QStringList told;
    for (const auto& [from, to, sign] : {std::tuple(&one, &other, "+"), std::tuple(&other, &one, "-")}) {
        for (const QString& border : *from) {
            if (!to->contains(border))
                told << sign + border;
        }
    }
    return QString("%1 against %2: %3")
        .arg(one.size())
        .arg(other.size())
        .arg(told.mid(0, 4).join(" | "))
        .toStdString();
}

/// Writes the districts as "rev.shp", strips from west to east across the stand groups, named in NAZEV. A
/// name after the strips gets a square away from the plan.
void WriteDistricts(const RunningShell& shell, const QStringList& names, int strips)
{
    auto* layers = As<TEntity>(
        As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
    const TDoubleRect all = As<TRectEntity>(layers->FindElementName("ARE_DET"))->GetDoubleRect();
    const double width = (all.MaxX - all.MinX) / strips;
    QJsonArray features;
    for (int i = 0; i < names.size(); ++i) {
        const double from = i < strips ? all.MinX + i * width - (i == 0) : all.MaxX + 1000;
        const double to = i < strips ? all.MinX + (i + 1) * width + (i == strips - 1) : all.MaxX + 1100;
        const double low = i < strips ? all.MinY - 1 : all.MinY;
        const double high = i < strips ? all.MaxY + 1 : all.MinY + 100;
        const QJsonArray ring{QJsonArray{from, low}, QJsonArray{to, low}, QJsonArray{to, high},
                              QJsonArray{from, high}, QJsonArray{from, low}};
        features.append(
            QJsonObject{{"type", "Feature"},
                        {"properties", QJsonObject{{"NAZEV", names[i]}}},
                        {"geometry", QJsonObject{{"type", "Polygon"}, {"coordinates", QJsonArray{ring}}}}});
    }
    const QString source = shell.folder.Write(
        "rev.geojson",
        QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}}).toJson());
    RunGdal("ogr2ogr",
            {"-f", "ESRI Shapefile", "-lco", "ENCODING=CP1250", shell.folder.Path("rev.shp"), source});
}

/// Notes whether the target folder was still empty when the refusal was told.
class WatchingPrompt : public ScriptedPrompt {
public:
    explicit WatchingPrompt(QString folder) : folder_(std::move(folder)) {}

    void Show(MessageKind kind, const QString& text, const QString& title) override
    {
        if (text.contains("nebyly zapsány"))
            emptyWhenRefused = QDir(folder_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
        ScriptedPrompt::Show(kind, text, title);
    }

    std::optional<bool> emptyWhenRefused;

private:
    QString folder_;
};

void LayerImport::StartWithTwoDistricts()
{
    shell.Start({shell.WriteProject("Les")});
    WriteMadeUpPlan(shell.folder.Path("plan.xml"), 2);
    shell.prompt.QueueText(shell.folder.Path("plan.xml"));
    shell.tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
    shell.Settle();
    WriteDistricts(shell, {"1", "2"}, 2);
    Choose("16_Thematic.ryn", {shell.folder.Path("rev.shp"), "REV", "REV=NAZEV"});
}

/// Each district of "Import vrstev" becomes a project of its own that opens with the district's stand groups
/// and exactly their borders, and the districts together hold all of them: as imported, where each group has
/// a ring of its own, and after "Přeplochovat", where neighbours share their borders.
TEST_F(LayerImport, DividingByDistrictsGivesEachProjectItsGroupsWithTheirBorders)
{
    const struct {
        QStringList names;
        int strips;
        bool rebuilt;
        QStringList folders;
        QString refused;
    } cases[] = {
        {{"Horni", "Dolni", "../x"}, 2, false, {"Horni", "Dolni"}, "../x"},
        {{"1", "2"}, 2, true, {"1", "2"}, {}},
        {{"Lesy", "3", "lesy"}, 2, false, {"3"}, "Lesy"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.names.join(',').toStdString());
        shell.Start({shell.WriteProject("Les")});
        WriteMadeUpPlan(shell.folder.Path("plan.xml"), 2);
        shell.prompt.QueueText(shell.folder.Path("plan.xml"));
        shell.tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
        shell.Settle();
        if (each.rebuilt) {
            shell.tool->ExecuteScript("KIB\\Etc\\Editor\\RebuildAreas.ryn");
            shell.Settle();
        }
        auto* layers = As<TEntity>(
            As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
        const int groups = As<TEntity>(layers->FindElementName("ARE_DET"))->Count();
        const int labels = As<TEntity>(layers->FindElementName("TXT_PSK"))->Count();
        const std::set<QString> lines = Borders(layers->FindElementName("LIN_DET"));
        ASSERT_GT(groups, 0);
        ASSERT_TRUE(lines == Borders(layers->FindElementName("ARE_DET")))
            << Unlike(lines, Borders(layers->FindElementName("ARE_DET")));
        WriteDistricts(shell, each.names, each.strips);
        Choose("16_Thematic.ryn", {shell.folder.Path("rev.shp"), "REV", "REV=NAZEV"});

        const QString target = shell.folder.Path("Revíry " + each.names.first());
        QDir().mkpath(target);
        {
            WatchingPrompt watch(target);
            watch.QueueText(target);
            shell.tool->ExecuteScript("KIB\\Etc\\Div\\Deleni\\10_Revir.ryn");
            shell.Settle();
            if (each.refused.isEmpty()) {
                EXPECT_FALSE(watch.emptyWhenRefused.has_value()) << watch.Texts().join('|').toStdString();
            } else {
                EXPECT_EQ(watch.emptyWhenRefused, true) << watch.Texts().join('|').toStdString();
                EXPECT_EQ(watch.Texts().filter("nebyly zapsány: " + each.refused).size(), 1)
                    << watch.Texts().join('|').toStdString();
            }
        }
        QStringList written = QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList expected = each.folders;
        written.sort();
        expected.sort();
        EXPECT_EQ(written, expected);
        EXPECT_FALSE(QFile::exists(shell.folder.Path("x")));

        int together = 0;
        int labelsTogether = 0;
        std::set<QString> allBorders;
        for (const QString& name : each.folders) {
            const QString project = target + "/" + name + "/Revir.ZPR";
            ASSERT_TRUE(QFile::exists(project)) << project.toStdString();
            shell.Start({project});
            auto* part = As<TEntity>(As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))
                                         ->FindElementName("Layers"));
            auto* partGroups = As<TEntity>(part->FindElementName("ARE_DET"));
            EXPECT_GT(partGroups->Count(), 0) << name.toStdString();
            together += partGroups->Count();
            // The labels of the groups go with them.
            const int partLabels = As<TEntity>(part->FindElementName("TXT_PSK"))->Count();
            EXPECT_GT(partLabels, 0) << name.toStdString();
            labelsTogether += partLabels;
            const std::set<QString> partLines = Borders(part->FindElementName("LIN_DET"));
            EXPECT_FALSE(partLines.empty()) << name.toStdString();
            EXPECT_TRUE(partLines == Borders(partGroups))
                << name.toStdString() << " " << Unlike(partLines, Borders(partGroups));
            allBorders.insert(partLines.begin(), partLines.end());
        }
        if (each.refused.isEmpty()) {
            EXPECT_EQ(together, groups);
            EXPECT_EQ(labelsTogether, labels);
            EXPECT_TRUE(allBorders == lines) << Unlike(allBorders, lines);
        }
    }
}

/// A division whose districts cannot all be written tells why, and not that their projects are in the folder: when
/// none is written, that none is, and when some are, how many.
TEST_F(LayerImport, ADivisionThatCannotWriteEveryDistrictSaysSo)
{
    StartWithTwoDistricts();
    const auto divide = [this](const QString& target) {
        ScriptedPrompt watch;
        watch.QueueText(target);
        shell.tool->ExecuteScript("KIB\\Etc\\Div\\Deleni\\10_Revir.ryn");
        shell.Settle();
        EXPECT_EQ(watch.Texts().filter("jsou ve složce").size(), 0) << watch.Texts().join('|').toStdString();
        return watch.Texts();
    };

    // A folder of the districts that cannot be made: a file in its place or in its path, a drive of a Windows
    // machine. The planner is told once, and why.
    const struct {
        QString target;
        QString why;
    } unmade[] = {
        {shell.folder.Write("Revíry", ""), "Soubor již existuje"},
        {shell.folder.Path("Revíry/Les"), "Část cesty není složka"},
        {"X:\\Revíry", "X: je místo počítače s Windows, které na tomto počítači není"},
    };
    for (const auto& [target, why] : unmade) {
        SCOPED_TRACE(target.toStdString());
        ClearReportedFailure();
        const QStringList told = divide(target).filter(target);
        EXPECT_EQ(told.join('|').toStdString(),
                  ("Cílová složka: " + target + " nenalezena!!!\nSložku nelze vytvořit: " + why + ".")
                      .toStdString());
        // An unattended run ends as failed; its script goes on.
        EXPECT_TRUE(FailureReported());
        EXPECT_FALSE(FailureEndsRun());
        ClearReportedFailure();
    }
    EXPECT_TRUE(QFileInfo(shell.folder.Path("Revíry")).isFile());

    // A file where the second district's folder would go.
    shell.folder.Write("Polovina/2", "");
    const QString half = shell.folder.Path("Polovina");
    const QStringList told = divide(half);
    EXPECT_EQ(told.filter("Zapsán jen 1 z 2 projektů revírů do složky " + half).size(), 1)
        << told.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(half + "/1/Revir.ZPR"));
    EXPECT_TRUE(QFileInfo(half + "/2").isFile());
}

/// A district's project file is written only once its data file is: a district whose data cannot be written
/// leaves no project that would open without them, and the other districts are written whole.
TEST_F(LayerImport, ADistrictWhoseDataCannotBeWrittenGetsNoProjectFile)
{
    StartWithTwoDistricts();
    // A folder where the first district's data file would go.
    const QString target = shell.folder.Path("Revíry");
    QDir().mkpath(target + "/1/Revir.zrn");
    ScriptedPrompt watch;
    watch.QueueText(target);
    shell.tool->ExecuteScript("KIB\\Etc\\Div\\Deleni\\10_Revir.ryn");
    shell.Settle();

    EXPECT_EQ(watch.Texts().filter("Zapsán jen 1 z 2 projektů revírů do složky " + target).size(), 1)
        << watch.Texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + "/1/Revir.ZPR"));
    EXPECT_TRUE(QFileInfo(target + "/1/Revir.zrn").isDir());
    shell.Start({target + "/2/Revir.ZPR"});
    auto* part = As<TEntity>(
        As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
    EXPECT_GT(As<TEntity>(part->FindElementName("ARE_DET"))->Count(), 0);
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

/// Stand groups read from a layer file look on the map as those of their plan: past 1:20,000 the stand map
/// draws the groups without borders and the compartments with heavy ones, and the groups' borders are of the
/// kind that the kinds table gives them.
TEST_F(LayerImportInWindow, StandGroupsFromALayerLookAsThoseOfTheirPlan)
{
    WriteMadeUpPlan(folder.Path("plan.xml"), 2, 2, folder.Path("plan.geojson"));
    const auto borderKinds = [&] {
        std::set<std::tuple<int, int, int>> kinds;
        for (const TKavonLineElement* line : Layer("LIN_DET").ElementsOf<TKavonLineElement>())
            kinds.insert({line->FDruh, line->FBarva, line->FZnacka});
        return kinds;
    };
    // An area that no border lines bound is outlined in black.
    const auto blackInOverview = [&] {
        LookAt({Layer("ARE_DET").GetCenterX(), Layer("ARE_DET").GetCenterY()}, 10);
        return PixelsOf(Qt::black);
    };
    prompt.QueueText(folder.Path("plan.xml"));
    tool->ExecuteScript("KIB\\Import\\10_Plan.ryn");
    Settle();
    const auto planKinds = borderKinds();
    ASSERT_FALSE(planKinds.empty()) << prompt.Texts().join('|').toStdString();
    const int planBlack = blackInOverview();

    prompt.QueueText(folder.Path("plan.geojson"));
    prompt.QueueText("LHC=LHC,ODD=ODD,DIL=DIL,POR=POR,PSK=PSK");
    prompt.QueueAnswer(Answer::Yes);
    tool->ExecuteScript("KIB\\ImportLayers\\10_Forest.ryn");
    Settle();
    EXPECT_EQ(borderKinds(), planKinds);
    EXPECT_NEAR(blackInOverview(), planBlack, planBlack / 20 + 10);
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
