#pragma once

#include "kernel/tool.h"

namespace kib {

class TParcelModelSelector;
class Tgis_ForestUnit;
class Tgis_ParcelModel;
class Tgis_SkupinaParcel;

/// Ties the forest map to the cadastre: each stand group of DetLayer is linked to the parcel group under it,
/// found at the label point of each of its pieces. Those with a piece on no group, or over more than one,
/// are listed in the output and counted in Error; nothing is repaired, and the group of the first piece that
/// found one stays linked. One with no piece on a group is linked to none, and so is a stand whose groups were all
/// walked and none lies on its group: its groups on no group then read none through it. Without ParcelModel the
/// model of the project's data is taken and kept.
class TCheckForestParcelDetailConnection : public TTool {
    KIB_CLASS(TCheckForestParcelDetailConnection, TTool)
public:
    void DoIt() override;

    Ref<TEntity> FDetLayer;
    Ref<Tgis_ParcelModel> FParcelModel;
    bool FSilentMode = false;

    /// The texts that tell stand groups from stands.
    struct Wording {
        const char* missingLayer;
        const char* result;
        const char* missingList;
        const char* multipleList;
        const char* multipleProgress;
        const char* closing;
    };
protected:
    /// Links every element of the layer that is a T; false when the layer or the model is missing.
    template <class T>
    bool Connect(TEntity* layer, const Wording& wording);

    int FMissing = 0;
    int FMultiple = 0;
};

/// The same for the stands of ZAKLayer. It leaves Error alone and always tells its count. A stand group keeps
/// reading the group that it read through its stand.
class TCHeckForestParcelZAKConnection : public TCheckForestParcelDetailConnection {
    KIB_CLASS(TCHeckForestParcelZAKConnection, TCheckForestParcelDetailConnection)
public:
    void DoIt() override;

    Ref<TEntity> FZAKLayer;
};

} // namespace kib
