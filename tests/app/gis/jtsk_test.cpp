/*
 * Converts positions between WGS84 and JTSK in both directions and compares them with values from
 * PROJ, then tries the limits of the accepted range and the writing of angles. A refused position
 * gives an empty result, on which value() fails.
 */
#include "app/gis/geodesy/jtsk.h"

#include "draw/geometry/segments.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(Jtsk, AgreesWithProjWithinAMetreAndConvertsBack)
{
    // From cs2cs EPSG:4326 EPSG:5514: three inland places and four on the country's edges. South of 48.58
    // degrees PROJ changes to a datum shift that is good to six metres only.
    const std::pair<GeographicPoint, TDoubleCoord> places[] = {
        {{50.0875, 14.4214}, {742798.75, 1043010.48}}, {{49.1951, 16.6068}, {598248.74, 1160744.68}},
        {{49.5, 15.5}, {674238.15, 1117832.41}},       {{50.252, 12.091}, {904562.61, 999662.11}},
        {{49.55, 18.859}, {431747.09, 1136614.71}},    {{51.055, 14.315}, {735521.21, 935371.97}},
        {{48.59, 14.333}, {771958.27, 1207104.62}},
    };
    for (const auto& [position, expected] : places) {
        const TDoubleCoord point = WGS84naJTSK(position).value();
        EXPECT_LT(Distance(point, expected), 1) << position.Lat;
        const GeographicPoint back = JTSKnaWGS84(point).value();
        // 1e-8 degrees of latitude is about a millimetre on the ground.
        EXPECT_NEAR(back.Lat, position.Lat, 1e-8);
        EXPECT_NEAR(back.Lon, position.Lon, 1e-8);
    }
}

TEST(Jtsk, RefusesWhatLiesOutsideItsRange)
{
    // The limits 40 and 5 themselves still belong to the range.
    EXPECT_TRUE(WGS84naJTSK({40, 5}));
    for (const GeographicPoint position : {GeographicPoint{39.999, 15}, {50, 25.0001}, {NAN, 15}})
        EXPECT_FALSE(WGS84naJTSK(position));
    // JTSK coordinates are positive here, so the negative pair used on the map is refused.
    for (const TDoubleCoord point : {TDoubleCoord{0, 0}, {-742798, -1043010}, {5e6, 1e6}, {NAN, 1e6}})
        EXPECT_FALSE(JTSKnaWGS84(point)) << point.X;
}

TEST(Jtsk, WritesAngles)
{
    EXPECT_EQ(StupneNaText(0, 49.5), "49° 30.000'");
    // The 59.999994 minutes round to 60.000, which has to carry into the degrees.
    EXPECT_EQ(StupneNaText(0, 49.9999999), "50° 0.000'");
    EXPECT_EQ(StupneNaText(1, 49.5125), "49° 30' 45.0''");
    // The sum is not exact in binary, so a value just below 10 minutes must not come out as 9'
    // 60.0''.
    EXPECT_EQ(StupneNaText(1, 49 + 10.0 / 60), "49° 10' 0.0''");
}

} // namespace
} // namespace kib
