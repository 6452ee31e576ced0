#pragma once

#include "app/forest/base/forest_set.h"

#include <array>

/// The tables by which a storey's management set and its thinning are chosen. The heart of them is a matrix:
/// the forest type picks a column (TLesTypPhs), the species and the category a row (TDrKtgPhs), and the cell
/// holds the management set (THospSoubPhs).
namespace kib {

inline constexpr int kDecreeColumnCount = 36;
using DecreeColumns = std::array<QString, kDecreeColumnCount>;

/// A row of the matrix.
class THospSoubPhs : public TObecnyLesniPrvek {
    KIB_CLASS(THospSoubPhs, TObecnyLesniPrvek)

public:
    /// An empty cell repeats the one to its left. Empty outside the columns.
    QString nejblizsiLevyHS(int column) const;

    int FCisRad1 = 0;
    DecreeColumns FSlHospSoub;
};

class THospSoubPhsMN : public TypedSet<THospSoubPhs> {
    KIB_CLASS(THospSoubPhsMN, TLesniMnozina)

public:
    THospSoubPhsMN() : TypedSet(QStringLiteral("HospSoubPhs")) {}

    /// The position of the last row with that number, or -1.
    int radekDleCisRadku(int rowNumber) const;
};

/// A row of the matrix's heading.
class TLesTypPhs : public TObecnyLesniPrvek {
    KIB_CLASS(TLesTypPhs, TObecnyLesniPrvek)

public:
    DecreeColumns FSlLesTyp;
};

class TLesTypPhsMN : public TypedSet<TLesTypPhs> {
    KIB_CLASS(TLesTypPhsMN, TLesniMnozina)

public:
    TLesTypPhsMN() : TypedSet(QStringLiteral("LesTypPhs")) {}

    /// The column of the type ("5K1e"), else of its exposed form ("5Ke"), else of its set ("5K"), else -1.
    int CisloSloupeckuDleLT(const QString& forestType) const;

private:
    int LastColumnOf(const QString& heading) const;
};

/// A rule that leads from a species, in a stand of some category and protection, to a row of the matrix.
class TDrKtgPhs : public TObecnyLesniPrvek {
    KIB_CLASS(TDrKtgPhs, TObecnyLesniPrvek)

public:
    bool obsahujeDrevinu(const QString& species, bool supporting) const;
    bool obsahujeKategorii(const QString& category) const;
    int GetMinProcento() const { return FMinProcento == 0 ? 50 : FMinProcento; }

    int FCisRadku = 0;
    QString FKtg_ZvlSt;
    QString FKtgPhs;
    QString FZvlStPHS;
    // The protection that the rule asks for: a code, or "V" for any. EVL, NPP and NPR take several codes
    // between slashes. What is written by name is checked.
    QString FEVLphs;
    QString FPOphs;
    QString FCHKOphs;
    QString FCHKO_Zphs;
    QString FNPphs;
    QString FNP_Zphs;
    QString FNPPphs;
    QString FNPRphs;
    QString FPPphs;
    QString FPRphs;
    QString FSCHUphs;
    QString FSpecPodminka;
    QString FZkrDrev;
    QString FDrevPodpur;
    int FPriorita = 0;
    int FMinProcento = 0;
};

class TDrKtgPhsMN : public TypedSet<TDrKtgPhs> {
    KIB_CLASS(TDrKtgPhsMN, TLesniMnozina)

public:
    TDrKtgPhsMN() : TypedSet(QStringLiteral("DrKtgPhs")) {}

    /// Whether the rules use Ktg_ZvlSt, and not the separate columns.
    bool FKTGaZvlStDohromady = true;
};

/// A special condition that overrides the management set which the matrix gives.
class TSpecPodHSPhs : public TObecnyLesniPrvek {
    KIB_CLASS(TSpecPodHSPhs, TObecnyLesniPrvek)

public:
    QString FZastoupHS;
    QString FMinZastoupHS;
    QString FUrciHS;
    QString FPodminHS;
};

class TSpecPodHSPhsMN : public TypedSet<TSpecPodHSPhs> {
    KIB_CLASS(TSpecPodHSPhsMN, TLesniMnozina)

public:
    TSpecPodHSPhsMN() : TypedSet(QStringLiteral("SpecPodHSPhs")) {}

    bool jeVUrciHS(const QString& managementSet) const;
};

/// A thinning rule.
class TProbirkaPhs : public TObecnyLesniPrvek {
    KIB_CLASS(TProbirkaPhs, TObecnyLesniPrvek)

public:
    bool obsahujeDrevinu(const QString& species) const;
    /// Interpolated between the two nearest ages.
    int ProcTVPodleVeku(int age) const;
    /// The older way: extrapolated from the two ages before.
    int ProcTVPodleVekuPostaru(int age) const;

    QString FDrevina;
    QString FPodminka;
    /// The percentages for the ages 10, 15 ... 100.
    std::array<int, 19> FProcTV = {};

private:
    int Percentage(int number) const;
};

KIB_FOREST_SET(TProbirkaPhsMN, TProbirkaPhs, "ProbirkaPhs");

} // namespace kib
