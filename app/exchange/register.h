#pragma once

namespace kib {

/// Registers the readers and writers of exchange files, and all that they use. May be called again.
void RegisterExchange();

} // namespace kib
