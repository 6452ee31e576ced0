#pragma once

#include "kernel/reflection/value.h"

/// The section ObecneParametry of phs.ini, in the decree folder "PHS" beside the plans: which edition of the
/// program a plan is made with, and how the decree's computations are to be done.
namespace kib {

/// The rule that decides whether a storey must state a share of ameliorating species.
enum class TZpusobVyplneniPovinnehoMZD { normalne, dleCvikly, dleDranky2011 };
KIB_ENUM(TZpusobVyplneniPovinnehoMZD, "normalne", "dleCvikly", "dleDranky2011")

/// What a plan keeps for itself.
struct PlanEdition {
    bool VerzeProPark = false; ///< Any national park.
    bool VerzeProBukvin = false;
    bool VerzeProDolVras = false;
    bool VerzeProDolVras2027 = false;
    bool VerzeProSLPBradlin = false;
    bool VerzeProToval = false;
    TZpusobVyplneniPovinnehoMZD ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::normalne;
};

/// What holds for the whole program, with the values it has before any plan is opened.
struct DecreeSwitches {
    /// How a cadastral number below 200000 is stored: "dleDat", "KU6mist" or "KU9mist", in any case.
    QString Katastr6mist9Mist;
    /// Another method for the share of spruce that is required.
    bool DleMrazilaABrotlickaUpozadovaniSmrku = false;
    /// A storey takes its felling transport from its management set.
    bool ODVOZ_TEZzHS = false;
    bool VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = false;
    /// Thinnings are proposed from the plan's thinning table.
    bool probirky_Z_Tabulky = false;
    /// Thinnings spare valuable admixed species.
    bool ZasetrovatHodnotnePrimesy = false;
    bool PocitatHSdleBeraWinPostaru = true;
    /// The share of ameliorating species is not mandatory.
    bool MZDNeniTreba = false;
    bool triditKategoriePredHSdleBERAWIN = false;
    /// Category, special status and nature protection of stands come from the decree's own tables ...
    bool DoplnovatKtgZvlOchrZeSamostTabulek = true;
    /// ... and a row there takes in its whole compartment.
    bool CelOddZahrn = false;
    /// The list of special statuses is the one without nature protection.
    bool CiselnikZvlStBezOchrPrir = true;
    /// Districts are numbered from 1 in each administration, and sections in each district.
    bool ReviryOd1VKazdeSprave = false;
    bool UsekyOd1VKazdemReviru = false;
};

/// The plan that was opened last decides.
extern DecreeSwitches PhsSwitches;

/// The two forms of a plan's tables read the file a little differently.
enum class TableSetForm { Paradox, Sqlite };

/// Sets PhsSwitches from the decree folder's phs.ini and answers the plan's edition. Whatever is missing, the
/// file included, takes its default.
PlanEdition LoadDecreeSettings(const QString& decreeFolder, TableSetForm form);

/// The path of phs.ini in a decree folder.
QString PhsIniPath(const QString& decreeFolder);

} // namespace kib
