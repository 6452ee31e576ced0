#pragma once

#include "app/codelists/mensuration/table_lookups.h"
#include "app/forest/tree/fwd.h"

/// How much wood a species row puts on in a year, in cubic metres.
namespace kib {

/// Per hectare of a pure, fully stocked stand. They follow the under-bark switch.
Increments TableIncrements(TDrevina& row);

/// On the row's reduced area: the current increment, the total mean one, and the mean one at rotation.
int BeznyPrirSkut(TDrevina& row);
int CPPSkut(TDrevina& row);
int PMPSkut(TDrevina& row);

/// The three of them from one lookup of the growth table, for a walk that wants them all.
struct ReducedAreaIncrements {
    int current = 0;
    int totalMean = 0;
    int meanAtRotation = 0;
};
ReducedAreaIncrements IncrementsOnReducedArea(TDrevina& row);

/// The current increment in the three digits that the exchange format has for it. The user is told of more.
int GetDR_CBP(TDrevina& row);

} // namespace kib
