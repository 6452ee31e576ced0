#pragma once

#include "app/forest/tree/fwd.h"

/// What a storey would hold if it were younger, thinner or lower.
namespace kib {

/// Takes the stocks from the yield tables, and scales the fellings with them.
void vypoctiZasoby_A_UberTezbuProZamot(TEtaz& storey);

/// Thirty years younger, if it is over fifty.
void UpravVek1(TEtaz& storey);
/// A tenth less stocked, down to 3.
void UpravZakm(TEtaz& storey);
/// Up to five metres lower, and younger where the height no longer fits the age.
void UpravVysky1(TEtaz& storey);

} // namespace kib
