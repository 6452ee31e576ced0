/*
 * Measures how fast a forest plan of 500 compartments is saved, read back and rewritten, as a
 * Paradox folder and as an SQLite file. The benchmark argument, cast to PlanForm, picks the form.
 * Plan works on bare PlanTables, while UnitPlan goes through a whole TLesniCelek, so the time of
 * opening the unit is counted too. Both are filled by SaveCompartments, and the reading and
 * rewriting benchmarks fill the plan before their timed loop.
 */
#include "app/forest/register.h"
#include "app/forest/tree/all.h"
#include "app/storage/rows/plan_tables.h"
#include "tests/support/test_unit.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr int kCompartments = 500;
constexpr auto kColors = TVcetneBarev::VcetneBarvy1;

/// 112 species rows in 28 stand groups.
Owned<TOddeleni> MakeCompartment()
{
    // Registration comes before the first New of a forest class and is repeated on each call, so
    // no benchmark depends on another having run first.
    RegisterForest();
    Owned<TOddeleni> compartment = New<TOddeleni>();
    for (const char* letter : {"A", "B", "C", "D"}) {
        TDilec* subCompartment = compartment->DilecMN()->AddNew();
        subCompartment->SetDIL(letter);
        TPorost* stand = subCompartment->PorostMN()->AddNew();
        stand->SetPropertyStringByName("POR", "a");
        // Seven ages in each of four subcompartments give the 28 groups, and four species in each
        // give 4 * 7 * 4 = 112 rows. Age 3, for example, gets FVEK 30 and FTV_P 1.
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

void SaveCompartments(PlanTables& tables)
{
    // The tree is built once and saved under 500 numbers, so a full plan holds 500 * 112 = 56,000
    // species rows.
    const Owned<TOddeleni> compartment = MakeCompartment();
    // One transaction spans all 500 saves, so the cost of a commit is paid once and not per
    // compartment.
    Transaction transaction(*tables.GetDatabase());
    for (int number = 1; number <= kCompartments; ++number) {
        compartment->SetODD(number);
        tables.UlozOddeleni(*compartment, kColors);
    }
    transaction.Commit();
}

// The folder must stay declared before the tables: its path is used to open them, and in
// destruction the tables go first, while their files still exist.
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
        SaveCompartments(tables);
        // Closing is part of the measured save. WalkPlan and RewriteOneCompartment go on to use
        // the same tables object after it.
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
    // Any number from 1 to 500 would be found. The compartment is read once, so the loop times the
    // saving alone.
    const Owned<TOddeleni> compartment = plan.tables.NactiOddeleniDleCisla("250", kColors);
    compartment->NastavBylEditovan();
    for (auto _ : state)
        plan.tables.UlozZnovuOddeleni(*compartment, kColors);
}

/// The same plan as a forest unit works on it, with its decree database and code tables.
struct UnitPlan {
    explicit UnitPlan(const benchmark::State& state) : files(PlanForm(state.range(0))) {}

    void Fill() const
    {
        // The unit lives only inside this call, so a timed Fill covers opening it, saving the plan
        // and releasing it.
        const Owned<TLesniCelek> unit = test::UnitOn(files.Folder());
        SaveCompartments(unit->LOvr98vd()->WritablePlan());
    }

    test::PlanProgramFolder program;
    test::EmptyPlan files;
};

void OpenAndSaveUnit(benchmark::State& state)
{
    const UnitPlan plan(state);
    for (auto _ : state)
        plan.Fill();
}

void OpenAndWalkUnit(benchmark::State& state)
{
    const UnitPlan plan(state);
    plan.Fill();
    for (auto _ : state) {
        const Owned<TLesniCelek> unit = test::UnitOn(plan.files.Folder());
        unit->nactiPrvniOddeleni();
        unit->LoadCodeBooks(false);
        while (!unit->KonecOddeleni())
            unit->nactiOddeleni(false);
        // Reports FODD of the compartment that is current when the walk ends, as a check on how
        // far it came.
        state.counters["last"] = unit->LHC()->Oddeleni()->FODD;
    }
}

void InBothForms(benchmark::internal::Benchmark* run)
{
    run->ArgName("form")
        ->Arg(int(PlanForm::Paradox))
        ->Arg(int(PlanForm::Sqlite))
        ->Unit(benchmark::kMillisecond);
}

// SavePlan is held to one iteration because a second Fill would save numbers 1 to 500 again, into
// a plan that is no longer empty.
BENCHMARK(SavePlan)->Apply(InBothForms)->Iterations(1);
BENCHMARK(WalkPlan)->Apply(InBothForms)->Iterations(1);
BENCHMARK(OpenAndSaveUnit)->Apply(InBothForms)->Iterations(1);
BENCHMARK(OpenAndWalkUnit)->Apply(InBothForms)->Iterations(1);
BENCHMARK(RewriteOneCompartment)->Apply(InBothForms)->Iterations(5);

} // namespace
} // namespace kib
