#pragma once

#include "platform/core/error.h"

namespace kib {

/// A formula was asked for a value outside its domain.
class FloatingPointError : public Error {
public:
    FloatingPointError() : Error("Neplatná operace s reálným číslem.") {}
};

constexpr int VetsiZ(int a, int b)
{
    return a > b ? a : b;
}

constexpr int MensiZ(int a, int b)
{
    return a < b ? a : b;
}

/// Whether both round to the same number with that many decimals, six at most.
bool StejneNaDesetinna(int decimals, double a, double b);

/// To six decimals, halves to even.
double Zaokrouhli6(double value);

/// To a multiple of 10^order (-1 rounds to tenths), halves away from zero.
double ZaokrouhliNaRad(int order, double value);

double DekadickyLogaritmus(double value);

/// The power as the mensuration formulas take it: 0 to any exponent is 0, and powers of a fraction are cut
/// off at 0 and 1e30. A negative base throws FloatingPointError unless the exponent is 2, 3, 4 or 5.
double Mocnina(double base, double exponent);

/// The same, but a negative base may have the exponents 2, 3, 4 and 1/3.
double MocninaExt(double base, double exponent);

} // namespace kib
