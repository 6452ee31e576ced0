// Parcels whose parts lie in different parcel groups.

#include "app/geomtools/checks/error_layer.h"
#include "app/geomtools/checks/parcel_duplication.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/register.h"
#include "kernel/message_codes.h"
#include "tests/support/break_by_click.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

class ParcelDuplication : public testing::Test, public TestWorld {
protected:
    ParcelDuplication() { RegisterGis(); }

    static void GiveSquare(TGeometryElement& element, double x)
    {
        const Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(Square(x, 0, 5));
        element.SetGeometry(area);
    }

    /// Parcel 15 with its part 1 in group 2 and its part 2 in group 1, and parcel 16 of one part, each part given
    /// a square of its own in the layer.
    Owned<TAreaCollection> TwoGroupsLayer()
    {
        Tgis_SkupinaParcel* other = cadastre->CreateSkupinaParcelCislo(2);
        cadastre->CreateSkupinaParcelCislo(1);
        cadastre->CreateParcelaCislo(15, 0, -1);
        Tgis_ParcelaCast* first = cadastre->CreateParCastDil(1);
        Tgis_ParcelaCast* second = cadastre->CreateParCastDil(2);
        first->SetSkupinaParcel(other);
        cadastre->CreateParcelaCislo(16, 0, -1);
        Tgis_ParcelaCast* alone = cadastre->CreateParCastDil(1);
        Owned<TAreaCollection> layer = New<TAreaCollection>();
        for (auto [part, x] : {std::pair(first, 0.0), {second, 10.0}, {alone, 20.0}}) {
            GiveSquare(*part, x);
            layer->AddElement(part);
        }
        return layer;
    }

    /// A check of the layer named PARCELS, that records its errors as the task Kontroly runs it, with a board
    /// that shows them in a list of its own.
    struct Published {
        explicit Published(TAreaCollection& layer)
        {
            board->FLayer = shown.Get();
            check->SetName("PARCELS");
            check->FErrorCode = 8100;
            check->FCreateErrorElements = check->FFullCheck = true;
            check->FARE_PAR = &layer;
        }
        Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
        Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
        Owned<TCHeckPARDuplication> check = New<TCHeckPARDuplication>();
    };

    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    Tgis_ParcelModel* const cadastre = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Katastr* const unit = cadastre->CreateKatastrCislo(600100);
};

TEST_F(ParcelDuplication, EveryPartOfAParcelInTwoGroupsIsReportedOnce)
{
    const Owned<TAreaCollection> layer = TwoGroupsLayer();
    const Owned<TCHeckPARDuplication> check = New<TCHeckPARDuplication>();
    check->FErrorCode = 8100;
    check->FCreateErrorElements = true;
    check->FARE_PAR = layer.Get();
    check->DoIt();
    ASSERT_TRUE(check->GetHasErrors());
    QStringList names;
    for (const TElement* error : check->GetErrors()->ElementsView())
        names << error->GetName();
    EXPECT_EQ(names.size(), 2) << names.join(" | ").toStdString();
    EXPECT_TRUE(names[0].startsWith("15.1 (") && names[1].startsWith("15.2 (")) << names.join(" | ").toStdString();

}

/// Parts without a shape, as those whose areas went to others when the areas were built again, are not looked
/// at: a parcel of such parts in two groups is not found, and the board tells them beside its count.
TEST_F(ParcelDuplication, PartsWithoutAShapeAreToldBesideTheCount)
{
    const Owned<TAreaCollection> layer = TwoGroupsLayer();
    cadastre->CreateParcelaCislo(17, 0, -1);
    Tgis_ParcelaCast* first = cadastre->CreateParCastDil(1);
    Tgis_ParcelaCast* second = cadastre->CreateParCastDil(2);
    first->SetSkupinaParcel(cadastre->CreateSkupinaParcelCislo(2));
    layer->AddElement(first);
    layer->AddElement(second);
    const Published published(*layer);
    const auto& [board, shown, check] = published;
    for (int run = 0; run < 2; ++run) {
        check->DoIt();
        board->PublishErrors(check);
        EXPECT_EQ(board->FFound, 2) << "parcel 15, whose parts have shapes";
        EXPECT_EQ(board->FUnlooked, 2) << "each run counts anew";
    }
    Codes();
    QStringList protocol;
    for (const Received& message : received) {
        if (message.code == tm_AddToProtocol)
            protocol << message.text;
    }
    EXPECT_EQ(protocol.count("PARCELS: chyb 2, nezkontrolováno prvků bez platného tvaru: 2"), 2)
        << protocol.join('\n').toStdString();
}

