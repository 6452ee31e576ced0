#pragma once

#include "app/forest/base/environment.h"
#include "kernel/element.h"

namespace kib {

class TLHC;
class TOddeleni;
class TOvr;
class tciselnik_TB;

/// Reading a plan kept in the VOQ97 table set into the forest model. The set is only read.
///
/// Bad or repeated rows are told to the user one by one, and reading goes on with the next row.

/// The header from the current row of LHC.DB.
void NactiHlavickuLHC_db(TLHC& header, TOvr& set);
/// Points the code tables of the plan's decree folder at those that the set has opened.
void PrevezmiCiselnikyZOvr(tciselnik_TB& codeTables, TOvr& set);
/// The compartment of the current row of ODDELENI.DB, with everything below it. ODDELENI.DB stays where it
/// is.
Owned<TOddeleni> NactiOddeleni_db(TOvr& set, const StatusLine& info = {});
/// Null when the unit has no compartment of that number.
Owned<TOddeleni> NactiOddeleniDleCisla_db(const QString& number, TOvr& set);

/// The compartment numbers of the unit's current row of LHC.DB, in the order of ODDELENI.DB.
std::vector<int> Voq97CompartmentNumbers(TOvr& set);

} // namespace kib
