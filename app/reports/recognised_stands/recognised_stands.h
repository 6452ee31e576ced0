#pragma once

/// The recognised stands: stands registered as sources of forest reproductive material. After the run that
/// lists them (provedVypoctyProUznanePorosty), a planner narrows the list to one region and one species and
/// writes it into the forms of decree 29/2004 (the set of 2014 and the older one) or of decree 44/2010, saved
/// in the plan's "vypocty". The command "Uznané porosty" asks for all of this in one dialog.
namespace kib {

void RegisterRecognisedStands();

} // namespace kib
