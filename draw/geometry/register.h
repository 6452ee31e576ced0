#pragma once

namespace kib {

void RegisterOstin();

} // namespace kib
