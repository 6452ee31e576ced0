#pragma once

#include "app/storage/unit/plan_source.h"

namespace kib {

/// Reads a unit of the state enterprise's plan database ("KZL-Oracle"), which is only read: it logs in to the
/// enterprise's database, asks the unit's code and identifier ("Zadej LHC"), and reads a compartment at a time
/// from its tables T_LHC, T_ODD, T_DIL, T_POR and those below, down to damage. Rows of a designation that is
/// there already update that element.
std::unique_ptr<PlanSource> CreateEnterpriseSource(TLesniCelek& unit);

} // namespace kib
