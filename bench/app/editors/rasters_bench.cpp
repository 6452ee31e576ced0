// Rasters whose size would show: a window on an orthophoto of 20,000 by 20,000 pixels, a scan of 8,000 by
// 8,000 pixels georeferenced by four pairs, and a view of a WMTS with nothing cached. bench/run times their
// peers on the same files and server.
//
// The files come from KIB_BENCH_ORTHO and KIB_BENCH_SCAN when given, else they are made here; the WMTS is the
// test web map server at KIB_TEST_WMS.

#include "app/editors/rasters/raster_transformer.h"
#include "app/mapview/register.h"
#include "app/mapview/webmaps/wms_interpret.h"
#include "app/mapview/webmaps/wms_layer.h"
#include "app/gis/rasters/gdal_geo_raster.h"
#include "app/gis/rasters/gdal_raster_interpret.h"
#include "draw/device/bitmap_device.h"
#include "platform/canvas/bitmap.h"
#include "tests/support/window_support.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QString Ortho()
{
    if (const QString given = qEnvironmentVariable("KIB_BENCH_ORTHO"); !given.isEmpty())
        return given;
    const QString path = Folder().filePath("ortho.tif");
    if (!QFile::exists(path))
        QProcess::execute("gdal_create", QString("-q -outsize 20000 20000 -bands 3 -burn 90 -burn 140 -burn 60 "
                                                 "-co TILED=YES -co COMPRESS=DEFLATE -a_srs EPSG:5514 "
                                                 "-a_ullr -620000 -1120000 -610000 -1130000")
                                              .split(' ')
                                              << path);
    return path;
}

QString Scan()
{
    if (const QString given = qEnvironmentVariable("KIB_BENCH_SCAN"); !given.isEmpty())
        return given;
    const QString path = Folder().filePath("scan.png");
    if (!QFile::exists(path)) {
        QImage scan(8000, 8000, QImage::Format_RGB888);
        scan.fill(QColor(200, 190, 170));
        scan.save(path);
    }
    return path;
}

/// The argument is the width of the window on the orthophoto, in its pixels; the window is 1600 × 1000.
void GdalView(benchmark::State& state)
{
    const auto raster = New<TGDAL_GeoRaster>();
    raster->SetFileName(Ortho());
    const auto device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(1600, 1000));
    // Half a metre a pixel: from the pixel (5000, 5000) of the orthophoto, as wide as asked.
    const double width = state.range(0) * 0.5;
    const double left = -620000 + 2500, top = -1120000 - 2500;
    device->GetProjection()->SetModelView({left, top - width * 1000 / 1600, left + width, top});
    const auto interpret = New<TGDAL_GeoRasterInterpret>();
    for (auto _ : state) {
        raster->SetActive(false);
        interpret->Reset(device);
        interpret->Process(raster);
    }
}
BENCHMARK(GdalView)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

/// The argument is the side of the part of the scan that is taken, in pixels.
void Georeference(benchmark::State& state)
{
    test::StartOffscreenApplication();
    const int side = int(state.range(0));
    QString scan = Scan();
    if (side != 8000) {
        scan = Folder().filePath(QString("scan%1.png").arg(side));
        QImageReader::setAllocationLimit(4096);
        QImage(Scan()).copy(0, 0, side, side).save(scan);
    }
    for (auto _ : state) {
        const auto tool = New<TRasterTransformer>();
        tool->OpenFile(scan);
        tool->SetWaitForCoords(true);
        // The pairs of bench/run's peer: a scan pixel is 0.5 m, turned a little.
        const std::pair<QPoint, TDoubleCoord> pairs[] = {{{0, 0}, {-600000, -1100000}},
                                                         {{side, 0}, {-600000 + side * 0.5, -1100000 + side * 0.01}},
                                                         {{0, side}, {-600000 + side * 0.01, -1100000 - side * 0.5}},
                                                         {{side, side}, {-600000 + side * 0.51, -1100000 - side * 0.49}}};
        for (const auto& [raster, map] : pairs) {
            tool->TakeRasterPoint(raster);
            tool->TakeMapPoint(map);
        }
        tool->TransformTo(Folder().filePath("georeferenced.tif"));
    }
}
BENCHMARK(Georeference)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The argument is the width of the view in pixels; it is 1600 × 1000 at the whole, at 1.25 m a pixel over
/// the test server's orthophoto. The tile cache is emptied before each drawing.
void WmtsColdView(benchmark::State& state)
{
    const QString port = qEnvironmentVariable("KIB_TEST_WMS");
    if (port.isEmpty())
        return state.SkipWithError("no web map server at KIB_TEST_WMS");
    test::StartOffscreenApplication();
    RegisterMapView();
    const auto layer = New<Tgis_WMSLayer>();
    layer->SetName("orto");
    layer->FURL = "http://127.0.0.1:" + port + "/service";
    layer->FWMTS = true;
    layer->FPNG = true;
    layer->FLayer = "ortho";
    const int width = int(state.range(0));
    const auto device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(width, width * 1000 / 1600));
    device->GetProjection()->SetModelView({-600000, -1100000, -600000 + width * 1.25, -1100000 + width * 1.25 * 1000 / 1600});
    const auto interpret = New<Tgis_WMSLayerInterpret>();
    interpret->FStoreDirectory = Folder().filePath("Store");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(Folder().filePath("Store")).removeRecursively();
        QDir().mkpath(Folder().filePath("Store"));
        state.ResumeTiming();
        interpret->Reset(device);
        interpret->Process(layer);
    }
}
BENCHMARK(WmtsColdView)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kib
