#pragma once

namespace kib {

void RegisterForestBase();

} // namespace kib
