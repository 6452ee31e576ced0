/*
 * Shows a GPS receiver's reports on the map and in the protocol. TGPSManagerFrame owns an NmeaPort
 * while running; the port's callbacks set the lamp and line of TGPSManager_Frame, keep the last
 * position in map coordinates and draw a cross there. "+" and the SendPoint command pass that
 * position on to the owners once there is a fix. TGPSTool has no window and turns the same
 * reports, without positions, into protocol lines. In both classes the callbacks must be set
 * before the port is enabled, as enabling reports a status at once.
 */
#include "app/capture/gps/gps_manager.h"

#include "app/gis/geodesy/jtsk.h"
#include "draw/device/device.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/color.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace kib {

TGPSManager_Frame::TGPSManager_Frame()
    : ToolButton1(new QToolButton), Button1(new QPushButton("+")), p_GPS(new QWidget), l_gps(new QLabel("..."))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    ToolButton1->setText("  GPS           ");
    Button1->setFixedWidth(24);
    p_GPS->setFixedSize(14, 14);
    SetLamp(Qt::black);
    layout->addWidget(ToolButton1);
    layout->addWidget(Button1);
    layout->addWidget(p_GPS);
    layout->addWidget(l_gps, 1);
    setMinimumSize(260, 18);
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        if (auto* tool = dynamic_cast<TGPSManagerFrame*>(GetTool()))
            tool->SetRunning(!tool->GetRunning());
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (auto* tool = dynamic_cast<TGPSManagerFrame*>(GetTool()))
            tool->SendPoint();
    });
}

void TGPSManager_Frame::SetLamp(const QColor& color)
{
    FLamp = color;
    p_GPS->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(color.name()));
}

void TGPSManager_Frame::ShowLine(const QString& text)
{
    FLine = text;
    // Both texts go in by one arg call, so a "%2" inside `text` is not replaced. With "SAT 5/9"
    // and 35 dropped the label reads "SAT 5/9; vadných vět 35 %", with 0 dropped just "SAT 5/9".
    l_gps->setText(FDropped > 0 ? QString("%1; vadných vět %2 %").arg(text, QString::number(FDropped)) : text);
}

void TGPSManager_Frame::ShowDropped(int percent)
{
    FDropped = percent;
    ShowLine(FLine);
}

KIB_PUBLISH(TGPSManagerFrame, "t_GPSManager")
{
    p.Property("Running", &Self::GetRunning, &Self::SetRunning);
    p.Command("Action_Run", [](Self& tool, bool) { tool.SetRunning(!tool.GetRunning()); });
    p.Command("Action_Settings", [](Self&, bool) {});
    p.Command("SendPoint", [](Self& tool, bool) { tool.SendPoint(); });
}

void TGPSManagerFrame::CreateFrame()
{
    SetFrame(new TGPSManager_Frame);
}

void TGPSManagerFrame::Destroy()
{
    // The parser's callbacks hold `this`, so it goes before the inherited part is torn down. Its
    // destructor closes the port without another status report.
    FParser.reset();
    Inherited::Destroy();
}

void TGPSManagerFrame::SetRunning(bool running)
{
    if (running == FRunning)
        return;
    TGPSManager_Frame* frame = GPSFrame();
    if (running) {
        FParser = std::make_unique<NmeaPort>();
        FParser->OnComStatus = [this](const NmeaPort::Status& status) { ComStatus(status); };
        FParser->OnPosition = [this](const NmeaPosition& position) { Fix(position); };
        FParser->OnSatellites = [this](const std::vector<NmeaSatellite>& satellites) { Satellites(satellites); };
        FParser->OnDropped = [this](int percent) { Dropped(percent); };
        FParser->ComPort = 0;
        // Set before the port is enabled: SetPortEnabled calls ComStatus before it returns, and
        // what that runs must find the tool running.
        FRunning = true;
        FFixed = false;
        if (frame)
            frame->SetLamp(Qt::red);
        FParser->SetPortEnabled(true);
    } else {
        FParser.reset();
        FRunning = false;
        FFixed = false;
        if (frame) {
            frame->SetLamp(Qt::black);
            frame->ShowDropped(0);
            frame->ShowLine(" ...");
        }
    }
}

void TGPSManagerFrame::ComStatus(const NmeaPort::Status& status)
{
    // A receiver that has fallen silent or gone is looked for again: the connection is a new one, and the
    // last position is no longer where the receiver is, so "+" must not place it.
    if (!status.ValidNmea)
        FFixed = false;
    // NmeaPort zeroes its own share without calling OnDropped when it loses a receiver, so the
    // frame's share has to be cleared here too.
    if (TGPSManager_Frame* frame = GPSFrame()) {
        if (status.ValidNmea) {
            frame->ShowLine(status.ComPort == -1 ? QString("GpsGate Direct!")
                                                 : QString("OK! COM%1, %2").arg(status.ComPort).arg(status.BaudRate));
            frame->SetLamp(Qt::yellow);
        } else {
            // A new connection is weighed anew.
            frame->ShowDropped(0);
            frame->ShowLine("Trying to connect...");
            frame->SetLamp(Qt::red);
        }
    }
    ProcessMessages();
}

