/*
 * Feeds NMEA sentences to the decoder as raw bytes and checks what comes out through its two
 * callbacks. A small recorder keeps what each callback is given, so a test can count the calls as
 * well as inspect the values. Positions are tested sentence by sentence, satellites over a series
 * in which the decoder carries state from one sentence to the next.
 */
#include "app/capture/gps/nmea.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct Decoded {
    std::vector<NmeaPosition> positions;
    std::vector<std::vector<NmeaSatellite>> reports;
    NmeaDecoder decoder;

    Decoded()
    {
        // The callbacks capture this object's address, so it has to stay where it was constructed.
        decoder.OnPosition = [this](const NmeaPosition& p) { positions.push_back(p); };
        decoder.OnSatellites = [this](const std::vector<NmeaSatellite>& s) { reports.push_back(s); };
    }
};

TEST(Nmea, PositionsComeFromGgaWithAFixAndRmcWithStatusA)
{
    struct Case {
        QByteArray bytes;
        int positions;
        // Signed decimal degrees, south and west negative: 3330.0000 S is 33 degrees 30 minutes,
        // hence -33.5. Not compared when no position is expected.
        double lat;
        double lon;
    };
    const Case cases[] = {
        {Nmea("GPGGA,120000,4930.7500,N,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,"), 1, 49.5125, 15.5},
        {Nmea("GPGGA,120000,4930.7500,N,01530.0000,E,0,00,,,M,,M,,"), 0, 0, 0},
        {Nmea("GPRMC,120000,A,3330.0000,S,07000.0000,W,0.0,0.0,010125,,,A"), 1, -33.5, -70},
        {Nmea("GPRMC,120000,V,3330.0000,S,07000.0000,W,0.0,0.0,010125,,,N"), 0, 0, 0},
        // A wrong checksum, none at all, a minute of 60, a hemisphere that is none.
        {"$GPGGA,120000,4930.7500,N,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,*00\r\n", 0, 0, 0},
        {"$GPGGA,120000,4930.7500,N,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,\r\n", 0, 0, 0},
        {Nmea("GPGGA,120000,4960.0000,N,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,"), 0, 0, 0},
        {Nmea("GPGGA,120000,4930.7500,X,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,"), 0, 0, 0},
        // Cut short, then a whole sentence; split across two reads is the same as one.
        {"$GPGGA,1200" + Nmea("GNGGA,120000,4930.7500,N,01530.0000,E,2,08,0.9,400.0,M,45.0,M,,"), 1, 49.5125,
         15.5},
        {QByteArray(300, 'x') + "\n" + QByteArray("$") + QByteArray(200, 'G') + "\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        Decoded d;
        // Every case arrives in two reads, so the decoder must keep an unfinished sentence between
        // calls.
        d.decoder.Feed(c.bytes.left(17));
        d.decoder.Feed(c.bytes.mid(17));
        // Stops here on a wrong count, since the checks below index the first position.
        ASSERT_EQ(d.positions.size(), size_t(c.positions));
        if (c.positions) {
            EXPECT_NEAR(d.positions[0].Latitude, c.lat, 1e-9);
            EXPECT_NEAR(d.positions[0].Longitude, c.lon, 1e-9);
        }
    }
    Decoded d;
    d.decoder.Feed(Nmea("GPGGA,120000,4930.7500,N,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,"));
    // The strings keep the sentence's own digits, leading zero included, with the hemisphere after
    // a blank.
    EXPECT_EQ(d.positions.at(0).LatitudeString, "4930.7500 N");
    EXPECT_EQ(d.positions.at(0).LongitudeString, "01530.0000 E");
}

TEST(Nmea, SatellitesInViewKnowWhichAreUsedForTheFix)
{
    Decoded d;
    d.decoder.Feed(Nmea("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2"));
    d.decoder.Feed(Nmea("GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45"));
    // The first message of two reports nothing; the list comes once, when the series is complete.
    EXPECT_TRUE(d.reports.empty());
    d.decoder.Feed(Nmea("GPGSV,2,2,08,05,40,083,46,06,17,308,,07,07,344,39,09,22,228,45"));
    ASSERT_EQ(d.reports.size(), 1u);
    const auto& satellites = d.reports[0];
    ASSERT_EQ(satellites.size(), 8u);
    // Satellites 1, 3, 5, 7 and 9 are named by the GSA sentence and all are in view; 2, 4 and 6
    // are not used.
    EXPECT_EQ(std::ranges::count_if(satellites, [](auto& s) { return s.UsedForFix; }), 5);
    EXPECT_EQ(satellites[1].ID, 2);
    EXPECT_EQ(satellites[1].SNR, 41);
    // Satellite 6 has an empty signal field, which reads as 0.
    EXPECT_EQ(satellites[5].SNR, 0);

    // A series missing its first message gives nothing.
    d.decoder.Feed(Nmea("GPGSV,2,2,08,05,40,083,46,06,17,308,,07,07,344,39,09,22,228,45"));
    EXPECT_EQ(d.reports.size(), 1u);
}

} // namespace
} // namespace kib::test
