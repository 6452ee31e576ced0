/*
 * Converts positions between WGS84 and the S-JTSK grid and formats angles and dates. The forward
 * path runs from degrees to geocentric metres, through a Helmert transformation to the Bessel
 * ellipsoid, back to degrees and then through the Křovák projection. The reverse path has no
 * formulas of its own: it searches for the position whose forward result hits the grid point. A
 * change to any forward constant therefore changes both directions together.
 */
#include "app/gis/geodesy/jtsk.h"

#include "draw/geometry/segments.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"

#include <QtMath>

namespace kib {
namespace {

struct Ellipsoid {
    double semiMajorAxis;
    /// The semi-minor axis to the semi-major one.
    double ratio;

    // For WGS84 this is 1 - 0.99664719² = 0.00669438.
    constexpr double EccentricitySquared() const { return 1 - ratio * ratio; }
};

constexpr Ellipsoid kWgs84{6378137, 0.9966471893352525};
constexpr Ellipsoid kBessel{6377397.15508, 0.9966572268184174};

struct Geocentric {
    double x, y, z;
};

/// For a point on the surface of the ellipsoid.
Geocentric GeodetickeNaXYZ(GeographicPoint position)
{
    const double lat = qDegreesToRadians(position.Lat);
    const double lon = qDegreesToRadians(position.Lon);
    const double e2 = kWgs84.EccentricitySquared();
    // The radius of curvature across the meridian: 6378137 m at the equator, growing to about
    // 6399594 m at the poles.
    const double radius = kWgs84.semiMajorAxis / std::sqrt(1 - e2 * std::pow(std::sin(lat), 2));
    return {radius * std::cos(lat) * std::cos(lon), radius * std::cos(lat) * std::sin(lon),
            (1 - e2) * radius * std::sin(lat)};
}

Geocentric HelmertWGS84naBessel(Geocentric p)
{
    constexpr double kScale = 0.999996457;
    // The turns are in radians and so small that the matrix uses them directly instead of sines,
    // with ones on its diagonal. The shift is in metres and comes after turning and scaling. The
    // scale alone moves a point on the surface by about 22.6 m.
    constexpr Geocentric kTurn{2.423200589058494e-5, 7.692829566373672e-6, 2.55065325768538e-5};
    constexpr Geocentric kShift{-570.69, -85.69, -462.84};
    return {kScale * (p.x + kTurn.z * p.y - kTurn.y * p.z) + kShift.x,
            kScale * (-kTurn.z * p.x + p.y + kTurn.x * p.z) + kShift.y,
            kScale * (kTurn.y * p.x - kTurn.x * p.y + p.z) + kShift.z};
}

/// Bowring's closed form.
GeographicPoint XYZnaBessel(Geocentric p)
{
    const double ae2 = kBessel.semiMajorAxis * kBessel.EccentricitySquared();
    const double fromAxis = std::hypot(p.x, p.y);
    const double theta = std::atan(p.z / (kBessel.ratio * fromAxis));
    const double tanLat = (p.z + ae2 * std::pow(std::sin(theta), 3) / kBessel.ratio) /
                          (fromAxis - ae2 * std::pow(std::cos(theta), 3));
    // The half-angle form finds the right quadrant with a plain arctangent: x = 0 and y = fromAxis
    // give 2 · atan(1) = 90°.
    return {qRadiansToDegrees(std::atan(tanLat)), qRadiansToDegrees(2 * std::atan(p.y / (p.x + fromAxis)))};
}

GeographicPoint WGS84naBessel(GeographicPoint position)
{
    return XYZnaBessel(HelmertWGS84naBessel(GeodetickeNaXYZ(position)));
}

/// Křovák's projection: onto the Gauss sphere (U, V), to the oblique pole (S, D), and onto the cone.
TDoubleCoord BesselNaJTSK(GeographicPoint position)
{
    constexpr double kEccentricity = 0.081696831215303;
    constexpr double kAlpha = 1.000597498371542;
    constexpr double kSphereFactorSquared = 1.00685001861538;
    constexpr double kCosOrigin = 0.907424504992097, kSinOrigin = 0.420215144586493;
    constexpr double kCosPole = 0.863499969506341, kSinPole = 0.504348889819882;
    constexpr double kCone = 0.97992470462083;
    constexpr double kRadiusFactor = 12310230.12797036;

    const double s = std::sin(qDegreesToRadians(position.Lat));
    const double flattening = std::pow((1 - kEccentricity * s) / (1 + kEccentricity * s), kEccentricity);
    // w equals (1 + sin U) / (1 - sin U), the square of tan(U/2 + 45°), so the next line gets sin
    // U without an arctangent.
    const double w = std::pow(flattening * (1 + s) / (1 - s), kAlpha) * kSphereFactorSquared;
    const double sinU = (w - 1) / (w + 1);
    const double cosU = std::sqrt(1 - sinU * sinU);

    const double v = kAlpha * qDegreesToRadians(position.Lon);
    // Cosine and sine of the origin's longitude minus v. West of the origin the difference is
    // positive, which makes the westward X positive too.
    const double cosDeltaV = kCosOrigin * std::cos(v) + kSinOrigin * std::sin(v);
    const double sinDeltaV = kSinOrigin * std::cos(v) - kCosOrigin * std::sin(v);
    const double sinS = kCosPole * sinU + kSinPole * cosU * cosDeltaV;
    const double cosS = std::sqrt(1 - sinS * sinS);

    const double angle = kCone * std::asin(cosU * sinDeltaV / cosS);
    const double radius = kRadiusFactor * std::pow((1 + sinS) / cosS, -kCone);
    return {radius * std::sin(angle), radius * std::cos(angle)};
}

TDoubleCoord Project(GeographicPoint position)
{
    return BesselNaJTSK(WGS84naBessel(position));
}

bool IsInRange(GeographicPoint position)
{
    // The limits themselves are in range. NaN fails the comparisons, so it counts as outside.
    return position.Lat >= 40 && position.Lat <= 60 && position.Lon >= 5 && position.Lon <= 25;
}

} // namespace

std::optional<TDoubleCoord> WGS84naJTSK(GeographicPoint position)
{
    return IsInRange(position) ? std::optional(Project(position)) : std::nullopt;
}

std::optional<GeographicPoint> JTSKnaWGS84(TDoubleCoord point)
{
    constexpr int kMostSteps = 30;
    constexpr double kCloseEnough = 0.0001;
    constexpr double kProbeDegrees = 1e-5;
    if (point == TDoubleCoord())
        return std::nullopt;

    // Newton's method on the forward conversion, so that the two directions agree exactly.
    GeographicPoint position{49, point.X >= 430000 ? 14.0 : 18.0};
    for (int step = 0; step < kMostSteps; ++step) {
        const TDoubleCoord reached = Project(position);
        // Within 0.1 mm the search ends. The range is checked only here, so steps on the way may
        // leave it.
        if (Distance(reached, point) < kCloseEnough)
            return IsInRange(position) ? std::optional(position) : std::nullopt;
        // Probing about a metre north and east gives the local change of the grid point per probe
        // step.
        const TDoubleCoord north = Project({position.Lat + kProbeDegrees, position.Lon}) - reached;
        const TDoubleCoord east = Project({position.Lat, position.Lon + kProbeDegrees}) - reached;
        const TDoubleCoord miss = point - reached;
        // Cramer's rule solves a · north + b · east = miss, with a and b counted in probe steps.
        // Both probes are taken before either coordinate changes.
        position.Lat += kProbeDegrees * Cross(miss, east) / Cross(north, east);
        position.Lon += kProbeDegrees * Cross(north, miss) / Cross(north, east);
    }
    return std::nullopt;
}

float KonvergenceJTSK(TDoubleCoord point)
{
    if (point.Y == 0)
        return 0;
    // The sum is in degrees until it is converted: X = 700000 and Y = 1050000 give 5.780 + 1.582 =
    // 7.362°, or about 0.1285 radians.
    return static_cast<float>(qDegreesToRadians(8.257e-6 * point.X + 2.373 * point.X / point.Y));
}

QString StupneNaText(int mode, double degrees)
{
    // In whole units of the last digit, so that rounding carries into the minutes and degrees.
    if (mode == 0) {
        // 49.5125° becomes 2970750 thousandths of a minute, hence 49° and 30.750'. 49.9999999°
        // rounds to 3000000 and shows as 50° 0.000', never as 60 minutes.
        const qint64 thousandths = RoundToEven(degrees * 60 * 1000);
        return QString("%1° %2'").arg(thousandths / 60000).arg(thousandths % 60000 / 1000.0, 0, 'f', 3);
    }
    if (mode == 1) {
        // 49.5125° becomes 1782450 tenths of a second: 49°, then 2970 % 60 = 30', and 450 tenths
        // are 45.0''.
        const qint64 tenths = RoundToEven(degrees * 60 * 600);
        return QString("%1° %2' %3''")
            .arg(tenths / 36000)
            .arg(tenths / 600 % 60)
            .arg(tenths % 600 / 10.0, 0, 'f', 1);
    }
    return {};
}

QString DatumNaText(TDateTime date)
{
    // The time of day is dropped. A date of 0 gets no special treatment here; PublishDateViews
    // turns it into an empty text before calling this.
    return ToQDate(date).toString(Qt::ISODate);
}

} // namespace kib
