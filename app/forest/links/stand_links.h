#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

/// A stand's categories and special statuses, to and from their link tables (link_table.h). Without its table
/// a fill changes nothing.
namespace kib {

/// Joined by "/": those of the nearest level, or of all. A stand without any is commercial forest, "10".
QString KTGDlePor(TPorost& stand, bool allLevels);
QString ZVLDlePor(TPorost& stand, bool allLevels);

void DoplnKTGDlePor(TPorost& stand);
void DoplnZVLDlePor(TPorost& stand);
/// These add the rows' texts to the stand's note.
void DoplnKTGDlePorText(TPorost& stand);
void DoplnZVLDlePorText(TPorost& stand);
/// The notes of the stand and of all its areas.
void DoplnPoznamkuDleKategPor(TPorost& stand);

/// These only add rows, and throw Error at the first that cannot be written.
void doplnDoTabulekKtg_ZvlSt(TPorost& stand);
/// With the nature protection of the stand and its areas.
void doplnDoTabulekKtg_ZvlSt_OchrPrir(TPorost& stand);

} // namespace kib
