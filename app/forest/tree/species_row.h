#pragma once

#include "app/forest/tree/records.h"

namespace kib {

/// The percentage of dead standing trees (PROC_SOUS) of a row that stands for dead trees alone.
inline constexpr int kAllDead = 100;

/// One tree species of a storey: its share, size, growing stock and planned fellings. Volumes are whole cubic
/// metres and are kept over bark; diameters are centimetres, heights metres.
class TDrevina : public TLesniPrvek {
    KIB_CLASS(TDrevina, TLesniPrvek)

public:
    TEtaz* OwnerEtaz() const;
    QString CeleOznaceni() const;
    const CellNames& MarkedCells() const override;
    /// With its damage records.
    Owned<TDrevina> KopieDreviny();
    /// Marks the row and its damage records.
    void NastavBylEditovan();

    // The species.

    /// As stored: upper case, filled to three characters.
    QString FDR_ZKR;
    /// Trimmed. A row of nothing but dead trees reads "SOJ" (conifers) or "SOL".
    QString GetDR_ZKR() const;
    void SetDR_ZKR(const QString& species);
    /// SetDR_ZKR, telling whether the code that GetDR_ZKR gives is another after it.
    bool ChangeDR_ZKR(const QString& species);
    /// The same for a code aligned as UpravZkrDreviny aligns it, for a reader that has aligned it before.
    void SetAlignedDR_ZKR(const QString& code);
    bool ChangeAlignedDR_ZKR(const QString& code);
    bool Jehlicnaty() const;
    /// Its group in the yield tables.
    int drevVoqTab() const;
    /// Its number in the species table, or -1.
    int DR_KOD();
    QString DR_NAZ();
    bool MaNejvyssiZastZEtaze() const;

    // Mensuration.

    /// The share in percent.
    int FZAST = 0;
    int FTLOUSTKA = 0;
    int FVYSKA = 0;
    /// The absolute site index; 0 for none.
    int FBON_A = 0;
    int FBON_R = 0;
    int FPOCET_KMENU = 0;
    /// Basal area, square metres.
    double FVYCETNI_ZAKLADNA = 0;
    /// The percentage of dead standing trees.
    int FPROC_SOUS = 0;
    double FPLOCHA_DREVINY = 0;
    /// The share before a recomputation.
    int FVolny = 0;

    /// 1 to 9 is taken as a relative class.
    void SetBON_A(int siteIndex);
    int GetBON_RVyhl() const;
    void SetBON_RVyhl(int siteClass);
    int GetBON_R() const;
    /// From height and age.
    int BON_AVypoctena() const;
    bool BON_AvPoradku() const;
    bool VyskaAVekVPoradku() const;
    /// Splits the storey's area among its rows first.
    double GetPLOCHA_DREVINY();

    // Volumes, over bark.

    /// Stock: by the yield tables per hectare, actual per hectare, and in all.
    int FZAS_TAB_HA2 = 0;
    int FDR_ZAS_HA2 = 0;
    int FDR_ZAS_CEL2 = 0;
    /// Thinning: in all, per hectare, and as a percentage of the stock.
    int FDR_TV2 = 0;
    int FN_ObjemHaTV2 = 0;
    int FN_ProcentoTV = 0;
    /// Regeneration felling.
    int FDR_TO2 = 0;
    /// Selection felling.
    int FDR_TVYB = 0;
    int FTVyb = 0;
    /// Stock by diameter class.
    int FTL8_16 = 0;
    int FTL16_24 = 0;
    int FTL24_36 = 0;
    int FTL36_52 = 0;
    int FTL52_72 = 0;
    int FTL72_plus = 0;

    /// One of the above as the user sees it: under bark while ZasobyBezKury is on.
    int Volume(int TDrevina::*volume) const;
    void SetVolume(int TDrevina::*volume, int value);
    int GetDR_ZAS_CEL() const { return Volume(&TDrevina::FDR_ZAS_CEL2); }
    int GetDR_ZAS_HA() const { return Volume(&TDrevina::FDR_ZAS_HA2); }
    int GetDR_TV() const { return Volume(&TDrevina::FDR_TV2); }
    int GetDR_TO() const { return Volume(&TDrevina::FDR_TO2); }
    int GetOBJ_SOUS() const;
    void SetOBJ_SOUS(int volume);
    /// The mean diameter of the trees that a thinning of that fraction of the stock takes.
    int ThinnedDiameter(double fraction) const;
    bool MamodrouBarvuVZasobach();

    /// How stock, thinning and felling were entered (digits), and the storage's rounding corrections.
    QString FZPZADZAS;
    QString FZpZadTV;
    QString FZpZadTO;
    QString FDR_STAV_ZPRAC;
    QString FTV_STAV_ZPRAC;
    QString FTO_STAV_ZPRAC;
    /// Whether this row carries the storey's felling or thinning area.
    bool FJedinaProTO_P = false;
    bool FJedinaProTV_P = false;
    /// The table rows of its thinning and felling.
    int FId_TV = 0;
    int FId_TO = 0;
    /// -99 until it has been computed.
    int FSpocteneN_ProcentoTVVyhled = -99;

    // Quality, origin and health.

    QString FGEN_KLAS;
    QString FVYB_STR;
    QString FDR_PUVOD;
    QString FIMISE;
    QString FDR_KVAL;
    QString FZDR_REP;
    int FGEN_PUVOD = 0;
    QString FGEN_PUVOD_OBLAST;
    int FRS_KLON = 0;
    int FPOC_JEHL = 0;
    int FHK = 0;
    double FVi = 0;
    int FMETODA_ZJISTENI_PRIRUSTU = 0;
    int FDR_CBP = 0;

    /// As entered, or else "C" from the age at which the species bears seed.
    QString GetGEN_KLAS() const;
    QString GetIMISE();
    void SetIMISE(const QString& zone);

    TPoskozeniMN* PoskozeniMN() { return Part(FPoskozeniMN); }
    TPoskozeniMN* SmazanyPoskozeniMN() { return DeletedPart(FSmazanyPoskozeniMN); }
    std::vector<TPoskozeni*> Damages() const { return ItemsOf(FPoskozeniMN); }
    void PresunDoSmazPoskozeni(TPoskozeni* record);

protected:
    void TakeTableStock() override;

private:
    int StoreyAge() const;

    Ref<TPoskozeniMN> FPoskozeniMN;
    Ref<TPoskozeniMN> FSmazanyPoskozeniMN;
};

class TDrevinaMN : public TypedSet<TDrevina> {
    KIB_CLASS(TDrevinaMN, TLesniMnozina)

public:
    TDrevinaMN() : TypedSet(QStringLiteral("DREV")) {}

    /// Splits the storey's area by the shares, so that the rows add up to it exactly.
    void VypocitejPlochyDrevin();
    void Dopln1procentoDoRadkuBezZastoupeni();
};

} // namespace kib
