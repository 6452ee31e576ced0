#include "app/geomtools/checks/parcel_duplication.h"

#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_part.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TCHeckPARDuplication, "T_Chk")
{
    p.Field("ARE_PAR", &Self::FARE_PAR).NotStored();
}

Tgis_ParcelaCast* TCHeckPARDuplication::GetParC() const
{
    return As<Tgis_ParcelaCast>(GetInput());
}

TEntity* TCHeckPARDuplication::GetSolvedParc()
{
    if (!FSolvedParc) {
        FSolvedParc = Add<TQuickEntity>();
        FSolvedParc->SetName("SolvedParc");
    }
    return FSolvedParc;
}

void TCHeckPARDuplication::Destroy()
{
    if (FSolvedParc)
        FSolvedParc->Clear();
    Inherited::Destroy();
}

QString TCHeckPARDuplication::GetErrorMsg()
{
    Tgis_ParcelaCast* part = GetParC();
    if (!part)
        return "?";
    return part->GetName() + " (" + part->GetPropertyStringByName("SKUPAR_CIS") + "," +
           part->GetPropertyStringByName("KU_KOD") + ")";
}

void TCHeckPARDuplication::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    FUnlooked = 0;
    StartLayerRun();
    if (Lacks(FARE_PAR, "ARE_PAR"))
        return;
    IsEmpty(*FARE_PAR, "ARE_PAR");
    // Each run judges every parcel afresh: a part may have gone to another group since the last.
    if (FSolvedParc)
        FSolvedParc->Clear();
    ProgressScope progress(*this, GetName(), FARE_PAR->GetLastIndex());
    // A part without a shape, as one whose area went to another when the areas were built again, judges no parcel;
    // its group is known all the same, and a part of its parcel that has a shape judges the parcel by it. It is
    // left unlooked at only when no part of its parcel judged it.
    std::vector<Ref<Tgis_ParcelaCast>> shapeless;
    const bool whole = WalkUnlessBroken(*FARE_PAR, progress, [&](TElement& element) {
        SetInput(&element);
        if (Tgis_ParcelaCast* part = GetParC(); part && !part->GetGeometry())
            shapeless.emplace_back(part);
        ProcessPar();
    });
    if (!whole)
        return;
    for (const Ref<Tgis_ParcelaCast>& part : shapeless) {
        const Tgis_Parcela* parcel = part ? part->GetParcela() : nullptr;
        if (part && (!parcel || !GetSolvedParc()->Contains(parcel)))
            ++FUnlooked;
    }
}

void TCHeckPARDuplication::ProcessPar()
{
    Tgis_ParcelaCast* part = GetParC();
    if (!part || !part->GetGeometry())
        return;
    TGeometry* shape = part->GetGeometry();
    // The errors of this check from an earlier run are recorded again, or counted as accepted, as every check's
    // are: a rerun, whose errors replace them, finds the parcel again.
    for (TEntity* owner : shape->Owners()) {
        if (auto* error = As<TErrorGeometryElement>(owner); error && error->FErrorCode != FErrorCode)
            return;
    }
    Tgis_Parcela* parcel = part->GetParcela();
    if (!parcel || GetSolvedParc()->Contains(parcel))
        return;
    GetSolvedParc()->AddElement(parcel);
    const Tgis_SkupinaParcel* group = part->GetSkupinaParcel();
    const std::vector<Tgis_ParcelaCast*> parts = parcel->Parts();
    const bool duplicated =
        std::ranges::any_of(parts, [&](const Tgis_ParcelaCast* other) { return other->GetSkupinaParcel() != group; });
    if (!duplicated)
        return;
    for (Tgis_ParcelaCast* other : parts) {
        SetInput(other);
        AddErrorElement();
    }
}

} // namespace kib
