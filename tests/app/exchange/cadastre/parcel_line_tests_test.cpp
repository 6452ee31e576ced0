#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/parcels/colour_cleanup.h"
#include "app/geomtools/parcels/group_geometry.h"
#include "app/gis/cadastre/parcel_model.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "cadastre/parcel_grid.h"

namespace kib::test {
namespace {

/// The line tests over make-cadastre's parcels, all in group 1.
class ParcelLineTests : public ParcelGridTest {
protected:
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

/// The drawn area of a group, in m².
double AreaOf(const Tgis_SkupinaParcel& group)
{
    const auto* shape = As<TAreaElement>(group.GetGeometry());
    return shape ? shape->GetArea() : 0;
}

TEST_F(ParcelLineTests, GroupsAreDrawnFromTheirBorders)
{
    model->SetActualKatastr(Part("1001").GetKatastr());
    // Parcels 1 and 12, two corners of the grid, make group 3 in two pieces; 6 is group 2.
    Tgis_SkupinaParcel* three = model->CreateSkupinaParcelCislo(3);
    Part("1001").SetSkupinaParcel(three);
    Part("1013").SetSkupinaParcel(three);
    Part("1006").SetSkupinaParcel(model->CreateSkupinaParcelCislo(2));
    model->CreateSkupinaParcelCislo(9);  // empty

    const Owned<TGeometryElementCollection> groupAreas = New<TGeometryElementCollection>();
    const Owned<TPolyLineCollection> groupLines = New<TPolyLineCollection>();
    const Owned<TCreateSKPGeometry> tool = New<TCreateSKPGeometry>();
    tool->FLIN_PAR = lines.Get();
    tool->FARE_SKP = groupAreas.Get();
    tool->FLIN_SKP = groupLines.Get();
    tool->FParcelModel = model.Get();
    tool->FFreeEmptySKP = true;
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0);
    EXPECT_EQ(prompt.Texts().last(), u"Operace se podařila (patrně)...");
    // The edge (14), the four sides of 6 and of each corner's two inner sides.
    EXPECT_EQ(groupLines->Count(), 22);
    ASSERT_EQ(groupAreas->Count(), 3);  // group 9 is freed

    const auto* one = model->GetSkupinaParcelCislo(1);
    const auto* two = model->GetSkupinaParcelCislo(2);
    ASSERT_TRUE(one && two && three);
    ASSERT_TRUE(Is<TMultiAreaElement>(three->GetGeometry()));
    EXPECT_EQ(As<TMultiAreaElement>(three->GetGeometry())->Count(), 2);
    EXPECT_NEAR(AreaOf(*three), 10000 + Part("1013").GetPlocha(), 0.01);
    EXPECT_NEAR(AreaOf(*two), 10000, 0.01);
    double total = 0;
    for (auto* part : areas->ElementsOf<Tgis_ParcelaCast>())
        total += part->GetPlocha();
    EXPECT_NEAR(AreaOf(*one) + AreaOf(*two) + AreaOf(*three), total, 0.01);

    // A second run asks before it replaces the groups' shapes; No changes nothing, and says so to the script.
    prompt.QueueAnswer(Answer::No);
    tool->DoIt();
    EXPECT_EQ(groupLines->Count(), 22);
    EXPECT_EQ(tool->FError, kGroupsUnchanged);

