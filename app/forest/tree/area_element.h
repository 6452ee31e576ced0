#pragma once

#include "app/forest/tree/classification.h"

namespace kib {

/// The kinds of protected area of which a piece of land can lie in several.
enum class MultiCode { EVL, NPP, NPR };

/// A piece of land inside a stand: a stand group, non-stocked land, other land, another area, or part of a
/// parcel. It has an area, a cadastral territory, site codes, owners and nature-protection designations.
/// Areas are hectares.
class TLesniPlosnyPrvek : public TLesniPrvek {
    KIB_CLASS(TLesniPlosnyPrvek, TLesniPrvek)

public:
    /// Each is null for an element outside a stand, whose derived values then read as empty.
    TPorost* OwnerPorost() const;
    TOddeleni* OwnerOddeleni() const;

    // Areas.

    /// The area of the plan (P), as stored.
    double FPlocha = 0;
    /// The area measured on the map (P0), and the official one (V).
    double FPlocha0 = 0;
    double FVymera = 0;
    /// The area before its last recomputation.
    double FStaraPlocha = 0;
    double FPlochaDleP0110 = 0;
    double FVymeraDleP0110 = 0;
    /// Where the area comes from: 0 and 1 mean the official one.
    int FKVAL_P = 0;
    bool FPouzivatPlochuJakoVymeru = false;

    /// To hundredths of a hectare.
    double GetPlocha() const;

    // Cadastre and administration.

    int FPOT_VLAST = 0;
    QString FSKUPPARC;
    /// A forest office, or kOrpOffset plus the code of a municipality with extended powers (ORP).
    int FLES_URAD = 0;
    int FKU_KOD1 = 0;
    QString FZona;
    QString FMAJ_KODtransf;
    int FMAJ_DRUHtransf = 0;

    int GetLES_URAD() const;
    /// Stores it in the form that the plan's settings ask for.
    void SetLES_URAD(int code);
    void SetORP(int code);
    QString KRAJ();
    QString KRAJ_nazev();
    /// Also enters the territory in the unit's code book.
    void SetKU_KOD_xml(const QString& code);
    QString NazevKatastru();

    // Owners.

    QString MAJ_KOD() const;
    int MAJ_DRUH() const;
    TNasobny_VlastnikMN* Nasobny_VlastnikMN() { return Part(FNasobny_VlastnikMN); }
    /// The numbers of the owners' bodies of land.
    QString GetOwnerNumbers(QChar separator) const;
    void SetOwnerNumbers(const QString& list, QChar separator);

    // The site: forest type (LT), its set (SLT), regional type (PLT), vegetation zone (LVS) and target
    // management set. The _XML forms fall back on what prevails in the stand, then in the compartment.

    QString FLT;
    QString FSLT;
    QString FPLT;
    int FLVS = 0;
    int FCIL_HS = 0;

    void SetLT(const QString& forestType);
    QString LT_XML() const;
    /// As entered, or else from the forest type.
    QString GetSLT() const;
    QString SLT_XML() const;
    int LVS_XML() const;
    QString PLT_XML();
    QString getCHS() const;
    QString GetPLTdleLT_z_tabulky();
    /// The same, changed if need be into a code that the code list has.
    QString GetPLTdleLT_z_tabulkyAbyVyhovelVimbe() { return ListedPltOf(FLT); }
    QString GetPLTdleLT_z_tabulkyAbyVyhovelVimbe_xml() { return ListedPltOf(LT_XML()); }
    int GetCIL_HSdleLT_z_tabulky() const;
    /// The letter of the stand to which a national park assigns the site; "*" if none.
    QString PorostZeSLT() const;
    /// Whether the land is free of tax: "A" or "N".
    QString DAN_Vypoctena() const;

    // Nature protection (nature_protection.cpp). A code of 0 means none.

    int FPO_KOD = 0;
    int FCHKO_KOD = 0;
    int FCHKO_Z_KOD = 0;
    int FNP_KOD = 0;
    int FNP_Z_KOD = 0;
    /// Empty and "0" both mean no zone.
    QString FNP_Z_KOD_2020;
    int FPP_KOD = 0;
    int FPR_KOD = 0;
    int FSCHU_KOD = 0;
    QString FMNG_REZIM;

    TNasobny_LongIntMN* CodeSet(MultiCode kind);
    TNasobny_LongIntMN* EVL_KODmn() { return CodeSet(MultiCode::EVL); }
    TNasobny_LongIntMN* NPP_KODmn() { return CodeSet(MultiCode::NPP); }
    TNasobny_LongIntMN* NPR_KODmn() { return CodeSet(MultiCode::NPR); }
    /// These three make no collection where there is no code.
    std::vector<int> Codes(MultiCode kind) const;
    QString GetCodes(MultiCode kind, QChar separator) const;
    void SetCodes(MultiCode kind, const QString& list, QChar separator);
    QStringList CodeNames(MultiCode kind);

    /// All designations in one text, such as "EVL:1/2; PO:7; ". Writing it overwrites every one.
    QString GetOCHR_PRIR() const;
    void SetOCHR_PRIR(const QString& text);
    QString OCHR_PRIR_velvana() const;
    QString OCHR_PRIR_Nazvy();
    int OCHR_PRIR_pocet_RadkuProTisk() const;
    /// The codes that their code lists lack.
    QString ChybaVOchrPrir();
    /// The zone since 2020, or else the older one as a letter.
    QString getNP_Z_KOD_2020() const;

    /// `kind` is "EVL", "PO", "CHKO" and so on; "*" matches any code or zone.
    bool KodVybraneOchrPrirOdpovida(const QString& kind, const QString& code) const;
    bool KodVybraneZonyOdpovida1(const QString& kind, const QString& zone) const;
    bool KodVybraneZonyOdpovida2020(const QString& kind, const QString& zone) const;
    /// Whether it lies in the Natura 2000 network.
    bool MaEVL_PO_Zvlst55_56() const;

    void VynulujOchrPrirDleKategPor();
    void vynulujZony();
    void SmazNulyVNasOchrPrirVPrvku();

protected:
    /// The cells of the designations, which every kind of area can mark.
    static CellNames ProtectionCells();

private:
    static void PublishProtection(Publisher<TLesniPlosnyPrvek>& p);
    static void PublishProtectionNames(Publisher<TLesniPlosnyPrvek>& p);

    QString OrpCode() const;
    QString ListedPltOf(const QString& forestType);
    TNasobny_LongIntMN* ExistingCodeSet(MultiCode kind) const;

    Ref<TNasobny_VlastnikMN> FNasobny_VlastnikMN;
};

/// Hectares as the exchange format writes an area: rounded to hundredths, shown with `decimals` places; an
/// area too small to count is empty.
QString ExchangeArea(double hectares, int decimals);

/// The three areas as the exchange format writes them, for PSK_P_XML, BZL_V_XML and their kin. An area too
/// small to count is empty.
QString AreaText(const TLesniPlosnyPrvek& area);
QString MapAreaText(const TLesniPlosnyPrvek& area);
QString OfficialAreaText(const TLesniPlosnyPrvek& area);
void SetAreaText(TLesniPlosnyPrvek& area, const QString& text);
void SetMapAreaText(TLesniPlosnyPrvek& area, const QString& text);
void SetOfficialAreaText(TLesniPlosnyPrvek& area, const QString& text);

} // namespace kib
