/*
 * Measures writing, reading and searching a table of 60,000 rows and 130 columns in Paradox, dBase
 * and SQLite. WideTable creates the empty table in a temporary folder, Fill writes its rows, and
 * the benchmarks then work on the public dataset. Fill leaves the dataset closed, so a reader has
 * to open it again.
 */
#include "platform/dataset/dataset.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr int kRows = 60000;
constexpr int kColumns = 130;

/// A table as wide as the widest of a plan, in the store that the benchmark's argument names.
class WideTable {
public:
    explicit WideTable(benchmark::State& state)
    {
        const auto kind = StoreKind(state.range());
        // The labels are indexed by the raw argument, so their order must match StoreKind, and the
        // argument must stay within 0 to 2.
        state.SetLabel(std::array{"Paradox", "dBase", "SQLite"}[state.range()]);
        database_ = kind == StoreKind::Sqlite
                        ? Database::Sqlite(folder_.filePath("a.s3db"), SqliteMode::Create)
                    : kind == StoreKind::Paradox ? Database::Paradox(folder_.path())
                                                 : Database::DBase(folder_.path());
        TableSchema schema{"wide", {IntegerColumn("VAZBA"), IntegerColumn("ID")}, "VAZBA;ID"};
        for (int column = 2; column < kColumns; ++column) {
            const QString name = "C" + QString::number(column);
            // The kind follows column % 4, and Fill picks its values by the same remainder, so the
            // two must change together. Columns 2 to 129 give 32 texts, 32 floats and 64 integers.
            schema.columns.push_back(column % 4 == 0   ? TextColumn(name, 6)
                                     : column % 4 == 1 ? FloatColumn(name)
                                                       : IntegerColumn(name));
        }
        database_->CreateTable(schema);
        rows.SetTable(database_, "wide");
        rows.SetOrder("VAZBA;ID");
    }

    void Fill()
    {
        const QString text = "3K1";
        Transaction transaction(*database_);
        rows.Open();
        for (int row = 0; row < kRows; ++row) {
            rows.Append();
            // Four rows share one VAZBA and ID is unique: row 7 gets the key (1, 7). The rows are
            // thus appended in key order.
            rows.FieldAt(0).SetInteger(row / 4);
            rows.FieldAt(1).SetInteger(row);
            const FieldValue values[] = {text, row * 0.25, row, row % 100};
            for (int column = 2; column < kColumns; ++column)
                rows.FieldAt(column).SetValue(values[column % 4]);
            rows.Post();
        }
        transaction.Commit();
        rows.Close();
    }

private:
    QTemporaryDir folder_;
    DatabasePtr database_;

public:
    // Declared after the folder and the database so that it is destroyed before them, while the
    // table's files still exist.
    Dataset rows;
};

void WriteWideTable(benchmark::State& state)
{
    WideTable table(state);
    for (auto _ : state)
        table.Fill();
}

void ReadWideTable(benchmark::State& state)
{
    WideTable table(state);
    table.Fill();
    for (auto _ : state) {
        for (table.rows.Open(); !table.rows.Eof(); table.rows.Next()) {
            for (int column = 0; column < kColumns; ++column)
                benchmark::DoNotOptimize(table.rows.FieldAt(column).Value());
        }
        table.rows.Close();
    }
}

void SearchAndRange(benchmark::State& state)
{
    WideTable table(state);
    table.Fill();
    table.rows.Open();
    int row = 0;
    for (auto _ : state) {
        // 7919 has no common factor with 60,000, so the 20,000 iterations visit different rows,
        // far apart. The first is row 7919 with the key (1979, 7919), and its range holds the four
        // rows 7916 to 7919.
        row = (row + 7919) % kRows;
        benchmark::DoNotOptimize(table.rows.FindKey({row / 4, row}));
        table.rows.SetRange({row / 4});
        benchmark::DoNotOptimize(table.rows.RecordCount());
        // The range is lifted so that the next FindKey searches the whole table.
        table.rows.CancelRange();
    }
}

// One iteration only, because a second Fill would append the same keys again.
BENCHMARK(WriteWideTable)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWideTable)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchAndRange)->DenseRange(0, 2)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kib
