#include "script/command_line.h"
#include "script/register.h"
#include "script/selectors.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

/// bench/run compares its one pass with the same loop in CPython.
void LoopPasses(benchmark::State& state)
{
    RegisterScript();
    const Owned<TWorld> world = New<TWorld>();
    const Owned<TCommandLine> interpreter = New<TCommandLine>(world.Get());
    interpreter->SetLines(
        {"s: INTEGER", QString("FOR i = 1 TO %1").arg(state.range(0)), "s = {s + i MOD 7}", "END"});
    for (auto _ : state)
        interpreter->DoIt();
}
BENCHMARK(LoopPasses)->Arg(250'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void SelectAll(benchmark::State& state)
{
    const Owned<TOwnerEntity> root = New<TOwnerEntity>();
    for (int i = 0; i < state.range(0); ++i)
        root->AddNamed<TOwnerElement>(QString::number(i));
    const Owned<TAllSelector> selector = New<TAllSelector>();
    selector->FCondition = "CLASS(TOwnerElement) AND NOT (Name ENDSTEXT '7')";
    selector->SetInput(root);
    for (auto _ : state) {
        selector->DoIt();
        Free(selector->GetOutput());
    }
}
BENCHMARK(SelectAll)->Arg(50'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
