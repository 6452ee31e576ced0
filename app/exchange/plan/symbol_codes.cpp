/*
 * Turns the ages and stockings of storeys into a colour, an age class and a symbol code. There are
 * two sets of rules: LookOfStoreys, which DressByStoreys applies to a group, and
 * ExchangeSymbolOfStoreys for the exchange format. Both sort the storeys by age, grade their
 * density and add age digits to a base that stands for the pair of densities. ExchangeSymbolOf
 * works instead from the symbol and colour a group already has.
 */
#include "app/exchange/plan/symbol_codes.h"

#include "app/gis/forest/stands.h"

namespace kib {

namespace {

/// The palette colours of the age classes of twenty years, from clearings to the oldest stands.
constexpr std::array kAgeColours = {15, 14, 11, 9, 10, 6, 7, 5, 2};

constexpr int kPlainFill = 1;
constexpr int kFull = 10100;
constexpr int kThinned = 10000;
constexpr int kSparse = 20000;
constexpr int kThinnedOverSparse = 25000;
constexpr int kBothSparse = 26000;

// The order matters: the densities are compared with >= and std::max.
enum class Density { None, Sparse, Thinned, Full };

Density DensityOf(int stocking)
{
    if (stocking >= 7)
        return Density::Full;
    if (stocking >= 4)
        return Density::Thinned;
    return stocking > 0 ? Density::Sparse : Density::None;
}

/// 0 to 8.
int AgeDigit(int age)
{
    // Classes end on multiples of 20: 20 gives 39 / 20 = 1 and 21 gives 2. The cap comes before
    // the addition, so a huge age cannot overflow.
    return (std::min(age, 160) + 19) / 20;
}

int Decade(int age)
{
    return int((qint64(age) + 9) / 10);
}

int ColourOfDecade(int decade)
{
    // Two decades share a colour, in step with AgeDigit: decades 9 and 10 both give index 5. From
    // 15 on, and below 0, it is the last colour.
    return decade < 0 || decade > 14 ? kAgeColours.back() : kAgeColours[(decade + 1) / 2];
}

std::optional<int> MapSymbol(StoreyStocking storey)
{
    if (storey.age <= 0)
        return std::nullopt;
    const Density density = DensityOf(storey.stocking);
    if (density == Density::Full)
        return kPlainFill;
    // Age 45 at stocking 5 gives 10000 + 3 = 10003. A storey with no stocking counts as sparse
    // here.
    return (density == Density::Thinned ? kThinned : kSparse) + AgeDigit(storey.age);
}

int MapSymbol(StoreyStocking older, StoreyStocking younger)
{
    // Raising None to Sparse leaves only three densities to pair up below.
    const auto density = [](StoreyStocking storey) {
        return std::max(DensityOf(storey.stocking), Density::Sparse);
    };
    // The denser storey leads; of two alike, the younger.
    const auto [first, second] =
        density(younger) >= density(older) ? std::pair(younger, older) : std::pair(older, younger);

    int base = kThinnedOverSparse;
    if (density(first) == density(second))
        base = density(first) == Density::Thinned ? kThinned : kBothSparse;
    else if (density(first) == Density::Full)
        base = density(second) == Density::Sparse ? kSparse : kThinned;
    // The leading storey gives the tens: age 20 at stocking 8 with age 100 at stocking 4 gives
    // 10000 + 10 * 1 + 5 = 10015.
    return base + 10 * AgeDigit(first.age) + AgeDigit(second.age);
}

int ExchangeSymbol(int age, int stocking)
{
    const Density density = DensityOf(stocking);
    const int base = density == Density::Thinned ? kThinned : density == Density::Sparse ? kSparse : kFull;
    return base + AgeDigit(age);
}

std::vector<StoreyStocking> OldestFirst(std::span<const StoreyStocking> storeys)
{
    std::vector sorted(storeys.begin(), storeys.end());
    // Stable, so storeys of equal age keep the order they were given in.
    std::ranges::stable_sort(sorted, std::greater(), &StoreyStocking::age);
    return sorted;
}

} // namespace

GroupLook LookOfStoreys(std::span<const StoreyStocking> storeys)
{
    if (storeys.empty())
        return {kAgeColours.front(), kPlainFill, 0};

    const std::vector<StoreyStocking> sorted = OldestFirst(storeys);
    // The oldest storey decides the colour. Among several, a negative age counts as 0 and gets the
    // first colour; a single storey keeps its age as it is.
    const int decade = Decade(sorted.size() > 1 ? std::max(sorted[0].age, 0) : sorted[0].age);
    // A storey without an age has no colour to hatch with.
    const bool layered = sorted.size() > 1 && sorted[1].age > 0;
    return {ColourOfDecade(decade), layered ? MapSymbol(sorted[0], sorted[1]) : MapSymbol(sorted[0]), decade};
}

bool DressByStoreys(Tgis_PorostniSkupina& group, std::span<const StoreyStocking> storeys)
{
    const GroupLook look = LookOfStoreys(storeys);
    // Without a symbol of its own the look keeps the group's present one, which then does not
    // count as a change.
    const int symbol = look.symbol.value_or(group.FZnacka);
    const auto ageClass = quint8(std::clamp(look.ageClass, 0, 255));
    if (group.FBarva == look.colour && group.FZnacka == symbol && group.FVEK_ST == ageClass)
        return false;
    group.FBarva = look.colour;
    group.FZnacka = symbol;
    group.FVEK_ST = ageClass;
    return true;
}

int ExchangeSymbolOf(const Tgis_PorostniSkupina* group)
{
    if (!group)
        return kFull;
    // Smaller symbols, such as the plain fill 1, carry no age digit, so the code is made from the
    // colour: colour 6 is at index 5 and gives 10105. A colour outside the palette gives 10100.
    if (group->FZnacka > 999)
        return group->FZnacka;
    const auto colour = std::ranges::find(kAgeColours, group->FBarva);
    return kFull + (colour == kAgeColours.end() ? 0 : int(colour - kAgeColours.begin()));
}

int ExchangeSymbolOfStoreys(std::span<const StoreyStocking> storeys)
{
    if (storeys.empty())
        return kFull;
    if (storeys.size() == 1)
        return ExchangeSymbol(storeys[0].age, storeys[0].stocking);

    const auto density = [](StoreyStocking storey) { return DensityOf(storey.stocking); };
    const auto isDense = [&](StoreyStocking storey) { return density(storey) >= Density::Thinned; };
    const std::vector<StoreyStocking> sorted = OldestFirst(storeys);
    StoreyStocking first = sorted[0];
    StoreyStocking second = sorted[1];
    // If the oldest storey is sparse or empty, the oldest dense one is its partner, even if it is
    // third or later; otherwise the two oldest are paired.
    if (const auto dense = std::ranges::find_if(sorted, isDense); dense != sorted.end() && !isDense(first))
        second = *dense;
    if (density(second) >= density(first))
        std::swap(first, second);

    int tens = AgeDigit(first.age);
    int units = AgeDigit(second.age);
    // Storeys of one age class merge into one: ages 50 and 45 at stockings 3 and 4 add up to 7,
    // which is full, and give 10100 + 3 = 10103.
    if (tens == units || second.stocking == 0)
        return ExchangeSymbol(first.age, first.stocking + second.stocking);

    int base = kThinnedOverSparse;
    if (density(first) == density(second))
        base = isDense(first) ? kThinned : kBothSparse;
    else if (density(first) == Density::Full)
        base = density(second) == Density::Sparse ? kSparse : kThinned;
    // On this base the smaller digit comes first, whichever storey leads: age 100 at stocking 8
    // with age 30 at 5 gives 10025, where MapSymbol gives 10052.
    if (base == kThinned && tens > units)
        std::swap(tens, units);
    return base + 10 * tens + units;
}

} // namespace kib
