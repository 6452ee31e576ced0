/*
 * Converts between geographic degrees and plane metres in both directions with short series,
 * without iterating. The way out goes from geographic to conformal latitude, on to a transverse
 * position on the sphere, and then to the plane; the way back takes the same stages in reverse.
 * Each direction has its own pair of coefficient sets, and these must stay paired with the sign
 * with which their correction is applied.
 */
#include "app/scripttools/gauss_krueger.h"

#include <array>
#include <complex>
#include <numbers>

namespace kib {
namespace {

using Series = std::array<double, 4>;

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kSemiMajorAxis = 6377397.155;
constexpr double kCentralMeridian = 16 + 20.0 / 60;
// Added on the way out and taken off on the way back: 5,300,000 m from the equator becomes
// 300,000, before the datum shift.
constexpr double kFalseNorthing = -5'000'000;
constexpr GaussKruegerPosition kDatumShift = {85.203, 65.506};

// Powers of the third flattening and of the first eccentricity.
constexpr double kN = 0.001674184801114989, kN2 = kN * kN, kN3 = kN2 * kN, kN4 = kN2 * kN2;
constexpr double kE2 = 0.006674372231802145, kE4 = kE2 * kE2, kE6 = kE4 * kE2, kE8 = kE4 * kE4;

constexpr double kRectifyingRadius = kSemiMajorAxis / (1 + kN) * (1 + kN2 / 4 + kN4 / 64);

constexpr Series kToConformal = {kE2, (5 * kE4 - kE6) / 6, (104 * kE6 - 45 * kE8) / 120, 1237 * kE8 / 1260};
constexpr Series kFromConformal = {kE2 + kE4 + kE6 + kE8, -(7 * kE4 + 17 * kE6 + 30 * kE8) / 6,
                                   (224 * kE6 + 889 * kE8) / 120, -4279 * kE8 / 1260};
constexpr Series kToPlane = {kN / 2 - 2 * kN2 / 3 + 5 * kN3 / 16 + 41 * kN4 / 180,
                             13 * kN2 / 48 - 3 * kN3 / 5 + 557 * kN4 / 1440, 61 * kN3 / 240 - 103 * kN4 / 140,
                             49561 * kN4 / 161280};
constexpr Series kFromPlane = {kN / 2 - 2 * kN2 / 3 + 37 * kN3 / 96 - kN4 / 360,
                               kN2 / 48 + kN3 / 15 - 437 * kN4 / 1440, 17 * kN3 / 480 - 37 * kN4 / 840,
                               4397 * kN4 / 161280};

/// The difference between the geographic and the conformal latitude.
double LatitudeCorrection(const Series& c, double latitude)
{
    const double sine = std::sin(latitude);
    const double square = sine * sine;
    // Nested form of a polynomial in the squared sine, so no higher powers are computed.
    return sine * std::cos(latitude) * (c[0] + square * (c[1] + square * (c[2] + square * c[3])));
}

/// Krüger's series; the real part runs north and the imaginary part east.
std::complex<double> PlaneCorrection(const Series& c, std::complex<double> point)
{
    std::complex<double> sum;
    // c[0] goes with the sine of twice the point, c[3] with that of eight times.
    for (size_t j = 0; j < c.size(); ++j)
        sum += c[j] * std::sin(2.0 * static_cast<double>(j + 1) * point);
    return sum;
}

} // namespace

GaussKruegerPosition WGS84naGK(GeographicPosition position)
{
    const double latitude = position.latitude * kDegree;
    const double fromMeridian = (position.longitude - kCentralMeridian) * kDegree;
    const double conformal = latitude - LatitudeCorrection(kToConformal, latitude);
    // Holds for longitudes less than 90° from the central meridian. On the meridian itself the
    // imaginary part is 0, so the easting is just the shift, 85.203.
    const std::complex<double> sphere(std::atan(std::tan(conformal) / std::cos(fromMeridian)),
                                      std::atanh(std::cos(conformal) * std::sin(fromMeridian)));
    const std::complex<double> plane = kRectifyingRadius * (sphere + PlaneCorrection(kToPlane, sphere));
    return {plane.imag() + kDatumShift.easting, plane.real() + kFalseNorthing + kDatumShift.northing};
}

GeographicPosition GKnaWGS84(GaussKruegerPosition position)
{
    // Dividing by the radius turns metres into the radians that the series expects.
    const auto plane = std::complex(position.northing - kFalseNorthing, position.easting) / kRectifyingRadius;
    const std::complex<double> sphere = plane - PlaneCorrection(kFromPlane, plane);
    const double conformal = std::asin(std::sin(sphere.real()) / std::cosh(sphere.imag()));
    const double fromMeridian = std::atan(std::sinh(sphere.imag()) / std::cos(sphere.real()));
    return {(conformal + LatitudeCorrection(kFromConformal, conformal)) / kDegree,
            fromMeridian / kDegree + kCentralMeridian};
}

} // namespace kib
