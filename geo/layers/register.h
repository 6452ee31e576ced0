#pragma once

namespace kib {

void RegisterDruvel();

} // namespace kib
