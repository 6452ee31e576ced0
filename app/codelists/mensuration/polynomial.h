#pragma once

#include <array>

namespace kib {

/// A polynomial of degree five, the highest power first: the form in which the yield tables were fitted.
struct Quintic {
    std::array<double, 6> coefficients;

    constexpr double operator()(double x) const
    {
        double value = 0;
        for (const double coefficient : coefficients)
            value = value * x + coefficient;
        return value;
    }
};

} // namespace kib
