#include "app/capture/gps/gps_manager.h"
#include "app/capture/register.h"
#include "app/editors/lines/poly_editor.h"
#include "app/gis/geodesy/jtsk.h"
#include "pty_pair.h"
#include "app/editors/register.h"
#include "platform/core/ini_file.h"
#include "tests/support/map_window.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// "4930.7500" and "N" for 49.5125.
QByteArray Angle(double degrees, int degreeDigits, const char* positive, const char* negative)
{
    const double a = std::abs(degrees);
    const int whole = int(a);
    return QByteArray::number(whole).rightJustified(degreeDigits, '0') +
           QByteArray::number((a - whole) * 60, 'f', 6).rightJustified(9, '0') + "," +
           (degrees < 0 ? negative : positive);
}

QByteArray FixAt(TDoubleCoord map)
{
    const auto wgs = JTSKnaWGS84({-map.X, -map.Y});
    return Nmea("GPGGA,120000," + Angle(wgs->Lat, 2, "N", "S") + "," + Angle(wgs->Lon, 3, "E", "W") +
                ",1,08,0.9,400.0,M,45.0,M,,");
}

/// The map editor with the field capture, looking at an empty drawing. A pixel is a metre.
struct Gps : testing::Test, MapWindow {
    static TDoubleCoord At(double x, double y) { return {-640000 + x, -1130000 + y}; }
    void Work(const QString& task, const QString& editor)
    {
        ShowAll();
        Choose(task);
        WaitForResize();
        LookAt(At(0, 0));
        Choose(editor);
    }

    Gps() : wire(folder.Path())
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.Path("config")));
        QDir().mkpath(folder.Path("config/kib"));
        IniFile(folder.Path("config/kib/serial.ini")).WriteString("GPS", "Port", wire.Port());
        RegisterCapture();
        Open();
    }

    TGPSManagerFrame& Tool() const { return MapWindow::Tool<TGPSManagerFrame>("GPS"); }
    QString Shown() const { return Tool().GPSFrame()->l_gps->text(); }
    QColor Lamp() const { return Tool().GPSFrame()->Lamp(); }
    bool Until(const std::function<bool()>& done) const { return QTest::qWaitFor(done, 5000); }

    PtyPair wire;
};

TEST_F(Gps, FollowsTheReceiverAndPlacesAVertexAtItsPosition)
{
    ASSERT_TRUE(wire.IsOpen());
    Work("LINES", "DRAWBORDER");
    auto& editor = MapWindow::Tool<TPolyElementEditor>("DRAWBORDER");
    Click(At(-40, 0));
    ASSERT_EQ(editor.GetPolyElement()->VertexCount(), 1);

    // "+" before the connection, and before a fix, does nothing.
    Tool().GPSFrame()->Button1->click();
    Tool().GPSFrame()->ToolButton1->click();
    ASSERT_TRUE(Tool().GetRunning());
    EXPECT_EQ(Lamp(), QColor(Qt::red));
    wire.Write(Nmea("GPGSA,A,1,,,,,,,,,,,,,,,"));
    ASSERT_TRUE(Until([&] { return Shown().startsWith("OK! COM"); })) << Shown().toStdString();
    EXPECT_EQ(Lamp(), QColor(Qt::yellow));
    Tool().GPSFrame()->Button1->click();
    Settle();
    EXPECT_EQ(prompt.Beeps(), 0);
    EXPECT_EQ(editor.GetPolyElement()->VertexCount(), 1);

    wire.Write(Nmea("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2") +
               Nmea("GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45") +
               Nmea("GPGSV,2,2,08,05,40,083,46,06,17,308,,07,07,344,39,09,22,228,45"));
    ASSERT_TRUE(Until([&] { return Shown() == "SAT 5/8"; })) << Shown().toStdString();

    // A fix outside the grid's range is no position.
    wire.Write(Nmea("GPGGA,120000,0130.0000,S,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,"));
    ASSERT_TRUE(Until([&] { return Shown().endsWith(" S"); })) << Shown().toStdString();
    EXPECT_FALSE(Tool().FFixed);

    const TDoubleCoord there = At(30, 20);
    const QImage before = Picture();
    wire.Write(FixAt(there));
    ASSERT_TRUE(Until([&] { return Tool().FFixed; }));
    EXPECT_EQ(Lamp(), QColor(Qt::green));
    EXPECT_TRUE(Shown().endsWith(" N")) << Shown().toStdString();
    EXPECT_NEAR(Tool().FPosition.X, there.X, 0.5);
    EXPECT_NEAR(Tool().FPosition.Y, there.Y, 0.5);
    Settle();
    EXPECT_NE(ColorAt(At(35, 20)), before.pixelColor(Pixel(At(35, 20))));

    Tool().GPSFrame()->Button1->click();
    ASSERT_TRUE(Until([&] { return editor.GetPolyElement()->VertexCount() == 2; }));
    EXPECT_EQ(prompt.Beeps(), 1);
    EXPECT_NEAR(editor.GetPolyElement()->Coords().back().X, there.X, 0.5);

    Tool().GPSFrame()->ToolButton1->click();
    EXPECT_FALSE(Tool().GetRunning());
    EXPECT_EQ(Lamp(), QColor(Qt::black));
    EXPECT_EQ(Shown(), " ...");
}

