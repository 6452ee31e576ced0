#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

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

/// A program's own write into a folder of 5,000 files that stood a while, alone and followed by a look for a name
/// there in another letter case, as a save that writes a table and then opens another one named in other case. The
/// last case writes a new file each time, as an export of many files into one folder, whose name is looked for in
/// every case before it is written.
void LookAfterOwnWrite(benchmark::State& state)
{
    const FilledFolder& folder = FilledFolder::OfSize(5000);
    const bool look = state.range(0) == 1;
    const bool fresh = state.range(0) == 2;
    state.SetLabel(look ? "write and look in other case" : fresh ? "write a new file" : "write alone");
    const QString written = folder.Path("zapis.txt");
    const QString name = folder.Path("UKAZKA.ZRN");
    int made = 0;
    for (auto _ : state) {
        WriteFileSafely(fresh ? folder.Path(QString("novy_%1.txt").arg(made++)) : written, "x");
        if (look)
            benchmark::DoNotOptimize(FileExists(name));
    }
}
BENCHMARK(LookAfterOwnWrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kib
