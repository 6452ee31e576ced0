#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

/// Site indices for the species rows whose height does not give one.
namespace kib {

/// The even mean, by reduced area, of the compartment's storeys over 30 years; 28 where the species has none.
int bonitaPrumernaAVB(const TOddeleni& compartment, const QString& species);

/// Storeys under 8 years take that mean. Older ones without a site index take the one of their height.
void doplnBonityumladsich(TOddeleni& compartment);

} // namespace kib
