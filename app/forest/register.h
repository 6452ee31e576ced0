#pragma once

namespace kib {

void RegisterForest();

} // namespace kib
