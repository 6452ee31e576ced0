#pragma once

#include "kernel/entity.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QSerialPort;
class QTimer;

namespace kib {

/// The bytes of one read of a serial port, with the port's error bits at that moment.
class TSerialCluster {
public:
    TSerialCluster(QByteArray data, int error) : FData(std::move(data)), FError(error) {}
    int GetSize() const { return int(FData.size()); }
    int GetCCError() const { return FError; }
    const QByteArray& GetData() const { return FData; }
    /// One character a byte, with the byte's value as its code.
    QString GetDataAsString() const { return QString::fromLatin1(FData); }

private:
    QByteArray FData;
    int FError;
};

/// A serial port that scripts and model files open and set by name. What arrives is taken in clusters:
/// a cluster ends when ClusterSize bytes wait, when the line is quiet for longer than the bytes waiting
/// allow (RTOCharDelayTime a byte plus RTOExtraDelayTime), on a receive error, or on ReadRequest. By
/// default each cluster becomes the protocol line "Rec:" and its text.
///
/// "COMn" is the device that the per-user setting gives it; any other name is a device path.
class TSerialPort : public TOwnerEntity {
    KIB_CLASS(TSerialPort, TOwnerEntity)

public:
    TSerialPort();
    ~TSerialPort() override;
    void Create() override;

    bool GetActive() const;
    bool HasSignal(int signal) const;
    virtual void SetActive(bool active);
    /// Takes the oldest cluster and writes its protocol line.
    virtual void OnDataReceived();

    void SetCommPort(const QString& port);
    void SetBaudRate(quint32 rate);
    void SetXONLimDiv(quint8 percent);
    void SetXOFFLimDiv(quint8 percent);
    void SetXTOAuto(bool automatic);
    void SetRTSState(bool state);
    void SetDTRState(bool state);
    void SetBREAKState(bool state);
    void SetParityType(quint8 parity);
    void SetStopBits(quint8 stopBits);
    void SetDataBits(quint8 dataBits);
    void SetFlowControl(qint32 flow);
    void SetRxQueueSize(quint16 size);
    void SetParityErrorChar(char c) { FParityErrorChar = c; }
    void SetReadRequest(bool request);

    /// Both per-character time-outs from the baud rate.
    void XTODefault();

    void SendData(const QByteArray& bytes);
    void SendString(const QString& text);

    int NextClusterSize() const { return FClusters.empty() ? -1 : FClusters.front().GetSize(); }
    int NextClusterCCError() const { return FClusters.empty() ? -1 : FClusters.front().GetCCError(); }
    /// Nothing on an empty list.
    std::optional<TSerialCluster> ReadNextCluster();
    QString ReadNextClusterAsString();
    void ClearRxDQueue();
    void ClearTxDQueue();

    /// The key is an ini file of the user's settings, the subkey its section.
    void WriteSettings(const QString& key, const QString& subkey);
    void ReadSettings(const QString& key, const QString& subkey);

    /// Place, code, text; passed on only up to the level of ErrorNoise (0 errors, 1 warnings, 2 messages).
    std::function<void(TSerialPort&, int place, int code, const QString& text)> OnProcessError;
    std::function<void(TSerialPort&)> OnRxClusterEvent;
    std::function<void(TSerialPort&)> OnWriteDone;

    QString FCommPort = "COM2";
    quint32 FBaudRate = 9600;
    quint8 FParityType = 0;
    char FParityErrorChar = 0;
    bool FParityErrorReplacement = false;
    quint8 FStopBits = 0;
    quint8 FDataBits = 8;
    char FXONChar = 17;
    char FXOFFChar = 19;
    quint8 FXONLimDiv = 33;
    quint8 FXOFFLimDiv = 33;
    qint32 FFlowControl = 0;
    bool FStripNullChars = false;
    char FEventChar = 0;
    quint32 FRTOCharDelayTime = 1100;
    quint16 FRTOExtraDelayTime = 250;
    quint32 FWTOCharDelayTime = 1100;
    quint16 FWTOExtraDelayTime = 250;
    bool FXTOAuto = true;
    quint16 FClusterSize = 3072;
    quint16 FRxQueueSize = 4096;
    quint16 FTxQueueSize = 4096;
    bool FRTSState = true;
    bool FDTRState = true;
    bool FBREAKState = false;
    quint8 FErrorNoise = 255;
    bool FReadRequest = false;
    qint32 FScanTime = 0;
    quint32 FWrittenBytes = 0;
    qint32 FCommError = 0;

protected:
    void Destroy() override;

private:
    void Report(int place, int level, const QString& text, int code = 0);
    /// Sets a flow-control limit in percent of the buffer, warning and taking 100 for more.
    void SetLimit(quint8& limit, quint8 percent, const QString& warning);
    void ApplySettings();
    void Arrived();
    void Cut();

    std::unique_ptr<QSerialPort> FPort;
    std::unique_ptr<QTimer> FQuiet;
    QByteArray FWaiting;
    std::deque<TSerialCluster> FClusters;
    bool FShutdownInProgress = false;
    bool FBoundToOwnData = false;
};

/// Microseconds a character at the rate: 1100 at 9600 Bd, 570 at 19200, 1100 above 256000.
quint32 CharDelayFor(quint32 baudRate);

} // namespace kib
