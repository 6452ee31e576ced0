/*
 * Turns a raw byte stream into positions and satellite lists. Feed gathers characters into a line
 * across calls, Sentence checks and counts it, then Position or Satellites reads its fields and
 * calls the handler. GSA leaves the used IDs for the GSV messages after it, and a GSV series is
 * gathered over several sentences, so the order of sentences matters. The counts of valid and bad
 * sentences only grow; NmeaPort compares them over time to judge a port.
 */
#include "app/capture/gps/nmea.h"

#include <algorithm>
#include <cmath>

namespace kib {

namespace {

/// NMEA allows 82 characters with the line end.
constexpr qsizetype MaxSentence = 82;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// The body between '$' and '*', when the checksum behind it holds.
std::optional<QByteArray> CheckedBody(const QByteArray& line)
{
    if (!line.startsWith('$'))
        return std::nullopt;
    const qsizetype star = line.lastIndexOf('*');
    // The star and two digits must end the line; the 1 also turns away a line without a star,
    // where lastIndexOf gives -1.
    if (star < 1 || line.size() - star != 3)
        return std::nullopt;
    const int high = HexDigit(line[star + 1]);
    const int low = HexDigit(line[star + 2]);
    if (high < 0 || low < 0)
        return std::nullopt;
    // The XOR of the characters between '$' and '*': for "$AB*03" 0x41 ^ 0x42 is 3, the digits
    // give 0 * 16 + 3, and the body is "AB".
    unsigned char sum = 0;
    for (qsizetype i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(line[i]);
    if (sum != high * 16 + low)
        return std::nullopt;
    return line.mid(1, star - 1);
}

/// "4930.7500" with "N" gives 49.5125; nothing for a field that is no angle.
std::optional<double> Degrees(const QByteArray& value, const QByteArray& hemisphere, int degreeDigits)
{
    // Asks for at least two characters of minutes, which also rejects an empty field. With three
    // degree digits "01416.5000" and "W" give 14 + 16.5 / 60 = 14.275, returned as -14.275.
    if (value.size() < degreeDigits + 2 || hemisphere.size() != 1)
        return std::nullopt;
    bool degreesOk = false;
    bool minutesOk = false;
    const int degrees = value.left(degreeDigits).toInt(&degreesOk);
    const double minutes = value.mid(degreeDigits).toDouble(&minutesOk);
    if (!degreesOk || !minutesOk || minutes < 0 || minutes >= 60)
        return std::nullopt;
    const double result = degrees + minutes / 60;
    switch (hemisphere[0]) {
    case 'N':
    case 'E':
        return result;
    case 'S':
    case 'W':
        return -result;
    default:
        return std::nullopt;
    }
}

} // namespace

void NmeaDecoder::Feed(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!skipping_ && !line_.isEmpty())
                Sentence(line_);
            line_.clear();
            skipping_ = false;
        } else if (c == '$') {
            // A '$' inside a line means that its end was lost: the part so far counts as bad and a
            // new sentence begins here.
            if (!line_.isEmpty() || skipping_)
                ++bad_;
            line_ = "$";
            skipping_ = false;
        } else if (!skipping_) {
            line_ += c;
            if (line_.size() > MaxSentence) {
                ++bad_;
                line_.clear();
                skipping_ = true;
            }
        }
    }
}

void NmeaDecoder::Sentence(const QByteArray& line)
{
    const auto body = CheckedBody(line);
    if (!body) {
        ++bad_;
        return;
    }
    // Counted before the type is looked at, so sentences that are not used here still show that a
    // receiver is there.
    ++valid_;
    const QList<QByteArray> fields = body->split(',');
    const QByteArray& name = fields[0];
    if (name.size() != 5)
        return;
    const QByteArray type = name.mid(2);
    if (type == "GGA") {
        // time, latitude, N/S, longitude, E/W, quality
        if (fields.size() > 6 && fields[6].toInt() > 0)
            Position(fields, 2);
    } else if (type == "RMC") {
        // time, status, latitude, N/S, longitude, E/W
        if (fields.size() > 6 && fields[2] == "A")
            Position(fields, 3);
    } else if (type == "GSA") {
        used_.clear();
        for (int i = 3; i < std::min<qsizetype>(fields.size(), 15); ++i) {
            bool ok = false;
            const int id = fields[i].toInt(&ok);
            if (ok && id > 0)
                used_.push_back(id);
        }
    } else if (type == "GSV") {
        Satellites(fields);
    }
}

void NmeaDecoder::Position(const QList<QByteArray>& fields, int latitude)
{
    const auto lat = Degrees(fields[latitude], fields[latitude + 1], 2);
    const auto lon = Degrees(fields[latitude + 2], fields[latitude + 3], 3);
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        return;
    if (OnPosition)
        OnPosition({*lat, *lon, QString::fromLatin1(fields[latitude] + ' ' + fields[latitude + 1]),
                    QString::fromLatin1(fields[latitude + 2] + ' ' + fields[latitude + 3])});
}

void NmeaDecoder::Satellites(const QList<QByteArray>& fields)
{
    // total messages, this message, satellites in view, then ID, elevation, azimuth, SNR for each
    if (fields.size() < 4)
        return;
    bool totalOk = false;
    bool numberOk = false;
    const int total = fields[1].toInt(&totalOk);
    const int number = fields[2].toInt(&numberOk);
    if (!totalOk || !numberOk || total < 1 || number < 1 || number > total)
        return;
    // Message 1 starts a new series even if the last one was never finished; any other must follow
    // its predecessor, else the rest is ignored until the next message 1.
    if (number == 1)
        inView_.clear();
    else if (number != expectedMessage_) {
        expectedMessage_ = 1;
        return;
    }
    // A block is taken with or without its SNR field: with 7 fields the satellite at 4 passes, as
    // 7 < 8, and gets SNR 0; with 6 fields it does not.
    for (qsizetype i = 4; i + 3 < fields.size() + 1 && i < fields.size(); i += 4) {
        bool ok = false;
        const int id = fields[i].toInt(&ok);
        if (!ok || id <= 0)
            continue;
        const int snr = i + 3 < fields.size() ? fields[i + 3].toInt() : 0;
        inView_.push_back({id, snr, std::ranges::find(used_, id) != used_.end()});
    }
    expectedMessage_ = number + 1;
    if (number == total) {
        expectedMessage_ = 1;
        if (OnSatellites)
            OnSatellites(inView_);
    }
}

} // namespace kib
