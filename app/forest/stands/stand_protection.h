#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

/// Nature protection as it concerns all areas of a stand at once.
namespace kib {

/// Whether a property reads the same in all areas of the stand, or in all its stand groups.
bool vPoliVsudeStejnaHodnota(const TPorost& stand, const QString& property, bool groupsOnly);

/// Gives every area a designation such as "CHKO 12". An unknown kind changes nothing.
void SetOCHR_KOD_KAT(TPorost& stand, const QString& designation);
/// The zone of the protected landscape area: -1 in a stand without areas, 9 where they differ.
int GetCHKO_Z_POR(const TPorost& stand);
void SetCHKO_Z_POR(TPorost& stand, int zone);
/// "I" to "IV"; any other text changes nothing.
void SetCHKO_Z_RIMSKY(TPorost& stand, const QString& zone);

/// The three columns in which the management book prints nature protection. Lines end with "@$&".
struct ProtectionPrint {
    QString largeAreas; ///< Protected landscape areas and national parks.
    QString smallAreas; ///< Reserves, monuments and areas protected by contract.
    QString natura;     ///< Natura 2000.
    int rows = 0;       ///< Of the longest.
};
/// A stand prints what is the same in all its areas (or stand groups), and each group the rest.
ProtectionPrint ProtectionPrintOf(TPorost& stand, bool groupsOnly);
ProtectionPrint ProtectionPrintOf(TPorostniSkupina& group, bool groupsOnly);

/// Removes the special statuses that the designations of nature protection have replaced.
void SmazZruseneStatutyOchPrir(TPorost& stand);
void SmazZruseneStatutyOchPrirProBukvin(TPorost& stand);

// Operations of an area, for all areas of the stand.

void DoplnOchrPrir(TPorost& stand);
void DoplnOchrPrirJenBzlJineOst(TPorost& stand);
void DoplnOchrPrirText(TPorost& stand);
void VynulujOchrprir(TPorost& stand);
void SmazNulyVNasOchrPrir(TPorost& stand);

} // namespace kib
