#pragma once

#include "app/capture/gps/nmea_port.h"
#include "app/shell/forms/zarno_frame.h"
#include "draw/geometry/plane.h"

#include <memory>

#include <QColor>

class QLabel;
class QToolButton;
class QPushButton;

namespace kib {

class TGPSManager_Frame : public TZarno_Frame {
public:
    TGPSManager_Frame();

    QToolButton* ToolButton1;
    QPushButton* Button1;
    QWidget* p_GPS;
    QLabel* l_gps;

    void SetLamp(const QColor& color);
    QColor Lamp() const { return FLamp; }
    /// The status line: `text`, and behind it the share of the receiver's sentences dropped while it matters.
    void ShowLine(const QString& text);
    void ShowDropped(int percent);

private:
    QColor FLamp;
    QString FLine;
    int FDropped = 0;
};

/// Follows a GPS receiver on the map: a lamp and a line say how the connection and the fix stand, a
/// cross-hair marks the position, and "+" hands the position to the editor as a press of an external
/// device, so that it places a vertex there. While many of the receiver's sentences come damaged, the line
/// says what share of them is dropped, and the protocol says so when it starts and when it ends.
class TGPSManagerFrame : public TZarnoFrame {
    KIB_CLASS(TGPSManagerFrame, TZarnoFrame)

public:
    bool GetRunning() const { return FRunning; }
    void SetRunning(bool running);
    void SendPoint();

    bool FFixed = false;
    bool FCursorVisible = false;
    TGPSManager_Frame* GPSFrame() const { return static_cast<TGPSManager_Frame*>(aFrame()); }
    /// The receiver, while running.
    NmeaPort* Parser() const { return FParser.get(); }
    /// The last position, in map coordinates.
    TDoubleCoord FPosition;

    void RegisterCursors() override { NewCursorname("XHAIR"); }
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;

    /// Handlers of the receiver's reports; public so that a recorded report can be played.
    void ComStatus(const NmeaPort::Status& status);
    void Fix(const NmeaPosition& position);
    void Satellites(const std::vector<NmeaSatellite>& satellites);
    void Dropped(int percent);

protected:
    void Destroy() override;
    void CreateFrame() override;

private:
    void DrawCross();

    bool FRunning = false;
    std::unique_ptr<NmeaPort> FParser;
    TPoint FCrossAt;
};

/// Reports a GPS receiver's connection and satellites as protocol lines, for scripts and tool models; and the
/// share of its sentences dropped as damaged, when it starts to matter and when it no longer does.
class TGPSTool : public TOwnerEntity {
    KIB_CLASS(TGPSTool, TOwnerEntity)

public:
    void Create() override;
    NmeaPort* Parser() const { return FParser.get(); }

protected:
    void Destroy() override;

private:
    std::unique_ptr<NmeaPort> FParser;
};

} // namespace kib
