#include "app/exchange/plan/map_looks.h"

#include "app/exchange/plan/symbol_codes.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/publishing.h"
#include "app/gis/forest/forest_model.h"
#include "app/storage/unit/forest_unit.h"

namespace kib {

namespace {

std::vector<StoreyStocking> StoreysOf(const TPorostniSkupina& group)
{
    std::vector<StoreyStocking> storeys;
    for (const TEtaz* storey : group.Storeys())
        storeys.push_back({storey->FVEK, storey->FZAKM});
    return storeys;
}

} // namespace

int ColourMapGroups(TOddeleni& compartment, Tgis_ForestModel& map)
{
    const TLHC* unit = compartment.OwnerLHC();
    if (!unit || !map.GetLHCCislo(unit->FLHC_KOD))
        return 0;
    map.SetActualLS(nullptr);
    if (!map.GetOddeleniCislo(compartment.FODD))
        return 0;
    int changed = 0;
    for (const TDilec* subCompartment : compartment.SubCompartments()) {
        if (!map.GetDilecName(subCompartment->FDIL))
            continue;
        for (TPorost* stand : subCompartment->Stands()) {
            if (!map.GetPorostName(stand->GetPropertyStringByName("POR")))
                continue;
            for (const TPorostniSkupina* group : stand->Groups()) {
                Tgis_PorostniSkupina* onMap = map.GetSkupinaName(QString(group->FPSK).remove(u' '));
                if (onMap && onMap->FZnacka != kStageSymbol && DressByStoreys(*onMap, StoreysOf(*group)))
                    ++changed;
            }
        }
    }
    return changed;
}

void RegisterMapLooks()
{
    // The whole plan, compartment by compartment: after the tables have changed without the map.
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        p.Method("ColourMapGroups",
                 [](TLesniCelek& unit, TElement* map) {
                     auto* model = As<Tgis_ForestModel>(map);
                     return model ? unit.CountInPlan([&](TOddeleni& compartment) {
                         return ColourMapGroups(compartment, *model);
                     })
                                  : 0;
                 },
                 {"Map"});
    });
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("ColourMapGroups",
                 [](TOddeleni& compartment, TElement* map) {
                     auto* model = As<Tgis_ForestModel>(map);
                     return model ? ColourMapGroups(compartment, *model) : 0;
                 },
                 {"Map"});
    });
}

} // namespace kib
