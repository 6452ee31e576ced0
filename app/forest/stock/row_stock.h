#pragma once

#include "app/forest/stock/entry_methods.h"

/// The stock of a species row. What comes from the yield tables is over bark; "PoNovu" is the newer method of
/// assessment, which has other formulas for spruce, pine, oak and beech.
namespace kib {

class Dataset;

// A fully stocked pure stand of the row's mean height and diameter.

/// Per hectare.
int VypoctenaTabulkovaZasoba(const TDrevina& row);
int VypoctenaTabulkovaZasobaPoNovu(const TDrevina& row);
double VYCETNI_ZAKLADNATabul(const TDrevina& row);
double VYCETNI_ZAKLADNATabulPoNovu(const TDrevina& row);
/// The volume of the mean tree by the volume equations, and by the yield tables.
double HMOT(const TDrevina& row);
double HMOT_vratTab1(const TDrevina& row);

// The same, reduced by the row's share and the storey's stocking.

int VypoctenaDR_ZAS_HAzTabulek(const TDrevina& row);
int VypoctenaDR_ZAS_HAzTabulekPoNovu(const TDrevina& row);
int VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(const TDrevina& row);
int VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu(const TDrevina& row);
/// From the table stock that the row has stored.
int DR_ZAS_CELzeZASTaZAKM(const TDrevina& row);
/// The whole square metres per hectare that a row entered by share has.
int BasalAreaByShare(const TDrevina& row);

/// How many mean trees make up the total stock.
int POCET_KMENUVypocteny(const TDrevina& row);

/// What the stored method of entry gives. The user is told of one that is not valid.
int KontrolniDR_ZAS_HADleETAZ_PS(const TDrevina& row);
int KontrolniDR_ZAS_CEL(const TDrevina& row);

// A reduced area is the one that the species would cover as a pure, fully stocked stand.

/// By share and stocking.
double RedukovanaPlocha(const TDrevina& row);
/// By the stock, and by the volume of the regeneration felling.
double RedukovanaPlochaDrDleZasoby(const TDrevina& row);
double RedukovanaPlochaDrevT0(const TDrevina& row);
int ZastoupenizRedukPl(const TDrevina& row);
/// The row's part of the storey's stocking.
int ZAKM_DRV(const TDrevina& row);

/// Takes the table stock anew, and derives the other values from the one that was entered. The row counts as
/// edited only if a value changes.
void vypoctiZasoby(TDrevina& row);
void vypoctiZasobyPonovu(TDrevina& row);
/// Derives them as if the method were the row's, from the table stock that it has.
void DeriveStock(TDrevina& row, TZpZadZas method);

/// Fills in what the exchange format does not carry.
void VypocetPoImportu_z_XML(TDrevina& row);
/// The total stock becomes the sum of the diameter classes.
void Zasoba_z_TL_ST(TDrevina& row);

/// The stock that a table gives for a type of forest development (TVL); -1 when it gives none.
int ZasobaDleTVL(Dataset* table, const QString& type);

} // namespace kib
