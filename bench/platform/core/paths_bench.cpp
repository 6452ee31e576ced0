#include "platform/core/paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <thread>

namespace kib {
namespace {

/// A folder of as many files as the benchmark's argument says, as a raster or project folder grows. It is made once
/// for each size and then left alone for a moment, as a folder that is only read for the length of a command.
class FilledFolder {
public:
    static const FilledFolder& OfSize(qsizetype files)
    {
        static std::map<qsizetype, std::unique_ptr<FilledFolder>> made;
        auto& folder = made[files];
        if (!folder) {
            folder = std::make_unique<FilledFolder>(files);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        return *folder;
    }

    explicit FilledFolder(qsizetype files)
    {
        for (qsizetype file = 0; file < files; ++file)
            QFile(folder_.filePath(QString("tile_%1.png").arg(file))).open(QIODevice::WriteOnly);
        QFile(folder_.filePath("Ukazka.zrn")).open(QIODevice::WriteOnly);
    }

    QString Path(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
};

/// The look for a name that is not there in any case, as for an optional table or a file about to be written, and
/// for one that is there in another letter case.
void LookForName(benchmark::State& state)
{
    const FilledFolder& folder = FilledFolder::OfSize(state.range(0));
    const bool inOtherCase = state.range(1) != 0;
    state.SetLabel(inOtherCase ? "in other case" : "missing");
    const QString name = folder.Path(inOtherCase ? "UKAZKA.ZRN" : "OST_POZ.DB");
    for (auto _ : state)
        benchmark::DoNotOptimize(FileExists(name));
}
BENCHMARK(LookForName)->ArgsProduct({{100, 5000, 50000}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kib
