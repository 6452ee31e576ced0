#include "app/gis/register.h"

#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part_record.h"
#include "app/gis/cadastre/register_records.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/surveyors.h"
#include "app/gis/project/project.h"
#include "app/gis/rasters/register.h"
#include "geo/space/register.h"
#include "kernel/class_registry.h"

namespace kib {
namespace {

void RegisterForestModel()
{
    RegisterZarnoClasses<Tgis_UserCollection, Tgis_TezbaCollection, Tgis_ForestUnit, Tgis_Etaz,
                         Tgis_PorostniSkupina, Tgis_PorostniSkupinaCollection, Tgis_Porost,
                         Tgis_PorostCollection, Tgis_Dilec, Tgis_DilecCollection, Tgis_Oddeleni,
                         Tgis_OddeleniCollection, Tgis_LS, Tgis_LSCollection, TGis_LU, TGis_LuCollection,
                         Tgis_LHC, Tgis_ForestModel>();
    RegisterZarnoClasses<TPersonElement, Tgis_Taxator, Tgis_Taxator_Collection>();
}

void RegisterCadastre()
{
    RegisterZarnoClasses<Tgis_ParcelModel, Tgis_Katastr, Tgis_SkupinyParcel, Tgis_Parcely, Tgis_KParcely,
                         Tgis_ParCasti, Tgis_SkupinaParcel, Tgis_Parcela, Tgis_ParcelaCast,
                         Tgis_ParcelaCast_Props>();
    RegisterZarnoClasses<Tgis_Majitel, Tgis_Majitele, TGis_OLH, TGis_OLHs, Tgis_Vlastnictvi, tgis_Tel,
                         Tgis_Person, Tgis_People>();
    RegisterZarnoClasses<TForest_ParcelConnectionEntity, TForest_ParcelDetailConnectionEntity>();
}

} // namespace

void RegisterGis()
{
    RegisterSpace();
    RegisterGisRasters();
    RegisterForestModel();
    RegisterCadastre();
    RegisterZarnoClasses<TZarnoProject, TZARNOLHCProject>();
}

} // namespace kib
