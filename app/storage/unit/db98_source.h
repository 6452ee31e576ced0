#pragma once

#include "app/storage/schema/plan_column.h"
#include "app/storage/unit/plan_source.h"

namespace kib {

/// Reads and writes through the unit's data module of that form.
std::unique_ptr<PlanSource> CreateDb98Source(TLesniCelek& unit, PlanForm form);

} // namespace kib
