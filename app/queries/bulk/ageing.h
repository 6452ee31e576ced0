#pragma once

#include "app/forest/tree/fwd.h"

/// Carries the stand data of a compartment forward in time.
namespace kib {

/// Makes every storey older, and its trees taller and thicker along the growth curves. Stocks follow, and no
/// cell stays marked. Shrubs and unknown species keep their sizes.
void PostarsiDyn(TOddeleni& compartment, int years);

/// The same with another height model from 80 years on. It can also rename storeys and groups after their new
/// age, and keep the reduced area of each species in place of its share.
void PostarsiDynStat(TOddeleni& compartment, int years, bool rename, bool keepReducedAreas);

/// Takes the planned volumes off the stock of the storeys that have a regeneration felling.
void OdectiTezby(TOddeleni& compartment);

void RegisterAgeing();

} // namespace kib
