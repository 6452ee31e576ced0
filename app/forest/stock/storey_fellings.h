#pragma once

#include "app/forest/tree/fwd.h"

/// From the areas that a storey is to have thinned (TV), felled (TO) and afforested (ZAL) to the volumes of
/// its rows and the areas of its afforestation records. What was entered by hand stays.
namespace kib {

void DR_TVPodlePlochy(TEtaz& storey);
/// For the felling methods 4 to 6, which do not clear the area, the user is asked first.
void DR_TOPodlePlochy(TEtaz& storey);
/// From the stock per hectare, with the area TBH_P of which only a percentage is felled.
void DoplnDR_TOPoTBH(TEtaz& storey);

/// A new thinning area, with its volumes.
void SetTV_P_VOQ(TEtaz& storey, double area);
/// A new felling area, with its volumes and the afforestation that follows the felling.
void SetTO_P_VOQ(TEtaz& storey, double area);
/// A new felling area, and afforestation area too if the two were equal. The volumes stay.
void SetTO_P_ZAL(TEtaz& storey, double area);

/// Splits the area among the afforestation records by their shares.
void SetZAL_P(TEtaz& storey, double area);
/// The area to afforest as it was entered, or else that of the records.
double GetZAL_P_VOQ(const TEtaz& storey);
/// The records take their shares of it, unless these add up to 0 or to more than 100.
void SetZAL_P_VOQ(TEtaz& storey, double area);

/// Where the records' areas are right, makes their shares add up, and the other way round.
void upravProcentoZalesneni(TEtaz& storey);
void upravPlochuZalesneni(TEtaz& storey);

} // namespace kib
