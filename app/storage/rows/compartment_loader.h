#pragma once

#include "app/storage/rows/plan_rows.h"

namespace kib {

/// Builds the compartment of that row with everything below it. The SQLite form goes by the number alone.
/// Its `storedDigest` is that of what was read.
Owned<TOddeleni> LoadCompartment(PlanRows& rows, int id, const QString& number, TVcetneBarev colors);

/// The stored values of the compartment and everything below it: the same rows load to the same digest.
QByteArray StoredDigest(TOddeleni& compartment);

} // namespace kib
