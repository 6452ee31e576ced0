#pragma once

#include "app/forest/tree/all.h"
#include "tests/support/test_unit.h"

#include <utility>
#include <vector>

/// A plan for the statistics: compartments of stand groups with one storey each.
namespace kib::test {

struct StoreyValues {
    const char* group;
    double groupArea;
    std::vector<std::pair<const char*, const char*>> values;
    /// The tending volume of its one species, m³.
    const char* tendingVolume = "0";
};

/// Compartments each of one sub-compartment "A" and stand "a"; the stand groups and their one storey as
/// given.
inline void FillStatisticsPlan(const QString& folder, const std::vector<std::vector<StoreyValues>>& compartments)
{
    const Owned<TLesniCelek> unit = UnitOn(folder);
    unit->LHC()->FRId = 1;
    unit->LHC()->FLHC_KOD = 417;
    PlanTables& plan = unit->LOvr98vd()->WritablePlan();
    Transaction transaction(*plan.GetDatabase());
    unit->ulozSe();
    int number = 0;
    for (const std::vector<StoreyValues>& groups : compartments) {
        Owned<TOddeleni> compartment = New<TOddeleni>();
        compartment->SetODD(++number);
        TPorost* stand = AddFilled(AddFilled(compartment->DilecMN(), "DIL", "A")->PorostMN(), "POR", "a");
        for (const StoreyValues& values : groups) {
            TPorostniSkupina* group = AddFilled(stand->PorostniSkupinaMN(), "PSK", values.group);
            group->SetPropertyFloatByName("Plocha", values.groupArea);
            TEtaz* storey = AddFilled(group->EtazMN(), "ETAZ", "1");
            for (const char* property : {"PRO_P", "PRO_POC", "TV_P", "TV_POC", "TO_P"})
                storey->SetPropertyStringByName(property, "0");
            for (const auto& [property, value] : values.values)
                storey->SetPropertyStringByName(property, value);
            TDrevina* species = AddFilled(storey->DrevinaMN(), "DR_ZKR", "SM");
            species->SetPropertyStringByName("DR_TV", values.tendingVolume);
            species->SetPropertyStringByName("GEN_KLAS", "A");
        }
        plan.UlozOddeleni(*compartment, TVcetneBarev::VcetneBarvy1);
    }
    transaction.Commit();
}

inline void RunStatistics(TLesniCelek& unit, const QString& tables)
{
    unit.CallMethodByName("smazVypocty");
    unit.CallMethodByName("ZapniVypocty", {tables});
    unit.CallMethodByName("ProvedVypocty");
    unit.CallMethodByName("UlozVypocty");
}

} // namespace kib::test
