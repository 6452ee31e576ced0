#pragma once

#include "app/storage/rows/plan_rows.h"

namespace kib {

/// Builds the compartment of that row with everything below it. The SQLite form goes by the number alone.
/// Its `storedDigest` is that of the values read: the same rows load to the same digest.
Owned<TOddeleni> LoadCompartment(PlanRows& rows, int id, const QString& number, TVcetneBarev colors);

} // namespace kib