// The fix comes from the port, between the map's own messages: the cross-hair must reach the screen with it,
// not only once the pointer next moves over the map.
TEST_F(Gps, TheCrossHairReachesTheScreenWithTheFix)
{
    ASSERT_TRUE(wire.IsOpen());
    Work("LINES", "DRAWBORDER");
    Tool().GPSFrame()->ToolButton1->click();
    wire.Write(Nmea("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2"));
    ASSERT_TRUE(Until([&] { return Lamp() == QColor(Qt::yellow); }));
    Settle();

    for (const TDoubleCoord there : {At(30, 20), At(-50, -10)}) {
        const PaintedRegion region(Image());
        wire.Write(FixAt(there));
        EXPECT_TRUE(Until([&] { return region.painted.contains(Pixel(there)); }))
            << "the map is not painted again at the fix " << there.X << ", " << there.Y;
    }
}

// A receiver that falls silent is looked for again, and its last position is then no place for "+".
TEST_F(Gps, AReceiverThatFallsSilentIsToldAndItsLastPositionIsNotPlaced)
{
    ASSERT_TRUE(wire.IsOpen());
    Work("LINES", "DRAWBORDER");
    auto& editor = MapWindow::Tool<TPolyElementEditor>("DRAWBORDER");
    Click(At(-40, 0));
    Tool().GPSFrame()->ToolButton1->click();
    Tool().Parser()->ProbeMilliseconds = 300;
    wire.Write(FixAt(At(30, 20)));
    ASSERT_TRUE(Until([&] { return Tool().FFixed; }));
    Tool().GPSFrame()->Button1->click();
    ASSERT_TRUE(Until([&] { return editor.GetPolyElement()->VertexCount() == 2; }));
    const int beeps = prompt.Beeps();

    ASSERT_TRUE(Until([&] { return Shown() == "Trying to connect..."; })) << Shown().toStdString();
    EXPECT_FALSE(Tool().FFixed);
    EXPECT_EQ(Lamp(), QColor(Qt::red));
    Tool().GPSFrame()->Button1->click();
    Settle();
    EXPECT_EQ(prompt.Beeps(), beeps);
    EXPECT_EQ(editor.GetPolyElement()->VertexCount(), 2);

    // Back, the receiver gives positions again.
    ASSERT_TRUE(Until([&] {
        // While the port is looked for, it may be closed at the moment of a write.
        wire.Write(FixAt(At(10, 10)));
        return Tool().FFixed;
    }));
    Tool().GPSFrame()->Button1->click();
    ASSERT_TRUE(Until([&] { return editor.GetPolyElement()->VertexCount() == 3; }));
    EXPECT_NEAR(editor.GetPolyElement()->Coords().back().X, At(10, 10).X, 0.5);
}

/// The sentence with its checksum spoilt, as a bad cable gives it.
QByteArray Spoilt(const QByteArray& sentence)
{
    QByteArray spoilt = sentence;
    spoilt[spoilt.indexOf('*') + 1] = spoilt[spoilt.indexOf('*') + 1] == '0' ? '1' : '0';
    return spoilt;
}

