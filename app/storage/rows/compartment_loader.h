#pragma once

#include "app/storage/rows/plan_rows.h"

#include <optional>

namespace kib {

/// Builds the compartment of that row with everything below it. The SQLite form goes by the number alone, and
/// so does the Paradox form without a row: its compartment of that number in the plan. Its `storedDigest` is
/// that of the values read: the same rows load to the same digest.
///
/// It is of one whole state of the plan, whatever other programs commit meanwhile: a Paradox load that a
/// commit crosses is read again, and its messages are told once, of the reading that counts. When commits
/// keep crossing it, its last reading holds them back (Database::HoldCommits); an Error says so if it cannot.
/// So only where this program has changed nothing yet, as for PlanRows::CloseIfOutdated.
Owned<TOddeleni> LoadCompartment(PlanRows& rows, std::optional<int> id, const QString& number,
                                 TVcetneBarev colors);
/// For tests: runs after each table that a load has read, with the table; none by default.
extern std::function<void(PlanTable)> afterLoadedTable;
/// The same within a change, read once: the rows as this program is about to commit them.
Owned<TOddeleni> LoadStoredCompartment(PlanRows& rows, int id, const QString& number, TVcetneBarev colors);

} // namespace kib
