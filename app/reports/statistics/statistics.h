#pragma once

/// The statistics of a plan: the forest unit's sets, its run over the compartments (ProvedVypocty), the
/// result tables in the plan's folder "vypocty" (UlozVypocty) and the recognised-stands run, all callable by
/// name.
namespace kib {

void RegisterStatistics();

/// Whether a run is going; the project is not closed meanwhile.
bool StatisticsRunning();

} // namespace kib
