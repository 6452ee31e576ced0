#pragma once

#include "app/capture/gps/nmea.h"

class QSerialPort;
#include <QTimer>

#include <memory>

namespace kib {

/// The device of a port name: "COMn" as the per-user setting [Ports] COMn of serial.ini gives it, else
/// /dev/ttyS(n-1); any other name is a path and taken as it is.
QString SerialDeviceName(const QString& port);

/// What the planner is told of a receiver whose sentences come damaged: `percent` of them are dropped; 0
/// says that they come whole again.
QString DroppedSentencesText(int percent);

/// A GPS receiver on a serial port, read as NMEA. With ComPort 0 it looks for the receiver: the port of
/// the per-user setting [GPS] Port, then every serial device of the machine, each at 4800 and at 9600 Bd,
/// until one gives a valid sentence within the probe time; then it stays there until the data stop.
///
/// Once it is there, the sentences are weighed in batches of DroppedBatch: a batch of which at least
/// DroppedToTell per cent are dropped (a wrong checksum or form) is told by OnDropped, and so is the first
/// batch after it with fewer, by 0. A receiver or a cable that garbles most sentences would otherwise look
/// like a receiver without a fix.
class NmeaPort {
public:
    struct Status {
        bool ValidNmea = false;
        /// The n of "COMn", or the number that the device name ends with, or 0.
        int ComPort = 0;
        int BaudRate = 0;
    };

    NmeaPort();
    ~NmeaPort();

    std::function<void(const Status&)> OnComStatus;
    std::function<void(const NmeaPosition&)> OnPosition;
    std::function<void(const std::vector<NmeaSatellite>&)> OnSatellites;
    /// The per cent of the last batch's sentences dropped, when it matters; 0 once it no longer does.
    std::function<void(int percent)> OnDropped;

    static constexpr int DroppedBatch = 20;
    static constexpr int DroppedToTell = 20;

    /// 0 searches; n opens COMn. Takes effect at the next enabling.
    int ComPort = 0;
    /// Of a port chosen by number.
    int BaudRate = 4800;
    /// Time that a probed port has to give a valid sentence, and that data may stop before the search
    /// goes on.
    int ProbeMilliseconds = 2500;

    bool PortEnabled() const { return enabled_; }
    void SetPortEnabled(bool enabled);

private:
    struct Candidate {
        QString device;
        int baud;
    };

    std::vector<Candidate> Candidates() const;
    void TryNext();
    void Received();
    void Silent();
    /// Weighs the sentences of the batch, once it is whole.
    void WeighDropped();

    NmeaDecoder decoder_;
    std::unique_ptr<QSerialPort> port_;
    QTimer probe_;
    std::vector<Candidate> candidates_;
    size_t next_ = 0;
    bool enabled_ = false;
    bool valid_ = false;
    int validBefore_ = 0;
    /// The decoder's counts where the batch began.
    int batchValid_ = 0;
    int batchBad_ = 0;
    /// As last told by OnDropped.
    int dropped_ = 0;
    Status status_;
};

} // namespace kib
