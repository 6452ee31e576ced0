/*
 * Answers for a part of a parcel, taking what the part does not hold itself from the parcel that
 * owns it. A value written through to the parcel therefore shows in its other parts too.
 * SetSkupinaParcel keeps group membership either on the parcel or on its parts, and
 * GetSkupinaParcel reads the part's own link before the parcel's.
 */
#include "app/gis/cadastre/parcel_part.h"

#include "app/gis/cadastre/land_properties.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"

namespace kib {

using namespace land_properties;

namespace {

// Only the direct link, without the parcel's group, so that SetOwnGroup takes the part out of a
// group just where that group holds it itself.
Tgis_SkupinaParcel* OwnGroup(const Tgis_ParcelaCast& part)
{
    return OwnerThrough<Tgis_ParCasti, Tgis_SkupinaParcel>(&part);
}

void SetOwnGroup(Tgis_ParcelaCast& part, Tgis_SkupinaParcel* group)
{
    Tgis_SkupinaParcel* former = OwnGroup(part);
    if (group == former)
        return;
    if (former)
        former->RemoveParCast(&part);
    if (group)
        group->AddParCast(&part);
}

} // namespace

KIB_PUBLISH(Tgis_ParcelaCast, "e_KatastrModel")
{
    using Parcel = Tgis_Parcela;
    const auto parcel = &Self::GetParcela;
    // Reads and writes the same field of the parcel, so a change made through one part shows in
    // its siblings.
    const auto parcelField = [&](const char* name, auto field) {
        return PublishVia(p, name, parcel, field, field);
    };

    p.Computed("KATUZE_KOD_PUV", Via(parcel, &Parcel::FKATUZE_KOD_PUV));
    PublishVia(p, "PARCIS", parcel, &Parcel::GetCislo, &Parcel::SetCislo);
    p.Computed("PARCISAbs", Via(parcel, [](Parcel& of) { return std::abs(of.GetCislo()); }));
    PublishVia(p, "PARPOD", parcel, &Parcel::GetPARPOD, &Parcel::SetPARPOD);
    p.Field("DRUH_CISLOVANI_PAR", &Self::FDRUH_CISLOVANI_PAR);
    p.Property("PAR_SKU_KN", &Self::GetPAR_SKU_KN, &Self::SetPAR_SKU_KN).NotStored();
    parcelField("LV", &Parcel::FLV).Stored();
    p.Field("LVC", &Self::FLVC);
    p.Property("SkupinaParcel", &Self::GetSkupinaParcel, &Self::SetSkupinaParcel).NotStored();
    p.Property("Parcela", parcel, &Self::SetParcela).NotStored();
    parcelField("PAR_Vymera", &Parcel::FVymera);
    parcelField("Kultura", &Parcel::FKultura);
    p.Field("KulturaC", &Self::FKulturaC);
    parcelField("Zpusob_Vyuziti", &Parcel::FZpusob_Vyuziti).Stored();
    p.Field("ParZar", &Self::FParZar);
    parcelField("PUPFL", &Parcel::FPUPFL);
    p.Field("PUPFLc", &Self::FPUPFLc);
    PublishFlagText(p, "ParZar_Text", &Self::FParZar);
    PublishFlagText(p, "PUPFLc_Text", &Self::FPUPFLc);
    PublishVia(
        p, "PUPFL_Text", parcel, [](Parcel& of) { return FlagText(of.FPUPFL); },
        [](Parcel& of, const QString& text) { SetFlagByText(of.FPUPFL, text); }, "NE");
    p.Field("PKCIS", &Self::FPKCIS);
    p.Field("PKPOD", &Self::FPKPOD);
    p.Field("PK_Dil", &Self::FPK_Dil);

    const auto unsignedText = [](Parcel& of) { return of.GetNumber().Abs().Text(); };
    const auto dittoText = [](Parcel& of) { return of.GetNumber().Abs().DittoText(); };
    PublishDerived(p, "ParName", Via(parcel, &Parcel::GetName, "?"));
    PublishDerived(p, "ParNameAbs", Via(parcel, unsignedText, "?"));
    p.Computed("ParNameAbsDTTO", Via(parcel, dittoText, "?"));
    // Text such as "7/3" sets FPKCIS to 7 and FPKPOD to 3. A plain "7" resets the sub-number to 0.
    p.Property(
         "PKName", [](Self& part) { return part.GetPKNumber().Text(); },
         [](Self& part, const QString& text) { part.SetPKNumber(ParcelNumber::Parse(text)); })
        .NotStored();
    p.Computed("PKNameDtto", [](Self& part) { return part.GetPKNumber().DittoText(); });
    p.Computed("PK_Text", [](Self& part) { return FlagText(part.GetPK()); });
    PublishFlagText(p, "GP_Text", &Self::FGP);
    PublishFlagText(p, "NEP_TEXT", &Self::FNEP);
    p.Computed("PARCAST", &Self::GetPARCAST);
    p.Field("SuperID", &Self::FSuperID);
    p.Property("PK", &Self::GetPK, WriteVia<Self, bool>(parcel, &Parcel::FPK)).NotStored();
    p.Field("GP", &Self::FGP);
    p.Field("NEP", &Self::FNEP);
    p.Field("Zmena", &Self::FZmena);
    p.Field("Poznamka", &Self::FPoznamka);
    p.Field("ATR_PUV", &Self::FATR_PUV);
}

Tgis_Parcela* Tgis_ParcelaCast::GetParcela() const
{
    return OwnerOf<Tgis_Parcela>(this);
}

void Tgis_ParcelaCast::SetParcela(Tgis_Parcela* parcel)
{
    MoveElement(*this, GetParcela(), parcel);
}

int Tgis_ParcelaCast::GetPARCAST() const
{
    const auto parts = ChildrenOf<Self>(GetParcela());
    // The third child has index 2 and so position 3.
    return parts.empty() ? 0 : static_cast<int>(std::ranges::find(parts, this) - parts.begin()) + 1;
}

QString Tgis_ParcelaCast::GetName() const
{
    const Tgis_Parcela* parcel = GetParcela();
    if (!parcel)
        return "?";
    // Of two parts in parcel 15/2 the second is named 15/2.2, while a sole part has the plain
    // parcel name.
    return parcel->Count() > 1 ? parcel->GetName() + u'.' + QString::number(GetPARCAST()) : parcel->GetName();
}

void Tgis_ParcelaCast::SetName(const QString& name)
{
    // Cuts at the first dot: "15/2.3" renames the parcel to 15/2, and the position is dropped.
    if (Tgis_Parcela* parcel = GetParcela())
        parcel->SetName(name.section(u'.', 0, 0));
}

Tgis_SkupinaParcel* Tgis_ParcelaCast::GetSkupinaParcel() const
{
    Tgis_SkupinaParcel* own = OwnGroup(*this);
    return own ? own : Via(&Self::GetParcela, &Tgis_Parcela::GetSkupinaParcel)(*this);
}

void Tgis_ParcelaCast::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    Tgis_Parcela* parcel = GetParcela();
    // Compares with the effective group, so setting the group that the part already has through
    // its parcel gives it no link of its own.
    if (!parcel || group == GetSkupinaParcel())
        return;
    const std::vector<Self*> parts = parcel->Parts();
    // The groups as they will be after the change: the new one for this part, the present one for
    // its siblings.
    const auto groupOf = [&](const Self* part) { return part == this ? group : part->GetSkupinaParcel(); };
    const bool whole = std::ranges::all_of(parts, [&](const Self* part) { return groupOf(part) == group; });
    // The parts are linked before the parcel changes, because groupOf reads a sibling's inherited
    // group through the parcel. With parts A and B in a parcel of group 1, moving A to 2 links A
    // to 2 and B to 1 and leaves the parcel without a group. Moving B to 2 as well clears both
    // links and puts the parcel in 2.
    for (Self* part : parts)
        SetOwnGroup(*part, whole ? nullptr : groupOf(part));
    parcel->SetSkupinaParcel(whole ? group : nullptr);
}

