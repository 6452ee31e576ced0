/*
 * Templates that publish the same owner, manager and cadastral unit properties for different
 * classes. They store links, not values: Via follows the link when a property is read, so a change
 * to an owner or a unit shows at once in whatever leads to it. T has to offer GetMajitel or GetOLH
 * for the templates that use them.
 */
#pragma once

#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_numbers.h"
#include "app/gis/support/publishing.h"

/// The properties that pieces of the cadastre, and the stands on them, publish alike.
namespace kib::land_properties {

template <class T>
auto PublishOwnerNumber(Publisher<T>& p, const char* name)
{
    // Without an owner the number reads "0".
    return PublishDerived(p, name, Via(&T::GetMajitel, &Tgis_Majitel::GetCislo, "0"));
}

template <class T>
void PublishOwnerDetails(Publisher<T>& p)
{
    p.Computed("MAJ_DRUH", Via(&T::GetMajitel, &Tgis_Majitel::GetMAJ_DRUH));
    // The fallback is the same "0" that GetMAJ_KOD gives for a number too short to hold a code.
    p.Computed("MAJ_KOD", Via(&T::GetMajitel, &Tgis_Majitel::GetMAJ_KOD, "0"));
    p.Computed("MAJ_Name", Via(&T::GetMajitel, &Tgis_Majitel::GetFullName));
    p.Computed("MAJ_Adresa", Via(&T::GetMajitel, &Tgis_Majitel::FAdresa));
}

template <class T>
void PublishManagerDetails(Publisher<T>& p)
{
    p.Computed("OLH_ID", Via(&T::GetOLH, &TGis_OLH::FOLH_ID));
    p.Computed("OLH_PR_TIT", Via(&T::GetOLH, &TGis_OLH::FOLH_PR_TIT));
    p.Computed("OLH_Name", Via(&T::GetOLH, &TGis_OLH::GetFullName));
    p.Computed("OLH_Adresa", Via(&T::GetOLH, &TGis_OLH::FAdresa));
}

/// The name, municipality and region of the cadastral unit that `unit` leads to.
template <class T, class Link>
void PublishCadastralNames(Publisher<T>& p, Link unit)
{
    // `unit` can be a getter of T, such as GetKatastr.
    p.Computed("KU_Nazev", Via(unit, &Tgis_Katastr::FNazev));
    p.Computed("ORP", Via(unit, &Tgis_Katastr::FORP));
    p.Computed("ORP_Nazev", Via(unit, &Tgis_Katastr::FORP_Nazev));
    p.Computed("Kraj", Via(unit, &Tgis_Katastr::FKraj));
    p.Computed("Kraj_Nazev", Via(unit, &Tgis_Katastr::FKraj_Nazev));
}

/// A flag as "ANO" or "NE".
template <class T>
void PublishFlagText(Publisher<T>& p, const char* name, bool T::*flag)
{
    // The lambdas copy the member pointer, since they are called after this function has returned.
    // The text is a second view of the flag and is not stored.
    p.Property(
         name, [flag](T& self) { return FlagText(self.*flag); },
         [flag](T& self, const QString& text) { SetFlagByText(self.*flag, text); })
        .NotStored();
}

} // namespace kib::land_properties
