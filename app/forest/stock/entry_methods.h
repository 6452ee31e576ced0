#pragma once

#include "app/forest/tree/fwd.h"
#include "kernel/reflection/value.h"

/// Of the values of a species row that depend on one another the planner enters one, and the others are
/// derived. The method of entry says which.
namespace kib {

class TObecnyLesniPrvek;

enum class TZpZadZas {
    dleZast,           ///< From the yield tables, by share and stocking.
    dleVsHA,           ///< The stock per hectare.
    dleVsCel,          ///< The total stock.
    DleKmenu,          ///< The number of stems.
    DleKrZak,          ///< The basal area.
    dleZastVolne,      ///< By share, which may be corrected.
    dleVyb_LesBradlin, ///< A selection forest, which is fully callipered.
    dleNevim,
};
KIB_ENUM(TZpZadZas, "dleZast", "dleVsHA", "dleVsCel", "DleKmenu", "DleKrZak", "dleZastVolne",
         "dleVyb_LesBradlin", "dleNevim")

/// The cells that stand for the methods from dleZast to DleKrZak.
inline const QString kStockCells[] = {"ZAST", "DR_ZAS_HA", "DR_ZAS_CEL", "POCET_KMENU", "VYCETNI_ZAKLADNA"};

/// The method for a storey's M_Z_ZASOBY, if that code has one.
std::optional<TZpZadZas> MethodOfAssessment(int code);

/// A thinning is entered as a percentage, per hectare or as a total.
enum class TZpZadTV { TVDleProc, TVDleHA, TVDleCEL };
KIB_ENUM(TZpZadTV, "TVDleProc", "TVDleHA", "TVDleCEL")
/// The cells of the three.
inline const QString kThinningCells[] = {"N_ProcentoTV", "N_ObjemHaTV", "DR_TV"};

/// Whether all, none or some rows of a storey are entered by share.
enum class TZpZadZasEt { jenZast, JenPrimo, ZastIPrimo };
KIB_ENUM(TZpZadZasEt, "jenZast", "JenPrimo", "ZastIPrimo")

/// Whether the cell was entered by hand, and whether it is known not to be. An element without cell marks has
/// neither kind.
bool IsMarked(TObecnyLesniPrvek& element, const QString& cell);
bool IsPlain(TObecnyLesniPrvek& element, const QString& cell);
/// Turns a marked cell yellow: what was entered there has been overruled.
void Overrule(TObecnyLesniPrvek& element, const QString& cell);

/// The row's cell marks decide if it has any, else its stored method.
TZpZadZas ZpZadZasT(TDrevina& row);
void SetZpZadZasT(TDrevina& row, TZpZadZas method);
bool IsEnteredByShare(TDrevina& row);

TZpZadTV ZpZadTVT(const TDrevina& row);
void SetZpZadTVT(TDrevina& row, TZpZadTV method);
TZpZadTV MarkedThinningMethod(TDrevina& row);

/// Whether the stored method of the felling lets its volume follow the felling area.
bool FellingFollowsArea(const TDrevina& row);

TZpZadZasEt ZpZadZasEt(TEtaz& storey);
/// Gives every row the method by which the storey's stock was determined.
void upravZpZadZasDleM_Z_ZASOBY(TEtaz& storey);

} // namespace kib
