/*
 * Checks which unit, group, parcel and part a TParcelModelSelector finds at a point. The fixture
 * builds one parcel model and puts the selector beside it under DATA; a test sets
 * FSelectByParcely, calls At to store the point and run DoIt, then reads the selector's fields.
 * One selector is reused within a test, so what an earlier search left is part of what the next
 * one is checked against.
 */
#include "app/gis/register.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "kernel/entity.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// Cadastral unit 600001 with its own ground and parcel group 7, whose parcel 15/2 has one part in the
/// group's corner; and unit 600002 without groups, whose parcel 20 lies by itself.
struct ParcelModelSelector : testing::Test, TestWorld {
    // The Create calls name no parent: a new group, parcel or part goes under what was made or set
    // as actual before it, so their order shapes the model.
    ParcelModelSelector()
    {
        RegisterGis();
        withGroups = land->CreateKatastrCislo(600001);
        withGroups->SetGeometry(RingArea(Square(0, 0, 1000)).Get());
        group = land->CreateSkupinaParcelCislo(7);
        group->SetGeometry(RingArea(Square(0, 0, 200)).Get());
        parcel = land->CreateParcelaCislo(15, 2, 0);
        part = land->CreateParCast();
        part->SetGeometry(RingArea(Square(0, 0, 100)).Get());

        alone = land->CreateKatastrCislo(600002);
        // The comma drops the new parcel and keeps its part. Unit 600002 gets no ground of its
        // own, so only this part can lead to it.
        lonePart = (land->CreateParcelaCislo(20, 0, 0), land->CreateParCast());
        lonePart->SetGeometry(RingArea(Square(2000, 0, 100)).Get());
        land->UpdateAll();
        data->AddElement(selector);
    }

    void At(double x, double y)
    {
        selector->FX = x;
        selector->FY = y;
        selector->DoIt();
    }

    // land is initialised from data, so data must stay declared above it.
    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    Tgis_ParcelModel* const land = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Katastr* withGroups;
    Tgis_SkupinaParcel* group;
    Tgis_Parcela* parcel;
    Tgis_ParcelaCast* part;
    Tgis_Katastr* alone;
    Tgis_ParcelaCast* lonePart;
    const Owned<TParcelModelSelector> selector = New<TParcelModelSelector>();
};

TEST_F(ParcelModelSelector, FindsTheGroupByItsOwnGroundOrByItsParcels)
{
    struct Case {
        const char* where;
        double x, y;
        bool byParcels;
        Tgis_Katastr* unit;
        Tgis_SkupinaParcel* group;
        Tgis_Parcela* parcel;
        Tgis_ParcelaCast* part;
    };
    // Squares start at their corner: (150, 150) is inside the group's 0 to 200 but outside the
    // part's 0 to 100, so a search by parcels finds the unit and no group.
    const Case cases[] = {
        {"the group's own ground", 50, 50, false, withGroups, group, nullptr, nullptr},
        {"the group's parcel", 50, 50, true, withGroups, group, parcel, part},
        {"the group, off its parcels", 150, 150, true, withGroups, nullptr, nullptr, nullptr},
        {"the unit's ground only", 500, 500, false, withGroups, nullptr, nullptr, nullptr},
        {"a parcel of a unit without groups", 2050, 50, false, alone, nullptr, nullptr, lonePart},
        {"nowhere", 5000, 5000, false, nullptr, nullptr, nullptr, nullptr},
    };
    // The rows share the selector, so "nowhere" also proves that the lone part found just before
    // is cleared.
    for (const Case& with : cases) {
        SCOPED_TRACE(with.where);
        selector->FSelectByParcely = with.byParcels;
        At(with.x, with.y);
        EXPECT_EQ(selector->FParcelModel, land);
        EXPECT_EQ(selector->FActualKatastr, with.unit);
        EXPECT_EQ(selector->GetActualSkupinaParcel(), with.group);
        EXPECT_EQ(selector->FActualParcela, with.parcel);
        EXPECT_EQ(selector->FActualParCast, with.part);
    }
}

