/*
 * Runs the builders that turn shapefiles into forest, parcel, harvest, district and hatching
 * elements, together with the filter dialog and the search for stand groups under harvest areas.
 * The test data are mostly rows of text written as GeoJSON into a temporary folder and converted
 * by ogr2ogr, which these tests therefore need. A builder gets the file paths as a list, its
 * column names as properties and a model or layer to fill; the tests then read the units back from
 * there. One fixture sets the builders up in C++, the other through scripts that receive elements
 * by handle. Failures show in the builder's error value and in the texts that the scripted prompt
 * records.
 */
#include "app/geomtools/models/condition_filter.h"
#include "app/geomtools/models/forest_builder.h"
#include "app/geomtools/models/parcel_builder.h"
#include "app/geomtools/models/thematic_builders.h"
#include "app/mapview/elements/forest_areas.h"
#include "app/geomtools/register.h"
#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/forest/divisions.h"
#include "app/gis/forest/forest_model.h"
#include "app/mapview/register_content.h"
#include "app/scripttools/register.h"
#include "geo/space/collections.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "platform/widgets/modal.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kib {
namespace {

using test::RunGdal;
using test::TempFolder;

/// The units of the class anywhere under the element.
template <class T>
std::vector<T*> UnitsOf(TEntity& root)
{
    std::vector<T*> found;
    // A std::function, because the lambda calls itself. A unit is collected before its children
    // are visited, so parents come before what they hold, and a match does not stop the descent.
    const std::function<void(TElement*)> walk = [&](TElement* element) {
        if (T* unit = As<T>(element))
            found.push_back(unit);
        // The walk goes down through elements of this class and no others; a unit held by any
        // other kind of element is not found.
        if (auto* items = As<Tgis_ItemsForestUnit>(element)) {
            for (Tgis_ForestUnit* child : items->ItemsOf())
                walk(child);
        }
    };
    // The root itself is not tested, just what lies under it.
    for (TElement* element : root.ElementsView())
        walk(element);
    return found;
}

/// A layer file of a feature a row, each with the attributes of its row and the shape that `shape` gives it.
QString LayerFile(const TempFolder& folder, const QString& name, const QStringList& fields,
                  const std::vector<QStringList>& rows, const std::function<QJsonObject(double i)>& shape)
{
    QJsonArray features;
    for (size_t i = 0; i < rows.size(); ++i) {
        QJsonObject properties;
        // QStringList::value gives an empty string past the end of a row, so a row may be shorter
        // than the fields. The values are written as JSON strings, so even numbers reach the
        // builder as text columns.
        for (int f = 0; f < fields.size(); ++f)
            properties[fields[f]] = rows[i].value(f);
        // The shape is asked for by row index, which is how the helpers below place each feature
        // by its row.
        features.append(
            QJsonObject{{"type", "Feature"}, {"properties", properties}, {"geometry", shape(double(i))}});
    }
    const QString source = folder.Write(name + ".geojson",
                                        QJsonDocument(QJsonObject{{"type", "FeatureCollection"},
                                                                  {"features", features}})
                                            .toJson());
    // As Czech data come: in Windows-1250, which the .cpg file names.
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", "-lco", "ENCODING=CP1250", folder.Path(name + ".shp"), source});
    return folder.Path(name + ".shp");
}

/// A layer file of squares of 100 m, one a row, each with the attributes of its row.
QString SquaresFile(const TempFolder& folder, const QString& name, const QStringList& fields,
                    const std::vector<QStringList>& rows)
{
    // Row i covers x from 200i to 200i + 100, so row 2 spans 400 to 500. The gap of 100 keeps
    // neighbours from touching, and each square is 10000 square metres, the 1 ha that the tests
    // count in.
    return LayerFile(folder, name, fields, rows, [](double i) {
        const double x = i * 200;
        // The ring repeats its first point at the end, as GeoJSON requires of a polygon.
        const QJsonArray ring{QJsonArray{x, 0}, QJsonArray{x + 100, 0}, QJsonArray{x + 100, 100},
                              QJsonArray{x, 100}, QJsonArray{x, 0}};
        return QJsonObject{{"type", "Polygon"}, {"coordinates", QJsonArray{ring}}};
    });
}

/// A layer file of points 50 m apart, one a row, each with the attributes of its row.
QString PointsFile(const TempFolder& folder, const QString& name, const QStringList& fields,
                   const std::vector<QStringList>& rows)
{
    return LayerFile(folder, name, fields, rows, [](double i) {
        return QJsonObject{{"type", "Point"}, {"coordinates", QJsonArray{i * 50, 10}}};
    });
}

class ModelBuilders : public testing::Test {
protected:
    // Member initialisers run before this body, so the forest and the areas layer are already made
    // when the tools are registered; the builders are created afterwards, inside the tests.
    ModelBuilders() { RegisterGeomTools(); }

