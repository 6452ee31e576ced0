/*
 * Measures drawing of map polygons to a screen-sized bitmap, by a bare QPainter for comparison,
 * and to an A0 PDF in tiles. The benchmarks share one random set of stands, built on first use and
 * kept for the life of the process. DrawStands sends them through any TDevice, while the bare
 * painter gets rings that were converted beforehand.
 */
#include "draw/device/print_device.h"
#include "draw/device/tile_device.h"
#include "draw/geometry/angles.h"
#include "draw/geometry/rect_entity.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

namespace kib {
namespace {

constexpr TDoubleCoord kCenter{-700'000, -1'100'000};

/// 20,000 stands of 45 vertices, scattered over 8 by 4.5 km.
const std::vector<TRectEntity*>& Stands()
{
    static const std::vector<TRectEntity*> stands = [] {
        // The fixed seed makes the stands the same in each run, so times can be compared.
        std::mt19937 random(1);
        std::uniform_real_distribution<double> spread(-1, 1);
        std::vector<TRectEntity*> made(20'000);
        for (TRectEntity*& stand : made) {
            stand = New<TRectEntity>().Release();
            const TDoubleCoord middle = kCenter + TDoubleCoord{4000 * spread(random), 2250 * spread(random)};
            // The 45 vertices lie 8 degrees apart, at a distance of 70 + 10 * spread, that is 60
            // to 80, which gives an uneven ring.
            for (int i = 0; i < 45; ++i)
                stand->Add<T2DCoordinate>(VratPosunutyBod(middle, kTwoPi * i / 45, 70 + 10 * spread(random)));
        }
        return made;
    }();
    return stands;
}

Owned<TBitmapDevice> NewScreen()
{
    auto device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(1920, 1080));
    device->GetProjection()->ChangeProjection(kCenter, 16'000, device->GetPage());
    return device;
}

void DrawStands(TDevice& device, size_t count)
{
    device.GetBrush()->Color = clLime;
    // The count must not exceed the 20,000 stands, since first() on a span does not check it.
    for (TRectEntity* stand : std::span(Stands()).first(count))
        device.PolyPolygon(stand);
}

void PolygonsThroughDevice(benchmark::State& state)
{
    const auto device = NewScreen();
    // Asking for the size also builds the stands, which keeps their making out of the timed loop.
    const size_t count = Stands().size();
    for (auto _ : state)
        DrawStands(*device, count);
}
BENCHMARK(PolygonsThroughDevice)->Unit(benchmark::kMillisecond);

void PolygonsThroughBarePainter(benchmark::State& state)
{
    const auto device = NewScreen();
    std::vector<std::vector<TPoint>> rings;
    // FillBuffer turns the stands into device points here, so the loop below times QPainter alone,
    // without the projection.
    for (TRectEntity* stand : Stands())
        rings.push_back(device->FillBuffer(*stand));
    QImage image(1920, 1080, QImage::Format_RGB32);
    // Declared after the image so that it is destroyed first: a QPainter must end before its paint
    // device does.
    QPainter painter(&image);
    painter.setBrush(Qt::green);
    for (auto _ : state) {
        for (const auto& ring : rings)
            painter.drawPolygon(ring.data(), static_cast<int>(ring.size()));
    }
}
BENCHMARK(PolygonsThroughBarePainter)->Unit(benchmark::kMillisecond);

void PrintA0InTiles(benchmark::State& state)
{
    // Qt reads the platform name when the application object is made, so it has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to this count, so the variable must live as long as the
    // application.
    int argumentCount = 0;
    const QApplication application(argumentCount, nullptr);
    const QTemporaryDir folder;
    SetupDialogPrinter().setPageSize(QPageSize(QPageSize::A0));
    SetPrinterByPrinters();
    Printer().FileName = folder.filePath("a0.pdf");
    for (auto _ : state) {
        const auto printer = New<TPrintDevice>();
        printer->GetProjection()->ChangeProjection(kCenter, 5000, printer->GetPage());
        const auto tiles = New<TTransparentTileDevice>();
        for (tiles->SetDevice(printer); !tiles->GetLastTile(); tiles->NextTile()) {
            tiles->Reset();
            // The same 500 stands are sent again for every tile, so the drawing work grows with
            // the number of tiles.
            DrawStands(*tiles, 500);
            tiles->Close();
        }
        state.counters["tiles"] = tiles->GetTilesCount();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, so benchmarks that
    // ran earlier count in it.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(PrintA0InTiles)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace kib
