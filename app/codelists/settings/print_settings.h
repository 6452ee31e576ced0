#pragma once

#include "app/forest/base/forest_element.h"

namespace kib {

/// How the management book is printed: the section Hosp_Kniha of phs.ini.
class TObsahPhsIni : public TObecnyLesniPrvek {
    KIB_CLASS(TObsahPhsIni, TObecnyLesniPrvek)

public:
    /// Whatever is missing, the file included, takes its default.
    void LoadFrom(const QString& decreeFolder);

    int FStrana1 = 0;                   ///< The number of the first page.
    int FStrana_Pozadovana_k_tisku = 0; ///< The only page to print; 0 for all.
    int FPenWidth3 = 0;                 ///< Of the thick line.
    /// 0 all pages as left ones, 1 only the left, 2 only the right, 3 both sides, 4 all as right ones.
    int FlevaPrava = 0;
    bool FTisknoutMajitele = false;
    bool FTisknoutNasobnost = false;
    bool FmistoDilcePorost = false;
    bool FdilecIPorost = false;
    bool FtiskniEvidenciKZL = false;
    bool FtiskniEvidenciObce = false;
    bool FtisknoutDruh_maj = false;
    bool FtisknoutOdb_hosp = false;
    bool FtisknoutPlDrZal = false;
    bool FZhustene = false;
    bool FmistoRelSchw = false;
    bool Fvymeru = false;
    bool FnasobneZasahy = false;
    bool Ft0vimisich = false;
    bool FAniDilecAniPorost = false;
    TJazyk Fjazyk = TJazyk::cesky;
};

} // namespace kib
