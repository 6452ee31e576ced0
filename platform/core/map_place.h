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

} // namespace kib
