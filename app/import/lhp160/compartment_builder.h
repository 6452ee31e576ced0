#pragma once

#include "app/forest/base/environment.h"
#include "kernel/element.h"

namespace kib {

class TLHC;
class TOddeleni;
class TUnivStareLHP;

/// Fills the unit's header from the current record: its code and a name made from the record, today as the
/// start of the plan period, and what the program's list of units (ciselnik\SEZLHC00.DB) says of the code.
void NactiHlavickuLHCzeStareVety(TLHC& unit, TUnivStareLHP& cursor);

/// Reads one compartment from the current record on, with its sub-compartments, stands, stand groups,
/// storeys, species rows, afforestation and damage, until the compartment number changes. The records must
/// be sorted as the format requires. Bad or repeated data are told to the user and skipped, each record once,
/// so that the cursor always stands on the first record of the next compartment (or at the end) after it.
Owned<TOddeleni> NactiOddeleniZeStareVety(TUnivStareLHP& cursor, const StatusLine& info);

} // namespace kib
