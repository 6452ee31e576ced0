#pragma once

namespace kib {

/// Makes the computations of stocks, areas and proposals callable by name on the levels that they work on.
void RegisterComputations();

} // namespace kib
