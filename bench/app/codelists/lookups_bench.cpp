/*
 * Times a hundred thousand lookups of a text by its integer key, passed as a string, once on a
 * Paradox table and once on an SQLite one. The table is filled before the timed loop.
 */
#include "app/codelists/tables/lookups.h"
#include "platform/dataset/dataset.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

/// As many as there are cadastral territories.
constexpr int kRows = 13000;

void HundredThousandLookUps(benchmark::State& state)
{
    const QTemporaryDir folder;
    state.SetLabel(state.range() ? "SQLite" : "Paradox");
    const DatabasePtr database = state.range()
                                     ? Database::Sqlite(folder.filePath("a.s3db"), SqliteMode::Create)
                                     : Database::Paradox(folder.path());
    database->CreateTable({"KU6", {IntegerColumn("Kod"), TextColumn("POPIS", 40)}, "Kod"});
    Dataset table(database, "KU6");
    table.Open();
    Transaction transaction(*database);
    for (int row = 0; row < kRows; ++row) {
        table.Append();
        table["Kod"].SetInteger(600000 + row);
        table["POPIS"].SetString("Lhota " + QString::number(row));
        table.Post();
    }
    transaction.Commit();

    for (auto _ : state) {
        // 7919 shares no factor with 13000, so the keys jump about, yet 13000 lookups in a row
        // touch each row once: i = 2 gives 15838 % 13000 = 2838, key 602838.
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(
                HodnotaZCiselniku(&table, "Kod", QString::number(600000 + i * 7919 % kRows), "POPIS"));
    }
}

BENCHMARK(HundredThousandLookUps)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
