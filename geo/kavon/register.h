#pragma once

namespace kib {

void RegisterKavon();

} // namespace kib
