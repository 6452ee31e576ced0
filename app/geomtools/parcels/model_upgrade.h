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
///
/// A run refused for a missing model, layer or OLHs ends with Error kUpgradeUnchanged, before any change.
/// Changed tells whether the last run changed the model, which one at version 3 does not: a script marks the
/// project changed only then.
class TUpgradeParcelModel : public TTool {
    KIB_CLASS(TUpgradeParcelModel, TTool)
public:
    void DoIt() override;

    Ref<Tgis_ParcelModel> FParcelModel;
    Ref<TEntity> FAreas;
    Ref<TGis_OLHs> FOLHs;
    bool FChanged = false;

private:
    void ToVersion2();
    void ToVersion3();
};

/// The Error of an upgrade refused for want of what it needs.
constexpr int kUpgradeUnchanged = 2;

} // namespace kib
