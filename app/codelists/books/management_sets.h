#pragma once

#include "app/forest/base/forest_set.h"

namespace kib {

// The code of a management set: its hundreds and tens name the sites, its last digit the kind of stand.

/// The sites' basic set. Even sets are the special-purpose variants of the next odd one.
int ZakladniHSzKodu(const QString& code);
int KodBezJednotek(const QString& code);
int JednotkyKodu(const QString& code);

/// The percentage of a stand's area that is still standing at an age, if it has been regenerated as the
/// felling table says.
double NormalitaObnovy(int age, int rotation, int regenerationPeriod);

/// A management set: the stands that are tended and regenerated alike.
class TCisHs : public TObecnyLesniPrvek {
    KIB_CLASS(TCisHs, TObecnyLesniPrvek)

public:
    /// The age at which regeneration begins.
    int POC_OBNOVY() const { return (FOBMYTI - FOBN_DOBA / 2) / 10 * 10 + 1; }
    /// Keeps "N" for a text that begins so, and "A" for any other.
    void SetJdeDoSestavDTO(const QString& text);
    /// What is due at an age: "t" and a percentage for regeneration felling, "v10" for thinning, "p1" for
    /// cleaning, "o" for nothing.
    QString zasahDlePHS(int age) const;

    QString FCISLO_HS;
    QString FNAZEV_HS;
    int FHOSP_ZP = 0;
    int FOBMYTI = 0;
    int FOBN_DOBA = 0;
    int FMZD = 0;
    int FPOC_PROR = 0;
    int FPOC_PROB = 0;
    int FPOC_MYTKLID = 0;
    /// How fellings are derived: "D" deductively, "I" inductively.
    QString FODVOZ_TEZ;
    QString FJdeDoSestavDTO = QStringLiteral("A");
    QString FPovolenaTezbapod60DleObmyti = QStringLiteral("A");
};

class TCisHsMN : public TypedSet<TCisHs> {
    KIB_CLASS(TCisHsMN, TLesniMnozina)

public:
    TCisHsMN() : TypedSet(QStringLiteral("CiHS")) {}

    /// The codes, joined by commas.
    QString HScoNejdouDoSestavDTO() const;
};

/// That a species counts towards the minimum share of ameliorating species (MZD) in a management set on a
/// forest type, and how great the share is.
class TMZDHospSoub : public TObecnyLesniPrvek {
    KIB_CLASS(TMZDHospSoub, TObecnyLesniPrvek)

public:
    /// The key by which the rules are sorted.
    QString CISLOHS_LTSLT() const;

    QString FCISLO_HS;
    int FMZD = 0;
    QString FDR_ZKR;
    QString FLT_SLT;
};

class TMZDHospSoubMN : public TypedSet<TMZDHospSoub> {
    KIB_CLASS(TMZDHospSoubMN, TLesniMnozina)

public:
    TMZDHospSoubMN() : TypedSet(QStringLiteral("MzdHS")) {}

    /// Replaces each rule that lists several species or types between "$" by a rule for every pair.
    void TransformujSe();

    enum class Sites { All, OfBasicSet };
    /// Adds the rules that the MZD table in force gives for a management set.
    void AddRulesOf(const QString& managementSet, Sites sites);
    /// Replaces rules that name only a set and a forest type by those that the MZD table gives for them.
    void Expand();

private:
    void AddRule(const QString& managementSet, int share, const QString& species, const QString& forestType,
                 const QString& name = {});
    void AddExpansionOf(const TMZDHospSoub& rule);
};

} // namespace kib
