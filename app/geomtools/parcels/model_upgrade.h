#pragma once

#include "kernel/tool.h"

namespace kib {

class TGis_OLHs;
class Tgis_ParcelModel;

/// Brings a parcel model of an older structure up by one version, in place. Up to version 2 the parcel layer
/// Areas held whole parcels, each with its own shape; they become parcels of parts, one part per piece, and
/// the layer then holds the parts. At version 3 the forest managers that parts named in loose values
/// (OLH_ID, OLH_PR_TIT) become managers of OLHs that the parts refer to. Version 3 is left alone; an older
/// model takes two runs.
class TUpgradeParcelModel : public TTool {
    KIB_CLASS(TUpgradeParcelModel, TTool)
public:
    void DoIt() override;

    Ref<Tgis_ParcelModel> FParcelModel;
    Ref<TEntity> FAreas;
    Ref<TGis_OLHs> FOLHs;

private:
    void ToVersion2();
    void ToVersion3();
};

} // namespace kib
