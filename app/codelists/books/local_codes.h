#pragma once

#include "app/forest/base/forest_set.h"

/// The small code lists that a forest unit keeps for itself.
namespace kib {

class Dataset;

class TKodPopis : public TObecnyLesniPrvek {
    KIB_CLASS(TKodPopis, TObecnyLesniPrvek)

public:
    QString FKod;
    QString FPopis;
};
KIB_FOREST_SET(TKodPopisMN, TKodPopis, "KodPop");

/// An administration, a district or a section of the forest enterprise.
class TOrgUr : public TKodPopis {
    KIB_CLASS(TOrgUr, TKodPopis)
};
KIB_FOREST_SET(TOrgUrMN, TOrgUr, "OrgUr");

class TKodPlocha : public TObecnyLesniPrvek {
    KIB_CLASS(TKodPlocha, TObecnyLesniPrvek)

public:
    QString FKod;
    double FPlocha = 0;
};
KIB_FOREST_SET(TKodPlochaMN, TKodPlocha, "KodPloch");

class TKodPlochaZAST : public TKodPlocha {
    KIB_CLASS(TKodPlochaZAST, TKodPlocha)

public:
    double FZastPl = 0; ///< The code's share of the area.
};
KIB_FOREST_SET(TKodPlochaZASTMN, TKodPlochaZAST, "PloZast");

/// An area that is protected by contract.
class TCisSCHU : public TObecnyLesniPrvek {
    KIB_CLASS(TCisSCHU, TObecnyLesniPrvek)

public:
    int FSCHU_KOD = 0;
    QString FSCHU_NAZEV;
    QString FSCHU_SML;
    QString FSCHU_POPIS;
};
KIB_FOREST_SET(TCisSCHUMN, TCisSCHU, "SCHU");

/// A licensed forest manager.
class TOLH : public TObecnyLesniPrvek {
    KIB_CLASS(TOLH, TObecnyLesniPrvek)

public:
    QString FKOD;
    QString FJMENO;
    QString FOKR_URAD;
    QString FCIS_LIC;
};
KIB_FOREST_SET(TOLHMN, TOLH, "CiOLH");

/// A kind of official decision.
class TTypRozhodnuti : public TObecnyLesniPrvek {
    KIB_CLASS(TTypRozhodnuti, TObecnyLesniPrvek)

public:
    QString JedinecnyTyp() const;

    QString FTyp_Dokum;
    QString FKod;
    QString FPopis;
};
KIB_FOREST_SET(TTypRozhodnutiMN, TTypRozhodnuti, "TypRozh");

struct CadastralTerritory {
    /// When false, the rest belongs to the nearest territory.
    bool found = false;
    /// The municipality with extended powers: its code plus kOrpOffset.
    int municipality = 0;
    int identifier = 0;
};

/// `territories` is ordered by KATUZ. `municipalities`, which may be null, is its detail.
CadastralTerritory NajdiKUaORP(int territory, Dataset& territories, Dataset* municipalities);
/// The present number of a territory, or -1. The table is ordered by N_KATUZ.
int NovyKodKU(int oldTerritory, Dataset& territories);

} // namespace kib
