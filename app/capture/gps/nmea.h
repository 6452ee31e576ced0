#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

/// What a GPS receiver says in NMEA 0183 sentences: the position of a fix, and the satellites in view.
namespace kib {

struct NmeaPosition {
    /// Degrees, north and east positive.
    double Latitude = 0;
    double Longitude = 0;
    /// As the receiver wrote them, with the hemisphere: "4930.7500 N".
    QString LatitudeString;
    QString LongitudeString;
};

struct NmeaSatellite {
    int ID = 0;
    /// dB; 0 when the receiver does not track it.
    int SNR = 0;
    bool UsedForFix = false;
};

/// Takes the bytes of a receiver as they come and calls its handlers for each whole sentence. A sentence
/// counts only with a correct checksum; one without a checksum, with a wrong one, or longer than NMEA
/// allows is dropped and counted. GGA with a fix and RMC with status A give positions; GSA names the
/// satellites used for the fix; the last GSV message of a series gives the satellites in view.
class NmeaDecoder {
public:
    std::function<void(const NmeaPosition&)> OnPosition;
    std::function<void(const std::vector<NmeaSatellite>&)> OnSatellites;

    void Feed(QByteArrayView bytes);

    int ValidSentences() const { return valid_; }
    int BadSentences() const { return bad_; }

private:
    void Sentence(const QByteArray& line);
    void Position(const QList<QByteArray>& fields, int latitude);
    void Satellites(const QList<QByteArray>& fields);

    QByteArray line_;
    bool skipping_ = false;
    int valid_ = 0;
    int bad_ = 0;
    std::vector<int> used_;
    std::vector<NmeaSatellite> inView_;
    int expectedMessage_ = 1;
};

} // namespace kib
