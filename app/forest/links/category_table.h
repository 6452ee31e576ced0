#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

/// The stand-category table (TB_PorKtg1), in which older plans keep what newer ones have in link tables. An
/// area takes its own rows, or else those of its stand, sub-compartment, compartment or unit. Without the
/// table nothing changes.
namespace kib {

/// Set once the user has agreed to all changes of nature protection.
extern bool AcceptAllProtectionChanges;

/// Replaces the area's nature protection.
void DoplnOchrPrirDleKategPor1(TLesniPlosnyPrvek& area, bool askBeforeChange);
/// Adds the rows' notes to the area's text or to the stand's.
void DoplnPoznamkuDleKategPor1(TLesniPlosnyPrvek& area);

QString KategorieVcetnePrekryvu_zTabulkyPorostu(TPorost& stand);
QString ZvlStVcetnePrekryvu_zTabulkyPorostu(TPorost& stand);
/// The notes, each ended by ";".
QString Texty_Z_KategPor(TPorost& stand);
void Texty_Z_KategPor_do_Poznamky(TPorost& stand);

} // namespace kib
