/*
 * Drives a serial port through published properties and methods, over QSerialPort. Create makes
 * the port and a timer, SetActive opens it and ApplySettings hands it the stored settings, which
 * can be set while it is closed too. Received bytes gather in FWaiting until Cut makes one cluster
 * of them: on a read request, a receive error, a full cluster or a quiet line. Clusters queue in
 * FClusters and leave through ReadNextCluster or OnDataReceived. Report passes errors and messages
 * to OnProcessError, and the settings can be kept in an ini file.
 */
#include "app/capture/serial/serial_port.h"

#include "app/capture/gps/nmea_port.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/pump.h"

#include <QDir>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace kib {

namespace {

/// The user's settings under that key: one ini file of the user's, its name made from the key so that
/// no key leads out of the settings folder.
QString SettingsFile(const QString& key)
{
    QString name = key;
    // The key "GPS/A.1" becomes "GPS_A_1.ini". Keys that differ only in such characters share one
    // file.
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != '-' && c != '_')
            c = '_';
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("kib/registry");
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + ".ini");
}

// A zero character is written as an empty string, which ReadSettings turns back into 0. Through
// uchar a char above 127 keeps its code: 0xE9 becomes U+00E9, not a negative number made wide.
QString CharText(char c)
{
    return c ? QString(QChar(uchar(c))) : QString();
}

} // namespace

// Microseconds to allow for one character. At 9600 Bd its 10 bits take about 1042, and the table
// gives 1100. The rows must stay in rising order, as the first rate not below baudRate wins: 7200
// takes the row of 9600.
quint32 CharDelayFor(quint32 baudRate)
{
    static constexpr std::array<std::pair<quint32, quint32>, 15> table = {{{110, 100000},
                                                                           {300, 37000},
                                                                           {600, 18000},
                                                                           {1200, 9000},
                                                                           {2400, 4500},
                                                                           {4800, 2300},
                                                                           {9600, 1100},
                                                                           {14400, 760},
                                                                           {19200, 570},
                                                                           {38400, 290},
                                                                           {56000, 200},
                                                                           {57600, 190},
                                                                           {115200, 95},
                                                                           {128000, 85},
                                                                           {256000, 43}}};
    for (const auto& [rate, micros] : table)
        if (baudRate <= rate)
            return micros;
    return 1100;
}

