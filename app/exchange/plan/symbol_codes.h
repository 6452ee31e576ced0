#pragma once

#include <optional>
#include <span>

/// How a stand group looks on the forest map. The colour tells its age class. The symbol is a code of five
/// digits: thousands for the kind of hatching, which shows how densely its storeys stand, and a last digit or
/// two for the age classes whose colours the hatching takes.
namespace kib {

class Tgis_PorostniSkupina;

struct StoreyStocking {
    int age = 0;
    /// In tenths of full stocking.
    int stocking = 0;
};

struct GroupLook {
    int colour = 0;
    /// None if the storeys say nothing about it.
    std::optional<int> symbol;
    /// In decades.
    int ageClass = 0;

    bool operator==(const GroupLook&) const = default;
};

/// The symbol of a group that an import coloured by its stage of growth, in a stand with a management set.
inline constexpr int kStageSymbol = 10000;

/// The look that an imported group gets.
GroupLook LookOfStoreys(std::span<const StoreyStocking> storeys);
/// Gives the group that look, with its age class. False if it had it already.
bool DressByStoreys(Tgis_PorostniSkupina& group, std::span<const StoreyStocking> storeys);

/// PSK_ZNACKA of an exported group: its own symbol, or else the code of its colour. Takes null.
int ExchangeSymbolOf(const Tgis_PorostniSkupina* group);

/// PSK_ZNACKA by the storeys. The exchange format has a rule of its own, which differs from LookOfStoreys.
int ExchangeSymbolOfStoreys(std::span<const StoreyStocking> storeys);

} // namespace kib
