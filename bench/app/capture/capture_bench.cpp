#include "app/capture/register.h"
#include "app/capture/serial/serial_port.h"
#include "app/capture/tablet/tablet.h"
#include "app/capture/transfer/solvika_transfer_form.h"
#include "app/capture/transfer/transfer_packages.h"
#include "platform/core/scripted_prompt.h"
#include "platform/core/text_file.h"
#include "pty_pair.h"
#include "test_relay.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_support.h"
#include "tests/support/window_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace kib::test {
namespace {

constexpr qsizetype kFileSize = 50 * 1024;

/// Files of 50 KB of text-like bytes, which deflate shrinks as it would survey data.
void WriteProject(const QString& folder, int files)
{
    QByteArray block(kFileSize, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (int i = 0; i < files; ++i) {
        for (char& c : block)
            c = static_cast<char>('0' + random.bounded(40));
        QDir().mkpath(QString("%1/d%2").arg(folder).arg(i / 500));
        QFile file(QString("%1/d%2/f%3.txt").arg(folder).arg(i / 500).arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(block);
    }
    QFile project(folder + "/Revir.zpx");
    project.open(QIODevice::WriteOnly);
}

/// Waits for the process while the relay in this thread goes on serving.
void Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    loop.exec();
    if (process.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + process.readAllStandardError()).toStdString());
}

struct Application {
    Application() { StartOffscreenApplication(); }
};

/// The relay's server needs the application before it listens.
struct RelayBench : Application {
    RelayBench()
    {
        RegisterCapture();
        relay.keepFiles = false;
        relay.handle = [](const RelayRequest& request) {
            if (request.action() == "handshake")
                return TestRelay::Json(R"({"status":"ok","token":"T"})");
            return TestRelay::Ok();
        };
        qputenv("TMPDIR", QFile::encodeName(folder.Path()));
    }
    TempFolder folder;
    TestCertificates certificates{folder.Path()};
    TestRelay relay{certificates};
};

/// "Naistalovat mapy projektu do Solviky": packing the project into archives of 200 files and sending them.
/// The memory figure is what the work takes above the idle program.
void SendProject(benchmark::State& state)
{
    RelayBench bench;
    WriteProject(bench.folder.Path("projekt"), static_cast<int>(state.range()));
    TSolvikaTransfer_Form form({bench.relay.Host(), 60, bench.certificates.caFile, "538"});
    form.b_ConnectClick();
    form.TimerTimer();
    ScriptedPrompt prompt;
    const auto installed = InstallPrompt(&prompt);
    const double idle = ResidentMegabytes();
    ForgetPeakMemory();
    for (auto _ : state) {
        prompt.QueueText(bench.folder.Path("projekt/Revir.zpx"));
        form.b_ProjectClick();
    }
    state.counters["peakMB"] = PeakMemoryMegabytes() - idle;
    state.counters["sentMB"] = double(bench.relay.fileBytes) / (1 << 20);
    InstallPrompt(installed);
    if (!form.Memo->toPlainText().endsWith(" - OK, počkejte na konec instalace v Solvice"))
        state.SkipWithError(("the project did not go: " + form.Memo->toPlainText()).toStdString().c_str());
}
BENCHMARK(SendProject)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The peer: zip -r -q of the project, and curl -F of the same archives to the same relay.
void ZipCurlPeer(benchmark::State& state)
{
    RelayBench bench;
    const QString project = bench.folder.Path("projekt");
    WriteProject(project, static_cast<int>(state.range()));
    QDir().mkpath(bench.folder.Path("archives"));
    const QStringList archives = PackProjectArchives(project + "/Revir.zpx", bench.folder.Path("archives"));
    for (auto _ : state) {
        Run("zip", {"-r", "-q", bench.folder.Path("peer.zip"), project});
        for (const QString& archive : archives)
            Run("curl", {"-s", "-o", "/dev/null", "--cacert", bench.certificates.caFile, "-F", "action=upload",
                         "-F", "file=@" + archive, "https://" + bench.relay.Host() + "/api/api.php"});
    }
}
BENCHMARK(ZipCurlPeer)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Runs the event loop, without the pauses of a test's waiting, until `done` says so or the time is up.
bool RunUntil(const std::function<bool()>& done, int milliseconds)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

/// Writes the bytes into the wire from a thread of its own, as a device would.
std::thread Feed(const PtyPair& wire, QByteArray bytes, std::atomic<bool>* fed = nullptr)
{
    return std::thread([&wire, bytes = std::move(bytes), fed] {
        for (qsizetype done = 0; done < bytes.size(); done += 4096)
            wire.Write(QByteArrayView(bytes).sliced(done, std::min<qsizetype>(4096, bytes.size() - done)));
        if (fed)
            *fed = true;
    });
}

/// 10 MB through a pty taken in clusters by the serial port.
void PtyClusters(benchmark::State& state)
{
    StartOffscreenApplication();
    RegisterCapture();
    TempFolder folder;
    PtyPair wire(folder.Path());
    const qint64 size = state.range() << 20;
    Owned<TSerialPort> port = New<TSerialPort>();
    port->SetCommPort(wire.Port());
    port->SetBaudRate(115200);
    qint64 received = 0;
    port->OnRxClusterEvent = [&received](TSerialPort& p) {
        while (const auto cluster = p.ReadNextCluster())
            received += cluster->GetSize();
    };
    port->SetActive(true);
    if (!port->GetActive())
        return state.SkipWithError("the port does not open");
    for (auto _ : state) {
        // Once the last byte is written, the program asks for what waits, as a reader that knows the length
        // does, so that a last short cluster does not wait for the line to go quiet.
        std::atomic<bool> fed = false;
        std::thread feeder = Feed(wire, QByteArray(size, 'x'), &fed);
        const bool whole = RunUntil([&] {
            if (fed && received < size)
                port->SetReadRequest(true);
            return received >= size;
        }, 120000);
        if (!whole)
            state.SkipWithError("bytes were lost");
        feeder.join();
    }
}
BENCHMARK(PtyClusters)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The peer: cat on the same pty, timed from the first byte written to its end; the time it takes to start
/// and set the line up is not counted.
void PtyCat(benchmark::State& state)
{
    StartOffscreenApplication();
    TempFolder folder;
    PtyPair wire(folder.Path());
    const qint64 size = state.range() << 20;
    for (auto _ : state) {
        QProcess cat;
        cat.start("sh", {"-c", QString("stty -F '%1' raw -echo; head -c %2 '%1' > /dev/null").arg(wire.Port()).arg(size)});
        cat.waitForStarted();
        QThread::msleep(50);
        QElapsedTimer clock;
        clock.start();
        std::thread feeder = Feed(wire, QByteArray(size, 'x'));
        cat.waitForFinished(120000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        feeder.join();
    }
}
BENCHMARK(PtyCat)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Tablet words at a hundred a second: the time until the last is reported. Without a backlog it is the
/// time the words take to come.
void TabletReports(benchmark::State& state)
{
    StartOffscreenApplication();
    RegisterCapture();
    TempFolder folder;
    PtyPair wire(folder.Path());
    const int count = static_cast<int>(state.range());
    WriteLines(folder.Path("t.tot"), {"'" + wire.Port() + "'", "9600", "'N'", "8", "1", "''", "'XXXXX,YYYYY,B'", "''"});
    Owned<TTablet> tablet = New<TTablet>();
    tablet->FConfigFile = folder.Path("t.tot");
    // A cluster ends when the line is quiet: shorter than the gap between two words, each word is one.
    tablet->SetXTOAuto(false);
    tablet->FRTOCharDelayTime = 50;
    tablet->FRTOExtraDelayTime = 5;
    int reports = 0;
    tablet->SetonTabletAction([&reports](double, double, int, bool) { ++reports; });
    tablet->SetActive(true);
    if (!tablet->GetActive())
        return state.SkipWithError("the port does not open");
    QTest::qWait(300);
    for (auto _ : state) {
        std::atomic<qint64> lastWritten = 0;
        QElapsedTimer clock;
        clock.start();
        std::thread feeder([&wire, count, &lastWritten, &clock] {
            for (int i = 0; i < count; ++i) {
                lastWritten = clock.nsecsElapsed();
                wire.Write(QString("%1,00200,%2\r\n").arg(100 + 3 * i, 5, 10, QChar('0')).arg(i % 2).toLatin1());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        if (!RunUntil([&] { return reports >= count; }, 30000))
            state.SkipWithError("reports were lost");
        state.counters["backlogMs"] = double(clock.nsecsElapsed() - lastWritten) / 1e6;
        state.counters["feedMs"] = double(lastWritten) / 1e6;
        feeder.join();
    }
}
BENCHMARK(TabletReports)->Arg(25)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib::test