// Settings that an open port must take over are published with setters that apply them; a Field is
// bound to the member itself, with nothing applied.
KIB_PUBLISH(TSerialPort, "e_SerialPort")
{
    p.Property("Active", &Self::GetActive, &Self::SetActive);
    p.Property("CommPort", [](const Self& s) { return s.FCommPort; }, &Self::SetCommPort);
    p.Property("BaudRate", [](const Self& s) { return s.FBaudRate; }, &Self::SetBaudRate);
    p.Property("ParityType", [](const Self& s) { return s.FParityType; }, &Self::SetParityType);
    p.Property("ParityErrorChar", [](const Self& s) { return s.FParityErrorChar; }, &Self::SetParityErrorChar);
    p.Field("ParityErrorReplacement", &Self::FParityErrorReplacement);
    p.Property("StopBits", [](const Self& s) { return s.FStopBits; }, &Self::SetStopBits);
    p.Property("DataBits", [](const Self& s) { return s.FDataBits; }, &Self::SetDataBits);
    p.Field("XONChar", &Self::FXONChar);
    p.Field("XOFFChar", &Self::FXOFFChar);
    p.Property("XONLimDiv", [](const Self& s) { return s.FXONLimDiv; }, &Self::SetXONLimDiv);
    p.Property("XOFFLimDiv", [](const Self& s) { return s.FXOFFLimDiv; }, &Self::SetXOFFLimDiv);
    p.Property("FlowControl", [](const Self& s) { return s.FFlowControl; }, &Self::SetFlowControl);
    p.Field("StripNullChars", &Self::FStripNullChars);
    p.Field("EventChar", &Self::FEventChar);
    p.Field("RTOCharDelayTime", &Self::FRTOCharDelayTime);
    p.Field("RTOExtraDelayTime", &Self::FRTOExtraDelayTime);
    p.Field("WTOCharDelayTime", &Self::FWTOCharDelayTime);
    p.Field("WTOExtraDelayTime", &Self::FWTOExtraDelayTime);
    p.Property("XTOAuto", [](const Self& s) { return s.FXTOAuto; }, &Self::SetXTOAuto);
    p.Field("ClusterSize", &Self::FClusterSize);
    p.Property("RxQueueSize", [](const Self& s) { return s.FRxQueueSize; }, &Self::SetRxQueueSize);
    p.Field("TxQueueSize", &Self::FTxQueueSize);
    p.Property("RTSState", [](const Self& s) { return s.FRTSState; }, &Self::SetRTSState);
    p.Property("DTRState", [](const Self& s) { return s.FDTRState; }, &Self::SetDTRState);
    p.Property("BREAKState", [](const Self& s) { return s.FBREAKState; }, &Self::SetBREAKState);
    p.Field("ErrorNoise", &Self::FErrorNoise);
    p.Property("ReadRequest", [](const Self& s) { return s.FReadRequest; }, &Self::SetReadRequest);
    p.Computed("CommError", [](const Self& s) { return s.FCommError; });
    // GetActive goes first: before Create and after Destroy there is no FPort to ask.
    p.Computed("SendInProgress", [](const Self& s) { return s.GetActive() && s.FPort->bytesToWrite() > 0; });
    p.Computed("CommStateInQueue", [](const Self& s) { return s.GetActive() ? qint32(s.FPort->bytesAvailable()) : 0; });
    p.Computed("CommStateOutQueue", [](const Self& s) { return s.GetActive() ? qint32(s.FPort->bytesToWrite()) : 0; });
    p.Computed("CTSState", [](const Self& s) { return s.HasSignal(QSerialPort::ClearToSendSignal); });
    p.Computed("DSRState", [](const Self& s) { return s.HasSignal(QSerialPort::DataSetReadySignal); });
    p.Computed("RLSDState", [](const Self& s) { return s.HasSignal(QSerialPort::DataCarrierDetectSignal); });
    p.Computed("RingState", [](const Self& s) { return s.HasSignal(QSerialPort::RingIndicatorSignal); });
    p.Computed("WrittenBytes", [](const Self& s) { return s.FWrittenBytes; });
    p.Field("ScanTime", &Self::FScanTime);
    p.Method("SendString", &Self::SendString);
    p.Method("ReadNextClusterAsString", &Self::ReadNextClusterAsString);
    p.Method("WriteSettings", &Self::WriteSettings);
    p.Method("ReadSettings", &Self::ReadSettings);
    p.Method("XTODefault", &Self::XTODefault);
}

TSerialPort::TSerialPort() = default;
TSerialPort::~TSerialPort() = default;

void TSerialPort::Create()
{
    Inherited::Create();
    FPort = std::make_unique<QSerialPort>();
    FQuiet = std::make_unique<QTimer>();
    FQuiet->setSingleShot(true);
    QObject::connect(FPort.get(), &QSerialPort::readyRead, [this] { Arrived(); });
    QObject::connect(FPort.get(), &QSerialPort::bytesWritten, [this](qint64 bytes) {
        FWrittenBytes = quint32(bytes);
        // Qt may report one write in several blocks; the handler runs when the last has left the
        // buffer.
        if (FPort->bytesToWrite() == 0 && OnWriteDone)
            OnWriteDone(*this);
    });
    QObject::connect(FQuiet.get(), &QTimer::timeout, [this] { Cut(); });
}

void TSerialPort::Destroy()
{
    // Set first, so that closing the port makes no reports to a handler while the object goes.
    FShutdownInProgress = true;
    SetActive(false);
    FQuiet.reset();
    FPort.reset();
    FClusters.clear();
    Inherited::Destroy();
}

// Levels are 0 for errors, 1 for warnings and 2 for messages, and FErrorNoise is the highest that
// passes: with 1 a clamped limit is reported, "Settings saved" is not.
void TSerialPort::Report(int place, int level, const QString& text, int code)
{
    if (FShutdownInProgress || level > FErrorNoise || !OnProcessError)
        return;
    OnProcessError(*this, place, code, text);
}

