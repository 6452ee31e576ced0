#include "app/forest/register.h"
#include "app/forest/tree/all.h"
#include "app/storage/rows/plan_tables.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr int kCompartments = 500;
constexpr auto kColors = TVcetneBarev::VcetneBarvy1;

/// 112 species rows in 28 stand groups.
Owned<TOddeleni> MakeCompartment()
{
    RegisterForest();
    Owned<TOddeleni> compartment = New<TOddeleni>();
    for (const char* letter : {"A", "B", "C", "D"}) {
        TDilec* subCompartment = compartment->DilecMN()->AddNew();
        subCompartment->SetDIL(letter);
        TPorost* stand = subCompartment->PorostMN()->AddNew();
        stand->SetPropertyStringByName("POR", "a");
        for (int age = 1; age <= 7; ++age) {
            TPorostniSkupina* group = stand->PorostniSkupinaMN()->AddNew();
            group->SetPropertyStringByName("PSK", QString::number(age));
            TEtaz* storey = group->EtazMN()->AddNew();
            storey->SetPropertyStringByName("ETAZ", QString::number(age));
            storey->FVEK = age * 10;
            storey->FTV_P = age % 2;
            for (const char* code : {"SM", "BK", "BO", "MD"})
                storey->DrevinaMN()->AddNew()->SetPropertyStringByName("DR_ZKR", code);
        }
    }
    return compartment;
}

struct Plan {
    explicit Plan(const benchmark::State& state)
        : tables(PlanForm(state.range(0)) == PlanForm::Paradox
                     ? Database::Paradox(folder.path())
                     : Database::Sqlite(folder.filePath("plan.s3db"), SqliteMode::Create))
    {
        CreatePlanTables(*tables.GetDatabase());
    }

    void Fill()
    {
        const Owned<TOddeleni> compartment = MakeCompartment();
        Transaction transaction(*tables.GetDatabase());
        for (int number = 1; number <= kCompartments; ++number) {
            compartment->SetODD(number);
            tables.UlozOddeleni(*compartment, kColors);
        }
        transaction.Commit();
        tables.Close();
    }

    QTemporaryDir folder;
    PlanTables tables;
};

void SavePlan(benchmark::State& state)
{
    Plan plan(state);
    for (auto _ : state)
        plan.Fill();
}

void WalkPlan(benchmark::State& state)
{
    Plan plan(state);
    plan.Fill();
    for (auto _ : state) {
        for (const StoredCompartment& row : plan.tables.Compartments())
            benchmark::DoNotOptimize(plan.tables.NactiOddeleni(row, kColors));
    }
}

void RewriteOneCompartment(benchmark::State& state)
{
    Plan plan(state);
    plan.Fill();
    const Owned<TOddeleni> compartment = plan.tables.NactiOddeleniDleCisla("250", kColors);
    compartment->NastavBylEditovan();
    for (auto _ : state)
        plan.tables.UlozZnovuOddeleni(*compartment, kColors);
}

void InBothForms(benchmark::internal::Benchmark* run)
{
    run->ArgName("form")
        ->Arg(int(PlanForm::Paradox))
        ->Arg(int(PlanForm::Sqlite))
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(SavePlan)->Apply(InBothForms)->Iterations(1);
BENCHMARK(WalkPlan)->Apply(InBothForms)->Iterations(1);
BENCHMARK(RewriteOneCompartment)->Apply(InBothForms)->Iterations(5);

} // namespace
} // namespace kib
