#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

/// The names behind the codes of owners, managers, organisational levels and management sets. Each comes from
/// the first source that the unit has: the central database, its own code book, the code table.
namespace kib {

class TObecnyLesniPrvek;

QString OwnerName(TObecnyLesniPrvek& element, const QString& ownerCode, int ownerKind);
QString OLH_nazev(TPorost& stand);
/// Levels count from 1.
QString OrganisationName(TPorost& stand, int level);
QString HS_nazev(TEtaz& storey);
bool HS_JdeDoSestavDTO(TEtaz& storey);

/// A column of the stand's row in the table of owners, or of managers.
QString OwnerColumn(TPorost& stand, const QString& column);
QString ManagerColumn(TPorost& stand, const QString& column);

/// From the table of owners. When it does not know, the user is told and the answer is 0 or empty.
int GetMAJ_DRUHdleTab(TPorost& stand);
QString GetOLHzMAJ_KODdleTab(TPorost& stand);
/// The code of the manager whose identifier the stand holds in place of one.
QString GeOLH_z_OLH_ID(TPorost& stand);
/// Gives the stand the manager with that identifier and legal title, or "-1".
void dejOLH_98dleTb_OLH(TPorost& stand, const QString& identifier, const QString& legalTitle);

// The exchange format. Reading it enters new owners and managers in the unit's code books, if it has them.

QString GetOLH_XML(TPorost& stand);
void SetOLH_XML(TPorost& stand, const QString& code);
void SetMAJ_NAZ_xml(TPorost& stand, const QString& name);
/// The unit's code in the numbering of the export's recipient: the state forest enterprise or the state
/// administration.
int LHC_KOD_XML(const TLHC& unit);

} // namespace kib
