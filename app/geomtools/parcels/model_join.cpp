#include "app/geomtools/parcels/model_join.h"

#include "app/geomtools/parcels/model_walk.h"
#include "app/gis/cadastre/owners.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// The owner list's counterpart of the owner; none without a list or an owner.
Tgis_Majitel* OwnerCopy(Tgis_Majitele* owners, Tgis_Majitel* owner)
{
    return owners && owner ? owners->CreateMajitelByMajitel(owner) : nullptr;
}

/// The attributes of a part that a copy takes, apart from its parcel, group, shape and owner.
void CopyPartAttributes(const Tgis_ParcelaCast& source, Tgis_ParcelaCast& target)
{
    target.FLVC = source.FLVC;
    target.FParZar = source.FParZar;
    target.FPUPFLc = source.FPUPFLc;
    target.FPKCIS = source.FPKCIS;
    target.FPKPOD = source.FPKPOD;
    target.FPK_Dil = source.FPK_Dil;
    target.FSuperID = source.FSuperID;
    target.FVymera = source.FVymera;
    target.FKATPAR_KOD = source.FKATPAR_KOD;
    target.FBarva = source.FBarva;
    target.FZnacka = source.FZnacka;
    if (source.GetProperties())
        target.SetProperties(source.GetProperties());
}

} // namespace

KIB_PUBLISH(TJoinParcelModel, "t_ParcelyUtils")
{
    p.Property("ParcelModel", &Self::GetParcelModel, &Self::SetParcelModel);
    p.Field("ParcelModel1", &Self::FParcelModel1);
    p.Field("Majitele", &Self::FMajitele);
    p.Field("ForestOnly", &Self::FForestOnly);
    p.Field("SKPOnly", &Self::FSKPOnly);
}

Tgis_ParcelModel* TJoinParcelModel::GetParcelModel() const
{
    return As<Tgis_ParcelModel>(GetInput());
}

void TJoinParcelModel::SetParcelModel(Tgis_ParcelModel* model)
{
    SetInput(model);
}

void TJoinParcelModel::DoIt()
{
    Tgis_ParcelModel* target = GetParcelModel();
    if (!target || !FParcelModel1)
        return ShowMessage("Chybí jeden z modelů Parcel pro spojení!");
    FMajitele = nullptr;
    for (TEntity* owner : target->Owners()) {
        if (owner->GetName().compare("DATA", Qt::CaseInsensitive) == 0) {
            FMajitele = owner->FindElementClass<Tgis_Majitele>();
            break;
        }
    }
    for (Tgis_Katastr* source : FParcelModel1->ElementsOf<Tgis_Katastr>()) {
        Tgis_Katastr* unit = target->CreateKatastrCislo(source->GetCislo());
        if (source->FCislo_ > 0 && source->FCislo_ != unit->FCislo_)
            unit->FCislo_ = source->FCislo_;
        if (!source->FNazev.isEmpty() && source->FNazev != unit->FNazev)
            unit->FNazev = source->FNazev;
        for (Tgis_Parcela* parcel : ParcelsOf(*source)) {
            Tgis_Parcela* into =
                unit->CreateParcelaCislo(parcel->GetCislo(), parcel->GetPARPOD(), parcel->FKATUZE_KOD_PUV, nullptr);
            for (Tgis_ParcelaCast* part : parcel->Parts()) {
                Tgis_SkupinaParcel* group = part->GetSkupinaParcel();
                if (FForestOnly && !(group && group->GetForestConnected()))
                    continue;
                into->FVymera = parcel->FVymera;
                into->FLV = parcel->FLV;
                into->FKultura = parcel->FKultura;
                into->FPUPFL = parcel->FPUPFL;
                Tgis_SkupinaParcel* intoGroup = nullptr;
                if (group) {
                    const int number = group->GetCislo();
                    intoGroup = unit->CreateSkupinaParcelCislo(FSKPOnly ? -number : number);
                    intoGroup->FVymera = group->FVymera;
                    intoGroup->FKVAL_P = group->FKVAL_P;
                    intoGroup->FKATPAR_KOD = group->FKATPAR_KOD;
                }
                const TDoubleCoord at = part->GetRefPoint();
                Tgis_ParcelaCast* copy = part->GetNoGeometry() ? nullptr : into->GetParCastByXY(at.X, at.Y);
                if (!copy) {
                    copy = into->CreateParCast();
                    copy->SetGeometry(part->GetGeometry());
                }
                if (FMajitele) {
                    if (Tgis_Majitel* unitOwner = part->GetKUMajitel())
                        unit->SetMajitel(OwnerCopy(FMajitele, unitOwner));
                    else if (Tgis_Majitel* owner = part->GetMajitel())
                        copy->SetMajitel(OwnerCopy(FMajitele, owner));
                }
                copy->FaID = part->FaID;
                copy->FGP = part->FGP;
                copy->FPoznamka = part->FPoznamka;
                copy->FKulturaC = part->FKulturaC;
                copy->FNEP = part->FNEP;
                copy->FZmena = part->FZmena;
                CopyPartAttributes(*part, *copy);
                copy->SetSkupinaParcel(intoGroup);
            }
        }
    }
    target->UpdateAll();
}

