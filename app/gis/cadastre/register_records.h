#pragma once

#include "kernel/entity.h"

/// The land register's own records of subjects, titles and shares, with the names of its exchange format.
namespace kib {

/// A person, a legal entity, or a married couple with joint property. Its name is its identifier.
class Tgis_Person : public TOwnerEntity {
    KIB_CLASS(Tgis_Person, TOwnerEntity)
public:
    QString GetName() const override { return FAutoName ? GetJmeno_Full() : FaID; }
    void SetName(const QString& name) override;

    QString GetJmeno_Full() const;
    /// Begins with a blank if there is no street.
    QString GetAdresa_Full() const;
    /// The spouses of a couple, which are among its owners.
    Tgis_Person* GetPartner1() const { return FindPartner(FID_JE_1_PARTNER_BSM); }
    Tgis_Person* GetPartner2() const { return FindPartner(FID_JE_2_PARTNER_BSM); }

    QString FaID;
    QString FID_JE_1_PARTNER_BSM;
    QString FID_JE_2_PARTNER_BSM;
    QString FOPSUB_TYPE;
    int FCHAROS_KOD = 0;
    int FICO = 0;
    int FDOPLNEK_ICO = 0;
    QString FNAZEV;
    QString FNAZEV_U;
    QString FRODNE_CISLO;
    QString FTITUL_PRED_JMENEM;
    QString FTITUL_ZA_JMENEM;
    QString FJMENO;
    QString FJMENO_U;
    QString FPRIJMENI;
    QString FPRIJMENI_U;
    QString FCISLO_DOMOVNI;
    QString FCISLO_ORIENTACNI;
    QString FNAZEV_ULICE;
    QString FCAST_OBCE;
    QString FOBEC;
    QString FOKRES;
    QString FSTAT;
    QString FPSC;
    QString FMESTSKA_CAST;
    int FCP_CE = 0;
    /// Named by the full name instead.
    bool FAutoName = false;

private:
    Tgis_Person* FindPartner(const QString& id) const;
};

class Tgis_People : public TOwnerEntity {
    KIB_CLASS(Tgis_People, TOwnerEntity)
};

/// A subject's share in an ownership title.
class Tgis_Vlastnictvi : public TOwnerEntity {
    KIB_CLASS(Tgis_Vlastnictvi, TOwnerEntity)
public:
    QString GetName() const override;
    void SetName(const QString& name) override;

    int FPODIL_CITATEL = 0;
    int FPODIL_JMENOVATEL = 0;
    /// The kind of legal relation.
    int FTYPRAV_KOD = 0;
    QString FTEL_ID;
    QString FOPSUB_ID;
    /// Named by the kind and the fraction.
    bool FAutoName = false;
};

/// An ownership title.
class tgis_Tel : public TOwnerEntity {
    KIB_CLASS(tgis_Tel, TOwnerEntity)
public:
    QString GetName() const override;
    void SetName(const QString& name) override;

    int FKATUZE_KOD = 0;
    int FCISLO_TEL = 0;
    /// Named by the cadastral unit and the number.
    bool FAutoName = false;
};

} // namespace kib
