#pragma once

#include "app/forest/tree/level.h"

/// The values of which a stand or an area can have several. Each collection also reads and writes as one text
/// with separators ("VcetnePrekryvu": including overlaps).
namespace kib {

/// A forest category: commercial ("10"), protective ("21a") or of special purpose ("32b").
class TKategorie1 : public TLesniPrvek {
    KIB_CLASS(TKategorie1, TLesniPrvek)

public:
    TPorost* OwnerPorost() const;
    const CellNames& MarkedCells() const override;

    QString FKATEGORIE;
};

class TKategorie1MN : public TypedSet<TKategorie1> {
    KIB_CLASS(TKategorie1MN, TLesniMnozina)

public:
    TKategorie1MN() : TypedSet(QStringLiteral("KTG")) {}

    QString KategorieVcetnePrekryvu() { return ZaSebouStr("KATEGORIE", "/"); }
    void SetNovaKategorieVcetnePrekryvu(const QString& list);
    /// The stand's main category as a number.
    int KATEGORIEint();
    bool ObsahujeKategorii(const QString& category) { return HodnotaPropertyExistuje("KATEGORIE", category); }
};

/// A special status, such as a water-protection zone or a gene reserve.
class TZvlSt : public TLesniPrvek {
    KIB_CLASS(TZvlSt, TLesniPrvek)

public:
    TPorost* OwnerPorost() const;
    const CellNames& MarkedCells() const override;

    void SetZVL_STATUT(const QString& status);
    /// The code as the state administration knows it.
    QString ZVL_STATUT_P() const;
    /// The same, but empty if an earlier row has it.
    QString ZVL_STATUT_XML() const;
    /// Sorts the statuses under which fellings are derived inductively before the others.
    int CisloZvlStInduktDopredu() const;

    QString FZVL_STATUT;
    bool FZ_porostu = false;
};

class TZvlStMN : public TypedSet<TZvlSt> {
    KIB_CLASS(TZvlStMN, TLesniMnozina)

public:
    TZvlStMN() : TypedSet(QStringLiteral("ZVLST")) {}

    QString ZvlStVcetnePrekryvu() { return ZaSebouStr("ZVL_STATUT", "/"); }
    void SetNovaZvlStVcetnePrekryvu(const QString& list);
    /// Adds the statuses that are missing, and sorts. The rows that were there keep their colours.
    void SetZvlStVcetnePrekryvuBezMazani(const QString& list);
    bool ObsahujeZvlSt(const QString& status) { return HodnotaPropertyExistuje("ZVL_STATUT", status); }
    /// Frees those that were not entered by hand.
    void SmazBileZvlStatuty();
    void SetridInduktDopredu();
};

/// One level of the owner's organisation: administration, district, beat.
class TOrg_Uroven : public TLesniPrvek {
    KIB_CLASS(TOrg_Uroven, TLesniPrvek)

public:
    TPorost* OwnerPorost() const;

    int FORG_UROVEN = 0;
};

class TOrg_UrovenMN : public TypedSet<TOrg_Uroven> {
    KIB_CLASS(TOrg_UrovenMN, TLesniMnozina)

public:
    TOrg_UrovenMN() : TypedSet(QStringLiteral("ORGU")) {}

    /// Always creates: two levels may well have the same number.
    void SetNovyPrvek(const QString& shortName) override { AddNew(shortName); }
};

/// One code of a protected area.
class TNasobny_LongInt : public TObecnyLesniPrvek {
    KIB_CLASS(TNasobny_LongInt, TObecnyLesniPrvek)

public:
    void SetCISLO_LongInt(int code);

    int FCISLO_LongInt = 0;
};

class TNasobny_LongIntMN : public TypedSet<TNasobny_LongInt> {
    KIB_CLASS(TNasobny_LongIntMN, TLesniMnozina)

public:
    TNasobny_LongIntMN() : TypedSet(QStringLiteral("NasLongInt")) {}

    std::vector<int> Codes() const;
    QString GetJoined(QChar separator) { return ZaSebouStr("CISLO_LongInt", separator); }
    void SetJoined(const QString& list, QChar separator);
    /// Adds the number unless it is there; "VymazVse" empties the collection.
    void PridejCislo_LongInt(const QString& text);
    bool jeVSeznamu(int code) const;
};

/// The number of one owner's body of land.
class TNasobny_Vlastnik : public TObecnyLesniPrvek {
    KIB_CLASS(TNasobny_Vlastnik, TObecnyLesniPrvek)

public:
    void SetCISLO_TEL(int number);

    int FCISLO_TEL = 0;
};

class TNasobny_VlastnikMN : public TypedSet<TNasobny_Vlastnik> {
    KIB_CLASS(TNasobny_VlastnikMN, TLesniMnozina)

public:
    TNasobny_VlastnikMN() : TypedSet(QStringLiteral("NasVlast")) {}

    QString GetJoined(QChar separator) { return ZaSebouStr("CISLO_TEL", separator); }
    void SetJoined(const QString& list, QChar separator);
    /// Adds the number unless it is there or blank; "VymazVse" empties the collection.
    void PridejCislo_TEL(const QString& text);
};

/// The eight lines of a sub-compartment's description behind its heading, each after its label ("Popis
/// porostu: ", "Zdravotní stav: ", ...), as one text.
QString LabelledDescription(const std::array<QString, 9>& lines);

/// The imported description of a sub-compartment's stands: a heading and eight lines.
class TOwPopisText : public TOwnerEntity {
    KIB_CLASS(TOwPopisText, TOwnerEntity)

public:
    int ODD() const;
    QString PORDIL() const { return SPopis[0].mid(11, 1); }
    /// The eight lines with their labels, as one text.
    QString LabelledText() const { return LabelledDescription(SPopis); }

    std::array<QString, 9> SPopis;
};

KIB_FOREST_SET(TOwPopisTextMN, TOwPopisText, "PopTx");

} // namespace kib
