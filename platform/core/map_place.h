#pragma once

#include <cmath>

namespace kib {

/// Whether a point may be one of a map: numbers, and no farther out than the earth reaches in any plane of it.
/// Files from elsewhere hold 1E300, infinities and not-a-number where they mean no coordinate.
inline bool IsPlaceOnMap(double x, double y)
{
    constexpr double kFarthest = 100'000'000;
    return std::abs(x) <= kFarthest && std::abs(y) <= kFarthest;
}

/// Whether a point of S-JTSK's own coordinates, both positive (Y westwards, X southwards), lies where the
/// grid has the country. The two ranges do not overlap, so a point whose axes are swapped lies outside.
inline bool IsSJtskOfTheCountry(double y, double x)
{
    return y >= 430'000 && y <= 910'000 && x >= 930'000 && x <= 1'230'000;
}

} // namespace kib
