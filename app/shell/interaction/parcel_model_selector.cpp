/*
 * Finds the cadastral unit, parcel group, parcel and parcel part at FX, FY. DoIt tries the group
 * found last, then the index of parts, and at last walks through the model's units. IndexParts has
 * to run before the index can help; until then DoIt relies on the walk. TestForXY fills in the
 * part and the parcel as it tests a group, so its calls change the results.
 */
#include "app/shell/interaction/parcel_model_selector.h"

#include "kernel/reflection/publisher.h"
#include "kernel/world.h"

#include <QScopeGuard>

namespace kib {

KIB_PUBLISH(TParcelModelSelector, "t_ParcelModelSelector")
{
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("SelectByParcely", &Self::FSelectByParcely);
    p.Field("ActualKatastr", &Self::FActualKatastr);
    p.Property("ActualSkupinaParcel", &Self::GetActualSkupinaParcel, &Self::SetActualSkupinaParcel)
        .NotStored();
    p.Field("ActualParcela", &Self::FActualParcela).NotStored();
    p.Field("ActualParCast", &Self::FActualParCast).NotStored();
}

void TParcelModelSelector::FindInput(TElement* context)
{
    // Cleared first, so that a failed lookup does not leave the former model in use.
    FParcelModel = nullptr;
    TWorld* world = WorldOf(context) ? WorldOf(context) : World();
    if (auto* data = world ? As<TEntity>(world->GetObjectModel()->FindElementName("Data")) : nullptr)
        FParcelModel = data->FindElementClass<Tgis_ParcelModel>();
}

void TParcelModelSelector::DoIt()
{
    if (!FParcelModel && FindClassInOwners<TWorld>())
        FindInput();
    if (!FParcelModel)
        return;
    // These are found anew on each run, even if the group stays the same. TestForXY does not touch
    // them on a miss.
    FActualParcela = nullptr;
    FActualParCast = nullptr;
    if (Has(st_BUSY))
        return;
    Set(st_BUSY, true);
    // The guard clears the busy state on each of the returns below.
    const auto done = qScopeGuard([this] { Set(st_BUSY, false); });
    if (Tgis_SkupinaParcel* last = GetActualSkupinaParcel(); last && TestForXY(*last))
        return;
    // False does not mean that nothing lies there, just that the index cannot settle it.
    if (FindIndexed())
        return;

    FActualKatastr = nullptr;
    SetActualSkupinaParcel(nullptr);
    for (Tgis_Katastr* unit : FParcelModel->ElementsOf<Tgis_Katastr>()) {
        if (!Covers(unit))
            continue;
        const bool found = SearchIn(*unit);
        // A unit hit by its own outline is noted even if no group or part is found in it. The loop
        // goes on, as a later unit may still have one.
        if (found || (!unit->GetNoGeometry() && unit->IsHitByXY(FX, FY, 0)))
            FActualKatastr = unit;
        if (found)
            return;
    }
}

void TParcelModelSelector::IndexParts(const TEntity& parts)
{
    // The parts keep their places while they are looked up, so their rectangles are read once.
    indexedParts_.clear();
    unplacedParts_.clear();
    for (auto* part : parts.ElementsOf<Tgis_ParcelaCast>()) {
        // A part without a valid rectangle cannot go into the index, so it is kept apart and
        // tested one by one.
        const TDoubleRect rect = part->GetDoubleRect();
        (rect.IsValid() ? indexedParts_ : unplacedParts_).push_back({part, rect});
    }
    std::vector<TDoubleRect> boxes;
    boxes.reserve(indexedParts_.size());
    // The boxes must be in the same order as indexedParts_, because a query answers with positions
    // that FindIndexed uses in that list.
    for (const IndexedPart& indexed : indexedParts_)
        boxes.push_back(indexed.rect);
    partIndex_.emplace(boxes);
}

bool TParcelModelSelector::FindIndexed()
{
    // The index holds parts, so it is no help when groups are to be chosen by their own geometry.
    if (!partIndex_ || !FSelectByParcely)
        return false;
    const TDoubleRect window{FX, FY, FX, FY};
    Tgis_ParcelaCast* hit = nullptr;
    // Parts that overlap there: the walk through the groups decides which comes first.
    bool several = false;
    const auto test = [&](const IndexedPart& indexed) {
        Tgis_ParcelaCast* part = indexed.part;
        // The same part reported twice is not an overlap, so it must not set several.
        if (several || !part || part == hit || !part->IsHitByXY(FX, FY, 0))
            return;
        several = hit != nullptr;
        hit = part;
    };
    partIndex_->Query(window, [&](int position) { test(indexedParts_[size_t(position)]); });
    for (const IndexedPart& unplaced : unplacedParts_) {
        if (unplaced.rect.Overlaps(window))
            test(unplaced);
    }
    // One part hit gives an answer, if its group and unit pass the checks below. None or two leave
    // it to the walk.
    if (several)
        return false;
    Tgis_SkupinaParcel* group = hit ? hit->GetSkupinaParcel() : nullptr;
    Tgis_Katastr* unit = group ? group->GetKatastr() : nullptr;
    // The walk takes a unit only where its rectangle covers the point, and a group only of a unit's list.
    if (!unit || !Covers(unit) || !unit->GetSkupinyParcel() || !unit->GetSkupinyParcel()->Contains(group))
        return false;
    // The results are set after the last check, so a false return leaves them as they were.
    FActualKatastr = unit;
    SetActualSkupinaParcel(group);
    FActualParCast = hit;
    FActualParcela = hit->GetParcela();
    return true;
}

/// Parcels are searched by themselves only in a unit that has no groups.
bool TParcelModelSelector::SearchIn(Tgis_Katastr& unit)
{
    if (unit.GetNoSkupinaParcel()) {
        FActualParCast = HitPartOfParcels(unit.GetParcely());
        return FActualParCast != nullptr;
    }
    // The test stores the part and the parcel as it succeeds, so they belong to the group that
    // ends the search.
    SetActualSkupinaParcel(FirstChild<Tgis_SkupinaParcel>(
        unit.GetSkupinyParcel(), [this](Tgis_SkupinaParcel& group) { return TestForXY(group); }));
    return GetActualSkupinaParcel() != nullptr;
}

bool TParcelModelSelector::TestForXY(Tgis_SkupinaParcel& group)
{
    // When groups are chosen by geometry, a hit leaves the part and the parcel null. A group
    // without geometry falls through and is judged by its parts.
    if (!FSelectByParcely) {
        if (!Covers(&group))
            return false;
        if (!group.GetNoGeometry())
            return group.IsHitByXY(FX, FY, 0);
    }
    // Parts that belong to parcels come before those that the group lists directly.
    Tgis_ParcelaCast* part = Covers(group.GetParcely()) ? HitPartOfParcels(group.GetParcely()) : nullptr;
    if (!part && Covers(group.GetParCasti()))
        part = HitPart(group.GetParCasti());
    if (!part)
        return false;
    FActualParCast = part;
    FActualParcela = part->GetParcela();
    return true;
}

Tgis_ParcelaCast* TParcelModelSelector::HitPart(const TEntity* parts) const
{
    return FirstChild<Tgis_ParcelaCast>(parts,
                                        [this](Tgis_ParcelaCast& part) { return part.IsHitByXY(FX, FY, 0); });
}

Tgis_ParcelaCast* TParcelModelSelector::HitPartOfParcels(const TEntity* parcels) const
{
    // FirstChild returns the parcel and not the part that was hit, so HitPart runs once more on
    // it. If no parcel is hit, null goes through HitPart to FirstChild, which has to accept it.
    return HitPart(FirstChild<Tgis_Parcela>(
        parcels, [this](Tgis_Parcela& parcel) { return HitPart(&parcel) != nullptr; }));
}

} // namespace kib