/// The modem line as the driver tells it now; false while closed or where the device has no such line.
bool TSerialPort::HasSignal(int signal) const
{
    return GetActive() && (FPort->pinoutSignals() & QSerialPort::PinoutSignal(signal));
}

bool TSerialPort::GetActive() const
{
    return FPort && FPort->isOpen();
}

void TSerialPort::SetActive(bool active)
{
    // Noted even when the port is already in the asked state. While set, Cut ends with
    // OnDataReceived, which takes a cluster off the queue and writes it to the protocol.
    FBoundToOwnData = active;
    if (!FPort || active == GetActive())
        return;
    if (!active) {
        Report(100, 2, "Msg start deactivating Port");
        FQuiet->stop();
        if (!FPort->clear())
            Report(102, 0, "Error clearing Queues", int(FPort->error()));
        FPort->close();
        return;
    }
    Report(110, 2, "Msg start reactivating Port");
    // With "COM2" and no entry for it in serial.ini this opens /dev/ttyS1.
    FPort->setPortName(SerialDeviceName(FCommPort).left(79));
    if (!FPort->open(QIODevice::ReadWrite)) {
        Report(112, 0, "Error reopening Port", int(FPort->error()));
        return;
    }
    // 0 means no limit for Qt's read buffer, so bytes are taken in however late Arrived reads
    // them.
    FPort->setReadBufferSize(0);
    ApplySettings();
    if (!FPort->setDataTerminalReady(true))
        Report(601, 0, "Error setting DTR", int(FPort->error()));
    // Under hardware flow control the driver owns RTS and Qt refuses to set it, so a refusal is an
    // error only with flow control 0.
    if (!FPort->setRequestToSend(true) && FFlowControl == 0)
        Report(501, 0, "Error setting RTS", int(FPort->error()));
    // QSerialPort keeps its last error until cleared, and Arrived takes any error it finds for one
    // of reception. An error left from setting up would cut the first bytes short and mark their
    // cluster as faulty.
    FPort->clearError();
}

/// Each setting that the port refuses is reported; the others still hold.
void TSerialPort::ApplySettings()
{
    if (!GetActive())
        return;
    static constexpr QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                       QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                       QSerialPort::SpaceParity};
    static constexpr QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                      QSerialPort::TwoStop};
    const auto check = [&](bool ok) {
        if (!ok)
            Report(802, 0, "Error setting CommState, 87 indicate that Parms are incorrect", int(FPort->error()));
        FPort->clearError();
    };
    check(FPort->setBaudRate(qint32(FBaudRate)));
    // Values out of range go to the nearest that exists: 9 data bits become 8, parity 7 becomes
    // the last entry, SpaceParity, and stop bits 5 become TwoStop.
    check(FPort->setDataBits(QSerialPort::DataBits(std::clamp<int>(FDataBits, 5, 8))));
    check(FPort->setParity(parities[std::min<int>(FParityType, 4)]));
    check(FPort->setStopBits(stops[std::min<int>(FStopBits, 2)]));
    check(FPort->setFlowControl(FFlowControl == 0 ? QSerialPort::NoFlowControl : QSerialPort::HardwareControl));
}

void TSerialPort::SetCommPort(const QString& port)
{
    const bool wasOpen = GetActive();
    SetActive(false);
    FCommPort = port;
    if (wasOpen)
        SetActive(true);
}

void TSerialPort::SetBaudRate(quint32 rate)
{
    FBaudRate = rate;
    // With automatic delays the character times follow the rate: 4800 sets both to 2300.
    if (FXTOAuto)
        XTODefault();
    ApplySettings();
}

void TSerialPort::SetLimit(quint8& limit, quint8 percent, const QString& warning)
{
    limit = percent;
    // 130 is stored as 100, and the warning carries the 130 as its code.
    if (percent > 100) {
        limit = 100;
        Report(100, 1, warning, percent);
    }
    ApplySettings();
}

void TSerialPort::SetXONLimDiv(quint8 percent)
{
    SetLimit(FXONLimDiv, percent, "Warning XOnLimDef set to 100");
}

