#pragma once

namespace kib {

void RegisterSpace();

} // namespace kib
