#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

/// A management set (HS) is a class of stands with common goals. The decree's tables propose one for a storey
/// from its site, its category and its species; the stored one is never changed here.
namespace kib {

/// In the way that the plan's settings choose; empty when none can be derived. The reason is left in
/// ChybaHSDlePhs if that holds "ZAPIS CHYBU".
QString HSdleBeraWinNas(TEtaz& storey);
/// In the older way, which tries the stand's categories and statuses from the most to the least specific.
QString HSdleBeraWinNasStary(TEtaz& storey);

/// The share of the main or the supporting species of the decree's row that is being tested, for that row's
/// condition to read; -1 without such a row.
int procentoDrevinDleRadkuDrKtgPhs(TEtaz& storey, bool supporting);

/// The intervention that the stored set asks for at the storey's age.
QString zasahDlePHS(TEtaz& storey);

} // namespace kib
