#pragma once

namespace kib {

void RegisterExplorer();

} // namespace kib
