// The looks of one drawing of a web map in a tile store that a day's panning has filled: a folder of 50,000
// tiles, and a drawing of 40, once with every tile stored and once with none (each then kept as it comes), alone
// and beside another program writing into the same folder.
// The argument is the number of tiles in the folder.

#include "app/mapview/webmaps/tile_cache.h"
#include "kernel/global_settings.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace kib {
namespace {

constexpr int kDrawn = 40;
const QByteArray kTile(3000, 'x');

/// The store, made once for all the cases: tiles "14-column-row.png" in a folder of one layer.
struct Store {
    QTemporaryDir root;
    QString folder;
    explicit Store(int tiles)
    {
        folder = root.path() + "/wmsoffline/Ortofoto/http___127.0.0.1_service/ortho/";
        QDir().mkpath(folder);
        for (int i = 0; i < tiles; ++i) {
            QFile file(folder + Name(i / 250, i % 250));
            file.open(QIODevice::WriteOnly);
            file.write(kTile);
        }
    }
    static QString Name(int column, int row) { return QString("14-%1-%2.png").arg(column).arg(row); }
};

Store& StoreOf(int tiles)
{
    static Store store(tiles);
    return store;
}

/// A drawing whose tiles the store holds: each is held, looked for, read, marked as used and let go.
void DrawStored(benchmark::State& state)
{
    Store& store = StoreOf(int(state.range(0)));
    WebMapLimit.tileCacheMB = 1 << 20;
    for (auto _ : state) {
        TileCache cache(store.root.path() + "/wmsoffline");
        std::vector<QString> files;
        for (int i = 0; i < kDrawn; ++i)
            files.push_back(store.folder + Store::Name(i / 8, i % 8));
        for (const QString& file : files)
            cache.Hold(file);
        for (const QString& file : files) {
            const QString stored = cache.Stored(file);
            benchmark::DoNotOptimize(ReadFile(stored, 1 << 20));
            TileCache::Touch(stored);
            cache.Release(file);
        }
    }
}

/// A drawing of tiles that the store lacks: each is held, looked for in vain, kept and let go.
void DrawMissing(benchmark::State& state)
{
    Store& store = StoreOf(int(state.range(0)));
    WebMapLimit.tileCacheMB = 1 << 20;
    int drawing = 0;
    for (auto _ : state) {
        TileCache cache(store.root.path() + "/wmsoffline");
        std::vector<QString> files;
        for (int i = 0; i < kDrawn; ++i)
            files.push_back(store.folder + QString("15-%1-%2.png").arg(drawing).arg(i));
        for (const QString& file : files)
            cache.Hold(file);
        for (const QString& file : files) {
            benchmark::DoNotOptimize(cache.Stored(file));
            cache.Keep(file, kTile);
            cache.Release(file);
        }
        ++drawing;
    }
}

/// The same drawing while another program keeps writing tiles of its own into the folder, one each millisecond,
/// as a second window drawing into the same store.
void DrawMissingBesideAnotherProgram(benchmark::State& state)
{
    Store& store = StoreOf(int(state.range(0)));
    WebMapLimit.tileCacheMB = 1 << 20;
    std::atomic<bool> drawing{true};
    std::thread other([&] {
        for (int written = 0; drawing; ++written) {
            QFile file(store.folder + QString("16-%1-%2.png").arg(written / 250).arg(written % 250));
            if (file.open(QIODevice::WriteOnly))
                file.write(kTile);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int drawn = 0;
    for (auto _ : state) {
        TileCache cache(store.root.path() + "/wmsoffline");
        for (int i = 0; i < kDrawn; ++i) {
            const QString file = store.folder + QString("17-%1-%2.png").arg(drawn).arg(i);
            cache.Hold(file);
            benchmark::DoNotOptimize(cache.Stored(file));
            cache.Keep(file, kTile);
            cache.Release(file);
        }
        ++drawn;
    }
    drawing = false;
    other.join();
}

} // namespace

BENCHMARK(DrawStored)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawMissing)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawMissingBesideAnotherProgram)->Arg(50000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace kib
