#pragma once

#include "app/codelists/books/holdings.h"

namespace kib {

/// A forest owner, with the stands and parcels that are theirs. Each field is published with the suffix "_C".
///
/// The owner's forest manager (ODB_SPR) looks after all the stands, except those that have been handed to one
/// of three further managers, numbered 1 to 3.
class Tmajetky : public TObecnyLesniPrvek {
    KIB_CLASS(Tmajetky, TObecnyLesniPrvek)

public:
    static constexpr int kFurtherManagerCount = 3;

    TParcelyMN* ParcelyMN() { return Part(FParcelyMN); }
    TMajPoPorostechMN* MajPoPorostechMN() { return Part(FMajPoPorostechMN); }
    /// The records of MajPoPorostechMN that a further manager has; null until one has been handed over.
    TMajPoPorostechMN* StandsOfManager(int manager) const;
    /// The code of the manager who looks after the stand.
    QString ManagerOf(int compartment, const QString& subCompartment, const QString& stand) const;

    QString NamePorostu();
    QString GetNamePorostuOLH(int manager) const;
    /// Hands the listed stands to a further manager. A stand leaves a list only by being put on another.
    /// Mistakes are shown to the user.
    void SetNamePorostuOLH(int manager, const QString& stands);

    /// The postal code as it was written, else the number; empty for 0.
    QString GetPSC_txt() const;
    void SetPSC_txt(const QString& text);

    // Who it is.
    QString FMAJ_KOD = QStringLiteral("99999");
    QString FMAJ_DRUH = QStringLiteral("0");
    QString FMAJ_NAZ, FRodneCis, FJmePrijm, FICO, FObchodJm, FZastupce;
    QString FAdrObec, FAdrUlice, FAdrCDomu, FObec;
    int FPSC = 0;

    // The land.
    QString FKU_KOD, FLV, FPARCIS, FPARPOD, FPARDIL, FPARVYM, FDRUH_POZ, FPUPFL;
    double FLesniPoz = 0;
    double FJinePoz = 0;

    // Stock and fellings, in cubic metres.
    int FZAS_CEL = 0;
    int FTEZB_VYP = 0;
    int FTEZB_MAX = 0;
    int FTEZB_VYCH = 0;

    // The managers.
    QString FOLH, FODB_SPR, FOLH1, FOLH2, FOLH3;

    // The record of the land's return to its owner, and of its lease.
    QString FOSTATNI, FKOD, FDOPLKOD, FCISJEDN, FDATVYDANI, FUZIVATEL, FZADATEL, FCISORG;
    QString FNAJDATE, FNAJPLAT, FCJ_ROZHOD, FNAHRADA, FPOZN, FUZIV, FDOHODA;

    // The owner's agent.
    QString FJmePrijmZpln, FPSCZpln, FEMailZpln, FObecZpln, FTelefonZpln, FUliceZpln, FCDomuZpln, FFaxZpln;

    // The handing over of the plan by the forest office.
    QString FCjOU, FVPred, FDnePred, FPrilohyPred, FZastOU, FLES_URAD_nazev;

    QString FPoznamkaDoMapy;

private:
    void HandOver(TMajPoPorostech& stand, int manager);

    QString FPSC_txt;
    Ref<TParcelyMN> FParcelyMN;
    Ref<TMajPoPorostechMN> FMajPoPorostechMN;
};

class TmajetkyMN : public TypedSet<Tmajetky> {
    KIB_CLASS(TmajetkyMN, TLesniMnozina)

public:
    TmajetkyMN() : TypedSet(QStringLiteral("CiMaj")) {}

    /// The last of that kind and code, or null.
    Tmajetky* NajdiMAJ_DRUH_MAJ_KOD(const QString& kind, const QString& code) const;
    /// The manager of a stand of that owner; empty without the owner.
    QString OLH_DLE_MAJ(const QString& kind, const QString& code, const QString& stand,
                        const QString& subCompartment, int compartment) const;
    /// Adds the owner, or only merges the manager into the one that is listed already.
    void kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(Tmajetky* owner);

    struct Holding {
        TMajPoPorostech* record = nullptr;
        Tmajetky* owner = nullptr;
    };
    /// The last record of the stand among all owners; both null when there is none.
    Holding NajdiMajPoPorostech(int compartment, const QString& subCompartment, const QString& stand) const;

    QString FTridenoPodle;
};

/// Of two records of one owner: where the kept one has no forest manager it takes the other's; two different
/// ones make "Více OLH".
void MergeManagers(Tmajetky& kept, const Tmajetky& duplicate);

} // namespace kib
