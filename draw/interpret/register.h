#pragma once

namespace kib {

void RegisterInterpret();

} // namespace kib