void TSerialPort::SetXOFFLimDiv(quint8 percent)
{
    SetLimit(FXOFFLimDiv, percent, "Warning XOffLimDef set to 100");
}

void TSerialPort::SetXTOAuto(bool automatic)
{
    // Turning it on overwrites delays set by hand; turning it off leaves the last ones in place.
    FXTOAuto = automatic;
    if (automatic)
        XTODefault();
}

void TSerialPort::XTODefault()
{
    FRTOCharDelayTime = FWTOCharDelayTime = CharDelayFor(FBaudRate);
}

void TSerialPort::SetRTSState(bool state)
{
    // While the port is closed the state is not even stored; DTR and BREAK below work alike.
    if (!GetActive())
        return;
    FRTSState = state;
    if (!FPort->setRequestToSend(state))
        Report(state ? 501 : 502, 0, state ? "Error setting RTS" : "Error clearing RTS", int(FPort->error()));
    FPort->clearError();
}

void TSerialPort::SetDTRState(bool state)
{
    if (!GetActive())
        return;
    FDTRState = state;
    if (!FPort->setDataTerminalReady(state))
        Report(state ? 601 : 602, 0, state ? "Error setting DTR" : "Error clearing DTR", int(FPort->error()));
    FPort->clearError();
}

void TSerialPort::SetBREAKState(bool state)
{
    if (!GetActive())
        return;
    FBREAKState = state;
    if (!FPort->setBreakEnabled(state))
        Report(state ? 701 : 702, 0, state ? "Error setting BREAK State" : "Error clearing BREAK State",
               int(FPort->error()));
    FPort->clearError();
}

void TSerialPort::SetParityType(quint8 parity)
{
    // Kept as given, also while closed; ApplySettings brings it into range when the port takes it.
    FParityType = parity;
    ApplySettings();
}

void TSerialPort::SetStopBits(quint8 stopBits)
{
    FStopBits = stopBits;
    ApplySettings();
}

void TSerialPort::SetDataBits(quint8 dataBits)
{
    FDataBits = dataBits;
    ApplySettings();
}

void TSerialPort::SetFlowControl(qint32 flow)
{
    FFlowControl = flow;
    ApplySettings();
}

void TSerialPort::SetRxQueueSize(quint16 size)
{
    FRxQueueSize = size;
}

void TSerialPort::SetReadRequest(bool request)
{
    // Set before the wait: bytes that arrive during it reach Arrived through readyRead, which sees
    // the request and cuts at once. On a closed port the request stays and cuts the first bytes
    // after opening.
    FReadRequest = request;
    if (!request || !GetActive())
        return;
    // What the driver holds already. Only while nothing at all has arrived is it waited for, and no longer than
    // a worker would: bytes that wait for the line to go quiet are cut at once.
    if (FPort->bytesAvailable() == 0 && !FPort->waitForReadyRead(FWaiting.isEmpty() ? 75 : 0) &&
        FPort->error() == QSerialPort::TimeoutError)
        FPort->clearError(); // the wait's time-out is no receive error of the bytes that come next
    FWaiting += FPort->readAll();
    // Ends the request even when nothing came, so a later arrival waits for a quiet line as usual.
    Cut();
}

void TSerialPort::Arrived()
{
    FWaiting += FPort->readAll();
    // Read before Cut, which stores it with the cluster and then clears the port's error.
    FCommError = int(FPort->error());
    const bool receiveError = FPort->error() != QSerialPort::NoError;
    // All waiting bytes go into one cluster, so it can exceed FClusterSize: 3000 waiting and 200
    // more give one of 3200 where the size is 3072.
    if (FReadRequest || receiveError || FWaiting.size() >= FClusterSize)
        return Cut();
    // Restarted by each arrival that is not cut. The time grows with what has gathered: 100 bytes
    // at 1100 microseconds and 250 ms extra wait 110 + 250 = 360 ms.
    FQuiet->start(int(qint64(FWaiting.size()) * FRTOCharDelayTime / 1000 + FRTOExtraDelayTime));
}

