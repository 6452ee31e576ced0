#pragma once

namespace kib {

void RegisterStorage();

} // namespace kib
