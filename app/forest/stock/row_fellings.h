#pragma once

#include "app/forest/tree/fwd.h"

/// What is to be cut of a species row: by thinning (TV) and by regeneration felling (TO).
namespace kib {

/// The thinning that the tables propose: in percent, per hectare and in total.
int SpocteneN_ProcentoTV(const TDrevina& row);
int SpocteneN_ObjemHaTV(const TDrevina& row);
int SpocteneDR_TV(const TDrevina& row);
/// The mean diameter of the trees that it would take.
int PrumerTloustTVzeSpoctenehoProcentaTV(const TDrevina& row);

/// The thinning per hectare that the stored method of entry gives.
int KontrolniN_ObjemHaTV(const TDrevina& row);

/// Derives two of the three values of the thinning from the marked one, or else from the percentage.
void vypoctiTVDleZpZadTV(TDrevina& row);

/// Fells the part of the stock that the felling area is of the stand group, unless the volume was entered.
void dopoctiTO(TDrevina& row);

} // namespace kib
