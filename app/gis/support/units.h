#pragma once

namespace kib {

inline constexpr double kSquareMetresPerHectare = 10'000;

} // namespace kib
