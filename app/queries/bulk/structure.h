#pragma once

#include "app/forest/tree/fwd.h"

/// The order and the structure of a compartment.
namespace kib {

/// Sorts every level by its designation, and species rows and afforestation records by falling share.
void SetridDilcePorAvsechno(TOddeleni& compartment);

void RegisterStructureOperations();

} // namespace kib