    /// A builder reading the layer items, with the designation attributes of make-plan's areas.
    Owned<TCreateForestModel> ForestBuilder(const QStringList& items)
    {
        Owned<TCreateForestModel> builder = New<TCreateForestModel>();
        builder->FComment = "Import vrstev";
        // The list of files is added to the builder itself, so it needs no owner of its own here.
        builder->FDataModel = builder->Add<TStringListElement>();
        for (const QString& item : items)
            builder->FDataModel->AddString(item);
        builder->SetForestModel(forest);
        // A plain pointer is passed, so the layer must outlive the builder's run; as a member of
        // the fixture it does.
        builder->FAreasLayer = areas.Get();
        builder->FLHCPropertyName = "LHC";
        builder->FOddeleniPropertyName = "ODD";
        builder->FDilecPropertyName = "DIL";
        builder->FPorostPropertyName = "POR";
        builder->FSkupinaPropertyName = "PSK";
        // Copies the column "colour" into the property Barva. The square files have no such column
        // and their builds still end without an error, unlike a missing designation column, which
        // is refused.
        builder->GetTransferModel()->AddNameString("colour", "Barva");
        return builder;
    }

    // Declared first and so destroyed last: the files stay in place until the other members are
    // gone.
    const TempFolder folder;
    ScriptedPrompt prompt;
    Owned<Tgis_ForestModel> forest = New<Tgis_ForestModel>();
    Owned<TAreaCollection> areas = New<TAreaCollection>();
};

TEST_F(ModelBuilders, StandGroupsOfAPlanGiveItsCountsAndHectares)
{
    // The plan writer returns the totals of what it wrote, so the expected counts and hectares
    // come from the data and are not repeated here.
    const QJsonObject totals = test::WriteMadeUpPlan(folder.Path("plan.xml"), 3, 2, folder.Path("plan.geojson"));
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", folder.Path("psk.shp"), folder.Path("plan.geojson")});

    Owned<TCreateForestModel> builder = ForestBuilder({folder.Path("psk.shp")});
    builder->DoIt();
    ASSERT_EQ(builder->FError, 0) << prompt.Texts().join('\n').toStdString();

    const auto groups = UnitsOf<Tgis_PorostniSkupina>(*forest);
    // Glades come out as stand groups too, so they are added to the expected number.
    EXPECT_EQ(int(groups.size()), totals["stand_groups"].toInt() + totals["glades"].toInt());
    // Four stands in each of the three compartments.
    EXPECT_EQ(UnitsOf<Tgis_Porost>(*forest).size(), 3u * 4);
    EXPECT_EQ(UnitsOf<Tgis_Oddeleni>(*forest).size(), 3u);
    double hectares = 0;
    for (Tgis_PorostniSkupina* group : groups)
        hectares += group->GetPlocha();
    // The areas are summed from the groups' shapes or values as read back, hence a tolerance of
    // 0.001 ha, which is 10 square metres.
    EXPECT_NEAR(hectares, totals["hectares"].toDouble(), 0.001);
    EXPECT_EQ(areas->Count(), int(groups.size()));
    // The colour got here through the transfer list, the one attribute that the fixture's builder
    // carries across.
    EXPECT_GT(groups.front()->FBarva, 0);
    EXPECT_EQ(groups.front()->Get_LHC()->GetCislo(), 123456);
}

TEST_F(ModelBuilders, DesignationsFollowTheirRules)
{
    const QString file = SquaresFile(folder, "psk", {"LHC", "ODD", "DIL", "POR", "PSK"},
                                     {{"1", "5", "A", "", "1"},     // no stand: a
                                      {"1", "5", "12", "b", "2"},   // no letter: the stand's
                                      {"A1", "5", "_", "c", ""},    // translated
                                      {"205", "6", "C", "a", "3"},
                                      {"X", "7", "C", "a", "4"}});
    Owned<TCreateForestModel> builder = ForestBuilder({file});
    // "A1" is looked up in the translation and becomes unit 101. "X" has no entry there and ends
    // as unit 0, without an error.
    builder->FLHCTranslate = true;
    builder->FLHCTranslateString = "A1=101";
    builder->DoIt();
    ASSERT_EQ(builder->FError, 0);
    QStringList designations;
    // A group whose name equals its class name counts as unnamed and leaves the last part empty,
    // as in "101 5Cc ".
    for (Tgis_PorostniSkupina* group : UnitsOf<Tgis_PorostniSkupina>(*forest))
        designations << QString("%1 %2%3%4 %5")
                            .arg(group->Get_LHC()->GetCislo())
                            .arg(group->Get_Oddeleni()->GetCislo())
                            .arg(group->Get_Dilec()->GetName(), group->Get_Porost()->GetName(),
                                 group->GetName() == group->ClassName() ? QString() : group->GetName());
    // The order of the units in the model does not matter here. As text, "1 5Bb 2" comes before
    // "101 5Cc ", since a space sorts before a digit.
    designations.sort();
    EXPECT_EQ(designations, (QStringList{"0 7Ca 4", "1 5Aa 1", "1 5Bb 2", "101 5Cc ", "205 6Ca 3"}));

    // The sub-compartment and the stand group in the other spelling.
    forest->FreeAll();
    Owned<TCreateForestModel> again = ForestBuilder({file});
    // This flag changes what the third row gives: "_" becomes "-" where the first run took the
    // stand's letter as "C", and the empty stand group becomes "0" where it stayed unnamed.
    again->FJPRL_Translate_SK = true;
    // The translation is needed again, since the row is picked out below by its unit number 101.
    again->FLHCTranslate = true;
    again->FLHCTranslateString = "A1=101";
    again->DoIt();
    Tgis_PorostniSkupina* translated = nullptr;
    for (Tgis_PorostniSkupina* group : UnitsOf<Tgis_PorostniSkupina>(*forest))
        if (group->Get_LHC()->GetCislo() == 101)
            translated = group;
    ASSERT_TRUE(translated);
    EXPECT_EQ(translated->Get_Dilec()->GetName(), "-");
    EXPECT_EQ(translated->GetName(), "0");
}

TEST_F(ModelBuilders, WithoutATransferListTheLayerStaysEmpty)
{
    const QString file = SquaresFile(folder, "psk", {"LHC", "ODD", "DIL", "POR", "PSK"}, {{"1", "1", "A", "a", "1"}});
    Owned<TCreateForestModel> builder = ForestBuilder({file});
    // Drops the one pair that the fixture put in. The forest still gets its stand group, but no
    // area goes into the layer.
    builder->GetTransferModel()->FreeAll();
    builder->DoIt();
    EXPECT_EQ(UnitsOf<Tgis_PorostniSkupina>(*forest).size(), 1u);
    EXPECT_TRUE(areas->NoElements());
}

TEST_F(ModelBuilders, BadLayersChangeNothing)
{
    const QString good = SquaresFile(folder, "psk", {"LHC", "ODD", "DIL", "POR", "PSK"}, {{"1", "1", "A", "a", "1"}});
    // The builder lasts until the end of this statement; the one group and one area that it made
    // stay in the fixture and are the state that each bad file must leave alone.
    ForestBuilder({good})->DoIt();
    const QString noCompartment =
        SquaresFile(folder, "bez", {"LHC", "DIL", "POR", "PSK"}, {{"1", "A", "a", "2"}});
    // The compartment has to be a number, so this text is refused. It also holds a letter outside
    // ASCII, which must come through the file's encoding intact to be found in the message.
    const QString textCompartment =
        SquaresFile(folder, "text", {"LHC", "ODD", "DIL", "POR", "PSK"}, {{"1", "dvě", "A", "a", "2"}});
    folder.Write("damaged.shp", "not a shapefile at all");
    // `named` is what the message has to mention: the missing column, the value that cannot be
    // read, or the file.
    const struct {
        QString file;
        QString named;
    } cases[] = {
        {noCompartment, "ODD"},
        {textCompartment, "dvě"},
        {folder.Path("damaged.shp"), "damaged.shp"},
        {folder.Path("missing.shp"), "missing.shp"},
    };
    for (const auto& [file, named] : cases) {
        // The prompt gathers texts over the whole test, so the number before the run is kept in
        // order to check that this run adds exactly one.
        const qsizetype shown = prompt.Texts().size();
        Owned<TCreateForestModel> builder = ForestBuilder({file});
        builder->DoIt();
        EXPECT_EQ(builder->FError, 1) << file.toStdString();
        ASSERT_EQ(prompt.Texts().size(), shown + 1) << file.toStdString();
        EXPECT_TRUE(prompt.Texts().back().contains(named)) << prompt.Texts().back().toStdString();
        EXPECT_EQ(UnitsOf<Tgis_PorostniSkupina>(*forest).size(), 1u);
        EXPECT_EQ(areas->Count(), 1);
    }
}

TEST_F(ModelBuilders, ParcelsTheirPartsAndSums)
{
    // A layer with a single line and no area. It is listed second below, and the build must
    // neither fail on it nor add anything for it.
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", folder.Path("lines.shp"),
                        folder.Write("lines.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"A": 1}, "geometry": {"type": "LineString", "coordinates": [[0,0],[1,1]]}}]})")});
    // 57/4 comes in groups 1 and 2, with areas 100 and 30 and an owner in the first row only.
    // S12/5b has a letter before its number and one after it. 57 comes twice with equal areas,
    // which matters for the sum.
    const QString file = SquaresFile(folder, "par", {"KU", "SKP", "PAR", "DRUH", "VYM", "VLA"},
                                     {{"600001", "1", "57/4", "pk", "100", "12"},
                                      {"600001", "1", "S12/5b", "GP", "40", "0"},
                                      {"600001", "2", "57/4", "pk", "30", ""},
                                      {"600001", "2", "57", "jiné", "30", ""},
                                      {"600001", "2", "57", "jiné", "30", ""}});
    Owned<Tgis_ParcelModel> parcels = New<Tgis_ParcelModel>();
    Owned<Tgis_Majitele> owners = New<Tgis_Majitele>();
    Owned<TGeometryElementCollection> layer = New<TGeometryElementCollection>();
    Owned<TCreateParcelModel> builder = New<TCreateParcelModel>();
    builder->FDataModel = builder->Add<TStringListElement>();
    builder->FDataModel->AddString(file);
    builder->FDataModel->AddString(folder.Path("lines.shp"));
    builder->SetParcelModel(parcels);
    builder->FMajitele = owners.Get();
    builder->FAreasLayer = layer.Get();
    builder->FKatastrGroup = -1;
    builder->FSkupinaParcelGroup = -1;
    builder->FKatastrPropertyName = "KU";
    builder->FSkupinaParcelPropertyName = "SKP";
    builder->FParcisPropertyName = "PAR";
    // The number and its subdivision share one column, so "57/4" is split into 57 and 4.
    builder->FParcisPodInOne = true;
    builder->FPARSKUKNPropertyName = "DRUH";
    // The kind is read as text: "pk" and "GP" set flags, whatever their case here, while "jiné"
    // sets neither.
    builder->SetPARSKUKNasText(true);
    builder->FVlastnikPropertyName = "VLA";
    builder->GetTransferModel()->AddNameString("VYM", "Vymera");
    builder->DoIt();
    ASSERT_EQ(builder->FError, 0) << prompt.Texts().join('\n').toStdString();

    Tgis_Katastr* unit = parcels->GetKatastrCislo(600001);
    ASSERT_TRUE(unit);
    // Rows with the same number make one parcel even though their groups differ; each row adds a
    // part to it.
    Tgis_Parcela* fiftySeven = parcels->GetParcelaCislo(57, 4, -1);
    ASSERT_TRUE(fiftySeven);
    ASSERT_EQ(fiftySeven->Parts().size(), 2u);
    EXPECT_TRUE(fiftySeven->FPK);
    EXPECT_EQ(fiftySeven->Parts()[0]->FPKCIS, 57);
    // The owner is named by the text of the column. The empty text of the third row leaves its
    // part without one.
    EXPECT_EQ(fiftySeven->Parts()[0]->GetMajitel()->GetName(), "12");
    EXPECT_FALSE(fiftySeven->Parts()[1]->GetMajitel());
    // 100 and then 30: the sum of the parts.
    EXPECT_DOUBLE_EQ(fiftySeven->FVymera, 130);
    // The leading S turns the number negative and the letter after the 5 is dropped, so "S12/5b"
    // is found as -12 and 5.
    Tgis_Parcela* marked = parcels->GetParcelaCislo(-12, 5, -1);
    ASSERT_TRUE(marked);
    // "GP" marks the part, and the parcel gets FPK as well, the same flag that "pk" sets.
    EXPECT_TRUE(marked->Parts()[0]->FGP);
    EXPECT_TRUE(marked->FPK);
    // The second part of 57 equals the parcel's area after the first, so it is not summed.
    Tgis_Parcela* plain = parcels->GetParcelaCislo(57, 0, -1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Parts().size(), 2u);
    EXPECT_DOUBLE_EQ(plain->FVymera, 30);
    EXPECT_FALSE(plain->FPK);
    // One area for each of the five rows; the line adds none.
    EXPECT_EQ(layer->Count(), 5);
    EXPECT_EQ(parcels->GetSkupinaParcelCislo(2)->GetNoParcast(), false);
}