/// A part without a shape is looked at all the same when another part of its parcel, one with a shape, judges the
/// parcel by the groups of all its parts: it is no element left unlooked at, wherever it stands in the layer. Only
/// the parts of a parcel that no part judged are.
TEST_F(ParcelDuplication, APartWithoutAShapeOfAParcelThatAnotherPartJudgedIsNoneLeftUnlooked)
{
    const Owned<TAreaCollection> layer = TwoGroupsLayer();
    Tgis_SkupinaParcel* other = cadastre->CreateSkupinaParcelCislo(3);
    // Parcel 18 in two groups, its part without a shape first; parcel 19 in one, its part without a shape last;
    // parcel 20 of one part without a shape, which nothing judges.
    cadastre->CreateParcelaCislo(18, 0, -1);
    Tgis_ParcelaCast* before = cadastre->CreateParCastDil(1);
    before->SetSkupinaParcel(other);
    Tgis_ParcelaCast* judging = cadastre->CreateParCastDil(2);
    judging->SetSkupinaParcel(cadastre->CreateSkupinaParcelCislo(4));
    GiveSquare(*judging, 30);
    cadastre->CreateParcelaCislo(19, 0, -1);
    Tgis_ParcelaCast* alone = cadastre->CreateParCastDil(1);
    GiveSquare(*alone, 40);
    Tgis_ParcelaCast* after = cadastre->CreateParCastDil(2);
    cadastre->CreateParcelaCislo(20, 0, -1);
    Tgis_ParcelaCast* unjudged = cadastre->CreateParCastDil(1);
    for (Tgis_ParcelaCast* part : {before, judging, alone, after, unjudged})
        layer->AddElement(part);
    const Published published(*layer);
    const auto& [board, shown, check] = published;
    check->DoIt();
    board->PublishErrors(check);
    QStringList names;
    for (const TElement* error : shown->ElementsView())
        names << error->GetName().section(' ', 0, 0);
    names.sort();
    EXPECT_EQ(names.join(' ').toStdString(), "15.1 15.2 18.1 18.2");
    EXPECT_EQ(board->FUnlooked, 1) << "only the part of parcel 20";
}

/// As the task Kontroly runs it: each run's errors replace the last run's on the map's layer of errors, so a rerun
/// must find the parcel again, and once its errors are accepted count them as accepted.
TEST_F(ParcelDuplication, ARerunFindsTheParcelAgainAndSkipsItOnceAccepted)
{
    const Owned<TAreaCollection> layer = TwoGroupsLayer();
    const Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
    const Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    const Owned<TErrorElementCollection> accepted = New<TErrorElementCollection>();
    board->FLayer = shown.Get();
    board->FKnownErrors = accepted.Get();
    const auto run = [&] {
        const Owned<TCHeckPARDuplication> check = New<TCHeckPARDuplication>();
        check->FErrorCode = 8100;
        check->FCreateErrorElements = true;
        check->FFullCheck = true;
        check->FKnownErrors = accepted.Get();
        check->FARE_PAR = layer.Get();
        check->DoIt();
        board->PublishErrors(check);
        return std::pair(board->FFound, board->FSkipped);
    };
    EXPECT_EQ(run(), std::pair(2, 0));
    // The check gone, the parcel that it found is still the model's.
    ASSERT_NE(As<Tgis_ParcelaCast>(layer->Get(0))->GetParcela(), nullptr) << "the check freed parcel 15";
    EXPECT_EQ(run(), std::pair(2, 0)) << "the rerun lost the parcel";
    EXPECT_EQ(shown->Count(), 2);
    EXPECT_EQ(board->Accept(), 2);
    EXPECT_EQ(run(), std::pair(0, 2));
    EXPECT_EQ(shown->Count(), 0);
}

/// A run that the user breaks off counts as not checked, and the layer of errors keeps what the last whole
/// run found.
TEST_F(ParcelDuplication, ARunBrokenOffLeavesTheErrorsOfTheLastWholeRun)
{
    const Owned<TAreaCollection> layer = TwoGroupsLayer();
    const Owned<TErrorLayerTool> board = New<TErrorLayerTool>();
    const Owned<TErrorElementCollection> shown = New<TErrorElementCollection>();
    board->FLayer = shown.Get();
    const auto run = [&](bool broken) {
        const Owned<TCHeckPARDuplication> check = New<TCHeckPARDuplication>();
        check->FErrorCode = 8100;
        check->FCreateErrorElements = check->FFullCheck = true;
        check->FARE_PAR = layer.Get();
        EXPECT_TRUE(check->HeedsBreak());
        if (broken) {
            const BreakByClick click(*check);
            check->DoIt();
        } else {
            check->DoIt();
        }
        board->PublishErrors(check);
        return board->FNotChecked;
    };
    EXPECT_EQ(run(false), "");
    ASSERT_EQ(shown->Count(), 2);
    EXPECT_EQ(run(true), "kontrola byla přerušena");
    EXPECT_EQ(shown->Count(), 2);
}

} // namespace
} // namespace kib::test
