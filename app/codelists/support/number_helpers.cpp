#include "app/codelists/support/number_helpers.h"

#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>

namespace kib {
namespace {

double Power(double base, double exponent, int highestProduct)
{
    if (exponent >= 2 && exponent <= highestProduct && exponent == std::trunc(exponent))
        return std::pow(base, exponent);
    if (base < 0)
        throw FloatingPointError();
    if (base == 0)
        return 0;
    const double logarithm = exponent * std::log(base);
    if (base <= 1 && logarithm < -80)
        return 0;
    if (base <= 1 && logarithm > 75)
        return 1e30;
    return std::exp(logarithm);
}

} // namespace

bool StejneNaDesetinna(int decimals, double a, double b)
{
    const double scale = PowerOfTen(std::min(decimals, 6));
    return RoundToEven(a * scale) == RoundToEven(b * scale);
}

double Zaokrouhli6(double value)
{
    return double(RoundToEven(value * 1e6)) / 1e6;
}

double ZaokrouhliNaRad(int order, double value)
{
    // The offsets lift a half that binary fractions store a little short. They differ by one zero, and the
    // areas of plans in force were rounded with them as they are.
    const double offset = value >= 0 ? 0.50000001 : -0.500000001;
    const double scale = PowerOfTen(std::abs(order));
    return order < 0 ? std::trunc(value * scale + offset) / scale
                     : std::trunc(value / scale + offset) * scale;
}

double DekadickyLogaritmus(double value)
{
    return std::log10(value);
}

double Mocnina(double base, double exponent)
{
    return Power(base, exponent, 5);
}

double MocninaExt(double base, double exponent)
{
    return base < 0 && exponent == 1.0 / 3 ? std::cbrt(base) : Power(base, exponent, 4);
}

} // namespace kib
