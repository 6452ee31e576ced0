#pragma once

namespace kib {

void RegisterRaster();

} // namespace kib
