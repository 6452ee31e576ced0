#pragma once

#include "app/storage/rows/plan_rows.h"

/// The cleaning, thinning and regeneration felling of a storey in the Paradox form: one row of NAVRH for the
/// cleaning, and one for each species and kind of felling. Only one of those holds the storey's area.
namespace kib {

/// The storey must have its species rows, in the order of the table.
void ReadProposals(PlanRows& rows, TEtaz& storey, TVcetneBarev colors);

/// The rows of one species. Those of its proposals are 0 where it has none.
struct SpeciesRowIds {
    TDrevina* species = nullptr;
    int id = 0;
    int thinning = 0;
    int regeneration = 0;
};

/// Adds, overwrites and deletes the storey's rows, and brings the IDs in `species` up to date.
void WriteProposals(PlanRows& rows, TEtaz& storey, int storeyId, std::span<SpeciesRowIds> species,
                    TVcetneBarev colors);

} // namespace kib
