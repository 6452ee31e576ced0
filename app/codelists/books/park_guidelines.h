#pragma once

#include "app/forest/base/forest_set.h"

#include <array>
#include <bitset>

namespace kib {

class Dataset;

/// A national park's guideline: the species that a type of forest development (TVL) aims at on some sites. It
/// also notes which of its main species have been met in the stand group that is being judged.
class TTovalRSH : public TObecnyLesniPrvek {
    KIB_CLASS(TTovalRSH, TObecnyLesniPrvek)

public:
    static constexpr size_t kMainSpeciesCount = 4;

    bool Fits(int developmentType, const QString& forestType, int management) const;

    /// Whether it is one of the further species.
    bool JeV_DR(const QString& species) const;
    /// The target share of a main species, or 0.
    int ZASTdleHl_DR(const QString& species) const;
    int SumZASTHl_DR() const;

    /// Notes a species of the stand group.
    void ZaradDoHL_DR(const QString& species, double share);
    /// Whether every main species was met with half, or three quarters, of its target share.
    bool VsechnyHlDrBylyPritomny50() const { return AllPresent(present50_); }
    bool VsechnyHlDrBylyPritomny75() const { return AllPresent(present75_); }
    void VynulujJePritomnaVeSK();

    int FTVL = 0;
    std::array<QString, 10> FSLT_LT;
    /// The kinds of management that it is for; all 0 for any.
    std::array<int, 3> FMNG = {};
    std::array<QString, kMainSpeciesCount> FHL_DR;
    std::array<int, kMainSpeciesCount> FZAST_DR = {};
    std::array<QString, 7> FV_DR;

private:
    using Presence = std::bitset<kMainSpeciesCount>;
    bool AllPresent(Presence present) const;

    Presence present50_;
    Presence present75_;
};

class TTovalRSHMN : public TypedSet<TTovalRSH> {
    KIB_CLASS(TTovalRSHMN, TLesniMnozina)

public:
    TTovalRSHMN() : TypedSet(QStringLiteral("TovalRSH")) {}

    /// Opens the table, adds its rows and closes it.
    void Nactise(Dataset& table);
    /// The last that fits, or null.
    TTovalRSH* NajdiVhodnyRadek(int developmentType, const QString& forestType, int management) const;
};

} // namespace kib
