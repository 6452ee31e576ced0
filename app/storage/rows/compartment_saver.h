#pragma once

#include "app/forest/base/environment.h"
#include "app/storage/rows/plan_rows.h"

namespace kib {

enum class SaveMode {
    Whole,   ///< Every element gets a new row.
    Changes, ///< Rows are deleted, added and overwritten as the elements have changed.
};

/// One change of the plan; see PlanRows::Change. The elements learn of their rows only once it has succeeded.
bool SaveCompartment(PlanRows& rows, TOddeleni& compartment, SaveMode mode, TVcetneBarev colors,
                     const StatusLine& statusLine);

} // namespace kib
