#pragma once

#include "app/forest/tree/fwd.h"

/// How a value was entered is kept twice: as a code, and as the mark on its cell. These carry one into the
/// other.
namespace kib {

/// Marks the cells that the codes and the areas show to have been entered. What is marked already stays.
void DoplnBarvy(TOddeleni& compartment);
/// The reverse.
void DoplnZpZdPodleBarev(TOddeleni& compartment);
/// Both, from the method by which each storey's stock was measured.
void DoplnPodleZjistZasob(TOddeleni& compartment);
/// Marks and defaults for data from field capture.
void UpravZTabletuProKub_ra(TOddeleni& compartment);

void RegisterEntryColors();

} // namespace kib
