#pragma once

// Small numeric helpers of the plane mathematics. Several of them work with the precision of the 48-bit
// real (40 significant bits), on which stored symbols and their drawing were tuned.

#include <utility>

namespace kib {

/// Rounds, halves to even, within ±16,300.
int MyRoundI(double value);

/// Rounds, halves to even, within ±2,000,000,000.
int MyRoundL(double value);

/// Limits to ±1e20.
double CutRealE20(double value);

/// Whether two values differ by at most the tolerance.
bool ShodneHodnoty(double a, double b, double tolerance);

/// The decimal order: 100 for 345, 0.01 for 0.05, and 0 for anything below 1e-12.
double DecTrunc(double value);

/// Exchanges two values if they are not in ascending order.
template <class T>
void Order(T& a, T& b)
{
    if (b < a)
        std::swap(a, b);
}

} // namespace kib
