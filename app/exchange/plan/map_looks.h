#pragma once

#include "app/forest/tree/fwd.h"

/// On the stand map a group's colour tells its age class and its hatching how densely its storeys stand. An
/// import gives each group that look from its storeys; these carry a later change of the plan's tables, such
/// as an ageing of the plan, onto the map.
namespace kib {

class Tgis_ForestModel;

/// The compartment's stand groups on the map take the look that their storeys in the tables give them, as
/// an import does. Groups that the map lacks are passed over, and so are those that an import coloured by
/// their stage of growth, which age does not change. Answers how many groups took a new look.
int ColourMapGroups(TOddeleni& compartment, Tgis_ForestModel& map);

void RegisterMapLooks();

} // namespace kib
