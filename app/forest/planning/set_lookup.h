#pragma once

#include "app/forest/planning/set_ballot.h"
#include "app/forest/tree/fwd.h"

/// The decree's management set for one species of a storey. A row of the species-by-category table names a
/// row of the table of sets, and the forest type names the column. Where several rows fit, the last one
/// holds.
namespace kib {

class TCiselZarno;

/// What to tell of the first of the three tables that has no rows; empty if all have some.
QString MissingDecreeTable(TCiselZarno& books);

/// The older way: among the rows that list a key such as "10" or "32a:5".
SetFinding hsProDrevinuPostaru(TEtaz& storey, TCiselZarno& books, const QString& categoryKey,
                               const QString& species, bool supporting);

/// The newer way: among the rows that fit the categories and special statuses of the stand and, where the
/// table has them in separate columns, the nature protection of the stand group.
SetFinding hsProDrevinu(TEtaz& storey, TCiselZarno& books, const QString& species, bool supporting);

} // namespace kib
