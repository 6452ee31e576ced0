#pragma once

namespace kib {

void RegisterAmvik();

} // namespace kib
