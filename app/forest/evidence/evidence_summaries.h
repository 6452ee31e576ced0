#pragma once

#include "app/forest/base/forest_set.h"

/// The two tables that are computed from the evidence.
namespace kib {

class TRadekLHEvidence;

/// What was done in one storey in a year.
class TSloupecRocniVykaz : public TObecnyLesniPrvek {
    KIB_CLASS(TSloupecRocniVykaz, TObecnyLesniPrvek)

public:
    QString GetEtaz() const;
    QString OddDilPorPskEt() const;
    QString OddDilPorPskEtMinus() const;
    int TezbaCelkem() const { return FMU + FPU + FPN + FMN; }

    int FOdd = 0;
    QString FDIL;
    QString FPOR;
    QString FPSK;
    QString FEtaz;

    // Hectares.
    double FZalesneniNelesnichPud = 0;
    double FVznikHoliny = 0;
    double FZalesneni = 0;
    double FZalesneniMZD = 0;
    double FProrezavky = 0;
    double FProbirky40 = 0;

    // Cubic metres: intermediate (P) and final (M) fellings, planned (U) and salvage (N).
    int FPU = 0;
    int FMU = 0;
    int FPN = 0;
    int FMN = 0;
    int FKurovec = 0;
};

/// The annual report: a column of totals, then one for each storey.
class TSloupecRocniVykazMN : public TypedSet<TSloupecRocniVykaz> {
    KIB_CLASS(TSloupecRocniVykazMN, TLesniMnozina)

public:
    TSloupecRocniVykazMN() : TypedSet(QStringLiteral("RocniVyk")) {}

    /// Replaces the columns by those of the year's rows.
    void Compute(int year, const std::vector<TRadekLHEvidence*>& rowsOfYear);

    int FVypoctenoZaRok = 0;
};

/// The wood attacked by bark beetle in one month, in cubic metres.
class TMesicKurovce : public TObecnyLesniPrvek {
    KIB_CLASS(TMesicKurovce, TObecnyLesniPrvek)

public:
    int FKonecnyStav = 0;
    int FPrirustek = 0; ///< Found.
    int FUbytek = 0;    ///< Felled.
};

/// The bark-beetle balance of a year: the opening state, then twelve months that each end on the 15th.
class TMesicKurovceMN : public TypedSet<TMesicKurovce> {
    KIB_CLASS(TMesicKurovceMN, TLesniMnozina)

public:
    TMesicKurovceMN() : TypedSet(QStringLiteral("Kurovec")) {}
    void Create() override;

    /// Month 0 is the opening state.
    TMesicKurovce* getMesicKurovce(int month) const { return At(month); }
    /// A row whose month is impossible counts in the nearest one, so that the year still adds up.
    void Compute(int year, const std::vector<TRadekLHEvidence*>& rows);

    int FVypoctenoZaRok = 0;
};

} // namespace kib