TEST_F(ModelBuilders, HarvestAreasLinkToTheGroupsUnderThemOrNamedByThem)
{
    // Leaves one stand group, "1", on the square at 0, so the first harvest area lies on it and
    // the other two, at 200 and 400, lie on nothing.
    ForestBuilder({SquaresFile(folder, "psk", {"LHC", "ODD", "DIL", "POR", "PSK"}, {{"1", "1", "A", "a", "1"}})})->DoIt();
    // The place goes before the names: the first row names a group 9 but lies on "1" and is linked
    // there. The second lies on nothing, so its names decide, and group "7", which the forest did
    // not have, is made. The third has compartment 0 and gets no link.
    const QString harvest = SquaresFile(folder, "tez", {"LHC", "ODD", "DIL", "POR", "PSK"},
                                        {{"9", "9", "B", "b", "9"}, {"1", "1", "A", "a", "7"}, {"1", "0", "A", "a", "8"}});
    Owned<TAreaCollection> layer = New<TAreaCollection>();
    Owned<TCreateTEZModel> builder = New<TCreateTEZModel>();
    builder->FDataModel = builder->Add<TStringListElement>();
    builder->FDataModel->AddString(harvest);
    builder->SetForestModel(forest);
    builder->FAreasLayer = layer.Get();
    builder->FLHCPropertyName = "LHC";
    builder->FOddeleniPropertyName = "ODD";
    builder->FDilecPropertyName = "DIL";
    builder->FPorostPropertyName = "POR";
    builder->FSkupinaPropertyName = "PSK";
    builder->DoIt();
    ASSERT_EQ(builder->FError, 0);
    // Without a transfer list too, every harvest area is in the layer.
    ASSERT_EQ(layer->Count(), 3);
    // An area without a link gives a null string, which QString compares as equal to the empty
    // one.
    const auto linked = [&](int i) {
        Tgis_PorostniSkupina* group = As<TTEZPlocha>(layer->Get(i))->Get_Skupina();
        return group ? group->GetName() : QString();
    };
    EXPECT_EQ(linked(0), "1");
    EXPECT_EQ(linked(1), "7");
    EXPECT_EQ(linked(2), "");
}

