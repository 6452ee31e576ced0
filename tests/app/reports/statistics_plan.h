#pragma once

#include "app/forest/tree/all.h"
#include "tests/support/test_unit.h"

#include <functional>
#include <span>
#include <utility>
#include <vector>

/// A plan for the statistics: compartments of stand groups with one storey each.
namespace kib::test {

struct StoreyValues {
    const char* group;
    double groupArea;
    std::vector<std::pair<const char*, const char*>> values;
    /// The tending volume of each of its species, m³.
    const char* tendingVolume = "0";
    /// A storey that follows one of the same group is a further storey of that group.
    const char* storey = "1";
    /// Spruce, then beech and oak.
    int species = 1;
    /// Sets what a test needs of each of its species.
    std::function<void(TDrevina& species)> speciesValues = {};
    /// Set on the stand group when this storey begins it.
    std::vector<std::pair<const char*, const char*>> groupValues = {};
};

/// Sets what a test needs of the one stand of a compartment, counted from 1.
using StandValues = std::function<void(TPorost& stand, int compartment)>;

/// Compartments each of one sub-compartment "A" and stand "a"; the stand groups and their storeys as given.
inline void FillStatisticsPlan(const QString& folder,
                               const std::vector<std::vector<StoreyValues>>& compartments,
                               const StandValues& standValues = {})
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
        if (standValues)
            standValues(*stand, number);
        TPorostniSkupina* group = nullptr;
        const char* groupName = nullptr;
        for (const StoreyValues& values : groups) {
            if (!group || qstrcmp(groupName, values.group) != 0) {
                groupName = values.group;
                group = AddFilled(stand->PorostniSkupinaMN(), "PSK", values.group);
                group->SetPropertyFloatByName("Plocha", values.groupArea);
                for (const auto& [property, value] : values.groupValues)
                    group->SetPropertyStringByName(property, value);
            }
            TEtaz* storey = AddFilled(group->EtazMN(), "ETAZ", values.storey);
            for (const char* property : {"PRO_P", "PRO_POC", "TV_P", "TV_POC", "TO_P"})
                storey->SetPropertyStringByName(property, "0");
            for (const auto& [property, value] : values.values)
                storey->SetPropertyStringByName(property, value);
            static constexpr const char* kSpecies[] = {"SM", "BK", "DB"};
            for (const char* code : std::span(kSpecies).first(values.species)) {
                TDrevina* species = AddFilled(storey->DrevinaMN(), "DR_ZKR", code);
                species->SetPropertyStringByName("DR_TV", values.tendingVolume);
                species->SetPropertyStringByName("GEN_KLAS", "A");
                if (values.speciesValues)
                    values.speciesValues(*species);
            }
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
