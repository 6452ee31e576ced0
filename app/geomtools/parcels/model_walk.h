#pragma once

#include "app/gis/cadastre/parcel_model.h"
#include "geo/space/area_element.h"

#include <algorithm>

/// The lists of a parcel model as plain vectors: a list that was never made reads as empty.
namespace kib {

inline std::vector<Tgis_SkupinaParcel*> GroupsOf(const Tgis_Katastr& unit)
{
    Tgis_SkupinyParcel* groups = unit.GetSkupinyParcel();
    return groups ? groups->ElementsOf<Tgis_SkupinaParcel>() : std::vector<Tgis_SkupinaParcel*>{};
}

/// As many as GroupsOf lists, without listing them.
inline int GroupCountOf(const Tgis_Katastr& unit)
{
    Tgis_SkupinyParcel* groups = unit.GetSkupinyParcel();
    return groups ? static_cast<int>(std::ranges::count_if(groups->ElementsView(),
                                                           [](const TElement* group) {
                                                               return Is<Tgis_SkupinaParcel>(group);
                                                           }))
                  : 0;
}

inline std::vector<Tgis_Parcela*> ParcelsOf(const Tgis_Katastr& unit)
{
    Tgis_KParcely* parcels = unit.GetParcely();
    return parcels ? parcels->ElementsOf<Tgis_Parcela>() : std::vector<Tgis_Parcela*>{};
}

/// The parcels that belong to the group whole.
inline std::vector<Tgis_Parcela*> WholeParcelsOf(const Tgis_SkupinaParcel& group)
{
    Tgis_Parcely* parcels = group.GetParcely();
    return parcels ? parcels->ElementsOf<Tgis_Parcela>() : std::vector<Tgis_Parcela*>{};
}

/// The parts that belong to the group one by one.
inline std::vector<Tgis_ParcelaCast*> SinglePartsOf(const Tgis_SkupinaParcel& group)
{
    Tgis_ParCasti* parts = group.GetParCasti();
    return parts ? parts->ElementsOf<Tgis_ParcelaCast>() : std::vector<Tgis_ParcelaCast*>{};
}

/// Every part of the group: those of its whole parcels, then the single ones.
inline std::vector<Tgis_ParcelaCast*> AllPartsOf(const Tgis_SkupinaParcel& group)
{
    std::vector<Tgis_ParcelaCast*> parts;
    for (Tgis_Parcela* parcel : WholeParcelsOf(group)) {
        for (Tgis_ParcelaCast* part : parcel->Parts())
            parts.push_back(part);
    }
    for (Tgis_ParcelaCast* part : SinglePartsOf(group))
        parts.push_back(part);
    return parts;
}

/// The simple areas of a shape: each piece of a multi-area, else the area itself; none for other shapes.
inline std::vector<TAreaElement*> AreasOf(TGeometry* shape)
{
    auto* area = As<TAreaElement>(shape);
    return area ? area->Parts() : std::vector<TAreaElement*>{};
}

} // namespace kib
