#pragma once

namespace kib {

void RegisterQueries();

} // namespace kib
