/*
 * Builds a forest model and a parcel model by script, links a group of the one to a parcel group
 * of the other, and checks that the group then answers for both models and for the owner.
 */
#include "gis_fixture.h"
#include "tests/support/script_fixture.h"

namespace kib::test {
namespace {

TEST(MapModelScript, BuildsUnitsThroughCursorsAndReadsTheOwnerThroughALink)
{
    ScriptFixture script;
    RegisterGis();
    auto* data = script.world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    script.Run(R"(CreateElement(Tgis_ForestModel, LHC)
CreateElement(Tgis_ParcelModel, PARCELY)
CreateElement(Tgis_Majitel, Owner)
LHC.AutoCreate = "True"
LHC.LHC_Cislo = "5"
LHC.LS_Cislo = "1"
LHC.Oddeleni_Cislo = "12"
LHC.Dilec_Name = "A"
LHC.Porost_Name = "a"
LHC.Skupina_Name = "7"
LHC.ActualSkupina.CreateElement(TAreaElement, Shape)
PARCELY.AutoCreate = "True"
PARCELY.Katastr_Cislo = "600100"
PARCELY.SkupinaParcel_Cislo = "3"
LHC.ActualSkupina.SkupinaParcel = PARCELY.ActualSkupinaParcel)",
               data);
    // The second script names the owner by this number, so it has to be set before that script
    // runs.
    data->FindElementClass<Tgis_Majitel>()->SetCislo("3120");
    script.Run("PARCELY.ActualKatastr.Majitel = 3120.VAR", data);

    // NoGeometry is False because of the TAreaElement made above.
    EXPECT_EQ(Read(data->FindElementClass<Tgis_ForestModel>()->GetActualSkupina(),
                   "Oddeleni Skupina NoGeometry KU_KOD SK_PARC VLASTNIK"),
              "12|7|False|600100|3|3120");
    EXPECT_EQ(script.prompt.Texts().join(u'\n').toStdString(), "");
}

} // namespace
} // namespace kib::test
