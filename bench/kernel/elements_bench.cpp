/*
 * Measures what it costs to create, free, save and load a root with many integer children, and to
 * read a property by its name. Numbers builds the tree for most of the cases. Where it is called
 * inside the timed loop, building counts in the result.
 */
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/register.h"
#include "kernel/values/type_elements.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

Owned<TOwnerEntity> Numbers(int64_t count)
{
    RegisterKernel();
    Owned<TOwnerEntity> root = New<TOwnerEntity>();
    // The children hold 0 to count - 1 in order. The counter is an int, which is ample for the
    // million that Sizes asks for.
    for (int i = 0; i < count; ++i)
        root->Add<TIntegerElement>(i);
    return root;
}

void CreateAndFree(benchmark::State& state)
{
    // The temporary owner dies at the end of this statement, so freeing the whole tree is part of
    // the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(Numbers(state.range(0)).Get());
}

void FreeOneByOneFromTheFront(benchmark::State& state)
{
    for (auto _ : state) {
        const auto root = Numbers(state.range(0));
        // Ends only because Free takes the child out of its owner. Every pass removes the element
        // at place 0, the worst place if the rest had to be moved up.
        while (!root->NoElements())
            root->Get(0)->Free();
    }
}

/// As a damaged model file can list it: one child, again and again. Freeing is linear in the places.
void FreeARepeatedChild(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        RegisterKernel();
        Owned<TOwnerEntity> root = New<TOwnerEntity>();
        auto* child = root->Add<TIntegerElement>(1);
        // Starts at 1 since Add has already filled the first place, so the root lists the child
        // exactly range(0) times.
        for (int64_t i = 1; i < state.range(0); ++i)
            root->AddElement(child);
        state.ResumeTiming();
        // The building above is paused, so releasing the root with all its places is what gets
        // timed.
        root = nullptr;
    }
}

void Save(benchmark::State& state)
{
    const QTemporaryDir folder;
    const auto root = Numbers(state.range(0));
    for (auto _ : state)
        SaveModel(*root, folder.filePath("model.zrn"));
}

void LoadAndFree(benchmark::State& state)
{
    const QTemporaryDir folder;
    // The model is saved once before the loop. Each pass then times a load together with the
    // release of the loaded tree.
    SaveModel(*Numbers(state.range(0)), folder.filePath("model.zrn"));
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadModel(folder.filePath("model.zrn")).Get());
}

void ReadByName(benchmark::State& state, const QString& name)
{
    const auto tool = New<TSave>();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool->GetPropertyLongIntByName(name));
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(CreateAndFree)->Apply(Sizes);
BENCHMARK(FreeOneByOneFromTheFront)->Apply(Sizes);
BENCHMARK(FreeARepeatedChild)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Apply(Sizes);
BENCHMARK(LoadAndFree)->Apply(Sizes);
// Two names on the same class show how far the lookup time depends on which property is asked for.
BENCHMARK_CAPTURE(ReadByName, FirstProperty, "ID");
BENCHMARK_CAPTURE(ReadByName, LateProperty, "Level");

} // namespace
} // namespace kib
