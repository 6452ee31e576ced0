/*
 * Tests a serial port object through its string-named properties, its stored settings and real
 * bytes sent over a pseudo-terminal pair. The fixture points the configuration folder at a
 * temporary one and gathers the port's error callbacks as text lines, which the tests compare or
 * print. Tests that need traffic build a PtyPair, open the port on its far end and let the event
 * loop run until a cluster arrives. The last test does without the fixture and drives such a port
 * from a script in a copy of the program.
 */
#include "app/capture/register.h"
#include "app/capture/serial/serial_port.h"
#include "kernel/reflection/properties.h"
#include "pty_pair.h"
#include "tests/support/program_copy.h"
#include "tests/support/test_support.h"

#include <atomic>
#include <thread>

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct SerialPort : testing::Test {
    SerialPort()
    {
        // Set before a test saves settings, so that WriteSettings() lands in the temporary folder,
        // where the round-trip test counts the files.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.Path("config")));
        RegisterCapture();
        port->OnProcessError = [this](TSerialPort&, int place, int code, const QString& text) {
            reports << QString("%1 %2 %3").arg(place).arg(code).arg(text);
        };
    }

    TempFolder folder;
    Owned<TSerialPort> port = New<TSerialPort>();
    QStringList reports;
};

TEST_F(SerialPort, SettingsByNameRecomputeTimeOutsAndKeepLimits)
{
    // The delay follows the rate only for some rates: 19200 gives 570 and 110 gives 100000, while
    // 300000 and 4801 come out at the same 1100 as 9600.
    const std::pair<const char*, int> rates[] = {{"9600", 1100}, {"19200", 570}, {"300000", 1100}, {"110", 100000},
                                                 {"4801", 1100}};
    for (const auto& [rate, micros] : rates) {
        ASSERT_TRUE(SetPropStringByName(port, "BaudRate", rate));
        EXPECT_EQ(GetPropStringByName(port, "RTOCharDelayTime"), QString::number(micros)) << rate;
        EXPECT_EQ(port->FWTOCharDelayTime, quint32(micros)) << rate;
    }
    // With the automatic off a new rate leaves the delays alone; were it still on, 19200 would
    // bring 570.
    SetPropStringByName(port, "XTOAuto", "False");
    SetPropStringByName(port, "BaudRate", "19200");
    EXPECT_EQ(port->FRTOCharDelayTime, 1100u) << "stays as 4801 Bd left it";

    SetPropStringByName(port, "XONLimDiv", "150");
    EXPECT_EQ(port->FXONLimDiv, 100);
    // The line is place, code and text: here the code is the refused value 150.
    EXPECT_EQ(reports, QStringList{"100 150 Warning XOnLimDef set to 100"});

    // Closed: the line states stay, a port name is only stored, there is no cluster.
    SetPropStringByName(port, "RTSState", "False");
    EXPECT_TRUE(port->FRTSState);
    SetPropStringByName(port, "CommPort", "COM7");
    EXPECT_FALSE(port->GetActive());
    EXPECT_EQ(port->NextClusterSize(), -1);
    EXPECT_EQ(port->NextClusterCCError(), -1);
    EXPECT_FALSE(port->ReadNextCluster());
    for (const char* name : {"CTSState", "DSRState", "SendInProgress"})
        EXPECT_EQ(GetPropStringByName(port, name), "False") << name;
    EXPECT_EQ(GetPropStringByName(port, "CommStateInQueue"), "0");
}

TEST_F(SerialPort, SettingsRoundTripThroughTheUsersIni)
{
    port->FErrorNoise = 2;
    SetPropStringByName(port, "CommPort", "COM3");
    SetPropStringByName(port, "BaudRate", "19200");
    SetPropStringByName(port, "ParityType", "2");
    SetPropStringByName(port, "XOFFChar", "A");
    SetPropStringByName(port, "ClusterSize", "16");
    // The section holds backslashes and a "..", yet it must end as one file in the registry folder
    // and not as a path that climbs out of it.
    port->WriteSettings("Software\\KIB\\..\\Tablet", "Port");
    EXPECT_EQ(reports.last(), "501 0 Settings saved");
    EXPECT_EQ(QDir(folder.Path("config/kib/registry")).entryList(QDir::Files).size(), 1);

    Owned<TSerialPort> other = New<TSerialPort>();
    other->ReadSettings("Software\\KIB\\..\\Tablet", "Port");
    for (const char* name : {"CommPort", "BaudRate", "ParityType", "XOFFChar", "ClusterSize", "RTOCharDelayTime",
                             "XONChar", "ErrorNoise", "Active"})
        EXPECT_EQ(GetPropStringByName(other, name), GetPropStringByName(port, name)) << name;

    // Missing values take their defaults.
    Owned<TSerialPort> fresh = New<TSerialPort>();
    // 1 is not the default, so the 9600 below can come only from ReadSettings().
    fresh->FBaudRate = 1;
    fresh->ReadSettings("Elsewhere", "Port");
    EXPECT_EQ(fresh->FBaudRate, 9600u);
    EXPECT_EQ(fresh->FCommPort, "COM2");
    EXPECT_EQ(fresh->FXONChar, 17);
}

