#pragma once

#include "app/gis/cadastre/parcel_model.h"
#include "app/shell/interaction/frame_tool.h"
#include "geo/network/plane/box_index.h"

#include <optional>

namespace kib {

/// Finds the cadastral unit, parcel group, parcel and parcel part that lie under a point. The group found
/// last is tried first.
class TParcelModelSelector : public TFrameSelector {
    KIB_CLASS(TParcelModelSelector, TFrameSelector)

public:
    void DoIt() override;
    void FindInput() override { FindInput(this); }
    /// Takes the parcel model from the data of that element's world.
    void FindInput(TElement* context);

    /// Looks the parts of the layer up by place from now on, where a search by parcels would walk every group:
    /// a point on one part only gives that part's group at once. The parts may change groups meanwhile, not
    /// places.
    void IndexParts(const TEntity& parts);

    /// Whether the group lies at the point. If one of its parts says so, that part and its parcel are noted.
    bool TestForXY(Tgis_SkupinaParcel& group);

    Tgis_SkupinaParcel* GetActualSkupinaParcel() const { return As<Tgis_SkupinaParcel>(GetOutput()); }
    void SetActualSkupinaParcel(Tgis_SkupinaParcel* group) { SetOutput(group); }

    Ref<Tgis_ParcelModel> FParcelModel;
    /// A group is found by the shapes of its parcels, even if it has one of its own.
    bool FSelectByParcely = false;
    Ref<Tgis_Katastr> FActualKatastr;
    Ref<Tgis_Parcela> FActualParcela;
    Ref<Tgis_ParcelaCast> FActualParCast;

private:
    /// The one indexed part at the point, with its group made current; false where the index has no say.
    bool FindIndexed();
    bool SearchIn(Tgis_Katastr& unit);
    bool Covers(const TRectEntity* list) const { return list && list->PointIsInside(FX, FY); }
    Tgis_ParcelaCast* HitPart(const TEntity* parts) const;
    Tgis_ParcelaCast* HitPartOfParcels(const TEntity* parcels) const;

    /// The parts that IndexParts took, each beside its rectangle of then; the index holds those with a valid
    /// rectangle by their places here, and the others are tested one by one.
    struct IndexedPart {
        Ref<Tgis_ParcelaCast> part;
        TDoubleRect rect;
    };
    std::vector<IndexedPart> indexedParts_;
    std::vector<IndexedPart> unplacedParts_;
    std::optional<BoxIndex> partIndex_;
};

} // namespace kib