TEST_F(ParcelModelSelector, IndexedPartsFindWhatTheWalkFinds)
{
    // A second part over the first one's corner, where the walk decides; the first part listed twice; and a
    // part freed after the indexing.
    land->SetActualKatastr(withGroups);
    // The fixture ended in unit 600002; without these two calls the new parcels would not go into
    // group 7.
    land->SetActualSkupinaParcel(group);
    land->CreateParcelaCislo(16, 0, 0);
    Tgis_ParcelaCast* over = land->CreateParCast();
    over->SetGeometry(RingArea(Square(50, 50, 100)).Get());
    land->CreateParcelaCislo(17, 0, 0);
    Tgis_ParcelaCast* freed = land->CreateParCast();
    freed->SetGeometry(RingArea(Square(300, 300, 100)).Get());
    land->UpdateAll();
    const Owned<TOwnerEntity> parts = New<TOwnerEntity>();
    // Names every part in the model, so both selectors have the same parts to choose from.
    for (TElement* listed : std::initializer_list<TElement*>{part, over, part, lonePart, freed})
        parts->AddElement(listed);
    const Owned<TParcelModelSelector> indexed = New<TParcelModelSelector>();
    data->AddElement(indexed);
    indexed->IndexParts(*parts);
    freed->Free();

    selector->FSelectByParcely = true;
    indexed->FSelectByParcely = true;
    // (20, 20) meets only the first part, (75, 75) both, (120, 120) only the second, (150, 10)
    // neither, and (320, 320) the place of the freed one.
    for (const TDoubleCoord point : {TDoubleCoord{20, 20}, {75, 75}, {120, 120}, {150, 10}, {320, 320},
                                     {2050, 50}, {5000, 5000}}) {
        SCOPED_TRACE(testing::Message() << point.X << " " << point.Y);
        At(point.X, point.Y);
        indexed->FX = point.X;
        indexed->FY = point.Y;
        indexed->DoIt();
        EXPECT_EQ(indexed->FActualKatastr, selector->FActualKatastr);
        EXPECT_EQ(indexed->GetActualSkupinaParcel(), selector->GetActualSkupinaParcel());
        EXPECT_EQ(indexed->FActualParcela, selector->FActualParcela);
        EXPECT_EQ(indexed->FActualParCast, selector->FActualParCast);
    }
    // Fixed answers, since the loop would also pass if both selectors were wrong alike.
    At(20, 20);
    EXPECT_EQ(selector->FActualParCast, part);
    At(120, 120);
    EXPECT_EQ(selector->FActualParCast, over);
}

TEST_F(ParcelModelSelector, WithoutAModelOrWhileBusyItLeavesWhatItFound)
{
    At(50, 50);
    ASSERT_EQ(selector->GetActualSkupinaParcel(), group);

    // A search that starts while another runs only forgets the parcel and the part.
    selector->FSelectByParcely = true;
    At(50, 50);
    ASSERT_EQ(selector->FActualParCast, part);
    // Set by hand to stand for a running search; otherwise (2050, 50) would lead to unit 600002.
    selector->Set(st_BUSY, true);
    At(2050, 50);
    EXPECT_EQ(selector->GetActualSkupinaParcel(), group);
    EXPECT_EQ(selector->FActualKatastr, withGroups);
    EXPECT_EQ(selector->FActualParCast, nullptr);
    selector->Set(st_BUSY, false);

    // Outside every world there is no model to find.
    const Owned<TParcelModelSelector> stray = New<TParcelModelSelector>();
    // Given a group beforehand, so that a result left alone differs from one cleared.
    stray->SetActualSkupinaParcel(group);
    stray->FX = 2050;
    stray->FY = 50;
    stray->DoIt();
    EXPECT_EQ(stray->FParcelModel, nullptr);
    EXPECT_EQ(stray->GetActualSkupinaParcel(), group);
}

} // namespace
} // namespace kib::test
