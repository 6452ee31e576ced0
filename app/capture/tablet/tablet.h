#pragma once

#include "app/capture/serial/serial_port.h"
#include "app/capture/tablet/tablet_format.h"

namespace kib {

using TTabletActionProcedure = std::function<void(double aX, double aY, int Button, bool ButtonChanged)>;

/// A digitizer tablet on a serial port, its protocol described by a configuration file. It cuts what
/// arrives into words, decodes each into a position and a button, and passes on only the reports that
/// move further than MoveTolerance or change the button; the same word twice in a row counts once.
class TTablet : public TSerialPort {
    KIB_CLASS(TTablet, TSerialPort)

public:
    void SetActive(bool active) override;
    void OnDataReceived() override;

    /// Refuses, with a message, a missing or unreadable file.
    bool ReadConfigFile();
    void SetonTabletAction(TTabletActionProcedure handler) { FAction = std::move(handler); }

    int GetMoveTolerance() const { return FMoveTolerance; }
    void SetMoveTolerance(int tolerance) { FMoveTolerance = std::max(tolerance, 1); }
    const TabletConfig& Config() const { return FConfig; }

    QString FConfigFile;

private:
    void SendInitString();
    void Collect(const QByteArray& bytes);
    void Report(const std::optional<TabletReport>& report);

    int FMoveTolerance = 1;
    TabletConfig FConfig;
    TTabletActionProcedure FAction;
    QByteArray FTextWord;
    QByteArray FBinaryWord;
    QByteArray FOldWord;
    bool FProcessing = false;
    double FOldX = 0;
    double FOldY = 0;
    int FOldButton = 0;
};

} // namespace kib
