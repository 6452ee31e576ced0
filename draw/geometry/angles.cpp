/*
 * Folds angles into one turn, converts them between units, and derives them from vectors. The unit
 * conversions pass through NormUhel, so a negative angle or one of several turns comes out within
 * a single turn. They round to the 48-bit real on the way, whereas the vector functions, apart
 * from Uhel2Usecek, keep full double precision.
 */
#include "draw/geometry/angles.h"

#include "draw/geometry/real48.h"
#include "platform/core/numbers.h"

#include <cmath>

namespace kib {
namespace {

constexpr double kSecondsInPi = 180 * 3600;

double Length(TDoubleCoord vector)
{
    return std::sqrt(Dot(vector, vector));
}

} // namespace

double Angle22PI(double angle)
{
    // Works on the magnitude and mirrors it for negative input: -π/2 gives 3π/2. Only more than a
    // full turn is reduced, so 2π stays, but 4π gives 0.
    double folded = std::abs(angle);
    if (folded > kTwoPi)
        folded -= kTwoPi * std::trunc(folded / kTwoPi);
    return angle < 0 ? kTwoPi - folded : folded;
}

double ATan2M(double x, double y)
{
    if (x == 0 && y == 0)
        return kTwoPi;
    const double angle = std::atan2(y, x);
    return angle > 0 ? angle : angle + kTwoPi;
}

double ATan2G(double x, double y)
{
    if (x == 0)
        return y > 0 ? 0 : y < 0 ? kPi : kTwoPi;
    // The arctangent covers only the half plane x > 0, so x < 0 adds π: (-1, 1) gives π/2 + π/4 +
    // π = 7π/4. Close to north on that side the sum can round to 2π, which the next line folds to
    // 0.
    const double azimuth = kPi / 2 - std::atan(y / x) + (x < 0 ? kPi : 0);
    return azimuth >= kTwoPi ? azimuth - kTwoPi : azimuth;
}

double NormUhel(double angle)
{
    constexpr double kPeriod = 6.283185307179585;
    angle = RoundToReal48(angle);
    const double rest = angle - kPeriod * std::trunc(angle / kPeriod);
    const double folded = RoundToReal48(rest < 0 ? rest + kPeriod : rest);
    // Should the rounding bring the result up to 2π, it becomes 0, which keeps the range half
    // open.
    return folded < kTwoPi ? folded : 0;
}

double Tan(double angle)
{
    angle = RoundToReal48(angle);
    const double cosine = RoundToReal48(std::cos(angle));
    return RoundToReal48(std::abs(cosine) < 1e-20 ? 1e20 : std::sin(angle) / cosine);
}

double Acos(double cosine)
{
    // A quotient may land just beyond 1 through rounding, and std::acos would answer NaN.
    return RoundToReal48(std::acos(std::clamp(RoundToReal48(cosine), -1.0, 1.0)));
}

double DejRadZeStupnu(double degrees)
{
    // Most angles in styles are none; folding either zero gives plus zero.
    if (degrees == 0)
        return 0;
    return NormUhel(RoundToReal48(degrees) * kPi / 180);
}

double DejRadZGradu(double grads)
{
    return NormUhel(RoundToReal48(grads) * kPi / 200);
}

double DejRadZeStuMinSek(int degrees, int minutes, int seconds)
{
    // The parts are simply added, so a negative angle needs the sign on each of them: -1, 30, 0
    // means -1800 seconds.
    return NormUhel((degrees * 3600.0 + minutes * 60.0 + seconds) * kPi / kSecondsInPi);
}

double DejStupne(double radians)
{
    return RoundToReal48(NormUhel(radians) * 180 / kPi);
}

double DejGrady(double radians)
{
    return RoundToReal48(NormUhel(radians) * 200 / kPi);
}

Sexagesimal<int> VratStuMinSek(double radians)
{
    const int seconds = MyRoundL(NormUhel(radians) / kPi * kSecondsInPi);
    return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

Sexagesimal<double> VratStuMinRSek(double radians)
{
    const double seconds = RoundToReal48(NormUhel(radians) / kPi * kSecondsInPi);
    // Only the minutes are cut to whole numbers; the fraction stays with the seconds. 3725.5 gives
    // 62 minutes, thus 1, 2 and 5.5.
    const int minutes = static_cast<int>(seconds) / 60;
    return {minutes / 60, minutes % 60, RoundToReal48(seconds - minutes * 60)};
}

PolarStep XYToPolar(TDoubleCoord a, TDoubleCoord b)
{
    const TDoubleCoord step = b - a;
    // A vertical step would divide by zero. Two equal points also come here and get distance 0 and
    // angle π/2.
    if (step.X == 0)
        return {std::abs(step.Y), step.Y >= 0 ? kPi / 2 : 3 * kPi / 2};
    return {Length(step), std::atan(step.Y / step.X) + (step.X < 0 ? kPi : 0)};
}

double Uhel2Usecek(TDoubleCoord a, TDoubleCoord vertex, TDoubleCoord b)
{
    const auto vanishes = [](TDoubleCoord leg) {
        return std::abs(leg.X) <= 1e-10 && std::abs(leg.Y) <= 1e-10;
    };
    const TDoubleCoord first = a - vertex;
    const TDoubleCoord second = b - vertex;
    // Keeps the division by the lengths below from becoming 0 / 0.
    if (vanishes(first) || vanishes(second))
        return 0;
    return Acos(Dot(first, second) / Length(first) / Length(second));
}

TDoubleCoord VratPosunutyBod(TDoubleCoord point, double angle, double distance)
{
    if (distance < 1e-20)
        return point;
    return point + TDoubleCoord{std::cos(angle), std::sin(angle)} * distance;
}

TDoubleCoord GetRotatedCrd(TDoubleCoord center, TDoubleCoord point, double angle)
{
    const TDoubleCoord arm = point - center;
    // The second vector is the arm turned a quarter anticlockwise: (1, 0) turned by π/2 about the
    // origin gives (0, 1).
    return center + arm * std::cos(angle) + TDoubleCoord{-arm.Y, arm.X} * std::sin(angle);
}

} // namespace kib