void TSerialPort::Cut()
{
    FQuiet->stop();
    FReadRequest = false;
    if (FWaiting.isEmpty())
        return;
    // FWaiting is emptied before the handlers run, so bytes that come in meanwhile start a new
    // cluster.
    FClusters.emplace_back(std::exchange(FWaiting, {}), FCommError);
    FPort->clearError();
    FCommError = 0;
    // The handler goes first and may take the cluster with ReadNextCluster; if that empties the
    // queue, OnDataReceived does nothing.
    if (OnRxClusterEvent)
        OnRxClusterEvent(*this);
    if (FBoundToOwnData)
        OnDataReceived();
}

void TSerialPort::OnDataReceived()
{
    if (FClusters.empty())
        return;
    const TSerialCluster cluster = std::move(FClusters.front());
    FClusters.pop_front();
    if (cluster.GetCCError() != 0)
        PostProtocolLine(FCommPort + ": Error" + cluster.GetDataAsString());
    else
        PostProtocolLine("Rec:" + cluster.GetDataAsString());
    ProcessMessages();
}

void TSerialPort::SendData(const QByteArray& bytes)
{
    if (!GetActive() || bytes.isEmpty())
        return;
    // A second block is refused, not queued: the caller waits for OnWriteDone or for
    // SendInProgress to turn false. As a level 2 message the refusal shows only with FErrorNoise
    // of 2 or more.
    if (FPort->bytesToWrite() > 0) {
        Report(901, 2, "Msg, dont enter SendData while SendInProgress is set");
        return;
    }
    if (FPort->write(bytes) != bytes.size())
        Report(903, 0, "Error writing Data", int(FPort->error()));
}

void TSerialPort::SendString(const QString& text)
{
    // Characters outside Latin-1, such as "č", cannot be sent as they are; binary data goes
    // through SendData.
    SendData(text.toLatin1());
}

std::optional<TSerialCluster> TSerialPort::ReadNextCluster()
{
    if (FClusters.empty())
        return std::nullopt;
    // Oldest first and moved out of the queue, so a cluster can be read only once.
    TSerialCluster cluster = std::move(FClusters.front());
    FClusters.pop_front();
    return cluster;
}

QString TSerialPort::ReadNextClusterAsString()
{
    // The cluster's error code is lost here, and no cluster reads as an empty string;
    // ReadNextCluster tells both.
    const auto cluster = ReadNextCluster();
    return cluster ? cluster->GetDataAsString() : QString();
}

void TSerialPort::ClearRxDQueue()
{
    // Clears what the port holds; bytes already in FWaiting and clusters already cut stay.
    if (GetActive() && !FPort->clear(QSerialPort::Input))
        Report(301, 0, "Error clearing RxD Queue", int(FPort->error()));
}

void TSerialPort::ClearTxDQueue()
{
    if (GetActive() && !FPort->clear(QSerialPort::Output))
        Report(401, 0, "Error clearing TxD Queue", int(FPort->error()));
}

void TSerialPort::WriteSettings(const QString& key, const QString& subkey)
{
    try {
        // With saving on request the file is written by the one Save at the end.
        IniFile ini(SettingsFile(key), IniFile::Saving::OnRequest);
        const auto number = [&](const char* name, qint64 value) { ini.WriteString(subkey, name, QString::number(value)); };
        const auto character = [&](const char* name, char value) { ini.WriteString(subkey, name, CharText(value)); };
        ini.WriteString(subkey, "CommPort", FCommPort);
        number("BaudRate", FBaudRate);
        number("ParityType", FParityType);
        character("ParityErrorChar", FParityErrorChar);
        ini.WriteBool(subkey, "ParityErrorReplacement", FParityErrorReplacement);
        number("StopBits", FStopBits);
        number("DataBits", FDataBits);
        character("XONChar", FXONChar);
        character("XOFFChar", FXOFFChar);
        number("XONLimDiv", FXONLimDiv);
        number("XOFFLimDiv", FXOFFLimDiv);
        number("FlowControl", FFlowControl);
        ini.WriteBool(subkey, "StripNullChars", FStripNullChars);
        character("EventChar", FEventChar);
        number("RTOCharDelayTime", FRTOCharDelayTime);
        number("RTOExtraDelayTime", FRTOExtraDelayTime);
        number("ClusterSize", FClusterSize);
        number("RxQueueSize", FRxQueueSize);
        number("TxQueueSize", FTxQueueSize);
        number("WTOCharDelayTime", FWTOCharDelayTime);
        number("WTOExtraDelayTime", FWTOExtraDelayTime);
        ini.WriteBool(subkey, "XTOAuto", FXTOAuto);
        ini.WriteBool(subkey, "RTSState", FRTSState);
        ini.WriteBool(subkey, "DTRState", FDTRState);
        ini.WriteBool(subkey, "BREAKState", FBREAKState);
        number("ErrorNoise", FErrorNoise);
        // The real state of the port, so ReadSettings opens it again if it is open now.
        ini.WriteBool(subkey, "Active", GetActive());
        ini.Save();
        Report(501, 2, "Settings saved");
    } catch (const FileError&) {
        Report(502, 0, "Error saving Settings");
    }
}

