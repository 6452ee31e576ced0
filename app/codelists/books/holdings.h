#pragma once

#include "app/forest/base/forest_set.h"

/// What an owner owns: stands and parcels.
namespace kib {

/// That an owner owns a stand, or a part of it.
class TMajPoPorostech : public TObecnyLesniPrvek {
    KIB_CLASS(TMajPoPorostech, TObecnyLesniPrvek)

public:
    /// "12Ab".
    QString ODD_DIL_POR() const { return QString::number(FODD) + FDIL + FPOR; }
    /// "0012Ab", for sorting.
    QString ODD_DIL_PORtr() const;
    bool IsStand(int compartment, const QString& subCompartment, const QString& stand) const
    {
        return FODD == compartment && FDIL == subCompartment && FPOR == stand;
    }

    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
    int FODD = 0;
    QString FDIL;
    QString FPOR;
    int FJP1 = 0; ///< The number of other land.
    int FKU_KOD = 0;
    QString FOLH;
    bool FJeCely = false; ///< The whole stand is the owner's.
};

class TMajPoPorostechMN : public TypedSet<TMajPoPorostech> {
    KIB_CLASS(TMajPoPorostechMN, TLesniMnozina)

public:
    TMajPoPorostechMN() : TypedSet(QStringLiteral("MajPoPor")) {}

    /// The last record of the stand, or null.
    TMajPoPorostech* FindStand(int compartment, const QString& subCompartment, const QString& stand) const;
    /// A territory or a number of other land of -1 stands for any.
    TMajPoPorostech* NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD(int ownerKind, const QString& ownerCode,
                                                                 int territory, int otherLand,
                                                                 const QString& stand,
                                                                 const QString& subCompartment,
                                                                 int compartment) const;
    /// " 12Ab 12Ac".
    QString StandList() const;
};

class TParcely : public TObecnyLesniPrvek {
    KIB_CLASS(TParcely, TObecnyLesniPrvek)

public:
    QString FParCis;
    QString FParPodl;
    QString FLV;
    int FKultura = 0;
    int FPlocha = 0;
    int FPar_SKU_KN = 0;
    /// The number and the subdivision in the older land register.
    QString FPkParCis;
    QString FPkParPodl;
};

class TParcelyMN : public TypedSet<TParcely> {
    KIB_CLASS(TParcelyMN, TLesniMnozina)

public:
    TParcelyMN() : TypedSet(QStringLiteral("Parcely")) {}

    TParcely* NajdiNeboVytvorParcelu(const QString& number, const QString& subdivision,
                                     const QString& oldSubdivision, const QString& oldNumber, int territory);
};

/// An order to give a stand to an owner.
class TTransforDleMajitele : public TObecnyLesniPrvek {
    KIB_CLASS(TTransforDleMajitele, TObecnyLesniPrvek)

public:
    /// For messages.
    QString celeOzn() const;
    /// For sorting.
    QString OddDilPor() const { return QString::number(FODD + 5000) + FDIL + FPOR; }

    int FODD = 0;
    QString FDIL;
    QString FPOR;
    QString FPSK;
    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
    TTypZmeny FZmena = TTypZmeny::nezmenilse;
};

class TTransforDleMajiteleMN : public TypedSet<TTransforDleMajitele> {
    KIB_CLASS(TTransforDleMajiteleMN, TLesniMnozina)

public:
    TTransforDleMajiteleMN() : TypedSet(QStringLiteral("Transf")) {}

    /// Appends the count, and a line for each order.
    void vypisSeDoMema(QStringList& lines) const;

    /// The orders of the compartment that was transformed last.
    int FIndexPrvniho = 0;
    int FPocet = 0;
};

} // namespace kib