TEST_F(ModelBuilders, TheFilterGridReadsTheRowsItNamesAndKeepsThem)
{
    // The program folder is set for the whole process and not for this test, so the last line of
    // the test sets it back.
    SetProgramFolder(folder.Path());
    const QString file = SquaresFile(folder, "psk", {"KOD", "NAZ"}, {{"1", "x"}, {"2", "y"}, {"12", "z"}, {"2", "w"}});
    const auto fill = [](const std::vector<QStringList>& rows) {
        // The rows are captured by value, because the operator runs later, when the dialog opens,
        // and the list passed to `fill` may be gone by then.
        return [rows](QDialog& dialog) {
            auto* grid = dialog.findChild<QTableWidget*>("SG");
            // Row 0 of the grid is left alone, so the data start at row 1 and one more row is
            // needed than there are conditions.
            grid->setRowCount(int(rows.size()) + 1);
            for (size_t r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    grid->setItem(int(r) + 1, c, new QTableWidgetItem(rows[r][c]));
            // Accepting ends the dialog, so that DoIt can go on with what was typed.
            dialog.accept();
        };
    };
    const auto run = [&](TEntity& output) {
        // A new filter each time, so a grid that comes back on the next run must have been kept
        // outside this object.
        Owned<TConditionFilterDialog> filter = New<TConditionFilterDialog>();
        filter->FFilterProperties = "KOD, NAZ";
        filter->FLayerDescription = "psk.shp";
        filter->FDataDirectory = folder.Path();
        filter->SetOutput(&output);
        filter->DoIt();
        return filter->FCondition;
    };
    Owned<TOwnerEntity> output = New<TOwnerEntity>();
    {
        // The row with an empty cell takes no part; 012 is an integer and goes bare.
        const ModalOperator user(fill({{"1", "x"}, {"012", "z"}, {"2", ""}}));
        // Cells of one row are joined by AND and rows by OR. The letters are quoted while 1 and
        // 012 are not, and 012 keeps its leading zero in the text.
        EXPECT_EQ(run(*output), "@CONDITION=((KOD=1)AND(NAZ='x'))OR((KOD=012)AND(NAZ='z'))");
    }
    ASSERT_EQ(output->Count(), 1);
    // The data hold a part for the layer, whose collection holds the areas read.
    auto* part = As<TEntity>(As<TEntity>(output->Get(0))->Get(0));
    auto* areas = As<TEntity>(part->Get(0));
    // The two areas are 1 with x and 12 with z: the bare 012 matches the value 12. Neither row
    // with 2 is read, because its condition had an empty cell.
    EXPECT_EQ(areas->Count(), 2);
    {
        // The grid comes back as it was left; accepting it again reads the same.
        const ModalOperator user([](QDialog& dialog) {
            auto* grid = dialog.findChild<QTableWidget*>("SG");
            // The heading row and the two complete rows; the row with the empty cell was not kept.
            EXPECT_EQ(grid->rowCount(), 3);
            EXPECT_EQ(grid->item(2, 0)->text(), "012");
            dialog.accept();
        });
        EXPECT_EQ(run(*output), "@CONDITION=((KOD=1)AND(NAZ='x'))OR((KOD=012)AND(NAZ='z'))");
    }
    // A further run adds its data to the output beside the earlier ones and does not replace them.
    EXPECT_EQ(output->Count(), 2);
    {
        // A quote would change the condition: the grid is refused, and nothing is read.
        const ModalOperator user(fill({{"2", "y') OR (KOD=2"}}));
        // The answer is not used here; what counts is the message and that the output still has
        // two entries.
        run(*output);
    }
    EXPECT_TRUE(prompt.Texts().last().contains("apostrof"));
    EXPECT_EQ(output->Count(), 2);
    SetProgramFolder({});
}

TEST_F(ModelBuilders, DistrictsAndTheirUnitsByName)
{
    const QString file = SquaresFile(folder, "rev", {"REV", "LU"}, {{"12", "1"}, {"12", "2"}, {"14", "1"}});
    Owned<TAreaCollection> layer = New<TAreaCollection>();
    Owned<TCreateLU> builder = New<TCreateLU>();
    builder->FDataModel = builder->Add<TStringListElement>();
    builder->FDataModel->AddString(file);
    builder->FAreasLayer = layer.Get();
    // Areas are gathered into districts by the text of this column, and within a district into
    // units by the next one.
    builder->FRevPropertyName = "REV";
    builder->FLUPropertyName = "LU";
    builder->DoIt();
    // Two areas of district 12 make one district of both; unit 1 of 12 and unit 1 of 14 are two units.
    ASSERT_EQ(layer->Count(), 2);
    auto* twelve = As<Tgis_LS>(layer->Get(0));
    EXPECT_EQ(twelve->GetName(), "12");
    // The units of district 12 are 1 and 2. The unit 1 of district 14 is kept apart, so a unit is
    // told by both names together.
    EXPECT_EQ(twelve->GetLUs()->Count(), 2);
    EXPECT_EQ(As<Tgis_LS>(layer->Get(1))->GetLUs()->Count(), 1);
    // The units take the areas; their district only names them.
    EXPECT_DOUBLE_EQ(ShapeArea(*twelve->GetLUs()->GetLu(0)), 10000);
}

/// Builders as the import scripts run them: created by name, their properties set by name, and DoIt.
class BuildersByScript : public testing::Test, public test::ScriptFixture {
protected:
    BuildersByScript()
    {
        RegisterGeomTools();
        RegisterScriptTools();
    }

    /// Runs the lines in a new interpreter, with the variable `items` holding the list of layer items and
    /// a variable for each element. The lines free the builder that they make, and end with what they answer.
    QString RunWith(const QStringList& layerItems, const std::map<QString, TElement*>& elements,
                    const QString& lines)
    {
        // The script sees this list through its handle alone, so the list must live until the
        // interpreter has run.
        const Owned<TStringListElement> items = New<TStringListElement>();
        for (const QString& item : layerItems)
            items->AddString(item);
        QString script = "items:TElement = \"" + QString::number(items->Handle()) + "\"\n";
        // Each element becomes a script variable under its key in the map, declared before the
        // lines that use it.
        for (const auto& [name, element] : elements)
            script += name + ":TElement = \"" + QString::number(element->Handle()) + "\"\n";
        // The interpreter shares the fixture's world but starts without variables, so a later run
        // can declare `builder` and `error` again while still finding the elements that an earlier
        // one left in the world.
        const Owned<TCommandLine> interpreter = New<TCommandLine>(world.Get());
        interpreter->SetLines((script + lines).split(u'\n'));
        interpreter->DoIt();
        // An EXPECT and not an ASSERT, because the ASSERT macros can be used only in functions
        // that return void.
        EXPECT_TRUE(unresolvedNames.isEmpty()) << unresolvedNames.join('\n').toStdString();
        return interpreter->GetResultLines().join(u'\n');
    }

    /// Runs the builder, frees it and answers its Error.
    static constexpr char kRunAndFree[] =
        "builder.DoIt()\nerror:INTEGER = builder.Error\nbuilder.Free()\nerror";

    const TempFolder folder;
};

TEST_F(BuildersByScript, TheHighLevelForestModelTakesUnitsCompartmentsAndSubCompartmentsByTheirGroups)
{
    // KIND decides the level that takes the shape: 1 the unit, 2 the compartment, 3 the
    // sub-compartment. The fourth row is a sub-compartment of compartment 4, which has no row of
    // its own, and the fifth has a group that no level asks for.
    const QString file = SquaresFile(folder, "jprl", {"KIND", "LHC", "ODD", "DIL"},
                                     {{"1", "7", "", ""},
                                      {"2", "7", "3", ""},
                                      {"3", "7", "3", "A"},
                                      {"3", "7", "4", "B"},
                                      {"4", "7", "5", "C"}});
    const Owned<Tgis_ForestModel> forest = New<Tgis_ForestModel>();
    const QString builder = "builder:TElement = Create(TCreateSimpleHighLevelForestModel, Builder)\n"
                            "builder.DataModel = items\n"
                            "builder.ForestModel = forest\n"
                            "builder.LHCPropertyName = \"LHC\"\n"
                            "builder.OddeleniPropertyName = \"ODD\"\n"
                            "builder.DilecPropertyName = \"DIL\"\n";
    // The suffix after the path names the column from which each area takes its group.
    EXPECT_EQ(RunWith({file + ";GROUP=KIND"}, {{"forest", forest.Get()}},
                      builder +
                          "builder.LHCGroup = \"1\"\nbuilder.OddeleniGroup = \"2\"\n"
                          "builder.DilecGroup = \"3\"\n" +
                          kRunAndFree),
              "0")
        << prompt.Texts().join('\n').toStdString();
    const auto hectares = [](Tgis_ForestUnit* unit) { return ShapeArea(*unit) / 10000; };
    const auto units = UnitsOf<Tgis_LHC>(*forest);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0]->GetCislo(), 7);
    EXPECT_DOUBLE_EQ(hectares(units[0]), 1);
    // The district is 1 when no attribute names it; the area of group 4 belongs to no level.
    const auto districts = UnitsOf<Tgis_LS>(*forest);
    ASSERT_EQ(districts.size(), 1u);
    EXPECT_EQ(districts[0]->GetCislo(), 1);
    QStringList compartments;
    for (Tgis_Oddeleni* compartment : UnitsOf<Tgis_Oddeleni>(*forest))
        compartments << QString("%1: %2 ha").arg(compartment->GetCislo()).arg(hectares(compartment));
    // Compartment 4 is made as the parent of sub-compartment B and has no shape, hence 0 ha.
    // Compartment 5 is absent, since its row was not taken.
    EXPECT_EQ(compartments.join(", "), "3: 1 ha, 4: 0 ha");
    QStringList subCompartments;
    for (Tgis_Dilec* dilec : UnitsOf<Tgis_Dilec>(*forest))
        subCompartments << QString("%1%2: %3 ha")
                               .arg(dilec->Get_Oddeleni()->GetCislo())
                               .arg(dilec->GetName())
                               .arg(hectares(dilec));
    EXPECT_EQ(subCompartments.join(", "), "3A: 1 ha, 4B: 1 ha");

    // With every group 0 the forest-unit test comes first: each area of group 0 is the unit's.
    const Owned<Tgis_ForestModel> plain = New<Tgis_ForestModel>();
    EXPECT_EQ(RunWith({file}, {{"forest", plain.Get()}}, builder + kRunAndFree), "0");
    ASSERT_EQ(UnitsOf<Tgis_LHC>(*plain).size(), 1u);
    // The five squares carry the same unit number 7, so they end up in one unit of 5 × 1 ha.
    EXPECT_DOUBLE_EQ(hectares(UnitsOf<Tgis_LHC>(*plain)[0]), 5);
    EXPECT_TRUE(UnitsOf<Tgis_Oddeleni>(*plain).empty());
}

