#include "symboleditor/host/window_host.h"
#include "symboleditor/windows/dialog.h"
#include "symboleditor/windows/input_line.h"
#include "symboleditor/windows/program.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace kib::zvonkar {
namespace {

void StartApplication()
{
    static int argc = 1;
    static char name[] = "ZvonkarBench";
    static char* argv[] = {name};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QGuiApplication(argc, argv);
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TvelkeOkno* Window(int i)
{
    auto* window = TvelkeOkno::VelkyInit(60 + 90 * i, 60 + 50 * i, 330 + 90 * i, 300 + 50 * i, "Sada", 0);
    window->NastavStin(5, 5);
    Aplikace->InsertWindow(window);
    return window;
}

TDialog* DialogOfTenControls()
{
    auto* dialog = new TDialog(MakeRect(150, 120, 490, 400), "Parametry sady");
    dialog->NastavStin(5, 5);
    for (int row = 0; row < 4; ++row) {
        auto* line = new TInputLine(MakeRect(300, 160 + 30 * row, 460, 176 + 30 * row), 20);
        dialog->Insert(new TLabel(MakeRect(170, 160 + 30 * row, 290, 176 + 30 * row), "Hodnota", 'H', 0, line));
        dialog->Insert(line);
    }
    dialog->Insert(new TDialogTlacitko(180, 360, 260, 380, "OK", 'O', cmOK));
    dialog->Insert(new TDialogTlacitko(300, 360, 380, 380, "Storno", 'S', cmCancel));
    return dialog;
}

/// Shows the screen as the window does: into an image twice the size, pixel for pixel.
void Present(const Screen& screen, QImage& target)
{
    static QImage frame(Screen::Width, Screen::Height, QImage::Format_Indexed8);
    static const bool coloured = [] {
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.push_back(qRgb(i * 16 % 256, i * 32 % 256, i * 64 % 256));
        frame.setColorTable(table);
        return true;
    }();
    (void)coloured;
    for (int y = 0; y < Screen::Height; ++y)
        std::copy_n(screen.Pixels().begin() + y * Screen::Width, Screen::Width, frame.scanLine(y));
    QPainter painter(&target);
    painter.drawImage(target.rect(), frame);
}

/// A full frame: desktop, menu bar, three shadowed windows and a dialog of ten controls, composed and
/// presented.
void FullFrame(benchmark::State& state)
{
    QImage target(2 * Screen::Width, 2 * Screen::Height, QImage::Format_RGB32);
    for (auto _ : state) {
        ResetLibraryState();
        ScriptedHost host;
        SetMachine(&host);
        TAplikace program;
        program.Init();
        for (int i = 0; i < 3; ++i)
            Window(i)->Show();
        TDialog* dialog = DialogOfTenControls();
        dialog->Show();
        Present(host.GetScreen(), target);
        Dispose(dialog);
        program.Done();
        SetMachine(nullptr);
    }
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

/// The same figures drawn by QPainter into a 640 x 480 image.
void PaintFigures(QPainter& painter)
{
    painter.fillRect(0, 0, 640, 480, Qt::black);
    painter.setPen(QColor(0, 0, 255));
    for (int k = 0; 479 - k * 5 >= 0; ++k)
        painter.drawLine(k * 7, 479, 639, 479 - k * 5);
    painter.setPen(QColor(0, 0, 160));
    for (int k = 0; 479 - k * 5 >= 0; ++k)
        painter.drawLine(0, 479 - k * 5, k * 7, 0);
    auto frame = [&](QRect r) {
        painter.fillRect(r, QColor(190, 190, 195));
        painter.setPen(Qt::white);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
        painter.setPen(QColor(121, 121, 121));
        painter.drawRect(r.adjusted(6, 6, -6, -6));
        painter.fillRect(r.adjusted(7, 7, -7, -r.height() + 25), QColor(190, 190, 195));
        painter.setPen(Qt::black);
        painter.drawText(r.adjusted(30, 7, 0, 0), "Sada");
    };
    frame(QRect(0, 0, 640, 480));
    painter.fillRect(4, 4, 632, 17, QColor(190, 190, 195));
    for (int i = 0; i < 3; ++i) {
        const QRect r(60 + 90 * i, 60 + 50 * i, 270, 240);
        painter.fillRect(r.translated(5, 5), QBrush(Qt::black, Qt::Dense4Pattern));
        frame(r);
    }
    frame(QRect(150, 120, 340, 280));
    for (int row = 0; row < 4; ++row) {
        painter.drawText(175, 172 + 30 * row, "Hodnota");
        painter.fillRect(300, 160 + 30 * row, 160, 16, QColor(190, 190, 195));
        painter.setPen(Qt::white);
        painter.drawRect(299, 159 + 30 * row, 162, 18);
    }
    painter.drawRect(180, 360, 80, 20);
    painter.drawRect(300, 360, 80, 20);
}

void BareQPainter(benchmark::State& state)
{
    StartApplication();
    QImage image(640, 480, QImage::Format_RGB32);
    QImage target(2 * 640, 2 * 480, QImage::Format_RGB32);
    for (auto _ : state) {
        {
            QPainter painter(&image);
            PaintFigures(painter);
        }
        QPainter painter(&target);
        painter.drawImage(target.rect(), image);
    }
}
BENCHMARK(BareQPainter)->Unit(benchmark::kMillisecond);

/// Hiding the middle of three shadowed windows: the top one is peeled off and shown again.
void HideMiddle(benchmark::State& state)
{
    QImage target(2 * Screen::Width, 2 * Screen::Height, QImage::Format_RGB32);
    ResetLibraryState();
    ScriptedHost host;
    SetMachine(&host);
    TAplikace program;
    program.Init();
    TvelkeOkno* windows[3] = {Window(0), Window(1), Window(2)};
    for (auto _ : state) {
        state.PauseTiming();
        for (TvelkeOkno* window : windows)
            window->Show();
        state.ResumeTiming();
        windows[1]->Hide();
        Present(host.GetScreen(), target);
        state.PauseTiming();
        windows[2]->Hide();
        windows[0]->Hide();
        state.ResumeTiming();
    }
    program.Done();
    SetMachine(nullptr);
}
BENCHMARK(HideMiddle)->Unit(benchmark::kMillisecond);

/// The program in its window doing nothing for ten seconds: the CPU time it takes.
void Idle(benchmark::State& state)
{
    StartApplication();
    for (auto _ : state) {
        ResetLibraryState();
        WindowHost host(QStringLiteral("Zvonkar"));
        SetMachine(&host);
        TAplikace program;
        program.Init();
        QTimer::singleShot(10'000, [] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                QCoreApplication::postEvent(window, new QCloseEvent);
        });
        const double before = CpuSeconds();
        program.Run();
        state.counters["cpuSeconds"] = CpuSeconds() - before;
        program.Done();
        SetMachine(nullptr);
    }
}
BENCHMARK(Idle)->Iterations(1)->Unit(benchmark::kSecond);

/// Ten stacked windows in the program's window, against a bare window of the desktop (run apart).
void TenWindows(benchmark::State& state)
{
    StartApplication();
    for (auto _ : state) {
        ResetLibraryState();
        WindowHost host(QStringLiteral("Zvonkar"));
        SetMachine(&host);
        TAplikace program;
        program.Init();
        for (int i = 0; i < 10; ++i) {
            auto* window = TvelkeOkno::VelkyInit(20 + 20 * i, 30 + 20 * i, 420 + 20 * i, 330 + 20 * i, "Sada", 0);
            window->NastavStin(5, 5);
            program.InsertWindow(window)->Show();
        }
        host.Wait();
        state.counters["peakMB"] = PeakMegabytes();
        program.Done();
        SetMachine(nullptr);
    }
}
BENCHMARK(TenWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

void BareWindow(benchmark::State& state)
{
    StartApplication();
    for (auto _ : state) {
        QRasterWindow window;
        window.resize(1280, 960);
        window.show();
        QCoreApplication::processEvents();
        state.counters["peakMB"] = PeakMegabytes();
    }
}
BENCHMARK(BareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib::zvonkar
