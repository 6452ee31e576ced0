/*
 * Builds a forest unit of a given number of species rows and times changing one value in those
 * rows that meet a condition.
 */
#include "app/queries/register.h"
#include "app/queries/row/query_row.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

/// One compartment of stands with ten groups, each of one storey with four species.
Owned<TLHC> UnitOf(int speciesRows)
{
    Owned<TLHC> unit = New<TLHC>();
    TPorostMN& stands = *unit->OddeleniMN()->AddNew("1")->DilecMN()->AddNew("A")->PorostMN();
    for (int made = 0; made < speciesRows; made += 4) {
        // A pass adds four rows, so a new stand comes every ten passes.
        TPorost* stand = made % 40 == 0 ? stands.AddNew() : stands.GetAktualniPrvek();
        TEtaz& storey = *stand->PorostniSkupinaMN()->AddNew()->EtazMN()->AddNew();
        // FVEK runs 0, 4, up to 116 and starts again, so 19 of 30 storeys are over 40; of each
        // one's shares, 55 and 25 are over 20.
        storey.FVEK = made % 120;
        for (const int share : {55, 25, 15, 5})
            storey.DrevinaMN()->AddNew()->FZAST = share;
    }
    return unit;
}

void ChangeByCondition(benchmark::State& state)
{
    RegisterQueries();
    const Owned<TLHC> unit = UnitOf(static_cast<int>(state.range(0)));
    const Owned<TLHCPrezCele> row = New<TLHCPrezCele>(unit.Get());
    for (auto _ : state)
        row->ZmenHodnotyPodlePodminek("(VEK > 40) and (ZAST > 20)", "VYSKA", "25");
}
BENCHMARK(ChangeByCondition)->Arg(5600)->Arg(56000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
