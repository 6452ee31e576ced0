/*
 * Keeps the parcels and parcel groups of a cadastral unit, and finds or creates them by number or
 * comment. The Create methods search first with the matching Get method and add a child when it
 * finds nothing, so repeating a call gives the same child. The lists come into being through
 * Ensure at the first addition, which is why the group searches check for a null list.
 */
#include "app/gis/cadastre/cadastral_unit.h"

#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/support/publishing.h"

namespace kib {
namespace {

bool MeansGroupZero(const QString& comment)
{
    // The match is exact: "00" is an ordinary comment.
    return comment.isEmpty() || comment == "0";
}

} // namespace

KIB_PUBLISH(Tgis_Katastr, "e_KatastrModel")
{
    p.Alias("KU_KOD", "Cislo");
    // The same field as Cislo_ below, which is the one that gets stored.
    p.Field("KU_KOD_", &Self::FCislo_).NotStored();
    p.Field("Cislo_", &Self::FCislo_);
    // With Cislo 5 and Cislo_ 9, the swap leaves 9 and 5.
    PublishTrigger(p, "SwapCislo", &Self::SwapCislo);
    p.Field("Nazev", &Self::FNazev);
    p.Field("ORP", &Self::FORP);
    p.Field("ORP_Nazev", &Self::FORP_Nazev);
    p.Field("Kraj", &Self::FKraj);
    p.Field("Kraj_Nazev", &Self::FKraj_Nazev);
    p.Property("SkupinyParcel", &Self::GetSkupinyParcel, &Self::SetSkupinyParcel).NotStored();
    p.Command("NextSkupinaParcel", &Self::AddSkupinaParcel);
    p.Property("Parcely", &Self::GetParcely, &Self::SetParcely).NotStored();
    p.Command("NextParcela", &Self::AddParcela);
    p.Field("Poznamka", &Self::FPoznamka);
    p.Computed("NoParcela", &Self::GetNoParcela).Public();
    p.Computed("NoSkupinaParcel", &Self::GetNoSkupinaParcel).Public();

    p.Method("GetParcelaCislo", &Self::GetParcelaCislo, {"Parcis", "Parpod", "KatuzeKodPuv"});
    p.Method("CreateParcelaCislo", &Self::CreateParcelaCislo, {"Parcis", "Parpod", "KatuzeKodPuv", "Group"});
    p.Method("GetSkupinaParcelCislo", &Self::GetSkupinaParcelCislo, {"Cislo"});
    p.Method("CreateSkupinaParcelCislo", &Self::CreateSkupinaParcelCislo, {"Cislo"});
    p.Method("GetSkupinaParcelComment", &Self::GetSkupinaParcelComment, {"Comment"});
    p.Method("CreateSkupinaParcelComment", &Self::CreateSkupinaParcelComment, {"Comment"});
}

void Tgis_Katastr::AddSkupinaParcel(Tgis_SkupinaParcel* group)
{
    if (group)
        groups_.Ensure().AddAndUpdateRect(group);
}

void Tgis_Katastr::AddParcela(Tgis_Parcela* parcel)
{
    if (parcel)
        parcels_.Ensure().AddAndUpdateRect(parcel);
}

Tgis_Parcela* Tgis_Katastr::GetParcelaCislo(int number, int subNumber, int formerUnit) const
{
    // A negative code becomes no condition at all, so the number and subnumber alone decide.
    return FindParcel(GetParcely(), {number, subNumber}, UnlessNegative(formerUnit));
}

Tgis_Parcela* Tgis_Katastr::CreateParcelaCislo(int number, int subNumber, int formerUnit,
                                               Tgis_SkupinaParcel* group)
{
    // A parcel that is found comes back as it is; `group` matters just for a new one.
    if (Tgis_Parcela* found = GetParcelaCislo(number, subNumber, formerUnit))
        return found;
    // A negative code means any unit in a search but cannot be recorded, so a new parcel gets 0
    // instead of -1.
    auto* parcel =
        parcels_.Ensure().Add<Tgis_Parcela>(ParcelNumber{number, subNumber}, std::max(formerUnit, 0));
    // A group of another unit is ignored, and the parcel is created without it.
    if (group && group->GetKatastr() == this)
        parcel->SetSkupinaParcel(group);
    return parcel;
}

Tgis_SkupinaParcel* Tgis_Katastr::GetSkupinaParcelCislo(int number) const
{
    return GetSkupinyParcel() ? GetSkupinyParcel()->FindNumber(number) : nullptr;
}

Tgis_SkupinaParcel* Tgis_Katastr::CreateSkupinaParcelCislo(int number)
{
    Tgis_SkupinaParcel* group = GetSkupinaParcelCislo(number);
    if (!group) {
        group = groups_.Ensure().Add<Tgis_SkupinaParcel>();
        // The group is already in the list here, so its number has to go through the setter, which
        // keeps the list's keys right.
        group->SetCislo(number);
    }
    return group;
}

Tgis_SkupinaParcel* Tgis_Katastr::GetSkupinaParcelComment(const QString& comment) const
{
    if (MeansGroupZero(comment))
        return GetSkupinaParcelCislo(0);
    return GetSkupinyParcel() ? GetSkupinyParcel()->FindComment(comment) : nullptr;
}

Tgis_SkupinaParcel* Tgis_Katastr::CreateSkupinaParcelComment(const QString& comment)
{
    // Must come before the search by comment, so that an empty comment and "0" lead to one and the
    // same group.
    if (MeansGroupZero(comment))
        return CreateSkupinaParcelCislo(0);
    Tgis_SkupinaParcel* group = GetSkupinaParcelComment(comment);
    if (!group) {
        group = groups_.Ensure().Add<Tgis_SkupinaParcel>();
        // Counted after the addition, so the new group is included: with three groups present it
        // becomes number 4. The count is at least 1 here, which leaves 0 to the group that an
        // empty comment means.
        group->SetCislo(GetSkupinyParcel()->Count());
        group->SetComment(comment);
    }
    return group;
}

} // namespace kib
