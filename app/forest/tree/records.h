#pragma once

#include "app/forest/tree/level.h"

namespace kib {

/// One kind of damage to a species: browsing, peeling, rot.
class TPoskozeni : public TLesniPrvek {
    KIB_CLASS(TPoskozeni, TLesniPrvek)

public:
    TDrevina* OwnerDrevina() const;
    QString CeleOznaceni() const;
    const CellNames& MarkedCells() const override;
    Owned<TPoskozeni> KopiePoskozeni() { return CopyOf(*this); }

    void SetPOSKOZ_D(int kind);
    /// The extent in tenths, at least 1.
    int GetPOSKOZ_R10() const;

    int FPOSKOZ_D = 0;
    /// The extent in percent.
    int FPOSKOZ_R = 0;
    int FPOSKOZ_ST = 0;
};

class TPoskozeniMN : public TypedSet<TPoskozeni> {
    KIB_CLASS(TPoskozeniMN, TLesniMnozina)

public:
    TPoskozeniMN() : TypedSet(QStringLiteral("POSK")) {}

    /// Keeps the first record of each kind.
    void ZrusDuplicitniPoskozeni();
};

/// A species to be planted in a storey.
class TZalesneni : public TLesniPrvek {
    KIB_CLASS(TZalesneni, TLesniPrvek)

public:
    TEtaz* OwnerEtaz() const;
    QString CeleOznaceni() const;
    const CellNames& MarkedCells() const override;
    Owned<TZalesneni> KopieZalesneni() { return CopyOf(*this); }

    QString GetZAL_DR() const;
    void SetZAL_DR(const QString& species);
    bool Jehlicnaty() const;
    /// Whether the species counts as soil-improving on this site.
    bool ZAL_DRjeMelioracni() const;

    /// Hectares.
    double FZAL_P = 0;
    QString FZAL_DR;
    /// The share in percent.
    int FZAL_DR_P = 0;
    int FZpZadZal = 0;
};

class TZalesneniMN : public TypedSet<TZalesneni> {
    KIB_CLASS(TZalesneniMN, TLesniMnozina)

public:
    TZalesneniMN() : TypedSet(QStringLiteral("ZAL")) {}

    double GetPlochaZalesneni() const { return SumOf(Items(), &TZalesneni::FZAL_P); }
    /// Splits the area by the shares, so that the records add up to it exactly.
    void SetPlochaZalesneni(double area);
    int ProcentoZalesneni() const { return SumOf(Items(), &TZalesneni::FZAL_DR_P); }
    /// The reverse: shares from the areas, adding up to 100.
    void ProcentaZalesneniDlePlochyZalesneni();
    void Dopln1procentoDoRadkuBezZastoupeni();
};

/// Gives each row without a share one percent, at the cost of the largest (the last of equals).
template <class Row>
void GiveEveryRowAShare(const std::vector<Row*>& rows, int Row::*share)
{
    const auto largest = std::ranges::max_element(rows.rbegin(), rows.rend(), {}, share);
    for (Row* row : rows) {
        if (row->*share == 0) {
            --((*largest)->*share);
            ++(row->*share);
        }
    }
}

/// Lets the row with the largest `weight` (the first of equals) take up what the values lack to the total.
template <class Row, class V, class W>
void BalanceOnLargest(const std::vector<Row*>& rows, V Row::*value, V total, W Row::*weight)
{
    if (!rows.empty())
        (*std::ranges::max_element(rows, {}, weight))->*value += total - SumOf(rows, value);
}

} // namespace kib
