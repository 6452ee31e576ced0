#pragma once

// Angles are radians. The mathematical angle runs anticlockwise from +X, the azimuth clockwise from +Y.

#include "draw/geometry/plane.h"

#include <numbers>

namespace kib {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;

/// Folds an angle into 0..2π, both ends included: 2π stays 2π.
double Angle22PI(double angle);

/// The mathematical angle of the vector (x, y), in (0, 2π]: due east and the zero vector answer 2π.
double ATan2M(double x, double y);

/// The azimuth of the vector (x, y), in [0, 2π); the zero vector answers 2π.
double ATan2G(double x, double y);

// These work with the precision of the 48-bit real.

/// Folds an angle into [0, 2π).
double NormUhel(double angle);
/// Answers 1e20 at the poles.
double Tan(double angle);
/// Takes any argument: 0 from 1 upwards, π from -1 downwards.
double Acos(double cosine);
double DejRadZeStupnu(double degrees);
double DejRadZGradu(double grads);
double DejRadZeStuMinSek(int degrees, int minutes, int seconds);
double DejStupne(double radians);
double DejGrady(double radians);

template <class SecondsType>
struct Sexagesimal {
    int Degrees = 0;
    int Minutes = 0;
    SecondsType Seconds = 0;
};

Sexagesimal<int> VratStuMinSek(double radians);
Sexagesimal<double> VratStuMinRSek(double radians);

struct PolarStep {
    double Dist = 0;
    double Angle = 0;
};

/// The step from `a` to `b`. Its angle lies in (-π/2, 3π/2], so it is negative to the lower right.
PolarStep XYToPolar(TDoubleCoord a, TDoubleCoord b);

/// The angle at `vertex` between the legs to `a` and `b`, 0..π; 0 when a leg has no length.
double Uhel2Usecek(TDoubleCoord a, TDoubleCoord vertex, TDoubleCoord b);

/// The point `distance` away in the direction `angle`. A negative distance does not move it.
TDoubleCoord VratPosunutyBod(TDoubleCoord point, double angle, double distance);

/// `point` turned anticlockwise about `center`.
TDoubleCoord GetRotatedCrd(TDoubleCoord center, TDoubleCoord point, double angle);

} // namespace kib
