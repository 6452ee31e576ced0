#pragma once

#include <QString>

/// How the cadastre writes its numbers and flags.
namespace kib {

/// A parcel's number and sub-number. Building plots have negative numbers.
struct ParcelNumber {
    int number = 0;
    int subNumber = 0;

    /// From "15/2" or "15". What is missing or no integer counts as 0.
    static ParcelNumber Parse(QStringView text);

    /// "15/2", or "15" without a sub-number.
    QString Text() const;
    /// "../2", as in a column under the same number; "15" without a sub-number.
    QString DittoText() const;
    ParcelNumber Abs() const { return {std::abs(number), subNumber}; }

    auto operator<=>(const ParcelNumber&) const = default;
};

/// The code PAR_SKU_KN of a parcel: 1 a building plot, 2 other land, 4 and 5 the same in the former land
/// register.
quint8 ParcelKind(int number, bool landRegister);
/// That of a part, where NEP gives 3, and GP 6 or 7.
quint8 PartKind(int number, bool landRegister, bool gp, bool nep);

/// "ANO" or "NE".
QString FlagText(bool flag);
/// Any text that begins with A sets it. An empty one changes nothing.
void SetFlagByText(bool& flag, const QString& text);

} // namespace kib
