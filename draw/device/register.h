#pragma once

namespace kib {

void RegisterDevice();

} // namespace kib
