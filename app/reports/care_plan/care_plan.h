#pragma once

/// The care plan (plán péče): every stand group of the unit with its storeys, species and planned
/// interventions, page by page, on pattern rows of a template. Four layouts, each an operation of the forest
/// unit that scripts call by name: VystupDoExceluProPlanPeceProbirkyTezbyZalesneni, ...JenProbirky,
/// ...DleVyhl (decree 60/2008) and ...DleVyhl11 (its 2011 form).
namespace kib {

void RegisterCarePlan();

} // namespace kib
