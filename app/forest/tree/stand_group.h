#pragma once

#include "app/forest/tree/non_stand_areas.h"
#include "app/forest/tree/storey.h"

namespace kib {

/// What the plan's tables call a stand group that has no designation.
inline const QString kUnnamedGroup = QStringLiteral("vv");

/// A piece of stocked land of one age and structure: the smallest unit that the forest map shows. It is named
/// after its storeys ("12/ 1a"), and starts with an area of one hectare.
class TPorostniSkupina : public TLesniPlosnyPrvek {
    KIB_CLASS(TPorostniSkupina, TLesniPlosnyPrvek)

public:
    TPorostniSkupina() { FPlocha = 1; }

    QString CeleOznaceni() const;
    QString CeleOznaceniKratce() const;
    const CellNames& MarkedCells() const override;
    /// With its storeys, without its parcel parts.
    Owned<TPorostniSkupina> KopiePorostniSkupiny();
    /// Marks the group and all below it.
    void NastavBylEditovan();

    // Designation.

    QString FPSK;
    QString FPSK_Nactene;
    QString FStareOzn;

    /// Refuses, and says so, the designation of another group of the stand.
    void SetPSK(const QString& designation);
    /// The storeys' distinct designations, the oldest first.
    QString PSKzEtazi3() const;
    QString PSKzEtaziProKont() const;

    // The note, in which sections may stand after "NMD:", "DTO:" and "Chybná typologie:".

    QString FPSK_TEXT;
    QString FTxtNepis;

    bool JePritomenNMD_DTO() const;
    QString NMD_Text() const;
    QString DTO_Text() const;
    QString ChybnyLT_Text() const;
    /// Without those sections.
    QString Poznamka_Text() const;
    /// Adds a text that the note does not have yet.
    void PRIDPOZN(const QString& text);
    void smazNMD_Text();
    void smazDTO_Text();

    // Terrain and management.

    int FPRIB_VZD = 0;
    QString FHOSP_TVAR;
    QString FTER_TYP;
    QString FTerenni_skupina;
    int FUzivatel = 0;
    int FHOSP_ZP = 0;
    QString FDAN;
    int FPocetCasti = 0;
    int FPocetCastiTezby = 0;

    // The felling map. The hatch code says which intervention its areas are for.

    int FSRAFA = 0;
    int FZPUSOB_P0135 = 0;
    double FTO_P_P0135 = 0;
    double FTV_P_P0135 = 0;
    double FPRO_P_P0135 = 0;
    double FTV_PRO_P_P0135 = 0;
    double FPomRek_DomVyst_P0135 = 0;
    double FProc_P0135 = 0;
    double FProcTO_P0135 = 0;

    // The care plans of protected areas.

    QString FFace;
    QString FBotanLok;
    QString FZoolLok;
    QString FGMFLok;
    QString FStupPrir;
    QString FTypManag;
    QString FSTR_VRS;
    QString FKodLokDruh;
    QString fDIL_PLO;
    QString fST_PR;
    QString fSP_MNG;
    QString fNPS_Z_CIS;

    // Storeys and parcel parts.

    TEtazMN* EtazMN() { return Part(FEtazMN); }
    TEtazMN* SmazanyEtazMN() { return DeletedPart(FSmazanyEtazMN); }
    TCastParcelyMN* CastParcelyMN() { return Part(FCastParcelyMN); }
    std::vector<TEtaz*> Storeys() const { return ItemsOf(FEtazMN); }
    template <class Visit>
    void EachStorey(Visit&& visit) const
    {
        EachItemOf(FEtazMN, visit);
    }
    /// The last of that designation, or null.
    TEtaz* EtazJmenem(const QString& designation) const;
    /// The last whose designation has two characters or more, else the first.
    TEtaz* DvoumistnaEtaz();
    void PresunDoSmazEtaz(TEtaz* storey);

private:
    Ref<TEtazMN> FEtazMN;
    Ref<TEtazMN> FSmazanyEtazMN;
    Ref<TCastParcelyMN> FCastParcelyMN;
};

/// The name under which older model files and scripts know the class. So it is with the other ...Moje
/// classes.
class TPorostniSkupinaMoje : public TPorostniSkupina {
    KIB_CLASS(TPorostniSkupinaMoje, TPorostniSkupina)
};

class TPorostniSkupinaMN : public TypedSet<TPorostniSkupina> {
    KIB_CLASS(TPorostniSkupinaMN, TLesniMnozina)

public:
    TPorostniSkupinaMN() : TypedSet(QStringLiteral("SKUP")) {}

    /// These align the designation first.
    void SetNovyPrvek(const QString& shortName) override;
    void SetJmenoAktualnihoPrvku(const QString& shortName) override;
    void SetNovyNeboAktualniPrvek(const QString& shortName) override;
    /// The same for a designation that NormalizujOznPSK has aligned already.
    void SetNovyNeboAktualniZarovnany(const QString& aligned);
};

/// In the first stand that has the first of the groups in "1/2/3", moves the storeys of the others into it,
/// frees those groups, and names it after its storeys.
void SlucSkupinyDilce(TDilec& subCompartment, const QString& designations);

} // namespace kib
