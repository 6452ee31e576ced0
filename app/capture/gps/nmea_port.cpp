/*
 * Finds a GPS receiver on the serial ports and keeps reading it. Enabling builds the list of
 * candidates, and TryNext opens them in turn, one per probe time, until Received sees a sentence
 * with a good checksum. Each further one restarts the probe timer, so when it runs out Silent goes
 * on with the search. The decoder does the parsing and its reports are passed on; its counts serve
 * both to recognise the receiver and to weigh damaged sentences. Reading and probing run from Qt
 * signals, so the thread needs an event loop.
 */
#include "app/capture/gps/nmea_port.h"

#include <QDir>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStandardPaths>

#include "platform/core/error.h"
#include "platform/core/ini_file.h"

namespace kib {

namespace {

QString SerialIni()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("kib/serial.ini");
}

int PortNumber(const QString& device)
{
    static const QRegularExpression trailing("(\\d+)$");
    if (const auto match = trailing.match(device); match.hasMatch())
        return match.captured(1).toInt();
    return 0;
}

} // namespace

QString SerialDeviceName(const QString& port)
{
    static const QRegularExpression com("^COM(\\d+)$", QRegularExpression::CaseInsensitiveOption);
    const auto match = com.match(port.trimmed());
    if (!match.hasMatch())
        return port;
    // A settings file that cannot be read counts as one without an entry, and the default below
    // applies: "COM3" becomes /dev/ttyS2.
    try {
        const IniFile ini(SerialIni());
        if (const auto device = ini.Find("Ports", "COM" + match.captured(1)); device && !device->isEmpty())
            return *device;
    } catch (const FileError&) {
    }
    return QString("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
}

QString DroppedSentencesText(int percent)
{
    if (percent == 0)
        return "GPS: věty z přijímače opět přicházejí celé.";
    return QString("GPS: %1 % vět z přijímače je poškozených (chybný kontrolní součet nebo tvar) a zahazují se; "
                   "poloha proto může chybět. Zkontrolujte přijímač, kabel a rychlost portu.")
        .arg(percent);
}

NmeaPort::NmeaPort() : port_(std::make_unique<QSerialPort>())
{
    decoder_.OnPosition = [this](const NmeaPosition& position) {
        if (OnPosition)
            OnPosition(position);
    };
    decoder_.OnSatellites = [this](const std::vector<NmeaSatellite>& satellites) {
        if (OnSatellites)
            OnSatellites(satellites);
    };
    probe_.setSingleShot(true);
    QObject::connect(port_.get(), &QSerialPort::readyRead, [this] { Received(); });
    QObject::connect(&probe_, &QTimer::timeout, [this] { Silent(); });
}

NmeaPort::~NmeaPort()
{
    SetPortEnabled(false);
}

std::vector<NmeaPort::Candidate> NmeaPort::Candidates() const
{
    if (ComPort > 0)
        return {{SerialDeviceName(QString("COM%1").arg(ComPort)), BaudRate}};
    std::vector<Candidate> result;
    QStringList devices;
    try {
        const IniFile ini(SerialIni());
        if (const auto port = ini.Find("GPS", "Port"); port && !port->isEmpty())
            devices << SerialDeviceName(*port);
    } catch (const FileError&) {
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (!devices.contains(info.systemLocation()))
            devices << info.systemLocation();
    // With /dev/ttyUSB0 set and /dev/ttyS0 also present the order is USB0 at 4800, USB0 at 9600,
    // then S0 at both.
    for (const QString& device : devices)
        for (const int baud : {4800, 9600})
            result.push_back({device, baud});
    return result;
}

void NmeaPort::SetPortEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    probe_.stop();
    port_->close();
    valid_ = false;
    if (enabled) {
        // The list is made once per enabling; a device plugged in later is not in it.
        candidates_ = Candidates();
        next_ = 0;
        TryNext();
    }
}

/// Opens the next candidate, and says so while no port gives data.
void NmeaPort::TryNext()
{
    port_->close();
    // A receiver that was found is lost: told once with an empty status, and the share forgotten
    // so that the next receiver's is told anew.
    if (valid_) {
        valid_ = false;
        dropped_ = 0;
        status_ = {};
        if (OnComStatus)
            OnComStatus(status_);
    }
    // The handler just called may have disabled the port.
    if (!enabled_)
        return;
    // At most one round, so ports that do not open cannot keep it here, and an empty list never
    // reaches the modulo. next_ already points behind the opened candidate for when the probe runs
    // out.
    for (size_t tried = 0; tried < candidates_.size(); ++tried) {
        const Candidate candidate = candidates_[next_];
        next_ = (next_ + 1) % candidates_.size();
        port_->setPortName(candidate.device);
        if (!port_->open(QIODevice::ReadOnly))
            continue;
        port_->setBaudRate(candidate.baud);
        status_ = {false, PortNumber(candidate.device), candidate.baud};
        if (ComPort > 0)
            status_.ComPort = ComPort;
        validBefore_ = decoder_.ValidSentences();
        break;
    }
    if (OnComStatus)
        OnComStatus(status_);
    // Started even when no port opened, so the search repeats after the probe time.
    probe_.start(ProbeMilliseconds);
}

void NmeaPort::Received()
{
    decoder_.Feed(port_->readAll());
    // Only a valid sentence restarts the timer; a port that delivers garbage is left when the time
    // runs out.
    if (decoder_.ValidSentences() != validBefore_) {
        validBefore_ = decoder_.ValidSentences();
        probe_.start(ProbeMilliseconds);
        if (!valid_) {
            valid_ = true;
            // What came before the receiver was found is the search's, not the receiver's.
            batchValid_ = decoder_.ValidSentences();
            batchBad_ = decoder_.BadSentences();
            status_.ValidNmea = true;
            if (OnComStatus)
                OnComStatus(status_);
        }
    }
    if (valid_)
        WeighDropped();
}

void NmeaPort::WeighDropped()
{
    const int valid = decoder_.ValidSentences() - batchValid_;
    const int bad = decoder_.BadSentences() - batchBad_;
    if (valid + bad < DroppedBatch)
        return;
    batchValid_ = decoder_.ValidSentences();
    batchBad_ = decoder_.BadSentences();
    // Rounded to the nearest: 5 bad of 20 give 510 / 20 = 25 and are told, 3 of 20 give 310 / 20 =
    // 15 and count as 0.
    const int percent = (bad * 100 + (valid + bad) / 2) / (valid + bad);
    const int told = percent >= DroppedToTell ? percent : 0;
    if (told == dropped_)
        return;
    dropped_ = told;
    if (OnDropped)
        OnDropped(told);
}

void NmeaPort::Silent()
{
    TryNext();
}

} // namespace kib
