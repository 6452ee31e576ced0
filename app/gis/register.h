#pragma once

namespace kib {

void RegisterGis();

} // namespace kib
