#pragma once

#include "app/storage/unit/plan_source.h"

namespace kib {

/// Reads a plan kept in the VOQ97 table set, which cannot be written back.
std::unique_ptr<PlanSource> CreateVoq97Source(TLesniCelek& unit);

} // namespace kib
