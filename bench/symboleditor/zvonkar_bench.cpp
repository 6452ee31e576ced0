/*
 * Times the symbol editor's drawing, window handling and file work, in places beside plain
 * QPainter, Qt or stroke font code that does a similar job. Benchmarks that run the program reset
 * the library state, install a host with SetMachine, call Init, and finish with Done and
 * SetMachine(nullptr) while the host still exists. Screens of the scripted host reach a QImage
 * through Present, so composing and scaling are both measured. FullSet and BigFolder prepare the
 * files on disk before the timed loops.
 */
#include "draw/symbol/font/stroke_font.h"
#include "platform/core/date_time.h"
#include "symboleditor/editor/file_dialog.h"
#include "symboleditor/editor/set_window.h"
#include "symboleditor/editor/zvonkar_prog.h"
#include "symboleditor/host/window_host.h"
#include "symboleditor/windows/dialog.h"
#include "symboleditor/windows/input_line.h"
#include "symboleditor/windows/program.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace kib::zvonkar {
namespace {

// As the program does first.
const bool timeZoneRead = (ReadTimeZoneOnce(), true);

void StartApplication()
{
    // QGuiApplication holds on to argc and argv by reference, hence the statics.
    static int argc = 1;
    static char name[] = "ZvonkarBench";
    static char* argv[] = {name};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QGuiApplication(argc, argv);
}

// Linux gives ru_maxrss in kilobytes. It is the highest value since the process started and never
// falls, so benchmarks run earlier in the same process count in it.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// User and system time of the whole process, all its threads included; time spent asleep adds
// nothing.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Window i lies 90 pixels right of and 50 below the one before: number 2 spans 240 to 510 across
// and 160 to 400 down. It is inserted into Aplikace, so a program must be initialised first, and
// showing it is left to the caller.
TvelkeOkno* Window(int i)
{
    auto* window = TvelkeOkno::VelkyInit(60 + 90 * i, 60 + 50 * i, 330 + 90 * i, 300 + 50 * i, "Sada", 0);
    window->NastavStin(5, 5);
    Aplikace->InsertWindow(window);
    return window;
}

// Four labels, four input lines and two buttons make the ten. The dialog isn't inserted into the
// program, so the caller has to dispose of it.
TDialog* DialogOfTenControls()
{
    auto* dialog = new TDialog(MakeRect(150, 120, 490, 400), "Parametry sady");
    dialog->NastavStin(5, 5);
    for (int row = 0; row < 4; ++row) {
        // The line is made before its label, whose constructor takes it, yet is inserted after it.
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
    // The static initialiser fills the colour table once, at the first call. All 256 byte values
    // get an entry, so no pixel can index past the table; index 3, for one, becomes (48, 96, 192).
    static const bool coloured = [] {
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.push_back(qRgb(i * 16 % 256, i * 32 % 256, i * 64 % 256));
        frame.setColorTable(table);
        return true;
    }();
    (void)coloured;
    // Copied row by row, because QImage pads its scan lines to a multiple of four bytes and the
    // screen's rows follow each other without gaps.
    for (int y = 0; y < Screen::Height; ++y)
        std::copy_n(screen.Pixels().begin() + y * Screen::Width, Screen::Width, frame.scanLine(y));
    QPainter painter(&target);
    painter.drawImage(target.rect(), frame);
}

/// A full frame: desktop, menu bar, three shadowed windows and a dialog of ten controls, composed and
/// presented.
void FullFrame(benchmark::State& state)
{
    // Allocated outside the loop, so its cost isn't timed; starting and ending the program is.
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
        // The dialog goes while the program and the host it was drawn on still exist.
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
    // A fan of 96 lines: k runs to 95, where the right end is at y = 4, and 96 would give -1. From
    // k = 92 the lower end passes x = 639 and the painter clips it.
    for (int k = 0; 479 - k * 5 >= 0; ++k)
        painter.drawLine(k * 7, 479, 639, 479 - k * 5);
    painter.setPen(QColor(0, 0, 160));
    // The same fan turned about, from the left edge to the top.
    for (int k = 0; 479 - k * 5 >= 0; ++k)
        painter.drawLine(0, 479 - k * 5, k * 7, 0);
    auto frame = [&](QRect r) {
        painter.fillRect(r, QColor(190, 190, 195));
        painter.setPen(Qt::white);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
        painter.setPen(QColor(121, 121, 121));
        painter.drawRect(r.adjusted(6, 6, -6, -6));
        // The title strip covers rows 7 to 24 below the top whatever the height, since the bottom
        // is moved up by all but 25 rows.
        painter.fillRect(r.adjusted(7, 7, -7, -r.height() + 25), QColor(190, 190, 195));
        painter.setPen(Qt::black);
        painter.drawText(r.adjusted(30, 7, 0, 0), "Sada");
    };
    frame(QRect(0, 0, 640, 480));
    painter.fillRect(4, 4, 632, 17, QColor(190, 190, 195));
    for (int i = 0; i < 3; ++i) {
        // The same place and size as Window(i) gives: 270 by 240, starting at (60, 60).
        const QRect r(60 + 90 * i, 60 + 50 * i, 270, 240);
        // The shadow is stippled five pixels off and painted first, so that the frame covers all
        // but its right and lower edges.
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
            // The inner block ends this painter before the image is read as the source of the next
            // one.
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
    // Shown in this order, window 2 ends on top, so hiding window 1 has to deal with a window
    // above it.
    TvelkeOkno* windows[3] = {Window(0), Window(1), Window(2)};
    for (auto _ : state) {
        // Putting the windows back is kept out of the time; just the hiding of the middle one and
        // the presenting count.
        state.PauseTiming();
        for (TvelkeOkno* window : windows)
            window->Show();
        state.ResumeTiming();
        windows[1]->Hide();
        Present(host.GetScreen(), target);
        state.PauseTiming();
        // The other two are hidden as well, so that each pass starts by showing all three afresh.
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
        // Scheduled before Run, which holds this thread until the program ends. The posted events
        // belong to Qt's queue, which deletes them after delivery.
        QTimer::singleShot(10'000, [] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                QCoreApplication::postEvent(window, new QCloseEvent);
        });
        // Read after Init, so the counter leaves out the start. The benchmark's own time is about
        // the ten seconds of waiting; cpuSeconds is the figure to look at.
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
            // Each window is 400 by 300 and lies 20 pixels right of and below the previous one, so
            // they overlap heavily.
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
        // Twice 640 by 480, the size of the scaled images in the QPainter benchmarks.
        window.resize(1280, 960);
        window.show();
        // Lets the window handle its pending show and paint events before the peak is read.
        QCoreApplication::processEvents();
        state.counters["peakMB"] = PeakMegabytes();
    }
}
BENCHMARK(BareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

/// A symbol set of 255 glyphs filling 64 KB, each a polyline of 123 points, in a folder of its own.
struct FullSet {
    FullSet()
    {
        TSadaR sada = NovaSadaR();
        sada.PrvniZnak = 1;
        sada.PosledniZnak = 255;
        sada.TypSady = tsZnacky;
        TFont font;
        font.VytvorNovouSadu(sada);
        for (int kod = 1; kod <= 255; ++kod) {
            TZnak znak;
            znak.Sirka = 40;
            // The first point merely places the pen, the other 122 draw. Coordinates stay within 2
            // to 38, well inside a qint8. Adding kod to the angle shifts the curve, so
            // neighbouring characters differ.
            for (int i = 0; i < 123; ++i) {
                const double angle = (i + kod) * 0.37;
                znak.Body.push_back({i > 0, static_cast<qint8>(20 + 18 * std::cos(angle)),
                                     static_cast<qint8>(20 + 18 * std::sin(angle * 1.3))});
            }
            // A last step without a stroke takes the pen to x = 40, the width of the character.
            // With it a glyph has 124 steps, and the set 31,620.
            znak.Body.push_back({false, 40, 0});
            font.ZapisZnak(kod, znak);
        }
        name = folder.filePath("PLNA.ZVF").toStdString();
        font.UlozSadu(name, false);
        // Read back so that StrokeFont can be built from memory, while other benchmarks open the
        // file by name.
        QFile file(QString::fromStdString(name));
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
    // Removes the directory and the file when the struct ends, so `name` is of use only as long as
    // the FullSet lives.
    QTemporaryDir folder;
    std::string name;
    QByteArray bytes;
};

/// The set opened in its window, its grid of 255 cells drawn and shown.
void OpenSet(benchmark::State& state)
{
    const FullSet set;
    QImage target(2 * Screen::Width, 2 * Screen::Height, QImage::Format_RGB32);
    for (auto _ : state) {
        ResetLibraryState();
        ScriptedHost host;
        SetMachine(&host);
        TZvonkarProg program;
        program.Init();
        program.Otevri(set.name);
        Present(host.GetScreen(), target);
        AktualniZnakovaSada->NovaSada = false;
        program.Done();
        SetMachine(nullptr);
    }
    state.counters["bytes"] = double(set.bytes.size());
}
BENCHMARK(OpenSet)->Unit(benchmark::kMillisecond);

/// The same segments drawn by QPainter into cells of a 640 x 480 image, as the set window lays them out.
void BareQPainterSetGrid(benchmark::State& state)
{
    StartApplication();
    const FullSet set;
    const StrokeFont font(set.bytes);
    QImage image(640, 480, QImage::Format_RGB32);
    QImage target(2 * 640, 2 * 480, QImage::Format_RGB32);
    for (auto _ : state) {
        {
            QPainter painter(&image);
            painter.fillRect(image.rect(), Qt::lightGray);
            painter.setPen(Qt::black);
            for (int kod = 1; kod <= 255; ++kod) {
                // The cells come from the editor's own layout function, so both grids have the
                // same geometry.
                const TRect cell = TProhlizecSady::VratZnakRect(kod);
                const Glyph* glyph = font.Find(static_cast<quint8>(kod));
                if (!glyph)
                    continue;
                painter.drawRect(cell.A.X, cell.A.Y, cell.B.X - cell.A.X, cell.B.Y - cell.A.Y);
                // One unit is a fifth of a pixel, and y is subtracted because glyphs grow upwards
                // and the image downwards: the point (20, 38) lands 4 pixels right of and 7.6
                // above the lower left corner.
                const double scale = 10.0 / 50;
                QPointF pen(cell.A.X, cell.B.Y);
                for (const auto& step : glyph->steps) {
                    const QPointF next(cell.A.X + step.x * scale, cell.B.Y - step.y * scale);
                    if (step.draws)
                        painter.drawLine(pen, next);
                    // The pen moves on even where nothing is drawn, or the next stroke would start
                    // from the wrong point.
                    pen = next;
                }
            }
        }
        QPainter painter(&target);
        painter.drawImage(target.rect(), image);
    }
}
BENCHMARK(BareQPainterSetGrid)->Unit(benchmark::kMillisecond);

/// "Rekonstrukce": every character read into its points and written back, in the set loaded from its file.
void Reconstruction(benchmark::State& state)
{
    const FullSet set;
    for (auto _ : state) {
        // A new font is loaded in each pass, so the time includes the loading and no pass starts
        // from characters that an earlier one rewrote.
        TFont font;
        font.NovyFont(set.name);
        for (int kod = font.PrvniZnak(); kod <= font.PosledniZnak(); ++kod) {
            std::unique_ptr<TZnak> znak = font.VratKopiiZnaku(kod);
            font.ZapisZnak(kod, *znak);
        }
    }
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(Reconstruction)->Unit(benchmark::kMillisecond);

/// The map's reader parsing the same file.
void ParseWithStrokeFont(benchmark::State& state)
{
    const FullSet set;
    for (auto _ : state) {
        // Opening and reading the file are timed with the parsing.
        QFile file(QString::fromStdString(set.name));
        file.open(QIODevice::ReadOnly);
        const StrokeFont font(file.readAll());
        benchmark::DoNotOptimize(font.IsDamaged());
    }
}
BENCHMARK(ParseWithStrokeFont)->Unit(benchmark::kMillisecond);

/// A folder of 5,000 sets.
struct BigFolder {
    BigFolder()
    {
        // 7919 shares no factor with 5000, so the remainders take each value from 0 to 4999 once,
        // in scrambled order: S0000, S2919, S0838. Names created in order could spare the sorting
        // its work. The files stay empty.
        for (int i = 0; i < 5000; ++i) {
            QFile file(folder.filePath(QStringLiteral("S%1.ZVF").arg((i * 7919) % 5000, 4, 10, QChar(u'0'))));
            file.open(QIODevice::WriteOnly);
        }
    }
    QTemporaryDir folder;
};

/// The open dialog's list of the folder, read and sorted.
void ReadFolder(benchmark::State& state)
{
    const BigFolder big;
    ResetLibraryState();
    ScriptedHost host;
    SetMachine(&host);
    TFileList list(MakeRect(10, 10, 200, 300), nullptr);
    for (auto _ : state) {
        // The same list object is filled again in each pass, so replacing the previous entries is
        // part of the time.
        list.ReadDirectory((big.folder.path() + "/*.*").toStdString());
        benchmark::DoNotOptimize(list.Soubory()->Count());
    }
    SetMachine(nullptr);
}
BENCHMARK(ReadFolder)->Unit(benchmark::kMillisecond);

void QDirEntryList(benchmark::State& state)
{
    const BigFolder big;
    // QDir caches its listing, so a new object is made in each pass to have the folder read again.
    for (auto _ : state)
        benchmark::DoNotOptimize(QDir(big.folder.path()).entryList(QDir::Files | QDir::AllDirs, QDir::Name).size());
}
BENCHMARK(QDirEntryList)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib::zvonkar
