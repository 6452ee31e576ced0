/*
 * Copies parcel parts from one model into another, together with the unit, parcel, group and owner
 * each of them needs. Both tools go from the outside in: they find or create the unit, then the
 * parcel, then the group, and tie the part to its group last. The join updates what it finds in
 * the target, while the copy of a selection fills in only units, parcels and groups that it has
 * just created. Shapes and property sets are handed over by pointer, so a later change to one
 * shows in both models. UpdateAll on the target closes each completed run.
 */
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
    // Without an owner list the result is null, and a caller that passes it on to SetMajitel
    // leaves the copy without an owner.
    return owners && owner ? owners->CreateMajitelByMajitel(owner) : nullptr;
}

/// Gives the field the value; true where that changed it.
template <typename Field, typename Value>
bool Assign(Field& field, const Value& value)
{
    // The comparison makes the counting honest: writing an equal value gives false, which adds 0
    // to a sum.
    if (field == value)
        return false;
    field = value;
    return true;
}

/// The attributes of a part that a copy takes, apart from its parcel, group, shape and owner; the number of
/// them that differed. A saved selection takes them all, its part's identifier too: joining it back writes
/// each of them over the project's part.
int CopyPartAttributes(const Tgis_ParcelaCast& source, Tgis_ParcelaCast& target)
{
    // The results are added rather than joined with a logical or, which would stop at the first
    // difference and leave the later fields uncopied. A part that differs in FGP and FBarva gives
    // 2.
    int changed = Assign(target.FaID, source.FaID) + Assign(target.FGP, source.FGP) +
                  Assign(target.FPoznamka, source.FPoznamka) + Assign(target.FKulturaC, source.FKulturaC) +
                  Assign(target.FNEP, source.FNEP) + Assign(target.FZmena, source.FZmena) +
                  Assign(target.FLVC, source.FLVC) + Assign(target.FParZar, source.FParZar) +
                  Assign(target.FPUPFLc, source.FPUPFLc) + Assign(target.FPKCIS, source.FPKCIS) +
                  Assign(target.FPKPOD, source.FPKPOD) + Assign(target.FPK_Dil, source.FPK_Dil) +
                  Assign(target.FSuperID, source.FSuperID) + Assign(target.FVymera, source.FVymera) +
                  Assign(target.FKATPAR_KOD, source.FKATPAR_KOD) + Assign(target.FBarva, source.FBarva) +
                  Assign(target.FZnacka, source.FZnacka);
    // The set itself is shared, not copied, and compared by pointer. A source without properties
    // leaves the target's set in place.
    if (source.GetProperties() && source.GetProperties() != target.GetProperties()) {
        target.SetProperties(source.GetProperties());
        ++changed;
    }
    return changed;
}

/// The units, parcels, parts and groups of the model together.
int PiecesOf(const Tgis_ParcelModel& model)
{
    // A unit with two groups and three parcels of 1, 1 and 2 parts gives 1 + 2 for unit and groups
    // and 2 + 2 + 3 for the parcels, 10 in all.
    int pieces = 0;
    for (const Tgis_Katastr* unit : model.ElementsOf<Tgis_Katastr>()) {
        pieces += 1 + GroupCountOf(*unit);
        for (const Tgis_Parcela* parcel : ParcelsOf(*unit))
            pieces += 1 + static_cast<int>(parcel->Parts().size());
    }
    return pieces;
}

} // namespace

