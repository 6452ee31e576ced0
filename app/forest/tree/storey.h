#pragma once

#include "app/forest/evidence/evidence.h"
#include "app/forest/tree/species_row.h"

namespace kib {

class TCisHs;

/// Hectares. An intervention on less than this is none.
inline constexpr double kLeastInterventionArea = 0.001;

/// Whether a new species row is offered the share that the storey still lacks to 100.
extern bool NastavNabizetZast100;

/// One layer of trees of one age in a stand group, with what the plan proposes for it: cleaning (PRO),
/// thinning (TV), regeneration felling (TO), selection felling (TVYB) and afforestation (ZAL). Each
/// intervention has an area (_P, hectares), an urgency (_NAL) and perhaps a number of repetitions (_POC). The
/// ...Menit flags say which areas follow a change of the group's area.
class TEtaz : public TLesniPrvek {
    KIB_CLASS(TEtaz, TLesniPrvek)

public:
    TPorostniSkupina* OwnerPorostniSkupina() const;
    TPorost* OwnerPorost() const;
    QString CeleOznaceni() const;
    const CellNames& MarkedCells() const override;
    /// With its species rows and afforestation records.
    Owned<TEtaz> KopieEtaze();
    /// Marks the storey and all below it.
    void NastavBylEditovan();

    // Designation and description.

    /// Three characters: " 1a", "12 ".
    QString FETAZ;
    QString FETAZ_nactene;
    int FVEK = 0;
    /// Stocking in tenths.
    int FZAKM = 0;
    /// The area for shares (partial), and the area for stock per hectare (actual).
    double FETAZ_PP = 0;
    double FETAZ_PS = 0;
    bool FETAZ_PSMenit = false;
    int FPODIL_ET = 100;
    /// "A" when it lies beside another storey and not under it.
    QString FEtVedle;
    QString FHOSP_TV;
    QString FEKOL_HOD;
    int FM_Z_ZASOBY = 0;
    int FRok_zjisteni_zasoby = 0;
    int FUJMA_OP = 0;
    bool fbylZapocitan = false;

    void SetETAZ(const QString& designation);
    void SetEtVedle(const QString& text);
    int VekovyStupen() const { return int((qint64(FVEK) + 9) / 10); }
    /// The designation that its age would give it.
    QString EtazPodleVeku() const;
    bool JeIndex_vxyz() const;
    /// Its position in the group, or -1.
    int IEtaze() const;
    /// Whether it is a clearing.
    bool JeHolina() const;

    // The management set, and what follows from it.

    QString FHS;
    int FKVAL_HS = 0;
    int FOBMYTI = 0;
    int FOBN_DOBA = 0;
    int FPOC_OBNOVY = 0;
    /// The felling percentage; -1 takes the one from the table.
    int FM_TEZ_PROC = -1;
    QString FODVOZ_TEZ;
    int FOMEZ_TEZ = 0;
    /// The least share of soil-improving species; -1 for none.
    int FMZD = 0;
    QString FChybaHSDlePhs;
    int FcisRadku_DrKtgPhs = -1;

    int HSi() const;
    int PROC_HS() const;
    int GetM_TEZ_PROC() const { return FM_TEZ_PROC == -1 ? PROC_HS() : FM_TEZ_PROC; }
    /// Whether the felling is derived deductively ("D") or, in protected forest, inductively ("I").
    QString GetODVOZ_TEZ();
    /// The same as its management set has it; "D" for a set that is not listed.
    QString ODVOZ_TEZzHS();
    /// Its row in the unit's list of management sets, or null.
    TCisHs* ManagementSet();
    QString GetMZDs() const;
    /// Throws for a text that is neither empty nor a number.
    void SetMZDs(const QString& text);

    // Interventions.

    double FPRO_P = 0;
    bool FPRO_PMenit = false;
    QString FPRO_NAL;
    int FPRO_POC = 0;
    double FTV_P = 0;
    bool FTV_PMenit = false;
    QString FTV_NAL;
    int FTV_POC = 0;
    double FTO_P = 0;
    bool FTO_PMenit = false;
    QString FTO_NAL;
    QString FTO_DUVOD;
    QString FTO_ZPUSOB;
    double FPodil_TO_P = 0;
    double FTBH_P = 0;
    int FProcentoTBH = 0;
    double FTVYB_P = 0;
    QString FTVYB_NAL;
    QString FZAL_DRUH = QStringLiteral("-");
    double FZAL_P_VOQ = 0;
    bool FPlochaZalesneniMenit = false;
    /// Codes of the older plan format.
    int FZP_TEZ_ST = 0;
    int FTER_TYP_ST = 0;
    int FNALEH_ST = 0;

