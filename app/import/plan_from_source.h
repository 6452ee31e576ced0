#pragma once

#include <QString>

#include <functional>

namespace kib {

/// Lets a script fill a writable plan (DB98 in SQLite or Paradox) from a unit of any kind that the storage
/// reads, a compartment at a time: ZacniPlnitPlan empties the plan and gives it the source's header,
/// UlozOddeleniCele saves a compartment with all it holds and writes a protocol line, DokonciPlneniPlanu
/// keeps what went in. The filling is one transaction: a load that fails, stops or ends without
/// DokonciPlneniPlanu leaves the plan as it was.
void RegisterPlanFilling();

/// How the open project keeps its plan while an import fills it, so that a program that ends mid-way
/// leaves the plan as it was (the import journal). Higher folders, which know the project, give these.
struct PlanImportKeeper {
    /// Before the plan in that folder changes; false when it must not change, the user having been told.
    std::function<bool(const QString& planFolder)> keep;
    /// The import has left the plan as it was.
    std::function<void()> release;
};
void SetPlanImportKeeper(PlanImportKeeper keeper);

} // namespace kib
