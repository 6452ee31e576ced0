/*
 * Holds property definitions that the forest classes share, so that a name is published alike on
 * each level. The constants reach a number or letter through a unit's link to a higher unit, while
 * the templates add whole groups of properties to the publisher of class T. T must have the
 * getters that the called template names.
 */
#pragma once

#include "app/gis/forest/divisions.h"
#include "app/gis/forest/surveyors.h"
#include "app/gis/support/publishing.h"

/// The properties that several levels of the forest publish alike.
namespace kib::unit_properties {

inline const auto kLhcNumber = Via(&Tgis_ForestUnit::Get_LHC, &Tgis_LHC::GetCislo);
inline const auto kLhcEnterpriseNumber = Via(&Tgis_ForestUnit::Get_LHC, &Tgis_LHC::FLHC_KZL);
inline const auto kDistrictNumber = Via(&Tgis_ForestUnit::Get_LS, &Tgis_LS::GetCislo);
inline const auto kCompartmentNumber = Via(&Tgis_ForestUnit::Get_Oddeleni, &Tgis_Oddeleni::GetCislo);
inline const auto kSubCompartmentLetter = Via(&Tgis_ForestUnit::Get_Dilec, &Tgis_Dilec::GetDilec, u' ');

/// The first `levels` of the units above, counted from the top.
template <class T>
void PublishUnitsAbove(Publisher<T>& p, int levels)
{
    // Published whatever `levels` is; 2 adds only _LS to it, and 4 or more gives all four.
    p.Computed("_LHC", &T::Get_LHC);
    if (levels > 1)
        p.Computed("_LS", &T::Get_LS);
    if (levels > 2)
        p.Computed("_Oddeleni", &T::Get_Oddeleni);
    if (levels > 3)
        p.Computed("_Dilec", &T::Get_Dilec);
}

template <class T>
void PublishAreas(Publisher<T>& p)
{
    PublishDerived(p, "Plocha", &T::GetPlocha);
    PublishDerived(p, "Vymera", &T::GetVymera);
}

template <class T>
void PublishSurveyor(Publisher<T>& p)
{
    p.Property("_Taxator", &T::Get_Taxator, &T::Set_Taxator).NotStored();
}

template <class T>
void PublishSurveyorDetails(Publisher<T>& p)
{
    // Name and PIN are read through the surveyor that Get_Taxator gives.
    p.Computed("Taxator", Via(&T::Get_Taxator, &Tgis_Taxator::GetName, "-"));
    p.Computed("TaxatorPIN", Via(&T::Get_Taxator, &Tgis_Taxator::FPIN));
    p.Computed("VoqPro", &T::GetVoqPro);
}

} // namespace kib::unit_properties
