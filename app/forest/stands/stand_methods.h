#pragma once

namespace kib {

/// Makes the operations of this folder callable by name on stands, their collection and stand groups.
void RegisterStandMethods();

} // namespace kib
