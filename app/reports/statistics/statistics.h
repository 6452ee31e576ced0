#pragma once

#include "app/forest/base/environment.h"

/// The statistics of a plan: the forest unit's sets, its run over the compartments (ProvedVypocty), the result
/// tables in the plan's folder "vypocty" (UlozVypocty) and the recognised-stands run, all callable by name.
namespace kib {

void RegisterStatistics();

/// Where the progress texts of a run go when the unit has no control of its own: the main window sets it.
void SetMainStatusLine(StatusLine statusLine);
/// Whether a run is going; the project is not closed meanwhile.
bool StatisticsRunning();

} // namespace kib
