/*
 * Enters the classes of the map application in the class registry. RegisterGis is the one function
 * offered to other code: it runs the registrations of the modules it builds on, then that of the
 * raster folder, then the four helpers in the unnamed namespace, one for each subject, and ends
 * with two short lists of its own. The classes are template arguments, so one of the included
 * headers must declare a class before it can be listed here, and a misspelt name stops the build.
 */
#include "app/gis/register.h"

#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part_record.h"
#include "app/gis/cadastre/register_records.h"
#include "app/gis/catalogue/attributes.h"
#include "app/gis/catalogue/layers.h"
#include "app/gis/catalogue/projects.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/surveyors.h"
#include "app/gis/inventory/sql_manager.h"
#include "app/gis/project/project.h"
#include "app/gis/rasters/register.h"
#include "app/gis/voq/point_database.h"
#include "app/gis/voq/point_interpret.h"
#include "geo/space/register.h"
#include "kernel/class_registry.h"
#include "tables/register.h"

namespace kib {
namespace {

void RegisterForestModel()
{
    // Element classes and their collections are separate entries; listing Tgis_Porost does not
    // bring in Tgis_PorostCollection.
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
    // The people of the cadastre. TPersonElement is not repeated here, as RegisterForestModel
    // lists it with the surveyors.
    RegisterZarnoClasses<Tgis_Majitel, Tgis_Majitele, TGis_OLH, TGis_OLHs, Tgis_Vlastnictvi, tgis_Tel,
                         Tgis_Person, Tgis_People>();
    RegisterZarnoClasses<TForest_ParcelConnectionEntity, TForest_ParcelDetailConnectionEntity>();
}

void RegisterInventory()
{
    RegisterZarnoClasses<Tgis_HOS, Tgis_Stratum, Tpil_TLT, Tpil_DRH, Tpil_HOS, Tpil_VS, Tpil_IK, Tpil_VZ,
                         Tpil_IP, Tpil_KIL, Tpil_KIP, Tpil_PNO, Tpil_OBN, TPil_Model>();
    // Each Tpil_ class of the list above has its _Collection here, so a new one of that kind takes
    // an entry in both lists. Tpil_IP_Global_Collection is the exception, with no element class of
    // its own name.
    RegisterZarnoClasses<Tpil_HOS_Collection, Tpil_TLT_Collection, Tpil_DRH_Collection, Tpil_IK_Collection,
                         Tpil_VS_Collection, Tpil_KIL_Collection, Tpil_KIP_Collection, Tpil_IP_Collection,
                         Tpil_VZ_Collection, Tpil_PNO_Collection, Tpil_OBN_Collection,
                         Tpil_IP_Global_Collection>();
    RegisterZarnoClasses<TPIL_SQLManager>();
}

void RegisterCatalogue()
{
    RegisterZarnoClasses<TZarno01Info, TZarno01LHCInfo, TZarno01KatastrInfo, TZarno01LHCEntity,
                         TZarno01KatastrEntity, TZarno01Projects>();
    RegisterZarnoClasses<TZarno01RasterEntity, TZarno01RasterInfo, TZarno01LayerInfo, TZarno01KRElement,
                         TZarno01KatastrRepository, TZarno01UserLayerInfo, TZarno01LayerOptionsInfo,
                         TZarno01_42Info, TZarno01Styles, TZarno01StyleInfo, TZarno01MapInfo,
                         TZarno01MapInfoULayers, TZarno01MapInfoULayer, TZarno01CondView,
                         TZarno01CondViewRow>();
    RegisterZarnoClasses<TZarno01PropertiesInfo, TZarno01Property, TZarno01PropertiesSetInfo,
                         TZarno01CodeBook, TZarno01Enums, TZarno01Enum, TZarno01CodeBooks>();
}

} // namespace

void RegisterGis()
{
    RegisterMesk();
    RegisterSpace();
    // Brings in RegisterDruvel too, which is called from there and not from here.
    RegisterGisRasters();
    RegisterForestModel();
    RegisterCadastre();
    RegisterInventory();
    RegisterCatalogue();
    // The classes of the point database have no helper of their own, so a new one is added here.
    RegisterZarnoClasses<Tgis_PSK_VOQ, TVOQ_Info, Tgis_PSK_VOQInterpret>();
    RegisterZarnoClasses<TZarnoProject, TZARNOLHCProject>();
}

} // namespace kib
