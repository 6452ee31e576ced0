/*
 * Times copying one unit of 100,000 species rows between two central databases, and psql running
 * equivalent inserts as its peer. CopyFixture makes both databases and fills the source; each pass
 * empties the second one off the clock before writing to it. Both cases are skipped with the
 * reason when the test database is not available.
 */
#include "app/codelists/central/central_units.h"
#include "tests/support/central_database.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr int kRows = 100'000;

/// A unit of the central plan database with one storey of kRows species rows, and a second database.
struct CopyFixture {
    // Integer division spreads the rows over ODD 0 to 100: row 999 gets 0, row 1000 gets 1 and row
    // 100,000 alone gets 100. The 'D' || n keeps each row distinct.
    CopyFixture()
    {
        source.Sql(
            "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, ETAT_TO, ETAT_TC) VALUES (417, 0, 'Les', 1, 2);"
            "INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, ZAST, "
            "DR_ZAS_CEL, DR_KVAL) SELECT 417, 0, n / 1000, 1, 'a', '1', '1', '1', 'D' || n, 50, n, 'A' "
            "FROM generate_series(1, " +
            QString::number(kRows) + ") AS n");
    }
    void EmptySecond() const { second.Sql("TRUNCATE LHC, DREVINA"); }

    const test::CentralDatabase source;
    const test::CentralDatabase second{true};
};

/// "Kopíruj LHC" of kRows rows into the second database, committed every 100 rows.
void CentralCopyUnit(benchmark::State& state)
{
    if (const QString missing = test::CentralDatabase::Missing(); !missing.isEmpty()) {
        state.SkipWithError(missing.toStdString().c_str());
        return;
    }
    const CopyFixture fixture;
    // Declared after the fixture, so both connections are destroyed before the databases they use.
    CentralConnection from, to;
    from.Connect(fixture.source.TestLogin());
    to.Connect(fixture.second.TestLogin());
    for (auto _ : state) {
        state.PauseTiming();
        fixture.EmptySecond();
        state.ResumeTiming();
        const CopyCount count = CopyUnit(from, "417", "0", to, {"500", "0", ""}, {});
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
BENCHMARK(CentralCopyUnit)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The peer: psql -f of the same inserts, committed every 100.
void PsqlInserts(benchmark::State& state)
{
    if (const QString missing = test::CentralDatabase::Missing(); !missing.isEmpty()) {
        state.SkipWithError(missing.toStdString().c_str());
        return;
    }
    const CopyFixture fixture;
    const test::TempFolder folder;
    QByteArray script = "BEGIN;\nINSERT INTO LHC VALUES (500, 0, 'Les', NULL, NULL, 1, 2);\n";
    for (int n = 1; n <= kRows; ++n) {
        // There is no column list, so the values and NULLs must follow the order of the table's
        // columns; the data matches what CopyFixture selects.
        script += "INSERT INTO DREVINA VALUES (500, 0, " + QByteArray::number(n / 1000) +
                  ", 1, 'a', '1', '1', '1', 'D" + QByteArray::number(n) +
                  "', NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL, NULL, NULL, " + QByteArray::number(n) +
                  ", 'A', NULL, NULL, NULL);\n";
        // At the last row this opens an empty transaction, which the COMMIT after the loop closes.
        if (n % 100 == 0)
            script += "COMMIT;\nBEGIN;\n";
    }
    script += "COMMIT;\n";
    const QString file = folder.Write("inserts.sql", script);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.EmptySecond();
        state.ResumeTiming();
        QProcess psql;
        // With ON_ERROR_STOP psql stops at the first failed statement and exits with an error;
        // otherwise it would go on and could return 0. The -X keeps a user's psqlrc out.
        psql.start("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                            qEnvironmentVariable("KIB_TEST_POSTGRES_PORT"), "-U", "kib", "-d",
                            fixture.second.Name(), "-f", file});
        psql.waitForFinished(-1);
        if (psql.exitCode() != 0)
            state.SkipWithError(psql.readAllStandardError().toStdString().c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
BENCHMARK(PsqlInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kib
