/*
 * Registers the inventory's list classes for reflection under one category, with empty bodies
 * because none of them publishes a property of its own.
 */
#include "app/gis/inventory/collections.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(Tpil_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_HOS_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_TLT_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_DRH_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_IK_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_VS_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_KIL_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_KIP_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_IP_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_VZ_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_PNO_Collection, "e_LHCModel") {}
KIB_PUBLISH(Tpil_OBN_Collection, "e_LHCModel") {}
// It has the same fixed name as Tpil_IP_Collection, but is registered as a class of its own.
KIB_PUBLISH(Tpil_IP_Global_Collection, "e_LHCModel") {}

} // namespace kib
