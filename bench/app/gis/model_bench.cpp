// Building the map model as an import does. Every one of these should grow linearly.

#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

void CreateStandGroups(benchmark::State& state)
{
    for (auto _ : state) {
        const Owned<Tgis_ForestModel> forest = New<Tgis_ForestModel>();
        for (int i = 0; i < state.range(0); ++i)
            forest->CreateSkupina(1, 1, i / 20, QChar(u'A' + i / 5 % 4), "a", QString::number(i % 5));
    }
}
BENCHMARK(CreateStandGroups)->Arg(5'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

/// Each parcel is created, found again and moved to another group.
void CreateFindAndMoveParcels(benchmark::State& state)
{
    for (auto _ : state) {
        const Owned<Tgis_ParcelModel> cadastre = New<Tgis_ParcelModel>();
        cadastre->CreateKatastrCislo(1);
        Tgis_SkupinaParcel* other = cadastre->CreateSkupinaParcelCislo(2);
        cadastre->CreateSkupinaParcelCislo(1);
        for (int i = 0; i < state.range(0); ++i)
            cadastre->CreateParcelaCislo(i / 4, i % 4, -1);
        for (int i = 0; i < state.range(0); ++i)
            cadastre->GetParcelaCislo(i / 4, i % 4, -1)->SetSkupinaParcel(other);
    }
}
BENCHMARK(CreateFindAndMoveParcels)->Arg(12'500)->Arg(50'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
