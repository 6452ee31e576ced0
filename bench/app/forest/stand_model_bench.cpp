/*
 * Builds a forest unit compartment by compartment, computes the stocks of each storey, and reports
 * the time and the heap growth after the first compartment. Each compartment is filled from the
 * top down, and a storey's species rows must be in place before its stocks are computed. All
 * compartments of one iteration go into the same unit.
 */
#include "app/forest/areas/group_areas.h"
#include "app/forest/register.h"
#include "app/forest/stock/storey_stock.h"
#include "app/forest/tree/all.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace kib {
namespace {

// With one storey of three species rows in each group, a compartment has 20 x 3 = 60 rows.
constexpr int kGroupsPerCompartment = 20;

/// Three species rows, one of them with a stock entered by hand.
void FillStorey(TEtaz& storey)
{
    storey.FVEK = 90;
    storey.FZAKM = 9;
    storey.FM_Z_ZASOBY = 4;
    storey.FETAZ_PS = 1;
    storey.FTO_P = 0.3;
    storey.VlastnostiMNCreate();
    for (const auto& [species, share] : {std::pair{"SM", 60}, {"BK", 30}, {"MD", 10}}) {
        TDrevina& row = *storey.DrevinaMN()->AddNew();
        row.SetDR_ZKR(species);
        row.FZAST = share;
        row.FVYSKA = 27;
        row.FTLOUSTKA = 31;
        row.FDR_ZAS_HA2 = 50;
        row.VlastnostiMNCreate();
        // Only the MD row has share 10, so it marks DR_ZAS_HA while SM and BK mark ZAST.
        row.SetBarva(share == 10 ? "DR_ZAS_HA" : "ZAST", clAqua);
    }
}

void BuildAndRecomputeCompartment(TLHC& unit, int number)
{
    TOddeleni& compartment = *unit.OddeleniMN()->AddNew(QString::number(number));
    TPorost& stand = *compartment.DilecMN()->AddNew("A")->PorostMN()->AddNew("a");
    for (int i = 0; i < kGroupsPerCompartment; ++i) {
        TPorostniSkupina& group = *stand.PorostniSkupinaMN()->AddNew(QString::number(i));
        TEtaz& storey = *group.EtazMN()->AddNew("9");
        FillStorey(storey);
        vypoctiZasoby(storey);
        SetPSK_P_VOQ(group, 2.5);
    }
}

/// A thousand compartments in turn are 60,000 species rows. The heap should not grow after the first.
void BuildAndRecomputePlan(benchmark::State& state)
{
    RegisterForest();
    const auto heap = [] { return static_cast<double>(mallinfo2().uordblks); };
    for (auto _ : state) {
        const Owned<TLHC> unit = New<TLHC>();
        BuildAndRecomputeCompartment(*unit, 1);
        // Taken after compartment 1, so that what is allocated once on first use does not count as
        // growth.
        const double heapAfterFirst = heap();
        for (int number = 2; number <= state.range(0); ++number)
            BuildAndRecomputeCompartment(*unit, number);
        state.counters["heap_growth_kB"] = (heap() - heapAfterFirst) / 1024;
    }
}

BENCHMARK(BuildAndRecomputePlan)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
