#pragma once

namespace kib {

/// Lets a script fill a writable plan (DB98 in SQLite or Paradox) from a unit of any kind that the storage
/// reads, a compartment at a time: ZacniPlnitPlan empties the plan and gives it the source's header,
/// UlozOddeleniCele saves a compartment with all it holds and writes a protocol line.
void RegisterPlanFilling();

} // namespace kib
