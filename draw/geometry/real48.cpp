/*
 * Rounds, limits and compares numbers after bringing them to 48-bit precision.
 */
#include "draw/geometry/real48.h"

#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>

namespace kib {
namespace {

int RoundWithin(double value, double limit)
{
    // Clamping comes before the conversion, so that the result fits an int.
    return static_cast<int>(std::lrint(std::clamp(RoundToReal48(value), -limit, limit)));
}

} // namespace

int MyRoundI(double value)
{
    return RoundWithin(value, 16'300);
}

int MyRoundL(double value)
{
    return RoundWithin(value, 2'000'000'000);
}

double CutRealE20(double value)
{
    return RoundToReal48(std::clamp(value, -1e20, 1e20));
}

bool ShodneHodnoty(double a, double b, double tolerance)
{
    return std::abs(RoundToReal48(a) - RoundToReal48(b)) <= std::abs(RoundToReal48(tolerance));
}

double DecTrunc(double value)
{
    value = RoundToReal48(value);
    // NaN passes the first comparison, hence the second test.
    if (value < 1e-12 || !std::isfinite(value))
        return 0;
    double order = 1;
    while (value / order >= 10)
        order *= 10;
    if (value < 1) {
        order = 0.1;
        // For 0.05 the order goes from 0.1 (quotient 0.5) to 0.01 (quotient 5). A limit just under
        // 1 lets an exact power of ten stop at its own order despite division error.
        while (value / order <= 0.9999999999)
            order /= 10;
    }
    return RoundToReal48(order);
}

} // namespace kib
