#pragma once

#include "app/forest/base/forest_set.h"

namespace kib {

/// An administrative decision on a stand group of the unit: who applied, when it was issued, delivered,
/// appealed and in force, and for how long it holds. Decisions are numbered within a kind ("S" when none is
/// given), so that "S4" names one type.
class TRadekRozhodnuti : public TObecnyLesniPrvek {
    KIB_CLASS(TRadekRozhodnuti, TObecnyLesniPrvek)

public:
    /// "S" when empty.
    QString DruhRozh() const { return FDruhRozh.isEmpty() ? QStringLiteral("S") : FDruhRozh; }
    QString JedinecnyTyp() const;
    /// The type's name in the unit's code books; "nil" outside a unit, "*0" without types, "*" for one
    /// unknown.
    QString TypRozh_nazev();
    /// "   7A12" and "---7A12": the compartment right-aligned in four characters.
    QString OddDilPorPsk() const;
    QString OddDilPorPskMinus() const;
    /// A decision of kind "S" takes its kind and number in the numbering of documents.
    void kovnertujZRozhodnutiDoDokumentu();

    int FODD = 0;
    QString FDIL, FPOR, FPSK, FMAJ_KOD;
    int FMAJ_DRUH = 0;
    QString FCisJedn;
    int FTypRozh = 0;
    QString FDruhRozh;
    QString FVec, FZadatel;
    QString FDatum_Podani, FDatum_vydani, FDatum_Doruceni, FDatum_Odvolani, FDatum_Vyrizeni_Odvolani,
        FDatum_Pravni_moc;
    QString FPlatnost_OD, FPlatnost_DO;
    QString FPoznamka;
};

class TRadekRozhodnutiMN : public TypedSet<TRadekRozhodnuti> {
    KIB_CLASS(TRadekRozhodnutiMN, TLesniMnozina)

public:
    TRadekRozhodnutiMN() : TypedSet("R_ROZHOD") {}

    void kovnertujZRozhodnutiDoDokumentu();
};

} // namespace kib
