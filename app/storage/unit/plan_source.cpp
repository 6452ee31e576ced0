/*
 * Keeps the table that leads from a kind of plan data to the factory of its reader, and gives
 * readers a default walk over their compartments.
 */
#include "app/storage/unit/plan_source.h"

#include "app/forest/tree/compartment.h"
#include "app/storage/unit/db98_source.h"
#include "app/storage/unit/plan_detection.h"

namespace kib {

namespace {

// Built on the first call, so a registration finds the table ready however early it comes.
std::map<TTypDatLHP, PlanSourceFactory>& Factories()
{
    static std::map<TTypDatLHP, PlanSourceFactory> factories = {
        {TTypDatLHP::voq98, [](TLesniCelek& unit) { return CreateDb98Source(unit, PlanForm::Paradox); }},
        {TTypDatLHP::DBlite, [](TLesniCelek& unit) { return CreateDb98Source(unit, PlanForm::Sqlite); }},
    };
    return factories;
}

} // namespace

void PlanSource::ReadAll(const std::function<void(TOddeleni&)>& visit)
{
    // AtEnd alone ends the walk; a null compartment is passed over.
    for (Rewind(); !AtEnd();) {
        if (const Owned<TOddeleni> compartment = ReadNext(false))
            visit(*compartment);
    }
}

void RegisterPlanSource(TTypDatLHP kind, PlanSourceFactory factory)
{
    // A second registration of a kind replaces the first, built-in ones included.
    Factories()[kind] = std::move(factory);
}

std::unique_ptr<PlanSource> CreatePlanSource(TTypDatLHP kind, TLesniCelek& unit)
{
    const auto factory = Factories().find(kind);
    if (factory == Factories().end())
        throw Error("Data typu " + PlanDataKindName(kind) + " program neumí načíst.");
    return factory->second(unit);
}

} // namespace kib