KIB_PUBLISH(TJoinParcelModel, "t_ParcelyUtils")
{
    p.Property("ParcelModel", &Self::GetParcelModel, &Self::SetParcelModel);
    p.Field("ParcelModel1", &Self::FParcelModel1);
    p.Field("Majitele", &Self::FMajitele);
    p.Field("ForestOnly", &Self::FForestOnly);
    p.Field("SKPOnly", &Self::FSKPOnly);
    p.Field("Changed", &Self::FChanged).Public();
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
    FChanged = 0;
    Tgis_ParcelModel* target = GetParcelModel();
    if (!target || !FParcelModel1)
        return ShowMessage("Chybí jeden z modelů Parcel pro spojení!");
    // A list set from outside is dropped here: the join takes the one under the target's owner
    // named DATA, in any case of letters. The first such owner decides, and if it holds no list,
    // no owners are copied.
    FMajitele = nullptr;
    for (TEntity* owner : target->Owners()) {
        if (owner->GetName().compare("DATA", Qt::CaseInsensitive) == 0) {
            FMajitele = owner->FindElementClass<Tgis_Majitele>();
            break;
        }
    }
    // Both counts must be taken before the loop creates anything, as their growth is part of
    // Changed.
    const int piecesBefore = PiecesOf(*target);
    const int ownersBefore = FMajitele ? FMajitele->Count() : 0;
    int changed = 0;
    for (Tgis_Katastr* source : FParcelModel1->ElementsOf<Tgis_Katastr>()) {
        Tgis_Katastr* unit = target->CreateKatastrCislo(source->GetCislo());
        // A number of 0 or an empty name in the source does not overwrite what the target has.
        if (source->FCislo_ > 0)
            changed += Assign(unit->FCislo_, source->FCislo_);
        if (!source->FNazev.isEmpty())
            changed += Assign(unit->FNazev, source->FNazev);
        for (Tgis_Parcela* parcel : ParcelsOf(*source)) {
            Tgis_Parcela* into =
                unit->CreateParcelaCislo(parcel->GetCislo(), parcel->GetPARPOD(), parcel->FKATUZE_KOD_PUV, nullptr);
            for (Tgis_ParcelaCast* part : parcel->Parts()) {
                Tgis_SkupinaParcel* group = part->GetSkupinaParcel();
                if (FForestOnly && !(group && group->GetForestConnected()))
                    continue;
                // Stands behind the forest test, so a parcel none of whose parts pass gets no
                // attributes written. For the second and later parts the values are already equal
                // and add 0.
                changed += Assign(into->FVymera, parcel->FVymera) + Assign(into->FLV, parcel->FLV) +
                           Assign(into->FKultura, parcel->FKultura) + Assign(into->FPUPFL, parcel->FPUPFL);
                Tgis_SkupinaParcel* intoGroup = nullptr;
                if (group) {
                    const int number = group->GetCislo();
                    // With SKPOnly group 5 arrives as -5, apart from a group 5 of the target;
                    // group 0 stays 0.
                    intoGroup = unit->CreateSkupinaParcelCislo(FSKPOnly ? -number : number);
                    changed += Assign(intoGroup->FVymera, group->FVymera) +
                               Assign(intoGroup->FKVAL_P, group->FKVAL_P) +
                               Assign(intoGroup->FKATPAR_KOD, group->FKATPAR_KOD);
                }
                const TDoubleCoord at = part->GetRefPoint();
                // A part is recognised by its reference point lying on a part of the target
                // parcel, not by an identifier. Without a shape there is no such point to go by,
                // so a new part is made.
                Tgis_ParcelaCast* copy = part->GetNoGeometry() ? nullptr : into->GetParCastByXY(at.X, at.Y);
                if (!copy) {
                    copy = into->CreateParCast();
                    // Only a new part takes the source's shape; one that was found keeps its own.
                    copy->SetGeometry(part->GetGeometry());
                }
                if (FMajitele) {
                    // An owner that the part has through its unit is set on the target unit, and
                    // the part's own owner is left as it is. Only otherwise does the part get one
                    // of its own.
                    if (Tgis_Majitel* unitOwner = part->GetKUMajitel()) {
                        Tgis_Majitel* owner = OwnerCopy(FMajitele, unitOwner);
                        if (unit->GetMajitel() != owner) {
                            unit->SetMajitel(owner);
                            ++changed;
                        }
                    } else if (Tgis_Majitel* partOwner = part->GetMajitel()) {
                        Tgis_Majitel* owner = OwnerCopy(FMajitele, partOwner);
                        if (copy->GetMajitel() != owner) {
                            copy->SetMajitel(owner);
                            ++changed;
                        }
                    }
                }
                changed += CopyPartAttributes(*part, *copy);
                // A source part without a group takes its counterpart out of whatever group it was
                // in.
                if (copy->GetSkupinaParcel() != intoGroup) {
                    copy->SetSkupinaParcel(intoGroup);
                    ++changed;
                }
            }
        }
    }
    target->UpdateAll();
    // Adds the fields that changed to the growth in pieces and owners. A new part therefore counts
    // once as a piece and again for each attribute that differs from its initial value, so this is
    // a sign of change rather than a number of objects.
    FChanged =
        changed + (PiecesOf(*target) - piecesBefore) + ((FMajitele ? FMajitele->Count() : 0) - ownersBefore);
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
    // An empty selection ends the run without a message.
    if (!FSelect || FSelect->NoElements())
        return;
    for (auto* part : FSelect->ElementsOf<Tgis_ParcelaCast>()) {
        Tgis_Parcela* parcel = part->GetParcela();
        if (!parcel)
            continue;
        Tgis_Katastr* source = parcel->GetKatastr();
        const int code = part->GetKU_KOD();
        // Has to be asked before the create call, after which the unit exists in either case. The
        // same holds for the parcel and the group below.
        const bool known = target->GetKatastrCislo(code) != nullptr;
        Tgis_Katastr* unit = target->CreateKatastrCislo(code);
        // The target can hand back the part's own unit only if the part already belongs to the
        // target model.
        if (unit == source)
            return ShowMessage("Pokoušíte se duplikovat model parcel do sebe sama!");
        // A unit that was already there keeps its number, name and owner.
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
        // Unlike the join, this does not look for a part at the same place: copying the same
        // selection twice gives two copies.
        Tgis_ParcelaCast* copy = into->CreateParCast();
        CopyPartAttributes(*part, *copy);
        copy->SetGeometry(part->GetGeometry());
        if (FPARAreas)
            FPARAreas->AddElement(copy);
        // A part owned through its unit gets no owner of its own. Majitele must be set by the
        // caller, since this run does not search for it.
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
    // The layer is refreshed once, after all copies are in, and only if it is of a class that has
    // such an update.
    if (auto* layer = As<TRectEntity>(FPARAreas.Get()))
        layer->Update();
}

} // namespace kib