TEST_F(SerialPort, ClustersArriveAndClosingWithDataFlowingIsQuick)
{
    PtyPair wire(folder.Path());
    ASSERT_TRUE(wire.IsOpen());
    port->FErrorNoise = 0;
    SetPropStringByName(port, "CommPort", wire.Port());
    port->SetActive(true);
    ASSERT_TRUE(port->GetActive()) << reports.join('\n').toStdString();
    // A pseudo-terminal refuses parity and DTR: that is reported, and the port works on.
    SetPropStringByName(port, "ParityType", "1");

    int clusters = 0;
    port->OnRxClusterEvent = [&](TSerialPort&) { ++clusters; };
    // The parity was set on an open port; closing and opening again makes the opening meet it as
    // well.
    port->SetActive(false);
    port->SetActive(true);
    wire.Write("hello");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clusters > 0; }, 3000));
    EXPECT_EQ(port->NextClusterSize(), -1) << "the default handler takes each cluster";

    // With data flowing, closing and freeing end at once.
    std::atomic<bool> flowing = true;
    // The feeder needs its own thread, as this one is busy closing the port. It must be stopped
    // and joined before `wire` and `flowing` go out of scope.
    std::thread feeder([&] {
        while (flowing)
            wire.Write(QByteArray(64, 'x')), std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    QTest::qWait(200);
    QElapsedTimer clock;
    clock.start();
    port->SetActive(false);
    // Frees the port while the feeder still writes, so the measured time covers the destruction as
    // well as the close.
    port = nullptr;
    EXPECT_LT(clock.elapsed(), 1500);
    flowing = false;
    feeder.join();
}

TEST_F(SerialPort, AReadRequestThatFindsNothingLeavesNoErrorOnTheNextCluster)
{
    PtyPair wire(folder.Path());
    ASSERT_TRUE(wire.IsOpen());
    port->SetCommPort(wire.Port());
    port->SetActive(true);
    ASSERT_TRUE(port->GetActive()) << reports.join('\n').toStdString();
    std::vector<TSerialCluster> clusters;
    // Takes clusters until none is left, so that several behind one event are all kept.
    port->OnRxClusterEvent = [&](TSerialPort& p) {
        while (auto cluster = p.ReadNextCluster())
            clusters.push_back(std::move(*cluster));
    };
    // Nothing has been written yet, so this request runs into its time-out; that must not stick to
    // the cluster that "hello" makes later.
    port->SetReadRequest(true);
    EXPECT_TRUE(clusters.empty());
    wire.Write("hello");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clusters.empty(); }, 3000));
    EXPECT_EQ(clusters.front().GetData(), "hello");
    EXPECT_EQ(clusters.front().GetCCError(), 0) << "the wait's time-out is no receive error";
}

TEST(SerialPortScript, AScriptOpensAPortAndGetsItsBytesAsAProtocolLine)
{
    ProgramCopy program;
    PtyPair wire(program.Path());
    ASSERT_TRUE(wire.IsOpen());
    // Written before the script runs, so the bytes wait on the line until its ReadRequest takes
    // them.
    wire.Write("ABC123");
    const auto outcome = program.RunScript("CreateElement(TSerialPort, PORT)\n"
                                           "PORT.CommPort = \"" + wire.Port() + "\"\n"
                                           "PORT.Active = \"True\"\n"
                                           "PORT.ReadRequest = \"True\"\n");
    EXPECT_EQ(outcome.status, 0) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains("Rec:ABC123")) << outcome.output.toStdString();
}

} // namespace
} // namespace kib::test
