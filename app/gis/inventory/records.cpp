/*
 * Ties names to the data of the inventory's records, so that code which holds just a record and a
 * name can reach it. Field binds a name to a member, Computed to a getter that makes its list on
 * the first call. A class publishes here what it adds itself; inherited members stand in the block
 * of its base. The SQL manager asks for the lists by these names, so renaming one means changing
 * it there too.
 */
#include "app/gis/inventory/records.h"

#include "app/gis/inventory/date_views.h"

namespace kib {

KIB_PUBLISH(Tpil_Element, "e_LHCModel") {}

KIB_PUBLISH(Tpil_GeometryElement, "e_LHCModel") {}

KIB_PUBLISH(Tgis_HOS, "e_LHCModel") {}

KIB_PUBLISH(Tgis_Stratum, "e_LHCModel") {}

KIB_PUBLISH(Tpil_HOSElement, "e_LHCModel")
{
    p.Field("HOS", &Self::FHOS);
}

KIB_PUBLISH(Tpil_TLT, "e_LHCModel")
{
    p.Field("TLT", &Self::FTLT);
    p.Field("TLT_SPOD_HRA", &Self::FTLT_SPOD_HRA);
    p.Field("TLT_ZAS", &Self::FTLT_ZAS);
    p.Field("TLT_KM_POC", &Self::FTLT_KM_POC);
    p.Field("TLT_TEXT", &Self::FTLT_TEXT);
}

KIB_PUBLISH(Tpil_DRH, "e_LHCModel")
{
    p.Field("DRH_ZKR", &Self::FDRH_ZKR);
    p.Field("DRH_NAZ", &Self::FDRH_NAZ);
    p.Field("DRH_ZAS", &Self::FDRH_ZAS);
    p.Field("DRH_KM_POC", &Self::FDRH_KM_POC);
    p.Field("DRH_ZAST", &Self::FDRH_ZAST);
}

KIB_PUBLISH(Tpil_HOS, "e_LHCModel")
{
    // Tpil_HOS descends from the map class Tgis_HOS, not from Tpil_HOSElement, so it has to
    // publish a HOS of its own.
    p.Field("HOS", &Self::FHOS);
    p.Field("HOS_V", &Self::FHOS_V);
    p.Field("INV_ZAS_PRED_CEL", &Self::FINV_ZAS_PRED_CEL);
    p.Field("INV_ZAS_PRED_HA", &Self::FINV_ZAS_PRED_HA);
    p.Field("INV_ZAS_SOUC_CEL", &Self::FINV_ZAS_SOUC_CEL);
    p.Field("INV_ZAS_SOUC_HA", &Self::FINV_ZAS_SOUC_HA);
    p.Field("C_TEZBA_INVOBD_LHE_CEL", &Self::FC_TEZBA_INVOBD_LHE_CEL);
    p.Field("C_TEZBA_INVOBD_LHE_HA", &Self::FC_TEZBA_INVOBD_LHE_HA);
    p.Field("PPR_INVOBD_CEL", &Self::FPPR_INVOBD_CEL);
    p.Field("PPR_INVOBD_HA", &Self::FPPR_INVOBD_HA);
    p.Field("HOS_TEXT", &Self::FHOS_TEXT);
    p.Computed("TLT", &Self::GetTLT);
    p.Computed("DRH", &Self::GetDRH);
}

KIB_PUBLISH(Tpil_KampanElement, "e_LHCModel")
{
    p.Field("KAMPAN", &Self::FKAMPAN);
}

KIB_PUBLISH(Tpil_IK, "e_LHCModel")
{
    p.Field("KAMPAN_OD", &Self::FKAMPAN_OD);
    p.Field("KAMPAN_DO", &Self::FKAMPAN_DO);
    PublishDateViews(p, "KAMPAN_OD", &Self::FKAMPAN_OD);
    PublishDateViews(p, "KAMPAN_DO", &Self::FKAMPAN_DO);
    // KindOf in sql_manager.cpp names VS and IP as the lists that are saved with a campaign.
    p.Computed("VS", &Self::GetVS);
    p.Computed("IP", &Self::GetIP);
}

KIB_PUBLISH(Tpil_VS, "e_LHCModel")
{
    p.Field("KAMPAN", &Self::FKAMPAN);
    p.Field("STRATUM", &Self::FSTRATUM);
    p.Field("STRATUM_POPIS", &Self::FSTRATUM_POPIS);
    p.Field("PRIST_POR_PUDA", &Self::FPRIST_POR_PUDA);
    p.Computed("KIL", &Self::GetKIL);
    // The save does not follow this list, because the campaign's IP leads to the same plots.
    p.Computed("IP", &Self::GetIP);
}

KIB_PUBLISH(Tpil_StratumPlochaElement, "e_LHCModel")
{
    p.Field("STRATUM", &Self::FSTRATUM);
    // Load_KIP finds the parent of a sub-plot by this number, within the stratum.
    p.Field("PLOCHA", &Self::FPLOCHA);
}

KIB_PUBLISH(Tpil_KIL, "e_LHCModel")
{
    p.Field("AZIMUT_PID", &Self::FAZIMUT_PID);
    p.Field("VZD_PID", &Self::FVZD_PID);
    p.Field("RF", &Self::FRF);
    p.Computed("KIP", &Self::GetKIP);
}

KIB_PUBLISH(Tpil_KIP, "e_LHCModel")
{
    p.Field("PODPLOCHA", &Self::FPODPLOCHA);
    p.Field("SP_R", &Self::FSP_R);
    p.Field("MIN_D13", &Self::FMIN_D13);
}

KIB_PUBLISH(Tpil_StratumPlochaLokalitaElement, "e_LHCModel")
{
    // PlotOf finds the plot of a tree, point or regeneration record by this number.
    p.Field("LOKALITA", &Self::FLOKALITA);
}

KIB_PUBLISH(Tpil_OBN, "e_LHCModel")
{
    p.Field("OBN", &Self::FOBN);
    p.Field("OBN_DR", &Self::FOBN_DR);
    p.Field("DR_ZKR", &Self::FDR_ZKR);
    p.Field("OBN_PUV", &Self::FOBN_PUV);
    p.Field("OBN_OCHR", &Self::FOBN_OCHR);
    p.Field("OBN_VT", &Self::FOBN_VT);
    p.Field("TYP_POSK", &Self::FTYP_POSK);
    p.Field("STARI_POSK", &Self::FSTARI_POSK);
    p.Field("N_POSK", &Self::FN_POSK);
}

} // namespace kib
