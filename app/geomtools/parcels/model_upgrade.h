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
/// A run that changes nothing, at version 3 or refused for a missing model, layer or OLHs, ends with Error
/// kUpgradeUnchanged; a run that changed the model ends with Error 0, so that a script marks the project changed
/// only then.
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

/// The Error of an upgrade that left the model as it was.
constexpr int kUpgradeUnchanged = 2;

} // namespace kib
