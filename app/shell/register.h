#pragma once

namespace kib {

void RegisterShell();

} // namespace kib