    QString GetTO_NAL() const;
    QString GetTO_DUVOD() const;
    /// Empty for no felling.
    QString GetTO_ZPUSOB() const;
    /// The area to be planted.
    double GetZAL_P() const { return SumOf(Afforestations(), &TZalesneni::FZAL_P); }
    /// Whether the felling needs a record of its own.
    bool MusiBytDTO() const;
    /// 10 felling, 11 thinning, 12 cleaning, 0 nothing.
    int DruhVykonu() const;

    // Species rows and afforestation records.

    TDrevinaMN* DrevinaMN() { return Part(FDrevinaMN); }
    TDrevinaMN* SmazanyDrevinaMN() { return DeletedPart(FSmazanyDrevinaMN); }
    TZalesneniMN* ZalesneniMN() { return Part(FZalesneniMN); }
    TZalesneniMN* SmazanyZalesneniMN() { return DeletedPart(FSmazanyZalesneniMN); }
    std::vector<TDrevina*> Rows() const { return ItemsOf(FDrevinaMN); }
    template <class Visit>
    void EachRow(Visit&& visit) const
    {
        EachItemOf(FDrevinaMN, visit);
    }
    std::vector<TZalesneni*> Afforestations() const { return ItemsOf(FZalesneniMN); }
    /// The last of that species, or null.
    TDrevina* DrevinaDleDR_ZKR(const QString& species) const;
    TZalesneni* ZalesneniDleDR_ZKR(const QString& species) const;
    /// The species with the largest share, grown or else planned; "xxx" without either.
    QString DrevinaSMaxZast() const;

    int ZastoupeniDrevin() const { return SumOf(Rows(), &TDrevina::FZAST); }
    int Etaz_ZAS_CELK() const { return SumOf(Rows(), &TDrevina::GetDR_ZAS_CEL); }
    int Etaz_ZAS_HA() const { return SumOf(Rows(), &TDrevina::GetDR_ZAS_HA); }
    int Etaz_TV() const { return SumOf(Rows(), &TDrevina::GetDR_TV); }
    int Etaz_TO() const { return SumOf(Rows(), &TDrevina::GetDR_TO); }
    /// These tell the user of each further row that carries the area.
    bool ExistujeJedinaProTO_P() const
    {
        return HasCarrier(&TDrevina::FJedinaProTO_P, " je TO_P zapsána u dvou dřevin");
    }
    bool ExistujeJedinaProTV_P() const
    {
        return HasCarrier(&TDrevina::FJedinaProTV_P, " je TV_P zapsána u dvou dřevin");
    }

    void PresunDoSmazDrevina(TDrevina* row);
    void PresunDoSmazZalesneni(TZalesneni* record);
    /// Largest share first. The first row then carries the areas.
    void SrovnejDrevinyPodleZastoupeni();
    void SrovnejZalesneniPodleZastoupeni();
    void SmazVicenezJednuJedinouProTV_P();
    /// Adds a blank species row for the user to fill, unless there is one.
    void pridejDrevinuProKolDotAMaly();

    /// The rows of the unit's evidence that were there for this storey when first asked.
    TRadekLHEvidenceMN* RadekLHEvidenceMN();

private:
    bool HasCarrier(bool TDrevina::*carries, const char* complaint) const;
    bool IsProtectedForest() const;

    Ref<TDrevinaMN> FDrevinaMN;
    Ref<TDrevinaMN> FSmazanyDrevinaMN;
    Ref<TZalesneniMN> FZalesneniMN;
    Ref<TZalesneniMN> FSmazanyZalesneniMN;
    Owned<TRadekLHEvidenceMN> FRadekLHEvidenceMN;
};

class TEtazMN : public TypedSet<TEtaz> {
    KIB_CLASS(TEtazMN, TLesniMnozina)

public:
    TEtazMN() : TypedSet(QStringLiteral("ETAZ")) {}

    /// These align the designation first.
    void SetNovyPrvek(const QString& shortName) override;
    void SetJmenoAktualnihoPrvku(const QString& shortName) override;
    void SetNovyNeboAktualniPrvek(const QString& shortName) override;
};

/// The age class in a storey's designation; -2 if there is none.
int CisloZOznaceniEtaze(const QString& designation);

} // namespace kib