void TGPSManagerFrame::Fix(const NmeaPosition& position)
{
    // Lamp and line follow the receiver even where the position cannot be converted; the grid
    // decides only what is stored, drawn and sent. Its X and Y change sign on the way to the map:
    // 1050000 becomes -1050000.
    if (TGPSManager_Frame* frame = GPSFrame()) {
        frame->SetLamp(Qt::green);
        frame->ShowLine(position.LongitudeString + ", " + position.LatitudeString);
    }
    // Outside the grid's range the last position stays; without one there is no fix to show or send.
    if (const auto grid = WGS84naJTSK({position.Latitude, position.Longitude}))
        FPosition = {-grid->X, -grid->Y};
    else if (!FFixed)
        return;
    FFixed = true;
    TDevice* device = GetDevice();
    if (!device || !device->GetProjection())
        return;
    const TPoint pixel = device->GetProjection()->GetPagePoint(FPosition.X, FPosition.Y);
    // A fix within the same pixel would only erase the cross and draw it again, with a repaint
    // each time.
    if (FCursorVisible && pixel == FCrossAt)
        return;
    // The old cross is taken away first, while FCrossAt still holds its place; once that is
    // overwritten, it could not be erased.
    if (FCursorVisible)
        DrawCross();
    FCursorVisible = true;
    FCrossAt = pixel;
    DrawCross();
}

/// In exclusive or, so that drawing it again at the same place takes it away.
void TGPSManagerFrame::DrawCross()
{
    TDevice* device = GetDevice();
    TPen* current = device->GetPen();
    // A copy, since SetPen below replaces the current pen; it is put back so that later drawing is
    // not left in XOR mode.
    const TPen kept = current ? *current : TPen{};
    device->SetPen({clSilver, 1, TPenStyle::psSolid, TPenMode::pmXor});
    const int x = FCrossAt.x();
    const int y = FCrossAt.y();
    device->MoveToDevice(x - 10, y);
    device->LineToDevice(x + 11, y);
    device->MoveToDevice(x, y - 10);
    device->LineToDevice(x, y + 11);
    device->SetPen(kept);
    // The fix comes from the port, not through the map's messages, so the map would show the changed picture
    // only at the next one, such as a move of the pointer.
    PostMsgToOwners(tm_RePaint);
}

void TGPSManagerFrame::Satellites(const std::vector<NmeaSatellite>& satellites)
{
    if (TGPSManager_Frame* frame = GPSFrame()) {
        const auto used = std::ranges::count_if(satellites, [](const NmeaSatellite& s) { return s.UsedForFix; });
        frame->ShowLine(QString("SAT %1/%2").arg(used).arg(satellites.size()));
    }
    ProcessMessages();
}

void TGPSManagerFrame::Dropped(int percent)
{
    if (TGPSManager_Frame* frame = GPSFrame())
        frame->ShowDropped(percent);
    PostProtocolLine(DroppedSentencesText(percent));
}

void TGPSManagerFrame::SendPoint()
{
    // The position sent is that of the last fix. ComStatus clears FFixed on a lost connection, so
    // "+" does nothing until a new fix arrives.
    if (!FRunning || !FFixed)
        return;
    Beep();
    for (TEntity* owner : Owners())
        PostExternalDeviceEvent(tm_ExternalDeviceDown, owner, 1, FPosition.X, FPosition.Y);
}

void TGPSManagerFrame::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    Inherited::On_tm_Review(message, handled);
    // Once the map is drawn again, the cross counts as gone. With the flag left set, the next Fix
    // would first draw at the old place, and on a fresh picture XOR leaves a cross there instead
    // of removing one.
    FCursorVisible = false;
}

KIB_PUBLISH(TGPSTool, "e_GPS")
{
}

// The search starts at creation, so the first "Trying to connect..." is posted before Create
// returns. OnPosition is left empty, and NmeaPort skips an empty handler.
void TGPSTool::Create()
{
    Inherited::Create();
    FParser = std::make_unique<NmeaPort>();
    FParser->OnComStatus = [](const NmeaPort::Status& status) {
        if (!status.ValidNmea)
            PostProtocolLine("Trying to connect...");
        else if (status.ComPort == -1)
            PostProtocolLine("GpsGate Direct!");
        else
            PostProtocolLine(QString("GPS OK! COM%1, %2").arg(status.ComPort).arg(status.BaudRate));
        ProcessMessages();
    };
    FParser->OnSatellites = [](const std::vector<NmeaSatellite>& satellites) {
        // The receiver's list counts from 0; the lines are those of the items 1 to Count - 1.
        for (size_t i = 1; i < satellites.size(); ++i)
            PostProtocolLine(QString("PRN: %1 SNR: %2").arg(satellites[i].ID).arg(satellites[i].SNR));
        ProcessMessages();
    };
    FParser->OnDropped = [](int percent) { PostProtocolLine(DroppedSentencesText(percent)); };
    FParser->ComPort = 0;
    FParser->SetPortEnabled(true);
}

void TGPSTool::Destroy()
{
    FParser.reset();
    Inherited::Destroy();
}

} // namespace kib
