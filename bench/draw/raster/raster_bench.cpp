// A window on a scan of 20,000 by 20,000 pixels, opened anew for each drawing.

#include "draw/device/bitmap_device.h"
#include "draw/raster/raster_interpret.h"
#include "platform/canvas/bitmap.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

QString LargeScan()
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath("scan.tif");
    const QString options = "-q -outsize 20000 20000 -burn 1 -co NBITS=1 -a_ullr 0 20000 20000 0";
    if (!QFile::exists(path))
        QProcess::execute("gdal_create", options.split(u' ') << path);
    return path;
}

/// The argument is how many pixels of the scan the window's width shows.
void DrawScan(benchmark::State& state)
{
    const auto raster = New<TRaster>();
    raster->SetFileName(LargeScan());
    raster->SetActive(true);
    if (!raster->GetActive())
        return state.SkipWithError("gdal_create has made no scan");

    const auto device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(1000, 1000));
    device->GetProjection()->SetModelView({0, 0, double(state.range(0)), double(state.range(0))});
    const auto interpret = New<TRasterInterpret>();
    interpret->Reset(device);
    interpret->SetInput(raster);
    for (auto _ : state) {
        raster->SetActive(false);
        interpret->DoIt();
    }
}
BENCHMARK(DrawScan)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
