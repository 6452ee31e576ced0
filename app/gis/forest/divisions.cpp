/*
 * Describes the levels of the forest's division to the rest of the model and links each to its
 * neighbours. Downwards, a unit names the classes of its item list and its items: Tgis_LHC,
 * Tgis_LS, Tgis_Oddeleni, Tgis_Dilec and then Tgis_Porost. Upwards, GetParentUnit passes over the
 * list that holds the unit. Sub-districts stand beside this chain, in a separate list of the
 * district.
 */
#include "app/gis/forest/divisions.h"

#include "app/gis/forest/stands.h"
#include "app/gis/forest/unit_properties.h"

namespace kib {

using namespace unit_properties;

KIB_PUBLISH(Tgis_LSCollection, "e_LHCModel") {}
KIB_PUBLISH(Tgis_OddeleniCollection, "e_LHCModel") {}
KIB_PUBLISH(Tgis_DilecCollection, "e_LHCModel") {}

KIB_PUBLISH(Tgis_LHC, "e_LHCModel")
{
    PublishAreas(p);
    p.Field("Nazev", &Self::FNazev);
    p.Alias("LHC_KOD", "Cislo");
    p.Field("LHC_KZL", &Self::FLHC_KZL);
    p.Field("ROK", &Self::FROK);
    p.Field("LHC_VOQ", &Self::FLHC_VOQ);
}

// Defined here because Tgis_LS comes after this class in the header, and StaticClass needs the
// complete type.
const ClassInfo* Tgis_LHC::ItemElementClass() const
{
    return &Tgis_LS::StaticClass();
}

KIB_PUBLISH(TGis_LU, "e_LHCModel")
{
    // The number is that of the levels above: the district and the management unit. It must agree
    // with the chain that GetParentUnit climbs.
    PublishUnitsAbove(p, 2);
    p.Field("REVIR", &Self::FREVIR);
    p.Alias("LU_KOD", "Cislo").Stored();
    p.Field("LU_NAZ", &Self::FLU_NAZ);
    p.Field("LU_TYP", &Self::FLU_TYP);
}

Tgis_ForestUnit* TGis_LU::GetParentUnit() const
{
    return OwnerThrough<TGis_LuCollection, Tgis_LS>(this);
}

KIB_PUBLISH(TGis_LuCollection, "e_LHCModel")
{
    p.Method("GetLu", &Self::GetLu, {"Index"});
}

KIB_PUBLISH(Tgis_LS, "e_LHCModel")
{
    p.Property("LUs", &Self::GetLUs, &Self::SetLUs).NotStored();
    // Answers without creating the list, whereas GetLUs gives null if there is none.
    p.Computed("NoLus", &Self::GetNoLus);
    PublishUnitsAbove(p, 1);
    PublishAreas(p);
    p.Field("Nazev", &Self::FNazev);
    PublishDerived(p, "LHC", kLhcNumber);
    PublishDerived(p, "LHC_KZL", kLhcEnterpriseNumber);
    p.Alias("LS_KOD", "Cislo");
    p.Field("LS", &Self::FLS);
    p.Field("LS_NAZ", &Self::FLS_NAZ);
    // Here this is the district's own number, so with number 7 both LS_KOD and REVIR read 7. In
    // TGis_LU, REVIR is a separate field.
    p.Alias("REVIR", "Cislo");
    p.Alias("REV_NAZ", "Nazev");
    p.Field("REV_TYP", &Self::FREV_TYP);
    p.Field("KR", &Self::FKR);
    p.Field("KR_NAZ", &Self::FKR_NAZ);
    p.Field("USEK", &Self::FUSEK);
    p.Field("USEK_NAZ", &Self::FUSEK_NAZ);
    p.Field("Poznamka", &Self::FPoznamka);
    p.Method("CreateLUName", &Self::CreateLUName, {"aName"});
}

const ClassInfo* Tgis_LS::ItemElementClass() const
{
    return &Tgis_Oddeleni::StaticClass();
}

Tgis_ForestUnit* Tgis_LS::GetParentUnit() const
{
    return OwnerThrough<Tgis_LSCollection, Tgis_LHC>(this);
}

TGis_LU* Tgis_LS::CreateLUName(const QString& name)
{
    // The first call also makes the list. A second call with the same name returns the same
    // sub-district.
    return subDistricts_.Ensure().NamedPart<TGis_LU>(name);
}

KIB_PUBLISH(Tgis_Oddeleni, "e_LHCModel")
{
    PublishUnitsAbove(p, 2);
    PublishAreas(p);
    PublishDerived(p, "LHC", kLhcNumber);
    PublishDerived(p, "LHC_KZL", kLhcEnterpriseNumber);
    PublishDerived(p, "LS_KOD", kDistrictNumber);
    p.Alias("Oddeleni", "Cislo");
    p.Alias("ODD", "Cislo");
    PublishSurveyor(p);
    PublishSurveyorDetails(p);
}

const ClassInfo* Tgis_Oddeleni::ItemElementClass() const
{
    return &Tgis_Dilec::StaticClass();
}

Tgis_ForestUnit* Tgis_Oddeleni::GetParentUnit() const
{
    return OwnerThrough<Tgis_OddeleniCollection, Tgis_LS>(this);
}

KIB_PUBLISH(Tgis_Dilec, "e_LHCModel")
{
    PublishUnitsAbove(p, 3);
    PublishAreas(p);
    PublishDerived(p, "LS_Kod", kDistrictNumber);
    PublishDerived(p, "LHC", kLhcNumber);
    PublishDerived(p, "Oddeleni", kCompartmentNumber);
    // Comes from the first character of the name: "Ab" gives A, and an empty name a blank. DIL
    // therefore refers to this property and not to Cislo, as in the numbered units.
    PublishDerived(p, "Dilec", &Self::GetDilec);
    p.Alias("DIL", "Dilec");
    PublishSurveyor(p);
    PublishSurveyorDetails(p);
}

// The stand classes come from stands.h, which only this source includes, so neither class can be
// named in the header.
const ClassInfo* Tgis_Dilec::ItemCollectionClass() const
{
    return &Tgis_PorostCollection::StaticClass();
}

const ClassInfo* Tgis_Dilec::ItemElementClass() const
{
    return &Tgis_Porost::StaticClass();
}

Tgis_ForestUnit* Tgis_Dilec::GetParentUnit() const
{
    return OwnerThrough<Tgis_DilecCollection, Tgis_Oddeleni>(this);
}

} // namespace kib