    // A line layer of another class, as a project from elsewhere may have, can hold no borders to build areas
    // of: refused before anything is emptied, and nothing asked.
    const Owned<TOwnerEntity> foreign = New<TOwnerEntity>();
    tool->FComment = "Skupiny";
    tool->FLIN_SKP = foreign.Get();
    const qsizetype told = prompt.Texts().size();
    tool->DoIt();
    EXPECT_EQ(tool->FError, kGroupsUnchanged);
    EXPECT_EQ(prompt.Texts().mid(told), QStringList{"Skupiny\r\nvrstva LIN_SKP není vrstvou mapy, ale objektem typu "
                                                    "TOwnerEntity; hranice skupin do ní nelze nakreslit - operace "
                                                    "končí!"});
    EXPECT_EQ(foreign->Count(), 0);
    EXPECT_EQ(groupLines->Count(), 22);
    EXPECT_EQ(groupAreas->Count(), 3);
    EXPECT_NEAR(AreaOf(*three), 10000 + Part("1013").GetPlocha(), 0.01);
    EXPECT_NEAR(AreaOf(*two), 10000, 0.01);
    // Nor do the borders go into it when they are drawn on their own.
    EXPECT_EQ(DrawGroupBorders(*tool, *lines, *foreign, false).Get(), nullptr);
    EXPECT_EQ(foreign->Count(), 0);
}

TEST_F(ParcelLineTests, PartsOfAColourGoWithTheLinesThatBoundOnlyThem)
{
    reader = nullptr;  // the areas it built are the parts' alone now
    const int lineCount = lines->Count();
    Part("1001").FBarva = 4;  // a corner
    Part("1007").FBarva = 4;  // the building inside 7: its ring still bounds the hole of 7
    const Owned<TTestTool> tool = New<TTestTool>();
    tool->FAreasEntity = areas.Get();
    tool->FLinesEntity = lines.Get();
    tool->FAreaColor = 4;
    tool->DoIt();
    EXPECT_EQ(areas->Count(), 11);
    EXPECT_EQ(model->GetKatastrCislo(600001)->GetParcelaCislo(-7, 0, 0), nullptr);  // with its last part
    EXPECT_NE(model->GetKatastrCislo(600001)->GetParcelaCislo(7, 0, 0), nullptr);
    EXPECT_EQ(model->GetKatastrCislo(600001)->GetParcelaCislo(1, 0, 0), nullptr);
    EXPECT_EQ(lines->Count(), lineCount - 2);  // the outer sides of the corner
    EXPECT_EQ(tool->FRemoved, 2 + 2);
    EXPECT_EQ(tool->FError, 0);

    // Again: no parcel has the colour any more and every line bounds one, so nothing is removed, and the tool
    // tells so, for a script not to mark the project changed, without calling its work a failure. A line left
    // bounding nothing still counts.
    tool->DoIt();
    EXPECT_EQ(areas->Count(), 11);
    EXPECT_EQ(lines->Count(), lineCount - 2);
    EXPECT_EQ(tool->FRemoved, 0);
    EXPECT_EQ(tool->FError, 0);
    Part("1002").FBarva = 5;
    tool->FAreaColor = 5;
    const int linesBefore = lines->Count();
    tool->DoIt();
    EXPECT_EQ(areas->Count(), 10);
    EXPECT_EQ(tool->FRemoved, 1 + linesBefore - lines->Count());
    EXPECT_EQ(tool->FError, 0);
    // A text at the end of the line layer is passed over, and left: the lines before it are cleared all the same.
    const Owned<TKavonTextElement> label = New<TKavonTextElement>();
    lines->AddElement(label.Get());
    Part("1003").FBarva = 5;
    const int withLabel = lines->Count();
    tool->DoIt();
    EXPECT_EQ(areas->Count(), 9);
    EXPECT_LT(lines->Count(), withLabel);
    EXPECT_EQ(tool->FRemoved, 1 + withLabel - lines->Count());
    EXPECT_EQ(lines->Get(lines->GetLastIndex()), label.Get());
    tool->FAreaColor = 6;
    const Owned<TEntity> noParcels = New<TEntity>();
    tool->FAreasEntity = noParcels.Get();
    tool->DoIt();
    EXPECT_EQ(tool->FRemoved, 0);
}

TEST_F(ParcelLineTests, GroupDrawingNamesTheMissingInput)
{
    const Owned<TCreateSKPGeometry> tool = New<TCreateSKPGeometry>();
    tool->FComment = "Skupiny";
    tool->DoIt();
    EXPECT_EQ(tool->FError, 4);
    EXPECT_EQ(prompt.Texts().last(), u"Skupiny\r\nPovinný parametr Model parcel chybí");
}

} // namespace
} // namespace kib::test