/// `count` sentences of which every `each`-th is spoilt; none with each 0.
QByteArray Garbled(int count, int each)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        const QByteArray sentence = Nmea("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2");
        bytes += each > 0 && i % each == 0 ? Spoilt(sentence) : sentence;
    }
    return bytes;
}

// A cable that garbles the receiver's sentences is told on the line and in the protocol, with the share dropped;
// a few dropped now and then are not, and the line is plain again once the sentences come whole.
TEST_F(Gps, SentencesDroppedAsDamagedAreToldWithTheirShare)
{
    ASSERT_TRUE(wire.IsOpen());
    Work("LINES", "DRAWBORDER");
    Tool().GPSFrame()->ToolButton1->click();
    wire.Write(Nmea("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2"));
    ASSERT_TRUE(Until([&] { return Shown().startsWith("OK! COM"); })) << Shown().toStdString();
    const QString connected = Shown();
    const auto told = [&] { return prompt.ProtocolLines().filter("GPS: ").join(QChar(10)); };

    // One in twenty is no matter.
    wire.Write(Garbled(2 * NmeaPort::DroppedBatch, 20));
    Settle();
    QTest::qWait(200);
    EXPECT_EQ(Shown(), connected);
    EXPECT_EQ(told(), "");

    wire.Write(Garbled(NmeaPort::DroppedBatch, 2));
    ASSERT_TRUE(Until([&] { return Shown().contains("vadných vět"); })) << Shown().toStdString();
    EXPECT_EQ(Shown(), connected + "; vadných vět 50 %");
    ASSERT_TRUE(Until([&] { return !told().isEmpty(); }));
    EXPECT_EQ(told(), DroppedSentencesText(50));
    EXPECT_TRUE(told().startsWith("GPS: 50 % vět z přijímače je poškozených")) << told().toStdString();
    // The line goes on saying it behind what the receiver tells.
    wire.Write(FixAt(At(30, 20)));
    ASSERT_TRUE(Until([&] { return Tool().FFixed; }));
    EXPECT_TRUE(Shown().endsWith(" N; vadných vět 50 %")) << Shown().toStdString();

    wire.Write(Garbled(2 * NmeaPort::DroppedBatch, 0));
    ASSERT_TRUE(Until([&] { return !Shown().contains("vadných"); })) << Shown().toStdString();
    EXPECT_TRUE(Shown().endsWith(" N")) << Shown().toStdString();
    ASSERT_TRUE(Until([&] { return told().contains(DroppedSentencesText(0)); })) << told().toStdString();
    EXPECT_EQ(told(), DroppedSentencesText(50) + '\n' + DroppedSentencesText(0));
}

TEST_F(Gps, TheToolReportsTheConnectionAndTheSatellitesAsProtocolLines)
{
    ASSERT_TRUE(wire.IsOpen());
    Owned<TGPSTool> tool = New<TGPSTool>();
    wire.Write(Nmea("GPGSA,A,3,01,03,,,,,,,,,,,1.5,0.9,1.2") + Nmea("GPGSV,1,1,03,01,40,083,46,02,17,308,41,03,07,344,39"));
    ASSERT_TRUE(Until([&] { return prompt.ProtocolLines().join(QChar(10)).contains("PRN: 3 SNR: 39"); })) << prompt.ProtocolLines().join(QChar(10)).toStdString();
    EXPECT_TRUE(prompt.ProtocolLines().join(QChar(10)).contains("GPS OK! COM0, 4800"));
    EXPECT_TRUE(prompt.ProtocolLines().join(QChar(10)).contains("PRN: 2 SNR: 41"));
    EXPECT_FALSE(prompt.ProtocolLines().join(QChar(10)).contains("PRN: 1 SNR"));

    // So are sentences dropped as damaged, once they matter.
    wire.Write(Garbled(NmeaPort::DroppedBatch, 4));
    ASSERT_TRUE(Until([&] { return prompt.ProtocolLines().contains(DroppedSentencesText(25)); }))
        << prompt.ProtocolLines().join(QChar(10)).toStdString();
}

} // namespace
} // namespace kib::test