TEST_F(BuildersByScript, HatchedAreasOfTheirGroupAndEveryPointWithTheirAttributes)
{
    // The group of the middle area is 5. The builder is given no group to take, so it takes the
    // areas of group 0, the first and the third.
    const QString areas =
        SquaresFile(folder, "srf", {"KIND", "ZNACKA"}, {{"0", "12"}, {"5", "13"}, {"0", "14"}});
    const QString points = PointsFile(folder, "srfb", {"ZNACKA"}, {{"21"}, {"22"}});
    // This part is common to both runs; the layers are set separately, so that the second run can
    // leave out the one for areas.
    const QString builder = "builder:TElement = Create(TCreateSRFModel, Builder)\n"
                            "builder.Comment = \"Srafy\"\n"
                            "builder.DataModel = items\n"
                            "builder.TransferModel.NameIsValueString = \"ZNACKA=Znacka\"\n";
    // FindOrCreateElement puts the layers into the world under these names. The test looks them up
    // there, and the second run gets the same point layer back.
    const QString layers = "builder.AreasLayer = FindOrCreateElement(\"TAreaCollection\", \"ARE_SRF\")\n"
                           "builder.PointsLayer = FindOrCreateElement(\"TPointCollection\", \"PNT_SRF\")\n";
    EXPECT_EQ(RunWith({areas + ";GROUP=KIND", points}, {}, builder + layers + kRunAndFree), "0");
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
    auto* areaLayer = As<TEntity>(world->FindElementName("ARE_SRF"));
    auto* pointLayer = As<TEntity>(world->FindElementName("PNT_SRF"));
    ASSERT_TRUE(areaLayer && pointLayer);
    QStringList made;
    for (TElement* element : areaLayer->ElementsView()) {
        auto* area = As<TSRFPlocha>(element);
        // An element of another class shows as "?", so a wrong type turns up in the compared text
        // and is not dereferenced.
        made << (area ? QString("%1 %2 ha").arg(area->FZnacka).arg(ShapeArea(*area) / 10000) : "?");
    }
    EXPECT_EQ(made.join(", "), "12 1 ha, 14 1 ha") << "the area of group 5 is not taken";
    made.clear();
    for (TElement* element : pointLayer->ElementsView()) {
        auto* point = As<TSRFBod>(element);
        // The points stand 50 apart, so the x of each tells which row it came from.
        made << (point ? QString("%1 at %2").arg(point->FZnacka).arg(point->GetRefPoint().X) : "?");
    }
    EXPECT_EQ(made.join(", "), "21 at 0, 22 at 50");

    // Without a layer for the areas the points still come, and the areas' absence is told.
    RunWith({areas + ";GROUP=KIND", points}, {},
            builder + "builder.PointsLayer = FindOrCreateElement(\"TPointCollection\", \"PNT_SRF\")\n" +
                kRunAndFree);
    // The first run left no texts, so this is the single message of the second one.
    EXPECT_EQ(prompt.Texts().join('\n'), "Srafy: Není nastavena entita pro Plochy");
    // The second run adds its two points to the two already there.
    EXPECT_EQ(pointLayer->Count(), 4);
    // The area layer still exists in the world, but this builder was not given it, so nothing was
    // added.
    EXPECT_EQ(areaLayer->Count(), 2);
}

