#pragma once

namespace kib {

void RegisterMesk();

} // namespace kib