KIB_PUBLISH(TDuplicateParcelModelForSelect, "t_ParcelyUtils")
{
    p.Field("Select", &Self::FSelect);
    p.Field("PARAreas", &Self::FPARAreas);
}

void TDuplicateParcelModelForSelect::DoIt()
{
    Tgis_ParcelModel* target = GetParcelModel();
    if (!target)
        return ShowMessage("Chybí Model Parcel!");
    if (!FSelect || FSelect->NoElements())
        return;
    for (auto* part : FSelect->ElementsOf<Tgis_ParcelaCast>()) {
        Tgis_Parcela* parcel = part->GetParcela();
        if (!parcel)
            continue;
        Tgis_Katastr* source = parcel->GetKatastr();
        const int code = part->GetKU_KOD();
        const bool known = target->GetKatastrCislo(code) != nullptr;
        Tgis_Katastr* unit = target->CreateKatastrCislo(code);
        if (unit == source)
            return ShowMessage("Pokoušíte se duplikovat model parcel do sebe sama!");
        if (!known && source) {
            unit->FCislo_ = source->FCislo_;
            unit->FNazev = source->FNazev;
            unit->SetMajitel(OwnerCopy(FMajitele, source->GetMajitel()));
        }
        const bool parcelKnown =
            unit->GetParcelaCislo(parcel->GetCislo(), parcel->GetPARPOD(), parcel->FKATUZE_KOD_PUV) != nullptr;
        Tgis_Parcela* into =
            unit->CreateParcelaCislo(parcel->GetCislo(), parcel->GetPARPOD(), parcel->FKATUZE_KOD_PUV, nullptr);
        if (!parcelKnown) {
            into->FLV = parcel->FLV;
            into->FKultura = parcel->FKultura;
            into->FPUPFL = parcel->FPUPFL;
            into->FPK = parcel->FPK;
            into->FVymera = parcel->FVymera;
        }
        Tgis_ParcelaCast* copy = into->CreateParCast();
        CopyPartAttributes(*part, *copy);
        copy->SetGeometry(part->GetGeometry());
        if (FPARAreas)
            FPARAreas->AddElement(copy);
        if (!part->GetKUMajitel())
            copy->SetMajitel(OwnerCopy(FMajitele, part->GetMajitel()));
        Tgis_SkupinaParcel* intoGroup = nullptr;
        if (Tgis_SkupinaParcel* group = part->GetSkupinaParcel()) {
            const bool groupKnown = unit->GetSkupinaParcelCislo(group->GetCislo()) != nullptr;
            intoGroup = unit->CreateSkupinaParcelCislo(group->GetCislo());
            if (!groupKnown) {
                intoGroup->SetComment(group->GetComment());
                intoGroup->FVymera = group->FVymera;
                intoGroup->FKATPAR_KOD = group->FKATPAR_KOD;
                intoGroup->FKVAL_P = group->FKVAL_P;
                intoGroup->FBarva = group->FBarva;
                intoGroup->FZnacka = group->FZnacka;
            }
        }
        copy->SetSkupinaParcel(intoGroup);
    }
    target->UpdateAll();
    if (auto* layer = As<TRectEntity>(FPARAreas.Get()))
        layer->Update();
}

} // namespace kib
