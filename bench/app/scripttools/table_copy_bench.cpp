/*
 * Fills a Paradox table in a temporary folder and times copying it into SQLite and into dBase.
 * MakeTable prepares the source outside the timing and returns its path.
 */
#include "app/scripttools/data/table_copy.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/sqlite.h"
#include "platform/dataset/transaction.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace kib {
namespace {

QString MakeTable(const QTemporaryDir& folder, int rows)
{
    const DatabasePtr database = Database::Paradox(folder.path());
    database->CreateTable(
        {.name = "PS", .columns = {IntegerColumn("ID"), TextColumn("PSK", 8), FloatColumn("PSK_P")}});
    Dataset table(database, "PS");
    table.Open();
    // One transaction holds all the rows; they count only once Commit has run, so it must come
    // before the path is returned.
    Transaction transaction(*database);
    for (int i = 0; i < rows; ++i) {
        table.Append();
        table["ID"].SetInteger(i);
        table["PSK"].SetString(" 12");
        table["PSK_P"].SetFloat(i / 100.0);
        table.Post();
    }
    transaction.Commit();
    return folder.filePath("PS.DB");
}

void ToSqlite(benchmark::State& state)
{
    // Declared first and so destroyed last: the connection is closed before the folder with its
    // file is removed.
    const QTemporaryDir folder;
    const QString table = MakeTable(folder, state.range());
    SqliteConnection database(folder.filePath("plan.s3db"), SqliteMode::Create);
    for (auto _ : state) {
        Transaction transaction(database);
        CopyParadoxToSqlite(table, database, "ps");
        transaction.Commit();
    }
}
BENCHMARK(ToSqlite)->Arg(50'000)->Arg(500'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The copy goes beside its source, PS.DBF next to PS.DB.
void ToDBase(benchmark::State& state)
{
    const QTemporaryDir folder;
    const QString table = MakeTable(folder, state.range());
    for (auto _ : state)
        CopyParadoxToDBase(table, folder.filePath("PS.DBF"));
}
BENCHMARK(ToDBase)->Arg(50'000)->Arg(500'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
