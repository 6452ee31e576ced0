// Parcels whose parts lie in different parcel groups.

#include "app/geomtools/checks/parcel_duplication.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/register.h"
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

    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    Tgis_ParcelModel* const cadastre = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Katastr* const unit = cadastre->CreateKatastrCislo(600100);
};

TEST_F(ParcelDuplication, EveryPartOfAParcelInTwoGroupsIsReportedOnce)
{
    Tgis_SkupinaParcel* other = cadastre->CreateSkupinaParcelCislo(2);
    cadastre->CreateSkupinaParcelCislo(1);
    cadastre->CreateParcelaCislo(15, 0, -1);
    Tgis_ParcelaCast* first = cadastre->CreateParCastDil(1);
    Tgis_ParcelaCast* second = cadastre->CreateParCastDil(2);
    first->SetSkupinaParcel(other);
    cadastre->CreateParcelaCislo(16, 0, -1);
    Tgis_ParcelaCast* alone = cadastre->CreateParCastDil(1);
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    for (auto [part, x] : {std::pair(first, 0.0), {second, 10.0}, {alone, 20.0}}) {
        GiveSquare(*part, x);
        layer->AddElement(part);
    }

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

    const Owned<TCHeckPARDuplication> again = New<TCHeckPARDuplication>();
    again->FCreateErrorElements = true;
    again->FARE_PAR = layer.Get();
    again->DoIt();
    EXPECT_FALSE(again->GetHasErrors()) << "parts that show an error already are passed over";
}

} // namespace
} // namespace kib::test
