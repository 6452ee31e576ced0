#include "app/exchange/cadastre/dgn_parcels.h"
#include "app/gis/cadastre/parcel_model.h"
#include "cad/cad_fixture.h"

namespace kib::test {
namespace {

class DgnParcels : public CadTest {
protected:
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

    const Owned<TCreateParcelModelFromDGN> tool = New<TCreateParcelModelFromDGN>();
    tool->SetParcelModel(model.Get());
    tool->FARE_PAR = areas.Get();
    tool->FLIN_PAR = lines.Get();
    tool->FFileName = drawing;
    tool->FParcelyLevels = "5";
    tool->FTextParcelyLevel = "7";
    tool->FTextKatastrLevel = "9";
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0) << prompt.Texts().join('\n').toStdString();
    EXPECT_TRUE(tool->FTrafoRequired);  // positive coordinates are those of a sheet system
    EXPECT_EQ(lines->Count(), 1);
    EXPECT_EQ(tool->FTXErr, 1);
    EXPECT_EQ(tool->FKU_KOD, 600001);
    ASSERT_EQ(areas->Count(), 1);
    auto* part = As<Tgis_ParcelaCast>(areas->Get(0));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetParcela()->GetName(), u"15/2");
    EXPECT_NEAR(part->GetPlocha(), 100, 1e-6);
    EXPECT_EQ(part->GetKU_KOD(), 600001);
}

TEST_F(DgnParcels, AMissingFileStops)
{
    const Owned<TCreateParcelModelFromDGN> tool = New<TCreateParcelModelFromDGN>();
    tool->SetParcelModel(model.Get());
    tool->FARE_PAR = areas.Get();
    tool->FLIN_PAR = lines.Get();
    tool->FFileName = folder.Path("none.dgn");
    tool->DoIt();
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(prompt.Texts().last(), "Soubor " + folder.Path("none.dgn") + " neexistuje, operace končí");
}

} // namespace
} // namespace kib::test
