// A map of 20,000 areas, drawn by the interprets and by a bare QPainter from ready coordinates.

#include "draw/device/bitmap_device.h"
#include "draw/interpret/universal_interpret.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/interprets.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "platform/canvas/bitmap.h"
#include "platform/core/paths.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr int kColumns = 200;
constexpr int kRows = 100;
constexpr int kVertices = 44;
constexpr double kCell = 100;
constexpr QSize kWindow(1600, 900);
// The extent is 200 * 100 = 20,000 wide and 100 * 100 = 10,000 high. At 1600 pixels for the width
// the scale is 0.08, so the height takes 800 of the window's 900 pixels and the whole map fits.
constexpr TDoubleRect kExtent{-700'000, -1'100'000, -700'000 + kColumns* kCell, -1'100'000 + kRows* kCell};

std::vector<Path> Rings()
{
    std::vector<Path> rings(kColumns * kRows);
    for (int i = 0; i < std::ssize(rings); ++i) {
        // Areas are laid out row by row: number 201 falls in column 1, row 1, with its center 150
        // from both lower edges of the extent.
        const TDoubleCoord center =
            kExtent.Min() + TDoubleCoord{i % kColumns + 0.5, i / kColumns + 0.5} * kCell;
        // The radius runs from 50 to 54 with the vertex and the area, so the outline is jagged,
        // and neighbors overlap slightly because half a cell is 50.
        for (int vertex = 0; vertex < kVertices; ++vertex)
            rings[i].push_back(center + UnitVector(vertex * 2 * std::numbers::pi / kVertices) *
                                            (50 + (i + vertex * 7) % 5));
    }
    return rings;
}

// Can be called at the start of every benchmark, also when the library calls one function several
// times: the application is made just once.
void StartApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QGuiApplication(argc, argv);
    PathOfLibraries = ProgramFolder() + "../bin/Znacky";
}

void BareQPainter(benchmark::State& state)
{
    StartApplication();
    const std::vector<Path> rings = Rings();
    QImage image(kWindow, QImage::Format_RGB32);
    const double scale = kWindow.width() / kExtent.Width();
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        QPolygon polygon;
        for (size_t i = 0; i < rings.size(); ++i) {
            polygon.clear();
            // Scaling to pixels is inside the timed loop. Y is measured down from MaxY, because
            // model coordinates grow upwards and image rows downwards.
            for (const TDoubleCoord point : rings[i])
                polygon << QPoint(qRound((point.X - kExtent.MinX) * scale),
                                  qRound((kExtent.MaxY - point.Y) * scale));
            // Eight consecutive values of Qt::GlobalColor, from red to darkGreen, so the brush
            // changes with every polygon.
            painter.setBrush(QColor(Qt::GlobalColor(Qt::red + i % 8)));
            painter.drawPolygon(polygon);
        }
    }
}
BENCHMARK(BareQPainter)->Unit(benchmark::kMillisecond);

/// The arguments are the symbol of every area, and how many times the view is enlarged.
void Interprets(benchmark::State& state)
{
    StartApplication();
    const auto areas = New<TAreaCollection>();
    for (const Path& ring : Rings()) {
        const auto shape = New<TAreaElement>();
        shape->SetCoords(ring);
        auto* element = areas->Add<TKavonAreaElement>();
        element->SetGeometry(shape);
        // Colors cycle through 1 to 8. The count is read after Add, so it already includes this
        // element and the first area gets 2.
        element->FBarva = 1 + areas->Count() % 8;
        element->FZnacka = state.range(0);
    }
    areas->Update();

    const auto device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(kWindow.width(), kWindow.height()));
    device->GetProjection()->SetModelView(kExtent);
    // Divides the scale that SetModelView has just fitted to the extent, so it must come after it.
    // With 10, the window shows a tenth of the map's width.
    device->GetProjection()->SetScale(device->GetProjection()->GetScale() / state.range(1));

    const auto script = New<TInterpretScript>();
    // Ties the element class to its interpret. The universal interpret gets this script before it
    // is given the areas.
    script->SetNewClassAndInterpret(TKavonAreaElement::StaticClass(), New<TKavonAreaInterpret>().Get());
    const auto universal = New<TUniversalInterpret>();
    universal->SetScript(script);
    universal->SetDevice(device);
    universal->SetInput(areas);
    for (auto _ : state) {
        device->Reset();
        universal->DoIt();
    }
}
// Three symbols at two enlargements make six runs, and the seventh shows symbol 1 enlarged 1000
// times, where nearly all areas lie outside the window.
BENCHMARK(Interprets)
    ->ArgsProduct({{1, 10023, 1005}, {1, 10}})
    ->Args({1, 1000})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
