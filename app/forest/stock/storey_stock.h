#pragma once

#include "app/forest/tree/fwd.h"

/// The stocks, shares and stocking of a storey as a whole. Volumes are over bark.
namespace kib {

void vypoctiZasoby(TEtaz& storey);

/// Brings stocks and fellings in line with the storey's area. Where the stock was measured, the shares and
/// the stocking follow from it.
void upravZasobyZakmZastDleetaz_PS(TEtaz& storey);

/// Derives the shares that were not entered by hand from the stocks. The user is asked before a doubtful
/// correction makes them add up to 100.
void VypoctiZastoupeni(TEtaz& storey);

/// The row whose share takes that correction; null for a storey without rows.
TDrevina* drevinaVeKtereSeMuzeOpravovatZastoupeni(TEtaz& storey);

/// Spread a stock of the whole storey over the rows by their shares, as if it had been entered there.
void SetEtaz_ZAS_CELKRozpocit(TEtaz& storey, int total);
void SetEtaz_ZAS_HARozpocit(TEtaz& storey, int perHectare);

/// The reduced areas of the rows' stocks, and of their regeneration fellings.
double RedukovanaPlochaEtDleZasoby(const TEtaz& storey);
double RedukovanaPlochaT0(const TEtaz& storey);
/// The stocking that the stocks imply, in tenths.
double PocitaneZakmeneniFlo(const TEtaz& storey);

} // namespace kib
