#pragma once

#include "app/forest/base/plan_data_kind.h"
#include "kernel/element.h"

#include <functional>

namespace kib {

class TLesniCelek;
class TOddeleni;

/// Reads one kind of plan data for a forest unit, a compartment at a time, and keeps the position of a walk.
/// The compartments that it answers belong to no collection.
class PlanSource {
public:
    virtual ~PlanSource() = default;

    /// Fills the unit's header, and records how it was loaded.
    virtual void LoadHeader() = 0;
    /// Adds the source's own code lists to the unit's.
    virtual void LoadCodeBooks(bool /*reportMissing*/) {}
    /// The compartment numbers, in any order.
    virtual std::vector<int> Numbers() = 0;

    virtual void Rewind() = 0;
    virtual bool AtEnd() = 0;
    /// The compartment at the position, which then moves on. Null at the end.
    virtual Owned<TOddeleni> ReadNext(bool showProgress) = 0;
    /// Null for a number that the source lacks.
    virtual Owned<TOddeleni> Read(int number) = 0;
    /// Hands over every compartment in turn. Unless this is overridden, it leaves the position at the end.
    virtual void ReadAll(const std::function<void(TOddeleni&)>& visit);

    /// What a progress text calls the source: "Z voqu 98".
    virtual QString Origin(bool /*firstCompartment*/) const { return "Z voqu 98"; }

    /// These answer false if they fail, or if the source cannot be written.
    virtual bool SaveHeader() { return false; }
    virtual bool Rewrite(TOddeleni& /*compartment*/) { return false; }
    virtual bool Delete(TOddeleni& /*compartment*/) { return false; }
};

using PlanSourceFactory = std::function<std::unique_ptr<PlanSource>(TLesniCelek& unit)>;

/// The storage itself reads the two forms of the DB98 table set. Readers of other kinds are entered here.
void RegisterPlanSource(TTypDatLHP kind, PlanSourceFactory factory);
/// Throws an Error for a kind that has no reader.
std::unique_ptr<PlanSource> CreatePlanSource(TTypDatLHP kind, TLesniCelek& unit);

} // namespace kib