void Tgis_ParcelaCast::SetPKNumber(ParcelNumber number)
{
    FPKCIS = number.number;
    FPKPOD = number.subNumber;
}

quint8 Tgis_ParcelaCast::GetPAR_SKU_KN() const
{
    // The sign comes from the parcel's number, the rest from the part, so parts of one parcel can
    // differ in kind.
    return PartKind(Via(&Self::GetParcela, &Tgis_Parcela::GetCislo)(*this), GetPK(), FGP, FNEP);
}

void Tgis_ParcelaCast::SetPAR_SKU_KN(quint8 kind)
{
    // Kinds 6 and 7 set FGP and lower ones clear it.
    FGP = kind > 5;
    FNEP = FNEP || kind == 3;
    if (Tgis_Parcela* parcel = GetParcela())
        parcel->SetPAR_SKU_KN(kind);
}

Tgis_Katastr* Tgis_ParcelaCast::GetKatastr() const
{
    return Via(&Self::GetParcela, &Tgis_Parcela::GetKatastr)(*this);
}

void Tgis_ParcelaCast::SetKatastr(Tgis_Katastr* unit)
{
    if (Tgis_Parcela* parcel = GetParcela())
        parcel->SetKatastr(unit);
}

bool Tgis_ParcelaCast::GetMultiparcela() const
{
    return Via(&Self::GetParcela, &Tgis_Parcela::GetMultiparcela)(*this);
}

double Tgis_ParcelaCast::GetMultiVymera() const
{
    return Via(&Self::GetParcela, &Tgis_Parcela::GetMultiVymera)(*this);
}

Tgis_Majitel* Tgis_ParcelaCast::GetMajitel() const
{
    // GetKUMajitel takes precedence; the inherited answer counts only when it gives null.
    Tgis_Majitel* ofUnit = GetKUMajitel();
    return ofUnit ? ofUnit : Inherited::GetMajitel();
}

TGis_OLH* Tgis_ParcelaCast::GetOLH() const
{
    TGis_OLH* ofUnit = GetKUOLH();
    return ofUnit ? ofUnit : Inherited::GetOLH();
}

} // namespace kib
