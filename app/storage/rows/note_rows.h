#pragma once

#include "app/storage/rows/plan_rows.h"

/// The Paradox form keeps the text of a stand or a stand group in a table of its own, a row for each piece.
/// For other levels, and in the SQLite form, these do nothing.
namespace kib {

void ReadNote(PlanRows& rows, PlanTable level, TLesniPrvek& element, TVcetneBarev colors);
void WriteNote(PlanRows& rows, PlanTable level, TLesniPrvek& element, int elementId, TVcetneBarev colors);

} // namespace kib
