#include "app/codelists/books/code_books.h"
#include "app/codelists/books/owners.h"
#include "app/forest/tree/all.h"
#include "app/storage/rows/plan_tables.h"
#include "app/storage/unit/unit_owners.h"
#include "tests/support/test_unit.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr int kOwnersPerCompartment = 4;

/// Four stands, each of its own owner and with one stand group of one species.
Owned<TOddeleni> CompartmentOfOwners(int number)
{
    Owned<TOddeleni> compartment = New<TOddeleni>();
    compartment->SetODD(number);
    for (int i = 0; i < kOwnersPerCompartment; ++i) {
        TDilec* subCompartment = compartment->DilecMN()->AddNew();
        subCompartment->SetDIL(QString(QChar(u'A' + i)));
        TPorost* stand = subCompartment->PorostMN()->AddNew();
        stand->SetPropertyStringByName("POR", "a");
        stand->FMAJ_DRUH = 3;
        stand->FMAJ_KOD = QString::number(number * kOwnersPerCompartment + i);
        TPorostniSkupina* group = stand->PorostniSkupinaMN()->AddNew();
        group->SetPropertyStringByName("PSK", "1");
        group->SetPropertyStringByName("PSK_P", "2,5");
        TEtaz* storey = group->EtazMN()->AddNew();
        storey->SetPropertyStringByName("ETAZ", "1");
        TDrevina* species = storey->DrevinaMN()->AddNew();
        species->SetPropertyStringByName("DR_ZKR", "SM");
        species->SetPropertyStringByName("DR_ZAS_CEL", "500");
    }
    return compartment;
}

/// The owner list of a plan of that many owners, each holding one stand: the walk of every compartment, the
/// merging of the list that was there, its sorting. The old list holds each owner once already.
void OwnerList(benchmark::State& state)
{
    const int owners = int(state.range(0));
    const test::PlanProgramFolder program;
    const test::EmptyPlan files(PlanForm::Sqlite);
    {
        const Owned<TLesniCelek> unit = test::UnitOn(files.Folder());
        PlanTables& tables = unit->LOvr98vd()->WritablePlan();
        Transaction transaction(*tables.GetDatabase());
        for (int number = 0; number < owners / kOwnersPerCompartment; ++number)
            tables.UlozOddeleni(*CompartmentOfOwners(number), TVcetneBarev::BezBarvy1);
        transaction.Commit();
    }
    for (auto _ : state) {
        const Owned<TLesniCelek> unit = test::UnitOn(files.Folder());
        NactiSeznamMajitelu(*unit);
        NactiSeznamMajitelu(*unit);
        state.counters["owners"] = unit->CiselZarno()->majetkyMN()->Count();
    }
}

BENCHMARK(OwnerList)->Arg(1250)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