void TSerialPort::ReadSettings(const QString& key, const QString& subkey)
{
    try {
        // Comes before any member is touched, so a FileError here leaves the settings as they
        // were.
        const IniFile ini(SettingsFile(key));
        const auto number = [&](const char* name, qint64 fallback) {
            bool ok = false;
            const qint64 value = ini.ReadString(subkey, name).trimmed().toLongLong(&ok);
            // A missing entry and one that is no number both give the fallback.
            return ok ? value : fallback;
        };
        const auto character = [&](const char* name, char fallback) {
            const auto text = ini.Find(subkey, name);
            // A missing entry and an empty one differ: no XONChar gives 17, an empty one 0, as
            // CharText wrote it.
            if (!text)
                return fallback;
            return text->isEmpty() ? char(0) : char(text->at(0).unicode());
        };
        FCommPort = ini.ReadString(subkey, "CommPort", "COM2");
        FBaudRate = quint32(number("BaudRate", 9600));
        FParityType = quint8(number("ParityType", 0));
        SetParityErrorChar(character("ParityErrorChar", 0));
        FParityErrorReplacement = ini.ReadBool(subkey, "ParityErrorReplacement", false);
        FStopBits = quint8(number("StopBits", 0));
        FDataBits = quint8(number("DataBits", 8));
        FXONChar = character("XONChar", 17);
        FXOFFChar = character("XOFFChar", 19);
        FXONLimDiv = quint8(number("XONLimDiv", 33));
        FXOFFLimDiv = quint8(number("XOFFLimDiv", 33));
        FFlowControl = qint32(number("FlowControl", 0));
        FStripNullChars = ini.ReadBool(subkey, "StripNullChars", false);
        FEventChar = character("EventChar", 0);
        FRTOCharDelayTime = quint32(number("RTOCharDelayTime", 1100));
        FRTOExtraDelayTime = quint16(number("RTOExtraDelayTime", 250));
        FClusterSize = quint16(number("ClusterSize", 3072));
        FRxQueueSize = quint16(number("RxQueueSize", 4096));
        FTxQueueSize = quint16(number("TxQueueSize", 4096));
        FWTOCharDelayTime = quint32(number("WTOCharDelayTime", 1100));
        FWTOExtraDelayTime = quint16(number("WTOExtraDelayTime", 250));
        // Set directly and not by SetXTOAuto, which would replace the delays just read by those of
        // the table.
        FXTOAuto = ini.ReadBool(subkey, "XTOAuto", true);
        FRTSState = ini.ReadBool(subkey, "RTSState", true);
        FDTRState = ini.ReadBool(subkey, "DTRState", true);
        FBREAKState = ini.ReadBool(subkey, "BREAKState", false);
        FErrorNoise = quint8(number("ErrorNoise", 2));
        // Last, since opening hands the settings read above to the port.
        SetActive(ini.ReadBool(subkey, "Active", false));
        Report(401, 2, "Settings readed");
    } catch (const FileError&) {
        Report(402, 0, "Error reading Settings");
    }
}

} // namespace kib
