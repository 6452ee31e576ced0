/*
 * Times building, sorting and searching a forest set of rows. MakeRows fills it in scattered key
 * order, so that sorting has real work; the searches run on a set sorted once beforehand, outside
 * the timing.
 */
#include "app/forest/base/forest_set.h"
#include "kernel/reflection/publisher.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

KIB_FOREST_SET(TRowMN, TObecnyLesniPrvek, "ROW");
KIB_PUBLISH(TRowMN, "Bench") {}

/// Rows with cell marks, their keys scattered.
Owned<TRowMN> MakeRows(int count)
{
    Owned<TRowMN> rows = New<TRowMN>();
    for (int i = 0; i < count; ++i) {
        // 7919 is prime and divides none of the counts used here, so each key from 0 to count - 1
        // comes up once: with 6,000 rows the keys start 0, 1919, 3838.
        const int key = int(i * 7919LL % count);
        TObecnyLesniPrvek* row = rows->AddNew(QString::number(key));
        row->FRId = key;
        row->VlastnostiMNCreate();
        row->SetBarva("RId", i % 10 == 0 ? clAqua : clInfoBk);
    }
    return rows;
}

void BuildRowsWithMarks(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeRows(60'000)->SumaPodleProperty("RId"));
}
BENCHMARK(BuildRowsWithMarks)->Unit(benchmark::kMillisecond);

void SortTwice(benchmark::State& state)
{
    const Owned<TRowMN> rows = MakeRows(int(state.range()));
    // Alternating the property keeps either sort from finding the rows already in its own order.
    for (auto _ : state) {
        rows->setridPodlePropertyString("Name", true);
        rows->setridPodlePropertyLongInt("RId", false);
    }
}
BENCHMARK(SortTwice)->Arg(6'000)->Arg(60'000)->Unit(benchmark::kMillisecond);

void SearchSorted(benchmark::State& state)
{
    const Owned<TRowMN> rows = MakeRows(13'000);
    rows->setridPodlePropertyLongInt("RId", true);
    const QString property = "RId";
    for (auto _ : state) {
        // Each key sought exists; the reported time covers all 100,000 lookups.
        for (int i = 0; i < 100'000; ++i)
            benchmark::DoNotOptimize(
                rows->GetNejblizsiPrvekPodleSetridenePropertyLongInt(property, i % 13'000));
    }
}
BENCHMARK(SearchSorted)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
