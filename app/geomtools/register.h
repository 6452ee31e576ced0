#pragma once

namespace kib {

void RegisterGeomTools();

} // namespace kib
