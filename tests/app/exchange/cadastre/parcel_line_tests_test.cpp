#include "app/exchange/cadastre/vfk_import.h"
#include "app/geomtools/cleaning/border_tests.h"
#include "app/gis/cadastre/parcel_model.h"
#include "cad/cad_fixture.h"

namespace kib::test {
namespace {

/// The line tests over make-cadastre's parcels: a grid of 4 by 3, all in group 1, with a building inside 7.
class ParcelLineTests : public CadTest {
protected:
    void SetUp() override
    {
        CadTest::SetUp();
        const QString path = folder.Path("parcely.vfk");
        QProcess maker;
        maker.start(SourcePath("tools/make-cadastre"), {path});
        ASSERT_TRUE(maker.waitForFinished(60000));
        lines->SetName("LIN_PAR");
        reader->SetParcelModel(model.Get());
        reader->FARE_PAR = areas.Get();
        reader->FLIN_PAR = lines.Get();
        reader->FFileName = path;
        reader->DoIt();
        ASSERT_EQ(reader->FError, 0);
    }

    /// How many lines of LIN_PAR the test answers false for.
    int Borders(TBooleanTool& test) const
    {
        int borders = 0;
        for (auto* line : lines->ElementsOf<TGeometryElement>()) {
            test.SetInput(line->GetGeometry());
            test.DoIt();
            borders += test.FResult ? 0 : 1;
        }
        return borders;
    }

    Tgis_ParcelaCast& Part(const QString& id) const
    {
        for (auto* part : areas->ElementsOf<Tgis_ParcelaCast>()) {
            if (part->FaID == id)
                return *part;
        }
        throw std::runtime_error("no part");
    }

    Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<TCreateParcelModelFromISKN> reader = New<TCreateParcelModelFromISKN>();
};

TEST_F(ParcelLineTests, GroupBordersAreTheEdgeAndTheLinesBetweenGroups)
{
    const Owned<THraniceSKPTestTool> test = New<THraniceSKPTestTool>();
    // The edge of the map: 4 + 4 above and below, 3 + 3 at the sides.
    EXPECT_EQ(Borders(*test), 14);

    // Parcel 6 (the second of the middle row) goes to group 2: its four sides become borders.
    Tgis_ParcelaCast& six = Part("1006");
    model->SetActualKatastr(six.GetKatastr());
    six.SetSkupinaParcel(model->CreateSkupinaParcelCislo(2));
    EXPECT_EQ(Borders(*test), 18);

    // Left out of the plan, the building inside 7 is absent: its ring borders 7 alone.
    Part("1007").FParZar = false;
    EXPECT_EQ(Borders(*test), 18);
    test->FUseParZar = true;
    EXPECT_EQ(Borders(*test), 19);

    // A line that bounds nothing is no border.
    const Owned<TPolyLineElement> loose = New<TPolyLineElement>();
    loose->AddXY(0, 0);
    loose->AddXY(1, 1);
    test->SetInput(loose.Get());
    test->DoIt();
    EXPECT_TRUE(test->FResult);
}

TEST_F(ParcelLineTests, ParcelLinesAreThoseOfLinPar)
{
    const Owned<TPolyLineISFromPARTool> test = New<TPolyLineISFromPARTool>();
    EXPECT_EQ(Borders(*test), lines->Count());
    lines->SetName("LIN_ODD");
    EXPECT_EQ(Borders(*test), 0);
}

} // namespace
} // namespace kib::test