TEST_F(BuildersByScript, HarvestAreasJoinTheStandGroupUnderThem)
{
    RegisterMapContent();
    // Stand groups 1 and 2 on the squares at 0 and 200, and an area that is no stand group at 400.
    const Owned<Tgis_ForestModel> forest = New<Tgis_ForestModel>();
    const Owned<TAreaCollection> detail = New<TAreaCollection>();
    std::vector<Tgis_PorostniSkupina*> groups;
    for (const char* name : {"1", "2"}) {
        // The group is made in the forest without a shape; the next statement gives it the square
        // where its harvest area will lie.
        groups.push_back(forest->CreateSkupina(1, 1, 1, "A", "a", name));
        groups.back()->SetGeometry(
            test::RingArea(test::Square(double(groups.size() - 1) * 200, 0, 100)).Get());
        detail->AddAndUpdateRect(groups.back());
    }
    test::AddShape(*detail, *test::RingArea(test::Square(400, 0, 100)));
    // Harvest areas inside each of them, one already linked to group 1, and one outside all.
    const Owned<TAreaCollection> harvest = New<TAreaCollection>();
    // Puts a square of 20 in the middle of the square of 100 that starts at x: for 200 it spans
    // 240 to 260, well away from the edges.
    const auto harvestArea = [&](double x) {
        auto* area = harvest->Add<TTEZPlocha>();
        area->SetGeometry(test::RingArea(test::Square(x + 40, 40, 20)).Get());
        // The area was added before it had a shape, so the layer's rectangle is brought up to date
        // once the shape is set.
        harvest->UpdateRect(area);
        return area;
    };
    TTEZPlocha* inFirst = harvestArea(0);
    TTEZPlocha* inSecond = harvestArea(200);
    // Linked on purpose to the group that is not under it, to show that the place overrides an
    // existing link.
    inSecond->Set_Skupina(groups[0]);
    TTEZPlocha* inOther = harvestArea(400);
    TTEZPlocha* outside = harvestArea(1000);
    outside->Set_Skupina(groups[1]);
    // An element of another class and without a shape, which the finder has to pass over and leave
    // in the layer.
    harvest->Add<TPropertyGeometryElement>();

    RunWith({}, {{"det", detail.Get()}, {"tez", harvest.Get()}},
            "finder:TElement = Create(TFindDETforTEZ, Finder)\nfinder.DET = det\nfinder.TEZ = tez\n"
            "finder.DoIt()\nfinder.Free()");
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(inFirst->Get_Skupina(), groups[0]);
    // The two outcomes differ for areas that already have a link: a stand group underneath
    // replaces it, and finding nothing keeps it.
    EXPECT_EQ(inSecond->Get_Skupina(), groups[1]) << "linked anew to the group under it";
    EXPECT_EQ(inOther->Get_Skupina(), nullptr) << "under an area that is no stand group";
    EXPECT_EQ(outside->Get_Skupina(), groups[1]) << "under nothing: the link stays";
    EXPECT_EQ(harvest->Count(), 5);

    // Without DET set the finder does no search and tells that a layer is missing.
    RunWith(
        {}, {{"tez", harvest.Get()}},
        "finder:TElement = Create(TFindDETforTEZ, Finder)\nfinder.TEZ = tez\nfinder.DoIt()\nfinder.Free()");
    EXPECT_EQ(prompt.Texts().join('\n'), "Chybí jedna z vrstev DET nebo TEZ");
}

TEST_F(ModelBuilders, SplitParcelNumbers)
{
    // Without a slash, or without a digit after it, the second number is 0. A leading S makes the
    // first number negative, letters after the digits are dropped, and spaces around the numbers
    // do not matter.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"57/4", {57, 4}}, {"57", {57, 0}}, {"S12/5b", {-12, 5}}, {"12/b", {12, 0}}, {" 7 / 3 ", {7, 3}}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TCreateParcelModel::SplitParcelNumber(text), expected) << text;
}

} // namespace
} // namespace kib
