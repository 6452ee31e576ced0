#pragma once

#include "app/forest/tree/composite_level.h"
#include "app/forest/tree/stand_group.h"

namespace kib {

/// A stand: land of one owner, category and region. Its parts are its stand groups, non-stocked land, other
/// land and other areas, always in that order.
class TPorost : public TLesniSlozenyPrvek {
    KIB_CLASS(TPorost, TLesniSlozenyPrvek)

public:
    TDilec* OwnerDilec() const;
    TOddeleni* OwnerOddeleni() const;
    QString CeleOznaceni() const;
    QString CeleOznaceniKratce() const;
    const CellNames& MarkedCells() const override;
    /// With its statuses and categories; the second also with its parts.
    Owned<TPorost> KopiePorostuBezPskJpBzl();
    Owned<TPorost> KopiePorostu();
    /// Marks the stand and its parts.
    void NastavBylEditovan();

    QString FPOR;
    /// Ignores a blank designation.
    void SetPOR(const QString& designation);

    /// The zone of threat by air pollution.
    QString FPAS_OHR;
    QString GetPAS_OHR() const;
    /// The natural forest region and its sub-region.
    QString FLES_OBL;
    QString FLES_PODOBL;
    QString GetLES_OBL();
    void SetLES_OBL(const QString& region);
    void SetLES_PODOBL(const QString& subRegion);

    /// The owner, and the licensed forest manager.
    QString FMAJ_KOD;
    int FMAJ_DRUH = 0;
    QString FOLH_98;
    /// The owner's kind and code in six characters.
    QString GetVLASTNIK() const;
    void SetVLASTNIK(const QString& text);

    QString FPOR_TEXT;
    /// Adds a text that the note does not have yet.
    void PRIDPOZN(const QString& text);

    int FKAT_SPEC = 0;
    QString FSDR_POR;
    QString FDRUH_POZ;
    QString FZONACE;
    int FCISLO_ZONY = 0;
    QString FVyb_Les;
    int FBezPrir = 0;
    QString FHOS;
    /// What the previous plan said.
    QString FHIST_ROZD;
    int FHIST_LHC = 0;
    QString FHIST_LHPOD;
    QString FKATEG_ST;
    int FDRUH_UZIV_ST = 0;
    QString FTER_SK_POR_St;

    // Statuses, categories and organisational levels. Positions count from 0; a row that is missing reads as
    // empty, and writing a later one fills those before it with "0".

    QString GetStatus(int position);
    void SetStatus(int position, const QString& status);
    /// Replaces all by those of a list separated by '$'.
    void SetZVL_STATUT_XML(const QString& list);
    void ZVL_ST_Pridej(const QString& status);
    bool EZvl_st(const QString& status) { return ZvlStMN()->ObsahujeZvlSt(status); }

    QString HlavniKATEGORIE();
    /// "31a" gives "311".
    QString CisHlKATEG();
    /// Any other category displaces that of commercial forest, "10".
    void KTG_Pridej(const QString& category);
    void KategNahrad(const QString& category);

    QString GetOrgLevel(int position) const;
    void SetOrgLevel(int position, const QString& text);
    /// Replaces all by those of a list separated by '$'.
    void SetORG_UROVEN(const QString& list);

    // The parts.

    TPorostniSkupinaMN* PorostniSkupinaMN() { return Part(FPorostniSkupinaMN); }
    TBezlesiMN* BezlesiMN() { return Part(FBezlesiMN); }
    TJinyPozemekMN* JinyPozemekMN() { return Part(FJinyPozemekMN); }
    TOstatniMN* OstatniMN() { return Part(FOstatniMN); }
    TPorostniSkupinaMN* SmazanyPorostniSkupinaMN() { return DeletedPart(FSmazanyPorostniSkupinaMN); }
    TBezlesiMN* SmazanyBezlesiMN() { return DeletedPart(FSmazanyBezlesiMN); }
    TJinyPozemekMN* SmazanyJinyPozemekMN() { return DeletedPart(FSmazanyJinyPozemekMN); }
    TOstatniMN* SmazanyOstatniMN() { return DeletedPart(FSmazanyOstatniMN); }

    std::vector<TPorostniSkupina*> Groups() const { return ItemsOf(FPorostniSkupinaMN); }
    template <class Visit>
    void EachGroup(Visit&& visit) const
    {
        EachItemOf(FPorostniSkupinaMN, visit);
    }
    std::vector<TEtaz*> Storeys() const { return Gather(Groups(), &TPorostniSkupina::Storeys); }
    std::vector<TLesniPlosnyNeporostniPrvek*> NonStandAreas() const;
    std::vector<TLesniPlosnyPrvek*> Parts() const;
    TLesniPlosnyPrvek* PrvniLesniPrvek() const;
    int pocetSkupBzlJpOst() const { return static_cast<int>(Parts().size()); }
    /// The last of that designation, or null.
    TPorostniSkupina* PorostniSkupinaJmenem(const QString& designation) const;

    void PresunDoSmazPorostniSkupinu(TPorostniSkupina* group);
    void PresunDoSmazBezlesi(TBezlesi* part);
    void PresunDoSmazJinyPozemek(TJinyPozemek* part);
    void PresunDoSmazOstatni(TOstatni* part);
    void PresunDoSmazKategorie1(TKategorie1* row);
    void PresunDoSmazZvlSt(TZvlSt* row);
    void PresunDoSmazOrg_Uroven(TOrg_Uroven* row);

    /// Fills the row table with the groups' areas by cadastral territory, and answers the number of rows.
    int PlochyKatastruZeSkupin();

    /// The value that covers the largest area of its groups.
    QString Prevladajici_SLT() const;
    QString Prevladajici_LT() const;
    int Prevladajici_LVS() const;

    /// These derive the site codes of its forest land from the forest types.
    void DoplnPLTzLT();
    void DoplnPLTzLTAbyVyhovelVimbe();
    void DoplnCIL_HSzLT();

private:
    Ref<TPorostniSkupinaMN> FPorostniSkupinaMN;
    Ref<TBezlesiMN> FBezlesiMN;
    Ref<TJinyPozemekMN> FJinyPozemekMN;
    Ref<TOstatniMN> FOstatniMN;
    Ref<TPorostniSkupinaMN> FSmazanyPorostniSkupinaMN;
    Ref<TBezlesiMN> FSmazanyBezlesiMN;
    Ref<TJinyPozemekMN> FSmazanyJinyPozemekMN;
    Ref<TOstatniMN> FSmazanyOstatniMN;
};

class TPorostMoje : public TPorost {
    KIB_CLASS(TPorostMoje, TPorost)
};

KIB_FOREST_SET(TPorostMN, TPorost, "POR");

/// The site value that covers the largest area of the groups; of equals, the one met first. Groups without
/// one do not count.
QString PrevailingSiteSet(const std::vector<TPorostniSkupina*>& groups);
QString PrevailingForestType(const std::vector<TPorostniSkupina*>& groups);
int PrevailingZone(const std::vector<TPorostniSkupina*>& groups);
int PrevailingTargetSet(const std::vector<TPorostniSkupina*>& groups);

} // namespace kib
