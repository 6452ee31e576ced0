/*
 * Tidies a parcel model with three separate tools: one frees what is empty, one renumbers the
 * groups and one colours them unit by unit. They loop over vectors of pointers copied from the
 * model's lists, so an element can be freed or moved without upsetting the loop. Where a step
 * depends on what an earlier one freed, the list is fetched again. Each run sets its counter to 0
 * first, so a run without a model leaves it at 0.
 */
#include "app/geomtools/parcels/model_housekeeping.h"

#include "app/geomtools/parcels/model_walk.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

// Looks at parcels and parts only. A shape of the group's own does not count here, so a caller
// that wants to keep such a group must ask for the shape itself.
bool IsEmpty(const Tgis_SkupinaParcel& group)
{
    return group.GetNoParcela() && group.GetNoParcast();
}

} // namespace

KIB_PUBLISH(TSolveParcelModelMishMash, "t_ParcelyUtils")
{
    p.Property("ParcelModel", &Self::GetParcelModel, &Self::SetParcelModel);
    p.Field("PARAreas", &Self::FPARAreas);
    p.Field("SilentMode", &Self::FSilentMode);
    // The setter writes FreeEmptyMajitel as well, so a different value for that one has to be set
    // after this property.
    p.Property("FreeEmptyItems", [](const Self& s) { return s.FFreeEmptyItems; }, &Self::SetFreeEmptyItems);
    p.Field("FreeEmptyMajitel", &Self::FFreeEmptyMajitel);
    p.Field("EmptyUnits", &Self::FEmptyUnits).Public();
}

void TSolveParcelModelMishMash::SetParcelModel(Tgis_ParcelModel* model)
{
    SetInput(model);
}

Tgis_ParcelModel* TSolveParcelModelMishMash::GetParcelModel() const
{
    return As<Tgis_ParcelModel>(GetInput());
}

void TSolveParcelModelMishMash::DoIt()
{
    FError = 0;
    FEmptyUnits = 0;
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return ShowMessage("Model Parcel chybí nebo není modelem Parcel!");
    const auto units = model->ElementsOf<Tgis_Katastr>();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        const auto parcels = ParcelsOf(**unit);
        for (auto parcel = parcels.rbegin(); parcel != parcels.rend(); ++parcel) {
            int kept = 0;
            const auto parts = (*parcel)->Parts();
            for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
                if (!(*part)->GetNoGeometry()) {
                    ++kept;
                    if (FPARAreas && !FPARAreas->Contains(*part))
                        FPARAreas->AddElement(*part);
                    continue;
                }
                // An owner that the part merely takes from its unit is not noted, so it is never
                // freed along with a part.
                Tgis_Majitel* owner = (*part)->GetMajitel();
                if (owner == (*part)->GetKUMajitel())
                    owner = nullptr;
                // Noted before the part is freed, because the part is the way to its owner. The
                // count is read afterwards, when this part is gone.
                const Ref<Tgis_Majitel> noted = owner;
                kib::Free(*part);
                ++FEmptyUnits;
                if (noted && noted->Count() == 0) {
                    kib::Free(noted.Get());
                    ++FEmptyUnits;
                }
            }
            // Also true for a parcel that had no parts from the start. Of three parts with one
            // shape, kept is 1: two parts go and the parcel stays.
            if (kept == 0) {
                kib::Free(*parcel);
                ++FEmptyUnits;
            }
        }
        // Groups come after the parts and parcels, so the test sees what is left in them.
        const auto groups = GroupsOf(**unit);
        for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
            if (IsEmpty(**group)) {
                kib::Free(*group);
                ++FEmptyUnits;
            }
        }
        // Both lists are read anew after the frees above. A unit with a shape of its own stays
        // even when it lists nothing.
        if (ParcelsOf(**unit).empty() && GroupsOf(**unit).empty() && (*unit)->GetNoGeometry()) {
            kib::Free(*unit);
            ++FEmptyUnits;
        }
    }
    if (!FSilentMode)
        ShowMessage(QString("V modelu Parcel bylo odstraněno %1 prázdných jednotek").arg(FEmptyUnits));
}

KIB_PUBLISH(TRenumberSkupinyParcel, "t_ParcelyUtils")
{
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("Changed", &Self::FChanged).Public();
}

void TRenumberSkupinyParcel::DoIt()
{
    FChanged = 0;
    if (!FParcelModel)
        return;
    for (Tgis_Katastr* unit : FParcelModel->ElementsOf<Tgis_Katastr>()) {
        Tgis_SkupinyParcel* list = unit->GetSkupinyParcel();
        if (!list)
            continue;
        const auto groups = GroupsOf(*unit);
        for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
            if (IsEmpty(**group) && (*group)->GetNoGeometry()) {
                kib::Free(*group);
                ++FChanged;
            }
        }
        int next = 1;
        Tgis_SkupinaParcel* zero = nullptr;
        for (Tgis_SkupinaParcel* group : GroupsOf(*unit)) {
            if (group->GetCislo() == 0) {
                zero = group;
                continue;
            }
            // Numbers follow the list order: groups 4, 0, 7 become 1, 0, 2, and moving 0 to the
            // front then makes Changed 3.
            if (group->GetCislo() != next) {
                group->SetCislo(next);
                ++FChanged;
            }
            ++next;
        }
        // Group 0 goes first; the others keep their order behind it.
        if (zero && list->IndexOf(zero) > 0) {
            ++FChanged;
            // Swapping with one neighbour at a time keeps the order of the rest; a single swap
            // with the first group would not.
            for (int i = list->IndexOf(zero); i > 0; --i)
                list->ExchangeElementsIndex(i, i - 1);
        }
    }
}

KIB_PUBLISH(TSetPSKColorByKatastr, "t_ParcelyUtils")
{
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("Changed", &Self::FChanged).Public();
}

void TSetPSKColorByKatastr::DoIt()
{
    FChanged = 0;
    if (!FParcelModel)
        return;
    int colour = 1;
    for (Tgis_Katastr* unit : FParcelModel->ElementsOf<Tgis_Katastr>()) {
        for (Tgis_SkupinaParcel* group : GroupsOf(*unit)) {
            if (group->FBarva != colour) {
                group->FBarva = colour;
                ++FChanged;
            }
        }
        // Skips 13: the twelfth unit gets 12, the thirteenth 14 and the fourteenth 1 again. A unit
        // without groups uses up a colour too.
        colour = colour == 12 ? 14 : colour == 14 ? 1 : colour + 1;
    }
}

} // namespace kib
